#pragma once

// The project report dialog of the space truss, "&Imprimir" of its main window: the plane frame's
// dialog with the truss's report and defaults, and the button "&DXF" for the DXF drawings.

#include "output/dialogo_informe.h"
#include "structure/data/tabla.h"
#include "truss/core/zmx_base.h"
#include "truss/ui/zmx_informe.h"

class QPushButton;

namespace zmx {

class TFPri : public shared::DialogoInforme {
public:
    // `imp`: the print settings; `cargasNodo`: the node loads.
    TFPri(const TKantra& modelo, shared::TablaTrabajo& imp, shared::TablaTrabajo& cargasNodo, QWidget* parent = nullptr);

    QPushButton* BtDXF;

    // The geometry's DXF file and, for a calculated project, one per hypothesis beside it.
    void BtDXFClick();

    InformeZmx& Informe() { return static_cast<InformeZmx&>(DialogoInforme::Informe()); }
};

} // namespace zmx
