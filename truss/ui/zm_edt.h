#pragma once

// The space-truss program's text editor: the three programs' editor (frame/ui/editor.h) with this
// program's template actions; its options keep the planar-node tolerance too (section NP).

#include "frame/ui/editor.h"

namespace zmx {

// The template actions of the truss text, in the order of the popup menu.
frame::DescripcionEditor PlantillasZmx();

} // namespace zmx
