/*
 * Fills the frame model up to its fixed limits and checks that one more entry is refused with an
 * error code and an unchanged count. Several tests start from a model of numbered nodes, fill one
 * list through the model's add calls, then read Error and the counts. The rest compare the number
 * search with a plain scan and check array bounds.
 */
#include "frame/core/ktx_base.h"
#include "structure/model/number_search.h"
#include "frame/core/tests/ktx_model_fixture.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using ktx::TKantra;

// Node i sits at (i, i), so no two nodes coincide and each add must succeed. The check is an
// EXPECT because gtest's ASSERT macros can't be used in a function that returns a value.
std::unique_ptr<TKantra> modelWithNodes(int n)
{
    auto m = std::make_unique<TKantra>();
    for (int i = 1; i <= n; ++i) {
        m->AgregaNodo(i, i, 0, 0);
        EXPECT_EQ(m->Error.flag, 0);
    }
    return m;
}

TEST(Capacity, ThousandNodesThenError21)
{
    auto m = modelWithNodes(1000);
    EXPECT_EQ(m->NumNodos, 1000);
    m->AgregaNodo(1001, 0, 5, 0);
    EXPECT_EQ(m->Error.code, 21);
    EXPECT_EQ(m->NumNodos, 1000);
    // Not ascending wins over the capacity.
    m->AgregaNodo(999, 0, 5, 0);
    EXPECT_EQ(m->Error.code, 0) << "999 exists: a replacement, not an append";
    m->AgregaNodo(10, 0, 7, 0);
    EXPECT_EQ(m->Error.code, 0);
    // Removing node 10 frees a slot, yet 10 can't return: a new number must exceed the last one,
    // 1000. Number 1001 can, and brings the count back to 1000.
    m->SacaNodo(10);
    m->AgregaNodo(10, 0, 7, 0);
    EXPECT_EQ(m->Error.code, 1);
    EXPECT_EQ(m->NumNodos, 999);
    m->AgregaNodo(1001, 0, 7, 0);
    EXPECT_EQ(m->Error.code, 0);
    m->AgregaNodo(1000, 0, 9, 0);
    EXPECT_EQ(m->Error.code, 0);
    // 500.5 is cut to 500, an existing node, so this is a replacement; it fails because node 1000
    // was just moved to (0, 9).
    m->AgregaNodo(500.5, 0, 9, 0);
    EXPECT_EQ(m->Error.code, 2);
}

TEST(Capacity, NotAscendingWinsOverFullModel)
{
    auto m = modelWithNodes(1000);
    m->AgregaNodo(0, 0, 5, 0);
    EXPECT_EQ(m->Error.code, 1);
}

TEST(Capacity, ThousandBarsThenError22)
{
    auto m = modelWithNodes(1000);
    // The chain 1-2, 2-3 up to 999-1000 gives 999 bars with distinct node pairs, and bar 1000
    // closes it with 1-1000. A repeated pair would give error 3 before the limit is reached.
    for (int b = 1; b <= 999; ++b)
        m->AgregaBarra(b, b, b + 1, 0, 0, 1);
    m->AgregaBarra(1000, 1, 1000, 0, 0, 1);
    EXPECT_EQ(m->Error.flag, 0);
    EXPECT_EQ(m->NumBarras, 1000);
    m->AgregaBarra(1001, 2, 1000, 0, 0, 1);
    EXPECT_EQ(m->Error.code, 22);
    EXPECT_EQ(m->NumBarras, 1000);
    m->AgregaBarra(3, 2, 1000, 0, 0, 1);
    EXPECT_EQ(m->Error.code, 0) << "an existing bar is replaced, not appended";
    // Bar 1000 already joins nodes 1 and 1000, so replacing bar 5 with that pair is refused and
    // the argument names bar 1000.
    m->AgregaBarra(5, 1, 1000, 0, 0, 1);
    EXPECT_EQ(m->Error.code, 3);
    EXPECT_EQ(m->Error.argument, 1000);
}

