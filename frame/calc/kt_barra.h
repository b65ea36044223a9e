#pragma once

#include "frame/calc/elemento_plano.h"

// The plane-frame bar: stiffness, fixed-end quantities of its loads, end forces and the values at
// its stations, as pure functions of the bar's data. Rotations follow the calculation's degree of
// freedom, whose sign is the opposite of the model's.
namespace ktx {

// Factors of the bending terms of a bar by its end-release code, already times the material's CRP.
struct FactoresBarra {
    double f12 = 1, f6i = 1, f6j = 1, f4i = 1, f2 = 1, f4j = 1;
};

using frame::Direccion;
using frame::DireccionBarra;

using frame::DefinicionCarga;
using enum frame::TipoCarga;

// Everything of the bar a load needs besides its definition; geometry is the undeformed one.
struct BarraCargada {
    double L = 0, c0 = 0, s0 = 0, angulo0 = 0;
    double E = 0, cT = 0, F = 0, J = 0, crp = 1;
    int Liberacion = 0;
};

using frame::CargaResuelta;

// Components of a load value along the bar (axial) and along its normal (transverse).
double ComponenteAxial(double q, double alfa, const BarraCargada& barra);
double ComponenteTransversal(double q, double alfa, const BarraCargada& barra);

// The stiffness products are EF and EJ; the degrees of freedom of an end are its X and Y
// displacements and its rotation; a resolved distributed load comes with a <= b. FuerzasFijas are
// in local axes after the release corrections; the fixed-end sums and the end forces go axial,
// transverse, moment at end i, then at end j; Solicitaciones takes the ends' transverse
// displacements and gives the moment, shear, axial force, rotation and elastic line.
FRAME_ELEMENTO_PLANO((Ai, Vi, Mi, Aj, Vj, Mj), (Mi, Ni, Qi, Mj, Nj, Qj), (M, Q, N, Giro, Flecha))

} // namespace ktx
