#pragma once

// One program's project worked on headless as the main window works on it: the engine with every
// layer the data module uses, the data module over the engine's tables, the model, the checker and
// the calculation run ("&Calcular": the text saved, checked, copied to the tables, every hypothesis
// solved from its load tables, the envelope formed, the results written and the state stored), and
// the closing that packs the archive. The time of each phase of the run is kept. `P` gives the
// program's types (sesion_ktx.h, sesion_gvx.h, sesion_zmx.h).

#include "engine/dbf/tz_common.h"
#include "engine/dbf/tz_error.h"
#include "engine/dbf/tz_workarea.h"
#include "platform/core/file_io.h"
#include "platform/core/file_paths.h"
#include "platform/core/message_box.h"
#include "platform/core/ui_services.h"
#include "structure/calc/corrida.h"
#include "structure/calc/tablas_calculo.h"
#include "structure/data/tablas_motor.h"
#include "structure/lang/informe.h"
#include "structure/lang/lineas.h"
#include "structure/util/project_context.h"
#include "testdata/support/entorno_prueba.h"
#include "testdata/support/estado_proyecto.h"
#include "testdata/support/mensajes_anotados.h"
#include "testdata/support/motor_programa.h"

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace sesion {

using Reloj = std::chrono::steady_clock;

inline double Segundos(Reloj::time_point desde) { return std::chrono::duration<double>(Reloj::now() - desde).count(); }

// Seconds spent in each phase of one run.
struct Fases {
    double analisis = 0; // reading the text into the model
    double copia = 0;    // the checked model copied to the tables
    double cargas = 0;   // the load tables of every hypothesis built and read
    double calculo = 0;  // solutions, station values and envelope
    double guardado = 0; // the result tables written
    double estados = 0;  // the state stored, and what it vouches for made durable first
    double total = 0;    // the whole run

    // Every phase of `otra` added to this one's: the sums of several runs.
    Fases& operator+=(const Fases& otra)
    {
        analisis += otra.analisis;
        copia += otra.copia;
        cargas += otra.cargas;
        calculo += otra.calculo;
        guardado += otra.guardado;
        estados += otra.estados;
        total += otra.total;
        return *this;
    }
};

// Adds the time spent inside a call to a counter.
class Mide {
public:
    explicit Mide(double& cuenta) : cuenta_(cuenta), desde_(Reloj::now()) {}
    ~Mide() { cuenta_ += Segundos(desde_); }
    Mide(const Mide&) = delete;
    Mide& operator=(const Mide&) = delete;

private:
    double& cuenta_;
    Reloj::time_point desde_;
};

// The hypothesis load tables of a program's data module (`Tablas`, a shared::TablasHipotesis),
// timed: building and writing them counts as loads, storing the results as stored.
template <class Tablas>
class HipotesisMedidas : public Tablas {
public:
    HipotesisMedidas(Tablas& tablas, double& cargas, double& guardado)
        : t_(tablas), cargas_(cargas), guardado_(guardado)
    {
    }
    void ArmaHipotesis(int h) override
    {
        Mide m(cargas_);
        t_.ArmaHipotesis(h);
    }
    void IniciaHipotesis() override
    {
        Mide m(cargas_);
        t_.IniciaHipotesis();
    }
    void TerminaHipotesis() override
    {
        Mide m(cargas_);
        t_.TerminaHipotesis();
    }
    void GuardaResultados() override
    {
        Mide m(guardado_);
        t_.GuardaResultados();
    }
    void AplazaCopia() override { t_.AplazaCopia(); }
    void CompletaCopia() override
    {
        Mide m(guardado_);
        t_.CompletaCopia();
    }

protected:
    Tablas& t_;
    double& cargas_;
    double& guardado_;
};

// The frame's and grid's, which the calculation also reads its hypothesis from.
class TablasCalculoMedidas : public HipotesisMedidas<shared::TablasCalculo> {
public:
    using HipotesisMedidas::HipotesisMedidas;
    std::vector<shared::CargaNodoHipotesis> CargasNodoHipotesis() override
    {
        Mide m(cargas_);
        return t_.CargasNodoHipotesis();
    }
    std::vector<shared::CargaBarraHipotesis> CargasBarraHipotesis() override
    {
        Mide m(cargas_);
        return t_.CargasBarraHipotesis();
    }
    std::vector<shared::DefinicionCarga> DefinicionesCarga() override
    {
        Mide m(cargas_);
        return t_.DefinicionesCarga();
    }
};

using SinMensajes = testsupport::MensajesAnotados;

// The engine as the programs start it, stopped at the end.
class Motor {
public:
    Motor()
    {
        testsupport::ArrancaMotor();
        platform::setMessageBoxService(&mensajes);
    }
    ~Motor()
    {
        platform::setMessageBoxService(nullptr);
        tz::SetRaiseMode(false);
        tz::StopEngine();
        tz::ResetErrorState();
    }
    Motor(const Motor&) = delete;
    Motor& operator=(const Motor&) = delete;

    SinMensajes mensajes;
};

template <class P> class Sesion {
public:
    // The project `nombre` in folder `carpeta` (which must exist), whose text will be `texto`.
    Sesion(const std::string& carpeta, const std::string& nombre, std::string texto,
        platform::ProgressBox& progreso = platform::progressBox())
        : texto_(std::move(texto))
        , progreso_(progreso)
    {
        shared::DirProyecto = carpeta + "/";
        shared::NombreProyecto = nombre;
        shared::EstadoProyecto = 0;
        dm_ = std::make_unique<typename P::Datos>(fabrica_);
        tablas_ = std::make_unique<typename P::TablasMedidas>(*dm_, fases_.cargas, fases_.guardado);
        calculo_ = P::NuevoCalculo(*dm_, *tablas_, &progreso_);
        dm_->UsaModelo(calculo_->Modelo.get());
    }
    ~Sesion()
    {
        dm_.reset();
        calculo_.reset();
    }
    Sesion(const Sesion&) = delete;
    Sesion& operator=(const Sesion&) = delete;

    typename P::Datos& Datos() { return *dm_; }
    typename P::Calculo& Calculo() { return *calculo_; }

    void AbreProyecto()
    {
        testsupport::AbreProyecto(*dm_);
        testsupport::GuardaEstado(*dm_);
    }

    // F11 on a project whose text was changed: the run's phases, or std::runtime_error with what
    // the user would read when it did not end calculated.
    Fases F11()
    {
        fases_ = {};
        estados_ = 0;
        mensajes_.clear();
        shared::EstadoProyecto = 0;
        const auto desde = Reloj::now();
        shared::Ocupado ocupado;
        testsupport::EntornoPrueba entorno(shared::EstadoProyecto);
        // The run holds the busy flag while it checks.
        entorno.alVerificar = [this, &ocupado] { Corrige(&ocupado); };
        entorno.alMostrar = [this] {
            Mide estados(estados_);
            testsupport::GuardaEstado(*dm_);
        };
        entorno.alMensaje = [this](const std::string& texto) { mensajes_.push_back(texto); };
        {
            Mide calculo(fases_.calculo);
            shared::EjecutaCalculo(*P::Programa(*calculo_, *tablas_), entorno, progreso_, ocupado);
        }
        fases_.total = Segundos(desde);
        fases_.estados = estados_;
        fases_.calculo -= fases_.analisis + fases_.copia + fases_.cargas + fases_.guardado + fases_.estados;
        if (shared::EstadoProyecto != shared::EstadoCalculado)
        {
            std::string texto = "not calculated:";
            for (const std::string& m : mensajes_)
                texto += "\n" + m;
            throw std::runtime_error(texto);
        }
        return fases_;
    }

    // The text the editor holds from now on.
    void CambiaTexto(std::string texto) { texto_ = std::move(texto); }

    // The check alone, as the editor's menu runs it: the text saved, checked and copied, the state
    // stored.
    void Corrige()
    {
        shared::EstadoProyecto = 0;
        Corrige(nullptr);
    }

    // What the main window does once a run is over and it waits for the user: the files the run
    // removed or replaced are let go.
    void Reposa() { platform::LetGoKeptFiles(); }

    void CierraProyecto() { testsupport::CierraProyecto(*dm_); }

private:
    // The editor saves the text, checks it into the model (which copies it to the tables) and
    // shows the state, which stores it; within a run when it holds the run's busy flag.
    void Corrige(const shared::Ocupado* ocupadoPorCalculo)
    {
        const auto desde = Reloj::now();
        const std::string archivo = platform::resolvePath(dm_->ArchivoTexto());
        if (int err = platform::ReplaceFile(archivo, texto_))
            throw std::runtime_error("text: " + platform::FileErrorText(err));
        double copia = 0;
        typename P::Corrector corrector(calculo_->Modelo.operator*(), [this, &copia] {
            Mide m(copia);
            dm_->CopiaModelo();
        }, P::Capacidad());
        shared::InformeMemoria informe;
        const auto lineas = shared::LeeTextoProyecto(archivo);
        shared::Ocupado libre;
        const int estado = ocupadoPorCalculo ? corrector.CorregirEnCalculo(*ocupadoPorCalculo, lineas, informe)
                                             : corrector.Corregir(libre, lineas, informe).value();
        if (estado != shared::EstadoVerificado)
            for (const std::string& m : informe.Textos())
                mensajes_.push_back(m);
        fases_.copia += copia;
        fases_.analisis += Segundos(desde) - copia;
        Mide estados(estados_);
        testsupport::GuardaEstado(*dm_);
    }

    std::string texto_;
    platform::ProgressBox& progreso_;
    shared::FabricaTablasMotor fabrica_;
    std::unique_ptr<typename P::Datos> dm_;
    std::unique_ptr<typename P::TablasMedidas> tablas_;
    std::unique_ptr<typename P::Calculo> calculo_;
    Fases fases_;
    double estados_ = 0;
    std::vector<std::string> mensajes_;
};

} // namespace sesion
