/*
 * Checks the search for a bar between two nodes against a plain linear scan over a generated
 * network, then against answers worked out by hand. One node pair is repeated at known bars, so
 * first match, last match, exclusion and count limit each give a different answer.
 */
#include "structure/model/number_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr std::size_t Capacidad = 1000;
using Extremos = shared::Array1<std::uint16_t, Capacidad>;

// The plain scan the search must agree with.
int BarraEntreSencilla(const Extremos& I, const Extremos& J, int count, int ni, int nj, int salvo, bool ultima)
{
    int hallada = 0;
    for (int b = 1; b <= count; ++b)
        if (b != salvo && I[b] == ni && J[b] == nj) {
            if (!ultima)
                return b;
            hallada = b;
        }
    return hallada;
}

// 900 bars over 40 nodes, several of them twice between the same nodes, in blocks far apart.
struct Red {
    Extremos I, J;
    int count = 900;
    Red()
    {
        std::uint32_t x = 7;
        for (int b = 1; b <= count; ++b) {
            x = x * 1103515245u + 12345u;
            const int a = 1 + static_cast<int>((x >> 8) % 40);
            const int c = 1 + static_cast<int>((x >> 20) % 40);
            I[b] = static_cast<std::uint16_t>(std::min(a, c));
            J[b] = static_cast<std::uint16_t>(std::max(a, c));
        }
        // Generated nodes stop at 40, so node 41 makes 5-41 a pair that only bars 3, 600 and 899
        // hold.
        I[3] = I[600] = I[899] = 5;
        J[3] = J[600] = J[899] = 41;
    }
};

TEST(BarraEntre, AgreesWithAPlainScanOverEveryPairAndExclusion)
{
    const Red r;
    // Nodes 0 and 42 occur in no bar, and exclusions 0 and 901 leave every bar in play.
    for (int ni = 0; ni <= 42; ++ni)
        for (int nj = ni; nj <= 42; ++nj)
            for (int salvo : {0, 3, 600, 899, 901})
                for (bool ultima : {false, true})
                    ASSERT_EQ(shared::BarraEntre(r.I, r.J, r.count, ni, nj, salvo, ultima),
                        BarraEntreSencilla(r.I, r.J, r.count, ni, nj, salvo, ultima))
                        << ni << "-" << nj << " salvo " << salvo << " ultima " << ultima;
}

TEST(BarraEntre, FindsTheRepeatedBarByHand)
{
    const Red r;
    struct Caso {
        int count, salvo;
        bool ultima;
        int esperada;
    };
    // Count 599 without bar 3 leaves no match, 898 stops just short of bar 899, and 5000 exceeds
    // the capacity yet must still give 899.
    for (const Caso& c : std::vector<Caso>{
             {900, 0, false, 3}, {900, 0, true, 899}, {900, 3, false, 600}, {900, 899, true, 600},
             {599, 3, true, 0}, {898, 0, true, 600}, {0, 0, false, 0}, {-1, 0, true, 0}, {5000, 0, true, 899}})
        EXPECT_EQ(shared::BarraEntre(r.I, r.J, c.count, 5, 41, c.salvo, c.ultima), c.esperada)
            << c.count << " " << c.salvo << " " << c.ultima;
    // Narrowed to 16 bits, 5 + 65536 would be 5 and match bar 3, so the full value must count.
    EXPECT_EQ(shared::BarraEntre(r.I, r.J, 900, 5 + 65536, 41, 0, false), 0);
    EXPECT_EQ(shared::BarraEntre(r.I, r.J, 900, -1, 41, 0, false), 0);
}

} // namespace
