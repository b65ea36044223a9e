#pragma once

#include "desktop/principal.h"
#include "grid/core/gvx_calc.h"
#include "grid/core/gvx_corrector.h"
#include "grid/core/gvx_corrida.h"
#include "grid/data/gvx_dm1.h"
#include "grid/data/gvx_esquemas.h"
#include "grid/ui/gvx_gra.h"
#include "grid/ui/gvx_vistas.h"

namespace gvx {

// The types the plane-grid program's main window works with (its data module is its project
// store), and the description of that window: the grid's calculation (first order, hypothesis by
// hypothesis from the load tables of the data module), its text, generator and converter, its
// drawing window and its report. Its concrete dimensioning, the one entry of "&Dimensionamiento",
// is connected by the program body (DimensionadoGvx). The first showing frees the splash window.
struct ProgramaEmparrillado : shared::TiposPrograma<TCalculo, TDM1, TDM1, Corrector, CapacidadGvx, TFGra> {
    static shared::DescripcionDe<ProgramaEmparrillado> Descripcion(shared::TFMainDM<ProgramaEmparrillado>* principal);
};

// The main window `FMain` of the plane-grid program.
using TFMain = shared::TFMainDM<ProgramaEmparrillado>;

// The main window while it lives, and its drawing window while it is open.
inline TFMain*& FMain = TFMain::FMain;
inline TFGra*& FGra = TFMain::FGra;

} // namespace gvx
