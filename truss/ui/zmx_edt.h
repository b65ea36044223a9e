#pragma once

// The space-truss program's text editor: the three programs' editor (desktop/editor.h) with this
// program's template actions; its options keep the planar-node tolerance too (section NP).

#include "desktop/editor.h"
#include "truss/data/zmx_dm1.h"

#include <functional>

namespace zmx {

// The template actions of the truss text, in the order of the popup menu; the sections come from
// the profile table of the data module `datos` gives.
shared::DescripcionEditor PlantillasZmx(std::function<TDM1&()> datos);

} // namespace zmx
