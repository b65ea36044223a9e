#pragma once

#include "desktop/principal.h"
#include "truss/core/zmx_calc.h"
#include "truss/core/zmx_corrector.h"
#include "truss/core/zmx_corrida.h"
#include "truss/data/zmx_dm1.h"
#include "truss/data/zmx_esquemas.h"
#include "truss/ui/zmx_gra.h"
#include "truss/ui/zmx_vistas.h"

namespace zmx {

// The types the space-truss program's main window works with (its data module is its project
// store), and the description of that window: the truss calculation (band narrowing, first or
// second order), its text, generator and converter; it has no bar loads, and its data views stay
// open only over a calculated project. The actions of its steel design and of its tables of
// profiles and bolts stay disabled until those windows are connected (ConectaDimensionado). The
// first showing frees the splash window.
struct ProgramaReticulado : shared::TiposPrograma<TCalculo, TDM1, TDM1, Corrector, CapacidadZmx, TFGra> {
    static shared::DescripcionDe<ProgramaReticulado> Descripcion(shared::TFMainDM<ProgramaReticulado>* principal);
};

// The main window `FMain` of the space-truss program (TFMain::FMain while it lives; its drawing
// window TFMain::FGra while open).
using TFMain = shared::TFMainDM<ProgramaReticulado>;

} // namespace zmx
