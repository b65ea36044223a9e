#include "grid/data/tests/grilla_fixture.h"
#include "structure/data/tests/caidas_proyecto.h"

#include <gtest/gtest.h>

namespace {

// The grid program as the harness drives it: the grid of the fixture, with its node loads or
// without them, stands for the two texts.
class CaidasGvx : public caidas::ProgramaSobre<gvxdatatest::ProyectoGrilla> {
protected:
    void Verifica(int variante) override
    {
        conCargasNodo = variante == 1;
        Corrige();
    }
    void Calcula() override
    {
        Ejecuta(*gvx::ProgramaDeCalculo(*calculo, *dm));
        if (calculo->Error != 0)
            throw std::runtime_error("calculation failed");
    }
    std::array<std::string, 2> Textos() const override
    {
        return {"* GVX-EMPARRILADO\r\nsin cargas en los nodos\r\n", "* GVX-EMPARRILADO\r\ncon cargas en los nodos\r\n"};
    }
    std::vector<std::string> TablasResultado() const override { return {"SBN", "DEN", "APOR"}; }
};

} // namespace

namespace caidas {

INSTANTIATE_TYPED_TEST_SUITE_P(Gvx, Sesion, Partes<CaidasGvx>);

} // namespace caidas
