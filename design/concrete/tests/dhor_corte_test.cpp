#include "design/concrete/dhor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using shared::TSecH;

// Section 30 x 50, h = 47, Hp = 3, lever ratio 0.85: Tau0 = Q / (30 x 0.85 x 47) = Q / 1198.5.
// Concrete 175 (class value 215.38, class 210: limits 7.5, 18, 30; seismic 5.2, 12.3, 24.9),
// steel 4200 (allowed 4200 / 1.75 = 2400): Fq = TauD x 30 x 100 / 2400 = 1.25 TauD.
struct CasoCorte {
    const char* nombre;
    double Xi;
    double Q;  // t
    double N;  // kg x 1.75, as the bending design leaves it
    double betaR, betaS, sismico;
    int zona;
    double tau0, tauP, tauD, fq;
};

constexpr double kAncho = 30, kCanto = 50, kUtil = 47, kHp = 3, kZeta = 0.85;

double TauNominal(double Qt)
{
    return Qt * 1000 / (kAncho * kZeta * kUtil);
}

// Wholly compressed or tensioned: Tau = 3 Q / (2 h w) and the principal stress with
// sigma = N / (w d).
double TauPrincipal(double Qt, double N)
{
    const double tau = 3 * Qt * 1000 / (2 * kUtil * kAncho);
    const double s = N / (kAncho * kCanto);
    return s / 2 + std::sqrt(s * s / 4 + tau * tau);
}

const CasoCorte kCasos[] = {
    // Partial compression zone: zones by Tau0.
    {"zona1", 0.4, 5.9925, 0, 175, 4200, -1, 1, 5, 10000, 2, 2.5},
    {"zona2_cuadratica", 0.4, 14.382, 0, 175, 4200, -1, 2, 12, 10000, 144.0 / 18, 10},
    {"zona2", 0.4, 9.588, 0, 175, 4200, -1, 2, 8, 10000, 64.0 / 18, 1.25 * 64 / 18},
    // Zone 2 never gives less than 40 %: seismic factor 0.5 (limits 2.6, 6.15), Tau0 = 4,
    // 16 / 12.3 = 1.30 < 1.6.
    {"zona2_minimo", 0.4, 4.794, 0, 175, 4200, 0.5, 2, 4, 10000, 1.6, 2.0},
    {"zona3", 0.4, 29.9625, 0, 175, 4200, -1, 3, 25, 10000, 25, 31.25},
    {"zona4", 0.4, 41.9475, 0, 175, 4200, -1, 4, 35, 10000, 0, -1},
    // The concrete class follows the strength: 105 gives class 130 (zone 2 from 5), 300 gives
    // 470 (zone 1 up to 12.5).
    {"clase130", 0.4, 7.191, 0, 105, 4200, -1, 2, 6, 10000, 36.0 / 12, 1.25 * 36 / 12},
    {"clase470", 0.4, 14.382, 0, 300, 4200, -1, 1, 12, 10000, 0.4 * 12, 1.25 * 0.4 * 12},
    // The allowed steel stress is capped at 2400; 3500 gives 2000.
    {"acero5000", 0.4, 5.9925, 0, 175, 5000, -1, 1, 5, 10000, 2, 2.5},
    {"acero3500", 0.4, 5.9925, 0, 175, 3500, -1, 1, 5, 10000, 2, 2 * 30 * 100 / 2000.0},
    // Seismic factor 1.2: limits 6.24, 14.76, 29.88; the quadratic rule uses 12.3 unscaled.
    {"sismico", 0.4, 11.985, 0, 175, 4200, 1.2, 2, 10, 10000, 100 / 12.3, 1.25 * 100 / 12.3},
    // Wholly compressed: the principal stress governs.
    {"comprimida", 1, 10, -100000, 175, 4200, -1, 1, 10000, TauPrincipal(10, -100000),
     0.4 * TauPrincipal(10, -100000), 1.25 * 0.4 * TauPrincipal(10, -100000)},
    // Wholly in tension: the stirrups carry Q over the lever arm between the layers, 44 cm.
    {"traccionada_zona1", 0, 2, 3500, 175, 4200, -1, 1, 10000, TauPrincipal(2, 3500),
     0.4 * 2000 / (44 * 30), 1.25 * 0.4 * 2000 / (44 * 30)},
    {"traccionada_zona2", 0, 8, 3500, 175, 4200, -1, 2, 10000, TauPrincipal(8, 3500),
     8000.0 / (44 * 30), 1.25 * 8000 / (44 * 30)},
    // ... and zone 3 is not allowed to it.
    {"traccionada_zona3", 0, 10, 35000, 175, 4200, -1, 4, 10000, TauPrincipal(10, 35000), 0, -1},
};

