#include "platform/core/ui_services.h"
#include "structure/calc/corrida.h"
#include "testdata/support/entorno_prueba.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// What a run did, in order: "G" the geometry kept, "I" the hypotheses begun, "K" the triangulation
// kept, "A2" hypothesis 2 built, "R2" solved, "X" the geometry restored, "T" the hypotheses ended
// (the load tables written), "k" the triangulation released, "E" the envelope.
using Pasos = std::vector<std::string>;

// Where a run fails: the results blocks cannot be reserved when `sinMemoria`, hypothesis
// `mecanismoEn` is a mechanism, solving `excepcionEn` and building `armaFallaEn` throw, and so does
// the write at the end when `terminaFalla`.
struct Fallas {
    bool sinMemoria = false;
    int mecanismoEn = 0;
    int excepcionEn = 0;
    int armaFallaEn = 0;
    bool terminaFalla = false;
};

// A program's calculation of three hypotheses that tells its steps and fails as `fallas` says.
struct CalculoFalso : shared::CalculoDelPrograma, Fallas {
    explicit CalculoFalso(const Fallas& f)
        : Fallas(f)
    {
    }
    Pasos pasos;

    int ReservaResultados() override { return sinMemoria ? shared::ErrorMemoria : shared::CalculoCorrecto; }
    int NumHipotesis() const override { return 3; }
    void IniciaHipotesis() override { pasos.push_back("I"); }
    void TerminaHipotesis() override
    {
        pasos.push_back("T");
        if (terminaFalla)
            throw std::runtime_error("escritura");
    }
    void GuardaGeometria() override { pasos.push_back("G"); }
    void RestauraGeometria() override { pasos.push_back("X"); }
    void ConservaTriangulacion(bool conserva) override { pasos.push_back(conserva ? "K" : "k"); }
    void ArmaHipotesis(int h) override
    {
        pasos.push_back("A" + std::to_string(h));
        if (h == armaFallaEn)
            throw std::runtime_error("arma");
    }
    int ResuelveHipotesis(int h) override
    {
        pasos.push_back("R" + std::to_string(h));
        if (h == excepcionEn)
            throw std::runtime_error("corte");
        return h == mecanismoEn ? shared::Mecanismo : shared::CalculoCorrecto;
    }
    void Envolvente() override { pasos.push_back("E"); }
    int NumeroNodoMecanismo() const override { return 0; }
    void GuardaResultados() override {}
};

// The hypotheses are solved while none fails, with the geometry restored after each and however
// they end; the run ends once, after the last one built, and the triangulation is released after
// it, however the hypotheses end; the envelope only when all were solved. A failure of the write at
// the end goes on to the caller, unless an exception is already on its way: that one goes on.
TEST(EjecutaCalculo, EndsTheHypothesesOnceAfterTheLastOneBuiltWhicheverWayItEnds)
{
    struct Caso {
        const char* nombre;
        Fallas fallas;
        Pasos pasos;
        int error;
        std::string excepcion;
    };
    const Caso casos[] = {
        {"all solved", {false, 0, 0, 0, false},
            {"G", "I", "K", "A1", "R1", "X", "A2", "R2", "X", "A3", "R3", "X", "T", "k", "E"}, shared::CalculoCorrecto,
            ""},
        {"no memory for the results", {true, 0, 0, 0, false}, {}, shared::ErrorMemoria, ""},
        {"a mechanism at 2", {false, 2, 0, 0, false}, {"G", "I", "K", "A1", "R1", "X", "A2", "R2", "X", "T", "k"},
            shared::Mecanismo, ""},
        {"a mechanism at the last", {false, 3, 0, 0, false},
            {"G", "I", "K", "A1", "R1", "X", "A2", "R2", "X", "A3", "R3", "X", "T", "k"}, shared::Mecanismo, ""},
        {"an exception solving 2", {false, 0, 2, 0, false}, {"G", "I", "K", "A1", "R1", "X", "A2", "R2", "X", "T", "k"},
            shared::CalculoCorrecto, "corte"},
        {"an exception building 2", {false, 0, 0, 2, false}, {"G", "I", "K", "A1", "R1", "X", "A2", "X", "T", "k"},
            shared::CalculoCorrecto, "arma"},
        {"the write failing after all solved", {false, 0, 0, 0, true},
            {"G", "I", "K", "A1", "R1", "X", "A2", "R2", "X", "A3", "R3", "X", "T", "k"}, shared::CalculoCorrecto,
            "escritura"},
        {"the write failing after a mechanism", {false, 1, 0, 0, true}, {"G", "I", "K", "A1", "R1", "X", "T", "k"},
            shared::CalculoCorrecto, "escritura"},
        {"the write failing after an exception", {false, 0, 3, 0, true},
            {"G", "I", "K", "A1", "R1", "X", "A2", "R2", "X", "A3", "R3", "X", "T", "k"}, shared::CalculoCorrecto,
            "corte"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        CalculoFalso calculo(caso.fallas);
        testsupport::EntornoPrueba entorno;
        shared::Ocupado ocupado;
        std::string excepcion;
        try {
            shared::EjecutaCalculo(calculo, entorno, platform::progressBox(), ocupado);
        } catch (const std::runtime_error& e) {
            excepcion = e.what();
        }
        EXPECT_EQ(calculo.pasos, caso.pasos);
        EXPECT_EQ(excepcion, caso.excepcion);
        // A coded failure is told; an exception or a failure leaves the project uncalculated.
        std::vector<std::string> dichos;
        if (caso.error != shared::CalculoCorrecto)
            dichos.push_back(shared::TextoErrorCalculo(caso.error, 0));
        EXPECT_EQ(entorno.mensajes, dichos);
        const bool calculado = caso.error == shared::CalculoCorrecto && caso.excepcion.empty();
        EXPECT_EQ(entorno.estado, calculado ? shared::EstadoCalculado : shared::EstadoModificado);
    }
}

} // namespace
