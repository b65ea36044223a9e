#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

// How the structure models take the reals the checker hands them.
namespace frame {

// Numbers reach the operations as reals and are truncated toward zero. A value beyond any capacity
// or range (or not a number) becomes one that every range check refuses.
inline long long Truncado(double v)
{
    if (std::isnan(v))
        return std::numeric_limits<long long>::min();
    return static_cast<long long>(std::clamp(v, -1e15, 1e15));
}

// A user number fits 16 bits; anything else is refused rather than wrapped onto another number.
inline bool NumeroUsuario(double v, std::uint16_t& nro)
{
    long long t = Truncado(v);
    if (t < 0 || t > 65535)
        return false;
    nro = static_cast<std::uint16_t>(t);
    return true;
}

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

} // namespace frame
