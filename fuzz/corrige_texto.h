#pragma once

// The project text the fuzz targets check: the bytes as they come, through a program's checker,
// which must end in errors (2) or checked (5) and nothing else.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "structure/calc/corrida.h"
#include "structure/lang/informe.h"
#include "structure/lang/lineas.h"

namespace fuzzcomun {

// The state the checker leaves the bytes in, 2 or 5; any other outcome traps.
template <class Corrector>
int CorrigeTexto(Corrector& corrector, shared::Ocupado& ocupado, const uint8_t* data, size_t size)
{
    shared::InformeMemoria informe;
    const shared::TextoLineas texto(std::string_view(reinterpret_cast<const char*>(data), size));
    const auto estado = corrector.Corregir(ocupado, texto, informe);
    if (!estado || (*estado != 2 && *estado != 5))
        __builtin_trap();
    return *estado;
}

} // namespace fuzzcomun
