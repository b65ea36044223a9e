#include "design/concrete/dhor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using shared::TSecH;

struct CasoPredim {
    const char* nombre;
    double b, d, h, M, N;
    double bEsperado, dEsperado, hEsperado;
};

// Concrete 175 and steel 4200 kg/cm2: k = 10.75 - 0.025 x 175 = 6.375, k^2 = 40.640625;
// R = 1750 and S = 42000 t/m2, R + 0.008 S = 2086. Every expected value worked by hand:
const CasoPredim kCasos[] = {
    // Small moment without compression: the fixed 20 x 20.
    {"sin_momento", 0, 0, 0, 0.05, 0, 20, 20, 17},
    {"sin_momento_traccion", 0, 0, 0, -0.05, 5, 20, 20, 17},
    // 100 sqrt(2.1 x 100 / 2086) = 31.73, up to 35.
    {"compresion_pura", 0, 0, 0, 0, -100, 35, 35, 32},
    // cuberoot(200 x 40.64 x 10 + 0.01) + 3 = 46.32 -> 50; e / d = 10 (no N): beam, b = 25.
    {"viga", 0, 0, 0, 10, 0, 25, 50, 47},
    // d = 25 from the moment, e = 1 cm: column rule 100 sqrt(4.2 x 100 x 1.104 / 2086) = 47.15
    // -> 50, b = up5(25) = 25.
    {"columna", 0, 0, 0, 1, -100, 25, 50, 47},
    // e = 10 cm on d = 25: 100 sqrt(4.2 x 10 x 2.04 / 2086) = 20.27 < 35: 30 x 30.
    {"columna_chica", 0, 0, 0, 1, -10, 30, 30, 27},
    // Tension makes it a beam whatever the eccentricity: d = 25, b = up5(12.5) = 15.
    {"viga_traccionada", 0, 0, 0, 1, 100, 15, 25, 22},
    // 6.375 x sqrt(1000 / 30) + 3 = 39.81 -> near5 40.
    {"solo_ancho", 30, 0, 0, 10, 0, 30, 40, 37},
    // near5(3) = 5, raised to 30.
    {"solo_ancho_sin_momento", 30, 0, 0, 0, 0, 30, 30, 27},
    // 100 x 40.64 x 10 / 47^2 = 18.40 -> near5 20.
    {"sin_ancho", 0, 50, 47, 10, 0, 20, 50, 47},
    // A depth without effective depth gets the 3 cm cover first (no division by h = 0).
    {"sin_canto_util", 30, 50, 0, 10, 0, 30, 50, 47},
    {"sin_ancho_ni_canto_util", 0, 50, 0, 10, 0, 20, 50, 47},
    {"sin_canto", 30, 0, 47, 10, 0, 30, 50, 47},
    {"completa", 25, 60, 55, 10, -50, 25, 60, 55},
};

class Predimensiona : public ::testing::TestWithParam<CasoPredim> {};

TEST_P(Predimensiona, CompletaLoQueFalta)
{
    const CasoPredim& c = GetParam();
    TSecH s;
    s.b = c.b;
    s.d = c.d;
    s.h = c.h;
    s.M = c.M;
    s.N = c.N;
    s.BetaR = 175;
    s.BetaS = 4200;
    s.BetaSp = 4200;
    s.Predimensiona();
    EXPECT_DOUBLE_EQ(s.b, c.bEsperado);
    EXPECT_DOUBLE_EQ(s.d, c.dEsperado);
    EXPECT_DOUBLE_EQ(s.h, c.hEsperado);
    // Nothing else is touched.
    EXPECT_EQ(s.M, c.M);
    EXPECT_EQ(s.N, c.N);
    EXPECT_EQ(s.BetaR, 175);
    EXPECT_EQ(s.BetaS, 4200);
    EXPECT_EQ(s.Hp, 0);
}

INSTANTIATE_TEST_SUITE_P(Casos, Predimensiona, ::testing::ValuesIn(kCasos),
                         [](const auto& info) { return std::string(info.param.nombre); });

TEST(TSecHCreate, SinReglasSismicas)
{
    TSecH s;
    EXPECT_EQ(s.FactorSismico, -1.0);
    EXPECT_EQ(s.Fi, 0);
    EXPECT_EQ(s.M, 0);
    EXPECT_EQ(s.Ramas, 0);
}

TEST(TSecHAreas, BarrasYEstribosConPiExacto)
{
    const double pi = std::numbers::pi;
    EXPECT_DOUBLE_EQ(TSecH::AreaBarras(2, 12, 1, 10), 2 * pi * 1.44 / 4 + pi * 1.0 / 4);
    EXPECT_DOUBLE_EQ(TSecH::AreaBarras(0, 12, 0, 10), 0);
    EXPECT_DOUBLE_EQ(TSecH::AreaEstribos(2, 6, 10), 2 * pi * 0.36 / 4 * 10);
    EXPECT_EQ(TSecH::AreaEstribos(2, 6, 0), 0);
    EXPECT_EQ(TSecH::AreaEstribos(2, 6, 1e-4), 0);
}

} // namespace
