#pragma once

#include "frame/calc/kt_barra.h"
#include "frame/calc/tablas_calculo.h"

namespace ktx {

using CargaNodoHipotesis = frame::CargaNodoHipotesis;
using CargaBarraHipotesis = frame::CargaBarraHipotesis;
using TablasCalculo = frame::TablasCalculo;

} // namespace ktx
