/*
 * Keeps one IndexArea per work area and turns the current record into index keys. Slot lookups go
 * through IndexAreaOf, and both the key text and the rereading of the anchors start from the slots
 * of the current area. CurrentKeyOf makes the raw key bytes, while KeyText and KeyForMessage turn
 * such bytes into text, so all three must agree on which keys are characters and which are an
 * 8-byte double.
 */
#include "engine/index/tz_index_state.h"

#include "engine/dbf/tz_common.h"
#include "engine/dbf/tz_date.h"
#include "engine/dbf/tz_error.h"
#include "engine/dbf/tz_keys.h"
#include "engine/dbf/tz_text.h"
#include "engine/dbf/tz_workarea.h"
#include "engine/expr/tz_expr.h"
#include "engine/index/tz_index_semaphore.h"

#include <cstring>

namespace tz {

uint8_t TzIndexOrder = 1;
bool TzIndexFound = false;
bool TzExactSearch = false;
bool TzInsertMode = false;

IndexArea::IndexArea() = default;
IndexArea::~IndexArea() = default;

bool IndexArea::AnyOpen() const
{
    for (uint8_t s = 1; s <= kIndexSlots; ++s)
        if (slots[s])
            return true;
    return false;
}

IndexArea& IndexAreaOf(uint8_t area)
{
    // Built on the first call and shared by the whole process. Element 0 takes every number above
    // kAllAreas, so a bad number lands there instead of beyond the array.
    static std::array<IndexArea, kAllAreas + 1> areas;
    return areas[area <= kAllAreas ? area : 0];
}

uint8_t AreaNumberOf(const WorkArea& area)
{
    // The record layer asks about the current work area nearly always.
    if (AreaAt(CurrentArea()) == &area)
        return CurrentArea();
    for (uint8_t n = 1; n <= kAllAreas; ++n)
        if (AreaAt(n) == &area)
            return n;
    return 0;
}

IndexDesc* SlotIndexOf(uint8_t area, uint8_t s)
{
    if (s < 1 || s > kIndexSlots)
        return nullptr;
    return IndexAreaOf(area).slots[s].get();
}

IndexDesc* SlotIndex(uint8_t s)
{
    return SlotIndexOf(CurrentArea(), s);
}

std::string TableFileName()
{
    WorkArea* area = CurrentWorkArea();
    return area ? area->table.fileName : std::string();
}

bool CurrentKeyOf(IndexDesc& index, std::string& key)
{
    const size_t length = index.KeyLength();
    if (!index.ExpressionIndex) {
        std::string text = index.KeyRoutine ? index.KeyRoutine() : std::string();
        // The cut comes before SOUNDEX, and the padding to the key length only after it, so the
        // code is made from at most 255 characters.
        if (text.size() > 255)
            text.resize(255);
        if (index.SoundexKey)
            text = SoundexCode(text);
        text.resize(length, ' ');
        // The complement turns the byte order round: 'A' (0x41) becomes 0xBE and 'B' (0x42)
        // becomes 0xBD, so B sorts first. It follows the padding, so padding blanks are stored as
        // 0xDF.
        if (index.DescendingKey)
            for (char& c : text)
                c = static_cast<char>(~static_cast<uint8_t>(c));
        key = std::move(text);
        return true;
    }
    const void* value = EvalCompiled(index.ExpressionCode);
    // On failure the caller's key stays as it was.
    if (value == nullptr || TzErrorCode != 0)
        return false;
    if (index.CharacterKey) {
        std::string text(static_cast<const char*>(value));
        text.resize(length, ' ');
        WorkArea* area = CurrentWorkArea();
        key = area && area->table.oemText ? AnsiToOemStr(text) : text;
        return true;
    }
    // The length is given because a double may contain zero bytes.
    key.assign(static_cast<const char*>(value), sizeof(double));
    return true;
}

std::string KeyForMessage(const IndexDesc& index, const std::string& key)
{
    if (!index.CharacterKey) {
        double value = 0.0;
        std::memcpy(&value, key.data(), sizeof value);
        return Trim(FormatReal(20, 6, value));
    }
    return TrimRight(key);
}

std::string KeyText(uint8_t s)
{
    IndexDesc* index = SlotIndex(s);
    if (!index)
        return {};
    std::string key;
    if (!CurrentKeyOf(*index, key))
        return {};
    if (index->CharacterKey) {
        WorkArea* area = CurrentWorkArea();
        // CurrentKeyOf converts only expression keys to OEM, so only those are converted back; a
        // key maker's text is returned as it was made.
        std::string text = index->ExpressionIndex && area && area->table.oemText ? OemToAnsiStr(key) : key;
        return text.substr(0, kMaxKeyLength);
    }
    double value = 0.0;
    std::memcpy(&value, key.data(), sizeof value);
    if (index->Head.KeyType() == 'D')
        return JulianToDate(value);
    const TzExpr* code = index->ExpressionCode;
    return FormatReal(code ? code->resultLength : 10, code ? code->resultDecimals : 0, value);
}

void ReadAnchorNodes()
{
    for (uint8_t s = 1; s <= kIndexSlots; ++s) {
        IndexDesc* index = SlotIndex(s);
        if (!index)
            continue;
        // A stored path describes the tree before the other process changed it, so it is dropped
        // before the head is read.
        index->Path.clear();
        if (!ReadAnchorHead(*index, " [ReadAnchorNodes]"))
            return;
    }
}

void ReportAndRaise(uint16_t code, const std::string& message)
{
    SetError(code, message);
    // With automatic handling on, this returns normally, so the caller must still leave its own
    // work after the call.
    if (!TzAutoHandle)
        throw ETzError(message, code);
}

} // namespace tz
