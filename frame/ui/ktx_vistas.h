#pragma once

// The plane-frame program's data views: the three programs' views (desktop/vistas.h) over this
// program's data module and model, with the frame's bar panel (E, area F, inertia J; moment,
// normal force, shear and elastic line) and reaction sums (X, Y and the moment about the first
// restricted node). The value panel of the drawing window comes with them.

#include "desktop/vistas.h"
#include "frame/core/ktx_base.h"
#include "frame/data/ktx_dm1.h"
#include "frame/ui/ktx_gra_d.h"

#include <memory>

namespace ktx {

using frame::EnlazaVistas;
using frame::FApo;
using frame::FBar;
using frame::FCan;
using frame::FCar;
using frame::FMat;
using frame::FNod;
using frame::FSec;
using frame::TFApo;
using frame::TFBar;
using frame::TFCan;
using frame::TFCar;
using frame::TFMat;
using frame::TFNod;
using frame::TFSec;
using frame::TFVista;
using frame::TituloEstacion;

// The forces along X and Y, and the moment about the node of the first restriction, each summed
// over the restrictions.
frame::SumasReacciones SumaReacciones(const TKantra& modelo);

std::shared_ptr<frame::DatosVistas> DatosDeVistas(TDM1& dm, const TKantra& modelo);

} // namespace ktx
