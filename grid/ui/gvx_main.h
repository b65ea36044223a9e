#pragma once

#include "frame/ui/principal.h"
#include "grid/core/gv_calc.h"
#include "grid/core/gv_corrida.h"
#include "grid/core/gv_corrector.h"
#include "grid/data/gvx_dm1.h"
#include "grid/data/gvx_esquemas.h"
#include "grid/ui/gvx_gra.h"
#include "grid/ui/gvx_vistas.h"

#include <memory>

namespace gvx {

// The program's texts in its windows.
extern const frame::TextosPrograma TextosGvx;

// The types the plane-grid program's main window works with: its data module is its project store.
struct ProgramaEmparrillado {
    using Calculo = TCalculo;
    using Almacen = TDM1;
    using Datos = TDM1;
    using Corrector = gvx::Corrector;
    using Grafico = TFGra;
    static const frame::CapacidadTablas& Capacidad() { return CapacidadGvx(); }
};

// The main window `FMain` of the plane-grid program: the three programs' main window with the
// grid's calculation (first order, hypothesis by hypothesis from the load tables of the data
// module), its text, generator and converter, its drawing window and its report. Its concrete
// dimensioning, the one entry of "&Dimensionamiento", is connected by the program body
// (DimensionadoGvx). The first showing frees the splash window.
class TFMain : public frame::TFMainDM<ProgramaEmparrillado, TFMain> {
    Q_OBJECT
public:
    TFMain();

protected:
    std::unique_ptr<TCalculo> NuevoCalculo() override;
    void Imprime() override;
};

// The main window while it lives, and its drawing window while it is open.
inline TFMain*& FMain = TFMain::FMain;
inline TFGra*& FGra = TFMain::FGra;

} // namespace gvx
