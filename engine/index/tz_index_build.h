#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace platform {
class SharedFile;
}

// The bulk build of an index tree: every record's (key, record number) item is collected and
// sorted, in memory when the keys fit in the sort memory, otherwise in runs of at most 8189 items
// spilled to a temporary file and merged, and placed bottom-up into full nodes that are written
// strictly in page order from page 1. Both ways give the same file.
namespace tz {

using KeyCompareFn = int (*)(const uint8_t* a, const uint8_t* b, size_t length);

// CompareBytes for character keys, CompareDoubles on the 8-byte doubles of the others.
int CompareCharacterKeys(const uint8_t* a, const uint8_t* b, size_t length);
int CompareNumericKeys(const uint8_t* a, const uint8_t* b, size_t length);
KeyCompareFn KeyCompareFor(char keyType);

constexpr size_t kRunCapacity = 8189;

// The memory a build may take to sort its keys at once: the key and 24 bytes per record.
constexpr size_t kSortMemory = size_t{64} << 20;

// Process-wide progress of index builds: a routine and the number of calls it gets per build
// (0 = none).
using IndexProgressRoutine = std::function<void()>;
void SetIndexProgress(IndexProgressRoutine routine, int steps);

// Fills the key of one record (exactly the key length); false after an engine error.
using RecordKeySource = std::function<bool(int32_t record, uint8_t* key)>;

struct TreeBuild {
    uint16_t error = 0;   // engine error number, 0 on success
    std::string detail;   // message of the error, ending in its label when labelled
    bool labelled = false;
    uint32_t rootPage = 0; // the last page written
};

// Writes the node pages of an index over records 1..recordCount into the open file, from byte
// offset 512 on; the anchor is the caller's. Temporary run files are created through
// UniqueFilename and always removed.
TreeBuild BuildIndexTree(platform::SharedFile& file, const std::string& fileName, uint16_t keyLength,
                         KeyCompareFn compare, bool unique, int32_t recordCount, const RecordKeySource& keyOf,
                         size_t sortMemory = kSortMemory);

} // namespace tz
