#pragma once

#include "frame/model/consultas_modelo.h"
#include "grid/core/gv_base.h"

namespace gvx {

// The plane-grid model as the expression evaluator asks it.
using KantraQueries = frame::ConsultasModelo<TKantra>;

} // namespace gvx
