#pragma once

#include "grid/core/gvx_base.h"
#include "structure/data/tests/tablas_memoria.h"

namespace gvxtest {

using TablasMemoria = datatest::TablasMemoriaDe<gvx::TKantra>;

} // namespace gvxtest
