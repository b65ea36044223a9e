#pragma once

// The plane-grid program's data views: the three programs' views (desktop/vistas.h) over this
// program's data module and model. The bar panel shows the section's torsion constant Jt and
// inertia J and offers bending moment, torsion moment and shear; the reaction sums add the
// vertical reactions and the moments in the planes YZ and XZ.

#include "desktop/vistas.h"
#include "grid/core/gvx_base.h"
#include "grid/data/gvx_dm1.h"

#include <memory>

namespace gvx {

// The sums of the reactions of every hypothesis about the first restricted node, the reference:
// Z, then in plane YZ each reaction's moment plus its Z times the reference's distance in Y, and
// in plane XZ plus its Z times the distance in X. A vertical force F at (x, y) has the moments
// y F in plane YZ and x F in plane XZ in the model's convention (the convention of its node loads
// and reactions), so the two columns balance the loads' moments about the reference.
shared::SumasReacciones SumaReacciones(const TKantra& modelo);

std::shared_ptr<shared::DatosVistas> DatosDeVistas(TDM1& dm, const TKantra& modelo);

} // namespace gvx
