#pragma once

// The space-truss program's types for sesion::Sesion, wired as its main window wires them.

#include "testdata/support/sesion_f11.h"
#include "truss/core/zmx_calc.h"
#include "truss/core/zmx_corrector.h"
#include "truss/core/zmx_corrida.h"
#include "truss/data/zmx_dm1.h"
#include "truss/data/zmx_esquemas.h"

#include <memory>

namespace sesion {

struct Zmx {
    using Datos = zmx::TDM1;
    using Calculo = zmx::TCalculo;
    using Corrector = zmx::Corrector;
    static const shared::CapacidadTablas& Capacidad() { return zmx::CapacidadZmx(); }

    // The data module's hypothesis load table, timed.
    using TablasMedidas = HipotesisMedidas<zmx::TablasCalculo>;

    static std::unique_ptr<Calculo> NuevoCalculo(Datos& dm, TablasMedidas&, platform::ProgressBox* progreso)
    {
        auto calculo = std::make_unique<Calculo>(progreso);
        calculo->Modelo->UsaTablas(&dm);
        calculo->Modelo->ResReservados = {};
        return calculo;
    }
    static std::unique_ptr<shared::CalculoDelPrograma> Programa(Calculo& calculo, TablasMedidas& tablas)
    {
        return zmx::ProgramaDeCalculo(calculo, tablas);
    }
};

} // namespace sesion
