#pragma once

// The plane-frame program's names for the value panel of the drawing window.

#include "frame/ui/ktx_gra_dibujo.h"
#include "output/gra_panel.h"

namespace ktx {

using shared::FGraD;
using shared::TFGraD;

} // namespace ktx
