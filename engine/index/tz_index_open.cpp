/*
 * Opens, orders, rebuilds and closes the indexes of the current work area, and hands the engine a
 * table of callbacks through which it uses them. SetIndexTo checks its arguments and logs in to
 * the database semaphore, OpenIndex reads and checks the file and places its descriptor in a slot,
 * and Set_Order_To then decides which index controls. A descriptor keeps its order number for
 * life, while its place in the slot array changes: slot 1 holds the controlling index, the one the
 * node cache serves. Before that index leaves slot 1 or is closed, the cache must be emptied,
 * since changed nodes are written through it. When the area's last index is gone, the semaphore is
 * logged out.
 */
#include "engine/index/tz_index_open.h"

#include "engine/dbf/tz_common.h"
#include "engine/dbf/tz_error.h"
#include "engine/dbf/tz_files.h"
#include "engine/dbf/tz_hooks.h"
#include "engine/dbf/tz_keys.h"
#include "engine/dbf/tz_lock.h"
#include "engine/dbf/tz_navigate.h"
#include "engine/dbf/tz_text.h"
#include "engine/dbf/tz_workarea.h"
#include "engine/expr/tz_expr.h"
#include "engine/index/tz_index_maintain.h"
#include "engine/index/tz_index_make.h"
#include "engine/index/tz_index_search.h"
#include "engine/index/tz_index_semaphore.h"
#include "engine/index/tz_index_state.h"
#include "platform/core/file_paths.h"
#include "platform/core/shared_file.h"

