#pragma once

// A program's project in a temporary folder: the engine with every layer the data module uses, its
// errors raised as exceptions, the data module over the engine's table components and the model of
// the calculation writing through it, wired as the main window wires them. Each program's fixture
// names its calculation and data module and adds its own project.

#include "engine/dbf/tz_common.h"
#include "engine/dbf/tz_error.h"
#include "engine/dbf/tz_workarea.h"
#include "engine/expr/tz_expr_services.h"
#include "engine/index/tz_index_open.h"
#include "engine/vfile/tz_vfile.h"
#include "platform/core/file_paths.h"
#include "platform/core/message_box.h"
#include "platform/core/ui_services.h"
#include "structure/calc/corrida.h"
#include "structure/data/tablas_motor.h"
#include "structure/util/project_context.h"
#include "testdata/support/entorno_prueba.h"
#include "testdata/support/mensajes_anotados.h"
#include "testdata/support/motor_programa.h"
#include "testdata/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace datatest {

namespace fs = std::filesystem;

using testsupport::MensajesAnotados;

template <class Calculo, class Datos>
class ProyectoDe : public ::testing::Test {
protected:
    explicit ProyectoDe(std::string nombre) : nombre_(std::move(nombre)) {}

    testsupport::TempDir carpeta;
    testsupport::TempDir programa;
    shared::FabricaTablasMotor fabrica;
    MensajesAnotados mensajes;
    std::unique_ptr<Calculo> calculo;
    std::unique_ptr<Datos> dm;
    fs::path proyecto;

    void SetUp() override
    {
        testsupport::ArrancaMotor();
        platform::setMessageBoxService(&mensajes);
        UsaCarpeta(carpeta.path());
        shared::DirPrograma = programa.str() + "/";
        shared::NombreProyecto = nombre_;
        shared::EstadoProyecto = 0;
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

    void UsaCarpeta(const fs::path& p)
    {
        proyecto = p;
        fs::create_directories(p);
        shared::DirProyecto = p.string() + "/";
    }

    // A fresh program: a new model and data module, as after a restart.
    virtual void Crea()
    {
        dm.reset();
        calculo = std::make_unique<Calculo>();
        dm = std::make_unique<Datos>(fabrica, calculo->Modelo.get());
        calculo->Modelo->UsaTablas(dm.get());
        if constexpr (requires { calculo->UsaTablas(dm.get()); })
            calculo->UsaTablas(dm.get());
    }

    auto& modelo() { return *calculo->Modelo; }

    std::string archivo(const std::string& nombre) const { return (proyecto / nombre).string(); }
    bool existe(const std::string& nombre) const { return fs::exists(proyecto / nombre); }

    // The check a run asks for before it calculates; none unless the program's fixture has one.
    virtual void CorrigeAlCalcular() {}

    // The program's calculation run as the main window runs it: the project's state where the
    // window keeps it, the messages shown as the window shows them.
    void Ejecuta(shared::CalculoDelPrograma& programa)
    {
        testsupport::EntornoPrueba entorno(shared::EstadoProyecto);
        entorno.alVerificar = [this] { CorrigeAlCalcular(); };
        entorno.alMensaje = [this](const std::string& texto) { mensajes.textos.push_back(texto); };
        shared::Ocupado ocupado;
        shared::EjecutaCalculo(programa, entorno, platform::progressBox(), ocupado);
    }

private:
    std::string nombre_;
};

} // namespace datatest
