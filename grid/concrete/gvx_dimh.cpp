#include "grid/concrete/gvx_dimh.h"

namespace gvx {

void TDimensionadoGrilla::ClasificaVigaColumna(frame::Fila& dimh)
{
    if (dimh.Txt("vico") != "C")
        dimh.Pon("vico", "V");
}

} // namespace gvx
