// ZMX, the space-truss program: the project context and the tables it ships, then the windows and
// the message loop.

#include "desktop/arranque.h"
#include "truss/ui/zmx_programa.h"

int main(int argc, char** argv)
{
    return shared::CorrePrograma<zmx::ProgramaZmx>(argc, argv, "zmx", zmx::IniciaProgramaZmx);
}
