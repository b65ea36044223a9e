#include "grid/ui/gvx_programa.h"

namespace gvx {

ProgramaGvx::ProgramaGvx(const std::string& avisoContexto)
    : ProgramaDe(TextosGvx, TituloAplicacion, avisoContexto)
{
}

} // namespace gvx
