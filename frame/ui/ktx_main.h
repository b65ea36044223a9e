#pragma once

#include "desktop/info_r.h"
#include "desktop/principal.h"
#include "frame/core/ktx_almacen_proyecto.h"
#include "frame/core/ktx_calc.h"
#include "frame/core/ktx_corrector.h"
#include "frame/data/ktx_dm1.h"
#include "frame/ui/ktx_edt.h"
#include "frame/ui/ktx_gra.h"
#include "frame/ui/ktx_vistas.h"
#include "structure/data/esquemas_portico.h"

#include <memory>

namespace ktx {

using shared::EnlacesDimensionado;

// The types the plane-frame program's main window works with.
using ProgramaPortico = shared::TiposPrograma<TCalculo, AlmacenProyecto, TDM1, Corrector, CapacidadKtx, TFGra>;

// The main window `FMain` of the plane-frame program: the three programs' main window with the
// frame's calculation (first or second order), its drawing window and its report. The member-design
// actions stay disabled until the program body connects the design windows.
class TFMain : public shared::TFMainDe<ProgramaPortico, TFMain> {
    Q_OBJECT
public:
    TFMain();

protected:
    std::unique_ptr<shared::CalculoDelPrograma> CalculoDeLaCorrida() override;
    // The drawing window, with the program's value panel (FGraD); a picked node or bar moves the
    // open node and bar views to it.
    QWidget* CreaGrafico(std::function<void()> alCerrar) override;

private:
    std::unique_ptr<CargasDM1> cargasGrafico_;
};

// The main window while it lives, and its drawing window while it is open.
inline TFMain*& FMain = TFMain::FMain;
inline TFGra*& FGra = TFMain::FGra;

} // namespace ktx
