/*
 * Checks a project text line by line and reports what is wrong, while the section readers store
 * what the lines say. Corre resets all the state of the run, sends each line through CorreLineas,
 * then writes the summary and copies the model, in that order. A line is cut into fields, its
 * fields are turned into numbers by TipificaCampos, and the section readers take those numbers
 * through V(k). Section, pending loops, variables, unit factors and load state carry over from one
 * line to the next, so the order of the lines matters. The report goes through a pointer that is
 * set only while a run lasts, and each line's notes are held back until the next report line is
 * written.
 */
#include "structure/lang/corrector.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <utility>


namespace shared {

namespace {

constexpr EstiloMensaje EstiloLogico { ColorMensaje::Rojo, true, false };
constexpr EstiloMensaje EstiloNegrita { ColorMensaje::Negro, true, false };
constexpr EstiloMensaje EstiloVerde { ColorMensaje::Verde, true, false };

// A loop bound far beyond any count of the model is refused before it is turned into a whole number.
constexpr double MaxLimiteLoop = 1e9;

// A typed field's text in its line's report: in brackets, followed by a blank.
void AgregaEscrito(std::string& informe, std::string_view escrito)
{
    informe += '[';
    informe += escrito;
    informe += "] ";
}

// A typed field's value in its line's report, as `escribe` writes it. Most fields are plain numbers
// written as the writer would write them (`escrito`): their text is copied.
void AgregaValor(std::string& informe, double valor, void (*escribe)(std::string&, double), const std::string* escrito)
{
    if (escrito != nullptr) {
        AgregaEscrito(informe, *escrito);
        return;
    }
    informe += '[';
    escribe(informe, valor);
    informe += "] ";
}

} // namespace

Corrector::Corrector(::shared::Lenguaje lenguaje, const CapacidadTablas& capacidad)
    : lenguaje_(std::move(lenguaje))
    , capacidad_(capacidad)
{
}

// Replaces the text of field k, counted from 1; a k outside the kept fields is ignored. The number
// already read for that field is not touched, and LeeDatos puts the written text back before each
// pass of a loop.
void Corrector::CambiaCampo(int k, std::string texto)
{
    if (k >= 1 && k <= static_cast<int>(campos_.size()))
        campos_[static_cast<std::size_t>(k - 1)] = std::move(texto);
}

// A number outside the message table makes at() throw, and during a run that exception ends the
// check through the catch in Corre.
const std::string& Corrector::TextoMensaje(int numero) const
{
    return lenguaje_.mensajes.at(static_cast<std::size_t>(numero));
}

// Takes the busy flag for the whole run: the guard stays in scope until Corre returns or throws.
// An empty result means that the flag could not be taken, and then neither the report nor the
// model has been touched.
std::optional<int> Corrector::Corregir(Ocupado& ocupado, const FuenteLineas& fuente, InformeCorreccion& informe)
{
    const TomaOcupado toma(ocupado);
    if (!toma.Tomado())
        return std::nullopt;
    return Corre(fuente, informe);
}

// For a caller that already has the flag active: it is only looked at here, not taken. When it is
// not active the exception comes before the report is started or the model emptied.
int Corrector::CorregirEnCalculo(const Ocupado& ocupado, const FuenteLineas& fuente, InformeCorreccion& informe)
{
    if (!ocupado.Activo())
        throw std::logic_error("La correcci\xF3n de un c\xE1lculo necesita el c\xE1lculo en curso");
    return Corre(fuente, informe);
}

// Returns the project state that ResumenCorreccion sets: 5 with no errors, 2 with some.
int Corrector::Corre(const FuenteLineas& fuente, InformeCorreccion& informe)
{
    informe_ = &informe;
    errores_ = 0;
    erroresLogicos_ = 0;
    estadoCarga = 0;
    seccion_ = 0;
    loops_.clear();
    variables_.Limpia();
    FactorF = 1.0;
    FactorL = 1.0;
    // Degrees to radians, the same factor that a units line "G 1" gives.
    FactorG = std::numbers::pi / 180.0;
    ultimoMensaje_.clear();
    notas_.clear();
    informe.Inicia("Corrigiendo ...");
    // Set just before CopiaModelo is called, not after, so that when the copy itself throws the
    // handler does not start it a second time.
    bool copiado = false;
    try {
        Limpia();
        CorreLineas(fuente);
        informe.MuestraPaso("Analiza el proyecto");
        ResumenCorreccion(errores_);
        informe.MuestraPaso("Copia");
        copiado = true;
        CopiaModelo();
    } catch (...) {
        // The model has been emptied and only partly rebuilt: it must never pass for a checked one.
        ::shared::EstadoProyecto = 2;
        if (!copiado) {
            try {
                CopiaModelo();
            } catch (...) {
                // The first exception is the one the user must see.
            }
        }
        // The report belongs to the caller, so the pointer to it is dropped on this way out as
        // well as on the normal one.
        informe.Termina();
        informe_ = nullptr;
        throw;
    }
    informe.Termina();
    informe_ = nullptr;
    return ::shared::EstadoProyecto;
}

// Each line is tried as blank or comment, then as LOOP, then as a section heading; what remains is
// data for the current section.
void Corrector::CorreLineas(const FuenteLineas& fuente)
{
    const std::size_t n = fuente.NumLineas();
    // At least 1, since the line number is divided by it below.
    const std::size_t paso = static_cast<std::size_t>(lenguaje_.pasoProgreso > 0 ? lenguaje_.pasoProgreso : 1);
    for (std::size_t i = 0; i < n; ++i) {
        if (i % paso == 0)
            informe_->MuestraPaso("Corrigiendo Linea " + std::to_string(i) + " de " + std::to_string(n));
        linea_ = i;
        textoLinea_ = fuente.VistaLinea(i, copiaLinea_);
        if (!PreparaLinea()) {
            // Blank and comment lines get a numbered, empty report line too, so the numbering of
            // the report runs on without gaps.
            MensajeLinea(i, false, std::string());
            continue;
        }
        if (LeeLoop()) {
            ColoreaLinea(i, ClaseLinea::Estado);
            continue;
        }
        if (EsClave()) {
            LeeClave();
            continue;
        }
        LeeDatos();
    }
    // The lines are seen where the source keeps them, and the source may go once the check ends.
    textoLinea_ = lineaSinComas_ = std::string_view();
}

// Leaves the line's fields and a zero value for each; false for a line with nothing to read. nf_
// may be larger than campos_: with maxCampos 20, a line of 25 fields keeps 20 texts but counts 25,
// so a reader that checks the count refuses it. With cuentaSoloMaxCampos it counts 20 and the rest
// goes unnoticed.
bool Corrector::PreparaLinea()
{
    lineaSinComas_ = QuitaComas(textoLinea_, copiaSinComas_);
    nf_ = CortaCampos(lineaSinComas_, static_cast<std::size_t>(lenguaje_.maxCampos), campos_);
    if (lenguaje_.cuentaSoloMaxCampos)
        nf_ = std::min(nf_, lenguaje_.maxCampos);
    // An asterisk makes a comment only as the very first character of the line; after a blank it
    // is an ordinary field. A line that starts with "//" comes here with no fields.
    if (nf_ == 0 || (!lineaSinComas_.empty() && lineaSinComas_[0] == '*')) {
        nf_ = 0;
        campos_.clear();
        valores_.clear();
        if (!textoLinea_.empty())
            ColoreaLinea(linea_, ClaseLinea::Comentario);
        return false;
    }
    valores_.assign(campos_.size(), 0.0);
    return true;
}

// A heading is told by its shape alone, before it is looked up: a single field of five or more
// characters that is no plain number. "12345" is data, and so is any single field of four
// characters.
bool Corrector::EsClave() const
{
    return nf_ == 1 && Campo(1).size() > 4 && !EsNumeroSimple(Campo(1));
}

void Corrector::LeeClave()
{
    TipificaCampos({ TipoCampo::Texto });
    ColoreaLinea(linea_, ClaseLinea::Estado);
    // Loops still waiting for a data line are dropped, and the section is closed before the
    // search. An unknown heading therefore gives one error, and LeeSeccionActual skips the lines
    // below it instead of reading them as part of the section before.
    loops_.clear();
    seccion_ = 0;
    for (const auto& clave : lenguaje_.claves)
        if (clave.clave == Campo(1)) {
            seccion_ = clave.codigo;
            return;
        }
    Mensaje(lenguaje_.msgNoSeEntiende);
}

// Reads a data line once, or once for each pass of the pending loops, which serve this line only.
void Corrector::LeeDatos()
{
    ColoreaLinea(linea_, ClaseLinea::Texto);
    if (loops_.empty()) {
        LeeSeccionActual();
        return;
    }
    // A reader may rewrite its fields (direction words): every pass starts from the line as written.
    camposEscritos_ = campos_;
    ExpandeLoops([&] {
        campos_ = camposEscritos_;
        valores_.assign(campos_.size(), 0.0);
        LeeSeccionActual();
    });
    // Only the loops go: their letters stay among the variables with the value of the last pass.
    loops_.clear();
}

void Corrector::LeeSeccionActual()
{
    // No known heading is in force: the line is coloured but neither reported nor counted as an
    // error.
    if (seccion_ == 0)
        return;
    if (seccion_ == lenguaje_.seccionVariables)
        LeeVariables();
    else if (seccion_ == lenguaje_.seccionUnidades)
        LeeUnidades();
    else
        LeeSeccion(seccion_);
}

// Calls `lee` once for each pass, with the loop letters set as variables. The first LOOP line is
// the outer loop and the second runs in full for each of its passes. The bounds became numbers
// when the LOOP lines were read, so those of the inner loop do not follow the outer letter.
template <class Lee> void Corrector::ExpandeLoops(Lee lee)
{
    if (loops_.empty()) {
        lee();
        return;
    }
    const Loop externo = loops_[0];
    for (long long i = 0; i < externo.Vueltas(); ++i) {
        variables_.Asigna(std::string(1, externo.letra), static_cast<double>(externo.desde + i * externo.paso));
        if (loops_.size() == 1) {
            lee();
            continue;
        }
        const Loop interno = loops_[1];
        for (long long j = 0; j < interno.Vueltas(); ++j) {
            variables_.Asigna(std::string(1, interno.letra), static_cast<double>(interno.desde + j * interno.paso));
            lee();
        }
    }
}

bool Corrector::TipificaCampos(std::initializer_list<TipoCampo> tipos)
{
    return TipificaCampos(std::span<const TipoCampo>(tipos.begin(), tipos.size()));
}

// The number of fields picks the form, and the first form of that length wins, so two forms of
// equal length cannot be told apart here. When none fits, the message is reported and the values
// stay 0.
bool Corrector::TipificaForma(int mensaje, std::initializer_list<std::initializer_list<TipoCampo>> formas)
{
    for (const auto& forma : formas)
        if (static_cast<int>(forma.size()) == nf_)
            return TipificaCampos(forma);
    Mensaje(mensaje);
    return false;
}

// The line's report is written straight into the last report line, after the line's number, as
// MensajeLinea would write it; the notes of the line before go out first, as they do before any
// report line.
bool Corrector::TipificaCampos(std::span<const TipoCampo> tipos)
{
    EmpiezaMensajeLinea(linea_);
    std::string& informe = ultimoMensaje_;
    // Every field is read even after one fails, so the user sees all the reasons at once; the line
    // still counts as a single error.
    std::vector<std::string> notas;
    int k = 0;
    std::string motivo;
    for (const TipoCampo tipo : tipos) {
        ++k;
        motivo.clear();
        if (!TipificaCampo(k, tipo, informe, motivo))
            notas.push_back(
                NumeroLinea(linea_ + 1) + "Campo " + std::to_string(k) + " \"" + Campo(k) + "\": " + motivo);
    }
    TerminaMensajeLinea(!notas.empty());
    // The notes wait here instead of being written now, so that the line's own report stays the
    // last one and ErrorModelo can still add to it. They go out before the next report line.
    notas_ = std::move(notas);
    return notas_.empty();
}

// Reads field k as `tipo`, adds its part to the report and stores its value. On failure it fills
// `motivo`, puts a placeholder in the report and leaves the stored value at 0.
bool Corrector::TipificaCampo(int k, TipoCampo tipo, std::string& informe, std::string& motivo)
{
    const std::string& texto = Campo(k);
    if (tipo == TipoCampo::Texto) {
        // A plain number is refused where a name is expected: "12" fails, "A1" passes.
        if (!EsNumeroSimple(texto)) {
            informe += '"';
            informe += texto;
            informe += "\" ";
            return true;
        }
        informe += "[???] ";
        motivo = "debe ser un texto, no un n\xFAmero";
        return false;
    }
    // Most fields are whole numbers written as the report writes them, which every numeric type takes
    // but a flag other than 0 or 1.
    double entero = 0.0;
    if (LeeEnteroEscrito(texto, entero) && (tipo != TipoCampo::Bandera || entero == 0.0 || entero == 1.0)) {
        AgregaEscrito(informe, texto);
        GuardaValor(k, entero);
        return true;
    }
    NumeroLeido numero;
    const bool simple = LeeNumeroSimple(texto, numero);
    double v = numero.valor;
    // The field's own text when the report would write the value with the same characters, else
    // null. For a real, "1.5" is copied, while "1.50" goes to the writer and comes out as 1.5.
    const auto escrito = [&](bool entero) {
        return simple && (entero ? numero.comoEntero : numero.comoGeneral) ? &texto : nullptr;
    };
    if (!simple) {
        std::string marcado;
        Evaluacion e = EvaluaCampo(texto, marcado);
        // An infinite result or one that is not a number is reported as too large, so no such
        // value reaches the model through an expression.
        if (e.error == 0 && !std::isfinite(e.valor))
            e.error = 7;
        if (e.error != 0)
            motivo = MotivoFallo(e);
        v = e.error == 0 ? e.valor : 0.0;
    }
    bool pasa = motivo.empty();
    switch (tipo) {
    case TipoCampo::Texto:
        break;
    case TipoCampo::Entero:
        // A fraction on either side of zero is no whole number: -1.5 is never read as -1.
        if (pasa && std::fabs(v - std::trunc(v)) > 1e-8) {
            pasa = false;
            motivo = "debe ser un n\xFAmero entero";
        }
        // The value is stored as read, not rounded: 3.000000001 passes, is shown as 3 and stays
        // 3.000000001. Readers that need an exact whole number round or truncate it themselves, as
        // LoopValido and LeeEstado do.
        if (pasa)
            AgregaValor(informe, v, AgregaEntero, escrito(true));
        else
            informe += "[entero>0] ";
        break;
    case TipoCampo::Real:
        if (pasa)
            AgregaValor(informe, v, AgregaGeneral, escrito(false));
        else
            informe += "[???] ";
        break;
    case TipoCampo::Bandera: {
        const double entero = std::trunc(v);
        if (pasa && entero != 0.0 && entero != 1.0) {
            pasa = false;
            motivo = "debe ser 0 o 1";
        }
        if (pasa)
            AgregaValor(informe, v, AgregaEntero, escrito(true));
        else
            informe += "[0/1] ";
        break;
    }
    }
    if (pasa)
        GuardaValor(k, v);
    return pasa;
}

void Corrector::GuardaValor(int k, double v)
{
    // Fields counted beyond those kept have no place here, and their values are dropped.
    if (k <= static_cast<int>(valores_.size()))
        valores_[static_cast<std::size_t>(k - 1)] = v;
}

// Evaluates the text as it stands, with no substitution. The unit factors are taken at each call,
// so a units line affects only the fields read after it. The text goes into the result because
// `posicion` counts within it, and that may be the substituted text and not the one the user
// wrote.
Corrector::Evaluacion Corrector::Evalua(const std::string& texto) const
{
    ExpressionEvaluator evaluador;
    evaluador.FactorF = FactorF;
    evaluador.FactorL = FactorL;
    evaluador.FactorG = FactorG;
    evaluador.Modelo = Consultas();
    std::int32_t codigo = 0;
    std::int32_t posicion = 0;
    Evaluacion e;
    e.valor = evaluador.EvaluaExpresion(texto, codigo, posicion);
    e.error = codigo;
    e.posicion = posicion;
    e.leido = texto;
    return e;
}

// Turns each "<expression>" into one digit, so that a loop can form names: with I = 3, "A<I>"
// becomes "A3" and "A<I+1>" becomes "A4". At the first bracket that cannot be resolved it stops
// and leaves the rest as it is, for the evaluator to complain about.
std::string Corrector::SustituyeLoops(std::string texto)
{
    for (;;) {
        const std::size_t abre = texto.find('<');
        if (abre == std::string::npos)
            break;
        // This is the first ">" of the whole text, so the piece evaluated below contains none, and
        // the nested call that EvaluaValor may lead to stops at once.
        const std::size_t cierra = texto.find('>');
        if (cierra == std::string::npos || cierra <= abre + 1)
            break;
        int error = 0;
        std::string marcado;
        const double d = EvaluaValor(texto.substr(abre + 1, cierra - abre - 1), error, marcado);
        // Just the values that round to a single digit, 0 to 9. Written this way round, the test
        // also refuses a value that is not a number.
        if (error != 0 || !(d > -0.5 && d < 9.5))
            break;
        texto.replace(abre, cierra - abre + 1, 1, static_cast<char>('0' + std::lround(d)));
    }
    return texto;
}

double Corrector::EvaluaValor(const std::string& texto, int& error, std::string& marcado)
{
    // For callers that need only the code and the number; a failure gives 0, so `error` must be
    // looked at before the result is used.
    const Evaluacion e = EvaluaCampo(texto, marcado);
    error = e.error;
    return e.error == 0 ? e.valor : 0.0;
}

Corrector::Evaluacion Corrector::EvaluaCampo(const std::string& texto, std::string& marcado)
{
    marcado = texto;
    // The text is tried first as written, so expressions without variables skip the marking. With
    // A = 2, "3A" fails here and is read again below as "3(2)".
    Evaluacion e = Evalua(texto);
    if (e.error == 0)
        return e;
    // A sign the language does not have stays whatever is substituted; only the brackets of loop
    // digits go away.
    if (e.error == 1) {
        const char signo = e.posicion >= 1 && e.posicion <= static_cast<int>(texto.size())
            ? texto[static_cast<std::size_t>(e.posicion - 1)]
            : '\0';
        if (signo != '<' && signo != '>')
            return e;
    }
    // MarcaVariables finds names in capitals only. Fields cut from a line are already upper-cased,
    // but a text that comes by another way, such as CambiaCampo, may not be.
    std::string mayusculas = texto;
    for (char& c : mayusculas)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    const TextoMarcado t = MarcaVariables(SustituyeLoops(mayusculas), variables_);
    marcado = t.marcado;
    e = Evalua(t.sustituido);
    // A variable without value explains the failure better than whatever the evaluator made of the
    // text, so it replaces any code but that of an unknown sign.
    if (e.error != 1 && !t.sinValor.empty()) {
        e.error = ErrorSinValor;
        e.sinValor = t.sinValor;
    }
    return e;
}

std::string Corrector::MotivoFallo(const Evaluacion& e)
{
    const std::string& t = e.leido;
    // Positions count from 1; 0 means that no place was given and is taken as the end of the text.
    const std::size_t i = e.posicion > 0 ? static_cast<std::size_t>(e.posicion - 1) : t.size();
    switch (e.error) {
    case 1: {
        // A comma that is still here is one that QuitaComas would not take out, so the message can
        // suggest a point in its place.
        if (i < t.size() && t[i] == ',')
            return MotivoComa(t);
        return "el signo \"" + t.substr(i, 1) + "\" no se conoce";
    }
    case 2:
        if (i >= t.size())
            return "la expresi\xF3n est\xE1 incompleta";
        return "no se entiende desde \"" + t.substr(i) + "\"";
    case 3: return "falta cerrar un par\xE9ntesis";
    case 4: return "n\xFAmero mal escrito";
    case 5: {
        const auto letraOCifra = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); };
        // The name quoted is the whole run of capitals and digits from the position: position 3 of
        // "3+XYZ*2" gives "XYZ".
        std::size_t j = i;
        while (j < t.size() && letraOCifra(t[j]))
            ++j;
        return "el nombre \"" + t.substr(i, j - i) + "\" no se conoce";
    }
    case 6: return "factorial de un n\xFAmero negativo o con decimales";
    case 7: return "el valor es demasiado grande";
    case 8: return "operaci\xF3n imposible (ra\xEDz o logaritmo de un negativo, potencia de cero o de un negativo)";
    case 9: return "divisi\xF3n por cero";
    case ErrorSinValor: return "la variable " + e.sinValor + " no tiene valor";
    default: return "no se puede calcular";
    }
}

