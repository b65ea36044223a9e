#pragma once

// The drawing window "Gráfico" of the space truss: the shared window with the truss's drawing in
// the parallel projection or in plan view, its view point, the axial force in colour classes, the
// bars added for planar nodes on request, and the animation of the deformed truss. The main window
// opens it (its CreaGrafico) over the model, the data module and the value panel; a picked node or
// bar goes where the links say.

#include "desktop/grafico.h"
#include "truss/data/zmx_dm1.h"
#include "truss/ui/zmx_anima.h"
#include "truss/ui/zmx_gra_dibujo.h"

namespace zmx {

// The window's actions, menus and toolbars.
extern const shared::DisenoGrafico DisenoZmx;

using TFGra = shared::TFGraAnimado<TDibujoZmx, CargasDM1, DisenoZmx>;

} // namespace zmx
