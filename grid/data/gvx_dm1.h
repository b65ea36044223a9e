#pragma once

#include "grid/core/gvx_base.h"
#include "grid/data/gvx_esquemas.h"
#include "grid/data/gvx_transferencias.h"
#include "structure/calc/tablas_calculo.h"
#include "structure/data/modulo_estructura.h"
#include "structure/model/model_tables.h"

// The plane-grid program's data module: its 19 tables, the load writers of the check, the copy of
// the model into the tables, the hypothesis load tables of the calculation, the results, and
// reading a calculated project back from its archive <project>.GRW.
namespace gvx {

class TDM1 : public shared::ModuloPlano<TKantra> {
public:
    explicit TDM1(shared::FabricaTablas& fabrica, TKantra* modelo = nullptr);
};

} // namespace gvx
