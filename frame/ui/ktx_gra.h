#pragma once

// The drawing window "Gráfico" of the plane frame: the structure, the loads of a hypothesis, the
// diagrams and the deformed shape, with zoom, picking of nodes and bars, the value panel, the
// animation launch and the copy to the clipboard. It needs no main window: whoever opens it gives
// it the model, the load tables, the value panel and what to do with a picked node or bar.

#include "frame/ui/ktx_gra_d.h"
#include "frame/ui/ktx_gra_dibujo.h"
#include "output/gra_ventana.h"

namespace ktx {

using shared::EnlacesGrafico;

class TFGra : public shared::TFGraBase {
    Q_OBJECT
public:
    // Without an animation link of its own the window opens the frame's animation dialog; the model
    // and the load tables outlive the window.
    TFGra(const TKantra& modelo, CargasGrafico& cargas, TFGraD& panel, EnlacesGrafico enlaces,
          QWidget* parent = nullptr);

    TDibujoKtx Dibujo;
};

} // namespace ktx
