/*
 * Finds stations along a bar and supplies the power differences and the cosine and sine that load
 * formulas use. The last result of each of these two is kept per thread, so a repeated call with
 * the same arguments skips the costly functions.
 */
#include "frame/calc/carga_estaciones.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace frame {

int PuntoDesde(double x, double L)
{
    // First station at or after x. With ten steps and L = 10, x = 2.5 gives 3; the tolerance keeps
    // a rounded 3.0000000001 at 3 instead of 4.
    return static_cast<int>(std::ceil(PasosEstaciones * x / L - 1e-9));
}

namespace {

DiferenciasDePotencias CalculaPotencias(double a, double b)
{
    auto dn = [&](int n) { return std::pow(b, n) - std::pow(a, n); };
    return {dn(1), dn(2), dn(3), dn(4), dn(5)};
}

struct UltimasPotencias {
    bool hay = false;
    std::uint64_t a = 0, b = 0;
    DiferenciasDePotencias diferencias;
};

thread_local UltimasPotencias ultimas;

struct UltimoAngulo {
    bool hay = false;
    std::uint64_t alfa = 0;
    CosenoSeno valores;
};

thread_local UltimoAngulo ultimoAngulo;

} // namespace

DiferenciasDePotencias PotenciasEntre(double a, double b)
{
    // Comparing bits lets a NaN match itself and keeps 0.0 apart from -0.0.
    const auto bitsA = std::bit_cast<std::uint64_t>(a), bitsB = std::bit_cast<std::uint64_t>(b);
    if (!ultimas.hay || ultimas.a != bitsA || ultimas.b != bitsB)
        ultimas = {true, bitsA, bitsB, CalculaPotencias(a, b)};
    return ultimas.diferencias;
}

CosenoSeno CosenoYSeno(double alfa)
{
    const auto bits = std::bit_cast<std::uint64_t>(alfa);
    if (!ultimoAngulo.hay || ultimoAngulo.alfa != bits)
        ultimoAngulo = {true, bits, {std::cos(alfa), std::sin(alfa)}};
    return ultimoAngulo.valores;
}

} // namespace frame
