#include "design/concrete/dhor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using shared::TSecH;

TSecH SeccionT(double b, double d, double b0, double d0, double h, double M, double N,
               double Q = 0)
{
    TSecH s;
    s.b = b;
    s.d = d;
    s.b0 = b0;
    s.d0 = d0;
    s.h = h;
    s.BetaR = 175;
    s.BetaS = 4200;
    s.BetaSp = 4200;
    s.M = M;
    s.N = N;
    s.Q = Q;
    return s;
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

// The concrete of a T under a strain plane, integrated strip by strip from the stress-strain
// law itself (parabola up to 2 per mille, then constant): the compression force (kg) and the
// depth of its resultant below the top (cm).
struct Compresion {
    double fuerza, profundidad;
};

Compresion Integra(double b, double d, double b0, double betaR, double h, double e, double s)
{
    const double x = e / (e + s) * h;
    const int tiras = 200000;
    const double dy = x / tiras;
    double fuerza = 0, momento = 0;
    for (int i = 0; i < tiras; ++i) {
        const double y = (i + 0.5) * dy;
        const double eps = e * (1 - y / x);
        const double sigma = eps < 2 ? betaR * (1 - (1 - eps / 2) * (1 - eps / 2)) : betaR;
        const double ancho = y < d ? b : b0;
        fuerza += sigma * ancho * dy;
        momento += sigma * ancho * dy * y;
    }
    return {fuerza, momento / fuerza};
}

// Flange 60 x 10 on a web 20 x 40. Centroid and inertia about the bottom fibre by the parallel
// axis rule: I_base = 60 x 10^3 / 12 + 600 x 45^2 + 20 x 40^3 / 3, Jx = I_base - F G^2.
TEST(DimensionaT, PropiedadesDeLaT)
{
    TSecH s = SeccionT(60, 10, 20, 50, 47, 10, 0);
    s.DimensionaT();
    const double F = 600 + 800;
    const double G = (600 * 45 + 800 * 20) / F;
    const double Ibase = 60 * 1000 / 12.0 + 600 * 45 * 45 + 20 * 64000 / 3.0;
    EXPECT_DOUBLE_EQ(s.F, 1400);
    EXPECT_NEAR(s.G, 30.714, 1e-3);
    EXPECT_NEAR(s.G, G, 1e-12);
    EXPECT_NEAR(s.Jx, Ibase - F * G * G, 1e-6);
    EXPECT_NEAR(s.Jx, 325952, 1);
}

// While the compression zone stays in a thick flange the T is the rectangle of the flange's
// width: 60 x 25 flange, the plane of case 1 reaches at most 0.41 x 47 = 19.4 cm.
TEST(DimensionaT, EjeNeutroEnElAlaComoRectangulo)
{
    TSecH t = SeccionT(60, 25, 20, 50, 47, 10, 0);
    t.DimensionaT();
    TSecH r = Rectangulo(60, 50, 47, 10, 0);
    r.DimensionaRect();
    EXPECT_NEAR(t.Fi, r.Fi, 1e-9 * r.Fi);
    EXPECT_EQ(t.Fs, 0);
    EXPECT_DOUBLE_EQ(t.Es, r.Es);
    EXPECT_DOUBLE_EQ(t.Ei, r.Ei);
    EXPECT_DOUBLE_EQ(t.Xi, r.Xi);
    EXPECT_NEAR(t.Zeta, r.Zeta, 1e-12);
    EXPECT_NEAR(t.Db, r.Db, 1e-9 * r.Db);
}

// A thin flange with the compression reaching into the web: the concrete force and lever arm of
// the final plane agree with the strip integration of the T, and the steel is the moment over
// that lever arm.
TEST(DimensionaT, CompresionEnElAlma)
{
    TSecH t = SeccionT(60, 10, 20, 50, 47, 25, 0);
    t.DimensionaT();
    const double e = -t.Es, s = t.Ei;
    ASSERT_GT(e, 0);
    ASSERT_GT(e / (e + s) * 47, 10) << "the plane should reach below the flange";
    const Compresion c = Integra(60, 10, 20, 175, 47, e, s);
    EXPECT_NEAR(t.Db * 1000, c.fuerza, 1e-4 * c.fuerza);
    EXPECT_NEAR(t.Zeta * 47, 47 - c.profundidad, 1e-4);
    EXPECT_NEAR(t.Fi, 25 * 1.75e5 / (47 - c.profundidad) / 4200, 1e-4);
    EXPECT_EQ(t.Fs, 0);
    EXPECT_EQ(t.Ei, 5);
}

// Compression steel (case T3) with the derived cover: the top steel lies 3 cm below the top
// (total depth minus effective depth, as the rectangle derives it), so the excess moment is
// carried over 44 cm, not over the 10 cm of the flange.
TEST(DimensionaT, ArmaduraDeCompresionConRecubrimientoDerivado)
{
    TSecH t = SeccionT(60, 10, 20, 50, 47, 40, 0);
    t.DimensionaT();
    EXPECT_EQ(t.Hp, 3);
    EXPECT_EQ(t.Es, -3.5);
    EXPECT_EQ(t.Ei, 3);
    const Compresion c = Integra(60, 10, 20, 175, 47, 3.5, 3);
    const double X = (40 * 1.75e5 - c.fuerza * (47 - c.profundidad)) / 44;
    ASSERT_GT(X, 0);
    EXPECT_NEAR(t.Fs, X / 4200, 1e-3 * X / 4200);
    EXPECT_NEAR(t.Fi, (c.fuerza + X) / 4200, 1e-4 * t.Fi);
}

// A negative moment is designed on the web rectangle b0 x d0, exactly as a rectangle.
TEST(DimensionaT, MomentoNegativoEsElAlma)
{
    TSecH t = SeccionT(60, 10, 20, 50, 47, -10, -5, 8);
    t.DimensionaT();
    TSecH r = Rectangulo(20, 50, 47, -10, -5, 8);
    r.DimensionaRect();
    EXPECT_EQ(t.b, 60);
    EXPECT_EQ(t.d, 10);
    EXPECT_DOUBLE_EQ(t.Fi, r.Fi);
    EXPECT_DOUBLE_EQ(t.Fs, r.Fs);
    EXPECT_GT(t.Fs, 0);
    EXPECT_DOUBLE_EQ(t.Es, r.Es);
    EXPECT_DOUBLE_EQ(t.Ei, r.Ei);
    EXPECT_DOUBLE_EQ(t.Xi, r.Xi);
    EXPECT_DOUBLE_EQ(t.Db, r.Db);
    EXPECT_EQ(t.Zona, r.Zona);
    EXPECT_DOUBLE_EQ(t.Tau0, r.Tau0);
    EXPECT_DOUBLE_EQ(t.Fq, r.Fq);
    EXPECT_EQ(t.F, 1000);
    EXPECT_EQ(t.G, 25);
    EXPECT_DOUBLE_EQ(t.Jx, 20 * 50.0 * 50 * 50 / 12);
}

// A large compression with a small moment defeats the flange solver (the compression steel case
// gives less tension steel than compression steel); the T is then the web rectangle designed
// for the forces the caller gave.
TEST(DimensionaT, FallaDelAlaRedisenaElAlma)
{
    TSecH t = SeccionT(60, 10, 20, 50, 47, 1, -200, 5);
    t.DimensionaT();
    TSecH r = Rectangulo(20, 50, 47, 1, -200, 5);
    r.DimensionaRect();
    EXPECT_GE(t.Fi, 0);
    EXPECT_GE(t.Fs, 0);
    EXPECT_DOUBLE_EQ(t.Fi, r.Fi);
    EXPECT_DOUBLE_EQ(t.Fs, r.Fs);
    EXPECT_DOUBLE_EQ(t.Ei, r.Ei);
    EXPECT_DOUBLE_EQ(t.Es, r.Es);
    EXPECT_DOUBLE_EQ(t.M, r.M);
    EXPECT_DOUBLE_EQ(t.N, r.N);
    EXPECT_EQ(t.F, 1000);
    EXPECT_EQ(t.Zona, r.Zona);
}

TEST(DimensionaT, MomentoNuloPorElAla)
{
    TSecH t = SeccionT(60, 10, 20, 50, 47, 0, 0);
    t.DimensionaT();
    EXPECT_NEAR(t.M, 1e-4 * 1.75e5, 1e-12);
    EXPECT_GT(t.Fi, 0);
    EXPECT_EQ(t.F, 1400);
    // A tiny negative moment too: the flange solver, not the web.
    TSecH n = SeccionT(60, 10, 20, 50, 47, -5e-5, 0);
    n.DimensionaT();
    EXPECT_NEAR(n.M, 1e-4 * 1.75e5, 1e-12);
    EXPECT_EQ(n.F, 1400);
}

TEST(DimensionaT, GeometriaInvalida)
{
    TSecH sinAlma = SeccionT(60, 10, 0, 50, 47, 10, 0);
    EXPECT_THROW(sinAlma.DimensionaT(), shared::SeccionInvalida);
    TSecH alaMasGruesa = SeccionT(60, 50, 20, 40, 37, -10, 0);
    EXPECT_THROW(alaMasGruesa.DimensionaT(), shared::SeccionInvalida);
    EXPECT_EQ(alaMasGruesa.b, 60);
    EXPECT_EQ(alaMasGruesa.d, 50);
}

// Bars of a T: the limits come from the web b0 x d0 = 1000 cm2; the face in the flange spreads
// its bars over half the flange, the face in the web over the web.
TEST(ArmaduraT, CarasEnAlaYAlma)
{
    const double C = 0.004 * 175 * 175 - 0.008 * 175 + 94.28;
    TSecH t = SeccionT(100, 10, 20, 50, 47, 25, 0);
    t.DimensionaT();
    ASSERT_LT(t.Es, 0);
    t.ArmaduraT();
    // Top face compressed, in the flange: 50 cm a layer.
    EXPECT_EQ(t.NMinSup, 3);
    EXPECT_EQ(t.NMaxSup, 10);
    EXPECT_EQ(t.AsMinSup, 1.0);
    EXPECT_DOUBLE_EQ(t.AsMaxSup, 10);
    // Bottom face in tension, in the web: 20 cm.
    EXPECT_EQ(t.NMinInf, 2);
    EXPECT_EQ(t.NMaxInf, 4);
    EXPECT_DOUBLE_EQ(t.AsMinInf, std::max(1000 * 0.0265 * C / 4200, 1.57));
    EXPECT_DOUBLE_EQ(t.AsMaxInf, 45);
    EXPECT_EQ(t.ErrorInf, 0);
    EXPECT_GE(t.AsInf, 0.95 * t.Fi - 0.01);

    // A negative moment: the tension face is the top one, still in the flange.
    TSecH n = SeccionT(100, 10, 20, 50, 47, -10, 0);
    n.DimensionaT();
    ASSERT_GE(n.Es, 0);
    ASSERT_LT(n.Ei, 0);
    n.ArmaduraT();
    EXPECT_EQ(n.NMaxSup, 10);
    EXPECT_EQ(n.NMaxInf, 4);
    EXPECT_DOUBLE_EQ(n.AsMaxSup, 45);
    EXPECT_DOUBLE_EQ(n.AsMaxInf, 10);
}

TEST(ArmaduraT, AlmaAngosta)
{
    TSecH t = SeccionT(60, 10, 7.9, 50, 47, 10, 0);
    t.Fi = 3;
    t.Ei = 5;
    t.Fs = 0;
    t.Es = -3;
    t.ArmaduraT();
    EXPECT_EQ(t.ErrorSup, 1);
    EXPECT_EQ(t.ErrorInf, 1);
    EXPECT_EQ(t.AsInf, 0);
}

} // namespace
