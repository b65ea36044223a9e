#pragma once

#include "structure/data/esquema.h"

#include <vector>

// The 15 tables of the space-truss program's data module.
namespace zmx {

// In the order the data module names and opens them: the project tables, the results, the shared
// tables of the program folder, then the steel dimensioning table.
enum class TablaZmx { PRO, HFA, NOD, BAR, APO, CAN, MAT, SEC, CANE, DEN, APOR, IMP, ACE, BUL, DIMA };
inline constexpr int NumTablasZmx = 15;

std::vector<shared::EsquemaTabla> ConstruyeEsquemas(TablaZmx);

inline const std::vector<shared::EsquemaTabla>& EsquemasZmx() { return shared::EsquemasDe<TablaZmx>::Todos(); }
// What the program's tables can hold, for the check of the project text.
inline const shared::CapacidadTablas& CapacidadZmx() { return shared::EsquemasDe<TablaZmx>::Capacidad(); }
inline const shared::EsquemaTabla& EsquemaZmx(TablaZmx tabla) { return shared::EsquemasDe<TablaZmx>::De(tabla); }

} // namespace zmx
