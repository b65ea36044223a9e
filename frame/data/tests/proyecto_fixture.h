#pragma once

// A plane-frame project in a temporary folder: the data module over its tables, the model of the
// calculation, the checker of the project text and the calculation run, wired as the main window
// wires them.

#include "engine/dbf/tz_common.h"
#include "engine/dbf/tz_error.h"
#include "engine/dbf/tz_workarea.h"
#include "engine/expr/tz_expr_services.h"
#include "engine/index/tz_index_open.h"
#include "engine/vfile/tz_vfile.h"
#include "frame/calc/corrida.h"
#include "frame/calc/kt_calc.h"
#include "frame/calc/kt_corrida.h"
#include "frame/data/ktx_dm1.h"
#include "frame/data/tablas_motor.h"
#include "frame/lang/informe.h"
#include "frame/lang/ktx_corrector.h"
#include "frame/lang/lineas.h"
#include "frame/util/project_context.h"
#include "platform/core/file_paths.h"
#include "platform/core/message_box.h"
#include "testdata/support/motor_programa.h"
#include "testdata/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace datatest {

namespace fs = std::filesystem;

// The example portal all in concrete, its right column too: three concrete bars with the
// example's results, its steel column being as stiff as the concrete one.
inline const std::string kPorticoDeHormigon = std::string(KTX_SOURCE_DIR) + "/testdata/ktx/PORTICO_HORMIGON.KTX";

class MensajesAnotados : public platform::MessageBoxService {
public:
    int show(const std::string& text, const std::string&, uint16_t) override
    {
        textos.push_back(text);
        return platform::IdOk;
    }
    std::vector<std::string> textos;
};

// The engine with every layer the data module uses, its errors raised as exceptions, and the
// data module over the engine's table components.
class Proyecto : public ::testing::Test {
protected:
    testsupport::TempDir carpeta;
    testsupport::TempDir programa;
    frame::FabricaTablasMotor fabrica;
    MensajesAnotados mensajes;
    std::unique_ptr<ktx::TCalculo> calculo;
    std::unique_ptr<ktx::TDM1> dm;
    fs::path proyecto;
    std::string textoProyecto = std::string(KTX_SOURCE_DIR) + "/examples/PORTICO.KTX";

    void SetUp() override
    {
        testsupport::ArrancaMotor();
        platform::setMessageBoxService(&mensajes);
        UsaCarpeta(carpeta.path());
        frame::DirPrograma = programa.str() + "/";
        frame::NombreProyecto = "PORTICO";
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
        calculo = std::make_unique<ktx::TCalculo>();
        dm = std::make_unique<ktx::TDM1>(fabrica, calculo->Modelo.get());
        calculo->Modelo->UsaTablas(dm.get());
        calculo->UsaTablas(dm.get());
    }

    ktx::TKantra& modelo() { return *calculo->Modelo; }

    std::string archivo(const std::string& nombre) const { return (proyecto / nombre).string(); }
    bool existe(const std::string& nombre) const { return fs::exists(proyecto / nombre); }

    // Checks the project text (examples/PORTICO.KTX unless a test gives another) into the model
    // and the tables.
    int Corrige()
    {
        ktx::Corrector corrector(modelo(), [this] { dm->CopiaModelo(); }, ktx::CapacidadKtx());
        frame::Ocupado ocupado;
        frame::InformeMemoria informe;
        const auto texto = frame::LeeTextoProyecto(textoProyecto);
        return corrector.Corregir(ocupado, texto, informe).value_or(-1);
    }

    class Entorno : public ktx::EntornoCalculo {
    public:
        explicit Entorno(Proyecto& p) : p_(p) {}
        int EstadoProyecto() const override { return frame::EstadoProyecto; }
        void FijaEstadoProyecto(int estado) override { frame::EstadoProyecto = estado; }
        void Corrige() override { p_.Corrige(); }
        void MuestraEstado() override {}
        void Mensaje(const std::string& texto) override { p_.mensajes.textos.push_back(texto); }
        void CursorEspera(bool) override {}
        void TextoAlFrente() override {}

    private:
        Proyecto& p_;
    };

    // Checks and calculates the project; the state ends at 10.
    void Calcula()
    {
        Entorno entorno(*this);
        frame::Ocupado ocupado;
        ktx::EjecutaCalculo(*calculo, entorno, platform::progressBox(), ocupado);
        ASSERT_EQ(frame::EstadoProyecto, 10);
    }
};

} // namespace datatest
