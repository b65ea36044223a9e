#pragma once

#include "desktop/programa.h"
#include "truss/data/zmx_dm1.h"
#include "truss/ui/zmx_dimensionado.h"
#include "truss/ui/zmx_main.h"

#include <string>
#include <string_view>
#include <vector>

namespace zmx {

// The program body after the project context has been set: the user services with the
// application's title, the splash window, the printer, the table engine, then the main window,
// the data module, the progress box, the drawing window's value panel and the preview window, in
// this order; the steel design behind the main window's actions.
class ProgramaZmx : public shared::ProgramaDe<TFMain, TDM1> {
public:
    // `avisoContexto`: what the context could not do at start (a folder or text not created).
    explicit ProgramaZmx(const std::string& avisoContexto = std::string());

    DimensionadoZmx Dimensionado{Principal(), Datos()};
};

// The start of the program before its body: the project context, then the profile and bolts
// tables the program ships, written in the program folder when missing or empty. What could not be
// done, for the body to tell the user.
std::string IniciaProgramaZmx(std::string_view dirPrograma, const std::vector<std::string>& argumentos);

// The program's texts in its windows.
extern const shared::TextosPrograma TextosZmx;

// The application's title: message boxes without a caption of their own carry it.
inline constexpr const char* TituloAplicacion = "Zimra Windows";

} // namespace zmx
