#include "truss/core/zmx_generador.h"

#include "desktop/aplicacion.h"
#include "desktop/tests/generador_prueba.h"
#include "testdata/support/qt_application.h"

#include <gtest/gtest.h>

namespace {

const auto* const environment = testsupport::kQtApplication<shared::TAplicacion>;

// Both spans, the depth and the rise: the depth must be above zero, the rise may be none or a sag.
TEST(GeneradorZmx, EveryNumberFieldReadsAsTheCheckDoes)
{
    const shared::DatosGenerador datos = zmx::GeneradorEstero();
    ASSERT_EQ(datos.entradas.size(), 2u);
    EXPECT_TRUE(datos.entradas[0].positivo);
    EXPECT_FALSE(datos.entradas[1].positivo);
    prueba::CadaCampoLeeComoElCorrector(datos);
}

} // namespace
