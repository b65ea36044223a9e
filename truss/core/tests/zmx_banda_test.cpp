#include "truss/core/zmx_banda.h"

#include "truss/core/tests/zmx_oraculos.h"
#include "truss/core/tests/zmx_prueba.h"
#include "truss/core/tests/zmx_tubo.h"

#include "structure/calc/corrida.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <vector>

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
    EXPECT_EQ(c.Random(1000), 385u);
    EXPECT_EQ(c.Semilla, 1655067934u);
    EXPECT_EQ(c.Random(7), 2u);
    EXPECT_EQ(c.Random(0), 0u);
}

TEST(RenumeracionZmx, LimiteDeMovidasSinMejora)
{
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
// of the nodes in number order, nor, when that does not fit, than the level-by-level numbering's;
// and it is the span the band is then sized with.
TEST(RenumeracionZmx, NuncaEnsanchaLaBanda)
{
    std::mt19937 azar(2024);
    for (int caso = 0; caso < 12; ++caso) {
        Reticulado r;
        const int n = 20 + static_cast<int>(azar() % 100);
        for (int k = 1; k <= n; ++k)
            r.m.AgregaNodo(k, k, (k * 7) % 13, (k * 3) % 5);
        const int barras = n + static_cast<int>(azar() % (2 * n));
        for (int b = 1; b <= barras; ++b)
            r.m.AgregaBarra(b, 1 + azar() % n, 1 + azar() % n, 1, 0);
        r.calculo.Reloj = [&azar] { return static_cast<std::uint32_t>(azar()); };
        const int antes = SpanDe(r.m, true);
        Renumera(r.calculo);
        EsPermutacionConSuInversa(r.m);
        const int despues = SpanDe(r.m, false);
        EXPECT_LE(despues, antes) << "caso " << caso;
        if (antes > zmx::AnchoObjetivo) {
            std::vector<std::pair<int, int>> barras;
            for (int b = 1; b <= r.m.NumBarras; ++b)
                barras.push_back({r.m.BarraI[b], r.m.BarraJ[b]});
            EXPECT_LE(despues, zmx::SpanDe(zmx::NumeracionPorNiveles(n, barras), barras)) << "caso " << caso;
        }
        EXPECT_EQ(r.calculo.Ancho, despues);
        r.calculo.ArmaBanda();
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
        const int a = k, s = tramos + k, t = 2 * tramos + k;
        r.Barra(++b, a, s);
        r.Barra(++b, s, t);
        r.Barra(++b, a, t);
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
    ASSERT_GT(SpanDe(r.m, true), zmx::AnchoObjetivo);
    r.Resuelve();
    ASSERT_EQ(r.calculo.Error, 0) << shared::TextoErrorCalculo(r.calculo.Error, 0);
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
    ASSERT_GT(mayor, 0);
    for (int k = 1; k <= r.m.NumNodos; ++k)
        for (int a = 0; a < 3; ++a)
            EXPECT_NEAR(r.m.ResNodo(1, k).values[a], u[k - 1][a], 1e-6 * mayor) << k << " " << a;
}

TEST(RenumeracionZmx, BandaSuperada)
{
    Reticulado r;
    r.Nodo(1, 0, 0, 0);
    for (int k = 1; k <= 150; ++k) {
        r.Nodo(1 + k, std::cos(k * 0.04), std::sin(k * 0.04), 1 + 0.01 * k);
        r.Barra(k, 1, 1 + k);
        r.Apoyo(1 + k, 1, 1, 1);
    }
    r.Resuelve();
    EXPECT_EQ(r.calculo.Error, shared::BandaSuperada);
    EXPECT_GT(r.calculo.Ancho, zmx::AnchoObjetivo);
    EXPECT_EQ(shared::TextoErrorCalculo(r.calculo.Error, 0), "Ancho de Banda Superado, no puede calcularse");
}

// A hub joined by bars to `radios` supported nodes fits the band only with the hub in the middle:
// at most 69 of its neighbours on either side. The level-by-level numbering puts it next to one
// end, and the search must move it from there.
TEST(RenumeracionZmx, UnNodoConMuchasBarras)
{
    const std::pair<int, bool> casos[] = {{138, true}, {139, false}};
    for (const auto& [radios, cabe] : casos) {
        SCOPED_TRACE(radios);
        Reticulado r;
        r.Nodo(1, 0, 0, 0);
        for (int k = 1; k <= radios; ++k) {
            r.Nodo(1 + k, std::cos(k * 0.04), std::sin(k * 0.04), 1 + 0.01 * k);
            r.Barra(k, 1, 1 + k);
            r.Apoyo(1 + k, 1, 1, 1);
        }
        r.Carga(1, 0.5, 0, -3);
        r.Resuelve();
        EsPermutacionConSuInversa(r.m);
        if (cabe) {
            EXPECT_EQ(r.calculo.Error, 0) << shared::TextoErrorCalculo(r.calculo.Error, 0);
            EXPECT_EQ(r.calculo.Ancho, zmx::AnchoObjetivo);
            EXPECT_EQ(r.m.Numeracion[1], 70);
        } else {
            EXPECT_EQ(r.calculo.Error, shared::BandaSuperada);
            EXPECT_GT(r.calculo.Ancho, zmx::AnchoObjetivo);
            EXPECT_EQ(shared::TextoErrorCalculo(r.calculo.Error, 0), "Ancho de Banda Superado, no puede calcularse");
        }
    }
}

using Grafo = std::vector<std::pair<int, int>>;

// The connected part of every node 1..n, as its lowest node index.
std::vector<int> PartesDe(int n, const Grafo& g)
{
    std::vector<int> raiz(static_cast<std::size_t>(n) + 1);
    std::iota(raiz.begin(), raiz.end(), 0);
    auto busca = [&raiz](int k) {
        while (raiz[static_cast<std::size_t>(k)] != k)
            k = raiz[static_cast<std::size_t>(k)];
        return k;
    };
    for (const auto& [a, b] : g) {
        const int ra = busca(a), rb = busca(b);
        raiz[static_cast<std::size_t>(std::max(ra, rb))] = std::min(ra, rb);
    }
    std::vector<int> parte(static_cast<std::size_t>(n) + 1, 0);
    for (int k = 1; k <= n; ++k)
        parte[static_cast<std::size_t>(k)] = busca(k);
    return parte;
}

// The same graph with node k called nuevo[k].
Grafo Reetiqueta(const Grafo& g, const std::vector<int>& nuevo)
{
    Grafo r;
    for (const auto& [a, b] : g)
        r.push_back({nuevo[static_cast<std::size_t>(a)], nuevo[static_cast<std::size_t>(b)]});
    return r;
}

std::vector<int> Mezcla(int n, std::uint32_t semilla)
{
    std::vector<int> nuevo(static_cast<std::size_t>(n) + 1);
    std::iota(nuevo.begin(), nuevo.end(), 0);
    std::mt19937 azar(semilla);
    for (int a = n; a > 1; --a)
        std::swap(nuevo[static_cast<std::size_t>(a)], nuevo[static_cast<std::size_t>(1 + azar() % a)]);
    return nuevo;
}

struct CasoGrafo {
    const char* nombre;
    int n;
    Grafo barras;
    int spanMaximo; // reasoned by hand
};

std::vector<CasoGrafo> CasosDeGrafos()
{
    std::vector<CasoGrafo> casos;
    Grafo camino, ciclo, malla, partes;
    for (int k = 1; k < 9; ++k)
        camino.push_back({k, k + 1});
    for (int k = 1; k <= 12; ++k)
        ciclo.push_back({k, k % 12 + 1});
    // 4 x 9 nodes, numbered along the long side.
    for (int f = 0; f < 4; ++f)
        for (int c = 0; c < 9; ++c) {
            const int k = f * 9 + c + 1;
            if (c + 1 < 9)
                malla.push_back({k, k + 1});
            if (f + 1 < 4)
                malla.push_back({k, k + 9});
        }
    // A chain 1-3-5-7, a triangle 2-4-6 and the lone node 8.
    partes = {{1, 3}, {3, 5}, {5, 7}, {2, 4}, {4, 6}, {6, 2}};
    // A path and a ring cannot be numbered narrower than 1 and 2 (a ring's first node has two
    // neighbours after it). Walked from a corner, the grid's levels are its diagonals, at most 4
    // nodes wide, and a bar joins nodes of one level or of two consecutive ones: at most 7 apart.
    casos.push_back({"camino", 9, camino, 1});
    casos.push_back({"ciclo", 12, ciclo, 2});
    casos.push_back({"malla", 36, malla, 7});
    casos.push_back({"partes", 8, partes, 2});
    casos.push_back({"sin barras", 3, {}, 0});
    return casos;
}

// The level-by-level numbering, on small graphs whose narrowest band is known and whose nodes are
// also given scrambled indices: a permutation, each connected part in one block (the parts in the
// order of their lowest node index), and a band no wider than the graph's shape allows.
TEST(NumeracionPorNiveles, GrafosConocidos)
{
    for (const CasoGrafo& caso : CasosDeGrafos())
        for (std::uint32_t semilla : {0u, 7u, 99u}) {
            SCOPED_TRACE(std::string(caso.nombre) + " " + std::to_string(semilla));
            const Grafo g = semilla == 0 ? caso.barras : Reetiqueta(caso.barras, Mezcla(caso.n, semilla));
            const std::vector<std::int32_t> p = zmx::NumeracionPorNiveles(caso.n, g);
            ASSERT_EQ(p.size(), static_cast<std::size_t>(caso.n) + 1);
            std::vector<int> orden(p.begin() + 1, p.end());
            std::sort(orden.begin(), orden.end());
            std::vector<int> esperado(static_cast<std::size_t>(caso.n));
            std::iota(esperado.begin(), esperado.end(), 1);
            ASSERT_EQ(orden, esperado);
            EXPECT_LE(zmx::SpanDe(p, g), caso.spanMaximo);

            const std::vector<int> parte = PartesDe(caso.n, g);
            std::map<int, std::pair<int, int>> bloque; // part -> lowest and highest position
            std::map<int, int> tamano;
            for (int k = 1; k <= caso.n; ++k) {
                const int q = parte[static_cast<std::size_t>(k)], pk = p[static_cast<std::size_t>(k)];
                auto [it, nuevo] = bloque.insert({q, {pk, pk}});
                it->second = {std::min(it->second.first, pk), std::max(it->second.second, pk)};
                ++tamano[q];
            }
            int siguiente = 1;
            for (const auto& [q, extremos] : bloque) {
                EXPECT_EQ(extremos.first, siguiente) << "part of node " << q;
                EXPECT_EQ(extremos.second - extremos.first + 1, tamano[q]) << "part of node " << q;
                siguiente = extremos.second + 1;
            }
        }
}

TEST(NumeracionPorNiveles, BarraFueraDeLosNodos)
{
    EXPECT_THROW(zmx::NumeracionPorNiveles(3, {{1, 4}}), std::out_of_range);
    EXPECT_THROW(zmx::NumeracionPorNiveles(3, {{0, 2}}), std::out_of_range);
}

// The vault that fills the model: whichever way its nodes are numbered, the renumbering fits its
// band, the same whatever the seed of the random source, in one pass of the search. Numbered arch
// after arch the nodes already fit and keep their order.
TEST(RenumeracionZmx, LaBovedaEnteraCabeConCualquierNumeracion)
{
    const tubo::Tubo t;
    const std::pair<tubo::Orden, bool> casos[] = {{tubo::Orden::PorAnillos, true},
        {tubo::Orden::PorAnillosInvertido, true}, {tubo::Orden::PorCordones, false},
        {tubo::Orden::PorCordonesInvertido, false}, {tubo::Orden::Mezclado, false}};
    for (const auto& [orden, cabe] : casos) {
        SCOPED_TRACE(static_cast<int>(orden));
        std::vector<std::int32_t> primera;
        for (std::uint32_t semilla : {12345u, 4711u}) {
            Reticulado r;
            tubo::Arma(r.m, t, tubo::Numeros(t, orden));
            ASSERT_EQ(r.m.NumNodos, zmx::MaxNodos);
            ASSERT_EQ(r.m.NumBarras, t.Barras());
            EXPECT_EQ(SpanDe(r.m, true) <= zmx::AnchoObjetivo, cabe);
            r.calculo.Reloj = [semilla] { return semilla; };
            Renumera(r.calculo);
            EsPermutacionConSuInversa(r.m);
            EXPECT_LE(r.calculo.Ancho, zmx::AnchoObjetivo);
            EXPECT_EQ(r.calculo.Ancho, SpanDe(r.m, false));
            ASSERT_EQ(r.progreso.pasos.size(), 1u);
            EXPECT_EQ(r.progreso.pasos[0].rfind("Minimiza ", 0), 0u) << r.progreso.pasos[0];
            std::vector<std::int32_t> numeracion;
            for (int k = 1; k <= r.m.NumNodos; ++k) {
                numeracion.push_back(r.m.Numeracion[k]);
                if (cabe) {
                    ASSERT_EQ(r.m.Numeracion[k], k);
                }
            }
            if (primera.empty())
                primera = numeracion;
            else
                EXPECT_EQ(numeracion, primera);
        }
    }
}

// A vault of 80 arches standing on its two edges and closed at both ends, loaded at a few nodes, is
// solved under every numbering of its nodes: the displacements of every node and the force of every
// bar agree, and agree with a dense solve without any renumbering.
TEST(RenumeracionZmx, LaBovedaDaLoMismoConCualquierNumeracion)
{
    tubo::Tubo t;
    t.anillos = 80;
    struct Resultado {
        std::vector<std::array<double, 3>> desp; // at the node's Lugar
        std::vector<double> N;                   // by bar number
    };
    auto resuelve = [&t](tubo::Orden orden, bool conOraculo) {
        const std::vector<int> numero = tubo::Numeros(t, orden);
        auto nro = [&](int k, int i) { return numero[static_cast<std::size_t>(t.Lugar(k, i))]; };
        Reticulado r;
        tubo::Arma(r.m, t, numero);
        r.m.AsignaSeccion(1, t.Barras(), 1);
        r.m.AsignaMaterial(1, t.Barras(), 1);
        for (int k = 0; k < t.anillos; ++k)
            for (int i = 0; i < t.lados; ++i)
                if (i == 0 || i + 1 == t.lados || k == 0 || k + 1 == t.anillos)
                    r.Apoyo(nro(k, i), 1, 1, 1);
        r.Carga(nro(40, 2), 0.3, -0.2, -2);
        r.Carga(nro(17, 4), 1, 0.5, 0);
        r.Carga(nro(63, 1), 0, 0, -1.5);
        EXPECT_EQ(SpanDe(r.m, true) <= zmx::AnchoObjetivo,
            orden == tubo::Orden::PorAnillos || orden == tubo::Orden::PorAnillosInvertido);
        r.Resuelve();
        EXPECT_EQ(r.calculo.Error, 0) << shared::TextoErrorCalculo(r.calculo.Error, 0);
        EXPECT_LE(r.calculo.Ancho, zmx::AnchoObjetivo);
        Resultado res;
        for (int k = 0; k < t.anillos; ++k)
            for (int i = 0; i < t.lados; ++i)
                res.desp.push_back(r.Desp(nro(k, i)).values);
        for (int b = 1; b <= t.Barras(); ++b)
            res.N.push_back(r.N(b));
        if (conOraculo) {
            std::vector<std::array<double, 3>> P(static_cast<std::size_t>(r.m.NumNodos), {0, 0, 0});
            for (const auto& c : r.tablas.CANE)
                P[static_cast<std::size_t>(c.NODO - 1)] = {c.CARX, c.CARY, c.CARZ};
            const auto u = oraculo::RigidezDensa(r.m, prueba::EF, P);
            double mayor = 0;
            for (const auto& d : u)
                for (double v : d)
                    mayor = std::max(mayor, std::fabs(v));
            EXPECT_GT(mayor, 1e-5);
            EXPECT_LT(mayor, 0.1);
            for (int k = 1; k <= r.m.NumNodos; ++k)
                for (int a = 0; a < 3; ++a)
                    EXPECT_NEAR(r.m.ResNodo(1, k).values[a], u[k - 1][a], 1e-6 * mayor) << k << " " << a;
        }
        return res;
    };
    const Resultado base = resuelve(tubo::Orden::PorAnillos, true);
    double mayorD = 0, mayorN = 0;
    for (const auto& d : base.desp)
        for (double v : d)
            mayorD = std::max(mayorD, std::fabs(v));
    for (double n : base.N)
        mayorN = std::max(mayorN, std::fabs(n));
    ASSERT_GT(mayorN, 0.1);
    for (tubo::Orden orden : {tubo::Orden::PorAnillosInvertido, tubo::Orden::PorCordones,
             tubo::Orden::PorCordonesInvertido, tubo::Orden::Mezclado}) {
        SCOPED_TRACE(static_cast<int>(orden));
        const Resultado otro = resuelve(orden, false);
        for (std::size_t q = 0; q < base.desp.size(); ++q)
            for (std::size_t a = 0; a < 3; ++a)
                ASSERT_NEAR(otro.desp[q][a], base.desp[q][a], 1e-9 * mayorD) << "node " << q << " axis " << a;
        for (std::size_t b = 0; b < base.N.size(); ++b)
            ASSERT_NEAR(otro.N[b], base.N[b], 1e-9 * mayorN) << "bar " << b + 1;
    }
}

// The narrowest span of a small graph, trying every order of its nodes.
int SpanExacto(int n, const Grafo& g)
{
    std::vector<std::int32_t> posicion(static_cast<std::size_t>(n) + 1);
    std::vector<int> orden(static_cast<std::size_t>(n));
    std::iota(orden.begin(), orden.end(), 1);
    int menor = n;
    do {
        for (int q = 0; q < n; ++q)
            posicion[static_cast<std::size_t>(orden[static_cast<std::size_t>(q)])] = q + 1;
        menor = std::min(menor, zmx::SpanDe(posicion, g));
    } while (std::next_permutation(orden.begin(), orden.end()));
    return g.empty() ? 0 : menor;
}

// Graphs whose narrowest span is known: the bound reaches it. A star's centre has half its leaves
// on one side of it; the nodes of a ring, a grid or a complete graph are all within their diameter
// of one another.
TEST(SpanMinimo, GrafosConocidos)
{
    Grafo estrella, completo;
    for (int k = 2; k <= 11; ++k)
        estrella.push_back({1, k});
    for (int a = 1; a <= 6; ++a)
        for (int b = a + 1; b <= 6; ++b)
            completo.push_back({a, b});
    Grafo estrellaDoble = estrella;
    estrellaDoble.insert(estrellaDoble.end(), estrella.begin(), estrella.end());
    std::vector<std::pair<CasoGrafo, int>> casos; // and the narrowest span
    for (const CasoGrafo& caso : CasosDeGrafos())
        casos.push_back({caso, std::string(caso.nombre) == "malla" ? 4 : caso.spanMaximo});
    casos.push_back({{"estrella", 11, estrella, 5}, 5});
    casos.push_back({{"estrella con barras repetidas", 11, estrellaDoble, 5}, 5});
    casos.push_back({{"completo", 6, completo, 5}, 5});
    for (const auto& [caso, exacto] : casos)
        for (std::uint32_t semilla : {0u, 7u}) {
            SCOPED_TRACE(std::string(caso.nombre) + " " + std::to_string(semilla));
            const Grafo g = semilla == 0 ? caso.barras : Reetiqueta(caso.barras, Mezcla(caso.n, semilla));
            EXPECT_EQ(zmx::SpanMinimo(caso.n, g, 1000), exacto);
        }
    // Past the target the bound stops at the first that exceeds it: the complete graph's nodes have
    // 5 neighbours each (3 on one side) before its diameter of 1 gives 5.
    EXPECT_EQ(zmx::SpanMinimo(6, completo, 2), 3);
    EXPECT_EQ(zmx::SpanMinimo(6, completo, 3), 5);
    EXPECT_EQ(zmx::SpanMinimo(11, estrella, 3), 5);
}

// No bound is above the narrowest span of random small graphs found by trying every order, so no
// structure that fits is refused for it.
TEST(SpanMinimo, NuncaSuperaElSpanExacto)
{
    std::mt19937 azar(515);
    int justos = 0;
    for (int caso = 0; caso < 60; ++caso) {
        const int n = 2 + static_cast<int>(azar() % 7);
        const int barras = static_cast<int>(azar() % static_cast<std::uint32_t>(n * (n - 1) / 2 + 1));
        Grafo g;
        for (int b = 0; b < barras; ++b) {
            const int a = 1 + static_cast<int>(azar() % static_cast<std::uint32_t>(n));
            const int c = 1 + static_cast<int>(azar() % static_cast<std::uint32_t>(n));
            if (a != c)
                g.push_back({a, c});
        }
        const int exacto = SpanExacto(n, g);
        const int cota = zmx::SpanMinimo(n, g, 1000);
        EXPECT_LE(cota, exacto) << "caso " << caso;
        justos += cota == exacto;
    }
    EXPECT_GT(justos, 30);
}

// The search as it was first written, every move exchanging two positions over the whole
// numbering and measuring every bar again: the oracle of the numbering the search leaves.
struct BusquedaDeReferencia {
    BusquedaDeReferencia(const zmx::TKantra& modelo, std::uint32_t semillaDelReloj)
        : m(modelo)
        , semilla(semillaDelReloj)
    {
    }

    const zmx::TKantra& m;
    std::uint32_t semilla;
    std::vector<int> numeracion; // by node index, element 0 unused
    std::vector<std::string> pasos;
    bool desempate = false;
    int ancho = 0, barraAncha = 0, alta = 0, baja = 0;

    std::uint32_t Random(std::uint32_t tope)
    {
        semilla = semilla * 134775813u + 1u;
        return static_cast<std::uint32_t>((static_cast<std::uint64_t>(semilla) * tope) >> 32);
    }
    void Mide()
    {
        ancho = 0;
        barraAncha = 0;
        for (int b = 1; b <= m.NumBarras; ++b) {
            const int d = std::abs(numeracion[static_cast<std::size_t>(m.BarraJ[b])]
                - numeracion[static_cast<std::size_t>(m.BarraI[b])]);
            if (desempate ? d >= ancho : d > ancho) {
                ancho = d;
                barraAncha = b;
            }
        }
        alta = baja = 0;
        if (barraAncha != 0) {
            const int pi = numeracion[static_cast<std::size_t>(m.BarraI[barraAncha])];
            const int pj = numeracion[static_cast<std::size_t>(m.BarraJ[barraAncha])];
            alta = std::max(pi, pj);
            baja = std::min(pi, pj);
        }
    }

    void Busca()
    {
        const int n = m.NumNodos;
        numeracion.assign(static_cast<std::size_t>(n) + 1, 0);
        std::iota(numeracion.begin(), numeracion.end(), 0);
        Mide();
        if (ancho > zmx::AnchoObjetivo) {
            Grafo g;
            for (int b = 1; b <= m.NumBarras; ++b)
                g.push_back({m.BarraI[b], m.BarraJ[b]});
            const std::vector<std::int32_t> niveles = zmx::NumeracionPorNiveles(n, g);
            if (zmx::SpanDe(niveles, g) < ancho)
                numeracion.assign(niveles.begin(), niveles.end());
        }
        int mejorAncho = 9999;
        std::vector<int> mejor;
        long long pasada = 0;
        int trabado = 0;
        bool bajaAlto = true, cambio = false;
        auto mueve = [&](bool alto) {
            if (barraAncha == 0)
                return;
            const int antes = ancho;
            const int p = alto ? alta : baja;
            const int q = alto ? p - 1 : p + 1;
            for (int k = 1; k <= n; ++k) {
                int& pk = numeracion[static_cast<std::size_t>(k)];
                if (pk == p)
                    pk = q;
                else if (pk == q)
                    pk = p;
            }
            Mide();
            const bool quieto = (alto ? alta : baja) == p;
            if (ancho > antes || quieto)
                cambio = true;
            trabado = quieto ? trabado + 1 : 0;
        };
        for (;;) {
            Mide();
            ++pasada;
            long long movidas = 0;
            int sinMejora = 0;
            trabado = 0;
            do {
                ++movidas;
                if (ancho < mejorAncho) {
                    mejorAncho = ancho;
                    sinMejora = 0;
                    mejor = numeracion;
                } else {
                    ++sinMejora;
                }
                if (cambio) {
                    bajaAlto = !bajaAlto;
                    cambio = false;
                    if (trabado >= 4) {
                        desempate = !desempate;
                        trabado = 0;
                    }
                }
                mueve(bajaAlto);
            } while (!(mejorAncho <= zmx::AnchoObjetivo || movidas >= 800LL * n
                || sinMejora >= zmx::LimiteSinMejora(n)));
            char texto[32];
            std::snprintf(texto, sizeof texto, "Minimiza %5d", ancho);
            pasos.push_back(texto);
            if (pasada >= 4LL * n || mejorAncho <= zmx::AnchoObjetivo)
                break;
            if (pasada % 2 == 0) {
                numeracion = mejor;
                Mide();
            }
            const int r = static_cast<int>(Random(static_cast<std::uint32_t>(n - 1))) + 1;
            if (r % 5 <= 2 && alta >= 1)
                std::swap(numeracion[static_cast<std::size_t>(alta)], numeracion[static_cast<std::size_t>(r)]);
            if (r % 5 >= 2 && baja >= 1)
                std::swap(numeracion[static_cast<std::size_t>(baja)], numeracion[static_cast<std::size_t>(r)]);
        }
        numeracion = mejor;
        Mide();
    }
};

// A truss of n nodes whose bars are `barras` (node numbers), with the clock giving `semilla`.
void ArmaGrafo(Reticulado& r, int n, const Grafo& barras, std::uint32_t semilla)
{
    for (int k = 1; k <= n; ++k)
        r.m.AgregaNodo(k, k, (k * 7) % 13, (k * 3) % 5);
    int numero = 0;
    for (const auto& [a, b] : barras) {
        r.m.AgregaBarra(numero + 1, a, b, 1, 0);
        numero += r.m.Error.code == 0; // a repeated bar is refused and its number taken again
    }
    r.calculo.Reloj = [semilla] { return semilla; };
}

struct CasoBusqueda {
    std::string nombre;
    int n;
    Grafo barras;
};

// Structures that fit as numbered or once numbered level by level, and structures the search has
// to work on: hubs that fit only once moved to the middle (138 spokes fit exactly, at the bound of
// their hub's bars), also with their spokes joined among themselves, and random connected graphs
// that no bound refuses, numbered level by level wider than the band: with these seeds the search
// fits some of them after tens or hundreds of passes and gives up on others after all of its passes.
std::vector<CasoBusqueda> CasosDeBusqueda()
{
    std::vector<CasoBusqueda> casos;
    Grafo camino;
    for (int k = 1; k < 100; ++k)
        camino.push_back({k, k + 1});
    casos.push_back({"camino", 100, camino});
    casos.push_back({"camino mezclado", 100, Reetiqueta(camino, Mezcla(100, 3))});
    casos.push_back({"sin barras", 5, {}});
    std::mt19937 azar(77);
    auto al = [&azar](int tope) { return static_cast<int>(azar() % static_cast<std::uint32_t>(tope)); };
    for (int radios : {120, 138}) {
        Grafo g;
        for (int k = 2; k <= radios + 1; ++k)
            g.push_back({1, k});
        casos.push_back({"cubo " + std::to_string(radios), radios + 1, g});
        for (int e = 0; e < radios / 3; ++e)
            g.push_back({2 + al(radios), 2 + al(radios)});
        casos.push_back({"cubo enlazado " + std::to_string(radios), radios + 1, g});
    }
    for (int extra : {230, 240, 250}) {
        const int n = 160;
        azar.seed(static_cast<std::uint32_t>(extra));
        Grafo g;
        for (int k = 2; k <= n; ++k)
            g.push_back({k, 1 + al(k - 1)}); // connected
        for (int e = 0; e < extra; ++e)
            g.push_back({1 + al(n), 1 + al(n)});
        casos.push_back({"azar " + std::to_string(extra), n, g});
    }
    return casos;
}

// The search leaves the numbering, the tie rule, the widest bar and the progress steps that the
// search which measures every bar at every move leaves, with several seeds of the random source;
// where it refuses, no numbering fits.
TEST(RenumeracionZmx, MismaNumeracionQueLaBusquedaCompleta)
{
    int cabenTrasBuscar = 0, rehusadas = 0;
    for (const CasoBusqueda& caso : CasosDeBusqueda())
        for (std::uint32_t semilla : {12345u, 4711u, 86399999u}) {
            SCOPED_TRACE(caso.nombre + " " + std::to_string(semilla));
            Reticulado r;
            ArmaGrafo(r, caso.n, caso.barras, semilla);
            BusquedaDeReferencia referencia(r.m, semilla);
            referencia.Busca();
            Renumera(r.calculo);
            EsPermutacionConSuInversa(r.m);
            for (int k = 1; k <= r.m.NumNodos; ++k)
                ASSERT_EQ(r.m.Numeracion[k], referencia.numeracion[static_cast<std::size_t>(k)]) << "node " << k;
            EXPECT_EQ(r.calculo.Ancho, referencia.ancho);
            EXPECT_EQ(r.calculo.BarraAncha, referencia.barraAncha);
            EXPECT_EQ(r.calculo.Desempate, referencia.desempate);
            EXPECT_EQ(r.calculo.Semilla, referencia.semilla);
            EXPECT_EQ(r.progreso.pasos, referencia.pasos);
            if (referencia.ancho <= zmx::AnchoObjetivo)
                cabenTrasBuscar += referencia.pasos.size() > 1;
            else
                ++rehusadas;
        }
    // The table covers searches that fit after several passes and ones that run to the end.
    EXPECT_GE(cabenTrasBuscar, 4);
    EXPECT_GE(rehusadas, 3);
}

// The vault of 1500 nodes whose middle node is joined to 150 more: whatever the numbering, one of
// its bars spans 75 positions. It is refused, with the message of a band that does not fit, without
// a pass of the search.
TEST(RenumeracionZmx, BovedaConUnCuboSeRehusaSinBuscar)
{
    tubo::Tubo t;
    t.lados = 4;
    t.anillos = 375;
    Reticulado r;
    const std::vector<int> numero = tubo::Numeros(t, tubo::Orden::PorAnillos);
    tubo::Arma(r.m, t, numero);
    tubo::AgregaCubo(r.m, t, numero, 150);
    ASSERT_EQ(r.m.NumNodos, zmx::MaxNodos);
    r.m.AsignaSeccion(1, r.m.NumBarras, 1);
    r.m.AsignaMaterial(1, r.m.NumBarras, 1);
    r.Resuelve();
    EXPECT_EQ(r.calculo.Error, shared::BandaSuperada);
    EXPECT_EQ(shared::TextoErrorCalculo(r.calculo.Error, 0), "Ancho de Banda Superado, no puede calcularse");
    EXPECT_GE(r.calculo.Ancho, 75);
    EXPECT_EQ(r.calculo.Ancho, SpanDe(r.m, false));
    EsPermutacionConSuInversa(r.m);
    char paso[32];
    std::snprintf(paso, sizeof paso, "Minimiza %5d", static_cast<int>(r.calculo.Ancho));
    const std::vector<std::string> pasos = {"Minimiza", paso, "Hip\xF3tesis 1"};
    EXPECT_EQ(r.progreso.pasos, pasos);
}

} // namespace

