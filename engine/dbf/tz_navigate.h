#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

// Navigation of the current work area: first and last visible record, moves by visible records,
// positioning on a record number, the visibility rule (deletion mark under TzHideDeleted, and the
// work area's filter), and the sequential search Locate with Continue.
namespace tz {

struct WorkArea;

// What the index layer offers navigation while an index controls the work area; installed by the
// index layer at start. "first" and "last" give the record count + 1 for an empty index; "next"
// and "previous" give the same record number when there is none further.
struct IndexNavigation {
    std::function<void(WorkArea& area)> takeReadSemaphore;
    std::function<void(WorkArea& area)> releaseReadSemaphore;
    std::function<int32_t(WorkArea& area)> first;
    std::function<int32_t(WorkArea& area)> last;
    std::function<int32_t(WorkArea& area)> next;
    std::function<int32_t(WorkArea& area)> previous;
    std::function<bool(WorkArea& area)> atEnd;   // the index layer's end flag
    std::function<bool(WorkArea& area)> atStart; // the index layer's beginning flag
    // Re-synchronises the index position with record n (record count + 1: past the end).
    std::function<void(WorkArea& area, int32_t n)> resync;
    std::function<void(WorkArea& area)> navigationEnded;
    std::function<void(WorkArea& area)> setBOF;
    std::function<void(WorkArea& area)> setEOF;
};

IndexNavigation& TzIndexNavigation();

void GoTop();
void GoBottom();
void Skip(int32_t n);
void Go(int32_t n);
// For the index layer: positions on record n without index, filter, count refresh or in-use check.
void Dbf4RawGo(int32_t n);
bool dEOF();
bool dBOF();
void SetBOF();
void SetEOF();
void GoPhantom();
bool RecordVisible();
void Set_Filter_To(const std::string& expression);
void ClearFilter();

// A value searched for by LocateValue(s): text, number or logical, turned into the stored form of
// the field it is compared with.
using SearchValue = std::variant<std::string, double, bool>;

// Searches the first visible record whose fields (names separated by ";") all hold the given
// values, one value per field; true when found (the work area then stands on it).
bool LocateValues(const std::string& fields, const std::vector<SearchValue>& values, bool caseInsensitive,
                  bool exact);
bool LocateValue(const std::string& field, const SearchValue& value, bool caseInsensitive, bool exact);
// Reads the options NOCASE, EXACT and CONTAINED and the field name; the field number or 0.
uint8_t Locate(const std::string& text);
// Searches from record r on, in record-number order, for the search text in field d.
void LocateScan(int32_t r, uint8_t d);
void Continue();
// The text of field d in record r that a search compares.
std::string FieldTextAt(uint8_t d, int32_t r);
bool MemoContains(const std::string& search, const std::string& memoReference);
// The text the next LocateScan looks for (set by LocateValue; callers of Locate set it here).
void SetLocateText(const std::string& text);

} // namespace tz
