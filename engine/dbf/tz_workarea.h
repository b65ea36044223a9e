#pragma once

#include "engine/dbf/tz_dbf.h"
#include "engine/dbf/tz_hooks.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Work areas: the engine's numbered slots, each holding one open table (or virtual file) with its
// record buffer, filter, locks and alias. Nearly every engine operation acts on the current one.
namespace tz {

constexpr uint8_t kCallerAreas = 33; // slots 1..33 for callers
constexpr uint8_t kAllAreas = 35;    // 34 and 35 are internal

enum LockState : uint8_t { LockNone = 0, LockAppend = 2, LockRecords = 3 };

// A virtual file of variable-length records (record length 0) keeps in front of each record a
// 16-bit word, little-endian, with the number of bytes that follow it; the first of them is the
// deleted flag.
constexpr size_t kRecordLengthWord = 2;

struct WorkArea {
    DbfTable table;
    uint8_t* recordBuffer = nullptr;
    uint32_t recordBufferSize = 0;
    bool ownsBuffer = false;
    std::vector<uint8_t> ownedBuffer;
    std::unique_ptr<CompiledExpression> filter;
    // The record numbers outside which the filter is known to let nothing through: navigation in
    // record order reads none of those records. The whole file while no one says otherwise.
    int32_t filterFirst = 1;
    int32_t filterLast = INT32_MAX;
    std::string alias;
    uint8_t lockState = LockNone;
    std::vector<int32_t> lockList; // most recently locked first
    bool countKnownUnderAppendLock = false; // the file's record count read since the append lock was taken
    std::vector<uint8_t> swapBuffer;
    std::vector<uint32_t> fieldOffsets; // of each field in the record buffer, once asked for
    bool exclusive = false;
    bool exclusiveBySwitch = false;
    bool isVirtual = false;
    uint8_t vfileOrder = 0;      // 0 FIFO, 1 LIFO, 2 INSERTION, 3 ASCENDING, 4 DESCENDING
    uint8_t vfileMemoryKind = 1; // 1 heap, 2 EMS, 3 EXT/XMS, 5 biggest
    std::unique_ptr<VirtualFileData> vfile;

    uint16_t lockedCount() const { return static_cast<uint16_t>(lockList.size()); }
    bool variableLength() const { return isVirtual && table.recordLength == 0; }
    size_t deletedFlagOffset() const { return variableLength() ? kRecordLengthWord : 0; }
    // The record buffer holds a record marked deleted. A variable-length record of no bytes has
    // no flag: what lies after its length word is left over from a longer record.
    bool bufferDeleted() const
    {
        if (variableLength() && (recordBuffer[0] | recordBuffer[1]) == 0)
            return false;
        return recordBufferSize > deletedFlagOffset() && recordBuffer[deletedFlagOffset()] != 0;
    }
};

extern std::optional<OpenMode> TzOpenModeOverride;

// The slots and the number of the current one. Read through AreaAt and CurrentWorkArea, which are
// inline: nearly every engine call, many for every record, asks for the current work area.
struct WorkAreaSlots {
    std::array<std::unique_ptr<WorkArea>, kAllAreas + 1> areas;
    uint8_t current = 1;
};
extern WorkAreaSlots TzSlots;

void Select(uint8_t n);
inline uint8_t CurrentArea()
{
    return TzSlots.current;
}
// The work area of slot n (1..35), nullptr when empty.
inline WorkArea* AreaAt(uint8_t n)
{
    return n >= 1 && n <= kAllAreas ? TzSlots.areas[n].get() : nullptr;
}
inline WorkArea* CurrentWorkArea()
{
    return AreaAt(TzSlots.current);
}
// Reports 215 for the routine and answers true.
bool ReportNoDatabaseInUse(std::string_view routine);
// Reports 215 and answers true when the current slot is empty. Asked by nearly every engine call,
// several times for each record: the report is made apart.
inline bool DatabaseInUse(std::string_view routine)
{
    return !CurrentWorkArea() && ReportNoDatabaseInUse(routine);
}
// A virtual file takes the caller's buffer as its record buffer: of `size` bytes, or with size 0
// for variable-length records, of `capacity` bytes (at least the length word and the deleted
// flag); no record longer than the buffer is taken.
void Use(const std::string& command, uint8_t* buffer = nullptr, uint16_t size = 0, uint32_t capacity = 0);
void UseWithConverters(const std::string& command, uint8_t* buffer, uint16_t size, RecordConversion readRoutine,
                       RecordConversion writeRoutine);
void CloseArea();
void CloseAll();
std::string AliasName();
std::string AreaFileName();
int32_t RecCount();
int32_t RecNo();
uint16_t RecSize();
void RefreshRecCount();
// The same for a given work area: a walk that holds its work area asks without looking it up.
void RefreshRecCount(WorkArea& area);
uint16_t SwitchExclusive(bool on);
bool IndexControls();
inline bool IndexControls(WorkArea& area)
{
    const auto& indexes = TzIndexServices();
    return indexes.controls && indexes.controls(area);
}
bool IsWhileOn();
bool InWhileScope();

// Reads record n of the current work area into its raw record and record buffer.
void ReadRecord(WorkArea& area, int32_t n);
// Reads records first..last of a table on disk in order, as ReadRecord would one after another,
// but a block of them with each read of the file; `visit` runs with each in the record buffer.
// A failed read sets the engine's error and ends the walk.
void ReadRecords(WorkArea& area, int32_t first, int32_t last, const std::function<void()>& visit);

// Engine start: default open mode, empty slots and service tables, date style from the user's
// language, epoch window, work area 1.
void StartEngine();
// Program end: closes the internal slots and then every other one.
void StopEngine();

} // namespace tz
