#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace shared {

// Splits one line of text into fields, after cutting off its "//" comment. With an empty FS
// (as every caller uses it) fields are the runs of non-blank characters; otherwise FS's first
// character separates fields one by one (empty fields included), and an FS of "^" and a letter
// names a control character (^I is the tab).
class TAwkParser {
public:
    // At most this many fields are reported; the rest of a longer line is left out.
    static constexpr int kMaxFields = 255;

    std::string FS;
    std::string Line;
    uint8_t NF = 0;
    // 1-based start in Line of field k+1 (0: the slot holds no text) and its length.
    std::array<int32_t, kMaxFields + 1> FieldStart{};
    std::array<int32_t, kMaxFields + 1> FieldLength{};

    void SetLine(std::string_view line);
    // Field 0 is Line as stored; fields 1..NF are upper-cased (ASCII letters only); any other
    // field is empty.
    std::string Field(uint8_t n) const;
};

} // namespace shared
