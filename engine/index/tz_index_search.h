#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Searching and walking the controlling index of the current work area, and keeping the
// indexes' positions on the current record.
namespace tz {

struct IndexDesc;

bool ExactOn();
bool ExactOff();
// Positions on the first visible record whose key is not below the text; true when it matches.
bool Find(std::string_view keyText);
// Descends to the key in the index; the found flag tells whether it is there.
bool SeekKey(IndexDesc& index, const std::string& key);

int32_t _FindFirstRec();
int32_t _FindLastRec();
int32_t _FindNextRec();
int32_t _FindPriorRec();

void StoreKeys(bool position, uint8_t slots);
void SyncIndex(bool all);
void SoftSyncIndex();
void GoIndexEof();

} // namespace tz
