// KTX, the plane-frame program: the project context, then the windows and the message loop.

#include "frame/ui/aplicacion.h"
#include "frame/ui/kt_programa.h"
#include "frame/util/project_context.h"
#include "gif/ui/gif_registration.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::filesystem::path CarpetaEjecutable(const char* argv0)
{
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        exe = std::filesystem::absolute(argv0, ec);
    return exe.parent_path();
}

bool HayPantalla()
{
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* valor = std::getenv(variable);
        if (valor && *valor)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (!HayPantalla()) {
        std::fprintf(stderr, "KTX es un programa de escritorio y necesita una pantalla (X11 o Wayland); "
                             "no hay ninguna (DISPLAY y WAYLAND_DISPLAY no est\xC3\xA1n definidas).\n");
        return 1;
    }
    try {
        std::vector<std::string> argumentos(argv + 1, argv + argc);
        const std::string aviso = frame::IniciaContexto(
            frame::kKtx, frame::ElijeDirPrograma(CarpetaEjecutable(argv[0]), "ktx"), argumentos);
        frame::TAplicacion aplicacion(argc, argv);
        // GIF files join the picture formats once the screen can be asked for its depth.
        gif::RegisterGifFormat();
        // Files, keys and project texts take "." as decimal point whatever the user's locale.
        std::setlocale(LC_NUMERIC, "C");
        ktx::ProgramaKtx programa(aviso);
        return programa.Ejecuta();
    } catch (const frame::ProgramaDetenido& detenido) {
        return detenido.codigo;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "KTX: %s\n", e.what());
        return 1;
    }
}
