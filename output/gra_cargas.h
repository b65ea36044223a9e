#pragma once

// The load tables of a plane program's data module as its drawing reads them: the definitions of
// CAR looked up through the table's index, every definition, and every node load of CANE with the
// table's views held still meanwhile.

#include "output/gra_dibujo.h"
#include "structure/data/tabla.h"
#include "structure/data/tablas_cargas.h"

#include <string>

namespace shared {

template <class DM, auto CAR, auto CANE>
class CargasDeModulo : public CargasGrafico {
public:
    explicit CargasDeModulo(DM& dm) : dm_(dm) {}

    std::optional<DefinicionCarga> BuscaCarga(int numero) override
    {
        std::optional<Fila> fila = dm_.Tabla(CAR).Busca(std::to_string(numero));
        if (!fila)
            return std::nullopt;
        return DefinicionDeFila(*fila);
    }

    void RecorreDefiniciones(const std::function<void(const DefinicionCarga&)>& visita) override
    {
        for (const DefinicionCarga& d : dm_.DefinicionesCarga())
            visita(d);
    }

    void RecorreCargasNodo(const std::function<void(const CargaNodo&)>& visita) override
    {
        ControlesInactivos inactivos(dm_.Tabla(CANE));
        dm_.RecorreCargasNodo(visita);
    }

private:
    DM& dm_;
};

} // namespace shared
