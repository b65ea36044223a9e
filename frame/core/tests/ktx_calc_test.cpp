#include "frame/core/tests/ktx_prueba.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace prueba;
using ktx::GrupoCorte;
using ktx::GrupoElastica;
using ktx::GrupoGiro;
using ktx::GrupoMomento;
using ktx::GrupoNormal;

constexpr double E = 2.1e6;
constexpr double J = 0.2 * 0.4 * 0.4 * 0.4 / 12; // 0.20 x 0.40 m
constexpr double EJ = E * J;
constexpr double F = 0.2 * 0.4;

// Two nodes L apart along X, one bar, the supports given.
struct Viga : Estructura {
    double L;
    explicit Viga(double l)
        : L(l)
    {
        Nodo(1, 0, 0);
        Nodo(2, L, 0);
        Barra(1, 1, 2);
    }
    void Uniforme(double q)
    {
        Carga(1, ktx::CargaUniforme, 0, 100, q, q, Abajo);
        CargaEnBarras(1, 1, 1, 1);
    }
    void CalculaBien()
    {
        Calcula();
        ASSERT_EQ(entorno.estado, ktx::EstadoCalculado) << (entorno.mensajes.empty() ? "" : entorno.mensajes.back());
    }
};

// Rotations of the model turn clockwise; the rotation stations are the slope of the elastic line.
TEST(CalculoViga, SimplementeApoyadaConCargaUniforme)
{
    const double L = 6, q = 2;
    Viga v(L);
    v.Apoyo(1, 1, 1, 0);
    v.Apoyo(2, 0, 1, 0);
    v.Uniforme(q);
    v.CalculaBien();
    EXPECT_NEAR(v.m.Reacciones.RY(1, 1), 6, 1e-9);
    EXPECT_NEAR(v.m.Reacciones.RY(1, 2), 6, 1e-9);
    EXPECT_NEAR(v.m.Reacciones.RX(1, 1), 0, 1e-9);
    for (int s = 1; s <= 11; ++s) {
        const double x = (s - 1) * L / 10;
        EXPECT_NEAR(v.Estacion(1, 1, GrupoMomento, s), q * x * (L - x) / 2, 1e-9) << s;
        EXPECT_NEAR(v.Estacion(1, 1, GrupoCorte, s), -6 + 1.2 * (s - 1), 1e-9) << s;
        EXPECT_NEAR(v.Estacion(1, 1, GrupoNormal, s), 0, 1e-9) << s;
    }
    EXPECT_NEAR(v.Estacion(1, 1, GrupoMomento, 6), 9.00, 1e-9);
    const double flecha = 5 * q * L * L * L * L / (384 * EJ);
    EXPECT_NEAR(flecha, 0.015067, 1e-6);
    EXPECT_NEAR(v.Estacion(1, 1, GrupoElastica, 6), -flecha, 0.001 * flecha);
    const double giro = q * L * L * L / (24 * EJ);
    EXPECT_NEAR(v.Nodo(1, 1).Giro(), giro, 1e-6 * giro);
    EXPECT_NEAR(v.Nodo(1, 2).Giro(), -giro, 1e-6 * giro);
    EXPECT_NEAR(v.Estacion(1, 1, GrupoGiro, 1), -giro, 0.001 * giro);
    EXPECT_NEAR(v.Estacion(1, 1, GrupoGiro, 11), giro, 0.001 * giro);
    EXPECT_EQ(v.tablas.guardados, 1);
    EXPECT_EQ(v.entorno.textoAlFrente, 1);
}

// One point load P at a on a simply supported beam, on a station or between them: the statics of
// the free body give the moments, M(x) = P b x / L before the load and P a (L - x) / L after it,
// and the shears -P b / L and P a / L, at every station.
TEST(CalculoViga, SimplementeApoyadaConCargaPuntual)
{
    const double L = 6, P = 10;
    for (double porcentaje : {50.0, 20.0, 80.0, 33.0, 7.3}) {
        const double a = L * porcentaje / 100, b = L - a;
        Viga v(L);
        v.Apoyo(1, 1, 1, 0);
        v.Apoyo(2, 0, 1, 0);
        v.Carga(1, ktx::CargaPuntual, porcentaje, 0, P, 0, Abajo);
        v.CargaEnBarras(1, 1, 1, 1);
        v.CalculaBien();
        EXPECT_NEAR(v.m.Reacciones.RY(1, 1), P * b / L, 1e-9);
        for (int s = 1; s <= 11; ++s) {
            const double x = (s - 1) * L / 10;
            const double esperado = x <= a ? P * b * x / L : P * a * (L - x) / L;
            EXPECT_NEAR(v.Estacion(1, 1, GrupoMomento, s), esperado, 1e-9)
                << "carga al " << porcentaje << " %, estacion " << s;
            // At the load's own point the shear is the one before the load.
            EXPECT_NEAR(v.Estacion(1, 1, GrupoCorte, s), x <= a + 1e-9 ? -P * b / L : P * a / L, 1e-9)
                << "carga al " << porcentaje << " %, estacion " << s;
        }
    }
}

