/*
 * Evaluates an arithmetic text by recursive descent, computing the value while it reads. Each
 * precedence level is a method that calls the next tighter one: Expresion, Termino, Potencia,
 * Signo, Factor, and Factor comes back to Expresion through brackets. They share one current
 * character, ch_, which Siguiente advances; each method leaves it on the first character it did
 * not use. A failure is recorded once, with its position, and every level then stops and returns 0
 * until Evalua turns the record into a code. ExpressionEvaluator supplies the unit factors and the
 * model and makes a fresh Evaluacion for each call.
 */
#include "structure/util/expression_evaluator.h"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace shared {

namespace {

// The current character past the end of the text.
constexpr char kFin = '\r';

// Sums, products and quotients that would pass this magnitude are reported as overflow, far below
// what a double can hold.
constexpr double kLimite = 1e37;
// The same bound for natural exponents: e^85 is about 8.2e36, just under 1e37.
constexpr double kLimiteExponente = 85.0;
constexpr int kProfundidadMaxima = 200;

enum class Clave {
    CM, MM, M, T, KG, RAD, GRAD, NNO, CNO, NBA, CBA, PI,
    COX, COY, COZ, INT, ABS, SQRT, SQR, LNG, LOG, EXP, FACT, SINH, COSH, TANH, SECH, CSCH, COTH,
    SIN, COS, TAN, SEC, CSC, COT, ASIN, ACOS, ATAN
};

struct Palabra {
    std::string_view texto;
    Clave clave;
};

// The table order, except that TANH and TAN are tried before T; the first word the text begins
// with is taken.
constexpr std::array<Palabra, 38> kOrdenBusqueda = {{
    {"CM", Clave::CM},     {"MM", Clave::MM},     {"M", Clave::M},       {"TANH", Clave::TANH},
    {"TAN", Clave::TAN},   {"T", Clave::T},       {"KG", Clave::KG},     {"RAD", Clave::RAD},
    {"GRAD", Clave::GRAD}, {"NNO", Clave::NNO},   {"CNO", Clave::CNO},   {"NBA", Clave::NBA},
    {"CBA", Clave::CBA},   {"PI", Clave::PI},     {"COX", Clave::COX},   {"COY", Clave::COY},
    {"COZ", Clave::COZ},   {"INT", Clave::INT},   {"ABS", Clave::ABS},   {"SQRT", Clave::SQRT},
    {"SQR", Clave::SQR},   {"LNG", Clave::LNG},   {"LOG", Clave::LOG},   {"EXP", Clave::EXP},
    {"FACT", Clave::FACT}, {"SINH", Clave::SINH}, {"COSH", Clave::COSH}, {"SECH", Clave::SECH},
    {"CSCH", Clave::CSCH}, {"COTH", Clave::COTH}, {"SIN", Clave::SIN},   {"COS", Clave::COS},
    {"SEC", Clave::SEC},   {"CSC", Clave::CSC},   {"COT", Clave::COT},   {"ASIN", Clave::ASIN},
    {"ACOS", Clave::ACOS}, {"ATAN", Clave::ATAN},
}};

bool EsDigito(char c) { return c >= '0' && c <= '9'; }
bool EsLetra(char c) { return c >= 'A' && c <= 'Z'; }
bool EsApertura(char c) { return c == '(' || c == '[' || c == '{'; }
bool EsCierre(char c) { return c == ')' || c == ']' || c == '}'; }
bool EsOperador(char c) { return c == '*' || c == '+' || c == '-' || c == '/' || c == '^'; }

// A carriage return inside the text is refused: it would otherwise stand for the end and hide
// whatever follows it.
bool Permitido(char c)
{
    return c == ' ' || c == '!' || c == '.' || EsDigito(c) || EsLetra(c) || EsApertura(c) || EsCierre(c) ||
           EsOperador(c);
}

// One evaluation: the text, where it stands, and how it failed.
class Evaluacion {
public:
    // The text is upper-cased one character for one, so a position in texto_ is also the position
    // in the caller's text.
    Evaluacion(std::string_view texto, const ExpressionEvaluator& evaluador) : ev_(evaluador)
    {
        texto_.reserve(texto.size());
        for (char c : texto)
            texto_ += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    }

