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

using shared::EnlazaVistas;
using shared::FApo;
using shared::FBar;
using shared::FCan;
using shared::FCar;
using shared::FMat;
using shared::FNod;
using shared::FSec;
using shared::TFApo;
using shared::TFBar;
using shared::TFCan;
using shared::TFCar;
using shared::TFMat;
using shared::TFNod;
using shared::TFSec;
using shared::TFVista;
using shared::TituloEstacion;

// The forces along X and Y, and the moment about the node of the first restriction, each summed
// over the restrictions.
shared::SumasReacciones SumaReacciones(const TKantra& modelo);

std::shared_ptr<shared::DatosVistas> DatosDeVistas(TDM1& dm, const TKantra& modelo);

} // namespace ktx
