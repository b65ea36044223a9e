#pragma once

// The plane-frame program's text editor: the three programs' editor (desktop/editor.h) with this
// program's template actions.

#include "desktop/editor.h"

namespace ktx {

using shared::FEdt;
using shared::TFEdt;

// The template actions of the plane-frame text, in the order of the popup menu.
shared::DescripcionEditor PlantillasKtx();

} // namespace ktx
