// ZMX as a desktop user meets it.

#include "desktop/aplicacion.h"
#include "desktop/tests/escritorio_prueba.h"
#include "desktop/tests/inicio_fin_prueba.h"
#include "testdata/support/qt_application.h"
#include "truss/core/zmx_vars.h"
#include "truss/data/zmx_esquemas.h"
#include "truss/ui/zmx_programa.h"

namespace {

const auto* const environment = testsupport::kQtApplication<shared::TAplicacion>;

struct Zmx {
    using Programa = zmx::ProgramaZmx;
    static constexpr const char* Ejemplo = "TORRE.ZMX";
    static std::string IniciaContexto(const std::string& dir, const std::vector<std::string>& argumentos)
    {
        return zmx::IniciaContextoZmx(dir, argumentos);
    }
    static const auto& Esquemas() { return zmx::EsquemasZmx(); }
};

} // namespace

namespace prueba {

INSTANTIATE_TYPED_TEST_SUITE_P(Zmx, Escritorio, ::Zmx);
INSTANTIATE_TYPED_TEST_SUITE_P(Zmx, InicioYFin, ::Zmx);

} // namespace prueba
