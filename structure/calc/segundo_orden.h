#pragma once

#include "structure/calc/corrida.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The judgement of a second-order hypothesis, which the frame and the truss solve again and again
// on the geometry displaced by the previous solution: when the solutions have settled, when they
// run away, and when they will not settle.
namespace shared {

enum class Iteracion {
    Sigue,      // solve again on the displaced geometry
    Converge,   // the last solution is the result
    Inestable,  // the change of the free displacements grows: beyond the critical load
    Agotada,    // the limit of solutions was reached without settling
    Alterna,    // the solutions jump between two states and will not settle
};

// Change of the free translations under which a solution counts as settled whatever its size (m):
// far below the micrometres the result tables keep, and above the rounding of a solution that
// should be zero.
inline constexpr double CambioDespreciable = 1e-9;

// How much larger than the tolerance the jump between two solutions must stay, while every second
// solution comes back within the tolerance, before the iteration is judged to alternate. Solutions
// that do close in on the result by turns come back to within a tenth of their jump only when each
// jump is more than 10/11 of the one before; from ten tolerances away such solutions need at least
// 25 further solutions to settle, more than a hypothesis is given.
inline constexpr double SaltoDeAlternancia = 10;

// Judges the solutions of one hypothesis, one after the other. Each solution gives the translations
// of every node, axis after axis (X, Y and in space Z); `libres` tells, in the same order, which of
// them no support holds. A support's translation is prescribed (zero or a settlement) and says
// nothing about whether the structure has settled or moves further, so only the free ones count
// for convergence and for growth; only a first solution must displace nothing at all to settle at
// once.
class JuicioSegundoOrden {
public:
    // `tolerancia` is a fraction of the size of the free translations; `maxSoluciones` the most
    // solutions the hypothesis is given.
    JuicioSegundoOrden(double tolerancia, int maxSoluciones, std::vector<bool> libres);

    // The verdict after one more solution.
    Iteracion Juzga(const std::vector<double>& traslaciones);

    int Soluciones() const { return soluciones_; }
    // Largest change of a free translation at the last solution and at the one before it, a first
    // solution's measured from rest (0 while there are not so many).
    double UltimoCambio() const { return cambios_.empty() ? 0 : cambios_.back(); }
    double CambioAnterior() const { return cambios_.size() < 2 ? 0 : cambios_[cambios_.size() - 2]; }

    // The calculation's error code of a verdict that ends the hypothesis without a result.
    static int CodigoError(Iteracion veredicto);
    // What the message of a hypothesis that did not settle tells.
    FaltaDeConvergencia Falta(int hipotesis, Iteracion veredicto) const;

private:
    // Whether the last change, not within `margen` of convergence, shows a structure that moves
    // further at every solution.
    bool Crece(double margen) const;
    double CambioLibre(const std::vector<double>& a, const std::vector<double>& b) const;
    double MayorLibre(const std::vector<double>& traslaciones) const;
    static double MayorTraslacion(const std::vector<double>& traslaciones);

    double tolerancia_;
    int maxSoluciones_;
    std::vector<bool> libres_;
    int soluciones_ = 0;
    std::vector<double> anterior_, penultima_;
    // The largest change of a free translation at each solution, the first measured from the
    // undeformed geometry.
    std::vector<double> cambios_;
};

// For every node, axis after axis, whether no support holds its translation: the restriction code
// holds bit 4 for X, 2 for Y and, with three axes, 1 for Z.
template <int Ejes, class Modelo>
std::vector<bool> TraslacionesLibres(const Modelo& m)
{
    std::vector<bool> libres(static_cast<std::size_t>(m.NumNodos) * Ejes, true);
    for (int r = 1; r <= m.NumApoyos; ++r) {
        const int k = m.ApoyoNodo[r];
        if (k < 1 || k > m.NumNodos)
            continue;
        for (int a = 0; a < Ejes; ++a)
            if (m.ApoyoCod[r] & (4 >> a))
                libres[static_cast<std::size_t>((k - 1) * Ejes + a)] = false;
    }
    return libres;
}

// The translations of every node in result slot h, axis after axis.
template <int Ejes, class Modelo>
std::vector<double> Traslaciones(const Modelo& m, int h)
{
    std::vector<double> t;
    t.reserve(static_cast<std::size_t>(m.NumNodos) * Ejes);
    for (int k = 1; k <= m.NumNodos; ++k)
        for (int a = 0; a < Ejes; ++a)
            t.push_back(m.ResNodo(h, k).values[static_cast<std::size_t>(a)]);
    return t;
}

// Second order for one hypothesis: solves hypothesis h again and again, `desplaza` moving the nodes
// by each solution, until the judgement ends it. Leaves the calculation's error code (with what the
// message must tell when the solutions did not settle), and the last solution in slot h.
template <int Ejes, class Calculo, class Desplaza>
void IteraSegundoOrden(Calculo& calculo, int h, Desplaza desplaza)
{
    auto& m = *calculo.Modelo;
    JuicioSegundoOrden juicio(m.Convergencia.tolerance, m.MaxIteraciones, TraslacionesLibres<Ejes>(m));
    Iteracion veredicto = Iteracion::Sigue;
    while (veredicto == Iteracion::Sigue) {
        calculo.CalculaHipotesis();
        if (calculo.Error != CalculoCorrecto)
            return;
        desplaza();
        ++m.Iteracion;
        veredicto = juicio.Juzga(Traslaciones<Ejes>(m, h));
    }
    calculo.Error = static_cast<std::uint8_t>(JuicioSegundoOrden::CodigoError(veredicto));
    if (calculo.Error != CalculoCorrecto)
        calculo.SinConvergencia = juicio.Falta(h, veredicto);
}

// The calculation of a program whose second-order solutions move the nodes (Ejes coordinates
// each), as the shared run drives it: the coordinates of the text are kept in the nodes' X0, Y0
// (and in space Z0) before the first hypothesis, also for one that fails before its first
// update, and the nodes are put back on them after every hypothesis. The program solves a
// hypothesis its own way.
template <int Ejes, class Calculo, class Tablas>
class CalculoSegundoOrden : public CalculoConTablas<Calculo, Tablas> {
public:
    using CalculoConTablas<Calculo, Tablas>::CalculoConTablas;
    void GuardaGeometria() override
    {
        auto& m = *this->calculo_.Modelo;
        for (int k = 1; k <= m.NumNodos; ++k) {
            m.NodoX0[k] = m.NodoX[k];
            m.NodoY0[k] = m.NodoY[k];
            if constexpr (Ejes == 3)
                m.NodoZ0[k] = m.NodoZ[k];
        }
    }
    void RestauraGeometria() override
    {
        auto& m = *this->calculo_.Modelo;
        for (int k = 1; k <= m.NumNodos; ++k) {
            m.NodoX[k] = m.NodoX0[k];
            m.NodoY[k] = m.NodoY0[k];
            if constexpr (Ejes == 3)
                m.NodoZ[k] = m.NodoZ0[k];
        }
    }
    FaltaDeConvergencia SinConvergencia() const override { return this->calculo_.SinConvergencia; }
};

} // namespace shared
