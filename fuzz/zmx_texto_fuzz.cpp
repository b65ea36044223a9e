// Checks arbitrary bytes as a space-truss project text: the checker must report, never crash,
// hang or read outside its data.
#include <cstddef>
#include <cstdint>

#include "fuzz/corrige_texto.h"
#include "fuzz/zmx_tablas.h"
#include "truss/core/zmx_corrector.h"
#include "truss/data/zmx_esquemas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static zmxfuzz::Tablas tablas;
    static zmx::TKantra modelo(&tablas);
    zmx::Corrector corrector(modelo, [] { }, zmx::CapacidadZmx());
    shared::Ocupado ocupado;
    fuzzcomun::CorrigeTexto(corrector, ocupado, data, size);
    for (const auto& c : tablas.cargas)
        if (c.nodo < 1 || c.nodo > modelo.NumNodos)
            __builtin_trap();
    return 0;
}