// True when the line was taken as a LOOP, even a faulty one, so that it is not read again as data.
// A third LOOP in a row, or one with fewer than four fields, is not taken and goes on as an
// ordinary data line.
bool Corrector::LeeLoop()
{
    if (loops_.size() >= 2 || nf_ <= 3 || Campo(1) != "LOOP")
        return false;
    if (!LoopValido() && lenguaje_.loopMalAgregado)
        ErrorModelo(TextoMensaje(lenguaje_.msgLoopMal));
    return true;
}

// Reads a LOOP line into the pending loops; false when the line fails its count, its types or
// its reserved letters (the other failures are reported on the line and give true).
bool Corrector::LoopValido()
{
    bool correcto = false;
    if (nf_ == 4)
        correcto = TipificaCampos({ TipoCampo::Texto, TipoCampo::Texto, TipoCampo::Entero, TipoCampo::Entero });
    else if (nf_ == 5)
        correcto = TipificaCampos(
            { TipoCampo::Texto, TipoCampo::Texto, TipoCampo::Entero, TipoCampo::Entero, TipoCampo::Entero });
    else {
        // With loopMalAgregado the fields are reported here as an error line, and LeeLoop then
        // adds the message to it; otherwise the message is the whole report.
        if (lenguaje_.loopMalAgregado)
            MensajeLinea(linea_, true, LineaLeida());
        else
            Mensaje(lenguaje_.msgLoopMal);
        return false;
    }
    if (!correcto)
        return false;
    const std::string& letra = Campo(2);
    // Looks at the first letter alone and goes before the length check, so "TX" is refused as
    // reserved and not as too long.
    if (lenguaje_.loopReservaTM && (letra[0] == 'T' || letra[0] == 'M')) {
        Mensaje(lenguaje_.msgReservadas);
        return false;
    }
    if (letra.size() != 1 || letra[0] < 'A' || letra[0] > 'Z') {
        ErrorModelo(TextoMensaje(lenguaje_.msgLoopLetra));
        return true;
    }
    // Equal bounds are accepted; only a loop that would run backwards is refused.
    if (V(4) < V(3)) {
        ErrorModelo(TextoMensaje(lenguaje_.msgLoopDesdeHasta));
        return true;
    }
    const double paso = nf_ == 5 ? V(5) : 1.0;
    // The negated comparison also catches a value that is not a number. It has to come before
    // llround, whose result is unspecified when the value does not fit.
    const auto fuera = [](double v) { return !(std::fabs(v) <= MaxLimiteLoop); };
    bool excesivo = fuera(V(3)) || fuera(V(4)) || fuera(paso);
    Loop loop;
    if (!excesivo) {
        loop.letra = letra[0];
        loop.desde = std::llround(V(3));
        loop.hasta = std::llround(V(4));
        // A step of 0 or less counts as 1.
        loop.paso = std::max(1LL, std::llround(paso));
        const long long externas = loops_.empty() ? 1 : loops_[0].Vueltas();
        // The limit is on the passes of both loops together: with a limit of 1000, an outer loop
        // of 50 and an inner one of 30 make 1500 and are refused. The outer loop then stays
        // pending.
        excesivo = loop.Vueltas() * externas > lenguaje_.maxRepeticiones;
    }
    if (excesivo) {
        ErrorModelo(TextoMensaje(lenguaje_.msgLoopExcesivo));
        return true;
    }
    loops_.push_back(loop);
    return true;
}

