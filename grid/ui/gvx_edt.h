#pragma once

// The plane-grid program's text editor: the three programs' editor (frame/ui/editor.h) with this
// program's template actions.

#include "frame/ui/editor.h"

namespace gvx {

// The template actions of the grid text, in the order of the popup menu.
frame::DescripcionEditor PlantillasGvx();

} // namespace gvx
