// GVX as installed: the example slab grid is checked, calculated and designed in concrete from the
// main window, and every bar is verified.

#include "desktop/aplicacion.h"
#include "grid/data/gvx_esquemas.h"
#include "grid/ui/tests/gvx_prueba.h"
#include "structure/data/tests/filas.h"
#include "testdata/support/qt_application.h"

#include <gtest/gtest.h>

namespace {

const auto* const environment = testsupport::kQtApplication<shared::TAplicacion>;

using EjemploGvx = prueba::ProgramaEn<prueba::PruebaGvx>;

TEST_F(EjemploGvx, TheSlabIsDesignedInConcreteAndEveryBarIsVerified)
{
    Muestra();
    Calcula();
    TeclaPrincipal(Qt::Key_F12);
    ASSERT_NE(gvx::FDimH, nullptr) << Ultimo();
    EXPECT_EQ(shared::EstadoProyecto, 20);
    EXPECT_TRUE(mensajes.mostrados.empty()) << Ultimo();
    const std::vector<shared::Fila> dimh = datatest::Filas(programa->Datos().Tabla(gvx::TablaGvx::DIMH));
    ASSERT_EQ(dimh.size(), 7u);
    for (const shared::Fila& f : dimh) {
        const int barra = f.Ent("desc");
        EXPECT_EQ(f.Ent("veri"), 1) << barra;
        // Reinforcing bars were chosen for it.
        int barras = 0;
        for (const char* n : {"n1i", "n2i", "n1j", "n2j", "n1t", "n2t"})
            barras += f.Ent(n);
        EXPECT_GT(barras, 0) << barra;
    }
}

} // namespace