    double Evalua(int32_t& error, int32_t& posicion)
    {
        Siguiente();
        double valor = Expresion();
        if (!Fallo() && ch_ != kFin)
            Falla(2);
        int32_t codigo = error_;
        // The flags are read after error_ and in this order, so the higher code is reported if
        // more than one is set.
        if (factorial_) codigo = 6;
        if (desborde_) codigo = 7;
        if (dominio_) codigo = 8;
        if (division_) codigo = 9;
        error = codigo;
        if (codigo == 0) {
            posicion = 0;
            return valor;
        }
        // Codes 4 and 6 to 9 are found when the reader already stands past the operand, so they
        // are reported one character back. "1/0" fails with pos_ at 4 and reports 3, the zero;
        // "2+" lacks an operand at the end and reports 3 as it stands.
        posicion = (codigo == 4 || codigo >= 6) ? posicionError_ - 1 : posicionError_;
        return 0.0;
    }

private:
    bool Fallo() const { return error_ != 0 || factorial_ || desborde_ || dominio_ || division_; }

    // Only the first failure is kept. Calls made while the levels unwind change neither its code
    // nor its position.
    void Falla(int32_t codigo)
    {
        if (Fallo())
            return;
        error_ = codigo;
        posicionError_ = pos_;
    }

    // Sets one of the four flags and returns 0, so that a computing method can return the failure
    // as its value. The position is taken only if nothing failed before.
    double Marca(bool& bandera)
    {
        if (!Fallo())
            posicionError_ = pos_;
        bandera = true;
        return 0.0;
    }

    double Desborda() { return Marca(desborde_); }
    double FueraDeDominio() { return Marca(dominio_); }
    double DividePorCero() { return Marca(division_); }

    // Nothing out of range ever leaves a step: a result that is not finite is an overflow.
    double Finito(double valor) { return std::isfinite(valor) ? valor : Desborda(); }

    // Moves to the next character that is not a blank. Past the end ch_ becomes kFin; on a
    // character that is not allowed the error is recorded and ch_ stays on it. As blanks are
    // skipped between digits too, "1 000" reads as 1000.
    void Siguiente()
    {
        do {
            ++pos_;
            if (pos_ > static_cast<int32_t>(texto_.size())) {
                ch_ = kFin;
                return;
            }
            ch_ = texto_[pos_ - 1];
            if (!Permitido(ch_)) {
                Falla(1);
                return;
            }
        } while (ch_ == ' ');
    }

    double Expresion()
    {
        if (Fallo())
            return 0.0;
        // Each bracket level starts with its own 0, so a "!" inside the brackets of a function
        // argument belongs to the value inside. The pop below has to stay paired with this push.
        argumento_.push_back(0);
        bool negativo = false;
        // This sign covers the whole first term: "-2^2" reads 2^2 first and gives -4. A minus read
        // by Signo binds tighter, so "3*-2^2" gives 12.
        if (ch_ == '+' || ch_ == '-') {
            negativo = ch_ == '-';
            Siguiente();
        }
        double u = Termino();
        if (negativo)
            u = -u;
        while (!Fallo() && (ch_ == '+' || ch_ == '-')) {
            char op = ch_;
            Siguiente();
            double v = Termino();
            if (Fallo())
                break;
            u = op == '+' ? Suma(u, v) : Resta(u, v);
        }
        argumento_.pop_back();
        return Fallo() ? 0.0 : u;
    }

    // Works from left to right, with written and implicit products at the same level: "1/2PI" is
    // (1/2) times PI, about 1.571.
    double Termino()
    {
        if (Fallo())
            return 0.0;
        double u = Potencia();
        while (!Fallo()) {
            char op;
            if (ch_ == '*' || ch_ == '/') {
                op = ch_;
                Siguiente();
            } else if (EsApertura(ch_) || EsLetra(ch_)) {
                // An opening bracket or a letter after an operand multiplies. The character is not
                // consumed, because it begins the next operand.
                op = '*';
            } else {
                break;
            }
            double v = Potencia();
            if (Fallo())
                break;
            // A zero divisor is caught here, since Cociente computes 1/v for its range test.
            if (op == '*')
                u = Producto(u, v);
            else if (v == 0.0)
                u = DividePorCero();
            else
                u = Cociente(u, v);
        }
        return Fallo() ? 0.0 : u;
    }

