#pragma once

#include "structure/calc/banda.h"
#include "structure/calc/carga_estaciones.h"
#include "structure/calc/direccion_barra.h"
#include "structure/calc/tablas_calculo.h"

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

using shared::Direccion;
using shared::DireccionBarra;

// Everything of the bar a load needs besides its definition.
struct BarraCargada {
    Direccion d;
    double angulo = 0; // the model's direction angle of the bar
    double E = 0, J = 0, cT = 0, crp = 1;
    double canto = 0;  // section depth for a temperature load
    int Liberacion = 0;
};

using shared::CargaResuelta;

// Intensity along Z of a load value acting in direction alfa on the bar.
double Intensidad(double q, double alfa, const BarraCargada& barra);

// The fixed-end quantities of one load, taken after the release corrections and the CRP factor.
struct FuerzasFijas {
    double F1 = 0; // shear at end i
    double F2 = 0; // shear at end j, as it enters the load vector
    double F3 = 0; // bending moment at end i
    double F4 = 0; // bending moment at end j
    double T1 = 0; // torsion moment at end i
    double T2 = 0; // torsion moment at end j
};

// The bar's end forces, in the order of the model's end-force block (TResExtremos).
struct Extremos {
    double Mi = 0; // bending moment at end i
    double Ti = 0; // torsion moment at end i
    double Vi = 0; // shear at end i
    double Mj = 0; // bending moment at end j
    double Tj = 0; // torsion moment at end j
    double Vj = 0; // shear at end j
};

// The values at the 11 stations (0 %, 10 %, .. 100 % of the length from end i), in the order of
// the groups of the model's station block (TResBarra).
struct Estaciones {
    static constexpr int Cantidad = 11;
    std::array<double, Cantidad> M{};      // bending moment
    std::array<double, Cantidad> Q{};      // shear
    std::array<double, Cantidad> T{};      // torsion moment
    std::array<double, Cantidad> Giro{};   // rotation
    std::array<double, Cantidad> Flecha{}; // deflection
};

// The bending factors of end-release code `codigo`: 0 none, 1 hinge at j, 2 hinge at i, 3 both.
FactoresBarra FactoresLiberacion(int codigo, double crp);

// The 6 x 6 stiffness over the degrees of freedom of end i, then of end j (w, theta-x, theta-3),
// symmetric, from the bending and the torsion stiffness products EJ and GJ.
shared::MatrizBarra RigidezBarra(const Direccion& d, double EJ, double GJ, const FactoresBarra& f);

// One load of the bar resolved for the element; its positions outside the bar are brought to its
// nearer end.
CargaResuelta ResuelveCarga(const shared::DefinicionCarga& carga, double factor, const BarraCargada& barra);

// The fixed-end quantities of a resolved load.
FuerzasFijas FuerzasFijasCarga(const CargaResuelta& carga, const BarraCargada& barra);

// The end forces from the three degrees of freedom of each end and the bar's fixed-end sums
// E1..E6.
Extremos EsfuerzosBarra(const Direccion& d, double EJ, double GJ, const FactoresBarra& f,
    const std::array<double, 3>& ui, const std::array<double, 3>& uj, const std::array<double, 6>& fijos);

// The station values from the end forces, the displacements w of the two ends and the bar's
// resolved loads, whose steps are kept in `recientes` for the next bar.
Estaciones Solicitaciones(const Extremos& extremos, const BarraCargada& barra, double wi, double wj,
    const std::vector<CargaResuelta>& cargas, shared::PasosRecientes& recientes);

} // namespace gvx
