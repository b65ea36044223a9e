/*
 * Checks the formulas of a single grid bar in two ways. The first tests compare fixed-end forces,
 * stiffness and end forces with values known in closed form. The last one compares Solicitaciones,
 * to the bit, with SolicitacionesPuntoAPunto, a direct integration over 51 points kept here as the
 * reference. One PasosRecientes is handed from call to call in that test, so steps wrongly carried
 * over from another bar or load can surface as a difference.
 */
#include "grid/core/gvx_barra.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace {

using namespace gvx;

constexpr double Pi = std::numbers::pi;

// EJ is 2000 with these values. Tests overwrite `canto`, J or the direction after the call;
// whoever changes `d` must change `angulo` with it, because the two are stored separately.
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

// Takes positions as percentages of the length and resolves them first, since FuerzasFijasCarga
// works on a resolved load.
FuerzasFijas Fijas(const BarraCargada& b, int tipo, double l1, double l2, double q1, double q2, double ang)
{
    shared::DefinicionCarga d{1, tipo, true, l1, l2, q1, q2, ang};
    return FuerzasFijasCarga(ResuelveCarga(d, 1, b), b);
}

TEST(FuerzasFijasGrid, RepartidaUniforme)
{
    // The clamped bar gives end forces of 5 and moments of -50 / 12; releasing end j moves force
    // to end i, 6.25, and leaves no moment at j.
    const double p = 2, L = 5;
    const FuerzasFijas f = Fijas(BarraX(L), 1, 0, 100, p, p, 2 * Pi);
    EXPECT_NEAR(f.F1, p * L / 2, 1e-12);
    EXPECT_NEAR(f.F2, p * L / 2, 1e-12);
    EXPECT_NEAR(f.F3, -p * L * L / 12, 1e-12);
    EXPECT_NEAR(f.F4, -p * L * L / 12, 1e-12);
    const FuerzasFijas h = Fijas(BarraX(L, 1), 1, 0, 100, p, p, 2 * Pi);
    EXPECT_NEAR(h.F1, 5 * p * L / 8, 1e-12);
    EXPECT_NEAR(h.F3, -p * L * L / 8, 1e-12);
    EXPECT_EQ(h.F4, 0);
}

TEST(FuerzasFijasGrid, DireccionDeLaCarga)
{
    // A unit load over 4 m puts 2 on each end. The angle 2 Pi gives the positive sense and -Pi the
    // negative one, whichever way the bar points.
    const BarraCargada b = BarraX(4);
    EXPECT_NEAR(Fijas(b, 1, 0, 100, 1, 1, 2 * Pi).F1, 2, 1e-12);
    EXPECT_NEAR(Fijas(b, 1, 0, 100, 1, 1, -Pi).F1, -2, 1e-12);
    BarraCargada inclinada = b;
    inclinada.d = DireccionBarra(0, 0, 0, -4);
    inclinada.angulo = 3 * Pi / 2;
    EXPECT_NEAR(Fijas(inclinada, 1, 0, 100, 1, 1, 2 * Pi).F1, 2, 1e-12);
}

TEST(FuerzasFijasGrid, MomentoTorsorEnElCentro)
{
    // The angle of -1 marks the moment as torsion, so the shear and bending terms must stay
    // exactly zero.
    const FuerzasFijas f = Fijas(BarraX(4), 4, 50, 100, 6, 0, -1);
    EXPECT_NEAR(f.T1, -3, 1e-12);
    EXPECT_NEAR(f.T2, -3, 1e-12);
    EXPECT_EQ(f.F1, 0);
    EXPECT_EQ(f.F3, 0);
}

TEST(FuerzasFijasGrid, CargaRepartidaSinLongitudNoCarga)
{
    const FuerzasFijas f = Fijas(BarraX(4), 2, 40, 40, 1, 1, 2 * Pi);
    EXPECT_EQ(f.F1, 0);
    EXPECT_EQ(f.F2, 0);
    EXPECT_EQ(f.F3, 0);
    EXPECT_EQ(f.F4, 0);
}

TEST(FuerzasFijasGrid, TemperaturaSinCantoNoDivide)
{
    BarraCargada b = BarraX(4);
    // With a depth of 0.5 these temperatures would bend the bar by 20 * 1e-5 / 0.5 = 4e-4 per
    // metre; with no depth that quotient does not exist and the load must give zero.
    b.canto = 0;
    const FuerzasFijas f = Fijas(b, 5, 0, 100, 30, 10, 0);
    EXPECT_EQ(f.F3, 0);
    EXPECT_EQ(f.F4, 0);
}

