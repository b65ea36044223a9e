#include "frame/core/ktx_barra.h"

#include "structure/calc/carga_estaciones.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace {

using namespace ktx;

constexpr double Pi = std::numbers::pi;

BarraCargada Horizontal(double L, int liberacion = 0, double crp = 1.0)
{
    BarraCargada b;
    b.L = L;
    b.c0 = 1;
    b.s0 = 0;
    b.E = 2.1e6;
    b.cT = 1e-5;
    b.F = 0.08;
    b.J = 0.2 * 0.4 * 0.4 * 0.4 / 12;
    b.crp = crp;
    b.Liberacion = liberacion;
    return b;
}

FuerzasFijas Fijas(const BarraCargada& b, int tipo, double l1, double l2, double q1, double q2, double angulo)
{
    DefinicionCarga d;
    d.Tipo = tipo;
    d.Lon1 = l1;
    d.Lon2 = l2;
    d.Vqu1 = q1;
    d.Vqu2 = q2;
    d.Angulo = angulo;
    return FuerzasFijasCarga(ResuelveCarga(d, 1.0, b), b);
}

TEST(RigidezBarra, LosMovimientosDeCuerpoRigidoNoDanFuerzas)
{
    const double xi = 1.5, yi = -0.7, xj = 4.0, yj = 2.3;
    const Direccion d = DireccionBarra(xi, yi, xj, yj);
    for (int codigo = 0; codigo <= 3; ++codigo) {
        const auto k = RigidezBarra(d, 1.7e5, 2.3e3, FactoresLiberacion(codigo, 0.8));
        const double t = 1e-3; // small rigid rotation about end i, counterclockwise
        const double movimientos[3][6] = {
            {1, 0, 0, 1, 0, 0},
            {0, 1, 0, 0, 1, 0},
            {0, 0, t, -t * (yj - yi), t * (xj - xi), t},
        };
        for (const auto& u : movimientos)
            for (int r = 0; r < 6; ++r) {
                double f = 0;
                for (int c = 0; c < 6; ++c)
                    f += k[r][c] * u[c];
                EXPECT_NEAR(f, 0.0, 1e-9) << "code " << codigo << " row " << r;
            }
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 6; ++c)
                EXPECT_EQ(k[r][c], k[c][r]);
    }
}

// The textbook beam element along X with counterclockwise end rotations.
TEST(RigidezBarra, HorizontalEsLaDelLibro)
{
    const double L = 4, EF = 1000, EJ = 200;
    const auto k = RigidezBarra(DireccionBarra(0, 0, L, 0), EF, EJ, FactoresLiberacion(0, 1));
    EXPECT_DOUBLE_EQ(k[0][0], EF / L);
    EXPECT_DOUBLE_EQ(k[0][3], -EF / L);
    EXPECT_DOUBLE_EQ(k[1][1], 12 * EJ / (L * L * L));
    EXPECT_DOUBLE_EQ(k[1][2], 6 * EJ / (L * L));
    EXPECT_DOUBLE_EQ(k[1][5], 6 * EJ / (L * L));
    EXPECT_DOUBLE_EQ(k[2][4], -6 * EJ / (L * L));
    EXPECT_DOUBLE_EQ(k[2][2], 4 * EJ / L);
    EXPECT_DOUBLE_EQ(k[2][5], 2 * EJ / L);
    // Hinge at j: the propped member, 3EJ/L and 3EJ/L^3.
    const auto p = RigidezBarra(DireccionBarra(0, 0, L, 0), EF, EJ, FactoresLiberacion(1, 1));
    EXPECT_DOUBLE_EQ(p[2][2], 3 * EJ / L);
    EXPECT_DOUBLE_EQ(p[1][1], 3 * EJ / (L * L * L));
    EXPECT_DOUBLE_EQ(p[5][5], 0);
}

