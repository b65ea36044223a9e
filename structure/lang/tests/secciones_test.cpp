/*
 * Writes small project texts for the sections of the language and compares the values that reach
 * the model and the load tables. The same section is given with different field counts, which
 * decide how the line is read, and in different units, which must end up as tonnes, metres and
 * radians. Several tests run more than one text on the same fixture, so a later check has to
 * replace the values of the earlier one. Model arrays are read by element number from 1.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "structure/lang/tests/corrector_fixture.h"

namespace {

using langtest::ChequeoKtx;

constexpr double Pi = std::numbers::pi;

// The units of the model are t, m and rad; the text starts with t, m and degrees.
const std::vector<std::string> KgCm = { "Unidades", "F 1000", "L 100" };

// The first list is taken by value, so appending to it leaves the shared KgCm unchanged.
std::vector<std::string> Con(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(ChequeoKtx, NodesInEveryFormAndUnit)
{
    // A change of unit acts on the lines after it. Node 2 is read in metres and stays at 2.5,
    // while node 3, read after "L 100", turns 250 and 5 into 2.5 m and 0.05 m. The second "Nodos"
    // adds to the nodes instead of starting again.
    Corrige({ "Nodos", "1 0 0", "2 2.5 0 1", "Unidades", "L 100", "Nodos", "3 250 5" });
    ASSERT_EQ(modelo.NumNodos, 3);
    EXPECT_FLOAT_EQ(modelo.NodoX[2], 2.5f);
    EXPECT_EQ(modelo.NodoArt[2], 1);
    EXPECT_EQ(modelo.NodoArt[1], 0);
    EXPECT_FLOAT_EQ(modelo.NodoX[3], 2.5f);
    EXPECT_FLOAT_EQ(modelo.NodoY[3], 0.05f);
}

TEST_F(ChequeoKtx, BarsInEveryForm)
{
    // After the two nodes, one extra field is the factor stored in BarraDimr, two are end
    // releases, and three are the releases followed by the factor. A factor that is not given is
    // 1.
    Corrige({ "Nodos", "1 0 0", "2 0 4", "3 6 4", "4 6 0", "5 9 0", "Barras", "1 1 2", "2 2 3 0.7", "3 3 4 1 0",
        "4 4 5 0 1 0.5" });
    ASSERT_EQ(modelo.NumBarras, 4);
    EXPECT_EQ(modelo.BarraRel[1], 0);
    EXPECT_FLOAT_EQ(modelo.BarraDimr[1], 1.0f);
    EXPECT_EQ(modelo.BarraRel[2], 0);
    EXPECT_FLOAT_EQ(modelo.BarraDimr[2], 0.7f);
    // The releases form a code in which the first end counts 2 and the second 1, so "1 0" gives 2
    // and "0 1" gives 1.
    EXPECT_EQ(modelo.BarraRel[3], 2);
    EXPECT_FLOAT_EQ(modelo.BarraDimr[3], 1.0f);
    EXPECT_EQ(modelo.BarraRel[4], 1);
    EXPECT_FLOAT_EQ(modelo.BarraDimr[4], 0.5f);
}

TEST_F(ChequeoKtx, RestrictionsSettlementsAndSprings)
{
    // The field count selects the form: three flags alone, three settlements after them, or
    // settlements and then three springs.
    Corrige(Con(KgCm, { "Nodos", "1 0 0", "2 100 0", "3 200 0", "Restricciones", "1 1 1 0", "2 1 1 1 2 -1 0.5",
                          "3 1 1 1 0 0 0 500 0 1000" }));
    ASSERT_EQ(modelo.NumApoyos, 3);
    // The flags add up as 4 for X, 2 for Y and 1 for rotation, so "1 1 0" gives 6.
    EXPECT_EQ(modelo.ApoyoCod[1], 6);
    // Settlements in cm; a rotation stays in radians whatever the length unit.
    EXPECT_FLOAT_EQ(modelo.Cedimientos.CX[2], 0.02f);
    EXPECT_FLOAT_EQ(modelo.Cedimientos.CY[2], -0.01f);
    EXPECT_FLOAT_EQ(modelo.Cedimientos.CG[2], 0.5f);
    // 500 kg/cm is 50 t/m; 1000 kgcm/rad is 0.01 tm/rad; a spring takes the place of its restraint.
    EXPECT_FLOAT_EQ(modelo.Resortes.KX[3], 50.0f);
    EXPECT_FLOAT_EQ(modelo.Resortes.KG[3], 0.01f);
    // The springs in X and rotation take 4 and 1 away from the full code 7, which leaves 2, the
    // restraint in Y.
    EXPECT_EQ(modelo.ApoyoCod[3], 2);
}

TEST_F(ChequeoKtx, MaterialsInEveryForm)
{
    // A letter after the third field selects the kind of material and the meaning of the fields
    // that follow; without one the type is '0'. The optional last field of the H form is CRP,
    // which is 1 when it is not given.
    Corrige({ "Materiales", "1 2E6 0.00001", "2 21E6 0.000012 A 24E3", "3 3E6 0.00001 H 1750 42000",
        "4 3E6 0.00001 H 1750 42000 0.8", "5 1E6 0.00001 M 100 0 1 1" });
    ASSERT_EQ(modelo.Materiales.Num, 5);
    EXPECT_EQ(modelo.Materiales.Mat[1].Tipo, '0');
    EXPECT_FLOAT_EQ(modelo.Materiales.Mat[1].CRP, 1.0f);
    EXPECT_EQ(modelo.Materiales.Mat[2].Tipo, 'A');
    EXPECT_FLOAT_EQ(modelo.Materiales.Mat[2].SFl, 24000.0f);
    EXPECT_FLOAT_EQ(modelo.Materiales.Mat[2].CRP, 1.0f);
    EXPECT_FLOAT_EQ(modelo.Materiales.Mat[3].Bs, 42000.0f);
    EXPECT_FLOAT_EQ(modelo.Materiales.Mat[4].CRP, 0.8f);
    EXPECT_EQ(modelo.Materiales.Mat[5].Filo, 1);
    EXPECT_FLOAT_EQ(modelo.Materiales.Mat[5].cT, 0.00001f);

    // E and the strengths are forces per area, so kg/cm2 become t/m2 with a factor of 10 (100
    // squared over 1000). The third field has neither force nor length in it and stays as written.
    Corrige(Con(KgCm, { "Materiales", "1 210000 0.00001 H 175 4200" }));
    EXPECT_FLOAT_EQ(modelo.Materiales.Mat[1].E, 2.1e6f);
    EXPECT_FLOAT_EQ(modelo.Materiales.Mat[1].Br, 1750.0f);
    EXPECT_FLOAT_EQ(modelo.Materiales.Mat[1].cT, 0.00001f);
}

// F and J of a T section, worked out about its bottom edge and moved to its centroid.
void SeccionT(double b, double d, double b0, double d0, double& F, double& J)
{
    // Height of the web below the flange. With the values used here it is 0.80 - 0.15 = 0.65,
    // which gives F = 0.09 + 0.13 = 0.22.
    const double alma = d0 - d;
    F = b * d + b0 * alma;
    const double momento = b * d * (d0 - d / 2) + b0 * alma * alma / 2;
    // Height of the centroid above the bottom edge: 0.1075 / 0.22, or about 0.489.
    const double y = momento / F;
    // The flange is taken about its own centroid and moved to the bottom edge, hence /12 plus area
    // times distance squared. The web already stands on that edge, hence /3.
    const double baseI = b * d * d * d / 12 + b * d * std::pow(d0 - d / 2, 2) + b0 * alma * alma * alma / 3;
    J = baseI - F * y * y;
}

TEST_F(ChequeoKtx, SectionsInEveryFieldCountForm)
{
    // The profile must be in the table before the check, because sections 3 and 4 give F and J as
    // 0 and take them from group 3, code 5. The table holds cm2 and cm4.
    tablas.perfiles[{ 3, 5 }] = { 28.5, 1940.0 };
    Corrige({ "Secciones",
        "1 0.08 0.0010667",                  // F J
        "2 R 0.20 0.40",                     // Tipo b d
        "3 0 0 3 5",                         // F J Grupo Codigo
        "4 0 0 3 5 I",                       // the same, inverted
        "5 R 0.20 0.40 0.35 0.05",           // Tipo b d h hp
        "6 T 0.60 0.15 0.20 0.80",           // Tipo b d b0 d0
        "7 T 0.60 0.15 0.20 0.80 0.70 0.04", // Tipo b d b0 d0 h hp
        "8 R 0.20 0.40 0.35 0.05 9 9" });    // the last two are not read
    ASSERT_EQ(modelo.Secciones.Num, 8);
    const auto& s = modelo.Secciones.Sec;
    EXPECT_EQ(s[1].Tipo, '0');
    EXPECT_FLOAT_EQ(s[1].J, 0.0010667f);
    EXPECT_EQ(s[2].Tipo, 'R');
    EXPECT_FLOAT_EQ(s[2].F, 0.08f);
    EXPECT_FLOAT_EQ(s[2].J, static_cast<float>(0.2 * 0.064 / 12));
    // Without h and hp the line takes 3 cm at both edges: 0.40 - 0.03 = 0.37 and hp = 0.03.
    EXPECT_FLOAT_EQ(s[2].h, 0.37f);
    EXPECT_FLOAT_EQ(s[2].hp, 0.03f);
    EXPECT_EQ(s[3].Tipo, 'A');
    EXPECT_FLOAT_EQ(s[3].F, 28.5e-4f);
    EXPECT_FLOAT_EQ(s[3].J, 1940e-8f);
    EXPECT_EQ(s[3].Grupo, 3);
    EXPECT_EQ(s[3].Codigo, 5);
    EXPECT_EQ(s[3].Inv, 0);
    EXPECT_EQ(s[4].Inv, 1);
    EXPECT_FLOAT_EQ(s[5].h, 0.35f);
    EXPECT_FLOAT_EQ(s[5].hp, 0.05f);
    double F = 0, J = 0;
    SeccionT(0.60, 0.15, 0.20, 0.80, F, J);
    EXPECT_EQ(s[6].Tipo, 'T');
    EXPECT_FLOAT_EQ(s[6].F, static_cast<float>(F));
    EXPECT_FLOAT_EQ(s[6].J, static_cast<float>(J));
    EXPECT_FLOAT_EQ(s[6].b0, 0.2f);
    EXPECT_FLOAT_EQ(s[6].d0, 0.8f);
    EXPECT_FLOAT_EQ(s[6].h, 0.77f);
    EXPECT_FLOAT_EQ(s[6].hp, 0.03f);
    EXPECT_FLOAT_EQ(s[7].h, 0.70f);
    EXPECT_FLOAT_EQ(s[7].hp, 0.04f);
    EXPECT_FLOAT_EQ(s[8].h, 0.35f);
    EXPECT_FLOAT_EQ(s[8].hp, 0.05f);
    // The inertia depends on b and d alone, so giving h and hp does not change it.
    EXPECT_FLOAT_EQ(s[8].J, s[2].J);
}

TEST_F(ChequeoKtx, SectionsInCentimetres)
{
    // The third section gives F and J directly: 800 cm2 is 0.08 m2, and 106670 cm4 divided by 1e8
    // is 0.0010667 m4.
    Corrige({ "Unidades", "L 100", "Secciones", "1 R 20 40", "2 T 60 15 20 80", "3 800 106670" });
    const auto& s = modelo.Secciones.Sec;
    EXPECT_FLOAT_EQ(s[1].F, 0.08f);
    EXPECT_FLOAT_EQ(s[1].J, static_cast<float>(0.2 * 0.064 / 12));
    EXPECT_FLOAT_EQ(s[1].b, 0.2f);
    // The 3 cm taken off for h is a real length that does not follow the unit: 40 cm still gives
    // 0.37 m.
    EXPECT_FLOAT_EQ(s[1].h, 0.37f);
    double F = 0, J = 0;
    SeccionT(0.60, 0.15, 0.20, 0.80, F, J);
    EXPECT_FLOAT_EQ(s[2].F, static_cast<float>(F));
    EXPECT_FLOAT_EQ(s[2].J, static_cast<float>(J));
    EXPECT_FLOAT_EQ(s[3].F, 0.08f);
    EXPECT_FLOAT_EQ(s[3].J, 0.0010667f);
}

TEST_F(ChequeoKtx, LoadsInEveryTypeAndUnit)
{
    Corrige({ "Cargas", "1 1 2 -Y", "2 2 10 90 1 2 45", "3 3 50 4 +XL", "4 4 50 2", "5 5 10 20", "6 1 2 +Y" });
    ASSERT_EQ(tablas.CAR.size(), 6u);
    // A reference, so the checks after the later calls to Corrige read the newly filled table.
    const auto& c = tablas.CAR;
    EXPECT_EQ(c.at(1).Tipo, 1);
    // A type 1 load covers the whole bar, so its end is set to 100 per cent and its second value
    // equals the first.
    EXPECT_DOUBLE_EQ(c.at(1).Lon2, 100);
    EXPECT_DOUBLE_EQ(c.at(1).Vqu2, 2);
    EXPECT_NEAR(c.at(1).Angulo, Pi, 1e-12);
    EXPECT_FALSE(c.at(1).Local);
    EXPECT_DOUBLE_EQ(c.at(2).Lon1, 10);
    EXPECT_DOUBLE_EQ(c.at(2).Lon2, 90);
    EXPECT_DOUBLE_EQ(c.at(2).Vqu2, 2);
    EXPECT_NEAR(c.at(2).Angulo, Pi / 4, 1e-12);
    EXPECT_DOUBLE_EQ(c.at(3).Lon1, 50);
    EXPECT_DOUBLE_EQ(c.at(3).Vqu1, 4);
    EXPECT_DOUBLE_EQ(c.at(3).Vqu2, 0);
    // Directions become angles: +Y is 0, -X 90, -Y 180 and +X 270 degrees. A final L marks the
    // direction as local to the bar without changing the angle.
    EXPECT_NEAR(c.at(3).Angulo, 1.5 * Pi, 1e-12);
    EXPECT_TRUE(c.at(3).Local);
    EXPECT_DOUBLE_EQ(c.at(4).Vqu1, 2);
    EXPECT_DOUBLE_EQ(c.at(4).Angulo, 0);
    EXPECT_DOUBLE_EQ(c.at(5).Vqu1, 10);
    EXPECT_DOUBLE_EQ(c.at(5).Vqu2, 20);
    EXPECT_DOUBLE_EQ(c.at(6).Angulo, 0);
    EXPECT_EQ(DeLinea(7), (std::vector<std::string> { "[6] [1] [2] [0] " }));

    // kg and cm: 10 kg/cm is 1 t/m, 1000 kg is 1 t, 100000 kg cm is 1 t m; temperatures stay.
    Corrige(Con(KgCm, { "Cargas", "1 1 10 -Y", "2 2 10 90 10 20 0", "3 3 50 1000 -X", "4 4 50 100000", "5 5 10 20" }));
    EXPECT_DOUBLE_EQ(c.at(1).Vqu1, 1);
    EXPECT_DOUBLE_EQ(c.at(2).Vqu2, 2);
    EXPECT_DOUBLE_EQ(c.at(3).Vqu1, 1);
    EXPECT_NEAR(c.at(3).Angulo, Pi / 2, 1e-12);
    EXPECT_DOUBLE_EQ(c.at(4).Vqu1, 1);
    EXPECT_DOUBLE_EQ(c.at(5).Vqu2, 20);

    // Radians: G declares the user's angle units per degree.
    Corrige({ "Unidades", "G PI/180", "Cargas", "1 1 2 1.5", "2 1 2 -Y" });
    EXPECT_DOUBLE_EQ(c.at(1).Angulo, 1.5);
    // The direction word is written in radians with four decimals and a point, then read back.
    EXPECT_EQ(DeLinea(5), (std::vector<std::string> { "[2] [1] [2] [3.1416] " }));
    // Compared with 3.1416 and not with Pi: the rounding to four decimals differs from Pi by about
    // 7e-6, far more than the tolerance.
    EXPECT_NEAR(c.at(2).Angulo, 3.1416, 1e-12);
}

TEST_F(ChequeoKtx, LoadStatesBarAndNodeLoads)
{
    // "1 2 7" puts load 7 on bars 1 to 2 and "2 7" on bar 2 alone, which makes three items. In the
    // same way "1 3 ..." loads nodes 1 to 3, and "2 0 0 0" adds a fourth entry although its values
    // are zero.
    Corrige({ "Unidades", "F 1000", "L 100", "Nodos", "1 0 0", "2 0 400", "3 600 400", "Barras", "1 1 2", "2 2 3",
        "Cargas", "7 1 10 -Y", "Estado", "1", "Cargas.B", "1 2 7", "Estado", "2", "Cargas.B", "2 7", "Cargas.N",
        "1 3 1000 -2000 50000", "2 0 0 0" });
    ASSERT_EQ(modelo.CargasBarra.Num, 3);
    EXPECT_EQ(modelo.CargasBarra.Item[2].Barra, 2);
    EXPECT_EQ(modelo.CargasBarra.Item[2].Estado, 1);
    EXPECT_EQ(modelo.CargasBarra.Item[3].Estado, 2);
    EXPECT_EQ(modelo.CargasBarra.Item[3].Carga, 7);
    ASSERT_EQ(tablas.CANE.size(), 4u);
    EXPECT_EQ(tablas.CANE[2].NODO, 3);
    EXPECT_EQ(tablas.CANE[2].ESTA, 2);
    EXPECT_DOUBLE_EQ(tablas.CANE[2].CARX, 1);
    EXPECT_DOUBLE_EQ(tablas.CANE[2].CARY, -2);
    // A moment is divided by 1000 and by 100: 50000 kg cm is 0.5 t m.
    EXPECT_DOUBLE_EQ(tablas.CANE[2].CARG, 0.5);
    EXPECT_EQ(modelo.EstadoActual, 2);
}

TEST_F(ChequeoKtx, HypothesesSeismCalculationAndSteel)
{
    Corrige({ "Hipotesis", "1 1", "2 1 1 0 0 0 0 0 0 0.5", "Sismo", "2 0.1 1.2 1.3 1.4 1.5", "Calculo", "2 1 1.5",
        "Hipotesis.A", "1 1 2" });
    ASSERT_EQ(modelo.NumHipotesis, 2);
    // The first field is the hypothesis number and the nine after it are factors for load states 1
    // to 9, so the last one lands at index 9. Factors left out, as in hypothesis 1, are 0.
    EXPECT_FLOAT_EQ(modelo.FactorHip[2][9], 0.5f);
    EXPECT_FLOAT_EQ(modelo.FactorHip[1][2], 0.0f);
    EXPECT_EQ(modelo.Sismo.Flag[2], 1);
    EXPECT_FLOAT_EQ(modelo.Sismo.Z, 0.1f);
    EXPECT_FLOAT_EQ(modelo.Sismo.Q_V[2], 1.5f);
    EXPECT_EQ(modelo.MaxIteraciones, 25);
    // The second field is a percentage, so 1 is stored as 0.01. Method 2 brings 25 iterations.
    EXPECT_DOUBLE_EQ(modelo.Convergencia.tolerance, 0.01);
    EXPECT_DOUBLE_EQ(modelo.Convergencia.FMC, 1.5);
    EXPECT_EQ(modelo.ParAcero.NORM, 1);
    EXPECT_FLOAT_EQ(modelo.FactorHipAcero[2], 2.0f);

    Corrige({ "Calculo", "1 50 7" });
    // Method 1 sets the iterations to 0, yet its tolerance and factor are still stored.
    EXPECT_EQ(modelo.MaxIteraciones, 0);
    EXPECT_DOUBLE_EQ(modelo.Convergencia.tolerance, 0.5);
    EXPECT_DOUBLE_EQ(modelo.Convergencia.FMC, 7);

    // A wrong factor leaves the norm stored all the same.
    Corrige({ "Hipotesis", "1 1", "Hipotesis.A", "1 1.5" });
    EXPECT_EQ(modelo.ParAcero.NORM, 1);
    EXPECT_FLOAT_EQ(modelo.FactorHipAcero[1], 0.0f);
}

TEST_F(ChequeoKtx, RemovalsAndSectionsIgnoredForSteelDesign)
{
    // Bar 2 uses node 3, so it is removed first; a node that a bar still uses is refused with an
    // error.
    Corrige({ "Nodos", "1 0 0", "2 0 4", "3 5 5", "Barras", "1 1 2", "2 1 3", "Barras(-)", "2", "Nodos(-)", "3",
        "10000", "Dimensionamiento.A", "1 2 3", "Uniones", "x y z" });
    EXPECT_EQ(modelo.NumBarras, 1);
    EXPECT_EQ(modelo.NumNodos, 2);
    // Lines of the steel design and joint sections give no report line and no error.
    EXPECT_TRUE(DeLinea(14).empty());
    EXPECT_TRUE(DeLinea(16).empty());
    // Removing a node number that does not exist gives the echo and no message.
    EXPECT_EQ(DeLinea(12), (std::vector<std::string> { "[10000] " }));
}

} // namespace
