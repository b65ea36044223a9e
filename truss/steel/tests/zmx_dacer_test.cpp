#include "truss/steel/zmx_dacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using zmx::TSecA;

// A member of 10 cm2 with second moments 200 (strong), 100 (intermediate) and 50 cm4 (weak), 2 m
// long both ways, St 37 (E 2.1e7, yield 24000 t/m2): r.max 4.4721 cm, r.min 2.2361 cm, so L/r is
// 2 / 0.022361 = 89.4427. No connection design: the net area is the gross 10 cm2.
TSecA Miembro(int norma)
{
    TSecA s;
    s.E = 2.1e7;
    s.SFL = 24000;
    s.STIP = 1;
    s.F = 10e-4;
    s.JMAX = 200e-8;
    s.JMED = 100e-8;
    s.JMIN = 50e-8;
    s.L = s.L2 = 2;
    s.NORM = norma;
    s.VEXT = 12;
    s.CARB = 1;
    s.SECC = 1;
    s.UTIP = 0;
    s.CONON = s.CONOP = 1;
    s.NN = -5;
    s.NP = 5;
    return s;
}

TEST(TSecAZmx, ConstructionLeavesNoConnectionType)
{
    const TSecA s;
    EXPECT_EQ(s.UTIP, -1);
    EXPECT_EQ(s.CodigoError, 0);
    EXPECT_FALSE(s.VEC || s.VET || s.VEU);
    EXPECT_EQ(s.UNBU, 0);
}

// Norm 1, end code 12: KL/r = 30 + 0.75 x 89.4427 = 97.0820 on curve 2; Cc = pi sqrt(2E/Fy) =
// 131.422, so Fa = (1 - (97.082/131.422)^2 / 2) 24000 = 17451.8 t/m2 and the capacity is 17.4518 t.
// Tension: 24000 x 10 cm2 = 24 t. Bearing 1.5 Fy.
TEST(TSecAZmx, Norm1CompressionByTheEffectiveSlendernessCurve)
{
    TSecA s = Miembro(1);
    s.NN = -10;
    s.NP = 8;
    s.VerificaReticulado();
    ASSERT_EQ(s.CodigoError, 0);
    EXPECT_NEAR(s.LR, 89.44272, 1e-4);
    EXPECT_NEAR(s.KLR, 97.08204, 1e-4);
    EXPECT_EQ(s.CLR, 2);
    EXPECT_NEAR(s.CC, -17.45181, 1e-4);
    EXPECT_NEAR(s.CT, 24, 1e-9);
    EXPECT_NEAR(s.FN, 10, 1e-9);
    EXPECT_NEAR(s.SAPL, 36000, 1e-9);
    EXPECT_TRUE(s.VEC && s.VET);
    EXPECT_TRUE(s.VEU) << "a project that bolts no connection needs none";
    EXPECT_NEAR(s.CSMIN, 1.745181, 1e-5);
}

// Norm 1 beyond Cc: end code 11 at L/r 160 gives KL/r = 46.2 + 0.615 x 160 = 144.6 on curve 6 and
// the Euler stress pi^2 E / 144.6^2, 9.9125 t on 10 cm2.
TEST(TSecAZmx, Norm1EulerBranchBeyondCc)
{
    TSecA s = Miembro(1);
    s.VEXT = 11;
    s.L = s.L2 = 160 * std::sqrt(50.0 / 10) / 100;
    s.VerificaReticulado();
    ASSERT_EQ(s.CodigoError, 0);
    EXPECT_NEAR(s.LR, 160, 1e-9);
    EXPECT_NEAR(s.KLR, 144.6, 1e-9);
    EXPECT_EQ(s.CLR, 6);
    EXPECT_NEAR(s.CC, -9.912483, 1e-5);
}

struct Curva {
    int carb, vext;
    double lr;
    bool vec;
    double klr;
    int clr;
};

// The radius is 1 m, so that L/r is the length exactly and the limits are met on the spot.
class CurvasNorma1 : public ::testing::TestWithParam<Curva> {};

