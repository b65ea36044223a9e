// ZMX as a desktop user meets it.

#include "desktop/aplicacion.h"
#include "desktop/tests/escritorio_prueba.h"
#include "desktop/tests/inicio_fin_prueba.h"
#include "testdata/support/qt_application.h"
#include "truss/core/zmx_vars.h"
#include "truss/steel/tests/zmx_acero_prueba.h"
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
    // The steel design of the example tower, over the profiles and bolts the user keeps in the
    // program folder.
    static void Disena(Programa& programa)
    {
        shared::TablaTrabajo& perfiles = programa.Datos().Tabla(zmx::TablaZmx::ACE);
        if (perfiles.NumRegistros() == 0) {
            aceroprueba::AgregaPerfiles(perfiles, aceroprueba::kCatalogo);
            aceroprueba::AgregaBulones(programa.Datos().Tabla(zmx::TablaZmx::BUL), aceroprueba::kBulones);
        }
        programa.Principal().ADimA->trigger();
    }
};

} // namespace

namespace prueba {

INSTANTIATE_TYPED_TEST_SUITE_P(Zmx, Escritorio, ::Zmx);
INSTANTIATE_TYPED_TEST_SUITE_P(Zmx, InicioYFin, ::Zmx);

} // namespace prueba
