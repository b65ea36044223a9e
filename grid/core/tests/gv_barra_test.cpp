/*
 * Checks the formulas of a single grid bar against hand results: fixed-end forces, stiffness
 * matrix, internal forces along the bar and end forces. Most cases start from BarraX, a bar along
 * X with EJ = 2000, and change what they need; loads pass through Fijas, which resolves a
 * definition before asking for its fixed forces. Tolerances are used where rounding may enter, and
 * exact comparison where a value should be zero or copied through.
 */
#include "grid/core/gv_barra.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using namespace gvx;

constexpr double Pi = std::numbers::pi;

BarraCargada BarraX(double L, int liberacion = 0, double crp = 1)
{
    BarraCargada b;
    b.d = DireccionBarra(0, 0, L, 0);
    b.angulo = 0;
    b.E = 2e6;
    b.J = 0.001;
    b.cT = 1e-5;
    b.crp = crp;
    b.canto = 0.5;
    b.Liberacion = liberacion;
    return b;
}

// l1 and l2 are percentages of the length, so 0 and 100 cover the whole bar.
FuerzasFijas Fijas(const BarraCargada& b, int tipo, double l1, double l2, double q1, double q2, double ang)
{
    frame::DefinicionCarga d{1, tipo, true, l1, l2, q1, q2, ang};
    return FuerzasFijasCarga(ResuelveCarga(d, 1, b), b);
}

TEST(FuerzasFijasGrid, RepartidaUniforme)
{
    const double p = 2, L = 5;
    const FuerzasFijas f = Fijas(BarraX(L), 1, 0, 100, p, p, 2 * Pi);
    EXPECT_NEAR(f.F1, p * L / 2, 1e-12);
    EXPECT_NEAR(f.F2, p * L / 2, 1e-12);
    EXPECT_NEAR(f.F3, -p * L * L / 12, 1e-12);
    EXPECT_NEAR(f.F4, -p * L * L / 12, 1e-12);
    // With end j released its moment vanishes and end i takes more: 5pL/8 = 6.25 instead of 5, and
    // pL^2/8 = 6.25 instead of about 4.17.
    const FuerzasFijas h = Fijas(BarraX(L, 1), 1, 0, 100, p, p, 2 * Pi);
    EXPECT_NEAR(h.F1, 5 * p * L / 8, 1e-12);
    EXPECT_NEAR(h.F3, -p * L * L / 8, 1e-12);
    EXPECT_EQ(h.F4, 0);
}

TEST(FuerzasFijasGrid, DireccionDeLaCarga)
{
    const BarraCargada b = BarraX(4);
    EXPECT_NEAR(Fijas(b, 1, 0, 100, 1, 1, 2 * Pi).F1, 2, 1e-12);
    EXPECT_NEAR(Fijas(b, 1, 0, 100, 1, 1, -Pi).F1, -2, 1e-12);
    BarraCargada inclinada = b;
    // Turning the bar towards -Y must not change the sign, since the load acts across the plane of
    // the grid.
    inclinada.d = DireccionBarra(0, 0, 0, -4);
    inclinada.angulo = 3 * Pi / 2;
    EXPECT_NEAR(Fijas(inclinada, 1, 0, 100, 1, 1, 2 * Pi).F1, 2, 1e-12);
}

TEST(FuerzasFijasGrid, MomentoTorsorEnElCentro)
{
    // A negative angle selects torsion, which the two ends share equally when the moment of 6 is
    // at midspan.
    const FuerzasFijas f = Fijas(BarraX(4), 4, 50, 100, 6, 0, -1);
    EXPECT_NEAR(f.T1, -3, 1e-12);
    EXPECT_NEAR(f.T2, -3, 1e-12);
    EXPECT_EQ(f.F1, 0);
    EXPECT_EQ(f.F3, 0);
}