TEST_P(CurvasNorma1, SlendernessLimitsAndCurves)
{
    const Curva c = GetParam();
    TSecA s = Miembro(1);
    s.JMED = s.F;
    s.LM = true;
    s.CARB = c.carb;
    s.VEXT = c.vext;
    s.L = c.lr;
    s.NN = -0.001;
    s.VerificaReticulado();
    ASSERT_EQ(s.CodigoError, 0);
    EXPECT_EQ(s.LR, c.lr);
    EXPECT_EQ(s.VEC, c.vec);
    EXPECT_NEAR(s.KLR, c.klr, 1e-9);
    EXPECT_EQ(s.CLR, c.clr);
    if (!c.vec) {
        EXPECT_EQ(s.CC, 0);
        EXPECT_EQ(s.CSMIN, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, CurvasNorma1,
    ::testing::Values(Curva{1, 11, 100, true, 100, 1}, Curva{1, 21, 100, true, 105, 2},
        Curva{1, 22, 100, true, 110, 3}, Curva{1, 0, 100, true, 100, 0}, Curva{1, 0, 121, false, 121, 0},
        Curva{1, 22, 200, true, 200, 4}, Curva{1, 22, 200.5, false, 200.5, 0},
        Curva{1, 12, 225, true, 28.6 + 0.762 * 225, 5}, Curva{1, 12, 226, false, 226, 0},
        Curva{1, 11, 250, true, 46.2 + 0.615 * 250, 6}, Curva{2, 22, 150, true, 150, 1},
        Curva{2, 12, 151, false, 151, 0}));

// DIN, profile, St 37: omega at 89.4427 = 1.55 + 9.4427 x 0.16 / 10 = 1.701084. A compression of
// load case H meets Fy / 1.71 / omega: 24 / 1.71 / 1.701084 = 8.250675 t, never the larger case HZ
// capacity of its tension's hypothesis (9.405770 t); the tension of case HZ meets Fy / 1.33.
// Bearing takes case H: 1.17 Fy.
TEST(TSecAZmx, Norm2EachForceMeetsTheStressesOfItsOwnLoadCase)
{
    TSecA s = Miembro(2);
    s.CONON = 1;
    s.CONOP = 2;
    s.VerificaReticulado();
    ASSERT_EQ(s.CodigoError, 0);
    EXPECT_NEAR(s.KLR, 1.701084, 1e-6);
    EXPECT_EQ(s.CLR, 0);
    EXPECT_NEAR(s.CC, -8.250675, 1e-5);
    EXPECT_NEAR(s.CT, 24 / 1.33, 1e-9);
    EXPECT_NEAR(s.SAPL, 1.17 * 24000, 1e-9);

    s.CONON = 2;
    s.CONOP = 1;
    s.VerificaReticulado();
    EXPECT_NEAR(s.CC, -9.405770, 1e-5);
    EXPECT_NEAR(s.CT, 24 / 1.5, 1e-9);
    EXPECT_NEAR(s.SAPL, 1.17 * 24000, 1e-9);
}

// CIRSOC, profile, 24000 t/m2 (column up to 25000): omega = 1.78 + 9.4427 x 0.18 / 10 = 1.949969;
// compression with its factor 1.5: 24 / 1.5 / 1.949969 = 8.205259 t; tension with 1.2: 24 / 1.2.
// Bearing 2 Fy / f with the larger factor.
TEST(TSecAZmx, Norm3DividesTheYieldStressByTheFactorOfEachForce)
{
    TSecA s = Miembro(3);
    s.CONON = 1.5;
    s.CONOP = 1.2;
    s.NN = -8;
    s.NP = 15;
    s.VerificaReticulado();
    ASSERT_EQ(s.CodigoError, 0);
    EXPECT_NEAR(s.KLR, 1.949969, 1e-6);
    EXPECT_NEAR(s.CC, -8.205259, 1e-5);
    EXPECT_NEAR(s.CT, 20, 1e-9);
    EXPECT_NEAR(s.SAPL, 32000, 1e-9);
    EXPECT_NEAR(s.CSMIN, 8.205259 / 8, 1e-6);
}

TEST(TSecAZmx, OmegaOfTheNormsTables)
{
    TSecA s = Miembro(2);
    s.JMED = s.F;
    s.LM = true;
    s.L = 95;
    s.VerificaReticulado();
    EXPECT_NEAR(s.KLR, 1.71 + 5 * 0.19 / 10, 1e-12);
    s.STIP = 2;
    s.SFL = 36000;
    s.VerificaReticulado();
    EXPECT_NEAR(s.KLR, 2.05 + 5 * 0.48 / 10, 1e-12);
    // A buckling table of no kind gives no omega and no compression capacity.
    s.STIP = 3;
    s.VerificaReticulado();
    EXPECT_EQ(s.KLR, 0);
    EXPECT_FALSE(s.VEC);
    EXPECT_EQ(s.CSMIN, 0);
}

TEST(TSecAZmx, SlendernessOf250FailsTheOmegaNorms)
{
    for (int norma : {2, 3}) {
        TSecA s = Miembro(norma);
        s.JMED = s.F;
        s.LM = true;
        s.L = 250;
        s.NN = 0;
        s.VerificaReticulado();
        ASSERT_EQ(s.CodigoError, 0);
        EXPECT_FALSE(s.VEC) << norma;
        EXPECT_EQ(s.CC, 0);
        EXPECT_EQ(s.KLR, norma == 2 ? 1 : 250);
        EXPECT_TRUE(s.VET);
        EXPECT_EQ(s.CSMIN, 0) << "a member never compressed still fails beyond the limit";
    }
}

TEST(TSecAZmx, ForcesEqualToTheCapacitiesPass)
{
    TSecA s = Miembro(1);
    s.VerificaReticulado();
    s.NN = s.CC;
    s.NP = s.CT;
    s.VerificaReticulado();
    EXPECT_TRUE(s.VEC);
    EXPECT_TRUE(s.VET);
    EXPECT_DOUBLE_EQ(s.CSMIN, 1);
}

TEST(TSecAZmx, ACoefficientOf100CapsAndAMemberWithoutForceGetsIt)
{
    TSecA s = Miembro(1);
    s.NN = 0;
    s.NP = 0.01;
    s.VerificaReticulado();
    EXPECT_EQ(s.CSMIN, 100);
    s.NP = 20;
    s.VerificaReticulado();
    EXPECT_NEAR(s.CSMIN, 24.0 / 20, 1e-12);
    s.NP = 0;
    s.VerificaReticulado();
    EXPECT_EQ(s.CSMIN, 100);
}

struct Rechazo {
    const char* caso;
    void (*cambia)(TSecA&);
    int codigo;
};

class DatosRechazados : public ::testing::TestWithParam<Rechazo> {};

// Data the formulas would divide by zero with, or take the root of a negative number of, end the
// check with a code and its message; the next check of sound data starts clean.
TEST_P(DatosRechazados, EndWithTheirCodeAndMessage)
{
    const Rechazo r = GetParam();
    TSecA s = Miembro(1);
    r.cambia(s);
    s.VerificaReticulado();
    EXPECT_EQ(s.CodigoError, r.codigo) << r.caso;
    EXPECT_FALSE(zmx::TextoErrorAcero(s.CodigoError).empty());
    const TSecA sano = Miembro(1);
    s = sano;
    s.VerificaReticulado();
    EXPECT_EQ(s.CodigoError, 0);
}

INSTANTIATE_TEST_SUITE_P(Casos, DatosRechazados,
    ::testing::Values(Rechazo{"no connection type", [](TSecA& s) { s.UTIP = -1; }, 1},
        Rechazo{"norm 4", [](TSecA& s) { s.NORM = 4; }, 2}, Rechazo{"no area", [](TSecA& s) { s.F = 0; }, 3},
        Rechazo{"no second moments", [](TSecA& s) { s.JMAX = s.JMIN = s.JMED = 0; }, 4},
        Rechazo{"negative second moment", [](TSecA& s) { s.JMIN = -1e-6; }, 4},
        Rechazo{"intermediate radius missing", [](TSecA& s) { s.LM = true; s.JMED = 0; }, 4},
        Rechazo{"E 0", [](TSecA& s) { s.E = 0; }, 5}, Rechazo{"yield 0", [](TSecA& s) { s.SFL = 0; }, 5},
        Rechazo{"factor 0", [](TSecA& s) { s.CONON = 0; }, 6},
        Rechazo{"factor 0 of the tension", [](TSecA& s) { s.NORM = 3; s.CONOP = 0; }, 6},
        Rechazo{"negative length", [](TSecA& s) { s.L2 = -1; }, 9},
        Rechazo{"bolted faces 0", [](TSecA& s) { s.UTIP = 1; s.CARB = 0; s.TAUB = 10000; }, 7},
        Rechazo{"tau 0", [](TSecA& s) { s.UTIP = 1; s.TAUB = 0; }, 7},
        Rechazo{"no thickness for the bolts", [](TSecA& s) { s.UTIP = 1; s.TAUB = 10000; s.T = 0; }, 8},
        Rechazo{"heel gauge 0", [](TSecA& s) {
            // Two faces, one line of three given bolts: the stagger term divides by w = 2 GR - T.
            s.UTIP = 1; s.TAUB = 10000; s.CARB = 2; s.T = 0.8; s.GR = 0.4; s.B = 3;
            s.UNBU = 3; s.UDBU = 1.2; }, 8},
        Rechazo{"gauge 0", [](TSecA& s) {
            // One face, two lines (holes of 0 cm), two given bolts: the term divides by g = B - GR.
            s.UTIP = 1; s.TAUB = 10000; s.T = 0.8; s.GR = 3; s.B = 3; s.UNBU = 2; s.UDBU = 0; }, 8}));

// The angle's connection worked by hand. Leg 6.35 cm, gauge 3.5 cm, thickness 0.635 cm, bolts
// 1.0 to 2.2 cm; project bolts 1.2 to 2.6 cm with 0.2 cm clearance, tau 10000 t/m2, one face, one
// shear plane; bolts list 1.27, 1.59, 1.91 cm; norm 1 (bearing 1.5 x 24000 = 36000 t/m2); force 8 t.
//   1.27 cm: Vs = 10000 pi 0.0127^2 / 4 = 1.26677 t, Vb = 36000 x 0.00635 x 0.0127 = 2.90322 t:
//            n = max(6 + 1, 2 + 1) = 7; hole 1.47, g = 6.35 - 3.5 - 1.8375 = 1.0125 < 1.8375: one
//            line of at most 5. No.
//   1.59 cm: Vs = 1.985565, Vb = 3.63474: n = max(4 + 1, 2 + 1) = 5, one line: fits.
// Group: shear 5 x 1.985565 = 9.927825 t, bearing 5 x 3.63474 = 18.1737 t. Net area (norm 1, one
// line of four or more in one leg): 0.9 (7.68 - 1.79 x 0.635) = 5.889015 cm2, tension capacity
// 24000 x 5.889015e-4 = 14.133636 t, tension coefficient 14.133636 / 5 = 2.82673. Compression: r.med =
// sqrt(20e-8 / 7.68e-4) = 0.0161374 m, L/r = 6.19677, KL/r = 30 + 0.75 x 6.19677 = 34.64758 (end code
// 12), Cc = pi sqrt(2 x 2.1e7 / 24000) = 131.42225, Fa = (1 - 0.5 (34.64758 / 131.42225)^2) 24000 =
// 23165.955 t/m2, capacity 17.791454 t, coefficient 17.791454 / 8 = 2.22393: the member's coefficient.
// The connection holds 9.927825 / 8 = 1.24 times the force; it is the connection's verdict, not part
// of the member's coefficient.
TSecA Angular(int norma)
{
    TSecA s = Miembro(norma);
    s.F = 7.68e-4;
    s.JMED = 20e-8;
    s.LM = true;
    s.L = 0.1;
    s.T = 0.635;
    s.B = 6.35;
    s.GR = 3.5;
    s.SDMI = 1.0;
    s.SDMA = 2.2;
    s.UTIP = 1;
    s.UDMI = 1.2;
    s.UDMA = 2.6;
    s.HOLG = 0.2;
    s.TAUB = 10000;
    s.Diametros = {1.27, 1.59, 1.91};
    s.NN = -8;
    s.NP = 5;
    return s;
}

TEST(BulonesZmx, TheHandWorkedAngleConnection)
{
    TSecA s = Angular(1);
    s.VerificaReticulado();
    ASSERT_EQ(s.CodigoError, 0) << zmx::TextoErrorAcero(s.CodigoError);
    EXPECT_EQ(s.FuerzaUnion, 8);
    EXPECT_EQ(s.UDBU, 1.59);
    EXPECT_EQ(s.UNBU, 5);
    EXPECT_NEAR(s.UCC, 9.927825, 1e-6);
    EXPECT_NEAR(s.UCA, 18.1737, 1e-6);
    EXPECT_NEAR(s.FN, 5.889015, 1e-9);
    EXPECT_NEAR(s.CT, 14.133636, 1e-6);
    EXPECT_TRUE(s.VEU);
    EXPECT_NEAR(s.CC, -17.791454, 1e-6);
    EXPECT_NEAR(s.CSMIN, 17.791454 / 8, 1e-6);
    // The other norms deduct the hole alone: 7.68 - 1.79 x 0.635.
    s = Angular(2);
    s.VerificaReticulado();
    EXPECT_EQ(s.UNBU, 5);
    EXPECT_NEAR(s.FN, 6.54335, 1e-9);
}

TEST(BulonesZmx, GivenBoltsAreHeldToTheForce)
{
    TSecA s = Angular(1);
    s.UNBU = 2;
    s.UDBU = 1.59;
    s.VerificaReticulado();
    ASSERT_EQ(s.CodigoError, 0);
    EXPECT_EQ(s.UNBU, 2);
    EXPECT_NEAR(s.UCC, 2 * 1.985565, 1e-6);
    EXPECT_FALSE(s.VEU) << "two bolts carry 3.97 t of the 8 t";
    EXPECT_TRUE(s.VEC);
    EXPECT_TRUE(s.VET);
    EXPECT_NEAR(s.CSMIN, 17.791454 / 8, 1e-6) << "the member's own coefficient";
    s.UNBU = 5;
    s.VerificaReticulado();
    EXPECT_TRUE(s.VEU);
    EXPECT_NEAR(s.CSMIN, 17.791454 / 8, 1e-6);
}

// The connection's verdict over every way it can end, on the hand-worked angle (8 t; one face,
// one line of at most five bolts of 1.59 cm, each 1.985565 t in shear and 3.63474 t in bearing;
// the profile admits 1.0 to 2.2 cm). Only bolts that were verified, fit and hold pass. Whatever
// the connection, the safety coefficient is the member's own.
struct Veredicto {
    const char* caso;
    void (*cambia)(TSecA&);
    bool pasa;
    int32_t bulones;
    const char* motivo; // part of the window's reason, "" when it passes
};

class VeredictoUnion : public ::testing::TestWithParam<Veredicto> {};

TEST_P(VeredictoUnion, OnlyAVerifiedConnectionThatHoldsPasses)
{
    const Veredicto v = GetParam();
    TSecA s = Angular(1);
    v.cambia(s);
    s.VerificaReticulado();
    ASSERT_EQ(s.CodigoError, 0) << v.caso << ": " << zmx::TextoErrorAcero(s.CodigoError);
    EXPECT_EQ(s.VEU, v.pasa) << v.caso;
    EXPECT_EQ(s.UNBU, v.bulones) << v.caso;
    const std::string motivo = zmx::TextoUnion(s.UTIP, s.VEU, s.UNBU, s.UCC, s.UCA, s.FuerzaUnion);
    if (v.pasa) {
        EXPECT_EQ(motivo, "") << v.caso;
        EXPECT_GT(s.UCC, 0) << v.caso;
        EXPECT_GE(std::min(s.UCC, s.UCA), s.FuerzaUnion) << v.caso;
    } else {
        EXPECT_NE(motivo.find(v.motivo), std::string::npos) << v.caso << ": " << motivo;
    }
    ASSERT_TRUE(s.VEC && s.VET) << v.caso;
    const double miembro = std::min({std::abs(s.CC / s.NN), s.CT / s.NP, 100.0});
    EXPECT_NEAR(s.CSMIN, miembro, 1e-9) << v.caso;
}

INSTANTIATE_TEST_SUITE_P(Casos, VeredictoUnion,
    ::testing::Values(
        Veredicto{"empty bolts table", [](TSecA& s) { s.Diametros.clear(); }, false, 0, "tabla de bulones"},
        Veredicto{"no diameter of the table fits", [](TSecA& s) { s.Diametros = {1.27}; }, false, 0,
                  "tabla de bulones"},
        Veredicto{"too few given bolts", [](TSecA& s) { s.UNBU = 2; s.UDBU = 1.59; }, false, 2, "no resisten"},
        Veredicto{"given bolts without a diameter on a member without force",
                  [](TSecA& s) { s.NN = 0; s.NP = 0; s.UNBU = 2; s.UDBU = 0; }, false, 2, "no resisten"},
        Veredicto{"given diameter the profile does not admit", [](TSecA& s) { s.UNBU = 5; s.UDBU = 2.4; }, false, 5,
                  "no caben"},
        Veredicto{"more given bolts than the line holds", [](TSecA& s) { s.UNBU = 6; s.UDBU = 1.59; }, false, 6,
                  "no caben"},
        Veredicto{"given bolts that hold", [](TSecA& s) { s.UNBU = 5; s.UDBU = 1.59; }, true, 5, ""},
        Veredicto{"chosen bolts that hold", [](TSecA&) {}, true, 5, ""}));

// A project that bolts no connection (no "Uniones" block: UTIP 0) needs none, so the bar's
// connection passes, whatever bolts the record held before: no bolts, no bolt capacities, and the
// gross area for tension, 24000 x 7.68e-4 = 18.432 t against 5 t (3.6864); the compression's
// 17.791454 / 8 = 2.223932 is the smaller coefficient. The window has no reason to show.
TEST(BulonesZmx, AProjectThatBoltsNoConnectionNeedsNone)
{
    TSecA s = Angular(1);
    s.UTIP = 0;
    s.UNBU = 5;
    s.UDBU = 1.59;
    s.UCC = s.UCA = 9;
    s.VerificaReticulado();
    ASSERT_EQ(s.CodigoError, 0) << zmx::TextoErrorAcero(s.CodigoError);
    EXPECT_TRUE(s.VEU);
    EXPECT_EQ(s.UNBU, 0);
    EXPECT_EQ(s.UDBU, 0);
    EXPECT_EQ(s.UCC, 0);
    EXPECT_EQ(s.UCA, 0);
    EXPECT_NEAR(s.FN, 7.68, 1e-12);
    EXPECT_NEAR(s.CT, 18.432, 1e-9);
    EXPECT_TRUE(s.VEC && s.VET);
    EXPECT_NEAR(s.CSMIN, 2.223932, 1e-6);
    EXPECT_EQ(zmx::TextoUnion(s.UTIP, s.VEU, s.UNBU, s.UCC, s.UCA, s.FuerzaUnion), "");
    // A record whose verdicts an earlier check cleared has no connection to explain either.
    EXPECT_EQ(zmx::TextoUnion(0, false, 0, 0, 0, 8), "");
}

TEST(BulonesZmx, NoBoltOfTheListFitsAndTheConnectionFails)
{
    for (const std::vector<double>& lista : {std::vector<double>{}, std::vector<double>{1.27}}) {
        TSecA s = Angular(1);
        s.Diametros = lista;
        s.VerificaReticulado();
        ASSERT_EQ(s.CodigoError, 0);
        EXPECT_EQ(s.UNBU, 0);
        EXPECT_EQ(s.UDBU, 0);
        EXPECT_FALSE(s.VEU);
        EXPECT_NEAR(s.FN, 7.68, 1e-12);
        // The member, on its gross area, keeps its own coefficient.
        EXPECT_NEAR(s.CSMIN, 17.791454 / 8, 1e-6);
    }
}

TEST(BulonesZmx, BothDiameterBoundsAreExclusive)
{
    TSecA s = Angular(1);
    s.SDMI = 1.6;
    s.SDMA = 2.4;
    s.Diametros = {1.6, 2.0, 2.4};
    s.NN = 0;
    s.NP = 0;
    s.VerificaReticulado();
    EXPECT_EQ(s.UDBU, 2.0);
    EXPECT_EQ(s.UNBU, 1) << "no force needs one bolt";
}

// With tau 1 / (pi 1e-4) a bolt of 2 cm carries 1 t in shear; the bearing is made large.
struct Cabida {
    int carb;
    double b, fuerza;
    int lineas, bulones;
    bool cabe;
};

class CabidaBulones : public ::testing::TestWithParam<Cabida> {};

TEST_P(CabidaBulones, FiveBoltsALineOnOneFaceTenOnTwo)
{
    const Cabida c = GetParam();
    TSecA s;
    s.SECC = 1;
    s.CARB = c.carb;
    s.TAUB = 1 / (std::numbers::pi * 1e-4);
    s.SAPL = 1e9;
    s.T = 1;
    s.GR = 3;
    s.B = c.b;
    s.SDMA = s.UDMA = 10;
    s.Diametros = {2};
    s.FuerzaUnion = c.fuerza;
    EXPECT_EQ(s.Lineas(2), c.lineas);
    EXPECT_EQ(s.BulonesNecesarios(2), c.bulones);
    s.UbicaBulones();
    EXPECT_EQ(s.VEU, c.cabe);
    EXPECT_EQ(s.UNBU, c.cabe ? c.bulones : 0);
}

INSTANTIATE_TEST_SUITE_P(Casos, CabidaBulones,
    ::testing::Values(Cabida{1, 6, 4.5, 1, 5, true}, Cabida{1, 6, 5.5, 1, 6, false},
        Cabida{2, 12, 19.5, 2, 20, true}, Cabida{2, 12, 20.5, 2, 21, false}, Cabida{1, 0, 0, 1, 1, true}));

TEST(BulonesZmx, AForceThatIsAnExactMultipleNeedsOneBoltMore)
{
    TSecA s = Angular(1);
    s.SECC = 1;
    s.SAPL = 1e9;
    const double corte = s.TAUB * std::numbers::pi * 0.02 * 0.02 / 4;
    s.FuerzaUnion = 3 * corte;
    EXPECT_EQ(s.BulonesNecesarios(2), 4);
}

TEST(BulonesZmx, TheSecondLineNeedsAQuarterMoreThanAHoleBetweenTheLines)
{
    TSecA s;
    s.GR = 3;
    s.B = 8; // g = 8 - 3 - 2.5 = 2.5 = 1.25 h for a hole of 2 cm
    EXPECT_EQ(s.Lineas(2), 2);
    s.B = 7.99;
    EXPECT_EQ(s.Lineas(2), 1);
}

// Two faces, two staggered lines, norm 1: hole 1.79, leg 10, gauge 3.5, thickness 0.8, area 12:
// g = 10 - 3.5 - 2.2375 = 4.2625, s = sqrt(4.475^2 - 4.2625^2) = 1.362615, w = 7 - 0.8 = 6.2.
//   4 bolts: 12 - 4 x 1.79 x 0.8 + s^2 0.8 (2/g + 1/w) / 4 = 6.506132
//   3 bolts: 12 - 3 x 1.79 x 0.8 + s^2 0.8 (1/g + 1/w) / 4 = 7.851013
// With lines so far apart that g > 2.5 h the stagger is 0 and only the holes count.
TEST(AreaNetaZmx, StaggeredLinesAddTheirStepsUnderNorm1)
{
    TSecA s;
    s.NORM = 1;
    s.CARB = 2;
    s.F = 12e-4;
    s.T = 0.8;
    s.GR = 3.5;
    s.B = 10;
    s.HOLG = 0.2;
    s.UDBU = 1.59;
    s.UNBU = 4;
    s.AreaNeta();
    EXPECT_NEAR(s.FN, 6.506132, 1e-6);
    s.UNBU = 3;
    s.AreaNeta();
    EXPECT_NEAR(s.FN, 7.851013, 1e-6);
    s.NORM = 2;
    s.AreaNeta();
    EXPECT_NEAR(s.FN, 12 - 3 * 1.79 * 0.8, 1e-9);
    s.NORM = 1;
    s.UNBU = 4;
    s.B = 20;
    s.AreaNeta();
    EXPECT_NEAR(s.FN, 12 - 4 * 1.79 * 0.8, 1e-9);
    EXPECT_EQ(s.CodigoError, 0);
}

// Hole 2 cm, thickness 1 cm, area 20 cm2: the rows of the net-area table without stagger terms.
TEST(AreaNetaZmx, TheRowsWithoutStagger)
{
    struct Fila {
        int carb, n;
        double b, norma1, otras;
    };
    const Fila filas[] = {
        {1, 1, 6, 20.0 / 2 - 2, 18},       // one face, one line, one bolt
        {1, 2, 6, 0.8 * 18, 18},           // two or three
        {1, 4, 6, 0.9 * 18, 18},           // four or more
        {1, 1, 20, 20.0 / 2 - 2, 18},      // one face, two lines, one bolt
        {2, 2, 6, 16, 16},                 // two faces, one line, up to two
        {2, 2, 20, 16, 16},                // two faces, two lines, up to two
    };
    for (const Fila& f : filas) {
        for (int norma : {1, 3}) {
            TSecA s;
            s.NORM = norma;
            s.CARB = f.carb;
            s.F = 20e-4;
            s.T = 1;
            s.GR = 3;
            s.B = f.b;
            s.UDBU = 2;
            s.UNBU = f.n;
            s.AreaNeta();
            EXPECT_NEAR(s.FN, norma == 1 ? f.norma1 : f.otras, 1e-12) << f.carb << " " << f.n << " " << f.b;
        }
    }
}

} // namespace