namespace tz {

namespace {

const std::string kOpenLabel = " [OpenIndex/Set_Index_To]";

// The slot an index of this order takes while the index of order `controlling` controls: the
// controlling one slot 1, the order-1 index the controlling one's own slot, every other its own.
uint8_t SlotForOrder(uint8_t order, uint8_t controlling)
{
    // With order 3 controlling, order 3 sits in slot 1, order 1 in slot 3 and order 2 stays in
    // slot 2, so two orders never claim the same slot.
    if (controlling == 0)
        return order;
    if (order == controlling)
        return 1;
    if (order == 1)
        return controlling;
    return order;
}

// The descriptor's Slot field holds the order the index was opened under, not its present place in
// the array. The result is 0 when slot 1 is empty.
uint8_t ControllingOrder(const IndexArea& state)
{
    return state.slots[1] ? state.slots[1]->Slot : 0;
}

// Where the index of that order sits now, 0 when none is open.
uint8_t SlotHoldingOrder(const IndexArea& state, uint8_t order)
{
    for (uint8_t s = 1; s <= kIndexSlots; ++s)
        if (state.slots[s] && state.slots[s]->Slot == order)
            return s;
    return 0;
}

// A name already open in the current area always conflicts. In another area it conflicts only when
// that area has a different table, so two areas on the same table may both open one index. File
// names are compared without regard to case, table names exactly.
bool NameOpenElsewhere(const std::string& name, std::string& otherTable)
{
    const std::string wanted = UpperAscii(name);
    const std::string table = TableFileName();
    for (uint8_t area = 1; area < kAllAreas; ++area) {
        WorkArea* work = AreaAt(area);
        for (uint8_t s = 1; s <= kIndexSlots; ++s) {
            IndexDesc* index = SlotIndexOf(area, s);
            if (!index || UpperAscii(index->FileName) != wanted)
                continue;
            if (area == CurrentArea() || !work || work->table.fileName != table) {
                otherTable = work ? work->table.fileName : std::string();
                return true;
            }
        }
    }
    return false;
}

// Indexes are opened shared unless the open mode override is set; the override then decides both
// the sharing here and the access in IndexAccess.
platform::FileShare IndexShare()
{
    if (TzOpenModeOverride)
        return TzOpenModeOverride->share;
    return platform::FileShare::DenyNone;
}

platform::FileAccess IndexAccess()
{
    if (TzOpenModeOverride)
        return TzOpenModeOverride->access;
    return platform::FileAccess::ReadWrite;
}

// The anchor's tail must name this table: an index written for another table, or whose tail is
// not valid, is not this table's index (index names are not unique per project).
bool BelongsToTable(IndexDesc& index)
{
    // The anchor is read again from the file, and a short read counts as not belonging. The
    // current table's name is cut to kTableNameLength before the comparison, so a longer name
    // still matches a tail that holds only that many characters.
    NdxPage anchor{};
    size_t got = 0;
    if (index.IndexFile.readAt(0, anchor.data(), anchor.size(), got) != 0 || got != anchor.size())
        return false;
    const AnchorTail tail = ReadAnchorTail(anchor);
    return tail.valid && UpperAscii(tail.tableName) == UpperAscii(AnchorTableName().substr(0, kTableNameLength));
}

// Sets up the compiled expression or the key maker of an index just read.
bool PrepareKey(IndexDesc& index, const std::string& name, const KeyMaker& keyMaker, bool soundex, bool descending)
{
    // An index built by a key maker stores this marker where others store their expression. Marker
    // and keyMaker must therefore be both present or both absent; either one alone is error 223.
    const bool marker = index.Expression == KeyMakerMarker();
    if (!keyMaker) {
        if (marker) {
            ReportAndRaise(223, "Key maker function required, \"" + name + "\" was created using KeyMaker function." +
                                kOpenLabel);
            return false;
        }
        index.ExpressionIndex = true;
        // Automatic handling is off during the compile, so that a bad expression ends in the one
        // report below; the former setting is put back straight after.
        const bool autoHandle = SetAutoHandling(false);
        index.ExpressionCode = index.Expression.empty() ? nullptr : AssignExpr(index.Expression);
        SetAutoHandling(autoHandle);
        if (!index.ExpressionCode) {
            // Whatever error the compile left is cleared before 222 is reported for the file.
            TzErrorCode = 0;
            ReportAndRaise(222, "Invalid dBASE key expression or corrupted index file " + platform::displayPath(name)
                + kOpenLabel);
            return false;
        }
        const char type = index.ExpressionCode->resultType;
        // The result type must agree with the key type in the anchor: C goes only with C, and N, F
        // or D only with a type other than C. A date expression over a C key is refused, and so is
        // any other result type, such as logical.
        const bool numericKey = type == 'N' || type == 'F' || type == 'D';
        if ((type != 'C' && !numericKey) || (numericKey && index.Head.KeyType() == 'C') ||
            (type == 'C' && index.Head.KeyType() != 'C')) {
            ReportAndRaise(222, kOpenLabel);
            return false;
        }
        return true;
    }
    if (!marker) {
        ReportAndRaise(223, "Attempted use of Key Maker function with index file created with a dBASE key expression "
                        "[OpenIndex/Set_Index_ToCB(" + name + ")]");
        return false;
    }
    // Soundex and descending are taken over only here, for a key-maker index; for an expression
    // index the two arguments have no effect in this method.
    index.ExpressionIndex = false;
    index.KeyRoutine = keyMaker;
    index.SoundexKey = soundex;
    index.DescendingKey = descending;
    return true;
}

// The first visible record in the index's order, or the position past the end.
void MoveToFirstVisible(IndexDesc& index)
{
    if (!FirstEntry(index)) {
        GoIndexEof();
        return;
    }
    Dbf4RawGo(index.CurrentRecord());
    // The walk goes on past records that are not visible and stops at the first visible one, at
    // the end of the index or at the first error left in TzErrorCode.
    while (TzErrorCode == 0 && !RecordVisible()) {
        if (!NextEntry(index)) {
            GoIndexEof();
            return;
        }
        Dbf4RawGo(index.CurrentRecord());
    }
}

// Puts every index into the slot its order takes while the index of that order controls.
// The cache belongs to the controlling index: it is emptied (nodes changed in memory written)
// before another index takes the lead.
void EmptyNodeCache(IndexArea& state)
{
    if (state.nodeCache && state.slots[1])
        state.nodeCache->Empty(*state.slots[1]);
}

// Frees the cache together with the controlling index it served.
void ReleaseNodeCache(IndexArea& state)
{
    // This must run while slot 1 still holds the index. Once the slot is empty, EmptyNodeCache
    // does nothing and the reset would lose the nodes changed in memory.
    EmptyNodeCache(state);
    state.nodeCache.reset();
}

// An index of order `controlling` must be open, or slot 1 ends up empty; the callers check this
// with SlotHoldingOrder first. Going from order 1 to order 3 with three indexes open swaps slots 1
// and 3. Going on to order 2 puts order 2 in slot 1, order 1 in slot 2 and order 3 back in slot 3.
void ArrangeSlots(IndexArea& state, uint8_t controlling)
{
    // The cache knows nodes by page number alone, so nodes left from the old controlling index
    // would be taken for pages of the new one.
    if (state.slots[1] && state.slots[1]->Slot != controlling)
        EmptyNodeCache(state);
    // The indexes are moved into a second array because their places are exchanged; moving them
    // within state.slots would overwrite one not yet moved.
    std::array<std::unique_ptr<IndexDesc>, kIndexSlots + 1> arranged;
    for (auto& index : state.slots)
        if (index) {
            const uint8_t s = SlotForOrder(index->Slot, controlling);
            arranged[s] = std::move(index);
        }
    state.slots = std::move(arranged);
}

// Used on the error path of SetIndexTo. Unlike CloseIndex it writes no anchor and reports no close
// error, so the error that led here stays the one the caller sees.
void CloseSlotQuietly(uint8_t slot)
{
    IndexArea& state = IndexAreaOf(CurrentArea());
    if (slot == 1)
        ReleaseNodeCache(state);
    state.slots[slot].reset();
    if (!state.AnyOpen())
        DatabaseSemaphore(SemLogout);
}

} // namespace

// Gives at most the first 80 characters of the name, and an empty string for a slot without an
// index.
std::string IndexFileName(uint8_t slot)
{
    IndexDesc* index = SlotIndex(slot);
    return index ? index->FileName.substr(0, 80) : std::string();
}

bool WriteAnchorOf(IndexDesc& index)
{
    // An index left half changed keeps the anchor that marks it for a rebuild.
    if (index.NeedsRebuild)
        return true;
    // The record count in the anchor comes from the current work area's table, so the index must
    // belong to the current area when this is called.
    const NdxPage anchor = AnchorPageOf(index);
    if (uint16_t rc = index.IndexFile.writeAt(0, anchor.data(), anchor.size())) {
        ReportAndRaise(rc, "Error writing index file:  " + platform::displayPath(index.FileName)
            + " [WriteAnchorNode]");
        return false;
    }
    // Cleared only after a successful write: after a failure the flag stays set, and CloseIndex
    // tries the write again.
    index.AnchorModified = false;
    return true;
}

bool WriteAnchorNode(uint8_t slot)
{
    IndexDesc* index = SlotIndex(slot);
    return index && WriteAnchorOf(*index);
}

// Brings the page count in the anchor into line with the file's real length. When the size cannot
// be read, the count stays as it is and nothing is reported.
void RepairPageCount(IndexDesc& index)
{
    uint64_t size = 0;
    if (index.IndexFile.size(size) != 0)
        return;
    // The anchor counts as one page and a part page at the end is dropped: a file of five and a
    // half pages gives 4 + 1 = 5, and one of a single page or less gives 1.
    const uint32_t pages = size > kNdxPageSize ? static_cast<uint32_t>((size - kNdxPageSize) / kNdxPageSize + 1) : 1;
    if (pages == index.Head.PageCount())
        return;
    // The anchor is shared with other users of the file, so it is written under the lock
    // semaphore, and only when the count really differs.
    SetLockSemaphoreProc(true);
    index.Head.SetPageCount(pages);
    WriteAnchorOf(index);
    SetLockSemaphoreProc(false);
}

// Zero bytes removes the cache. Any other size replaces it with an empty one, after the nodes
// changed in the old one have been written.
void SetIndexCache(size_t bytes)
{
    WorkArea* area = CurrentWorkArea();
    if (!area)
        return;
    IndexArea& state = IndexAreaOf(CurrentArea());
    const size_t size = bytes > 0 ? NodeCache::SizeFor(bytes) : 0;
    // Both sides are sizes rounded to whole nodes, so asking again for the same size keeps the
    // cache and what it holds.
    if (size == (state.nodeCache ? state.nodeCache->Bytes() : 0))
        return;
    ReleaseNodeCache(state);
    if (size > 0)
        state.nodeCache = std::make_unique<NodeCache>(size);
}

// Writes may be held back only while no other process reads the file, so a shared table, or one
// made exclusive by the switch, is left alone. The setting reaches the indexes open at the time of
// the call, not those opened later.
void HoldIndexWrites(size_t bytes)
{
    WorkArea* area = CurrentWorkArea();
    if (!area || !area->exclusive || area->exclusiveBySwitch)
        return;
    for (uint8_t s = 1; s <= kIndexSlots; ++s)
        if (IndexDesc* index = SlotIndex(s))
            index->IndexFile.setBuffering(bytes, kNdxPageSize);
}

// Writes out what the files' write buffers hold. Nodes changed in the node cache are not among
// them; those go out when the cache is emptied. A failed write is recorded and the loop goes on to
// the remaining indexes.
void WriteIndexChanges()
{
    if (!CurrentWorkArea())
        return;
    for (uint8_t s = 1; s <= kIndexSlots; ++s)
        if (IndexDesc* index = SlotIndex(s))
            if (uint16_t rc = index->IndexFile.writeHeld())
                SetFileError(rc, index->FileName, "Error writing index file: " + index->FileName + " [WriteIndexChanges]");
}

size_t IndexCacheBytes()
{
    if (!CurrentWorkArea())
        return 0;
    const IndexArea& state = IndexAreaOf(CurrentArea());
    return state.nodeCache ? state.nodeCache->Bytes() : 0;
}

// Changed nodes are written before their places are freed, so nothing is lost. The cache itself
// stays, at its size, and later reads fill it again from the file.
void InvalidateIndexCache()
{
    if (CurrentWorkArea())
        EmptyNodeCache(IndexAreaOf(CurrentArea()));
}

// The work area must be open, since it is used unchecked; SetIndexTo sees to that. Here `slot` is
// the order number, from which the real place in the array is worked out further down.
void OpenIndex(const std::string& name, const KeyMaker& keyMaker, bool noCache, bool soundex, bool descending,
               uint8_t slot)
{
    WorkArea& area = *CurrentWorkArea();
    IndexArea& state = IndexAreaOf(CurrentArea());
    std::string otherTable;
    if (NameOpenElsewhere(name, otherTable)) {
        ReportAndRaise(220, "Index file already open: " + name + " for " + otherTable + "\n\rAttempting to set index of "
                        "same name for " + area.table.fileName + ". [OpenIndex/Set_Index_To]");
        return;
    }
    // The descriptor belongs to this method until it is moved into a slot, so each refusal before
    // that point frees it and leaves the area's slots as they were.
    auto index = std::make_unique<IndexDesc>();
    index->Slot = slot;
    index->Area = CurrentArea();
    std::string stored;
    SetReadSemaphoreProc(true);
    const bool loaded = LoadIndexFile(*index, name, IndexAccess(), IndexShare(), stored);
    SetReadSemaphoreProc(false);
    // LoadIndexFile leaves its failure in the error state. With automatic handling off it is
    // turned into an exception, which SetIndexTo catches.
    if (!loaded) {
        if (!TzAutoHandle)
            throw ETzError(TzErrorMsg, TzErrorCode, TzErrorFile);
        return;
    }
    if (!BelongsToTable(*index)) {
        ReportAndRaise(222, "Index file " + name + " was not written for " + area.table.fileName + kOpenLabel);
        return;
    }
    // The text of an OEM table's index is converted first, so that both the comparison with the
    // marker and the compile work on ANSI text.
    index->Expression = NormaliseExpression(area.table.oemText ? OemToAnsiStr(stored) : stored);
    if (!PrepareKey(*index, name, keyMaker, soundex, descending))
        return;
    // Starts as a blank key of full length: spaces for a character key, zero bytes for the others,
    // so a numeric key of length 8 is eight zero bytes.
    index->CurrentKey.assign(index->KeyLength(), index->CharacterKey ? ' ' : '\0');
    RepairPageCount(*index);
    const uint8_t into = SlotForOrder(slot, ControllingOrder(state));
    state.slots[into] = std::move(index);
    IndexDesc& opened = *state.slots[into];
    // Nodes are kept in memory only where no other process can change them: a table opened
    // exclusively takes no part in the locking.
    if (into == 1)
        SetIndexCache(noCache || !area.exclusive || area.exclusiveBySwitch ? 0 : kDefaultIndexCache);
    if (area.table.recordCount > 0) {
        // Only an index that lands in slot 1 moves the table to its first visible record; one
        // opened behind it leaves the current record alone.
        if (into == 1)
            MoveToFirstVisible(opened);
        std::string key;
        // The blank key is replaced only when the current record lies within 1 to the record
        // count; a position past the end has no key of its own.
        if (area.table.currentRecord >= 1 && area.table.currentRecord <= area.table.recordCount &&
            CurrentKeyOf(opened, key))
            opened.CurrentKey = key;
    } else {
        // In an empty table the index stands at the beginning and the end at once.
        opened.AtBof = opened.AtEof = true;
        FirstEntry(opened);
    }
}

bool SetIndexTo(const std::string& nameWithOptions, const KeyMaker& keyMaker, uint8_t slot)
{
    TzErrorCode = 0;
    IndexArea& state = IndexAreaOf(CurrentArea());
    // `slot` is an order, so its holder is looked up first: with order 3 controlling, order 1 is
    // found in slot 3. This happens before the name is looked at, so an empty name closes the
    // index of that order and returns false with no error set.
    if (slot >= 1 && slot <= kIndexSlots)
        if (uint8_t holding = SlotHoldingOrder(state, slot))
            CloseIndex(holding);
    if (TzErrorCode != 0)
        return false;
    std::string name = nameWithOptions;
    const IndexOptions options = TakeIndexOptions(name);
    if (name.empty())
        return false;
    name = IndexPathOf(name);
    const std::string where = "[SetIndexTo(<>," + name + "," + std::to_string(slot) + ")]";
    if (slot < 1 || slot > kIndexSlots) {
        SetError(220, "Index Order parameter out of range " + where);
        return false;
    }
    WorkArea* area = CurrentWorkArea();
    if (!area) {
        SetError(215, "Attempt to open " + name + " index file with no DBF file open. " + where);
        return false;
    }
    if (!FileExists(name)) {
        SetFileError(2, name, "Attempt to open " + name + " [SetIndexTo(...," + std::to_string(slot) + ")]");
        return false;
    }
    TzIndexOrder = slot;
    try {
        // The semaphore login is skipped when the override opens files with any sharing other than
        // DenyNone.
        if (!(TzOpenModeOverride && TzOpenModeOverride->share != platform::FileShare::DenyNone)) {
            DatabaseSemaphore(SemLogin);
            if (TzErrorCode != 0)
                return false;
        }
        OpenIndex(name, keyMaker, options.noCache, options.soundex, options.descending, slot);
        if (TzErrorCode != 0) {
            // The login is shared by all indexes of the area, so a failed open undoes it only when
            // no other index is left open.
            if (!state.AnyOpen())
                DatabaseSemaphore(SemLogout);
            return false;
        }
        StoreKeys(false, 1);
        return TzErrorCode == 0;
    } catch (const ETzError&) {
        // The exception may come after the index took its slot, for instance while moving to the
        // first record. It is then removed again, and CloseSlotQuietly sees to the logout;
        // otherwise the logout is decided here.
        if (uint8_t holding = SlotHoldingOrder(state, slot))
            CloseSlotQuietly(holding);
        else if (!state.AnyOpen())
            DatabaseSemaphore(SemLogout);
        return false;
    }
}

bool Set_Index_ToCB(const KeyMaker& keyMaker, const std::string& nameWithOptions, uint8_t slot)
{
    if (!SetIndexTo(nameWithOptions, keyMaker, slot))
        return false;
    // Control goes to order 1, not to the index just opened, so one opened under order 2 stays
    // behind the controlling index.
    Set_Order_To(1);
    return TzErrorCode == 0;
}

bool Set_Index_ToLFN(const std::string& nameWithOptions, uint8_t slot)
{
    if (!SetIndexTo(nameWithOptions, nullptr, slot))
        return false;
    Set_Order_To(1);
    return TzErrorCode == 0;
}

// Closes the open indexes, brings the text into one form and opens the names in turn. Outside
// quotes, runs of spaces shrink to one and letters become capitals; quoted text is copied as it
// stands.
void Set_Index_To(const std::string& names)
{
    CloseIndexes();
    std::string list;
    bool quoted = false;
    for (char c : TrimLeft(names)) {
        const bool quote = c == '"' || c == '\'';
        if (quoted) {
            list += c;
        } else {
            if (c == ' ' && (list.empty() || list.back() == ' '))
                continue;
            // A quote or an equals sign is drawn up to the word before it, so that the split at
            // spaces keeps them together: cust = "x" becomes CUST="x".
            if ((quote || c == '=') && !list.empty() && list.back() == ' ')
                list.pop_back();
            list += CharUpper(c);
        }
        if (quote)
            quoted = !quoted;
    }
    while (!list.empty() && list.back() == ' ')
        list.pop_back();
    uint8_t slot = 1;
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find(' ', start);
        if (end == std::string::npos)
            end = list.size();
        // The order follows the place in the list: "A B C" opens as orders 1, 2 and 3. The number
        // goes up even when a name fails to open, and a number above kIndexSlots is refused by
        // SetIndexTo.
        SetIndexTo(list.substr(start, end - start), nullptr, slot++);
        start = end + 1;
    }
    Set_Order_To(1);
    if (TzErrorCode != 0)
        SetError(TzErrorCode, " [SetIndexTo]");
    // Each SetIndexTo that gets as far as opening leaves its own order in this global, so it is
    // set back to 1 after the list.
    TzIndexOrder = 1;
}