TEST(FuerzasFijasGrid, CargaRepartidaSinLongitudNoCarga)
{
    // A load from 40 to 40 has no length over which to vary, so a slope taken from it would be 0 /
    // 0.
    const FuerzasFijas f = Fijas(BarraX(4), 2, 40, 40, 1, 1, 2 * Pi);
    EXPECT_EQ(f.F1, 0);
    EXPECT_EQ(f.F2, 0);
    EXPECT_EQ(f.F3, 0);
    EXPECT_EQ(f.F4, 0);
}

TEST(FuerzasFijasGrid, TemperaturaSinCantoNoDivide)
{
    BarraCargada b = BarraX(4);
    b.canto = 0;
    const FuerzasFijas f = Fijas(b, 5, 0, 100, 30, 10, 0);
    EXPECT_EQ(f.F3, 0);
    EXPECT_EQ(f.F4, 0);
}

TEST(RigidezGrid, ArticulacionEnJ)
{
    const double EJ = 2000, L = 4, crp = 0.8;
    const frame::MatrizBarra k = RigidezBarra(DireccionBarra(0, 0, L, 0), EJ, 1600, FactoresLiberacion(1, crp));
    // -3 * 2000 / 64 * 0.8 = -75. The release leaves the twist term k[4][4] at GJ / L = 400.
    EXPECT_NEAR(k[0][3], -3 * EJ / (L * L * L) * crp, 1e-9);
    EXPECT_EQ(k[0][4], 0);
    EXPECT_EQ(k[0][5], 0);
    EXPECT_NEAR(k[4][4], 1600 / L, 1e-9);
}

TEST(RigidezGrid, SimetricaYSingularSoloEnMovimientosDeSolidoRigido)
{
    // A free bar moves as a rigid body: a uniform w, and a rotation about any axis in the plane.
    const Direccion d = DireccionBarra(1, 2, 4, 6);
    const frame::MatrizBarra k = RigidezBarra(d, 2000, 1600, FactoresLiberacion(0, 1));
    // The plane w = a + bx x + by y: theta-x = dw/dy = by, theta-3 = -dw/dx = -bx.
    const double a = 0.1, bx = 0.2, by = 0.3;
    auto w = [&](double x, double y) { return a + bx * x + by * y; };
    // The plane gives w = 0.9 at (1, 2) and 2.7 at (4, 6); a matrix without this rigid motion in
    // its null space would produce forces from it.
    const std::array<double, 6> u{w(1, 2), by, -bx, w(4, 6), by, -bx};
    for (int r = 0; r < 6; ++r) {
        double suma = 0;
        for (int c = 0; c < 6; ++c) {
            EXPECT_DOUBLE_EQ(k[r][c], k[c][r]);
            suma += k[r][c] * u[c];
        }
        EXPECT_NEAR(suma, 0, 1e-9) << r;
    }
}

TEST(SolicitacionesGrid, BarraSinCargas)
{
    const BarraCargada b = BarraX(5);
    const Extremos e{3, 1, 2, -7, 1, 2};
    const Estaciones s = Solicitaciones(e, b, 0.01, 0.02, {});
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(s.Q[k], 2);
        // The step is 5 / 10 = 0.5, so the moment falls by 1 per station, from 3 to -6 at station
        // 9. Station 10 must be the given end moment, -7, exactly.
        EXPECT_NEAR(s.M[k], 3 - 2 * k * 0.5, 1e-12);
    }
    EXPECT_EQ(s.Q[10], 2);
    EXPECT_EQ(s.M[10], -7);
    EXPECT_EQ(s.Flecha[0], 0.01);
    EXPECT_EQ(s.Flecha[10], 0.02);
}

TEST(EsfuerzosGrid, ArticulacionEnJDejaSoloElMomentoFijo)
{
    const Extremos x = EsfuerzosBarra(DireccionBarra(0, 0, 3, 4), 2000, 1600, FactoresLiberacion(1, 1),
        {0.01, 0.002, -0.003}, {0.02, -0.001, 0.004}, {1, 2, 3, 4, 5, 6});
    // The displacements add nothing at a released end; what remains is the sixth fixed force.
    EXPECT_DOUBLE_EQ(x.Mj, 6);
}

} // namespace
