/*
 * Defines the program's texts and hands them, with the title and the context notice, to the shared
 * program body.
 */
#include "grid/ui/gvx_programa.h"

namespace gvx {

const shared::TextosPrograma TextosGvx{"GVX", "GEVRA WINDOWS", "GVX Gevra Windows", "2020.9"};

ProgramaGvx::ProgramaGvx(const std::string& avisoContexto)
    : ProgramaDe(TextosGvx, TituloAplicacion, avisoContexto)
{
}

} // namespace gvx
