#pragma once

#include "grid/core/gvx_base.h"
#include "structure/model/consultas_modelo.h"

namespace gvx {

// The plane-grid model as the expression evaluator asks it.
using KantraQueries = frame::ConsultasModelo<TKantra>;

} // namespace gvx
