#include "truss/core/tests/zmx_oraculos.h"
#include "truss/core/tests/zmx_prueba.h"

#include "structure/calc/corrida.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using prueba::EF;
using prueba::Reticulado;

// A truss whose loads are kept for the oracles too.
struct Caso : Reticulado {
    std::vector<std::pair<int, std::array<double, 3>>> cargas; // (node number, load)

    void Carga(int nodo, double fx, double fy, double fz)
    {
        Reticulado::Carga(nodo, fx, fy, fz);
        cargas.push_back({nodo, {fx, fy, fz}});
    }
    std::vector<std::array<double, 3>> Cargas() const
    {
        std::vector<std::array<double, 3>> P(m.NumNodos, {0, 0, 0});
        for (const auto& [nodo, f] : cargas)
            for (int a = 0; a < 3; ++a)
                P[static_cast<std::size_t>(m.BuscaNodo(static_cast<std::uint16_t>(nodo)) - 1)][a] += f[a];
        return P;
    }
    void ResuelveBien()
    {
        Resuelve();
        ASSERT_EQ(calculo.Error, 0) << shared::TextoErrorCalculo(calculo.Error, m.NodoNro[calculo.NodoMecanismo]);
    }
    // Bar forces, reactions and displacements against the method of joints and virtual work.
    void ComparaConLosNudos()
    {
        const oraculo::Equilibrio eq = oraculo::MetodoDeLosNudos(m, Cargas());
        for (int b = 1; b <= m.NumBarras; ++b)
            EXPECT_NEAR(m.ResBarra(1, b).N(), eq.N[b - 1], 1e-6 * (1 + std::fabs(eq.N[b - 1]))) << "barra " << b;
        for (int r = 1; r <= m.NumApoyos; ++r) {
            EXPECT_NEAR(m.Reacciones.RX(1, r), eq.R[r - 1][0], 1e-6) << "apoyo " << r;
            EXPECT_NEAR(m.Reacciones.RY(1, r), eq.R[r - 1][1], 1e-6) << "apoyo " << r;
            EXPECT_NEAR(m.Reacciones.RZ(1, r), eq.R[r - 1][2], 1e-6) << "apoyo " << r;
        }
        for (int k = 1; k <= m.NumNodos; ++k)
            for (int a = 0; a < 3; ++a) {
                const double d = oraculo::TrabajoVirtual(m, eq, k, a, EF);
                EXPECT_NEAR(m.ResNodo(1, k).values[a], d, 1e-9 + 1e-6 * std::fabs(d)) << "nodo " << k << " eje " << a;
            }
    }
};

// Two bars meeting at an apex held across their plane; solved by hand.
TEST(CalculoZmx, DosBarras)
{
    Caso c;
    c.Nodo(1, 0, 0, 0);
    c.Nodo(2, 4, 0, 0);
    c.Nodo(3, 2, 0, 1.5);
    c.Barra(1, 1, 3);
    c.Barra(2, 2, 3);
    c.Apoyo(1, 1, 1, 1);
    c.Apoyo(2, 1, 1, 1);
    c.Apoyo(3, 0, 1, 0);
    c.Carga(3, 0, 0, -12);
    c.ResuelveBien();
    // N = -P / (2 sin a), sin a = 1.5 / 2.5; the apex sinks by the shortening over sin a.
    EXPECT_NEAR(c.N(1), -10, 1e-9);
    EXPECT_NEAR(c.N(2), -10, 1e-9);
    EXPECT_NEAR(c.Desp(3).DZ(), -(10 * 2.5 / EF) / 0.6, 1e-9);
    EXPECT_NEAR(c.Desp(3).DX(), 0, 1e-12);
    EXPECT_NEAR(c.m.Reacciones.RX(1, 1), 8, 1e-9);
    EXPECT_NEAR(c.m.Reacciones.RZ(1, 1), 6, 1e-9);
    EXPECT_NEAR(c.m.Reacciones.RX(1, 2), -8, 1e-9);
    EXPECT_NEAR(c.m.Reacciones.RZ(1, 2), 6, 1e-9);
    c.ComparaConLosNudos();
}

