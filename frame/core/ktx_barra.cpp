/*
 * Carries one plane-frame bar through the stiffness method. The factors of its end releases shape
 * the stiffness matrix, each load is resolved and turned into fixed-end quantities, and the solved
 * displacements then give the end forces and the station values. The functions hold no state; what
 * passes from one bar to the next is the step memory the caller hands in. Loads must be resolved
 * first, and the stiffness and the end forces need the same direction, products and factors, or
 * the joints would not balance.
 */
#include "frame/core/ktx_barra.h"

#include "structure/calc/carga_estaciones.h"
#include "structure/calc/liberacion_extremos.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ktx {

// Each factor multiplies the coefficient of a bar fixed at both ends. With code 1, 12 x 0.25, 6 x
// 0.5 and 4 x 0.75 all become 3, the coefficient of a bar hinged at j, and the terms of the
// rotation at j vanish; code 2 mirrors it. A code outside 1 to 3 leaves both ends fixed.
FactoresBarra FactoresLiberacion(int codigo, double crp)
{
    FactoresBarra f;
    switch (codigo) {
    case 1:
        f = {0.25, 0.5, 0, 0.75, 0, 0};
        break;
    case 2:
        f = {0.25, 0, 0.5, 0, 0, 0.75};
        break;
    case 3:
        f = {0, 0, 0, 0, 0, 0};
        break;
    default:
        break;
    }
    // CRP scales the bending terms alone; the axial stiffness EF / L does not take it.
    f.f12 *= crp;
    f.f6i *= crp;
    f.f6j *= crp;
    f.f4i *= crp;
    f.f2 *= crp;
    f.f4j *= crp;
    return f;
}

// Index 0 stays unused so that the indices are the degrees of freedom 1 to 6. Just the diagonal
// and the terms above it are written here. L must be above zero, since every term divides by it.
shared::MatrizBarra RigidezBarra(const Direccion& d, double EF, double EJ, const FactoresBarra& f)
{
    const double L = d.L, c = d.c, s = d.s;
    const double L2 = L * L, L3 = L2 * L;
    double k[7][7] = {};
    k[1][1] = EF * c * c / L + 12 * EJ * f.f12 * s * s / L3;
    k[1][2] = c * s * (EF / L - 12 * EJ * f.f12 / L3);
    k[2][2] = EF * s * s / L + 12 * EJ * f.f12 * c * c / L3;
    // End j repeats the translation terms of end i and the cross terms are their negatives, so
    // moving both ends alike produces no force.
    k[4][4] = k[1][1];
    k[1][4] = -k[1][1];
    k[4][5] = k[1][2];
    k[1][5] = -k[1][2];
    k[2][4] = -k[1][2];
    k[5][5] = k[2][2];
    k[2][5] = -k[2][2];
    k[1][3] = -6 * EJ * f.f6i * s / L2;
    k[2][3] = 6 * EJ * f.f6i * c / L2;
    k[3][4] = 6 * EJ * f.f6i * s / L2;
    k[3][5] = -6 * EJ * f.f6i * c / L2;
    k[1][6] = -6 * EJ * f.f6j * s / L2;
    k[2][6] = 6 * EJ * f.f6j * c / L2;
    k[4][6] = 6 * EJ * f.f6j * s / L2;
    k[5][6] = -6 * EJ * f.f6j * c / L2;
    k[3][3] = 4 * EJ * f.f4i / L;
    k[3][6] = 2 * EJ * f.f2 / L;
    k[6][6] = 4 * EJ * f.f4j / L;
    return shared::MatrizSimetrica(k);
}

// Positions arrive as percentages and leave as lengths from end i: Lon1 = 25 on a bar of length 4
// gives a = 1.
CargaResuelta ResuelveCarga(const DefinicionCarga& carga, double factor, const BarraCargada& barra)
{
    CargaResuelta r;
    r.Tipo = carga.Tipo;
    // Positions outside the bar would place the load, and its station, off the bar: they are
    // brought to the nearer end.
    r.a = std::clamp(carga.Lon1 / 100 * barra.L, 0.0, barra.L);
    r.b = std::clamp(carga.Lon2 / 100 * barra.L, 0.0, barra.L);
    r.q1 = factor * carga.Vqu1;
    r.q2 = factor * carga.Vqu2;
    // A local load has its angle measured from the bar, so a local angle of 0 stays wholly
    // transverse however the bar is inclined.
    r.alfa = carga.Angulo + (carga.Local ? barra.angulo0 : 0.0);
    // Each intensity must travel with its own position: 80 % and 20 % of a bar of length 10 with
    // values 1 and 3 become a = 2, b = 8 with values 3 and 1.
    if ((r.Tipo == CargaUniforme || r.Tipo == CargaTrapecial) && r.b < r.a) {
        std::swap(r.a, r.b);
        std::swap(r.q1, r.q2);
    }
    return r;
}

