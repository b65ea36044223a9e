/*
 * Drives the steel check of the frame against the real project tables: profiles are put in the ACE
 * table, ArmaDimA builds the DIMA records from the model, and the checks then write their results
 * into those records. One fixture calculates a portal frame from a project file and compares the
 * stored results with a separate search over the section check. The other writes the bar forces by
 * hand, so that the expected figures can be worked out on paper. Results are read from the current
 * DIMA record, so a test must stand on the right bar before it reads or checks.
 */
#include "frame/steel/ktx_dima.h"

#include "frame/data/ktx_transferencias.h"
#include "platform/core/field.h"
#include "structure/data/tests/proyecto_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using ktx::TablaKtx;

struct Perfil {
    int grupo, codigo;
    // In the units of the profile table: cm2, cm4 and cm. Both the check and Gobierna divide by
    // 1e4, 1e8 and 100 to reach metres.
    double f, jmax, jmin, y;
    int stip;
    const char* desc;
};

class Acero : public datatest::Proyecto {
protected:
    void SetUp() override
    {
        datatest::Proyecto::SetUp();
        dm->AbreTablas();
    }
    void TearDown() override
    {
        // The checker holds references to the data module and its tables, so it goes before they
        // are closed.
        dima.reset();
        dm->CierraTablas();
        datatest::Proyecto::TearDown();
    }

    void Agrega(const Perfil& p)
    {
        shared::TablaTrabajo& ace = dm->Tabla(TablaKtx::ACE);
        shared::Fila f(ace.Esquema());
        f.Pon("grupo", p.grupo).Pon("nomb", p.codigo).Pon("f", p.f).Pon("jmax", p.jmax).Pon("jmin", p.jmin);
        // One distance serves both fibres, so every test profile is symmetric and the swap of the
        // fibres by "inv" changes no stress.
        f.Pon("ys", p.y).Pon("yi", p.y).Pon("stip", p.stip).Pon("desc", p.desc);
        ace.Agrega(f);
    }

    platform::TDataSet& ds() { return dm->Tabla(TablaKtx::DIMA).DataSet(); }
    // Reads the current record, and so whatever bar the last move or check left the table on.
    double num(const char* campo) { return ds().FieldByName(campo).AsFloat(); }
    int ent(const char* campo) { return static_cast<int>(ds().FieldByName(campo).AsInteger()); }

    // The smallest safety factor of a bar with a profile over every station of every steel
    // hypothesis, straight from the section check: the factor, hypothesis, M and N.
    struct Caso {
        // The same start as in buscaCaso: h stays 0 unless some case gives a factor below 1000.
        double cs = 1000;
        int h = 0;
        double M = 0, N = 0;
    };
    // A second search written apart from buscaCaso, to compare with it. It does not leave out
    // hypotheses without a steel factor: their CS of 0 would win at once, so it suits only models
    // where each hypothesis has a positive factor.
    Caso Gobierna(int barra, const Perfil& p, double sfl, double l, double l2)
    {
        const ktx::TKantra& m = modelo();
        shared::TSecA s;
        s.SigmaF = sfl;
        s.Tipo = p.stip;
        s.F = p.f / 1e4;
        s.Jmax = p.jmax / 1e8;
        s.Jmin = p.jmin / 1e8;
        s.Ys = s.Yi = p.y / 100;
        s.Norma = m.ParAcero.NORM;
        s.L = l;
        s.L2 = l2;
        Caso c;
        for (int h = 1; h <= m.NumHipotesis; ++h)
            for (int j = 1; j <= 11; ++j) {
                // Row 1 of the bar results is the moment and row 3 the normal force, at stations 1
                // to 11, as buscaCaso reads them.
                s.M = m.ResBarra(h, barra).at(1, j);
                s.N = m.ResBarra(h, barra).at(3, j);
                s.FactorCaso = m.FactorHipAcero[h];
                s.Verifica();
                // Strictly smaller, so that the earliest case wins a tie here too; otherwise the
                // hypothesis compared with "hc" could differ.
                if (s.CS < c.cs)
                    c = {s.CS, h, s.M, s.N};
            }
        return c;
    }

    std::unique_ptr<ktx::DimensionaAcero> dima;
};

