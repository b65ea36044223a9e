#pragma once

// The space-truss program's data views: the three programs' views (desktop/vistas.h) over this
// program's data module and model. The bar table itself holds the axial force of every hypothesis,
// so the bar view has no result grid: its panel shows E and the area F; the reaction sums add the
// reactions along X, Y and Z.

#include "desktop/vistas.h"
#include "truss/core/zmx_base.h"
#include "truss/data/zmx_dm1.h"

#include <memory>

namespace zmx {

// The sums of the reactions along X, Y and Z of every hypothesis (not of the envelope).
shared::SumasReacciones SumaReacciones(const TKantra& modelo);

std::shared_ptr<shared::DatosVistas> DatosDeVistas(TDM1& dm, const TKantra& modelo);

} // namespace zmx
