#pragma once

// The plane frame's member-design windows behind its main window's actions: "&Hormigón" and
// "&Acero" toggle the concrete and steel dimensioning windows (designing the bars first when the
// project is not yet dimensioned in that material), "Editar &Perfiles" edits the profile table.
// The section dimensions dialog and the section detail window are made once for the whole run.
// The design windows close with every window and when the project leaves the dimensioned states,
// and follow a bar picked in the drawing window.

#include "frame/data/ktx_dm1.h"
#include "frame/ui/kt_main.h"
#include "frame/ui/kt_programa.h"

#include <memory>
#include <string>

namespace ktx {

class TFDimG;
class TFDimS;

class DimensionadoKtx {
public:
    // Connects the main window's design actions; the dialogs live until this object goes.
    DimensionadoKtx(TFMain& principal, TDM1& dm);
    ~DimensionadoKtx();
    DimensionadoKtx(const DimensionadoKtx&) = delete;
    DimensionadoKtx& operator=(const DimensionadoKtx&) = delete;

    void DiHorExecute();
    void ADimAExecute();
    void AcPerExecute();
    // Closes the concrete and steel windows.
    void Cierra();
    // The open design windows go to the record of the picked bar.
    void BarraElegida(int barra);

private:
    // Creates the window into the MDI area when it is closed, and checks its action.
    template <class Ventana> Ventana& Abre(Ventana*& global, QAction* accion);

    TFMain& principal_;
    TDM1& dm_;
    std::unique_ptr<TFDimG> dimg_;
    std::unique_ptr<TFDimS> dims_;
};

// The plane-frame program body with its member-design windows: what the program runs.
class ProgramaKtxConDimensionado : public ProgramaKtx {
public:
    explicit ProgramaKtxConDimensionado(const std::string& avisoContexto = std::string())
        : ProgramaKtx(avisoContexto), Dimensionado(Principal(), Datos())
    {
    }

    DimensionadoKtx Dimensionado;
};

} // namespace ktx
