#pragma once

#include "structure/data/esquema.h"

#include <vector>

// The 15 tables of the space-truss program's data module.
namespace zmx {

// In the order the data module names and opens them: the project tables, the results, the shared
// tables of the program folder, then the steel dimensioning table.
enum class TablaZmx { PRO, HFA, NOD, BAR, APO, CAN, MAT, SEC, CANE, DEN, APOR, IMP, ACE, BUL, DIMA };
inline constexpr int NumTablasZmx = 15;

std::vector<frame::EsquemaTabla> ConstruyeEsquemas(TablaZmx);

inline const std::vector<frame::EsquemaTabla>& EsquemasZmx() { return frame::EsquemasDe<TablaZmx>::Todos(); }
// What the program's tables can hold, for the check of the project text.
inline const frame::CapacidadTablas& CapacidadZmx() { return frame::EsquemasDe<TablaZmx>::Capacidad(); }
inline const frame::EsquemaTabla& EsquemaZmx(TablaZmx tabla) { return frame::EsquemasDe<TablaZmx>::De(tabla); }

} // namespace zmx
