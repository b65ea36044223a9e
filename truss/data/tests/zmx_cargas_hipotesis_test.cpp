// The node loads of a hypothesis: every load of a state whose factor in it is not 0, scaled by that
// factor. The oracle reads each load's factor from the model itself, load by load, and every load
// it gives must match the one calculated, bit for bit and in order.

#include "truss/data/zmx_transferencias.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>
#include <random>
#include <vector>

namespace {

using zmx::CargaNodo;
using zmx::CargaNodoHipotesis;

// Factors near the threshold that drops a state, of either sign, and ordinary ones.
constexpr float kFactores[] = {0.0f, 1e-8f, -1e-8f, 1.1e-8f, -1.1e-8f, 1.0f, -1.5f, 0.9f, 1.6f, 1e30f};

std::vector<CargaNodo> Cargas()
{
    std::mt19937 azar(2026);
    std::uniform_real_distribution<double> valor(-1e4, 1e4);
    std::vector<CargaNodo> cargas;
    // States outside 1..9 too, which no hypothesis scales.
    for (int estado : {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1000})
        for (int k = 0; k < 5; ++k)
            cargas.push_back({k + 1, 10 * (k + 1), valor(azar), valor(azar), valor(azar), estado});
    std::shuffle(cargas.begin(), cargas.end(), azar);
    return cargas;
}

std::unique_ptr<zmx::TKantra> Modelo()
{
    auto m = std::make_unique<zmx::TKantra>();
    m->NumHipotesis = zmx::MaxHipotesis;
    std::size_t k = 0;
    for (int h = 1; h <= zmx::MaxHipotesis; ++h)
        for (int e = 1; e <= zmx::MaxEstados; ++e)
            m->FactorHip[h][e] = kFactores[k++ % std::size(kFactores)];
    return m;
}

std::vector<CargaNodoHipotesis> Oraculo(const zmx::TKantra& m, int h, const std::vector<CargaNodo>& cargas)
{
    std::vector<CargaNodoHipotesis> v;
    for (const CargaNodo& c : cargas) {
        const bool dentro = c.ESTA >= 1 && c.ESTA <= zmx::MaxEstados && h >= 1 && h <= zmx::MaxHipotesis;
        const double f = dentro ? double(m.FactorHip[h][c.ESTA]) : 0.0;
        if (std::fabs(f) > 1e-8)
            v.push_back({c.NODO, f * c.CARX, f * c.CARY, f * c.CARZ});
    }
    return v;
}

std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }

class CargasHipotesis : public ::testing::TestWithParam<int> {};

TEST_P(CargasHipotesis, EveryLoadOfAStateWithAFactorComesScaledInItsOrder)
{
    const int h = GetParam();
    const auto m = Modelo();
    const std::vector<CargaNodo> cargas = Cargas();
    const std::vector<CargaNodoHipotesis> esperadas = Oraculo(*m, h, cargas);
    const std::vector<CargaNodoHipotesis> calculadas = zmx::CalculaCargasHipotesis(*m, h, cargas);
    ASSERT_EQ(calculadas.size(), esperadas.size());
    for (std::size_t i = 0; i < esperadas.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calculadas[i].NODO, esperadas[i].NODO);
        EXPECT_EQ(bits(calculadas[i].CARX), bits(esperadas[i].CARX));
        EXPECT_EQ(bits(calculadas[i].CARY), bits(esperadas[i].CARY));
        EXPECT_EQ(bits(calculadas[i].CARZ), bits(esperadas[i].CARZ));
    }
}

// Hypotheses outside 1..10 scale no load.
INSTANTIATE_TEST_SUITE_P(Zmx, CargasHipotesis, ::testing::Values(-1, 0, 1, 2, 5, 9, 10, 11));

} // namespace
