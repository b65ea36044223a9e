#pragma once

// Colours as the settings table keeps them: a colour's name ("clBlue") or its number, decimal or
// hexadecimal after "$" ("$00FF8000", blue in the high byte as the colour value holds it).

#include "platform/core/graphic.h"

#include <string>

namespace frame {

// A text that names no colour and is no number raises platform::EConvertError.
platform::TColor TextoAColor(const std::string& texto);
// The colour's name when it has one, else "$" and eight hexadecimal digits.
std::string ColorATexto(platform::TColor color);

} // namespace frame
