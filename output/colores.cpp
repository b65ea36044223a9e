/*
 * Turns colour texts of the settings table into colour values and back, using one list of sixteen
 * names for both directions. Reading tries the names first and then a number; writing gives a name
 * whenever the value is in the list, so "255" read and written again becomes "clRed".
 */
#include "output/colores.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <utility>

namespace frame {

namespace {

// Red sits in the low byte: 0x0000FF is clRed and 0xFF0000 is clBlue.
constexpr std::array<std::pair<const char*, platform::TColor>, 16> kNombres{{
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
}};

bool IgualSinMayusculas(const std::string& a, const char* b)
{
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        const char x = a[i] >= 'A' && a[i] <= 'Z' ? char(a[i] - 'A' + 'a') : a[i];
        const char y = b[i] >= 'A' && b[i] <= 'Z' ? char(b[i] - 'A' + 'a') : b[i];
        if (x != y)
            return false;
    }
    // Both must end together, or "clBlu" would match "clBlue".
    return i == a.size() && !b[i];
}

} // namespace

platform::TColor TextoAColor(const std::string& texto)
{
    for (const auto& [nombre, color] : kNombres)
        if (IgualSinMayusculas(texto, nombre))
            return color;
    const bool hexadecimal = !texto.empty() && texto[0] == '$';
    const char* inicio = texto.data() + (hexadecimal ? 1 : 0);
    const char* fin = texto.data() + texto.size();
    int64_t valor = 0;
    const auto [resto, error] = std::from_chars(inicio, fin, valor, hexadecimal ? 16 : 10);
    // The number must reach the end of the text, so "$" and "12x" throw. Signed and unsigned
    // 32-bit values both pass, "-1" as well as "$FFFFFFFF".
    if (inicio == fin || error != std::errc() || resto != fin || valor < INT32_MIN || valor > UINT32_MAX)
        throw platform::EConvertError("'" + texto + "' is not a valid integer value");
    return static_cast<platform::TColor>(valor);
}

std::string ColorATexto(platform::TColor color)
{
    for (const auto& [nombre, valor] : kNombres)
        if (valor == color)
            return nombre;
    char texto[16];
    std::snprintf(texto, sizeof texto, "$%08X", static_cast<unsigned>(color));
    return texto;
}

} // namespace frame
