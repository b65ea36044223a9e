#include "frame/core/ktx_base.h"
#include "structure/calc/segundo_orden.h"
#include "structure/calc/tests/dos_barras.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using shared::Iteracion;
using shared::JuicioSegundoOrden;

struct CasoJuicio {
    const char* nombre;
    double tolerancia;
    std::vector<bool> libres;
    std::vector<std::vector<double>> soluciones; // translations of each solution
    Iteracion veredicto;                          // after the last solution; Sigue before it
};

std::vector<std::vector<double>> UnEje(const std::vector<double>& valores)
{
    std::vector<std::vector<double>> s;
    for (double v : valores)
        s.push_back({v});
    return s;
}

// u(k) = centro + amplitud * razon^k for k = 1..n.
std::vector<std::vector<double>> Geometrica(double centro, double amplitud, double razon, int n)
{
    std::vector<double> v;
    for (int k = 1; k <= n; ++k)
        v.push_back(centro + amplitud * std::pow(razon, k));
    return UnEje(v);
}

// The sagging two-bar truss (supports 5 m either side, apex 0.1 m below them, EA 21000 t, 20 t
// down): its solutions jump between a deep and a shallow state.
std::vector<std::vector<double>> Colgante(int n)
{
    return UnEje(dosbarras::Soluciones(21000, 5, -0.1, -20, n));
}

void PrintTo(const CasoJuicio& c, std::ostream* os) { *os << c.nombre; }

class Juicio : public ::testing::TestWithParam<CasoJuicio> {};

TEST_P(Juicio, VeredictoTrasCadaSolucion)
{
    const CasoJuicio& c = GetParam();
    JuicioSegundoOrden juicio(c.tolerancia, 25, c.libres);
    for (std::size_t k = 0; k < c.soluciones.size(); ++k) {
        const bool ultima = k + 1 == c.soluciones.size();
        EXPECT_EQ(juicio.Juzga(c.soluciones[k]), ultima ? c.veredicto : Iteracion::Sigue) << "solution " << k + 1;
    }
    EXPECT_EQ(juicio.Soluciones(), static_cast<int>(c.soluciones.size()));
}

INSTANTIATE_TEST_SUITE_P(Casos, Juicio,
    ::testing::Values(
        // 10.0, 10.5, 10.52 mm at 1 %: the change of 0.02 mm is below 1 % of 10 mm.
        CasoJuicio{"settles_at_the_third", 0.01, {true}, UnEje({0.010, 0.0105, 0.01052}), Iteracion::Converge},
        // The change of the largest displacement grows from 8 to 12 mm.
        CasoJuicio{"change_grows", 0.01, {true}, UnEje({0.010, 0.018, 0.030}), Iteracion::Inestable},
        // A change of 15 mm after a first solution of 10 mm.
        CasoJuicio{"second_beyond_twice_the_first", 0.01, {true}, UnEje({0.010, 0.025}), Iteracion::Inestable},
        CasoJuicio{"zero_solution_settles_at_once", 0.01, {true, true}, {{0.0, 0.0}}, Iteracion::Converge},
        // Only a settlement moves: the second solution, on the settled geometry, is the result.
        CasoJuicio{"nothing_free_moves", 0.01, {false, true}, {{0.5, 0.0}, {0.5, 0.0}}, Iteracion::Converge},
        // A settlement of 0.5 m stays the largest displacement while the free apex still sinks by
        // 3.5 mm, more than 1 % of its 72.5 mm (though less than 1 % of the settlement).
        CasoJuicio{"a_settlement_hides_nothing", 0.01, {false, true}, {{0.5, -0.0725}, {0.5, -0.0760}},
            Iteracion::Sigue},
        // The largest change is the one to judge, not the change of the largest displacement.
        CasoJuicio{"largest_change_anywhere", 0.01, {true, true}, {{0.10, 0.05}, {0.10, 0.08}}, Iteracion::Sigue},
        // Deep, shallow, deep, shallow, deep: the fifth solution is back within 1 % of the third
        // while it jumps 5.2 m from the fourth.
        CasoJuicio{"two_states", 0.01, {true}, Colgante(5), Iteracion::Alterna},
        // Solutions that close in by turns (each jump 0.85 of the one before) are not taken for two
        // states: the jump 0.37 x 0.85^(k-1) m falls below 10 % of the first 0.83 m at k = 11.
        CasoJuicio{"closing_in_by_turns", 0.1, {true}, Geometrica(1, 0.2, -0.85, 11), Iteracion::Converge},
        // Each change 0.95 of the one before, 1.25 mm first: far from 0.1 % of 0.525 m after 25.
        CasoJuicio{"too_slow_for_the_limit", 0.001, {true}, Geometrica(1, -0.5, 0.95, 25), Iteracion::Agotada}),
    [](const auto& info) { return std::string(info.param.nombre); });

// A second-order iteration written out: each solution from the one before it (empty before the
// first), k counting the solutions from 1, as a structure is solved again and again on the
// geometry its last solution displaced.
using Solucion = std::function<std::vector<double>(const std::vector<double>& anterior, int k)>;