// A point moment M0 at a on a simply supported beam: the supports take the couple M0 / L, and the
// moment is -M0 x / L before a and M0 (1 - x / L) from a on, on a station or between two.
TEST(CalculoViga, MomentoPuntualPorEstatica)
{
    const double L = 6, M0 = 3;
    for (double porcentaje : {50.0, 33.0, 37.3, 0.5}) {
        const double a = L * porcentaje / 100;
        Viga v(L);
        v.Apoyo(1, 1, 1, 0);
        v.Apoyo(2, 0, 1, 0);
        v.Carga(1, ktx::MomentoPuntual, porcentaje, 0, M0, 0, 0);
        v.CargaEnBarras(1, 1, 1, 1);
        v.CalculaBien();
        EXPECT_NEAR(std::fabs(v.m.Reacciones.RY(1, 1)), M0 / L, 1e-9) << porcentaje;
        for (int s = 1; s <= 11; ++s) {
            const double x = (s - 1) * L / 10;
            const double esperado = x < a - 1e-9 ? -M0 * x / L : M0 * (1 - x / L);
            EXPECT_NEAR(v.Estacion(1, 1, GrupoMomento, s), esperado, 1e-9) << porcentaje << " % " << s;
            EXPECT_NEAR(std::fabs(v.Estacion(1, 1, GrupoCorte, s)), M0 / L, 1e-9) << porcentaje << " % " << s;
        }
    }
}

// Partial uniform and trapezoidal loads on a simply supported beam: the left reaction from the
// moment of the load about the right support, and at every station M(x) = R x minus the moment of
// the load to the left of x, V(x) = -(R minus that load), both integrated numerically here.
TEST(CalculoViga, CargasParcialesPorEstatica)
{
    const double L = 5;
    struct Caso {
        int tipo;
        double l1, l2, q1, q2; // percent of the length, t/m at l1 and l2
    };
    for (const Caso c : {Caso{ktx::CargaTrapecial, 20, 70, 1, 3}, Caso{ktx::CargaTrapecial, 0, 100, 0, 2},
                         Caso{ktx::CargaTrapecial, 35, 100, 4, 1}, Caso{ktx::CargaUniforme, 10, 45, 2, 2}}) {
        const double a = c.l1 * L / 100, b = c.l2 * L / 100;
        auto p = [&](double t) { return t < a || t > b ? 0.0 : c.q1 + (c.q2 - c.q1) * (t - a) / (b - a); };
        // Load to the left of x and its moment about x; Simpson's rule is exact on the linear
        // stretch [a, min(x, b)] that carries it.
        auto izquierda = [&](double x, double& carga) {
            carga = 0;
            const double hasta = std::min(x, b);
            if (hasta <= a)
                return 0.0;
            const double m = (a + hasta) / 2, d = hasta - a;
            carga = d / 6 * (p(a) + 4 * p(m) + p(hasta));
            return d / 6 * (p(a) * (x - a) + 4 * p(m) * (x - m) + p(hasta) * (x - hasta));
        };
        double total = 0;
        const double reaccion = izquierda(L, total) / L; // the whole load's moment about the right support
        Viga v(L);
        v.Apoyo(1, 1, 1, 0);
        v.Apoyo(2, 0, 1, 0);
        v.Carga(1, c.tipo, c.l1, c.l2, c.q1, c.q2, Abajo);
        v.CargaEnBarras(1, 1, 1, 1);
        v.CalculaBien();
        EXPECT_NEAR(v.m.Reacciones.RY(1, 1), reaccion, 1e-6) << c.l1 << " " << c.l2;
        EXPECT_NEAR(v.m.Reacciones.RY(1, 2), total - reaccion, 1e-6) << c.l1 << " " << c.l2;
        for (int s = 1; s <= 11; ++s) {
            const double x = (s - 1) * L / 10;
            double carga = 0;
            const double momento = izquierda(x, carga);
            EXPECT_NEAR(v.Estacion(1, 1, GrupoMomento, s), reaccion * x - momento, 1e-5) << c.l1 << " " << s;
            EXPECT_NEAR(v.Estacion(1, 1, GrupoCorte, s), -(reaccion - carga), 1e-5) << c.l1 << " " << s;
        }
    }
}

TEST(CalculoViga, VoladizoConCargaEnLaPunta)
{
    const double L = 3, P = 1.5;
    Viga v(L);
    v.Apoyo(1, 1, 1, 1);
    v.CargaEnNodo(1, 2, 0, -P, 0);
    v.CalculaBien();
    EXPECT_NEAR(v.Nodo(1, 2).DY(), -P * L * L * L / (3 * EJ), 1e-9);
    EXPECT_NEAR(v.Nodo(1, 2).Giro(), P * L * L / (2 * EJ), 1e-9);
    for (int s = 1; s <= 11; ++s)
        EXPECT_NEAR(v.Estacion(1, 1, GrupoMomento, s), -P * L * (11 - s) / 10, 1e-9) << s;
    EXPECT_NEAR(v.Estacion(1, 1, GrupoElastica, 11), -P * L * L * L / (3 * EJ), 1e-9);
    EXPECT_NEAR(v.m.Reacciones.RY(1, 1), P, 1e-9);
    EXPECT_NEAR(v.m.Reacciones.RM(1, 1), -P * L, 1e-9);
}

