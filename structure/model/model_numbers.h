#pragma once

#include "structure/model/model_records.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// How the structure models take the reals the checker hands them.
namespace shared {

// A flag argument: set by any non-zero whole part.
inline std::uint8_t Bandera(double v)
{
    return Truncado(v) != 0 ? 1 : 0;
}

inline constexpr double Pi = 3.14159265358979323846;

// Direction of a bar from its coordinate differences: pi/2 or 3pi/2 for a vertical one (a bar of no
// length too), otherwise in (-pi, pi].
inline double AnguloDireccion(double dx, double dy)
{
    if (std::fabs(dx) <= 1e-8)
        return dy > 0 ? Pi / 2 : 3 * Pi / 2;
    return std::atan2(dy, dx);
}

// Index of the node (bar) numbered by a real argument; a number that does not fit is not there.
template <class Busca>
int BuscaReal(double Nro, Busca busca)
{
    std::uint16_t nro;
    return NumeroUsuario(Nro, nro) ? busca(nro) : 0;
}

} // namespace shared
