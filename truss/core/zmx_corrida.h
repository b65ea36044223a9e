#pragma once

#include "platform/core/ui_services.h"
#include "structure/calc/corrida.h"
#include "truss/core/zmx_calc.h"

#include <memory>
#include <string>
#include <vector>

namespace zmx {

// Solves every hypothesis (repeating the solution on the displaced geometry in second order until
// the free displacements settle) and forms the envelope; the outcome is in `calculo.Error`, and
// a hypothesis that did not settle is told in `calculo.SinConvergencia`. The nodes are back on the
// coordinates of the text afterwards, however the calculation ends.
void CalculaTodas(TCalculo& calculo, TablasCalculo& tablas, platform::ProgressBox& progreso);

// User numbers of the planar nodes whose stabilising bar carries a load in some hypothesis: a load
// off the plane of such a node has nothing of the structure to hold it, so the structure is a
// mechanism there and the results show the added bar's support instead.
std::vector<int> NodosPlanosCargados(const TKantra& modelo);

// The warning shown after a calculation whose planar nodes took loads off their plane; empty when
// none did.
std::string AdvertenciaNodosPlanos(const std::vector<int>& nodos);

// The space truss's calculation as the shared run (shared::EjecutaCalculo) drives it.
std::unique_ptr<shared::CalculoDelPrograma> ProgramaDeCalculo(TCalculo& calculo, TablasCalculo& tablas);

// The calculation run ("&Calcular") of the space truss: the shared run of the programs with this
// program's solution and its warning about loaded planar nodes.
void EjecutaCalculo(TCalculo& calculo, TablasCalculo& tablas, shared::EntornoCalculo& entorno,
    platform::ProgressBox& progreso, shared::Ocupado& ocupado);

} // namespace zmx
