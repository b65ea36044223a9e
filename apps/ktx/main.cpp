// KTX, the plane-frame program: the project context, then the windows and the message loop.

#include "design/ui/ktx_dimensionado.h"
#include "frame/ui/arranque.h"
#include "frame/ui/kt_programa.h"
#include "frame/util/project_context.h"

int main(int argc, char** argv)
{
    return frame::CorrePrograma<ktx::ProgramaKtxConDimensionado>(argc, argv, "ktx",
        [](std::string_view dir, const std::vector<std::string>& argumentos) {
            return frame::IniciaContexto(frame::kKtx, dir, argumentos);
        });
}
