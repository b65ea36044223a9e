/*
 * Runs whole grid calculations through the shared runner and checks what the user would see: the
 * final state, the messages, the progress steps and whether results were saved. Each test builds a
 * small model in m, and Ejecuta then runs it with a recording environment and progress box.
 * Success ends in EstadoCalculado with one save, a failed calculation ends in EstadoModificado
 * with one message, and a busy flag leaves everything untouched.
 */
#include "grid/core/gvx_corrida.h"

#include "grid/core/tests/calculo_grid.h"
#include "testdata/support/entorno_prueba.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keeps the step texts in the order they arrive and drops the other calls, so a test can compare
// the whole sequence.
class PasosGrabados : public platform::ProgressBox {
public:
    std::vector<std::string> pasos;
    void Muestra(const std::string&) override {}
    void MuestraPaso(const std::string& text) override { pasos.push_back(text); }
    void Cierra() override {}
};

class CorridaGrid : public gvxtest::CalculoGrid {
protected:
    testsupport::EntornoPrueba entorno;
    PasosGrabados progreso;
    shared::Ocupado ocupado;

    void Ejecuta() { shared::EjecutaCalculo(*gvx::ProgramaDeCalculo(calculo, tablas), entorno, progreso, ocupado); }
};

TEST_F(CorridaGrid, CalculaGuardaYPasaACalculado)
{
    m.AgregaNodo(1, 0, 0, 0);
    m.AgregaNodo(2, 4, 0, 0);
    Barra(1, 1, 2);
    Empotra(1);
    m.CargasNodos(1, 2, 2, 3, 0, 0);
    // Hypothesis 2 takes the load with factor 2, so its displacement is twice that of hypothesis
    // 1. The maximum envelope picks it because W is positive at the loaded end.
    m.AgregaHipotesis(2, {2});
    Ejecuta();
    EXPECT_EQ(entorno.estado, shared::EstadoCalculado);
    EXPECT_TRUE(entorno.mensajes.empty());
    EXPECT_EQ(tablas.guardados, 1);
    EXPECT_NEAR(m.ResNodo(m.HipEnvolventeMax(), 2).W(), 2 * m.ResNodo(1, 2).W(), 1e-12);
    EXPECT_EQ(progreso.pasos, (std::vector<std::string>{"Preparando", "Arma Hip\xF3tesis 1", "Arma Hip\xF3tesis 2",
                                  "Armando envolvente", "Guardando Resultados"}));
}

TEST_F(CorridaGrid, MecanismoNombraElNumeroDelNodoYNoGuarda)
{
    // The numbers 10 and 20 differ from the positions 1 and 2, so the message shows which of the
    // two it uses. No node is restrained, which makes the structure a mechanism.
    m.AgregaNodo(10, 0, 0, 0);
    m.AgregaNodo(20, 4, 0, 0);
    Barra(1, 10, 20);
    m.AgregaHipotesis(2, {1});
    Ejecuta();
    EXPECT_EQ(entorno.estado, shared::EstadoModificado);
    EXPECT_EQ(entorno.mensajes, (std::vector<std::string>{"Mecanismo en Nodo 20 Revise la estructura"}));
    EXPECT_EQ(tablas.guardados, 0);
    // The loop stops at the first hypothesis that fails.
    EXPECT_EQ(calculo.Hipotesis, 1);
}

TEST_F(CorridaGrid, TemperaturaSinCantoNombraLaBarra)
{
    m.AgregaNodo(1, 0, 0, 0);
    m.AgregaNodo(2, 4, 0, 0);
    Barra(7, 1, 2);
    // Section 2 has stiffness but no height, which the temperature load assigned below needs.
    m.AgregaSeccion('0', 2, Jt, J, 0, 0, 0, 0, 0, 0);
    m.AsignaSeccion(7, 7, 2);
    Empotra(1);
    m.DefineCarga(1, 5, 0, 100, 30, 10, 0, true);
    m.AsignaCargas(1, 7, 7, 1);
    Ejecuta();
    EXPECT_EQ(entorno.mensajes, (std::vector<std::string>{"Carga de Temperatura en Barra 7 sin altura de secci\xF3n"}));
    EXPECT_EQ(entorno.estado, shared::EstadoModificado);
}

// A modulus of zero is named by its bar, not taken for a mechanism at one of its nodes.
TEST_F(CorridaGrid, BarraSinRigidezNombraLaBarra)
{
    m.AgregaNodo(1, 0, 0, 0);
    m.AgregaNodo(2, 4, 0, 0);
    Barra(7, 1, 2);
    Empotra(1);
    m.CargasNodos(1, 2, 2, 3, 0, 0);
    // The corrector refuses a material with E = 0, so the value is written straight into the
    // model.
    m.Materiales.Mat[1].E = 0;
    Ejecuta();
    EXPECT_EQ(entorno.mensajes,
        (std::vector<std::string>{"La Barra 7 no tiene rigidez, revise el m\xF3" "dulo E de su material y su secci\xF3n"}));
    EXPECT_EQ(entorno.estado, shared::EstadoModificado);
    EXPECT_EQ(tablas.guardados, 0);
}

TEST_F(CorridaGrid, OcupadoNoHaceNada)
{
    // With the flag already taken no model is needed: the run must return before its first step
    // and leave the starting state.
    ASSERT_TRUE(ocupado.Toma());
    Ejecuta();
    EXPECT_EQ(entorno.estado, shared::EstadoVerificado);
    EXPECT_TRUE(progreso.pasos.empty());
}

} // namespace
