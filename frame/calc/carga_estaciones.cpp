#include "frame/calc/carga_estaciones.h"

#include <cmath>

namespace frame {

int PuntoDesde(double x, double L)
{
    return static_cast<int>(std::ceil(PasosEstaciones * x / L - 1e-9));
}

} // namespace frame
