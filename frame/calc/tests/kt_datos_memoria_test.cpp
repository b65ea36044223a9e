/*
 * Exercises the in-memory store against a real model and a temporary project directory. The
 * fixture ties model and store together and names a project; the tests then close and reopen it at
 * different states, or fill the node loads directly and read back what the store makes of them.
 * The project name and state are globals of the frame context, so each test sets the state it
 * needs before closing.
 */
#include "frame/calc/kt_datos_memoria.h"

#include "frame/util/project_context.h"
#include "testdata/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

class DatosMemoriaTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    ktx::TKantra modelo;
    ktx::DatosMemoria datos;

    void SetUp() override
    {
        // The link goes both ways: the store copies and restores the model, and the model writes
        // its loads to the store.
        datos.UsaModelo(&modelo);
        modelo.UsaTablas(&datos);
        frame::ThisProgram = frame::kKtx;
        Proyecto("CASA");
    }

    // Names the project and writes its text, as the context and the editor leave it.
    void Proyecto(const std::string& nombre)
    {
        frame::DirProyecto = dir.str() + "/";
        frame::NombreProyecto = nombre;
        std::ofstream(frame::ArchivoTextoProyecto()) << "* KTX-PORTICO\r\n";
    }

    void DosNodosUnaBarra()
    {
        modelo.AgregaNodo(1, 0, 0, 0);
        modelo.AgregaNodo(2, 0, 4, 0);
        modelo.AgregaBarra(1, 1, 2, 0, 0, 0);
    }
};

TEST_F(DatosMemoriaTest, CalculatedProjectComesBackWithinTheRun)
{
    datos.AbreProyecto();
    EXPECT_EQ(frame::EstadoProyecto, 0);
    DosNodosUnaBarra();
    datos.GrabaCarga(1, 1, false, 0, 100, 2, 2, 0);
    frame::EstadoProyecto = 10;
    datos.CierraProyecto();
    EXPECT_EQ(datos.EstadoGuardado(), 10);

    // With the model emptied, the node and bar counts below can only come from the kept copy.
    modelo.Limpia();
    frame::NombreProyecto = "casa"; // the same text file, named in another case
    datos.AbreProyecto();
    EXPECT_EQ(frame::EstadoProyecto, 10);
    EXPECT_EQ(modelo.NumNodos, 2);
    EXPECT_EQ(modelo.NumBarras, 1);
    EXPECT_TRUE(datos.ExisteCarga(1));
}

TEST_F(DatosMemoriaTest, UncalculatedStatesAreForgottenAtClose)
{
    for (int estado : {0, 1, 2, 5}) {
        datos.AbreProyecto();
        DosNodosUnaBarra();
        frame::EstadoProyecto = estado;
        datos.CierraProyecto();
        EXPECT_FALSE(datos.Guarda(frame::ArchivoTextoProyecto())) << estado;
        datos.AbreProyecto();
        EXPECT_EQ(frame::EstadoProyecto, 0) << estado;
        // Opening a project that is not kept leaves the model untouched, so it is emptied before
        // the next pass adds the same nodes and bar.
        modelo.Limpia();
    }
}

TEST_F(DatosMemoriaTest, AnotherProjectOpensUncalculatedAndLosesNothing)
{
    datos.AbreProyecto();
    DosNodosUnaBarra();
    frame::EstadoProyecto = 10;
    datos.CierraProyecto();
    Proyecto("OTRO");
    datos.AbreProyecto();
    EXPECT_EQ(frame::EstadoProyecto, 0);
    EXPECT_FALSE(datos.ExisteCarga(1));
    frame::EstadoProyecto = 5;
    // Closing at 5 erases only the entry under OTRO's own path; CASA's copy stays.
    datos.CierraProyecto();
    EXPECT_TRUE(datos.Guarda(dir.str() + "/CASA.KTX"));
}

TEST_F(DatosMemoriaTest, HypothesisTablesKeepOnlyActingLoadsScaledOnce)
{
    DosNodosUnaBarra();
    datos.AgregaCargaNodo(2, 2, 1, 1.0, -2.0, 0.5);
    datos.AgregaCargaNodo(2, 2, 3, 1.0, 0.0, 0.0);
    datos.AgregaCargaNodo(1, 1, 2, 7.0, 0.0, 0.0);
    std::array<double, ktx::MaxEstados> fe{};
    // The array counts from 0 and the states from 1, so state 1 gets 1.5, state 3 gets 0.9 and
    // state 2 stays at 0, which drops the load on node 1.
    fe[0] = 1.5;
    fe[2] = 0.9;
    modelo.AgregaHipotesis(1, fe);
    ASSERT_EQ(modelo.Error.code, 0);
    datos.ArmaHipotesis(1);
    const auto can = datos.CargasNodoHipotesis();
    ASSERT_EQ(can.size(), 2u);
    // State 1 times 1.5: 1.0 gives 1.5, -2.0 gives -3.0 and 0.5 gives 0.75.
    EXPECT_DOUBLE_EQ(can[0].CARX, 1.5);
    EXPECT_DOUBLE_EQ(can[0].CARY, -3.0);
    EXPECT_DOUBLE_EQ(can[0].CARG, 0.75);
    EXPECT_NEAR(can[1].CARX, 0.9, 1e-6);
}

TEST_F(DatosMemoriaTest, RemovedNodeTakesItsLoadsAlongAndTheOthersFollow)
{
    datos.AgregaCargaNodo(1, 10, 1, 1, 0, 0);
    datos.AgregaCargaNodo(2, 20, 1, 2, 0, 0);
    datos.AgregaCargaNodo(3, 30, 1, 3, 0, 0);
    datos.SacaCargasNodo(2);
    std::vector<std::pair<int, int>> quedan;
    datos.RecorreCargasNodo([&](const ktx::CargaNodo& c) { quedan.emplace_back(c.NODO, c.DESC); });
    // Node 3's load is now on node 2 but still carries its description 30, which shows it is the
    // same load renumbered.
    EXPECT_EQ(quedan, (std::vector<std::pair<int, int>>{{1, 10}, {2, 30}}));
}

} // namespace
