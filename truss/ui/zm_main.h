#pragma once

#include "frame/ui/principal.h"
#include "truss/core/zm_calc.h"
#include "truss/core/zm_corrida.h"
#include "truss/core/zm_corrector.h"
#include "truss/data/zm_dm1.h"
#include "truss/data/zm_esquemas.h"
#include "truss/ui/zm_gra.h"
#include "truss/ui/zm_vistas.h"

#include <memory>

namespace zmx {

// The program's texts in its windows.
extern const frame::TextosPrograma TextosZmx;

// The types the space-truss program's main window works with: its data module is its project store.
struct ProgramaReticulado {
    using Calculo = TCalculo;
    using Almacen = TDM1;
    using Datos = TDM1;
    using Corrector = zmx::Corrector;
    using Grafico = TFGra;
    static const frame::CapacidadTablas& Capacidad() { return CapacidadZmx(); }
};

// The main window `FMain` of the space-truss program: the three programs' main window with the
// truss calculation (band narrowing, first or second order), its text, generator and converter; it
// has no bar loads, and its data views stay open only over a calculated project. The actions of its
// steel design and of its tables of profiles and bolts stay disabled until those windows are
// connected (ConectaDimensionado). The first showing frees the splash window.
class TFMain : public frame::TFMainDM<ProgramaReticulado, TFMain> {
    Q_OBJECT
public:
    TFMain();


protected:
    std::unique_ptr<TCalculo> NuevoCalculo() override;
    // Closes the data views, which show a calculated project's tables.
    void NoCalculado() override;
    // The report dialog (TFPri), with its DXF drawings.
    void Imprime() override;
};

// The main window while it lives, and its drawing window while it is open.
inline TFMain*& FMain = TFMain::FMain;
inline TFGra*& FGra = TFMain::FGra;

} // namespace zmx