void Index_On(const std::string& expression, const std::string& nameWithOptions)
{
    CloseIndexes();
    // A blank name has closed the open indexes by now and builds nothing.
    if (Trim(nameWithOptions).empty())
        return;
    MakeIndexFromExpression(expression, nameWithOptions);
    if (TzErrorCode == 0)
        Set_Index_ToLFN(nameWithOptions, 1);
}

void Index_OnCB(const KeyMaker& keyMaker, const std::string& nameWithOptions)
{
    CloseIndexes();
    MakeIndexWithKeyMaker(keyMaker, nameWithOptions);
    // The key maker is passed again because the file holds only the marker, and PrepareKey refuses
    // such a file without one.
    if (TzErrorCode == 0)
        Set_Index_ToCB(keyMaker, nameWithOptions, 1);
}

// 0 stands for natural order as well as for no table or no controlling index. In natural order the
// indexes stay open in their slots.
uint8_t CurrentOrder()
{
    if (!CurrentWorkArea())
        return 0;
    const IndexArea& state = IndexAreaOf(CurrentArea());
    if (state.naturalOrder)
        return 0;
    return ControllingOrder(state);
}

void Set_Order_To(uint8_t order)
{
    const std::string label = "Set_Order_To(" + std::to_string(order) + ")";
    if (DatabaseInUse(label))
        return;
    IndexArea& state = IndexAreaOf(CurrentArea());
    const std::string table = TableFileName();
    try {
        if (!state.slots[1]) {
            ReportAndRaise(221, "Index not open. (DBF=" + table + ") [" + label + "]");
            return;
        }
        TzErrorCode = 0;
        if (order > kIndexSlots) {
            SetError(220, "Invalid Index Order Specified: SET_ORDER_TO. [" + label + "] (DBF=" + table + ")");
            return;
        }
        if (order == 0) {
            // Only the flag changes: slots and cache stay as they are, and a later call with an
            // order number clears it again. Even order 0 needs an index in slot 1, which was
            // checked above.
            state.naturalOrder = true;
            return;
        }
        SetReadSemaphoreProc(true);
        // Changing the order is not a search, so the result of the last one is kept aside and put
        // back at the end.
        const bool found = TzIndexFound;
        state.naturalOrder = false;
        WorkArea& area = *CurrentWorkArea();
        if (area.table.currentRecord >= 1 && area.table.currentRecord <= area.table.recordCount)
            ReadRecord(area, area.table.currentRecord);
        const uint8_t controlling = ControllingOrder(state);
        if (order != controlling) {
            if (!SlotHoldingOrder(state, order)) {
                SetReadSemaphoreProc(false);
                ReportAndRaise(221, "Index not open.. (DBF=" + table + ") [" + label + "]");
                return;
            }
            // The flag has to be read before the slots are rearranged; afterwards slot 1 holds
            // another index with a flag of its own.
            const bool wasAtEnd = state.slots[1]->AtEof;
            ArrangeSlots(state, order);
            if (area.table.recordCount == 0 || wasAtEnd) {
                if (wasAtEnd)
                    GoIndexEof();
                StoreKeys(false, 1);
            }
        }
        SyncIndex(true);
        StoreKeys(false, 1);
        TzIndexFound = found;
        SetReadSemaphoreProc(false);
    } catch (const ETzError&) {
        // The error state keeps the error.
    }
}

