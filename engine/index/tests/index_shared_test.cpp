// Two processes sharing a table and its index through the semaphore file. Each process opens the
// files itself: a forked child working through the parent's descriptors would share its locks.
#include "engine/index/tests/index_fixture.h"

#include "engine/dbf/tests/child_process.h"
#include "engine/dbf/tz_navigate.h"
#include "engine/index/tz_index_search.h"
#include "engine/index/tz_index_semaphore.h"
#include "platform/core/dos_error.h"
#include "platform/core/file_io.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

namespace {

class IndexSharedTest : public IndexTest {
protected:
    void SetUp() override
    {
        IndexTest::SetUp();
        saved = tz::CurrentSemaphoreTimings();
        tz::SetSemaphoreTimings({18, 300}); // about a second for a writer, 0.3 s for a lock
        open("");
        append({"PEREZ", 3, "01/02/2003", 2});
        append({"ALONSO", 1, "01/01/2001", 3});
        tz::Index_On("nombre", "inom");
        ASSERT_EQ(tz::TzErrorCode, 0) << tz::TzErrorMsg;
    }
    void TearDown() override
    {
        tz::SetSemaphoreTimings(saved);
        IndexTest::TearDown();
    }
    std::vector<uint8_t> record() const { return bytesOf("TABLA.@S@"); }

    // The child's own work area on the table and its index.
    bool childJoins() const
    {
        tz::SetRaiseMode(false);
        tz::SetAutoHandling(false);
        tz::Select(0);
        tz::Use(dir.file("TABLA.DBF") + " ALIAS OTRA");
        return tz::TzErrorCode == 0 && tz::Set_Index_ToLFN("inom", 1);
    }
    // Runs the operation in the child and answers whether it failed with the semaphore's error
    // and a message that starts with the text.
    static bool failsWith(const std::function<void()>& operation, const std::string& start)
    {
        try {
            operation();
        } catch (const tz::ETzError& e) {
            return e.code() == 1202 && std::string(e.what()).rfind(start, 0) == 0 && tz::TzErrorCode == 1202;
        }
        return false;
    }

