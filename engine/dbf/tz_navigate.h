#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

// Navigation of the current work area: first and last visible record, moves by visible records,
// positioning on a record number, the visibility rule (deletion mark under TzHideDeleted, and the
// work area's filter), and the sequential search Locate with Continue. While an index controls the
// work area the order comes from the index layer's services (TzIndexServices).
namespace tz {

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
// Setting or clearing the filter gives back the whole file to it (Set_Filter_Window).
void Set_Filter_To(const std::string& expression);
void ClearFilter();
// For a caller that knows, from the way it wrote the table, that the current filter lets no record
// numbered outside first..last through: those records are left out as the filter would leave them
// out, and navigation in record order goes straight past them instead of reading each one.
void Set_Filter_Window(int32_t first, int32_t last);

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
