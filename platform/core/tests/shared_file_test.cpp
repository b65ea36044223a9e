#include "platform/core/shared_file.h"

#include "platform/core/dos_error.h"
#include "platform/core/file_io.h"
#include "testdata/support/process_reads.h"
#include "testdata/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {
namespace {

// `n` letters, a to z over and over: a file whose every stretch tells where it lies.
std::string letters(int n)
{
    std::string text;
    for (int i = 0; i < n; ++i)
        text += char('a' + i % 26);
    return text;
}

class SharedFileTest : public ::testing::Test {
protected:
    void SetUp() override { std::ofstream(dir.file("T.DBF")) << "0123456789"; }
    std::string path() const { return dir.file("t.dbf"); } // found whatever its case
    // The file as another program reads it from the disk.
    std::string onDisk() const
    {
        std::ifstream in(dir.file("T.DBF"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    testsupport::TempDir dir;
};

TEST_F(SharedFileTest, SharedOpensCoexistAndExclusiveIsRefused)
{
    SharedFile a, b, c;
    ASSERT_EQ(a.open(path(), FileAccess::ReadWrite, FileShare::DenyNone), 0);
    EXPECT_EQ(b.open(path(), FileAccess::ReadOnly, FileShare::DenyNone), 0);
    EXPECT_EQ(c.open(path(), FileAccess::ReadWrite, FileShare::Exclusive), DosSharingViolation);
    EXPECT_FALSE(c.isOpen());
    a.close();
    b.close();
    EXPECT_EQ(c.open(path(), FileAccess::ReadWrite, FileShare::Exclusive), 0);
    EXPECT_EQ(a.open(path(), FileAccess::ReadWrite, FileShare::DenyNone), DosSharingViolation);
    EXPECT_EQ(a.open(path(), FileAccess::ReadOnly, FileShare::Exclusive), DosSharingViolation);
}

TEST_F(SharedFileTest, CreateLeavesAFileHeldExclusivelyAlone)
{
    SharedFile a, b;
    ASSERT_EQ(a.open(path(), FileAccess::ReadWrite, FileShare::Exclusive), 0);
    EXPECT_EQ(b.create(path()), DosSharingViolation);
    uint64_t bytes = 0;
    a.size(bytes);
    EXPECT_EQ(bytes, 10u);
    a.close();
    ASSERT_EQ(b.create(path()), 0);
    b.size(bytes);
    EXPECT_EQ(bytes, 0u);
}

TEST_F(SharedFileTest, ReadOnlyExclusiveOpenWorks)
{
    SharedFile a, b;
    ASSERT_EQ(a.open(path(), FileAccess::ReadOnly, FileShare::Exclusive), 0);
    EXPECT_EQ(b.open(path(), FileAccess::ReadOnly, FileShare::DenyNone), DosSharingViolation);
}

TEST_F(SharedFileTest, ChangeShareInPlace)
{
    SharedFile a, b;
    ASSERT_EQ(a.open(path(), FileAccess::ReadWrite, FileShare::DenyNone), 0);
    ASSERT_EQ(a.changeShare(FileShare::Exclusive), 0);
    EXPECT_EQ(b.open(path(), FileAccess::ReadWrite, FileShare::DenyNone), DosSharingViolation);
    ASSERT_EQ(a.changeShare(FileShare::DenyNone), 0);
    ASSERT_EQ(b.open(path(), FileAccess::ReadWrite, FileShare::DenyNone), 0);
    EXPECT_EQ(a.changeShare(FileShare::Exclusive), DosSharingViolation);
    EXPECT_EQ(a.share(), FileShare::DenyNone);
}

TEST_F(SharedFileTest, RegionLocksConflictBetweenOpensNotWithinOne)
{
    SharedFile a, b;
    ASSERT_EQ(a.open(path(), FileAccess::ReadWrite, FileShare::DenyNone), 0);
    ASSERT_EQ(b.open(path(), FileAccess::ReadWrite, FileShare::DenyNone), 0);
    const uint64_t base = 0x40000000;
    EXPECT_EQ(a.lockRegion(base + 1, 1), 0);
    EXPECT_EQ(a.lockRegion(base + 1, 1), 0);
    EXPECT_EQ(b.lockRegion(base + 1, 1), DosLockViolation);
    EXPECT_EQ(b.lockRegion(base + 2, 10), 0);
    EXPECT_EQ(a.unlockRegion(base + 1, 1), 0);
    EXPECT_EQ(b.lockRegion(base + 1, 1), 0);
}

TEST_F(SharedFileTest, LockIsRefusedToAnotherProcess)
{
    SharedFile a;
    ASSERT_EQ(a.open(path(), FileAccess::ReadWrite, FileShare::DenyNone), 0);
    ASSERT_EQ(a.lockRegion(0x40000001, 1), 0);
    pid_t pid = fork();
    if (pid == 0) {
        SharedFile own; // the child's own open, not the inherited one
        uint16_t opened = own.open(path(), FileAccess::ReadWrite, FileShare::DenyNone);
        uint16_t locked = own.lockRegion(0x40000001, 1);
        uint16_t other = own.lockRegion(0x40000002, 1);
        _exit(opened == 0 && locked == DosLockViolation && other == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A name is found whatever the case of its folders and file, the exact name first; the file it
// reaches is told by the byte written through it.
TEST_F(SharedFileTest, OpenReachesTheFileOfTheNameWhateverItsCase)
{
    std::filesystem::create_directory(dir.path() / "Sub");
    std::ofstream(dir.file("Sub/X.DBF")) << "x";
    std::ofstream(dir.file("Sub/y.dbf")) << "y";
    std::ofstream(dir.file("Sub/Y.DBF")) << "Y";
    struct Case {
        const char* name;
        const char* reached;
    };
    const Case cases[] = {
        {"Sub/X.DBF", "Sub/X.DBF"},
        {"SUB/x.dbf", "Sub/X.DBF"},
        {"sub/X.DBF", "Sub/X.DBF"},
        {"Sub/y.dbf", "Sub/y.dbf"},
        {"Sub/Y.DBF", "Sub/Y.DBF"},
        {"SUB/Y.DBF", "Sub/Y.DBF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SharedFile f;
        ASSERT_EQ(f.open(dir.file(c.name), FileAccess::ReadWrite, FileShare::Exclusive), 0);
        ASSERT_EQ(f.writeAt(1, "!", 1), 0);
        ASSERT_EQ(f.close(), 0);
        std::ifstream in(dir.file(c.reached), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()).substr(1), "!");
        std::ofstream(dir.file(c.reached), std::ios::trunc) << c.reached[4];
    }
    SharedFile none;
    EXPECT_EQ(none.open(dir.file("SUB/z.dbf"), FileAccess::ReadOnly, FileShare::DenyNone), DosFileNotFound);
    EXPECT_EQ(none.open(dir.file("Sub"), FileAccess::ReadOnly, FileShare::DenyNone), DosAccessDenied);
}

TEST_F(SharedFileTest, ReadWriteSizeTruncate)
{
    SharedFile a;
    ASSERT_EQ(a.open(path(), FileAccess::ReadWrite, FileShare::DenyNone), 0);
    char buffer[20];
    size_t got = 0;
    ASSERT_EQ(a.readAt(8, buffer, 20, got), 0);
    EXPECT_EQ(got, 2u);
    ASSERT_EQ(a.writeAt(10, "ab", 2), 0);
    uint64_t bytes = 0;
    ASSERT_EQ(a.size(bytes), 0);
    EXPECT_EQ(bytes, 12u);
    ASSERT_EQ(a.truncate(4), 0);
    ASSERT_EQ(a.size(bytes), 0);
    EXPECT_EQ(bytes, 4u);
    EXPECT_EQ(a.flush(), 0);
    SharedFile missing;
    EXPECT_EQ(missing.open(dir.file("none.dbf"), FileAccess::ReadOnly, FileShare::DenyNone), DosFileNotFound);
}

// Writes that lengthen a buffered file wait in memory until a call that needs them on the disk.
TEST_F(SharedFileTest, HeldAppendsReachTheDiskBeforeWhatNeedsThem)
{
    struct Case {
        const char* name;
        std::function<uint16_t(SharedFile&)> event;
    };
    char buffer[8];
    size_t got = 0;
    const Case cases[] = {
        {"read of them and of the bytes before", [&](SharedFile& f) { return f.readAt(8, buffer, 4, got); }},
        {"write of bytes already there", [](SharedFile& f) { return f.writeAt(0, "0", 1); }},
        {"write elsewhere", [](SharedFile& f) { return f.writeAt(40, "z", 1); }},
        {"write beyond the buffer", [](SharedFile& f) { return f.writeAt(13, "0123456789abcdef", 16); }},
        {"unlock", [](SharedFile& f) { return f.unlockRegion(1000, 1); }},
        {"change of share", [](SharedFile& f) { return f.changeShare(FileShare::DenyNone); }},
        {"truncation", [](SharedFile& f) { return f.truncate(13); }},
        {"flush", [](SharedFile& f) { return f.flush(); }},
        {"close", [](SharedFile& f) { return f.close(); }},
        {"end of buffering", [](SharedFile& f) { return f.setBuffering(0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(dir.file("T.DBF"), std::ios::trunc) << "0123456789";
        SharedFile f;
        ASSERT_EQ(f.open(path(), FileAccess::ReadWrite, FileShare::Exclusive), 0);
        ASSERT_EQ(f.setBuffering(16), 0);
        ASSERT_EQ(f.writeAt(9, "Xa", 2), 0); // over the last byte and on
        ASSERT_EQ(f.writeAt(11, "bc", 2), 0);
        ASSERT_EQ(f.writeAt(12, "C", 1), 0); // again, while held
        ASSERT_EQ(f.readAt(0, buffer, 4, got), 0);
        EXPECT_EQ(std::string(buffer, got), "0123");
        uint64_t bytes = 0;
        ASSERT_EQ(f.size(bytes), 0);
        EXPECT_EQ(bytes, 13u);
        EXPECT_EQ(onDisk(), "0123456789");
        ASSERT_EQ(c.event(f), 0);
        EXPECT_EQ(onDisk().substr(1, 12), "12345678XabC");
    }
}

// A record just appended and read back (as a dataset does after every append) stays held: it is
// served from memory, and a change of it while held is served too.
TEST_F(SharedFileTest, AReadOfHeldBytesAloneIsServedFromMemory)
{
    std::ofstream(dir.file("T.DBF"), std::ios::trunc) << "0123456789";
    SharedFile f;
    ASSERT_EQ(f.open(path(), FileAccess::ReadWrite, FileShare::Exclusive), 0);
    ASSERT_EQ(f.setBuffering(16), 0);
    ASSERT_EQ(f.writeAt(10, "abcd", 4), 0);
    char buffer[8];
    size_t got = 0;
    ASSERT_EQ(f.readAt(11, buffer, 2, got), 0);
    EXPECT_EQ(std::string(buffer, got), "bc");
    ASSERT_EQ(f.writeAt(12, "C", 1), 0);
    ASSERT_EQ(f.readAt(10, buffer, 4, got), 0);
    EXPECT_EQ(std::string(buffer, got), "abCd");
    EXPECT_EQ(onDisk(), "0123456789");
    ASSERT_EQ(f.readAt(9, buffer, 3, got), 0);
    EXPECT_EQ(std::string(buffer, got), "9ab");
    EXPECT_EQ(onDisk(), "0123456789abCd");
    ASSERT_EQ(f.close(), 0);
}

// Records appended one after another, of sizes that fill the buffer exactly, leave a byte of it
// over or overflow it: the disk holds, at every step, the bytes written up to some whole record,
// no more than a buffer behind; a read of what is held gives it back; the close writes the rest.
TEST_F(SharedFileTest, AppendedRecordsReachTheDiskWholeAndInOrder)
{
    struct Case {
        size_t buffer;
        size_t record;
    };
    for (const Case c : {Case{16, 1}, Case{16, 4}, Case{16, 5}, Case{16, 16}, Case{17, 4}, Case{64, 7}}) {
        SCOPED_TRACE("buffer " + std::to_string(c.buffer) + ", record " + std::to_string(c.record));
        std::ofstream(dir.file("T.DBF"), std::ios::trunc) << "0123456789";
        SharedFile f;
        ASSERT_EQ(f.open(path(), FileAccess::ReadWrite, FileShare::Exclusive), 0);
        ASSERT_EQ(f.setBuffering(c.buffer), 0);
        std::string expected = "0123456789";
        for (int k = 0; k < 40; ++k) {
            const std::string record(c.record, static_cast<char>('a' + k % 26));
            ASSERT_EQ(f.writeAt(expected.size(), record.data(), record.size()), 0);
            expected += record;
            const std::string disk = onDisk();
            ASSERT_EQ(disk, expected.substr(0, disk.size()));
            EXPECT_EQ((disk.size() - 10) % c.record, 0u);
            EXPECT_LE(expected.size() - disk.size(), c.buffer);
            char buffer[16];
            size_t got = 0;
            ASSERT_EQ(f.readAt(expected.size() - c.record, buffer, c.record, got), 0);
            EXPECT_EQ(std::string(buffer, got), record);
        }
        ASSERT_EQ(f.close(), 0);
        EXPECT_EQ(onDisk(), expected);
    }
}

TEST_F(SharedFileTest, AFailedHeldWriteIsTheResultOfTheCallThatMakesIt)
{
    for (bool byClose : {true, false}) {
        std::ofstream(dir.file("T.DBF"), std::ios::trunc) << "0123456789";
        SharedFile f;
        ASSERT_EQ(f.open(path(), FileAccess::ReadWrite, FileShare::Exclusive), 0);
        ASSERT_EQ(f.setBuffering(64), 0);
        FaultPlan plan;
        plan.FailAt(1, ENOSPC, unsigned(FileStep::Write));
        ScopedFileFaults faults(plan);
        ASSERT_EQ(f.writeAt(10, "abc", 3), 0);
        EXPECT_FALSE(plan.Struck());
        if (byClose) {
            EXPECT_EQ(f.close(), DosDiskFull);
        } else {
            char buffer[4];
            size_t got = 0;
            EXPECT_EQ(f.readAt(9, buffer, 3, got), DosDiskFull);
            // Nothing is served that the disk does not hold, and the write is not made twice.
            EXPECT_EQ(f.readAt(10, buffer, 3, got), 0);
            EXPECT_EQ(got, 0u);
            EXPECT_EQ(f.close(), 0);
        }
        EXPECT_TRUE(plan.Struck());
        EXPECT_EQ(onDisk(), "0123456789");
    }
}

// Given a header, writes anywhere wait: changes of bytes already there, of the header and past
// the end; overlapping and touching ones become one run, read back from memory.
TEST_F(SharedFileTest, WritesAnywhereWaitAndAreReadBackFromMemory)
{
    std::ofstream(dir.file("T.DBF"), std::ios::trunc) << "0123456789";
    SharedFile f;
    ASSERT_EQ(f.open(path(), FileAccess::ReadWrite, FileShare::Exclusive), 0);
    ASSERT_EQ(f.setBuffering(16, 2), 0);
    EXPECT_TRUE(f.holdsWritesAnywhere());
    EXPECT_FALSE(f.holdsWritesPastHeader());
    ASSERT_EQ(f.writeAt(0, "H", 1), 0);
    EXPECT_FALSE(f.holdsWritesPastHeader());
    ASSERT_EQ(f.writeAt(5, "ab", 2), 0);
    EXPECT_TRUE(f.holdsWritesPastHeader());
    ASSERT_EQ(f.writeAt(8, "cd", 2), 0);
    ASSERT_EQ(f.writeAt(7, "X", 1), 0);  // touches both: one run 5..9
    ASSERT_EQ(f.writeAt(10, "ef", 2), 0); // past the end, touching it
    EXPECT_EQ(onDisk(), "0123456789");
    uint64_t bytes = 0;
    ASSERT_EQ(f.size(bytes), 0);
    EXPECT_EQ(bytes, 12u);
    char buffer[16];
    size_t got = 0;
    ASSERT_EQ(f.readAt(6, buffer, 5, got), 0);
    EXPECT_EQ(std::string(buffer, got), "bXcde");
    ASSERT_EQ(f.readAt(1, buffer, 3, got), 0); // beside the held runs
    EXPECT_EQ(std::string(buffer, got), "123");
    EXPECT_EQ(onDisk(), "0123456789");
    ASSERT_EQ(f.readAt(3, buffer, 4, got), 0); // across the edge of a run
    EXPECT_EQ(std::string(buffer, got), "34ab");
    EXPECT_EQ(onDisk(), "H1234abXcdef");
    EXPECT_FALSE(f.holdsWritesPastHeader());
    // More than the buffer takes: what is held goes first.
    ASSERT_EQ(f.writeAt(0, "h", 1), 0);
    ASSERT_EQ(f.writeAt(20, "0123456789abcdef", 16), 0);
    EXPECT_EQ(onDisk(), "h1234abXcdef");
    // At once, after what is held.
    ASSERT_EQ(f.writeAtOnce(1, "!", 1), 0);
    EXPECT_EQ(onDisk().substr(0, 12), "h!234abXcdef");
    EXPECT_EQ(onDisk().size(), 36u);
    ASSERT_EQ(f.close(), 0);
}

// Held runs reach the disk in the order of their places, the header's last: a program stopped at
// any step of the writing (every step from it on refused) has changed the header on the disk only
// if every other held byte is there too.
TEST_F(SharedFileTest, HeldRunsReachTheDiskWithTheHeaderLast)
{
    const std::string changed = "HH23ab67cd";
    bool stopped = true;
    for (int step = 1; stopped; ++step) {
        SCOPED_TRACE(step);
        std::ofstream(dir.file("T.DBF"), std::ios::trunc) << "0123456789";
        SharedFile f;
        ASSERT_EQ(f.open(path(), FileAccess::ReadWrite, FileShare::Exclusive), 0);
        ASSERT_EQ(f.setBuffering(16, 2), 0);
        ASSERT_EQ(f.writeAt(8, "cd", 2), 0);
        ASSERT_EQ(f.writeAt(0, "HH", 2), 0);
        ASSERT_EQ(f.writeAt(4, "ab", 2), 0);
        FaultPlan plan;
        plan.CrashAt(step);
        ScopedFileFaults faults(plan);
        const uint16_t closed = f.close();
        stopped = plan.Struck();
        EXPECT_EQ(closed != 0, stopped);
        const std::string disk = onDisk();
        ASSERT_EQ(disk.size(), 10u);
        if (disk.substr(0, 2) == "HH")
            EXPECT_EQ(disk, changed);
        for (size_t i = 2; i < disk.size(); ++i)
            EXPECT_TRUE(disk[i] == changed[i] || disk[i] == "0123456789"[i]) << i;
    }
}

// A read in place gives what readAt gives, whichever way the bytes come: read into the caller's
// buffer by a file that does not buffer, left in the held appends or in the block read ahead, read
// into the buffer when the read is as large as the buffering, and cut short at the end of the file.
TEST_F(SharedFileTest, AReadInPlaceGivesWhatAReadGives)
{
    SharedFile f;
    ASSERT_EQ(f.open(path(), FileAccess::ReadWrite, FileShare::Exclusive), 0);
    char buffer[32] = {};
    const uint8_t* bytes = nullptr;
    size_t got = 0;
    ASSERT_EQ(f.readInPlace(2, buffer, 3, bytes, got), 0);
    EXPECT_EQ(static_cast<const void*>(bytes), static_cast<const void*>(buffer));
    EXPECT_EQ(std::string(buffer, got), "234");

    ASSERT_EQ(f.setBuffering(16), 0);
    ASSERT_EQ(f.writeAt(10, "abcd", 4), 0);
    struct Case {
        uint64_t at;
        size_t count;
        std::string expected;
    };
    const Case cases[] = {
        {11, 2, "bc"},                   // held
        {0, 3, "012"},                   // read ahead
        {3, 4, "3456"},                  // in the block read ahead
        {8, 4, "89ab"},                  // held and on the disk
        {0, 16, "0123456789abcd"},       // as large as the buffering, cut short by the end
        {12, 4, "cd"},                   // cut short by the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        std::fill(std::begin(buffer), std::end(buffer), '.');
        ASSERT_EQ(f.readInPlace(c.at, buffer, c.count, bytes, got), 0);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), got), c.expected);
        char copy[32] = {};
        ASSERT_EQ(f.readAt(c.at, copy, c.count, got), 0);
        EXPECT_EQ(std::string(copy, got), c.expected);
    }
    ASSERT_EQ(f.close(), 0);
    EXPECT_EQ(onDisk(), "0123456789abcd");
}

// Scans forwards and backwards through the read-ahead block see every write of this open.
TEST_F(SharedFileTest, ReadsAheadAndSeesItsOwnWrites)
{
    std::string content = letters(3000);
    std::ofstream(dir.file("T.DBF"), std::ios::trunc) << content;
    SharedFile f;
    ASSERT_EQ(f.open(path(), FileAccess::ReadWrite, FileShare::Exclusive), 0);
    ASSERT_EQ(f.setBuffering(1024), 0);
    auto readAll = [&](bool forwards) {
        std::string seen(content.size(), ' ');
        for (int k = 0; k < 300; ++k) {
            const int at = (forwards ? k : 299 - k) * 10;
            size_t got = 0;
            EXPECT_EQ(f.readAt(at, seen.data() + at, 10, got), 0);
            EXPECT_EQ(got, 10u);
        }
        return seen;
    };
    EXPECT_EQ(readAll(true), content);
    ASSERT_EQ(f.writeAt(2995, "12345", 5), 0); // inside the block last read
    content.replace(2995, 5, "12345");
    ASSERT_EQ(f.writeAt(5, "ABC", 3), 0);
    content.replace(5, 3, "ABC");
    EXPECT_EQ(readAll(false), content);
    EXPECT_EQ(readAll(true), content);
    ASSERT_EQ(f.writeAt(3000, "tail", 4), 0); // held
    content += "tail";
    char buffer[8];
    size_t got = 0;
    ASSERT_EQ(f.readAt(2998, buffer, 6, got), 0);
    EXPECT_EQ(std::string(buffer, got), content.substr(2998));
    ASSERT_EQ(f.close(), 0);
    EXPECT_EQ(onDisk(), content);
}


// Reads that jump back and forth, as a walk in the order of an index does: a file the buffer holds
// whole is read once and then served from memory, its own writes seen; a larger one is read a
// jump at a time, as before.
TEST_F(SharedFileTest, JumpsInAFileTheBufferHoldsWholeReadItOnce)
{
    if (testsupport::ReadCallsOfThisProcess() < 0)
        GTEST_SKIP() << "the system does not count this process's reads";
    std::string content = letters(3000);
    for (const size_t buffer : {size_t{4096}, size_t{1024}}) {
        SCOPED_TRACE("buffer " + std::to_string(buffer));
        std::ofstream(dir.file("T.DBF"), std::ios::trunc) << content;
        std::string expected = content;
        SharedFile f;
        ASSERT_EQ(f.open(path(), FileAccess::ReadWrite, FileShare::Exclusive), 0);
        ASSERT_EQ(f.setBuffering(buffer), 0);
        const auto jumpAbout = [&] {
            const long before = testsupport::ReadCallsOfThisProcess();
            for (int k = 0; k < 100; ++k)
                for (const int at : {k * 10, 1500 + k * 10, 2990 - k * 10}) {
                    char bytes[10];
                    size_t got = 0;
                    EXPECT_EQ(f.readAt(static_cast<uint64_t>(at), bytes, 10, got), 0);
                    EXPECT_EQ(std::string(bytes, got), expected.substr(static_cast<size_t>(at), 10)) << at;
                }
            return testsupport::ReadCallsOfThisProcess() - before;
        };
        const long reads = jumpAbout();
        // Reading the count is a read call of its own.
        if (buffer > content.size())
            EXPECT_LE(reads, 4);
        else
            EXPECT_GE(reads, 200);
        ASSERT_EQ(f.writeAt(1505, "XYZ", 3), 0);
        expected.replace(1505, 3, "XYZ");
        jumpAbout();
        ASSERT_EQ(f.close(), 0);
        EXPECT_EQ(onDisk(), expected);
    }
}

// A block read ahead over bytes written and held, not yet on the disk, shows them as written: a
// later read across their edge, which sends them to the disk first, is served from that block.
TEST_F(SharedFileTest, ABlockReadAheadShowsTheWritesHeldInIt)
{
    std::string content = letters(3000);
    std::ofstream(dir.file("T.DBF"), std::ios::trunc) << content;
    SharedFile f;
    ASSERT_EQ(f.open(path(), FileAccess::ReadWrite, FileShare::Exclusive), 0);
    ASSERT_EQ(f.setBuffering(1024, 2), 0);
    ASSERT_EQ(f.writeAt(500, "XYZ", 3), 0);
    content.replace(500, 3, "XYZ");
    for (int at = 0; at + 10 <= 1000; at += 10) {
        char bytes[10];
        size_t got = 0;
        ASSERT_EQ(f.readAt(static_cast<uint64_t>(at), bytes, 10, got), 0);
        ASSERT_EQ(std::string(bytes, got), content.substr(static_cast<size_t>(at), 10)) << at;
    }
    char bytes[10];
    size_t got = 0;
    ASSERT_EQ(f.readAt(497, bytes, 10, got), 0);
    EXPECT_EQ(std::string(bytes, got), content.substr(497, 10));
    ASSERT_EQ(f.close(), 0);
    EXPECT_EQ(onDisk(), content);
}

} // namespace
} // namespace platform
