/*
 * Runs the model's editing operations on a small ready-made model and checks the errors they
 * report and the values they store. A table of cases feeds one parameterized test; the single
 * tests after it follow values into the arrays and the in-memory tables. Each test builds its own
 * model, so none depends on another. Callers give node and bar numbers, while the links between
 * arrays use 1-based positions: node number 5 of the fixture lies at position 4.
 */
#include "frame/core/ktx_base.h"
#include "frame/core/tests/ktx_model_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

using ktx::TKantra;
using ktxtest::ModelFixture;

struct Counts {
    int nodos, barras, apoyos, secciones, materiales, hipotesis, cargas;
    bool operator==(const Counts&) const = default;
};

// Only sizes are compared, so a replaced entry with altered values would look unchanged here;
// ReplacedNodeKeepsItsValuesOnError covers the values.
Counts counts(const TKantra& m)
{
    return {m.NumNodos, m.NumBarras, m.NumApoyos, m.Secciones.Num, m.Materiales.Num, m.NumHipotesis,
        m.CargasBarra.Num};
}

struct ErrorCase {
    const char* name;
    // Among the inputs are HUGE_VAL and -HUGE_VAL, whose sum is NaN. A NaN is unequal to 0, yet
    // error 8 must still result.
    std::function<void(TKantra&)> op;
    int code;
    int argument; // checked when code is 2, 3 or 19
};

