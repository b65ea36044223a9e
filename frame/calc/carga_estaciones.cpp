#include "frame/calc/carga_estaciones.h"

#include <algorithm>
#include <cmath>

namespace frame {

ALaIzquierda CargaALaIzquierda(const CargaTramo& c, double x)
{
    ALaIzquierda r;
    if (c.Tipo == CargaPuntual) {
        if (x > c.a + 1e-9 * std::fabs(c.a)) {
            r.resultante = c.p1;
            r.momento = c.p1 * (x - c.a);
        }
        return r;
    }
    const double D = c.b - c.a;
    const double hasta = std::min(x, c.b);
    if (!(D > 0) || hasta <= c.a)
        return r;
    const double d = hasta - c.a;
    const double ph = c.p1 + (c.p2 - c.p1) * d / D;
    r.resultante = (c.p1 + ph) / 2 * d;
    // A linear load over [a, h] has the moment d^2 (2 p(a) + p(h)) / 6 about h.
    r.momento = r.resultante * (x - hasta) + d * d * (2 * c.p1 + ph) / 6;
    return r;
}

PasoCarga PasoDeCarga(const CargaTramo& c, double x, double paso)
{
    const ALaIzquierda antes = CargaALaIzquierda(c, x - paso);
    const ALaIzquierda aqui = CargaALaIzquierda(c, x);
    return {aqui.resultante, aqui.momento - antes.momento - (antes.resultante + aqui.resultante) / 2 * paso};
}

int PuntoDesde(double x, double L)
{
    return static_cast<int>(std::ceil(PasosEstaciones * x / L - 1e-9));
}

} // namespace frame
