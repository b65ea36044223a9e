/*
 * Passes `TextosKtx`, the application title and the context notice to `ProgramaDe`.
 */
#include "frame/ui/kt_programa.h"

namespace ktx {

ProgramaKtx::ProgramaKtx(const std::string& avisoContexto)
    : ProgramaDe(TextosKtx, TituloAplicacion, avisoContexto)
{
}

} // namespace ktx
