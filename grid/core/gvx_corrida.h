#pragma once

#include "grid/core/gvx_calc.h"
#include "platform/core/ui_services.h"
#include "structure/calc/corrida.h"
#include "structure/calc/tablas_calculo.h"

#include <memory>

namespace gvx {

// The plane grid's calculation as the shared run (shared::EjecutaCalculo) drives it; its nodes do
// not move, so it has no geometry to keep.
std::unique_ptr<shared::CalculoDelPrograma> ProgramaDeCalculo(TCalculo& calculo, shared::TablasCalculo& tablas);

} // namespace gvx
