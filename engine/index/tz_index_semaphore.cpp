/*
 * Lets processes that share a table take turns on its index files through a small semaphore file
 * named after the table. Its four-byte record holds a user count, an active count and a two-byte
 * change counter, while the waiting rests on locks over byte ranges of the file. A work area logs
 * in first, brackets reading with INCREAD and DECREAD and changing with LOCKSEMAPHORE and
 * UNLOCKSEMAPHORE, and logs out at the end. A finished change raises the counter, which
 * CheckIndexChanged compares with the value last seen. Tables held exclusively take no part.
 */
#include "engine/index/tz_index_semaphore.h"

#include "engine/dbf/tz_common.h"
#include "engine/dbf/tz_error.h"
#include "engine/dbf/tz_lock.h"
#include "engine/dbf/tz_workarea.h"
#include "engine/index/tz_index_state.h"
#include "platform/core/dos_error.h"
#include "platform/core/file_paths.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace tz {

namespace {

// The region covers bytes 1 to 4 and the reader byte is 8, so the two never overlap and can be
// locked independently.
constexpr uint64_t kRegionOffset = 1;
constexpr uint64_t kRegionLength = 4;
constexpr uint64_t kReaderByte = 8;
constexpr uint8_t kMaxSemaphoreArea = 34;
constexpr uint16_t kSemaphoreError = 1202;
constexpr auto kPause = std::chrono::milliseconds(2);

// One set of timings for all work areas, read at the start of each wait, so a change takes effect
// from the next wait on.
SemaphoreTimings gTimings;

// The array is indexed unchecked; DatabaseSemaphore turns away actions above SemUnlockSemaphore
// before they get here.
const char* ActionName(uint8_t action)
{
    static const char* const names[] = {"LOGIN", "LOGOUT", "INCREAD", "DECREAD", "LOCKSEMAPHORE", "UNLOCKSEMAPHORE"};
    return names[action];
}

using Clock = std::chrono::steady_clock;

// Converts ticks, at 18.2065 a second, to milliseconds: 182 ticks give 1820000000 / 182065 = 9996.
// The 64-bit type matters, as the product passes 32 bits from 430 ticks on.
std::chrono::milliseconds WaitLimit()
{
    return std::chrono::milliseconds(uint64_t{gTimings.waitLimitTicks} * 1000 * 10000 / 182065);
}

// Retries the attempt with short sleeps until it succeeds or the window has passed.
template <typename Attempt>
bool RetryFor(std::chrono::milliseconds window, Attempt&& attempt)
{
    const auto start = Clock::now();
    for (;;) {
        // The attempt comes before the clock is looked at, so even a window of zero gets one try.
        if (attempt())
            return true;
        if (Clock::now() - start > window)
            return false;
        std::this_thread::sleep_for(kPause);
    }
}

// Carries out one action and is then thrown away. What must last between actions, such as the open
// file, the nesting counts and the held flags, lives in the SemaphoreRecord of the work area's
// IndexArea.
class Semaphore {
public:
    Semaphore(IndexArea& state, uint8_t action) : state_(state), action_(action), name_(SemaphoreFileName())
    {
    }

    void Run()
    {
        switch (action_) {
        case SemLogin: Login(); break;
        case SemLogout: Logout(); break;
        case SemIncRead:
        case SemDecRead: ReadCount(); break;
        case SemLockSemaphore: Lock(); break;
        case SemUnlockSemaphore: Unlock(); break;
        default: break;
        }
    }

private:
    // Needs a logged-in work area: Login creates the record before it uses this, and
    // DatabaseSemaphore lets no other action through without one.
    SemaphoreRecord& Rec() { return *state_.semaphore; }
    std::string Tail() const { return platform::displayPath(name_) + " " + ActionName(action_); }

    // The report may leave by an exception, so locks are let go before this is called wherever the
    // caller would not do it.
    void Fail(uint16_t code, const std::string& message) { ReportAndRaise(code, message); }

    // Login and Logout hold this byte from start to end, so that one process cannot open the file
    // while another is creating or deleting it.
    bool LockTableByte()
    {
        if (RetryFor(std::chrono::milliseconds(gTimings.lockWindowMs), [] { return LockSemaphoreByte(); }))
            return true;
        Fail(kSemaphoreError, "Cannot lock database for: " + name_ + " Action=" + ActionName(action_) +
                                  " [Database Semaphore]");
        return false;
    }

