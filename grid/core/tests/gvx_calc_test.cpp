#include "grid/core/gvx_calc.h"

#include "grid/core/gvx_corrida.h"
#include "grid/core/tests/calculo_grid.h"
#include "structure/calc/corrida.h"
#include "testdata/support/entorno_prueba.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

namespace {

using gvxtest::CalculoGrid;
using gvx::GrupoCorte;
using gvx::GrupoFlecha;
using gvx::GrupoGiro;
using gvx::GrupoMomento;
using gvx::GrupoTorsor;

constexpr double Pi = std::numbers::pi;

double Cerca(double esperado, double relativo = 1e-6)
{
    return std::max(1e-12, std::fabs(esperado) * relativo);
}

// A cantilever of length L fixed at node 1 in direction ang, loaded at its free end.
class Voladizo : public CalculoGrid {
protected:
    static constexpr double L = 4;
    void Arma(double ang)
    {
        m.AgregaNodo(1, 0, 0, 0);
        m.AgregaNodo(2, L * std::cos(ang), L * std::sin(ang), 0);
        Barra(1, 1, 2);
        Empotra(1);
    }
};

TEST_F(Voladizo, CargaEnLaPuntaEnCualquierDireccion)
{
    const double P = 3;
    for (double ang : {0.0, Pi / 2, Pi / 6, 2.5}) {
        SCOPED_TRACE(ang);
        SetUp();
        Arma(ang);
        m.CargasNodos(1, 2, 2, P, 0, 0);
        ASSERT_TRUE(Calcula()) << int(calculo.Error);
        const double w = P * L * L * L / (3 * EJ);
        const double pendiente = P * L * L / (2 * EJ);
        EXPECT_NEAR(Nodo(2).W(), w, Cerca(w));
        // The slope dw/dx is the rotation in plane XZ, dw/dy the rotation in plane YZ.
        EXPECT_NEAR(Nodo(2).GiroXZ(), pendiente * std::cos(ang), Cerca(pendiente));
        EXPECT_NEAR(Nodo(2).GiroYZ(), pendiente * std::sin(ang), Cerca(pendiente));
        EXPECT_NEAR(Extremos(1).Mi(), P * L, Cerca(P * L));
        EXPECT_NEAR(Extremos(1).Mj(), 0, 1e-6);
        EXPECT_NEAR(Extremos(1).Ti(), 0, 1e-6);
        EXPECT_NEAR(Extremos(1).Vi(), P, Cerca(P));
        EXPECT_NEAR(Extremos(1).Vj(), P, Cerca(P));
        for (int s = 1; s <= 11; ++s) {
            const double x = (s - 1) * L / 10;
            EXPECT_NEAR(Estacion(1, GrupoMomento, s), P * (L - x), 1e-6);
            EXPECT_NEAR(Estacion(1, GrupoCorte, s), P, 1e-6);
            EXPECT_NEAR(Estacion(1, GrupoFlecha, s), P * x * x * (3 * L - x) / (6 * EJ), w * 1e-3);
            EXPECT_NEAR(Estacion(1, GrupoGiro, s), P * x * (2 * L - x) / (2 * EJ), pendiente * 1e-3);
        }
        // The support holds the load: force and moment opposite to it.
        EXPECT_NEAR(m.Reacciones.RZ(1, 1), -P, Cerca(P));
        EXPECT_NEAR(m.Reacciones.RYZ(1, 1), -P * L * std::sin(ang), 1e-6);
        EXPECT_NEAR(m.Reacciones.RXZ(1, 1), -P * L * std::cos(ang), 1e-6);
    }
}

TEST_F(Voladizo, TorsionPura)
{
    const double T = 5;
    Arma(0);
    m.CargasNodos(1, 2, 2, 0, T, 0);
    ASSERT_TRUE(Calcula());
    EXPECT_NEAR(Nodo(2).GiroYZ(), T * L / GJ, Cerca(T * L / GJ));
    EXPECT_NEAR(Nodo(2).W(), 0, 1e-12);
    EXPECT_NEAR(Nodo(2).GiroXZ(), 0, 1e-12);
    EXPECT_NEAR(Extremos(1).Ti(), T, Cerca(T));
    EXPECT_NEAR(Extremos(1).Tj(), T, Cerca(T));
    EXPECT_NEAR(Extremos(1).Mi(), 0, 1e-6);
    for (int s = 1; s <= 11; ++s) {
        EXPECT_NEAR(Estacion(1, GrupoTorsor, s), T, 1e-6);
        EXPECT_NEAR(Estacion(1, GrupoMomento, s), 0, 1e-6);
    }
    EXPECT_NEAR(m.Reacciones.RYZ(1, 1), -T, Cerca(T));
}

TEST_F(Voladizo, TorsionDeUnaBarraAlongY)
{
    // Along Y the torsion is the rotation about Y: the moment in plane XZ, kept with its sign
    // reversed as the node loads are.
    const double T = 5;
    Arma(Pi / 2);
    m.CargasNodos(1, 2, 2, 0, 0, T);
    ASSERT_TRUE(Calcula());
    EXPECT_NEAR(std::fabs(Nodo(2).GiroXZ()), T * L / GJ, Cerca(T * L / GJ));
    EXPECT_NEAR(Nodo(2).W(), 0, 1e-12);
    EXPECT_NEAR(std::fabs(Extremos(1).Ti()), T, Cerca(T));
    EXPECT_NEAR(Extremos(1).Mi(), 0, 1e-6);
}

TEST_F(Voladizo, ResorteEnLaPunta)
{
    const double P = 3, k = 1500;
    Arma(0);
    m.AgregaRestriccion(2, 1, 0, 0, 0, 0, 0, k, 0, 0);
    ASSERT_EQ(m.ApoyoCod[2], 0);
    m.CargasNodos(1, 2, 2, P, 0, 0);
    ASSERT_TRUE(Calcula());
    const double w = P / (k + 3 * EJ / (L * L * L));
    EXPECT_NEAR(Nodo(2).W(), w, Cerca(w));
    EXPECT_NEAR(m.Reacciones.RZ(1, 2), -k * w, Cerca(k * w));
    EXPECT_NEAR(m.Reacciones.RZ(1, 1), -(P - k * w), Cerca(P));
}

TEST_F(CalculoGrid, EnLQueFlexionaUnaBarraYTuerceLaOtra)
{
    const double L1 = 3, L2 = 2, P = 2;
    m.AgregaNodo(1, 0, 0, 0);
    m.AgregaNodo(2, L1, 0, 0);
    m.AgregaNodo(3, L1, L2, 0);
    Barra(1, 1, 2);
    Barra(2, 2, 3);
    Empotra(1);
    m.CargasNodos(1, 3, 3, P, 0, 0);
    ASSERT_TRUE(Calcula());
    const double w2 = P * L1 * L1 * L1 / (3 * EJ);
    const double giro2 = P * L2 * L1 / GJ;
    const double w3 = w2 + P * L2 * L2 * L2 / (3 * EJ) + giro2 * L2;
    EXPECT_NEAR(Nodo(2).W(), w2, Cerca(w2));
    EXPECT_NEAR(Nodo(2).GiroYZ(), giro2, Cerca(giro2));
    EXPECT_NEAR(Nodo(3).W(), w3, Cerca(w3));
    EXPECT_NEAR(Extremos(1).Mi(), P * L1, Cerca(P * L1));
    EXPECT_NEAR(Extremos(1).Ti(), P * L2, Cerca(P * L2));
    EXPECT_NEAR(Extremos(2).Mi(), P * L2, Cerca(P * L2));
    EXPECT_NEAR(Extremos(2).Ti(), 0, 1e-6);
    EXPECT_NEAR(Estacion(1, GrupoTorsor, 6), P * L2, 1e-6);
    EXPECT_NEAR(m.Reacciones.RZ(1, 1), -P, Cerca(P));
    EXPECT_NEAR(m.Reacciones.RYZ(1, 1), -P * L2, Cerca(P * L2));
    EXPECT_NEAR(m.Reacciones.RXZ(1, 1), -P * L1, Cerca(P * L1));
}

// A bar of length L along X between nodes 1 and 2 with a bar load of its own.
class Viga : public CalculoGrid {
protected:
    static constexpr double L = 5;
    void Arma()
    {
        m.AgregaNodo(1, 0, 0, 0);
        m.AgregaNodo(2, L, 0, 0);
        Barra(1, 1, 2);
    }
    void Carga(int nro, int tipo, double l1, double l2, double q1, double q2, double ang = 2 * Pi)
    {
        m.DefineCarga(nro, tipo, l1, l2, q1, q2, ang, true);
        ASSERT_EQ(m.Error.code, 0) << m.TextoError();
        m.AsignaCargas(1, 1, 1, nro);
        ASSERT_EQ(m.Error.code, 0) << m.TextoError();
    }
};

TEST_F(Viga, SimplementeApoyadaConCargaRepartida)
{
    const double q = 2;
    Arma();
    m.AgregaRestriccion(1, 1, 1, 0, 0, 0, 0, 0, 0, 0);
    m.AgregaRestriccion(2, 1, 0, 0, 0, 0, 0, 0, 0, 0);
    Carga(1, 1, 0, 100, q, q);
    ASSERT_TRUE(Calcula());
    const double flecha = 5 * q * L * L * L * L / (384 * EJ);
    EXPECT_NEAR(Estacion(1, GrupoFlecha, 6), flecha, flecha * 1e-3);
    EXPECT_NEAR(Estacion(1, GrupoMomento, 6), -q * L * L / 8, 1e-6);
    EXPECT_NEAR(Extremos(1).Mi(), 0, 1e-6);
    EXPECT_NEAR(Extremos(1).Mj(), 0, 1e-6);
    EXPECT_NEAR(Extremos(1).Vi(), q * L / 2, 1e-6);
    EXPECT_NEAR(Extremos(1).Vj(), -q * L / 2, 1e-6);
    const double giro = q * L * L * L / (24 * EJ);
    EXPECT_NEAR(Nodo(1).GiroXZ(), giro, Cerca(giro));
    EXPECT_NEAR(Nodo(2).GiroXZ(), -giro, Cerca(giro));
    EXPECT_NEAR(m.Reacciones.RZ(1, 1), -q * L / 2, 1e-6);
    EXPECT_NEAR(m.Reacciones.RZ(1, 2), -q * L / 2, 1e-6);
    double Mi = 0, Mmax = 0, Mj = 0;
    m.ValoresMomento(1, 1, Mi, Mmax, Mj);
    EXPECT_NEAR(Mmax, -q * L * L / 8, 1e-6);
}

TEST_F(Viga, EmpotradaEnAmbosExtremosConCargaRepartida)
{
    const double q = 2;
    Arma();
    Empotra(1);
    Empotra(2);
    Carga(1, 1, 0, 100, q, q);
    ASSERT_TRUE(Calcula());
    const double extremo = q * L * L / 12;
    EXPECT_NEAR(Extremos(1).Mi(), extremo, Cerca(extremo));
    EXPECT_NEAR(Extremos(1).Mj(), extremo, Cerca(extremo));
    EXPECT_NEAR(Estacion(1, GrupoMomento, 6), -q * L * L / 24, 1e-6);
    // The rotation and deflection come from trapezoids over 50 segments.
    const double flecha = q * L * L * L * L / (384 * EJ);
    EXPECT_NEAR(Estacion(1, GrupoFlecha, 6), flecha, flecha * 1e-2);
    EXPECT_NEAR(Estacion(1, GrupoFlecha, 1), 0, 1e-12);
    EXPECT_NEAR(Estacion(1, GrupoGiro, 1), 0, flecha * 1e-2);
    EXPECT_NEAR(m.Reacciones.RZ(1, 1), -q * L / 2, 1e-6);
    EXPECT_NEAR(m.Reacciones.RZ(1, 2), -q * L / 2, 1e-6);
}

TEST_F(Viga, EmpotradaEnAmbosExtremosConCargaPuntual)
{
    const double P = 4;
    Arma();
    Empotra(1);
    Empotra(2);
    Carga(1, 3, 50, 100, P, 0);
    ASSERT_TRUE(Calcula());
    EXPECT_NEAR(Extremos(1).Mi(), P * L / 8, Cerca(P * L / 8));
    EXPECT_NEAR(Extremos(1).Mj(), P * L / 8, Cerca(P * L / 8));
    EXPECT_NEAR(Extremos(1).Vi(), P / 2, 1e-6);
    for (int s = 1; s <= 11; ++s) {
        const double x = (s - 1) * L / 10;
        EXPECT_NEAR(Estacion(1, GrupoMomento, s), P * L / 8 - P / 2 * x + (x > L / 2 ? P * (x - L / 2) : 0), 1e-6)
            << s;
    }
    const double flecha = P * L * L * L / (192 * EJ);
    EXPECT_NEAR(Estacion(1, GrupoFlecha, 6), flecha, flecha * 1e-2);
    EXPECT_NEAR(Estacion(1, GrupoFlecha, 4), P * 1.5 * 1.5 * (3 * L - 4 * 1.5) / (48 * EJ), flecha * 1e-2);
    EXPECT_NEAR(m.Reacciones.RZ(1, 1) + m.Reacciones.RZ(1, 2), -P, 1e-6);
}

TEST_F(Viga, CargaTrapecialEquilibrada)
{
    // 1 t/m at 20 % rising to 3 t/m at 60 %: resultant 4 t at 1/3 of the 2 m from the heavier end.
    Arma();
    Empotra(1);
    Empotra(2);
    Carga(1, 2, 20, 60, 1, 3);
    ASSERT_TRUE(Calcula());
    const double R = 4, x = 1 + 2 * (1 + 2 * 3.0) / (3 * (1 + 3.0));
    EXPECT_NEAR(m.Reacciones.RZ(1, 1) + m.Reacciones.RZ(1, 2), -R, 1e-6);
    // Moments about end i: the reaction at j and the end moments balance the resultant.
    const double momento = Extremos(1).Mi() - Extremos(1).Mj() - R * x - Extremos(1).Vj() * L;
    EXPECT_NEAR(momento, 0, 1e-6);
    EXPECT_NEAR(Estacion(1, GrupoCorte, 11), Extremos(1).Vi() - R, 1e-6);
}

// Partial, trapezoidal and point loads that begin and end between the 50 steps of a simply
// supported bar: every station's shear and moment by statics.
TEST_F(Viga, CargasParcialesPorEstatica)
{
    struct Caso {
        int tipo;
        double l1, l2, q1, q2; // percent of the length, t/m (t for a point load) at l1 and l2
    };
    for (const Caso c : {Caso{2, 20, 70, 1, 3}, Caso{2, 35, 100, 4, 1}, Caso{1, 10, 45, 2, 2}, Caso{3, 29.2, 100, 3, 0}}) {
        SetUp();
        Arma();
        m.AgregaRestriccion(1, 1, 1, 0, 0, 0, 0, 0, 0, 0);
        m.AgregaRestriccion(2, 1, 0, 0, 0, 0, 0, 0, 0, 0);
        Carga(1, c.tipo, c.l1, c.l2, c.q1, c.q2);
        ASSERT_TRUE(Calcula());
        const double a = c.l1 * L / 100, b = c.l2 * L / 100;
        auto p = [&](double t) { return c.q1 + (c.q2 - c.q1) * (t - a) / (b - a); };
        // Load to the left of x and its moment about x (Simpson's rule is exact on the linear
        // stretch that carries it; a point load acts only beyond its point).
        auto izquierda = [&](double x, double& carga) {
            carga = 0;
            if (c.tipo == 3) {
                carga = x > a ? c.q1 : 0;
                return carga * (x - a);
            }
            const double hasta = std::min(x, b);
            if (hasta <= a)
                return 0.0;
            const double mitad = (a + hasta) / 2, d = hasta - a;
            carga = d / 6 * (p(a) + 4 * p(mitad) + p(hasta));
            return d / 6 * (p(a) * (x - a) + 4 * p(mitad) * (x - mitad) + p(hasta) * (x - hasta));
        };
        double total = 0;
        const double Ri = (c.tipo == 3 ? c.q1 * (L - a) : izquierda(L, total)) / L;
        for (int s = 1; s <= 11; ++s) {
            const double x = (s - 1) * L / 10;
            double carga = 0;
            const double momento = izquierda(x, carga);
            EXPECT_NEAR(Estacion(1, GrupoMomento, s), -(Ri * x - momento), 1e-6) << c.l1 << " " << s;
            if (s < 11)
                EXPECT_NEAR(Estacion(1, GrupoCorte, s), Ri - carga, 1e-6) << c.l1 << " " << s;
        }
    }
}

// A torque just short of a station acts at that station already.
TEST_F(Viga, MomentoTorsorEntreDosPasos)
{
    const double M = 6, a = 0.292 * L;
    Arma();
    Empotra(1);
    Empotra(2);
    Carga(1, 4, 29.2, 100, M, 0, -1);
    ASSERT_TRUE(Calcula());
    EXPECT_NEAR(Estacion(1, GrupoTorsor, 3), -M * (L - a) / L, 1e-6);
    EXPECT_NEAR(Estacion(1, GrupoTorsor, 4), M * a / L, 1e-6);
}

TEST_F(Viga, CedimientoDeUnExtremoEmpotrado)
{
    const double delta = 0.01;
    Arma();
    Empotra(1);
    m.AgregaRestriccion(2, 1, 1, 1, delta, 0, 0, 0, 0, 0);
    ASSERT_TRUE(Calcula());
    EXPECT_NEAR(Nodo(2).W(), delta, Cerca(delta));
    const double V = 12 * EJ * delta / (L * L * L), M = 6 * EJ * delta / (L * L);
    EXPECT_NEAR(Extremos(1).Vi(), V, Cerca(V, 1e-6));
    EXPECT_NEAR(Extremos(1).Mi(), M, Cerca(M, 1e-6));
    EXPECT_NEAR(Extremos(1).Mj(), -M, Cerca(M, 1e-6));
    EXPECT_NEAR(m.Reacciones.RZ(1, 2), V, Cerca(V, 1e-6));
}

TEST_F(Viga, GiroImpuestoEnElPlanoXZ)
{
    // The settlement in plane XZ enters with its sign changed, so the node takes it as given.
    const double giro = 0.002;
    Arma();
    Empotra(1);
    m.AgregaRestriccion(2, 1, 1, 1, 0, 0, giro, 0, 0, 0);
    ASSERT_TRUE(Calcula());
    EXPECT_NEAR(Nodo(2).GiroXZ(), giro, Cerca(giro));
    EXPECT_NEAR(Extremos(1).Mj(), 4 * EJ * giro / L, Cerca(4 * EJ * giro / L, 1e-6));
}

TEST_F(Viga, MomentoTorsorEnElCentro)
{
    const double M = 6;
    Arma();
    Empotra(1);
    Empotra(2);
    Carga(1, 4, 50, 100, M, 0, -1);
    ASSERT_TRUE(Calcula());
    EXPECT_NEAR(Extremos(1).Ti(), -M / 2, 1e-6);
    EXPECT_NEAR(Extremos(1).Tj(), M / 2, 1e-6);
    EXPECT_NEAR(Estacion(1, GrupoTorsor, 5), -M / 2, 1e-6);
    EXPECT_NEAR(Estacion(1, GrupoTorsor, 7), M / 2, 1e-6);
    EXPECT_NEAR(Estacion(1, GrupoMomento, 6), 0, 1e-6);
}

TEST_F(Viga, MomentoFlectorEnLaPuntaComoElDelNodo)
{
    // A bending moment M at the end of the bar is the node moment of plane XZ that the text writes
    // as M: the model keeps that one with its sign reversed.
    const double M = 3;
    Arma();
    Empotra(1);
    Carga(1, 4, 100, 100, M, 0, 1);
    ASSERT_TRUE(Calcula());
    const gvx::TResNodo conCarga = Nodo(2);
    std::array<double, 11> momentos{};
    for (int s = 1; s <= 11; ++s)
        momentos[static_cast<std::size_t>(s - 1)] = Estacion(1, GrupoMomento, s);

    SetUp();
    Arma();
    Empotra(1);
    m.CargasNodos(1, 2, 2, 0, 0, -M);
    ASSERT_TRUE(Calcula());
    const double giro = M * L / EJ;
    EXPECT_NEAR(std::fabs(Nodo(2).GiroXZ()), giro, Cerca(giro));
    EXPECT_NEAR(conCarga.GiroXZ(), Nodo(2).GiroXZ(), Cerca(giro));
    EXPECT_NEAR(conCarga.W(), Nodo(2).W(), Cerca(giro * L));
    for (int s = 1; s <= 10; ++s) {
        EXPECT_NEAR(momentos[static_cast<std::size_t>(s - 1)], Estacion(1, GrupoMomento, s), 1e-6);
        EXPECT_NEAR(std::fabs(Estacion(1, GrupoMomento, s)), M, 1e-6);
    }
}

TEST_F(Viga, TemperaturaEnUnVoladizo)
{
    const double t1 = 30, t2 = 10, cT = 1e-5, h = 0.5;
    Arma();
    Empotra(1);
    Carga(1, 5, 0, 100, t1, t2, 0);
    ASSERT_TRUE(Calcula());
    const double kappa = (t1 - t2) * cT / h;
    EXPECT_NEAR(Nodo(2).W(), kappa * L * L / 2, Cerca(kappa * L * L / 2));
    EXPECT_NEAR(Nodo(2).GiroXZ(), kappa * L, Cerca(kappa * L));
    for (int s = 1; s <= 11; ++s)
        EXPECT_NEAR(Estacion(1, GrupoMomento, s), 0, 1e-6);
    EXPECT_NEAR(Estacion(1, GrupoFlecha, 6), kappa * L * L / 8, kappa * L * L * 1e-6);
}

TEST_F(Viga, TemperaturaEnSeccionSinCantoNoSeCalcula)
{
    Arma();
    m.AgregaSeccion('0', 2, Jt, J, 0, 0, 0, 0, 0, 0);
    m.AsignaSeccion(1, 1, 2);
    Empotra(1);
    Carga(1, 5, 0, 100, 30, 10, 0);
    EXPECT_FALSE(Calcula());
    EXPECT_EQ(calculo.Error, shared::TemperaturaSinCanto);
    EXPECT_EQ(calculo.BarraSinCanto, 1);
    EXPECT_EQ(shared::TextoErrorCalculo(calculo.Error, m.BarraNro[calculo.BarraSinCanto]),
        "Carga de Temperatura en Barra 1 sin altura de secci\xF3n");
}

TEST_F(Viga, CargaFueraDeLaBarraLlevadaASuExtremo)
{
    // A definition that reaches the calculation without the model's checks (a stored table).
    Arma();
    Empotra(1);
    tablas.GrabaCarga(1, 3, true, 150, 100, 2, 0, 2 * Pi);
    tablas.GrabaCarga(2, 2, true, 40, 40, 2, 2, 2 * Pi);
    m.AsignaCargas(1, 1, 1, 1);
    m.AsignaCargas(1, 1, 1, 2);
    ASSERT_TRUE(Calcula());
    EXPECT_NEAR(Nodo(2).W(), 2 * L * L * L / (3 * EJ), 1e-6);
    for (double v : m.ResBarra(1, 1).values)
        EXPECT_TRUE(std::isfinite(v));
}

TEST_F(CalculoGrid, EnvolventeSobreHipotesis)
{
    const double P = 3, L = 4;
    m.AgregaNodo(1, 0, 0, 0);
    m.AgregaNodo(2, L, 0, 0);
    Barra(1, 1, 2);
    Empotra(1);
    m.CargasNodos(1, 2, 2, P, 0, 0);
    m.CargasNodos(2, 2, 2, P, 0, 0);
    m.AgregaHipotesis(2, {0, -0.5});
    m.AgregaHipotesis(3, {1, 1});
    ASSERT_TRUE(Calcula());
    const int min = m.HipEnvolventeMin(), max = m.HipEnvolventeMax();
    ASSERT_EQ(min, 4);
    const double w = P * L * L * L / (3 * EJ);
    EXPECT_NEAR(Nodo(2, min).W(), -0.5 * w, Cerca(w));
    EXPECT_NEAR(Nodo(2, max).W(), 2 * w, Cerca(w));
    EXPECT_NEAR(Estacion(1, GrupoMomento, 1, min), -0.5 * P * L, 1e-6);
    EXPECT_NEAR(Estacion(1, GrupoMomento, 1, max), 2 * P * L, 1e-6);
    EXPECT_NEAR(m.Reacciones.RZ(min, 1), -2 * P, 1e-6);
    EXPECT_NEAR(m.Reacciones.RZ(max, 1), 0.5 * P, 1e-6);
    // The envelope starts from zero: torsion stays 0 on both sides.
    EXPECT_EQ(Estacion(1, GrupoTorsor, 3, min), 0);
    double Mi = 0, Mmax = 0, Mj = 0;
    m.ValoresMomento(max, 1, Mi, Mmax, Mj);
    EXPECT_NEAR(Mi, 2 * P * L, 1e-6);
    EXPECT_NEAR(Mmax, 2 * P * L * 0.7, 1e-6);
}

TEST_F(CalculoGrid, MecanismoConSuNodo)
{
    BarraSinTorsionRetenida();
    EXPECT_FALSE(Calcula());
    EXPECT_EQ(calculo.Error, shared::Mecanismo);
    // Node 10 is held by the bar's torsion stiffness; the twist of node 20 is what nothing holds.
    ASSERT_EQ(calculo.NodoMecanismo, 2);
    EXPECT_EQ(shared::TextoErrorCalculo(calculo.Error, m.NodoNro[calculo.NodoMecanismo]),
        "Mecanismo en Nodo 20 Revise la estructura");
}

TEST_F(CalculoGrid, SinRestriccionesEsMecanismo)
{
    m.AgregaNodo(1, 0, 0, 0);
    m.AgregaNodo(2, 4, 0, 0);
    Barra(1, 1, 2);
    EXPECT_FALSE(Calcula());
    EXPECT_EQ(calculo.Error, shared::Mecanismo);
    // The first node's equations take the bar's stiffness; the second's are left with nothing.
    EXPECT_EQ(calculo.NodoMecanismo, 2);
}

TEST_F(CalculoGrid, NodoArticuladoLiberaTodasLasBarrasMenosLaPrimera)
{
    m.AgregaNodo(1, 0, 0, 0);
    m.AgregaNodo(2, 2, 0, 1);
    m.AgregaNodo(3, 4, 0, 0);
    m.AgregaNodo(4, 2, 2, 0);
    Barra(1, 1, 2);
    Barra(2, 2, 3);
    Barra(3, 2, 4);
    Empotra(1);
    Empotra(3);
    Empotra(4);
    m.CargasNodos(1, 2, 2, 1, 0, 0);
    ASSERT_TRUE(Calcula());
    EXPECT_EQ(m.BarraRel[1], 0);
    EXPECT_EQ(m.BarraRel[2], 2);
    EXPECT_EQ(m.BarraRel[3], 2);
    EXPECT_NEAR(Extremos(2).Mi(), 0, 1e-6);
    EXPECT_NEAR(Extremos(3).Mi(), 0, 1e-6);
}

// Nodes 1..n along X, every one fixed but the last, and a bar from node 1 to node n.
class Banda : public CalculoGrid {
protected:
    void Arma(int n)
    {
        for (int k = 1; k <= n; ++k)
            m.AgregaNodo(k, k, k * k * 0.01, 0);
        for (int k = 1; k < n - 1; ++k)
            Empotra(k);
        Barra(1, 1, n);
        Barra(2, n - 1, n);
        Empotra(n - 1);
        m.CargasNodos(1, n, n, 1, 0, 0);
    }
};

TEST_F(Banda, CincuentaNodosDeDistanciaEntranEnLaBanda)
{
    Arma(50);
    ASSERT_TRUE(Calcula());
    EXPECT_EQ(calculo.SemiBanda(), 150);
    EXPECT_GT(Nodo(50).W(), 0);
}

TEST_F(Banda, UnoMasSuperaLaBanda)
{
    Arma(51);
    EXPECT_FALSE(Calcula());
    EXPECT_EQ(calculo.Error, shared::BandaSuperada);
    EXPECT_EQ(calculo.SemiBanda(), 153);
    EXPECT_EQ(Nodo(51).W(), 0);
    EXPECT_EQ(shared::TextoErrorCalculo(calculo.Error, 0), "Ancho de Banda Superado, no puede calcularse");
}

TEST_F(CalculoGrid, BarraSinSeccionEsMecanismoEnSuNodoI)
{
    m.AgregaNodo(1, 0, 0, 0);
    m.AgregaNodo(2, 4, 0, 0);
    m.AgregaBarra(1, 1, 2, 0, 0);
    Empotra(1);
    EXPECT_FALSE(Calcula());
    EXPECT_EQ(calculo.Error, shared::Mecanismo);
    EXPECT_EQ(calculo.NodoMecanismo, 1);
}

class PasosGrabados : public platform::ProgressBox {
public:
    std::vector<std::string> pasos;
    void Muestra(const std::string&) override {}
    void MuestraPaso(const std::string& text) override { pasos.push_back(text); }
    void Cierra() override {}
};

TEST_F(CalculoGrid, PasosDelProgreso)
{
    PasosGrabados progreso;
    calculo.UsaProgreso(&progreso);
    for (int k = 1; k <= 21; ++k)
        m.AgregaNodo(k, k, 0, 0);
    for (int k = 1; k <= 20; ++k)
        Barra(k, k, k + 1);
    Empotra(1);
    ASSERT_TRUE(Calcula());
    EXPECT_EQ(progreso.pasos,
        (std::vector<std::string>{"Inicia Hip\xF3tesis 1", "Solicitaciones Hip\xF3tesis 1", "Barra :20 / 20"}));
}

// A 3 x 3 mesh of nodes with bars along both directions, fixed at one corner, held in w with a
// settlement and a torsion spring at another, on a spring alone at a third, with node and bar
// loads in two load states and three hypotheses that combine them.
class Malla : public CalculoGrid {
protected:
    void Arma()
    {
        for (int f = 0; f < 3; ++f)
            for (int c = 0; c < 3; ++c)
                m.AgregaNodo(1 + 3 * f + c, 2.0 * c, 1.5 * f + 0.1 * c, 0);
        int nro = 0;
        for (int k = 1; k <= 9; ++k) {
            if (k % 3 != 0)
                Barra(++nro, k, k + 1);
            if (k <= 6)
                Barra(++nro, k, k + 3);
        }
        Empotra(1);
        m.AgregaRestriccion(3, 1, 0, 0, 0.004, 0, 0, 0, 5e3, 0);
        m.AgregaRestriccion(9, 0, 0, 0, 0, 0, 0, 2e4, 0, 0);
        m.CargasNodos(1, 5, 5, 3, 0.2, -0.1);
        m.CargasNodos(2, 7, 8, -1.5, 0, 0.3);
        m.DefineCarga(1, shared::CargaUniforme, 0, 100, 2, 2, 2 * Pi, true);
        m.AsignaCargas(1, 2, 4, 1);
        m.DefineCarga(2, shared::CargaPuntual, 40, 40, 5, 5, 2 * Pi, true);
        m.AsignaCargas(2, 5, 7, 2);
        m.AgregaHipotesis(2, {0, 1});
        m.AgregaHipotesis(3, {1.5, -0.5});
        ASSERT_EQ(m.Error.code, 0) << m.TextoError();
    }

