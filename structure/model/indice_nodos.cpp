#include "structure/model/indice_nodos.h"

#include <algorithm>

namespace shared {

namespace {

// Beyond this many cells from the origin a cell and its neighbours might not be told apart.
constexpr double MaxCelda = 1e15;
// Within this many cells from the origin the place of a coordinate in its cell is known to a few
// thousandths of the cell, far finer than the margin kept about its middle.
constexpr double MaxCeldaFina = 0x1p40;
constexpr double MargenMedio = 1.0 / 16;

} // namespace

void IndiceNodos::Activa()
{
    Desactiva();
    activo_ = true;
}

void IndiceNodos::Desactiva()
{
    activo_ = false;
    Vacia();
}

void IndiceNodos::Vacia()
{
    celdas_.clear();
    fuera_.clear();
    pendiente_ = true;
}

void IndiceNodos::Reinicia(double tolerancia)
{
    celdas_.clear();
    fuera_.clear();
    tolerancia_ = tolerancia;
    ancho_ = 2 * tolerancia;
    pendiente_ = false;
}

IndiceNodos::Lugar IndiceNodos::LugarDe(const Punto& p, Celda& celda) const
{
    if (!Finito(p))
        return Lugar::Ninguno;
    const double x = std::floor(p.x / ancho_);
    const double y = std::floor(p.y / ancho_);
    const double z = espacial_ ? std::floor(p.z / ancho_) : 0.0;
    if (!(std::fabs(x) < MaxCelda && std::fabs(y) < MaxCelda && std::fabs(z) < MaxCelda))
        return Lugar::Fuera;
    celda = { static_cast<long long>(x), static_cast<long long>(y), static_cast<long long>(z) };
    return Lugar::Celda;
}

// A coordinate within the tolerance of one in the upper half of its cell lies in that cell or the
// next, and of one in the lower half in that cell or the one before: the tolerance is half a cell.
// Near the middle, within a margin far wider than the rounding of the division, and where the
// cells are too many for the place in the cell to be known finely, both neighbours are looked at.
IndiceNodos::Tramo IndiceNodos::TramoDe(double coordenada, long long celda) const
{
    const double c = static_cast<double>(celda);
    Tramo t { celda - 1, celda + 1 };
    if (!(std::fabs(c) < MaxCeldaFina))
        return t;
    const double enLaCelda = coordenada / ancho_ - c;
    if (enLaCelda >= 0.5 + MargenMedio)
        t.desde = celda;
    else if (enLaCelda < 0.5 - MargenMedio)
        t.hasta = celda;
    return t;
}

void IndiceNodos::Agrega(std::uint16_t nro, const Punto& p)
{
    if (!activo_ || pendiente_)
        return;
    Celda c;
    switch (LugarDe(p, c)) {
    case Lugar::Ninguno: break;
    case Lugar::Celda: celdas_[c].push_back(nro); break;
    case Lugar::Fuera: fuera_.push_back(nro); break;
    }
}

void IndiceNodos::Quita(std::vector<std::uint16_t>& lista, std::uint16_t nro)
{
    const auto i = std::find(lista.begin(), lista.end(), nro);
    if (i != lista.end())
        lista.erase(i);
}

void IndiceNodos::Saca(std::uint16_t nro, const Punto& p)
{
    if (!activo_ || pendiente_)
        return;
    Celda c;
    switch (LugarDe(p, c)) {
    case Lugar::Ninguno: break;
    case Lugar::Celda: {
        const auto i = celdas_.find(c);
        if (i != celdas_.end()) {
            Quita(i->second, nro);
            if (i->second.empty())
                celdas_.erase(i);
        }
        break;
    }
    case Lugar::Fuera: Quita(fuera_, nro); break;
    }
}

void IndiceNodos::Mueve(std::uint16_t nro, const Punto& antes, const Punto& despues)
{
    Saca(nro, antes);
    Agrega(nro, despues);
}

} // namespace shared