// Fixed-end quantities of a point load, classical: moments P a b^2 / L^2 and P a^2 b / L^2, end
// shares P b^2 (3a + b) / L^3 and P a^2 (a + 3b) / L^3.
TEST(FuerzasFijas, CargaPuntualComoEnLasTablas)
{
    const double L = 5, P = 3, a = 2, b = L - a;
    const auto f = Fijas(Horizontal(L), CargaPuntual, 40, 0, P, 0, Pi);
    EXPECT_NEAR(f.Mi, P * a * b * b / (L * L), 1e-12);
    EXPECT_NEAR(f.Mj, P * a * a * b / (L * L), 1e-12);
    EXPECT_NEAR(f.Vi, -P * b * b * (3 * a + b) / (L * L * L), 1e-12);
    EXPECT_NEAR(f.Vj, -P * a * a * (a + 3 * b) / (L * L * L), 1e-12);
    EXPECT_NEAR(f.Ai, 0, 1e-12);
}

// A distributed load is the sum of point loads: Simpson's rule over the point-load formulas of
// the test above is the oracle of the closed forms.
TEST(FuerzasFijas, RepartidaEsLaIntegralDeCargasPuntuales)
{
    struct Caso {
        double l1, l2, q1, q2;
    };
    const double L = 7;
    for (const Caso c : {Caso{0, 100, 2, 2}, Caso{0, 100, 0, 4}, Caso{20, 70, 1, 3}, Caso{35, 90, 5, 0.5}}) {
        const int tipo = c.q1 == c.q2 ? CargaUniforme : CargaTrapecial;
        const auto f = Fijas(Horizontal(L), tipo, c.l1, c.l2, c.q1, c.q2, Pi);
        const double a = c.l1 / 100 * L, b = c.l2 / 100 * L;
        const int n = 2000;
        double Mi = 0, Mj = 0, Vi = 0, Vj = 0;
        for (int k = 0; k <= n; ++k) {
            const double x = a + (b - a) * k / n, r = L - x;
            const double q = c.q1 + (c.q2 - c.q1) * (x - a) / (b - a);
            const double w = (k == 0 || k == n ? 1 : (k % 2 ? 4 : 2)) * (b - a) / n / 3 * q;
            Mi += w * x * r * r / (L * L);
            Mj += w * x * x * r / (L * L);
            Vi -= w * r * r * (3 * x + r) / (L * L * L);
            Vj -= w * x * x * (x + 3 * r) / (L * L * L);
        }
        EXPECT_NEAR(f.Mi, Mi, 1e-9) << c.l1 << " " << c.l2;
        EXPECT_NEAR(f.Mj, Mj, 1e-9);
        EXPECT_NEAR(f.Vi, Vi, 1e-9);
        EXPECT_NEAR(f.Vj, Vj, 1e-9);
    }
}

TEST(FuerzasFijas, ValoresDeLasTablasConLiberaciones)
{
    const double L = 6, q = 2;
    struct Caso {
        int codigo;
        double Vi, Mi, Vj, Mj;
    };
    for (const Caso c : {Caso{0, -q * L / 2, q * L * L / 12, -q * L / 2, q * L * L / 12},
                         Caso{1, -5 * q * L / 8, q * L * L / 8, -3 * q * L / 8, 0},
                         Caso{2, -3 * q * L / 8, 0, -5 * q * L / 8, q * L * L / 8},
                         Caso{3, -q * L / 2, 0, -q * L / 2, 0}}) {
        const auto f = Fijas(Horizontal(L, c.codigo), CargaUniforme, 0, 100, q, q, Pi);
        EXPECT_NEAR(f.Vi, c.Vi, 1e-12) << c.codigo;
        EXPECT_NEAR(f.Mi, c.Mi, 1e-12) << c.codigo;
        EXPECT_NEAR(f.Vj, c.Vj, 1e-12) << c.codigo;
        EXPECT_NEAR(f.Mj, c.Mj, 1e-12) << c.codigo;
    }
}

