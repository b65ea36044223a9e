#include "frame/steel/ktx_dacer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using shared::TSecA;

// Area 0.01 m2 and both inertias 1e-4 m4: radii of gyration 0.1 m; fibres 0.1 m away: section
// moduli 1e-3 m3. A buckling length of 10.5 m gives a slenderness of 105.
TSecA Perfil(double N, double M, int norma = 1, double caso = 1, double sigmaF = 24000)
{
    TSecA s;
    s.SigmaF = sigmaF;
    s.Tipo = 1;
    s.L = 10.5;
    s.L2 = 0;
    s.F = 0.01;
    s.Jmax = 1e-4;
    s.Jmin = 1e-4;
    s.Ys = 0.1;
    s.Yi = 0.1;
    s.Norma = norma;
    s.FactorCaso = caso;
    s.N = N;
    s.M = M;
    return s;
}

// Load case H of rule set 1: compression admissible 24000 / 1.71, tension 24000 / 1.5.
constexpr double kAdmCH = 24000 / 1.71;
constexpr double kAdmTH = 24000 / 1.5;
// Omega at slenderness 105 for the lower grade: halfway between 1.90 (100) and 2.11 (110).
constexpr double kOmega105 = 1.90 + 0.5 * (2.11 - 1.90);

struct CasoAcero {
    const char* nombre;
    double N, M;
    double sigmaMax, sigmaMin, cst, csc;
};

// Fibre stresses: omega N / F + M / W at the bottom fibre, omega N / F - M / W at the top one
// (omega only on compression); ratios admissible over stress, 99 with no stress of that sign.
const CasoAcero kCasos[] = {
    {"compresion", -10, 0, 0, -kOmega105 * 1000, 99, kAdmCH / (kOmega105 * 1000)},
    {"traccion_sin_omega", 10, 0, 1000, 0, kAdmTH / 1000, 99},
    {"flexion", 0, 1, 1000, -1000, kAdmTH / 1000, kAdmCH / 1000},
    {"flexocompresion", -10, 1, 0, -kOmega105 * 1000 - 1000, 99,
     kAdmCH / (kOmega105 * 1000 + 1000)},
    {"flexotraccion", 10, 2, 3000, -1000, kAdmTH / 3000, kAdmCH / 1000},
    {"sin_esfuerzos", 0, 0, 0, 0, 99, 99},
};

class VerificaNorma1 : public ::testing::TestWithParam<CasoAcero> {};