    // Powers group from the left: "2^3^2" is 8^2, or 64. The exponent is read by Signo, so "2^-1"
    // is 0.5 without brackets.
    double Potencia()
    {
        if (Fallo())
            return 0.0;
        double u = Signo();
        while (!Fallo() && ch_ == '^') {
            Siguiente();
            double v = Signo();
            if (Fallo())
                break;
            u = Eleva(u, v);
        }
        return Fallo() ? 0.0 : u;
    }

    // Takes one minus and no plus, so "2*+3" ends with code 2 at the plus.
    double Signo()
    {
        if (Fallo())
            return 0.0;
        if (ch_ == '-') {
            Siguiente();
            return -Factor();
        }
        return Factor();
    }

    // Counts the nesting around FactorSimple. A text that goes past kProfundidadMaxima is reported
    // as overflow, code 7.
    double Factor()
    {
        if (Fallo())
            return 0.0;
        // Brackets and function arguments nest through here; a text that nests deeper than any
        // formula would is refused before it exhausts the stack.
        if (profundidad_ >= kProfundidadMaxima)
            return Desborda();
        ++profundidad_;
        double u = FactorSimple();
        --profundidad_;
        return u;
    }

    double FactorSimple()
    {
        double u;
        if (EsDigito(ch_) || ch_ == '.') {
            u = Numero();
        } else if (EsApertura(ch_)) {
            u = Parentesis();
        } else if (const Palabra* palabra = BuscaPalabra()) {
            u = Nombre(*palabra);
        } else {
            // A letter that begins no word is an unknown name; anything else, the end included, is
            // a missing operand. An empty text thus gives code 2 at position 1.
            Falla(EsLetra(ch_) ? 5 : 2);
            return 0.0;
        }
        // While a word reads its argument the top byte is 1 and the "!" is left for Nombre, which
        // applies it to the function's value.
        if (!Fallo() && argumento_.back() == 0 && ch_ == '!') {
            u = Factorial(u);
            Siguiente();
        }
        return Fallo() ? 0.0 : u;
    }

    // Reads a full expression between the brackets. The kind of bracket is not compared, so "(2]"
    // is 2.
    double Parentesis()
    {
        Siguiente();
        double u = Expresion();
        if (Fallo())
            return 0.0;
        if (!EsCierre(ch_)) {
            Falla(3);
            return 0.0;
        }
        Siguiente();
        // A number right after the closing bracket multiplies: (2)3 is 6. The character becomes
        // the "*" that was not written and is read again after it.
        if (!Fallo() && ch_ != kFin && ch_ != '!' && !EsCierre(ch_) && !EsOperador(ch_) && !EsApertura(ch_)) {
            ch_ = '*';
            --pos_;
        }
        return u;
    }

    // Collects the characters of a number together with the position of each. Skipped blanks make
    // an index in cifras differ from the position in the text, and Convierte needs the latter to
    // report an error.
    double Numero()
    {
        std::string cifras;
        std::vector<int32_t> posiciones;
        auto toma = [&] {
            cifras += ch_;
            posiciones.push_back(pos_);
            Siguiente();
        };
        while (!Fallo() && EsDigito(ch_))
            toma();
        if (!Fallo() && ch_ == '.') {
            toma();
            while (!Fallo() && EsDigito(ch_))
                toma();
        }
        if (!Fallo() && ch_ == 'E') {
            // One character beyond the "E" must be read to tell an exponent from the word EXP, so
            // its position is kept to step back to.
            int32_t posicionE = pos_;
            Siguiente();
            if (ch_ == 'X') {
                // The "E" begins the word EXP: 2EXP(1) is 2 times e.
                pos_ = posicionE;
                ch_ = 'E';
            } else if (!Fallo()) {
                cifras += 'E';
                posiciones.push_back(posicionE);
                // An exponent needs a sign or a digit: "2E" stops at the end, position 3, and is
                // reported at 2, the "E".
                if (ch_ != '+' && ch_ != '-' && !EsDigito(ch_)) {
                    Falla(4);
                    return 0.0;
                }
                toma();
                while (!Fallo() && EsDigito(ch_))
                    toma();
            }
        }
        if (Fallo())
            return 0.0;
        return Convierte(cifras, posiciones);
    }

