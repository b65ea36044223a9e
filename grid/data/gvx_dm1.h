#pragma once

#include "frame/calc/tablas_calculo.h"
#include "frame/data/modulo_estructura.h"
#include "frame/model/model_tables.h"
#include "grid/core/gv_base.h"
#include "grid/data/gvx_esquemas.h"
#include "grid/data/gvx_transferencias.h"

// The plane-grid program's data module: its 19 tables, the load writers of the check, the copy of
// the model into the tables, the hypothesis load tables of the calculation, the results, and
// reading a calculated project back from its archive <project>.GRW.
namespace gvx {

class TDM1 : public frame::ModuloPlano<TKantra> {
public:
    explicit TDM1(frame::FabricaTablas& fabrica, TKantra* modelo = nullptr);
};

} // namespace gvx