// An inclined cantilever of length L at angle a under a vertical tip load P: the load splits into
// P sin a along the bar (shortening P sin a L / EF) and P cos a across it (deflection
// P cos a L^3 / 3EJ, slope P cos a L^2 / 2EJ); the base holds P and the moment P L cos a.
TEST(CalculoViga, VoladizoInclinado)
{
    const double L = 3, P = 1.5;
    for (double grados : {30.0, 120.0, 250.0}) {
        const double a = grados * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
        Estructura v;
        v.Nodo(1, 0, 0);
        v.Nodo(2, L * c, L * s);
        v.Barra(1, 1, 2);
        v.Apoyo(1, 1, 1, 1);
        v.CargaEnNodo(1, 2, 0, -P, 0);
        v.Calcula();
        ASSERT_EQ(v.entorno.estado, ktx::EstadoCalculado) << grados;
        const double axial = -P * s * L / (E * F), transversal = -P * c * L * L * L / (3 * EJ);
        EXPECT_NEAR(v.Nodo(1, 2).DX(), axial * c - transversal * s, 1e-6 * std::fabs(transversal)) << grados;
        EXPECT_NEAR(v.Nodo(1, 2).DY(), axial * s + transversal * c, 1e-6 * std::fabs(transversal)) << grados;
        EXPECT_NEAR(v.Nodo(1, 2).Giro(), P * c * L * L / (2 * EJ), 1e-9) << grados;
        EXPECT_NEAR(v.m.Reacciones.RX(1, 1), 0, 1e-9) << grados;
        EXPECT_NEAR(v.m.Reacciones.RY(1, 1), P, 1e-9) << grados;
        // The model keeps coordinates in single precision: the bar's direction is good to 1e-7.
        EXPECT_NEAR(v.m.Reacciones.RM(1, 1), -P * L * c, 1e-6 * P * L) << grados;
        EXPECT_NEAR(std::fabs(v.Estacion(1, 1, GrupoNormal, 6)), P * std::fabs(s), 1e-6 * P) << grados;
    }
}

// A simply supported inclined beam under a vertical load q per metre of bar: each support takes
// q L / 2, and the moment is that of the load across the bar, q cos a x (L - x) / 2.
TEST(CalculoViga, InclinadaConCargaVertical)
{
    const double L = 5, q = 2, a = 35 * std::numbers::pi / 180, c = std::cos(a);
    Estructura v;
    v.Nodo(1, 0, 0);
    v.Nodo(2, L * c, L * std::sin(a));
    v.Barra(1, 1, 2);
    v.Apoyo(1, 1, 1, 0);
    v.Apoyo(2, 0, 1, 0);
    v.Carga(1, ktx::CargaUniforme, 0, 100, q, q, Abajo);
    v.CargaEnBarras(1, 1, 1, 1);
    v.Calcula();
    ASSERT_EQ(v.entorno.estado, ktx::EstadoCalculado);
    EXPECT_NEAR(v.m.Reacciones.RY(1, 1), q * L / 2, 1e-6);
    EXPECT_NEAR(v.m.Reacciones.RY(1, 2), q * L / 2, 1e-6);
    EXPECT_NEAR(v.m.Reacciones.RX(1, 1), 0, 1e-6);
    for (int s = 1; s <= 11; ++s) {
        const double x = (s - 1) * L / 10;
        EXPECT_NEAR(v.Estacion(1, 1, GrupoMomento, s), q * c * x * (L - x) / 2, 1e-5) << s;
    }
}

TEST(CalculoViga, EmpotradaEnAmbosExtremos)
{
    const double L = 5, q = 1;
    Viga v(L);
    v.Apoyo(1, 1, 1, 1);
    v.Apoyo(2, 1, 1, 1);
    v.Uniforme(q);
    v.CalculaBien();
    const ktx::TResExtremos& e = v.Extremos(1, 1);
    EXPECT_NEAR(e.Mi(), -q * L * L / 12, 1e-9);
    EXPECT_NEAR(e.Mj(), -q * L * L / 12, 1e-9);
    EXPECT_NEAR(e.Qi(), -q * L / 2, 1e-9);
    EXPECT_NEAR(e.Qj(), q * L / 2, 1e-9);
    EXPECT_NEAR(v.Estacion(1, 1, GrupoMomento, 6), q * L * L / 24, 1e-9);
    // The elastic line integrates the moments by trapezoids over 50 steps.
    const double flecha = q * L * L * L * L / (384 * EJ);
    EXPECT_NEAR(v.Estacion(1, 1, GrupoElastica, 6), -flecha, 0.005 * flecha);
    EXPECT_NEAR(v.m.Reacciones.RY(1, 1), q * L / 2, 1e-9);
    EXPECT_NEAR(v.m.Reacciones.RM(1, 1), -q * L * L / 12, 1e-9);
    EXPECT_NEAR(v.m.Reacciones.RM(1, 2), q * L * L / 12, 1e-9);
}

// The right end of a fixed-fixed beam settles by d: M = 6 EJ d / L^2 at the ends, shear 12 EJ d / L^3.
TEST(CalculoViga, AsientoImpuesto)
{
    const double L = 4, d = 0.01;
    Viga v(L);
    v.Apoyo(1, 1, 1, 1);
    v.Apoyo(2, 1, 1, 1, 0, -d, 0);
    v.CalculaBien();
    EXPECT_NEAR(v.Nodo(1, 2).DY(), -d, 1e-9); // the model keeps settlements in single precision
    const double M = 6 * EJ * d / (L * L), V = 12 * EJ * d / (L * L * L);
    EXPECT_NEAR(v.Estacion(1, 1, GrupoMomento, 1), -M, 1e-6 * M);
    EXPECT_NEAR(v.Estacion(1, 1, GrupoMomento, 11), M, 1e-6 * M);
    EXPECT_NEAR(v.Estacion(1, 1, GrupoMomento, 6), 0, 1e-6 * M);
    EXPECT_NEAR(v.Estacion(1, 1, GrupoCorte, 3), -V, 1e-6 * V);
    EXPECT_NEAR(v.m.Reacciones.RY(1, 1), V, 1e-6 * V);
    EXPECT_NEAR(v.m.Reacciones.RY(1, 2), -V, 1e-6 * V);
}

