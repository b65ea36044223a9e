#include "frame/calc/tramos.h"

#include <algorithm>
#include <thread>

namespace frame {

int TramosDeBarras(int barras, int pedidos)
{
    const int maximos = std::max(barras, 1);
    if (pedidos > 0)
        return std::min(pedidos, maximos);
    const int nucleos = static_cast<int>(std::max(std::thread::hardware_concurrency(), 1u));
    return std::clamp(barras / BarrasPorTramoMinimas, 1, nucleos);
}

} // namespace frame
