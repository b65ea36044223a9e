#pragma once

#include "frame/core/ktx_calc.h"
#include "platform/core/ui_services.h"
#include "structure/calc/corrida.h"

#include <memory>
#include <string>

namespace ktx {

using shared::EstadoCalculado;
using shared::EstadoModificado;
using shared::EstadoVerificado;

// The plane frame's calculation as the shared run (shared::EjecutaCalculo) drives it, over the
// load tables of the calculation's data module: in second order each hypothesis is solved again on
// the displaced geometry until the free displacements settle (one that does not is a failure like
// the others).
std::unique_ptr<shared::CalculoDelPrograma> ProgramaDeCalculo(TCalculo& calculo);

} // namespace ktx