// The column tests take kIpn[2], the IPN 200 with code 3, by position: a new row belongs at the
// end.
const std::vector<Perfil> kIpn = {
    {1, 1, 10.6, 171, 12.2, 5, 1, "IPN 100"},
    {1, 2, 18.3, 573, 35.2, 7, 1, "IPN 140"},
    {1, 3, 33.5, 2140, 117, 10, 1, "IPN 200"},
};
// The rows are out of order on purpose, while the codes follow the area (1 is 15 cm2, 5 is 115
// cm2). A choice that went by table order would begin with code 4 and be noticed.
const std::vector<Perfil> kTubos = {
    {2, 4, 95.0, 9000, 9000, 12.5, 2, "TUBO 250x250x10"},
    {2, 1, 15.0, 226, 226, 5, 2, "TUBO 100x100x4"},
    {2, 3, 60.0, 3700, 3700, 10, 2, "TUBO 200x200x8"},
    {2, 2, 36.0, 1400, 1400, 8, 2, "TUBO 160x160x6"},
    {2, 5, 115.0, 16000, 16000, 15, 2, "TUBO 300x300x10"},
};

class PorticoAcero : public Acero {
protected:
    void SetUp() override
    {
        Acero::SetUp();
        for (const auto* lista : {&kIpn, &kTubos})
            for (const Perfil& p : *lista)
                Agrega(p);
        // The profiles are already in the table here: the records are built and checked against
        // them further down.
        textoProyecto = std::string(KTX_SOURCE_DIR) + "/testdata/ktx/PORTICO_ACERO.KTX";
        Calcula();
        // One record for each of the three bars: columns 1 and 3, beam 2.
        ASSERT_EQ(dm->ArmaDimA(), 3);
        dima = std::make_unique<ktx::DimensionaAcero>(*dm, modelo());
        dima->VerificaTodas();
    }
    // Leaves the table on the record of bar b. FAIL only leaves this helper, so after a miss the
    // calling test goes on with the table at its end.
    void irABarra(int b)
    {
        for (ds().First(); !ds().Eof(); ds().Next())
            if (ent("barr") == b)
                return;
        FAIL() << "no record of bar " << b;
    }
};

TEST_F(PorticoAcero, EveryColumnCheckEqualsTheSectionCheckOfItsGoverningCase)
{
    // The rule set is written as 1 in the section check below, so the project must really use it.
    EXPECT_EQ(modelo().ParAcero.NORM, 1);
    for (int b : {1, 3}) {
        irABarra(b);
        ASSERT_EQ(ent("sg"), 1);
        ASSERT_EQ(ent("sc"), 3);
        const Caso c = Gobierna(b, kIpn[2], 24000, 4, 4);
        ASSERT_GT(c.h, 0);
        EXPECT_EQ(ent("hc"), c.h);
        EXPECT_EQ(ent("ht"), c.h);
        EXPECT_NEAR(num("mc"), c.M, 1e-4);
        EXPECT_NEAR(num("nc"), c.N, 1e-4);
        EXPECT_NEAR(num("csmin"), c.cs, 1e-3);
        // The stored stresses are those of the section check on that case as the record keeps it
        // (its forces to four decimals), to the three decimals they are stored with: a check of the
        // stored case finds them again.
        shared::TSecA s;
        s.SigmaF = 24000;
        s.Tipo = 1;
        // The IPN 200 row in metres: 33.5 cm2 is 33.5e-4 m2, 2140 cm4 is 2140e-8 m4.
        s.F = 33.5e-4;
        s.Jmax = 2140e-8;
        s.Jmin = 117e-8;
        s.Ys = s.Yi = 0.1;
        s.Norma = 1;
        s.L = s.L2 = 4;
        s.FactorCaso = modelo().FactorHipAcero[c.h];
        s.M = num("mc");
        s.N = num("nc");
        s.Verifica();
        EXPECT_NEAR(num("smc"), s.SigmaMin, 1e-3);
        EXPECT_NEAR(num("smt"), s.SigmaMax, 1e-3);
        EXPECT_NEAR(num("sac"), s.SigmaAdmC, 1e-2);
        EXPECT_NEAR(num("sat"), s.SigmaAdmT, 1e-2);
        EXPECT_NEAR(num("lr"), s.Lambda, 1e-2);
        EXPECT_NEAR(num("klr"), s.Omega, 1e-2);
        EXPECT_EQ(ds().FieldByName("vec").AsBoolean(), s.Calculado == 1);
        EXPECT_EQ(ds().FieldByName("vef").AsBoolean(), s.Verificado == 1);
    }
}

