/*
 * Turns colours into settings text and back through one name table, scanned from the top in both
 * directions. Writing falls back to hexadecimal when no name has exactly that value; reading tries
 * the names first, then a number. ColorDeTexto only turns TextoAColor's empty result into an
 * exception.
 */
#include "structure/util/nombres_color.h"

#include "platform/core/file_paths.h"
#include "platform/core/format_float.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <utility>

namespace shared {

namespace {

constexpr std::array<std::pair<const char*, uint32_t>, 20> kNombres{{
    {"clBlack", 0x000000}, {"clMaroon", 0x000080}, {"clGreen", 0x008000}, {"clOlive", 0x008080},
    {"clNavy", 0x800000}, {"clPurple", 0x800080}, {"clTeal", 0x808000}, {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0}, {"clRed", 0x0000FF}, {"clLime", 0x00FF00}, {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000}, {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00}, {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6}, {"clCream", 0xF0FBFF}, {"clMedGray", 0xA4A0A0},
}};

} // namespace

std::string ColorATexto(uint32_t color)
{
    for (const auto& [nombre, valor] : kNombres)
        if (valor == color)
            return nombre;
    char texto[16];
    // Eight digits keep the top byte, and "$" makes TextoAColor read them in base 16: 0x123456
    // gives "$00123456".
    std::snprintf(texto, sizeof texto, "$%.8X", color);
    return texto;
}

std::optional<uint32_t> TextoAColor(std::string_view texto)
{
    for (const auto& [nombre, valor] : kNombres)
        if (platform::sameNameIgnoringCase(texto, nombre))
            return valor;
    int base = 10;
    if (!texto.empty() && texto.front() == '$') {
        texto.remove_prefix(1);
        base = 16;
    }
    bool negativo = false;
    // The sign comes off here because from_chars takes no minus for an unsigned type; "$-5" is
    // refused.
    if (base == 10 && !texto.empty() && texto.front() == '-') {
        texto.remove_prefix(1);
        negativo = true;
    }
    uint32_t valor = 0;
    auto [p, ec] = std::from_chars(texto.data(), texto.data() + texto.size(), valor, base);
    // Trailing characters, a bare "$" and values beyond 32 bits give no colour.
    if (texto.empty() || ec != std::errc() || p != texto.data() + texto.size())
        return std::nullopt;
    // Negated in 64 bits, then wrapped to 32: "-1" gives 0xFFFFFFFF.
    return negativo ? static_cast<uint32_t>(-static_cast<int64_t>(valor)) : valor;
}

uint32_t ColorDeTexto(std::string_view texto)
{
    if (auto color = TextoAColor(texto))
        return *color;
    throw platform::EConvertError("'" + std::string(texto) + "' is not a valid integer value");
}

} // namespace shared
