/*
 * Checks what the model does with analysis results: reserving the blocks, taking envelopes,
 * picking the values reported for a bar, and summing support reactions, along with the bar
 * geometry these rest on. Results are addressed by slot: the hypotheses come first, then one slot
 * for the envelope minimum and one for the maximum. No solver runs here; the tests write end
 * forces or station values straight into reserved blocks, call one method and read the outcome.
 * The blocks must therefore be reserved after hypotheses, bars and nodes are in place. Reactions
 * are read by slot and support position, not by node number.
 */
#include "frame/core/ktx_base.h"
#include "frame/core/tests/ktx_model_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

namespace {

using ktx::TKantra;
constexpr double Pi = std::numbers::pi;

// Two hypotheses over the fixture frame, blocks reserved.
struct ResultsFixture : ktxtest::ModelFixture {
    ResultsFixture()
    {
        // The fixture brings hypothesis 1, so this makes two, and slots 3 and 4 become the
        // envelope. The supports take positions 1 and 2; the second is at node number 5, which has
        // index 4.
        m->AgregaHipotesis(2, ktxtest::factores(0.5));
        m->AgregaRestriccion(1, 1, 1, 1, 0, 0, 0, 0, 0, 0);
        m->AgregaRestriccion(5, 0, 1, 0, 0, 0, 0, 0, 0, 0);
        // Comes last because the reservation is sized from the counts as they stand now: 2 + 2
        // slots, 3 bars and 4 nodes.
        EXPECT_TRUE(m->ReservaResultados());
    }
};

TEST(ReservaResultados, AllocatesZeroedBlocksForEverySlot)
{
    ResultsFixture f;
    EXPECT_EQ(f.m->ResReservados.slots, 4);
    EXPECT_EQ(f.m->ResReservados.bars, 3);
    EXPECT_EQ(f.m->ResReservados.nodes, 4);
    // Slot 4, bar 3, group 5, station 11 is the last cell of the bar blocks, so a block that is
    // too small or a wrong stride would show here. The sevens must be gone after releasing and
    // reserving again.
    f.m->ResBarra(4, 3).at(5, 11) = 7;
    f.m->ResNodo(2, 4).Giro() = 7;
    f.m->ResExtremos(1, 1).Qj() = 7;
    f.m->LiberaResultados();
    EXPECT_EQ(f.m->ResReservados.slots, 0);
    EXPECT_THROW(f.m->ResBarra(1, 1), std::out_of_range);
    ASSERT_TRUE(f.m->ReservaResultados());
    EXPECT_EQ(f.m->ResBarra(4, 3).at(5, 11), 0.0);
    EXPECT_EQ(f.m->ResNodo(2, 4).Giro(), 0.0);
    EXPECT_EQ(f.m->ResExtremos(1, 1).Qj(), 0.0);
}

// Indices start at 1, so slot 0 is refused as well as slot 5, bar 4 and node 5, each one past the
// reserved count. Inside a block, group 6 and station 12 are the first beyond the end.
TEST(ReservaResultados, BlocksOutsideTheReservationAreRefused)
{
    ResultsFixture f;
    EXPECT_THROW(f.m->ResBarra(5, 1), std::out_of_range);
    EXPECT_THROW(f.m->ResBarra(1, 4), std::out_of_range);
    EXPECT_THROW(f.m->ResNodo(1, 5), std::out_of_range);
    EXPECT_THROW(f.m->ResNodo(0, 1), std::out_of_range);
    EXPECT_THROW(f.m->ResBarra(1, 1).at(6, 1), std::out_of_range);
    EXPECT_THROW(f.m->ResBarra(1, 1).at(1, 12), std::out_of_range);
}

// A hypothesis count beyond the capacity (a damaged project record) reserves nothing.
TEST(ReservaResultados, RefusesMoreSlotsThanTheModelHolds)
{
    TKantra m;
    m.NumHipotesis = 11;
    EXPECT_FALSE(m.ReservaResultados());
    EXPECT_EQ(m.ResReservados.slots, 0);
}

TEST(Envolvente, StartsFromZeroAndTakesMinimumAndMaximum)
{
    ResultsFixture f;
    for (int s = 1; s <= 11; ++s) {
        // Hypothesis 2 is left at zero here, so the minimum of the moment is 0 and the maximum is
        // s.
        f.m->ResBarra(1, 2).at(ktx::GrupoMomento, s) = s;       // all positive
        f.m->ResBarra(1, 2).at(ktx::GrupoCorte, s) = s - 6;     // both signs
        f.m->ResBarra(2, 2).at(ktx::GrupoCorte, s) = 6 - s;
    }
    // Both displacements are negative, yet the maximum must be 0: the envelope starts from zero,
    // not from the first hypothesis. The reactions 3 and 5 show the same for the minimum, which is
    // 0 and not 3.
    f.m->ResNodo(1, 3).DX() = -0.02;
    f.m->ResNodo(2, 3).DX() = -0.01;
    f.m->Reacciones.RY(1, 2) = 3;
    f.m->Reacciones.RY(2, 2) = 5;
    f.m->Reacciones.RM(1, 1) = -2;
    f.m->Reacciones.RM(2, 1) = 1;
    f.m->Envolvente();
    const int lo = f.m->HipEnvolventeMin(), hi = f.m->HipEnvolventeMax();
    ASSERT_EQ(lo, 3);
    ASSERT_EQ(hi, 4);
    for (int s = 1; s <= 11; ++s) {
        EXPECT_EQ(f.m->ResBarra(lo, 2).at(ktx::GrupoMomento, s), 0.0);
        EXPECT_EQ(f.m->ResBarra(hi, 2).at(ktx::GrupoMomento, s), s);
        // The two hypotheses mirror each other: at station 2 they hold -4 and 4, which are then
        // the minimum and the maximum. At station 6 this expression is -0.0, which compares equal
        // to 0.0.
        EXPECT_EQ(f.m->ResBarra(lo, 2).at(ktx::GrupoCorte, s), -std::fabs(s - 6.0));
        EXPECT_EQ(f.m->ResBarra(hi, 2).at(ktx::GrupoCorte, s), std::fabs(s - 6.0));
    }
    EXPECT_EQ(f.m->ResNodo(lo, 3).DX(), -0.02);
    EXPECT_EQ(f.m->ResNodo(hi, 3).DX(), 0.0);
    EXPECT_EQ(f.m->Reacciones.RY(lo, 2), 0.0);
    EXPECT_EQ(f.m->Reacciones.RY(hi, 2), 5.0);
    EXPECT_EQ(f.m->Reacciones.RM(lo, 1), -2.0);
    EXPECT_EQ(f.m->Reacciones.RM(hi, 1), 1.0);
}

TEST(Envolvente, OverwritesOldEnvelopeValues)
{
    ResultsFixture f;
    // Slots 3 and 4 are the envelope itself. Were old contents folded in, the 50s would survive a
    // second call; the hypotheses are all zero, so zero must come out.
    f.m->ResBarra(3, 1).at(1, 1) = -50;
    f.m->ResBarra(4, 1).at(1, 1) = 50;
    f.m->Reacciones.RX(3, 1) = -50;
    f.m->Envolvente();
    EXPECT_EQ(f.m->ResBarra(3, 1).at(1, 1), 0.0);
    EXPECT_EQ(f.m->ResBarra(4, 1).at(1, 1), 0.0);
    EXPECT_EQ(f.m->Reacciones.RX(3, 1), 0.0);
}

TEST(Envolvente, WithoutBlocksIsRefused)
{
    TKantra m;
    m.NumHipotesis = 1;
    // EXPECT_THROW also accepts derived types, so the std::out_of_range thrown for a missing block
    // would satisfy this too.
    EXPECT_THROW(m.Envolvente(), std::logic_error);
}

// One row of eleven station values with the three values to be reported. Vi and Vj are the first
// and last stations; how Vmax is chosen depends on whether the row is an envelope.
struct MiddleCase {
    const char* name;
    std::array<double, 11> v;
    bool envelope;
    double Vi, Vmax, Vj;
};

// For a hypothesis, a straight or constant row gives the sixth station, and otherwise the station
// that departs most from an end wins: in the first row 9 lies 9 away from the end value 0. For an
// envelope the largest magnitude of the inner stations wins with its sign kept, so -6 beats 5. The
// 99s at stations 3 and 9 are ignored, while the -3 at station 4 counts.
const MiddleCase middleCases[] = {
    {"DepartsMostFromAnEnd", {2, 5, 8, 9, 7, 4, 1, -2, -3, -1, 0}, false, 2, 9, 0},
    {"LinearTakesMiddleStation", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, false, 0, 5, 10},
    {"ConstantTakesMiddleStation", {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}, false, 3, 3, 3},
    {"SaggingBeam", {-1, 1, 2.5, 3.4, 3.9, 4, 3.9, 3.4, 2.5, 1, -1}, false, -1, 4, -1},
    {"TiesKeepFirstStation", {0, 0, 0, 4, 0, 0, 0, -4, 0, 0, 0}, false, 0, 4, 0},
    {"EnvelopeAllZeroInMiddle", {9, 9, 9, 0, 0, 0, 0, 0, 9, 9, 9}, true, 9, 0, 9},
    {"EnvelopeLargestMagnitude", {0, 0, 0, 1, -6, 2, 5, 3, 0, 0, 0}, true, 0, -6, 0},
    {"EnvelopeIgnoresOuterStations", {0, 0, 99, 1, 1, 2, 1, 1, 99, 0, 0}, true, 0, 2, 0},
    {"EnvelopeTieKeepsFirst", {0, 0, 0, -3, 3, 0, 0, 0, 0, 0, 0}, true, 0, -3, 0},
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// MiddleCase; failures then show the case name.
void PrintTo(const MiddleCase& c, std::ostream* os)
{
    *os << c.name;
}

class MiddleValues : public ::testing::TestWithParam<MiddleCase> {};

TEST_P(MiddleValues, PickedAsDescribed)
{
    const MiddleCase& c = GetParam();
    // The qualification is needed because inside this test the plain name MiddleValues means the
    // test class. The values are picked and not computed, so exact comparison holds.
    shared::MiddleValues r = shared::ValoresIntermedios(c.v, c.envelope);
    EXPECT_EQ(r.Vi, c.Vi);
    EXPECT_EQ(r.Vmax, c.Vmax);
    EXPECT_EQ(r.Vj, c.Vj);
}

// The case names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Model, MiddleValues, ::testing::ValuesIn(middleCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Valores, EachVariantReadsItsOwnGroupAndSlotKind)
{
    ResultsFixture f;
    // Hypothesis 1 and envelope maximum (slot 4) of bar 1: each group its own values.
    for (int g = 1; g <= 5; ++g)
        for (int s = 1; s <= 11; ++s) {
            // The value names its own origin: 406 is group 4, station 6. Each group is a straight
            // line over the stations, so the middle value comes from station 6.
            f.m->ResBarra(1, 1).at(g, s) = g * 100 + s;
            // Station 5 holds the largest magnitude with a negative sign, so the envelope must
            // report -2 for group 2 and -4 for group 4.
            f.m->ResBarra(4, 1).at(g, s) = (s == 5 ? -1.0 : 0.5) * g;
        }
    double vi, vm, vj;
    f.m->ValoresMomento(1, 1, vi, vm, vj);
    EXPECT_EQ(vi, 101);
    EXPECT_EQ(vm, 106);
    EXPECT_EQ(vj, 111);
    f.m->ValoresCorte(1, 1, vi, vm, vj);
    EXPECT_EQ(vi, 201);
    f.m->ValoresNormal(1, 1, vi, vm, vj);
    EXPECT_EQ(vj, 311);
    f.m->ValoresGiro(1, 1, vi, vm, vj);
    EXPECT_EQ(vm, 406);
    f.m->ValoresCorte(4, 1, vi, vm, vj);
    EXPECT_EQ(vm, -2.0);
    f.m->ValoresGiro(4, 1, vi, vm, vj);
    EXPECT_EQ(vm, -4.0);
}

struct AngleCase {
    double xi, yi, xj, yj, angle;
};

// Vertical bars are a case of their own: upwards gives Pi / 2, and downwards or without length 3 *
// Pi / 2, where atan2 would give -Pi / 2 or 0. An X difference of 5e-9 still counts as vertical.
// Other directions keep the range of atan2, hence -3 * Pi / 4 and not 5 * Pi / 4.
TEST(AnguloBarra, DirectionFromEndIToEndJ)
{
    const AngleCase cases[] = {
        {0, 0, 0, 3, Pi / 2},
        {0, 3, 0, 0, 3 * Pi / 2},
        {1, 0, 0, 0, Pi},
        {0, 0, 0, 0, 3 * Pi / 2},
        {0, 0, 4, 0, 0},
        {0, 0, 3, 3, Pi / 4},
        {0, 0, -3, -3, -3 * Pi / 4},
        {0, 0, 5e-9, -1, 3 * Pi / 2},
    };
    for (const auto& c : cases) {
        TKantra m;
        m.NumNodos = 2;
        m.NodoX[1] = static_cast<float>(c.xi);
        m.NodoY[1] = static_cast<float>(c.yi);
        m.NodoX[2] = static_cast<float>(c.xj);
        m.NodoY[2] = static_cast<float>(c.yj);
        // The initial coordinates get the same values, so both pairs of methods must agree; the
        // next test moves them apart.
        m.NodoX0[1] = m.NodoX[1];
        m.NodoY0[1] = m.NodoY[1];
        m.NodoX0[2] = m.NodoX[2];
        m.NodoY0[2] = m.NodoY[2];
        m.NumBarras = 1;
        m.BarraI[1] = 1;
        m.BarraJ[1] = 2;
        EXPECT_NEAR(m.AnguloBarra(1), c.angle, 1e-12) << c.xj << "," << c.yj;
        EXPECT_NEAR(m.AnguloBarraInicial(1), c.angle, 1e-12);
        EXPECT_NEAR(m.LongBarra(1), std::hypot(c.xj - c.xi, c.yj - c.yi), 1e-6);
        EXPECT_NEAR(m.LongBarraInicial(1), m.LongBarra(1), 1e-12);
    }
}

TEST(Geometria, InitialCoordinatesAreKeptApart)
{
    ktxtest::ModelFixture f;
    // The initial coordinates are copied before node 3 is moved. Bar 2 then keeps its initial
    // length 3 and angle Pi / 2, while the current geometry gives the square root of 1 + 9 and
    // atan2(3, 1).
    for (int i = 1; i <= f.m->NumNodos; ++i) {
        f.m->NodoX0[i] = f.m->NodoX[i];
        f.m->NodoY0[i] = f.m->NodoY[i];
    }
    f.m->NodoX[3] += 1; // displaced geometry of bar 2 (2-3)
    EXPECT_NEAR(f.m->LongBarraInicial(2), 3, 1e-9);
    EXPECT_NEAR(f.m->LongBarra(2), std::sqrt(10.0), 1e-6);
    EXPECT_NEAR(f.m->AnguloBarraInicial(2), Pi / 2, 1e-12);
    EXPECT_NEAR(f.m->AnguloBarra(2), std::atan2(3, 1), 1e-6);
}

TEST(Geometria, HorizontalExtremesAndBarOfNode)
{
    ktxtest::ModelFixture f;
    EXPECT_TRUE(f.m->EsHorizontal(1));
    EXPECT_FALSE(f.m->EsHorizontal(2));
    double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    f.m->Extremos(xmin, ymin, xmax, ymax);
    EXPECT_EQ(xmin, 0);
    EXPECT_EQ(ymin, 0);
    EXPECT_EQ(xmax, 8);
    EXPECT_EQ(ymax, 3);
    // Node 2 is shared by bars 1 and 2, and the bar with the lower index is returned.
    EXPECT_EQ(f.m->BarraDelNodo(2), 1);
    EXPECT_EQ(f.m->BarraDelNodo(3), 2);
    EXPECT_EQ(f.m->BarraDelNodo(4), 3);
    f.m->AgregaNodo(6, 20, -1, 0);
    // The new node has number 6 but index 5, and BarraDelNodo takes the index. No bar reaches it,
    // so the result is 0, yet it still widens the extremes.
    EXPECT_EQ(f.m->BarraDelNodo(5), 0);
    f.m->Extremos(xmin, ymin, xmax, ymax);
    EXPECT_EQ(xmax, 20);
    EXPECT_EQ(ymin, -1);

    TKantra empty;
    double a = 1, b = 2, c = 3, d = 4;
    empty.Extremos(a, b, c, d);
    // Without nodes the arguments must be left alone. One sum checks all four: 1 + 20 + 300 + 4000
    // = 4321.
    EXPECT_EQ(a + b * 10 + c * 100 + d * 1000, 4321);
}

// A beam between two columns: the end zones are half the column depth, at most a tenth of the span.
struct PortalFixture {
    prueba::TablasMemoria tablas;
    std::unique_ptr<TKantra> m = std::make_unique<TKantra>(&tablas);

    explicit PortalFixture(double filo, char tipoColumna, double columnDepth)
    {
        m->Limpia();
        m->AgregaNodo(1, 0, 0, 0);
        m->AgregaNodo(2, 0, 3, 0);
        m->AgregaNodo(3, 6, 3, 0);
        m->AgregaNodo(4, 6, 0, 0);
        m->AgregaBarra(1, 1, 2, 0, 0, 1);
        m->AgregaBarra(2, 2, 3, 0, 0, 1);
        m->AgregaBarra(3, 3, 4, 0, 0, 1);
        m->AgregaMaterial('H', 1, 2e6, 1e-5, 2000, 42000, 1, filo);
        // For types other than 'R' the depth is passed in a later argument and this one is 9.
        // Reading the wrong one for a 'T' column would give 4.5, capped to 0.6, instead of the
        // expected 0.2.
        m->AgregaSeccion(tipoColumna, 0, 1, 0.12, 0.0016, 0.3, tipoColumna == 'R' ? columnDepth : 9, 0,
            columnDepth, 0, 0);
        m->AgregaSeccion('R', 0, 2, 0.15, 0.003, 0.3, 0.9, 0, 0, 0, 0);
        m->AsignaMaterial(1, 3, 1);
        m->AsignaSeccion(1, 3, 1);
        // Must follow the assignment over bars 1 to 3, as it replaces the column section on the
        // beam.
        m->AsignaSeccion(2, 2, 2);
        EXPECT_EQ(m->Error.flag, 0);
    }
};

TEST(ZonasExtremas, HalfTheColumnDepthAtMostATenthOfTheSpan)
{
    // The beam is 6 long, so its cap is 0.6: depth 0.4 gives 0.2, while depth 8 gives 4 and is cut
    // to 0.6. Column 1 is 3 high, so half the beam depth, 0.45, is cut to 0.3 at the top; at its
    // foot no other bar meets it and the zone is 0.
    struct {
        double filo;
        char tipo;
        double depth;
        int bar;
        double zi, zj;
    } cases[] = {
        {0, 'R', 0.4, 2, 0, 0},
        {1, 'R', 0.4, 2, 0.2, 0.2},
        {1, 'T', 0.4, 2, 0.2, 0.2},       // depth d0 for other types
        {1, 'R', 8.0, 2, 0.6, 0.6},       // capped at L / 10
        {1, 'R', 0.4, 1, 0, 0.3},         // column 1: the beam (0.9 deep) at its top, 0.3 = L / 10
    };
    for (const auto& c : cases) {
        PortalFixture f(c.filo, c.tipo, c.depth);
        // Starting from -1 makes sure that a zone of 0 was really written.
        double zi = -1, zj = -1;
        f.m->ZonasExtremas(c.bar, zi, zj);
        EXPECT_NEAR(zi, c.zi, 1e-6) << c.filo << c.tipo << c.depth;
        EXPECT_NEAR(zj, c.zj, 1e-6) << c.filo << c.tipo << c.depth;
    }
}

// End forces of a bar of length L at angle a under a load of 1 t/m perpendicular to it, with both
// ends fixed: local Ni = Nj = 0, Qi = -L/2, Qj = L/2, Mi = Mj = -L^2/12.
void fixedEndForces(TKantra& m, int slot, int bar)
{
    const double L = m.LongBarra(bar);
    // A reference into the slot's block, so the blocks must be reserved before this function is
    // called.
    ktx::TResExtremos& e = m.ResExtremos(slot, bar);
    e.Ni() = e.Nj() = 0;
    e.Qi() = -L / 2;
    e.Qj() = L / 2;
    e.Mi() = e.Mj() = -L * L / 12;
}

TEST(CalculaReacciones, FixedBeamUnderUniformLoad)
{
    prueba::TablasMemoria tablas;
    auto m = std::make_unique<TKantra>(&tablas);
    m->Limpia();
    const double L = 6;
    m->AgregaNodo(1, 0, 0, 0);
    m->AgregaNodo(2, L, 0, 0);
    m->AgregaBarra(1, 1, 2, 0, 0, 1);
    m->AgregaRestriccion(1, 1, 1, 1, 0, 0, 0, 0, 0, 0);
    m->AgregaRestriccion(2, 1, 1, 1, 0, 0, 0, 0, 0, 0);
    m->AgregaHipotesis(1, ktxtest::factores(1));
    ASSERT_TRUE(m->ReservaResultados());
    fixedEndForces(*m, 1, 1);
    // With L = 6 the end forces are Qi = -3, Qj = 3 and Mi = Mj = -3. End i enters with Q reversed
    // and M as it is, end j with Q as it is and M reversed, which gives RY 3 and 3 and RM -3 and
    // 3.
    m->CalculaReacciones(1);
    EXPECT_NEAR(m->Reacciones.RX(1, 1), 0, 1e-12);
    EXPECT_NEAR(m->Reacciones.RX(1, 2), 0, 1e-12);
    EXPECT_NEAR(m->Reacciones.RY(1, 1), L / 2, 1e-12);
    EXPECT_NEAR(m->Reacciones.RY(1, 2), L / 2, 1e-12);
    EXPECT_NEAR(m->Reacciones.RM(1, 1), -L * L / 12, 1e-12);
    EXPECT_NEAR(m->Reacciones.RM(1, 2), L * L / 12, 1e-12);
}

// Whatever the direction of the bar, the reactions balance the load: a bar at angle a loaded towards
// its local -y (global (sin a, -cos a)) with L t in all gets reactions summing to (-L sin a, L cos a).
TEST(CalculaReacciones, BalanceTheLoadInAnyDirection)
{
    for (double deg : {0.0, 30.0, 90.0, 135.0, 250.0}) {
        prueba::TablasMemoria tablas;
        auto m = std::make_unique<TKantra>(&tablas);
        m->Limpia();
        const double a = deg * Pi / 180;
        const double L = 5;
        double xj = L * std::cos(a), yj = L * std::sin(a);
        // End i must carry the lower index: number the nodes so.
        m->AgregaNodo(1, 0, 0, 0);
        m->AgregaNodo(2, xj, yj, 0);
        m->AgregaBarra(1, 1, 2, 0, 0, 1);
        m->AgregaRestriccion(1, 1, 1, 1, 0, 0, 0, 0, 0, 0);
        m->AgregaRestriccion(2, 1, 1, 1, 0, 0, 0, 0, 0, 0);
        m->AgregaHipotesis(1, ktxtest::factores(1));
        ASSERT_TRUE(m->ReservaResultados());
        fixedEndForces(*m, 1, 1);
        m->CalculaReacciones(1);
        // Angle and length are read back from the model because it stores coordinates in single
        // precision; that keeps the force balance within 1e-9. At 90 degrees the sums are about -5
        // in X and 0 in Y.
        const double angle = m->AnguloBarra(1);
        const double Lb = m->LongBarra(1);
        EXPECT_NEAR(m->Reacciones.RX(1, 1) + m->Reacciones.RX(1, 2), -Lb * std::sin(angle), 1e-9) << deg;
        EXPECT_NEAR(m->Reacciones.RY(1, 1) + m->Reacciones.RY(1, 2), Lb * std::cos(angle), 1e-9) << deg;
        // Moments about end i: support moments plus the moment of the j reaction balance the load's.
        const double momentOfLoad = Lb * (Lb / 2); // load L at the middle, lever L/2, clockwise
        // Uses the coordinates before they were rounded for storage, hence the wider tolerance of
        // 1e-6 below.
        const double mj = xj * m->Reacciones.RY(1, 2) - yj * m->Reacciones.RX(1, 2);
        EXPECT_NEAR(m->Reacciones.RM(1, 1) + m->Reacciones.RM(1, 2) + mj, momentOfLoad, 1e-6) << deg;
    }
}

// Random end forces on bars that meet at supports from either end, between two supports, and
// support nodes no bar reaches: every reaction is, to the bit, the sum restriction by restriction
// over the bars in index order, end i before end j, of the end's forces turned to X and Y.
// Seven nodes, the first `numBarras` of ten bars among them, from either end, and fixed supports
// at `apoyos`, in that order.
std::unique_ptr<TKantra> ModeloDeApoyos(prueba::TablasMemoria& tablas, int numBarras, std::initializer_list<int> apoyos)
{
    auto m = std::make_unique<TKantra>(&tablas);
    m->Limpia();
    const double xy[][2] = {{0, 0}, {3, 0.5}, {6, 0}, {3, 4}, {-1, 3}, {7, 3.5}, {9, 9}};
    for (int k = 1; k <= 7; ++k)
        m->AgregaNodo(k, xy[k - 1][0], xy[k - 1][1], 0);
    // Some pairs name the higher node first, and none of them reaches node 7.
    const int barras[][2] = {{1, 2}, {2, 3}, {4, 2}, {2, 5}, {3, 4}, {6, 3}, {4, 5}, {1, 4}, {5, 1}, {6, 4}};
    for (int b = 0; b < numBarras; ++b)
        m->AgregaBarra(b + 1, barras[b][0], barras[b][1], 0, 0, 1);
    for (int nodo : apoyos)
        m->AgregaRestriccion(nodo, 1, 1, 1, 0, 0, 0, 0, 0, 0);
    return m;
}

// Every end force of every bar in hypothesis 1 drawn from `u`, bar after bar.
void ExtremosAlAzar(TKantra& m, std::mt19937& rng, std::uniform_real_distribution<double>& u)
{
    for (int b = 1; b <= m.NumBarras; ++b)
        for (double& v : m.ResExtremos(1, b).values)
            v = u(rng);
}

TEST(CalculaReacciones, EachSupportSumsItsBarEndsInBarOrder)
{
    prueba::TablasMemoria tablas;
    // The support at node 7 has no bar, so its reaction must be exactly zero; bars such as 4-2 and
    // 2-5 join two supports and contribute to both.
    auto m = ModeloDeApoyos(tablas, 10, {2, 4, 5, 7});
    m->AgregaHipotesis(1, ktxtest::factores(1));
    ASSERT_TRUE(m->ReservaResultados());
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-10, 10);
    ExtremosAlAzar(*m, rng, u);
    m->CalculaReacciones(1);

    ASSERT_EQ(m->NumApoyos, 4);
    for (int r = 1; r <= m->NumApoyos; ++r) {
        const int n = m->ApoyoNodo[r];
        std::array<double, 3> suma{};
        for (int b = 1; b <= m->NumBarras; ++b) {
            // For a horizontal bar c = 1 and s = 0, so end i adds (-Ni, -Qi, Mi) and end j adds
            // (Nj, Qj, -Mj). The ends are read from the model, so the sum does not depend on the
            // order in which the pair was given.
            const double a = m->AnguloBarra(b), c = std::cos(a), s = std::sin(a);
            const ktx::TResExtremos& e = m->ResExtremos(1, b);
            if (m->BarraI[b] == n) {
                suma[0] += -c * e.Ni() + s * e.Qi();
                suma[1] += -s * e.Ni() - c * e.Qi();
                suma[2] += e.Mi();
            }
            if (m->BarraJ[b] == n) {
                suma[0] += c * e.Nj() - s * e.Qj();
                suma[1] += s * e.Nj() + c * e.Qj();
                suma[2] += -e.Mj();
            }
        }
        const double dadas[] = {m->Reacciones.RX(1, r), m->Reacciones.RY(1, r), m->Reacciones.RM(1, r)};
        // Floating-point addition is not associative, so equal bits require the same order of
        // summing. Comparing bits also tells 0.0 from -0.0, which EXPECT_EQ on doubles would not.
        for (std::size_t g = 0; g < 3; ++g)
            EXPECT_EQ(std::bit_cast<std::uint64_t>(dadas[g]), std::bit_cast<std::uint64_t>(suma[g]))
                << "support at node " << n << " component " << g;
    }
    EXPECT_EQ(m->Reacciones.RX(1, 4), 0.0);
    // Guards against passing with reactions that are all zero.
    EXPECT_NE(m->Reacciones.RX(1, 1), 0.0);
}

// Loads at supported nodes and elsewhere, several at one node and in several states, states and
// nodes out of range: each reaction is, to the bit, the bar ends' sum less its node's loads times
// their factors, one after the other in table order.
TEST(CalculaReacciones, EachSupportTakesOffItsNodesLoadsInTableOrder)
{
    prueba::TablasMemoria tablas;
    auto m = ModeloDeApoyos(tablas, 8, {5, 2, 7, 4});
    // This array counts states from 0 while FactorHip counts them from 1, so fe[0] is the factor
    // of state 1.
    std::array<double, ktx::MaxEstados> fe{};
    fe[0] = 1.35;
    fe[1] = -0.7;
    fe[2] = 1.0 / 3;
    m->AgregaHipotesis(1, fe);
    ASSERT_TRUE(m->ReservaResultados());
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(-10, 10);
    ExtremosAlAzar(*m, rng, u);
    // This run, still without node loads, gives the share of the bars as a base. The second run
    // must start afresh and not add to these values.
    m->CalculaReacciones(1);
    std::vector<std::array<double, 3>> sinCargas;
    for (int r = 1; r <= m->NumApoyos; ++r)
        sinCargas.push_back({m->Reacciones.RX(1, r), m->Reacciones.RY(1, r), m->Reacciones.RM(1, r)});

    const int cargas[][2] = {{2, 1}, {4, 2}, {2, 2}, {3, 1}, {2, 3}, {7, 0}, {5, 10}, {99, 1}, {-1, 1}, {0, 1}, {5, 3}, {7, 2}, {2, 1}};
    // Rows go straight into the table, which lets states and nodes out of range in. Index and user
    // number are equal in this model, so nodo serves for both fields.
    for (const auto& [nodo, estado] : cargas)
        tablas.CANE.push_back({nodo, nodo, estado, u(rng), u(rng), u(rng)});
    m->CalculaReacciones(1);

    ASSERT_EQ(m->NumApoyos, 4);
    for (int r = 1; r <= m->NumApoyos; ++r) {
        std::array<double, 3> esperada = sinCargas[static_cast<std::size_t>(r - 1)];
        for (const ktx::CargaNodo& c : tablas.CANE)
            if (c.NODO == m->ApoyoNodo[r] && c.ESTA >= 1 && c.ESTA <= ktx::MaxEstados) {
                // The loads come off one at a time: node 2 takes four rows with factors 1.35,
                // -0.7, 1/3 and 1.35. Summing them first could round differently and change the
                // last bit.
                const double f = m->FactorHip[1][c.ESTA];
                esperada[0] -= c.CARX * f;
                esperada[1] -= c.CARY * f;
                esperada[2] -= c.CARG * f;
            }
        const double dadas[] = {m->Reacciones.RX(1, r), m->Reacciones.RY(1, r), m->Reacciones.RM(1, r)};
        for (std::size_t g = 0; g < 3; ++g)
            EXPECT_EQ(std::bit_cast<std::uint64_t>(dadas[g]), std::bit_cast<std::uint64_t>(esperada[g]))
                << "support " << r << " component " << g;
    }
}

// The end forces are zero, so only loads count. With factor 0.5 the load (2, -4, 1) gives (-1, 2,
// -0.5), and -3 at node 5 gives 1.5. Hypothesis 1 was not calculated and must stay 0.
TEST(CalculaReacciones, NodeLoadsOnSupportsAreSubtractedWithTheirFactor)
{
    ResultsFixture f;
    f.m->CargasNodos(1, 1, 1, 2, -4, 1);
    f.m->CargasNodos(2, 1, 1, 10, 0, 0); // state 2 has factor 0 in both hypotheses
    f.m->CargasNodos(1, 5, 5, 0, -3, 0);
    f.m->CargasNodos(1, 2, 2, 100, 100, 100); // not a support
    f.m->CalculaReacciones(2);
    EXPECT_DOUBLE_EQ(f.m->Reacciones.RX(2, 1), -1);
    EXPECT_DOUBLE_EQ(f.m->Reacciones.RY(2, 1), 2);
    EXPECT_DOUBLE_EQ(f.m->Reacciones.RM(2, 1), -0.5);
    EXPECT_DOUBLE_EQ(f.m->Reacciones.RY(2, 2), 1.5);
    EXPECT_DOUBLE_EQ(f.m->Reacciones.RY(1, 2), 0);
}

TEST(CalculaReacciones, SpringOnlySupportReportsTheSpringForce)
{
    prueba::TablasMemoria tablas;
    auto m = std::make_unique<TKantra>(&tablas);
    m->Limpia();
    m->AgregaNodo(1, 0, 0, 0);
    m->AgregaNodo(2, 0, 4, 0);
    m->AgregaBarra(1, 1, 2, 0, 0, 1);
    // Y is passed as restrained, but with a spring stiffness of 800 in the same direction the code
    // comes out as 0: the spring takes the place of the rigid restraint.
    m->AgregaRestriccion(1, 0, 1, 0, 0, 0, 0, 0, 800, 0);
    ASSERT_EQ(m->ApoyoCod[1], 0);
    m->AgregaHipotesis(1, ktxtest::factores(1));
    ASSERT_TRUE(m->ReservaResultados());
    // Column pressed by 2 t: compression at end i, seen from the bar.
    m->ResExtremos(1, 1).Ni() = 2;
    m->ResExtremos(1, 1).Nj() = -2;
    m->CalculaReacciones(1);
    // The bar points straight up, so s = 1 and c is practically 0, and end i gives RY = -Ni = -2.
    // The reaction comes from the bar end forces, so it is reported although no restraint bit is
    // set.
    EXPECT_NEAR(m->Reacciones.RY(1, 1), -2, 1e-12);
}

} // namespace
