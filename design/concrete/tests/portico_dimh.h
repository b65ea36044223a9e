#pragma once

// The example portal all in concrete (columns 20 x 30, beam 20 x 50, concrete 140 and steel
// 4200 kg/cm2, three hypotheses, no support faces) calculated, its three concrete bars in DIMH:
// column 1, beam 2, column 3.

#include "structure/data/tests/filas.h"
#include "structure/data/tests/proyecto_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace hormigontest {

class PorticoDimH : public datatest::Proyecto {
protected:
    void SetUp() override
    {
        datatest::Proyecto::SetUp();
        dm->AbreTablas();
        textoProyecto = datatest::kPorticoDeHormigon;
        Calcula();
        ASSERT_EQ(dm->ArmaDimH(), 3);
    }
    void TearDown() override
    {
        dm->CierraTablas();
        datatest::Proyecto::TearDown();
    }

    shared::TablaTrabajo& dimh() { return dm->Tabla(ktx::TablaKtx::DIMH); }
    std::vector<shared::Fila> Registros() { return datatest::Filas(dimh()); }
};

} // namespace hormigontest