void Corrector::LeeVariables()
{
    if (nf_ != 2) {
        Mensaje(lenguaje_.msgVariablesMal);
        return;
    }
    if (!TipificaCampos({ TipoCampo::Texto, TipoCampo::Real }))
        return;
    if (Campo(1) == "T" || Campo(1) == "M") {
        Mensaje(lenguaje_.msgReservadas);
        return;
    }
    // Within a loop, "A<I>" sets a different variable in each pass: A1, A2 and so on. The reserved
    // names were checked above on the text as written.
    const std::string nombre = SustituyeLoops(Campo(1));
    // The names of the evaluator are never read as variables, so they cannot be set either.
    if (!::shared::Variables::EsNombre(nombre) || EsNombreEvaluador(nombre)) {
        Mensaje(lenguaje_.msgVariableIncorrecta);
        return;
    }
    variables_.Asigna(nombre, V(2));
}

// Reads "item value" or "from to value"; the short form gives the item as both ends of the range.
// With any other number of fields the three results are left as they were, so they may be used
// only when this returns true.
bool Corrector::LeeRango(int mensaje, bool conEstado, double& desde, double& hasta, double& numero)
{
    bool correcto = false;
    bool cuenta = true;
    switch (nf_) {
    case 2:
        correcto = TipificaCampos({ TipoCampo::Entero, TipoCampo::Entero });
        desde = hasta = V(1);
        numero = V(2);
        break;
    case 3:
        correcto = TipificaCampos({ TipoCampo::Entero, TipoCampo::Entero, TipoCampo::Entero });
        desde = V(1);
        hasta = V(2);
        numero = V(3);
        break;
    default:
        Mensaje(mensaje);
        cuenta = false;
    }
    // Checked after the fields are read, so that the line's own report comes first; a line with a
    // wrong count gets this message as well.
    if (conEstado && estadoCarga == 0) {
        Mensaje(20);
        return false;
    }
    return cuenta && correcto;
}

