#include "structure/calc/segundo_orden.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace shared {

JuicioSegundoOrden::JuicioSegundoOrden(double tolerancia, int maxSoluciones, std::vector<bool> libres)
    : tolerancia_(tolerancia)
    , maxSoluciones_(maxSoluciones)
    , libres_(std::move(libres))
{
}

Iteracion JuicioSegundoOrden::Juzga(const std::vector<double>& traslaciones)
{
    ++soluciones_;
    Iteracion veredicto = Iteracion::Sigue;
    const double tamano = MayorLibre(traslaciones);
    if (soluciones_ == 1) {
        // Measured from the undeformed geometry. A solution that displaces nothing, not even by a
        // settlement, leaves the geometry it was solved on: solving again would give it again.
        cambios_.push_back(tamano);
        if (MayorTraslacion(traslaciones) <= CambioDespreciable)
            veredicto = Iteracion::Converge;
    } else {
        cambios_.push_back(CambioLibre(traslaciones, anterior_));
        // Against the smaller of the first and the latest size: a first solution that overshoots (a
        // structure that stiffens as it moves) does not widen the tolerance, and solutions that
        // grow (one that softens) are held to the first one's.
        const double margen = tolerancia_ * std::min(cambios_.front(), tamano) + CambioDespreciable;
        // A change within the margin settles the hypothesis, whatever the changes before it did.
        if (UltimoCambio() <= margen)
            veredicto = Iteracion::Converge;
        else if (soluciones_ >= 3 && CambioLibre(traslaciones, penultima_) <= margen
            && UltimoCambio() > SaltoDeAlternancia * margen)
            veredicto = Iteracion::Alterna;
        else if (Crece(margen))
            veredicto = Iteracion::Inestable;
    }
    if (veredicto == Iteracion::Sigue && soluciones_ >= maxSoluciones_)
        veredicto = Iteracion::Agotada;
    penultima_ = std::move(anterior_);
    anterior_ = traslaciones;
    return veredicto;
}

// A structure loaded beyond its critical load moves further at every solution: the change of its
// free translations grows. One that settles may also take a step a little larger than the one
// before, where two ways of moving meet, and a translation that statics fixes changes only by
// rounding; neither is growth. So a change grows when it exceeds the one before by more than the
// margin of convergence while the changes have not fallen over the last two solutions (it exceeds
// the one before that by as much; the second solution has only the first, the whole of the first
// solution, to go by), or when it has grown at each of the last three solutions, as a structure
// just beyond its critical load does by less than the margin at a time.
bool JuicioSegundoOrden::Crece(double margen) const
{
    const std::size_t n = cambios_.size();
    auto atras = [&](std::size_t k) { return cambios_[n - 1 - k]; };
    const bool sobrepasa = atras(0) > atras(1) + margen && (n == 2 || atras(0) > atras(2) + margen);
    const bool sinParar = n >= 4 && atras(0) > atras(1) && atras(1) > atras(2) && atras(2) > atras(3);
    return sobrepasa || sinParar;
}

double JuicioSegundoOrden::CambioLibre(const std::vector<double>& a, const std::vector<double>& b) const
{
    double cambio = 0;
    for (std::size_t i = 0; i < libres_.size() && i < a.size() && i < b.size(); ++i)
        if (libres_[i])
            cambio = std::max(cambio, std::fabs(a[i] - b[i]));
    return cambio;
}

double JuicioSegundoOrden::MayorLibre(const std::vector<double>& traslaciones) const
{
    double mayor = 0;
    for (std::size_t i = 0; i < libres_.size() && i < traslaciones.size(); ++i)
        if (libres_[i])
            mayor = std::max(mayor, std::fabs(traslaciones[i]));
    return mayor;
}

double JuicioSegundoOrden::MayorTraslacion(const std::vector<double>& traslaciones)
{
    double mayor = 0;
    for (double t : traslaciones)
        mayor = std::max(mayor, std::fabs(t));
    return mayor;
}

int JuicioSegundoOrden::CodigoError(Iteracion veredicto)
{
    switch (veredicto) {
    case Iteracion::Inestable:
        return shared::Inestable;
    case Iteracion::Agotada:
    case Iteracion::Alterna:
        return NoConverge;
    default:
        return CalculoCorrecto;
    }
}

FaltaDeConvergencia JuicioSegundoOrden::Falta(int hipotesis, Iteracion veredicto) const
{
    return {hipotesis, soluciones_, CambioAnterior(), UltimoCambio(), veredicto == Iteracion::Alterna};
}

} // namespace shared
