#pragma once

#include "structure/data/esquema.h"

#include <vector>

// The 21 tables of the plane-frame program's data module.
namespace ktx {

// In the order of the data module's components.
enum class TablaKtx {
    PRO, HFA, NOD, BAR, APO, CAR, CAN, BAC, MAT, SEC, CANE, BACE, SBN, DEN, APOR, DIMH, DIMV, DIMC, DIMA,
    IMP, ACE,
};
inline constexpr int NumTablasKtx = 21;

std::vector<shared::EsquemaTabla> ConstruyeEsquemas(TablaKtx);

inline const std::vector<shared::EsquemaTabla>& EsquemasKtx() { return shared::EsquemasDe<TablaKtx>::Todos(); }
// What the program's tables can hold, for the check of the project text.
inline const shared::CapacidadTablas& CapacidadKtx() { return shared::EsquemasDe<TablaKtx>::Capacidad(); }
inline const shared::EsquemaTabla& EsquemaKtx(TablaKtx tabla) { return shared::EsquemasDe<TablaKtx>::De(tabla); }

} // namespace ktx
