#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace shared {

// Helpers shared by the reports, the drawing, the dimensioning, the data module and the main
// window. Every number they write uses "." as the decimal point whatever the locale: the texts
// they make are read back (generated project text, tables), and the display converts if it must.

// Area in cm2 of count1 bars of diameter1 plus count2 bars of diameter2 (diameters in mm).
double AreaAcero(int32_t count1, int32_t diameter1, int32_t count2, int32_t diameter2);
// Area in cm2 per metre of count bars of the diameter (mm) every spacing cm; 0 for a spacing of
// 0.0001 cm or less.
double AreaAceroPorMetro(int32_t count, int32_t diameter, double spacing);

// A column mask such as "###.##" as the width and decimals "6.2" of FormatoReal.
std::string MascaraAFormato(std::string_view mask);

std::string SacaCaracter(char c, std::string_view text);
std::string SacaComas(std::string_view text);
std::string SacaNumerales(std::string_view text);
std::string ComaAPunto(std::string_view text);

// The value formatted as "%" + spec + "d" (or "f") of the run-time formatter: an optional "-"
// (align left), a width, and an optional "." with a precision (digits at least for "d", decimals
// for "f", 2 decimals when none is given). Halves round away from zero. A spec of any other form
// throws std::invalid_argument.
std::string FormatoEntero(std::string_view spec, int32_t value);
std::string FormatoReal(std::string_view spec, double value);
// The pictures "0.00" and "0.0".
std::string FormatoDosDecimales(double x);
std::string FormatoUnDecimal(double x);

// One report line: each text padded with blanks to 10 characters, or followed by two blanks
// when it has 10 or more.
std::string JuntaColumnas(std::initializer_list<std::string_view> texts);

// True when the file exists and can be opened for reading (its name is found ignoring case).
bool ExisteArchivo(std::string_view fileName);

} // namespace shared
