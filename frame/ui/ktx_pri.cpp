#include "frame/ui/ktx_pri.h"

namespace ktx {

TFPri::TFPri(const TKantra& modelo, frame::TablaTrabajo& imp, frame::TablaTrabajo& cargas,
             frame::TablaTrabajo& cargasNodo, QWidget* parent)
    : DialogoInforme(
          imp, frame::kInformeKtx,
          [&](frame::TImpresora& impresora) {
              return std::make_unique<InformeKtx>(impresora, modelo, cargas, cargasNodo);
          },
          parent)
{
}

} // namespace ktx
