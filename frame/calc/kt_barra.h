#pragma once

#include "frame/calc/banda.h"
#include "frame/calc/carga_estaciones.h"
#include "frame/calc/direccion_barra.h"
#include "frame/calc/tablas_calculo.h"

#include <array>
#include <vector>

// The plane-frame bar: stiffness, fixed-end quantities of its loads, end forces and the values at
// its stations, as pure functions of the bar's data. Rotations follow the calculation's degree of
// freedom, whose sign is the opposite of the model's.
namespace ktx {

// Factors of the bending terms of a bar by its end-release code, already times the material's CRP.
struct FactoresBarra {
    double f12 = 1, f6i = 1, f6j = 1, f4i = 1, f2 = 1, f4j = 1;
};

// Release code: 0 none, 1 hinge at j, 2 hinge at i, 3 both.
FactoresBarra FactoresLiberacion(int codigo, double crp);

using frame::Direccion;
using frame::DireccionBarra;

frame::MatrizBarra RigidezBarra(const Direccion& d, double EF, double EJ, const FactoresBarra& f);

using frame::DefinicionCarga;
using enum frame::TipoCarga;

// Everything of the bar a load needs besides its definition; geometry is the undeformed one.
struct BarraCargada {
    double L = 0, c0 = 0, s0 = 0, angulo0 = 0;
    double E = 0, cT = 0, F = 0, J = 0, crp = 1;
    int Liberacion = 0;
};

// A distributed load comes with a <= b.
using frame::CargaResuelta;
CargaResuelta ResuelveCarga(const DefinicionCarga& carga, double factor, const BarraCargada& barra);

// Components of a load value along the bar (axial) and along its normal (transverse).
double ComponenteAxial(double q, double alfa, const BarraCargada& barra);
double ComponenteTransversal(double q, double alfa, const BarraCargada& barra);

// Fixed-end quantities of one load in local axes, after the release corrections.
struct FuerzasFijas {
    double Ai = 0, Vi = 0, Mi = 0, Aj = 0, Vj = 0, Mj = 0;
};
FuerzasFijas FuerzasFijasCarga(const CargaResuelta& carga, const BarraCargada& barra);

// Bar end forces in local axes (Mi, Ni, Qi, Mj, Nj, Qj of the result block).
struct Extremos {
    double Mi = 0, Ni = 0, Qi = 0, Mj = 0, Nj = 0, Qj = 0;
};

// ui, uj: X, Y displacement and rotation degree of freedom of each end; fijos: the bar's
// accumulated fixed-end buffer [axial i, transverse i, moment i, axial j, transverse j, moment j].
Extremos EsfuerzosBarra(const Direccion& d, double EF, double EJ, const FactoresBarra& f,
                        const std::array<double, 3>& ui, const std::array<double, 3>& uj,
                        const std::array<double, 6>& fijos);

// Values at the 11 stations (0 %, 10 %, .. 100 % of the length from end i): moment, shear, axial
// force, rotation, elastic line.
struct Estaciones {
    static constexpr int Cantidad = 11;
    std::array<double, Cantidad> M{}, Q{}, N{}, Giro{}, Flecha{};
};

// vi, vj: transverse displacements of the two ends. The cargas are the bar's own, resolved.
Estaciones Solicitaciones(const Extremos& extremos, const BarraCargada& barra, double vi, double vj,
                          const std::vector<CargaResuelta>& cargas);

} // namespace ktx