// Here `slot` is the place in the array, not the order as in SetIndexTo. When a pending anchor
// cannot be locked, written or unlocked, the method returns early and the index stays open.
void CloseIndex(uint8_t slot)
{
    IndexArea& state = IndexAreaOf(CurrentArea());
    if (slot < 1 || slot > kIndexSlots || !state.slots[slot])
        return;
    IndexDesc& index = *state.slots[slot];
    WorkArea* area = CurrentWorkArea();
    if (index.AnchorModified) {
        if (area && area->exclusive) {
            if (!WriteAnchorOf(index))
                return;
        } else {
            if (uint16_t rc = LockRegion(false, index.IndexFile, 0, 1)) {
                SetFileError(rc, index.FileName, "Could not lock index for writing anchor node " + index.FileName);
                return;
            }
            // The result is kept until the region has been unlocked, so a write that returns false
            // does not leave the lock behind.
            const bool written = WriteAnchorOf(index);
            if (uint16_t rc = LockRegion(true, index.IndexFile, 0, 1)) {
                SetFileError(rc, index.FileName, "Could not unlock index after writing anchor node " + index.FileName);
                return;
            }
            if (!written)
                return;
        }
    }
    // Changed nodes are written through the index file, so the cache has to go before the file is
    // closed.
    if (slot == 1)
        ReleaseNodeCache(state);
    // The name is copied because the descriptor is freed before a close error is reported.
    const std::string name = index.FileName;
    const uint16_t closed = index.IndexFile.close();
    state.slots[slot].reset();
    if (!state.AnyOpen())
        DatabaseSemaphore(SemLogout);
    if (closed != 0)
        SetFileError(closed, name, "Error closing index file:  " + name);
}

