/*
 * Runs work areas against real table files: opening by command text, choosing slots, reading,
 * appending, locking and packing. Select picks the current slot, and calls such as Use, Append and
 * RLock then act on it, leaving their outcome in the globals TzErrorCode and TzErrorMsg. Sharing
 * is tested from a second slot, a separate file handle or a child process, because a lock only
 * shows its effect on another open of the same file. Where a test needs records before it turns to
 * locks, it often appends them under an exclusive open, closes, and reopens the table shared.
 */
#include "engine/dbf/tz_workarea.h"

#include "engine/dbf/tests/child_process.h"
#include "engine/dbf/tests/engine_fixture.h"
#include "engine/dbf/tz_lock.h"
#include "engine/dbf/tz_navigate.h"
#include "engine/dbf/tz_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

namespace tz {
namespace {

// Makes the test directory the working directory, so that commands can name tables without a path.
// The working directory belongs to the whole process, so the old one is kept and put back.
class WorkAreaTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        createNodes("NODOS.DBF");
        previous = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());
    }
    void TearDown() override
    {
        // Done before the base class tears down, so the process no longer stands in the test
        // directory by then.
        std::filesystem::current_path(previous);
        EngineTest::TearDown();
    }
    // A child's own work area on the table, in a slot of its own.
    static bool childOpens(const std::string& command)
    {
        // With automatic handling and raising both off, a refused open comes back as a plain code
        // in TzErrorCode, which the child can compare. Select(0) takes a free slot.
        SetAutoHandling(false);
        SetRaiseMode(false);
        Select(0);
        Use(command);
        return TzErrorCode == 0;
    }
    std::filesystem::path previous;
};

TEST_F(WorkAreaTest, CommandKeywordsAliasAndFileName)
{
    Use("nodos.dbf alias tznod");
    EXPECT_EQ(AliasName(), "TZNOD");
    EXPECT_EQ(AreaFileName(), dir.str() + "/nodos.dbf"); // the name as given, found in any case
    EXPECT_FALSE(CurrentWorkArea()->exclusive);
    // Without ALIAS the alias is taken from the file name, and a missing extension is completed to
    // .DBF.
    Use("NODOS");
    EXPECT_EQ(AliasName(), "NODOS");
    EXPECT_EQ(AreaFileName(), dir.str() + "/NODOS.DBF");
    Use("NODOS.DBF ALIAS A EXCLUSIVE");
    EXPECT_EQ(AliasName(), "A");
    EXPECT_TRUE(CurrentWorkArea()->exclusive);
    CloseArea();
    // A file name that merely begins with the keyword must not turn into an exclusive open.
    std::filesystem::rename(dir.path() / "NODOS.DBF", dir.path() / "EXCLUSIVEX.DBF");
    Use("exclusivex");
    EXPECT_FALSE(CurrentWorkArea()->exclusive);
    Use("sub\\..\\exclusivex.dbf alias B");
    EXPECT_EQ(AliasName(), "B");
    // A blank command closes the current table, opens nothing and is no error.
    Use("   ");
    EXPECT_EQ(CurrentWorkArea(), nullptr);
    EXPECT_EQ(TzErrorCode, 0);
}

TEST_F(WorkAreaTest, AliasesAreUniqueAcrossSlots)
{
    Select(1);
    Use("NODOS ALIAS N1");
    Select(2);
    Use("NODOS ALIAS N2"); // the same file twice under two aliases
    Select(3);
    EXPECT_EQ(errorOf([] { Use("NODOS ALIAS N1"); }), 220);
    EXPECT_EQ(TzErrorMsg, "Alias name \"N1\" already in use. [USE]");
    // The refused open leaves slot 3 empty rather than half set up.
    EXPECT_EQ(CurrentWorkArea(), nullptr);
    Select(1);
    Use("NODOS ALIAS N1"); // the old table of the slot is closed first
    EXPECT_EQ(AliasName(), "N1");
}

