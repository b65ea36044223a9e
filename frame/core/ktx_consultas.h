#pragma once

#include "frame/core/ktx_base.h"
#include "structure/model/consultas_modelo.h"

namespace ktx {

// The plane-frame model as the expression evaluator asks it.
using KantraQueries = frame::ConsultasModelo<TKantra>;

} // namespace ktx
