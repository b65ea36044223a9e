/*
 * Works out which record comes first, last, next or prior in the order of the index in slot 1,
 * finds keys in it, and puts the open indexes back on the current record. A search builds a key,
 * descends to it through SeekKey and then walks entry by entry; CurrentKey keeps the key last
 * stood on, so that a lost position can be sought again. Results also travel through shared state:
 * TzIndexFound, TzErrorCode and each index's AtBof, AtEof and OnEofEntry flags. The walking
 * functions return a record number for the caller to go to, while Find moves the work area itself.
 */
#include "engine/index/tz_index_search.h"

#include "engine/dbf/tz_common.h"
#include "engine/dbf/tz_date.h"
#include "engine/dbf/tz_error.h"
#include "engine/dbf/tz_keys.h"
#include "engine/dbf/tz_navigate.h"
#include "engine/dbf/tz_workarea.h"
#include "engine/index/tz_index_semaphore.h"
#include "engine/index/tz_index_state.h"

#include <charconv>
#include <cstring>

namespace tz {

namespace {

constexpr uint16_t kIndexNotOpen = 221;

// Copies by length because a key may hold binary numbers with zero bytes in them; an index with no
// current entry gives an empty string.
std::string EntryKeyText(IndexDesc& index)
{
    const uint8_t* key = index.CurrentEntryKey();
    return key ? std::string(reinterpret_cast<const char*>(key), index.KeyLength()) : std::string();
}

// Null tells the caller to leave with its "nothing" result before it touches the current work
// area; an empty slot 1 is also reported as error 221.
IndexDesc* ControllingIndex(const std::string& label)
{
    if (DatabaseInUse(label))
        return nullptr;
    IndexDesc* index = SlotIndex(1);
    if (!index)
        ReportAndRaise(kIndexNotOpen, "Index not open. (DBF=" + TableFileName() + ") [" + label + "]");
    return index;
}

// First or last key of the controlling index.
int32_t FindEndRec(bool first)
{
    TzIndexFound = false;
    IndexDesc* index = ControllingIndex("_FindFirst/LastRec");
    if (!index)
        return 0;
    WorkArea& area = *CurrentWorkArea();
    // Natural order does not consult the index: 5 records give 1 and 5, and an empty table gives 1
    // both ways.
    if (IndexAreaOf(CurrentArea()).naturalOrder)
        return first ? 1 : std::max(area.table.recordCount, 1);
    CheckIndexChanged();
    // An index without entries sets both end flags and answers one past the last record, 6 for a
    // table of 5.
    if (!(first ? FirstEntry(*index) : LastEntry(*index))) {
        index->AtBof = index->AtEof = true;
        return area.table.recordCount + 1;
    }
    index->AtBof = index->AtEof = false;
    TzIndexFound = true;
    index->CurrentKey = EntryKeyText(*index);
    return index->CurrentRecord();
}

// Makes sure the index stands on the entry of the current record, seeking its current key
// again when the position was lost (anchors re-read) or belongs to another record.
void EnsurePositioned(IndexDesc& index, const std::string& label)
{
    WorkArea& area = *CurrentWorkArea();
    const int32_t record = area.table.currentRecord;
    if (!index.Path.empty() && !index.OnEofEntry && index.CurrentRecord() == record)
        return;
    SeekKey(index, index.CurrentKey);
    // Several records can share a key and the seek may land on another one of them, so the walk
    // goes on through the equal keys until the record matches.
    while (index.CurrentRecord() != record) {
        if (!NextEntry(index) || EntryKeyText(index) != index.CurrentKey) {
            SetError(254, " [" + label + "]");
            SeekKey(index, index.CurrentKey);
            return;
        }
    }
}

// Another process changed the indexes: the current record is read again and the controlling
// index found again on it. False when the record is gone (the work area is then at the end).
bool FollowOtherProcess()
{
    if (!CheckIndexChanged())
        return true;
    WorkArea& area = *CurrentWorkArea();
    RefreshRecCount();
    // Tested against the refreshed count, since the record number dates from before the other
    // process's change.
    if (area.table.currentRecord > area.table.recordCount || area.table.currentRecord < 1) {
        GoIndexEof();
        return false;
    }
    // The record comes first because SoftSyncIndex seeks the key of the current record, which the
    // other process may have altered.
    ReadRecord(area, area.table.currentRecord);
    SoftSyncIndex();
    return true;
}

// Steps one entry on or back and returns the record number. With no further entry it returns the
// record it stood on, so the number alone does not show that the end was met; the end flags do.
int32_t FindStep(bool forward)
{
    TzIndexFound = false;
    const char* label = forward ? "_FindNextRec" : "_FindPriorRec";
    IndexDesc* index = ControllingIndex(label);
    if (!index)
        return 0;
    WorkArea& area = *CurrentWorkArea();
    if (!FollowOtherProcess())
        return area.table.recordCount + 1;
    const int32_t count = area.table.recordCount;
    const int32_t current = area.table.currentRecord;
    if (count == 0) {
        index->AtBof = index->AtEof = true;
        return count + 1;
    }
    if (IndexAreaOf(CurrentArea()).naturalOrder) {
        // With 5 records, a step on from 5 sets the table's eof and returns 5 again, and a step
        // back from 1 sets bof and returns 1.
        if (forward) {
            if (current < count)
                return current + 1;
            area.table.eof = true;
        } else {
            if (current > 1)
                return current - 1;
            area.table.bof = true;
        }
        return current;
    }
    // A step on from the end repeats the last record. FindEndRec clears AtEof and raises the found
    // flag, so both are put back; OnEofEntry makes the next step back give the last entry and not
    // the one before it.
    if (forward && index->AtEof) {
        const int32_t last = FindEndRec(false);
        TzIndexFound = false;
        index->OnEofEntry = true;
        index->AtEof = true;
        return last;
    }
    // From beyond the end the last entry is itself the prior one, so PriorEntry is not called,
    // which would skip it.
    if (!forward && index->OnEofEntry) {
        const int32_t last = FindEndRec(false);
        TzIndexFound = false;
        return last;
    }
    if (!forward && index->AtBof) {
        EnsurePositioned(*index, label);
        return index->CurrentRecord();
    }
    EnsurePositioned(*index, label);
    if (TzErrorCode != 0)
        return count + 1;
    const int32_t stoodOn = index->CurrentRecord();
    if (forward ? NextEntry(*index) : PriorEntry(*index)) {
        index->AtBof = index->AtEof = false;
        TzIndexFound = true;
        index->CurrentKey = EntryKeyText(*index);
        return index->CurrentRecord();
    }
    // A move fails either by an error or by reaching the end; only the end may set the flags
    // below.
    if (TzErrorCode != 0)
        return count + 1;
    // No further entry: the walk stayed on the entry it stood on, the end of the index this way.
    index->AtBof = index->AtEof = false;
    (forward ? index->AtEof : index->AtBof) = true;
    index->CurrentKey = EntryKeyText(*index);
    TzIndexFound = false;
    return stoodOn;
}

// The search key of a text for the controlling index and the number of bytes that must match.
std::string SearchKeyOf(IndexDesc& index, std::string_view text, size_t& compared)
{
    const size_t length = index.KeyLength();
    std::string key;
    compared = length;
    if (!index.ExpressionIndex) {
        key = std::string(text);
        // Under exact search the blanks become part of the match. Without it, "AB" against a
        // 10-byte key compares only 2 bytes, so "ABC" matches as well.
        if (TzExactSearch && key.size() < length)
            key.resize(length, ' ');
        if (index.SoundexKey)
            key = SoundexCode(key);
        // Complementing the bytes turns the sort order round: 'A' (0x41) becomes 0xBE and 'B'
        // (0x42) becomes 0xBD. It comes last so that the blanks and the soundex code are
        // complemented too.
        if (index.DescendingKey)
            for (char& c : key)
                c = static_cast<char>(~static_cast<uint8_t>(c));
    } else if (index.Head.KeyType() == 'D') {
        const double julian = DateToJulian(Trim(text));
        key.assign(reinterpret_cast<const char*>(&julian), sizeof julian);
    } else if (!index.CharacterKey) {
        // Keys are written with "." whatever the user's language.
        std::string trimmed = Trim(text);
        // from_chars accepts no leading plus sign, so "+12.5" must become "12.5"; text that is no
        // number leaves the value at 0.0.
        if (!trimmed.empty() && trimmed[0] == '+')
            trimmed.erase(0, 1);
        double value = 0.0;
        std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
        key.assign(reinterpret_cast<const char*>(&value), sizeof value);
    } else {
        key = std::string(text);
        if (TzExactSearch && key.size() < length)
            key.resize(length, ' ');
        WorkArea* area = CurrentWorkArea();
        if (area && area->table.oemText)
            key = AnsiToOemStr(key);
    }
    if (key.size() > length)
        key.resize(length);
    // Taken before the zeros are added, so the filler never counts in the comparison. Keys that
    // are not character keys are compared over their full length.
    if (index.CharacterKey && key.size() < length)
        compared = key.size();
    // Zeros sort below every byte, so the padded key leads to the first key with this prefix.
    key.resize(length, '\0');
    return key;
}

} // namespace

// Returns the earlier setting so that the caller can restore it afterwards.
bool ExactOn()
{
    const bool previous = TzExactSearch;
    TzExactSearch = true;
    return previous;
}

bool ExactOff()
{
    const bool previous = TzExactSearch;
    TzExactSearch = false;
    return previous;
}

// Clears TzErrorCode on entry, so an error set earlier does not outlive the call. Only a pointer
// goes on to SeekKeyIn, without a length, which is why SearchKeyOf fills its key to the full key
// length. With no records nothing is sought and both end flags are set.
bool SeekKey(IndexDesc& index, const std::string& key)
{
    TzErrorCode = 0;
    WorkArea* area = CurrentWorkArea();
    if (area && area->table.recordCount == 0) {
        FirstEntry(index);
        index.AtBof = index.AtEof = true;
        TzIndexFound = false;
        return false;
    }
    TzIndexFound = SeekKeyIn(index, reinterpret_cast<const uint8_t*>(key.data()), TzInsertMode);
    return TzIndexFound;
}

// Ends on the matching record with its key stored, or at the end of the index when nothing
// matches. Text beyond kMaxKeyLength is cut off; natural order and empty text are turned away
// before anything moves.
bool Find(std::string_view keyText)
{
    keyText = keyText.substr(0, kMaxKeyLength);
    TzIndexFound = false;
    IndexDesc* index = ControllingIndex("Find");
    if (!index)
        return false;
    WorkArea& area = *CurrentWorkArea();
    if (IndexAreaOf(CurrentArea()).naturalOrder) {
        SetError(254, "Cannot use Find() with index order 0 (natural order) [Find]");
        return false;
    }
    if (keyText.empty())
        return false;
    TzIndexOrder = 1;
    // An index without a position is first put on its first entry; if that shows it to be empty,
    // the search ends here.
    if (index->Path.empty() || area.table.recordCount == 0) {
        SetReadSemaphoreProc(true);
        CheckIndexChanged();
        _FindFirstRec();
        SetReadSemaphoreProc(false);
        if (index->AtEof)
            return false;
    }
    size_t compared = 0;
    const std::string key = SearchKeyOf(*index, keyText, compared);
    SetReadSemaphoreProc(true);
    // Done inside the read semaphore, because INCREAD fetches the change counter that this call
    // compares.
    CheckIndexChanged();
    SeekKey(*index, key);
    // Beyond the last key there is no entry to take a record from, so the index goes to its last
    // entry, and AtEof is set again to keep the result "not found".
    if (index->AtEof && TzErrorCode == 0) {
        LastEntry(*index);
        index->AtEof = true;
    }
    Dbf4RawGo(index->CurrentRecord());
    // Passing over records that are not visible can lead beyond the wanted key, so the key is
    // compared only after this loop.
    while (TzErrorCode == 0 && !index->AtEof && !RecordVisible()) {
        if (!NextEntry(*index)) {
            index->AtEof = true;
            break;
        }
        Dbf4RawGo(index->CurrentRecord());
    }
    index->CurrentKey = EntryKeyText(*index);
    const bool found = TzErrorCode == 0 && !index->AtEof &&
                       std::memcmp(index->CurrentKey.data(), key.data(), compared) == 0;
    TzIndexFound = found;
    if (found)
        StoreKeys(false, 1);
    else
        GoIndexEof();
    SetReadSemaphoreProc(false);
    return found;
}

int32_t _FindFirstRec()
{
    return FindEndRec(true);
}

int32_t _FindLastRec()
{
    return FindEndRec(false);
}

int32_t _FindNextRec()
{
    return FindStep(true);
}

int32_t _FindPriorRec()
{
    return FindStep(false);
}

// Remembers the current record's key for slots 1 to `slots`, or with `position` for every slot and
// as its EntryKey too. It stops at the first index whose key cannot be made, and the slots after
// it keep their old keys.
void StoreKeys(bool position, uint8_t slots)
{
    WorkArea* area = CurrentWorkArea();
    if (!area)
        return;
    const int32_t record = area->table.currentRecord;
    const bool onRecord = record >= 1 && record <= area->table.recordCount;
    const uint8_t last = position ? kIndexSlots : slots;
    for (uint8_t s = 1; s <= last; ++s) {
        IndexDesc* index = SlotIndex(s);
        if (!index)
            continue;
        std::string key;
        if (onRecord) {
            if (!CurrentKeyOf(*index, key))
                return;
        } else {
            // Off the records there is no key to compute, so a filler of full key length takes its
            // place.
            key.assign(index->KeyLength(), index->CharacterKey ? ' ' : '\0');
        }
        index->CurrentKey = key;
        if (position)
            index->EntryKey = key;
    }
}

namespace {

// Positions one index on the entry of the current record; false after an error.
bool SyncOne(IndexDesc& index, bool controlling, bool wasNatural, bool soft)
{
    WorkArea& area = *CurrentWorkArea();
    const int32_t record = area.table.currentRecord;
    // Only the controlling index, and only when its order is in use, takes the work area to the
    // end; the others just move to their last entry.
    if (record < 1 || record > area.table.recordCount) {
        if (controlling && !wasNatural)
            GoIndexEof();
        else
            LastEntry(index);
        return TzErrorCode == 0;
    }
    std::string key;
    if (!CurrentKeyOf(index, key))
        return false;
    const auto shown = [&] {
        std::string text(1, '"');
        text.append(KeyForMessage(index, key)).append("\" not in index: ").append(index.FileName);
        return text;
    };
    // An index that stands on the record's entry already (as after the record's key was added)
    // is not searched again.
    if (!index.Path.empty() && !index.OnEofEntry && index.CurrentRecord() == record && EntryKeyText(index) == key) {
        index.CurrentKey = key;
        return true;
    }
    if (!SeekKey(index, key)) {
        if (TzErrorCode == 0)
            SetError(212, soft ? "Record with key: " + shown() + ". [SoftSyncIndex]"
                               : "Key: " + shown() + ". [SyncIndex-1] Record: " + std::to_string(record));
        return false;
    }
    // For a unique index finding the key is enough: the entry may belong to another record with
    // the same key, and a walk would not reach this one.
    if (!index.Unique()) {
        while (index.CurrentRecord() != record) {
            if (!NextEntry(index) || EntryKeyText(index) != key) {
                if (TzErrorCode == 0)
                    SetError(212, "Record with key: " + shown() + (soft ? ". [SoftSyncIndex]" : ". [SyncIndex-2]"));
                return false;
            }
        }
    }
    index.CurrentKey = key;
    return true;
}

} // namespace

void SyncIndex(bool all)
{
    if (!CurrentWorkArea())
        return;
    IndexArea& state = IndexAreaOf(CurrentArea());
    const uint8_t order = TzIndexOrder;
    const bool wasNatural = state.naturalOrder;
    // Natural order is switched off while the indexes are positioned; the saved value goes to
    // SyncOne, which needs it to treat a record outside the table.
    state.naturalOrder = false;
    CheckIndexChanged();
    for (uint8_t s = 1; s <= (all ? kIndexSlots : 1); ++s) {
        IndexDesc* index = SlotIndex(s);
        if (!index)
            continue;
        // Names the slot being worked on. A failure leaves by break and not by return, so that the
        // order and the natural flag are restored below.
        TzIndexOrder = s;
        if (!SyncOne(*index, s == 1, wasNatural, false))
            break;
    }
    TzIndexOrder = order;
    state.naturalOrder = wasNatural;
}

// Positions only slot 1 and does not look for changes itself; FollowOtherProcess calls it after it
// has done so.
void SoftSyncIndex()
{
    IndexDesc* index = SlotIndex(1);
    if (!index || !CurrentWorkArea())
        return;
    SyncOne(*index, true, IndexAreaOf(CurrentArea()).naturalOrder, true);
}

void GoIndexEof()
{
    WorkArea* area = CurrentWorkArea();
    if (!area)
        return;
    // The move goes past the last record on purpose, and the code saved here keeps it from
    // replacing an error the caller has still to see.
    const uint16_t error = TzErrorCode;
    Dbf4RawGo(area->table.recordCount + 1);
    TzErrorCode = error;
    if (IndexDesc* index = SlotIndex(1)) {
        index->AtEof = true;
        index->OnEofEntry = true;
    }
}

} // namespace tz
