#pragma once

// A space-truss project in a temporary folder: the data module over the engine's tables, the model
// of the calculation and the calculation run, wired as the main window wires them.

#include "platform/core/message_box.h"
#include "structure/data/tests/filas.h"
#include "structure/data/tests/proyecto_base.h"
#include "structure/util/project_context.h"
#include "truss/core/zmx_corrida.h"
#include "truss/data/zmx_dm1.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace zmtest {

namespace fs = std::filesystem;

class Proyecto : public datatest::ProyectoDe<zmx::TCalculo, zmx::TDM1> {
protected:
    Proyecto() : ProyectoDe("TORRE") {}

    // A fresh program, its calculation on a fixed clock.
    void Crea() override
    {
        ProyectoDe::Crea();
        calculo->Reloj = [] { return 12345u; };
    }

    void Ok()
    {
        ASSERT_EQ(modelo().Error.code, 0) << modelo().TextoError();
    }

    // The two-bar truss solved by hand: bars of 2.5 m from the supports 1 (0,0,0) and 2 (4,0,0) to
    // the apex 3 (2,0,1.5), held across its plane. Load state 1 pushes the apex down by 12 t, state
    // 2 lifts it by 6 t; hypotheses 1 = state 1, 2 = state 2, 3 = both. Each bar carries
    // -P / (2 sin) with sin = 0.6: -10, +5 and -5 t. The model is checked as the checker leaves it:
    // its tables copied, the project in state 5.
    void DosBarras(char tipoMaterial = 'A')
    {
        zmx::TKantra& m = modelo();
        m.Limpia();
        m.AgregaMaterial(1, 2.1e7, 7.85, 24000, tipoMaterial);
        Ok();
        m.AgregaSeccion(1, 0.001, 0, 0);
        Ok();
        m.AgregaNodo(1, 0, 0, 0);
        m.AgregaNodo(2, 4, 0, 0);
        m.AgregaNodo(3, 2, 0, 1.5);
        Ok();
        m.AgregaBarra(1, 1, 3, 1.0, 0);
        m.AgregaBarra(2, 2, 3, 0.5, 1);
        Ok();
        m.AsignaSeccion(1, 2, 1);
        m.AsignaMaterial(1, 2, 1);
        Ok();
        m.AgregaRestriccion(1, 1, 1, 1, 0, 0, 0, 0, 0, 0);
        m.AgregaRestriccion(2, 1, 1, 1, 0, 0, 0, 0, 0, 0);
        m.AgregaRestriccion(3, 0, 1, 0, 0, 0, 0, 0, 0, 0);
        Ok();
        m.CargasNodos(1, 3, 3, 0, 0, -12);
        m.CargasNodos(2, 3, 3, 0, 0, 6);
        Ok();
        m.AgregaHipotesis(1, {1, 0});
        m.AgregaHipotesis(2, {0, 1});
        m.AgregaHipotesis(3, {1, 1});
        Ok();
        m.FactorHipAcero[1] = 1.5f;
        m.FactorHipAcero[2] = 1.2f;
        m.FactorHipAcero[3] = 1.0f;
        m.NumNodosOriginal = m.NumNodos;
        m.NumBarrasOriginal = m.NumBarras;
        m.NumRestriccionesOriginal = m.NumApoyos;
        dm->CopiaModelo();
        shared::EstadoProyecto = shared::EstadoVerificado;
    }

    // Calculates the checked project; the state ends at 10.
    void Calcula()
    {
        Ejecuta(*zmx::ProgramaDeCalculo(*calculo, *dm));
        ASSERT_EQ(shared::EstadoProyecto, shared::EstadoCalculado)
            << (mensajes.textos.empty() ? std::string() : mensajes.textos.back());
    }
};

using datatest::Filas;

} // namespace zmtest