// This equals q sin(bar angle - alfa), so a horizontal bar takes nothing axially from a load with
// alfa = 0 and the whole of q transversely.
double ComponenteAxial(double q, double alfa, const BarraCargada& barra)
{
    const shared::CosenoSeno d = shared::CosenoYSeno(alfa);
    return q * (d.c * barra.s0 - d.s * barra.c0);
}

double ComponenteTransversal(double q, double alfa, const BarraCargada& barra)
{
    const shared::CosenoSeno d = shared::CosenoYSeno(alfa);
    return q * (d.c * barra.c0 + d.s * barra.s0);
}

namespace {

// Quantities before the release corrections; T is the transverse quantity of end j with the sign
// of the integrals, Vj = -T at the end.
struct Crudas {
    double Ai = 0, Vi = 0, Mi = 0, Aj = 0, T = 0, Mj = 0;
};

// Writes the transverse load as the line m x + k between a and b and integrates it in closed form
// for a bar fixed at both ends. A uniform 2 over a whole bar of length 6 gives Vi = 6, T = -6 and
// Mi = Mj = -6.
Crudas Repartida(const CargaResuelta& c, const BarraCargada& barra)
{
    Crudas r;
    const double L = barra.L, a = c.a, b = c.b;
    const double D = b - a;
    // A distributed load over no length has no resultant.
    if (!(D > 0))
        return r;
    const double pa1 = ComponenteAxial(c.q1, c.alfa, barra), pa2 = ComponenteAxial(c.q2, c.alfa, barra);
    const double pt1 = ComponenteTransversal(c.q1, c.alfa, barra), pt2 = ComponenteTransversal(c.q2, c.alfa, barra);
    if (c.q1 + c.q2 != 0) {
        // Distance from end i to the load's centroid, by which the axial resultant is shared
        // between the ends. Values 0 and 3 over a whole bar of length 6 give xc = 6 - 2 = 4, so
        // end j takes two thirds.
        const double xc = b - D / 3 * (2 * c.q1 + c.q2) / (c.q1 + c.q2);
        r.Ai = (pa1 + pa2) / 2 * D * (1 - xc / L);
        r.Aj = (pa1 + pa2) / 2 * D * xc / L;
    }
    const double m = (pt2 - pt1) / D;
    const double k = (pt1 * b - pt2 * a) / D;
    const auto [D1, D2, D3, D4, D5] = shared::PotenciasEntre(a, b);
    const double L2 = L * L, L3 = L2 * L;
    r.Vi = (10 * D2 - 15 * D4 / L2 + 8 * D5 / L3) * m / 20 + (2 * D1 - 2 * D3 / L2 + D4 / L3) * k / 2;
    r.T = (-15 * D4 / L2 + 8 * D5 / L3) * m / 20 + (-2 * D3 / L2 + D4 / L3) * k / 2;
    r.Mi = (-10 * D3 + 15 * D4 / L - 6 * D5 / L2) * m / 30 + (-6 * D2 + 8 * D3 / L - 3 * D4 / L2) * k / 12;
    r.Mj = (-5 * D4 / L + 4 * D5 / L2) * m / 20 + (-4 * D3 / L + 3 * D4 / L2) * k / 12;
    return r;
}

// P = 8 at the middle of a bar of length 4 gives Vi = 4, T = -4 and Mi = Mj = -4, that is PL / 8.
// A load right at an end goes wholly to that end and leaves no moments.
Crudas Puntual(const CargaResuelta& c, const BarraCargada& barra)
{
    Crudas r;
    const double L = barra.L, a = c.a, L3 = L * L * L;
    const double P = ComponenteTransversal(c.q1, c.alfa, barra);
    const double pa = ComponenteAxial(c.q1, c.alfa, barra);
    r.Ai = pa * (1 - a / L);
    r.Aj = pa * a / L;
    r.Vi = P * (L - a) * (L - a) * (L + 2 * a) / L3;
    r.T = -P * a * a * (L + 2 * (L - a)) / L3;
    r.Mi = -P * a * (L - a) * (L - a) / (L * L);
    r.Mj = -P * a * a * (L - a) / (L * L);
    return r;
}

// Here q1 is the moment itself, and alfa is not read. Vi and T come out equal, so the end forces
// form a couple: 8 at the middle of a bar of length 4 gives Vi = T = 3, Mi = -2 and Mj = 2.
Crudas Momento(const CargaResuelta& c, const BarraCargada& barra)
{
    Crudas r;
    const double L = barra.L, a = c.a, M0 = c.q1, L3 = L * L * L;
    r.Vi = 6 * M0 * (a * L - a * a) / L3;
    r.T = 6 * M0 * (L * (L - a) - (L - a) * (L - a)) / L3;
    r.Mi = -M0 * (4 * L * a - 3 * a * a - L * L) / (L * L);
    r.Mj = M0 * (4 * L * (L - a) - 3 * (L - a) * (L - a) - L * L) / (L * L);
    return r;
}

// The mean of the two temperatures strains the bar along its axis and their difference bends it.
// The curvature is the same all along, so no transverse force arises.
Crudas Temperatura(const CargaResuelta& c, const BarraCargada& barra)
{
    Crudas r;
    r.Aj = (c.q1 + c.q2) * barra.cT / 2 * barra.E * barra.F;
    r.Ai = -r.Aj;
    // (t1 - t2) cT / h x J x E tends to 0 with J (h = sqrt(12 J / F)); a section without bending
    // stiffness takes no thermal moment.
    if (barra.J > 0 && barra.F > 0) {
        // Depth of the rectangle with this area and inertia: F = 0.15 and J = 0.003125 give
        // sqrt(0.25) = 0.5. Solicitaciones uses the same depth for its thermal curvature, and the
        // two must agree.
        const double h = std::sqrt(12 * barra.J / barra.F);
        r.Mi = r.Mj = (c.q1 - c.q2) * barra.cT / h * barra.J * barra.E;
    }
    return r;
}

} // namespace

