// A bar between the same two nodes as an earlier one is refused alike whether the model looks at
// every bar or at the bars its index offers: same error, same bar named, same model. Nodes and bars
// come in any order of their numbers and are inserted in place, bars are redefined and removed, and
// the arrays are changed behind the model's back: the index must never name another bar than a
// plain scan would.

#include "testdata/support/sorteo.h"
#include "truss/core/tests/zmx_prueba.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

// The index of the bar a bar from node index ni to nj repeats, worked out here over every bar: the
// first by index, other than bar `salvo`, with the same ends as stored.
int Oraculo(const zmx::TKantra& m, int ni, int nj, int salvo)
{
    if (nj < ni)
        std::swap(ni, nj);
    for (int b = 1; b <= m.NumBarras; ++b)
        if (b != salvo && m.BarraI[b] == ni && m.BarraJ[b] == nj)
            return b;
    return 0;
}

struct Modelos {
    prueba::Reticulado indexado, plano;
    Modelos() { indexado.m.IndexaBarras(true); }

    void Nodo(int nro, double x, double y, double z)
    {
        indexado.m.AgregaNodo(nro, x, y, z);
        plano.m.AgregaNodo(nro, x, y, z);
        Compara("nodo " + std::to_string(nro));
    }
    void Barra(int nro, int nodoI, int nodoJ, const std::string& donde)
    {
        const zmx::TKantra& p = plano.m;
        const int ni = p.BuscaNodo(static_cast<std::uint16_t>(nodoI));
        const int nj = p.BuscaNodo(static_cast<std::uint16_t>(nodoJ));
        const int esperada = ni != 0 && nj != 0 && ni != nj
            ? Oraculo(p, ni, nj, p.BuscaBarra(static_cast<std::uint16_t>(nro)))
            : 0;
        indexado.m.AgregaBarra(nro, nodoI, nodoJ, 1.0, 0);
        plano.m.AgregaBarra(nro, nodoI, nodoJ, 1.0, 0);
        Compara(donde);
        if (esperada != 0) {
            ASSERT_EQ(p.Error.code, shared::ErrBarraIgual) << donde;
            ASSERT_EQ(p.Error.argument, esperada) << donde;
        } else if (ni != 0 && nj != 0 && ni != nj) {
            ASSERT_EQ(p.Error.flag, 0) << donde;
        }
    }
    void SacaBarra(int nro)
    {
        indexado.m.SacaBarra(nro);
        plano.m.SacaBarra(nro);
        Compara("saca barra " + std::to_string(nro));
    }
    void SacaNodo(int nro)
    {
        indexado.m.SacaNodo(nro);
        plano.m.SacaNodo(nro);
        Compara("saca nodo " + std::to_string(nro));
    }
    // Every pair of nodes asked with a bar number no bar has: refused naming the first bar between
    // them, or taken and taken away again.
    void CadaPar(int nroNuevo)
    {
        const int n = plano.m.NumNodos;
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j) {
                if (i == j)
                    continue;
                const int nodoI = plano.m.NodoNro[i], nodoJ = plano.m.NodoNro[j];
                Barra(nroNuevo, nodoI, nodoJ, "par " + std::to_string(nodoI) + "-" + std::to_string(nodoJ));
                if (plano.m.Error.flag == 0)
                    SacaBarra(nroNuevo);
            }
    }
    void Compara(const std::string& donde) const
    {
        const zmx::TKantra& a = indexado.m;
        const zmx::TKantra& b = plano.m;
        ASSERT_EQ(a.Error.flag, b.Error.flag) << donde;
        ASSERT_EQ(a.Error.code, b.Error.code) << donde;
        ASSERT_EQ(a.Error.argument, b.Error.argument) << donde;
        ASSERT_EQ(a.NumNodos, b.NumNodos) << donde;
        ASSERT_EQ(a.NumBarras, b.NumBarras) << donde;
        for (int i = 1; i <= b.NumNodos; ++i)
            ASSERT_EQ(a.NodoNro[i], b.NodoNro[i]) << donde;
        for (int k = 1; k <= b.NumBarras; ++k) {
            ASSERT_EQ(a.BarraNro[k], b.BarraNro[k]) << donde;
            ASSERT_EQ(a.BarraI[k], b.BarraI[k]) << donde;
            ASSERT_EQ(a.BarraJ[k], b.BarraJ[k]) << donde;
        }
    }
};