TEST(RigidezGrid, ArticulacionEnJ)
{
    const double EJ = 2000, L = 4, crp = 0.8;
    const shared::MatrizBarra k = RigidezBarra(DireccionBarra(0, 0, L, 0), EJ, 1600, FactoresLiberacion(1, crp));
    // Index 3 is w at end j, 4 its rotation about X and 5 its bending rotation. The release
    // removes the bending column, while twist keeps its full 1600 / 4 = 400.
    EXPECT_NEAR(k[0][3], -3 * EJ / (L * L * L) * crp, 1e-9);
    EXPECT_EQ(k[0][4], 0);
    EXPECT_EQ(k[0][5], 0);
    EXPECT_NEAR(k[4][4], 1600 / L, 1e-9);
}

TEST(RigidezGrid, SimetricaYSingularSoloEnMovimientosDeSolidoRigido)
{
    // A free bar moves as a rigid body: a uniform w, and a rotation about any axis in the plane.
    const Direccion d = DireccionBarra(1, 2, 4, 6);
    const shared::MatrizBarra k = RigidezBarra(d, 2000, 1600, FactoresLiberacion(0, 1));
    // The plane w = a + bx x + by y: theta-x = dw/dy = by, theta-3 = -dw/dx = -bx.
    const double a = 0.1, bx = 0.2, by = 0.3;
    auto w = [&](double x, double y) { return a + bx * x + by * y; };
    // Displacements of a bar that follows the tilted plane without deforming. Each row of the
    // matrix times this vector is an end force, and must vanish.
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
    // Starts empty, so this case does not depend on steps kept from another one.
    shared::PasosRecientes recientes;
    const Estaciones s = Solicitaciones(e, b, 0.01, 0.02, {}, recientes);
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(s.Q[k], 2);
        // Moment is the integral of minus the shear: 3 - 2 * 4.5 = -6 at station 9. Station 10 is
        // compared exactly below because it is copied from the end forces.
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
    // Holds on an oblique bar with nonzero displacements at both ends: a release with crp = 1
    // leaves the stiffness no share in Mj.
    EXPECT_DOUBLE_EQ(x.Mj, 6);
}