// The fixture has nodes 1, 2, 3 and 5 and bars 1, 2 and 4, so node 4 and bar 3 are unused numbers
// below the last. Node number 65542 would become 6 in 16 bits and must give 29 instead. Offsets
// are compared per axis: 0.0009 in both is a straight distance of about 0.0013, yet it coincides,
// while 0.001 along one axis doesn't. Removing node 3 names bar 2, the first of two bars that use
// it.
const ErrorCase errorCases[] = {
    {"NodeNumberNotAscending", [](TKantra& m) { m.AgregaNodo(4, 10, 10, 0); }, 1, 0},
    {"NodeNumberIsTruncatedThenReplaced", [](TKantra& m) { m.AgregaNodo(5.9, 10, 10, 0); }, 0, 0},
    {"NodeCoincidesWithinTolerance", [](TKantra& m) { m.AgregaNodo(6, 0.0009, 0.0009, 0); }, 2, 1},
    {"NodeOneToleranceApartIsDistinct", [](TKantra& m) { m.AgregaNodo(6, 0.001, 0.0, 0); }, 0, 0},
    {"ReplacedNodeCoincidesWithAnother", [](TKantra& m) { m.AgregaNodo(5, 4, 3.0005, 0); }, 2, 3},
    {"ReplacedNodeMayStayWhereItIs", [](TKantra& m) { m.AgregaNodo(5, 8, 3, 1); }, 0, 0},
    {"NegativeNodeNumberDoesNotWrap", [](TKantra& m) { m.AgregaNodo(-1, 10, 10, 0); }, 29, 0},
    {"NodeNumberBeyond16BitsDoesNotWrap", [](TKantra& m) { m.AgregaNodo(65536 + 6, 10, 10, 0); }, 29, 0},
    {"BarNumberNotAscending", [](TKantra& m) { m.AgregaBarra(3, 1, 3, 0, 0, 1); }, 1, 0},
    {"BarNodeJMissing", [](TKantra& m) { m.AgregaBarra(6, 1, 9, 0, 0, 1); }, 4, 0},
    {"BarNodeIMissing", [](TKantra& m) { m.AgregaBarra(6, 9, 1, 0, 0, 1); }, 5, 0},
    {"BarBothNodesMissingReportsI", [](TKantra& m) { m.AgregaBarra(6, 8, 9, 0, 0, 1); }, 5, 0},
    {"BarNodeJBelowI", [](TKantra& m) { m.AgregaBarra(6, 3, 1, 0, 0, 1); }, 6, 0},
    {"BarEqualEndsPassHere", [](TKantra& m) { m.AgregaBarra(6, 3, 3, 0, 0, 1); }, 0, 0},
    {"SecondBarBetweenSameNodes", [](TKantra& m) { m.AgregaBarra(6, 2, 3, 0, 0, 1); }, 3, 2},
    {"RemoveNodeUsedByBars", [](TKantra& m) { m.SacaNodo(3); }, 19, 2},
    {"RemoveMissingNode", [](TKantra& m) { m.SacaNodo(99); }, 0, 0},
    {"RemoveMissingBar", [](TKantra& m) { m.SacaBarra(99); }, 0, 0},
    {"RestrictionOfMissingNode", [](TKantra& m) { m.AgregaRestriccion(9, 1, 1, 1, 0, 0, 0, 0, 0, 0); }, 7, 0},
    {"RestrictionAllZero", [](TKantra& m) { m.AgregaRestriccion(1, 0, 0, 0, 0, 0, 0, 0, 0, 0); }, 8, 0},
    {"RestrictionCodeNotANumber",
        [](TKantra& m) { m.AgregaRestriccion(1, std::nan(""), 0, 0, 0, 0, 0, 0, 0, 0); }, 8, 0},
    {"RestrictionCodesCancelToNotANumber",
        [](TKantra& m) { m.AgregaRestriccion(1, HUGE_VAL, -HUGE_VAL, 1, 0, 0, 0, 0, 0, 0); }, 8, 0},
    {"SettlementInFreeDirection", [](TKantra& m) { m.AgregaRestriccion(1, 1, 0, 0, 0, 0.01, 0, 0, 0, 0); }, 9, 0},
    {"RotationalSettlementInFreeDirection",
        [](TKantra& m) { m.AgregaRestriccion(1, 1, 1, 0, 0, 0, 0.001, 0, 0, 0); }, 9, 0},
    {"MaterialZero", [](TKantra& m) { m.AgregaMaterial('A', 0, 2.1e7, 0, 24000, 0, 1, 0); }, 10, 0},
    {"MaterialSkipsNumber", [](TKantra& m) { m.AgregaMaterial('A', 3, 2.1e7, 0, 24000, 0, 1, 0); }, 10, 0},
    {"MaterialRedefined", [](TKantra& m) { m.AgregaMaterial('A', 1, 2.1e7, 0, 24000, 0, 1, 0); }, 0, 0},
    {"SectionZero", [](TKantra& m) { m.AgregaSeccion('R', 0, 0, 1, 1, 0, 0, 0, 0, 0, 0); }, 11, 0},
    {"SectionSkipsNumber", [](TKantra& m) { m.AgregaSeccion('R', 0, 3, 1, 1, 0, 0, 0, 0, 0, 0); }, 11, 0},
    {"SteelProfileNotInTable", [](TKantra& m) { m.AgregaSeccion('A', 0, 2, 0, 0, 7, 12, 0, 0, 0, 0); }, 23, 0},
    {"SteelGroupOnlyKeepsGivenValues", [](TKantra& m) { m.AgregaSeccion('A', 0, 2, 1, 2, 7, 0, 0, 0, 0, 0); }, 0, 0},
    {"AssignSectionBarMissing", [](TKantra& m) { m.AsignaSeccion(1, 3, 1); }, 13, 0},
    {"AssignSectionRangeReversed", [](TKantra& m) { m.AsignaSeccion(4, 1, 1); }, 12, 0},
    {"AssignSectionUndefined", [](TKantra& m) { m.AsignaSeccion(1, 4, 2); }, 14, 0},
    {"AssignSectionNegative", [](TKantra& m) { m.AsignaSeccion(1, 4, -1); }, 14, 0},
    {"AssignSectionZero", [](TKantra& m) { m.AsignaSeccion(1, 4, 0); }, 0, 0},
    {"AssignMaterialUndefined", [](TKantra& m) { m.AsignaMaterial(1, 2, 2); }, 15, 0},
    {"AssignMaterialBarMissing", [](TKantra& m) { m.AsignaMaterial(0, 2, 1); }, 13, 0},
    {"AssignLoadBarMissing", [](TKantra& m) { m.AsignaCargas(1, 1, 7, 1); }, 13, 0},
    {"AssignLoadRangeReversed", [](TKantra& m) { m.AsignaCargas(1, 2, 1, 1); }, 12, 0},
    {"AssignLoadUndefined", [](TKantra& m) { m.AsignaCargas(1, 1, 2, 2); }, 16, 0},
    {"AssignLoadNumberTooLarge", [](TKantra& m) { m.AsignaCargas(1, 1, 2, 10000); }, 27, 0},
    {"AssignLoadStateZero", [](TKantra& m) { m.AsignaCargas(0, 1, 2, 1); }, 28, 0},
    {"AssignLoadStateTen", [](TKantra& m) { m.AsignaCargas(10, 1, 2, 1); }, 28, 0},
    {"NodeLoadNodeMissing", [](TKantra& m) { m.CargasNodos(1, 1, 4, 1, 0, 0); }, 7, 0},
    {"NodeLoadRangeReversed", [](TKantra& m) { m.CargasNodos(1, 3, 1, 1, 0, 0); }, 18, 0},
    {"NodeLoadStateOutside", [](TKantra& m) { m.CargasNodos(12, 1, 3, 1, 0, 0); }, 28, 0},
    {"HypothesisZero", [](TKantra& m) { m.AgregaHipotesis(0, ktxtest::factores(1)); }, 17, 0},
    {"HypothesisGap", [](TKantra& m) { m.AgregaHipotesis(3, ktxtest::factores(1)); }, 17, 0},
    {"HypothesisNext", [](TKantra& m) { m.AgregaHipotesis(2, ktxtest::factores(1)); }, 0, 0},
    {"SeismOfMissingHypothesis", [](TKantra& m) { m.AgregaSismo(2, 0.1, 1, 1, 1, 1); }, 17, 0},
    {"LoadDefinitionNumberTooLarge", [](TKantra& m) { m.DefineCarga(10000, 1, false, 0, 100, 1, 1, 0); }, 27, 0},
    {"LoadDefinitionNegative", [](TKantra& m) { m.DefineCarga(-1, 1, false, 0, 100, 1, 1, 0); }, 27, 0},
};

