#pragma once

#include "frame/data/tabla.h"

#include <vector>

namespace datatest {

// Every record of a table, in the table's order.
inline std::vector<frame::Fila> Filas(frame::TablaTrabajo& t)
{
    std::vector<frame::Fila> v;
    t.Recorre([&](const frame::Fila& f) { v.push_back(f); });
    return v;
}

} // namespace datatest
