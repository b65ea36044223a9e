/*
 * Drives a truss model with long random sequences of additions and removals and checks that its
 * stored arrays still agree with a simple record kept beside it. The record is keyed by user
 * number and, for nodes, bars, supports and loads, changes only when the model reports no error,
 * so it follows whatever the model accepted. The model's supports, bars and loads refer to nodes
 * by position, and positions move as nodes come and go. The comparison at the end of each run
 * therefore turns positions back into user numbers.
 */
#include "truss/core/tests/zmx_prueba.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <tuple>

namespace {

using prueba::Reticulado;

// What a sequence of node, bar, support and load operations must leave, kept by user number: a
// second, plain bookkeeping of the model against which the indexed one is checked.
struct Referencia {
    std::map<int, std::array<float, 3>> nodos;
    std::map<int, std::pair<int, int>> barras;  // bar -> (node, node), lower number first
    std::map<int, int> apoyos;                  // node -> code
    // A multiset, because the same load can be accepted twice on one node and both entries must be
    // found again.
    std::multiset<std::tuple<int, double>> cargas; // (node, FX)
};

TEST(SecuenciasZmx, ApoyosYCargasSiguenASusNodos)
{
    // The fixed seed makes a failure repeatable. The generator lives outside the loop, so each run
    // continues the sequence and gets different steps.
    std::mt19937 azar(77);
    int insertadosDelante = 0, quitadosConApoyoOCarga = 0;
    for (int corrida = 0; corrida < 20; ++corrida) {
        Reticulado r;
        Referencia ref;
        for (int paso = 0; paso < 300; ++paso) {
            const int nodo = 1 + static_cast<int>(azar() % 60);
            switch (azar() % 6) {
            case 0:
            case 1: {
                const float x = static_cast<float>(azar() % 1000), y = static_cast<float>(azar() % 7);
                // Worked out before the call, while the record still lacks the node. With nodes 3
                // and 9 present, adding 5 counts: it must go in front of 9 and shift its position.
                const bool delante = !ref.nodos.empty() && nodo < ref.nodos.rbegin()->first && !ref.nodos.count(nodo);
                // The node's own number doubles as Z, so coordinates that fail to move along with
                // their node show up.
                r.m.AgregaNodo(nodo, x, y, nodo);
                if (r.m.Error.code == 0) {
                    ref.nodos[nodo] = {x, y, static_cast<float>(nodo)};
                    insertadosDelante += delante ? 1 : 0;
                }
                break;
            }
            case 2: {
                const int otro = 1 + static_cast<int>(azar() % 60);
                const int nro = 1 + static_cast<int>(azar() % 80);
                r.m.AgregaBarra(nro, nodo, otro, 1, 0);
                if (r.m.Error.code == 0) {
                    ref.barras[nro] = {std::min(nodo, otro), std::max(nodo, otro)};
                } else if (nodo == otro && ref.nodos.count(nodo)) {
                    EXPECT_EQ(r.m.Error.code, zmx::ErrNodoJMenor);
                }
                break;
            }
            case 3: {
                r.m.SacaNodo(nodo);
                // The erase returns 0 for a node that was not there, so such a removal changes
                // nothing whatever the model reports.
                if (r.m.Error.code == 0 && ref.nodos.erase(nodo)) {
                    quitadosConApoyoOCarga += ref.apoyos.count(nodo) ? 1 : 0;
                    ref.apoyos.erase(nodo);
                    std::erase_if(ref.cargas, [&](const auto& c) { return std::get<0>(c) == nodo; });
                }
                break;
            }
            case 4: {
                const int rx = static_cast<int>(azar() % 2), ry = static_cast<int>(azar() % 2);
                r.m.AgregaRestriccion(nodo, rx, ry, 1, 0, 0, 0, 0, 0, 0);
                if (r.m.Error.code == 0)
                    ref.apoyos[nodo] = 4 * rx + 2 * ry + 1;
                break;
            }
            default: {
                const double fx = static_cast<double>(azar() % 100);
                r.m.CargasNodos(1, nodo, nodo, fx, 0, 0);
                if (r.m.Error.code == 0)
                    ref.cargas.insert({nodo, fx});
                break;
            }
            }
            if (paso % 17 != 0)
                continue;
            // Removing a bar now and then frees nodes for removal.
            if (!ref.barras.empty()) {
                // Copied out before the erase, which destroys the map entry holding it.
                const int nro = ref.barras.begin()->first;
                r.m.SacaBarra(nro);
                ref.barras.erase(nro);
            }
        }
        ASSERT_EQ(r.m.NumNodos, ref.nodos.size());
        int i = 0;
        for (const auto& [nro, p] : ref.nodos) {
            // Model arrays are read from position 1, and the map runs in ascending order, so this
            // also requires nodes sorted by number.
            ++i;
            ASSERT_EQ(r.m.NodoNro[i], nro);
            EXPECT_EQ(r.m.NodoX[i], p[0]);
            EXPECT_EQ(r.m.NodoY[i], p[1]);
            EXPECT_EQ(r.m.NodoZ[i], p[2]);
        }
        ASSERT_EQ(r.m.NumBarras, ref.barras.size());
        int b = 0;
        for (const auto& [nro, par] : ref.barras) {
            ++b;
            ASSERT_EQ(r.m.BarraNro[b], nro);
            EXPECT_LT(r.m.BarraI[b], r.m.BarraJ[b]);
            std::set<int> extremos{r.m.NodoNro[r.m.BarraI[b]], r.m.NodoNro[r.m.BarraJ[b]]};
            EXPECT_EQ(extremos, (std::set<int>{par.first, par.second})) << "bar " << nro;
        }
        ASSERT_EQ(r.m.NumApoyos, ref.apoyos.size());
        std::map<int, int> apoyos;
        for (int a = 1; a <= r.m.NumApoyos; ++a) {
            // Two supports on one node would collapse into one map entry and fail the comparison
            // below, since the count was already matched.
            apoyos[r.m.NodoNro[r.m.ApoyoNodo[a]]] = r.m.ApoyoCod[a];
            // Settlements and springs are parallel to the supports, row by row, and must be
            // shifted with them.
            EXPECT_EQ(r.m.Cedimientos.Nodo[a], r.m.ApoyoNodo[a]);
            EXPECT_EQ(r.m.Resortes.Nodo[a], r.m.ApoyoNodo[a]);
        }
        EXPECT_EQ(apoyos, ref.apoyos);
        std::multiset<std::tuple<int, double>> cargas;
        for (const auto& c : r.tablas.CANE) {
            ASSERT_GE(c.NODO, 1);
            ASSERT_LE(c.NODO, r.m.NumNodos);
            // NODO is a position that must follow the node, while DESC is expected to show its
            // user number; a missed shift makes them disagree.
            EXPECT_EQ(r.m.NodoNro[c.NODO], c.DESC);
            cargas.insert({r.m.NodoNro[c.NODO], c.CARX});
        }
        EXPECT_EQ(cargas, ref.cargas);
    }
    // Ensures the random steps really reached the cases that shift positions.
    EXPECT_GT(insertadosDelante, 100);
    EXPECT_GT(quitadosConApoyoOCarga, 10);
}

} // namespace
