#pragma once

// The plane grid's concrete design behind its main window's "&Hormigón" (F12), the program's one
// design action: the plane frame's concrete window over the grid's data module and design (no
// axial force, no support faces, no seismic hypotheses, every bar a beam unless made a column by
// hand). The action builds the concrete table and designs every bar on a project not yet
// dimensioned, and only loads the window on one that is; the window closes with every window and
// when the project leaves "Dimensionado en Hormigón", and follows a bar picked in the drawing
// window. The section dimensions dialog, the section detail window and the detailing export dialog
// are made once for the whole run.

#include "desktop/dimensionado.h"
#include "design/ui/dimh_ventana.h"
#include "grid/concrete/gvx_dimh.h"
#include "grid/data/gvx_dm1.h"
#include "grid/ui/gvx_main.h"

namespace gvx {

// The grid has one dimensioned state, "Dimensionado en Hormigón".
struct HormigonGvx : shared::UnEstadoDimensionado {
    using Principal = TFMain;
    using Datos = TDM1;
    using Kantra = TKantra;
    using Tablas = TablaGvx;
    using Diseno = TDimensionadoGrilla;
    static shared::TFDimHDe<HormigonGvx>*& Global();
    static constexpr const char* PiePlanillas = shared::kPiePlanillasGvx;
};

// The concrete dimensioning window "Dimensionamiento en Hormigón" of the grid.
using TFDimH = shared::TFDimHDe<HormigonGvx>;

extern TFDimH* FDimH;

} // namespace gvx

// Made once, beside the program's design action.
extern template class shared::DimensionadoHormigonDe<gvx::HormigonGvx>;

namespace gvx {

// Connects the main window's concrete action while it lives.
using DimensionadoGvx = shared::DisenoUnico<shared::DimensionadoHormigonDe<HormigonGvx>>;

} // namespace gvx
