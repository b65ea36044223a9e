#pragma once

#include "platform/core/ui_services.h"
#include "structure/util/ocupado.h"

#include <functional>
#include <string>
#include <utility>

// What the calculation runs of the three programs share: the coded outcome of a calculation and
// its messages.
namespace shared {

// Codes of a calculation's outcome (the calculation object's `Error`).
enum ErrorCalculo : int {
    CalculoCorrecto = 0,
    BandaSuperada = 1,
    ErrorMemoria = 2,
    Mecanismo = 3,
    Inestable = 4,
    // A solution that is not a finite number everywhere; it is never stored.
    ResultadoNoFinito = 5,
    // A temperature load on a bar whose section has no depth to turn it into a curvature.
    TemperaturaSinCanto = 6,
    // A second-order hypothesis whose solutions did not settle; it is never stored.
    NoConverge = 7,
    // A bar whose material and section give it no stiffness (a modulus E or an area of zero).
    BarraSinRigidez = 8,
};

// The message of a failed calculation; argumento is the user number of the node named by a
// mechanism, or of the bar named by a temperature load without section depth or by a bar without
// stiffness.
std::string TextoErrorCalculo(int error, int argumento);

// What the message of a second-order hypothesis that did not settle tells: the hypothesis, the
// solutions made, the largest changes of a free translation between the last three of them (m),
// and whether the solutions jump between two states.
struct FaltaDeConvergencia {
    int hipotesis = 0;
    int soluciones = 0;
    double cambioAnterior = 0, ultimoCambio = 0;
    bool alterna = false;
};

std::string TextoFaltaDeConvergencia(const FaltaDeConvergencia& falta);

// The message when the text still has errors.
inline const char* const TextoRevisarErrores = "Revise primero los Errores, antes de calcular";

// What the calculation run needs of the main window and the project: the project state, the
// check of the text, the status bar, message boxes, the cursor and the text editor.
class EntornoCalculo {
public:
    virtual ~EntornoCalculo() = default;
    virtual int EstadoProyecto() const = 0;
    virtual void FijaEstadoProyecto(int estado) = 0;
    // Checks the project text; leaves the state at 5 (no errors) or 2.
    virtual void Corrige() = 0;
    // Shows the project's state in the status bar and stores it.
    virtual void MuestraEstado() = 0;
    // The same once a run has calculated the project: the window shows the results while the disk
    // confirms the tables that hold them.
    virtual void MuestraResultados() { MuestraEstado(); }
    virtual void Mensaje(const std::string& texto) = 0;
    virtual void CursorEspera(bool espera) = 0;
    // Brings the text editor to the front after a successful run.
    virtual void TextoAlFrente() = 0;
};

// Project states the run moves between.
inline constexpr int EstadoModificado = 1;
inline constexpr int EstadoVerificado = 5;
inline constexpr int EstadoCalculado = 10;

// One program's calculation as the run drives it.
class CalculoDelPrograma {
public:
    virtual ~CalculoDelPrograma() = default;

    // The steps of solving every hypothesis and forming the envelope.

    // Starts the outcome afresh and reserves the result blocks; the outcome (ErrorMemoria when they
    // cannot be reserved).
    virtual int ReservaResultados() = 0;
    virtual int NumHipotesis() const = 0;
    // Around the building of the hypotheses (TablasHipotesis::IniciaHipotesis): ending it writes the
    // load tables the run still owes.
    virtual void IniciaHipotesis() = 0;
    virtual void TerminaHipotesis() = 0;
    // Keeps the coordinates of the text before the first hypothesis, and puts the nodes back on them;
    // a program whose solution moves no node has nothing to keep.
    virtual void GuardaGeometria() {}
    virtual void RestauraGeometria() {}
    // Whether one triangulation of the stiffness serves the hypotheses that share it.
    virtual void ConservaTriangulacion(bool conserva) = 0;
    // Builds the load tables of hypothesis h and makes it the one solved.
    virtual void ArmaHipotesis(int h) = 0;
    // Solves hypothesis h once its load tables are built; the outcome (ErrorCalculo).
    virtual int ResuelveHipotesis(int h) = 0;
    virtual void Envolvente() = 0;

