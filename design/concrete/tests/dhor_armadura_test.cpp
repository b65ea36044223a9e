#include "design/concrete/dhor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

using shared::TSecH;

// Exact area of n bars of diameter D mm.
double Barras(int n, int D)
{
    return n * std::numbers::pi * (D / 10.0) * (D / 10.0) / 4;
}

// Choice for the bottom face of a section, concrete 175 (class value 215.38), steel 4200.
struct CasoBarras {
    const char* nombre;
    double b, d;
    bool columna;
    double sismico;
    double area;       // required, cm2
    double strain;     // of the face: not negative = tension face
    int error;
    int n1, d1, n2, d2; // expected groups after reordering (n2 = 0: d2 not checked)
    bool capas;
    double asMin, asMax;
    int nMin, nMax;
};

// Minimum of a beam's tension face without seismic rules: b d x 0.0265 x 215.38 / 4200.
constexpr double kC = 0.004 * 175 * 175 - 0.008 * 175 + 94.28;
constexpr double MinTraccion(double b, double d) { return b * d * 0.0265 * kC / 4200; }

const CasoBarras kCasos[] = {
    // 3.0 x 0.95 = 2.85; among the table sums 1 x 0.79 + 2 x 1.13 = 3.05 has the least excess
    // (0.20; next 3 x 1.13 = 3.39, 4 x 0.79 = 3.16); the larger bars go first.
    {"viga_3cm2", 20, 40, false, -1, 3.0, 1, 0, 2, 12, 1, 10, false, 1.57, 36, 2, 4},
    // Nothing required: the minimum 1.57 (b d rule gives 1.09), 2 x 0.79 = 1.58.
    {"viga_sin_area", 20, 40, false, -1, 0, 1, 0, 2, 10, 0, 0, false, 1.57, 36, 2, 4},
    // 2.70 needed after the factor: 2 x 0.79 + 1 x 1.13 = 2.71; the group of two stays first.
    {"viga_dos_y_uno", 20, 40, false, -1, 2.70 / 0.95, 1, 0, 2, 10, 1, 12, false, 1.57, 36, 2,
     4},
    // A 12 cm width holds two bars: 2 x 2.01 is the least two-bar sum above 2.85.
    {"ancho_12", 12, 40, false, -1, 3.0, 1, 0, 2, 16, 0, 0, false, 1.57, 0.045 * 480, 2, 2},
    // Six bars at least on 130 cm: the minimum 7.07 is met best by 4 x 1.13 + 2 x 2.01 = 8.54.
    {"seis_barras", 130, 40, false, -1, 5, 1, 0, 2, 16, 4, 12, false, MinTraccion(130, 40),
     0.045 * 5200, 6, 26},
    // 15 cm2 on 50 cm: K = 5 bars of 20 mm fit in one layer.
    {"barras_de_20", 50, 60, false, -1, 15 / 0.95, 1, 0, 5, 20, 0, 0, false,
     MinTraccion(50, 60), 135, 3, 10},
    // 30 cm2 on 20 cm: four bars of 25 mm give 19.6 at most, so 7 bars of 25 in two layers.
    {"en_capas", 20, 40, false, -1, 31.6, 1, 0, 7, 25, 0, 0, true, 1.57, 36, 2, 4},
    // Compression face of a beam: minimum 1.0, maximum 1 %.
    {"viga_compresion", 20, 40, false, -1, 0, -1, 0, 2, 8, 0, 0, false, 1.0, 8, 2, 4},
    // Column 30 x 30 from 12 mm: 4.75 met by 1 x 1.13 + 2 x 2.01 = 5.15.
    {"columna", 30, 30, true, -1, 5, -1, 0, 2, 16, 1, 12, false, 3.6, 40.5, 2, 6},
    // Seismic classes: factor 1 is class 4 (minimums 2.26, met exactly by 2 x 1.13), 1.1 class
    // 2 (tension 800 x 0.05 x 215.38 / 4200 = 2.05: 1 x 0.5 + 2 x 0.79 = 2.08), 1.2 class 1.
    {"sismo4_traccion", 20, 40, false, 1.0, 0, 1, 0, 2, 12, 0, 0, false, 2.26, 40, 2, 4},
    {"sismo4_compresion", 20, 40, false, 1.0, 0, -1, 0, 2, 12, 0, 0, false, 2.26, 8, 2, 4},
    {"sismo2_traccion", 20, 40, false, 1.1, 0, 1, 0, 2, 10, 1, 8, false, 800 * 0.05 * kC / 4200,
     40, 2, 4},
    {"sismo2_compresion", 20, 40, false, 1.1, 0, -1, 0, 2, 10, 0, 0, false, 1.57, 8, 2, 4},
    {"sismo1_compresion", 20, 40, false, 1.2, 0, -1, 0, 2, 8, 0, 0, false, 1.0, 8, 2, 4},
    // Seismic column: minimum 0.5 %, 4.5 cm2, met by 4 x 1.13 = 4.52.
    {"columna_sismica", 30, 30, true, 1.0, 0, -1, 0, 4, 12, 0, 0, false, 4.5, 27, 2, 6},
    // Failures: too narrow, and more steel than the maximum (0.95 x 40 = 38 > 36).
    {"angosta", 9.9, 40, false, -1, 3, 1, 1, 0, 0, 0, 0, false, 0, 0, 0, 0},
    {"poco_canto", 20, 9, false, -1, 3, 1, 1, 0, 0, 0, 0, false, 0, 0, 0, 0},
    {"excede_maximo", 20, 40, false, -1, 40, 1, 2, 0, 0, 0, 0, false, 1.57, 36, 0, 0},
    // An area a hair above 4 x 3.14 (K = 4) that no arrangement of at most four bars of 8 to
    // 20 mm reaches: two bars of 25 and two of 20 (16.10) rather than no bars at all.
    {"sobre_cuatro_de_20", 20, 40, false, -1, 12.5605 / 0.95, 1, 0, 2, 25, 2, 20, false, 1.57,
     36, 2, 4},
};

