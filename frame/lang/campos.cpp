#include "frame/lang/campos.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "frame/util/expression_evaluator.h"

namespace frame {

namespace {

bool EsDigito(char c) { return c >= '0' && c <= '9'; }
bool EsLetra(char c) { return c >= 'A' && c <= 'Z'; }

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

bool EsNumeroSimple(std::string_view texto, double* valor)
{
    std::size_t i = 0;
    if (i < texto.size() && (texto[i] == '+' || texto[i] == '-'))
        ++i;
    std::size_t digitos = 0;
    while (i < texto.size() && EsDigito(texto[i])) {
        ++i;
        ++digitos;
    }
    if (i < texto.size() && texto[i] == '.') {
        ++i;
        while (i < texto.size() && EsDigito(texto[i])) {
            ++i;
            ++digitos;
        }
    }
    if (digitos == 0)
        return false;
    if (i < texto.size() && (texto[i] == 'E' || texto[i] == 'e')) {
        ++i;
        if (i < texto.size() && (texto[i] == '+' || texto[i] == '-'))
            ++i;
        std::size_t exponente = 0;
        while (i < texto.size() && EsDigito(texto[i])) {
            ++i;
            ++exponente;
        }
        if (exponente == 0)
            return false;
    }
    if (i != texto.size())
        return false;
    // from_chars takes no "+" sign.
    std::string_view cifras = texto;
    if (!cifras.empty() && cifras[0] == '+')
        cifras.remove_prefix(1);
    double v = 0.0;
    const auto r = std::from_chars(cifras.data(), cifras.data() + cifras.size(), v);
    if (r.ec != std::errc() || r.ptr != cifras.data() + cifras.size())
        return false;
    if (valor != nullptr)
        *valor = v;
    return true;
}

std::string QuitaComas(std::string_view linea)
{
    std::string resultado;
    QuitaComas(linea, resultado);
    return resultado;
}

// Most lines hold no comma: the text between two commas taken out is copied in one piece.
void QuitaComas(std::string_view linea, std::string& resultado)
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
    resultado.append(linea.substr(desde));
}

std::size_t InicioComentario(std::string_view linea) { return linea.find("//"); }

namespace {

void CopiaEnMayusculas(std::string_view texto, std::string& destino)
{
    destino.assign(texto);
    for (char& c : destino)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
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
    // Adding 0.0 turns the -0 of a truncated small negative value into 0.
    const double entero = std::trunc(v) + 0.0;
    // Below 2^53 the whole number is written exactly as the integer it holds.
    if (std::fabs(entero) < 9007199254740992.0) {
        char digitos[24];
        const auto r = std::to_chars(digitos, digitos + sizeof digitos, static_cast<long long>(entero));
        return std::string(digitos, r.ptr);
    }
    char buffer[400];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, entero, std::chars_format::fixed, 0);
    return std::string(buffer, r.ptr);
}

std::string TextoGeneral(double v)
{
    // A whole number of up to 15 digits has no exponent nor decimals in the general format: it is
    // written as the integer it holds, the quicker way.
    if (std::fabs(v) < 1e15 && v == std::trunc(v))
        return TextoEntero(v);
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v + 0.0, std::chars_format::general, 15);
    std::string texto(buffer, r.ptr);
    // The exponent as the report writes it: "1E20", "1E-5".
    const std::size_t e = texto.find('e');
    if (e != std::string::npos) {
        std::string exponente = texto.substr(e + 1);
        std::string signo;
        if (!exponente.empty() && (exponente[0] == '+' || exponente[0] == '-')) {
            if (exponente[0] == '-')
                signo = "-";
            exponente.erase(0, 1);
        }
        while (exponente.size() > 1 && exponente[0] == '0')
            exponente.erase(0, 1);
        texto = texto.substr(0, e) + "E" + signo + exponente;
    }
    return texto;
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

} // namespace frame
