#include "structure/lang/campos.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

#include "structure/util/expression_evaluator.h"

namespace shared {

namespace {

bool EsDigito(char c) { return c >= '0' && c <= '9'; }
bool EsLetra(char c) { return c >= 'A' && c <= 'Z'; }

// The powers of ten that a double holds exactly.
constexpr double PotenciasDeDiez[] = { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13,
    1e14, 1e15 };
// Most digits a number is worked out from, or written from, as a whole number of them and a power
// of ten: a double holds both exactly, and any decimal of so few digits reads back from the double
// nearest to it as itself.
constexpr int MaxCifrasExactas = 15;
// The general format writes a number below 1 without an exponent down to 1E-4: up to three zeros
// between the point and its first digit.
constexpr std::size_t MaxCerosTrasElPunto = 3;

// The value of a plain number by the library's reading; false beyond the range of a double.
bool LeeConBiblioteca(std::string_view texto, double& v)
{
    // from_chars takes no "+" sign.
    if (!texto.empty() && texto[0] == '+')
        texto.remove_prefix(1);
    const auto r = std::from_chars(texto.data(), texto.data() + texto.size(), v);
    return r.ec == std::errc() && r.ptr == texto.data() + texto.size();
}

// Length of the number that starts at `i` (a digit or "."), as the evaluator reads it: digits,
// a point and digits, then an exponent unless the "E" begins "EXP".
std::size_t LargoNumero(std::string_view t, std::size_t i)
{
    std::size_t j = i;
    while (j < t.size() && EsDigito(t[j]))
        ++j;
    if (j < t.size() && t[j] == '.') {
        ++j;
        while (j < t.size() && EsDigito(t[j]))
            ++j;
    }
    if (j < t.size() && t[j] == 'E' && !(j + 1 < t.size() && t[j + 1] == 'X')) {
        ++j;
        if (j < t.size() && (t[j] == '+' || t[j] == '-'))
            ++j;
        while (j < t.size() && EsDigito(t[j]))
            ++j;
    }
    return j - i;
}

} // namespace

// Most numbers of a text are a few digits with or without a point: their value is worked out from
// their digits, and only a number with an exponent or of many digits is handed to the library.
// Whether the text is the one the writers write is told in the same pass over it.
bool LeeNumeroSimple(std::string_view texto, NumeroLeido& numero)
{
    const std::size_t n = texto.size();
    const bool negativo = n > 0 && texto[0] == '-';
    const std::size_t primera = n > 0 && (negativo || texto[0] == '+') ? 1 : 0;
    std::size_t i = primera;
    // Only a number of at most MaxCifrasExactas digits is worked out from them: beyond those the
    // sum may wrap, and is not used.
    std::uint64_t cifras = 0;
    const auto leeCifras = [&] {
        for (; i < n && EsDigito(texto[i]); ++i)
            cifras = cifras * 10 + static_cast<std::uint64_t>(texto[i] - '0');
    };
    leeCifras();
    const std::size_t enteras = i - primera;
    const bool conPunto = i < n && texto[i] == '.';
    std::size_t decimales = 0;
    std::size_t cerosTrasElPunto = 0;
    if (conPunto) {
        const std::size_t punto = i++;
        while (i < n && texto[i] == '0') {
            cifras *= 10;
            ++i;
        }
        cerosTrasElPunto = i - punto - 1;
        leeCifras();
        decimales = i - punto - 1;
    }
    if (enteras + decimales == 0)
        return false;
    const bool conExponente = i < n && (texto[i] == 'E' || texto[i] == 'e');
    if (conExponente) {
        ++i;
        if (i < n && (texto[i] == '+' || texto[i] == '-'))
            ++i;
        const std::size_t exponente = i;
        while (i < n && EsDigito(texto[i]))
            ++i;
        if (i == exponente)
            return false;
    }
    if (i != n)
        return false;
    double v = 0.0;
    if (!conExponente && enteras + decimales <= MaxCifrasExactas) {
        // Both are exact, so the quotient is rounded once: to the double nearest to the number.
        v = static_cast<double>(cifras) / PotenciasDeDiez[decimales];
        if (negativo)
            v = -v;
    } else if (!LeeConBiblioteca(texto, v)) {
        return false;
    }
    numero.valor = v;
    const bool primeraCero = enteras > 0 && texto[primera] == '0';
    const bool comoSeEscribe = !conExponente && texto[0] != '+' && enteras > 0 && !(enteras > 1 && primeraCero);
    numero.comoEntero = comoSeEscribe && !conPunto && enteras <= MaxCifrasExactas && !(negativo && primeraCero);
    numero.comoGeneral = numero.comoEntero
        || (comoSeEscribe && conPunto && decimales > 0 && texto[n - 1] != '0'
            && (primeraCero ? 0 : enteras) + decimales <= static_cast<std::size_t>(MaxCifrasExactas)
            && (!primeraCero || cerosTrasElPunto <= MaxCerosTrasElPunto));
    return true;
}

bool LeeEnteroEscrito(std::string_view texto, double& valor)
{
    const bool negativo = !texto.empty() && texto[0] == '-';
    const char* cifra = texto.data() + (negativo ? 1 : 0);
    const char* const fin = texto.data() + texto.size();
    const auto cifras = static_cast<std::size_t>(fin - cifra);
    const bool ceroDelante = cifras > 0 && *cifra == '0' && (negativo || cifras > 1);
    if (cifras == 0 || cifras > static_cast<std::size_t>(MaxCifrasExactas) || ceroDelante)
        return false;
    std::uint64_t entero = 0;
    for (; cifra != fin; ++cifra) {
        const auto digito = static_cast<std::uint64_t>(static_cast<unsigned char>(*cifra)) - '0';
        if (digito > 9)
            return false;
        entero = entero * 10 + digito;
    }
    // At most 15 digits: the double holds the whole number exactly.
    const auto v = static_cast<double>(entero);
    valor = negativo ? -v : v;
    return true;
}

bool EsNumeroSimple(std::string_view texto, double* valor)
{
    NumeroLeido numero;
    if (!LeeNumeroSimple(texto, numero))
        return false;
    if (valor != nullptr)
        *valor = numero.valor;
    return true;
}

std::string QuitaComas(std::string_view linea)
{
    std::string resultado;
    return std::string(QuitaComas(linea, resultado));
}

// Most lines hold no comma, and are read as they are; elsewhere the text between two commas taken
// out is copied in one piece.
std::string_view QuitaComas(std::string_view linea, std::string& resultado)
{
    resultado.clear();
    std::size_t desde = 0;
    for (std::size_t i = linea.find(','); i != std::string_view::npos; i = linea.find(',', i + 1)) {
        const bool separaCampos = i + 1 == linea.size() || linea[i + 1] == ' ';
        bool separaMiles = i > 0 && EsDigito(linea[i - 1]);
        if (separaMiles) {
            std::size_t digitos = 0;
            while (i + 1 + digitos < linea.size() && EsDigito(linea[i + 1 + digitos]))
                ++digitos;
            separaMiles = digitos == 3;
        }
        if (!separaCampos && !separaMiles)
            continue;
        resultado.append(linea.substr(desde, i - desde));
        desde = i + 1;
    }
    if (desde == 0)
        return linea;
    resultado.append(linea.substr(desde));
    return resultado;
}

std::string MotivoComa(std::string_view campo)
{
    std::string punto(campo);
    std::replace(punto.begin(), punto.end(), ',', '.');
    if (EsNumeroSimple(punto))
        return "la coma no separa decimales, escriba \"" + punto + "\"";
    return "la coma no separa decimales ni campos, use un punto o un blanco";
}

std::size_t InicioComentario(std::string_view linea) { return linea.find("//"); }

namespace {

// An ASCII letter in upper case; any other character as it is. Without a branch, so that a field
// is copied and upper-cased in one pass.
char Mayuscula(char c)
{
    const bool minuscula = static_cast<unsigned char>(c - 'a') < 26;
    return static_cast<char>(c - (minuscula ? 'a' - 'A' : 0));
}

void CopiaEnMayusculas(std::string_view texto, std::string& destino)
{
    destino.resize(texto.size());
    std::transform(texto.begin(), texto.end(), destino.begin(), Mayuscula);
}

} // namespace

// Every line of a check passes here: the fields are written straight into the strings that the
// line before left, with no copy of the line and no field made apart.
int CortaCampos(std::string_view linea, std::size_t guardados, std::vector<std::string>& campos)
{
    linea = linea.substr(0, InicioComentario(linea));
    const std::size_t largo = linea.size();
    std::size_t nf = 0;
    std::size_t i = 0;
    while (nf < static_cast<std::size_t>(MaxCamposLinea)) {
        while (i < largo && linea[i] == ' ')
            ++i;
        if (i == largo)
            break;
        std::size_t fin = i;
        while (fin < largo && linea[fin] != ' ')
            ++fin;
        if (nf < guardados) {
            if (nf == campos.size())
                campos.emplace_back();
            CopiaEnMayusculas(linea.substr(i, fin - i), campos[nf]);
        }
        ++nf;
        i = fin;
    }
    campos.resize(std::min(nf, guardados));
    return static_cast<int>(nf);
}

std::string TextoEntero(double v)
{
    std::string texto;
    AgregaEntero(texto, v);
    return texto;
}

std::string TextoGeneral(double v)
{
    std::string texto;
    AgregaGeneral(texto, v);
    return texto;
}

void AgregaEntero(std::string& destino, double v)
{
    // Adding 0.0 turns the -0 of a truncated small negative value into 0.
    const double entero = std::trunc(v) + 0.0;
    // Below 2^53 the whole number is written exactly as the integer it holds.
    if (std::fabs(entero) < 9007199254740992.0) {
        char digitos[24];
        const auto r = std::to_chars(digitos, digitos + sizeof digitos, static_cast<long long>(entero));
        destino.append(digitos, r.ptr);
        return;
    }
    char buffer[400];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, entero, std::chars_format::fixed, 0);
    destino.append(buffer, r.ptr);
}