TEST(CalculoZmx, TresBarras)
{
    Caso c;
    const double pi = 3.14159265358979323846;
    c.Nodo(1, 0, 0, 3);
    for (int k = 0; k < 3; ++k) {
        const double a = pi / 2 + k * 2 * pi / 3;
        c.Nodo(2 + k, 2 * std::cos(a), 2 * std::sin(a), 0);
        c.Apoyo(2 + k, 1, 1, 1);
        c.Barra(1 + k, 1, 2 + k);
    }
    c.Carga(1, 0, 0, -9);
    c.ResuelveBien();
    // A vertical load shares equally: N = -P / (3 sin a), sin a = 3 / sqrt(13).
    for (int b = 1; b <= 3; ++b)
        EXPECT_NEAR(c.N(b), -9 / (3 * 3 / std::sqrt(13.0)), 1e-6);
    c.cargas.clear();
    c.tablas.CANE.clear();
    c.Carga(1, 1, 2, -9);
    c.ResuelveBien();
    c.ComparaConLosNudos();
}

// The tetrahedron of four nodes and six bars, held at three nodes and loaded at the fourth.
void TetraedroCargado(Caso& c)
{
    c.Nodo(1, 0, 0, 0);
    c.Nodo(2, 3, 0, 0);
    c.Nodo(3, 1, 2.5, 0);
    c.Nodo(4, 1.2, 0.9, 2.7);
    int b = 0;
    for (int i = 1; i <= 4; ++i)
        for (int j = i + 1; j <= 4; ++j)
            c.Barra(++b, i, j);
    c.Apoyo(1, 1, 1, 1);
    c.Apoyo(2, 0, 1, 1);
    c.Apoyo(3, 0, 0, 1);
    c.Carga(4, 2, -1, -8);
    c.Carga(3, 0.5, 0, 0);
}

TEST(CalculoZmx, Tetraedro)
{
    Caso c;
    TetraedroCargado(c);
    c.ResuelveBien();
    c.ComparaConLosNudos();
}

// A pylon of a fixed triangular base, a triangular ring above it braced in every face, and an
// apex: statically determinate, so joint equilibrium fixes every force.
TEST(CalculoZmx, TorreIsostatica)
{
    Caso c;
    const double pi = 3.14159265358979323846;
    for (int k = 0; k < 3; ++k) {
        const double a = k * 2 * pi / 3;
        c.Nodo(1 + k, 3 * std::cos(a), 3 * std::sin(a), 0);
        c.Nodo(4 + k, 2 * std::cos(a + 0.3), 2 * std::sin(a + 0.3), 4);
        c.Apoyo(1 + k, 1, 1, 1);
    }
    c.Nodo(7, 0.2, -0.1, 7);
    int b = 0;
    for (int k = 0; k < 3; ++k) {
        c.Barra(++b, 7, 4 + k);
        c.Barra(++b, 4 + k, 4 + (k + 1) % 3);
        c.Barra(++b, 1 + k, 4 + k);
        c.Barra(++b, 1 + (k + 1) % 3, 4 + k);
    }
    c.Carga(7, 1.5, -0.8, -6);
    c.Carga(5, 0.7, 0.4, -2);
    c.ResuelveBien();
    c.ComparaConLosNudos();
}

// A plane truss standing in the plane Y = 0: its inner nodes are planar and get stabilisers,
// which carry nothing under loads in the plane.
TEST(CalculoZmx, ReticuladoPlanoConNodosPlanos)
{
    Caso c;
    c.Nodo(1, 0, 0, 0);
    c.Nodo(2, 4, 0, 0);
    c.Nodo(3, 2, 0, 0);
    c.Nodo(4, 2, 0, 2);
    c.Barra(1, 1, 3);
    c.Barra(2, 3, 2);
    c.Barra(3, 1, 4);
    c.Barra(4, 4, 2);
    c.Barra(5, 3, 4);
    c.Apoyo(1, 1, 1, 1);
    c.Apoyo(2, 0, 1, 1);
    c.Carga(3, 0, 0, -10);
    c.Originales();
    int agregados = 0;
    for (int n = 1; n <= c.m.NumNodosOriginal; ++n)
        agregados += c.m.NodoPlano(n) ? 1 : 0;
    ASSERT_EQ(agregados, 2);
    c.ResuelveBien();
    EXPECT_NEAR(c.N(5), 10, 1e-6);
    EXPECT_NEAR(c.N(3), -10 / std::sqrt(2.0), 1e-6);
    EXPECT_NEAR(c.N(4), -10 / std::sqrt(2.0), 1e-6);
    EXPECT_NEAR(c.N(1), 5, 1e-6);
    EXPECT_NEAR(c.N(2), 5, 1e-6);
    EXPECT_NEAR(c.m.ResBarra(1, 6).N(), 0, 1e-9);
    EXPECT_NEAR(c.m.ResBarra(1, 7).N(), 0, 1e-9);
    EXPECT_NEAR(c.m.Reacciones.RZ(1, 1), 5, 1e-6);
    EXPECT_NEAR(c.m.Reacciones.RZ(1, 2), 5, 1e-6);
    // Virtual work: the sum of N^2 L over P EF.
    const double d = (100 * 2 + 2 * 50 * 2 * std::sqrt(2.0) + 2 * 25 * 2) / (10 * EF);
    EXPECT_NEAR(c.Desp(3).DZ(), -d, 1e-9);
}