// A rotational settlement of the fixed end of a cantilever turns the whole bar rigidly.
TEST(CalculoViga, GiroImpuesto)
{
    const double L = 2, g = 0.002;
    Viga v(L);
    v.Apoyo(1, 1, 1, 1, 0, 0, g);
    v.CalculaBien();
    EXPECT_NEAR(v.Nodo(1, 1).Giro(), g, 1e-9);
    EXPECT_NEAR(v.Nodo(1, 2).Giro(), g, 1e-9);
    EXPECT_NEAR(v.Nodo(1, 2).DY(), -g * L, 1e-9); // clockwise
    EXPECT_NEAR(v.Estacion(1, 1, GrupoMomento, 1), 0, 1e-6);
}

// A spring instead of the right support: it takes qL/2 and sinks qL/(2k); mid-span adds half of
// that sinking to the bending deflection.
TEST(CalculoViga, ApoyoElastico)
{
    const double L = 6, q = 2, k = 500;
    Viga v(L);
    v.Apoyo(1, 1, 1, 0);
    v.Apoyo(2, 0, 1, 0, 0, 0, 0, 0, k, 0);
    ASSERT_EQ(v.m.ApoyoCod[2], 0);
    v.Uniforme(q);
    v.CalculaBien();
    const double hundimiento = q * L / (2 * k);
    EXPECT_NEAR(v.Nodo(1, 2).DY(), -hundimiento, 1e-9);
    EXPECT_NEAR(v.m.Reacciones.RY(1, 2), q * L / 2, 1e-9);
    const double flecha = hundimiento / 2 + 5 * q * L * L * L * L / (384 * EJ);
    EXPECT_NEAR(v.Estacion(1, 1, GrupoElastica, 6), -flecha, 0.001 * flecha);
}

// A cantilever whose base turns against a rotational spring k: the base turns P L / k, which
// swings the tip down by P L^2 / k on top of the bending deflection P L^3 / 3EJ.
TEST(CalculoViga, ResorteDeGiro)
{
    const double L = 3, P = 1.5, k = 800;
    Viga v(L);
    v.Apoyo(1, 1, 1, 1, 0, 0, 0, 0, 0, k);
    v.CargaEnNodo(1, 2, 0, -P, 0);
    v.CalculaBien();
    EXPECT_NEAR(v.Nodo(1, 1).Giro(), P * L / k, 1e-9);
    EXPECT_NEAR(v.Nodo(1, 2).DY(), -(P * L * L / k + P * L * L * L / (3 * EJ)), 1e-9);
    EXPECT_NEAR(v.m.Reacciones.RM(1, 1), -P * L, 1e-9);
    EXPECT_NEAR(v.Estacion(1, 1, GrupoMomento, 1), -P * L, 1e-9);
}

// Equal faces only stretch the bar: a fixed-fixed bar then carries -E F alpha t and no moment.
// Opposite faces only bend it: a constant moment E J alpha (t1 - t2) / h and no axial force.
TEST(CalculoViga, Temperatura)
{
    const double L = 5, alfa = 1e-5, h = 0.4;
    struct Caso {
        double t1, t2, N, M;
    };
    for (const Caso c : {Caso{20, 20, -E * F * alfa * 20, 0}, Caso{15, -15, 0, E * J * alfa * 30 / h}}) {
        Viga v(L);
        v.Apoyo(1, 1, 1, 1);
        v.Apoyo(2, 1, 1, 1);
        v.Carga(1, ktx::CargaTemperatura, 0, 100, c.t1, c.t2, 0);
        v.CargaEnBarras(1, 1, 1, 1);
        v.CalculaBien();
        for (int s = 1; s <= 11; ++s) {
            // The model keeps the thermal coefficient in single precision.
            EXPECT_NEAR(v.Estacion(1, 1, GrupoNormal, s), c.N, 1e-4) << c.t1 << " " << s;
            EXPECT_NEAR(std::fabs(v.Estacion(1, 1, GrupoMomento, s)), c.M, 1e-4) << c.t1 << " " << s;
            EXPECT_NEAR(v.Estacion(1, 1, GrupoElastica, s), 0, 1e-9);
        }
    }
}

