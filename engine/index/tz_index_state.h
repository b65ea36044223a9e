#pragma once

#include "engine/index/tz_index_node.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The index layer's own state: per work area the 16 index slots, the natural-order flag and the
// semaphore record; process-wide the current order, the found flag, the exact switch and the
// insert mode of the search.
namespace tz {

struct WorkArea;
struct SemaphoreRecord;

constexpr uint8_t kIndexSlots = 16;

struct IndexArea {
    std::array<std::unique_ptr<IndexDesc>, kIndexSlots + 1> slots; // 1..16; slot 1 controls
    bool naturalOrder = false;
    std::unique_ptr<SemaphoreRecord> semaphore;
    int readNesting = 0; // of the read and lock wrappers
    int lockNesting = 0;
    std::vector<uint8_t> oldRecord; // the record as stored before a replace, to undo it
    std::unique_ptr<NodeCache> nodeCache; // of the controlling index, none while others may write

    IndexArea();
    ~IndexArea();
    bool AnyOpen() const;
};

extern uint8_t TzIndexOrder;  // slot that the search and walk routines work on
extern bool TzIndexFound;     // the last search or walk stands on a matching key
extern bool TzExactSearch;    // Find pads a short character key instead of matching a prefix
extern bool TzInsertMode;     // a search ending beyond a leaf's last key stays in that leaf

IndexArea& IndexAreaOf(uint8_t area);
// The number of a work area, 0 when it is not in a slot.
uint8_t AreaNumberOf(const WorkArea& area);
// The index in slot s of the current work area, none when the slot is free.
IndexDesc* SlotIndex(uint8_t s);
IndexDesc* SlotIndexOf(uint8_t area, uint8_t s);
// The table file name of the current work area, for messages.
std::string TableFileName();

// The key of the current record for an index: an expression evaluated on the current record (C:
// the text blank-padded or cut to the key length and, for an OEM table, in OEM; N, F, D: the
// 8-byte double), or the caller's key maker (SOUNDEX and the byte complement applied when the
// index has those options, padded or cut likewise). False after an engine error.
bool CurrentKeyOf(IndexDesc& index, std::string& key);
// The key as text, trailing blanks removed (for messages).
std::string KeyForMessage(const IndexDesc& index, const std::string& key);
// The current record's key as a text: D the date text, N and F the number with the expression's
// width and decimals, C the key text.
std::string KeyText(uint8_t s);

// Reads the anchor heads of every open index of the current work area again (another process
// changed them); the positions are found again from the current keys.
void ReadAnchorNodes();
// Reports the error and, with automatic handling off, raises it.
void ReportAndRaise(uint16_t code, const std::string& message);

} // namespace tz
