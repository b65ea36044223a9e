#pragma once

// The calculated U-shaped grid of the data module's tests (nodes 1 (0, 0), 2 (4, 0), 30 (4, 3),
// 12000 (0, 3); bars 1, 2 and 15000 around them; mean bar length 11/3 m) drawn on a recording
// canvas of 600 x 400 px, in the plan or in the 3-D view, and the hand-worked projection of the
// starting view point that the tests check the drawing against.

#include "grid/data/tests/grilla_fixture.h"
#include "grid/ui/gvx_gra_dibujo.h"
#include "output/tests/gra_support.h"

namespace gvxgratest {

using gratest::C1;
using gratest::C2;
using gratest::C3;
using gratest::C4;
using gratest::Cerca;
using gratest::ImagenX;
using gratest::ImagenY;

inline constexpr double LargoMedio = 11.0 / 3;

class Losa : public gratest::DibujoProyecto<gvxdatatest::ProyectoGrilla, gvx::CargasDM1, gvx::TDibujoGvx> {
protected:
    Losa() : DibujoProyecto(false) { }
};

} // namespace gvxgratest