namespace {

// Writes |v|, not a whole number, with the fewest decimals that read back as it when those are
// at most 15 digits in all and the general format writes it without an exponent (from 1E-4 on);
// false, with nothing written, otherwise. Whatever way the digits are guessed, they are checked by
// reading them back: a decimal of at most 15 digits that reads as v is the one the general format
// writes, the only one there is with no trailing zero.
bool AgregaPocasCifras(std::string& destino, double v)
{
    const double absoluto = std::fabs(v);
    for (int decimales = 1; decimales <= MaxCifrasExactas; ++decimales) {
        const double escalado = absoluto * PotenciasDeDiez[decimales];
        if (!(escalado < PotenciasDeDiez[MaxCifrasExactas]))
            return false;
        const auto cifras = static_cast<std::uint64_t>(escalado + 0.5);
        if (static_cast<double>(cifras) / PotenciasDeDiez[decimales] != absoluto)
            continue;
        char digitos[24];
        const auto fin = std::to_chars(digitos, digitos + sizeof digitos, cifras).ptr;
        const auto largo = static_cast<int>(fin - digitos);
        // The exponent of the first digit, below -4 written with an exponent.
        if (largo - 1 - decimales < -4)
            return false;
        if (v < 0)
            destino += '-';
        if (largo <= decimales) {
            destino += "0.";
            destino.append(static_cast<std::size_t>(decimales - largo), '0');
            destino.append(digitos, fin);
        } else {
            destino.append(digitos, fin - decimales);
            destino += '.';
            destino.append(fin - decimales, fin);
        }
        return true;
    }
    return false;
}

} // namespace