    bool TakeRegion()
    {
        SemaphoreRecord& rec = Rec();
        // A region already held counts as success; there is no nesting, so the next ReleaseRegion
        // gives it up whoever asked for it first.
        if (rec.regionHeld)
            return true;
        // Reads of the record never fail here while another process holds the region, so the
        // region is looked at before it is taken.
        if (RetryFor(std::chrono::milliseconds(gTimings.lockWindowMs), [&] {
                return !rec.file.regionLockedByOther(kRegionOffset, kRegionLength) &&
                       LockRegion(false, rec.file, kRegionOffset, kRegionLength) == 0;
            })) {
            rec.regionHeld = true;
            return true;
        }
        Fail(kSemaphoreError, "10 second timeout: Cannot lock index semaphore file: " + Tail() +
                                  "\r\nPossible cause: Network lock limit exceeded\r\n Lock result code: " +
                                  std::to_string(TzLastLockError));
        return false;
    }

    void ReleaseRegion()
    {
        SemaphoreRecord& rec = Rec();
        if (!rec.regionHeld)
            return;
        // Cleared before the unlock, so that a failing unlock is reported once and not tried again
        // during clean-up.
        rec.regionHeld = false;
        if (uint16_t rc = LockRegion(true, rec.file, kRegionOffset, kRegionLength))
            Fail(rc, "Cannot unlock index semaphore file: " + Tail() + " Reason code: " + std::to_string(rc));
    }

    bool ReadRecord()
    {
        size_t got = 0;
        uint16_t rc = Rec().file.readAt(0, Rec().record.data(), 4, got);
        // A read that succeeds but brings fewer than 4 bytes is treated as failure 100, so a
        // half-filled record is not used.
        if (rc == 0 && got != 4)
            rc = 100;
        if (rc == 0)
            return true;
        ReleaseRegion();
        Fail(rc, "Cannot read: " + Tail());
        return false;
    }

    bool WriteRecord(const std::string& prefix = "Cannot write to: ", const std::string& suffix = {})
    {
        if (uint16_t rc = Rec().file.writeAt(0, Rec().record.data(), 4)) {
            // As in ReadRecord, a failure gives up the region before the report, so callers need
            // not release it when they get false.
            ReleaseRegion();
            Fail(rc, prefix + Tail() + suffix);
            return false;
        }
        return true;
    }

    // Opens the semaphore file: alone (nobody else has it open) it is new or left over and starts
    // from a zero record; otherwise it is joined as it stands.
    bool OpenFile(bool& fresh)
    {
        SemaphoreRecord& rec = Rec();
        uint16_t rc = rec.file.open(name_, platform::FileAccess::ReadWrite, platform::FileShare::Exclusive);
        // A missing file is created and then switched to exclusive, so that it reaches the same
        // state as one opened alone.
        if (rc == platform::DosFileNotFound) {
            rc = rec.file.create(name_);
            if (rc == 0)
                rc = rec.file.changeShare(platform::FileShare::Exclusive);
        }
        if (rc == 0) {
            fresh = true;
            rec.record = {};
            // Written over and cut after the record, never emptied: an emptied file would be
            // pushed to the disk at its close.
            uint16_t written = rec.file.writeAt(0, rec.record.data(), 4);
            if (written == 0)
                written = rec.file.truncate(4);
            if (written != 0) {
                Fail(written, "Cannot write to: " + name_ + " Action=" + ActionName(action_) + " [Database Semaphore]");
                return false;
            }
            // Others are let in only now that the zero record is in place, so whoever joins finds
            // four valid bytes.
            if (uint16_t shared = rec.file.changeShare(platform::FileShare::DenyNone)) {
                Fail(shared, "Cannot open: " + name_ + " Action=" + ActionName(action_) + " [Database Semaphore]");
                return false;
            }
            return true;
        }
        fresh = false;
        switch (rc) {
        // These codes lead on to a shared open; any other code ends the login.
        case 3: case 5: case 32: case 150: case 162: case 163: break;
        default:
            Fail(rc, "Cannot open/create: " + Tail());
            return false;
        }
        if (uint16_t opened = rec.file.open(name_, platform::FileAccess::ReadWrite, platform::FileShare::DenyNone)) {
            Fail(opened, "Cannot open: " + Tail());
            return false;
        }
        return true;
    }

