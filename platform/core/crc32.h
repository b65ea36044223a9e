#pragma once

// The check value a zip archive keeps of each entry's contents (CRC-32 of polynomial 0x04C11DB7,
// bits reflected, starting from and ending with all bits inverted). Reading a table of megabytes
// out of a project's archive, the check costs as much as a fifth of the inflating it follows; where
// the processor multiplies without carries it is computed sixty-four bytes at a step, else byte by
// byte.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

// The check value of bytes that follow those whose value is `crc` (0 for none): the value of a
// whole is that of its parts, each given the value of the parts before it.
uint32_t Crc32(uint32_t crc, std::string_view bytes);

} // namespace platform