void AgregaGeneral(std::string& destino, double v)
{
    // A whole number of up to 15 digits has no exponent nor decimals in the general format: it is
    // written as the integer it holds, the quicker way.
    if (std::fabs(v) < 1e15 && v == std::trunc(v)) {
        AgregaEntero(destino, v);
        return;
    }
    if (AgregaPocasCifras(destino, v))
        return;
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v + 0.0, std::chars_format::general, 15);
    const std::string_view texto(buffer, static_cast<std::size_t>(r.ptr - buffer));
    // The exponent as the report writes it: "1E20", "1E-5".
    const std::size_t e = texto.find('e');
    if (e == std::string_view::npos) {
        destino.append(texto);
        return;
    }
    destino.append(texto.substr(0, e));
    destino += 'E';
    std::string_view exponente = texto.substr(e + 1);
    if (!exponente.empty() && (exponente[0] == '+' || exponente[0] == '-')) {
        if (exponente[0] == '-')
            destino += '-';
        exponente.remove_prefix(1);
    }
    while (exponente.size() > 1 && exponente[0] == '0')
        exponente.remove_prefix(1);
    destino.append(exponente);
}

std::string TextoExacto(double v)
{
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v + 0.0);
    return std::string(buffer, r.ptr);
}

bool EsNombreEvaluador(std::string_view nombre)
{
    if (nombre.size() > 2)
        return false;
    return std::find(ExpressionEvaluator::Claves.begin(), ExpressionEvaluator::Claves.end(), nombre)
        != ExpressionEvaluator::Claves.end();
}

TextoMarcado MarcaVariables(std::string_view texto, const Variables& variables)
{
    TextoMarcado r;
    std::size_t i = 0;
    while (i < texto.size()) {
        const char c = texto[i];
        if (EsDigito(c) || c == '.') {
            const std::size_t largo = LargoNumero(texto, i);
            r.marcado.append(texto.substr(i, largo));
            r.sustituido.append(texto.substr(i, largo));
            i += largo;
            continue;
        }
        if (!EsLetra(c)) {
            r.marcado.push_back(c);
            r.sustituido.push_back(c);
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < texto.size() && (EsLetra(texto[j]) || EsDigito(texto[j])))
            ++j;
        const std::string_view nombre = texto.substr(i, j - i);
        if (nombre.size() <= 2 && !EsNombreEvaluador(nombre)) {
            std::string completo(nombre);
            if (completo.size() == 1)
                completo.push_back('0');
            r.marcado += "$" + completo;
            r.sustituido += "(" + TextoExacto(variables.Valor(completo)) + ")";
            if (r.sinValor.empty() && !variables.Dada(completo))
                r.sinValor = nombre;
        } else {
            r.marcado.append(nombre);
            r.sustituido.append(nombre);
        }
        i = j;
    }
    return r;
}

} // namespace shared
