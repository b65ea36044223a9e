// KTX, the plane-frame program: the project context and the tables it ships, then the windows and
// the message loop.

#include "desktop/arranque.h"
#include "frame/ui/ktx_dimensionado.h"

int main(int argc, char** argv)
{
    return shared::CorrePrograma<ktx::ProgramaKtxConDimensionado>(argc, argv, "ktx", ktx::IniciaProgramaKtx);
}
