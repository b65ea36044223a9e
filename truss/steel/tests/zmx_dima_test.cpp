#include "truss/steel/tests/zmx_acero_prueba.h"

#include "platform/core/field.h"
#include "structure/data/clave_perfil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using aceroprueba::Perfil;
using aceroprueba::PerfilDe;
using zmx::TablaZmx;

class EleccionDosBarras : public aceroprueba::DosBarrasAcero {
protected:
    void SetUp() override
    {
        aceroprueba::DosBarrasAcero::SetUp();
        Prepara();
        dimensiona = std::make_unique<zmx::DimensionaAcero>(*dm, modelo());
        dimensiona->CargaBulones();
    }
    void TearDown() override
    {
        dimensiona.reset();
        aceroprueba::DosBarrasAcero::TearDown();
    }
    std::unique_ptr<zmx::DimensionaAcero> dimensiona;
};

// The lightest profile (code 5) is far too slender; the next (code 2) carries the forces but no
// bolt of the list fits it, so its connection fails and it is no choice; the third by area, code
// 9 (not the code 3 of its place in the list), is the section's profile for both bars.
TEST_F(EleccionDosBarras, TheSectionTakesTheLightestProfileWhoseMemberAndConnectionPass)
{
    dimensiona->VerificaTodas();
    EXPECT_EQ(ent("barr"), 1) << "the table ends on its first record";
    EXPECT_EQ(dimensiona->NumLista, 4);
    EXPECT_EQ(std::vector<int>(dimensiona->Lista.begin() + 1, dimensiona->Lista.begin() + 5),
        (std::vector<int>{5, 2, 9, 1}));
    int barras = 0;
    for (dima().First(); !dima().Eof(); dima().Next(), ++barras) {
        EXPECT_EQ(ent("sg"), 1);
        EXPECT_EQ(ent("sc"), 9);
        EXPECT_TRUE(log("dimb"));
        EXPECT_EQ(dima().FieldByName("cperf").AsString(), "L 3 x 5/8");
        EXPECT_TRUE(log("vec") && log("vet") && log("veu"));
        EXPECT_GT(num("csmin"), 1);
        // Four bolts of 2.22 cm: 15 t over a shear of 10000 pi 0.0222^2 / 4 = 3.8708 t a bolt.
        EXPECT_NEAR(num("udbu"), 2.22, 1e-9);
        EXPECT_EQ(ent("unbu"), 4);
        EXPECT_NEAR(num("ucc"), 4 * 3.87076, 1e-4);
    }
    EXPECT_EQ(barras, 2);
}

TEST_F(EleccionDosBarras, TheLighterProfileWouldPassWithoutItsConnection)
{
    dima().First();
    dimensiona->CambiaPerfil(1, 2);
    EXPECT_EQ(ent("sc"), 2);
    EXPECT_TRUE(log("vec"));
    EXPECT_TRUE(log("vet"));
    EXPECT_FALSE(log("veu"));
    EXPECT_EQ(ent("unbu"), 0);
    // The member's own coefficient: L/r = 2.5 / 0.025 = 100, KL/r = 60 + 50 = 110 (end code 22),
    // Fa = (1 - 0.5 (110 / 131.42225)^2) 24000 = 15593.24 t/m2, capacity 18.7119 t against 15 t.
    EXPECT_NEAR(num("csmin"), 18.711884 / 15, 1e-3);
}

TEST_F(EleccionDosBarras, WhenABarFindsNoProfileTheSectionTakesTheLargest)
{
    dima().First();
    dima().Edit();
    dima().FieldByName("nn").SetAsFloat(-200);
    dima().Post();
    dimensiona->VerificaTodas();
    for (dima().First(); !dima().Eof(); dima().Next()) {
        EXPECT_EQ(ent("sc"), 1);
        EXPECT_EQ(dima().FieldByName("cperf").AsString(), "L 4 x 5/8");
    }
    dima().First();
    EXPECT_FALSE(log("vec"));
    EXPECT_EQ(num("csmin"), 0);
    dima().Next();
    EXPECT_TRUE(log("vec"));
}

