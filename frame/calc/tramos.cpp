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

Tramo TramoDe(int barras, int tramos, int t)
{
    const auto corte = [&](int k) { return static_cast<int>(static_cast<long long>(barras) * k / tramos); };
    return {corte(t) + 1, corte(t + 1)};
}

} // namespace frame
