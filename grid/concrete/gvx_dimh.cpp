/*
 * Replaces any vico other than C, even an empty one, with V.
 */
#include "grid/concrete/gvx_dimh.h"

namespace gvx {

void TDimensionadoGrilla::ClasificaVigaColumna(shared::Fila& dimh)
{
    if (dimh.Txt("vico") != "C")
        dimh.Pon("vico", "V");
}

} // namespace gvx
