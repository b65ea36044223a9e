#pragma once

// The example portal frame checked and calculated in a temporary project, with the drawing over
// its model and load tables on a recording canvas of 600 x 400 px.

#include "frame/data/tests/proyecto_fixture.h"
#include "frame/util/project_context.h"
#include "output/ktx_gra_dibujo.h"
#include "platform/core/canvas.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace gratest {

// The drawing defaults the program starts with.
inline void DefaultsDeDibujo()
{
    frame::ColorLinea = 0;
    frame::ColorFondo = 0xFFFFFF;
    frame::RadioArticulacion = 3;
    frame::RadioNodo = 0;
    frame::MargenX = 10;
    frame::MargenY = 8;
    frame::TamanoApoyo = 8;
    frame::ColorApoyo = 0x0000FF;
    frame::ColorCargaBarra = 0x008000;
    frame::ColorCargaNodo = 0xFF0000;
    frame::ColorRelleno = 0xFFFF00;
    frame::ColorSeccion1 = 0x008000;
    frame::ColorSeccion2 = 0x000080;
    frame::ColorMomento = frame::ColorNormal = frame::ColorCorte = frame::ColorDeformada = frame::ColorGiro = 0x0000FF;
    frame::LargoFlecha = 25;
    frame::AnchoFlecha = 8;
    frame::PasoZoom = 1.5f;
    frame::AnchoLineaBarra = 1;
    frame::EscalaD = 5;
    frame::EscalaE = 100;
}

inline std::vector<platform::TCanvasCall> De(const platform::TRecordingCanvas& c, platform::TCanvasOp op)
{
    std::vector<platform::TCanvasCall> v;
    for (const auto& call : c.Calls)
        if (call.Op == op)
            v.push_back(call);
    return v;
}

// A line as LineTo records it (from the pen position to the point), with the pen it was drawn with.
struct LineaPx {
    int x1, y1, x2, y2;
    platform::TPen pen;
};

inline std::vector<LineaPx> Lineas(const platform::TRecordingCanvas& c)
{
    std::vector<LineaPx> v;
    for (const auto& call : c.Calls)
        if (call.Op == platform::TCanvasOp::LineTo)
            v.push_back({call.Args[0], call.Args[1], call.Args[2], call.Args[3], call.Pen});
    return v;
}

class Portico : public datatest::Proyecto {
protected:
    platform::TRecordingCanvas lienzo;
    std::unique_ptr<ktx::CargasDM1> cargas;
    std::unique_ptr<ktx::TDibujoKtx> dibujo;

    void SetUp() override
    {
        datatest::Proyecto::SetUp();
        DefaultsDeDibujo();
        dm->AbreProyecto();
        Calcula();
        cargas = std::make_unique<ktx::CargasDM1>(*dm);
        dibujo = std::make_unique<ktx::TDibujoKtx>(modelo(), *cargas);
        dibujo->Lienzo = &lienzo;
        dibujo->ReiniciaVista();
        dibujo->Vista.AplicaZoom(600, 400, frame::MargenX, frame::MargenY);
        dibujo->AnchoLienzo = 600;
        dibujo->AltoLienzo = 400;
    }

    void TearDown() override
    {
        dibujo.reset();
        dm->CierraProyecto();
        datatest::Proyecto::TearDown();
    }

    // Both passes on a fresh recording.
    void Pinta()
    {
        lienzo.Calls.clear();
        dibujo->DibujaEstructura();
        dibujo->DibujaResultados();
    }
};

} // namespace gratest