    // Every result of every hypothesis, as bits.
    std::vector<std::uint64_t> Bits()
    {
        std::vector<std::uint64_t> bits;
        auto agrega = [&bits](double v) { bits.push_back(std::bit_cast<std::uint64_t>(v)); };
        for (int h = 1; h <= m.NumHipotesis; ++h) {
            for (int k = 1; k <= m.NumNodos; ++k)
                std::ranges::for_each(m.ResNodo(h, k).values, agrega);
            for (int b = 1; b <= m.NumBarras; ++b) {
                std::ranges::for_each(m.ResExtremos(h, b).values, agrega);
                std::ranges::for_each(m.ResBarra(h, b).values, agrega);
            }
            for (int r = 1; r <= m.NumApoyos; ++r)
                for (double v : {m.Reacciones.RZ(h, r), m.Reacciones.RYZ(h, r), m.Reacciones.RXZ(h, r)})
                    agrega(v);
        }
        return bits;
    }

    class SinProgreso : public platform::ProgressBox {
    public:
        void Muestra(const std::string&) override {}
        void MuestraPaso(const std::string&) override {}
        void Cierra() override {}
    };
    SinProgreso progreso;

    // The checked model calculated by the run; the outcome is the calculation's.
    void Corre()
    {
        testsupport::EntornoPrueba entorno;
        shared::Ocupado ocupado;
        shared::EjecutaCalculo(*gvx::ProgramaDeCalculo(calculo, tablas), entorno, progreso, ocupado);
    }
};

// The hypotheses of a run share one triangulation of the stiffness they all have; each gives, bit
// for bit, what it gives solved on its own with nothing kept.
TEST_F(Malla, LasHipotesisDeUnaCorridaDanLosBitsDeCadaUnaSola)
{
    Arma();
    ASSERT_EQ(m.NumHipotesis, 3);
    Corre();
    ASSERT_EQ(calculo.Error, 0);
    const std::vector<std::uint64_t> corrida = Bits();
    ASSERT_TRUE(Calcula());
    const std::vector<std::uint64_t> solas = Bits();
    ASSERT_EQ(corrida.size(), solas.size());
    for (std::size_t k = 0; k < corrida.size(); ++k)
        ASSERT_EQ(corrida[k], solas[k]) << "value " << k;
    // The loads are not all alike: the hypotheses' results differ.
    EXPECT_NE(m.ResNodo(2, 5).W(), m.ResNodo(3, 5).W());
}

// A run on a mechanism, after a run on a sound model, names its node as a single hypothesis does:
// nothing the sound run solved stands for the mechanism's stiffness.
TEST_F(Malla, TrasUnaCorridaUnMecanismoNombraSuNodo)
{
    Arma();
    Corre();
    ASSERT_EQ(calculo.Error, 0);
    CalculoGrid::SetUp();
    m.AgregaHipotesis(2, {1});
    BarraSinTorsionRetenida();
    Corre();
    EXPECT_EQ(calculo.Error, shared::Mecanismo);
    EXPECT_EQ(calculo.NodoMecanismo, 2);
}

} // namespace
