/*
 * Helpers for the record transfers: clamping to 16 bits, station field names and the stored
 * project state.
 */
#include "frame/data/transferencias.h"

#include <array>
#include <string>

namespace frame {

std::uint16_t Acotado(int v, int maximo) { return static_cast<std::uint16_t>(std::clamp(v, 0, maximo)); }

const std::string& CampoEstacion(int k)
{
    // Built once, on the first call; k = 3 gives "pt03", and at throws outside 1..11.
    static const std::array<std::string, 11> campos = [] {
        std::array<std::string, 11> c;
        for (int i = 1; i <= 11; ++i)
            c[static_cast<std::size_t>(i - 1)] = (i < 10 ? "pt0" : "pt") + std::to_string(i);
        return c;
    }();
    return campos.at(static_cast<std::size_t>(k - 1));
}

int EstadoLeido(const Fila& f)
{
    const int estado = f.Ent("par1");
    return estado < 10 ? 0 : estado;
}

} // namespace frame
