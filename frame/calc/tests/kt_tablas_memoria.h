#pragma once

#include "frame/calc/kt_tablas_calculo.h"
#include "frame/data/tests/tablas_memoria.h"
#include "frame/model/kantra.h"

namespace prueba {

using TablasMemoria = datatest::TablasMemoriaDe<ktx::TKantra>;

} // namespace prueba
