/*
 * Starts the shared program base with the truss program's texts.
 */
#include "truss/ui/zm_programa.h"

namespace zmx {

ProgramaZmx::ProgramaZmx(const std::string& avisoContexto)
    : ProgramaDe(TextosZmx, TituloAplicacion, avisoContexto, frame::PanelDeValores)
{
}

} // namespace zmx