void CloseIndexes()
{
    if (!CurrentWorkArea())
        return;
    // With automatic handling off, an error while closing may arrive as an exception, which ends
    // the loop here and does not reach the caller. The logout and the return from natural order
    // follow in either case.
    const bool autoHandle = SetAutoHandling(false);
    try {
        for (uint8_t s = 1; s <= kIndexSlots; ++s)
            CloseIndex(s);
    } catch (const ETzError&) {
    }
    SetAutoHandling(autoHandle);
    DatabaseSemaphore(SemLogout);
    IndexAreaOf(CurrentArea()).naturalOrder = false;
}

void Reindex()
{
    if (DatabaseInUse("Reindex"))
        return;
    IndexArea& state = IndexAreaOf(CurrentArea());
    if (!state.slots[1]) {
        SetError(221, "Index not open. (DBF=" + TableFileName() + ") [Reindex]");
        return;
    }
    const uint8_t remembered = CurrentOrder();
    // The indexes are about to be built again: order 1 controls, nothing is looked up in them.
    if (SlotHoldingOrder(state, 1))
        ArrangeSlots(state, 1);
    for (uint8_t s = 1; s <= kIndexSlots; ++s) {
        IndexDesc* index = state.slots[s].get();
        if (!index)
            continue;
        // Everything needed to build and open the index again is copied now, because CloseIndex
        // frees the descriptor.
        const uint8_t order = index->Slot;
        std::string name = index->FileName;
        const bool expression = index->ExpressionIndex;
        // Must be read before the close, which releases the cache. An index that ran without one
        // is opened again with NOCACHE.
        const bool cached = s == 1 && state.nodeCache;
        const KeyMaker keyMaker = index->KeyRoutine;
        const std::string text = index->Expression;
        // The index's properties go back to the maker as option words behind the name: a
        // descending unique X.NDX becomes "X.NDX DESCENDING UNIQUE".
        if (index->SoundexKey)
            name += " SOUNDEX";
        if (index->DescendingKey)
            name += " DESCENDING";
        if (index->Unique())
            name += " UNIQUE";
        // A failure at any step of this loop ends the whole rebuild; indexes not yet reached keep
        // their old files.
        CloseIndex(s);
        if (TzErrorCode != 0)
            return;
        if (expression)
            MakeIndexFromExpression(text, name);
        else
            MakeIndexWithKeyMaker(keyMaker, name);
        if (TzErrorCode != 0)
            return;
        SetIndexTo(cached ? name : name + " NOCACHE", expression ? KeyMaker() : keyMaker, order);
        if (TzErrorCode != 0)
            return;
    }
    // A remembered 0 brings natural order back.
    Set_Order_To(remembered);
}

