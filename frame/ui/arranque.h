#pragma once

#include "frame/ui/programa.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace frame {

// The project context of a program from its folder and command line; what it could not do.
using IniciaContextoFn = std::function<std::string(std::string_view dirPrograma, const std::vector<std::string>& argumentos)>;
using CreaProgramaFn = std::function<std::unique_ptr<CuerpoPrograma>(const std::string& avisoContexto)>;

// What a program's main() does: it needs a screen; it sets its project context from the program
// folder and the command line before anything else, starts the application, registers the
// picture formats, keeps "." as the decimal point of files whatever the locale, makes its program
// body and runs it. `nombre` ("ktx") names the per-user program folder when the executable's is
// not writable, and in upper case the program in the messages of a failed start. The program's
// exit code.
int CorrePrograma(int argc, char** argv, const std::string& nombre, const IniciaContextoFn& contexto,
    const std::function<void()>& registraFormatos, const CreaProgramaFn& programa);

template <class Programa>
int CorrePrograma(int argc, char** argv, const std::string& nombre, const IniciaContextoFn& contexto,
    const std::function<void()>& registraFormatos)
{
    return CorrePrograma(argc, argv, nombre, contexto, registraFormatos,
        [](const std::string& aviso) { return std::make_unique<Programa>(aviso); });
}

} // namespace frame
