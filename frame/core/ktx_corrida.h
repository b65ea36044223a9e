#pragma once

#include "frame/core/ktx_calc.h"
#include "platform/core/ui_services.h"
#include "structure/calc/corrida.h"

#include <memory>
#include <string>

namespace ktx {

using EntornoCalculo = shared::EntornoCalculo;
using shared::EstadoCalculado;
using shared::EstadoModificado;
using shared::EstadoVerificado;

// The plane frame's calculation as the shared run (shared::EjecutaCalculo) drives it, over the
// load tables of the calculation's data module.
std::unique_ptr<shared::CalculoDelPrograma> ProgramaDeCalculo(TCalculo& calculo);

// The calculation run ("&Calcular"): checks the text when it needs it, solves every hypothesis
// (iterating on the displaced geometry for second order until the free displacements settle; a
// hypothesis that does not settle is a failure like the others), forms the envelope, stores the
// results and moves the project to "Calculado"; or reports the coded failure and moves it back to
// "Modificado" with nothing stored. Does nothing while `ocupado` is held (a run or a check under
// way). An exception leaves the project "Modificado" with nothing stored, and goes on to the caller.
void EjecutaCalculo(TCalculo& calculo, EntornoCalculo& entorno, platform::ProgressBox& progreso, shared::Ocupado& ocupado);

} // namespace ktx
