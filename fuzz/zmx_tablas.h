#pragma once

// Node loads and the profile table of the truss model kept in memory for the fuzz targets, as the
// data module keeps them on disk; the targets check that every load stays on an existing node.
#include <vector>

#include "truss/core/zmx_tablas.h"

namespace zmxfuzz {

class Tablas : public zmx::ModelTables {
public:
    struct Carga {
        int nodo;
    };
    std::vector<Carga> cargas;

    void VaciaTabla(zmx::TablaModelo t) override
    {
        if (t == zmx::TablaModelo::CANE)
            cargas.clear();
    }
    void AgregaCargaNodo(int nodo, int, double, double, double, int) override { cargas.push_back({ nodo }); }
    double AreaPerfil(int grupo, int codigo) override { return grupo == 3 && codigo == 7 ? 12.5 : 0.0; }
    void InsertaNodoEnCargas(int nodo) override
    {
        for (auto& c : cargas)
            if (c.nodo >= nodo)
                ++c.nodo;
    }
    void SacaCargasNodo(int nodo) override
    {
        std::erase_if(cargas, [&](const Carga& c) { return c.nodo == nodo; });
        for (auto& c : cargas)
            if (c.nodo > nodo)
                --c.nodo;
    }
    std::vector<zmx::CargaNodoHipotesis> CargasHipotesis() override { return {}; }
};

} // namespace zmxfuzz
