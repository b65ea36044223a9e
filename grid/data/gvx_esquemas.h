#pragma once

#include "structure/data/esquema.h"

#include <vector>

// The 19 tables of the plane-grid program's data module.
namespace gvx {

// In the order of the data module's components.
enum class TablaGvx {
    PRO,
    HFA,
    NOD,
    BAR,
    APO,
    CAR,
    CAN,
    BAC,
    MAT,
    SEC,
    CANE,
    BACE,
    SBN,
    DEN,
    APOR,
    DIMH,
    DIMV,
    DIMC,
    IMP
};
inline constexpr int NumTablasGvx = 19;

std::vector<shared::EsquemaTabla> ConstruyeEsquemas(TablaGvx);

inline const std::vector<shared::EsquemaTabla>& EsquemasGvx() { return shared::EsquemasDe<TablaGvx>::Todos(); }
// What the program's tables can hold, for the check of the project text.
inline const shared::CapacidadTablas& CapacidadGvx() { return shared::EsquemasDe<TablaGvx>::Capacidad(); }
inline const shared::EsquemaTabla& EsquemaGvx(TablaGvx tabla) { return shared::EsquemasDe<TablaGvx>::De(tabla); }

} // namespace gvx
