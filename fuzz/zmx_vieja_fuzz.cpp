// Converts arbitrary bytes as an older-release space-truss file and checks the converted text:
// the converter must write one line per input line, never crash or read outside its data, and
// the checker must take whatever it writes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "structure/calc/corrida.h"
#include "structure/lang/informe.h"
#include "structure/lang/lineas.h"
#include "truss/core/tests/zmx_tablas_memoria.h"
#include "truss/core/zmx_corrector.h"
#include "truss/core/zmx_generador.h"
#include "truss/data/zmx_esquemas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static prueba::TablasMemoria tablas;
    static zmx::TKantra modelo(&tablas);
    tablas.perfiles[{ 3, 7 }] = 12.5;
    const shared::TextoLineas antiguo(std::string_view(reinterpret_cast<const char*>(data), size));
    std::vector<std::string> convertido;
    int bloque = 0;
    for (const std::string& linea : antiguo.Lineas()) {
        convertido.push_back(zmx::ConvertLine(linea, bloque));
        if (convertido.back().find_first_of("\r\n#") != std::string::npos || bloque < 0 || bloque > 4)
            __builtin_trap();
    }
    zmx::Corrector corrector(modelo, [] { }, zmx::CapacidadZmx());
    shared::Ocupado ocupado;
    shared::InformeMemoria informe;
    const auto resultado = corrector.Corregir(ocupado, shared::TextoLineas(convertido), informe);
    if (!resultado || (*resultado != 2 && *resultado != 5))
        __builtin_trap();
    return 0;
}
