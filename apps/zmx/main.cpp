// ZMX, the space-truss program: the project context and the tables it ships, then the windows and
// the message loop.

#include "frame/ui/arranque.h"
#include "truss/ui/zm_programa.h"

int main(int argc, char** argv)
{
    return frame::CorrePrograma<zmx::ProgramaZmx>(argc, argv, "zmx", zmx::IniciaProgramaZmx);
}
