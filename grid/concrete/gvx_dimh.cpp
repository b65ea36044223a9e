#include "grid/concrete/gvx_dimh.h"

namespace gvx {

TDimensionadoGrilla::TDimensionadoGrilla(const TKantra& modelo)
    : ConModelo(modelo), frame::TDimensionadoHormigon(modeloHormigon)
{
}

void TDimensionadoGrilla::ClasificaVigaColumna(frame::Fila& dimh)
{
    if (dimh.Txt("vico") != "C")
        dimh.Pon("vico", "V");
}

} // namespace gvx
