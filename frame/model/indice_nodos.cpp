/*
 * Sorts node numbers into grid cells by position, so that nodes close together lie in the same or
 * adjoining cells. Activa switches the index on but leaves it pending; Reinicia then sets the cell
 * size and empties it, and the nodes have to be added again. Until then Agrega, Saca and Mueve do
 * nothing.
 */
#include "frame/model/indice_nodos.h"

#include <algorithm>

namespace frame {

namespace {

// Beyond this many cells from the origin a cell and its neighbours might not be told apart.
constexpr double MaxCelda = 1e15;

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
    // With cells twice the tolerance wide, points within the tolerance are at most one cell apart
    // on each axis: for 0.01, x = 0.019 and x = 0.021 fall in cells 0 and 1.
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
    // The negated test also catches a NaN, such as 0/0 under a zero tolerance, which must not
    // reach the integer casts.
    if (!(std::fabs(x) < MaxCelda && std::fabs(y) < MaxCelda && std::fabs(z) < MaxCelda))
        return Lugar::Fuera;
    celda = { static_cast<long long>(x), static_cast<long long>(y), static_cast<long long>(z) };
    return Lugar::Celda;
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

// `p` must be the position the node was added with; another one leads to a different cell and
// leaves the number behind.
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
            // Emptied cells are dropped, or the map would grow as nodes move about.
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

} // namespace frame
