// Checks arbitrary bytes as a plane-frame project text: the checker must report, never crash,
// hang or read outside its data.
#include <cstddef>
#include <cstdint>

#include "frame/core/ktx_corrector.h"
#include "fuzz/corrige_texto.h"
#include "structure/data/esquemas_portico.h"
#include "frame/core/tests/ktx_tablas_memoria.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static prueba::TablasMemoria tablas;
    static ktx::TKantra modelo(&tablas);
    tablas.perfiles[{ 3, 5 }] = { 28.5, 1940.0 };
    ktx::Corrector corrector(modelo, [] { }, ktx::CapacidadKtx());
    shared::Ocupado ocupado;
    fuzzcomun::CorrigeTexto(corrector, ocupado, data, size);
    return 0;
}
