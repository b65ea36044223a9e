#include "testdata/support/entorno_prueba.h"
#include "truss/core/tests/zmx_prueba.h"
#include "truss/core/zmx_corrida.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using prueba::EF;
using prueba::Reticulado;

struct Corrida : Reticulado {
    testsupport::EntornoPrueba entorno;
    shared::Ocupado ocupado;

    void Calcula() { shared::EjecutaCalculo(*zmx::ProgramaDeCalculo(calculo, tablas), entorno, progreso, ocupado); }
    void Hipotesis(int h, std::array<double, zmx::MaxEstados> f)
    {
        m.AgregaHipotesis(h, f);
        ASSERT_EQ(m.Error.code, 0);
    }
    int Pasos(const std::string& texto) const
    {
        return static_cast<int>(std::count(progreso.pasos.begin(), progreso.pasos.end(), texto));
    }
    // Two bars meeting at an apex held across their plane (the two-bar truss solved by hand).
    void DosBarras()
    {
        Nodo(1, 0, 0, 0);
        Nodo(2, 4, 0, 0);
        Nodo(3, 2, 0, 1.5);
        Barra(1, 1, 3);
        Barra(2, 2, 3);
        Apoyo(1, 1, 1, 1);
        Apoyo(2, 1, 1, 1);
        Apoyo(3, 0, 1, 0);
        Originales();
    }
};

TEST(CorridaZmx, HipotesisYEnvolvente)
{
    Corrida c;
    c.DosBarras();
    c.Carga(3, 0, 0, -12, 1);
    c.Carga(3, 0, 0, 6, 2);
    c.Hipotesis(1, {1, 0});
    c.Hipotesis(2, {0, 1});
    c.Hipotesis(3, {1, 1});
    c.Calcula();
    ASSERT_EQ(c.entorno.estado, shared::EstadoCalculado) << (c.entorno.mensajes.empty() ? "" : c.entorno.mensajes[0]);
    EXPECT_TRUE(c.entorno.mensajes.empty());
    EXPECT_EQ(c.tablas.guardados, 1);
    EXPECT_EQ(c.entorno.textoAlFrente, 1);
    EXPECT_FALSE(c.entorno.cursorEspera);
    EXPECT_EQ(c.progreso.abierto, 0);
    EXPECT_NEAR(c.N(1, 1), -10, 1e-6);
    EXPECT_NEAR(c.N(1, 2), 5, 1e-6);
    EXPECT_NEAR(c.N(1, 3), -5, 1e-6);
    EXPECT_NEAR(c.N(1, 4), -10, 1e-6);
    EXPECT_NEAR(c.N(1, 5), 5, 1e-6);
    EXPECT_NEAR(c.Desp(3, 4).DZ(), c.Desp(3, 1).DZ(), 1e-12);
    EXPECT_NEAR(c.Desp(3, 5).DZ(), c.Desp(3, 2).DZ(), 1e-12);
    EXPECT_NEAR(c.m.Reacciones.RZ(4, 1), -3, 1e-6);
    EXPECT_NEAR(c.m.Reacciones.RZ(5, 1), 6, 1e-6);
    // Only one renumbering per calculation; every hypothesis solved once in first order.
    EXPECT_EQ(c.Pasos("Minimiza"), 1);
    EXPECT_EQ(c.Pasos("Hip\xF3tesis 2"), 1);
    EXPECT_EQ(c.Pasos("Arma Hip\xF3tesis 3"), 1);
    EXPECT_EQ(c.Pasos("Armando envolvente"), 1);
    EXPECT_EQ(c.Pasos("Guardando Resultados"), 1);
}

TEST(CorridaZmx, EnvolventeDeFuerzasPositivasTieneMinimoCero)
{
    Corrida c;
    c.DosBarras();
    c.Carga(3, 0, 0, 3);
    c.Hipotesis(2, {2});
    c.Calcula();
    ASSERT_EQ(c.entorno.estado, shared::EstadoCalculado);
    EXPECT_EQ(c.N(1, 3), 0.0);
    EXPECT_NEAR(c.N(1, 4), 5, 1e-6);
}

TEST(CorridaZmx, UnMecanismoNoGuardaNada)
{
    Corrida c;
    c.DosBarras();
    c.Nodo(9, 7, 7, 7);
    c.Carga(9, 0, 0, 1);
    c.Calcula();
    ASSERT_EQ(c.entorno.mensajes.size(), 1u);
    EXPECT_EQ(c.entorno.mensajes[0], "Mecanismo en Nodo 9 Revise la estructura");
    EXPECT_EQ(c.entorno.estado, shared::EstadoModificado);
    EXPECT_EQ(c.tablas.guardados, 0);
    EXPECT_EQ(c.entorno.textoAlFrente, 0);
}

// A modulus of zero is named by its bar, not taken for a mechanism at one of its nodes.
TEST(CorridaZmx, UnaBarraSinRigidezSeNombra)
{
    Corrida c;
    c.DosBarras();
    c.Carga(3, 0, 0, 1);
    c.m.Materiales.E[1] = 0;
    c.Calcula();
    ASSERT_EQ(c.entorno.mensajes.size(), 1u);
    EXPECT_EQ(c.entorno.mensajes[0], "La Barra 1 no tiene rigidez, revise el m\xF3" "dulo E de su material y su secci\xF3n");
    EXPECT_EQ(c.entorno.estado, shared::EstadoModificado);
    EXPECT_EQ(c.tablas.guardados, 0);
}

