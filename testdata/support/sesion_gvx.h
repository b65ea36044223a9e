/*
 * Lets `Sesion` run the plane-grid program: it names the classes the session builds and makes the
 * calculation and its run over the timed tables, so that load and result work is counted apart
 * from solving.
 */
#pragma once

// The plane-grid program's types for sesion::Sesion, wired as its main window wires them.

#include "grid/core/gvx_calc.h"
#include "grid/core/gvx_corrector.h"
#include "grid/core/gvx_corrida.h"
#include "grid/data/gvx_dm1.h"
#include "grid/data/gvx_esquemas.h"
#include "testdata/support/sesion_f11.h"

#include <memory>

namespace sesion {

struct Gvx {
    using Datos = gvx::TDM1;
    using Calculo = gvx::TCalculo;
    using Corrector = gvx::Corrector;
    static const shared::CapacidadTablas& Capacidad() { return gvx::CapacidadGvx(); }

    using TablasMedidas = TablasCalculoMedidas;

    // Takes the timed wrapper for the calculation but the data module itself for the model;
    // `Sesion` then gives that model back to the data module with `UsaModelo`.
    static std::unique_ptr<Calculo> NuevoCalculo(Datos& dm, TablasMedidas& tablas, platform::ProgressBox* progreso)
    {
        auto calculo = std::make_unique<Calculo>(&tablas, progreso);
        calculo->Modelo->UsaTablas(&dm);
        calculo->Modelo->ResReservados = {};
        return calculo;
    }
    // A new object for each run; `F11` dereferences it within the call to `EjecutaCalculo`, so it
    // lives until that run returns.
    static std::unique_ptr<shared::CalculoDelPrograma> Programa(Calculo& calculo, TablasMedidas& tablas)
    {
        return gvx::ProgramaDeCalculo(calculo, tablas);
    }
};

} // namespace sesion
