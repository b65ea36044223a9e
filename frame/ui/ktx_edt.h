#pragma once

// The plane-frame program's text editor: the three programs' editor (desktop/editor.h) with this
// program's template actions.

#include "desktop/editor.h"

namespace ktx {

using frame::FEdt;
using frame::TFEdt;

// The template actions of the plane-frame text, in the order of the popup menu.
frame::DescripcionEditor PlantillasKtx();

} // namespace ktx
