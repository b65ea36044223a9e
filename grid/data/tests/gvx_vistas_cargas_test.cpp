// The view of the node loads while the plane-grid check writes them: see vistas_cargas.h.

#include "grid/core/gvx_corrector.h"
#include "grid/data/gvx_esquemas.h"
#include "grid/data/tests/grilla_fixture.h"
#include "structure/data/tests/vistas_cargas.h"
#include "testdata/support/proyectos_generados.h"

#include <gtest/gtest.h>

namespace {

using VistasCargas = datatest::VistasCargasDe<gvxdatatest::ProyectoGrilla, gvx::Corrector, gvx::CapacidadGvx>;

// A grid of 10 x 10 nodes loads its inner ones by a range on each row; 81 to 101 are loaded by one
// more range.
TEST_F(VistasCargas, TheViewIsRefreshedOnceHoweverTheCheckEndsAndTheCheckIsTheSameWithoutIt)
{
    CompruebaLaVistaSeRefrescaUnaVez(datatest::ConNodoCargadoYSacado(generados::TextoEmparrillado(10), 81, 101));
}

} // namespace
