/*
 * Settles how many jobs share the bars; a positive request is only capped, so 5 jobs for 2 bars
 * become 2.
 */
#include "frame/calc/tramos.h"

#include "platform/core/parallel_jobs.h"

#include <algorithm>

namespace frame {

int TramosDeBarras(int barras, int pedidos)
{
    const int maximos = std::max(barras, 1);
    if (pedidos > 0)
        return std::min(pedidos, maximos);
    return static_cast<int>(platform::JobsFor(static_cast<std::size_t>(std::max(barras, 0)), BarrasPorTramoMinimas));
}

} // namespace frame
