#pragma once

// A plane-grid project in a temporary folder: the data module over the engine's tables, the
// model of the calculation writing its loads through it, as the main window wires them.

#include "grid/core/gvx_calc.h"
#include "grid/core/gvx_corrida.h"
#include "grid/data/gvx_dm1.h"
#include "platform/core/message_box.h"
#include "structure/data/tests/filas.h"
#include "structure/data/tests/proyecto_base.h"
#include "structure/util/project_context.h"
#include "testdata/support/huellas_archivos.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace gvxdatatest {

namespace fs = std::filesystem;

// The output of a shell command; "fallo:" before it when the command failed.
using huellas::Salida;

using datatest::Filas;

class ProyectoGrilla : public datatest::ProyectoDe<gvx::TCalculo, gvx::TDM1> {
protected:
    ProyectoGrilla() : ProyectoDe("LOSA") {}

    bool conCargasNodo = true;
    // The user numbers of the last node and bar: five digits, which older releases could not store.
    int nodoAlto = 12000;
    int barraAlta = 15000;

    void Sin(const gvx::TKantra& m) { ASSERT_EQ(m.Error.code, 0) << m.TextoError(); }

    // A U-shaped grid of three bars on two fixed ends and a settling support, loaded in two load
    // states combined by two hypotheses, built as the checker builds it and copied to the tables.
    void Corrige()
    {
        gvx::TKantra& m = modelo();
        m.Limpia();
        m.AgregaMaterial('H', 1, 2e6, 8e5, 1e-5, 2000, 42000, 0.8);
        m.AgregaMaterial('A', 2, 2.1e7, 8e6, 1.2e-5, 0, 24000, 1);
        m.AgregaSeccion('R', 1, 0.002, 0.001, 0.3, 0.5, 0, 0, 0.47, 0.03);
        m.AgregaSeccion('T', 2, 0.003, 0.004, 0.2, 0.6, 0.8, 0.12, 0.57, 0.03);
        for (auto [nro, x, y] : {std::tuple{1, 0.0, 0.0}, {2, 4.0, 0.0}, {30, 4.0, 3.0}, {nodoAlto, 0.0, 3.0}}) {
            m.AgregaNodo(nro, x, y, 0);
            Sin(m);
        }
        m.AgregaBarra(1, 1, 2, 0, 0);
        m.AgregaBarra(2, 2, 30, 0, 1);
        m.AgregaBarra(barraAlta, 30, nodoAlto, 0, 0);
        Sin(m);
        m.AgregaRestriccion(1, 1, 1, 1, 0, 0, 0, 0, 0, 0);
        m.AgregaRestriccion(nodoAlto, 1, 1, 1, 0, 0.001, 0, 0, 0, 0);
        m.AgregaRestriccion(30, 1, 0, 0, -0.002, 0, 0, 0, 0, 0);
        Sin(m);
        m.AsignaSeccion(1, 2, 1);
        m.AsignaSeccion(barraAlta, barraAlta, 2);
        m.AsignaMaterial(1, barraAlta, 1);
        m.AsignaMaterial(2, 2, 2);
        Sin(m);
        m.DefineCarga(1, 1, 0, 100, -2, -2, 2 * std::numbers::pi, true);
        m.DefineCarga(2, 3, 50, 50, -5, 0, 2 * std::numbers::pi, true);
        m.AsignaCargas(1, 1, barraAlta, 1);
        m.AsignaCargas(2, 2, 2, 2);
        Sin(m);
        if (conCargasNodo) {
            m.CargasNodos(2, 2, 2, -3, 0.5, 0);
            m.CargasNodos(1, 30, 30, -1, 0, 0.25);
            Sin(m);
        }
        m.AgregaHipotesis(1, {1});
        m.AgregaHipotesis(2, {1.2, 1.6});
        Sin(m);
        dm->CopiaModelo();
        shared::EstadoProyecto = 5;
    }

    // Checks, calculates every hypothesis and stores the results; the state ends at 10.
    void Calcula()
    {
        Corrige();
        Ejecuta(*gvx::ProgramaDeCalculo(*calculo, *dm));
        ASSERT_EQ(calculo->Error, 0);
        ASSERT_EQ(shared::EstadoProyecto, 10);
    }
};

} // namespace gvxdatatest
