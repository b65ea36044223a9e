#pragma once

// A plane-grid project in a temporary folder: the data module over the engine's tables, the
// model of the calculation writing its loads through it, as the main window wires them.

#include "engine/dbf/tz_common.h"
#include "engine/dbf/tz_error.h"
#include "engine/dbf/tz_workarea.h"
#include "engine/expr/tz_expr_services.h"
#include "engine/index/tz_index_open.h"
#include "engine/vfile/tz_vfile.h"
#include "frame/data/tablas_motor.h"
#include "frame/data/tests/filas.h"
#include "frame/util/project_context.h"
#include "grid/core/gv_calc.h"
#include "grid/core/gv_corrida.h"
#include "grid/data/gvx_dm1.h"
#include "platform/core/file_paths.h"
#include "platform/core/message_box.h"
#include "testdata/support/motor_programa.h"
#include "testdata/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace gvxdatatest {

namespace fs = std::filesystem;

class MensajesAnotados : public platform::MessageBoxService {
public:
    int show(const std::string& text, const std::string&, uint16_t) override
    {
        textos.push_back(text);
        return platform::IdOk;
    }
    std::vector<std::string> textos;
};

// The output of a shell command; "fallo:" before it when the command failed.
inline std::string Salida(const std::string& orden)
{
    std::string texto;
    FILE* p = popen(orden.c_str(), "r");
    if (!p)
        return "fallo:";
    char buffer[512];
    while (fgets(buffer, sizeof buffer, p))
        texto += buffer;
    return pclose(p) == 0 ? texto : "fallo:" + texto;
}

using datatest::Filas;

class ProyectoGrilla : public ::testing::Test {
protected:
    testsupport::TempDir carpeta;
    testsupport::TempDir programa;
    frame::FabricaTablasMotor fabrica;
    MensajesAnotados mensajes;
    std::unique_ptr<gvx::TCalculo> calculo;
    std::unique_ptr<gvx::TDM1> dm;
    bool conCargasNodo = true;
    // The user numbers of the last node and bar: five digits, which older releases could not store.
    int nodoAlto = 12000;
    int barraAlta = 15000;

    void SetUp() override
    {
        testsupport::ArrancaMotor();
        platform::setMessageBoxService(&mensajes);
        frame::DirProyecto = carpeta.str() + "/";
        frame::DirPrograma = programa.str() + "/";
        frame::NombreProyecto = "LOSA";
        frame::EstadoProyecto = 0;
        Crea();
    }

    void TearDown() override
    {
        dm.reset();
        calculo.reset();
        platform::setMessageBoxService(nullptr);
        tz::SetRaiseMode(false);
        tz::StopEngine();
        tz::ResetErrorState();
    }

    // A fresh program: a new model and data module, as after a restart.
    void Crea()
    {
        dm.reset();
        calculo = std::make_unique<gvx::TCalculo>();
        dm = std::make_unique<gvx::TDM1>(fabrica, calculo->Modelo.get());
        calculo->Modelo->UsaTablas(dm.get());
        calculo->UsaTablas(dm.get());
    }

    gvx::TKantra& modelo() { return *calculo->Modelo; }
    bool existe(const std::string& nombre) const { return fs::exists(carpeta.path() / nombre); }
    std::string archivo(const std::string& nombre) const { return (carpeta.path() / nombre).string(); }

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
        frame::EstadoProyecto = 5;
    }

    // Checks, calculates every hypothesis and stores the results; the state ends at 10.
    void Calcula()
    {
        Corrige();
        gvx::CalculaTodas(*calculo, *dm, platform::progressBox());
        ASSERT_EQ(calculo->Error, 0);
        dm->GuardaResultados();
        frame::EstadoProyecto = 10;
    }
};

} // namespace gvxdatatest
