#pragma once

#include "engine/dbf/tz_dbf.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Virtual files: tables that live only in memory, a list of records held in a work area. The
// engine's record routines pass their requests for a virtual work area to the manager installed
// here; the operations below define the structure and the order in which records enter.
namespace tz {

enum LStatusType : uint8_t { FIFO = 0, LIFO = 1, INSERTION = 2, ASCENDING = 3, DESCENDING = 4 };

// Computes the sort key of the record in the work area's record buffer. It may read the fields
// of that buffer but must not make requests of a virtual file.
using KeyMaker = std::function<std::string()>;

// Keys are compared on at most this many leading bytes.
constexpr size_t kVFileKeyCompared = 100;

// The number a new record of key `k` takes in a sorted file of `count` records, record n of key
// keyAt(n). Among equal keys the place is the search's: a key that does not sort after the first
// record's goes ahead of it, one that does not sort before the last record's goes after it, any
// other after the record where the binary search meets an equal key, or else between the two
// records it narrows down to. Whoever must know where records of equal keys went asks here.
template <class Key, class KeyAt>
int32_t SortedPlace(int32_t count, const Key& k, const KeyAt& keyAt, bool ascending)
{
    if (count == 0 || (ascending ? k <= keyAt(1) : k >= keyAt(1)))
        return 1;
    if (count == 1 || (ascending ? k >= keyAt(count) : k <= keyAt(count)))
        return count + 1;
    int32_t lo = 1;
    int32_t hi = count;
    int32_t mid = (lo + hi) / 2;
    for (;;) {
        const Key& m = keyAt(mid);
        if (m == k)
            return mid + 1;
        if (ascending ? m > k : m < k)
            hi = mid;
        else
            lo = mid;
        if (hi == lo + 1) {
            const Key& h = keyAt(hi);
            if (ascending)
                return (k >= h ? hi : lo) + 1;
            return (k > h ? lo : hi) + 1;
        }
        mid = lo + (hi - lo) / 2;
    }
}

// Installs the manager as the engine's handler of virtual work areas (after StartEngine).
void InstallVirtualFiles();

// Field descriptors: name, type, length, decimals and the offset of the value in the record
// buffer. At most 255.
void AddStru(const std::vector<DbfField>& descriptors);
void Set_VFileKey_To(KeyMaker keyMaker);
void Set_VFileMode_To(LStatusType order);
void SnipRec();
// Whether AppendVFileRecord can take the records of a work area: a virtual file of its own, with
// no index and no filter, whose records nothing else keeps in step with.
bool AppendsVFileRecordAlone(WorkArea& area);
// Append for such a work area, the request reaching its file without the engine's record routine:
// for a program storing a run of records one after another.
void AppendVFileRecord(WorkArea& area);
// The list of such a work area made ready for `count` more records: a program that knows how many
// it is to append spares the list its growing on the way.
void ReserveVFileRecords(WorkArea& area, size_t count);
// Whether such a work area (AppendsVFileRecordAlone) can take a run of records made in their places
// (VFileRoom): its records have a fixed length, and every record appended goes last (FIFO).
bool TakesVFileRecordsInPlace(WorkArea& area);
// Room at the end of the file of such a work area for `count` records of its record buffer's size,
// one after another, where a program makes a run of records in their places instead of copying
// each from the record buffer.
uint8_t* VFileRoom(WorkArea& area, size_t count);
// The records made in `room` (VFileRoom of kept.size() records) whose `kept` is not 0 appended in
// their order, each as AppendVFileRecord appends the record buffer; the room of the others is
// given up.
void TakeVFileRecords(WorkArea& area, uint8_t* room, std::span<const uint8_t> kept);
// Drops every record of the current virtual file at once.
void ZapVFile();
// Where a record of a virtual file lies: its bytes (what SnipRec and the reads of the work area
// see), and in a sorted file its key right after them.
struct VFileRecord {
    uint8_t* data = nullptr;
    uint32_t size = 0;
    uint32_t keySize = 0;

    std::string_view key() const { return {reinterpret_cast<const char*>(data + size), keySize}; }
};
// The records of a virtual work area in list order, none for another work area: a caller walking
// every record reads them where they lie, without a call for each. They stay where they are until
// the next request of the file; the current record and the record buffer are left alone.
std::span<const VFileRecord> VFileRecords(WorkArea& area);
void SortVFile(LStatusType order);
// A virtual work area whose every record has just been loaded from a table whose numbers with
// decimals were all stored at exactly their field's decimals (RecordBuffers::atDecimals): its
// numbers are read without rounding them again until a record is written.
void MarkVFileNumbersAtDecimals(WorkArea& area);
// Whether every number with decimals of the virtual work area reads as it lies, rounding it to its
// decimals giving it again: marked so, and no record written since.
bool VFileNumbersAtDecimals(WorkArea& area);

} // namespace tz
