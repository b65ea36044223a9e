#pragma once

// A space-truss project in a temporary folder: the data module over the engine's tables, the model
// of the calculation and the calculation run, wired as the main window wires them.

#include "engine/dbf/tz_common.h"
#include "engine/dbf/tz_error.h"
#include "engine/dbf/tz_workarea.h"
#include "engine/expr/tz_expr_services.h"
#include "engine/index/tz_index_open.h"
#include "engine/vfile/tz_vfile.h"
#include "frame/data/tablas_motor.h"
#include "frame/data/tests/filas.h"
#include "frame/util/project_context.h"
#include "platform/core/file_paths.h"
#include "platform/core/message_box.h"
#include "testdata/support/motor_programa.h"
#include "testdata/support/temp_dir.h"
#include "truss/core/zm_corrida.h"
#include "truss/data/zm_dm1.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace zmtest {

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

class Proyecto : public ::testing::Test {
protected:
    testsupport::TempDir carpeta;
    testsupport::TempDir programa;
    frame::FabricaTablasMotor fabrica;
    MensajesAnotados mensajes;
    std::unique_ptr<zmx::TCalculo> calculo;
    std::unique_ptr<zmx::TDM1> dm;
    fs::path proyecto;

    void SetUp() override
    {
        testsupport::ArrancaMotor();
        platform::setMessageBoxService(&mensajes);
        UsaCarpeta(carpeta.path());
        frame::DirPrograma = programa.str() + "/";
        frame::NombreProyecto = "TORRE";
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

    void UsaCarpeta(const fs::path& p)
    {
        proyecto = p;
        fs::create_directories(p);
        frame::DirProyecto = p.string() + "/";
    }

    // A fresh program: a new model and data module, as after a restart.
    void Crea()
    {
        dm.reset();
        calculo = std::make_unique<zmx::TCalculo>();
        calculo->Reloj = [] { return 12345u; };
        dm = std::make_unique<zmx::TDM1>(fabrica, calculo->Modelo.get());
        calculo->Modelo->UsaTablas(dm.get());
    }

    zmx::TKantra& modelo() { return *calculo->Modelo; }

    std::string archivo(const std::string& nombre) const { return (proyecto / nombre).string(); }
    bool existe(const std::string& nombre) const { return fs::exists(proyecto / nombre); }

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
        frame::EstadoProyecto = frame::EstadoVerificado;
    }

    class Entorno : public frame::EntornoCalculo {
    public:
        explicit Entorno(Proyecto& p) : p_(p) {}
        int EstadoProyecto() const override { return frame::EstadoProyecto; }
        void FijaEstadoProyecto(int estado) override { frame::EstadoProyecto = estado; }
        void Corrige() override {}
        void MuestraEstado() override {}
        void Mensaje(const std::string& texto) override { p_.mensajes.textos.push_back(texto); }
        void CursorEspera(bool) override {}
        void TextoAlFrente() override {}

    private:
        Proyecto& p_;
    };

    // Calculates the checked project; the state ends at 10.
    void Calcula()
    {
        Entorno entorno(*this);
        frame::Ocupado ocupado;
        zmx::EjecutaCalculo(*calculo, *dm, entorno, platform::progressBox(), ocupado);
        ASSERT_EQ(frame::EstadoProyecto, frame::EstadoCalculado)
            << (mensajes.textos.empty() ? std::string() : mensajes.textos.back());
    }
};

using datatest::Filas;

} // namespace zmtest
