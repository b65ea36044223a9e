#pragma once

// A value in its slot of a dataset's row, and the slot a table field takes there: what the
// dataset's rows and the records it appends directly, without a row, both store.

#include "engine/dataset/tz_dataset.h"
#include "engine/dataset/tz_field_defs.h"
#include "engine/dbf/tz_record_layout.h"
#include "platform/core/dataset.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <variant>

namespace tz {

// The dataset's integer and float slots take the engine's typed numbers byte for byte.
static_assert(kIntegerFieldSize == sizeof(int64_t) && kRealFieldSize == sizeof(double),
              "the dataset's number slots must hold the engine's record buffer numbers");

inline int64_t integerOf(const platform::TFieldValue& value)
{
    if (const auto* i = std::get_if<int64_t>(&value))
        return *i;
    if (const auto* d = std::get_if<double>(&value))
        return RoundedToInteger(*d);
    if (const auto* b = std::get_if<bool>(&value))
        return *b ? 1 : 0;
    return 0;
}

inline double realOf(const platform::TFieldValue& value)
{
    if (const auto* d = std::get_if<double>(&value))
        return *d;
    if (const auto* i = std::get_if<int64_t>(&value))
        return static_cast<double>(*i);
    return 0;
}

// A text into its slot of a row, cut to the slot.
inline void storeText(uint8_t* p, int size, std::string_view text)
{
    std::memset(p, 0, static_cast<size_t>(size));
    const size_t length = std::min(text.size(), static_cast<size_t>(size - 1));
    p[0] = static_cast<uint8_t>(length);
    std::memcpy(p + 1, text.data(), length);
}

// A text or a memo's block into its slot of a row; std::monostate leaves the slot null.
inline void storeTextOrBlock(uint8_t* p, int size, platform::TFieldType type, const platform::TFieldValue& value)
{
    const bool cleared = std::holds_alternative<std::monostate>(value);
    if (type == platform::TFieldType::ftString && !cleared) {
        storeText(p, size, platform::FieldValueToString(value));
        return;
    }
    std::memset(p, 0, static_cast<size_t>(size));
    if (!cleared && type == platform::TFieldType::ftMemo) {
        const auto block = static_cast<int32_t>(std::clamp<int64_t>(
            integerOf(value), std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
        std::memcpy(p, &block, sizeof block);
    }
}

// A value of the field's type into its slot of a row; std::monostate leaves the slot null. Numbers
// and logicals, which tables are filled with by the thousand, are stored here without a call.
inline void storeFieldValue(uint8_t* p, int size, platform::TFieldType type, const platform::TFieldValue& value)
{
    // A number's slot is its eight bytes, all written: a null number is a 0, whose bytes are all zero.
    switch (type) {
    case platform::TFieldType::ftInteger: {
        const int64_t number = integerOf(value);
        std::memcpy(p, &number, sizeof number);
        return;
    }
    case platform::TFieldType::ftFloat:
    case platform::TFieldType::ftDate: {
        const double number = realOf(value);
        std::memcpy(p, &number, sizeof number);
        return;
    }
    case platform::TFieldType::ftBoolean:
        // The engine's logical is its one byte; a row's slot has a null byte after it.
        p[0] = !std::holds_alternative<std::monostate>(value) && integerOf(value) != 0 ? 1 : 0;
        if (size > 1)
            std::memset(p + 1, 0, static_cast<size_t>(size - 1));
        return;
    default:
        storeTextOrBlock(p, size, type, value);
        return;
    }
}

// Buffer bytes and field class of a table field in a dataset buffer.
struct Mapping {
    platform::TFieldType type;
    int size;
};

inline Mapping mappingOf(const TDTField& f)
{
    switch (f.type) {
    case 'C':
        return {platform::TFieldType::ftString, f.length + 1};
    case 'D':
        return {platform::TFieldType::ftDate, 8};
    case 'N':
    case 'F':
        return {f.decimals > 0 ? platform::TFieldType::ftFloat : platform::TFieldType::ftInteger, 8};
    case 'L':
        return {platform::TFieldType::ftBoolean, 2};
    case 'M':
        // The row keeps the memo's first block number; its text is read through a blob stream.
        return {platform::TFieldType::ftMemo, static_cast<int>(kMemoFieldSize)};
    default:
        return {platform::TFieldType::ftInteger, 8};
    }
}

// The bytes of a field in the engine's record buffer that are the first bytes of its slot in a
// row, as they stand: a number, a logical and a memo's block; 0 for a text, padded in the record,
// and a date, held there as text.
inline size_t sizeHeldAlike(const TDTField& f)
{
    return f.type == 'C' || f.type == 'D' ? 0 : FieldBufferSize(f.type, f.length, f.decimals);
}

} // namespace tz
