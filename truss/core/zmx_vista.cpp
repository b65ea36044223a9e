/*
 * Answers the geometric and colour questions of a truss drawing from the model, without drawing
 * anything. Picking turns a drawing point back into a sampled line in model space and looks for
 * the nearest bar midpoint or node; without a projection it compares plan distances instead. The
 * axial-force classes are derived once from the envelope results, then map a force to a colour or
 * describe themselves as a legend. Bars and nodes are numbered from 1, which leaves 0 free to mean
 * that nothing was found.
 */
#include "truss/core/zmx_vista.h"

#include "structure/util/formatting.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace zmx {

namespace {

constexpr platform::TColor Rojo = platform::RGB(255, 0, 0);
constexpr platform::TColor Granate = platform::RGB(128, 0, 0);
constexpr platform::TColor Azul = platform::RGB(0, 0, 255);
constexpr platform::TColor AzulMarino = platform::RGB(0, 0, 128);

double Distancia(const shared::Punto3D& a, const shared::Punto3D& b)
{
    return std::sqrt((a.X - b.X) * (a.X - b.X) + (a.Y - b.Y) * (a.Y - b.Y) + (a.Z - b.Z) * (a.Z - b.Z));
}

// The s + 1 samples of the line of sight through (mx, my); none when the cosines leave it no form
// in X or the arithmetic gives no number.
std::optional<std::vector<shared::Punto3D>> Rayo(const TKantra& m, const shared::Proyeccion3D& p, double mx, double my,
                                                int s)
{
    // Both cosines are divisors below, c1 for y and c3 for z.
    if (p.c1 == 0 || p.c3 == 0)
        return std::nullopt;
    double xMin = 0, yMin = 0, zMin = 0, xMax = 0, yMax = 0, zMax = 0;
    m.Extremos(xMin, yMin, zMin, xMax, yMax, zMax);
    std::vector<shared::Punto3D> puntos;
    for (int i = 0; i <= s; ++i) {
        const double x = xMin + (xMax - xMin) * i / s;
        // Solves mx = x * c2 + y * c1 for y; the next line puts that y into my = (x * c1 - y * c2)
        // * c4 - z * c3 and solves for z. The order matters, as z needs y.
        const double y = mx / p.c1 - (x / p.c1) * p.c2;
        const double z = ((x * p.c1 - y * p.c2) * p.c4 - my) / p.c3;
        // A cosine close to zero can overflow the division. One bad sample discards the whole
        // line, and the search then reports index 0.
        if (!std::isfinite(y) || !std::isfinite(z))
            return std::nullopt;
        puntos.push_back({x, y, z});
    }
    return puntos;
}

// Of the points 1..n that `punto` places, the nearest to a sample of the line of sight (samples in
// the outer loop, the first strictly nearer wins) or, without a projection, to (mx, my) in the
// plan; with that distance. Index 0 when nothing is found.
std::pair<int, double> MasCercano(const TKantra& m, const shared::Proyeccion3D* proyeccion, double mx, double my,
                                  int muestras, int n, const std::function<shared::Punto3D(int)>& punto)
{
    // Also the farthest distance that can win: a point at or beyond it, or one whose distance is
    // NaN, is never chosen.
    double mejor = 9.9e10;
    int elegido = 0;
    if (!proyeccion) {
        for (int k = 1; k <= n; ++k) {
            const shared::Punto3D q = punto(k);
            const double d = std::hypot(q.X - mx, q.Y - my);
            if (d < mejor) {
                mejor = d;
                elegido = k;
            }
        }
        return {elegido, mejor};
    }
    const std::optional<std::vector<shared::Punto3D>> rayo = Rayo(m, *proyeccion, mx, my, muestras);
    if (!rayo)
        return {0, mejor};
    // Positions are worked out once per point, not once per sample, since the callback may have to
    // combine two nodes.
    std::vector<shared::Punto3D> puntos;
    for (int k = 1; k <= n; ++k)
        puntos.push_back(punto(k));
    for (const shared::Punto3D& r : *rayo)
        for (int k = 1; k <= n; ++k) {
            const double d = Distancia(puntos[std::size_t(k - 1)], r);
            if (d < mejor) {
                mejor = d;
                elegido = k;
            }
        }
    return {elegido, mejor};
}

shared::Punto3D NodoNoDeformado(const TKantra& m, int n) { return {m.NodoX[n], m.NodoY[n], m.NodoZ[n]}; }

} // namespace