    // Converts the collected digits and requires all of them to be used. The error is stored
    // directly instead of through Falla, because it belongs to an earlier character than pos_;
    // Numero has already checked that nothing failed before.
    double Convierte(const std::string& cifras, const std::vector<int32_t>& posiciones)
    {
        const char* fin = cifras.data() + cifras.size();
        double valor = 0.0;
        auto [ptr, ec] = std::from_chars(cifras.data(), fin, valor);
        if (ec == std::errc::invalid_argument || ptr != fin) {
            std::size_t indice = static_cast<std::size_t>(ptr - cifras.data());
            error_ = 4;
            // The final + 1 offsets the step back that Evalua makes for code 4. In "2E+" the
            // conversion stops at index 1, the "E"; 3 is stored and 2 is reported.
            posicionError_ = (indice < posiciones.size() ? posiciones[indice] : posiciones.back() + 1) + 1;
            return 0.0;
        }
        if (ec == std::errc::result_out_of_range) {
            // Too small a number is 0; too large a one is an overflow.
            long double ancho = 0.0L;
            // The double conversion does not tell which end of the range was passed, so a wider
            // type is tried. If that fails as well, the sign of the exponent decides: "1E-400" is
            // 0 and "1E400" overflows.
            auto [ptrAncho, ecAncho] = std::from_chars(cifras.data(), fin, ancho);
            bool diminuto = ecAncho == std::errc() ? std::fabs(ancho) < 1.0L
                                                   : cifras.find("E-") != std::string::npos;
            return diminuto ? 0.0 : Desborda();
        }
        return valor;
    }

    // Matches a prefix and not a whole name, so "TM" is read as T times M. For this reason a
    // longer word has to stand in the table before its own beginning, as MM before M and SQRT
    // before SQR.
    const Palabra* BuscaPalabra() const
    {
        if (ch_ == kFin)
            return nullptr;
        std::string_view resto = std::string_view(texto_).substr(static_cast<std::size_t>(pos_ - 1));
        for (const Palabra& palabra : kOrdenBusqueda)
            if (resto.starts_with(palabra.texto))
                return &palabra;
        return nullptr;
    }

    double Nombre(const Palabra& palabra)
    {
        // Puts pos_ on the word's last letter, so that Siguiente loads the character after the
        // word.
        pos_ += static_cast<int32_t>(palabra.texto.size()) - 1;
        Siguiente();
        double u = Fallo() ? 0.0 : ValorPalabra(palabra.clave);
        // The argument is complete, so a "!" now applies to the result: "SQRT 9!" takes 3 and
        // gives 6.
        argumento_.back() = 0;
        if (!Fallo() && ch_ == '!') {
            u = Factorial(u);
            Siguiente();
        }
        return Fallo() ? 0.0 : u;
    }

    // Units are their size in model units divided by the user's unit. With FactorL at 0.01, M is
    // 100 and CM is 1; with the default FactorG, GRAD is 1 and RAD is about 57.3. These words and
    // the model counts return before any argument is read.
    double ValorPalabra(Clave clave)
    {
        switch (clave) {
        case Clave::CM: return 0.01 / ev_.FactorL;
        case Clave::MM: return 0.001 / ev_.FactorL;
        case Clave::M: return 1.0 / ev_.FactorL;
        case Clave::T: return 1.0 / ev_.FactorF;
        case Clave::KG: return 0.001 / ev_.FactorF;
        case Clave::RAD: return 1.0 / ev_.FactorG;
        case Clave::GRAD: return (1.0 / ev_.FactorG) * std::numbers::pi / 180.0;
        case Clave::NNO: return UltimoNumero(NumNodos(), &ModelQueries::NodeNumberAt);
        case Clave::CNO: return NumNodos();
        case Clave::NBA: return UltimoNumero(NumBarras(), &ModelQueries::BarNumberAt);
        case Clave::CBA: return NumBarras();
        case Clave::PI: return std::numbers::pi;
        default: break;
        }
        // The argument is a single factor: "SQRT 4*9" is 2 times 9, or 18. Since Factor takes no
        // sign, a negative argument needs brackets, as in ABS(-3).
        argumento_.back() = 1;
        double x = Factor();
        if (Fallo())
            return 0.0;
        return Finito(Funcion(clave, x));
    }

    int NumNodos() const { return ev_.Modelo ? ev_.Modelo->NodeCount() : 0; }
    int NumBarras() const { return ev_.Modelo ? ev_.Modelo->BarCount() : 0; }