TEST(BarrasRepetidas, ARepeatedBarNamesTheFirstBarByIndexWhateverOrderTheNumbersCameIn)
{
    Modelos m;
    for (int nro : {10, 20, 30, 40})
        m.Nodo(nro, nro, 0, 0);
    m.Barra(50, 10, 20, "primera");
    m.Barra(30, 20, 10, "al reves");
    // Bar 30 is refused; bar 70 is not, so a repeat of 10-30 must name it at its index.
    m.Barra(70, 10, 30, "otra");
    m.Barra(60, 30, 10, "repite 70");
    EXPECT_EQ(m.plano.m.Error.argument, 2);
    // A node inserted below moves every index up: the repeat still names bar 50, now at index 1
    // with its ends at the new indices.
    m.Nodo(5, 5, 1, 0);
    m.Barra(55, 20, 10, "tras insertar un nodo");
    EXPECT_EQ(m.plano.m.Error.code, shared::ErrBarraIgual);
    EXPECT_EQ(m.plano.m.Error.argument, 1);
    // Redefining a bar on its own ends is no repeat; moving it frees its old pair.
    m.Barra(50, 10, 20, "se redefine igual");
    EXPECT_EQ(m.plano.m.Error.flag, 0);
    m.Barra(50, 10, 40, "se mueve");
    m.Barra(51, 10, 20, "el par viejo quedo libre");
    EXPECT_EQ(m.plano.m.Error.flag, 0);
}

TEST(BarrasRepetidas, EveryPairOfARandomNetAgreesWithAPlainScanThroughInsertionsRedefinitionsAndRemovals)
{
    std::mt19937 azar(20261213);
    auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar); };
    Modelos m;
    for (int k = 0; k < 24; ++k) {
        const int nro = entre(1, 60);
        m.Nodo(nro, nro * 1.5, (nro % 7) * 2.0, (nro % 5) * 3.0);
    }
    for (int ronda = 0; ronda < 6; ++ronda) {
        for (int k = 0; k < 40; ++k) {
            const int nodos = m.plano.m.NumNodos;
            const int i = entre(1, nodos), j = entre(1, nodos);
            m.Barra(entre(1, 200), m.plano.m.NodoNro[i], m.plano.m.NodoNro[j], "ronda " + std::to_string(ronda));
        }
        for (int k = 0; k < 8 && m.plano.m.NumBarras > 0; ++k)
            m.SacaBarra(m.plano.m.BarraNro[entre(1, m.plano.m.NumBarras)]);
        m.SacaNodo(m.plano.m.NodoNro[entre(1, m.plano.m.NumNodos)]);
        const int nro = entre(1, 90);
        m.Nodo(nro, nro * 1.5 + 0.25, 1.0, 2.0);
        m.CadaPar(201);
        if (HasFatalFailure())
            return;
    }
}

// Others may change the bars while the index is not told: between checks it is rebuilt on its next
// activation, and while active a count of bars it does not hold, or a bar it offers that no longer
// runs between those nodes, sends the model to look at every bar.
TEST(BarrasRepetidas, BarsChangedBehindTheModelsBackAreStillFound)
{
    Modelos m;
    for (int nro : {1, 2, 3, 4})
        m.Nodo(nro, nro, 0, 0);
    m.Barra(1, 1, 2, "uno");
    m.Barra(2, 3, 4, "dos");
    // The ends of bar 1 rewritten by hand: the index still offers it for 1-2, which it no longer is.
    for (prueba::Reticulado* r : {&m.indexado, &m.plano}) {
        r->m.BarraI[1] = 2;
        r->m.BarraJ[1] = 4;
    }
    m.Barra(9, 1, 2, "la que se fue");
    EXPECT_EQ(m.plano.m.Error.flag, 0);
    m.SacaBarra(9);
    // A bar appended by hand, not told: the index holds one bar less than the model,
    // whatever it offers.
    for (prueba::Reticulado* r : {&m.indexado, &m.plano}) {
        zmx::TKantra& k = r->m;
        k.NumBarras = 3;
        k.BarraNro[3] = 3;
        k.BarraI[3] = 1;
        k.BarraJ[3] = 3;
    }
    m.Barra(9, 3, 1, "la agregada a mano");
    EXPECT_EQ(m.plano.m.Error.argument, 3);
    // Between checks, anything: the next check rebuilds the index from the bars as they stand.
    m.indexado.m.IndexaBarras(false);
    for (prueba::Reticulado* r : {&m.indexado, &m.plano}) {
        r->m.BarraI[2] = 1;
        r->m.BarraJ[2] = 2;
    }
    m.indexado.m.IndexaBarras(true);
    m.Barra(9, 2, 1, "reescrita entre chequeos");
    EXPECT_EQ(m.plano.m.Error.argument, 2);
}

} // namespace

