#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <numbers>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "structure/lang/campos.h"
#include "structure/lang/capacidad_recordada.h"
#include "structure/lang/informe.h"
#include "structure/lang/lineas.h"
#include "structure/lang/variables.h"
#include "structure/util/capacidad_tablas.h"
#include "structure/util/expression_evaluator.h"
#include "structure/util/ocupado.h"
#include "structure/util/project_context.h"

namespace shared {

// Type of a field of a data line.
enum class TipoCampo {
    Texto = 0,   // not a plain number
    Entero = 1,  // whole number
    Real = 2,    // any value that can be worked out
    Bandera = 3, // whole part 0 or 1
};

// A section keyword of the language and the code of its section.
struct ClaveSeccion {
    std::string clave; // upper-case, CP1252
    int codigo;
};

// What a program's text language gives the shared checker: its keywords, its messages and the
// numbers of the messages that the shared line machinery reports.
struct Lenguaje {
    std::vector<ClaveSeccion> claves;
    std::vector<std::string> mensajes; // by number
    int maxCampos = 11;                // fields of a line that the checker keeps
    bool cuentaSoloMaxCampos = false;  // true: fields beyond maxCampos do not count in NF either
    int pasoProgreso = 20;             // lines between two progress texts
    int maxRepeticiones = 0;           // most parses that pending LOOP lines may give one data line
    int seccionVariables = 1;
    int seccionUnidades = 14;

    // Numbers of the shared messages.
    int msgNoSeEntiende = 0;
    int msgVariablesMal = 3;
    int msgVariableIncorrecta = 4;
    int msgLoopLetra = 5;
    int msgLoopDesdeHasta = 6;
    int msgUnidadesMal = 23;
    int msgFactorUnidades = 24;
    int msgLetraUnidades = 25;
    int msgReservadas = 31;
    int msgLoopMal = 35;
    int msgLoopExcesivo = -1;

    // How the language treats LOOP lines: whether T and M (the force and length units of the
    // expressions) are refused as loop variables with the reserved-names message, and whether a
    // LOOP line that fails its fields gets the LOOP message appended to its echo (else a wrong
    // field count is its own error line and a failed field is reported by the echo alone).
    bool loopReservaTM = true;
    bool loopMalAgregado = false;
};

// Load states the text may open, numbered from 1.
inline constexpr int EstadosDeCarga = 9;

// The code EvaluaValor gives a text that reads a variable never given a value.
inline constexpr int ErrorSinValor = 10;

// Counts shown in the summary.
struct CuentasModelo {
    int nodos = 0;
    int barras = 0;
    int restringidos = 0;
};

// The line machinery of the project text check, written once for the three programs: line kinds,
// field typing, values with variables, units and loops, the message pane report and the summary.
// A program derives from it and gives its section readers, its logical checks and its model.
class Corrector {
public:
    // Colouring of the text and per-line report (the editor keeps both in its settings).
    bool UsaColores = true;
    bool SoloERR = true;

    // Unit factors: model units (t, m, rad) per user unit.
    double FactorF = 1.0;
    double FactorL = 1.0;
    double FactorG = std::numbers::pi / 180.0;

    // `capacidad`: what the project tables can hold; it must outlive the checker.
    Corrector(Lenguaje lenguaje, const CapacidadTablas& capacidad);
    virtual ~Corrector() = default;
    Corrector(const Corrector&) = delete;
    Corrector& operator=(const Corrector&) = delete;

    // Checks the text of `fuente` into the model, reporting into `informe`, and returns the new
    // project state, also left in EstadoProyecto: 5 without errors, 2 with errors. Nothing is done,
    // and nothing returned, while `ocupado` is held: a check or a calculation is under way. When an
    // exception leaves the check, the model is still copied, the state is 2 and the exception goes on.
    std::optional<int> Corregir(Ocupado& ocupado, const FuenteLineas& fuente, InformeCorreccion& informe);
    // The check that a calculation run makes before it calculates, while the run holds `ocupado`.
    // Throws std::logic_error when `ocupado` is not held.
    int CorregirEnCalculo(const Ocupado& ocupado, const FuenteLineas& fuente, InformeCorreccion& informe);

