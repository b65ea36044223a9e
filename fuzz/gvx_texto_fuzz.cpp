// Checks arbitrary bytes as a plane-grid project text: the checker must report, never crash, hang
// or read outside its data.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "frame/calc/corrida.h"
#include "frame/lang/informe.h"
#include "frame/lang/lineas.h"
#include "grid/core/gv_corrector.h"
#include "grid/core/tests/tablas_memoria.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static gvxtest::TablasMemoria tablas;
    static gvx::TKantra modelo(&tablas);
    tablas.modelo = &modelo;
    gvx::Corrector corrector(modelo, [] { });
    frame::Ocupado ocupado;
    frame::InformeMemoria informe;
    const frame::TextoLineas texto(std::string_view(reinterpret_cast<const char*>(data), size));
    const auto estado = corrector.Corregir(ocupado, texto, informe);
    if (!estado || (*estado != 2 && *estado != 5))
        __builtin_trap();
    return 0;
}
