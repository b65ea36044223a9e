// Checks arbitrary bytes as a space-truss project text: the checker must report, never crash,
// hang or read outside its data.
#include <cstddef>
#include <cstdint>

#include "fuzz/corrige_texto.h"
#include "truss/core/tests/zmx_tablas_memoria.h"
#include "truss/core/zmx_corrector.h"
#include "truss/data/zmx_esquemas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static prueba::TablasMemoria tablas;
    static zmx::TKantra modelo(&tablas);
    tablas.perfiles[{ 3, 7 }] = 12.5;
    zmx::Corrector corrector(modelo, [] { }, zmx::CapacidadZmx());
    shared::Ocupado ocupado;
    fuzzcomun::CorrigeTexto(corrector, ocupado, data, size);
    for (const auto& c : tablas.CANE)
        if (c.NODO < 1 || c.NODO > modelo.NumNodos)
            __builtin_trap();
    return 0;
}