    // The variable store; every check starts it empty.
    const ::shared::Variables& TablaVariables() const { return variables_; }

    // Value of a field text: a plain expression, else with loop digits and variables substituted.
    // `error` is the evaluator's code of the last evaluation, or ErrorSinValor when the text reads
    // a variable that was never given a value (a typo such as "6a", not a zero); `marcado` the text
    // with its variable names marked ("$A0").
    double EvaluaValor(const std::string& texto, int& error, std::string& marcado);

protected:
    // The program's part.
    virtual const ModelQueries* Consultas() const = 0;
    virtual void Limpia() = 0;
    virtual void LeeSeccion(int codigo) = 0;
    virtual void ChequeosLogicos() = 0;
    virtual CuentasModelo Cuentas() const = 0;
    virtual void CopiaModelo() = 0;

    // The current line for the readers.
    int NF() const { return nf_; }
    // Field k (1-based) upper-cased; empty beyond NF. Asked for every field a reader stores, so
    // seen by the readers of every program.
    const std::string& Campo(int k) const
    {
        static const std::string vacio;
        if (k < 1 || k > nf_ || k > static_cast<int>(campos_.size()))
            return vacio;
        return campos_[static_cast<std::size_t>(k - 1)];
    }
    void CambiaCampo(int k, std::string texto);
    // Value of field k after typing; 0 when missing or failed.
    double V(int k) const
    {
        if (k < 1 || k > static_cast<int>(valores_.size()))
            return 0.0;
        return valores_[static_cast<std::size_t>(k - 1)];
    }

    // Splits the current line (textoLinea_) into its fields; false when it has none to read.
    bool PreparaLinea();
    bool TipificaCampos(std::initializer_list<TipoCampo> tipos);
    bool TipificaCampos(std::span<const TipoCampo> tipos);
    // Types the current line by the one of `formas` that has as many fields; false when none has
    // (message `mensaje`) or a field fails.
    bool TipificaForma(int mensaje, std::initializer_list<std::initializer_list<TipoCampo>> formas);
    bool LeeLoop();
    void LeeVariables();
    void LeeUnidades();
    // Readers shared by the programs' languages. An assignment line "Barra Numero" or "Desde Hasta
    // Numero" (`conEstado`: it needs a current load state, else message 20); false when it fails.
    bool LeeRango(int mensaje, bool conEstado, double& desde, double& hasta, double& numero);
    // A load state line: the next state, 1 to 9; true when it became the current load state.
    bool LeeEstado();
    // A whole number followed by at most `maxCampos` - 1 values (hypothesis factors); false when
    // the count (message `mensaje`) or a field fails.
    bool LeeNumeroYValores(int mensaje, int maxCampos);
    // A line of one whole number (removals); false when the count (message `mensaje`) or the field fails.
    bool LeeNumero(int mensaje);

    // A value a line is about to store, the table field it is kept in, and what it is in the
    // user's words ("La coordenada X"). The names of the table and the field are mostly literals,
    // measured where they are written rather than for every value.
    struct ValorGuardado {
        double valor;
        std::string_view tabla;
        std::string_view campo;
        const char* que;
    };
    // True when every value fits the table field it is kept in. Otherwise the first that does not
    // is refused on an error line of its own, `que` + " " + `de` + " es demasiado grande" ("La
    // coordenada X del nodo 3 es demasiado grande"), and the line must go no further.
    bool Caben(const std::string& de, std::initializer_list<ValorGuardado> valores);
    // The same for the item De(cosa, numero), whose text is made only for a value that does not fit.
    bool Caben(const char* cosa, double numero, std::initializer_list<ValorGuardado> valores);
    // The factors of a hypothesis line (fields 2 on, one per load state) fit the hypothesis table;
    // else the first that does not is refused as Caben does.
    bool CabenFactores();
    // An error line of the current line holding `texto`.
    void ErrorLinea(const std::string& texto);
    // An item of the text by its user number, for the messages: De("del nodo", 3) is "del nodo 3".
    static std::string De(const char* cosa, double numero);