// Looks into an index file without opening it as an index: no slot, semaphore or work area takes
// part. The result is reset first, so after an error the caller finds default values rather than
// old ones.
void IndexInfo(const std::string& name, IndexInformation& info)
{
    info = IndexInformation{};
    std::string path = Trim(name);
    const std::string label = "[IndexInfo(<>," + path + ")]";
    if (path.empty()) {
        SetError(220, "Error reading index file: \n\r" + label);
        return;
    }
    path = IndexPathOf(path);
    platform::SharedFile file;
    NdxPage anchor{};
    size_t got = 0;
    uint16_t rc = file.open(path, platform::FileAccess::ReadOnly, platform::FileShare::DenyNone);
    if (rc == 0)
        rc = file.readAt(0, anchor.data(), anchor.size(), got);
    // A short read is not a system error, so it is given code 100 here to have a truncated file
    // reported as well.
    if (rc == 0 && got != anchor.size())
        rc = 100;
    if (rc != 0) {
        SetFileError(rc, path, "Error reading index file: \n\r[IndexInfo(<>," + path + ")]");
        return;
    }
    info.Expression = AnchorExpression(anchor);
    info.KeyLength = anchor[12];
    info.KeyType = static_cast<char>(anchor[9]);
    info.Unique = anchor[23] != 0;
    const AnchorTail tail = ReadAnchorTail(anchor);
    // Record count and table name come from the tail and keep their defaults when it does not
    // check; the fields above come from the head and are filled in either way.
    if (tail.valid) {
        info.RecordCount = tail.recordCount;
        info.TableName = tail.tableName;
    }
}

