// GVX as a desktop user meets it.

#include "desktop/aplicacion.h"
#include "desktop/tests/escritorio_prueba.h"
#include "desktop/tests/inicio_fin_prueba.h"
#include "grid/ui/tests/gvx_prueba.h"
#include "testdata/support/qt_application.h"

namespace {

const auto* const environment = testsupport::kQtApplication<shared::TAplicacion>;

} // namespace

namespace prueba {

INSTANTIATE_TYPED_TEST_SUITE_P(Gvx, Escritorio, prueba::PruebaGvx);
INSTANTIATE_TYPED_TEST_SUITE_P(Gvx, InicioYFin, prueba::PruebaGvx);

} // namespace prueba
