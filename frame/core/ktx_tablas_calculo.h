#pragma once

#include "frame/core/ktx_barra.h"
#include "structure/calc/tablas_calculo.h"

namespace ktx {

using CargaNodoHipotesis = shared::CargaNodoHipotesis;
using CargaBarraHipotesis = shared::CargaBarraHipotesis;
using TablasCalculo = shared::TablasCalculo;

} // namespace ktx