    // Report of the current line: `texto` as its own line, as an error line when `error`.
    void MensajeLinea(std::size_t i, bool error, const std::string& texto);
    // An error line holding message `numero` of the language.
    void Mensaje(int numero);
    const std::string& TextoMensaje(int numero) const;
    // Appends `texto` to the last report line, as an error.
    void ErrorModelo(const std::string& texto);
    void ColoreaLinea(std::size_t i, ClaseLinea clase);
    void LineaMensajes(const std::string& texto = std::string(), const EstiloMensaje& estilo = EstiloNormal);
    void ErrorLogico(const std::string& texto);

    void ResumenCorreccion(int errores);
    // The program's own step of the summary, after the counts and before the error totals.
    virtual void AgregaAlResumen() { }
    // The progress box shows `texto`.
    void MuestraPaso(const std::string& texto);
    // The three count lines of the summary.
    void LineasCuentas(const CuentasModelo& cuentas);

    // The current load state of the check, 0 until a valid state line.
    int estadoCarga = 0;

private:
    struct Loop {
        char letra = 0;
        long long desde = 0;
        long long hasta = 0;
        long long paso = 1;
        long long Vueltas() const { return (hasta - desde) / paso + 1; }
    };

    // One evaluation of a field text, and what is needed to tell the user why it failed.
    struct Evaluacion {
        double valor = 0.0;
        int error = 0;
        int posicion = 0;    // 1-based, in `leido`
        std::string leido;   // the text the last evaluation read
        std::string sinValor; // the variable without a value the text reads
    };

    int Corre(const FuenteLineas& fuente, InformeCorreccion& informe);
    Evaluacion Evalua(const std::string& texto) const;
    Evaluacion EvaluaCampo(const std::string& texto, std::string& marcado);
    // Why a field failed its evaluation, in the user's words ("la variable A no tiene valor").
    static std::string MotivoFallo(const Evaluacion& e);
    // The first of `valores` that does not fit its table field; none when all fit.
    const ValorGuardado* PrimeroQueNoCabe(std::initializer_list<ValorGuardado> valores) const;
    // Refuses value `v` of the item `de` on an error line of its own.
    void RechazaGrande(const ValorGuardado& v, const std::string& de);
    // Types one field; false, with the reason in `motivo`, when it fails.
    bool TipificaCampo(int k, TipoCampo tipo, std::string& informe, std::string& motivo);
    // Keeps `v` as the value of field k.
    void GuardaValor(int k, double v);
    // A report line of line `i` is written into the last report line: first its number, then its
    // text, then it is counted (an error when `error`) and shown.
    void EmpiezaMensajeLinea(std::size_t i);
    void TerminaMensajeLinea(bool error);
    // The reasons of the fields that failed on the current line, each on a line of its own after
    // the line's report.
    void EscribeNotas();
    std::string SustituyeLoops(std::string texto);
    bool EsClave() const;
    void LeeClave();
    void LeeDatos();
    void LeeSeccionActual();
    // The fields of the current line as read, each followed by a blank.
    std::string LineaLeida() const;
    template <class Lee> void ExpandeLoops(Lee lee);
    bool LoopValido();
    void CorreLineas(const FuenteLineas& fuente);

    ::shared::Lenguaje lenguaje_;
    CapacidadRecordada capacidad_;
    ::shared::Variables variables_;
    InformeCorreccion* informe_ = nullptr;
    std::size_t linea_ = 0;
    // The current line as written and without its commas, seen where the source and the comma
    // remover keep them; the rooms they are copied into when they must be are kept from one line
    // to the next, so that a line reuses the room of the one before.
    std::string_view textoLinea_;
    std::string_view lineaSinComas_;
    std::string copiaLinea_;
    std::string copiaSinComas_;
    int nf_ = 0;
    std::vector<std::string> campos_;
    std::vector<double> valores_;
    int seccion_ = 0;
    int errores_ = 0;
    int erroresLogicos_ = 0;
    std::vector<Loop> loops_;
    std::string ultimoMensaje_;
    std::vector<std::string> notas_;
    // The fields of a data line as written, while pending loops read it more than once.
    std::vector<std::string> camposEscritos_;
};

} // namespace shared