// A portal whose beam is hinged at both ends to the columns: the beam is simply supported on
// them, the fixed columns carry its end shears as axial force and no moment.
TEST(CalculoPortico, BarraArticuladaEnAmbosExtremos)
{
    const double H = 3, L = 6, q = 2;
    Estructura p;
    p.Nodo(1, 0, 0);
    p.Nodo(2, 0, H);
    p.Nodo(3, L, H);
    p.Nodo(4, L, 0);
    p.Barra(1, 1, 2);
    p.Barra(2, 2, 3, 1, 1);
    p.Barra(3, 3, 4);
    p.Apoyo(1, 1, 1, 1);
    p.Apoyo(4, 1, 1, 1);
    p.Carga(1, ktx::CargaUniforme, 0, 100, q, q, Abajo);
    p.CargaEnBarras(1, 2, 2, 1);
    p.Calcula();
    ASSERT_EQ(p.entorno.estado, ktx::EstadoCalculado);
    EXPECT_EQ(p.m.BarraRel[2], 3);
    EXPECT_NEAR(p.Extremos(1, 2).Mi(), 0, 1e-9);
    EXPECT_NEAR(p.Extremos(1, 2).Mj(), 0, 1e-9);
    EXPECT_NEAR(p.Estacion(1, 2, GrupoMomento, 6), q * L * L / 8, 1e-9);
    EXPECT_NEAR(p.Estacion(1, 2, GrupoCorte, 1), -q * L / 2, 1e-9);
    for (int b : {1, 3})
        for (int s = 1; s <= 11; ++s) {
            EXPECT_NEAR(p.Estacion(1, b, GrupoMomento, s), 0, 1e-9) << b << " " << s;
            EXPECT_NEAR(std::fabs(p.Estacion(1, b, GrupoNormal, s)), q * L / 2, 1e-9) << b << " " << s;
        }
    EXPECT_NEAR(p.m.Reacciones.RY(1, 1), q * L / 2, 1e-9);
    EXPECT_NEAR(p.m.Reacciones.RM(1, 1), 0, 1e-9);
}

// A fixed-base portal of equal members (EJ) under a horizontal load H at the top, members stiff
// in their axis. Slope-deflection with c = EJ/h and b = EJ/L for columns and beam, both top joints
// turning by t and the columns swaying by d = p h: joint balance 2c(2t - 3p) + 6bt = 0 and storey
// shear 12c(2p - t) = H h give t and p; the column moments are 2c(t - 3p) at the base and
// 2c(2t - 3p) at the top, and each column takes H / 2.
TEST(CalculoPortico, DesplazamientoLateralComoEnLaPendienteDeflexion)
{
    const double h = 3, L = 6, H = 2;
    Estructura p;
    p.Nodo(1, 0, 0);
    p.Nodo(2, 0, h);
    p.Nodo(3, L, h);
    p.Nodo(4, L, 0);
    p.Barra(1, 1, 2);
    p.Barra(2, 2, 3);
    p.Barra(3, 3, 4);
    p.m.AgregaSeccion('R', 0, 2, 1e4 * F, J, 0.2, 0.4, 0, 0, 0, 0);
    p.Ok("stiff section");
    p.m.AsignaSeccion(1, 3, 2);
    p.Apoyo(1, 1, 1, 1);
    p.Apoyo(4, 1, 1, 1);
    p.CargaEnNodo(1, 2, H, 0, 0);
    p.Calcula();
    ASSERT_EQ(p.entorno.estado, ktx::EstadoCalculado);
    const double c = EJ / h, b = EJ / L;
    const double giroPorDeriva = 3 * c / (2 * c + 3 * b);
    const double deriva = H * h / (12 * c * (2 - giroPorDeriva));
    const double giro = giroPorDeriva * deriva;
    const double base = 2 * c * std::fabs(giro - 3 * deriva), cabeza = 2 * c * std::fabs(2 * giro - 3 * deriva);
    EXPECT_NEAR(base + cabeza, H * h / 2, 1e-12);
    const double tol = 1e-4;
    EXPECT_NEAR(p.Nodo(1, 2).DX(), deriva * h, tol * deriva * h);
    EXPECT_NEAR(p.Nodo(1, 3).DX(), deriva * h, tol * deriva * h);
    EXPECT_NEAR(std::fabs(p.Nodo(1, 2).Giro()), giro, tol * giro);
    for (int r : {1, 2}) {
        EXPECT_NEAR(p.m.Reacciones.RX(1, r), -H / 2, tol * H) << r;
        EXPECT_NEAR(std::fabs(p.m.Reacciones.RM(1, r)), base, tol * base) << r;
    }
    for (int col : {1, 3}) {
        const int pie = col == 1 ? 1 : 11, tope = col == 1 ? 11 : 1;
        EXPECT_NEAR(std::fabs(p.Estacion(1, col, GrupoMomento, pie)), base, tol * base) << col;
        EXPECT_NEAR(std::fabs(p.Estacion(1, col, GrupoMomento, tope)), cabeza, tol * cabeza) << col;
        EXPECT_NEAR(std::fabs(p.Estacion(1, col, GrupoCorte, 6)), H / 2, tol * H) << col;
    }
    EXPECT_NEAR(std::fabs(p.Estacion(1, 2, GrupoMomento, 1)), cabeza, tol * cabeza);
    EXPECT_NEAR(p.Estacion(1, 2, GrupoMomento, 6), 0, tol * cabeza);
    EXPECT_NEAR(std::fabs(p.Estacion(1, 2, GrupoCorte, 6)), 2 * cabeza / L, tol * cabeza);
}