TEST(CalculoZmx, BarraEntreNodosFijos)
{
    Caso c;
    c.Nodo(1, 0, 0, 0);
    c.Nodo(2, 1, 2, 3);
    c.Barra(1, 1, 2);
    c.Apoyo(1, 1, 1, 1);
    c.Apoyo(2, 1, 1, 1);
    c.Carga(2, 1, -2, 3);
    c.ResuelveBien();
    EXPECT_NEAR(c.N(1), 0, 1e-12);
    EXPECT_NEAR(c.Desp(2).DX(), 0, 1e-20);
    EXPECT_NEAR(c.m.Reacciones.RX(1, 2), -1, 1e-12);
    EXPECT_NEAR(c.m.Reacciones.RY(1, 2), 2, 1e-12);
    EXPECT_NEAR(c.m.Reacciones.RZ(1, 2), -3, 1e-12);
}

TEST(CalculoZmx, NodoSostenidoPorUnResorte)
{
    Caso c;
    c.Nodo(1, 0, 0, 0);
    c.Apoyo(1, 1, 1, 1, 0, 0, 0, 250, 0, 0);
    c.Carga(1, 5, 0, 0);
    c.ResuelveBien();
    EXPECT_NEAR(c.Desp(1).DX(), 5.0 / 250, 1e-12);
    EXPECT_NEAR(c.m.Reacciones.RX(1, 1), -5, 1e-12);
}

// A settling support of a statically determinate truss moves it without forces.
TEST(CalculoZmx, CedimientoDeUnApoyo)
{
    Caso c;
    c.Nodo(1, 0, 0, 0);
    c.Nodo(2, 4, 0, 0);
    c.Nodo(3, 2, 0, 1.5);
    c.Barra(1, 1, 3);
    c.Barra(2, 2, 3);
    c.Apoyo(1, 1, 1, 1);
    c.Apoyo(2, 1, 1, 1, 0, 0, -0.01);
    c.Apoyo(3, 0, 1, 0);
    c.ResuelveBien();
    EXPECT_NEAR(c.Desp(2).DZ(), -0.01, 1e-9);
    EXPECT_NEAR(c.Desp(3).DZ(), -0.005, 1e-9);
    EXPECT_NEAR(c.Desp(3).DX(), 0.00375, 1e-9);
    EXPECT_NEAR(c.N(1), 0, 1e-6);
    EXPECT_NEAR(c.N(2), 0, 1e-6);
}

// In a statically indeterminate truss the same settlement forces the bars: a bar fixed at both
// ends and pulled apart.
TEST(CalculoZmx, CedimientoEnUnaBarraEmpotrada)
{
    Caso c;
    c.Nodo(1, 0, 0, 0);
    c.Nodo(2, 0, 0, 2);
    c.Barra(1, 1, 2);
    c.Apoyo(1, 1, 1, 1);
    c.Apoyo(2, 1, 1, 1, 0, 0, 0.001);
    c.ResuelveBien();
    EXPECT_NEAR(c.N(1), EF * 0.001 / 2, 1e-5);
    EXPECT_NEAR(c.m.Reacciones.RZ(1, 1), -EF * 0.001 / 2, 1e-5);
    EXPECT_NEAR(c.m.Reacciones.RZ(1, 2), EF * 0.001 / 2, 1e-5);
}

