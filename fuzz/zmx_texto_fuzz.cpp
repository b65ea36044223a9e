// Checks arbitrary bytes as a space-truss project text: the checker must report, never crash,
// hang or read outside its data.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "frame/calc/corrida.h"
#include "frame/lang/informe.h"
#include "frame/lang/lineas.h"
#include "fuzz/zmx_tablas.h"
#include "truss/core/zm_corrector.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static zmxfuzz::Tablas tablas;
    static zmx::TKantra modelo(&tablas);
    zmx::Corrector corrector(modelo, [] { });
    frame::Ocupado ocupado;
    frame::InformeMemoria informe;
    const frame::TextoLineas texto(std::string_view(reinterpret_cast<const char*>(data), size));
    const auto estado = corrector.Corregir(ocupado, texto, informe);
    if (!estado || (*estado != 2 && *estado != 5))
        __builtin_trap();
    for (const auto& c : tablas.cargas)
        if (c.nodo < 1 || c.nodo > modelo.NumNodos)
            __builtin_trap();
    return 0;
}
