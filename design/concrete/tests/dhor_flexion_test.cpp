#include "design/concrete/dhor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

using shared::TSecH;

// The design method written out by hand: parabola-rectangle block of an edge strain e (per
// mille), the plane of edge strain e and steel strain s on a rectangle, forces x 1.75 in kg.
struct Bloque {
    double a, k;
};

Bloque BloqueDe(double e)
{
    if (e < 2)
        return {e * (6 - e) / 12, (8 - e) / (4 * (6 - e))};
    return {(3 * e - 2) / (3 * e), (e * (3 * e - 4) + 2) / (2 * e * (3 * e - 2))};
}

struct Plano {
    double xi, zeta, z, Db;
};

Plano PlanoDe(double b, double h, double betaR, double e, double s)
{
    const Bloque bl = BloqueDe(e);
    const double xi = e / (e + s);
    const double zeta = 1 - bl.k * xi;
    return {xi, zeta, zeta * h, b * xi * h * bl.a * betaR};
}

// The service moment (tm) whose plane (e, s) is in exact equilibrium without normal force.
double MomentoDelPlano(double b, double h, double betaR, double e, double s)
{
    const Plano p = PlanoDe(b, h, betaR, e, s);
    return p.Db * p.z / 1.75e5;
}

TSecH Rectangulo(double b, double d, double h, double M, double N, double Q = 0)
{
    TSecH s;
    s.b = b;
    s.d = d;
    s.h = h;
    s.BetaR = 175;
    s.BetaS = 4200;
    s.BetaSp = 4200;
    s.M = M;
    s.N = N;
    s.Q = Q;
    return s;
}

// Exact root of f on [a, b] (f changes sign), for comparing the five-step search with the
// solution it approaches.
double Raiz(const std::function<double(double)>& f, double a, double b)
{
    for (int i = 0; i < 200; ++i) {
        const double m = (a + b) / 2;
        if ((f(a) < 0) == (f(m) < 0))
            a = m;
        else
            b = m;
    }
    return (a + b) / 2;
}

// Case 1 (steel at 5 per mille): a moment whose exact plane has its edge at 3.45 per mille. Every
// midpoint of the search 1.75, 2.625, 3.0625, 3.28125, 3.390625 lies below 3.45, so each finds
// too little concrete and raises the lower end: the search stops on 3.5 (1 - 1/32).
TEST(DimensionaRect, CasoUnoAceroAlCincoPorMil)
{
    const double M = MomentoDelPlano(30, 47, 175, 3.45, 5);
    TSecH s = Rectangulo(30, 50, 47, M, 0);
    s.DimensionaRect();

    const double e = 3.5 * (1 - 1.0 / 32);
    const Plano p = PlanoDe(30, 47, 175, e, 5);
    const double Ms = M * 1.75e5;
    EXPECT_NEAR(s.Es, -e, 1e-12);
    EXPECT_EQ(s.Ei, 5);
    EXPECT_NEAR(s.Xi, p.xi, 1e-12);
    EXPECT_NEAR(s.Zeta, p.zeta, 1e-12);
    EXPECT_NEAR(s.Db, p.Db / 1000, 1e-9);
    EXPECT_NEAR(s.Fi, Ms / p.z / 4200, 1e-9);
    EXPECT_EQ(s.Fs, 0);
    // Within the search's tolerance of the exact steel Ms / z(3.45) / 4200.
    const Plano exacto = PlanoDe(30, 47, 175, 3.45, 5);
    EXPECT_NEAR(s.Fi, Ms / exacto.z / 4200, 0.01 * s.Fi);
    // Scaled forces are left in the record; the derived cover and the gross section.
    EXPECT_DOUBLE_EQ(s.M, M * 1.75e5);
    EXPECT_EQ(s.N, 0);
    EXPECT_EQ(s.Hp, 3);
    EXPECT_EQ(s.F, 1500);
    EXPECT_EQ(s.G, 25);
    EXPECT_EQ(s.Jx, 312500);
}

