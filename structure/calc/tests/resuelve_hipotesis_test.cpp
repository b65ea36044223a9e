#include "platform/core/ui_services.h"
#include "structure/calc/corrida.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// What a run did, in order: "I" its start, "A2" hypothesis 2 built, "R2" solved, "T" its end (the
// load tables written), "E" the envelope.
using Pasos = std::vector<std::string>;

struct ModeloFalso {
    Pasos& pasos;
    int NumHipotesis = 3;
    bool ReservaResultados() { return true; }
    void Envolvente() { pasos.push_back("E"); }
};

struct CalculoFalso {
    std::unique_ptr<ModeloFalso> Modelo;
    int Error = 0;
    int Hipotesis = 0;
    void ConservaTriangulacion(bool) {}
};

// Building hypothesis `armaFallaEn` fails, and so does the write at the end when `terminaFalla`.
struct TablasFalsas {
    Pasos& pasos;
    int armaFallaEn = 0;
    bool terminaFalla = false;
    void IniciaHipotesis() { pasos.push_back("I"); }
    void ArmaHipotesis(int h)
    {
        pasos.push_back("A" + std::to_string(h));
        if (h == armaFallaEn)
            throw std::runtime_error("arma");
    }
    void TerminaHipotesis()
    {
        pasos.push_back("T");
        if (terminaFalla)
            throw std::runtime_error("escritura");
    }
};

// However the hypotheses end, the run ends once, after the last one built and before the envelope;
// a failure of the write at its end goes on to the caller, unless an exception is already on its
// way: that one goes on.
TEST(ResuelveHipotesis, EndsTheRunOnceAfterTheLastHypothesisBuiltWhicheverWayItEnds)
{
    struct Caso {
        const char* nombre;
        int mecanismoEn;
        int excepcionEn;
        int armaFallaEn;
        bool terminaFalla;
        Pasos pasos;
        std::string excepcion;
    };
    const Caso casos[] = {
        {"all solved", 0, 0, 0, false, {"I", "A1", "R1", "A2", "R2", "A3", "R3", "T", "E"}, ""},
        {"a mechanism at 2", 2, 0, 0, false, {"I", "A1", "R1", "A2", "R2", "T"}, ""},
        {"an exception solving 2", 0, 2, 0, false, {"I", "A1", "R1", "A2", "R2", "T"}, "corte"},
        {"an exception building 2", 0, 0, 2, false, {"I", "A1", "R1", "A2", "T"}, "arma"},
        {"the write failing after all solved", 0, 0, 0, true, {"I", "A1", "R1", "A2", "R2", "A3", "R3", "T"},
            "escritura"},
        {"the write failing after a mechanism", 1, 0, 0, true, {"I", "A1", "R1", "T"}, "escritura"},
        {"the write failing after an exception", 0, 3, 0, true, {"I", "A1", "R1", "A2", "R2", "A3", "R3", "T"},
            "corte"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        Pasos pasos;
        CalculoFalso calculo{std::make_unique<ModeloFalso>(ModeloFalso{pasos})};
        TablasFalsas tablas{pasos, caso.armaFallaEn, caso.terminaFalla};
        int restauradas = 0;
        auto resuelve = [&](int h) {
            pasos.push_back("R" + std::to_string(h));
            if (h == caso.mecanismoEn)
                calculo.Error = shared::Mecanismo;
            if (h == caso.excepcionEn)
                throw std::runtime_error("corte");
        };
        std::string excepcion;
        try {
            shared::ResuelveHipotesis(calculo, tablas, platform::progressBox(), [] {}, [&] { ++restauradas; }, resuelve);
        } catch (const std::runtime_error& e) {
            excepcion = e.what();
        }
        EXPECT_EQ(pasos, caso.pasos);
        EXPECT_EQ(excepcion, caso.excepcion);
        EXPECT_GE(restauradas, 1) << "the nodes are put back however it ends";
    }
}

} // namespace
