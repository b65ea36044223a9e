/*
 * Checks how the truss calculation renumbers its nodes to narrow the band of its matrix. Most
 * tests build a small structure, run the numbering, and compare the Numeracion and Ancho it leaves
 * with a span worked out here straight from the bars. Others check the random source and the move
 * limit by themselves. The last two go through the whole solve: one compares its displacements
 * with a dense solution, the other expects the error for a band that stays too wide.
 */
#include "truss/core/tests/zm_oraculos.h"
#include "truss/core/tests/zm_prueba.h"

#include "frame/calc/corrida.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>

namespace {

using prueba::Reticulado;

// The span of the bars under a numbering, computed directly.
int SpanDe(const zmx::TKantra& m, bool identidad)
{
    int span = 0;
    for (int b = 1; b <= m.NumBarras; ++b) {
        const int i = m.BarraI[b], j = m.BarraJ[b];
        span = std::max(span, identidad ? std::abs(j - i) : std::abs(m.Numeracion[j] - m.Numeracion[i]));
    }
    return span;
}

void EsPermutacionConSuInversa(const zmx::TKantra& m)
{
    // Positions are 1-based, so slot 0 stays unused. NumNodos positions, all in range and none
    // repeated, must cover the whole range. The range is asserted first because p then indexes
    // both arrays.
    std::vector<int> vistas(static_cast<std::size_t>(m.NumNodos) + 1, 0);
    for (int k = 1; k <= m.NumNodos; ++k) {
        const int p = m.Numeracion[k];
        ASSERT_GE(p, 1);
        ASSERT_LE(p, m.NumNodos);
        EXPECT_EQ(++vistas[static_cast<std::size_t>(p)], 1) << "position " << p;
        EXPECT_EQ(m.NumeracionInversa[p], k);
    }
}

void Renumera(zmx::TCalculo& calculo)
{
    calculo.IniciaNumeracion();
    calculo.MinimizaBanda();
}

TEST(RenumeracionZmx, FuenteAleatoria)
{
    zmx::TCalculo c;
    c.Semilla = 12345;
    // Each draw moves Semilla on, so the order of these calls matters. The result agrees with the
    // new seed scaled to the range: 1655067934 * 1000 / 2^32 = 385.3, cut to 385.
    EXPECT_EQ(c.Random(1000), 385u);
    EXPECT_EQ(c.Semilla, 1655067934u);
    EXPECT_EQ(c.Random(7), 2u);
    EXPECT_EQ(c.Random(0), 0u);
}

TEST(RenumeracionZmx, LimiteDeMovidasSinMejora)
{
    // The limit is half of n with a floor of 10, and halves go to the even number: 21 gives 10.5
    // and so 10, 23 gives 11.5 and so 12, 25 gives 12.5 and also 12.
    const std::pair<int, int> casos[] = {{1, 10}, {19, 10}, {20, 10}, {21, 10}, {22, 11}, {23, 12}, {25, 12},
        {27, 14}, {1500, 750}};
    for (const auto& [n, limite] : casos)
        EXPECT_EQ(zmx::LimiteSinMejora(n), limite) << n;
}

TEST(RenumeracionZmx, UnaBandaAngostaConservaElOrden)
{
    Reticulado r;
    for (int n = 1; n <= 50; ++n) {
        r.Nodo(n, n, 0, 0);
        if (n > 1)
            r.Barra(n - 1, n - 1, n);
    }
    Renumera(r.calculo);
    for (int k = 1; k <= 50; ++k)
        EXPECT_EQ(r.m.Numeracion[k], k);
    EsPermutacionConSuInversa(r.m);
    EXPECT_EQ(r.calculo.Ancho, 1);
}

TEST(RenumeracionZmx, SinBarras)
{
    Reticulado r;
    for (int n = 1; n <= 5; ++n)
        r.Nodo(n, n, 0, 0);
    Renumera(r.calculo);
    EsPermutacionConSuInversa(r.m);
    for (int k = 1; k <= 5; ++k)
        EXPECT_EQ(r.m.Numeracion[k], k);
    EXPECT_EQ(r.calculo.Ancho, 0);
}

// Random structures: whatever the search does, the span it leaves is never wider than the span
// of the nodes in number order, and it is the span the band is then sized with.
TEST(RenumeracionZmx, NuncaEnsanchaLaBanda)
{
    std::mt19937 azar(2024);
    for (int caso = 0; caso < 12; ++caso) {
        Reticulado r;
        const int n = 20 + static_cast<int>(azar() % 100);
        for (int k = 1; k <= n; ++k)
            r.m.AgregaNodo(k, k, (k * 7) % 13, (k * 3) % 5);
        const int barras = n + static_cast<int>(azar() % (2 * n));
        // A bar may draw the same node for both ends, which adds no span, or repeat another bar.
        for (int b = 1; b <= barras; ++b)
            r.m.AgregaBarra(b, 1 + azar() % n, 1 + azar() % n, 1, 0);
        // The clock draws from the generator that makes the cases, so the number of times it is
        // read changes the cases that follow.
        r.calculo.Reloj = [&azar] { return static_cast<std::uint32_t>(azar()); };
        const int antes = SpanDe(r.m, true);
        Renumera(r.calculo);
        EsPermutacionConSuInversa(r.m);
        const int despues = SpanDe(r.m, false);
        EXPECT_LE(despues, antes) << "caso " << caso;
        EXPECT_EQ(r.calculo.Ancho, despues);
        r.calculo.ArmaBanda();
        // Three unknowns per node, and the node itself counts besides the span: a span of 4 gives
        // 15.
        EXPECT_EQ(r.calculo.SemiBanda(), 3 * (despues + 1));
        r.calculo.LiberaMatriz();
    }
}

// A long truss numbered chord by chord: its span is far above the band, and the renumbered solve
// must give the displacements of a dense solve in node order.
TEST(RenumeracionZmx, ReticuladoLargoMalNumeradoSeResuelveIgual)
{
    Reticulado r;
    const int tramos = 80;
    for (int k = 1; k <= tramos; ++k) {
        r.Nodo(k, k, 0, 0);
        r.Nodo(tramos + k, k, 1, 0.5 * (k % 2));
        r.Nodo(2 * tramos + k, k, 0.5, 1.2);
    }
    int b = 0;
    for (int k = 1; k <= tramos; ++k) {
        // Bar a-t spans 160 in this numbering. Taken section by section (a, s, t), no bar would
        // span more than 4.
        const int a = k, s = tramos + k, t = 2 * tramos + k;
        r.Barra(++b, a, s);
        r.Barra(++b, s, t);
        r.Barra(++b, a, t);
        // The last section has no next one: a + 1 would be node 81, the first of another chord.
        if (k < tramos) {
            r.Barra(++b, a, a + 1);
            r.Barra(++b, s, s + 1);
            r.Barra(++b, t, t + 1);
            r.Barra(++b, a, s + 1);
            r.Barra(++b, s, t + 1);
            r.Barra(++b, t, a + 1);
        }
    }
    for (int nodo : {1, tramos + 1, 2 * tramos + 1, tramos, 2 * tramos, 3 * tramos})
        r.Apoyo(nodo, 1, 1, 1);
    r.Carga(tramos / 2, 0.3, -0.2, -2);
    r.Carga(2 * tramos + 17, 1, 0.5, 0);
    // Without this the width check after the solve could pass with no renumbering at all.
    ASSERT_GT(SpanDe(r.m, true), zmx::AnchoObjetivo);
    r.Resuelve();
    ASSERT_EQ(r.calculo.Error, 0) << frame::TextoErrorCalculo(r.calculo.Error, 0);
    EXPECT_LE(r.calculo.Ancho, zmx::AnchoObjetivo);
    EsPermutacionConSuInversa(r.m);

    std::vector<std::array<double, 3>> P(r.m.NumNodos, {0, 0, 0});
    for (const auto& c : r.tablas.CANE)
        P[static_cast<std::size_t>(c.NODO - 1)] = {c.CARX, c.CARY, c.CARZ};
    const auto u = oraculo::RigidezDensa(r.m, prueba::EF, P);
    double mayor = 0;
    for (const auto& d : u)
        for (double v : d)
            mayor = std::max(mayor, std::fabs(v));
    // The tolerance below is relative to this value, so an all-zero solution would prove nothing.
    ASSERT_GT(mayor, 0);
    for (int k = 1; k <= r.m.NumNodos; ++k)
        for (int a = 0; a < 3; ++a)
            EXPECT_NEAR(r.m.ResNodo(1, k).values[a], u[k - 1][a], 1e-6 * mayor) << k << " " << a;
}

TEST(RenumeracionZmx, BandaSuperada)
{
    Reticulado r;
    r.Nodo(1, 0, 0, 0);
    // Every bar meets node 1, so no order can save the band: even in the middle of the 151
    // positions, at 76, it lies 75 from the ends.
    for (int k = 1; k <= 150; ++k) {
        r.Nodo(1 + k, std::cos(k * 0.04), std::sin(k * 0.04), 1 + 0.01 * k);
        r.Barra(k, 1, 1 + k);
        r.Apoyo(1 + k, 1, 1, 1);
    }
    r.Resuelve();
    EXPECT_EQ(r.calculo.Error, frame::BandaSuperada);
    EXPECT_GT(r.calculo.Ancho, zmx::AnchoObjetivo);
    EXPECT_EQ(frame::TextoErrorCalculo(r.calculo.Error, 0), "Ancho de Banda Superado, no puede calcularse");
}

} // namespace
