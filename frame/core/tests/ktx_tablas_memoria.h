#pragma once

#include "frame/core/ktx_base.h"
#include "frame/core/ktx_tablas_calculo.h"
#include "structure/data/tests/tablas_memoria.h"

#include <map>
#include <utility>

// The plane frame's tables in memory give the steel profiles a test sets, by (grupo, codigo), and
// find no other.
template <>
class datatest::TablasDelModelo<ktx::ModelTables> : public ktx::ModelTables {
public:
    struct Perfil {
        double area = 0;    // cm2
        double inercia = 0; // cm4
    };
    std::map<std::pair<int, int>, Perfil> perfiles;

    double AreaPerfil(int grupo, int codigo) override { return PerfilDe(perfiles, grupo, codigo).area; }
    double InerciaPerfil(int grupo, int codigo) override { return PerfilDe(perfiles, grupo, codigo).inercia; }
};

namespace prueba {

using TablasMemoria = datatest::TablasMemoriaDe<ktx::TKantra>;

} // namespace prueba
