/*
 * Takes a desktop program from main() to its exit code: it looks for a screen, sets the project
 * context, starts the application, then builds the program body and runs it. A failure ends as a
 * message on stderr and code 1, except a ProgramaDetenido, which brings its own exit code.
 */
#include "frame/ui/arranque.h"

#include "frame/ui/aplicacion.h"
#include "frame/util/project_context.h"

#include <cctype>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>

namespace frame {

namespace {

std::filesystem::path CarpetaEjecutable(const char* argv0)
{
    std::error_code ec;
    // The /proc link names the running binary even when argv0 is a bare name found through PATH;
    // argv0 serves only when the link cannot be read.
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        exe = std::filesystem::absolute(argv0, ec);
    return exe.parent_path();
}

bool HayPantalla()
{
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* valor = std::getenv(variable);
        // A variable that is set but empty counts as not set.
        if (valor && *valor)
            return true;
    }
    return false;
}

} // namespace

int CorrePrograma(int argc, char** argv, const std::string& nombre, const IniciaContextoFn& contexto,
    const std::function<void()>& registraFormatos, const CreaProgramaFn& programa)
{
    std::string sigla = nombre;
    for (char& c : sigla)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (!HayPantalla()) {
        std::fprintf(stderr, "%s es un programa de escritorio y necesita una pantalla (X11 o Wayland); "
                             "no hay ninguna (DISPLAY y WAYLAND_DISPLAY no est\xC3\xA1n definidas).\n",
            sigla.c_str());
        return 1;
    }
    try {
        std::vector<std::string> argumentos(argv + 1, argv + argc);
        const std::string aviso = contexto(ElijeDirPrograma(CarpetaEjecutable(argv[0]), nombre), argumentos);
        TAplicacion aplicacion(argc, argv);
        // Picture formats join once the screen can be asked for its depth.
        if (registraFormatos)
            registraFormatos();
        // Files, keys and project texts take "." as decimal point whatever the user's locale.
        std::setlocale(LC_NUMERIC, "C");
        // The body is a temporary that lives until Ejecuta returns, so it is destroyed before
        // aplicacion.
        return programa(aviso)->Ejecuta();
    } catch (const ProgramaDetenido& detenido) {
        return detenido.codigo;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", sigla.c_str(), e.what());
        return 1;
    }
}

} // namespace frame