ExtremosDibujo ExtremosProyectados(const TKantra& m, const shared::Proyeccion3D* proyeccion)
{
    double X0 = 0, Y0 = 0, Z0 = 0, X1 = 0, Y1 = 0, Z1 = 0;
    m.Extremos(X0, Y0, Z0, X1, Y1, Z1);
    if (!proyeccion)
        return {X0, X1, Y0, Y1};
    const shared::Proyeccion3D& p = *proyeccion;
    // The image of the low corner may lie to the right of or above that of the high one, so these
    // first bounds can be reversed. The list below repeats both corners for that reason: the loop
    // then puts minimum and maximum in order.
    ExtremosDibujo e{p.X(X0, Y0, Z0), p.X(X1, Y1, Z1), p.Y(X0, Y0, Z0), p.Y(X1, Y1, Z1)};
    const shared::Punto3D esquinas[] = {{X0, Y0, Z0}, {X1, Y1, Z1}, {X0, Y1, Z1},
                                       {X1, Y0, Z1}, {X1, Y0, Z0}, {X1, Y1, Z0}};
    for (const shared::Punto3D& c : esquinas) {
        e.XMin = std::min(e.XMin, p.X(c.X, c.Y, c.Z));
        e.XMax = std::max(e.XMax, p.X(c.X, c.Y, c.Z));
        e.YMin = std::min(e.YMin, p.Y(c.X, c.Y, c.Z));
        e.YMax = std::max(e.YMax, p.Y(c.X, c.Y, c.Z));
    }
    return e;
}

