// The view of the node loads while the plane-frame check writes them: see vistas_cargas.h.

#include "structure/data/tests/proyecto_fixture.h"
#include "structure/data/tests/vistas_cargas.h"
#include "testdata/support/proyectos_generados.h"

#include <gtest/gtest.h>

namespace {

using VistasCargas = datatest::VistasCargasDe<datatest::Proyecto, ktx::Corrector, ktx::CapacidadKtx>;

// A portal of 3 bays and 20 storeys has nodes 1 to 84; 30 to 85 are loaded by one range.
TEST_F(VistasCargas, TheViewIsRefreshedOnceHoweverTheCheckEndsAndTheCheckIsTheSameWithoutIt)
{
    CompruebaLaVistaSeRefrescaUnaVez(datatest::ConNodoCargadoYSacado(generados::TextoPortico(3, 20), 30, 85));
}

} // namespace
