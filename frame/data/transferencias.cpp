#include "frame/data/transferencias.h"

namespace frame {

std::uint16_t Acotado(int v, int maximo) { return static_cast<std::uint16_t>(std::clamp(v, 0, maximo)); }

std::string CampoEstacion(int k) { return (k < 10 ? "pt0" : "pt") + std::to_string(k); }

int EstadoLeido(const Fila& f)
{
    const int estado = f.Ent("par1");
    return estado < 10 ? 0 : estado;
}

} // namespace frame
