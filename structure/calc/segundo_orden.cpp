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
    double mayor = 0;
    for (double t : traslaciones)
        mayor = std::max(mayor, std::fabs(t));
    const double tamano = MayorLibre(traslaciones);
    if (Inestable(mayor)) {
        veredicto = Iteracion::Inestable;
    } else if (soluciones_ == 1) {
        // Measured from the undeformed geometry. A solution that displaces nothing, not even by a
        // settlement, leaves the geometry it was solved on: solving again would give it again.
        primerTamano_ = tamano;
        ultimoCambio_ = tamano;
        if (mayor <= CambioDespreciable)
            veredicto = Iteracion::Converge;
    } else {
        cambioAnterior_ = ultimoCambio_;
        ultimoCambio_ = CambioLibre(traslaciones, anterior_);
        // Against the smaller of the first and the latest size: a first solution that overshoots (a
        // structure that stiffens as it moves) does not widen the tolerance, and solutions that
        // grow (one that softens) are held to the first one's.
        const double margen = tolerancia_ * std::min(primerTamano_, tamano) + CambioDespreciable;
        if (ultimoCambio_ <= margen)
            veredicto = Iteracion::Converge;
        else if (soluciones_ >= 3 && CambioLibre(traslaciones, penultima_) <= margen
            && ultimoCambio_ > SaltoDeAlternancia * margen)
            veredicto = Iteracion::Alterna;
    }
    if (veredicto == Iteracion::Sigue && soluciones_ >= maxSoluciones_)
        veredicto = Iteracion::Agotada;
    penultima_ = std::move(anterior_);
    anterior_ = traslaciones;
    return veredicto;
}

// The change of the largest translation of any node between two solutions must not grow: a
// structure loaded beyond its critical load moves further at every solution.
bool JuicioSegundoOrden::Inestable(double mayor)
{
    if (soluciones_ == 1) {
        ultimoMayor_ = mayor;
        ultimoCambioMayor_ = mayor;
        return false;
    }
    const double cambio = std::fabs(mayor - ultimoMayor_);
    const bool crece = cambio > ultimoCambioMayor_;
    ultimoMayor_ = mayor;
    ultimoCambioMayor_ = cambio;
    return crece;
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
    return {hipotesis, soluciones_, cambioAnterior_, ultimoCambio_, veredicto == Iteracion::Alterna};
}

} // namespace shared