    double UltimoNumero(int cuenta, int (ModelQueries::*numeroEn)(int) const) const
    {
        // Model positions start at 1, so the count is the index of the last element. A count above
        // zero also implies that Modelo is set.
        return cuenta > 0 ? (ev_.Modelo->*numeroEn)(cuenta) : 0.0;
    }

    // A coordinate in the user's length unit, so that it adds to lengths written in the text.
    double Coordenada(double numero, double (ModelQueries::*coordenadaEn)(int) const) const
    {
        double redondo = std::round(numero);
        // The range is tested before the conversion to int, and written so that a NaN fails it
        // too. The argument is rounded to a node number, so 12.4 asks for node 12; a node that is
        // not found gives 0.
        if (!ev_.Modelo || !(redondo >= 0.0 && redondo <= 65535.0))
            return 0.0;
        int indice = ev_.Modelo->FindNode(static_cast<int>(redondo));
        return indice > 0 ? (ev_.Modelo->*coordenadaEn)(indice) / ev_.FactorL : 0.0;
    }

    double Funcion(Clave clave, double x)
    {
        switch (clave) {
        case Clave::COX: return Coordenada(x, &ModelQueries::NodeXAt);
        case Clave::COY: return Coordenada(x, &ModelQueries::NodeYAt);
        // Without a model, or in one without Z, the argument itself is returned.
        case Clave::COZ: return ev_.Modelo && ev_.Modelo->HasZ() ? Coordenada(x, &ModelQueries::NodeZAt) : x;
        case Clave::INT: return std::trunc(x);
        case Clave::ABS: return std::fabs(x);
        case Clave::SQRT: return x < 0.0 ? FueraDeDominio() : std::sqrt(x);
        // SQR is the square and SQRT the root. The test comes first because 1e19 squared is 1e38,
        // past kLimite.
        case Clave::SQR: return std::fabs(x) >= 1e19 ? Desborda() : x * x;
        // A negative argument is outside the domain, while zero, where the logarithm goes to minus
        // infinity, counts as overflow.
        case Clave::LNG: return x < 0.0 ? FueraDeDominio() : x == 0.0 ? Desborda() : std::log(x);
        case Clave::LOG: return x < 0.0 ? FueraDeDominio() : x == 0.0 ? Desborda() : std::log10(x);
        case Clave::EXP:
            // Only the upper side is an error; at -85 and below the result is taken as 0.
            if (std::fabs(x) >= kLimiteExponente)
                return x >= 0.0 ? Desborda() : 0.0;
            return std::exp(x);
        case Clave::FACT: return Factorial(x);
        case Clave::SINH: return std::fabs(x) > kLimiteExponente ? Desborda() : std::sinh(x);
        case Clave::COSH: return std::fabs(x) > kLimiteExponente ? Desborda() : std::cosh(x);
        case Clave::TANH:
        case Clave::SECH:
        case Clave::CSCH:
        case Clave::COTH: return Hiperbolica(clave, x);
        // The argument is used in radians; FactorG plays no part here.
        case Clave::SIN: return std::sin(x);
        case Clave::COS: return std::cos(x);
        case Clave::TAN: return std::cos(x) == 0.0 ? DividePorCero() : Cociente(std::sin(x), std::cos(x));
        case Clave::SEC: return std::cos(x) == 0.0 ? DividePorCero() : Cociente(1.0, std::cos(x));
        case Clave::CSC: return std::sin(x) == 0.0 ? DividePorCero() : Cociente(1.0, std::sin(x));
        case Clave::COT: return std::sin(x) == 0.0 ? DividePorCero() : Cociente(std::cos(x), std::sin(x));
        case Clave::ASIN: return std::fabs(x) > 1.0 ? FueraDeDominio() : std::asin(x);
        case Clave::ACOS: return std::fabs(x) > 1.0 ? FueraDeDominio() : std::acos(x);
        case Clave::ATAN: return std::atan(x);
        default: return 0.0;
        }
    }

    // The hyperbolic quotients; a zero sinh as denominator is a division by zero.
    double Hiperbolica(Clave clave, double x)
    {
        if (std::fabs(x) > kLimiteExponente)
            return Desborda();
        double s = std::sinh(x);
        double c = std::cosh(x);
        if (clave == Clave::TANH)
            return Cociente(s, c);
        if (clave == Clave::SECH)
            return Cociente(1.0, c);
        if (s == 0.0)
            return DividePorCero();
        return clave == Clave::CSCH ? Cociente(1.0, s) : Cociente(c, s);
    }