TEST_F(WorkAreaTest, SelectFreeAndInvalidSlots)
{
    for (uint8_t n = 1; n <= 32; ++n) {
        Select(n);
        Use("NODOS ALIAS A" + std::to_string(n));
    }
    // With slots 1 to 32 taken, Select(0) finds the last one, 33. Once that is filled too it
    // fails, and the selection stays where it was, on slot 5.
    Select(0);
    EXPECT_EQ(CurrentArea(), 33);
    Use("NODOS ALIAS A33");
    Select(5);
    EXPECT_EQ(errorOf([] { Select(0); }), 220);
    EXPECT_EQ(TzErrorMsg, "No free workarea available [Select(0)]");
    EXPECT_EQ(CurrentArea(), 5);
    EXPECT_EQ(errorOf([] { Select(34); }), 220);
    EXPECT_EQ(TzErrorMsg, "Invalid workarea selected = [Select(34)]");
    CloseAll();
    EXPECT_EQ(CurrentArea(), 1);
    for (uint8_t n = 1; n <= 33; ++n)
        EXPECT_EQ(AreaAt(n), nullptr);
}

TEST_F(WorkAreaTest, OperationsOnAnEmptySlotReport215)
{
    Select(7);
    EXPECT_EQ(errorOf([] { RecCount(); }), 215);
    EXPECT_EQ(TzErrorMsg, "No database in use [RecCount]  WorkArea = 7");
    EXPECT_EQ(errorOf([] { Append(); }), 215);
    EXPECT_EQ(AliasName(), "");
}

TEST_F(WorkAreaTest, CallerBufferMustMatchTheRecordBuffer)
{
    uint8_t buffer[64];
    EXPECT_EQ(errorOf([&] { Use("NODOS", buffer, 0); }), 220);
    EXPECT_EQ(TzErrorMsg, "Buffer is NIL or size is zero, attempting to open NODOS [USE]");
    // The check needs an exact match, not just enough room: the record takes 34 bytes, and the
    // error names both sizes.
    EXPECT_EQ(errorOf([&] { Use("NODOS", buffer, 10); }), 266);
    EXPECT_EQ(TzErrorMsg, "Database record/buffer size mismatch: NODOS [USE()]\n\rRecord Size=" +
                              std::to_string(1 + 8 + 8 + 8 + 8 + 1) + ", Buffer Size=10");
    EXPECT_EQ(CurrentWorkArea(), nullptr);
    Use("NODOS", buffer, 34);
    // Field 0 sits at the first byte of the caller's array, so the area works directly in it and
    // not in a copy.
    EXPECT_EQ(FieldAddress(0), buffer);
}

TEST_F(WorkAreaTest, VirtualFilesNeedTheirLayer)
{
    uint8_t buffer[16];
    EXPECT_EQ(errorOf([&] { Use("CAN VIRTUAL FILE", buffer, 16); }), 1101);
    std::vector<VFileRequest> requests;
    TzVirtualFileServices().request = [&](WorkArea&, VFileRequest r, int32_t, int32_t) { requests.push_back(r); };
    // With the layer installed the error changes from 1101 to 220, now for the null buffer.
    // Neither refused open sends a request, so the list at the end holds just the Init and Close
    // of the one that worked.
    EXPECT_EQ(errorOf([&] { Use("CAN VIRTUAL FILE", nullptr, 16); }), 220);
    Use("can.dbf virtual file descending to ext", buffer, 16);
    EXPECT_EQ(AliasName(), "CAN");
    // The command does not say EXCLUSIVE; a virtual file is opened that way by itself.
    EXPECT_TRUE(CurrentWorkArea()->exclusive);
    EXPECT_EQ(CurrentWorkArea()->vfileOrder, 4);
    EXPECT_EQ(CurrentWorkArea()->vfileMemoryKind, 3);
    CloseArea();
    EXPECT_EQ(requests, (std::vector<VFileRequest>{VFileRequest::Init, VFileRequest::Close}));
}

