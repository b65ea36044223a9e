/*
 * Gives the shared report dialog the print settings, the grid's defaults and the function that
 * creates its report.
 */
#include "grid/ui/gvx_pri.h"

namespace gvx {

TFPri::TFPri(const TKantra& modelo, shared::TablaTrabajo& imp, shared::TablaTrabajo& cargas,
             shared::TablaTrabajo& cargasNodo, QWidget* parent)
    : DialogoInforme(
          imp, shared::kInformeGvx,
          [&](shared::TImpresora& impresora) {
              // Informe() casts to this type without a check, so no other report may be created
              // here.
              return std::make_unique<InformeGvx>(impresora, modelo, cargas, cargasNodo);
          },
          parent)
{
}

} // namespace gvx
