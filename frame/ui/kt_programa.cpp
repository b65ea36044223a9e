#include "frame/ui/kt_programa.h"

#include "output/ktx_gra_d.h"

namespace ktx {

ProgramaKtx::ProgramaKtx(const std::string& avisoContexto)
    : ProgramaDe(TextosKtx, TituloAplicacion, avisoContexto, [] {
        std::vector<std::unique_ptr<QWidget>> ventanas;
        ventanas.push_back(std::make_unique<TFGraD>());
        return ventanas;
    })
{
}

} // namespace ktx