TEST_F(PorticoAcero, TheBeamTakesTheLightestTubeThatPasses)
{
    // Independent choice: the tubes by ascending area, each checked over every case.
    std::vector<Perfil> tubos = kTubos;
    std::sort(tubos.begin(), tubos.end(), [](const Perfil& a, const Perfil& b) { return a.f < b.f; });
    const Perfil* esperado = nullptr;
    for (const Perfil& p : tubos)
        if (Gobierna(2, p, 24000, 6, 6).cs > 1) {
            // Points into the local copy, which must not be sorted or changed from here on.
            esperado = &p;
            break;
        }
    ASSERT_NE(esperado, nullptr);
    // If the first tube passed, the test would not show that failing profiles are skipped.
    ASSERT_NE(esperado, &tubos.front()) << "the beam should need more than the lightest tube";
    irABarra(2);
    EXPECT_EQ(ent("sg"), 2);
    EXPECT_EQ(ent("sc"), esperado->codigo);
    EXPECT_EQ(ds().FieldByName("cperf").AsString(), esperado->desc);
    EXPECT_TRUE(ds().FieldByName("dimb").AsBoolean());
    EXPECT_NEAR(num("csmin"), Gobierna(2, *esperado, 24000, 6, 6).cs, 1e-3);
    EXPECT_GT(num("csmin"), 1);
}

TEST_F(PorticoAcero, ListingAGroupKeepsTheProfilesOwnCodes)
{
    dima->OrdenaPerfiles(2);
    ASSERT_EQ(dima->NumLista, 5);
    // The list counts from 1: the codes stand at 1 to NumLista, hence the begin() + 1.
    EXPECT_EQ(std::vector<int>(dima->Lista.begin() + 1, dima->Lista.begin() + 6), (std::vector<int>{1, 2, 3, 4, 5}));
    dima->OrdenaPerfiles(9);
    EXPECT_EQ(dima->NumLista, 0);
    // An empty list chooses nothing and reads no entry past its end.
    irABarra(2);
    const int antes = ent("sc");
    EXPECT_EQ(dima->SeleccionAutomatica(9), 0);
    EXPECT_EQ(ent("sc"), antes);
}

// Leaving an edit of the steel window checks the stored case again: after the search that stored
// it, that check finds every result as it was stored.
TEST_F(PorticoAcero, TheStoredCaseCheckedAgainGivesWhatTheSearchStored)
{
    const char* const resultados[] = {"mc", "nc", "hc", "smc", "smt", "sac", "sat", "lr", "klr", "csmin"};
    for (int b : {1, 2, 3}) {
        SCOPED_TRACE(b);
        irABarra(b);
        std::vector<double> buscado;
        for (const char* campo : resultados)
            buscado.push_back(num(campo));
        dima->VerificaBarra(ent("sg"), ent("sc"), true);
        // Equality can be asked for because VerificaBarra rounds the case found to what the fields
        // hold before its final check. With the unrounded forces the stored stresses could differ
        // in their last decimals from those of the second check.
        for (std::size_t k = 0; k < std::size(resultados); ++k)
            EXPECT_DOUBLE_EQ(num(resultados[k]), buscado[k]) << resultados[k];
    }
}

