#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

// Sizes of the fields in a work area's record buffer, the typed copy of the current record that
// the record routines, the expression evaluator and the datasets all read and write.
namespace tz {

// N and F fields without decimals hold a signed 64-bit integer, so that wide fields (up to 18
// digits) never wrap around.
constexpr size_t kIntegerFieldSize = sizeof(int64_t);
// N and F fields with decimals hold an IEEE double.
constexpr size_t kRealFieldSize = sizeof(double);
// M fields hold the first memo block number.
constexpr size_t kMemoFieldSize = sizeof(int32_t);
constexpr size_t kLogicalFieldSize = 1;
// D fields hold a length byte and a date text of 8 or 10 characters (and room for it whatever
// length the file declares).
constexpr size_t kDateTextMax = 10;

inline size_t FieldBufferSize(char type, uint8_t length, uint8_t decimals)
{
    switch (type) {
    case 'C':
        return size_t(length) + 1;
    case 'D':
        return std::max<size_t>(length, 8) + 3;
    case 'N':
    case 'F':
        return decimals > 0 ? kRealFieldSize : kIntegerFieldSize;
    case 'L':
        return kLogicalFieldSize;
    case 'M':
        return kMemoFieldSize;
    default:
        return 0;
    }
}

} // namespace tz