TEST_F(EleccionDosBarras, OneBarChoosesAloneAndKeepsItsOwnBoltsOnlyWhenAsked)
{
    dima().Last();
    dimensiona->OrdenaPerfiles(1);
    EXPECT_EQ(dimensiona->SeleccionAutomatica(1), 3);
    EXPECT_EQ(ent("sc"), 9);
    dima().First();
    EXPECT_EQ(ent("sc"), 0) << "the other bar keeps its profile";
    // Given bolts (DIMB cleared) are verified as given: two bolts do not carry 15 t.
    dima().Last();
    dima().Edit();
    dima().FieldByName("dimb").SetAsBoolean(false);
    dima().FieldByName("unbu").SetAsInteger(2);
    dima().Post();
    ASSERT_TRUE(dimensiona->VerificaBarra());
    EXPECT_EQ(ent("unbu"), 2);
    EXPECT_FALSE(log("veu"));
    // The member keeps its own coefficient: L/r.med = 2.5 / sqrt(100 / 14) cm = 93.54, KL/r =
    // 106.77, Fa = 16079.6 t/m2, capacity 22.511 t against 15 t.
    EXPECT_NEAR(num("csmin"), 22.5114 / 15, 1e-3);
    dima().Edit();
    dima().FieldByName("dimb").SetAsBoolean(true);
    dima().Post();
    dimensiona->VerificaBarra();
    EXPECT_EQ(ent("unbu"), 4);
    EXPECT_TRUE(log("veu"));
}

TEST_F(EleccionDosBarras, AFailedCheckClearsTheVerdictsAndAMissingProfileChangesNothing)
{
    dimensiona->VerificaTodas();
    dima().First();
    const double cc = num("cc");
    dima().Edit();
    dima().FieldByName("carb").SetAsInteger(0);
    dima().Post();
    ASSERT_TRUE(dimensiona->VerificaBarra());
    EXPECT_EQ(dimensiona->Seccion.CodigoError, zmx::ErrDatosUnion);
    EXPECT_FALSE(log("vec") || log("vet") || log("veu"));
    EXPECT_EQ(num("csmin"), 0);
    EXPECT_EQ(num("cc"), cc);
    dima().Edit();
    dima().FieldByName("sc").SetAsInteger(3);
    dima().FieldByName("carb").SetAsInteger(1);
    dima().Post();
    EXPECT_FALSE(dimensiona->VerificaBarra());
    EXPECT_EQ(num("csmin"), 0);
}

TEST_F(EleccionDosBarras, ExchangeSortOfEqualAreas)
{
    struct Caso {
        std::vector<double> areas;
        std::vector<int> orden;
    };
    for (const Caso& c : {Caso{{3, 3, 2}, {3, 2, 1}}, Caso{{4, 3, 3}, {2, 3, 1}}}) {
        shared::TablaTrabajo& ace = dm->Tabla(TablaZmx::ACE);
        for (int k = 1; k <= 3; ++k) {
            shared::Fila f(ace.Esquema());
            f.Pon("grupo", 7).Pon("nomb", k).Pon("f", c.areas[static_cast<std::size_t>(k - 1)]);
            if (ace.Busca(shared::ClavePerfil(7, k)))
                ace.ReemplazaActual(f);
            else
                ace.Agrega(f);
        }
        dimensiona->OrdenaPerfiles(7);
        EXPECT_EQ(std::vector<int>(dimensiona->Lista.begin() + 1, dimensiona->Lista.begin() + 4), c.orden);
    }
}

// Codes of three figures keep keys of their own: the lighter profile 250 is too slender, so the
// bar takes profile 120.
TEST_F(EleccionDosBarras, ProfilesWithCodesOfThreeFiguresAreFoundAndChosen)
{
    const Perfil esbelto = PerfilDe(aceroprueba::kAngulos, 1, 5);
    Perfil bueno = PerfilDe(aceroprueba::kAngulos, 1, 9);
    Perfil malo = esbelto;
    malo.grupo = bueno.grupo = 3;
    malo.nomb = 250;
    bueno.nomb = 120;
    aceroprueba::AgregaPerfiles(dm->Tabla(TablaZmx::ACE), {malo, bueno});
    EXPECT_EQ(dm->AreaPerfil(3, 120), bueno.f);
    EXPECT_EQ(dm->AreaPerfil(3, 250), malo.f);
    dima().First();
    dimensiona->OrdenaPerfiles(3);
    EXPECT_EQ(std::vector<int>(dimensiona->Lista.begin() + 1, dimensiona->Lista.begin() + 3), (std::vector<int>{250, 120}));
    EXPECT_EQ(dimensiona->SeleccionAutomatica(3), 2);
    EXPECT_EQ(ent("sg"), 3);
    EXPECT_EQ(ent("sc"), 120);
    EXPECT_EQ(dima().FieldByName("cperf").AsString(), bueno.desc);
    EXPECT_TRUE(log("veu"));
}