FuerzasFijas FuerzasFijasCarga(const CargaResuelta& carga, const BarraCargada& barra)
{
    Crudas r;
    switch (carga.Tipo) {
    case CargaUniforme:
    case CargaTrapecial:
        r = Repartida(carga, barra);
        break;
    case CargaPuntual:
        r = Puntual(carga, barra);
        break;
    case MomentoPuntual:
        r = Momento(carga, barra);
        break;
    case CargaTemperatura:
        r = Temperatura(carga, barra);
        break;
    default:
        return {};
    }
    const double crp = barra.crp;
    // The correction takes T with the sign of the integrals and the moments before CRP, so the
    // change of sign to Vj and the scaling have to come after it.
    shared::CorrigePorLiberacion(barra.Liberacion, barra.L, crp, r.Vi, r.T, r.Mi, r.Mj);
    return {r.Ai, r.Vi, crp * r.Mi, r.Aj, -r.T, crp * r.Mj};
}

Extremos EsfuerzosBarra(const Direccion& d, double EF, double EJ, const FactoresBarra& f,
                        const std::array<double, 3>& ui, const std::array<double, 3>& uj,
                        const std::array<double, 6>& fijos)
{
    const double L = d.L;
    const double dX = uj[0] - ui[0], dY = uj[1] - ui[1];
    // Elongation of the bar; dv below is the movement of end j across the bar relative to end i.
    const double e = d.c * dX + d.s * dY;
    const double dv = -d.s * dX + d.c * dY;
    const double ri = ui[2], rj = uj[2];
    const double k1 = EF / L, k12 = 12 * EJ / (L * L * L), k6 = 6 * EJ / (L * L), k4 = 4 * EJ / L,
                 k2 = 2 * EJ / L;
    Extremos x;
    x.Ni = k1 * e + fijos[0];
    x.Nj = k1 * e + fijos[3];
    // A rigid turn r gives dv = r L and ri = rj = r, and the terms cancel: 12 - 6 - 6 with fixed
    // ends, 3 - 3 with one hinge. Changing one factor or sign alone would make shear out of pure
    // motion.
    const double q = k12 * f.f12 * dv - k6 * (f.f6i * ri + f.f6j * rj);
    x.Qi = q + fijos[1];
    x.Qj = q + fijos[4];
    // Carga in ktx_calc.cpp negates the quantities of end j, hence the opposite signs of the last
    // terms here: fixed-end moments of -6 at both ends give Mi = Mj = 6 when nothing moves.
    x.Mi = k6 * f.f6i * dv - k4 * f.f4i * ri - k2 * f.f2 * rj - fijos[2];
    x.Mj = -k6 * f.f6j * dv + k2 * f.f2 * ri + k4 * f.f4j * rj + fijos[5];
    return x;
}