// The station values as written out point by point: every one of the 51 points takes the load up
// to it and up to the point before, found afresh, for the shear, the torsion and the moment.
Estaciones SolicitacionesPuntoAPunto(const Extremos& e, const BarraCargada& barra, double wi, double wj,
                                     const std::vector<CargaResuelta>& cargas)
{
    // The copy at the end reads point 5 * s, up to 5 * 10 = 50, so the step count has to match the
    // eleven stations.
    constexpr int Pasos = shared::PasosEstaciones;
    // X is the part of the moment change at a point that the trapezoidal rule on the shear does
    // not give. G and Y are the rotation and the deflection.
    double X[Pasos + 1] = {}, Q[Pasos + 1] = {}, T[Pasos + 1] = {}, M[Pasos + 1] = {}, G[Pasos + 1] = {},
           Y[Pasos + 1] = {};
    const double L = barra.d.L, dx = L / Pasos;
    for (int k = 0; k < Pasos; ++k) {
        Q[k] = e.Vi;
        T[k] = e.Ti;
    }
    // The last point takes the end j values as they come. The load loops below stop before it, so
    // the loads are not counted twice there.
    Q[Pasos] = e.Vj;
    T[Pasos] = e.Tj;
    M[0] = e.Mi;
    M[Pasos] = e.Mj;
    double kappa = 0;
    for (const CargaResuelta& c : cargas) {
        if (c.Tipo == shared::CargaUniforme || c.Tipo == shared::CargaTrapecial || c.Tipo == shared::CargaPuntual) {
            const double p1 = Intensidad(c.q1, c.alfa, barra);
            const double p2 = c.Tipo == shared::CargaTrapecial ? Intensidad(c.q2, c.alfa, barra) : p1;
            const shared::CargaTramo t{c.Tipo, c.a, c.b, p1, p2};
            for (int k = 0; k < Pasos; ++k) {
                const double x = k * dx;
                const shared::ALaIzquierda antes = shared::CargaALaIzquierda(t, x - dx), aqui = shared::CargaALaIzquierda(t, x);
                Q[k] -= aqui.resultante;
                // The true change in moment over a step, less what the trapezoid of the shear will
                // add later. For a force of 8 placed 0.03 before a point, with dx = 0.12, that is
                // 8 * 0.03 - 8 / 2 * 0.12 = -0.24. Under a uniform load covering the step the two
                // parts cancel except for rounding.
                X[k] += aqui.momento - antes.momento - (antes.resultante + aqui.resultante) / 2 * dx;
            }
        } else if (c.Tipo == shared::MomentoPuntual && c.alfa > 1e-8) {
            // A bending moment is a jump at one point; the bound keeps a position past the last
            // point from writing outside the array.
            if (const int k0 = shared::PuntoDesde(c.a, L); k0 <= Pasos)
                X[k0] += c.q1;
        } else if (c.Tipo == shared::MomentoPuntual) {
            // Torsion is carried as if it were a point force: its running resultant is the step in
            // T.
            const shared::CargaTramo torsor{shared::CargaPuntual, c.a, c.a, c.q1, c.q1};
            for (int k = 0; k < Pasos; ++k)
                T[k] += shared::CargaALaIzquierda(torsor, k * dx).resultante;
        } else if (c.Tipo == shared::CargaTemperatura && barra.canto > 0) {
            // Thermal curvature adds up over the loads: 20 and -5 on a depth of 0.5 give 25 * 1e-5
            // / 0.5 = 5e-4.
            kappa += (c.q1 - c.q2) * barra.cT / barra.canto;
        }
    }
    // Moments applied exactly at an end are moved so that both end stations show the value just
    // inside the bar. M[0] must be corrected before the recurrence below, which builds on it.
    M[0] += X[0];
    M[Pasos] -= X[Pasos];
    for (int k = 1; k < Pasos; ++k)
        M[k] = M[k - 1] + X[k] - (Q[k] + Q[k - 1]) / 2 * dx;
    const double EJ = barra.E * barra.J;
    // Rotation measured from zero at end i. A bar without bending stiffness takes no curvature
    // from its moments, which avoids dividing by zero.
    for (int k = 1; k <= Pasos; ++k)
        G[k] = G[k - 1] + (EJ > 0 ? (M[k] + M[k - 1]) / 2 * dx / EJ : 0.0) + kappa * dx;
    Y[0] = wi;
    for (int k = 1; k <= Pasos; ++k)
        Y[k] = Y[k - 1] + (G[k] + G[k - 1]) / 2 * dx;
    // The rotation at end i was unknown, so the curve generally misses wj. Adding one uniform
    // rotation closes the gap: with no curvature, L = 6 and ends at 0.003 and -0.0125, g is
    // -0.0155 / 6. Y has to be integrated before G is shifted, or g would count twice.
    const double g = (wj - Y[Pasos]) / L;
    for (int k = 1; k <= Pasos; ++k)
        G[k] += g;
    G[0] = g;
    for (int k = 1; k < Pasos; ++k)
        Y[k] += k * g * dx;
    // Written directly, since the sum would reach wj only to within rounding.
    Y[Pasos] = wj;
    Estaciones est;
    for (std::size_t s = 0; s < Estaciones::Cantidad; ++s) {
        est.M[s] = M[5 * s];
        est.Q[s] = Q[5 * s];
        est.T[s] = T[5 * s];
        est.Giro[s] = G[5 * s];
        est.Flecha[s] = Y[5 * s];
    }
    return est;
}

