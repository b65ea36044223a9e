#pragma once

// The plane-grid program's text editor: the three programs' editor (desktop/editor.h) with this
// program's template actions.

#include "desktop/editor.h"

namespace gvx {

// The template actions of the grid text, in the order of the popup menu.
shared::DescripcionEditor PlantillasGvx();

} // namespace gvx
