#include "grid/core/gvx_generador.h"

#include "desktop/aplicacion.h"
#include "desktop/tests/generador_prueba.h"
#include "testdata/support/qt_application.h"

#include <gtest/gtest.h>

namespace {

const auto* const environment = testsupport::kQtApplication<shared::TAplicacion>;

TEST(GeneradorGvx, EveryNumberFieldReadsAsTheCheckDoes)
{
    prueba::CadaCampoLeeComoElCorrector(gvx::GeneradorEmparrillado());
}

} // namespace
