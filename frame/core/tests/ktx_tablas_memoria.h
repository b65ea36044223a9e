#pragma once

#include "frame/core/ktx_base.h"
#include "frame/core/ktx_tablas_calculo.h"
#include "structure/data/tests/tablas_memoria.h"

// The plane frame's tables in memory find no steel profile.
template <>
class datatest::TablasDelModelo<ktx::ModelTables> : public ktx::ModelTables {
public:
    double AreaPerfil(int, int) override { return 0; }
    double InerciaPerfil(int, int) override { return 0; }
};

namespace prueba {

using TablasMemoria = datatest::TablasMemoriaDe<ktx::TKantra>;

} // namespace prueba
