#pragma once

#include "structure/calc/tablas_calculo.h"
#include "structure/model/vistas_cargas.h"

#include <vector>

namespace zmx {

// The work tables the truss model empties at the start of a check.
enum class TablaModelo { CANE, DEN, APOR };

// One node load of the hypothesis being solved (a record of CAN), already times its factor.
struct CargaNodoHipotesis {
    int NODO = 0; // node index
    double CARX = 0, CARY = 0, CARZ = 0;
};

// What the truss model needs of the data module: node loads live in its tables, not in the model,
// and steel sections take their area from its profile table.
class ModelTables : public shared::VistasDeCargas {
public:
    virtual ~ModelTables() = default;

    virtual void VaciaTabla(TablaModelo tabla) = 0;
    // Appends one node load (CANE) of load state `Estado`.
    virtual void AgregaCargaNodo(int nodo, int desc, double FX, double FY, double FZ, int Estado) = 0;
    // Area (cm^2) of profile `codigo` of group `grupo`; 0 when not in the table.
    virtual double AreaPerfil(int grupo, int codigo) = 0;
    // The loads written so far follow their nodes when node indices move. A node was inserted at
    // index `nodo`: every load on an index at or above it moves up by one.
    virtual void InsertaNodoEnCargas(int nodo) = 0;
    // Node index `nodo` was removed: its loads go with it and every index above it moves down by one.
    virtual void SacaCargasNodo(int nodo) = 0;
    // The node loads of the hypothesis being solved (CAN), in table order.
    virtual std::vector<CargaNodoHipotesis> CargasHipotesis() = 0;
};

// What the calculation needs of the data module besides the model's tables: CAN of each hypothesis
// built from the node loads of every load state and the factors of the hypothesis, and the results
// stored.
using TablasCalculo = shared::TablasHipotesis;

} // namespace zmx
