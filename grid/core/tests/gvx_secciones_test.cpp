/*
 * Feeds short project texts to the checker and compares the model and load tables it fills with
 * values worked out by hand. The texts are often incomplete projects, so these tests look at the
 * stored values and not at the state the check returns. Sections may be reopened, and lines act in
 * the order written, which several tests rely on.
 */
#include "grid/core/gvx_corrector.h"

#include "grid/core/tests/corrector_grid.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

using gvxtest::ChequeoGvx;

// Four nodes with a gap in the numbering: node 5 stands at place 4. The fourth value of node 3
// ends up in NodoArt.
const std::vector<std::string> Tres { "Nodos", "1 0 0", "2 4 0", "3 4 3 1", "5 0 3" };

// Takes the first list by value, so the shared Tres stays unchanged.
std::vector<std::string> Con(std::vector<std::string> antes, std::initializer_list<std::string> mas)
{
    antes.insert(antes.end(), mas);
    return antes;
}

TEST_F(ChequeoGvx, NodesAndBarsInTheirForms)
{
    // Deleting bar 1 moves bar 2 to place 1, and deleting node 5 leaves three nodes. The releases
    // 1 0 of bar 2 are stored as the code 2.
    Corrige(Con(Tres, { "Barras", "1 1 2", "2 2 3 1 0", "Barras(-)", "1", "Nodos(-)", "5" }));
    EXPECT_EQ(modelo.NumNodos, 3);
    EXPECT_EQ(modelo.NodoArt[3], 1);
    EXPECT_EQ(modelo.NumBarras, 1);
    EXPECT_EQ(modelo.BarraNro[1], 2);
    EXPECT_EQ(modelo.BarraRel[1], 2);
}

TEST_F(ChequeoGvx, RestrictionsInTheirSixForms)
{
    // A line names one node or a range, then three restraints, optionally three settlements and
    // after them three springs: 4, 7 or 10 values for one node, 5, 8 or 11 for a range. Nodes 6
    // and 7 must be added before the range 5 to 7 uses them.
    Corrige(Con(Tres, { "Restricciones", "1 1 1 1", "2 1 0 0 0.01 0 0", "3 1 1 1 0 0.002 0 100 0 30",
                          "Nodos", "6 9 9", "7 9 8", "Restricciones", "5 7 0 1 0", "6 7 1 0 0 0.02 0 0",
                          "1 2 1 1 1 0 0 0 0 0 50" }));
    // Nodes 1, 2, 3, 5, 6, 7; a later line of the same node replaces its entry, and a spring takes
    // the place of the restraint of its direction.
    EXPECT_EQ(modelo.NumApoyos, 6);
    // The last line restrains all three directions, 4 + 2 + 1 = 7, and its spring of 50 in XZ
    // takes away the 1.
    EXPECT_EQ(modelo.ApoyoCod[1], 6);
    EXPECT_EQ(modelo.ApoyoCod[2], 6);
    // The springs 100 and 30 replace the Z and XZ restraints, so only the 2 of YZ remains.
    EXPECT_EQ(modelo.ApoyoCod[3], 2);
    EXPECT_EQ(modelo.ApoyoCod[4], 2);
    // Nodes 6 and 7 first got 2 from the range 5 to 7; the next line replaced that with 4.
    EXPECT_EQ(modelo.ApoyoCod[5], 4);
    EXPECT_EQ(modelo.ApoyoCod[6], 4);
}

TEST_F(ChequeoGvx, RotationalSettlementsAndSpringsKeepRadiansWhateverTheLengthUnit)
{
    Corrige({ "Unidades", "F 1000", "L 100", "Nodos", "1 0 0", "Restricciones", "1 1 1 1 2 0.003 0 5000 0 70000" });
    ASSERT_EQ(modelo.Cedimientos.Num, 1);
    // 2 cm divided by 100 gives 0.02 m, while the rotation 0.003 beside it is stored unscaled.
    EXPECT_FLOAT_EQ(modelo.Cedimientos.CZ[1], 0.02f);
    EXPECT_FLOAT_EQ(modelo.Cedimientos.CYZ[1], 0.003f);
    ASSERT_EQ(modelo.Resortes.Num, 1);
    EXPECT_FLOAT_EQ(modelo.Resortes.KZ[1], 500.0f);   // 5000 kg/cm = 500 t/m
    EXPECT_FLOAT_EQ(modelo.Resortes.KXZ[1], 0.7f);    // 70000 kg cm/rad = 0.7 t m/rad
}

