/*
 * Sets up the grid's data module from its table schemas and links two design tables.
 */
#include "grid/data/gvx_dm1.h"

namespace gvx {

TDM1::TDM1(shared::FabricaTablas& fabrica, TKantra* modelo)
    : ModuloPlano(EsquemasGvx(), fabrica, {".GRW", ".GVX", "par4"}, modelo)
{
    enlaza(DSDimV, TablaGvx::DIMV);
    enlaza(DSDimC, TablaGvx::DIMC);
}

} // namespace gvx
