/*
 * Converts a grid layout to and from one record of fixed size, in which each value sits at a fixed
 * byte offset. Encoding fills a zeroed string through small put helpers; decoding reads the same
 * offsets through matching get helpers. Both directions share the offset constants below, so a
 * changed offset or slot size moves the field for reader and writer alike, and records already
 * stored would then be misread.
 */
#include "platform/core/data_grid_layout.h"

#include <algorithm>

namespace platform {

namespace {

// The offsets leave gaps that bring the 32-bit values to multiples of four: the font name ends at
// 81 and the size starts at 84, the italic flags end at 226 and the order starts at 228. The masks
// end at 3156 + 61 * 21 = 4437, three bytes short of the record's 4440.
constexpr size_t kFontNameAt = 0, kFontNameSlot = 81;
constexpr size_t kFontSizeAt = 84;
constexpr size_t kBoundsAt = 88;
constexpr size_t kBoldAt = 104, kItalicAt = 165;
constexpr size_t kOrderAt = 228, kWidthsAt = 472, kBackgroundAt = 716, kFontColorAt = 960;
constexpr size_t kAlignmentAt = 1204;
constexpr size_t kTitlesAt = 1265, kTitleSlot = 31;
constexpr size_t kMasksAt = 3156, kMaskSlot = 21;

void putShortString(std::string& record, size_t at, size_t slot, const std::string& text)
{
    // The slot's first byte holds the length, so a slot of 31 has room for 30 characters.
    size_t n = std::min(text.size(), slot - 1);
    record[at] = static_cast<char>(n);
    std::copy_n(text.begin(), n, record.begin() + static_cast<std::ptrdiff_t>(at + 1));
}

std::string getShortString(const std::string& record, size_t at, size_t slot)
{
    // The length is read unsigned and capped, so a stored length of 200 in a mask slot of 21
    // yields 20 characters and does not run into the next slot.
    size_t n = std::min<size_t>(static_cast<unsigned char>(record[at]), slot - 1);
    return record.substr(at + 1, n);
}

void put32(std::string& record, size_t at, uint32_t value)
{
    // The lowest byte goes first whatever the processor's own order: 0x00112233 is stored as 33 22
    // 11 00.
    for (int i = 0; i < 4; ++i)
        record[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

uint32_t get32(const std::string& record, size_t at)
{
    uint32_t v = 0;
    // Going through unsigned char keeps a byte above 0x7F from spreading its sign into the higher
    // bytes.
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(static_cast<unsigned char>(record[at + i])) << (8 * i);
    return v;
}

template <typename T>
void putArray32(std::string& record, size_t at, const std::array<T, kDataGridColumns>& values)
{
    for (int i = 0; i < kDataGridColumns; ++i)
        put32(record, at + 4 * i, static_cast<uint32_t>(values[i]));
}

template <typename T>
void getArray32(const std::string& record, size_t at, std::array<T, kDataGridColumns>& values)
{
    for (int i = 0; i < kDataGridColumns; ++i)
        values[i] = static_cast<T>(get32(record, at + 4 * i));
}

void putBytes(std::string& record, size_t at, const std::array<uint8_t, kDataGridColumns>& values)
{
    std::copy(values.begin(), values.end(), record.begin() + static_cast<std::ptrdiff_t>(at));
}

void getBytes(const std::string& record, size_t at, std::array<uint8_t, kDataGridColumns>& values)
{
    for (int i = 0; i < kDataGridColumns; ++i)
        values[i] = static_cast<uint8_t>(record[at + i]);
}

} // namespace

std::string EncodeDataGridLayout(const TFormatoGrilla& layout)
{
    // Starting from zeros gives the gaps and the unused ends of text slots a fixed content.
    std::string record(kDataGridLayoutRecordSize, '\0');
    putShortString(record, kFontNameAt, kFontNameSlot, layout.FontName);
    put32(record, kFontSizeAt, static_cast<uint32_t>(layout.FontSize));
    put32(record, kBoundsAt, static_cast<uint32_t>(layout.Left));
    put32(record, kBoundsAt + 4, static_cast<uint32_t>(layout.Top));
    put32(record, kBoundsAt + 8, static_cast<uint32_t>(layout.Width));
    put32(record, kBoundsAt + 12, static_cast<uint32_t>(layout.Height));
    putBytes(record, kBoldAt, layout.Bold);
    putBytes(record, kItalicAt, layout.Italic);
    putArray32(record, kOrderAt, layout.Order);
    putArray32(record, kWidthsAt, layout.Widths);
    putArray32(record, kBackgroundAt, layout.Background);
    putArray32(record, kFontColorAt, layout.FontColor);
    putBytes(record, kAlignmentAt, layout.Alignment);
    for (int i = 0; i < kDataGridColumns; ++i) {
        putShortString(record, kTitlesAt + kTitleSlot * i, kTitleSlot, layout.Titles[i]);
        putShortString(record, kMasksAt + kMaskSlot * i, kMaskSlot, layout.Masks[i]);
    }
    return record;
}

bool DecodeDataGridLayout(const std::string& bytes, TFormatoGrilla& layout)
{
    // This one check covers the fixed offsets read below. On failure the layout is left untouched;
    // bytes past the first record are ignored.
    if (bytes.size() < kDataGridLayoutRecordSize)
        return false;
    layout.FontName = getShortString(bytes, kFontNameAt, kFontNameSlot);
    layout.FontSize = static_cast<int32_t>(get32(bytes, kFontSizeAt));
    layout.Left = static_cast<int32_t>(get32(bytes, kBoundsAt));
    layout.Top = static_cast<int32_t>(get32(bytes, kBoundsAt + 4));
    layout.Width = static_cast<int32_t>(get32(bytes, kBoundsAt + 8));
    layout.Height = static_cast<int32_t>(get32(bytes, kBoundsAt + 12));
    getBytes(bytes, kBoldAt, layout.Bold);
    getBytes(bytes, kItalicAt, layout.Italic);
    getArray32(bytes, kOrderAt, layout.Order);
    getArray32(bytes, kWidthsAt, layout.Widths);
    getArray32(bytes, kBackgroundAt, layout.Background);
    getArray32(bytes, kFontColorAt, layout.FontColor);
    getBytes(bytes, kAlignmentAt, layout.Alignment);
    for (int i = 0; i < kDataGridColumns; ++i) {
        layout.Titles[i] = getShortString(bytes, kTitlesAt + kTitleSlot * i, kTitleSlot);
        layout.Masks[i] = getShortString(bytes, kMasksAt + kMaskSlot * i, kMaskSlot);
    }
    return true;
}

} // namespace platform
