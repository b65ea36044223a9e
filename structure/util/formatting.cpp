/*
 * Builds the text and figures of reports: numbers set to a width and a number of decimals, padded
 * columns, cleaned strings and steel areas, along with a test for readable files. Number
 * formatting runs in three steps: the specification is parsed, the digits are produced, and Ajusta
 * pads them to the width. Real numbers are rounded here on their decimal digits, not by the
 * library's formatter. The functions share no state, and a malformed specification raises
 * std::invalid_argument.
 */
#include "structure/util/formatting.h"

#include "platform/core/file_paths.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <optional>
#include <stdexcept>

namespace shared {

namespace {

// The diameter is divided by ten before it is squared: 4 bars of 12 give 1.2 * 1.2 * 4 * pi / 4,
// about 4.52. The result stays in long double so that callers round only once.
long double AreaBarras(int32_t count, int32_t diameter)
{
    long double d = diameter / 10.0L;
    return d * d * count * std::numbers::pi_v<long double> / 4.0L;
}

struct Especificacion {
    bool izquierda = false;
    int ancho = 0;
    // Left empty when the specification has no point, which lets FormatoReal fall back to two
    // decimals and FormatoEntero add no zeros.
    std::optional<int> precision;
};

// Widths and precisions beyond this are no column of any report.
constexpr int kMaximo = 999;

// Takes a number off the front of the text and moves the text past it. On failure the text is left
// as it was.
bool LeeEntero(std::string_view& texto, int& valor)
{
    auto [ptr, ec] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
    if (ec != std::errc() || valor > kMaximo)
        return false;
    texto.remove_prefix(static_cast<std::size_t>(ptr - texto.data()));
    return true;
}

// Reads an optional "-", a width, and a point with a precision, in that order; "-8.3" is
// left-aligned, 8 wide, with 3 decimals. Anything left over is refused.
Especificacion LeeEspecificacion(std::string_view spec, char tipo)
{
    const auto invalida = [&] {
        return std::invalid_argument("Format '%" + std::string(spec) + tipo + "' invalid or incompatible with argument");
    };
    Especificacion e;
    std::string_view resto = spec;
    if (!resto.empty() && resto.front() == '-') {
        e.izquierda = true;
        resto.remove_prefix(1);
    }
    if (!resto.empty() && resto.front() >= '0' && resto.front() <= '9' && !LeeEntero(resto, e.ancho))
        throw invalida();
    if (!resto.empty() && resto.front() == '.') {
        resto.remove_prefix(1);
        // A point with nothing after it means precision 0.
        int precision = 0;
        if (!resto.empty() && !LeeEntero(resto, precision))
            throw invalida();
        e.precision = precision;
    }
    if (!resto.empty())
        throw invalida();
    return e;
}

// Pads with blanks only. A text wider than the column is returned whole, so no digit is lost.
std::string Ajusta(std::string texto, const Especificacion& e)
{
    auto falta = static_cast<std::size_t>(e.ancho);
    if (texto.size() >= falta)
        return texto;
    falta -= texto.size();
    return e.izquierda ? texto + std::string(falta, ' ') : std::string(falta, ' ') + texto;
}

// x with the given decimals, halves rounded away from zero as the run-time library does; a value
// that rounds to zero shows no sign.
std::string Fijo(double x, int decimales)
{
    if (!std::isfinite(x))
        return std::isnan(x) ? "NAN" : (x > 0 ? "INF" : "-INF");
    // Enough digits past the rounding position to tell a true half from a value just below it.
    constexpr int kExtra = 40;
    // The largest double has 309 digits before the point, so 330 leaves room for them and the
    // point.
    std::string buffer(static_cast<std::size_t>(330 + decimales + kExtra), '\0');
    auto [fin, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(x),
                                   std::chars_format::fixed, decimales + kExtra);
    std::string exacto(buffer.data(), fin);
    std::size_t punto = exacto.find('.');
    // The point is taken out so that a carry can run from the decimals into the whole part.
    std::string cifras = exacto.substr(0, punto) + exacto.substr(punto + 1, static_cast<std::size_t>(decimales));
    // The first dropped digit decides. For 9.999 with two decimals, "999" is kept and the next
    // digit rounds it up: the nines become "000", a 1 goes in front, and "1000" splits into 10.00.
    if (exacto[punto + 1 + static_cast<std::size_t>(decimales)] >= '5') {
        std::size_t i = cifras.size();
        while (i > 0 && cifras[i - 1] == '9')
            cifras[--i] = '0';
        if (i == 0)
            cifras.insert(cifras.begin(), '1');
        else
            ++cifras[i - 1];
    }
    std::size_t enteros = cifras.size() - static_cast<std::size_t>(decimales);
    std::string texto = cifras.substr(0, enteros);
    if (decimales > 0)
        texto += "." + cifras.substr(enteros);
    bool cero = cifras.find_first_not_of('0') == std::string::npos;
    return (x < 0 && !cero) ? "-" + texto : texto;
}

} // namespace

double AreaAcero(int32_t count1, int32_t diameter1, int32_t count2, int32_t diameter2)
{
    return static_cast<double>(AreaBarras(count1, diameter1) + AreaBarras(count2, diameter2));
}

double AreaAceroPorMetro(int32_t count, int32_t diameter, double spacing)
{
    // A spacing of zero, or close to it, gives no area instead of a division by it.
    if (spacing <= 0.0001)
        return 0.0;
    // Scales the area by how many spacings fit in 100: one bar of 10 every 20 gives 0.785 * 5,
    // about 3.93.
    return static_cast<double>(AreaBarras(count, diameter) * (100.0L / spacing));
}

// Makes a specification that FormatoReal accepts. Every character of the mask counts toward the
// width: "##0.00" gives "6.2", and a mask without a point gets 0 decimals.
std::string MascaraAFormato(std::string_view mask)
{
    std::size_t punto = mask.find('.');
    std::size_t decimales = punto == std::string_view::npos ? 0 : mask.size() - (punto + 1);
    return std::to_string(mask.size()) + "." + std::to_string(decimales);
}

std::string SacaCaracter(char c, std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (char x : text)
        if (x != c)
            result += x;
    return result;
}

std::string SacaComas(std::string_view text)
{
    return SacaCaracter(',', text);
}

std::string SacaNumerales(std::string_view text)
{
    return SacaCaracter('#', text);
}

std::string ComaAPunto(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        if (c == ',')
            c = '.';
    return result;
}

std::string FormatoEntero(std::string_view spec, int32_t value)
{
    Especificacion e = LeeEspecificacion(spec, 'd');
    // Widened to 64 bits first, because the magnitude of the lowest int32_t does not fit in 32.
    std::string cifras = std::to_string(std::abs(static_cast<int64_t>(value)));
    // The zeros go in before the sign, so -5 with precision 3 is "-005"; the width is applied
    // afterwards.
    if (e.precision && cifras.size() < static_cast<std::size_t>(*e.precision))
        cifras.insert(0, static_cast<std::size_t>(*e.precision) - cifras.size(), '0');
    return Ajusta(value < 0 ? "-" + cifras : cifras, e);
}

std::string FormatoReal(std::string_view spec, double value)
{
    Especificacion e = LeeEspecificacion(spec, 'f');
    return Ajusta(Fijo(value, e.precision.value_or(2)), e);
}

std::string FormatoDosDecimales(double x)
{
    return Fijo(x, 2);
}

std::string FormatoUnDecimal(double x)
{
    return Fijo(x, 1);
}

std::string JuntaColumnas(std::initializer_list<std::string_view> texts)
{
    std::string line;
    for (std::string_view text : texts) {
        line += text;
        // Short texts are filled up to 10 characters. Longer ones, and those of exactly 10, get
        // two blanks, so neighbouring columns never touch.
        line.append(text.size() >= 10 ? 2 : 10 - text.size(), ' ');
    }
    return line;
}

bool ExisteArchivo(std::string_view fileName)
{
    std::filesystem::path path = platform::systemPath(fileName);
    std::error_code ec;
    // The error_code form reports a failure as false instead of throwing, and directories are
    // turned away here.
    if (!std::filesystem::is_regular_file(path, ec))
        return false;
    // Opening the file checks that it can be read as well as that it exists.
    std::ifstream in(path, std::ios::binary);
    return static_cast<bool>(in);
}

} // namespace shared
