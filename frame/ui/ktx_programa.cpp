/*
 * Hands the shared program body the frame's texts and its message box title.
 */
#include "frame/ui/ktx_programa.h"

namespace ktx {

const shared::TextosPrograma TextosKtx{"KTX", "KANTRA WINDOWS", "KTX Kantra Windows", "2020.9"};

ProgramaKtx::ProgramaKtx(const std::string& avisoContexto)
    : ProgramaDe(TextosKtx, TituloAplicacion, avisoContexto)
{
}

} // namespace ktx
