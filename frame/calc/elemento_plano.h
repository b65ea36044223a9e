#pragma once

#include "frame/calc/banda.h"
#include "frame/calc/carga_estaciones.h"
#include "frame/calc/direccion_barra.h"
#include "frame/calc/tablas_calculo.h"

#include <array>
#include <vector>

// The bar element of a plane program answers the calculation with the same functions over the same
// kinds of values; only the names of the values are the element's own. FRAME_ELEMENTO_PLANO
// declares them once in the program's namespace, after the program has declared its
// `FactoresBarra` (the bending factors of an end-release code) and `BarraCargada` (what a load
// needs of the bar besides its definition):
//   FuerzasFijas  the fixed-end quantities of one load: six values, named by `nombresFijas`;
//   Extremos      the bar's end forces: six values, named by `nombresExtremos` in the order of the
//                 model's end-force block;
//   Estaciones    the values at the 11 stations (0 %, 10 %, .. 100 % of the length from end i):
//                 five groups, named by `nombresEstaciones` in the order of the model's station
//                 block;
// and the functions
//   FactoresLiberacion(codigo, crp)       release code 0 none, 1 hinge at j, 2 hinge at i, 3 both;
//   RigidezBarra(d, k1, k2, f)            the 6 x 6 stiffness over the degrees of freedom of end i,
//                                         then of end j, from the element's two stiffness products;
//   ResuelveCarga(carga, factor, barra)   one load of the bar resolved for the element;
//   FuerzasFijasCarga(carga, barra)       the fixed-end quantities of a resolved load;
//   EsfuerzosBarra(d, k1, k2, f, ui, uj, fijos)
//                                         the end forces from the three degrees of freedom of each
//                                         end and the bar's fixed-end sums;
//   Solicitaciones(extremos, barra, di, dj, cargas, recientes)
//                                         the station values from the end forces, the two ends'
//                                         displacements across the bar and its resolved loads,
//                                         whose steps are kept in `recientes` for the next bar.
#define FRAME_VALORES_6(a, b, c, d, e, f) double a = 0, b = 0, c = 0, d = 0, e = 0, f = 0;
#define FRAME_GRUPOS_5(a, b, c, d, e) std::array<double, Cantidad> a{}, b{}, c{}, d{}, e{};
#define FRAME_ELEMENTO_PLANO(nombresFijas, nombresExtremos, nombresEstaciones)                                 \
    FactoresBarra FactoresLiberacion(int codigo, double crp);                                                  \
    frame::MatrizBarra RigidezBarra(const frame::Direccion& d, double k1, double k2, const FactoresBarra& f);  \
    frame::CargaResuelta ResuelveCarga(                                                                        \
        const frame::DefinicionCarga& carga, double factor, const BarraCargada& barra);                        \
    struct FuerzasFijas {                                                                                      \
        FRAME_VALORES_6 nombresFijas                                                                           \
    };                                                                                                         \
    FuerzasFijas FuerzasFijasCarga(const frame::CargaResuelta& carga, const BarraCargada& barra);              \
    struct Extremos {                                                                                          \
        FRAME_VALORES_6 nombresExtremos                                                                        \
    };                                                                                                         \
    Extremos EsfuerzosBarra(const frame::Direccion& d, double k1, double k2, const FactoresBarra& f,           \
        const std::array<double, 3>& ui, const std::array<double, 3>& uj,                                      \
        const std::array<double, 6>& fijos);                                                                   \
    struct Estaciones {                                                                                        \
        static constexpr int Cantidad = 11;                                                                    \
        FRAME_GRUPOS_5 nombresEstaciones                                                                       \
    };                                                                                                         \
    Estaciones Solicitaciones(const Extremos& extremos, const BarraCargada& barra, double di, double dj,       \
        const std::vector<frame::CargaResuelta>& cargas, frame::PasosRecientes& recientes);