struct CasoIteracion {
    const char* nombre;
    double tolerancia;
    std::vector<bool> libres;
    Solucion solucion;
    bool asienta;        // whether the iteration, carried on, settles
    Iteracion veredicto; // after solution `soluciones`; Sigue before it
    int soluciones;
};

void PrintTo(const CasoIteracion& c, std::ostream* os) { *os << c.nombre; }

double Previa(const std::vector<double>& anterior, std::size_t i) { return anterior.empty() ? 0.0 : anterior[i]; }

// u := b + r u: a structure whose second-order effect is r times the change before it; r = P / Pcr
// for a column under P whose critical load is Pcr.
Solucion Lineal(double b, double r)
{
    return [b, r](const std::vector<double>& anterior, int) {
        return std::vector<double>{b + r * Previa(anterior, 0)};
    };
}

// A node held by a spring across: statics fixes its translation, 9.8 t on 500 t/m, which each
// solution gives again to within a few units in its last places; beside it a free node whose
// translation follows u := b + r u.
Solucion JuntoAUnResorte(double b, double r)
{
    return [b, r](const std::vector<double>& anterior, int k) {
        return std::vector<double>{9.8 / 500 + 1e-14 * std::sin(k), b + r * Previa(anterior, 1)};
    };
}

// The apex of the two-bar truss (supports 5 m either side, EA 21000 t) from `apice` m under P t.
Solucion DosBarras(double apice, double P)
{
    return [apice, P](const std::vector<double>& anterior, int) {
        return std::vector<double>{dosbarras::Siguiente(21000, 5, apice, P, Previa(anterior, 0))};
    };
}

class JuicioDeIteraciones : public ::testing::TestWithParam<CasoIteracion> {};

// The iteration carried on to 400 solutions, or until it runs away, says whether the structure
// settles; the judgement must end it as the case says, at the solution it says.
TEST_P(JuicioDeIteraciones, VeredictoFrenteALaIteracion)
{
    const CasoIteracion& c = GetParam();
    std::vector<std::vector<double>> soluciones;
    std::vector<double> u;
    double cambio = 0;
    for (int k = 1; k <= 400 && cambio < 1e3; ++k) {
        std::vector<double> siguiente = c.solucion(u, k);
        cambio = 0;
        for (std::size_t i = 0; i < siguiente.size(); ++i)
            cambio = std::max(cambio, std::fabs(siguiente[i] - Previa(u, i)));
        u = siguiente;
        soluciones.push_back(u);
    }
    EXPECT_EQ(cambio < 1e-9, c.asienta) << "last change " << cambio << " m after " << soluciones.size();
    JuicioSegundoOrden juicio(c.tolerancia, 25, c.libres);
    Iteracion v = Iteracion::Sigue;
    int k = 0;
    while (v == Iteracion::Sigue && k < static_cast<int>(soluciones.size()))
        v = juicio.Juzga(soluciones[static_cast<std::size_t>(k++)]);
    EXPECT_EQ(v, c.veredicto);
    EXPECT_EQ(k, c.soluciones);
}

INSTANTIATE_TEST_SUITE_P(Casos, JuicioDeIteraciones,
    ::testing::Values(
        // The spring's 19.6 mm is the largest translation; it changes by rounding alone, by more at
        // the third solution than at the second. The free node's second change, 0.0064 x 3.7 mm, is
        // more than 0.1 % of 19.6 mm; its third is not.
        CasoIteracion{"rounding_of_a_translation_statics_fixes", 0.001, {true, true}, JuntoAUnResorte(0.0037, 0.0064),
            true, Iteracion::Converge, 3},
        // The same beside a node that settles slowly: its change 0.9^(k-1) mm falls within 1 % of
        // 19.6 mm at k = 17.
        CasoIteracion{"slow_settling", 0.01, {true, true}, JuntoAUnResorte(0.001, 0.9), true, Iteracion::Converge, 17},
        // A translation made of two ways of moving: one that settles from one side (0.6 of the change
        // before) and one that settles by turns (-0.5): u = 0.03 (1 - 0.6^k) + 0.02 (1 - (-0.5)^k).
        // Its changes, 42, 7.8, 11.8, 1.2, 3.4, 0.004 mm, overshoot and settle.
        CasoIteracion{"overshoot_then_settle", 0.01, {true},
            [](const std::vector<double>&, int k) {
                return std::vector<double>{0.03 * (1 - std::pow(0.6, k)) + 0.02 * (1 - std::pow(-0.5, k))};
            },
            true, Iteracion::Converge, 6},
        // 1.2 times the critical load: the second change, 12 mm, is beyond the first solution's 10 mm.
        CasoIteracion{"beyond_the_critical_load", 0.01, {true}, Lineal(0.010, 1.2), false, Iteracion::Inestable, 2},
        // Just beyond it, each change 0.5 % larger than the one before, less than 1 % of the first
        // solution: the change grew at each of the last three solutions.
        CasoIteracion{"just_beyond_the_critical_load", 0.01, {true}, Lineal(0.010, 1.005), false,
            Iteracion::Inestable, 4},
        // The arch 0.5 m high under 8 t, beyond the 6.18 t it holds (2 EA (2 h / 3)^2 (h / 3) / L^3 at
        // a third of its height h down): 96.7, 51, 46 then 61 mm, and it snaps through.
        CasoIteracion{"arch_beyond_its_limit", 0.01, {true}, DosBarras(0.5, -8), false, Iteracion::Inestable, 4},
        // The sagging pair jumps between a deep and a shallow state for ever.
        CasoIteracion{"two_states", 0.01, {true}, DosBarras(-0.1, -20), false, Iteracion::Alterna, 5},
        // Each change 0.95 of the one before: it settles, but not within 0.1 % in 25 solutions.
        CasoIteracion{"not_settling_within_the_limit", 0.001, {true}, Lineal(0.0125, 0.95), true,
            Iteracion::Agotada, 25}),
    [](const auto& info) { return std::string(info.param.nombre); });