    void Login()
    {
        // A second login of the same work area does nothing, so the user count rises once for each
        // area.
        if (state_.semaphore)
            return;
        state_.semaphore = std::make_unique<SemaphoreRecord>();
        Rec().fileName = name_;
        bool byteHeld = false;
        bool ok = false;
        try {
            byteHeld = LockTableByte();
            if (byteHeld) {
                bool fresh = false;
                // A fresh file needs no read, since OpenFile has already zeroed the record in
                // memory.
                ok = OpenFile(fresh) && TakeRegion() && (fresh || ReadRecord());
                if (ok) {
                    SemaphoreRecord& rec = Rec();
                    rec.record[0] = static_cast<uint8_t>(rec.record[0] + 1);
                    rec.usersSeen = rec.record[0];
                    ok = WriteRecord();
                    ReleaseRegion();
                    // Changes made before the login are taken as seen; only a counter that moves
                    // afterwards makes CheckIndexChanged answer true.
                    rec.counterSeen = rec.Counter();
                }
            }
        } catch (...) {
            AbandonLogin(byteHeld);
            throw;
        }
        // A login that failed half way leaves the work area logged out.
        if (!ok)
            AbandonLogin(byteHeld);
        else
            UnlockSemaphoreByte();
    }

    // Unlocks the region directly and not through ReleaseRegion, whose report could throw while
    // Login is already handling an exception.
    void AbandonLogin(bool byteHeld)
    {
        if (state_.semaphore && state_.semaphore->regionHeld)
            state_.semaphore->file.unlockRegion(kRegionOffset, kRegionLength);
        state_.semaphore.reset();
        if (byteHeld)
            UnlockSemaphoreByte();
    }

    void Logout()
    {
        if (!LockTableByte())
            return;
        // The table byte must be released on the way out of an exception too, or other processes
        // could not log in or out.
        try {
            LogoutHoldingByte();
        } catch (...) {
            UnlockSemaphoreByte();
            throw;
        }
        UnlockSemaphoreByte();
    }

    // The work area is logged out whatever becomes of the record: a record the disk would not
    // read or write (a full disk) is told once the file is let go. Its count then stays one too
    // high, which no process waits on: the file goes when nobody has it open, whatever it counts.
    void LogoutHoldingByte()
    {
        SemaphoreRecord& rec = Rec();
        if (!TakeRegion())
            return;
        size_t got = 0;
        uint16_t rc = rec.file.readAt(0, rec.record.data(), 4, got);
        if (rc == 0 && got != 4)
            rc = 100;
        std::string failure = "Cannot read: ";
        if (rc == 0) {
            // A work area that logs out in the middle of reading gives back its reader byte, so
            // that a writer does not wait for it.
            if (rec.reading) {
                rec.record[1] = static_cast<uint8_t>(rec.Active() - 1);
                rec.file.unlockRegion(kReaderByte, 1);
                rec.reading = false;
            }
            rec.record[0] = static_cast<uint8_t>(rec.record[0] - 1);
            rc = rec.file.writeAt(0, rec.record.data(), 4);
            failure = "Cannot write to: ";
        }
        ReleaseRegion();
        // Deleted only when no other process has it open, whatever the count says.
        const bool alone = rec.file.changeShare(platform::FileShare::Exclusive) == 0;
        if (alone)
            std::remove(platform::resolvePath(name_).c_str());
        rec.file.close();
        // From here on `rec` refers to nothing; the report below uses only the code, the text and
        // this object's own copy of the name.
        state_.semaphore.reset();
        if (rc != 0)
            Fail(rc, failure + Tail());
    }

    void ReadCount()
    {
        SemaphoreRecord& rec = Rec();
        const bool increase = action_ == SemIncRead;
        if (increase) {
            // Only the outermost INCREAD and its matching DECREAD touch the file; inner pairs just
            // move the nesting count.
            if (++rec.readNesting != 1)
                return;
        } else {
            if (--rec.readNesting < 0) {
                rec.readNesting = 0;
                Fail(254, "Unbalanced IncRead/DecRead for semaphore file: " + Tail());
                return;
            }
            if (rec.readNesting != 0)
                return;
        }
        // A count that could not be changed stays as it was; the matching DECREAD then finds
        // this process not counted and does nothing.
        if (!rec.regionHeld && rec.reading != increase)
            CountReader(increase);
    }

