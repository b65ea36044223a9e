#pragma once

#include "desktop/programa.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace shared {

// What names the screen a program would show its windows on.
struct EntornoPantalla {
    std::string display;    // DISPLAY: an X server, "[protocol/][host]:number[.screen]"
    std::string wayland;    // WAYLAND_DISPLAY: a Wayland socket, by name or by full path
    std::string runtimeDir; // XDG_RUNTIME_DIR, where a Wayland socket given by name is
    std::string plataforma; // QT_QPA_PLATFORM: the window system asked for by name
    // Where the X servers of this machine keep their sockets.
    std::string carpetaX11 = "/tmp/.X11-unix";

    // The process's environment.
    static EntornoPantalla DelProceso();
};

enum class Pantalla {
    Ninguna,      // no screen is named
    Inalcanzable, // the screens named do not answer
    Alcanzable,   // one answers, or the window system was asked for by name
};

// Whether a program would reach its screen: a window system asked for by name is trusted as
// given; otherwise a server named by DISPLAY or WAYLAND_DISPLAY must accept a connection.
Pantalla BuscaPantalla(const EntornoPantalla& entorno);

// The project context of a program from its folder and command line; what it could not do.
using IniciaContextoFn = std::function<std::string(std::string_view dirPrograma, const std::vector<std::string>& argumentos)>;
using CreaProgramaFn = std::function<std::unique_ptr<CuerpoPrograma>(const std::string& avisoContexto)>;

// What a program's main() does: it needs a screen that answers, which it looks for before
// anything else is done, so that a program that cannot show itself says so and leaves nothing
// behind; it sets its project context from the program folder and the command line, starts the
// application, keeps "." as the decimal point of files whatever the locale, makes its program body
// and runs it. `nombre` ("ktx") names the per-user program folder when the executable's is not
// writable, and in upper case the program in the messages of a failed start. The program's exit
// code.
int CorrePrograma(int argc, char** argv, const std::string& nombre, const IniciaContextoFn& contexto,
    const CreaProgramaFn& programa);

template <class Programa>
int CorrePrograma(int argc, char** argv, const std::string& nombre, const IniciaContextoFn& contexto)
{
    return CorrePrograma(argc, argv, nombre, contexto,
        [](const std::string& aviso) { return std::make_unique<Programa>(aviso); });
}

} // namespace shared