TEST(JuicioSegundoOrden, LaFaltaDiceLosDosUltimosCambios)
{
    JuicioSegundoOrden juicio(0.001, 25, {true});
    Iteracion v = Iteracion::Sigue;
    for (const auto& s : Geometrica(1, -0.5, 0.95, 25))
        v = juicio.Juzga(s);
    ASSERT_EQ(v, Iteracion::Agotada);
    const double cambio25 = 0.5 * 0.05 * std::pow(0.95, 24);
    EXPECT_NEAR(juicio.UltimoCambio(), cambio25, 1e-12);
    EXPECT_NEAR(juicio.CambioAnterior(), cambio25 / 0.95, 1e-12);
    const shared::FaltaDeConvergencia f = juicio.Falta(3, v);
    EXPECT_EQ(f.hipotesis, 3);
    EXPECT_EQ(f.soluciones, 25);
    EXPECT_FALSE(f.alterna);
    EXPECT_EQ(JuicioSegundoOrden::CodigoError(v), shared::NoConverge);
    EXPECT_EQ(JuicioSegundoOrden::CodigoError(Iteracion::Alterna), shared::NoConverge);
    EXPECT_EQ(JuicioSegundoOrden::CodigoError(Iteracion::Inestable), shared::Inestable);
    EXPECT_EQ(JuicioSegundoOrden::CodigoError(Iteracion::Converge), shared::CalculoCorrecto);
}

// A solution that settles on the last one allowed is a result; without settling, the last one
// allowed ends the hypothesis.
TEST(JuicioSegundoOrden, ElLimiteDeSoluciones)
{
    JuicioSegundoOrden tres(0.01, 3, {true});
    EXPECT_EQ(tres.Juzga({0.010}), Iteracion::Sigue);
    EXPECT_EQ(tres.Juzga({0.0105}), Iteracion::Sigue);
    EXPECT_EQ(tres.Juzga({0.01052}), Iteracion::Converge);
    JuicioSegundoOrden dos(0.01, 2, {true});
    EXPECT_EQ(dos.Juzga({0.010}), Iteracion::Sigue);
    EXPECT_EQ(dos.Juzga({0.0105}), Iteracion::Agotada);
}

TEST(JuicioSegundoOrden, Mensajes)
{
    EXPECT_EQ(shared::TextoFaltaDeConvergencia({1, 25, 0.000588, 0.000568, false}),
        "Segundo Orden: la Hip\xF3tesis 1 no converge despu\xE9s de 25 iteraciones "
        "(\xFAltimos cambios 0.000588 y 0.000568 m)");
    EXPECT_EQ(shared::TextoFaltaDeConvergencia({2, 5, 5.2659, 5.2429, true}),
        "Segundo Orden: la Hip\xF3tesis 2 no converge, sus desplazamientos alternan entre dos estados "
        "(5 iteraciones, \xFAltimos cambios 5.27 y 5.24 m)");
}

// The frame's translations are X and Y of every node; its restriction code holds X in bit 4 and
// Y in bit 2 (bit 1 is the rotation, no translation).
TEST(JuicioSegundoOrden, TraslacionesDelPortico)
{
    ktx::TKantra m;
    m.NumNodos = 3;
    m.NumHipotesis = 1;
    m.NumApoyos = 2;
    m.ApoyoNodo[1] = 1;
    m.ApoyoCod[1] = 7;
    m.ApoyoNodo[2] = 3;
    m.ApoyoCod[2] = 3;
    EXPECT_EQ(shared::TraslacionesLibres<2>(m), (std::vector<bool>{false, false, true, true, true, false}));
    ASSERT_TRUE(m.ReservaResultados());
    m.ResNodo(1, 2).values = {0.1, -0.2, 0.3};
    m.ResNodo(1, 3).values = {0.4, 0.0, -0.5};
    EXPECT_EQ(shared::Traslaciones<2>(m, 1), (std::vector<double>{0, 0, 0.1, -0.2, 0.4, 0.0}));
}

} // namespace