// Load states must come in order from 1, without gaps or repeats: after state 2 only 3 is
// accepted. A line that cannot be read leaves `numero` at 0, so it gets message 22 after its own
// error, and the state in force does not change.
bool Corrector::LeeEstado()
{
    double numero = 0;
    if (nf_ != 1)
        Mensaje(18);
    else if (TipificaCampos({ TipoCampo::Entero }))
        numero = std::trunc(V(1));
    if (numero < 1 || numero > EstadosDeCarga || numero != estadoCarga + 1) {
        Mensaje(22);
        return false;
    }
    estadoCarga = static_cast<int>(numero);
    return true;
}

bool Corrector::LeeNumeroYValores(int mensaje, int maxCampos)
{
    if (nf_ < 2 || nf_ > maxCampos) {
        Mensaje(mensaje);
        return false;
    }
    std::vector<TipoCampo> tipos(static_cast<std::size_t>(nf_), TipoCampo::Real);
    // The first field is the item's whole number; all the others are reals.
    tipos[0] = TipoCampo::Entero;
    return TipificaCampos(tipos);
}

bool Corrector::LeeNumero(int mensaje)
{
    if (nf_ != 1) {
        Mensaje(mensaje);
        return false;
    }
    return TipificaCampos({ TipoCampo::Entero });
}

