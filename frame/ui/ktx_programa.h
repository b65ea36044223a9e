#pragma once

#include "desktop/programa.h"
#include "frame/data/ktx_dm1.h"
#include "frame/ui/ktx_main.h"

namespace ktx {

using shared::MotorTablas;

// The program body after the project context has been set: the user services with the
// application's title, the splash window, the printer, the table engine, then the main window,
// the data module, the progress box, the drawing window's value panel and the preview window, in
// this order.
class ProgramaKtx : public shared::ProgramaDe<TFMain, TDM1> {
public:
    // `avisoContexto`: what the context could not do at start (a folder or text not created).
    explicit ProgramaKtx(const std::string& avisoContexto = std::string());
};

// The program's texts in its windows.
extern const shared::TextosPrograma TextosKtx;

// The application's title: message boxes without a caption of their own carry it.
inline constexpr const char* TituloAplicacion = "Kantra Windows";

} // namespace ktx
