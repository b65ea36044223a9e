/*
 * Lends and takes back the single busy turn: Toma sets the flag and returns a Turno pointing to
 * its owner, which must outlive it, and destroying or overwriting that Turno clears the flag. A
 * moved-from Turno points to nothing and clears nothing.
 */
#include "frame/lang/ocupado.h"

#include <utility>

namespace frame {

Ocupado::Turno::Turno(Turno&& otro) noexcept : dueno_(std::exchange(otro.dueno_, nullptr)) { }

Ocupado::Turno& Ocupado::Turno::operator=(Turno&& otro) noexcept
{
    if (this != &otro) {
        // The turn held until now goes back first; overwriting the pointer alone would leave its
        // owner busy for good.
        Devuelve();
        dueno_ = std::exchange(otro.dueno_, nullptr);
    }
    return *this;
}

Ocupado::Turno::~Turno() { Devuelve(); }

void Ocupado::Turno::Devuelve()
{
    if (dueno_ != nullptr) {
        dueno_->activo_ = false;
        dueno_ = nullptr;
    }
}

Ocupado::Turno Ocupado::Toma()
{
    if (activo_)
        return Turno();
    activo_ = true;
    return Turno(this);
}

} // namespace frame