// Case 2 (edge at 3.5): exact steel strain 3.1. The midpoints 4, 3.5, 3.25, 3.125 lie above it
// (the end that started at 5 comes down), 3.0625 below: the search ends on 3.0625.
TEST(DimensionaRect, CasoDosBordeAlTresYMedio)
{
    const double M = MomentoDelPlano(30, 47, 175, 3.5, 3.1);
    TSecH s = Rectangulo(30, 50, 47, M, 0);
    s.DimensionaRect();

    const Plano p = PlanoDe(30, 47, 175, 3.5, 3.0625);
    EXPECT_EQ(s.Es, -3.5);
    EXPECT_NEAR(s.Ei, 3.0625, 1e-12);
    EXPECT_NEAR(s.Xi, p.xi, 1e-12);
    EXPECT_NEAR(s.Fi, M * 1.75e5 / p.z / 4200, 1e-9);
    EXPECT_EQ(s.Fs, 0);
}

// Case 3: more moment than the plane (3.5, 3) carries; the excess goes to compression steel
// over the lever arm between the layers, h - Hp = 44 cm. No search.
TEST(DimensionaRect, CasoTresArmaduraDeCompresion)
{
    TSecH s = Rectangulo(30, 50, 47, 30, 0);
    s.DimensionaRect();

    const Plano p = PlanoDe(30, 47, 175, 3.5, 3);
    const double X = (30 * 1.75e5 - p.Db * p.z) / 44;
    EXPECT_EQ(s.Es, -3.5);
    EXPECT_EQ(s.Ei, 3);
    EXPECT_NEAR(s.Fs, X / 4200, 1e-9);
    EXPECT_NEAR(s.Fi, (p.Db + X) / 4200, 1e-9);
    EXPECT_GT(s.Fi, s.Fs);
    // Statics of the result: steel forces and concrete balance, moments about the bottom steel.
    EXPECT_NEAR(s.Fi * 4200, s.Fs * 4200 + s.Db * 1000, 1e-6);
    EXPECT_NEAR(s.Db * 1000 * p.z + s.Fs * 4200 * 44, 30 * 1.75e5, 1e-3);
}

// A zero moment is designed as +1e-4 tm: case 1 with every midpoint carrying too much concrete,
// so the edge strain comes down to 3.5 / 32.
TEST(DimensionaRect, SinFuerzasMomentoMinimo)
{
    TSecH s = Rectangulo(30, 50, 47, 0, 0);
    s.DimensionaRect();

    const double e = 3.5 / 32;
    const Plano p = PlanoDe(30, 47, 175, e, 5);
    EXPECT_NEAR(s.M, 1e-4 * 1.75e5, 1e-12);
    EXPECT_NEAR(s.Es, -e, 1e-15);
    EXPECT_NEAR(s.Fi, 17.5 / p.z / 4200, 1e-15);
    EXPECT_GT(s.Fi, 0);
    EXPECT_LT(s.Fi, 1e-3);
}

// Ms = 0: the normal force passes through the tension steel. 2 tm x 1.75e5 = 350000 kgcm equals
// (45 - 25) x 10 t x 1750.
TEST(DimensionaRect, TraccionPorElAcero)
{
    TSecH s = Rectangulo(30, 50, 45, 2, 10);
    s.DimensionaRect();
    EXPECT_DOUBLE_EQ(s.Fi, 17500.0 / 4200);
    EXPECT_EQ(s.Fs, 0);
    EXPECT_EQ(s.Ei, 0);
    EXPECT_EQ(s.Es, 0);
    EXPECT_EQ(s.Xi, 0);
}

// Tension of small eccentricity: the force (20 t at 5 cm below mid-depth, 30 cm below the top)
// splits between the layers at 3 and 47 cm by the lever rule.
TEST(DimensionaRect, TraccionPocoExcentrica)
{
    TSecH s = Rectangulo(30, 50, 47, 1, 20);
    s.DimensionaRect();
    const double Nu = 20 * 1750.0;
    EXPECT_NEAR(s.Fi, Nu * (30 - 3) / 44 / 4200, 1e-9);
    EXPECT_NEAR(s.Fs, Nu * (47 - 30) / 44 / 4200, 1e-9);
    EXPECT_EQ(s.Ei, 2);
    EXPECT_EQ(s.Es, 2);
    EXPECT_EQ(s.Xi, 0);
    EXPECT_EQ(s.Zeta, 0);
    EXPECT_EQ(s.Db, 0);
}

