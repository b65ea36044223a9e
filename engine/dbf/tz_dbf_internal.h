#pragma once

// What the units of the table files share among themselves: the file's records (tz_dbf_records),
// the table file itself (tz_dbf) and the record buffer (tz_record_buffer) reach into each other
// only through these.

#include "engine/dbf/tz_dbf.h"
#include "engine/dbf/tz_hooks.h"

#include <cstdint>
#include <string>

namespace tz {

// The last two digits of v, a zero in front of one below ten.
inline std::string twoDigits(int v)
{
    return std::string(1, static_cast<char>('0' + v / 10 % 10)) + static_cast<char>('0' + v % 10);
}

// Whether a field type is one the engine reads and writes.
inline bool isValidType(char type)
{
    return type == 'C' || type == 'D' || type == 'F' || type == 'L' || type == 'M' || type == 'N';
}

// Where record n begins in the table's file.
uint64_t recordOffset(const DbfTable& table, int32_t n);
// Passes a request of a virtual table on to the services of its work area.
void requestVirtual(DbfTable& table, VFileRequest request, int32_t record, int32_t extra);
// A write the disk refused may have taken with it the writes the file held back before it
// (SharedFile::writeHeld), records appended among them: the table then counts only the records
// its file holds, so that neither a read nor a later header goes past them.
void countOnlyWhatTheFileHolds(DbfTable& table);
// Whether writing the record and reading it back through the conversions leaves it as it is
// without converting it: no routines of the caller's, and only characters both code pages share
// (which a record known to hold only such characters is not searched for).
bool convertsToItself(const DbfTable& table, bool sharedOnly = false);

// The raw record at `raw` in its record-buffer form at `buffer`; `asWritten` when the table's raw
// record holds what RecordBufferToRawAndBack last wrote, whose numbers are then known unread.
// Answers whether every number with decimals was stored as a plain text of exactly its field's
// decimals: each then reads as the value rounding it to them gives.
bool recordBufferOf(const DbfTable& table, const uint8_t* raw, bool asWritten, uint8_t* buffer);
// Nothing is kept any longer of the record last written and what its numbers read back as.
void forgetWrittenNumbers(DbfTable& table);

} // namespace tz
