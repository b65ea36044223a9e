#pragma once

#include "frame/core/ktx_barra.h"
#include "structure/calc/tablas_calculo.h"

namespace ktx {

using CargaNodoHipotesis = frame::CargaNodoHipotesis;
using CargaBarraHipotesis = frame::CargaBarraHipotesis;
using TablasCalculo = frame::TablasCalculo;

} // namespace ktx