TEST_F(ChequeoGvx, MaterialsInTheirThreeForms)
{
    Corrige({ "Unidades", "F 1000", "L 100", "Materiales", "1 210000 90000 1E-5", "2 210000 90000 1E-5 H 140 4200",
        "3 2100000 800000 1.2E-5 A 2400 2400 0.9" });
    ASSERT_EQ(modelo.Materiales.Num, 3);
    // A line without a type letter gets the type '0' and a CRP of 1.
    EXPECT_EQ(modelo.Materiales.Mat[1].Tipo, '0');
    EXPECT_FLOAT_EQ(modelo.Materiales.Mat[1].CRP, 1.0f);
    // This coefficient passes unscaled, although the same units multiply the moduli and strengths
    // by ten.
    EXPECT_FLOAT_EQ(modelo.Materiales.Mat[1].cT, 1e-5f);
    EXPECT_FLOAT_EQ(modelo.Materiales.Mat[2].Bs, 42000.0f);
    EXPECT_EQ(modelo.Materiales.Mat[3].Tipo, 'A');
    EXPECT_FLOAT_EQ(modelo.Materiales.Mat[3].CRP, 0.9f);
}

TEST_F(ChequeoGvx, SectionsInTheirFourForms)
{
    Corrige({ "Secciones", "1 0.002 0.001", "2 R 0.2 0.4", "3 R 0.3 0.6 0.5 0.04", "4 T 0.6 0.15 0.2 0.8",
        "5 T 0.6 0.15 0.2 0.8 0.7 0.05" });
    ASSERT_EQ(modelo.Secciones.Num, 5);
    const auto& s = modelo.Secciones.Sec;
    // The form without a letter gives the constants directly, Jt first and then J.
    EXPECT_EQ(s[1].Tipo, '0');
    EXPECT_FLOAT_EQ(s[1].Jt, 0.002f);
    // 0.20 x 0.40: r = 2, k = (1 - 0.31 + 0.006875) / 3.
    EXPECT_NEAR(s[2].J, 0.2 * 0.064 / 12, 1e-9);
    EXPECT_NEAR(s[2].Jt, 0.232292 * 0.008 * 0.4, 1e-8);
    // Without explicit values hp is 0.03 and h is the full height less 0.03: 0.40 gives 0.37, and
    // the T of 0.80 gives 0.77.
    EXPECT_NEAR(s[2].h, 0.37, 1e-7);
    EXPECT_NEAR(s[2].hp, 0.03, 1e-7);
    EXPECT_NEAR(s[3].h, 0.5, 1e-7);
    EXPECT_NEAR(s[3].hp, 0.04, 1e-7);
    // T: centroid 0.5466 m from the bottom; I by parallel axes, torsion of flange and web apart.
    const double a1 = 0.09, a2 = 0.65 * 0.2;
    // Heights are measured from the bottom: the flange centre is at 0.8 - 0.15 / 2 = 0.725, the
    // web centre at 0.65 / 2 = 0.325.
    const double yc = (a1 * 0.725 + a2 * 0.325) / (a1 + a2);
    const double I = 0.6 * std::pow(0.15, 3) / 12 + a1 * std::pow(0.725 - yc, 2) + 0.2 * std::pow(0.65, 3) / 12
        + a2 * std::pow(0.325 - yc, 2);
    EXPECT_NEAR(s[4].J, I, 1e-8);
    // The web counts with 0.65 m, its height below the flange, so no area enters twice.
    EXPECT_NEAR(s[4].Jt, gvx::TorsionRectangulo(0.6, 0.15) + gvx::TorsionRectangulo(0.2, 0.65), 1e-9);
    // Would catch a polar inertia used as Jt, which is always larger than J.
    EXPECT_LT(s[4].Jt, s[4].J / 3);
    EXPECT_NEAR(s[4].h, 0.77, 1e-7);
    EXPECT_NEAR(s[5].h, 0.7, 1e-7);
    EXPECT_NEAR(s[5].hp, 0.05, 1e-7);
}