// A plane truss in space: its planar nodes are tied by stabilisers; a load across the plane goes
// into a stabiliser, which the run says.
TEST(CorridaZmx, NodoPlanoCargadoFueraDeSuPlanoSeAdvierte)
{
    for (bool fuera : {false, true}) {
        Corrida c;
        c.Nodo(1, 0, 0, 0);
        c.Nodo(2, 4, 0, 0);
        c.Nodo(3, 2, 0, 0);
        c.Nodo(4, 2, 0, 2);
        c.Barra(1, 1, 3);
        c.Barra(2, 3, 2);
        c.Barra(3, 1, 4);
        c.Barra(4, 4, 2);
        c.Barra(5, 3, 4);
        c.Apoyo(1, 1, 1, 1);
        c.Apoyo(2, 0, 1, 1);
        c.Carga(4, 1, fuera ? 0.5 : 0, -10);
        c.Originales();
        for (int n = 1; n <= c.m.NumNodosOriginal; ++n)
            c.m.NodoPlano(n);
        c.Calcula();
        ASSERT_EQ(c.entorno.estado, shared::EstadoCalculado);
        if (!fuera) {
            EXPECT_TRUE(c.entorno.mensajes.empty());
            continue;
        }
        EXPECT_EQ(zmx::NodosPlanosCargados(c.m), std::vector<int>{4});
        ASSERT_EQ(c.entorno.mensajes.size(), 1u);
        EXPECT_EQ(c.entorno.mensajes[0], "Nodos Planos 4: la carga fuera de su plano la toma la barra agregada; "
                                         "la estructura es un mecanismo en esos nodos");
        EXPECT_NEAR(std::fabs(c.m.ResBarra(1, 7).N()), 0.5, 1e-6);
    }
}

TEST(CorridaZmx, BandaSuperadaSeInforma)
{
    Corrida c;
    c.Nodo(1, 0, 0, 0);
    for (int k = 1; k <= 150; ++k) {
        c.Nodo(1 + k, std::cos(k * 0.04), std::sin(k * 0.04), 1 + 0.01 * k);
        c.Barra(k, 1, 1 + k);
        c.Apoyo(1 + k, 1, 1, 1);
    }
    c.Calcula();
    ASSERT_EQ(c.entorno.mensajes.size(), 1u);
    EXPECT_EQ(c.entorno.mensajes[0], "Ancho de Banda Superado, no puede calcularse");
    EXPECT_EQ(c.tablas.guardados, 0);
}

// Second order: the hypothesis is solved again on the displaced geometry until the largest
// displacement settles; the coordinates of the text come back afterwards.
TEST(CorridaZmx, SegundoOrdenConvergeYRestauraLaGeometria)
{
    Corrida c;
    c.DosBarras();
    c.Carga(3, 0, 0, -12);
    c.m.MaxIteraciones = 25;
    c.m.Convergencia.tolerance = 0.001;
    c.Calcula();
    ASSERT_EQ(c.entorno.estado, shared::EstadoCalculado);
    EXPECT_GT(c.Pasos("Hip\xF3tesis 1"), 1);
    EXPECT_LT(c.Pasos("Hip\xF3tesis 1"), 25);
    EXPECT_EQ(c.Pasos("Minimiza"), 1);
    EXPECT_EQ(c.m.NodoZ[3], 1.5f);
    EXPECT_EQ(c.m.NodoX[3], 2.0f);
    // The apex sinks a little: the bars flatten and carry a little more than in first order.
    EXPECT_LT(c.N(1), -10);
    EXPECT_GT(c.N(1), -10.01);
    EXPECT_NEAR(c.Desp(3).DZ(), -(10 * 2.5 / EF) / 0.6, 1e-5);
}

// A shallow two-bar truss loaded beyond its snap-through: every repetition moves the apex further.
TEST(CorridaZmx, SegundoOrdenInestable)
{
    Corrida c;
    c.Nodo(1, 0, 0, 0);
    c.Nodo(2, 4, 0, 0);
    c.Nodo(3, 2, 0, 0.1);
    c.Barra(1, 1, 3);
    c.Barra(2, 2, 3);
    c.Apoyo(1, 1, 1, 1);
    c.Apoyo(2, 1, 1, 1);
    c.Apoyo(3, 0, 1, 0);
    c.Carga(3, 0, 0, -5);
    c.m.MaxIteraciones = 25;
    c.m.Convergencia.tolerance = 0.001;
    c.Calcula();
    ASSERT_EQ(c.entorno.mensajes.size(), 1u);
    EXPECT_EQ(c.entorno.mensajes[0], "Estructura Inestable. Supera su carga cr\xEDtica");
    EXPECT_EQ(c.entorno.estado, shared::EstadoModificado);
    EXPECT_EQ(c.m.NodoZ[3], 0.1f);
}

// A failure in the first solution of a second-order hypothesis leaves the coordinates of the text.
TEST(CorridaZmx, SegundoOrdenFallidoDejaLaGeometria)
{
    Corrida c;
    c.DosBarras();
    c.Nodo(9, 7, 7, 7);
    c.m.MaxIteraciones = 25;
    c.m.Convergencia.tolerance = 0.001;
    c.Calcula();
    EXPECT_EQ(c.entorno.estado, shared::EstadoModificado);
    EXPECT_EQ(c.m.NodoX[4], 7.0f);
    EXPECT_EQ(c.m.NodoZ[3], 1.5f);
}

} // namespace
