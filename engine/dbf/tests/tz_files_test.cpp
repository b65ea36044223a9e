/*
 * Exercises the file helpers on a temporary folder: finding files by name or wildcard in any
 * letter case, erasing them, making unique names and reading free disk space. Automatic error
 * handling is off throughout, so a failed erase shows in TzErrorCode and TzErrorMsg instead of as
 * an exception.
 */
#include "engine/dbf/tz_files.h"

#include "engine/dbf/tz_error.h"
#include "testdata/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace tz {
namespace {

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetErrorState();
        // File not found, code 2, is an ordinary fault that would be raised as ETzError if
        // handling stayed on.
        SetAutoHandling(false);
    }
    void TearDown() override { ResetErrorState(); }
    // The stream is a temporary, closed at the end of the statement, so the one-byte file is
    // complete on return.
    void touch(const std::string& name) { std::ofstream(dir.file(name)) << "x"; }
    testsupport::TempDir dir;
};

TEST_F(FilesTest, FileExistsFindsAnyCaseAndWildcards)
{
    touch("casa.ktx");
    // A folder with a table's extension shows that neither the exact name nor the wildcard counts
    // folders as files.
    std::filesystem::create_directory(dir.path() / "SUB.DBF");
    EXPECT_TRUE(FileExists(dir.file("CASA.KTX")));
    EXPECT_TRUE(FileExists(dir.file("casa.ktx")));
    EXPECT_TRUE(FileExists(dir.file("*.KTX")));
    EXPECT_FALSE(FileExists(dir.file("SUB.DBF")));
    EXPECT_FALSE(FileExists(dir.file("*.DBF")));
    EXPECT_FALSE(FileExists(dir.file("other.ktx")));
}

// A name whose folders are written in another case is found as well, and a folder of the exact
// name is no file even where a file of that name in another case is beside it.
TEST_F(FilesTest, FileExistsLooksThroughFoldersOfAnyCase)
{
    std::filesystem::create_directory(dir.path() / "Sub");
    std::ofstream(dir.file("Sub/X.DBF")) << "x";
    std::filesystem::create_directory(dir.path() / "Sub" / "dir.dbf");
    // The folder dir.dbf and the file DIR.DBF can lie side by side only on a file system that
    // tells letter case apart.
    std::ofstream(dir.file("Sub/DIR.DBF")) << "x";
    struct Case {
        const char* name;
        bool exists;
    };
    const Case cases[] = {
        {"Sub/X.DBF", true}, {"SUB/x.dbf", true}, {"sub/X.DBF", true},
        {"SUB/y.dbf", false}, {"Sub/dir.dbf", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileExists(dir.file(c.name)), c.exists) << c.name;
}

TEST_F(FilesTest, EraseFilesByPattern)
{
    touch("nodos.dbf");
    touch("BARRAS.DBF");
    touch("carcarg.ndx");
    touch("keep.txt");
    EraseFiles(dir.file("*.DBF"));
    EXPECT_EQ(TzErrorCode, 0);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "nodos.dbf"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "BARRAS.DBF"));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "carcarg.ndx"));
    EraseFiles(dir.file("*.NDX"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "carcarg.ndx"));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "keep.txt"));
}

TEST_F(FilesTest, PatternMatchingNothingLeavesFileNotFoundWithoutMessage)
{
    EraseFiles(dir.file("*.DBF"));
    EXPECT_EQ(TzErrorCode, 2);
    // A pattern without matches sets the code but no text, whereas a single missing name, as in
    // EraseOneFile, also leaves a message with the name as the caller wrote it.
    EXPECT_EQ(TzErrorMsg, "");
}

TEST_F(FilesTest, EraseOneFile)
{
    touch("Impre.dbf");
    EraseFiles(dir.file("IMPRE.DBF"));
    EXPECT_EQ(TzErrorCode, 0);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "Impre.dbf"));
    EraseFiles(dir.file("IMPRE.DBF"));
    EXPECT_EQ(TzErrorCode, 2);
    EXPECT_EQ(TzErrorMsg, "Error erasing " + dir.file("IMPRE.DBF"));
}

TEST_F(FilesTest, UniqueFilenameCreatesAnEmptyFile)
{
    // Copied into a string because setenv may invalidate the pointer getenv returned. An empty
    // value is treated like an unset one when it is put back.
    std::string saved = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
    setenv("TMPDIR", dir.str().c_str(), 1);
    std::string a = UniqueFilename();
    std::string b = UniqueFilename();
    if (saved.empty())
        unsetenv("TMPDIR");
    else
        setenv("TMPDIR", saved.c_str(), 1);
    EXPECT_NE(a, b);
    std::filesystem::path p(a);
    EXPECT_EQ(p.parent_path(), dir.path());
    EXPECT_EQ(p.filename().string().substr(0, 3), "TZP");
    EXPECT_EQ(p.extension(), ".TMP");
    EXPECT_EQ(std::filesystem::file_size(p), 0u);
}

// Other processes write to the disk while the tests run: the free space is read on both sides of
// the call until it held still across it.
TEST_F(FilesTest, DiskFreeMatchesTheFileSystem)
{
    const auto freeKB = [&] {
        // Kilobytes, capped at the largest 32-bit signed value to match the limit of DiskFreeKB.
        return std::min<int64_t>(std::filesystem::space(dir.path()).available / 1024, 2147483647);
    };
    bool compared = false;
    for (int attempt = 0; attempt < 100 && !compared; ++attempt) {
        const int64_t before = freeKB();
        const int64_t read = DiskFreeKB(dir.str());
        const int64_t after = freeKB();
        // A change of more than 1024 KB between the outer readings makes the middle one
        // incomparable, so the round is repeated, up to 100 times.
        if (std::llabs(after - before) > 1024)
            continue;
        EXPECT_NEAR(read, before, 1024);
        compared = true;
    }
    EXPECT_TRUE(compared) << "the free space never held still across a reading";
    EXPECT_GT(DiskFreeKB(""), 0);
    // A folder that does not exist reads as the cap, not as zero, so the result alone does not
    // tell it from a very large disk.
    EXPECT_EQ(DiskFreeKB(dir.file("no/such/folder")), 2147483647);
}

} // namespace
} // namespace tz