TEST_F(PorticoAcero, ATypedCaseIsCheckedWithoutSearching)
{
    irABarra(1);
    ds().Edit();
    ds().FieldByName("nc").SetAsFloat(-1.5);
    ds().FieldByName("mc").SetAsFloat(0.25);
    ds().FieldByName("hc").SetAsInteger(2);
    ds().Post();
    dima->VerificaBarra(1, 3, true);
    // "nt", "mt" and "ht" were not typed: escribeResultados copies the checked case into them, so
    // they show which case was used.
    EXPECT_DOUBLE_EQ(num("nt"), -1.5);
    EXPECT_DOUBLE_EQ(num("mt"), 0.25);
    EXPECT_EQ(ent("ht"), 2);
    // A stored hypothesis the project does not have is no case.
    ds().Edit();
    // Hypotheses count from 1, so 0 takes the branch that checks with a factor of 0 and then sets
    // error 5.
    ds().FieldByName("hc").SetAsInteger(0);
    ds().Post();
    dima->VerificaBarra(1, 3, true);
    EXPECT_EQ(dima->Seccion.Error, 5);
    EXPECT_DOUBLE_EQ(num("csmin"), 0);
    EXPECT_FALSE(ds().FieldByName("vef").AsBoolean());
}

// The columns' section (1) naming no profile of the table: the columns are listed, left with the
// section the model gives them and never checked, while the beam is chosen as ever.
TEST_F(PorticoAcero, BarsWithoutAProfileAreListedAndLeftUnchecked)
{
    struct Caso {
        const char* que;
        char tipo;
        int grupo, codigo;
        std::vector<int> sinPerfil;
    };
    // The last case also has code 0, but its section is not steel, so it does not count as waiting
    // for the automatic choice and its bars are listed.
    const Caso casos[] = {{"IPN 200", 'A', 1, 3, {}},
                          {"a code the table lacks", 'A', 1, 9, {1, 3}},
                          {"a group the table lacks", 'A', 7, 3, {1, 3}},
                          {"a section of no profile", 'R', 0, 0, {1, 3}}};
    for (const Caso& c : casos) {
        ktx::TSeccion& s = modelo().Secciones.Sec[1];
        s.Tipo = c.tipo;
        s.Grupo = c.grupo;
        s.Codigo = c.codigo;
        s.Inv = 1;
        ASSERT_EQ(dm->ArmaDimA(), 3);
        dima->VerificaTodas();
        ds().Next();
        // BarrasSinPerfil walks the whole table, so the bar noted here shows whether the cursor
        // comes back.
        const int registro = ent("barr");
        EXPECT_EQ(dima->BarrasSinPerfil(), c.sinPerfil) << c.que;
        EXPECT_EQ(ent("barr"), registro) << "the table stays on its record";
        EXPECT_EQ(s.Tipo, c.tipo);
        EXPECT_EQ(s.Grupo, c.grupo) << c.que;
        EXPECT_EQ(s.Codigo, c.codigo) << c.que;
        EXPECT_EQ(s.Inv, 1) << c.que;
        for (int b : {1, 3}) {
            irABarra(b);
            EXPECT_EQ(ent("sg"), c.grupo) << c.que;
            EXPECT_EQ(ent("sc"), c.codigo) << c.que;
            EXPECT_TRUE(ds().FieldByName("inv").AsBoolean()) << c.que;
            if (!c.sinPerfil.empty()) {
                EXPECT_EQ(ds().FieldByName("cperf").AsString(), "?????") << c.que;
                EXPECT_FALSE(ds().FieldByName("vec").AsBoolean()) << c.que;
                EXPECT_FALSE(ds().FieldByName("vef").AsBoolean()) << c.que;
                EXPECT_DOUBLE_EQ(num("csmin"), 0) << c.que;
                // VerificaBarra returns before writing when the profile is missing, so these zeros
                // are those of the record ArmaDimA has just rebuilt.
                EXPECT_EQ(ent("hc"), 0) << c.que;
            } else {
                EXPECT_EQ(ds().FieldByName("cperf").AsString(), "IPN 200");
                EXPECT_GT(ent("hc"), 0);
            }
        }
        irABarra(2);
        EXPECT_EQ(ent("sg"), 2) << c.que;
        EXPECT_GT(num("csmin"), 1) << c.que;
    }
}