TEST(Capacity, HundredFiftyRestrictionsThenError24)
{
    // One node more than the restriction limit, so that node 151 exists and the refusal is 24, not
    // 7 for a missing node.
    auto m = modelWithNodes(151);
    for (int i = 1; i <= 150; ++i)
        m->AgregaRestriccion(i, 1, 1, 1, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(m->Error.flag, 0);
    EXPECT_EQ(m->NumApoyos, 150);
    m->AgregaRestriccion(151, 1, 1, 1, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(m->Error.code, 24);
    EXPECT_EQ(m->NumApoyos, 150);
    EXPECT_EQ(m->Cedimientos.Num, 150);
    m->AgregaRestriccion(150, 1, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(m->Error.code, 0) << "an existing restriction may still change";
}

TEST(Capacity, HundredSectionsThenError25)
{
    TKantra m;
    for (int s = 1; s <= 100; ++s)
        m.AgregaSeccion('R', 0, s, 0.1, 0.001, 0.2, 0.5, 0, 0, 0, 0);
    EXPECT_EQ(m.Error.flag, 0);
    EXPECT_EQ(m.Secciones.Num, 100);
    m.AgregaSeccion('R', 0, 101, 0.1, 0.001, 0.2, 0.5, 0, 0, 0, 0);
    EXPECT_EQ(m.Error.code, 25);
    EXPECT_EQ(m.Secciones.Num, 100);
}

TEST(Capacity, TenMaterialsThenError26)
{
    TKantra m;
    for (int k = 1; k <= 10; ++k)
        m.AgregaMaterial('A', k, 2.1e7, 0, 24000, 0, 1, 0);
    EXPECT_EQ(m.Error.flag, 0);
    m.AgregaMaterial('A', 11, 2.1e7, 0, 24000, 0, 1, 0);
    EXPECT_EQ(m.Error.code, 26);
    EXPECT_EQ(m.Materiales.Num, 10);
}

TEST(Capacity, TenHypothesesThenError17)
{
    TKantra m;
    for (int h = 1; h <= 10; ++h)
        m.AgregaHipotesis(h, ktxtest::factores(1));
    EXPECT_EQ(m.Error.flag, 0);
    // The limit has no code of its own: 11 gives the same 17 as a gap in the numbering.
    m.AgregaHipotesis(11, ktxtest::factores(1));
    EXPECT_EQ(m.Error.code, 17);
    EXPECT_EQ(m.NumHipotesis, 10);
}

TEST(Capacity, TwoThousandBarLoadAssignments)
{
    prueba::TablasMemoria tablas;
    auto m = modelWithNodes(501);
    m->UsaTablas(&tablas);
    for (int b = 1; b <= 500; ++b)
        m->AgregaBarra(b, b, b + 1, 0, 0, 1);
    m->DefineCarga(1, 1, false, 0, 100, 1, 1, 0);
    for (int k = 0; k < 3; ++k)
        m->AsignaCargas(1, 1, 500, 1);
    ASSERT_EQ(m->CargasBarra.Num, 1500);
    m->AgregaBarra(501, 1, 501, 0, 0, 1);
    // 1500 + 501 = 2001 exceeds 2000, and the whole range is refused with no partial append; 1500
    // + 500 fits exactly.
    m->AsignaCargas(1, 1, 501, 1);
    EXPECT_EQ(m->Error.code, 20);
    EXPECT_EQ(m->CargasBarra.Num, 1500);
    m->AsignaCargas(1, 1, 500, 1);
    EXPECT_EQ(m->Error.code, 0);
    EXPECT_EQ(m->CargasBarra.Num, 2000);
    m->AsignaCargas(1, 1, 1, 1);
    EXPECT_EQ(m->Error.code, 20);
    EXPECT_EQ(m->CargasBarra.Num, 2000);
}

// The search against a plain scan over ascending numbers with gaps, all 16-bit values included.
TEST(BuscaNumero, AgreesWithLinearScan)
{
    std::mt19937 rng(12345);
    for (int trial = 0; trial < 200; ++trial) {
        shared::Array1<std::uint16_t, 50> numbers;
        int count = static_cast<int>(rng() % 51);
        std::uint32_t next = rng() % 3;
        int stored = 0;
        for (int i = 1; i <= count && next <= 65535; ++i) {
            numbers[i] = static_cast<std::uint16_t>(next);
            ++stored;
            // Odd trials step by 1 to 3, even ones by 1 to 3000, which can pass 65535 before count
            // is reached. next is 32 bits wide so that it ends the loop there and doesn't wrap;
            // stored holds the real length.
            next += 1 + rng() % (trial % 2 ? 3 : 3000);
        }
        for (std::uint32_t key : {0u, 1u, 2u, 3u, 65535u, static_cast<std::uint32_t>(rng() % 65536)}) {
            int expected = 0;
            for (int i = 1; i <= stored; ++i)
                if (numbers[i] == key)
                    expected = i;
            EXPECT_EQ(shared::BuscaNumero(numbers, stored, static_cast<std::uint16_t>(key)), expected);
        }
        for (int i = 1; i <= stored; ++i)
            EXPECT_EQ(shared::BuscaNumero(numbers, stored, numbers[i]), i);
    }
}

// Numbers that follow their indices up to some point and leave gaps after it, as texts number
// their nodes: every key up to past the last, against the plain scan.
TEST(BuscaNumero, AgreesWithLinearScanWhereNumbersFollowTheirIndices)
{
    for (int seguidos = 0; seguidos <= 12; ++seguidos)
        for (int count = 1; count <= 12; ++count) {
            shared::Array1<std::uint16_t, 12> numbers;
            // With seguidos = 2 and count = 4 the numbers are 1, 2, 6, 8, so they still ascend
            // across the change of rule.
            for (int i = 1; i <= count; ++i)
                numbers[i] = static_cast<std::uint16_t>(i <= seguidos ? i : 2 * i);
            for (int key = 0; key <= 2 * count + 2; ++key) {
                int expected = 0;
                for (int i = 1; i <= count; ++i)
                    if (numbers[i] == key)
                        expected = i;
                EXPECT_EQ(shared::BuscaNumero(numbers, count, static_cast<std::uint16_t>(key)), expected)
                    << seguidos << " " << count << " " << key;
            }
            EXPECT_EQ(shared::BuscaNumero(numbers, count, 65535), 0);
        }
}

TEST(BuscaNodo, EmptyModelFindsNothing)
{
    TKantra m;
    // 0 means not found, which is unambiguous because indices start at 1.
    EXPECT_EQ(m.BuscaNodo(1), 0);
    EXPECT_EQ(m.BuscaBarra(0), 0);
}

TEST(BuscaNodo, FindsLargestNumbers)
{
    TKantra m;
    m.AgregaNodo(7, 0, 0, 0);
    m.AgregaNodo(65535, 1, 0, 0);
    EXPECT_EQ(m.BuscaNodo(65535), 2);
    EXPECT_EQ(m.BuscaNodo(7), 1);
    EXPECT_EQ(m.BuscaNodo(8), 0);
}

TEST(Array1, RefusesIndicesOutsideItsCapacity)
{
    TKantra m;
    EXPECT_THROW(m.NodoX[0], std::out_of_range);
    EXPECT_THROW(m.NodoX[1001], std::out_of_range);
    EXPECT_THROW(m.ApoyoNodo[151], std::out_of_range);
    EXPECT_NO_THROW(m.ApoyoNodo[150]);
}

} // namespace
