#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The programs' two single-byte code pages: CP1252 ("ANSI", the text of the core) and CP850
// ("OEM", the text of tables flagged OEM). The conversion between them is one fixed bijective
// table: the 225 characters both pages have map to each other, the 31 that only one page has are
// paired in ascending order, so a record converted to OEM and back always comes back unchanged.
namespace platform {

uint8_t ansiToOem(uint8_t c);
uint8_t oemToAnsi(uint8_t c);
std::string ansiToOem(std::string_view text);
std::string oemToAnsi(std::string_view text);
void ansiToOemInPlace(uint8_t* bytes, size_t count);
void oemToAnsiInPlace(uint8_t* bytes, size_t count);

// CP1252 text in the IBM PC code page 437, the character set in which spreadsheet programs read the
// labels of a Lotus worksheet. A character that page lacks becomes its letter without the accent
// (the capital O with an acute accent becomes "O"), a typographic quote or dash the plain one,
// anything else "?".
std::string ansiToPc437(std::string_view text);

// Letter case and letters by the CP1252 rules (accented letters included).
uint8_t ansiUpper(uint8_t c);
uint8_t ansiLower(uint8_t c);
bool isAnsiAlpha(uint8_t c);

// CP1252 text to and from UTF-8 (file names at the system calls, strings of the user interface).
// The five bytes CP1252 leaves undefined stand for the control characters of the same number;
// a character CP1252 lacks, or an invalid UTF-8 sequence, becomes "?".
char16_t ansiToUnicode(uint8_t c);
std::string ansiToUtf8(std::string_view text);
std::string utf8ToAnsi(std::string_view text);
// As utf8ToAnsi, and each character CP1252 lacks is added to `missing` as it is replaced by "?".
std::string utf8ToAnsi(std::string_view text, std::vector<char32_t>& missing);

// True when `text` is valid UTF-8 and holds at least one multi-byte sequence: a text another
// program wrote in UTF-8. Plain ASCII reads the same in either encoding, and a CP1252 text with
// accented letters is almost never valid UTF-8.
bool isMultibyteUtf8(std::string_view text);
// Where the first byte beyond ASCII is in `bytes`; their size when there is none. Both code pages
// share the first 128 characters, and most texts and records hold nothing else.
size_t firstNonAscii(std::string_view bytes);

} // namespace platform