// Reports only the first value that does not fit, as one new error line.
bool Corrector::Caben(const std::string& de, std::initializer_list<ValorGuardado> valores)
{
    const ValorGuardado* grande = PrimeroQueNoCabe(valores);
    if (grande != nullptr)
        RechazaGrande(*grande, de);
    return grande == nullptr;
}

// Same check, but the text that names the item is built only when a value is refused.
bool Corrector::Caben(const char* cosa, double numero, std::initializer_list<ValorGuardado> valores)
{
    const ValorGuardado* grande = PrimeroQueNoCabe(valores);
    if (grande != nullptr)
        RechazaGrande(*grande, De(cosa, numero));
    return grande == nullptr;
}

void Corrector::RechazaGrande(const ValorGuardado& v, const std::string& de)
{
    ErrorLinea(std::string(v.que) + (de.empty() ? "" : " " + de) + " es demasiado grande");
}

// The pointer returned leads into the caller's list and is valid only while that list lives, so
// both Caben use it before they return.
const Corrector::ValorGuardado* Corrector::PrimeroQueNoCabe(std::initializer_list<ValorGuardado> valores) const
{
    for (const ValorGuardado& v : valores) {
        // The models keep most quantities in single precision: a value at the edge of its field
        // may round past it on the way.
        const auto redondeadoCabe = [&] {
            // For example, 99999999 becomes 100000000 as a float, one digit longer. The field is
            // asked again only when rounding changed the value.
            const double comoFloat = static_cast<double>(static_cast<float>(v.valor));
            return comoFloat == v.valor || capacidad_.Cabe(v.tabla, v.campo, comoFloat);
        };
        // The float limit is tested before the conversion, because converting a double beyond the
        // range of a float is undefined.
        const bool cabe = capacidad_.Cabe(v.tabla, v.campo, v.valor)
            && std::fabs(v.valor) <= std::numeric_limits<float>::max() && redondeadoCabe();
        if (!cabe)
            return &v;
    }
    return nullptr;
}

