/*
 * Keeps the bar numbers of each ordered node pair, so I-J and J-I are separate entries. Changes
 * reported while a rebuild is pending are dropped, because the rebuild adds every bar again and
 * would otherwise count them twice.
 */
#include "truss/core/zm_indice_barras.h"

#include <algorithm>

namespace zmx {

void IndiceBarras::Activa()
{
    Desactiva();
    activo_ = true;
}

void IndiceBarras::Desactiva()
{
    activo_ = false;
    Vacia();
}

void IndiceBarras::Vacia()
{
    pares_.clear();
    cuenta_ = 0;
    pendiente_ = true;
}

void IndiceBarras::Agrega(std::uint16_t nodoI, std::uint16_t nodoJ, std::uint16_t barra)
{
    if (!activo_ || pendiente_)
        return;
    std::vector<std::uint16_t>& barras = pares_[Clave(nodoI, nodoJ)];
    barras.insert(std::upper_bound(barras.begin(), barras.end(), barra), barra);
    ++cuenta_;
}

void IndiceBarras::Saca(std::uint16_t nodoI, std::uint16_t nodoJ, std::uint16_t barra)
{
    if (!activo_ || pendiente_)
        return;
    const auto par = pares_.find(Clave(nodoI, nodoJ));
    if (par == pares_.end())
        return;
    std::vector<std::uint16_t>& barras = par->second;
    const auto i = std::find(barras.begin(), barras.end(), barra);
    if (i == barras.end())
        return;
    // The count falls only when a bar was really found, as Entre compares it with the owner's.
    barras.erase(i);
    --cuenta_;
    if (barras.empty())
        pares_.erase(par);
}

} // namespace zmx
