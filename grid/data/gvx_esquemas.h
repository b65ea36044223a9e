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

std::vector<frame::EsquemaTabla> ConstruyeEsquemas(TablaGvx);

inline const std::vector<frame::EsquemaTabla>& EsquemasGvx() { return frame::EsquemasDe<TablaGvx>::Todos(); }
// What the program's tables can hold, for the check of the project text.
inline const frame::CapacidadTablas& CapacidadGvx() { return frame::EsquemasDe<TablaGvx>::Capacidad(); }
inline const frame::EsquemaTabla& EsquemaGvx(TablaGvx tabla) { return frame::EsquemasDe<TablaGvx>::De(tabla); }

} // namespace gvx