namespace {

std::vector<std::uint16_t> Lista(const std::optional<std::span<const std::uint16_t>>& barras)
{
    return barras ? std::vector<std::uint16_t>(barras->begin(), barras->end()) : std::vector<std::uint16_t> { 0xFFFF };
}

// What the index answers: the bars of a pair by ascending number whatever order they were told in,
// built once from the owner's bars after its activation, and nothing it can vouch for when inactive
// or when the owner holds another count of bars than it was told of.
TEST(IndiceBarras, OffersTheBarsOfAPairByNumberAndOwnsUpToWhatItWasNotTold)
{
    zmx::IndiceBarras indice;
    int reconstrucciones = 0;
    auto reconstruye = [&] {
        ++reconstrucciones;
        indice.Agrega(1, 2, 40);
        indice.Agrega(3, 4, 7);
    };
    const std::vector<std::uint16_t> ninguna { 0xFFFF };
    EXPECT_EQ(Lista(indice.Entre(1, 2, 2, reconstruye)), ninguna);
    EXPECT_EQ(reconstrucciones, 0);
    indice.Activa();
    indice.Agrega(9, 9, 9); // before its rebuild, a change is for the rebuild to find
    EXPECT_EQ(Lista(indice.Entre(1, 2, 2, reconstruye)), (std::vector<std::uint16_t> { 40 }));
    EXPECT_EQ(reconstrucciones, 1);
    indice.Agrega(1, 2, 5);
    indice.Agrega(1, 2, 90);
    EXPECT_EQ(Lista(indice.Entre(1, 2, 4, reconstruye)), (std::vector<std::uint16_t> { 5, 40, 90 }));
    EXPECT_EQ(Lista(indice.Entre(2, 1, 4, reconstruye)), std::vector<std::uint16_t> {});
    indice.Saca(1, 2, 40);
    indice.Saca(1, 2, 41); // not there: nothing changes
    EXPECT_EQ(Lista(indice.Entre(1, 2, 3, reconstruye)), (std::vector<std::uint16_t> { 5, 90 }));
    EXPECT_EQ(Lista(indice.Entre(1, 2, 4, reconstruye)), ninguna);
    EXPECT_EQ(reconstrucciones, 1);
    indice.Vacia();
    EXPECT_EQ(Lista(indice.Entre(3, 4, 2, reconstruye)), (std::vector<std::uint16_t> { 7 }));
    EXPECT_EQ(reconstrucciones, 2);
    indice.Desactiva();
    EXPECT_EQ(Lista(indice.Entre(3, 4, 2, reconstruye)), ninguna);
}

// The index against a plain list of (pair, bar) held in the test: many bars on few pairs, repeated
// bars, bars taken out that are there and that are not, and emptyings, so that the table grows,
// probes past the places of bars taken out and is made again; after every step each pair asked for
// gives the list's bars of that pair in ascending order.
TEST(IndiceBarras, GivesWhatAPlainListOfItsBarsGivesThroughGrowthRemovalsAndEmptyings)
{
    struct Barra {
        std::uint16_t i, j, numero;
    };
    testsupport::Sorteo sorteo(46);
    zmx::IndiceBarras indice;
    std::vector<Barra> lista;
    indice.Activa();
    const auto nada = [] {};
    ASSERT_EQ(Lista(indice.Entre(1, 1, 0, nada)), std::vector<std::uint16_t> {});
    const auto pide = [&](std::uint16_t i, std::uint16_t j) {
        std::vector<std::uint16_t> esperadas;
        for (const Barra& b : lista)
            if (b.i == i && b.j == j)
                esperadas.push_back(b.numero);
        std::sort(esperadas.begin(), esperadas.end());
        ASSERT_EQ(Lista(indice.Entre(i, j, static_cast<int>(lista.size()), nada)), esperadas)
            << "par " << i << "-" << j << " con " << lista.size() << " barras";
    };
    for (int paso = 0; paso < 20000; ++paso) {
        const auto i = static_cast<std::uint16_t>(1 + sorteo() % 40);
        const auto j = static_cast<std::uint16_t>(1 + sorteo() % 40);
        const auto numero = static_cast<std::uint16_t>(1 + sorteo() % 4000);
        const std::uint64_t que = sorteo() % 100;
        if (que < 60) {
            indice.Agrega(i, j, numero);
            lista.push_back({ i, j, numero });
        } else if (que < 70 && !lista.empty()) {
            const Barra b = lista[sorteo() % lista.size()];
            indice.Saca(b.i, b.j, b.numero);
            lista.erase(std::find_if(lista.begin(), lista.end(),
                [&](const Barra& x) { return x.i == b.i && x.j == b.j && x.numero == b.numero; }));
        } else if (que < 99) {
            indice.Saca(i, j, numero);
            const auto x = std::find_if(lista.begin(), lista.end(),
                [&](const Barra& y) { return y.i == i && y.j == j && y.numero == numero; });
            if (x != lista.end())
                lista.erase(x);
        } else {
            indice.Vacia();
            lista.clear();
            ASSERT_EQ(Lista(indice.Entre(i, j, 0, nada)), std::vector<std::uint16_t> {});
        }
        pide(i, j);
        if (!lista.empty()) {
            const Barra& otra = lista[sorteo() % lista.size()];
            pide(otra.i, otra.j);
        }
    }
}

} // namespace
