// The view of the node loads while the space-truss check writes them: see vistas_cargas.h.

#include "structure/data/tests/vistas_cargas.h"
#include "testdata/support/proyectos_generados.h"
#include "truss/core/zmx_corrector.h"
#include "truss/data/tests/zmx_proyecto.h"

#include <gtest/gtest.h>

namespace {

using VistasCargas = datatest::VistasCargasDe<zmtest::Proyecto, zmx::Corrector, zmx::CapacidadZmx>;

TEST_F(VistasCargas, TheViewIsRefreshedOnceHoweverTheCheckEndsAndTheCheckIsTheSameWithoutIt)
{
    CompruebaLaVistaSeRefrescaUnaVez(generados::TextoBoveda(6, 9));
}

} // namespace
