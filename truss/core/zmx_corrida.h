#pragma once

#include "platform/core/ui_services.h"
#include "structure/calc/corrida.h"
#include "truss/core/zmx_calc.h"

#include <memory>
#include <string>
#include <vector>

namespace zmx {

// User numbers of the planar nodes whose stabilising bar carries a load in some hypothesis: a load
// off the plane of such a node has nothing of the structure to hold it, so the structure is a
// mechanism there and the results show the added bar's support instead.
std::vector<int> NodosPlanosCargados(const TKantra& modelo);

// The warning shown after a calculation whose planar nodes took loads off their plane; empty when
// none did.
std::string AdvertenciaNodosPlanos(const std::vector<int>& nodos);

// The space truss's calculation as the shared run (shared::EjecutaCalculo) drives it: in second
// order each hypothesis is solved again on the displaced geometry until the free displacements
// settle (one that does not is told by SinConvergencia), and the nodes are back on the coordinates
// of the text afterwards, however the calculation ends.
std::unique_ptr<shared::CalculoDelPrograma> ProgramaDeCalculo(TCalculo& calculo, TablasCalculo& tablas);

} // namespace zmx
