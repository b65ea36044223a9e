#pragma once

#include "structure/calc/tablas_calculo.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

// What a force load on a bar puts between end i and a point of the bar, exactly wherever the load
// begins and ends between the points at which the plane programs sum their station values.
namespace shared {

constexpr int PasosEstaciones = 50;
// The 11 stations are every fifth of the points 0..PasosEstaciones.
constexpr int PuntosPorEstacion = PasosEstaciones / 10;

// A load on one bar of a plane element, resolved: positions in metres from end i, within the bar,
// values times the hypothesis factor, direction in radians.
struct CargaResuelta {
    int Tipo = CargaUniforme;
    double a = 0, b = 0, q1 = 0, q2 = 0, alfa = 0;
};

// The force load along the bar: a linear load from intensity p1 at a to p2 at b, or a point
// force p1 at a that acts only beyond it (the shear at its own point is the one before it).
struct CargaTramo {
    int Tipo = CargaUniforme;
    double a = 0, b = 0, p1 = 0, p2 = 0;
};

// Resultant of the load between end i and x, and its moment about x.
struct ALaIzquierda {
    double resultante = 0, momento = 0;
};
inline ALaIzquierda CargaALaIzquierda(const CargaTramo& c, double x)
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

// The load's resultant up to x, and the moment that the trapezoid of the shears over the step
// ending at x would miss (across a load's ends, its point or its slope).
struct PasoCarga {
    double resultante = 0, momentoFaltante = 0;
};

// The steps of one load at points taken in increasing order, each step `paso` long. The load up to
// the start of a step is the one already found at the previous point whenever that start is the
// previous point to the bit, as it mostly is at points k paso: the station values take a step at
// fifty points of every loaded bar.
class PasosDeCarga {
public:
    PasosDeCarga(const CargaTramo& carga, double paso)
        : carga_(carga)
        , paso_(paso)
    {
    }

    PasoCarga En(double x)
    {
        const double desde = x - paso_;
        const bool repetido = hayPrevio_ && std::bit_cast<std::uint64_t>(desde) == std::bit_cast<std::uint64_t>(xPrevio_);
        const ALaIzquierda antes = repetido ? previo_ : CargaALaIzquierda(carga_, desde);
        const ALaIzquierda aqui = CargaALaIzquierda(carga_, x);
        hayPrevio_ = true;
        xPrevio_ = x;
        previo_ = aqui;
        return {aqui.resultante, aqui.momento - antes.momento - (antes.resultante + aqui.resultante) / 2 * paso_};
    }

private:
    CargaTramo carga_;
    double paso_;
    bool hayPrevio_ = false;
    double xPrevio_ = 0;
    ALaIzquierda previo_;
};

// The steps of one load at the points 0, paso, .. (PasosEstaciones - 1) paso, in that order.
using PasosDeUnaCarga = std::array<PasoCarga, PasosEstaciones>;

// The steps of the loads of the bar before, by their place in its list. Bars of one length under
// one load are many in a structure: a load at the same place over the same step, bit for bit,
// takes the steps kept, which are what the same operations on the same values give again.
class PasosRecientes {
public:
    const PasosDeUnaCarga& De(std::size_t lugar, const CargaTramo& carga, double paso)
    {
        if (lugar >= guardados_.size())
            guardados_.resize(lugar + 1);
        Guardados& g = guardados_[lugar];
        if (!g.hay || !MismosBits(g.carga, carga) || !MismosBits(g.paso, paso)) {
            PasosDeCarga pasos(carga, paso);
            for (int k = 0; k < PasosEstaciones; ++k)
                g.pasos[static_cast<std::size_t>(k)] = pasos.En(k * paso);
            g.hay = true;
            g.carga = carga;
            g.paso = paso;
        }
        return g.pasos;
    }

private:
    static bool MismosBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }
    static bool MismosBits(const CargaTramo& a, const CargaTramo& b)
    {
        return a.Tipo == b.Tipo && MismosBits(a.a, b.a) && MismosBits(a.b, b.b) && MismosBits(a.p1, b.p1)
            && MismosBits(a.p2, b.p2);
    }

    struct Guardados {
        bool hay = false;
        CargaTramo carga;
        double paso = 0;
        PasosDeUnaCarga pasos{};
    };
    std::vector<Guardados> guardados_;
};