// After an error, or with a tail that does not check, this is the default count of a fresh
// IndexInformation; the error state tells the first case from a real count.
int32_t IndexRecCount(const std::string& name)
{
    IndexInformation info;
    IndexInfo(name, info);
    return info.RecordCount;
}

void IndexInit()
{
    TzIndexOrder = 1;
    TzExactSearch = false;
    TzIndexFound = false;
    TzInsertMode = false;
    // Runs over area 0 and kAllAreas too. The descriptors are dropped without their anchors being
    // written, so this is for start-up, not for closing indexes in use.
    for (uint8_t area = 0; area <= kAllAreas; ++area) {
        IndexArea& state = IndexAreaOf(area);
        for (auto& slot : state.slots)
            slot.reset();
        state.semaphore.reset();
        state.naturalOrder = false;
        state.readNesting = state.lockNesting = 0;
    }
    // The engine reaches the indexes only through these callbacks. Most ignore the area they are
    // given and act on the current one, so the caller must have made that area current.
    IndexServices& services = TzIndexServices();
    services.controls = [](WorkArea& area) { return SlotIndexOf(AreaNumberOf(area), 1) != nullptr; };
    services.closeIndexes = [](WorkArea&) { CloseIndexes(); };
    services.takeWriteSemaphore = [](WorkArea&) {
        SetLockSemaphoreProc(true);
        return TzErrorCode == 0;
    };
    services.releaseWriteSemaphore = [](WorkArea&) { SetLockSemaphoreProc(false); };
    services.appendNewKey = [](WorkArea&) { AppendNewKey(); };
    services.noteOldKeys = [](WorkArea&) { NoteOldKeys(); };
    services.replaceKeys = [](WorkArea&) {
        IndexArea& state = IndexAreaOf(CurrentArea());
        const bool natural = state.naturalOrder;
        // Natural order is switched off while the keys are compared, so that the indexes are kept
        // up to date even when the user walks the table without them. The flag is put back on both
        // ways out, before the keys are stored again.
        state.naturalOrder = false;
        try {
            CompareKeys();
        } catch (...) {
            state.naturalOrder = natural;
            throw;
        }
        state.naturalOrder = natural;
        StoreKeys(false, 1);
    };
    services.reindex = [](WorkArea&) { Reindex(); };
    // An engine error raised by a walk gives record 0 to navigation.
    const auto walk = [](int32_t (*step)()) {
        return [step](WorkArea&) {
            try {
                return step();
            } catch (const ETzError&) {
                return int32_t{0};
            }
        };
    };
    services.firstKey = walk(_FindFirstRec);
    services.lastKey = walk(_FindLastRec);
    services.nextKey = walk(_FindNextRec);
    services.priorKey = walk(_FindPriorRec);
    services.atEnd = [](WorkArea& area) {
        IndexDesc* index = SlotIndex(1);
        // In natural order, or without a controlling index, the table's own flag counts; otherwise
        // the index's.
        return IndexAreaOf(CurrentArea()).naturalOrder || !index ? area.table.eof : index->AtEof;
    };
    services.atBeginning = [](WorkArea& area) {
        IndexDesc* index = SlotIndex(1);
        return IndexAreaOf(CurrentArea()).naturalOrder || !index ? area.table.bof : index->AtBof;
    };
    services.setEnd = [](WorkArea&) {
        if (IndexDesc* index = SlotIndex(1))
            index->AtEof = true;
    };
    services.setBeginning = [](WorkArea&) {
        if (IndexDesc* index = SlotIndex(1))
            index->AtBof = true;
    };
    // Passes false where Set_Order_To passes true.
    services.synchronise = [](WorkArea&) { SyncIndex(false); };
    services.storeKeys = [](WorkArea&) { StoreKeys(false, 1); };
    services.found = [] { return TzIndexFound; };
    services.readSemaphore = [](WorkArea&, bool on) { SetReadSemaphoreProc(on); };
    services.keyText = [](WorkArea&, uint8_t slot) { return KeyText(slot); };
    services.controllingKeyText = [](WorkArea& area) {
        // Without a controlling key the record number stands in for the key text.
        if (IndexAreaOf(CurrentArea()).naturalOrder || !SlotIndex(1))
            return "Rec:" + IntToText(area.table.currentRecord, 10);
        return KeyText(1);
    };
    services.indexFileName = [](WorkArea&, uint8_t slot) { return IndexFileName(slot); };
}

} // namespace tz