TEST_F(WorkAreaTest, EmptyTableOpensBlank)
{
    Use("NODOS");
    // With no record to stand on, the number is 0 and both end flags are set at once. Fields can
    // still be read and show a blank record, here zero with five decimals.
    EXPECT_EQ(RecNo(), 0);
    EXPECT_TRUE(CurrentWorkArea()->table.eof);
    EXPECT_TRUE(CurrentWorkArea()->table.bof);
    EXPECT_EQ(FieldAsText(3), "     0.00000");
}

TEST_F(WorkAreaTest, ChangesOnASharedTableNeedTheirLocks)
{
    // A shared table has two separate locks: ALock permits Append, RLock permits changes to the
    // current record. Each is refused while the other is held, so Unlock has to come between them.
    Use("NODOS");
    EXPECT_EQ(errorOf([] { Append(); }), 5);
    EXPECT_EQ(TzErrorMsg, "File must be locked to append: " + AreaFileName() + " [APPEND]");
    Unlock();
    ASSERT_TRUE(ALock());
    Append();
    EXPECT_EQ(errorOf([] { DeleteRec(); }), 1200); // the append lock is not a record lock
    EXPECT_EQ(TzErrorMsg, AreaFileName() + " Record not locked [DeleteRec]");
    EXPECT_EQ(errorOf([] { Replace(); }), 1200);
    EXPECT_EQ(TzErrorMsg, "Record #1 in " + AreaFileName() + " [REPLACE]");
    EXPECT_EQ(errorOf([] { Poke("x", 1, 1); }), 1200);
    EXPECT_FALSE(RLock()); // not while the append lock is held
    Unlock();
    ASSERT_TRUE(RLock());
    EXPECT_FALSE(ALock());
    Replace();
    DeleteRec();
    RecallRec();
    Unlock();
    EXPECT_EQ(errorOf([] { RecallRec(); }), 1200);
    EXPECT_EQ(TzErrorMsg, "Record not locked [RecallRec]");
}

TEST_F(WorkAreaTest, RecordsReadInBlocksAreTheRecordsReadOneByOne)
{
    // Some 1.4 megabytes of records, each of its own numbers: two blocks of reading.
    constexpr int32_t kRecords = 40000;
    Use("NODOS EXCLUSIVE");
    for (int32_t r = 1; r <= kRecords; ++r) {
        Append();
        // The remainders by 9999 and 7 repeat together only after 69993 records, so no two of the
        // 40000 hold the same pair. A block read at a wrong offset would therefore show. Every
        // thousandth record is deleted, so the deletion mark is compared as well.
        Poke(std::to_string(r % 9999), 1, r);
        Poke(std::to_string(r % 7), 3, r);
        if (r % 1000 == 0)
            DeleteRec();
    }
    WorkArea& area = *CurrentWorkArea();
    const uint32_t size = area.recordBufferSize;
    const auto one = [&](int32_t r) {
        ReadRecord(area, r);
        return std::vector<uint8_t>(area.recordBuffer, area.recordBuffer + size);
    };
    int32_t expected = 2;
    ReadRecords(area, 2, kRecords, [&] {
        ASSERT_EQ(area.table.currentRecord, expected);
        // Both copies must be taken before one() runs, since ReadRecord overwrites the record
        // buffer and the raw bytes of this same area. The walk must also survive that reading in
        // between.
        const std::vector<uint8_t> blocked(area.recordBuffer, area.recordBuffer + size);
        const std::vector<uint8_t> raw = area.table.raw;
        ASSERT_EQ(blocked, one(expected)) << "record " << expected;
        ASSERT_EQ(raw, area.table.raw) << "record " << expected;
        ++expected;
    });
    EXPECT_EQ(TzErrorCode, 0);
    EXPECT_EQ(expected, kRecords + 1);
}

