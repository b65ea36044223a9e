#pragma once

// The drawing window "Gráfico" of the plane grid: the shared window with the grid's drawing, its
// 3-D view and view point, its diagrams of bending, torsion, shear and rotation, and its
// animation of the deflected grid. The main window opens it (its CreaGrafico) over the model, the
// data module and the value panel; a picked node or bar goes where the links say.

#include "desktop/grafico.h"
#include "grid/data/gvx_dm1.h"
#include "grid/ui/gvx_anima.h"
#include "grid/ui/gvx_gra_dibujo.h"

namespace gvx {

// The window's actions, menus and toolbars.
extern const shared::DisenoGrafico DisenoGvx;

using TFGra = shared::TFGraAnimado<TDibujoGvx, CargasDM1, DisenoGvx>;

} // namespace gvx
