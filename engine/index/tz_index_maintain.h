#pragma once

#include <cstdint>
#include <string>

// Keeping every open index of the current work area in step with its table: inserting a key
// (splitting full nodes), removing one, and the upkeep after an append and around a replace. A
// record never ends up outside its indexes: when a key cannot be stored, the change of the record
// is undone. A node split marks the anchor as unfinished first, so that a split that fails half
// way leaves an index that is refused at its next opening and built again.
namespace tz {

struct IndexDesc;

// Inserts the key of the current record; 0, or -1 when the insertion failed.
int AppendIndex(const std::string& key, uint8_t slot);
// Removes the entry with that key and record; 0, or -1 when it was not there.
int DeleteKey(const std::string& key, uint8_t slot, int32_t record);
void AppendNewKey();
// Before a replace, with the record buffer holding the record's old values.
void NoteOldKeys();
void CompareKeys();

} // namespace tz
