#include "engine/dbf/tz_lock.h"

#include "engine/dbf/tz_error.h"
#include "engine/dbf/tz_workarea.h"

#include <algorithm>

namespace tz {

uint16_t TzLastLockError = 0;

namespace {

uint64_t recordRegion(const DbfTable& table, int32_t record)
{
    return LockBase + table.headerLength + uint64_t(record - 1) * table.recordLength;
}

// The in-use check and the refusal of virtual files shared by the lock operations.
// Asked before every edit: the texts are made only for an error.
WorkArea* lockableArea(std::string_view routine, const char* virtualLabel)
{
    if (DatabaseInUse(routine))
        return nullptr;
    WorkArea* area = CurrentWorkArea();
    if (area->isVirtual) {
        SetError(1100, virtualLabel);
        return nullptr;
    }
    return area;
}

// A table opened exclusively by Use never takes a lock on its file (no other process can open
// it, and it cannot be reopened shared): letting its locks go touches nothing on the disk, so
// its held appends stay held. One made exclusive later may still hold locks taken while shared.
bool neverLockedOnFile(const WorkArea& area)
{
    return area.exclusive && !area.exclusiveBySwitch;
}

} // namespace

uint16_t LockRegion(bool unlock, platform::SharedFile& file, uint64_t offset, uint64_t length)
{
    uint16_t result = unlock ? file.unlockRegion(offset, length) : file.lockRegion(offset, length);
    if (result)
        TzLastLockError = result;
    return result;
}

bool TryLockRegion(platform::SharedFile& file, uint64_t offset, uint64_t length)
{
    return LockRegion(false, file, offset, length) == 0;
}

bool LockSemaphoreByte()
{
    WorkArea* area = CurrentWorkArea();
    return area && TryLockRegion(area->table.file, kSemaphoreByte, 1);
}

void UnlockSemaphoreByte()
{
    WorkArea* area = CurrentWorkArea();
    if (!area)
        return;
    if (uint16_t err = LockRegion(true, area->table.file, kSemaphoreByte, 1))
        SetFileError(err, area->table.fileName, "Error attempting to UNLOCK file " + area->table.fileName + " in Workarea " +
                          std::to_string(CurrentArea()));
}

uint16_t UnlockRecordRegion(int32_t record)
{
    WorkArea* area = CurrentWorkArea();
    if (!area)
        return 0;
    return LockRegion(true, area->table.file, recordRegion(area->table, record), area->table.recordLength);
}

bool ALock()
{
    WorkArea* area = lockableArea("ALock", " [ALock]");
    if (!area)
        return false;
    if (area->lockState == LockAppend)
        return true;
    if (area->lockState == LockRecords)
        return false;
    if (!area->exclusive && !TryLockRegion(area->table.file, kAppendLockByte, 1))
        return false;
    area->lockState = LockAppend;
    area->countKnownUnderAppendLock = false;
    return true;
}

bool RLock()
{
    WorkArea* area = lockableArea("RLock", " [RLock]");
    if (!area)
        return false;
    const int32_t record = area->table.currentRecord;
    auto& list = area->lockList;
    if (area->lockState == LockRecords && std::find(list.begin(), list.end(), record) != list.end())
        return true;
    if (area->lockState == LockAppend)
        return false;
    if (!area->exclusive &&
        !TryLockRegion(area->table.file, recordRegion(area->table, record), area->table.recordLength))
        return false;
    list.insert(list.begin(), record);
    area->lockState = LockRecords;
    return true;
}

bool IsLocked(int32_t record)
{
    WorkArea* area = lockableArea("IsLocked", "[IsLocked]");
    if (!area)
        return false;
    return std::find(area->lockList.begin(), area->lockList.end(), record) != area->lockList.end();
}

bool UnlockRec(int32_t which)
{
    WorkArea* area = CurrentWorkArea();
    if (!area || which != -3)
        return false;
    uint16_t failure = 0;
    if (neverLockedOnFile(*area))
        area->lockList.clear();
    while (!area->lockList.empty()) {
        // Unlocking what was never locked (an exclusive table) is harmless, and a table made
        // exclusive after its locks were taken still releases them.
        uint16_t code = UnlockRecordRegion(area->lockList.front());
        if (code)
            failure = code;
        area->lockList.erase(area->lockList.begin());
    }
    area->lockState = LockNone;
    if (failure)
        TzErrorCode = failure;
    return failure == 0;
}

void Unlock()
{
    TzErrorCode = 0;
    if (DatabaseInUse("Unlock"))
        return;
    WorkArea* area = CurrentWorkArea();
    if (area->isVirtual || area->lockState == LockNone)
        return;
    if (area->lockState == LockRecords)
        UnlockRec(-3);
    else if (!neverLockedOnFile(*area))
        TzErrorCode = LockRegion(true, area->table.file, kAppendLockByte, 1);
    area->lockState = LockNone;
}

} // namespace tz