    tz::SemaphoreTimings saved;
};

TEST_F(IndexSharedTest, UsersLogInAndTheLastOneOutDeletesTheFile)
{
    EXPECT_EQ(record(), (std::vector<uint8_t>{1, 0, 0, 0}));
    EXPECT_EQ(inChildProcess([&] {
                  if (!childJoins() || bytesOf("TABLA.@S@")[0] != 2)
                      return false;
                  tz::CloseIndexes();
                  return bytesOf("TABLA.@S@")[0] == 1 && std::filesystem::exists(dir.file("TABLA.@S@"));
              }),
              0);
    EXPECT_EQ(record()[0], 1);
    tz::CloseIndexes();
    EXPECT_FALSE(std::filesystem::exists(dir.file("TABLA.@S@")));
}

TEST_F(IndexSharedTest, ALeftOverFileIsStartedAfresh)
{
    tz::CloseIndexes();
    writeBytes("TABLA.@S@", {5, 3, 7, 0});
    ASSERT_TRUE(tz::Set_Index_ToLFN("inom", 1));
    EXPECT_EQ(record(), (std::vector<uint8_t>{1, 0, 0, 0}));
}

// The table closed while the disk refuses the semaphore's record (full): its work area is logged
// out and let go all the same. The file goes, as nobody else has it open, and the table opens
// again under its alias, in whichever area, with its index.
TEST_F(IndexSharedTest, AFullDiskAtTheLastLogoutStillLetsTheAreaGo)
{
    {
        platform::FaultPlan plan;
        plan.OnlyFilesContaining("TABLA.@S@");
        plan.FailFrom(1, ENOSPC, unsigned(platform::FileStep::Write));
        platform::ScopedFileFaults faults(plan);
        // Closing a table tells nothing of its index files' troubles: whether it does or not, the
        // area must be free.
        try {
            errorOf([] { tz::Use(""); });
        } catch (const tz::ETzError&) {
        }
        EXPECT_TRUE(plan.Struck());
    }
    EXPECT_EQ(tz::CurrentWorkArea(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(dir.file("TABLA.@S@")));
    tz::Select(0);
    EXPECT_EQ(errorOf([&] { open(""); }), 0) << tz::TzErrorMsg;
    EXPECT_EQ(tz::AliasName(), "TABLA");
    EXPECT_TRUE(tz::Set_Index_ToLFN("inom", 1));
    EXPECT_EQ(record(), (std::vector<uint8_t>{1, 0, 0, 0}));
}

TEST_F(IndexSharedTest, AnExclusiveTableTakesNoPart)
{
    tz::CloseArea();
    std::filesystem::remove(dir.file("TABLA.@S@"));
    open(" EXCLUSIVE");
    ASSERT_TRUE(tz::Set_Index_ToLFN("inom", 1));
    EXPECT_FALSE(std::filesystem::exists(dir.file("TABLA.@S@")));
}

TEST_F(IndexSharedTest, AChangeByAnotherProcessIsSeenAtTheNextSearch)
{
    EXPECT_TRUE(tz::Find("PEREZ"));
    EXPECT_EQ(inChildProcess([&] {
                  if (!childJoins())
                      return false;
                  append({"NUEVO", 9, "01/01/2000", 1});
                  return tz::TzErrorCode == 0;
              }),
              0);
    EXPECT_EQ(record()[2], 1); // the change counter
    EXPECT_TRUE(tz::Find("NUEVO"));
    EXPECT_EQ(tz::RecNo(), 3);
    auto report = check("inom.NDX");
    EXPECT_TRUE(report.ok()) << report.text();
    EXPECT_EQ(report.entries.size(), 3u);
}

TEST_F(IndexSharedTest, NavigationInKeyOrderSeesAnotherProcessesAppendAndLeavesNoReaderBehind)
{
    tz::GoTop();
    EXPECT_EQ(tz::RecNo(), 2); // ALONSO
    EXPECT_EQ(record()[1], 0);
    EXPECT_EQ(inChildProcess([&] {
                  if (!childJoins())
                      return false;
                  append({"BRAVO", 5, "01/01/2000", 1});
                  return tz::TzErrorCode == 0;
              }),
              0);
    tz::Skip(1);
    EXPECT_EQ(tz::RecNo(), 3); // BRAVO, between ALONSO and PEREZ
    tz::Skip(1);
    EXPECT_EQ(tz::RecNo(), 1);
    tz::Skip(1);
    EXPECT_TRUE(tz::dEOF());
    tz::GoBottom();
    tz::Skip(-1);
    EXPECT_EQ(tz::RecNo(), 3);
    tz::Go(2);
    tz::Skip(1);
    EXPECT_EQ(tz::RecNo(), 3);
    EXPECT_EQ(record()[1], 0); // every move gave its read back
}

TEST_F(IndexSharedTest, AWriterWaitsForAReaderUntilTheLimit)
{
    tz::SetReadSemaphoreProc(true);
    EXPECT_EQ(record()[1], 1); // one active reader
    EXPECT_EQ(inChildProcess([&] {
                  return childJoins() &&
                         failsWith([] { tz::SetLockSemaphoreProc(true); }, "1 second timeout, cannot read: ");
              }),
              0);
    tz::SetReadSemaphoreProc(false);
    EXPECT_EQ(record()[1], 0);
    EXPECT_EQ(inChildProcess([&] {
                  if (!childJoins())
                      return false;
                  tz::SetLockSemaphoreProc(true);
                  const bool held = tz::TzErrorCode == 0 && tz::CurrentSemaphore()->regionHeld;
                  tz::SetLockSemaphoreProc(false);
                  return held;
              }),
              0);
}

TEST_F(IndexSharedTest, AReaderWaitsForTheWriterUntilTheLimit)
{
    // The child logs in first; the parent then takes the semaphore and lets the child read.
    int joined[2];
    int go[2];
    ASSERT_EQ(pipe(joined), 0);
    ASSERT_EQ(pipe(go), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        bool held = false;
        try {
            held = childJoins();
            char c = 'j';
            held = write(joined[1], &c, 1) == 1 && held;
            held = read(go[0], &c, 1) == 1 && held;
            held = held && failsWith([] { tz::SetReadSemaphoreProc(true); },
                                     "10 second timeout: Cannot lock index semaphore file: ");
        } catch (...) {
            held = false;
        }
        _exit(held ? 0 : 1);
    }
    char c = 0;
    ASSERT_EQ(read(joined[0], &c, 1), 1);
    tz::SetLockSemaphoreProc(true);
    ASSERT_EQ(write(go[1], "g", 1), 1);
    int status = 0;
    waitpid(pid, &status, 0);
    for (int fd : {joined[0], joined[1], go[0], go[1]})
        close(fd);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    tz::SetLockSemaphoreProc(false);
    EXPECT_EQ(record()[2], 1);
}

TEST_F(IndexSharedTest, AProcessThatDiedHoldingTheSemaphoreBlocksNobody)
{
    EXPECT_EQ(inChildProcess([&] {
                  if (!childJoins())
                      return false;
                  tz::SetLockSemaphoreProc(true); // and ends without letting go
                  return tz::TzErrorCode == 0;
              }),
              0);
    EXPECT_EQ(inChildProcess([&] {
                  if (!childJoins())
                      return false;
                  tz::SetReadSemaphoreProc(true); // a reader that dies while reading
                  return tz::TzErrorCode == 0;
              }),
              0);
    EXPECT_GE(record()[1], 1); // the counts they left behind
    tz::SetLockSemaphoreProc(true);
    EXPECT_EQ(tz::TzErrorCode, 0);
    EXPECT_TRUE(tz::CurrentSemaphore()->regionHeld);
    tz::SetLockSemaphoreProc(false);
    append({"OTRO", 1, "01/01/2000", 1});
    EXPECT_TRUE(tz::Find("OTRO"));
}

TEST_F(IndexSharedTest, TheRegionLockKeepsOtherProcessesOut)
{
    ASSERT_TRUE(tz::LockSemaphore());
    EXPECT_EQ(inChildProcess([&] {
                  tz::SetRaiseMode(false);
                  tz::SetAutoHandling(false);
                  tz::Select(0);
                  tz::Use(dir.file("TABLA.DBF") + " ALIAS OTRA");
                  return !tz::Set_Index_ToLFN("inom", 1) && tz::TzErrorCode == 1202; // its login cannot read
              }),
              0);
    tz::UnlockSemaphore();
    EXPECT_FALSE(tz::CurrentSemaphore()->regionHeld);
}

TEST_F(IndexSharedTest, UnbalancedCallsAreErrors)
{
    EXPECT_EQ(errorOf([] { tz::SetReadSemaphoreProc(false); }), 254);
    EXPECT_EQ(tz::TzErrorMsg, "Non-symmetrical Lock-Unlock [SetReadSemaphoreProc]");
    EXPECT_EQ(errorOf([] { tz::SetLockSemaphoreProc(false); }), 254);
    bool raised = false;
    errorOf([&] {
        try {
            tz::DatabaseSemaphore(tz::SemDecRead);
        } catch (const tz::ETzError& e) {
            raised = std::string(e.what()).find("Unbalanced IncRead/DecRead for semaphore file: ") == 0;
        }
    });
    EXPECT_TRUE(raised);
}

} // namespace
