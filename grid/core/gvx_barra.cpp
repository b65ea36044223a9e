/*
 * Holds the mechanics of a single grid bar: stiffness, fixed-end forces of its loads, end forces,
 * and shear, torsion, moment and rotation along its length. ResuelveCarga first turns a load
 * definition into lengths and factored values, which both FuerzasFijasCarga and Solicitaciones
 * then read. FactoresLiberacion supplies the factors that RigidezBarra and EsfuerzosBarra must
 * both receive, or the end forces would not match the stiffness that produced the displacements.
 * The end forces are the starting point for Solicitaciones.
 */
#include "grid/core/gvx_barra.h"

#include "structure/calc/carga_estaciones.h"
#include "structure/calc/liberacion_extremos.h"

#include <algorithm>
#include <cmath>

namespace gvx {

// Entries 1 to 10 multiply the bending terms of the stiffness; entry 0 is unused. Code 1 frees
// bending at end j: factor 5 turns 4EJ/L into 3EJ/L at end i, while factors 4, 7, 9 and 10 vanish.
// Code 2 is its mirror image, code 3 frees both ends and leaves no bending stiffness, and other
// codes keep the bar rigidly joined. crp then scales them all.
FactoresBarra FactoresLiberacion(int codigo, double crp)
{
    FactoresBarra f;
    switch (codigo) {
    case 1:
        f = {0, 0.25, 0.5, 0.25, 0, 0.75, 0.5, 0, 0.25, 0, 0};
        break;
    case 2:
        f = {0, 0.25, 0, 0.25, 0.5, 0, 0, 0, 0.25, 0.5, 0.75};
        break;
    case 3:
        f = {};
        break;
    default:
        f = {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
        break;
    }
    for (double& v : f)
        v *= crp;
    return f;
}

// Indices 1 to 3 are the deflection and two rotations of end i, 4 to 6 those of end j. Only the
// upper triangle is filled, from index 1, before MatrizSimetrica takes it. Torsion carries no
// release factor, so kt survives even with both ends freed. L must be above zero.
shared::MatrizBarra RigidezBarra(const Direccion& d, double EJ, double GJ, const FactoresBarra& f)
{
    const double L = d.L, c = d.c, s = d.s;
    const double k12 = 12 * EJ / (L * L * L), k6 = 6 * EJ / (L * L), k4 = 4 * EJ / L, k2 = 2 * EJ / L;
    const double kt = GJ / L;
    double k[7][7] = {};
    k[1][1] = f[1] * k12;
    k[1][2] = f[2] * k6 * s;
    k[1][3] = -f[2] * k6 * c;
    k[1][4] = -f[3] * k12;
    k[1][5] = f[4] * k6 * s;
    k[1][6] = -f[4] * k6 * c;
    k[2][2] = kt * c * c + f[5] * k4 * s * s;
    k[2][3] = (kt - f[5] * k4) * s * c;
    k[2][4] = -f[6] * k6 * s;
    k[2][5] = -kt * c * c + f[7] * k2 * s * s;
    k[2][6] = -(kt + f[7] * k2) * s * c;
    k[3][3] = f[5] * k4 * c * c + kt * s * s;
    k[3][4] = f[6] * k6 * c;
    k[3][5] = k[2][6];
    k[3][6] = -kt * s * s + f[7] * k2 * c * c;
    k[4][4] = f[8] * k12;
    k[4][5] = -f[9] * k6 * s;
    k[4][6] = f[9] * k6 * c;
    k[5][5] = kt * c * c + f[10] * k4 * s * s;
    k[5][6] = (kt - f[10] * k4) * s * c;
    k[6][6] = f[10] * k4 * c * c + kt * s * s;
    return shared::MatrizSimetrica(k);
}

CargaResuelta ResuelveCarga(const shared::DefinicionCarga& carga, double factor, const BarraCargada& barra)
{
    CargaResuelta r;
    r.Tipo = carga.Tipo;
    const double L = barra.d.L;
    // Positions arrive as percentages: 25 on a bar of 4 gives 1. The clamp keeps them on the bar.
    r.a = std::clamp(carga.Lon1 / 100 * L, 0.0, L);
    r.b = std::clamp(carga.Lon2 / 100 * L, 0.0, L);
    r.q1 = carga.Vqu1 * factor;
    r.q2 = carga.Vqu2 * factor;
    r.alfa = carga.Angulo;
    // A point moment is left out because its angle is not a direction here: it selects bending or
    // torsion.
    if (carga.Local && carga.Tipo != shared::MomentoPuntual)
        r.alfa += barra.angulo;
    return r;
}

double Intensidad(double q, double alfa, const BarraCargada& barra)
{
    // cos(alfa - theta) with cos theta = c and sin theta = s.
    const shared::CosenoSeno d = shared::CosenoYSeno(alfa);
    return q * (d.c * barra.d.c + d.s * barra.d.s);
}

namespace {

// Angles at or below this select torsion for a point moment, above it bending. Momento and
// Solicitaciones must use the same limit, or the fixed-end forces and the diagram would treat one
// load differently.
constexpr double AnguloNulo = 1e-8;

FuerzasFijas Repartida(const CargaResuelta& c, const BarraCargada& barra)
{
    FuerzasFijas r;
    const double L = barra.d.L, a = c.a, b = c.b;
    // A distributed load over no length has no resultant (the model refuses one).
    if (!(b > a))
        return r;
    const double p1 = Intensidad(c.q1, c.alfa, barra), p2 = Intensidad(c.q2, c.alfa, barra);
    // Rewrites the load as p0 + m x measured from end i. With a = 1, b = 3, p1 = 2 and p2 = 6, m
    // is 2 and p0 is 0, which gives back 2 and 6 at the two places.
    const double m = (p2 - p1) / (b - a);
    const double p0 = (p1 * b - p2 * a) / (b - a);
    const auto [D1, D2, D3, D4, D5] = shared::PotenciasEntre(a, b);
    const double L2 = L * L, L3 = L2 * L;
    r.F1 = m / 20 * (10 * D2 - 15 * D4 / L2 + 8 * D5 / L3) + p0 / 2 * (2 * D1 - 2 * D3 / L2 + D4 / L3);
    r.F2 = m / 20 * (-15 * D4 / L2 + 8 * D5 / L3) + p0 / 2 * (-2 * D3 / L2 + D4 / L3);
    r.F3 = m / 30 * (-10 * D3 + 15 * D4 / L - 6 * D5 / L2) + p0 / 12 * (-6 * D2 + 8 * D3 / L - 3 * D4 / L2);
    r.F4 = m / 20 * (-5 * D4 / L + 4 * D5 / L2) + p0 / 12 * (-4 * D3 / L + 3 * D4 / L2);
    return r;
}

FuerzasFijas Puntual(const CargaResuelta& c, const BarraCargada& barra)
{
    FuerzasFijas r;
    const double L = barra.d.L, a = c.a, L3 = L * L * L;
    const double P = Intensidad(c.q1, c.alfa, barra);
    // With L = 4, a = 1 and P = 16 these give 13.5, -2.5, -9 and -3. F2 is negative here, as in
    // Repartida, until FuerzasFijasCarga turns its sign.
    r.F1 = P * (L - a) * (L - a) * (L + 2 * a) / L3;
    r.F2 = -P * a * a * (3 * L - 2 * a) / L3;
    r.F3 = -P * a * (L - a) * (L - a) / (L * L);
    r.F4 = -P * a * a * (L - a) / (L * L);
    return r;
}

FuerzasFijas Momento(const CargaResuelta& c, const BarraCargada& barra)
{
    FuerzasFijas r;
    const double L = barra.d.L, a = c.a, M = c.q1;
    if (c.alfa > AnguloNulo) {
        r.F1 = r.F2 = 6 * M * a * (L - a) / (L * L * L);
        r.F3 = -M * (4 * L * a - 3 * a * a - L * L) / (L * L);
        r.F4 = M * (4 * L * (L - a) - 3 * (L - a) * (L - a) - L * L) / (L * L);
    } else {
        // The torque is shared in inverse proportion to the distance from each end: 8 at 1 on a
        // bar of 4 gives -6 and -2.
        r.T1 = -M * (L - a) / L;
        r.T2 = -M * a / L;
    }
    return r;
}

FuerzasFijas Temperatura(const CargaResuelta& c, const BarraCargada& barra)
{
    FuerzasFijas r;
    // The calculation refuses a temperature load on a section without depth before it gets here.
    if (barra.canto > 0)
        r.F3 = r.F4 = (c.q1 - c.q2) * barra.cT * barra.E * barra.J / barra.canto;
    return r;
}

} // namespace

FuerzasFijas FuerzasFijasCarga(const CargaResuelta& carga, const BarraCargada& barra)
{
    FuerzasFijas r;
    switch (carga.Tipo) {
    case shared::CargaUniforme:
    case shared::CargaTrapecial:
        r = Repartida(carga, barra);
        break;
    case shared::CargaPuntual:
        r = Puntual(carga, barra);
        break;
    case shared::MomentoPuntual:
        r = Momento(carga, barra);
        break;
    case shared::CargaTemperatura:
        r = Temperatura(carga, barra);
        break;
    default:
        return {};
    }
    const double crp = barra.crp;
    // The release correction gets the moments before crp and F2 with the sign the load formulas
    // give it, so the scaling and the change of sign have to follow. T1 and T2 are not touched,
    // just as torsion has no factor in the stiffness.
    shared::CorrigePorLiberacion(barra.Liberacion, barra.d.L, crp, r.F1, r.F2, r.F3, r.F4);
    r.F3 *= crp;
    r.F4 *= crp;
    r.F2 = -r.F2;
    return r;
}

// Multiplies the stiffness of RigidezBarra by the displacements without forming the matrix: psi is
// the bending rotation and phi the twist, both projected on the bar. fijos holds shear, torsion
// and moment of end i, then of end j. Signs differ between ends to give internal forces: with no
// displacements, fixed shears of 5 and 5 become Vi = 5 and Vj = -5.
Extremos EsfuerzosBarra(const Direccion& d, double EJ, double GJ, const FactoresBarra& f,
    const std::array<double, 3>& ui, const std::array<double, 3>& uj, const std::array<double, 6>& fijos)
{
    const double L = d.L, c = d.c, s = d.s;
    const double k12 = 12 * EJ / (L * L * L), k6 = 6 * EJ / (L * L), k4 = 4 * EJ / L, k2 = 2 * EJ / L;
    const double kt = GJ / L;
    const double wi = ui[0], wj = uj[0];
    const double psiI = s * ui[1] - c * ui[2], psiJ = s * uj[1] - c * uj[2];
    const double phiI = c * ui[1] + s * ui[2], phiJ = c * uj[1] + s * uj[2];
    Extremos x;
    x.Vi = fijos[0] - (k12 * (f[1] * wi - f[3] * wj) + k6 * (f[2] * psiI + f[4] * psiJ));
    x.Mi = fijos[2] - (k6 * (f[2] * wi - f[6] * wj) + k4 * f[5] * psiI + k2 * f[7] * psiJ);
    x.Vj = (k12 * (f[8] * wj - f[3] * wi) - k6 * (f[6] * psiI + f[9] * psiJ)) - fijos[3];
    x.Mj = fijos[5] + (k6 * (f[4] * wi - f[9] * wj) + k4 * f[10] * psiJ + k2 * f[7] * psiI);
    x.Ti = kt * (phiJ - phiI) + fijos[1];
    x.Tj = kt * (phiJ - phiI) + fijos[4];
    return x;
}

constexpr int Pasos = shared::PasosEstaciones;
using shared::PuntosPorEstacion;

Estaciones Solicitaciones(const Extremos& extremos, const BarraCargada& barra, double wi, double wj,
    const std::vector<CargaResuelta>& cargas, shared::PasosRecientes& recientes)
{
    // Q and T hold values at the points, while X holds what must be added to the moment on
    // arriving at each point beyond the shear's share.
    std::array<double, Pasos + 1> X{}, Q, T;
    const double L = barra.d.L, dx = L / Pasos;
    for (int k = 0; k < Pasos; ++k) {
        Q[k] = extremos.Vi;
        T[k] = extremos.Ti;
    }
    // The last point takes the end force directly, and the load loops stop short of it so that the
    // load is not subtracted twice.
    Q[Pasos] = extremos.Vj;
    T[Pasos] = extremos.Tj;
    double kappa = 0;
    for (std::size_t lugar = 0; lugar < cargas.size(); ++lugar) {
        const CargaResuelta& c = cargas[lugar];
        switch (c.Tipo) {
        case shared::CargaUniforme:
        case shared::CargaTrapecial:
        case shared::CargaPuntual: {
            // The shear at every point takes the load before it exactly, wherever the load begins
            // and ends between the points, and so does the moment.
            const double p1 = Intensidad(c.q1, c.alfa, barra);
            const double p2 = c.Tipo == shared::CargaTrapecial ? Intensidad(c.q2, c.alfa, barra) : p1;
            const shared::PasosDeUnaCarga& pasos = recientes.De(lugar, shared::CargaTramo{c.Tipo, c.a, c.b, p1, p2}, dx);
            for (int k = 0; k < Pasos; ++k) {
                const shared::PasoCarga& paso = pasos[static_cast<std::size_t>(k)];
                Q[k] -= paso.resultante;
                X[k] += paso.momentoFaltante;
            }
            break;
        }
        case shared::MomentoPuntual:
            if (c.alfa > AnguloNulo) {
                // From the first point at or beyond the moment's own place, not the nearest one,
                // which may lie before it.
                if (const int k0 = shared::PuntoDesde(c.a, L); k0 <= Pasos)
                    X[k0] += c.q1;
            } else {
                // A torque acts beyond its place as a point force does; the torsion moment is
                // read only at the stations.
                const shared::CargaTramo torsor{shared::CargaPuntual, c.a, c.a, c.q1, c.q1};
                for (int k = 0; k < Pasos; k += PuntosPorEstacion)
                    T[k] += shared::CargaALaIzquierda(torsor, k * dx).resultante;
            }
            break;
        case shared::CargaTemperatura:
            // A temperature load bends the whole bar evenly and leaves shear untouched, so a
            // single sum serves all the points.
            if (barra.canto > 0)
                kappa += (c.q1 - c.q2) * barra.cT / barra.canto;
            break;
        default:
            break;
        }
    }
    const double EJ = barra.E * barra.J;
    Estaciones est;
    // The moment falls by the mean shear times dx: shears of 10 and 8 over 0.5 take off 4.5. That
    // step reads Q[k - 1], so it cannot serve point 0, and X[0] goes into the starting moment
    // instead. Taking X[Pasos] from Mj gives the moment just before one applied at end j. A bar
    // with no EJ turns only through kappa, which avoids dividing by zero.
    const double g = shared::RecorreEstaciones(
        est, extremos.Mi + X[0], wi, extremos.Mj - X[Pasos], wj, L,
        [&](int k, double momento) { return momento + X[k] - (Q[k] + Q[k - 1]) / 2 * dx; },
        [&](double giro, double momento, double siguiente) {
            return giro + (EJ > 0 ? (siguiente + momento) / 2 * dx / EJ : 0.0) + kappa * dx;
        });
    // At end i the rotation is the rigid one itself: added to zero, a negative zero would turn positive.
    est.Giro[0] = g;
    for (int s = 0; s < Estaciones::Cantidad; ++s) {
        const auto i = static_cast<std::size_t>(s);
        // Stations are a subset of the points, and torsion from point torques was added at these
        // indices only.
        const int k = PuntosPorEstacion * s;
        est.Q[i] = Q[k];
        est.T[i] = T[k];
    }
    return est;
}

} // namespace gvx
