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

std::vector<frame::EsquemaTabla> ConstruyeEsquemas(TablaKtx);

inline const std::vector<frame::EsquemaTabla>& EsquemasKtx() { return frame::EsquemasDe<TablaKtx>::Todos(); }
// What the program's tables can hold, for the check of the project text.
inline const frame::CapacidadTablas& CapacidadKtx() { return frame::EsquemasDe<TablaKtx>::Capacidad(); }
inline const frame::EsquemaTabla& EsquemaKtx(TablaKtx tabla) { return frame::EsquemasDe<TablaKtx>::De(tabla); }

} // namespace ktx