bool Corrector::CabenFactores()
{
    // Field 1 is the hypothesis and the factors follow it, so field k belongs to load state k - 1:
    // field 3 is checked against column "fac2".
    for (int k = 2; k <= NF(); ++k) {
        const std::string campo = "fac" + std::to_string(k - 1);
        const std::string de = De("del estado", k - 1) + De(" en la hip\xF3tesis", V(1));
        if (!Caben(de, { { V(k), "TzHfa", campo.c_str(), "El factor" } }))
            return false;
    }
    return true;
}

void Corrector::ErrorLinea(const std::string& texto) { MensajeLinea(linea_, true, texto); }

// Made for every value a line stores: one string, sized once.
std::string Corrector::De(const char* cosa, double numero)
{
    const std::string cifras = TextoEntero(numero);
    const std::string_view nombre = cosa;
    std::string texto;
    texto.reserve(nombre.size() + 1 + cifras.size());
    texto.append(nombre);
    texto += ' ';
    texto += cifras;
    return texto;
}

std::string Corrector::LineaLeida() const
{
    std::string texto;
    for (const auto& campo : campos_)
        texto += campo + " ";
    return texto;
}

// Units are kept inverted: "L 100" makes FactorL 0.01. The new factor serves the expressions
// evaluated from the next line on.
void Corrector::LeeUnidades()
{
    if (nf_ != 2) {
        Mensaje(lenguaje_.msgUnidadesMal);
        return;
    }
    if (!TipificaCampos({ TipoCampo::Texto, TipoCampo::Real }))
        return;
    const double valor = V(2);
    // Refuses zero and negative values as well, which keeps the divisions below finite and
    // positive.
    if (valor < 1e-8) {
        Mensaje(lenguaje_.msgFactorUnidades);
        return;
    }
    // Only the first letter counts, whatever follows it.
    switch (Campo(1)[0]) {
    case 'F':
        FactorF = 1.0 / valor;
        break;
    case 'L':
        FactorL = 1.0 / valor;
        break;
    case 'G':
        FactorG = (1.0 / valor) * std::numbers::pi / 180.0;
        break;
    default:
        Mensaje(lenguaje_.msgLetraUnidades);
    }
}