TEST_F(ChequeoGvx, AssignmentsLoadsStatesAndHypotheses)
{
    Corrige(Con(Tres, { "Barras", "1 1 2", "2 2 3", "Materiales", "1 2E6 8E5 1E-5", "Secciones", "1 0.002 0.001",
                          "Asigna.S", "1 1", "2 1", "Asigna.M", "1 2 1", "Cargas", "1 1 2 -Z", "2 2 10 60 1 3 +Z",
                          "3 3 50 4 -Z", "4 4 50 3 YZ", "5 5 10 20", "Estado", "1", "Cargas.B", "1 2 1", "2 3",
                          "Cargas.N", "1 1 2 3", "2 3 0.5 0 0", "Estado", "2", "Cargas.B", "1 5", "Hipotesis", "1 1",
                          "2 1 1.5" }));
    EXPECT_EQ(modelo.BarraSec[2], 1);
    EXPECT_EQ(modelo.BarraMat[2], 1);
    ASSERT_EQ(tablas.CAR.size(), 5u);
    const double pi = std::numbers::pi;
    const auto& c = tablas.CAR;
    // Angulo marks the sense: -pi for -Z, 2 pi for +Z, -1 for YZ and 0 when the line gives none.
    EXPECT_DOUBLE_EQ(c.at(1).Angulo, -pi);
    EXPECT_DOUBLE_EQ(c.at(2).Lon1, 10);
    EXPECT_DOUBLE_EQ(c.at(2).Lon2, 60);
    EXPECT_DOUBLE_EQ(c.at(2).Vqu2, 3);
    EXPECT_DOUBLE_EQ(c.at(2).Angulo, 2 * pi);
    EXPECT_DOUBLE_EQ(c.at(3).Lon2, 100);
    EXPECT_DOUBLE_EQ(c.at(4).Vqu1, 3);
    EXPECT_DOUBLE_EQ(c.at(4).Vqu2, 0);
    EXPECT_DOUBLE_EQ(c.at(4).Angulo, -1);
    EXPECT_DOUBLE_EQ(c.at(5).Vqu2, 20);
    EXPECT_DOUBLE_EQ(c.at(5).Angulo, 0);
    for (const auto& [numero, d] : c)
        EXPECT_TRUE(d.Local) << numero;
    // State 1 gives load 1 to bars 1 and 2 and load 3 to bar 2, and state 2 adds one more: 2 + 1 +
    // 1 = 4.
    EXPECT_EQ(modelo.CargasBarra.Num, 4);
    // The range 2 to 3 becomes one record per node, which with node 1 makes three.
    ASSERT_EQ(tablas.CANE.size(), 3u);
    EXPECT_DOUBLE_EQ(tablas.CANE[0].CARX, 1);
    EXPECT_DOUBLE_EQ(tablas.CANE[0].CARY, 2);
    // The third value is stored with its sign turned: 3 in the text becomes -3.
    EXPECT_DOUBLE_EQ(tablas.CANE[0].CARG, -3);
    EXPECT_EQ(tablas.CANE[2].NODO, 3);
    EXPECT_EQ(modelo.EstadoActual, 2);
    EXPECT_EQ(modelo.NumHipotesis, 2);
    EXPECT_FLOAT_EQ(modelo.FactorHip[2][2], 1.5f);
}

TEST_F(ChequeoGvx, UnitsChangeTheLinesAfterThem)
{
    // Node 1 is read before the unit changes and keeps 250; node 2, read after L 100, becomes 250
    // / 100 = 2.5.
    Corrige({ "Nodos", "1 250 0", "Unidades", "L 100", "Nodos", "2 250 0", "Unidades", "G 1" });
    EXPECT_FLOAT_EQ(modelo.NodoX[1], 250.0f);
    EXPECT_FLOAT_EQ(modelo.NodoX[2], 2.5f);
}

} // namespace
