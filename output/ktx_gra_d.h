#pragma once

// The plane-frame program's names for the value panel of the drawing window.

#include "output/gra_panel.h"
#include "output/ktx_gra_dibujo.h"

namespace ktx {

using frame::FGraD;
using frame::TFGraD;

} // namespace ktx
