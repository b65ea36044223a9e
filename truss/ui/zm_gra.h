#pragma once

// The drawing window "Gráfico" of the space truss: the shared window with the truss's drawing in
// the parallel projection or in plan view, its view point, the axial force in colour classes, the
// bars added for planar nodes on request, and the animation of the deformed truss. The main window
// opens it (its CreaGrafico) over the model, the data module and the value panel; a picked node or
// bar goes where the links say.

#include "frame/ui/grafico.h"
#include "truss/ui/zm_gra_dibujo.h"

namespace zmx {

class TFGra : public frame::TFGraAnimado<TDibujoZmx, CargasDM1> {
public:
    TFGra(const TKantra& modelo, TDM1& dm, frame::TFGraD& panel, frame::EnlacesGrafico enlaces,
          QWidget* parent = nullptr);
};

} // namespace zmx
