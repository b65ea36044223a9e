#pragma once

// The plane-grid program's types for sesion::Sesion, wired as its main window wires them.

#include "grid/core/gv_calc.h"
#include "grid/core/gv_corrector.h"
#include "grid/core/gv_corrida.h"
#include "grid/data/gvx_dm1.h"
#include "grid/data/gvx_esquemas.h"
#include "testdata/support/sesion_f11.h"

#include <memory>

namespace sesion {

struct Gvx {
    using Datos = gvx::TDM1;
    using Calculo = gvx::TCalculo;
    using Corrector = gvx::Corrector;
    static const frame::CapacidadTablas& Capacidad() { return gvx::CapacidadGvx(); }

    // The data module's hypothesis load tables, timed.
    class TablasMedidas : public frame::TablasCalculo {
    public:
        TablasMedidas(Datos& dm, double& cargas, double& guardado) : t_(dm), cargas_(cargas), guardado_(guardado) {}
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
        calculo->Modelo->UsaTablas(&dm);
        calculo->Modelo->ResReservados = {};
        return calculo;
    }
    static void Ejecuta(Calculo& calculo, TablasMedidas& tablas, frame::EntornoCalculo& entorno,
        platform::ProgressBox& progreso, frame::Ocupado& ocupado)
    {
        gvx::EjecutaCalculo(calculo, tablas, entorno, progreso, ocupado);
    }
};

} // namespace sesion
