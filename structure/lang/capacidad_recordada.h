#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "structure/util/capacidad_tablas.h"

namespace shared {

// A capacity that remembers the answers another one gave, by table, field and value (to the bit).
// The lines of a section store the same few values in the same fields over and over (every bar's
// length coefficient is 1, the nodes of a vault share a few heights), and each question by the
// fields' names costs the other a search. Only a name of up to 7 characters is remembered (all
// the schemas' are); a longer one is always asked. Not to be shared between threads.
class CapacidadRecordada : public CapacidadTablas {
public:
    // `capacidad` must outlive this one.
    explicit CapacidadRecordada(const CapacidadTablas& capacidad) : capacidad_(capacidad) { }

    bool Cabe(std::string_view tabla, std::string_view campo, double valor) const override;

private:
    struct Respuesta {
        std::uint64_t tabla = 0; // 0: no answer kept
        std::uint64_t campo = 0;
        std::uint64_t valor = 0;
        bool cabe = false;
    };
    static constexpr int BitsCasilla = 8;
    static constexpr std::size_t Casillas = std::size_t { 1 } << BitsCasilla;

    const CapacidadTablas& capacidad_;
    mutable std::array<Respuesta, Casillas> respuestas_ {};
};

} // namespace shared
