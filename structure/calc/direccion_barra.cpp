/*
 * Turns a bar's end coordinates into its length and direction cosines.
 */
#include "structure/calc/direccion_barra.h"

#include <cmath>

namespace shared {

Direccion DireccionBarra(double xi, double yi, double xj, double yj)
{
    Direccion d;
    d.L = std::hypot(xj - xi, yj - yi);
    // Avoids dividing by zero; ends (0,0) and (3,4) give L 5, c 0.6, s 0.8.
    if (d.L > 0) {
        d.c = (xj - xi) / d.L;
        d.s = (yj - yi) / d.L;
    }
    return d;
}

} // namespace shared
