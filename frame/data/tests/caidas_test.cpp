#include "frame/data/tests/caidas_proyecto.h"
#include "frame/data/tests/proyecto_fixture.h"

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

// Each test covers every step whose number is its part modulo the parts, so that they run side by side.
constexpr int kPartes = 8;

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
        Entorno entorno(*this);
        frame::Ocupado ocupado;
        ktx::EjecutaCalculo(*calculo, entorno, platform::progressBox(), ocupado);
    }
    std::array<std::string, 2> Textos() const override { return textos_; }
    std::vector<std::string> TablasResultado() const override { return {"SBN", "DEN", "APOR"}; }

    std::array<std::string, 2> textos_;
};

TEST_P(CaidasKtx, AKillAtAnyStepOfASessionOnANewTextLeavesTheResultsOfTheTextOnDiskOrNone)
{
    arnes.Prepara(0);
    EXPECT_GT(arnes.CaidaEnCadaPaso(1, GetParam(), kPartes), 100);
}

TEST_P(CaidasKtx, AKillAtAnyStepOfARecalculationOfTheSameTextKeepsItsResultsOrNone)
{
    arnes.Prepara(0);
    arnes.CaidaEnCadaPaso(0, GetParam(), kPartes);
}

// The emptied tables take their places without waiting for their folder to be synced: a cut that
// undoes those renamings, and every other change of names not yet synced, still leaves the truth.
TEST_P(CaidasKtx, APowerCutAtAnyStepOfASessionOnANewTextLeavesTheResultsOfTheTextOnDiskOrNone)
{
    arnes.Prepara(0);
    EXPECT_GT(arnes.CorteEnCadaPaso(1, GetParam(), kPartes), 10);
}

TEST_P(CaidasKtx, AFullDiskAtAnyStepIsReportedAndLeavesTheDiskTruthful)
{
    arnes.Prepara(0);
    arnes.FalloEnCadaPaso(1, ENOSPC, GetParam(), kPartes);
}

// A disk that stays full from any step of an F11 on: both runs under it say so in Spanish and leave
// the truth on disk, and the F11 after it calculates as a clean run does.
TEST_P(CaidasKtx, AFullDiskThatLastsFromAnyStepOfAnF11IsToldInSpanishAndTheNextF11Calculates)
{
    arnes.Prepara(0);
    arnes.FallaDuraderaEnCadaPaso(1, ENOSPC, GetParam(), kPartes);
}

INSTANTIATE_TEST_SUITE_P(Partes, CaidasKtx, ::testing::Range(0, kPartes));

} // namespace
