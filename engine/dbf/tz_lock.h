#pragma once

#include "platform/core/shared_file.h"

#include <cstdint>

// Record and file locks of shared tables: byte-range locks beyond the table data, one attempt
// each (a refused lock fails at once; retrying is the dataset layer's business).
namespace tz {

constexpr uint64_t LockBase = 0x40000000;
constexpr uint64_t kSemaphoreByte = LockBase;
constexpr uint64_t kAppendLockByte = LockBase + 1;

// The system's code of the most recent failed lock or unlock (33 for a refused lock).
extern uint16_t TzLastLockError;

uint16_t LockRegion(bool unlock, platform::SharedFile& file, uint64_t offset, uint64_t length);
bool TryLockRegion(platform::SharedFile& file, uint64_t offset, uint64_t length);
bool LockSemaphoreByte();
void UnlockSemaphoreByte();
uint16_t UnlockRecordRegion(int32_t record);
bool ALock();
bool RLock();
bool IsLocked(int32_t record);
// Releases all record locks; -3 is the only form there is.
bool UnlockRec(int32_t which);
void Unlock();

} // namespace tz
