#pragma once

#include "frame/calc/banda.h"
#include "frame/calc/carga_estaciones.h"
#include "frame/calc/direccion_barra.h"
#include "frame/calc/tablas_calculo.h"

#include <array>
#include <vector>

// The plane-grid bar: stiffness of bending and torsion, fixed-end quantities of its loads, end
// forces and the values at its stations, as pure functions of the bar's data. The degrees of
// freedom of a node are w, the rotation theta-x about X and theta-3, the rotation in plane XZ with
// the opposite sign of the model's.
namespace gvx {

// Factors f1..f10 of the bending terms by the bar's end-release code, already times the material's
// CRP: index 0 unused.
using FactoresBarra = std::array<double, 11>;

// Release code: 0 none, 1 hinge at j, 2 hinge at i, 3 both.
FactoresBarra FactoresLiberacion(int codigo, double crp);

using frame::Direccion;
using frame::DireccionBarra;

// Symmetric 6 x 6 matrix over (wi, theta-x i, theta-3 i, wj, theta-x j, theta-3 j).
frame::MatrizBarra RigidezBarra(const Direccion& d, double EJ, double GJ, const FactoresBarra& f);

// Everything of the bar a load needs besides its definition.
struct BarraCargada {
    Direccion d;
    double angulo = 0; // the model's direction angle of the bar
    double E = 0, J = 0, cT = 0, crp = 1;
    double canto = 0;  // section depth for a temperature load
    int Liberacion = 0;
};

using frame::CargaResuelta;
// Positions outside the bar are brought to its nearer end.
CargaResuelta ResuelveCarga(const frame::DefinicionCarga& carga, double factor, const BarraCargada& barra);

// Intensity along Z of a load value acting in direction alfa on the bar.
double Intensidad(double q, double alfa, const BarraCargada& barra);

// Fixed-end quantities of one load after the release corrections and the CRP factor: shears F1
// (end i) and F2 (end j, as it enters the load vector), bending moments F3, F4 and torsion moments
// T1, T2.
struct FuerzasFijas {
    double F1 = 0, F2 = 0, F3 = 0, F4 = 0, T1 = 0, T2 = 0;
};
FuerzasFijas FuerzasFijasCarga(const CargaResuelta& carga, const BarraCargada& barra);

// Bar end forces (the result block's Mi, Ti, Vi, Mj, Tj, Vj).
struct Extremos {
    double Mi = 0, Ti = 0, Vi = 0, Mj = 0, Tj = 0, Vj = 0;
};

// ui, uj: (w, theta-x, theta-3) of each end; fijos: the bar's fixed-end sums E1..E6.
Extremos EsfuerzosBarra(const Direccion& d, double EJ, double GJ, const FactoresBarra& f,
    const std::array<double, 3>& ui, const std::array<double, 3>& uj, const std::array<double, 6>& fijos);

// Values at the 11 stations (0 %, 10 %, .. 100 % of the length from end i).
struct Estaciones {
    static constexpr int Cantidad = 11;
    std::array<double, Cantidad> M{}, Q{}, T{}, Giro{}, Flecha{};
};

// wi, wj: displacements of the two ends along Z. The cargas are the bar's own, resolved.
Estaciones Solicitaciones(const Extremos& extremos, const BarraCargada& barra, double wi, double wj,
    const std::vector<CargaResuelta>& cargas);

} // namespace gvx
