#pragma once

#include "structure/model/vistas_cargas.h"

#include <functional>

namespace shared {

// The work tables the model's operations write to or read from.
enum class TablaModelo { BACE, CANE, CAR, DEN, SBN, APOR };

// One node load (a record of the node-load table CANE). In the grid program CARX is the force
// along Z and CARY, CARG the moments in the planes YZ and XZ.
struct CargaNodo {
    int NODO = 0;  // node index
    int DESC = 0;  // node user number
    int ESTA = 0;  // load state
    double CARX = 0.0;
    double CARY = 0.0;
    double CARG = 0.0;
};

// What a structure model with bar loads needs of its data module: load definitions and node loads
// live in its tables, not in the model.
class ModelTables : public VistasDeCargas {
public:
    virtual ~ModelTables() = default;

    // Empties one table.
    virtual void VaciaTabla(TablaModelo tabla) = 0;
    // Writes or replaces the definition of load Nro.
    virtual void GrabaCarga(int Nro, int Tipo, bool Local, double L1, double L2, double q1, double q2,
        double Angulo) = 0;
    // True when a load of that number is defined.
    virtual bool ExisteCarga(int Nro) = 0;
    // Appends one node load.
    virtual void AgregaCargaNodo(int nodo, int desc, int Estado, double FX, double FY, double M) = 0;
    // Visits every node load from the first, whatever filter a view has set on the table.
    virtual void RecorreCargasNodo(const std::function<void(const CargaNodo&)>& visita) = 0;
    // A node was removed from the model: drops the node loads of node index `nodo` and moves every
    // node index above it down by one, so the loads stay on their nodes.
    virtual void SacaCargasNodo(int nodo) = 0;
};

} // namespace shared
