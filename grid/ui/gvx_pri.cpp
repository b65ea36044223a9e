#include "grid/ui/gvx_pri.h"

namespace gvx {

TFPri::TFPri(const TKantra& modelo, frame::TablaTrabajo& imp, frame::TablaTrabajo& cargas,
             frame::TablaTrabajo& cargasNodo, QWidget* parent)
    : DialogoInforme(
          imp, frame::kInformeGvx,
          [&](frame::TImpresora& impresora) {
              return std::make_unique<InformeGvx>(impresora, modelo, cargas, cargasNodo);
          },
          parent)
{
}

} // namespace gvx