TEST(CalculoZmx, MecanismoEnElNodoDeTresBarrasAlineadas)
{
    Caso c;
    c.Nodo(1, -1, 0, 0);
    c.Nodo(2, 1, 0, 0);
    c.Nodo(3, 2, 0, 0);
    c.Nodo(40, 0, 0, 0);
    for (int k = 1; k <= 3; ++k) {
        c.Apoyo(k, 1, 1, 1);
        c.Barra(k, 40, k);
    }
    c.Carga(40, 0, 0, -1);
    c.Resuelve();
    ASSERT_EQ(c.calculo.Error, shared::Mecanismo);
    EXPECT_EQ(c.m.NodoNro[c.calculo.NodoMecanismo], 40);
    EXPECT_EQ(shared::TextoErrorCalculo(c.calculo.Error, 40), "Mecanismo en Nodo 40 Revise la estructura");
}

// A displacement of 100 m or more is reported, never stored capped as a result.
TEST(CalculoZmx, DesplazamientoDeCienMetrosEsUnMecanismo)
{
    Caso c;
    c.Nodo(1, 0, 0, 0);
    c.Nodo(7, 3, 0, 0);
    c.Apoyo(1, 1, 1, 1);
    c.Apoyo(7, 1, 1, 1, 0, 0, 0, 0.01, 0, 0);
    c.Carga(7, -1.5, 0, 0);
    c.Resuelve();
    EXPECT_EQ(c.calculo.Error, shared::Mecanismo);
    EXPECT_EQ(c.m.NodoNro[c.calculo.NodoMecanismo], 7);
    c.cargas.clear();
    c.tablas.CANE.clear();
    c.Carga(7, -0.99, 0, 0);
    c.ResuelveBien();
    EXPECT_NEAR(c.Desp(7).DX(), -99, 1e-4);
}

TEST(CalculoZmx, BarraSinSeccionOSinLongitudNoSeCalcula)
{
    Caso c;
    c.Nodo(1, 0, 0, 0);
    c.Nodo(2, 0, 0, 1);
    c.Barra(1, 1, 2);
    c.Apoyo(1, 1, 1, 1);
    c.Apoyo(2, 1, 1, 1);
    c.m.AsignaSeccion(1, 1, 0);
    c.Resuelve();
    EXPECT_EQ(c.calculo.Error, shared::Mecanismo);
    EXPECT_EQ(c.calculo.NodoMecanismo, 1);
    c.m.AsignaSeccion(1, 1, 1);
    c.m.NodoZ[2] = 0;
    c.Resuelve();
    EXPECT_EQ(c.calculo.Error, shared::Mecanismo);
}

// The tetrahedron of four nodes and six bars, held at three nodes and loaded at the fourth, with a
// second section for its bars to take, two hypotheses, and its nodes in the band in their order.
void ArmaTetraedro(Caso& c)
{
    TetraedroCargado(c);
    c.m.AgregaSeccion(2, 2 * prueba::F, 0, 0);
    std::array<double, zmx::MaxEstados> f{};
    f[0] = 1;
    c.m.AgregaHipotesis(2, f);
    for (int k = 1; k <= c.m.NumNodos; ++k)
        c.m.Numeracion[k] = c.m.NumeracionInversa[k] = k;
}

// What a solution of hypothesis 2 leaves: the node of its failure, or the bits of its results.
std::vector<std::uint64_t> SolucionEnBits(const Caso& c)
{
    std::vector<std::uint64_t> bits{c.calculo.Error};
    if (c.calculo.Error != 0) {
        bits.push_back(static_cast<std::uint64_t>(c.calculo.NodoMecanismo));
        return bits;
    }
    auto pon = [&bits](double v) { bits.push_back(std::bit_cast<std::uint64_t>(v)); };
    for (int k = 1; k <= c.m.NumNodos; ++k)
        for (double d : c.m.ResNodo(2, k).values)
            pon(d);
    for (int b = 1; b <= c.m.NumBarras; ++b)
        pon(c.m.ResBarra(2, b).N());
    for (int r = 1; r <= c.m.NumApoyos; ++r) {
        pon(c.m.Reacciones.RX(2, r));
        pon(c.m.Reacciones.RY(2, r));
        pon(c.m.Reacciones.RZ(2, r));
    }
    return bits;
}