class ArmaduraRect : public ::testing::TestWithParam<CasoBarras> {};

TEST_P(ArmaduraRect, CaraInferior)
{
    const CasoBarras& c = GetParam();
    TSecH s;
    s.b = c.b;
    s.d = c.d;
    s.BetaR = 175;
    s.BetaS = 4200;
    s.Columna = c.columna ? 1 : 0;
    s.FactorSismico = c.sismico;
    s.Fi = c.area;
    s.Ei = c.strain;
    s.Fs = 0;
    s.Es = -1;
    s.ArmaduraRect();

    EXPECT_EQ(s.ErrorInf, c.error);
    EXPECT_EQ(s.N1Inf, c.n1);
    EXPECT_EQ(s.D1Inf, c.d1);
    EXPECT_EQ(s.N2Inf, c.n2);
    if (c.n2 > 0) {
        EXPECT_EQ(s.D2Inf, c.d2);
    }
    EXPECT_EQ(s.CapasInf, c.capas ? 1 : 0);
    EXPECT_NEAR(s.AsMinInf, c.asMin, 1e-9);
    EXPECT_NEAR(s.AsMaxInf, c.asMax, 1e-9);
    EXPECT_EQ(s.NMinInf, c.nMin);
    EXPECT_EQ(s.NMaxInf, c.nMax);
    const double provisto = c.error ? 0 : Barras(c.n1, c.d1) + (c.n2 ? Barras(c.n2, c.d2) : 0);
    EXPECT_NEAR(s.AsInf, provisto, 1e-12);
    // Whatever is chosen covers the required area after the factor 0.95 (with the table's
    // rounded areas) and the minimum.
    if (c.error == 0) {
        EXPECT_GE(s.AsInf, 0.95 * c.area - 0.01);
        EXPECT_GE(s.AsInf, c.asMin - 0.01);
    }
    // The required areas stay in Fi and Fs.
    EXPECT_EQ(s.Fi, c.area);
}

INSTANTIATE_TEST_SUITE_P(Casos, ArmaduraRect, ::testing::ValuesIn(kCasos),
                         [](const auto& info) { return std::string(info.param.nombre); });

// The top face takes Fs with the strain Es; a failing face leaves the other untouched and the
// section unverified.
TEST(ArmaduraRectTest, CaraSuperiorYError)
{
    TSecH s;
    s.b = 20;
    s.d = 40;
    s.BetaR = 175;
    s.BetaS = 4200;
    s.Fs = 3.0;
    s.Es = 2;
    s.Fi = 40;
    s.Ei = 5;
    s.Zona = 1;
    s.Fq = 0;
    s.ArmaduraRect();
    EXPECT_EQ(s.ErrorSup, 0);
    EXPECT_EQ(s.N1Sup, 2);
    EXPECT_EQ(s.D1Sup, 12);
    EXPECT_EQ(s.N2Sup, 1);
    EXPECT_EQ(s.D2Sup, 10);
    EXPECT_EQ(s.ErrorInf, 2);
    EXPECT_EQ(s.AsInf, 0);
    EXPECT_FALSE(s.Verificada());
}

// A face of an earlier section does not leave its limits in a face that fails early.
TEST(ArmaduraRectTest, ErrorNoDejaLimitesAnteriores)
{
    TSecH s;
    s.b = 20;
    s.d = 40;
    s.BetaR = 175;
    s.BetaS = 4200;
    s.Fi = 3;
    s.Ei = 1;
    s.ArmaduraRect();
    ASSERT_EQ(s.NMaxInf, 4);
    s.b = 9;
    s.ArmaduraRect();
    EXPECT_EQ(s.ErrorInf, 1);
    EXPECT_EQ(s.AsMinInf, 0);
    EXPECT_EQ(s.AsMaxInf, 0);
    EXPECT_EQ(s.NMaxInf, 0);
    EXPECT_EQ(s.N1Inf, 0);
}

// A required area that is no number (a design of a degenerate section) is not met by bars.
TEST(ArmaduraRectTest, AreaNoNumerica)
{
    TSecH s;
    s.b = 20;
    s.d = 40;
    s.BetaR = 175;
    s.BetaS = 4200;
    s.Fi = std::numeric_limits<double>::quiet_NaN();
    s.Ei = 1;
    s.Fs = std::numeric_limits<double>::infinity();
    s.Es = -1;
    s.ArmaduraRect();
    EXPECT_EQ(s.ErrorInf, 2);
    EXPECT_EQ(s.ErrorSup, 2);
    EXPECT_EQ(s.AsInf, 0);
}

} // namespace
