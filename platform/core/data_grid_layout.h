#pragma once

// The layout record that a data grid keeps in its layout file (NOD.PAR and the like): font,
// owner window bounds, and per column its order, width, colours, bold/italic, alignment, title
// and number mask. The file holds records of exactly 4440 bytes; only record 0 is used.

#include <array>
#include <cstdint>
#include <string>

namespace platform {

constexpr int kDataGridColumns = 61;
constexpr size_t kDataGridLayoutRecordSize = 4440;

struct TFormatoGrilla {
    std::string FontName;   // up to 80 characters; empty: no font stored
    int32_t FontSize = 0;   // points; 0 or less: no font stored
    int32_t Left = -1, Top = -1, Width = -1, Height = -1;  // owner window bounds
    std::array<uint8_t, kDataGridColumns> Bold{};     // by column key (entry 0 serves no column)
    std::array<uint8_t, kDataGridColumns> Italic{};   // by column key
    std::array<int32_t, kDataGridColumns> Order{};    // entry key-1: display position of that column
    std::array<int32_t, kDataGridColumns> Widths{};   // by display position, in characters
    std::array<uint32_t, kDataGridColumns> Background{};  // by column key, 0x00BBGGRR
    std::array<uint32_t, kDataGridColumns> FontColor{};   // by column key
    std::array<uint8_t, kDataGridColumns> Alignment{};    // by display position: 0 left, 1 right, 2 centre
    std::array<std::string, kDataGridColumns> Titles;     // by display position, up to 30 characters
    std::array<std::string, kDataGridColumns> Masks;      // by display position, up to 20 characters
};

// The record as the file holds it; texts longer than their slot are cut.
std::string EncodeDataGridLayout(const TFormatoGrilla& layout);
// Reads record 0 from the bytes of a layout file; false when they are shorter than one record.
bool DecodeDataGridLayout(const std::string& bytes, TFormatoGrilla& layout);

} // namespace platform