    // Changes the reader byte and the count while holding the region. Hold tests the reader byte
    // under the same region, so a writer sees a reader either fully entered or not at all.
    bool CountReader(bool increase)
    {
        SemaphoreRecord& rec = Rec();
        if (!TakeRegion() || !ReadRecord())
            return false;
        int8_t active = rec.Active();
        if (increase) {
            // The count is a signed byte and stops at 127 instead of turning negative.
            if (active != 127)
                ++active;
            // Shared, so that several readers can hold the byte at once.
            rec.file.lockRegionShared(kReaderByte, 1);
        } else {
            // Unlock sets this count to 0, so a reader that held the semaphore in the meantime can
            // find it at 0 already; the test keeps it from becoming -1.
            if (active > 0)
                --active;
            rec.file.unlockRegion(kReaderByte, 1);
        }
        rec.reading = increase;
        rec.record[1] = static_cast<uint8_t>(active);
        if (!WriteRecord())
            return false;
        ReleaseRegion();
        return true;
    }

    void ReportTimeout()
    {
        // Whole seconds for the message only: 182 ticks show as 10.
        Fail(kSemaphoreError, std::to_string(gTimings.waitLimitTicks / 18) + " second timeout, cannot read: " + name_ +
                                  "\r\nPossible cause: Other user's program has terminated abnormally.\r\n"
                                  "Cure: Log all users of this application off the network,\r\nthen delete " +
                                  name_);
    }

    // Nested locks are counted and only the first takes hold. With the region already held through
    // LockSemaphore, no wait is made.
    void Lock()
    {
        SemaphoreRecord& rec = Rec();
        // A hold that could not be taken leaves nothing for the matching UNLOCKSEMAPHORE to do.
        if (++rec.lockNesting == 1 && !rec.regionHeld)
            Hold();
    }

    // Waits until no other process writes or reads, then keeps the region: the semaphore is held.
    bool Hold()
    {
        SemaphoreRecord& rec = Rec();
        // The limit applies to each wait for the region and again to the loop as a whole, so the
        // total can come close to twice the limit.
        const auto limit = WaitLimit();
        const auto t0 = Clock::now();
        for (;;) {
            // Another process's hold of the region is a writer at work: wait until it ends.
            const bool free = RetryFor(limit, [&] {
                return !rec.file.regionLockedByOther(kRegionOffset, kRegionLength) &&
                       LockRegion(false, rec.file, kRegionOffset, kRegionLength) == 0;
            });
            if (!free) {
                ReportTimeout();
                return false;
            }
            rec.regionHeld = true;
            if (!ReadRecord())
                return false;
            // Readers are the processes holding the reader byte; a count left by one that died
            // holds nothing.
            if (!rec.file.regionLockedByOther(kReaderByte, 1))
                break;
            // The region has to be free during the pause, because a reader needs it in CountReader
            // to give back the reader byte; keeping it would make both sides wait until they time
            // out.
            ReleaseRegion();
            if (Clock::now() - t0 > limit) {
                ReportTimeout();
                return false;
            }
            std::this_thread::sleep_for(kPause);
        }
        // Marks the semaphore as active while the writer works; Unlock sets it back to 0. The
        // region stays held when this returns.
        rec.record[1] = 1;
        return WriteRecord();
    }

    void Unlock()
    {
        SemaphoreRecord& rec = Rec();
        // An unlock without a lock resets the nesting to 0 and frees the region, so that later
        // pairs count correctly again.
        if (--rec.lockNesting < 0) {
            rec.lockNesting = 0;
            ReleaseRegion();
            Fail(254, "Unbalanced Lock/Unlock for semaphore file: " + Tail());
            return;
        }
        if (rec.lockNesting != 0 || !rec.regionHeld)
            return;
        if (!ReadRecord())
            return;
        // Stored low byte first: 0x01FF becomes 0x0200, written as 0x00 and 0x02. After 65535 it
        // returns to 0, which still counts as a change because the comparison is for inequality.
        const uint16_t counter = static_cast<uint16_t>(rec.Counter() + 1);
        rec.record[1] = 0;
        rec.record[2] = static_cast<uint8_t>(counter);
        rec.record[3] = static_cast<uint8_t>(counter >> 8);
        if (!WriteRecord())
            return;
        // Released only after the new counter is written, so the next process to take the region
        // reads it.
        ReleaseRegion();
        // This process's own change is marked as seen, so CheckIndexChanged does not answer it by
        // reading the anchors again.
        rec.counterSeen = counter;
    }

    IndexArea& state_;
    uint8_t action_;
    std::string name_;
};

} // namespace

