/*
 * Splits a bar position into interval and fraction: 30 percent gives j = 2, t = 1.
 */
#include "output/gra_anima.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace shared {

void TramoDeBarra(double p, int& j, double& t)
{
    p = std::clamp(p, 0.0, 100.0);
    j = std::min(9, std::abs(static_cast<int>(std::trunc((p - 0.001) / 10))));
    t = p / 10 - j;
}

} // namespace shared
