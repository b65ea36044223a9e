#pragma once

#include "grid/core/gvx_calc.h"
#include "platform/core/ui_services.h"
#include "structure/calc/corrida.h"
#include "structure/calc/tablas_calculo.h"

#include <memory>

namespace gvx {

// Reserves the result blocks, solves hypothesis 1, 2 .. n with the load tables the data module
// builds for each while no error stops it, and forms the envelope; the outcome is in
// `calculo.Error` (memory when the blocks cannot be reserved).
void CalculaTodas(TCalculo& calculo, shared::TablasCalculo& tablas, platform::ProgressBox& progreso);

// The plane grid's calculation as the shared run (shared::EjecutaCalculo) drives it.
std::unique_ptr<shared::CalculoDelPrograma> ProgramaDeCalculo(TCalculo& calculo, shared::TablasCalculo& tablas);

// The calculation run ("&Calcular") of the plane grid: the shared run of the programs with this
// program's solution.
void EjecutaCalculo(TCalculo& calculo, shared::TablasCalculo& tablas, shared::EntornoCalculo& entorno,
    platform::ProgressBox& progreso, shared::Ocupado& ocupado);

} // namespace gvx
