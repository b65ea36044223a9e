#include "grid/core/gv_generador.h"

#include "frame/ui/aplicacion.h"
#include "frame/ui/tests/generador_prueba.h"
#include "testdata/support/qt_application.h"

#include <gtest/gtest.h>

namespace {

const auto* const environment = testsupport::kQtApplication<frame::TAplicacion>;

TEST(GeneradorGvx, EveryNumberFieldReadsAsTheCheckDoes)
{
    prueba::CadaCampoLeeComoElCorrector(gvx::GeneradorEmparrillado());
}

} // namespace