// Classical: an applied moment M0 at a gives end moments M0 b (2a - b) / L^2, M0 a (2b - a) / L^2
// and end shears 6 M0 a b / L^3 of opposite signs.
TEST(FuerzasFijas, MomentoPuntual)
{
    const double L = 6, M0 = 4, a = 1.5, b = L - a;
    const auto f = Fijas(Horizontal(L), MomentoPuntual, 25, 0, M0, 0, 0);
    EXPECT_NEAR(std::fabs(f.Mi), std::fabs(M0 * b * (2 * a - b) / (L * L)), 1e-12);
    EXPECT_NEAR(std::fabs(f.Mj), std::fabs(M0 * a * (2 * b - a) / (L * L)), 1e-12);
    EXPECT_NEAR(f.Vi, 6 * M0 * a * b / (L * L * L), 1e-12);
    EXPECT_NEAR(f.Vj, -f.Vi, 1e-12);
    const auto medio = Fijas(Horizontal(L), MomentoPuntual, 50, 0, M0, 0, 0);
    EXPECT_NEAR(medio.Vi, 1.5 * M0 / L, 1e-12);
}

TEST(FuerzasFijas, TemperaturaUniformeSoloAxialYGradienteSoloMomento)
{
    const BarraCargada b = Horizontal(5);
    const auto uniforme = Fijas(b, CargaTemperatura, 0, 100, 20, 20, 0);
    EXPECT_EQ(uniforme.Mi, 0);
    EXPECT_EQ(uniforme.Mj, 0);
    EXPECT_NEAR(uniforme.Aj, b.E * b.F * b.cT * 20, 1e-9);
    EXPECT_NEAR(uniforme.Ai, -uniforme.Aj, 1e-12);
    const auto gradiente = Fijas(b, CargaTemperatura, 0, 100, 10, -10, 0);
    EXPECT_EQ(gradiente.Aj, 0);
    EXPECT_NEAR(gradiente.Mi, b.E * b.J * b.cT * 20 / 0.4, 1e-9); // E J alpha dt / h, h = 0.40 m
    // A section without inertia takes no thermal moment instead of 0 / 0.
    BarraCargada sinInercia = b;
    sinInercia.J = 0;
    const auto cero = Fijas(sinInercia, CargaTemperatura, 0, 100, 10, -10, 0);
    EXPECT_EQ(cero.Mi, 0);
    EXPECT_TRUE(std::isfinite(cero.Vi));
}

TEST(FuerzasFijas, UnaRepartidaSinLongitudNoCarga)
{
    for (int tipo : {CargaUniforme, CargaTrapecial}) {
        const auto f = Fijas(Horizontal(6), tipo, 50, 50, 2, 3, Pi);
        for (double v : {f.Ai, f.Vi, f.Mi, f.Aj, f.Vj, f.Mj})
            EXPECT_EQ(v, 0) << tipo;
        shared::PasosRecientes recientes;
        const auto s = Solicitaciones(
            {}, Horizontal(6), 0, 0, {ResuelveCarga({1, tipo, false, 50, 50, 2, 3, Pi}, 1, Horizontal(6))}, recientes);
        for (double v : s.Q)
            EXPECT_EQ(v, 0);
    }
    // Opposite and equal values: no resultant, no 0 / 0 in the centroid.
    const auto nula = Fijas(Horizontal(6), CargaTrapecial, 0, 100, 2, -2, -Pi / 2);
    for (double v : {nula.Ai, nula.Aj})
        EXPECT_EQ(v, 0);
}

// Positions are measured on the bar; the direction splits into axial and transverse parts.
TEST(FuerzasFijas, DireccionGlobalYLocal)
{
    BarraCargada vertical = Horizontal(4);
    vertical.c0 = 0;
    vertical.s0 = 1;
    vertical.angulo0 = Pi / 2;
    // A load towards -Y on a bar pointing up is all axial, towards end i.
    const auto f = Fijas(vertical, CargaUniforme, 0, 100, 1, 1, Pi);
    EXPECT_NEAR(f.Ai + f.Aj, -4, 1e-12);
    EXPECT_NEAR(f.Vi, 0, 1e-12);
    // Local angle 0 on the same bar: 0 + pi/2 is towards -X, the bar's normal.
    DefinicionCarga local{1, CargaUniforme, true, 0, 100, 1, 1, 0};
    const auto g = FuerzasFijasCarga(ResuelveCarga(local, 1, vertical), vertical);
    EXPECT_NEAR(g.Vi, 2, 1e-12);
    EXPECT_NEAR(g.Ai, 0, 1e-12);
}