// For bars of several lengths, directions, stiffnesses and releases, and loads distributed over the
// whole bar or part of it, linear, point forces on a point, between points and at both ends,
// bending and torsion moments and temperatures, alone and together: every station value to the bit.
TEST(SolicitacionesGrid, SonLasDelCalculoPuntoAPuntoAlBit)
{
    // Direction cosines 0.6 and 0.8 give an oblique bar of nominal length 5.3, with a release and
    // a reduced crp.
    BarraCargada oblicua = BarraX(5.3, 1, 0.8);
    oblicua.d = DireccionBarra(1, 2, 1 + 5.3 * 0.6, 2 + 5.3 * 0.8);
    oblicua.angulo = std::atan2(0.8, 0.6);
    BarraCargada sinFlexion = BarraX(0.7);
    // Takes the branch where EJ is zero; the next bar, with no depth, takes the one that skips
    // temperature.
    sinFlexion.J = 0;
    BarraCargada sinCanto = BarraX(12.345, 2);
    sinCanto.canto = 0;
    const BarraCargada barras[] = {BarraX(6), oblicua, sinFlexion, sinCanto};
    struct Carga {
        int tipo;
        double a, b, q1, q2, alfa; // positions as fractions of the length
    };
    // In fiftieths of the length, 0.3 and 0.64 fall on points 15 and 32, while 0.13, 0.37, 0.41
    // and 0.77 fall halfway between two. Moments with alfa = Pi / 2 bend and those with 0 twist.
    const std::vector<std::vector<Carga>> casos = {
        {},
        {{shared::CargaUniforme, 0, 1, -2.5, -2.5, 0}},
        {{shared::CargaUniforme, 0.13, 0.77, 3, 3, 1.1}},
        {{shared::CargaTrapecial, 0.3, 0.9, 1, -3, -0.4}},
        {{shared::CargaTrapecial, 0, 1, 0, 4, Pi / 3}},
        {{shared::CargaPuntual, 0.3, 0.3, 7, 7, 0}},
        {{shared::CargaPuntual, 0.37, 0.37, -2, -2, 2.2}},
        {{shared::CargaPuntual, 0, 0, 5, 5, 0.2}, {shared::CargaPuntual, 1, 1, -4, -4, 2.9}},
        {{shared::MomentoPuntual, 0.5, 0.5, 3, 3, Pi / 2}, {shared::MomentoPuntual, 1, 1, -1, -1, Pi / 2}},
        {{shared::MomentoPuntual, 0.3, 0.3, 3, 3, 0}, {shared::MomentoPuntual, 0.41, 0.41, -1, -1, 0},
            {shared::MomentoPuntual, 0, 0, 2, 2, 0}},
        {{shared::CargaTemperatura, 0, 1, 20, -5, 0}},
        {{shared::CargaUniforme, 0, 1, -1, -1, 0}, {shared::CargaTrapecial, 0.2, 0.5, 2, 1, 0.7},
            {shared::CargaPuntual, 0.64, 0.64, 9, 9, 1.9}, {shared::MomentoPuntual, 0.21, 0.21, 2, 2, Pi / 2},
            {shared::MomentoPuntual, 0.77, 0.77, 2, 2, 0}, {shared::CargaTemperatura, 0, 1, 5, 15, 0}},
    };
    // These forces are not in equilibrium, as the two shears differ even with no load. That does
    // no harm: both calculations receive the same ends and the test compares one with the other.
    const Extremos extremos{4.5, -3.25, 1.75, -2.5, 6.125, -0.875};
    // Comparing bits also tells 0.0 from -0.0, which == takes as equal. Regrouping a product or
    // sum in either calculation can therefore fail the test.
    auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    // One record of load steps serves the whole sequence, as it serves the bars of a calculation:
    // each case is solved twice, the second time on the steps the first kept.
    shared::PasosRecientes recientes;
    for (std::size_t nb = 0; nb < std::size(barras); ++nb) {
        const BarraCargada& barra = barras[nb];
        for (std::size_t nc = 0; nc < casos.size(); ++nc) {
            std::vector<CargaResuelta> cargas;
            // Scaled by the length stored in the bar, so that a fraction of 1 lands exactly on its
            // end even when rounding makes that length differ from 5.3.
            for (const Carga& c : casos[nc])
                cargas.push_back({c.tipo, c.a * barra.d.L, c.b * barra.d.L, c.q1, c.q2, c.alfa});
            const Estaciones directo = SolicitacionesPuntoAPunto(extremos, barra, 0.003, -0.0125, cargas);
            for (int vez = 1; vez <= 2; ++vez) {
                const Estaciones nuevo = Solicitaciones(extremos, barra, 0.003, -0.0125, cargas, recientes);
                // The group number in a failure message follows this order, from 0 for moments to
                // 4 for deflections.
                const std::array<double, 11>* grupos[][2] = {{&nuevo.M, &directo.M}, {&nuevo.Q, &directo.Q},
                    {&nuevo.T, &directo.T}, {&nuevo.Giro, &directo.Giro}, {&nuevo.Flecha, &directo.Flecha}};
                for (std::size_t g = 0; g < std::size(grupos); ++g)
                    for (std::size_t s = 0; s < 11; ++s)
                        ASSERT_EQ(bits((*grupos[g][0])[s]), bits((*grupos[g][1])[s])) << "bar " << nb << " case "
                                                                                      << nc << " time " << vez
                                                                                      << " group " << g << " station " << s;
            }
        }
    }
}

} // namespace
