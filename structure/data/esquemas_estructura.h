#pragma once

#include "structure/data/esquema.h"

#include <array>

// What every kind of structure's EstructuraDatos says alike, derived from what its program and its
// model already name: its tables by the program's enumeration of them, and where the model keeps
// the settlements and springs of a restriction, in the order its kind of structure lists them.
namespace shared {

template <class Modelo, class TablaT, const CamposNodo& camposTablas>
struct EsquemasEstructura {
    using Tabla = TablaT;
    static const EsquemaTabla& Esquema(Tabla t) { return EsquemasDe<Tabla>::De(t); }
    static constexpr const CamposNodo& campos = camposTablas;

    static constexpr auto Apoyo = [](auto& m, int r) {
        using Tipo = typename Modelo::Estructura;
        auto& c = m.Cedimientos;
        auto& k = m.Resortes;
        return std::array{&(c.*Tipo::Cedimiento[0])[r], &(c.*Tipo::Cedimiento[1])[r], &(c.*Tipo::Cedimiento[2])[r],
            &(k.*Tipo::Resorte[0])[r], &(k.*Tipo::Resorte[1])[r], &(k.*Tipo::Resorte[2])[r]};
    };
};

} // namespace shared
