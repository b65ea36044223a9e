#pragma once

// The project report dialog of the plane frame, "&Imprimir" of its main window.

#include "frame/core/ktx_base.h"
#include "frame/ui/ktx_informe.h"
#include "output/dialogo_informe.h"
#include "structure/data/tabla.h"

namespace ktx {

class TFPri : public shared::DialogoInforme {
public:
    // `imp`: the print settings; `cargas`, `cargasNodo`: the load definitions and node loads.
    TFPri(const TKantra& modelo, shared::TablaTrabajo& imp, shared::TablaTrabajo& cargas,
          shared::TablaTrabajo& cargasNodo, QWidget* parent = nullptr);

    InformeKtx& Informe() { return static_cast<InformeKtx&>(DialogoInforme::Informe()); }
};

} // namespace ktx