// A calculation that keeps its triangulation and its bars' measures from one solution to the next
// gives, after every change of what the bars or the band are made of, the bits of a calculation
// that solves the changed truss alone; and fails where that one fails.
TEST(CalculoZmx, LoQueConservaEntreSolucionesNoCambiaNingunBit)
{
    using Cambio = std::function<void(zmx::TKantra&)>;
    const Cambio nada = [](zmx::TKantra&) {};
    const std::vector<std::pair<const char*, Cambio>> cambios = {
        {"first", nada},
        {"same_again", nada},
        {"node_moved", [](zmx::TKantra& m) { m.NodoZ[4] += 0.25f; }},
        {"same_after_move", nada},
        {"modulus", [](zmx::TKantra& m) { m.Materiales.E[1] *= 2; }},
        {"area", [](zmx::TKantra& m) { m.Secciones.F[1] *= 0.5f; }},
        {"other_section", [](zmx::TKantra& m) { m.BarraSec[3] = 2; }},
        {"support_more", [](zmx::TKantra& m) { m.AgregaRestriccion(3, 1, 0, 1, 0, 0, 0, 0, 0, 0); }},
        {"numbering",
            [](zmx::TKantra& m) {
                std::swap(m.Numeracion[1], m.Numeracion[4]);
                std::swap(m.NumeracionInversa[1], m.NumeracionInversa[4]);
            }},
        {"bar_without_length",
            [](zmx::TKantra& m) {
                m.NodoX[4] = m.NodoX[1];
                m.NodoY[4] = m.NodoY[1];
                m.NodoZ[4] = m.NodoZ[1];
            }},
        {"length_again",
            [](zmx::TKantra& m) {
                m.NodoX[4] = 1.25f;
                m.NodoY[4] = 0.75f;
                m.NodoZ[4] = 2.5f;
            }},
        {"ends_reversed", [](zmx::TKantra& m) { std::swap(m.BarraI[1], m.BarraJ[1]); }},
        {"ends_back", [](zmx::TKantra& m) { std::swap(m.BarraI[1], m.BarraJ[1]); }},
        {"same_at_last", nada},
    };
    Caso conservando;
    ArmaTetraedro(conservando);
    conservando.calculo.ConservaTriangulacion(true);
    for (std::size_t paso = 0; paso < cambios.size(); ++paso) {
        const char* nombre = cambios[paso].first;
        cambios[paso].second(conservando.m);
        ASSERT_EQ(conservando.m.Error.code, 0) << nombre;
        conservando.Resuelve(2);
        const auto solo = std::make_unique<Caso>();
        ArmaTetraedro(*solo);
        for (std::size_t hecho = 0; hecho <= paso; ++hecho)
            cambios[hecho].second(solo->m);
        solo->Resuelve(2);
        const bool falla = std::string(nombre) == "bar_without_length";
        EXPECT_EQ(solo->calculo.Error, falla ? shared::Mecanismo : shared::CalculoCorrecto) << nombre;
        EXPECT_EQ(SolucionEnBits(conservando), SolucionEnBits(*solo)) << nombre;
    }
}

// The bar between the first and the last node of the tetrahedron.
int BarraDeLosExtremos(const Caso& c)
{
    for (int b = 1; b <= c.m.NumBarras; ++b)
        if (std::min(c.m.BarraI[b], c.m.BarraJ[b]) == 1 && std::max(c.m.BarraI[b], c.m.BarraJ[b]) == 4)
            return b;
    return 0;
}

// The band's width kept from one assembly to the next is, after every change of what it is
// measured from, the width measured afresh. The tetrahedron's widest bar is drawn in first, so that
// three bars tie for the widest.
TEST(CalculoZmx, ElAnchoConservadoEsElQueSeMideDeNuevo)
{
    // Each change is given the bar drawn in.
    using Cambio = std::function<void(Caso&, int)>;
    const std::vector<std::pair<const char*, Cambio>> cambios = {
        {"nada", [](Caso&, int) {}},
        {"numeracion",
            [](Caso& c, int) {
                std::swap(c.m.Numeracion[1], c.m.Numeracion[2]);
                std::swap(c.m.NumeracionInversa[1], c.m.NumeracionInversa[2]);
            }},
        {"extremo_de_barra", [](Caso& c, int b) { c.m.BarraJ[b] = 4; }},
        {"barra_de_menos", [](Caso& c, int) { c.m.NumBarras = 4; }},
        {"desempate", [](Caso& c, int) { c.calculo.Desempate = !c.calculo.Desempate; }},
        {"ancho_tocado", [](Caso& c, int) { c.calculo.Ancho = 40; c.calculo.BarraAncha = 9; }},
    };
    for (const auto& [nombre, cambio] : cambios) {
        Caso c;
        ArmaTetraedro(c);
        const int b = BarraDeLosExtremos(c);
        ASSERT_NE(b, 0);
        c.m.BarraI[b] = 1;
        c.m.BarraJ[b] = 3;
        c.calculo.ArmaBanda();
        cambio(c, b);
        c.calculo.ArmaBanda();
        const std::array<std::int32_t, 5> conservado{c.calculo.Ancho, c.calculo.BarraAncha, c.calculo.PosicionAlta,
            c.calculo.PosicionBaja, c.calculo.SemiBanda()};
        c.calculo.AnchoBanda();
        const std::array<std::int32_t, 5> medido{c.calculo.Ancho, c.calculo.BarraAncha, c.calculo.PosicionAlta,
            c.calculo.PosicionBaja, 3 * (c.calculo.Ancho + 1)};
        EXPECT_EQ(conservado, medido) << nombre;
        c.calculo.LiberaMatriz();
    }
}

