/*
 * Removes nodes and bars from small models and checks that whatever refers to them is renumbered
 * or dropped along with them. A node or bar has a user number, which stays, and a 1-based array
 * index, which moves down when an earlier entry goes. Supports, settlements, springs, node loads
 * and bar loads hold indices, so one removal has to update several tables in step. Fixed cases pin
 * down single removals; a seeded random run keeps its own record by user number and compares it
 * with the model after each step.
 */
#include "frame/core/ktx_base.h"
#include "frame/core/tests/ktx_model_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <tuple>

namespace {

using ktx::TKantra;

// Nodes 1 (0,0), 2 (1,0), 3 (2,0) without bars, 4 (3,0); bars 1: 1-2, 2: 2-4;
// supports at 1 (fixed), 3 (X) and 4 (Y with a settlement and a spring in X); node loads at 3 and 4;
// bar loads on both bars.
struct RemovalFixture {
    // Declared before the model, which is given its address: members are destroyed in reverse
    // order, so the tables outlive the model.
    prueba::TablasMemoria tablas;
    std::unique_ptr<TKantra> m = std::make_unique<TKantra>(&tablas);

    RemovalFixture()
    {
        m->Limpia();
        for (int i = 1; i <= 4; ++i)
            m->AgregaNodo(i, i - 1, 0, 0);
        m->AgregaBarra(1, 1, 2, 0, 0, 1);
        m->AgregaBarra(2, 2, 4, 0, 0, 1);
        m->AgregaRestriccion(1, 1, 1, 1, 0, 0, 0, 0, 0, 0);
        m->AgregaRestriccion(3, 1, 0, 0, 0, 0, 0, 0, 0, 0);
        m->AgregaRestriccion(4, 0, 1, 0, 0, -0.01, 0, 250, 0, 0);
        // The range 3 to 4 writes one row per node, so CANE starts with two rows.
        m->CargasNodos(1, 3, 4, 1, 2, 3);
        m->DefineCarga(1, 1, false, 0, 100, -1, -1, 0);
        m->DefineCarga(2, 3, false, 50, 0, -5, 0, 0);
        m->AsignaCargas(1, 1, 1, 1);
        m->AsignaCargas(2, 2, 2, 2);
        // The range covers both bars, which makes four assignments: state 1 on bar 1, state 2 on
        // bar 2, and state 3 on each.
        m->AsignaCargas(3, 1, 2, 2);
        EXPECT_EQ(m->Error.flag, 0);
    }
};

// Taking out node 3 moves node 4 from index 4 to 3 and its support from slot 3 to 2; the
// settlement and spring rows must move with that support.
TEST(SacaNodo, SupportsAndNodeLoadsFollowTheirNodes)
{
    RemovalFixture f;
    f.m->SacaNodo(3);
    ASSERT_EQ(f.m->Error.flag, 0);
    ASSERT_EQ(f.m->NumNodos, 3);
    EXPECT_EQ(f.m->BarraJ[2], 3);
    ASSERT_EQ(f.m->NumApoyos, 2);
    EXPECT_EQ(f.m->Cedimientos.Num, 2);
    EXPECT_EQ(f.m->Resortes.Num, 2);
    EXPECT_EQ(f.m->NodoNro[f.m->ApoyoNodo[1]], 1);
    EXPECT_EQ(f.m->NodoNro[f.m->ApoyoNodo[2]], 4);
    EXPECT_EQ(f.m->Cedimientos.Nodo[2], 3);
    EXPECT_EQ(f.m->Resortes.Nodo[2], 3);
    // The restraint flags weigh 4, 2 and 1 in argument order, so Y alone gives 2.
    EXPECT_EQ(f.m->ApoyoCod[2], 2);
    EXPECT_FLOAT_EQ(f.m->Cedimientos.CY[2], -0.01f);
    EXPECT_FLOAT_EQ(f.m->Resortes.KX[2], 250);
    ASSERT_EQ(f.tablas.CANE.size(), 1u);
    // NODO is an index and follows the move from 4 to 3, while DESC keeps the user number 4.
    EXPECT_EQ(f.tablas.CANE[0].NODO, 3);
    EXPECT_EQ(f.tablas.CANE[0].DESC, 4);
}

// Node 2 is an end of both bars. The refusal must leave the tables untouched, so the counts stay
// at 4 nodes, 3 supports and 2 load rows.
TEST(SacaNodo, NodeUsedByBarChangesNothing)
{
    RemovalFixture f;
    f.m->SacaNodo(2);
    EXPECT_EQ(f.m->Error.code, 19);
    EXPECT_EQ(f.m->Error.argument, 1);
    EXPECT_EQ(f.m->NumNodos, 4);
    EXPECT_EQ(f.m->NumApoyos, 3);
    EXPECT_EQ(f.tablas.CANE.size(), 2u);
}

// The two assignments on bar 1 go; the two on bar 2 close up in their old order and now point at
// index 1.
TEST(SacaBarra, AssignmentsFollowTheirBars)
{
    RemovalFixture f;
    f.m->SacaBarra(1);
    ASSERT_EQ(f.m->Error.flag, 0);
    ASSERT_EQ(f.m->NumBarras, 1);
    EXPECT_EQ(f.m->BarraNro[1], 2);
    EXPECT_EQ(f.m->BarraI[1], 2);
    ASSERT_EQ(f.m->CargasBarra.Num, 2);
    for (int a = 1; a <= 2; ++a) {
        EXPECT_EQ(f.m->CargasBarra.Item[a].Barra, 1);
        EXPECT_EQ(f.m->CargasBarra.Item[a].Carga, 2);
    }
    EXPECT_EQ(f.m->CargasBarra.Item[1].Estado, 2);
    EXPECT_EQ(f.m->CargasBarra.Item[2].Estado, 3);
}

TEST(SacaBarra, MovesEveryFieldOfLaterBars)
{
    ktxtest::ModelFixture f;
    f.m->AgregaSeccion('R', 0, 2, 0.1, 0.001, 0.2, 0.5, 0, 0, 0, 0);
    f.m->AsignaSeccion(4, 4, 2);
    // Bar number 4 is already in the fixture, so this redefines it and keeps the section just
    // assigned; removing bar 2 then leaves two bars. The two flags of 1 combine to 3 in BarraRel,
    // and node number 5 is stored as index 4.
    f.m->AgregaBarra(4, 3, 5, 1, 1, 0.8);
    f.m->SacaBarra(2);
    ASSERT_EQ(f.m->NumBarras, 2);
    EXPECT_EQ(f.m->BarraNro[2], 4);
    EXPECT_EQ(f.m->BarraI[2], 3);
    EXPECT_EQ(f.m->BarraJ[2], 4);
    EXPECT_EQ(f.m->BarraSec[2], 2);
    EXPECT_EQ(f.m->BarraMat[2], 1);
    EXPECT_EQ(f.m->BarraRel[2], 3);
    EXPECT_FLOAT_EQ(f.m->BarraDimr[2], 0.8f);
}

// Random sequences of additions and removals, checked against what each user number was given:
// every support, node load and bar load must stay on the node or bar it was given to, and every
// index must lie within the counts.
TEST(Removal, ReferencesStayOnTheirUserNumbers)
{
    std::mt19937 rng(2024);
    for (int trial = 0; trial < 30; ++trial) {
        prueba::TablasMemoria tablas;
        auto m = std::make_unique<TKantra>(&tablas);
        m->Limpia();
        m->DefineCarga(1, 1, false, 0, 100, -1, -1, 0);
        std::map<int, int> supportCode;                       // node number -> restraint bits
        std::multiset<std::tuple<int, int>> nodeLoads;        // (node number, state)
        std::multiset<std::tuple<int, int>> barLoads;         // (bar number, state)
        // Numbers are not handed out again after a removal, so a stale reference cannot pass for
        // one to a newer node or bar.
        int nextNode = 1, nextBar = 1;
        for (int step = 0; step < 120; ++step) {
            int op = static_cast<int>(rng() % 7);
            // With fewer than three nodes a node is added whatever op says, so the draws modulo
            // NumNodos below never divide by zero.
            if (op == 0 || m->NumNodos < 3) {
                m->AgregaNodo(nextNode, nextNode, static_cast<double>(rng() % 5), 0);
                ASSERT_EQ(m->Error.flag, 0);
                ++nextNode;
            } else if (op == 1) {
                int i = 1 + static_cast<int>(rng() % m->NumNodos);
                int j = 1 + static_cast<int>(rng() % m->NumNodos);
                if (i > j)
                    std::swap(i, j);
                m->AgregaBarra(nextBar, m->NodoNro[i], m->NodoNro[j], 0, 0, 1);
                if (m->Error.flag == 0)
                    ++nextBar;
            } else if (op == 2) {
                int i = 1 + static_cast<int>(rng() % m->NumNodos);
                // From 1 to 7, so at least one direction is restrained; 6 is passed as 1, 1, 0 and
                // must come back as ApoyoCod 6.
                int bits = 1 + static_cast<int>(rng() % 7);
                m->AgregaRestriccion(m->NodoNro[i], bits >> 2 & 1, bits >> 1 & 1, bits & 1, 0, 0, 0, 0, 0, 0);
                ASSERT_EQ(m->Error.flag, 0);
                // A second support on the same node replaces the first, so the entry is
                // overwritten.
                supportCode[m->NodoNro[i]] = bits;
            } else if (op == 3) {
                int i = 1 + static_cast<int>(rng() % m->NumNodos);
                int state = 1 + static_cast<int>(rng() % 9);
                m->CargasNodos(state, m->NodoNro[i], m->NodoNro[i], 1, 0, 0);
                ASSERT_EQ(m->Error.flag, 0);
                nodeLoads.insert({m->NodoNro[i], state});
            } else if (op == 4 && m->NumBarras > 0) {
                int b = 1 + static_cast<int>(rng() % m->NumBarras);
                int state = 1 + static_cast<int>(rng() % 9);
                m->AsignaCargas(state, m->BarraNro[b], m->BarraNro[b], 1);
                ASSERT_EQ(m->Error.flag, 0);
                barLoads.insert({m->BarraNro[b], state});
            } else if (op == 5) {
                int nro = m->NodoNro[1 + static_cast<int>(rng() % m->NumNodos)];
                m->SacaNodo(nro);
                // A node still used by a bar is refused, and the record must then stay as it is.
                // Later asserts of a zero flag rely on the next call clearing this error.
                if (m->Error.flag == 0) {
                    supportCode.erase(nro);
                    std::erase_if(nodeLoads, [&](const auto& t) { return std::get<0>(t) == nro; });
                }
            } else if (op == 6 && m->NumBarras > 0) {
                int nro = m->BarraNro[1 + static_cast<int>(rng() % m->NumBarras)];
                m->SacaBarra(nro);
                ASSERT_EQ(m->Error.flag, 0);
                std::erase_if(barLoads, [&](const auto& t) { return std::get<0>(t) == nro; });
            }

            // The comparison also follows refused and idle steps (op 4 or 6 without bars), so a
            // mismatch shows at the step that caused it.
            std::map<int, int> supportsSeen;
            ASSERT_EQ(m->Cedimientos.Num, m->NumApoyos);
            ASSERT_EQ(m->Resortes.Num, m->NumApoyos);
            for (int r = 1; r <= m->NumApoyos; ++r) {
                int n = m->ApoyoNodo[r];
                // The range is asserted first because n is used as an index below, and a failed
                // ASSERT leaves the test at once.
                ASSERT_GE(n, 1);
                ASSERT_LE(n, m->NumNodos);
                ASSERT_EQ(m->Cedimientos.Nodo[r], n);
                ASSERT_EQ(m->Resortes.Nodo[r], n);
                supportsSeen[m->NodoNro[n]] = m->ApoyoCod[r];
            }
            ASSERT_EQ(supportsSeen, supportCode);
            std::multiset<std::tuple<int, int>> nodeLoadsSeen;
            for (const auto& c : tablas.CANE) {
                ASSERT_GE(c.NODO, 1);
                ASSERT_LE(c.NODO, m->NumNodos);
                ASSERT_EQ(m->NodoNro[c.NODO], c.DESC);
                nodeLoadsSeen.insert({c.DESC, c.ESTA});
            }
            ASSERT_EQ(nodeLoadsSeen, nodeLoads);
            std::multiset<std::tuple<int, int>> barLoadsSeen;
            for (int a = 1; a <= m->CargasBarra.Num; ++a) {
                const auto& c = m->CargasBarra.Item[a];
                ASSERT_GE(c.Barra, 1);
                ASSERT_LE(c.Barra, m->NumBarras);
                barLoadsSeen.insert({m->BarraNro[c.Barra], c.Estado});
            }
            ASSERT_EQ(barLoadsSeen, barLoads);
            for (int b = 1; b <= m->NumBarras; ++b) {
                ASSERT_LE(m->BarraI[b], m->BarraJ[b]);
                ASSERT_LE(m->BarraJ[b], m->NumNodos);
            }
        }
    }
}

} // namespace
