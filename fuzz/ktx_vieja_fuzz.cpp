// Converts arbitrary bytes as an older-release plane-frame file and checks the converted text:
// the converter must write one line per input line, never crash or read outside its data, and
// the checker must take whatever it writes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frame/core/ktx_convertidor.h"
#include "frame/core/ktx_corrector.h"
#include "structure/calc/corrida.h"
#include "structure/data/esquemas_portico.h"
#include "structure/lang/informe.h"
#include "structure/lang/lineas.h"
#include "frame/core/tests/ktx_tablas_memoria.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static prueba::TablasMemoria tablas;
    static ktx::TKantra modelo(&tablas);
    const shared::TextoLineas antiguo(std::string_view(reinterpret_cast<const char*>(data), size));
    std::vector<std::string> convertido;
    int estado = 0;
    for (const std::string& linea : antiguo.Lineas()) {
        convertido.push_back(ktx::ConvertLine(linea, estado));
        if (convertido.back().find_first_of("\r\n\t#") != std::string::npos || estado < 0 || estado > 4)
            __builtin_trap();
    }
    ktx::Corrector corrector(modelo, [] { }, ktx::CapacidadKtx());
    shared::Ocupado ocupado;
    shared::InformeMemoria informe;
    const auto resultado = corrector.Corregir(ocupado, shared::TextoLineas(convertido), informe);
    if (!resultado || (*resultado != 2 && *resultado != 5))
        __builtin_trap();
    return 0;
}