    // Accepts whole numbers from 0 to 32. For 0 and 1 the loop does not run and the result is 1;
    // 32! is about 2.6e35.
    double Factorial(double x)
    {
        if (x < 0.0 || x != std::trunc(x))
            return Marca(factorial_);
        if (x > 32.0)
            return Desborda();
        double producto = 1.0;
        for (int k = 2; k <= static_cast<int>(x); ++k)
            producto *= k;
        return producto;
    }

    double Eleva(double x, double y)
    {
        // Zero is refused as a base for every exponent, which also keeps the logarithm below
        // finite. A negative base needs a whole exponent: (-2)^3 is -8, but (-8)^0.5 is outside
        // the domain.
        if (x == 0.0 || (x < 0.0 && y != std::trunc(y)))
            return FueraDeDominio();
        double logaritmo = std::log(std::fabs(x));
        // The size is judged by y * ln|x| before the power is computed: 10^36 gives 82.9 and
        // passes, 10^37 gives 85.2 and overflows. Very small results are not refused.
        if (ProductoDesborda(y, logaritmo) || y * logaritmo > kLimiteExponente)
            return Desborda();
        return Finito(std::pow(x, y));
    }

    // Compares by division, so the test itself cannot overflow: for 1e20 times 1e18 the second
    // factor passes 1e37 / 1e20 = 1e17. With |u| at most 1 the product is no larger than v.
    static bool ProductoDesborda(double u, double v)
    {
        return std::fabs(u) > 1.0 && std::fabs(v) > kLimite / std::fabs(u);
    }

    double Producto(double u, double v) { return ProductoDesborda(u, v) ? Desborda() : Finito(u * v); }

    // The divisor must not be zero; callers test that first. The range test treats the quotient as
    // u times 1/v: for 1e30 / 1e-10, 1/v is 1e10, past the allowed 1e7.
    double Cociente(double u, double v)
    {
        if (std::fabs(u) > 1.0 && std::fabs(1.0 / v) > kLimite / std::fabs(u))
            return Desborda();
        return Finito(u / v);
    }

    double Suma(double u, double v)
    {
        // The bound is moved to the other side so that the sum is formed only when it fits: for
        // 6e36 + 5e36, u exceeds 1e37 - 5e36 and the result is an overflow. The second half does
        // the same for negative sums.
        if ((v > 0.0 && u > kLimite - v) || (v <= 0.0 && u < -v - kLimite))
            return Desborda();
        return u + v;
    }

    double Resta(double u, double v)
    {
        // The mirror of Suma: subtracting a positive value can pass only the lower bound, and
        // subtracting a negative one only the upper.
        if ((v >= 0.0 && u < v - kLimite) || (v < 0.0 && u > v + kLimite))
            return Desborda();
        return u - v;
    }

    // Borrowed for the length of one evaluation; the unit factors and the model are read through
    // it.
    const ExpressionEvaluator& ev_;
    std::string texto_;
    // 1-based position of ch_ in texto_. It is 0 until Evalua loads the first character, which has
    // to happen before any level runs.
    int32_t pos_ = 0;
    char ch_ = kFin;
    // Holds codes 1 to 5; the four flags below stand for 6 to 9.
    int32_t error_ = 0;
    int32_t posicionError_ = 0;
    bool factorial_ = false;
    bool desborde_ = false;
    bool dominio_ = false;
    bool division_ = false;
    // One function-argument byte per bracket level: 1 while a word reads its argument, which
    // keeps a "!" after the argument for the function's value (SQRT 9! is 3!).
    std::vector<uint8_t> argumento_;
    int profundidad_ = 0;
};

} // namespace

double ExpressionEvaluator::EvaluaExpresion(std::string_view texto, int32_t& error, int32_t& posicion)
{
    // The unit words divide by these factors, so values near zero are replaced before the
    // evaluation starts.
    for (double* factor : {&FactorF, &FactorL, &FactorG})
        if (std::fabs(*factor) < 1e-6)
            *factor = 1.0;
    return Evaluacion(texto, *this).Evalua(error, posicion);
}

} // namespace shared
