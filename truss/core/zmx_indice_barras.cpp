#include "truss/core/zmx_indice_barras.h"

#include <algorithm>
#include <utility>

namespace zmx {

namespace {

// The table starts at this many places and is kept at most half full, so that a probe is short.
constexpr int BitsIniciales = 6;
// A table whose bars fill at most a quarter of it is made again at its size, without the places of
// the bars taken out, rather than doubled.
constexpr std::size_t CuartosLlenos = 4;

} // namespace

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

// The table keeps its size: the next check of the same text fills it again without growing it.
void IndiceBarras::Vacia()
{
    std::fill(casillas_.begin(), casillas_.end(), Casilla {});
    usadas_ = 0;
    cuenta_ = 0;
    pendiente_ = true;
}

std::size_t IndiceBarras::inicio(std::uint32_t clave) const
{
    return static_cast<std::size_t>((clave * 0x9E3779B97F4A7C15ull) >> (64 - bitsCasilla_));
}

std::span<const std::uint16_t> IndiceBarras::barrasDelPar(std::uint32_t clave)
{
    delPar_.clear();
    if (casillas_.empty())
        return {};
    const std::size_t mascara = casillas_.size() - 1;
    for (std::size_t i = inicio(clave); casillas_[i].estado != Estado::Libre; i = (i + 1) & mascara)
        if (casillas_[i].estado == Estado::Ocupada && casillas_[i].clave == clave)
            delPar_.push_back(casillas_[i].barra);
    std::sort(delPar_.begin(), delPar_.end());
    return delPar_;
}

void IndiceBarras::Agrega(std::uint16_t nodoI, std::uint16_t nodoJ, std::uint16_t barra)
{
    if (!activo_ || pendiente_)
        return;
    if ((usadas_ + 1) * 2 > casillas_.size())
        crece();
    coloca(Clave(nodoI, nodoJ), barra);
    ++usadas_;
    ++cuenta_;
}

void IndiceBarras::coloca(std::uint32_t clave, std::uint16_t barra)
{
    const std::size_t mascara = casillas_.size() - 1;
    std::size_t i = inicio(clave);
    while (casillas_[i].estado != Estado::Libre)
        i = (i + 1) & mascara;
    casillas_[i] = { clave, barra, Estado::Ocupada };
}

void IndiceBarras::crece()
{
    std::vector<Casilla> antes = std::move(casillas_);
    const bool holgada = (static_cast<std::size_t>(cuenta_) + 1) * CuartosLlenos <= antes.size();
    bitsCasilla_ = antes.empty() ? BitsIniciales : holgada ? bitsCasilla_ : bitsCasilla_ + 1;
    casillas_.assign(std::size_t { 1 } << bitsCasilla_, Casilla {});
    usadas_ = 0;
    for (const Casilla& c : antes)
        if (c.estado == Estado::Ocupada) {
            coloca(c.clave, c.barra);
            ++usadas_;
        }
}

void IndiceBarras::Saca(std::uint16_t nodoI, std::uint16_t nodoJ, std::uint16_t barra)
{
    if (!activo_ || pendiente_ || casillas_.empty())
        return;
    const std::uint32_t clave = Clave(nodoI, nodoJ);
    const std::size_t mascara = casillas_.size() - 1;
    for (std::size_t i = inicio(clave); casillas_[i].estado != Estado::Libre; i = (i + 1) & mascara) {
        Casilla& c = casillas_[i];
        if (c.estado == Estado::Ocupada && c.clave == clave && c.barra == barra) {
            c.estado = Estado::Sacada;
            --cuenta_;
            return;
        }
    }
}

} // namespace zmx
