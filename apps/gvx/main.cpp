// GVX, the plane-grid program: the project context, then the windows and the message loop.

#include "desktop/arranque.h"
#include "grid/ui/gvx_programa.h"
#include "structure/util/project_context.h"

int main(int argc, char** argv)
{
    return frame::CorrePrograma<gvx::ProgramaGvx>(argc, argv, "gvx",
        [](std::string_view dir, const std::vector<std::string>& argumentos) {
            return frame::IniciaContexto(frame::kGvx, dir, argumentos);
        });
}
