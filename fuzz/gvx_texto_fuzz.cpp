// Checks arbitrary bytes as a plane-grid project text: the checker must report, never crash, hang
// or read outside its data.
#include <cstddef>
#include <cstdint>

#include "fuzz/corrige_texto.h"
#include "grid/core/gvx_corrector.h"
#include "grid/core/tests/tablas_memoria.h"
#include "grid/data/gvx_esquemas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static gvxtest::TablasMemoria tablas;
    static gvx::TKantra modelo(&tablas);
    tablas.modelo = &modelo;
    gvx::Corrector corrector(modelo, [] { }, gvx::CapacidadGvx());
    shared::Ocupado ocupado;
    fuzzcomun::CorrigeTexto(corrector, ocupado, data, size);
    return 0;
}
