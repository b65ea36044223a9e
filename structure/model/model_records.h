#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace shared {

// Outcome of a structure model's last add, assign or remove operation.
struct TError {
    std::uint8_t flag = 0;
    std::int32_t code = 0;
    std::int32_t argument = 0;

    void Limpia()
    {
        flag = 0;
        code = 0;
    }
    void Falla(std::int32_t c)
    {
        flag = 1;
        code = c;
    }
    void Falla(std::int32_t c, std::int32_t a)
    {
        Falla(c);
        argument = a;
    }
};

// Union and norm options of the steel check, as the project text sets them.
struct TParAcero {
    std::int32_t UTIP = 0, CARB = 0;
    double TAUB = 0, DMI = 0, DMA = 0, HOLG = 0;
    std::int32_t SECC = 0, NORM = 0, VEXT = 0;
};

// Numbers reach the model operations as reals and are truncated toward zero. A value beyond any
// capacity or range (or not a number) becomes one that every range check refuses.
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

} // namespace shared
