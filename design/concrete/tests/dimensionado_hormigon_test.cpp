#include "design/concrete/dimensionado_hormigon.h"

#include "structure/data/esquemas_portico.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <string>

namespace {

using shared::EstacionesBarra;
using shared::Fila;
using shared::TSecH;

using Perfil = std::function<double(int s)>;

double cero(int) { return 0; }

// A model whose station values a test writes: every bar of 5 m, concrete 175 and steel 4200
// kg/cm2 (1750 and 42000 t/m2).
class ModeloFalso : public shared::ModeloHormigon {
public:
    int barras = 1, hipotesis = 1;
    double br = 1750, bs = 42000, z = 0, zi = 0, zj = 0, largo = 5;
    std::map<int, bool> sismica;
    shared::FactoresSismicos columna{1, 1}, viga{1, 1};

    void Pon(int h, int b, const Perfil& m, const Perfil& n, const Perfil& q)
    {
        for (int s = 1; s <= EstacionesBarra; ++s) {
            M_[{h, b, s}] = m(s);
            N_[{h, b, s}] = n(s);
            Q_[{h, b, s}] = q(s);
        }
    }

    int NumBarras() const override { return barras; }
    int NumHipotesis() const override { return hipotesis; }
    double Momento(int h, int b, int s) const override { return M_.at({h, b, s}); }
    double Normal(int h, int b, int s) const override { return N_.at({h, b, s}); }
    double Corte(int h, int b, int s) const override { return Q_.at({h, b, s}); }
    double Br(int) const override { return br; }
    double Bs(int) const override { return bs; }
    double FactorSismico() const override { return z; }
    bool Sismica(int h) const override { return sismica.count(h) && sismica.at(h); }
    shared::FactoresSismicos Factores(int, bool c) const override { return c ? columna : viga; }
    void ZonasExtremas(int, double& i, double& j) const override
    {
        i = zi;
        j = zj;
    }
    double LongBarra(int) const override { return largo; }

private:
    std::map<std::array<int, 3>, double> M_, N_, Q_;
};

Fila Registro(const char* tipo, double b, double d, double b0, double d0, double h, double hp, const char* vico = "?")
{
    Fila f(ktx::EsquemaKtx(ktx::TablaKtx::DIMH));
    f.Pon("barr", 1).Pon("desc", 1).Pon("long", 5.0).Pon("tipo", tipo).Pon("vico", vico);
    f.Pon("par1", b).Pon("par2", d).Pon("par3", b0).Pon("par4", d0).Pon("par5", h).Pon("par6", hp);
    return f;
}

// A rectangle 20 x 50 cm with its steel 3 cm inside either face.
Fila Rectangulo(const char* vico = "?") { return Registro("R", 0.20, 0.50, 0, 0, 0.47, 0.03, vico); }

// The section alone, as the design loads it: the oracle of one case.
TSecH Oraculo(double M, double N, double Q, bool columna = false)
{
    TSecH s;
    s.b = 20;
    s.d = 50;
    s.h = 47;
    s.Hp = 3;
    s.Columna = columna;
    s.BetaR = 175;
    s.BetaS = s.BetaSp = 4200;
    shared::DisenaSeccion(s, "R", M, N, Q, shared::Estribos::SiHacenFalta);
    return s;
}

TEST(ValidaGeometria, ARecordIsUsableOnlyWithAKnownTypeAndConsistentDepths)
{
    struct Caso {
        const char* nombre;
        Fila f;
        bool valida;
    };
    const Caso casos[] = {
        {"rectangle", Rectangulo(), true},
        {"unknown type", Registro("X", 0.2, 0.5, 0, 0, 0.47, 0.03), false},
        {"no type", Registro("", 0.2, 0.5, 0, 0, 0.47, 0.03), false},
        {"no width", Registro("R", 0, 0.5, 0, 0, 0.47, 0.03), false},
        {"effective depth not below the depth", Registro("R", 0.2, 0.5, 0, 0, 0.5, 0.03), false},
        {"no effective depth", Registro("R", 0.2, 0.5, 0, 0, 0, 0.03), false},
        {"no cover of the top steel", Registro("R", 0.2, 0.5, 0, 0, 0.47, 0), false},
        {"T", Registro("T", 0.8, 0.1, 0.2, 0.6, 0.57, 0.03), true},
        {"T measured against its total depth", Registro("T", 0.8, 0.1, 0.2, 0.6, 0.5, 0.03), true},
        {"T effective depth below the flange only", Registro("T", 0.8, 0.1, 0.2, 0.6, 0.6, 0.03), false},
        {"T web wider than the flange", Registro("T", 0.2, 0.1, 0.3, 0.6, 0.57, 0.03), false},
        {"T flange as deep as the section", Registro("T", 0.8, 0.6, 0.2, 0.6, 0.57, 0.03), false},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(shared::ValidaGeometria(c.f), c.valida) << c.nombre;
}

TEST(ClasificaVigaColumna, ABarIsAColumnWhenOneHypothesisCompressesAllItsStations)
{
    // Limit of the seismic rule: 0.12 x 0.2 x 0.5 x 1750 = 21 t.
    struct Caso {
        const char* nombre;
        Fila f;
        Perfil m, n;
        bool sismica;
        const char* vico;
    };
    const auto constante = [](double v) { return [v](int) { return v; }; };
    const Caso casos[] = {
        // e = 1 / 10 m on d = 0.5: e / d = 0.2.
        {"compressed everywhere", Rectangulo(), constante(1), constante(-10), false, "C"},
        {"tension counts too", Rectangulo(), constante(1), constante(10), false, "C"},
        // e / d = 4 at every station.
        {"eccentric", Rectangulo(), constante(20), constante(-10), false, "V"},
        {"one station without force", Rectangulo(), constante(0),
         [](int s) { return s == 7 ? 0.001 : -10.0; }, false, "V"},
        {"a web makes a beam", Registro("T", 0.8, 0.1, 0.2, 0.6, 0.57, 0.03), constante(0), constante(-100), false,
         "V"},
        // 1.75 x 12 = 21 is not above the limit; 1.75 x 12.1 is.
        {"seismic at the limit", Rectangulo(), constante(0), constante(-12), true, "V"},
        {"seismic above the limit", Rectangulo(), constante(100), constante(-12.1), true, "C"},
    };
    for (const Caso& c : casos) {
        ModeloFalso m;
        m.hipotesis = 2;
        m.Pon(1, 1, c.m, c.n, cero);
        m.Pon(2, 1, cero, cero, cero);
        shared::TDimensionadoHormigon d(m);
        d.Sismica = c.sismica;
        Fila f = c.f;
        d.ClasificaVigaColumna(f);
        EXPECT_EQ(f.Txt("vico"), c.vico) << c.nombre;
    }
}

TEST(ClasificaVigaColumna, AnyHypothesisCanMakeTheColumn)
{
    ModeloFalso m;
    m.hipotesis = 3;
    m.Pon(1, 1, cero, cero, cero);
    m.Pon(2, 1, cero, cero, cero);
    m.Pon(3, 1, [](int) { return 0.5; }, [](int) { return -30.0; }, cero);
    shared::TDimensionadoHormigon d(m);
    Fila f = Rectangulo();
    d.ClasificaVigaColumna(f);
    EXPECT_EQ(f.Txt("vico"), "C");
}

TEST(AdoptaArmadura, EqualAreasTakeTheTopFaceOnEveryPath)
{
    TSecH s;
    s.Fs = s.Fi = 3.39;
    s.N1Sup = 3;
    s.D1Sup = 12;
    s.N2Sup = 0;
    s.D2Sup = 10;
    s.N1Inf = 2;
    s.D1Inf = 12;
    s.N2Inf = 1;
    s.D2Inf = 10;
    s.Ramas = 2;
    s.DiamEstribo = 6;
    s.Separacion = 20;
    EXPECT_TRUE(shared::GobiernaSuperior(s));
    Fila f = Rectangulo();
    shared::AdoptaArmadura(f, "t", s);
    EXPECT_EQ(f.Ent("n1t"), 3);
    EXPECT_EQ(f.Ent("d1t"), 12);
    // No second group: no second diameter either.
    EXPECT_EQ(f.Ent("n2t"), 0);
    EXPECT_EQ(f.Ent("d2t"), 0);
    EXPECT_EQ(f.Ent("nqt"), 2);
    EXPECT_EQ(f.Ent("dqt"), 6);
    EXPECT_EQ(f.Num("cqt"), 20.0);
    s.Fi = 3.40;
    EXPECT_FALSE(shared::GobiernaSuperior(s));
    shared::AdoptaArmadura(f, "i", s);
    EXPECT_EQ(f.Ent("n1i"), 2);
    EXPECT_EQ(f.Ent("n2i"), 1);
    EXPECT_EQ(f.Ent("d2i"), 10);
}

// A beam fixed at both ends under 2 t/m over 5 m: M = q L^2 / 12 (-1 + 6 x - 6 x^2) and
// Q = q L (1/2 - x) at x = (s - 1) / 10, in hypothesis 1 and, 1.5 times, in hypothesis 2.
class VigaEmpotrada : public ::testing::Test {
protected:
    static constexpr double q = 2, L = 5;
    ModeloFalso m;

    static Perfil Momento(double f)
    {
        return [f](int s) {
            const double x = (s - 1) / 10.0;
            return f * q * L * L / 12 * (-1 + 6 * x - 6 * x * x);
        };
    }
    static Perfil Corte(double f)
    {
        return [f](int s) { return f * q * L * (0.5 - (s - 1) / 10.0); };
    }

    void SetUp() override
    {
        m.hipotesis = 2;
        m.Pon(1, 1, Momento(1), cero, Corte(1));
        m.Pon(2, 1, Momento(1.5), cero, Corte(1.5));
    }
};

TEST_F(VigaEmpotrada, TheEndsTheSpanAndTheShearZonesTakeTheirGoverningCases)
{
    shared::TDimensionadoHormigon d(m);
    Fila f = Rectangulo();
    d.DimensionaUna(f);
    EXPECT_EQ(f.Txt("tipo"), "R");
    EXPECT_EQ(f.Num("par5"), 0.47);
    EXPECT_EQ(f.Txt("vico"), "V");
    EXPECT_EQ(f.Ent("veri"), 1);
    // Hypothesis 2 governs: -1.5 x 2 x 25 / 12 = -6.25 tm at the ends, +3.125 at mid-span.
    EXPECT_DOUBLE_EQ(f.Num("mi"), -6.25);
    EXPECT_DOUBLE_EQ(f.Num("mj"), -6.25);
    EXPECT_DOUBLE_EQ(f.Num("mt"), 3.125);
    const TSecH apoyo = Oraculo(-6.25, 0, 7.5);
    const TSecH tramo = Oraculo(3.125, 0, 0);
    // A negative moment needs top steel, a positive one bottom steel.
    EXPECT_NEAR(f.Num("fi"), apoyo.Fs, 0.005);
    EXPECT_EQ(f.Ent("n1i"), apoyo.N1Sup);
    EXPECT_EQ(f.Ent("d1i"), apoyo.D1Sup);
    EXPECT_NEAR(f.Num("ft"), tramo.Fi, 0.005);
    EXPECT_EQ(f.Ent("n1t"), tramo.N1Inf);
    // Shear: 1.5 x 2 x 5 / 2 = 7.5 t at either end; in the span the first of the equal stresses
    // of stations 4 and 8, 1.5 x 10 x 0.2 = 3 t.
    EXPECT_DOUBLE_EQ(f.Num("qi"), 7.5);
    EXPECT_DOUBLE_EQ(f.Num("qj"), -7.5);
    EXPECT_DOUBLE_EQ(f.Num("qt"), 3.0);
    EXPECT_NEAR(f.Num("t0i"), apoyo.Tau0, 0.05);
    EXPECT_NEAR(f.Num("fqi"), apoyo.Fq, 0.005);
    EXPECT_EQ(f.Ent("nqi"), apoyo.Ramas);
    EXPECT_EQ(f.Ent("dqi"), apoyo.DiamEstribo);
    EXPECT_EQ(f.Num("cqi"), apoyo.Separacion);
    EXPECT_GT(f.Ent("nqi"), 0);
    // Each face of each station takes the hypothesis that needs more of its steel, the first of
    // two that need the same (none, on the face in compression); the shear the larger stress.
    const auto primeraMayor = [](double v1, double v2) { return v2 > v1 ? 2 : 1; };
    for (int s = 1; s <= EstacionesBarra; ++s) {
        const TSecH h1 = Oraculo(Momento(1)(s), 0, Corte(1)(s));
        const TSecH h2 = Oraculo(Momento(1.5)(s), 0, Corte(1.5)(s));
        const shared::TEnvolventeEstacion& e = d.Envolvente(1, s);
        EXPECT_EQ(e.HipSup, primeraMayor(h1.Fs, h2.Fs)) << s;
        EXPECT_EQ(e.HipInf, primeraMayor(h1.Fi, h2.Fi)) << s;
        EXPECT_EQ(e.HipCorte, primeraMayor(h1.Tau0, h2.Tau0)) << s;
        EXPECT_DOUBLE_EQ(e.MSup, Momento(e.HipSup == 1 ? 1 : 1.5)(s)) << s;
        EXPECT_DOUBLE_EQ(e.QCorte, Corte(e.HipCorte == 1 ? 1 : 1.5)(s)) << s;
    }
    EXPECT_EQ(d.Envolvente(1, 1).HipSup, 2);
    EXPECT_EQ(d.Envolvente(1, 6).HipInf, 2);
}

TEST_F(VigaEmpotrada, TheEndMomentsMoveToTheSupportFacesOnlyInTheDesign)
{
    // zi = 0.25 m and zj = 0.5 m of 5 m: half and all of the way to stations 2 and 10, where
    // M = 1.5 x 25 / 6 x (-1 + 0.6 - 0.06) = -2.875 tm.
    m.zi = 0.25;
    m.zj = 0.5;
    shared::TDimensionadoHormigon d(m);
    Fila f = Rectangulo("V");
    d.DimensionaBarra(f);
    EXPECT_DOUBLE_EQ(f.Num("mi"), -6.25 + (-2.875 + 6.25) * 0.5);
    EXPECT_DOUBLE_EQ(f.Num("mj"), -2.875);
    EXPECT_DOUBLE_EQ(d.Envolvente(1, 1).MSup, -4.5625);
    EXPECT_DOUBLE_EQ(d.Envolvente(1, 11).MSup, -2.875);
    d.CargaBarra(f);
    EXPECT_DOUBLE_EQ(d.Envolvente(1, 1).MSup, -6.25);
    EXPECT_DOUBLE_EQ(d.Envolvente(1, 11).MSup, -6.25);
}

TEST_F(VigaEmpotrada, ASeismicHypothesisScalesMomentAndShearButNeverTheAxialForce)
{
    m.Pon(2, 1, Momento(1.5), [](int) { return -1.0; }, Corte(1.5));
    m.sismica[2] = true;
    m.viga = {2, 3};
    m.columna = {5, 7};
    for (const char* vico : {"V", "C"}) {
        shared::TDimensionadoHormigon d(m);
        Fila f = Rectangulo(vico);
        d.DimensionaBarra(f);
        const shared::FactoresSismicos k = std::string(vico) == "C" ? m.columna : m.viga;
        const shared::TEnvolventeEstacion& e = d.Envolvente(1, 1);
        ASSERT_EQ(e.HipSup, 2) << vico;
        EXPECT_DOUBLE_EQ(e.MSup, -6.25 * k.M) << vico;
        EXPECT_DOUBLE_EQ(e.NSup, -1.0) << vico;
        EXPECT_DOUBLE_EQ(f.Num("mi"), -6.25 * k.M) << vico;
        EXPECT_DOUBLE_EQ(f.Num("ni"), -1.0) << vico;
        EXPECT_DOUBLE_EQ(f.Num("qi"), 7.5 * k.Q) << vico;
    }
}

TEST_F(VigaEmpotrada, AShearTheSectionCannotTakeFailsTheBarAndShows)
{
    // 40 t at station 5: 40000 / (20 x 0.85 x 47) is about 50 kg/cm2, above zone 3 of concrete 175.
    m.Pon(2, 1, Momento(1.5), cero, [](int s) { return s == 5 ? 40.0 : Corte(1.5)(s); });
    ASSERT_EQ(Oraculo(Momento(1.5)(5), 0, 40).Zona, 4);
    // A beam ranks shears by stress, a column by shear steel: for either, the failing case governs.
    for (const char* vico : {"V", "C"}) {
        shared::TDimensionadoHormigon d(m);
        Fila f = Rectangulo(vico);
        d.DimensionaBarra(f);
        EXPECT_EQ(f.Ent("veri"), 0) << vico;
        EXPECT_DOUBLE_EQ(f.Num("qt"), 40.0) << vico;
        EXPECT_DOUBLE_EQ(f.Num("fqt"), -1.0) << vico;
        EXPECT_EQ(f.Ent("nqt"), 0) << vico;
        EXPECT_DOUBLE_EQ(d.Envolvente(1, 5).QCorte, 40.0) << vico;
        // The bars fit everywhere: only the shear fails the bar.
        for (const char* x : {"i", "j", "t"})
            EXPECT_GT(f.Ent(std::string("n1") + x), 0) << vico << x;
    }
}

TEST_F(VigaEmpotrada, ASectionWhollyInTensionStillGovernsTheShearOfItsZone)
{
    // Station 2 of hypothesis 2 pulled by 20 t with a small moment: no nominal stress (10000), a
    // principal stress above the nominal stresses of stations 1 and 3.
    m.Pon(2, 1, [](int s) { return s == 2 ? 0.1 : Momento(1.5)(s); }, [](int s) { return s == 2 ? 20.0 : 0.0; },
          [](int s) { return s == 2 ? 12.0 : Corte(1.5)(s); });
    const TSecH traccionada = Oraculo(0.1, 20, 12);
    ASSERT_EQ(traccionada.Tau0, 10000);
    ASSERT_GT(traccionada.TauP, Oraculo(-6.25, 0, 7.5).Tau0);
    shared::TDimensionadoHormigon d(m);
    Fila f = Rectangulo("V");
    d.DimensionaBarra(f);
    EXPECT_DOUBLE_EQ(f.Num("qi"), 12.0);
    EXPECT_DOUBLE_EQ(f.Num("t0i"), 10000.0);
    EXPECT_NEAR(f.Num("fqi"), traccionada.Fq, 0.005);
    EXPECT_EQ(f.Ent("veri"), traccionada.Verificada() ? 1 : 0);
    EXPECT_DOUBLE_EQ(d.Envolvente(1, 2).QCorte, 12.0);
    EXPECT_DOUBLE_EQ(d.Envolvente(1, 2).NCorte, 20.0);
}

TEST_F(VigaEmpotrada, APositionWithoutShearSteelStoresNoStirrups)
{
    // No shear near end i: nothing to reinforce there, while end j needs stirrups.
    for (int h = 1; h <= 2; ++h)
        m.Pon(h, 1, Momento(h == 1 ? 1 : 1.5), cero, [](int s) { return s <= 3 ? 0.0 : Corte(1.5)(s); });
    shared::TDimensionadoHormigon d(m);
    Fila f = Rectangulo("V");
    d.DimensionaBarra(f);
    EXPECT_DOUBLE_EQ(f.Num("fqi"), 0.0);
    EXPECT_EQ(f.Ent("nqi"), 0);
    EXPECT_EQ(f.Ent("dqi"), 0);
    EXPECT_EQ(f.Num("cqi"), 0.0);
    EXPECT_GT(f.Ent("nqj"), 0);
    EXPECT_EQ(f.Ent("veri"), 1);
}

TEST_F(VigaEmpotrada, BarsThatDoNotFitAtOneStationFailTheBar)
{
    m.Pon(1, 1, [](int s) { return s == 4 ? 60.0 : Momento(1)(s); }, cero, Corte(1));
    ASSERT_GT(Oraculo(60, 0, Corte(1)(4)).ErrorInf, 0);
    shared::TDimensionadoHormigon d(m);
    Fila f = Rectangulo("V");
    d.DimensionaBarra(f);
    EXPECT_EQ(f.Ent("veri"), 0);
    EXPECT_DOUBLE_EQ(d.Envolvente(1, 4).MInf, 60.0);
}

TEST_F(VigaEmpotrada, ABarDesignedAgainHoldsNothingOfItsEarlierDesign)
{
    shared::TDimensionadoHormigon d(m);
    Fila f = Rectangulo("V");
    d.DimensionaBarra(f);
    ASSERT_EQ(d.Envolvente(1, 6).HipInf, 2);
    // A concrete without strength admits no design at all.
    m.br = 0;
    d.DimensionaBarra(f);
    EXPECT_EQ(f.Ent("veri"), 0);
    for (int s = 1; s <= EstacionesBarra; ++s) {
        const shared::TEnvolventeEstacion& e = d.Envolvente(1, s);
        EXPECT_EQ(e.HipSup + e.HipInf + e.HipCorte, 0) << s;
        EXPECT_EQ(e.MSup, 0.0) << s;
        EXPECT_EQ(e.QCorte, 0.0) << s;
    }
    EXPECT_EQ(f.Num("fi"), 0.0);
    EXPECT_EQ(f.Ent("n1i"), 0);
}

TEST_F(VigaEmpotrada, AColumnTakesTheLargestSteelOfAnyStationAndTheLargestShearSteel)
{
    shared::TDimensionadoHormigon d(m);
    Fila f = Rectangulo("C");
    d.DimensionaBarra(f);
    double mayor = 0, fq = -1;
    for (int h = 1; h <= 2; ++h)
        for (int s = 1; s <= EstacionesBarra; ++s) {
            const TSecH o = Oraculo(Momento(h == 1 ? 1 : 1.5)(s), 0, Corte(h == 1 ? 1 : 1.5)(s), true);
            mayor = std::max({mayor, o.Fs, o.Fi});
            fq = std::max(fq, o.Fq);
        }
    EXPECT_NEAR(f.Num("ft"), mayor, 0.005);
    EXPECT_NEAR(f.Num("fqt"), fq, 0.005);
}

TEST(PredimensionaBarra, AnUnusableSectionBecomesARectangleForTheLargestForces)
{
    // The largest moment is 10 tm without axial force: 25 x 50 cm for concrete 175 and steel
    // 4200 (the cube root of 200 x 40.64 x 10 plus 3 cm is 46.3, up to 50; a beam is half as
    // wide).
    ModeloFalso m;
    m.hipotesis = 2;
    m.Pon(1, 1, [](int s) { return s == 3 ? -10.0 : 1.0; }, cero, cero);
    m.Pon(2, 1, [](int s) { return 0.5 * s; }, cero, cero);
    shared::TDimensionadoHormigon d(m);
    Fila f = Registro("T", 0.2, 0.5, 0.3, 0.2, 0.6, 0.03);
    ASSERT_FALSE(shared::ValidaGeometria(f));
    d.DimensionaUna(f);
    EXPECT_EQ(f.Txt("tipo"), "R");
    EXPECT_DOUBLE_EQ(f.Num("par1"), 0.25);
    EXPECT_DOUBLE_EQ(f.Num("par2"), 0.50);
    EXPECT_EQ(f.Num("par3"), 0.0);
    EXPECT_EQ(f.Num("par4"), 0.0);
    EXPECT_DOUBLE_EQ(f.Num("par5"), 0.47);
    EXPECT_DOUBLE_EQ(f.Num("par6"), 0.03);
    EXPECT_EQ(f.Txt("vico"), "V");
    EXPECT_EQ(f.Ent("veri"), 1);
}

TEST(DisenaSeccion, ASectionThatAdmitsNoDesignHoldsNoSteelAndFailsEverything)
{
    TSecH s;
    s.b = 20;
    s.d = 50;
    s.h = 47;
    s.Hp = 3;
    s.BetaR = 0;
    s.BetaS = s.BetaSp = 4200;
    s.Ramas = 3;
    EXPECT_FALSE(shared::DisenaSeccion(s, "R", 5, 0, 5, shared::Estribos::Siempre));
    EXPECT_EQ(s.Fs + s.Fi, 0.0);
    EXPECT_GT(s.ErrorSup, 0);
    EXPECT_GT(s.ErrorInf, 0);
    EXPECT_EQ(s.Fq, -1.0);
    EXPECT_EQ(s.Ramas, 0);
    EXPECT_FALSE(s.Verificada());
}

} // namespace
