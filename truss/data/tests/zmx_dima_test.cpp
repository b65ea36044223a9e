/*
 * Runs a small calculated truss through ArmaDimA and reads back the DIMA records it writes, one
 * for each steel bar that came from the text. Each test first calls Prepara, which opens the
 * project, fills the profile table, builds and calculates the two-bar truss, and leaves the
 * project open for the test to close. Some tests then alter the model in memory and call ArmaDimA
 * again to see which records change.
 */
#include "testdata/support/estado_proyecto.h"
#include "truss/data/tests/zmx_proyecto.h"

#include <gtest/gtest.h>

namespace {

using zmtest::Filas;
using zmx::TablaZmx;

class DimensionadoZmx : public zmtest::Proyecto {
protected:
    // The two-bar truss calculated, bar 2 given the profile 2-3 of the profile table.
    void Prepara(int norma)
    {
        testsupport::AbreProyecto(*dm);
        // The profile row has to exist before AgregaSeccion: the section is passed with area 0 and
        // takes its area from this row, 6.0 in the table becoming 6.0e-4 in the model.
        shared::TablaTrabajo& ace = dm->Tabla(TablaZmx::ACE);
        shared::Fila p(ace.Esquema());
        p.Pon("grupo", 2).Pon("nomb", 3).Pon("desc", "L 2 x 1/4").Pon("f", 6.0);
        ace.Agrega(p);
        DosBarras();
        zmx::TKantra& m = modelo();
        m.AgregaSeccion(2, 0, 3, 2);
        Ok();
        ASSERT_FLOAT_EQ(m.Secciones.F[2], 6.0e-4f);
        m.AsignaSeccion(2, 2, 2);
        m.ParAcero.NORM = norma;
        m.ParAcero.DMI = 0.012;
        m.ParAcero.DMA = 0.02;
        dm->CopiaModelo();
        Calcula();
    }
};

struct CasoNorma {
    int norma;
    double nn, np; // bar 1: -10 t in hypothesis 1 (factor 1.5), +5 t in hypothesis 2 (factor 1.2)
};

class NormasZmx : public DimensionadoZmx, public ::testing::WithParamInterface<CasoNorma> {};

TEST_P(NormasZmx, TheExtremeForcesCarryTheFactorsOfTheirHypothesesWhenTheNormAsks)
{
    const CasoNorma c = GetParam();
    Prepara(c.norma);
    ASSERT_EQ(dm->ArmaDimA(), 2);
    const auto dima = Filas(dm->Tabla(TablaZmx::DIMA));
    ASSERT_EQ(dima.size(), 2u);
    const shared::Fila& b1 = dima[0];
    // The record carries both factors under every norm; the norm only decides whether nn and np
    // are already multiplied by them.
    EXPECT_NEAR(b1.Num("conon"), 1.5, 1e-6);
    EXPECT_NEAR(b1.Num("conop"), 1.2, 1e-6);
    EXPECT_NEAR(b1.Num("nn"), c.nn, 1e-4);
    EXPECT_NEAR(b1.Num("np"), c.np, 1e-4);
    EXPECT_EQ(b1.Ent("norm"), c.norma);
    testsupport::CierraProyecto(*dm);
}

// Norm 1 multiplies: -10 x 1.5 = -15 and 5 x 1.2 = 6. Norms 2 and 3 leave the calculated forces as
// they are.
INSTANTIATE_TEST_SUITE_P(Normas, NormasZmx,
    ::testing::Values(CasoNorma{1, -15, 6}, CasoNorma{2, -10, 5}, CasoNorma{3, -10, 5}));

// Both bars are 2.5 long, so the l2 of 5.0 expected for bar 2 is its length divided by the factor
// 0.5, not multiplied by it.
TEST_F(DimensionadoZmx, EachSteelBarOfTheTextGetsItsRecord)
{
    Prepara(1);
    zmx::TKantra& m = modelo();
    ASSERT_EQ(dm->ArmaDimA(), 2);
    const auto dima = Filas(dm->Tabla(TablaZmx::DIMA));
    const shared::Fila& b1 = dima[0];
    const shared::Fila& b2 = dima[1];
    EXPECT_EQ(b1.Ent("barr"), 1);
    EXPECT_EQ(b1.Txt("desb"), "Barra Nro 1");
    EXPECT_NEAR(b1.Num("l"), 2.5, 1e-4);
    EXPECT_NEAR(b1.Num("l2"), 2.5, 1e-4);
    EXPECT_FALSE(b1.Log("lm"));
    EXPECT_EQ(b1.Txt("cperf"), "?????"); // a section given by its area has no profile
    EXPECT_EQ(b1.Ent("bs"), 1);
    EXPECT_TRUE(b1.Log("dimb"));
    EXPECT_EQ(b1.Num("e"), 2.1e7);
    EXPECT_EQ(b1.Num("sfl"), 24000);
    EXPECT_NEAR(b1.Num("udmi"), 0.012, 1e-9);
    EXPECT_NEAR(b1.Num("udma"), 0.02, 1e-9);
    EXPECT_EQ(b1.Ent("carb"), m.ParAcero.CARB);
    EXPECT_EQ(b1.Num("m"), 0);
    EXPECT_FALSE(b1.Log("vec"));
    // Bar 2: length factor 0.5 and the intermediate radius; its profile is in the table.
    EXPECT_NEAR(b2.Num("l2"), 5.0, 1e-4);
    EXPECT_TRUE(b2.Log("lm"));
    EXPECT_EQ(b2.Ent("sg"), 2);
    EXPECT_EQ(b2.Ent("sc"), 3);
    EXPECT_EQ(b2.Ent("bs"), 2);
    EXPECT_EQ(b2.Txt("cperf"), "L 2 x 1/4");
    testsupport::CierraProyecto(*dm);
}

TEST_F(DimensionadoZmx, BarsAddedBeyondTheTextAndBarsOfOtherMaterialsStayOut)
{
    Prepara(2);
    zmx::TKantra& m = modelo();
    // Bar 2 stands for a bar the planar-node stabilisation added after the text's bars.
    m.NumBarrasOriginal = 1;
    EXPECT_EQ(dm->ArmaDimA(), 1);
    EXPECT_EQ(Filas(dm->Tabla(TablaZmx::DIMA))[0].Ent("barr"), 1);
    // The count is restored so that the zero below can come only from the material, which both
    // bars share. It also shows that ArmaDimA drops the record left by the call before.
    m.NumBarrasOriginal = 2;
    m.Materiales.Tipo[1] = 'H';
    EXPECT_EQ(dm->ArmaDimA(), 0);
    EXPECT_EQ(dm->Tabla(TablaZmx::DIMA).NumRegistros(), 0);
    testsupport::CierraProyecto(*dm);
}

TEST_F(DimensionadoZmx, AProfileGoneFromTheTableIsUnknown)
{
    Prepara(1);
    // No row 2-9 exists, so the area reads as 0 and the name as unknown, yet the bar keeps its
    // record.
    modelo().Secciones.Codigo[2] = 9;
    EXPECT_EQ(dm->AreaPerfil(2, 9), 0.0);
    EXPECT_EQ(dm->AreaPerfil(2, 3), 6.0);
    ASSERT_EQ(dm->ArmaDimA(), 2);
    EXPECT_EQ(Filas(dm->Tabla(TablaZmx::DIMA))[1].Txt("cperf"), "?????");
    testsupport::CierraProyecto(*dm);
}

} // namespace
