#pragma once

#include "desktop/programa.h"
#include "grid/data/gvx_dm1.h"
#include "grid/ui/gvx_dimensionado.h"
#include "grid/ui/gvx_main.h"

#include <string>

namespace gvx {

// The program body after the project context has been set: the user services with the
// application's title, the splash window, the printer, the table engine, then the main window,
// the data module, the progress box, the drawing window's value panel and the preview window, in
// this order; then the concrete window's dialogs, with the concrete design behind the main window's
// action.
class ProgramaGvx : public shared::ProgramaDe<TFMain, TDM1> {
public:
    // `avisoContexto`: what the context could not do at start (a folder or text not created).
    explicit ProgramaGvx(const std::string& avisoContexto = std::string());

    DimensionadoGvx Dimensionado{Principal(), Datos()};
};

// The program's texts in its windows.
extern const shared::TextosPrograma TextosGvx;

// The application's title: message boxes without a caption of their own carry it.
inline constexpr const char* TituloAplicacion = "Gevra Windows";

} // namespace gvx
