// GVX, the plane-grid program: the project context, then the windows and the message loop.

#include "desktop/arranque.h"
#include "grid/ui/gvx_programa.h"
#include "structure/util/project_context.h"

int main(int argc, char** argv)
{
    return shared::CorrePrograma<gvx::ProgramaGvx>(argc, argv, "gvx",
        [](std::string_view dir, const std::vector<std::string>& argumentos) {
            return shared::IniciaContexto(shared::kGvx, dir, argumentos);
        });
}
