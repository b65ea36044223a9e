#include "structure/data/tests/caidas_proyecto.h"
#include "truss/data/tests/zmx_proyecto.h"

#include <gtest/gtest.h>

namespace {

// The truss program as the harness drives it: the two-bar truss of the fixture, its apex load
// doubled in the second text. Its check appends the node loads to CANE as one lot, after emptying
// it: a step of that lot is among those a full disk refuses.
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
        Ejecuta(*zmx::ProgramaDeCalculo(*calculo, *dm));
    }
    std::array<std::string, 2> Textos() const override
    {
        return {"* ZMX-Reticulados Espaciales\r\ncarga simple\r\n", "* ZMX-Reticulados Espaciales\r\ncarga doble\r\n"};
    }
    std::vector<std::string> TablasResultado() const override { return {"DEN", "APOR"}; }
};

} // namespace

namespace caidas {

INSTANTIATE_TYPED_TEST_SUITE_P(Zmx, Sesion, Partes<CaidasZmx>);

} // namespace caidas