// A hinged node: the first bar end keeps its joint, the others are released.
TEST(CalculoPortico, NodoArticuladoLiberaTodosLosExtremosMenosElPrimero)
{
    Estructura p;
    p.Nodo(1, 0, 0);
    p.Nodo(2, 3, 0, 1);
    p.Nodo(3, 6, 0);
    p.Nodo(4, 3, 3);
    p.Barra(1, 1, 2);
    p.Barra(2, 2, 3);
    p.Barra(3, 2, 4);
    p.Apoyo(1, 1, 1, 1);
    p.Apoyo(3, 1, 1, 1);
    p.Apoyo(4, 1, 1, 1);
    p.CargaEnNodo(1, 2, 0, -1, 0);
    p.Calcula();
    ASSERT_EQ(p.entorno.estado, ktx::EstadoCalculado);
    EXPECT_EQ(p.m.BarraRel[1], 0);
    EXPECT_EQ(p.m.BarraRel[2], 2);
    EXPECT_EQ(p.m.BarraRel[3], 2);
    EXPECT_NEAR(p.Extremos(1, 2).Mi(), 0, 1e-9);
    EXPECT_NEAR(p.Extremos(1, 3).Mi(), 0, 1e-9);
}

// A bar released at its only end at a node would leave the node free to turn: it keeps the end.
TEST(CalculoPortico, UnNodoConTodosLosExtremosLiberadosConservaElPrimero)
{
    Viga v(4);
    v.m.BarraRel[1] = 3;
    v.Apoyo(1, 1, 1, 0);
    v.Apoyo(2, 0, 1, 0);
    v.Uniforme(1);
    v.CalculaBien();
    EXPECT_EQ(v.m.BarraRel[1], 0);
    EXPECT_NEAR(v.Estacion(1, 1, GrupoMomento, 6), 2, 1e-9);
}

// The release rules of hinged nodes, node by node over every bar as they read: the oracle of the
// calculation's single pass.
void ArticulaNodoPorNodo(ktx::TKantra& m)
{
    for (int n = 1; n <= m.NumNodos; ++n) {
        if (m.NodoArt[n] != 1)
            continue;
        bool primero = true;
        for (int b = 1; b <= m.NumBarras; ++b) {
            if (m.BarraI[b] == n) {
                if (!primero)
                    m.BarraRel[b] |= 2;
                primero = false;
            }
            if (m.BarraJ[b] == n) {
                if (!primero)
                    m.BarraRel[b] |= 1;
                primero = false;
            }
        }
    }
    for (int n = 1; n <= m.NumNodos; ++n) {
        int primera = 0;
        bool todosLiberados = true;
        for (int b = 1; b <= m.NumBarras; ++b) {
            const bool enI = m.BarraI[b] == n, enJ = m.BarraJ[b] == n;
            if (!enI && !enJ)
                continue;
            if (primera == 0)
                primera = b;
            if ((enI && !(m.BarraRel[b] & 2)) || (enJ && !(m.BarraRel[b] & 1)))
                todosLiberados = false;
        }
        if (primera != 0 && todosLiberados)
            m.BarraRel[primera] &= m.BarraI[primera] == n ? ~2 : ~1;
    }
}

// Random models, with hinged nodes, released ends, bars with both ends at one node and ends outside
// the nodes (which the bar checks reject later): the same release bits as the oracle's.
TEST(CalculoPortico, LasArticulacionesSonLasDeUnNodoTrasOtro)
{
    std::mt19937 rng(7);
    for (int modelo = 0; modelo < 200; ++modelo) {
        ktx::TCalculo calculo;
        ktx::TKantra& m = *calculo.Modelo;
        m.NumNodos = 1 + static_cast<int>(rng() % 12);
        m.NumBarras = static_cast<int>(rng() % 30);
        for (int n = 1; n <= m.NumNodos; ++n)
            m.NodoArt[n] = static_cast<std::uint8_t>(rng() % 3 == 0);
        for (int b = 1; b <= m.NumBarras; ++b) {
            m.BarraI[b] = static_cast<std::uint16_t>(rng() % static_cast<unsigned>(m.NumNodos + 2));
            m.BarraJ[b] = static_cast<std::uint16_t>(rng() % 5 == 0 ? m.BarraI[b] : rng() % static_cast<unsigned>(m.NumNodos + 2));
            m.BarraRel[b] = static_cast<std::uint8_t>(rng() % 2 == 0 ? 0 : rng() % 4);
        }
        auto oraculo = std::make_unique<ktx::TKantra>();
        oraculo->NumNodos = m.NumNodos;
        oraculo->NumBarras = m.NumBarras;
        for (int n = 1; n <= m.NumNodos; ++n)
            oraculo->NodoArt[n] = m.NodoArt[n];
        for (int b = 1; b <= m.NumBarras; ++b) {
            oraculo->BarraI[b] = m.BarraI[b];
            oraculo->BarraJ[b] = m.BarraJ[b];
            oraculo->BarraRel[b] = m.BarraRel[b];
        }
        ArticulaNodoPorNodo(*oraculo);
        calculo.ArticulaNodos();
        for (int b = 1; b <= m.NumBarras; ++b)
            ASSERT_EQ(m.BarraRel[b], oraculo->BarraRel[b]) << "model " << modelo << " bar " << b;
    }
}