// The steps of a load at the points k L / 50, in order, are the load up to both ends of each step
// found afresh, to the bit: also where the step back from a point misses the previous point by an
// ulp, and for loads that begin, end or act between or on the points.
TEST(PasosDeCarga, CadaPasoEsElDeLaCargaHastaSusDosExtremosAlBit)
{
    struct Caso {
        int tipo;
        double a, b, p1, p2;
    };
    const Caso cargas[] = {{shared::CargaUniforme, 0, 1, -2.5, -2.5}, {shared::CargaTrapecial, 0.13, 0.77, 1.0, -3.0},
        {shared::CargaTrapecial, 0.3, 0.3, 1.0, 2.0}, {shared::CargaPuntual, 0.4, 0.4, 7.0, 7.0},
        {shared::CargaPuntual, 0.0, 0.0, -1.0, -1.0}};
    int fallos = 0;
    auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    for (double L : {0.7, 3.0, 5.3, 6.1, 1e-3, 12.345}) {
        const double w = L / shared::PasosEstaciones;
        for (const Caso& k : cargas) {
            const shared::CargaTramo c{k.tipo, k.a * L, k.b * L, k.p1, k.p2};
            shared::PasosDeCarga pasos(c, w);
            for (int p = 0; p < shared::PasosEstaciones; ++p) {
                const double x = p * w;
                if (p > 0 && bits(x - w) != bits((p - 1) * w))
                    ++fallos;
                const shared::ALaIzquierda antes = shared::CargaALaIzquierda(c, x - w), aqui = shared::CargaALaIzquierda(c, x);
                const double faltante = aqui.momento - antes.momento - (antes.resultante + aqui.resultante) / 2 * w;
                const shared::PasoCarga paso = pasos.En(x);
                ASSERT_EQ(bits(paso.resultante), bits(aqui.resultante)) << L << " " << k.tipo << " " << p;
                ASSERT_EQ(bits(paso.momentoFaltante), bits(faltante)) << L << " " << k.tipo << " " << p;
            }
        }
    }
    // Some steps back do miss the previous point, so both ways are taken.
    EXPECT_GT(fallos, 0);
}

// The differences of powers of a pair asked again, right after it or after others, are those of
// the pair taken afresh, to the bit, for pairs of the bars' own kinds and for many at random, some
// right after the pair with an end one bit below.
TEST(PotenciasEntre, SonLasDeLasPotenciasDelParAlBit)
{
    std::vector<std::array<double, 2>> pares = {{0, 6}, {0, 6}, {1.5, 4.5}, {0, 6}, {0, 0}, {-0.0, 0}, {0.3, 0.3},
        {0.13 * 5.3, 0.77 * 5.3}, {0.13 * 5.3, 0.77 * 5.3}, {1e-3, 12.345}, {2.5, 1e300}};
    std::uint64_t semilla = 0x9e3779b97f4a7c15;
    auto azar = [&] {
        semilla = semilla * 6364136223846793005 + 1442695040888963407;
        return static_cast<double>(semilla >> 11) / 9007199254740992.0;
    };
    for (int k = 0; k < 20000; ++k) {
        const double L = 0.5 + 20 * azar(), a = L * azar(), b = a + (L - a) * azar();
        pares.push_back({a, b});
        if (k % 3 == 0)
            pares.push_back({a, b});
        if (k % 5 == 0)
            pares.push_back({std::nextafter(a, 100.0), b});
    }
    auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    for (const auto& [a, b] : pares) {
        const shared::DiferenciasDePotencias d = shared::PotenciasEntre(a, b);
        const double dados[] = {d.D1, d.D2, d.D3, d.D4, d.D5};
        for (int n = 1; n <= 5; ++n)
            ASSERT_EQ(bits(dados[n - 1]), bits(std::pow(b, n) - std::pow(a, n))) << a << " " << b << " " << n;
    }
}

