/*
 * Builds one small plane frame through the model's own operations, so that tests start from known
 * numbers and values.
 */
#pragma once

#include "frame/core/ktx_base.h"
#include "frame/core/tests/ktx_tablas_memoria.h"

#include <array>
#include <memory>

namespace ktxtest {

inline std::array<double, ktx::MaxEstados> factores(double estado1)
{
    std::array<double, ktx::MaxEstados> fe{};
    fe[0] = estado1;
    return fe;
}

// A small checked frame:
//   nodes 1 (0,0), 2 (4,0), 3 (4,3), 5 (8,3); bars 1: 1-2, 2: 2-3, 4: 3-5;
//   material 1, section 1 (0.3 x 0.5 rectangle), load 1 defined, hypothesis 1.
struct ModelFixture {
    prueba::TablasMemoria tablas;
    // Declared after the tables whose address it receives, so it is destroyed before them.
    std::unique_ptr<ktx::TKantra> m = std::make_unique<ktx::TKantra>(&tablas);

    ModelFixture()
    {
        m->Limpia();
        m->AgregaNodo(1, 0, 0, 0);
        m->AgregaNodo(2, 4, 0, 0);
        m->AgregaNodo(3, 4, 3, 0);
        m->AgregaNodo(5, 8, 3, 0);
        m->AgregaBarra(1, 1, 2, 0, 0, 1);
        m->AgregaBarra(2, 2, 3, 0, 0, 1);
        m->AgregaBarra(4, 3, 5, 0, 0, 1);
        m->AgregaMaterial('H', 1, 2.1e6, 1e-5, 2000, 42000, 1, 0);
        // The area is 0.3 * 0.5 = 0.15 and the inertia 0.3 * 0.5^3 / 12 = 0.003125.
        m->AgregaSeccion('R', 0, 1, 0.15, 0.003125, 0.3, 0.5, 0, 0, 0, 0);
        // The range 1 to 4 spans the bar numbers in use; there is no bar 3.
        m->AsignaMaterial(1, 4, 1);
        m->AsignaSeccion(1, 4, 1);
        m->DefineCarga(1, 1, false, 0, 100, -1, -1, 0);
        m->AgregaHipotesis(1, factores(1.0));
    }
};

} // namespace ktxtest
