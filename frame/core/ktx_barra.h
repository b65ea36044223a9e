#pragma once

#include "structure/calc/banda.h"
#include "structure/calc/carga_estaciones.h"
#include "structure/calc/direccion_barra.h"
#include "structure/calc/tablas_calculo.h"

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

using shared::Direccion;
using shared::DireccionBarra;

using shared::DefinicionCarga;
using enum shared::TipoCarga;

// Everything of the bar a load needs besides its definition; geometry is the undeformed one.
struct BarraCargada {
    double L = 0, c0 = 0, s0 = 0, angulo0 = 0;
    double E = 0, cT = 0, F = 0, J = 0, crp = 1;
    int Liberacion = 0;
};

using shared::CargaResuelta;

// Components of a load value along the bar (axial) and along its normal (transverse).
double ComponenteAxial(double q, double alfa, const BarraCargada& barra);
double ComponenteTransversal(double q, double alfa, const BarraCargada& barra);

// The fixed-end quantities of one load, in local axes after the release corrections.
struct FuerzasFijas {
    double Ai = 0; // axial force at end i
    double Vi = 0; // transverse force at end i
    double Mi = 0; // moment at end i
    double Aj = 0; // axial force at end j
    double Vj = 0; // transverse force at end j
    double Mj = 0; // moment at end j
};

// The bar's end forces, in the order of the model's end-force block (TResExtremos).
struct Extremos {
    double Mi = 0; // moment at end i
    double Ni = 0; // axial force at end i
    double Qi = 0; // shear at end i
    double Mj = 0; // moment at end j
    double Nj = 0; // axial force at end j
    double Qj = 0; // shear at end j
};

// The values at the 11 stations (0 %, 10 %, .. 100 % of the length from end i), in the order of
// the groups of the model's station block (TResBarra).
struct Estaciones {
    static constexpr int Cantidad = 11;
    std::array<double, Cantidad> M{};      // moment
    std::array<double, Cantidad> Q{};      // shear
    std::array<double, Cantidad> N{};      // axial force
    std::array<double, Cantidad> Giro{};   // rotation
    std::array<double, Cantidad> Flecha{}; // elastic line
};

// The bending factors of end-release code `codigo`: 0 none, 1 hinge at j, 2 hinge at i, 3 both.
FactoresBarra FactoresLiberacion(int codigo, double crp);

// The 6 x 6 stiffness over the degrees of freedom of end i, then of end j (the X and Y
// displacements and the rotation), from the axial and the bending stiffness products EF and EJ.
shared::MatrizBarra RigidezBarra(const Direccion& d, double EF, double EJ, const FactoresBarra& f);

// One load of the bar resolved for the element; a distributed load comes with a <= b.
CargaResuelta ResuelveCarga(const DefinicionCarga& carga, double factor, const BarraCargada& barra);

// The fixed-end quantities of a resolved load.
FuerzasFijas FuerzasFijasCarga(const CargaResuelta& carga, const BarraCargada& barra);

// The end forces from the three degrees of freedom of each end and the bar's fixed-end sums, which
// go axial, transverse, moment at end i, then at end j.
Extremos EsfuerzosBarra(const Direccion& d, double EF, double EJ, const FactoresBarra& f,
    const std::array<double, 3>& ui, const std::array<double, 3>& uj, const std::array<double, 6>& fijos);

// The station values from the end forces, the two ends' displacements across the bar (vi, vj) and
// its resolved loads, whose steps are kept in `recientes` for the next bar.
Estaciones Solicitaciones(const Extremos& extremos, const BarraCargada& barra, double vi, double vj,
    const std::vector<CargaResuelta>& cargas, shared::PasosRecientes& recientes);

} // namespace ktx