constexpr int Pasos = shared::PasosEstaciones;
using shared::PuntosPorEstacion;

Estaciones Solicitaciones(const Extremos& extremos, const BarraCargada& barra, double vi, double vj,
                          const std::vector<CargaResuelta>& cargas, shared::PasosRecientes& recientes)
{
    // Points 1..51 at (p - 1) w; index 0 unused.
    constexpr int P = Pasos + 1;
    std::array<double, P + 1> S, N, A{};
    const double L = barra.L, w = L / Pasos;
    for (int p = 1; p <= Pasos; ++p) {
        S[p] = extremos.Qi;
        N[p] = extremos.Ni;
    }
    // The last point takes the forces of end j directly and the load loops below stop before it,
    // so the last station matches the end forces without summed rounding.
    S[P] = extremos.Qj;
    N[P] = extremos.Nj;
    // Thermal curvature summed over the loads. It turns the sections without any moment, so it
    // enters the rotations alone.
    double kt = 0;
    for (std::size_t lugar = 0; lugar < cargas.size(); ++lugar) {
        const CargaResuelta& c = cargas[lugar];
        double pt1 = ComponenteTransversal(c.q1, c.alfa, barra), pt2 = ComponenteTransversal(c.q2, c.alfa, barra);
        double pa1 = ComponenteAxial(c.q1, c.alfa, barra), pa2 = ComponenteAxial(c.q2, c.alfa, barra);
        switch (c.Tipo) {
        case CargaUniforme:
            pt2 = pt1;
            pa2 = pa1;
            [[fallthrough]];
        case CargaTrapecial:
        case CargaPuntual: {
            // Shear and axial force at every point take the load before it exactly, wherever the
            // load begins and ends between the points, and so do the moments. The moments need
            // the shear at every point; the axial force is read only at the stations.
            const shared::CargaTramo transversal{c.Tipo, c.a, c.b, pt1, pt2}, axial{c.Tipo, c.a, c.b, pa1, pa2};
            const shared::PasosDeUnaCarga& pasos = recientes.De(lugar, transversal, w);
            // The walk takes the mean shear of each step; A carries the part of the moment which
            // that mean misses when the load varies, begins or ends inside a step.
            for (int p = 1; p <= Pasos; ++p) {
                const shared::PasoCarga& paso = pasos[static_cast<std::size_t>(p - 1)];
                S[p] -= paso.resultante;
                A[p] += paso.momentoFaltante;
            }
            for (int p = 1; p <= Pasos; p += PuntosPorEstacion)
                N[p] -= shared::CargaALaIzquierda(axial, (p - 1) * w).resultante;
            break;
        }
        case MomentoPuntual:
            // At the first point at or beyond the moment's own place, not the nearest one, which
            // may lie before it.
            if (const int p = shared::PuntoDesde(c.a, L) + 1; p <= P)
                A[p] += c.q1;
            break;
        case CargaTemperatura:
            if (barra.J > 0 && barra.F > 0)
                kt += (c.q1 - c.q2) * barra.cT / std::sqrt(12 * barra.J / barra.F);
            break;
        default:
            break;
        }
    }
    // A bar without bending stiffness keeps its chord.
    const double EJ = barra.E * barra.J;
    // A moment placed at end i lands on point 1, which no step leads into, so A[1] joins the
    // starting moment.
    Estaciones est;
    // Point k of the walk is point k + 1 here.
    shared::RecorreEstaciones(
        est, extremos.Mi + A[1], vi, extremos.Mj - A[P], vj, L,
        [&](int k, double momento) { return A[k + 1] + momento - (S[k] + S[k + 1]) / 2 * w; },
        [&](double giro, double momento, double siguiente) {
            // Mean moment over the step divided by EJ: moments 4 and 6 with w = 0.1 and EJ = 1000
            // add 0.0005 to the rotation.
            return giro + (EJ > 0 ? (momento + siguiente) / 2 * w / EJ + kt * w : 0.0);
        });
    for (int s = 0; s < Estaciones::Cantidad; ++s) {
        const auto e = static_cast<std::size_t>(s);
        // With 50 steps and 11 stations, station 0 is point 1, station 1 is point 6 and station 10
        // is point 51.
        const int p = PuntosPorEstacion * s + 1;
        est.Q[e] = S[p];
        est.N[e] = N[p];
    }
    return est;
}

} // namespace ktx