// Whether a numbering is a permutation of the nodes whose inverse names each node back, worked out
// here by marking every position as it is taken.
bool EsPermutacion(const zmx::TKantra& m)
{
    std::vector<bool> tomada(static_cast<std::size_t>(m.NumNodos) + 1, false);
    for (int k = 1; k <= m.NumNodos; ++k) {
        const int p = m.Numeracion[k];
        if (p < 1 || p > m.NumNodos || tomada[static_cast<std::size_t>(p)] || m.NumeracionInversa[p] != k)
            return false;
        tomada[static_cast<std::size_t>(p)] = true;
    }
    return true;
}

// A solution after the first keeps the numbering it finds only when it is such a permutation; any
// other is searched again, and the solution is made on a permutation.
TEST(CalculoZmx, SoloSeConservaUnaNumeracionQueEsPermutacion)
{
    struct Numeracion {
        const char* nombre;
        std::array<int, 4> directa, inversa;
    };
    const Numeracion numeraciones[] = {
        {"identidad", {1, 2, 3, 4}, {1, 2, 3, 4}},
        {"invertida", {4, 3, 2, 1}, {4, 3, 2, 1}},
        {"ciclo", {2, 3, 4, 1}, {4, 1, 2, 3}},
        {"repetida", {1, 1, 3, 4}, {1, 2, 3, 4}},
        {"repetida_sin_la_primera", {2, 2, 3, 4}, {1, 2, 3, 4}},
        {"dos_veces_la_ultima", {1, 2, 4, 4}, {1, 2, 3, 4}},
        {"cero", {0, 2, 3, 4}, {1, 2, 3, 4}},
        {"mas_alla", {5, 2, 3, 4}, {1, 2, 3, 4}},
        {"inversa_que_no_vuelve", {2, 1, 3, 4}, {1, 2, 3, 4}},
        {"inversa_fuera", {1, 2, 3, 4}, {1, 2, 3, 0}},
    };
    for (const Numeracion& n : numeraciones) {
        SCOPED_TRACE(n.nombre);
        Caso c;
        ArmaTetraedro(c);
        for (int k = 1; k <= 4; ++k) {
            c.m.Numeracion[k] = n.directa[static_cast<std::size_t>(k - 1)];
            c.m.NumeracionInversa[k] = n.inversa[static_cast<std::size_t>(k - 1)];
        }
        const bool permutacion = EsPermutacion(c.m);
        c.Resuelve(2);
        EXPECT_EQ(c.calculo.Error, 0);
        EXPECT_TRUE(EsPermutacion(c.m));
        if (permutacion) {
            for (int k = 1; k <= 4; ++k)
                EXPECT_EQ(c.m.Numeracion[k], n.directa[static_cast<std::size_t>(k - 1)]) << k;
        }
    }
}

TEST(CalculoZmx, ProgresoDeUnaHipotesis)
{
    Caso c;
    c.Nodo(1, 0, 0, 0);
    c.Apoyo(1, 1, 1, 1);
    c.ResuelveBien();
    const std::vector<std::string> esperado = {"Minimiza", "Minimiza     0", "Hip\xF3tesis 1",
        "Solicitaciones Hip\xF3tesis 1"};
    EXPECT_EQ(c.progreso.pasos, esperado);
}

} // namespace
