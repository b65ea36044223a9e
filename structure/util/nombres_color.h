#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace shared {

// Colours as the settings files keep them (0x00BBGGRR values): the colour names of the windowing
// class library ("clBlue", "clGray"), or "$" and eight hexadecimal digits for a colour without a
// name. Reading also takes a decimal number; anything else is no colour.
std::string ColorATexto(uint32_t color);
std::optional<uint32_t> TextoAColor(std::string_view texto);
// As TextoAColor, raising platform::EConvertError for a text that is no colour (a settings table
// whose colour field was damaged stops the document that reads it, as the class library did).
uint32_t ColorDeTexto(std::string_view texto);

} // namespace shared
