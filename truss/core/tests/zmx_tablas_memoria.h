#pragma once

#include "structure/data/tests/tablas_memoria.h"
#include "truss/core/zmx_base.h"
#include "truss/data/zmx_transferencias.h"

#include <map>
#include <utility>
#include <vector>

// The truss's tables in memory give a steel profile the area (cm2) a test sets, by (grupo, codigo),
// and find no other.
template <>
class datatest::TablasDelModelo<zmx::ModelTables> : public zmx::ModelTables {
public:
    std::map<std::pair<int, int>, double> perfiles;

    double AreaPerfil(int grupo, int codigo) override { return PerfilDe(perfiles, grupo, codigo); }
};

namespace datatest {

// The truss's node loads are forces of three components, kept in its data module's own row.
using CargasEspaciales = CargasDelPrograma<zmx::TablaModelo, zmx::CargaNodo, zmx::CargaNodoHipotesis,
    zmx::TablasCalculo, &zmx::CargaNodo::CARZ>;

// The truss's data module kept in memory: node loads and no load definitions; the loads written
// follow their nodes when the model inserts a node among them.
template <>
class TablasMemoriaDe<zmx::TKantra> : public CargasNodoEnMemoria<zmx::TKantra, CargasEspaciales> {
public:
    void AgregaCargaNodo(int nodo, int desc, double FX, double FY, double FZ, int Estado) override
    {
        CANE.push_back({nodo, desc, FX, FY, FZ, Estado});
    }
    void InsertaNodoEnCargas(int nodo) override
    {
        for (auto& c : CANE)
            if (c.NODO >= nodo)
                ++c.NODO;
    }
    std::vector<zmx::CargaNodoHipotesis> CargasHipotesis() override { return CAN; }
};

} // namespace datatest

namespace prueba {

using TablasMemoria = datatest::TablasMemoriaDe<zmx::TKantra>;

} // namespace prueba