TEST(AvisoBarrasSinPerfil, NamesTheBarsAndSaysTheyAreNotChecked)
{
    EXPECT_EQ(ktx::AvisoBarrasSinPerfil({7}),
              "La barra 7 no tiene un perfil de la tabla de perfiles: queda sin verificar.");
    EXPECT_EQ(ktx::AvisoBarrasSinPerfil({1, 3}),
              "Las barras 1, 3 no tienen un perfil de la tabla de perfiles: quedan sin verificar.");
    std::vector<int> muchas;
    // 25 bars against a limit of 20 named ones: 101 to 120 are listed and 5 are counted.
    for (int b = 101; b <= 125; ++b)
        muchas.push_back(b);
    const std::string texto = ktx::AvisoBarrasSinPerfil(muchas);
    EXPECT_NE(texto.find("Las barras 101, 102, "), std::string::npos) << texto;
    EXPECT_NE(texto.find(" 120 y 5 m\xE1s no tienen"), std::string::npos) << texto;
    EXPECT_EQ(texto.find("121"), std::string::npos) << texto;
}

// One column of 4 m in pure compression, N = -20 t in hypothesis 1 (H), -10 t in hypothesis 2,
// yield 24000 t/m2, rule set 1: every profile below has a radius of 4 cm, so slenderness 100,
// omega 1.90 and admissible compression 24000 / 1.71 = 14035.09 t/m2.
//   F 20 cm2: 1.9 x 20 / 0.0020 = 19000 t/m2, factor 0.739, fails;
//   F 30 cm2: 1.9 x 20 / 0.0030 = 12667 t/m2, factor 1.108, passes;
//   F 40 cm2: passes, heavier.
class ColumnaSola : public Acero {
protected:
    void SetUp() override
    {
        Acero::SetUp();
        ktx::TKantra& m = modelo();
        m.Limpia();
        m.AgregaNodo(1, 0, 0, 0);
        m.AgregaNodo(2, 0, 4, 0);
        m.AgregaBarra(1, 1, 2, 0, 0, 0);
        m.AgregaMaterial('A', 1, 2.1e7, 1.2e-5, 24000, 0, 1, 0);
        m.Secciones.Num = 1;
        m.Secciones.Sec[1] = {{1e-5, 0, 0, 0, 0, 0, 0, 'A'}, 0.002, 1, 0, 0};
        m.AsignaMaterial(1, 1, 1);
        m.AsignaSeccion(1, 1, 1);
        m.ParAcero.NORM = 1;
        m.NumHipotesis = 2;
        m.FactorHipAcero[1] = 1;
        m.FactorHipAcero[2] = 1;
        // The results need their storage before the forces are written, and buscaCaso looks at no
        // more hypotheses than were reserved.
        ASSERT_TRUE(m.ReservaResultados());
        for (int j = 1; j <= 11; ++j) {
            m.ResBarra(1, 1).at(3, j) = -20;
            m.ResBarra(2, 1).at(3, j) = -10;
        }
        // Codes with gaps, a profile without area that sorts first, and table order unlike area order.
        Agrega({1, 1, 0, 0, 0, 5, 1, "SIN AREA"});
        Agrega({1, 2, 20, 320, 320, 5, 1, "F20"});
        Agrega({1, 5, 40, 640, 640, 5, 1, "F40"});
        Agrega({1, 7, 30, 480, 480, 5, 1, "F30"});
        ASSERT_EQ(dm->ArmaDimA(), 1);
        dima = std::make_unique<ktx::DimensionaAcero>(*dm, m);
        ds().First();
    }
};

TEST_F(ColumnaSola, TheArmaDimARecordOfAnAutomaticSectionKeepsItsGroup)
{
    EXPECT_EQ(ent("sg"), 1);
    EXPECT_EQ(ent("sc"), 0);
    EXPECT_EQ(ds().FieldByName("cperf").AsString(), "?????");
    EXPECT_EQ(modelo().Secciones.Sec[1].Codigo, 0);
}

