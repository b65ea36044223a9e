// KTX, the plane-frame program: the project context, then the windows and the message loop.

#include "design/ui/ktx_dimensionado.h"
#include "frame/ui/arranque.h"
#include "frame/ui/kt_programa.h"
#include "frame/util/project_context.h"
#include "gif/ui/gif_registration.h"

namespace {

// The program body with the member-design windows behind the main window's actions.
class ProgramaConDimensionado : public ktx::ProgramaKtx {
public:
    explicit ProgramaConDimensionado(const std::string& avisoContexto)
        : ProgramaKtx(avisoContexto)
        , dimensionado_(Principal(), Datos())
    {
    }

private:
    ktx::DimensionadoKtx dimensionado_;
};

} // namespace

int main(int argc, char** argv)
{
    return frame::CorrePrograma<ProgramaConDimensionado>(argc, argv, "ktx",
        [](std::string_view dir, const std::vector<std::string>& argumentos) {
            return frame::IniciaContexto(frame::kKtx, dir, argumentos);
        },
        gif::RegisterGifFormat);
}