// A cantilever column of ten bars under axial load P and tip load H: the drift of second order is
// H / (k^3 EJ) (tan kL - kL), k = sqrt(P / EJ), and the base moment is H L + P drift.
TEST(CalculoSegundoOrden, ColumnaEnVoladizo)
{
    const double L = 5, H = 1, P = 40, b = 0.3;
    const double ej = E * b * b * b * b / 12;
    const double k = std::sqrt(P / ej);
    const double deriva = H / (k * k * k * ej) * (std::tan(k * L) - k * L);
    const double primerOrden = H * L * L * L / (3 * ej);
    ASSERT_GT(deriva / primerOrden, 1.35);
    ASSERT_LT(deriva / primerOrden, 1.45);
    for (int orden : {1, 2}) {
        Estructura c(E, b, b);
        for (int n = 1; n <= 11; ++n)
            c.Nodo(n, 0, L * (n - 1) / 10);
        for (int n = 1; n <= 10; ++n)
            c.Barra(n, n, n + 1);
        c.Apoyo(1, 1, 1, 1);
        c.CargaEnNodo(1, 11, H, -P, 0);
        if (orden == 2) {
            c.m.MaxIteraciones = 25;
            c.m.Convergencia.tolerance = 1e-4;
        }
        c.Calcula();
        ASSERT_EQ(c.entorno.estado, ktx::EstadoCalculado);
        const double d = c.Nodo(1, 11).DX();
        const double esperada = orden == 1 ? primerOrden : deriva;
        EXPECT_NEAR(d, esperada, 0.01 * esperada) << orden;
        const double base = H * L + (orden == 2 ? P * d : 0.0);
        EXPECT_NEAR(std::fabs(c.m.Reacciones.RM(1, 1)), base, 0.005 * base) << orden;
        EXPECT_NEAR(std::fabs(c.Estacion(1, 1, GrupoMomento, 1)), base, 0.005 * base) << orden;
        // Moments grow down the column more than linearly: the top bar carries only H times its arm.
        EXPECT_NEAR(std::fabs(c.Estacion(1, 10, GrupoMomento, 1)), H * L / 10 + (orden == 2 ? P * (d - c.Nodo(1, 10).DX()) : 0.0), 0.01 * H * L / 10);
        // The text's geometry is back after the calculation.
        EXPECT_EQ(c.m.NodoX[11], 0.0f);
        EXPECT_EQ(c.m.NodoY[11], static_cast<float>(L));
        if (orden == 2) {
            EXPECT_GT(c.m.Iteracion, 2);
        }
    }
}

TEST(CalculoSegundoOrden, SobreLaCargaCriticaEsInestable)
{
    const double L = 5, b = 0.3;
    const double ej = E * b * b * b * b / 12;
    const double critica = std::numbers::pi * std::numbers::pi * ej / (4 * L * L);
    Estructura c(E, b, b);
    for (int n = 1; n <= 11; ++n)
        c.Nodo(n, 0, L * (n - 1) / 10);
    for (int n = 1; n <= 10; ++n)
        c.Barra(n, n, n + 1);
    c.Apoyo(1, 1, 1, 1);
    c.CargaEnNodo(1, 11, 1, -1.5 * critica, 0);
    c.m.MaxIteraciones = 25;
    c.m.Convergencia.tolerance = 1e-3;
    c.Calcula();
    EXPECT_EQ(c.entorno.estado, ktx::EstadoModificado);
    ASSERT_EQ(c.entorno.mensajes.size(), 1u);
    EXPECT_EQ(c.entorno.mensajes[0], "Estructura Inestable. Supera su carga cr\xEDtica");
    EXPECT_EQ(c.tablas.guardados, 0);
    EXPECT_EQ(c.m.NodoX[11], 0.0f);
}

// The head of a cantilever column of n equal bars, L long, in second order with no solver: on the
// nodes as the solution before displaced them, statics gives the bending moment at every node,
// M = H (y_head - y) + P (x_head - x) under H across and P down at the head, linear along each
// straight bar; the curvature M / EJ, integrated twice up from the clamped foot, gives the next
// displacements. The solution before also shortened every bar by P / EA. The head's displacement
// across, relative to the foot, solution after solution.
std::vector<double> CabezaDeColumna(double L, int n, double ej, double ea, double H, double P, int soluciones)
{
    std::vector<double> x(static_cast<std::size_t>(n) + 1, 0.0), cabeza;
    for (int s = 0; s < soluciones; ++s) {
        const double h = L / n * (s == 0 ? 1 : 1 - P / ea);
        std::vector<double> M(x.size());
        for (std::size_t i = 0; i < x.size(); ++i)
            M[i] = H * static_cast<double>(x.size() - 1 - i) * h + P * (x.back() - x[i]);
        double giro = 0;
        for (std::size_t i = 0; i + 1 < x.size(); ++i) {
            x[i + 1] = x[i] + giro * h + h * h * (2 * M[i] + M[i + 1]) / (6 * ej);
            giro += h * (M[i] + M[i + 1]) / (2 * ej);
        }
        cabeza.push_back(x.back());
    }
    return cabeza;
}

struct CasoColumna {
    const char* nombre;
    double P;         // down at the head, a fraction of the critical load
    double H;         // across at the head
    double resorte;   // the foot's spring across (t/m), 0 for a clamped foot
    double cargaPie;  // across at the foot
    double tolerancia;
    bool calcula;     // or the run refuses it as beyond its critical load
};

void PrintTo(const CasoColumna& c, std::ostream* os) { *os << c.nombre; }

class ColumnaEnSegundoOrden : public ::testing::TestWithParam<CasoColumna> {};