void Corrector::MensajeLinea(std::size_t i, bool error, const std::string& texto)
{
    EmpiezaMensajeLinea(i);
    ultimoMensaje_ += texto;
    TerminaMensajeLinea(error);
}

// Without the report of every line (SoloERR off) the text is written all the same: nothing reads
// it before the next report line replaces it.
void Corrector::EmpiezaMensajeLinea(std::size_t i)
{
    // Goes before the clearing, since writing the notes uses ultimoMensaje_ too.
    EscribeNotas();
    ultimoMensaje_.clear();
    AgregaNumeroLinea(ultimoMensaje_, i + 1);
}

void Corrector::TerminaMensajeLinea(bool error)
{
    // Errors are counted even when the lines are not reported, because the summary and the project
    // state depend on the count.
    if (error)
        ++errores_;
    if (SoloERR)
        informe_->AgregaMensaje(ultimoMensaje_, error ? EstiloError : EstiloNormal);
}

// Most lines leave no notes: they are done without touching the list.
void Corrector::EscribeNotas()
{
    if (notas_.empty())
        return;
    std::vector<std::string> notas;
    // The list is emptied before anything is written, so each note goes out at most once; with the
    // line report off the notes are simply dropped.
    notas.swap(notas_);
    if (!SoloERR)
        return;
    for (const std::string& nota : notas) {
        // Keeps ultimoMensaje_ equal to the last line of the report, the text that ErrorModelo
        // would extend.
        ultimoMensaje_ = nota;
        informe_->AgregaMensaje(ultimoMensaje_, EstiloError);
    }
}

