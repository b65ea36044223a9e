// ZMX as a desktop user meets it.

#include "frame/ui/aplicacion.h"
#include "frame/ui/tests/escritorio_prueba.h"
#include "frame/ui/tests/inicio_fin_prueba.h"
#include "testdata/support/qt_application.h"
#include "truss/core/zm_vars.h"
#include "truss/data/zm_esquemas.h"
#include "truss/ui/zm_programa.h"

namespace {

const auto* const environment = testsupport::kQtApplication<frame::TAplicacion>;

// Supplies both typed suites below with what differs per program: its class, its example project,
// how its context starts and its table schemas.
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

// Instantiated inside prueba because the macro looks up the suite's generated names unqualified;
// the first argument only prefixes the test names, while ::Zmx is the struct above.
INSTANTIATE_TYPED_TEST_SUITE_P(Zmx, Escritorio, ::Zmx);
INSTANTIATE_TYPED_TEST_SUITE_P(Zmx, InicioYFin, ::Zmx);

} // namespace prueba
