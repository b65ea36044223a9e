/*
 * Range rules for the state and hypothesis count read from a project's state record, which throw
 * when a calculated project contradicts itself, plus the station field names.
 */
#include "structure/data/transferencias.h"

#include <array>
#include <string>

namespace shared {

std::uint16_t Acotado(int v, int maximo) { return static_cast<std::uint16_t>(std::clamp(v, 0, maximo)); }

const std::string& CampoEstacion(int k)
{
    static const std::array<std::string, 11> campos = [] {
        std::array<std::string, 11> c;
        for (int i = 1; i <= 11; ++i)
            c[static_cast<std::size_t>(i - 1)] = (i < 10 ? "pt0" : "pt") + std::to_string(i);
        return c;
    }();
    // For k = 0 the index wraps to a huge value, so at() throws std::out_of_range, as it does for
    // 12.
    return campos.at(static_cast<std::size_t>(k - 1));
}

int EstadoLeido(const Fila& f)
{
    const int estado = f.Ent("par1");
    if (estado < 10)
        return 0;
    // Calculated, and dimensioned in concrete, in steel or in both.
    if (estado != 10 && estado != 20 && estado != 100 && estado != 120)
        throw TablasContradictorias("el estado del proyecto (" + std::to_string(estado) + ") no es ninguno de los que se guardan");
    return estado;
}

int HipotesisLeidas(const Fila& f, int maximo)
{
    const int n = f.Ent("par2");
    if (f.Ent("par1") >= 10 && (n < 1 || n > maximo))
        throw TablasContradictorias("el proyecto dice tener " + std::to_string(n) + " hip\xF3tesis");
    // Only an uncalculated project can be changed here: with maximo 20, a stored 25 becomes 20 and
    // -1 becomes 0.
    return Acotado(n, maximo);
}

} // namespace shared
