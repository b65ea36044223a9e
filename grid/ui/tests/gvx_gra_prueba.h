#pragma once

// The calculated U-shaped grid of the data module's tests (nodes 1 (0, 0), 2 (4, 0), 30 (4, 3),
// 12000 (0, 3); bars 1, 2 and 15000 around them; mean bar length 11/3 m) drawn on a recording
// canvas of 600 x 400 px, in the plan or in the 3-D view, and the hand-worked projection of the
// starting view point that the tests check the drawing against.

#include "grid/data/tests/grilla_fixture.h"
#include "grid/ui/gvx_gra_dibujo.h"
#include "output/tests/gra_support.h"

#include <memory>

namespace gvxgratest {

using gratest::C1;
using gratest::C2;
using gratest::C3;
using gratest::C4;
using gratest::Cerca;
using gratest::ImagenX;
using gratest::ImagenY;

inline constexpr double LargoMedio = 11.0 / 3;

class Losa : public gvxdatatest::ProyectoGrilla {
protected:
    platform::TRecordingCanvas lienzo;
    std::unique_ptr<gvx::CargasDM1> cargas;
    std::unique_ptr<gvx::TDibujoGvx> dibujo;

    void SetUp() override
    {
        gvxdatatest::ProyectoGrilla::SetUp();
        gratest::DefaultsDistinguibles();
        dm->AbreProyecto();
        Calcula();
        cargas = std::make_unique<gvx::CargasDM1>(*dm);
        dibujo = std::make_unique<gvx::TDibujoGvx>(modelo(), *cargas);
        dibujo->Lienzo = &lienzo;
        Vista(false);
    }

    void TearDown() override
    {
        dibujo.reset();
        dm->CierraProyecto();
        gvxdatatest::ProyectoGrilla::TearDown();
    }

    void Vista(bool tresD, frame::Punto3D punto = frame::PuntoVistaInicial)
    {
        gratest::Encuadra(*dibujo, tresD, punto);
    }
    void Pinta() { gratest::Pinta(*dibujo, lienzo); }

    platform::TPoint Pixel(double x, double y, double z) const { return gratest::PixelDe(*dibujo, x, y, z); }
};

} // namespace gvxgratest