// The first of the points 0..PasosEstaciones of a bar of length L that lies at x or beyond it.
int PuntoDesde(double x, double L);

// The values of a plane element's bar at its 11 stations, every PuntosPorEstacion-th point from end
// i: five groups, each under the element's own name, in the order of the groups of the model's
// station block. Three of them every plane element has: the moment, the rotation and the elastic
// line (M, Giro, Flecha).
template <class T>
concept EstacionesDeBarra = T::Cantidad == PasosEstaciones / PuntosPorEstacion + 1 && std::is_aggregate_v<T>
    && sizeof(T) == 5 * sizeof(std::array<double, T::Cantidad>) && requires(T& est) {
           { est.M } -> std::same_as<std::array<double, T::Cantidad>&>;
           { est.Giro } -> std::same_as<std::array<double, T::Cantidad>&>;
           { est.Flecha } -> std::same_as<std::array<double, T::Cantidad>&>;
       };

// Moment, rotation and elastic line of a bar of length `largo` in one walk over its points
// 0..PasosEstaciones, largo / PasosEstaciones apart, each kept where it is read: in the M, Giro and
// Flecha of the stations `est`. The walk starts at end i with `momento` and `flecha` and no rotation;
// `momentoTras(k, momento)` is the moment at inner point k from the one before it, `momentoFinal`
// the moment at end j, and `giroTras(giro, momento, siguiente)` the rotation at the next point from
// the moments at both. The line is then turned rigidly about end i so that end j reaches its
// displacement `flechaFinal`, only at the stations, where it is read: every station's rotation
// takes the rigid rotation, the line between the ends its distance from end i times it, end i
// keeps its displacement and end j takes its own. Answers the rigid rotation.
template <EstacionesDeBarra Estaciones, class MomentoTras, class GiroTras>
double RecorreEstaciones(Estaciones& est, double momento, double flecha, double momentoFinal, double flechaFinal,
                         double largo, MomentoTras momentoTras, GiroTras giroTras)
{
    const double paso = largo / PasosEstaciones;
    double giro = 0;
    const auto avanza = [&](double siguiente) {
        const double giroSiguiente = giroTras(giro, momento, siguiente);
        flecha = flecha + (giro + giroSiguiente) / 2 * paso;
        giro = giroSiguiente;
        momento = siguiente;
    };
    const auto guarda = [&](int s) {
        const auto e = static_cast<std::size_t>(s);
        est.M[e] = momento;
        est.Giro[e] = giro;
        est.Flecha[e] = flecha;
    };
    guarda(0);
    for (int s = 1; s * PuntosPorEstacion <= PasosEstaciones; ++s) {
        const int ultimo = PuntosPorEstacion * s;
        for (int k = PuntosPorEstacion * (s - 1) + 1; k <= std::min(ultimo, PasosEstaciones - 1); ++k)
            avanza(momentoTras(k, momento));
        if (ultimo == PasosEstaciones)
            avanza(momentoFinal);
        guarda(s);
    }
    const double rigido = (flechaFinal - flecha) / largo;
    for (int s = 0; s < Estaciones::Cantidad; ++s) {
        const auto e = static_cast<std::size_t>(s);
        const int k = PuntosPorEstacion * s;
        est.Giro[e] += rigido;
        if (k > 0)
            est.Flecha[e] = k == PasosEstaciones ? flechaFinal : est.Flecha[e] + k * rigido * paso;
    }
    return rigido;
}

// b^n - a^n for n = 1..5: what the fixed-end quantities of a linear load over [a, b] integrate.
struct DiferenciasDePotencias {
    double D1 = 0, D2 = 0, D3 = 0, D4 = 0, D5 = 0;
};

// The differences for a and b. Bars of one length under one load follow each other in a
// calculation: the last pair asked on the calling thread, bit for bit, gives again what its powers
// gave, instead of taking them anew.
DiferenciasDePotencias PotenciasEntre(double a, double b);

// The cosine and sine of a load's direction. The loads of a calculation mostly share their
// direction: the last angle asked on the calling thread, bit for bit, gives again what it gave.
struct CosenoSeno {
    double c = 1, s = 0;
};
CosenoSeno CosenoYSeno(double alfa);

} // namespace shared
