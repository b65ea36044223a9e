#pragma once

#include "grid/core/gvx_calc.h"
#include "grid/core/gvx_corrector.h"
#include "grid/core/tests/tablas_memoria.h"
#include "grid/data/gvx_esquemas.h"
#include "structure/util/project_context.h"
#include "testdata/support/chequeo.h"

#include <cstddef>
#include <string>

namespace gvxtest {

inline std::string M(int numero) { return gvx::MensajesCorreccion().at(static_cast<std::size_t>(numero)); }

// A grid model of a calculation, with its tables in memory and the checker over it.
class ChequeoGvx : public testsupport::Chequeo {
protected:
    TablasMemoria tablas;
    gvx::TCalculo calculo { &tablas };
    gvx::TKantra& modelo = *calculo.Modelo;
    gvx::Corrector corrector { modelo, [this] { ++copias; }, gvx::CapacidadGvx() };

    void SetUp() override
    {
        tablas.modelo = &modelo;
        modelo.UsaTablas(&tablas);
        shared::EstadoProyecto = 0;
    }

    shared::Corrector& CorrectorDelPrograma() override { return corrector; }
};

} // namespace gvxtest
