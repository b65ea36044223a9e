#pragma once

#include "frame/data/tests/tablas_memoria.h"
#include "grid/core/gv_base.h"

namespace gvxtest {

using TablasMemoria = datatest::TablasMemoriaDe<gvx::TKantra>;

} // namespace gvxtest
