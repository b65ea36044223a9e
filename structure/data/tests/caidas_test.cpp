#include "structure/data/tests/caidas_proyecto.h"
#include "structure/data/tests/proyecto_fixture.h"

#include <gtest/gtest.h>

namespace {

// A column fixed at its foot under a wind load: a project with few records, so that a session has
// few steps. The second text loads it more.
const std::string kColumna = "* KTX-PORTICO\r\n"
                             "Nodos\r\n1    0    0\r\n2    0    4\r\n"
                             "Barras\r\n1    1    2\r\n"
                             "Restricciones\r\n1    1    1    1\r\n"
                             "Materiales\r\n1    2100000    0.00001    H    140    4200\r\n"
                             "Secciones\r\n1    R    0.2    0.3\r\n"
                             "Asigna.S\r\n1    1\r\n"
                             "Asigna.M\r\n1    1\r\n"
                             "Cargas\r\n1    1    2    +X\r\n"
                             "Estado\r\n1\r\nCargas.B\r\n1    1\r\n"
                             "Hipotesis\r\n1    1\r\n"
                             "C\xE1lculo\r\n1\r\n";

// The plane frame's program as the harness drives it: the texts saved in the project folder are
// checked by the program's checker and calculated by its calculation run.
class CaidasKtx : public caidas::ProgramaSobre<datatest::Proyecto> {
protected:
    void SetUp() override
    {
        ProgramaSobre::SetUp();
        textos_[0] = kColumna;
        textos_[1] = kColumna;
        const std::string carga = "1    1    2    +X";
        textos_[1].replace(textos_[1].find(carga), carga.size(), "1    1    3    +X");
        textoProyecto = archivo("PORTICO.KTX");
    }

    void Verifica(int) override { Corrige(); }
    void Calcula() override
    {
        Ejecuta(*ktx::ProgramaDeCalculo(*calculo));
    }
    std::array<std::string, 2> Textos() const override { return textos_; }
    std::vector<std::string> TablasResultado() const override { return {"SBN", "DEN", "APOR"}; }

    std::array<std::string, 2> textos_;
};

// The plane frame's own runs, besides those every program's session owes, by parts as those.
class CaidasKtxEnPartes : public CaidasKtx, public ::testing::WithParamInterface<int> {};

TEST_P(CaidasKtxEnPartes, AKillAtAnyStepOfARecalculationOfTheSameTextKeepsItsResultsOrNone)
{
    arnes.Prepara(0);
    arnes.CaidaEnCadaPaso(0, GetParam(), caidas::kPartes);
}

TEST_P(CaidasKtxEnPartes, AFullDiskAtAnyStepIsReportedAndLeavesTheDiskTruthful)
{
    arnes.Prepara(0);
    arnes.FalloEnCadaPaso(1, ENOSPC, GetParam(), caidas::kPartes);
}

INSTANTIATE_TEST_SUITE_P(Partes, CaidasKtxEnPartes, ::testing::Range(0, caidas::kPartes));

} // namespace

namespace caidas {

INSTANTIATE_TYPED_TEST_SUITE_P(Ktx, Sesion, Partes<CaidasKtx>);

} // namespace caidas