    // User number of the node named by a mechanism, or of the bar named by the other failures
    // that name one.
    virtual int NumeroNodoMecanismo() const = 0;
    // What the message tells when a second-order hypothesis did not settle (NoConverge).
    virtual FaltaDeConvergencia SinConvergencia() const { return {}; }
    virtual void GuardaResultados() = 0;
    // Around a check and the calculation that follows it (TablasHipotesis::AplazaCopia).
    virtual void AplazaCopia() {}
    virtual void CompletaCopia() {}
    // What the user must know about results that were stored anyway; empty when nothing.
    virtual std::string Advertencia() const { return {}; }
};

// The user number the message of a failed calculation names: of bar `barra` when the failure names
// a bar, of node `nodo` otherwise; an index outside the model is told as it is.
template <class Modelo>
int NumeroNombrado(const Modelo& m, bool nombraBarra, int barra, int nodo)
{
    if (nombraBarra)
        return barra >= 1 && barra <= m.NumBarras ? m.BarraNro[barra] : barra;
    return nodo >= 1 && nodo <= m.NumNodos ? m.NodoNro[nodo] : nodo;
}

// A program's calculation with the data module that builds its load tables and stores its results,
// as the shared run drives it; a hypothesis is solved once, to the first order. The program adds
// what its own solution needs.
template <class Calculo, class Tablas>
class CalculoConTablas : public CalculoDelPrograma {
public:
    CalculoConTablas(Calculo& calculo, Tablas& tablas)
        : calculo_(calculo)
        , tablas_(tablas)
    {
    }
    int ReservaResultados() override
    {
        calculo_.Error = calculo_.Modelo->ReservaResultados() ? CalculoCorrecto : ErrorMemoria;
        return calculo_.Error;
    }
    int NumHipotesis() const override { return calculo_.Modelo->NumHipotesis; }
    void IniciaHipotesis() override { tablas_.IniciaHipotesis(); }
    void TerminaHipotesis() override { tablas_.TerminaHipotesis(); }
    void ConservaTriangulacion(bool conserva) override { calculo_.ConservaTriangulacion(conserva); }
    void ArmaHipotesis(int h) override
    {
        tablas_.ArmaHipotesis(h);
        calculo_.Hipotesis = h;
    }
    int ResuelveHipotesis(int) override
    {
        calculo_.CalculaHipotesis();
        return calculo_.Error;
    }
    void Envolvente() override { calculo_.Modelo->Envolvente(); }
    int NumeroNodoMecanismo() const override
    {
        return NumeroNombrado(*calculo_.Modelo, calculo_.Error == BarraSinRigidez, calculo_.BarraSinRigidez,
            calculo_.NodoMecanismo);
    }
    void GuardaResultados() override { tablas_.GuardaResultados(); }
    void AplazaCopia() override { tablas_.AplazaCopia(); }
    void CompletaCopia() override { tablas_.CompletaCopia(); }

protected:
    Calculo& calculo_;
    Tablas& tablas_;
};

// Something begun on construction and ended once: by Termina, or when it no longer lives.
class EnCurso {
public:
    EnCurso(const std::function<void()>& inicia, std::function<void()> termina)
        : termina_(std::move(termina))
    {
        inicia();
    }
    // A failure of the end goes on to the caller; it is ended all the same.
    void Termina()
    {
        if (!std::exchange(terminado_, true))
            termina_();
    }
    // While an exception is on its way: a failure of the end gives way to it.
    void TerminaSinLanzar() noexcept
    {
        try {
            Termina();
        } catch (...) {
        }
    }
    ~EnCurso() { TerminaSinLanzar(); }
    EnCurso(const EnCurso&) = delete;
    EnCurso& operator=(const EnCurso&) = delete;

private:
    std::function<void()> termina_;
    bool terminado_ = false;
};

// Tells the tables that hypotheses are being built, until it is ended or no longer lives. Ending it
// writes the load tables the run still owes.
template <class Tablas>
class HipotesisEnCurso : public EnCurso {
public:
    explicit HipotesisEnCurso(Tablas& tablas)
        : EnCurso([&tablas] { tablas.IniciaHipotesis(); }, [&tablas] { tablas.TerminaHipotesis(); })
    {
    }
};

// The calculation run ("&Calcular", F11), top-down: checks the text when it needs it, solves each
// hypothesis and forms the envelope through the program's calculation, writes the results and
// moves the project to "Calculado", which the disk confirms while the window shows the results; or
// reports the coded failure and moves it back to "Modificado" with nothing stored. Hypotheses whose
// stiffness is the same share one triangulation of it; however the run ends, the nodes are back on
// the coordinates of the text and the load tables hold the loads of the last hypothesis built.
// Does nothing while `ocupado` is held (a run or a check under way). An exception leaves the
// project "Modificado" with nothing stored, and goes on to the caller.
void EjecutaCalculo(CalculoDelPrograma& calculo, EntornoCalculo& entorno, platform::ProgressBox& progreso,
    Ocupado& ocupado);

} // namespace shared
