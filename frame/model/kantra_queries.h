#pragma once

#include "frame/model/consultas_modelo.h"
#include "frame/model/kantra.h"

namespace ktx {

// The plane-frame model as the expression evaluator asks it.
using KantraQueries = frame::ConsultasModelo<TKantra>;

} // namespace ktx
