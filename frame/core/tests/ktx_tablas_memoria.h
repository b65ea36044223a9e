#pragma once

#include "frame/core/ktx_base.h"
#include "frame/core/ktx_tablas_calculo.h"
#include "structure/data/tests/tablas_memoria.h"

namespace prueba {

using TablasMemoria = datatest::TablasMemoriaDe<ktx::TKantra>;

} // namespace prueba
