// GVX, the plane-grid program: the project context, then the windows and the message loop.

#include "frame/ui/arranque.h"
#include "frame/util/project_context.h"
#include "grid/ui/gvx_programa.h"

int main(int argc, char** argv)
{
    return frame::CorrePrograma<gvx::ProgramaGvx>(argc, argv, "gvx",
        [](std::string_view dir, const std::vector<std::string>& argumentos) {
            return frame::IniciaContexto(frame::kGvx, dir, argumentos);
        });
}
