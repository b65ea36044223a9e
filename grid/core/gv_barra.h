#pragma once

#include "frame/calc/elemento_plano.h"

#include <array>

// The plane-grid bar: stiffness of bending and torsion, fixed-end quantities of its loads, end
// forces and the values at its stations, as pure functions of the bar's data. The degrees of
// freedom of a node are w, the rotation theta-x about X and theta-3, the rotation in plane XZ with
// the opposite sign of the model's.
namespace gvx {

// Factors f1..f10 of the bending terms by the bar's end-release code, already times the material's
// CRP: index 0 unused.
using FactoresBarra = std::array<double, 11>;

using frame::Direccion;
using frame::DireccionBarra;

// Everything of the bar a load needs besides its definition.
struct BarraCargada {
    Direccion d;
    double angulo = 0; // the model's direction angle of the bar
    double E = 0, J = 0, cT = 0, crp = 1;
    double canto = 0;  // section depth for a temperature load
    int Liberacion = 0;
};

using frame::CargaResuelta;

// Intensity along Z of a load value acting in direction alfa on the bar.
double Intensidad(double q, double alfa, const BarraCargada& barra);

// The stiffness products are EJ and GJ; the degrees of freedom of an end are (w, theta-x,
// theta-3), over which the stiffness is symmetric; a resolved load's positions outside the bar are
// brought to its nearer end. FuerzasFijas are taken after the release corrections and the CRP
// factor: shears F1 (end i) and F2 (end j, as it enters the load vector), bending moments F3, F4
// and torsion moments T1, T2. The fixed-end sums are E1..E6; the end forces are the result block's
// Mi, Ti, Vi, Mj, Tj, Vj; Solicitaciones takes the displacements w of the two ends and gives the
// bending moment, shear, torsion moment, rotation and deflection.
FRAME_ELEMENTO_PLANO((F1, F2, F3, F4, T1, T2), (Mi, Ti, Vi, Mj, Tj, Vj), (M, Q, T, Giro, Flecha))

} // namespace gvx
