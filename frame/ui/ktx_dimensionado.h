#pragma once

// The plane frame's member-design windows behind its main window's actions: "&Hormigón" and
// "&Acero" toggle the concrete and steel dimensioning windows (designing the bars first when the
// project is not yet dimensioned in that material), "Editar &Perfiles" edits the profile table,
// and the editor's "Secciones Per&files" writes steel section lines from it.
// The section dimensions dialog, the section detail window and the detailing export dialog are
// made once for the whole run.
// The design windows close with every window and when the project leaves the dimensioned states,
// and follow a bar picked in the drawing window.

#include "desktop/dimensionado.h"
#include "frame/data/ktx_dm1.h"
#include "frame/ui/ktx_dimh.h"
#include "frame/ui/ktx_main.h"
#include "frame/ui/ktx_programa.h"

#include <string>
#include <string_view>
#include <vector>

namespace ktx {

class TFDimA;
class TFPer;

// The plane frame's steel design: it joins a concrete design ("Dimensionado en Hormigón y
// Acero") or stands alone ("Dimensionado en Acero").
struct AceroKtx {
    using Principal = TFMain;
    using Datos = TDM1;
    using Ventana = TFDimA;
    using Perfiles = TFPer;
    static TFDimA*& Global();
    static shared::TablaTrabajo& Dima(TDM1& dm) { return dm.Tabla(TablaKtx::DIMA); }
    static bool Cargado(int estado) { return estado > 20; }
    static int Disenado(int estado) { return estado == 20 ? 120 : 100; }
};

} // namespace ktx

// Made once, beside the program's design actions.
extern template class shared::DimensionadoHormigonDe<ktx::HormigonKtx>;
extern template class shared::DimensionadoAceroDe<ktx::AceroKtx>;

namespace ktx {

class DimensionadoKtx : public shared::DimensionadoHormigonDe<HormigonKtx>, public shared::DimensionadoAceroDe<AceroKtx> {
public:
    // Connects the main window's design actions; the concrete window's dialogs live until this
    // object goes.
    DimensionadoKtx(TFMain& principal, TDM1& dm);

    // Closes the concrete and steel windows.
    void Cierra() override;
    void BarraElegida(int barra) override;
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

// The start of the program before its body: the project context from the program folder and the
// command line, then the profile table the program ships, written in the program folder when it
// is missing or empty. What either could not do, for the body to tell the user.
std::string IniciaProgramaKtx(std::string_view dirPrograma, const std::vector<std::string>& argumentos);

} // namespace ktx
