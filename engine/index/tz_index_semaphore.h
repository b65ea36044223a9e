#pragma once

#include "platform/core/shared_file.h"

#include <array>
#include <cstdint>
#include <string>

// The semaphore file through which processes sharing a table coordinate their index reads and
// writes: a 4-byte record (users, active, change counter) in "<table>.@S@". Linux locks are
// advisory, so besides the record every logged-in process holds a read lock on a presence byte
// (its open of the file), a reader holds a read lock on a reader byte while it is counted as
// reading, and a process looks at the region lock before it reads the record. Liveness comes from
// the locks, which the system drops with a process that died; the counts in the record only say
// what the file's other users believe.
namespace tz {

enum SemaphoreAction : uint8_t {
    SemLogin = 0,
    SemLogout = 1,
    SemIncRead = 2,
    SemDecRead = 3,
    SemLockSemaphore = 4,
    SemUnlockSemaphore = 5,
};

struct SemaphoreRecord {
    platform::SharedFile file;
    std::string fileName;
    std::array<uint8_t, 4> record{}; // users, active, change counter (16-bit)
    uint8_t usersSeen = 0;
    uint16_t counterSeen = 0;
    bool regionHeld = false;
    bool reading = false;
    int readNesting = 0;
    int lockNesting = 0;

    uint8_t Users() const { return record[0]; }
    int8_t Active() const { return static_cast<int8_t>(record[1]); }
    uint16_t Counter() const { return static_cast<uint16_t>(record[2] | (record[3] << 8)); }
};

// The waits of the protocol: a writer waits for the readers up to the wait limit (1820 ticks of
// the 18.2-Hz clock, about 100 seconds); every other lock of the semaphore is retried for the lock
// window (10 seconds). Both are real timed waits.
struct SemaphoreTimings {
    uint32_t waitLimitTicks = 1820;
    uint32_t lockWindowMs = 10000;
};
void SetSemaphoreTimings(const SemaphoreTimings& timings);
const SemaphoreTimings& CurrentSemaphoreTimings();

void DatabaseSemaphore(uint8_t action);
void SetReadSemaphoreProc(bool on);
void SetLockSemaphoreProc(bool on);
bool LockSemaphore();
void UnlockSemaphore();
std::string SemaphoreFileName();
// True (after reading the anchors again) when another process changed an index since this one
// last looked.
bool CheckIndexChanged();
// The semaphore record of the current work area, none while logged out.
SemaphoreRecord* CurrentSemaphore();

} // namespace tz