// The cosine and sine of an angle asked again, right after it or after others, are those taken
// afresh, to the bit: angles of the loads' kinds, a negative zero, and many at random, some right
// after the angle one bit below.
TEST(CosenoYSeno, SonLosDelAnguloAlBit)
{
    std::vector<double> angulos = {-Pi / 2, -Pi / 2, 0.0, -0.0, 0.0, Pi, 1.1, Pi / 2 + 0.3, 1.1, 1e6, -2.9};
    std::uint64_t semilla = 0x2545f4914f6cdd1d;
    for (int k = 0; k < 20000; ++k) {
        semilla = semilla * 6364136223846793005 + 1442695040888963407;
        const double alfa = (static_cast<double>(semilla >> 11) / 9007199254740992.0 - 0.5) * 8 * Pi;
        angulos.push_back(alfa);
        if (k % 3 == 0)
            angulos.push_back(alfa);
        if (k % 5 == 0)
            angulos.push_back(std::nextafter(alfa, 100.0));
    }
    auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    for (double alfa : angulos) {
        const shared::CosenoSeno d = shared::CosenoYSeno(alfa);
        ASSERT_EQ(bits(d.c), bits(std::cos(alfa))) << alfa;
        ASSERT_EQ(bits(d.s), bits(std::sin(alfa))) << alfa;
    }
}

// The station values as written out point by point: every one of the 51 points takes the load up
// to it and up to the point before, found afresh, for the shear, the axial force and the moment.
Estaciones SolicitacionesPuntoAPunto(const Extremos& e, const BarraCargada& barra, double vi, double vj,
                                     const std::vector<CargaResuelta>& cargas)
{
    constexpr int Pasos = shared::PasosEstaciones, P = Pasos + 1;
    double S[P + 1] = {}, N[P + 1] = {}, A[P + 1] = {}, M[P + 1] = {}, R[P + 1] = {}, Y[P + 1] = {};
    const double L = barra.L, w = L / Pasos;
    for (int p = 1; p <= Pasos; ++p) {
        S[p] = e.Qi;
        N[p] = e.Ni;
    }
    S[P] = e.Qj;
    N[P] = e.Nj;
    double kt = 0;
    for (const CargaResuelta& c : cargas) {
        const double pt1 = ComponenteTransversal(c.q1, c.alfa, barra), pa1 = ComponenteAxial(c.q1, c.alfa, barra);
        const bool uniforme = c.Tipo == CargaUniforme;
        const double pt2 = uniforme ? pt1 : ComponenteTransversal(c.q2, c.alfa, barra);
        const double pa2 = uniforme ? pa1 : ComponenteAxial(c.q2, c.alfa, barra);
        if (c.Tipo == CargaUniforme || c.Tipo == CargaTrapecial || c.Tipo == CargaPuntual) {
            const shared::CargaTramo t{c.Tipo, c.a, c.b, pt1, pt2}, ax{c.Tipo, c.a, c.b, pa1, pa2};
            for (int p = 1; p <= Pasos; ++p) {
                const double x = (p - 1) * w;
                const shared::ALaIzquierda antes = shared::CargaALaIzquierda(t, x - w), aqui = shared::CargaALaIzquierda(t, x);
                S[p] -= aqui.resultante;
                N[p] -= shared::CargaALaIzquierda(ax, x).resultante;
                A[p] += aqui.momento - antes.momento - (antes.resultante + aqui.resultante) / 2 * w;
            }
        } else if (c.Tipo == MomentoPuntual) {
            const int p = shared::PuntoDesde(c.a, L) + 1;
            if (p <= P)
                A[p] += c.q1;
        } else if (c.Tipo == CargaTemperatura && barra.J > 0 && barra.F > 0) {
            kt += (c.q1 - c.q2) * barra.cT / std::sqrt(12 * barra.J / barra.F);
        }
    }
    M[1] = e.Mi + A[1];
    for (int p = 2; p <= Pasos; ++p)
        M[p] = A[p] + M[p - 1] - (S[p - 1] + S[p]) / 2 * w;
    M[P] = e.Mj - A[P];
    const double EJ = barra.E * barra.J;
    for (int p = 2; p <= P; ++p)
        R[p] = R[p - 1] + (EJ > 0 ? (M[p - 1] + M[p]) / 2 * w / EJ + kt * w : 0.0);
    Y[1] = vi;
    for (int p = 2; p <= P; ++p)
        Y[p] = Y[p - 1] + (R[p - 1] + R[p]) / 2 * w;
    const double r0 = (vj - Y[P]) / L;
    for (int p = 1; p <= P; ++p)
        R[p] += r0;
    for (int p = 2; p <= Pasos; ++p)
        Y[p] += (p - 1) * r0 * w;
    Y[P] = vj;
    Estaciones est;
    for (std::size_t s = 0; s < Estaciones::Cantidad; ++s) {
        const std::size_t p = 5 * s + 1;
        est.M[s] = M[p];
        est.Q[s] = S[p];
        est.N[s] = N[p];
        est.Giro[s] = R[p];
        est.Flecha[s] = Y[p];
    }
    return est;
}

