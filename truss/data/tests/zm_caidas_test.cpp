#include "frame/data/tests/caidas_proyecto.h"
#include "truss/data/tests/zm_proyecto.h"

#include <gtest/gtest.h>

namespace {

constexpr int kPartes = 8;

// The truss program as the harness drives it: the two-bar truss of the fixture, its apex load
// doubled in the second text.
class CaidasZmx : public caidas::ProgramaSobre<zmtest::Proyecto> {
protected:
    void Verifica(int variante) override
    {
        DosBarras();
        if (variante == 1) {
            modelo().CargasNodos(1, 3, 3, 0, 0, -12);
            dm->CopiaModelo();
        }
    }
    void Calcula() override
    {
        Entorno entorno(*this);
        frame::Ocupado ocupado;
        zmx::EjecutaCalculo(*calculo, *dm, entorno, platform::progressBox(), ocupado);
    }
    std::array<std::string, 2> Textos() const override
    {
        return {"* ZMX-Reticulados Espaciales\r\ncarga simple\r\n", "* ZMX-Reticulados Espaciales\r\ncarga doble\r\n"};
    }
    std::vector<std::string> TablasResultado() const override { return {"DEN", "APOR"}; }
};

TEST_P(CaidasZmx, AKillAtAnyStepOfASessionOnANewTextLeavesTheResultsOfTheTextOnDiskOrNone)
{
    arnes.Prepara(0);
    EXPECT_GT(arnes.CaidaEnCadaPaso(1, GetParam(), kPartes), 100);
}

// The check appends the node loads to CANE as one lot, after emptying it: a disk that stays full
// from any step of an F11 on is told in Spanish, and the F11 after it calculates as a clean run does.
TEST_P(CaidasZmx, AFullDiskThatLastsFromAnyStepOfAnF11IsToldInSpanishAndTheNextF11Calculates)
{
    arnes.Prepara(0);
    arnes.FallaDuraderaEnCadaPaso(1, ENOSPC, GetParam(), kPartes);
}

INSTANTIATE_TEST_SUITE_P(Partes, CaidasZmx, ::testing::Range(0, kPartes));

} // namespace
