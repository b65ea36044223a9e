#pragma once

// The plane-frame program's types for sesion::Sesion, wired as its main window wires them.

#include "frame/calc/kt_calc.h"
#include "frame/calc/kt_corrida.h"
#include "frame/data/ktx_dm1.h"
#include "frame/data/ktx_esquemas.h"
#include "frame/lang/ktx_corrector.h"
#include "testdata/support/sesion_f11.h"

#include <memory>

namespace sesion {

struct Ktx {
    using Datos = ktx::TDM1;
    using Calculo = ktx::TCalculo;
    using Corrector = ktx::Corrector;
    static const frame::CapacidadTablas& Capacidad() { return ktx::CapacidadKtx(); }

    // The data module's hypothesis load tables, timed.
    class TablasMedidas : public frame::TablasCalculo {
    public:
        TablasMedidas(Datos& dm, double& cargas, double& guardado)
            : t_(dm.TablasDeCalculo()), cargas_(cargas), guardado_(guardado)
        {
        }
        void ArmaHipotesis(int h) override
        {
            Mide m(cargas_);
            t_.ArmaHipotesis(h);
        }
        std::vector<frame::CargaNodoHipotesis> CargasNodoHipotesis() override
        {
            Mide m(cargas_);
            return t_.CargasNodoHipotesis();
        }
        std::vector<frame::CargaBarraHipotesis> CargasBarraHipotesis() override
        {
            Mide m(cargas_);
            return t_.CargasBarraHipotesis();
        }
        std::vector<frame::DefinicionCarga> DefinicionesCarga() override
        {
            Mide m(cargas_);
            return t_.DefinicionesCarga();
        }
        void GuardaResultados() override
        {
            Mide m(guardado_);
            t_.GuardaResultados();
        }

    private:
        frame::TablasCalculo& t_;
        double& cargas_;
        double& guardado_;
    };

    static std::unique_ptr<Calculo> NuevoCalculo(Datos& dm, TablasMedidas& tablas, platform::ProgressBox* progreso)
    {
        auto calculo = std::make_unique<Calculo>(&tablas, progreso);
        calculo->Modelo->UsaTablas(&dm.TablasModelo());
        calculo->Modelo->ResReservados = {};
        return calculo;
    }
    static void Ejecuta(Calculo& calculo, TablasMedidas&, frame::EntornoCalculo& entorno,
        platform::ProgressBox& progreso, frame::Ocupado& ocupado)
    {
        ktx::EjecutaCalculo(calculo, entorno, progreso, ocupado);
    }
};

} // namespace sesion
