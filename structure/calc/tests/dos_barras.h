#pragma once

#include <cmath>
#include <vector>

// Two equal bars from supports at (-a, 0) and (a, 0) to an apex at height z0 under a vertical load
// P at the apex (negative down), worked out by hand with no solver: the apex is held only by the
// bars, whose vertical stiffness on a geometry with the apex at height z is 2 (EA/L) (z/L)^2, L the
// bar's length there.
namespace dosbarras {

// The apex's vertical displacement solved on the geometry that displacement `w` gave.
inline double Siguiente(double EA, double a, double z0, double P, double w)
{
    const double z = z0 + w;
    const double L = std::hypot(a, z);
    return P / (2 * EA / L * (z / L) * (z / L));
}

// The apex's vertical displacement of each of n solutions on the geometry the previous solution
// displaced, the first on the geometry as given.
inline std::vector<double> Soluciones(double EA, double a, double z0, double P, int n)
{
    std::vector<double> w;
    double desplazamiento = 0;
    for (int k = 0; k < n; ++k) {
        desplazamiento = Siguiente(EA, a, z0, P, desplazamiento);
        w.push_back(desplazamiento);
    }
    return w;
}

// The apex's vertical displacement at which the bars, stretched from their length as given, hold
// the load (the first equilibrium found going down from the apex), by bisection.
inline double Equilibrio(double EA, double a, double z0, double P)
{
    const double L0 = std::hypot(a, z0);
    auto desequilibrio = [&](double w) {
        const double z = z0 + w;
        const double L = std::hypot(a, z);
        const double N = EA * (L - L0) / L0; // tension positive
        return P - 2 * N * z / L;            // the load and the bars' pull, upwards
    };
    double arriba = 0, abajo = 0;
    const double paso = 0.001 * (std::fabs(z0) + a);
    while ((desequilibrio(abajo) > 0) == (desequilibrio(arriba) > 0) && abajo > -10 * a) {
        arriba = abajo;
        abajo -= paso;
    }
    for (int i = 0; i < 200; ++i) {
        const double medio = (arriba + abajo) / 2;
        if ((desequilibrio(medio) > 0) == (desequilibrio(arriba) > 0))
            arriba = medio;
        else
            abajo = medio;
    }
    return (arriba + abajo) / 2;
}

} // namespace dosbarras
