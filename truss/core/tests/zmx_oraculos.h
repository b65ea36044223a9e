#pragma once

#include "truss/core/zmx_base.h"

#include <array>
#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

// Solutions of a truss computed here without the program's solver: joint equilibrium of a
// statically determinate truss, virtual work for its displacements, and a dense stiffness solve.
namespace oraculo {

using Matriz = std::vector<std::vector<double>>;

// Gauss elimination with partial pivoting of a dense square system.
inline std::vector<double> Resuelve(Matriz A, std::vector<double> b)
{
    const std::size_t n = b.size();
    for (std::size_t c = 0; c < n; ++c) {
        std::size_t p = c;
        for (std::size_t r = c + 1; r < n; ++r)
            if (std::fabs(A[r][c]) > std::fabs(A[p][c]))
                p = r;
        if (std::fabs(A[p][c]) < 1e-12)
            throw std::runtime_error("singular system");
        std::swap(A[p], A[c]);
        std::swap(b[p], b[c]);
        for (std::size_t r = c + 1; r < n; ++r) {
            const double f = A[r][c] / A[c][c];
            for (std::size_t k = c; k < n; ++k)
                A[r][k] -= f * A[c][k];
            b[r] -= f * b[c];
        }
    }
    std::vector<double> x(n);
    for (std::size_t i = n; i-- > 0;) {
        double s = b[i];
        for (std::size_t k = i + 1; k < n; ++k)
            s -= A[i][k] * x[k];
        x[i] = s / A[i][i];
    }
    return x;
}

inline std::array<double, 3> Posicion(const zmx::TKantra& m, int k)
{
    return {m.NodoX[k], m.NodoY[k], m.NodoZ[k]};
}

// Unit vector of bar b pointing from node k to its other end.
inline std::array<double, 3> HaciaElOtroExtremo(const zmx::TKantra& m, int b, int k)
{
    const int otro = m.BarraI[b] == k ? m.BarraJ[b] : m.BarraI[b];
    const auto p = Posicion(m, k), q = Posicion(m, otro);
    const double L = m.LongBarra(b);
    return {(q[0] - p[0]) / L, (q[1] - p[1]) / L, (q[2] - p[2]) / L};
}

struct Equilibrio {
    std::vector<double> N;                  // bar b at N[b - 1]
    std::vector<std::array<double, 3>> R;   // restraint r at R[r - 1]
};

// Method of joints for a statically determinate truss: at every node the bar forces (tension
// pulling towards the other end), the reactions of its restrained directions and the loads
// P[k - 1] balance. Bars plus restrained directions must equal three equations per node.
inline Equilibrio MetodoDeLosNudos(const zmx::TKantra& m, const std::vector<std::array<double, 3>>& P)
{
    const int nb = m.NumBarras;
    std::vector<std::pair<int, int>> reacciones; // (restraint, axis)
    for (int r = 1; r <= m.NumApoyos; ++r)
        for (int a = 0; a < 3; ++a)
            if (m.ApoyoCod[r] & (4 >> a))
                reacciones.push_back({r, a});
    const std::size_t n = static_cast<std::size_t>(3 * m.NumNodos);
    if (static_cast<std::size_t>(nb) + reacciones.size() != n)
        throw std::logic_error("not a statically determinate truss");
    Matriz A(n, std::vector<double>(n, 0.0));
    std::vector<double> b(n, 0.0);
    for (int k = 1; k <= m.NumNodos; ++k)
        for (int a = 0; a < 3; ++a)
            b[static_cast<std::size_t>(3 * (k - 1) + a)] = -P[static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(a)];
    for (int j = 1; j <= nb; ++j)
        for (int k : {int(m.BarraI[j]), int(m.BarraJ[j])}) {
            const auto e = HaciaElOtroExtremo(m, j, k);
            for (int a = 0; a < 3; ++a)
                A[static_cast<std::size_t>(3 * (k - 1) + a)][static_cast<std::size_t>(j - 1)] = e[static_cast<std::size_t>(a)];
        }
    for (std::size_t u = 0; u < reacciones.size(); ++u) {
        const auto [r, a] = reacciones[u];
        A[static_cast<std::size_t>(3 * (m.ApoyoNodo[r] - 1) + a)][static_cast<std::size_t>(nb) + u] = 1.0;
    }
    const std::vector<double> x = Resuelve(A, b);
    Equilibrio eq;
    eq.N.assign(x.begin(), x.begin() + nb);
    eq.R.assign(static_cast<std::size_t>(m.NumApoyos), {0, 0, 0});
    for (std::size_t u = 0; u < reacciones.size(); ++u)
        eq.R[static_cast<std::size_t>(reacciones[u].first - 1)][static_cast<std::size_t>(reacciones[u].second)] =
            x[static_cast<std::size_t>(nb) + u];
    return eq;
}

// Displacement of node k along axis a of a statically determinate truss by virtual work: the sum
// over the bars of N n L / EF, n being the forces of a unit load at k along a.
inline double TrabajoVirtual(const zmx::TKantra& m, const Equilibrio& real, int k, int a, double EF)
{
    std::vector<std::array<double, 3>> unidad(static_cast<std::size_t>(m.NumNodos), {0, 0, 0});
    unidad[static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(a)] = 1.0;
    const Equilibrio virtual_ = MetodoDeLosNudos(m, unidad);
    double d = 0;
    for (int b = 1; b <= m.NumBarras; ++b)
        d += real.N[static_cast<std::size_t>(b - 1)] * virtual_.N[static_cast<std::size_t>(b - 1)] * m.LongBarra(b) / EF;
    return d;
}

// Displacements of every node by a dense stiffness solve: restrained directions are left out of
// the system, springs added to their diagonal. u[k - 1] are the three translations of node k.
inline std::vector<std::array<double, 3>> RigidezDensa(const zmx::TKantra& m, double EF,
    const std::vector<std::array<double, 3>>& P)
{
    const std::size_t n = static_cast<std::size_t>(3 * m.NumNodos);
    std::vector<bool> fijo(n, false);
    Matriz K(n, std::vector<double>(n, 0.0));
    for (int b = 1; b <= m.NumBarras; ++b) {
        const int i = m.BarraI[b], j = m.BarraJ[b];
        const auto e = HaciaElOtroExtremo(m, b, i);
        const double k = EF / m.LongBarra(b);
        for (int a = 0; a < 3; ++a)
            for (int c = 0; c < 3; ++c) {
                const double v = k * e[static_cast<std::size_t>(a)] * e[static_cast<std::size_t>(c)];
                const std::size_t ia = static_cast<std::size_t>(3 * (i - 1) + a), ic = static_cast<std::size_t>(3 * (i - 1) + c);
                const std::size_t ja = static_cast<std::size_t>(3 * (j - 1) + a), jc = static_cast<std::size_t>(3 * (j - 1) + c);
                K[ia][ic] += v;
                K[ja][jc] += v;
                K[ia][jc] -= v;
                K[ja][ic] -= v;
            }
    }
    for (int r = 1; r <= m.NumApoyos; ++r) {
        const std::size_t base = static_cast<std::size_t>(3 * (m.ApoyoNodo[r] - 1));
        for (int a = 0; a < 3; ++a)
            if (m.ApoyoCod[r] & (4 >> a))
                fijo[base + static_cast<std::size_t>(a)] = true;
        K[base][base] += m.Resortes.KX[r];
        K[base + 1][base + 1] += m.Resortes.KY[r];
        K[base + 2][base + 2] += m.Resortes.KZ[r];
    }
    std::vector<std::size_t> libres;
    for (std::size_t d = 0; d < n; ++d)
        if (!fijo[d])
            libres.push_back(d);
    Matriz A(libres.size(), std::vector<double>(libres.size()));
    std::vector<double> b(libres.size());
    for (std::size_t r = 0; r < libres.size(); ++r) {
        for (std::size_t c = 0; c < libres.size(); ++c)
            A[r][c] = K[libres[r]][libres[c]];
        b[r] = P[libres[r] / 3][libres[r] % 3];
    }
    const std::vector<double> x = Resuelve(A, b);
    std::vector<std::array<double, 3>> u(static_cast<std::size_t>(m.NumNodos), {0, 0, 0});
    for (std::size_t r = 0; r < libres.size(); ++r)
        u[libres[r] / 3][libres[r] % 3] = x[r];
    return u;
}

} // namespace oraculo