std::vector<int> OrdenaBarras(const TKantra& m, int n, const shared::Punto3D& vista)
{
    const shared::Punto3D ojo{vista.X, -vista.Y, vista.Z};
    // Indexed by bar number, so element 0 is unused.
    std::vector<double> D(static_cast<std::size_t>(n) + 1);
    for (int b = 1; b <= n; ++b) {
        const shared::Punto3D i = NodoNoDeformado(m, m.BarraI[b]), j = NodoNoDeformado(m, m.BarraJ[b]);
        D[std::size_t(b)] = Distancia(ojo, {(i.X + j.X) / 2, (i.Y + j.Y) / 2, (i.Z + j.Z) / 2});
    }
    std::vector<int> orden(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        orden[std::size_t(i)] = i + 1;
    // Each pass leaves the farthest remaining bar at place j. Ties are not kept in number order:
    // distances 2, 2, 3 for bars 1, 2, 3 give 3, 2, 1, because bar 1 is swapped to the end. A
    // stable sort would give 3, 1, 2 and paint the equal bars the other way round. Writing j + 1 <
    // size avoids unsigned wrap-around on an empty list.
    for (std::size_t j = 0; j + 1 < orden.size(); ++j)
        for (std::size_t k = j + 1; k < orden.size(); ++k)
            if (D[std::size_t(orden[k])] > D[std::size_t(orden[j])])
                std::swap(orden[j], orden[k]);
    return orden;
}

int BarraCercana(const TKantra& m, const shared::Proyeccion3D* proyeccion, double mx, double my, int n,
                 const PosicionNodo& posicion)
{
    // The ends come from the caller's positions, so the pick can follow a displaced drawing, while
    // the acceptance limit below uses the model's own bar length.
    const auto [barra, distancia] = MasCercano(m, proyeccion, mx, my, 50, n, [&](int b) {
        const shared::Punto3D i = posicion(m.BarraI[b]), j = posicion(m.BarraJ[b]);
        return shared::Punto3D{(i.X + j.X) / 2, (i.Y + j.Y) / 2, (i.Z + j.Z) / 2};
    });
    // A bar of length 6 is accepted up to a distance of 2, that limit included. Testing barra
    // first keeps LongBarra from being asked about bar 0.
    return barra > 0 && m.LongBarra(barra) / 3 >= distancia ? barra : 0;
}

int NodoCercano(const TKantra& m, const shared::Proyeccion3D* proyeccion, double mx, double my, int n)
{
    // The distance is taken to the 11 samples, not to the line between them, so changing their
    // number can change which node is picked.
    return MasCercano(m, proyeccion, mx, my, 10, n, [&](int k) { return NodoNoDeformado(m, k); }).first;
}

ClasesAxil ClasesAxil::DeEnvolvente(const TKantra& m, int n)
{
    // Starting from 0 keeps nMin at or below zero and nMax at or above it, even when all bars pull
    // the same way. If the reserved results do not cover the envelope slots and n bars, nothing is
    // read and all three limits come out 0.
    double nMin = 0, nMax = 0;
    const shared::ReservedCounts& r = m.ResReservados;
    if (r.slots >= m.HipEnvolventeMax() && r.bars >= n)
        for (int b = 1; b <= n; ++b) {
            nMin = std::min(nMin, m.ResBarra(m.HipEnvolventeMin(), b).N());
            nMax = std::max(nMax, m.ResBarra(m.HipEnvolventeMax(), b).N());
        }
    ClasesAxil c;
    // An envelope from -10 to 30 gives a threshold of 2 and limits of -5 and 15.
    c.Umbral = static_cast<float>((std::fabs(nMin) + std::fabs(nMax)) / 20);
    c.LimiteCompresion = static_cast<float>(nMin / 2);
    c.LimiteTraccion = static_cast<float>(nMax / 2);
    return c;
}

ClasesAxil ClasesAxil::DeVentana(const TKantra& m, int n)
{
    // DeEnvolvente leaves both tension colours at 0, so each public maker has to set them.
    ClasesAxil c = DeEnvolvente(m, n);
    c.traccionFuerte_ = Azul;
    c.traccionDebil_ = AzulMarino;
    return c;
}

ClasesAxil ClasesAxil::DeAnimacion(const TKantra& m, int n)
{
    ClasesAxil c = DeEnvolvente(m, n);
    c.Umbral = 1e-8f;
    c.traccionFuerte_ = AzulMarino;
    c.traccionDebil_ = Azul;
    return c;
}

platform::TColor ClasesAxil::Color(double N) const
{
    // The threshold goes first and overrides the other limits: for an envelope from -1 to 30 it is
    // 1.55, so every compression within the envelope is black. A force exactly at the threshold is
    // coloured, and one exactly at a strong limit still counts as weak.
    if (std::fabs(N) < Umbral)
        return platform::clBlack;
    if (N < 0)
        return N < LimiteCompresion ? Rojo : Granate;
    return N > LimiteTraccion ? traccionFuerte_ : traccionDebil_;
}

std::vector<ClasesAxil::ClaseLeyenda> ClasesAxil::Leyenda() const
{
    // The limits are halves of the envelope's ends, so doubling them recovers the ends, in single
    // precision.
    const double nMin = 2.0 * LimiteCompresion;
    const double nMax = 2.0 * LimiteTraccion;
    const double t = Umbral;
    auto rango = [](double a, double b) {
        return shared::FormatoReal("6.2", a) + "..." + shared::FormatoReal("6.2", b) + " [t]";
    };
    // For an envelope from -10 to 30 the ranges run -5 to -10, -2 to -5, 2 to -2, 2 to 15 and 15
    // to 30. The blues are written out in the window's order and not taken from the members, so
    // the list does not match the colours of DeAnimacion.
    return {{Rojo, rango(nMin / 2, nMin)},
            {Granate, rango(-t, nMin / 2)},
            {platform::RGB(1, 0, 0), rango(t, -t)},
            {AzulMarino, rango(t, nMax / 2)},
            {Azul, rango(nMax / 2, nMax)}};
}

} // namespace zmx