// Every record of the bolts table reaches the list, past the fiftieth too; deleted ones do not.
TEST_F(EleccionDosBarras, TheBoltsListHoldsEveryRecordOfTheTable)
{
    shared::TablaTrabajo& bul = dm->Tabla(TablaZmx::BUL);
    std::vector<double> mas;
    for (int k = 0; k < 47; ++k)
        mas.push_back(3 + k / 10.0);
    aceroprueba::AgregaBulones(bul, mas);
    ASSERT_EQ(bul.NumRegistros(), 51);
    dimensiona->CargaBulones();
    ASSERT_EQ(dimensiona->Seccion.Diametros.size(), 51u);
    EXPECT_EQ(dimensiona->Seccion.Diametros[0], 1.27);
    EXPECT_EQ(dimensiona->Seccion.Diametros[49], 3 + 45 / 10.0);
    EXPECT_EQ(dimensiona->Seccion.Diametros[50], 3 + 46 / 10.0);
    bul.DataSet().First();
    bul.DataSet().Delete();
    dimensiona->CargaBulones();
    ASSERT_EQ(dimensiona->Seccion.Diametros.size(), 50u);
    EXPECT_EQ(dimensiona->Seccion.Diametros[0], 1.59);
}

class EleccionTorre : public aceroprueba::TorreAcero {
protected:
    void SetUp() override
    {
        aceroprueba::TorreAcero::SetUp();
        Prepara();
    }
};

// The tower's section of angles against an oracle that tries the angles in the order of their
// areas with the member check alone: each bar's lightest passing angle, the section's the
// heaviest of those. The ring keeps its given tube and is checked.
TEST_F(EleccionTorre, EveryBarOfTheSectionGetsTheAngleItsMostDemandingBarNeeds)
{
    zmx::DimensionaAcero dimensiona(*dm, modelo());
    dimensiona.CargaBulones();
    dimensiona.VerificaTodas();
    std::vector<Perfil> angulos;
    for (const Perfil& p : aceroprueba::kCatalogo)
        if (p.grupo == 1)
            angulos.push_back(p);
    std::sort(angulos.begin(), angulos.end(), [](const Perfil& a, const Perfil& b) { return a.f < b.f; });
    std::size_t mayor = 0;
    for (dima().First(); !dima().Eof(); dima().Next()) {
        if (ent("bs") != 1)
            continue;
        std::size_t k = 0;
        for (; k < angulos.size(); ++k) {
            zmx::TSecA s;
            const Perfil& p = angulos[k];
            s.E = num("e"), s.SFL = num("sfl"), s.STIP = p.stip, s.F = p.f / 1e4;
            s.JMAX = p.jmax / 1e8, s.JMIN = p.jmin / 1e8, s.JMED = p.jmed / 1e8;
            s.T = p.t, s.B = p.b, s.GR = p.gr, s.SDMI = p.sdmi, s.SDMA = p.sdma;
            s.UTIP = 1, s.CARB = 1, s.SECC = 1, s.TAUB = 10000, s.UDMI = 1.2, s.UDMA = 2.6, s.HOLG = 0.2;
            s.NORM = 1, s.VEXT = 12, s.Diametros = aceroprueba::kBulones;
            s.L = num("l"), s.L2 = num("l2"), s.LM = log("lm");
            s.CONON = num("conon"), s.CONOP = num("conop"), s.NN = num("nn"), s.NP = num("np");
            s.VerificaReticulado();
            if (s.CodigoError == 0 && s.CSMIN > 1)
                break;
        }
        mayor = std::max(mayor, std::min(k, angulos.size() - 1));
    }
    const Perfil& elegido = angulos[mayor];
    ASSERT_GT(mayor, 0u) << "the tower needs more than the lightest angle";
    int anillo = 0;
    for (dima().First(); !dima().Eof(); dima().Next()) {
        if (ent("bs") == 2) {
            ++anillo;
            EXPECT_EQ(ent("sg"), 2);
            EXPECT_EQ(ent("sc"), 2);
            EXPECT_GT(num("sapl"), 0) << "the given tube was checked";
            continue;
        }
        EXPECT_EQ(ent("sc"), elegido.nomb) << ent("desc");
        EXPECT_EQ(dima().FieldByName("cperf").AsString(), elegido.desc);
    }
    EXPECT_EQ(anillo, 4);
    EXPECT_EQ(PerfilDe(aceroprueba::kCatalogo, 1, elegido.nomb).f, elegido.f);
}

} // namespace