// A column of 5 m, 30 x 30 cm, in ten bars, clamped at its foot or held there across by a spring
// only (which then takes all that acts across, a translation statics fixes): the run calculates it
// when its iteration settles, where the iteration written above has settled within the tolerance,
// and refuses it when its changes grow. Its critical load by hand, pi^2 EJ / (4 L^2), is what
// makes each change of that iteration P / Pcr of the one before.
TEST_P(ColumnaEnSegundoOrden, ComoSuIteracion)
{
    const CasoColumna& c = GetParam();
    const double L = 5, b = 0.3;
    const double ej = E * b * b * b * b / 12;
    const double critica = std::numbers::pi * std::numbers::pi * ej / (4 * L * L);
    const double P = c.P * critica;
    const std::vector<double> cabeza = CabezaDeColumna(L, 10, ej, E * b * b, c.H, P, 60);
    const double razon = (cabeza[40] - cabeza[39]) / (cabeza[39] - cabeza[38]);
    EXPECT_NEAR(razon, c.P, 0.01 * c.P);

    Estructura e(E, b, b);
    for (int n = 1; n <= 11; ++n)
        e.Nodo(n, 0, L * (n - 1) / 10);
    for (int n = 1; n <= 10; ++n)
        e.Barra(n, n, n + 1);
    if (c.resorte > 0)
        e.Apoyo(1, 1, 1, 1, 0, 0, 0, c.resorte, 0, 0);
    else
        e.Apoyo(1, 1, 1, 1);
    e.CargaEnNodo(1, 11, c.H, -P, 0);
    if (c.cargaPie != 0)
        e.CargaEnNodo(1, 1, c.cargaPie, 0, 0);
    e.m.MaxIteraciones = 25;
    e.m.Convergencia.tolerance = c.tolerancia;
    e.Calcula();
    const auto& pasos = e.progreso.pasos;
    const auto soluciones = std::count(pasos.begin(), pasos.end(), "Inicia Hip\xF3tesis 1");
    if (!c.calcula) {
        EXPECT_EQ(e.entorno.estado, ktx::EstadoModificado);
        EXPECT_EQ(e.entorno.mensajes, std::vector<std::string>{"Estructura Inestable. Supera su carga cr\xEDtica"});
        EXPECT_EQ(e.tablas.guardados, 0);
        EXPECT_GT(cabeza[1] - cabeza[0], cabeza[0]);
        return;
    }
    ASSERT_EQ(e.entorno.estado, ktx::EstadoCalculado) << ::testing::PrintToString(e.entorno.mensajes);
    // The solutions judged, then one more for the station values on the last displaced geometry.
    const auto juzgadas = static_cast<std::size_t>(soluciones - 1);
    ASSERT_GE(juzgadas, 3u);
    ASSERT_LE(juzgadas, 25u);
    const double pie = c.resorte > 0 ? (c.cargaPie + c.H) / c.resorte : 0.0;
    EXPECT_NEAR(e.Nodo(1, 1).DX(), pie, 1e-12);
    EXPECT_NEAR(e.Nodo(1, 11).DX() - pie, cabeza[juzgadas], 0.005 * std::fabs(cabeza[juzgadas]));
    // The run stopped where the change of the iteration above first fell within the tolerance of
    // the first solution's largest translation, give or take one solution.
    const double margen = c.tolerancia * std::max(std::fabs(pie), std::fabs(pie + cabeza[0]));
    std::size_t asentada = 1;
    while (std::fabs(cabeza[asentada] - cabeza[asentada - 1]) > margen)
        ++asentada;
    EXPECT_NEAR(static_cast<double>(juzgadas), static_cast<double>(asentada + 1), 1.0);
}

INSTANTIATE_TEST_SUITE_P(Casos, ColumnaEnSegundoOrden,
    ::testing::Values(
        // Each change 0.8 of the one before: within 1 % after some twenty solutions.
        CasoColumna{"settles_slowly", 0.8, 0.1, 0, 0, 0.01, true},
        // The spring carries 9.8 t across: its 19.6 mm, the largest translation, changes only by
        // rounding while the head settles to 0.1 %.
        CasoColumna{"foot_on_a_spring", 0.57, -0.2, 500, 10, 0.001, true},
        CasoColumna{"beyond_the_critical_load", 1.1, 1, 0, 0, 0.01, false}),
    [](const auto& info) { return std::string(info.param.nombre); });

// The second-order step moves every node to its position in the text plus FMC times its
// displacement, from the text's position again at every pass; a first-order model stays put.
TEST(CalculoSegundoOrden, ActualizaGeometria)
{
    for (int maxIteraciones : {25, 0}) {
        ktx::TKantra m;
        m.NumNodos = 2;
        m.NumBarras = 0;
        m.NumHipotesis = 1;
        m.MaxIteraciones = maxIteraciones;
        m.Convergencia.FMC = 2.0;
        m.NodoX0[1] = m.NodoX[1] = 1.0f;
        m.NodoY0[2] = m.NodoY[2] = 3.0f;
        ASSERT_TRUE(m.ReservaResultados());
        for (double d : {0.010, 0.0105}) {
            m.ResNodo(1, 1).DX() = d / 2;
            m.ResNodo(1, 2).DY() = -d;
            ktx::ActualizaGeometria(m, 1);
        }
        const bool mueve = maxIteraciones > 0;
        EXPECT_FLOAT_EQ(m.NodoX[1], mueve ? 1.0f + 2 * 0.00525f : 1.0f);
        EXPECT_FLOAT_EQ(m.NodoY[2], mueve ? 3.0f - 2 * 0.0105f : 3.0f);
        EXPECT_FLOAT_EQ(m.NodoY[1], 0.0f);
    }
}

} // namespace