class CorteRect : public ::testing::TestWithParam<CasoCorte> {};

TEST_P(CorteRect, ZonaTensionesYArmadura)
{
    const CasoCorte& c = GetParam();
    TSecH s;
    s.b = kAncho;
    s.d = kCanto;
    s.h = kUtil;
    s.Hp = kHp;
    s.Xi = c.Xi;
    s.Zeta = kZeta;
    s.Q = c.Q;
    s.N = c.N;
    s.BetaR = c.betaR;
    s.BetaS = c.betaS;
    s.FactorSismico = c.sismico;
    s.TauD = 77; // a value of an earlier design
    s.CorteRect();

    if (c.Xi > 0 && c.Xi < 1) {
        EXPECT_NEAR(s.Tau0, TauNominal(c.Q), 1e-9);
    }
    EXPECT_NEAR(s.Tau0, c.tau0, 1e-9);
    EXPECT_NEAR(s.TauP, c.tauP, 1e-9);
    EXPECT_EQ(s.Zona, c.zona);
    EXPECT_NEAR(s.TauD, c.tauD, 1e-9);
    EXPECT_NEAR(s.Fq, c.fq, 1e-9);
    EXPECT_DOUBLE_EQ(s.Q, c.Q * 1000);
    EXPECT_EQ(s.N, c.N);
    EXPECT_EQ(s.CorteVerificado(), c.zona < 4 && c.fq <= 1e-8);
}

INSTANTIATE_TEST_SUITE_P(Casos, CorteRect, ::testing::ValuesIn(kCasos),
                         [](const auto& info) { return std::string(info.param.nombre); });

TEST(CorteRectTest, CorteNegativoSeTomaEnValorAbsoluto)
{
    TSecH s;
    s.b = kAncho;
    s.d = kCanto;
    s.h = kUtil;
    s.Hp = kHp;
    s.Xi = 0.4;
    s.Zeta = kZeta;
    s.Q = -5.9925;
    s.BetaR = 175;
    s.BetaS = 4200;
    s.CorteRect();
    EXPECT_DOUBLE_EQ(s.Q, 5992.5);
    EXPECT_NEAR(s.Tau0, 5, 1e-12);
    EXPECT_EQ(s.Zona, 1);
}

// The T carries its shear on the web b0 x d0, not on the flange.
TEST(CorteTTest, SobreElAlma)
{
    TSecH s;
    s.b = 60;
    s.d = 10;
    s.b0 = 20;
    s.d0 = 50;
    s.h = 47;
    s.Hp = 3;
    s.Xi = 0.4;
    s.Zeta = kZeta;
    s.Q = 8;
    s.BetaR = 175;
    s.BetaS = 4200;
    s.CorteT();
    const double tau0 = 8000 / (20 * kZeta * 47);
    EXPECT_NEAR(s.Tau0, tau0, 1e-12);
    EXPECT_EQ(s.Zona, 2);
    const double tauD = std::max(tau0 * tau0 / 18, 0.4 * tau0);
    EXPECT_NEAR(s.TauD, tauD, 1e-12);
    EXPECT_NEAR(s.Fq, tauD * 20 * 100 / 2400, 1e-12);
}

} // namespace