TEST_F(ColumnaSola, TheChoiceIsTheLightestProfileThatPassesNeverAMissingOne)
{
    // A factor left by an earlier check must not let the profile without area pass.
    ds().Edit();
    // PruebaPerfil reads "csmin" back from the record, and VerificaBarra leaves it untouched for a
    // profile without area, so this 5 would read as a pass.
    ds().FieldByName("csmin").SetAsFloat(5);
    ds().Post();
    dima->OrdenaPerfiles(1);
    ASSERT_EQ(dima->NumLista, 4);
    // By area 0, 20, 30 and 40 cm2, which is neither code order nor table order.
    EXPECT_EQ(std::vector<int>(dima->Lista.begin() + 1, dima->Lista.begin() + 5), (std::vector<int>{1, 2, 7, 5}));
    // The result is the position in the list, not the code: the third entry is code 7.
    EXPECT_EQ(dima->SeleccionAutomatica(1), 3);
    EXPECT_EQ(ent("sc"), 7);
    EXPECT_EQ(ds().FieldByName("cperf").AsString(), "F30");
    EXPECT_NEAR(num("csmin"), 14035.0877 / 12666.6667, 1e-3);
    EXPECT_NEAR(num("klr"), 1.90, 1e-6);
    EXPECT_NEAR(num("lr"), 100, 1e-6);
    EXPECT_EQ(ent("hc"), 1);
    EXPECT_DOUBLE_EQ(num("nc"), -20);
}

TEST_F(ColumnaSola, VerificaTodasChoosesForTheSectionWithoutCode)
{
    dima->VerificaTodas();
    ds().First();
    EXPECT_EQ(ent("sc"), 7);
    EXPECT_GT(num("csmin"), 1);
    // Both marks must be down again once the work ends.
    EXPECT_EQ(dima->Ocupado, 0);
    EXPECT_EQ(dima->Verificando, 0);
}

TEST_F(ColumnaSola, WhenNothingPassesTheProfileStaysAndTheHeaviestTriedShows)
{
    for (int j = 1; j <= 11; ++j)
        modelo().ResBarra(1, 1).at(3, j) = -200;
    ds().Edit();
    ds().FieldByName("sc").SetAsInteger(2);
    ds().Post();
    dima->OrdenaPerfiles(1);
    // All four were tried. Even the F40 reaches only 14035 / 95000 = 0.148, so the record gets its
    // code 2 back while the stresses remain those of the last trial.
    EXPECT_EQ(dima->SeleccionAutomatica(1), 4);
    EXPECT_EQ(ent("sc"), 2);
    // The F40 check: 1.9 x 200 / 0.004 = 95000 t/m2.
    EXPECT_NEAR(num("smc"), -95000, 1e-2);
    EXPECT_FALSE(ds().FieldByName("vef").AsBoolean());
}

TEST_F(ColumnaSola, AHypothesisWithoutSteelFactorIsNoCase)
{
    // The larger compression sits in a hypothesis the steel check leaves out.
    modelo().FactorHipAcero[1] = 0;
    dima->VerificaBarra(1, 7);
    // The factor exceeds 1 under either hypothesis (1.108 or 2.216), so it is the case stored that
    // shows the first was left out.
    EXPECT_EQ(ent("hc"), 2);
    EXPECT_DOUBLE_EQ(num("nc"), -10);
    EXPECT_GT(num("csmin"), 1);
}

TEST_F(ColumnaSola, EqualFactorsKeepTheEarliestCase)
{
    for (int j = 1; j <= 11; ++j)
        modelo().ResBarra(2, 1).at(3, j) = -20;
    modelo().ResBarra(1, 1).at(1, 4) = 0;
    dima->VerificaBarra(1, 7);
    // Both hypotheses give 1.108, and buscaCaso replaces its case only for a smaller factor.
    EXPECT_EQ(ent("hc"), 1);
}

TEST_F(ColumnaSola, AProfileForASectionGoesToEveryBarAndIsChecked)
{
    dima->AsignaPerfilGrupo(1, 1, 5);
    ds().First();
    EXPECT_EQ(ent("sc"), 5);
    EXPECT_EQ(ds().FieldByName("cperf").AsString(), "F40");
    EXPECT_NEAR(num("smc"), -1.9 * 20 / 0.004, 1e-2);
    // A missing profile is written as unknown and not checked.
    dima->CambiaPerfil(1, 9);
    EXPECT_EQ(ent("sc"), 9);
    EXPECT_EQ(ds().FieldByName("cperf").AsString(), "?????");
    // Still the 9500 t/m2 of the F40: without a profile the check ends before it writes any
    // result.
    EXPECT_NEAR(num("smc"), -1.9 * 20 / 0.004, 1e-2);
}

} // namespace