// gtest finds this through the argument's namespace and prints the case by name; without it a
// failure would show the struct's raw bytes.
void PrintTo(const ErrorCase& c, std::ostream* os)
{
    *os << c.name;
}

class OperationErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(OperationErrors, ReportsItsCodeAndStoresNothingOnFailure)
{
    ModelFixture f;
    const ErrorCase& c = GetParam();
    f.m->Error = {1, 99, -7}; // every operation starts by clearing flag and code
    Counts before = counts(*f.m);
    c.op(*f.m);
    EXPECT_EQ(f.m->Error.code, c.code) << f.m->TextoError();
    EXPECT_EQ(f.m->Error.flag, c.code != 0 ? 1 : 0);
    if (c.code == 2 || c.code == 3 || c.code == 19) {
        EXPECT_EQ(f.m->Error.argument, c.argument);
    } else {
        EXPECT_EQ(f.m->Error.argument, -7) << "the argument keeps its value unless an error sets it";
    }
    if (c.code != 0) {
        EXPECT_EQ(counts(*f.m), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Model, OperationErrors, ::testing::ValuesIn(errorCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ModelFixture, BuildsWithoutErrors)
{
    ModelFixture f;
    EXPECT_EQ(f.m->Error.flag, 0);
    EXPECT_EQ(f.m->NumNodos, 4);
    EXPECT_EQ(f.m->NumBarras, 3);
    // Bar ends are stored as positions, not numbers: the third bar runs to node 5, which lies at
    // position 4.
    EXPECT_EQ(f.m->BarraI[3], 3);
    EXPECT_EQ(f.m->BarraJ[3], 4);
}

TEST(ErrorText, IsCodeInBracketsThenTextWithArgument)
{
    TKantra m;
    // Accented letters are single Latin-1 bytes, not UTF-8. A hex escape takes in every hex digit
    // that follows, so \xF3n works because n isn't one; a letter from a to f would need a split
    // literal.
    struct {
        int code, argument;
        std::string text;
    } cases[] = {
        {0, 0, "(0)No hay Error"},
        {1, 0, "(1)La numeraci\xF3n debe ser creciente"},
        {2, 5, "(2)Coordenadas coincidentes con nodo 5"},
        {3, 12, "(3)Barra igual a Barra 12"},
        {9, 0, "(9)El nodo debe estar Restringido en la direcci\xF3n del Cedimiento"},
        {11, 0, "(11)El n\xFAmero de Secci\xF3n debe ser >0 y correlativo"},
        {17, 0, "(17)Nro de Hip\xF3tesis debe ser >0,<11 y correlativo"},
        {19, 7, "(19)No puede sacarse el Nodo, la Barra =7 lo utiliza"},
        {20, 0, "(20)No puede ingresar mas de 2000 cargas en Barras"},
        {21, 0, "(21)No puede ingresar mas de 1000 Nodos"},
        {22, 0, "(22)No puede ingresar mas de 1000 Barras"},
        {23, 0, "(23)No se encuentra el Tipo y Codigo de la secci\xF3n"},
        {24, 0, "(24)No puede ingresar mas de 150 Restricciones"},
        {25, 0, "(25)No puede ingresar mas de 100 Secciones"},
        {26, 0, "(26)No puede ingresar mas de 10 Materiales"},
        {99, 0, "(99)Error Desconocido"},
    };
    for (const auto& c : cases) {
        m.Error = {1, c.code, c.argument};
        EXPECT_EQ(m.TextoError(), c.text);
    }
}

TEST(AgregaNodo, ReplacedNodeKeepsItsValuesOnError)
{
    ModelFixture f;
    // Node 3 lies at (4, 3), so 3.0005 is within the tolerance. The refused call also carries a 1
    // as its last value, so NodoArt must still read 0 afterwards.
    f.m->AgregaNodo(5, 4, 3.0005, 1);
    ASSERT_EQ(f.m->Error.code, 2);
    EXPECT_FLOAT_EQ(f.m->NodoX[4], 8);
    EXPECT_FLOAT_EQ(f.m->NodoY[4], 3);
    EXPECT_EQ(f.m->NodoArt[4], 0);
}

TEST(AgregaNodo, ReplacesInPlace)
{
    ModelFixture f;
    f.m->AgregaNodo(3, 4, 3.5, 1);
    EXPECT_EQ(f.m->Error.flag, 0);
    EXPECT_EQ(f.m->NumNodos, 4);
    EXPECT_FLOAT_EQ(f.m->NodoY[3], 3.5f);
    EXPECT_EQ(f.m->NodoArt[3], 1);
}

TEST(AgregaNodo, CoincidenceReportsTheLastCoincidingNode)
{
    TKantra m;
    m.AgregaNodo(1, 0, 0, 0);
    m.AgregaNodo(2, 5, 5, 0);
    // Raised after node 2 is in, since with 10 node 2 would already coincide with node 1. Node 3
    // is then 1 away from node 1 and 4 away from node 2 on each axis.
    m.ToleranciaNodos = 10; // both earlier nodes coincide; the later wins
    m.AgregaNodo(3, 1, 1, 0);
    EXPECT_EQ(m.Error.code, 2);
    EXPECT_EQ(m.Error.argument, 2);
}

TEST(AgregaBarra, StoresReleaseCodeAndKeepsSectionOnReplace)
{
    ModelFixture f;
    f.m->AgregaSeccion('R', 0, 2, 0.1, 0.001, 0.2, 0.5, 0, 0, 0, 0);
    f.m->AsignaSeccion(2, 2, 2);
    f.m->AgregaBarra(2, 2, 3, 1, 0, 0.7);
    EXPECT_EQ(f.m->Error.flag, 0);
    // The release code is 2 for the first end plus 1 for the second: 1, 0 gives 2; 0, 1 gives 1;
    // 1, 1 gives 3.
    EXPECT_EQ(f.m->BarraRel[2], 2);
    EXPECT_EQ(f.m->BarraSec[2], 2);
    EXPECT_FLOAT_EQ(f.m->BarraDimr[2], 0.7f);
    f.m->AgregaBarra(6, 1, 5, 0, 1, 1);
    EXPECT_EQ(f.m->BarraRel[4], 1);
    f.m->AgregaBarra(7, 1, 3, 1, 1, 1);
    EXPECT_EQ(f.m->BarraRel[5], 3);
}

TEST(AgregaRestriccion, SpringReplacesRestraintAndIsStoredAbsolute)
{
    ModelFixture f;
    f.m->AgregaRestriccion(1, 1, 1, 1, 0, 0, 0, -500, 0, 0);
    ASSERT_EQ(f.m->Error.flag, 0);
    EXPECT_EQ(f.m->NumApoyos, 1);
    EXPECT_EQ(f.m->ApoyoNodo[1], 1);
    // The code adds 4 for X, 2 for Y and 1 for rotation. All three fixed would be 7; the X spring
    // takes the 4 away and leaves 3.
    EXPECT_EQ(f.m->ApoyoCod[1], 3);
    EXPECT_FLOAT_EQ(f.m->Resortes.KX[1], 500);
    EXPECT_EQ(f.m->Resortes.Num, 1);
    EXPECT_EQ(f.m->Cedimientos.Num, 1);
}

TEST(AgregaRestriccion, SecondLineForNodeReplacesEntry)
{
    ModelFixture f;
    f.m->AgregaRestriccion(1, 1, 1, 1, 0, 0, 0, 0, 0, 0);
    f.m->AgregaRestriccion(5, 0, 1, 0, 0, -0.01, 0, 0, 0, 0);
    // The second line for node 1 reuses slot 1, so the count stays 2 and the entry in slot 2 keeps
    // its place. X and Y fixed give 4 + 2 = 6.
    f.m->AgregaRestriccion(1, 1, 1, 0, 0.02, 0, 0, 0, 0, 0);
    ASSERT_EQ(f.m->Error.flag, 0);
    EXPECT_EQ(f.m->NumApoyos, 2);
    EXPECT_EQ(f.m->ApoyoCod[1], 6);
    EXPECT_FLOAT_EQ(f.m->Cedimientos.CX[1], 0.02f);
    EXPECT_EQ(f.m->ApoyoNodo[2], 4);
    EXPECT_EQ(f.m->Cedimientos.Nodo[2], 4);
    EXPECT_FLOAT_EQ(f.m->Cedimientos.CY[2], -0.01f);
}

TEST(AgregaMaterial, StoresStrengthTwiceAndTruncatesFilo)
{
    ModelFixture f;
    f.m->AgregaMaterial('H', 2, 3e6, 1e-5, 2500, 50000, 0.5, 1.9);
    ASSERT_EQ(f.m->Error.flag, 0);
    const ktx::TMaterial& mat = f.m->Materiales.Mat[2];
    EXPECT_EQ(mat.Tipo, 'H');
    EXPECT_FLOAT_EQ(mat.Br, 2500);
    EXPECT_FLOAT_EQ(mat.SFl, 2500);
    EXPECT_FLOAT_EQ(mat.CRP, 0.5f);
    EXPECT_EQ(mat.Filo, 1);
    EXPECT_EQ(f.m->Materiales.Num, 2);
}

TEST(AgregaSeccion, SteelProfileTakesAreaAndInertiaFromTable)
{
    ModelFixture f;
    f.tablas.perfiles[{3, 12}] = {28.5, 1940};
    // With type 'A' the arguments 3 and 12 are the table key, and the two 9s give way to the
    // profile's values. Area is scaled by 1e-4 and inertia by 1e-8, as from cm to m: 28.5 becomes
    // 0.00285. A code of 0, as in SteelGroupOnlyKeepsGivenValues, needs no table entry.
    f.m->AgregaSeccion('A', 1, 2, 9, 9, 3, 12, 0, 0, 0, 0);
    ASSERT_EQ(f.m->Error.flag, 0);
    const ktx::TSeccion& s = f.m->Secciones.Sec[2];
    EXPECT_NEAR(s.F, 28.5e-4, 1e-10);
    EXPECT_NEAR(s.J, 1940e-8, 1e-12);
    EXPECT_EQ(s.Grupo, 3);
    EXPECT_EQ(s.Codigo, 12);
    EXPECT_EQ(s.Inv, 1);
    EXPECT_EQ(s.Tipo, 'A');
    EXPECT_FLOAT_EQ(s.b, 3);
}

TEST(AgregaSeccion, OtherTypesStoreNoProfile)
{
    ModelFixture f;
    // For 'T' the places that hold group and code for steel carry plain dimensions, 0.3 and 0.6,
    // so they must not end up in Grupo and Codigo; the 1 in second place is not kept in Inv
    // either.
    f.m->AgregaSeccion('T', 1, 2, 0.2, 0.01, 0.3, 0.6, 1.0, 0.12, 0.6, 0.55);
    ASSERT_EQ(f.m->Error.flag, 0);
    const ktx::TSeccion& s = f.m->Secciones.Sec[2];
    EXPECT_EQ(s.Grupo, 0);
    EXPECT_EQ(s.Codigo, 0);
    EXPECT_EQ(s.Inv, 0);
    EXPECT_FLOAT_EQ(s.hp, 0.55f);
}

TEST(AsignaCargas, AppendsOneRecordPerBarInRange)
{
    ModelFixture f;
    // Only the ends of the range must be existing bars. Bar 3 is missing and is passed over, so 2
    // to 4 gives two records; Barra holds positions, hence 3 for bar 4.
    f.m->AsignaCargas(2, 2, 4, 1);
    ASSERT_EQ(f.m->Error.flag, 0);
    ASSERT_EQ(f.m->CargasBarra.Num, 2);
    EXPECT_EQ(f.m->CargasBarra.Item[1].Barra, 2);
    EXPECT_EQ(f.m->CargasBarra.Item[2].Barra, 3);
    EXPECT_EQ(f.m->CargasBarra.Item[2].Estado, 2);
    EXPECT_EQ(f.m->CargasBarra.Item[2].Carga, 1);
}

// A load numbered above 255 keeps its number, so the calculation finds its definition.
TEST(AsignaCargas, LoadNumbersAboveAByteAreKept)
{
    ModelFixture f;
    f.m->DefineCarga(300, 3, true, 50, 0, 2, 0, 0);
    ASSERT_EQ(f.m->Error.flag, 0);
    ASSERT_TRUE(f.tablas.ExisteCarga(300));
    f.m->AsignaCargas(1, 1, 1, 300);
    ASSERT_EQ(f.m->Error.flag, 0);
    EXPECT_EQ(f.m->CargasBarra.Item[1].Carga, 300);
    // 300 kept in one byte would become 44. Load 44 isn't defined, so asking for it must fail and
    // can't pass for load 300.
    f.m->AsignaCargas(1, 1, 1, 300 - 256);
    EXPECT_EQ(f.m->Error.code, 16);
}

TEST(DefineCarga, HandsTheDefinitionToTheTables)
{
    ModelFixture f;
    f.m->DefineCarga(7.9, 2, true, 10, 90, -1, -2, 0.5);
    ASSERT_EQ(f.m->Error.flag, 0);
    const auto& c = f.tablas.CAR.at(7);
    EXPECT_EQ(c.Tipo, 2);
    EXPECT_TRUE(c.Local);
    EXPECT_DOUBLE_EQ(c.Lon2, 90);
    EXPECT_DOUBLE_EQ(c.Vqu2, -2);
    EXPECT_DOUBLE_EQ(c.Angulo, 0.5);
}

TEST(CargasNodos, WritesOneNodeLoadPerNodeOfRange)
{
    ModelFixture f;
    f.m->CargasNodos(3, 2, 5, 1.5, -2, 0.25);
    ASSERT_EQ(f.m->Error.flag, 0);
    // Nodes 2, 3 and 5 lie in the range. NODO holds the position and DESC the caller's number, so
    // the last record has 4 and 5.
    ASSERT_EQ(f.tablas.CANE.size(), 3u);
    EXPECT_EQ(f.tablas.CANE[0].NODO, 2);
    EXPECT_EQ(f.tablas.CANE[2].NODO, 4);
    EXPECT_EQ(f.tablas.CANE[2].DESC, 5);
    EXPECT_EQ(f.tablas.CANE[2].ESTA, 3);
    EXPECT_DOUBLE_EQ(f.tablas.CANE[2].CARY, -2);
}

TEST(AgregaHipotesis, SetsFactorsAndResetsSeism)
{
    ModelFixture f;
    f.m->AgregaSismo(1, 0.3, 2, 3, 4, 5);
    EXPECT_EQ(f.m->Error.flag, 0);
    EXPECT_EQ(f.m->Sismo.Flag[1], 1);
    EXPECT_FLOAT_EQ(f.m->Sismo.Z, 0.3f);
    EXPECT_FLOAT_EQ(f.m->Sismo.Q_V[1], 5);
    // fe counts from 0 and FactorHip from 1: fe[1] = 1.6 goes to [2][2] and fe[8] = 0.5 to [2][9].
    std::array<double, ktx::MaxEstados> fe{1.2, 1.6, 0, 0, 0, 0, 0, 0, 0.5};
    f.m->AgregaHipotesis(2, fe);
    EXPECT_EQ(f.m->NumHipotesis, 2);
    EXPECT_FLOAT_EQ(f.m->FactorHip[2][2], 1.6f);
    EXPECT_FLOAT_EQ(f.m->FactorHip[2][9], 0.5f);
    // Z is one value for the whole model, so adding hypothesis 2 clears it, while the flag of
    // hypothesis 1 stays until that hypothesis is defined again.
    EXPECT_FLOAT_EQ(f.m->Sismo.Z, 0);
    EXPECT_EQ(f.m->Sismo.Flag[1], 1);
    f.m->AgregaHipotesis(1, fe);
    EXPECT_EQ(f.m->Sismo.Flag[1], 0);
    EXPECT_FLOAT_EQ(f.m->Sismo.Q_V[1], 1);
}

TEST(Limpia, ResetsCountsAndEmptiesTablesInOrder)
{
    ModelFixture f;
    f.m->AsignaCargas(1, 1, 4, 1);
    f.m->FactorHipAcero[3] = 1.5;
    f.m->ParAcero.NORM = 2;
    // Start from an empty record, so that the list compared below holds only what this call
    // empties.
    f.tablas.vaciadas.clear();
    f.m->Limpia();
    EXPECT_EQ(f.m->NumNodos, 0);
    EXPECT_EQ(f.m->NumBarras, 0);
    EXPECT_EQ(f.m->CargasBarra.Num, 0);
    EXPECT_EQ(f.m->CargasBarra.Item[1].Barra, 0);
    EXPECT_EQ(f.m->BarraSec[1], 0);
    EXPECT_EQ(f.m->EstadoActual, 0);
    EXPECT_FLOAT_EQ(f.m->FactorHip[1][1], 0);
    EXPECT_FLOAT_EQ(f.m->FactorHipAcero[3], 0);
    // M_C, FMC and CARB go back to 1, not 0, so filling the model with zeros wouldn't restore its
    // starting state.
    EXPECT_FLOAT_EQ(f.m->Sismo.M_C[10], 1);
    EXPECT_DOUBLE_EQ(f.m->Convergencia.FMC, 1);
    EXPECT_EQ(f.m->ParAcero.CARB, 1);
    EXPECT_EQ(f.m->ParAcero.NORM, 0);
    using T = ktx::TablaModelo;
    // The comparison covers order as well as content, so a changed order or an extra table in
    // Limpia fails here.
    EXPECT_EQ(f.tablas.vaciadas, (std::vector<T>{T::BACE, T::CANE, T::CAR, T::DEN, T::SBN, T::APOR}));
    EXPECT_TRUE(f.tablas.CAR.empty());
}

TEST(Limpia, WithoutDataModuleIsRefused)
{
    // No UsaTablas call has been made, so there are no tables to empty. Adding nodes works without
    // them, but Limpia must throw.
    TKantra m;
    EXPECT_THROW(m.Limpia(), std::logic_error);
}

} // namespace
