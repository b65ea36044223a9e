#include "platform/core/shared_file.h"

#include "platform/core/dos_error.h"
#include "testdata/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {
namespace {

class SharedFileTest : public ::testing::Test {
protected:
    void SetUp() override { std::ofstream(dir.file("T.DBF")) << "0123456789"; }
    std::string path() const { return dir.file("t.dbf"); } // found whatever its case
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

} // namespace
} // namespace platform
