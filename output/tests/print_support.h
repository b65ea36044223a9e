#pragma once

// Shared by the page-layer tests: a temporary program folder, a headless printer of a chosen paper
// and resolution, and a short text form of recorded canvas calls.

#include "output/impresora.h"
#include "platform/core/file_paths.h"
#include "platform/core/printer.h"
#include "structure/util/project_context.h"
#include "testdata/support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace printtest {

inline std::string OpName(platform::TCanvasOp op)
{
    using platform::TCanvasOp;
    switch (op) {
    case TCanvasOp::MoveTo: return "MoveTo";
    case TCanvasOp::LineTo: return "LineTo";
    case TCanvasOp::Rectangle: return "Rectangle";
    case TCanvasOp::FillRect: return "FillRect";
    case TCanvasOp::Polygon: return "Polygon";
    case TCanvasOp::Polyline: return "Polyline";
    case TCanvasOp::Ellipse: return "Ellipse";
    case TCanvasOp::Arc: return "Arc";
    case TCanvasOp::TextOut: return "TextOut";
    default: return "Other";
    }
}

// "LineTo 1,2,3,4" / "Polygon 1,2 3,4" / "TextOut 5,6 'text'"; MoveTo calls are left out (every
// LineTo carries its start).
inline std::vector<std::string> Describe(const std::vector<platform::TCanvasCall>& calls)
{
    std::vector<std::string> out;
    for (const auto& call : calls) {
        if (call.Op == platform::TCanvasOp::MoveTo)
            continue;
        std::string text = OpName(call.Op) + " ";
        for (size_t k = 0; k < call.Args.size(); ++k)
            text += (k ? "," : "") + std::to_string(call.Args[k]);
        for (size_t k = 0; k < call.Points.size(); ++k)
            text += (k ? " " : "") + std::to_string(call.Points[k].X) + "," + std::to_string(call.Points[k].Y);
        if (call.Op == platform::TCanvasOp::TextOut)
            text += " '" + call.Text + "'";
        out.push_back(text);
    }
    return out;
}

// Records a two-page document with the metrics of 5 px per mm, cells 6 x 14.
inline void RecordTwoPages(shared::TImpresora& capa)
{
    capa.IniciaDoc(1);
    capa.Texto(1, 1, "");
    capa.Texto(1, 1, "Proyecto");
    capa.Texto(3, 2, "Hola");
    capa.LineaHorizontal(2, 10, 3);
    capa.Negrita();
    capa.Normal();
    capa.LineaVerticalGruesa(4, 2, 6);
    capa.NuevaHoja();
    capa.Texto(1, 1, "");
    capa.Texto(1, 1, "Hoja 2");
    capa.AreaEnCeldas(1, 2, 11, 12);
    capa.Ventana(0, 0, 6, 14);
    capa.Orientacion(0);
    capa.FuenteMundo(1.5);
    capa.Linea(1, 2, 3, 4);
    capa.RestauraFuente();
    capa.TextoDerecha(91, "Hoja Nro: 2");
    capa.TerminaDoc();
}

class PrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        shared::DirPrograma = platform::programPath(dir.path()) + "\\";
        platform::SetPrinter(&printer);
    }
    void TearDown() override
    {
        platform::SetPrinter(nullptr);
        shared::SetPreviewPresenter(nullptr);
    }

    // 5 pixels per millimetre; "Courier New" 10 makes cells of 6 x 14 pixels on the recording
    // canvas; margins 3, 9, 15, 25 mm give 2, 8, 5 and 9 cells, 165 columns and 91 lines.
    void MedidasB(shared::TImpresora& capa)
    {
        capa.Margenes(3, 9, 15, 25);
        platform::TFont fuente;
        fuente.Name = "Courier New";
        fuente.Size = 10;
        capa.FijaFuente(fuente);
    }

    std::string ArchivoDePreview() const { return dir.file("PREVIEW.DAT"); }

    testsupport::TempDir dir;
    platform::THeadlessPrinter printer{210, 297, 127, 127};
};

} // namespace printtest