// For bars of several lengths, directions, stiffnesses and releases, and loads distributed over the
// whole bar or part of it, linear, point forces on a point, between points and at both ends,
// moments and temperatures, alone and together: every station value to the bit.
TEST(Solicitaciones, SonLasDelCalculoPuntoAPuntoAlBit)
{
    BarraCargada inclinada = Horizontal(5.3, 1, 0.8);
    inclinada.c0 = 0.6;
    inclinada.s0 = 0.8;
    inclinada.angulo0 = std::atan2(0.8, 0.6);
    BarraCargada sinFlexion = Horizontal(0.7);
    sinFlexion.J = 0;
    const BarraCargada barras[] = {Horizontal(6), inclinada, sinFlexion, Horizontal(12.345, 2)};
    struct Carga {
        int tipo;
        double a, b, q1, q2, alfa; // positions as fractions of the length
    };
    const std::vector<std::vector<Carga>> casos = {
        {},
        {{CargaUniforme, 0, 1, -2.5, -2.5, Pi}},
        {{CargaUniforme, 0.13, 0.77, 3, 3, 1.1}},
        {{CargaTrapecial, 0.3, 0.9, 1, -3, -0.4}},
        {{CargaTrapecial, 0, 1, 0, 4, Pi / 2}},
        {{CargaPuntual, 0.3, 0.3, 7, 7, 1.1}},
        {{CargaPuntual, 0.37, 0.37, -2, -2, Pi}},
        {{CargaPuntual, 0, 0, 5, 5, 0.2}, {CargaPuntual, 1, 1, -4, -4, 2.9}},
        {{MomentoPuntual, 0.5, 0.5, 3, 3, 0}, {MomentoPuntual, 1, 1, -1, -1, 0}},
        {{CargaTemperatura, 0, 1, 20, -5, 0}},
        {{CargaUniforme, 0, 1, -1, -1, Pi}, {CargaTrapecial, 0.2, 0.5, 2, 1, 0.7}, {CargaPuntual, 0.64, 0.64, 9, 9, 1.9},
            {MomentoPuntual, 0.21, 0.21, 2, 2, 0}, {CargaTemperatura, 0, 1, 5, 15, 0}},
    };
    const Extremos extremos{4.5, -3.25, 1.75, -2.5, 6.125, -0.875};
    auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    // One record of load steps serves the whole sequence, as it serves the bars of a calculation:
    // each case is solved twice, the second time on the steps the first kept.
    shared::PasosRecientes recientes;
    for (std::size_t nb = 0; nb < std::size(barras); ++nb) {
        const BarraCargada& barra = barras[nb];
        for (std::size_t nc = 0; nc < casos.size(); ++nc) {
            std::vector<CargaResuelta> cargas;
            for (const Carga& c : casos[nc])
                cargas.push_back({c.tipo, c.a * barra.L, c.b * barra.L, c.q1, c.q2, c.alfa});
            const Estaciones directo = SolicitacionesPuntoAPunto(extremos, barra, 0.003, -0.0125, cargas);
            for (int vez = 1; vez <= 2; ++vez) {
                const Estaciones nuevo = Solicitaciones(extremos, barra, 0.003, -0.0125, cargas, recientes);
                const std::array<double, 11>* grupos[][2] = {{&nuevo.M, &directo.M}, {&nuevo.Q, &directo.Q},
                    {&nuevo.N, &directo.N}, {&nuevo.Giro, &directo.Giro}, {&nuevo.Flecha, &directo.Flecha}};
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
