// KTX, the plane-frame program: the project context and the tables it ships, then the windows and
// the message loop.

#include "design/ui/ktx_dimensionado.h"
#include "frame/ui/arranque.h"

int main(int argc, char** argv)
{
    return frame::CorrePrograma<ktx::ProgramaKtxConDimensionado>(argc, argv, "ktx", ktx::IniciaProgramaKtx);
}