// A negative moment is the positive one on the section turned over: top and bottom exchange
// their depths, strengths, steel and strains. Covers of 3 and 5 cm and two steel strengths
// show that everything is turned back.
TEST(DimensionaRect, MomentoNegativoEsElEspejo)
{
    TSecH negativo = Rectangulo(30, 50, 45, -12, -5, 8);
    negativo.Hp = 3;
    negativo.BetaSp = 5000;
    negativo.DimensionaRect();

    TSecH espejo = Rectangulo(30, 50, 47, 12, -5, 8);
    espejo.Hp = 5;
    espejo.BetaS = 5000;
    espejo.BetaSp = 4200;
    espejo.DimensionaRect();

    EXPECT_GT(espejo.Fi, 0);
    EXPECT_DOUBLE_EQ(negativo.Fs, espejo.Fi);
    EXPECT_DOUBLE_EQ(negativo.Fi, espejo.Fs);
    EXPECT_DOUBLE_EQ(negativo.Es, espejo.Ei);
    EXPECT_DOUBLE_EQ(negativo.Ei, espejo.Es);
    EXPECT_DOUBLE_EQ(negativo.Xi, espejo.Xi);
    EXPECT_DOUBLE_EQ(negativo.Zeta, espejo.Zeta);
    EXPECT_DOUBLE_EQ(negativo.Db, espejo.Db);
    EXPECT_DOUBLE_EQ(negativo.M, 12 * 1.75e5);
    EXPECT_EQ(negativo.h, 45);
    EXPECT_EQ(negativo.Hp, 3);
    EXPECT_EQ(negativo.BetaS, 4200);
    EXPECT_EQ(negativo.BetaSp, 5000);
}

// A column whose concrete alone carries the compression: 30 x 30, 70 t, no moment. The design
// reaches the wholly compressed case, finds no steel, and reports the uniform 2 per mille.
TEST(DimensionaRect, ColumnaSoloHormigon)
{
    TSecH s = Rectangulo(30, 30, 27, 0, -70);
    s.Columna = 1;
    s.DimensionaRect();
    // 2.1 x 70 t = 147 t < 30 x 30 x 175 = 157.5 t.
    EXPECT_EQ(s.Fi, 0);
    EXPECT_EQ(s.Fs, 0);
    EXPECT_EQ(s.Ei, -2);
    EXPECT_EQ(s.Es, -2);
    EXPECT_EQ(s.Xi, 1);
    EXPECT_EQ(s.Zeta, 0.5);
    EXPECT_DOUBLE_EQ(s.Db, 30 * 27 * 175 / 1000.0);
}

// A column in compression beyond the concrete: 120 t x 2.1 = 252 t. With the section nearly
// uniformly at 2 per mille both layers yield (4200) and the steel is
// (252000 - 157500) / (2 x 4200) = 11.25 cm2 a face; the search ends a little above 2 per mille.
TEST(DimensionaRect, ColumnaCompresionConArmadura)
{
    TSecH s = Rectangulo(30, 30, 27, 0, -120);
    s.Columna = 1;
    s.DimensionaRect();
    EXPECT_EQ(s.Fi, s.Fs);
    EXPECT_NEAR(s.Fs, 11.25, 0.03 * 11.25);
    EXPECT_EQ(s.Xi, 1);
    EXPECT_EQ(s.Es, -2);
    EXPECT_LT(s.Ei, 0);
    EXPECT_NEAR(s.Db, 157.5, 0.01 * 157.5);
    // A wholly compressed section has no nominal shear stress; the principal one applies.
    EXPECT_EQ(s.Tau0, 10000);
}

