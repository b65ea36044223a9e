#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace shared {

// What a calculation of some numbers gave for the last numbers it was asked, given again while it
// is asked the same numbers, bit for bit: runs of like values (loads of one size, bars of one
// length) ask it the same numbers over and over, and working the value out again would give the
// same bits. A calculation that throws leaves nothing remembered.
template <class Valor, std::size_t N = 1>
class UltimoCalculo {
public:
    template <class Calcula>
    const Valor& De(const std::array<double, N>& numeros, Calcula&& calcula)
    {
        std::array<std::uint64_t, N> bits;
        for (std::size_t i = 0; i < N; ++i)
            bits[i] = std::bit_cast<std::uint64_t>(numeros[i]);
        if (!hay_ || bits != bits_) {
            hay_ = false;
            valor_ = calcula();
            bits_ = bits;
            hay_ = true;
        }
        return valor_;
    }

private:
    bool hay_ = false;
    std::array<std::uint64_t, N> bits_{};
    Valor valor_{};
};

} // namespace shared
