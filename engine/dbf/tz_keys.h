#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Key comparison and the small text routines of index keys and expressions.
namespace tz {

// 0 when the first n bytes are equal, else the difference of the first unequal bytes (unsigned).
int CompareBytes(const void* a, const void* b, size_t n);
int CompareDoubles(double a, double b);
std::string SoundexCode(std::string_view text);
std::string ZeroPad(uint16_t value, size_t width);
// Exchanges the block of firstLength bytes at buffer with the secondLength bytes after it.
void SwapBlocks(uint8_t* buffer, size_t firstLength, size_t secondLength);
std::string UpperAscii(std::string_view text);

} // namespace tz
