#pragma once

// The space truss's steel design behind its main window's actions: "&Acero" toggles the steel
// dimensioning window (building the steel table and checking every bar first when the project is
// not yet dimensioned), "&Editar Perfiles" edits the profile table and "Editar &Bulones" the
// bolts table. The steel window closes with every window and when the project leaves the
// dimensioned state, and follows a bar picked in the drawing window.

#include "desktop/dimensionado.h"
#include "truss/data/zmx_dm1.h"
#include "truss/ui/zmx_main.h"

namespace zmx {

class TFDimA;
class TFPer;

// The truss has one dimensioned state, "Dimensionado".
struct AceroZmx : shared::UnEstadoDimensionado {
    using Principal = TFMain;
    using Datos = TDM1;
    using Ventana = TFDimA;
    using Perfiles = TFPer;
    static TFDimA*& Global();
    static shared::TablaTrabajo& Dima(TDM1& dm) { return dm.Tabla(TablaZmx::DIMA); }
};

} // namespace zmx

// Made once, beside the program's design actions.
extern template class shared::DimensionadoAceroDe<zmx::AceroZmx>;

namespace zmx {

class DimensionadoZmx : public shared::DimensionadoAceroDe<AceroZmx> {
public:
    // Connects the main window's steel actions.
    DimensionadoZmx(TFMain& principal, TDM1& dm);

    // "Editar &Bulones": the bolts table editor, modal.
    void EdBulExecute();
};

} // namespace zmx
