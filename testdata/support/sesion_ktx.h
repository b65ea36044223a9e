#pragma once

// The plane-frame program's types for sesion::Sesion, wired as its main window wires them.

#include "frame/core/ktx_calc.h"
#include "frame/core/ktx_corrector.h"
#include "frame/core/ktx_corrida.h"
#include "frame/data/ktx_dm1.h"
#include "structure/data/esquemas_portico.h"
#include "testdata/support/sesion_f11.h"

#include <memory>

namespace sesion {

struct Ktx {
    using Datos = ktx::TDM1;
    using Calculo = ktx::TCalculo;
    using Corrector = ktx::Corrector;
    static const shared::CapacidadTablas& Capacidad() { return ktx::CapacidadKtx(); }

    using TablasMedidas = TablasCalculoMedidas;

    static std::unique_ptr<Calculo> NuevoCalculo(Datos& dm, TablasMedidas& tablas, platform::ProgressBox* progreso)
    {
        auto calculo = std::make_unique<Calculo>(&tablas, progreso);
        calculo->Modelo->UsaTablas(&dm.TablasModelo());
        calculo->Modelo->ResReservados = {};
        return calculo;
    }
    // The calculation reaches its load tables, the timed ones, through itself.
    static std::unique_ptr<shared::CalculoDelPrograma> Programa(Calculo& calculo, TablasMedidas&)
    {
        return ktx::ProgramaDeCalculo(calculo);
    }
};

} // namespace sesion