void SetSemaphoreTimings(const SemaphoreTimings& timings)
{
    gTimings = timings;
}

const SemaphoreTimings& CurrentSemaphoreTimings()
{
    return gTimings;
}

// Built from the current work area's table, so the wanted area must be current; without one the
// name is empty.
std::string SemaphoreFileName()
{
    WorkArea* area = CurrentWorkArea();
    return area ? ForceExtension(area->table.fileName, "@S@") : std::string();
}

// Null when the work area is not logged in, which includes a table that was exclusive when its
// login was asked for.
SemaphoreRecord* CurrentSemaphore()
{
    return IndexAreaOf(CurrentArea()).semaphore.get();
}

void DatabaseSemaphore(uint8_t action)
{
    const uint8_t number = CurrentArea();
    if (number > kMaxSemaphoreArea) {
        ReportAndRaise(254, "Work area [" + std::to_string(number) + " ] out of range. [HandleSemafore]");
        return;
    }
    WorkArea* area = CurrentWorkArea();
    // An exclusively held table has no other process to wait for, so its actions are dropped
    // without an error.
    if (!area || area->exclusive || action > SemUnlockSemaphore)
        return;
    IndexArea& state = IndexAreaOf(number);
    // The same goes for actions without a login; only SemLogin may create the record.
    if (!state.semaphore && action != SemLogin)
        return;
    Semaphore(state, action).Run();
}

// Keeps a nesting count in the IndexArea, apart from the one in the SemaphoreRecord, so on, on,
// off, off makes one INCREAD and one DECREAD. Each call with true needs its own call with false,
// also on early returns.
void SetReadSemaphoreProc(bool on)
{
    IndexArea& state = IndexAreaOf(CurrentArea());
    if (on) {
        if (state.readNesting++ == 0)
            DatabaseSemaphore(SemIncRead);
        return;
    }
    if (--state.readNesting < 0) {
        state.readNesting = 0;
        SetError(254, "Non-symmetrical Lock-Unlock [SetReadSemaphoreProc]");
        return;
    }
    if (state.readNesting == 0)
        DatabaseSemaphore(SemDecRead);
}

// Pairs like SetReadSemaphoreProc; the last call with false makes the UNLOCKSEMAPHORE that raises
// the change counter, so changes under nested calls are announced once.
void SetLockSemaphoreProc(bool on)
{
    IndexArea& state = IndexAreaOf(CurrentArea());
    if (on) {
        if (state.lockNesting++ == 0)
            DatabaseSemaphore(SemLockSemaphore);
        return;
    }
    if (--state.lockNesting < 0) {
        state.lockNesting = 0;
        SetError(254, "Non-symmetrical Lock-Unlock [SetLockSemaphoreProc]");
        return;
    }
    if (state.lockNesting == 0)
        DatabaseSemaphore(SemUnlockSemaphore);
}

// Takes only the region, without waiting for readers or reading the record, and reports a timeout
// by returning false instead of raising an error.
bool LockSemaphore()
{
    SemaphoreRecord* rec = CurrentSemaphore();
    if (!rec)
        return false;
    if (rec->regionHeld)
        return true;
    rec->regionHeld = RetryFor(std::chrono::milliseconds(gTimings.lockWindowMs), [&] {
        return LockRegion(false, rec->file, kRegionOffset, kRegionLength) == 0;
    });
    return rec->regionHeld;
}

// Frees the region without raising the counter, so other processes are not told of a change. One
// call is enough however many LockSemaphore calls found the region held.
void UnlockSemaphore()
{
    SemaphoreRecord* rec = CurrentSemaphore();
    if (!rec || !rec->regionHeld)
        return;
    rec->regionHeld = false;
    LockRegion(true, rec->file, kRegionOffset, kRegionLength);
}

// Compares the counter as last read into memory, so it should follow an INCREAD or LOCKSEMAPHORE
// that fetched the record. A change is answered with true only once, and the caller must then find
// its index position again.
bool CheckIndexChanged()
{
    SemaphoreRecord* rec = CurrentSemaphore();
    if (!rec || rec->Counter() == rec->counterSeen)
        return false;
    ReadAnchorNodes();
    RefreshRecCount(); // the other process may have appended records as well
    // Set after the anchors and the record count are read again, so an exception on the way leaves
    // the change still to be noticed.
    rec->counterSeen = rec->Counter();
    return true;
}

} // namespace tz