TEST_P(VerificaNorma1, TensionesYCoeficientes)
{
    const CasoAcero& c = GetParam();
    TSecA s = Perfil(c.N, c.M);
    s.Verifica();
    EXPECT_EQ(s.Error, 0);
    EXPECT_EQ(s.Calculado, 1);
    EXPECT_NEAR(s.Lambda, 105, 1e-9);
    EXPECT_NEAR(s.Omega, 2.005, 1e-12);
    EXPECT_NEAR(s.SigmaMax, c.sigmaMax, 1e-6);
    EXPECT_NEAR(s.SigmaMin, c.sigmaMin, 1e-6);
    EXPECT_NEAR(s.SigmaAdmT, kAdmTH, 1e-6);
    EXPECT_NEAR(s.SigmaAdmC, -kAdmCH, 1e-6);
    EXPECT_NEAR(s.CST, c.cst, 1e-4 * c.cst);
    EXPECT_NEAR(s.CSC, c.csc, 1e-4 * c.csc);
    const double cs = std::min(c.cst, c.csc);
    EXPECT_NEAR(s.CS, cs, 1e-4 * cs);
    EXPECT_EQ(s.Verificado, cs > 1 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Casos, VerificaNorma1, ::testing::ValuesIn(kCasos),
                         [](const auto& info) { return std::string(info.param.nombre); });

TEST(TSecATest, AdmisibleDeCompresionNegativo)
{
    TSecA s = Perfil(-10, 0);
    s.Verifica();
    EXPECT_NEAR(s.SigmaAdmC, -14035.09, 0.005);
}

TEST(TSecATest, CasoDeCargaRedondeado)
{
    // 1.4 rounds to 1: load case H; 1.6 and 2 are Hz (compression / 1.5, tension / 1.33).
    for (double caso : {1.0, 1.4}) {
        TSecA s = Perfil(-10, 0, 1, caso);
        s.Verifica();
        EXPECT_NEAR(s.SigmaAdmC, -kAdmCH, 1e-6) << caso;
        EXPECT_NEAR(s.SigmaAdmT, kAdmTH, 1e-6) << caso;
    }
    for (double caso : {1.6, 2.0}) {
        TSecA s = Perfil(-10, 0, 1, caso);
        s.Verifica();
        EXPECT_NEAR(s.SigmaAdmC, -16000, 1e-6) << caso;
        EXPECT_NEAR(s.SigmaAdmT, 24000 / 1.33, 1e-6) << caso;
        EXPECT_NEAR(s.CS, 16000 / (kOmega105 * 1000), 1e-3) << caso;
    }
}

struct CasoOmega {
    const char* nombre;
    int norma, tipo;
    double sigmaF;
    double L;
    double omega;
};

// Omega at slenderness 105 (halfway between the values at 100 and 110) or as stated, per table.
const CasoOmega kOmegas[] = {
    {"p1", 1, 1, 24000, 10.5, 1.90 + 0.5 * 0.21},
    {"p1_limite", 1, 1, 24001, 10.5, 1.90 + 0.5 * 0.21},
    {"p2", 1, 1, 24001.5, 10.5, 2.53 + 0.5 * (3.06 - 2.53)},
    {"tubo_r1", 1, 2, 24000, 10.5, 1.70 + 0.5 * (2.05 - 1.70)},
    {"tubo_r2", 1, 2, 36000, 10.5, 2.53 + 0.5 * (3.06 - 2.53)},
    {"tubo_norma2", 2, 2, 24000, 10.5, 1.70 + 0.5 * (2.05 - 1.70)},
    {"b1", 2, 1, 21000, 10.5, 2.03 + 0.5 * (2.24 - 2.03)},
    {"b2", 2, 1, 21000.5, 10.5, 2.11 + 0.5 * (2.33 - 2.11)},
    {"b2_limite", 2, 1, 23000, 10.5, 2.11 + 0.5 * (2.33 - 2.11)},
    {"b3", 2, 1, 25000, 10.5, 2.18 + 0.5 * (2.43 - 2.18)},
    {"b4", 2, 1, 25001, 10.5, 2.25 + 0.5 * (2.53 - 2.25)},
    // Ends of the tables: slenderness 0 and just below 250.
    {"p1_cero", 1, 1, 24000, 0, 1.00},
    {"b1_cero", 2, 1, 20000, 0, 1.19},
    {"p1_casi_250", 1, 1, 24000, 24.99, 9.73 + 0.99 * (10.55 - 9.73)},
    {"p1_exacto_120", 1, 1, 24000, 12, 2.43},
};

class TablasOmega : public ::testing::TestWithParam<CasoOmega> {};

TEST_P(TablasOmega, Interpola)
{
    const CasoOmega& c = GetParam();
    TSecA s = Perfil(-10, 0, c.norma, 1.6, c.sigmaF);
    s.Tipo = c.tipo;
    s.L = c.L;
    s.Verifica();
    EXPECT_EQ(s.Error, 0);
    EXPECT_EQ(s.Calculado, 1);
    EXPECT_NEAR(s.Omega, c.omega, 1e-9);
    EXPECT_NEAR(s.SigmaMin, -c.omega * 1000, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Casos, TablasOmega, ::testing::ValuesIn(kOmegas),
                         [](const auto& info) { return std::string(info.param.nombre); });

// Rule set 2: both admissible stresses are the yield stress over the hypothesis' divisor.
TEST(TSecATest, Norma2Divisor)
{
    TSecA s = Perfil(-10, 0, 2, 1.6);
    s.Verifica();
    const double omega = 2.18 + 0.5 * (2.43 - 2.18);
    EXPECT_NEAR(s.SigmaAdmC, -15000, 1e-9);
    EXPECT_NEAR(s.SigmaAdmT, 15000, 1e-9);
    EXPECT_NEAR(s.CS, 15000 / (omega * 1000), 1e-4);
    EXPECT_EQ(s.Verificado, 1);
}

// The slenderness is the larger of both axes: 10 / 0.1 = 100 against 12 / 0.05 = 240.
TEST(TSecATest, EsbeltezDelEjeDebil)
{
    TSecA s = Perfil(-1, 0);
    s.L = 10;
    s.L2 = 12;
    s.Jmin = 2.5e-5;
    s.Verifica();
    EXPECT_NEAR(s.Lambda, 240, 1e-9);
    EXPECT_NEAR(s.Omega, 9.73, 1e-12);
}

// A member that fails: compression beyond the admissible stress.
TEST(TSecATest, NoVerifica)
{
    TSecA s = Perfil(-80, 0);
    s.Verifica();
    EXPECT_EQ(s.Calculado, 1);
    EXPECT_NEAR(s.CS, kAdmCH / (kOmega105 * 8000), 1e-4);
    EXPECT_LT(s.CS, 1);
    EXPECT_EQ(s.Verificado, 0);
}

struct CasoSinCheck {
    const char* nombre;
    double F, Jmax, Jmin, Ys, Yi, L;
    int norma, tipo;
    double caso, sigmaF;
    int error;
};

// Checks that cannot be made: an error code or, without one, no omega; never a pass.
const CasoSinCheck kSinCheck[] = {
    {"area_nula", 0, 1e-4, 1e-4, 0.1, 0.1, 10.5, 1, 1, 1, 24000, 1},
    {"area_negativa", -0.01, 1e-4, 1e-4, 0.1, 0.1, 10.5, 1, 1, 1, 24000, 1},
    {"norma_3", 0.01, 1e-4, 1e-4, 0.1, 0.1, 10.5, 3, 1, 1, 24000, 2},
    {"modulo_nulo", 0.01, 1e-13, 1e-4, 0.1, 0.1, 10.5, 1, 1, 1, 24000, 3},
    {"fibra_nula", 0.01, 1e-4, 1e-4, 0, 0.1, 10.5, 1, 1, 1, 24000, 4},
    {"fibra_negativa", 0.01, 1e-4, 1e-4, 0.1, -0.1, 10.5, 1, 1, 1, 24000, 4},
    {"radio_nulo", 0.01, 1e-4, 0, 0.1, 0.1, 10.5, 1, 1, 1, 24000, 4},
    {"inercia_negativa", 0.01, 1e-4, -1e-4, 0.1, 0.1, 10.5, 1, 1, 1, 24000, 4},
    // Slenderness 250 and more: no omega, no error.
    {"esbeltez_250", 0.01, 1e-4, 1e-4, 0.1, 0.1, 25, 1, 1, 1, 24000, 0},
    {"esbeltez_300", 0.01, 1e-4, 1e-4, 0.1, 0.1, 30, 2, 1, 1.6, 24000, 0},
    {"tipo_desconocido", 0.01, 1e-4, 1e-4, 0.1, 0.1, 10.5, 1, 3, 1, 24000, 0},
    {"longitud_negativa", 0.01, 1e-4, 1e-4, 0.1, 0.1, -10.5, 1, 1, 1, 24000, 0},
    // A hypothesis with a factor of 0 (or less) is no steel load case in either rule set; in
    // rule set 2 it would divide the yield stress by 0.
    {"factor_cero_norma2", 0.01, 1e-4, 1e-4, 0.1, 0.1, 10.5, 2, 1, 0, 24000, 0},
    {"factor_negativo_norma2", 0.01, 1e-4, 1e-4, 0.1, 0.1, 10.5, 2, 1, -1.5, 24000, 0},
    {"factor_cero_norma1", 0.01, 1e-4, 1e-4, 0.1, 0.1, 10.5, 1, 1, 0, 24000, 0},
};

class SinVerificacion : public ::testing::TestWithParam<CasoSinCheck> {};

TEST_P(SinVerificacion, NuncaPasa)
{
    const CasoSinCheck& c = GetParam();
    TSecA s;
    s.F = c.F;
    s.Jmax = c.Jmax;
    s.Jmin = c.Jmin;
    s.Ys = c.Ys;
    s.Yi = c.Yi;
    s.L = c.L;
    s.L2 = c.L;
    s.Norma = c.norma;
    s.Tipo = c.tipo;
    s.FactorCaso = c.caso;
    s.SigmaF = c.sigmaF;
    s.N = -10;
    s.M = 1;
    s.Verifica();
    EXPECT_EQ(s.Error, c.error);
    EXPECT_EQ(s.Calculado, 0);
    EXPECT_EQ(s.CS, 0);
    EXPECT_EQ(s.Verificado, 0);
    EXPECT_TRUE(std::isfinite(s.SigmaAdmC));
    EXPECT_TRUE(std::isfinite(s.SigmaAdmT));
}

INSTANTIATE_TEST_SUITE_P(Casos, SinVerificacion, ::testing::ValuesIn(kSinCheck),
                         [](const auto& info) { return std::string(info.param.nombre); });

// A yield stress of 0 gives admissible stresses of 0: a loaded member fails, nothing divides.
TEST(TSecATest, FluenciaNula)
{
    TSecA s = Perfil(-10, 1, 1, 1, 0);
    s.Verifica();
    EXPECT_EQ(s.Calculado, 1);
    EXPECT_EQ(s.CS, 0);
    EXPECT_EQ(s.Verificado, 0);
    TSecA t = Perfil(-10, 1, 2, 1.6, 0);
    t.Verifica();
    EXPECT_EQ(t.CS, 0);
    EXPECT_EQ(t.Verificado, 0);
}

// A ratio beyond what the single-precision result holds is an arithmetic failure: CS 0.
TEST(TSecATest, CocienteDesbordado)
{
    TSecA s = Perfil(-10, 0, 2, std::numeric_limits<double>::denorm_min());
    s.Verifica();
    EXPECT_EQ(s.CS, 0);
    EXPECT_EQ(s.Verificado, 0);
}

// One object serves every check: a check that cannot be made shows nothing of the one before.
TEST(TSecATest, NoArrastraResultadosAnteriores)
{
    TSecA s = Perfil(-10, 1);
    s.Verifica();
    ASSERT_EQ(s.Verificado, 1);
    s.F = 0;
    s.Verifica();
    EXPECT_EQ(s.Error, 1);
    EXPECT_EQ(s.Lambda, 0);
    EXPECT_EQ(s.Omega, 0);
    EXPECT_EQ(s.SigmaAdmT, 0);
    EXPECT_EQ(s.SigmaAdmC, 0);
    EXPECT_EQ(s.SigmaMax, 0);
    EXPECT_EQ(s.SigmaMin, 0);
    EXPECT_EQ(s.CST, 0);
    EXPECT_EQ(s.CSC, 0);
    EXPECT_EQ(s.Verificado, 0);
}

TEST(TSecATest, Create)
{
    TSecA s;
    EXPECT_EQ(s.CS, 0);
    EXPECT_EQ(s.Error, 0);
    EXPECT_EQ(s.Calculado, 0);
    EXPECT_EQ(s.Verificado, 0);
    EXPECT_EQ(s.SigmaMax, 0);
    EXPECT_EQ(s.SigmaMin, 0);
}

} // namespace
