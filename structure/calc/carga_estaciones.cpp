/*
 * Finds the first calculation point at or beyond a bar position, and answers power differences and
 * direction cosines through a last-result memory per thread, so threads share no state.
 */
#include "structure/calc/carga_estaciones.h"

#include "structure/util/ultimo_calculo.h"

#include <cmath>

namespace shared {

int PuntoDesde(double x, double L)
{
    // The 1e-9 keeps rounding noise from pushing a position on a point to the next one: with L =
    // 10, x = 2 gives 10 and x = 2.1 gives 11.
    return static_cast<int>(std::ceil(PasosEstaciones * x / L - 1e-9));
}

namespace {

DiferenciasDePotencias CalculaPotencias(double a, double b)
{
    auto dn = [&](int n) { return std::pow(b, n) - std::pow(a, n); };
    return {dn(1), dn(2), dn(3), dn(4), dn(5)};
}

thread_local UltimoCalculo<DiferenciasDePotencias, 2> ultimasPotencias;
thread_local UltimoCalculo<CosenoSeno> ultimoAngulo;

} // namespace

DiferenciasDePotencias PotenciasEntre(double a, double b)
{
    return ultimasPotencias.De({a, b}, [&] { return CalculaPotencias(a, b); });
}

CosenoSeno CosenoYSeno(double alfa)
{
    return ultimoAngulo.De({alfa}, [&] { return CosenoSeno{std::cos(alfa), std::sin(alfa)}; });
}

} // namespace shared