void Corrector::Mensaje(int numero) { MensajeLinea(linea_, true, TextoMensaje(numero)); }

// Adds an error to the line just reported instead of writing a new one, and the whole line takes
// the error style. It must be called before any other report line is written, or the text would
// land on the wrong one.
void Corrector::ErrorModelo(const std::string& texto)
{
    ++errores_;
    if (!SoloERR)
        return;
    ultimoMensaje_ += " " + texto;
    informe_->ReemplazaUltimoMensaje(ultimoMensaje_, EstiloError);
}

void Corrector::ColoreaLinea(std::size_t i, ClaseLinea clase)
{
    if (!UsaColores)
        return;
    // Searched in the line as written and not in the one without commas, whose positions may have
    // shifted to the left.
    const std::size_t comentario = InicioComentario(textoLinea_);
    informe_->ColoreaLinea(
        i, clase, comentario == std::string::npos ? InformeCorreccion::SinComentario : comentario);
}

void Corrector::MuestraPaso(const std::string& texto) { informe_->MuestraPaso(texto); }

// Written whatever SoloERR says. The notes of the last line read go out first, ahead of the
// summary.
void Corrector::LineaMensajes(const std::string& texto, const EstiloMensaje& estilo)
{
    EscribeNotas();
    ultimoMensaje_ = texto;
    informe_->AgregaMensaje(texto, estilo);
}

void Corrector::ErrorLogico(const std::string& texto)
{
    // Logic errors are numbered by their own count, not by text line, as they concern the model as
    // a whole.
    ++erroresLogicos_;
    LineaMensajes(NumeroLinea(static_cast<std::size_t>(erroresLogicos_)) + texto, EstiloLogico);
}

void Corrector::LineasCuentas(const CuentasModelo& cuentas)
{
    LineaMensajes("Nodos              : " + std::to_string(cuentas.nodos));
    LineaMensajes("Barras             : " + std::to_string(cuentas.barras));
    LineaMensajes("Nodos Restringidos : " + std::to_string(cuentas.restringidos));
}

void Corrector::ResumenCorreccion(int errores)
{
    erroresLogicos_ = 0;
    LineaMensajes(std::string(), EstiloLogico);
    // Must run before the totals are written, since these checks raise erroresLogicos_.
    ChequeosLogicos();
    const CuentasModelo cuentas = Cuentas();
    LineaMensajes();
    LineaMensajes("RESUMEN");
    LineasCuentas(cuentas);
    LineaMensajes();
    AgregaAlResumen();
    LineaMensajes(std::to_string(errores) + " - Errores en la definici\xF3n", EstiloNegrita);
    LineaMensajes(std::to_string(erroresLogicos_) + " - Errores l\xF3gicos", EstiloNegrita);
    LineaMensajes(std::string(), EstiloNegrita);
    // Either kind of error is enough to keep the project from state 5.
    if (errores + erroresLogicos_ == 0) {
        LineaMensajes("SIN ERRORES, Puede calcular la estructura", EstiloVerde);
        ::shared::EstadoProyecto = 5;
        return;
    }
    LineaMensajes("Debe corregir los Errores para calcular la estructura", EstiloLogico);
    ::shared::EstadoProyecto = 2;
    // With the line report off, the errors were counted but not shown, so the user is told how to
    // see them.
    if (!SoloERR) {
        LineaMensajes(" ", EstiloLogico);
        LineaMensajes("Para ver las l\xEDneas con Error, deber\xE1 activar", EstiloLogico);
        LineaMensajes("la opci\xF3n correspondiente desde el Men\xFA/Otros/Opciones de Texto", EstiloLogico);
        LineaMensajes(" ", EstiloLogico);
    }
}

} // namespace shared
