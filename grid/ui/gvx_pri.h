#pragma once

// The project report dialog of the plane grid, "&Imprimir" of its main window: the plane frame's
// dialog with the grid's report and defaults.

#include "grid/core/gvx_base.h"
#include "grid/ui/gvx_informe.h"
#include "output/dialogo_informe.h"
#include "structure/data/tabla.h"

namespace gvx {

class TFPri : public shared::DialogoInforme {
public:
    // `imp`: the print settings; `cargas`, `cargasNodo`: the load definitions and node loads.
    TFPri(const TKantra& modelo, shared::TablaTrabajo& imp, shared::TablaTrabajo& cargas,
          shared::TablaTrabajo& cargasNodo, QWidget* parent = nullptr);

    InformeGvx& Informe() { return static_cast<InformeGvx&>(DialogoInforme::Informe()); }
};

} // namespace gvx