// Case 6: much compression with a moderate moment, the tension steel hardly strained and the
// safety factor rising from 1.75 towards 2.1. The oracle is the physical limit state solved
// exactly: edge at 3.5 per mille, symmetric steel As, bottom steel at s, top steel at s2; the
// moment about the bottom steel fixes As, the axial balance fixes s.
TEST(DimensionaRect, CasoSeisFactorCreciente)
{
    const double b = 30, d = 50, h = 47, hp = 3, N = -85, M = 10;
    TSecH s = Rectangulo(b, d, h, M, N);
    s.DimensionaRect();

    const double Nu = -N * 1750, Mu = M * 1.75e5;
    const double Ms = Mu + (h - d / 2) * Nu;
    const auto areaDe = [&](double sAcero, double& residuo) {
        const double g = (2.1 - 0.35 * sAcero / 3) / 1.75;
        const Plano p = PlanoDe(b, h, 175, 3.5, sAcero);
        const double x = p.xi * h;
        const double s2 = (x - hp) * 3.5 / x;
        const double sigma2 = std::min(2100 * s2, 4200.0);
        const double sigma1 = std::min(2100 * sAcero, 4200.0);
        const double As = (g * Ms - p.Db * p.z) / ((h - hp) * sigma2);
        residuo = p.Db + As * sigma2 - As * sigma1 - g * Nu;
        return As;
    };
    const double sExacto = Raiz(
        [&](double sa) {
            double r = 0;
            areaDe(sa, r);
            return r;
        },
        0, 3);
    double r = 0;
    const double AsExacto = areaDe(sExacto, r);
    ASSERT_GT(AsExacto, 0);
    EXPECT_EQ(s.Fi, s.Fs);
    EXPECT_NEAR(s.Fs, AsExacto, 0.05 * AsExacto);
    EXPECT_EQ(s.Es, -3.5);
    EXPECT_GE(s.Ei, 0);
    EXPECT_LT(s.Ei, 3);
}

TEST(DimensionaRect, SeccionSinDimensionesSePredimensiona)
{
    TSecH s = Rectangulo(0, 0, 0, 10, 0);
    s.DimensionaRect();
    EXPECT_EQ(s.b, 25);
    EXPECT_EQ(s.d, 50);
    EXPECT_EQ(s.h, 47);
    EXPECT_GT(s.Fi, 0);
}

struct Invalida {
    const char* nombre;
    double b, d, h, Hp, betaR, betaS;
};

// Geometry or strengths that leave no sound arithmetic are refused instead of designed into
// infinities: steel layers at one depth, effective depth beyond the section, no strength.
const Invalida kInvalidas[] = {
    {"capas_coinciden", 30, 50, 25, 25, 175, 4200},
    {"canto_util_mayor", 30, 50, 55, 3, 175, 4200},
    {"ancho_negativo", -30, 50, 47, 3, 175, 4200},
    {"sin_hormigon", 30, 50, 47, 3, 0, 4200},
    {"sin_acero", 30, 50, 47, 3, 175, 0},
    {"no_numero", 30, std::numeric_limits<double>::quiet_NaN(), 47, 3, 175, 4200},
};

class DimensionaRectInvalida : public ::testing::TestWithParam<Invalida> {};

TEST_P(DimensionaRectInvalida, Rechaza)
{
    const Invalida& c = GetParam();
    TSecH s = Rectangulo(c.b, c.d, c.h, 10, -5);
    s.Hp = c.Hp;
    s.BetaR = c.betaR;
    s.BetaS = s.BetaSp = c.betaS;
    EXPECT_THROW(s.DimensionaRect(), shared::SeccionInvalida);
}

INSTANTIATE_TEST_SUITE_P(Casos, DimensionaRectInvalida, ::testing::ValuesIn(kInvalidas),
                         [](const auto& info) { return std::string(info.param.nombre); });

// A design clears the stirrups of the one before: they belong to that design.
TEST(DimensionaRect, OlvidaLosEstribosAnteriores)
{
    TSecH s = Rectangulo(30, 50, 47, 10, 0, 10);
    s.DimensionaRect();
    s.ArmaduraRect();
    s.Estribos();
    ASSERT_GT(s.Ramas, 0);
    s.M = 10;
    s.N = 0;
    s.Q = 10;
    s.DimensionaRect();
    EXPECT_EQ(s.Ramas, 0);
    EXPECT_EQ(s.DiamEstribo, 0);
    EXPECT_EQ(s.Separacion, 0);
}

} // namespace