TEST_F(WorkAreaTest, ReadingRecordsInBlocksStopsWithAnErrorAtTheEndOfAShortFile)
{
    Use("NODOS EXCLUSIVE");
    for (int32_t r = 1; r <= 10; ++r) {
        Append();
        Poke(std::to_string(r), 1, r);
    }
    CloseArea();
    Use("NODOS EXCLUSIVE");
    WorkArea& area = *CurrentWorkArea();
    ASSERT_EQ(area.table.recordCount, 10);
    // Records 8 to 10 and half of 7 gone behind the table's back.
    std::filesystem::resize_file(dir.path() / "NODOS.DBF",
                                 area.table.headerLength + 6 * area.table.recordLength + area.table.recordLength / 2);
    std::vector<int32_t> visited;
    // With a header of 193 bytes and records of 34, the file is cut to 193 + 204 + 17 = 414 bytes.
    // The callback gets the six whole records; the half of record 7 ends the walk with 213 and is
    // not handed over.
    EXPECT_EQ(errorOf([&] { ReadRecords(area, 1, 10, [&] { visited.push_back(area.table.currentRecord); }); }), 213);
    EXPECT_EQ(visited, (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
}

TEST_F(WorkAreaTest, LockListKeepsTheMostRecentFirst)
{
    Use("NODOS EXCLUSIVE");
    for (int k = 0; k < 9; ++k)
        Append();
    CloseArea();
    Use("NODOS");
    // Each new lock goes to the front: 5, then 7 5, then 9 7 5. Locking 7 again succeeds but
    // neither adds a second entry nor moves the first.
    for (int32_t r : {5, 7, 9, 7}) {
        ReadRecord(*CurrentWorkArea(), r);
        EXPECT_TRUE(RLock());
    }
    EXPECT_EQ(CurrentWorkArea()->lockList, (std::vector<int32_t>{9, 7, 5}));
    EXPECT_TRUE(IsLocked(7));
    EXPECT_FALSE(IsLocked(6));
    // One Unlock gives up all the record locks together.
    Unlock();
    EXPECT_EQ(CurrentWorkArea()->lockState, LockNone);
    EXPECT_EQ(CurrentWorkArea()->lockedCount(), 0);
}

TEST_F(WorkAreaTest, LockRegionsLieBeyondTheData)
{
    Use("NODOS EXCLUSIVE");
    for (int k = 0; k < 3; ++k)
        Append();
    CloseArea();
    Use("NODOS");
    ReadRecord(*CurrentWorkArea(), 3);
    ASSERT_TRUE(RLock());
    platform::SharedFile other;
    ASSERT_EQ(other.open(dir.file("NODOS.DBF"), platform::FileAccess::ReadWrite, platform::FileShare::DenyNone), 0);
    // The lock lies at the record's own file position moved up by 0x40000000, so it does not cover
    // the bytes that hold the data. It spans 34 bytes: the first and last are refused with 33,
    // while the bytes just outside can be locked.
    const uint64_t record3 = 0x40000000 + 193 + 2 * 34; // header 193, records of 34 bytes
    EXPECT_EQ(other.lockRegion(record3, 1), 33);
    EXPECT_EQ(other.lockRegion(record3 + 33, 1), 33);
    EXPECT_EQ(other.lockRegion(record3 - 1, 1), 0);
    EXPECT_EQ(other.lockRegion(record3 + 34, 1), 0);
    Unlock();
    ASSERT_TRUE(ALock());
    EXPECT_EQ(other.lockRegion(0x40000001, 1), 33);
    EXPECT_EQ(other.lockRegion(0x40000000, 1), 0); // the semaphore byte is not part of it
}

TEST_F(WorkAreaTest, TwoWorkAreasOfOneProcessConflictLikeTwoPrograms)
{
    Select(1);
    Use("NODOS ALIAS A");
    ASSERT_TRUE(ALock());
    Select(2);
    Use("NODOS ALIAS B");
    // Locks owned by the process as a whole would let this second area through. The refusal shows
    // that each open holds its own.
    EXPECT_FALSE(ALock());
    EXPECT_EQ(TzLastLockError, 33);
}

TEST_F(WorkAreaTest, AnotherProcessIsRefusedRecordAndAppendLocks)
{
    Use("NODOS EXCLUSIVE");
    Append();
    Append();
    CloseArea();
    Use("NODOS");
    ASSERT_TRUE(RLock()); // record 1
    // The child returns true when all went as expected, which arrives here as 0. It is refused
    // record 1 but gets record 2, so the lock covers one record and not the table.
    EXPECT_EQ(inChildProcess([] {
                  if (!childOpens("NODOS ALIAS OTHER"))
                      return false;
                  bool refused = !RLock() && TzLastLockError == 33;
                  ReadRecord(*CurrentWorkArea(), 2);
                  return refused && RLock();
              }),
              0);
    Unlock();
    ASSERT_TRUE(ALock());
    EXPECT_EQ(inChildProcess([] { return childOpens("NODOS ALIAS OTHER") && !ALock() && TzLastLockError == 33; }),
              0);
    Unlock();
    EXPECT_EQ(inChildProcess([] { return childOpens("NODOS ALIAS OTHER") && ALock(); }), 0);
}

TEST_F(WorkAreaTest, ExclusiveUseIsRefusedWhileAnotherProcessHasTheTable)
{
    Use("NODOS");
    // The refusal works both ways: a shared open keeps out an exclusive one, and below an
    // exclusive open keeps out a shared one. Both give error 32.
    EXPECT_EQ(inChildProcess([] { return !childOpens("NODOS EXCLUSIVE ALIAS OTHER") && TzErrorCode == 32; }), 0);
    CloseArea();
    Use("NODOS EXCLUSIVE");
    EXPECT_EQ(inChildProcess([] { return !childOpens("NODOS ALIAS OTHER") && TzErrorCode == 32; }), 0);
    CloseArea();
    EXPECT_EQ(inChildProcess([] { return childOpens("NODOS EXCLUSIVE ALIAS OTHER"); }), 0);
}

TEST_F(WorkAreaTest, RecCountSeesAppendsOfAnotherProcess)
{
    Use("NODOS");
    EXPECT_EQ(RecCount(), 0);
    EXPECT_EQ(inChildProcess([] {
                  if (!childOpens("NODOS ALIAS OTHER") || !ALock())
                      return false;
                  Append();
                  Append();
                  Append();
                  Unlock();
                  CloseArea();
                  return TzErrorCode == 0;
              }),
              0);
    // The count was already read as 0 above, so 3 can only come from looking at the file again.
    EXPECT_EQ(RecCount(), 3);
    ASSERT_TRUE(ALock());
    Append();
    Unlock();
    CloseArea();
    auto bytes = bytesOf("NODOS.DBF");
    EXPECT_EQ(bytes[4], 4);
    // The header, four records and a closing 0x1A make 193 + 136 + 1 = 330 bytes. Byte 4 is the
    // low byte of the record count in a DBF header, so the local append was counted after the
    // child's three.
    EXPECT_EQ(bytes.size(), 193u + 4 * 34 + 1);
    EXPECT_EQ(bytes.back(), 0x1A);
}

// A walk forward through a shared table reaches the records another open appended while it was
// under way, one by one, and ends after the last of them.
TEST_F(WorkAreaTest, AForwardWalkOfASharedTableReachesRecordsAppendedMeanwhile)
{
    auto appendNodes = [](std::initializer_list<int64_t> nodes) {
        ASSERT_TRUE(ALock());
        for (int64_t node : nodes) {
            // Append writes the record buffer as it stands, so the buffer is cleared and filled
            // first. Both lambdas work on whichever slot is selected when they are called.
            ClearRecord();
            std::memcpy(FieldAddress(1), &node, sizeof node);
            Append();
            ASSERT_EQ(TzErrorCode, 0);
        }
        Unlock();
    };
    auto nodeHere = [] {
        int64_t node = 0;
        std::memcpy(&node, FieldAddress(1), sizeof node);
        return node;
    };
    Select(1);
    Use("NODOS");
    appendNodes({11, 12});
    Select(2);
    Use("NODOS ALIAS OTRA");
    Select(1);
    GoTop();
    Skip(1);
    // The walk now stands on the last record there is, just before the other slot adds two more.
    // The next Skip must find them instead of reporting the end.
    ASSERT_EQ(RecNo(), 2);
    Select(2);
    appendNodes({13, 14});
    Select(1);
    std::vector<int64_t> walked = {11, nodeHere()};
    for (Skip(1); !dEOF(); Skip(1))
        walked.push_back(nodeHere());
    EXPECT_EQ(walked, (std::vector<int64_t>{11, 12, 13, 14}));
    // At the end the record number is one past the last record, 5 for a table of four.
    EXPECT_EQ(RecNo(), 5);
    EXPECT_EQ(TzErrorCode, 0);
}

TEST_F(WorkAreaTest, SwitchExclusiveOnAndOff)
{
    Use("NODOS");
    ASSERT_EQ(SwitchExclusive(true), 0);
    EXPECT_TRUE(CurrentWorkArea()->exclusive);
    EXPECT_EQ(inChildProcess([] { return !childOpens("NODOS ALIAS OTHER") && TzErrorCode == 32; }), 0);
    ASSERT_EQ(SwitchExclusive(false), 0);
    EXPECT_FALSE(CurrentWorkArea()->exclusive); // really shared again
    EXPECT_FALSE(CurrentWorkArea()->exclusiveBySwitch);
    EXPECT_EQ(errorOf([] { Append(); }), 5);   // shared tables need the append lock again
    EXPECT_EQ(inChildProcess([] { return childOpens("NODOS ALIAS OTHER"); }), 0);
    Use("NODOS EXCLUSIVE");
    // SwitchExclusive(false) only takes back what SwitchExclusive(true) did. A table opened with
    // EXCLUSIVE stays exclusive and the call returns 5.
    EXPECT_EQ(SwitchExclusive(false), 5);
    EXPECT_TRUE(CurrentWorkArea()->exclusive);
}

TEST_F(WorkAreaTest, PackGivesUpQuietlyWhileAnotherOpenHasTheTable)
{
    Select(1);
    Use("NODOS ALIAS A");
    ASSERT_TRUE(ALock());
    Append();
    Unlock();
    Select(2);
    Use("NODOS ALIAS B");
    Select(1);
    // Pack cannot get the table to itself while slot 2 has it open. It returns false without
    // raising an error, and the table stays shared with its record intact.
    EXPECT_EQ(errorOf([] { EXPECT_FALSE(Pack()); }), 0);
    EXPECT_FALSE(CurrentWorkArea()->exclusive);
    EXPECT_EQ(RecCount(), 1);
}

TEST_F(WorkAreaTest, ServiceTablesAreCalledWhenInstalled)
{
    std::vector<std::string> calls;
    auto& index = TzIndexServices();
    index.controls = [](WorkArea&) { return true; };
    index.closeIndexes = [&](WorkArea&) { calls.push_back("close"); };
    index.takeWriteSemaphore = [&](WorkArea&) { calls.push_back("take"); return true; };
    index.releaseWriteSemaphore = [&](WorkArea&) { calls.push_back("release"); };
    index.appendNewKey = [&](WorkArea&) { calls.push_back("append"); };
    index.noteOldKeys = [&](WorkArea&) { calls.push_back("old"); };
    index.replaceKeys = [&](WorkArea&) { calls.push_back("replace"); };
    index.reindex = [&](WorkArea&) { calls.push_back("reindex"); };
    Use("NODOS EXCLUSIVE");
    EXPECT_TRUE(IndexControls());
    Append();
    Replace();
    DeleteRec();
    Append();
    Pack();
    CloseArea();
    // Append and Replace do their key work between taking and releasing the semaphore, and Replace
    // notes the old keys before it writes new ones. DeleteRec adds no call, and Pack asks only for
    // a reindex.
    EXPECT_EQ(calls, (std::vector<std::string>{"take", "append", "release", "take", "old", "replace", "release",
                                               "take", "append", "release", "reindex", "close"}));
    // The services are global and their lambdas refer to the local list of calls, so they are
    // cleared before that list goes away.
    ClearServiceTables();
    EXPECT_FALSE(IndexControls());
}

} // namespace
} // namespace tz
