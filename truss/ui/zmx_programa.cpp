/*
 * Starts the program in two steps: IniciaProgramaZmx prepares context and tables and returns the
 * warnings, which the ProgramaZmx constructor passes on to the shared body.
 */
#include "truss/ui/zmx_programa.h"

#include "design/steel/tablas_programa.h"
#include "structure/util/project_context.h"
#include "truss/core/zmx_vars.h"
#include "truss/steel/zmx_tablas_programa.h"

namespace zmx {

const shared::TextosPrograma TextosZmx{"ZMX", "ZIMRA WINDOWS", "ZMX Zimra Windows", "2020.9"};

ProgramaZmx::ProgramaZmx(const std::string& avisoContexto)
    : ProgramaDe(TextosZmx, TituloAplicacion, avisoContexto)
{
}

std::string IniciaProgramaZmx(std::string_view dirPrograma, const std::vector<std::string>& argumentos)
{
    const std::string aviso = IniciaContextoZmx(dirPrograma, argumentos);
    // The body starts the engine again for its own tables.
    const shared::MotorTablas motor;
    // motor is destroyed only after this expression is evaluated, so it lives throughout the table
    // installation.
    return shared::UneAvisos(aviso, InstalaTablasPrograma(shared::DirPrograma));
}

} // namespace zmx
