// KTX, with its design windows, as a desktop user meets it.

#include "desktop/aplicacion.h"
#include "desktop/tests/escritorio_prueba.h"
#include "desktop/tests/inicio_fin_prueba.h"
#include "frame/ui/ktx_dimensionado.h"
#include "structure/data/esquemas_portico.h"
#include "testdata/support/qt_application.h"

namespace {

const auto* const environment = testsupport::kQtApplication<shared::TAplicacion>;

struct Ktx {
    using Programa = ktx::ProgramaKtxConDimensionado;
    static constexpr const char* Ejemplo = "PORTICO.KTX";
    static std::string IniciaContexto(const std::string& dir, const std::vector<std::string>& argumentos)
    {
        return ktx::IniciaProgramaKtx(dir, argumentos);
    }
    static const auto& Esquemas() { return ktx::EsquemasKtx(); }
    // The concrete design of the example's concrete bars.
    static void Disena(Programa& programa) { programa.Principal().DiHor->trigger(); }
};

} // namespace

namespace prueba {

INSTANTIATE_TYPED_TEST_SUITE_P(Ktx, Escritorio, ::Ktx);
INSTANTIATE_TYPED_TEST_SUITE_P(Ktx, InicioYFin, ::Ktx);

} // namespace prueba
