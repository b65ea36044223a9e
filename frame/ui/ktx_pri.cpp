/*
 * Opens the shared report dialog with the frame's settings and a factory for its report.
 */
#include "frame/ui/ktx_pri.h"

namespace ktx {

TFPri::TFPri(const TKantra& modelo, shared::TablaTrabajo& imp, shared::TablaTrabajo& cargas,
             shared::TablaTrabajo& cargasNodo, QWidget* parent)
    : DialogoInforme(
          imp, shared::kInformeKtx,
          [&](shared::TImpresora& impresora) {
              // Must build an InformeKtx, since Informe() in the header casts to that type
              // unchecked.
              return std::make_unique<InformeKtx>(impresora, modelo, cargas, cargasNodo);
          },
          parent)
{
}

} // namespace ktx
