#include "engine/memo/tests/memo_fixture.h"

#include "platform/core/file_io.h"
#include "platform/core/file_paths.h"

#include <cerrno>
#include <filesystem>
#include <map>
#include <utility>

namespace {

std::vector<uint8_t> emptyDbase3()
{
    std::vector<uint8_t> bytes(513, 0);
    bytes[0] = 1;
    bytes[512] = 0x1A;
    return bytes;
}

std::vector<uint8_t> emptyDbase4()
{
    return {1, 0, 0, 0, 0, 0, 0, 0, 'T', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x02, 0x01, 0x00, 0x02, 0, 0};
}

std::vector<uint8_t> emptyFox()
{
    std::vector<uint8_t> bytes(512, 0);
    bytes[3] = 1;    // next free block, big-endian
    bytes[6] = 0x02; // block size 512, big-endian
    return bytes;
}

const uint8_t kForms[] = {tz::kDbase3Memo, tz::kDbase4Memo, tz::kFoxMemo};

} // namespace

TEST_F(MemoTest, NewMemoFilesAreLaidDownByteForByte)
{
    const std::pair<uint8_t, std::vector<uint8_t>> cases[] = {
        {tz::kDbase3Memo, emptyDbase3()}, {tz::kDbase4Memo, emptyDbase4()}, {tz::kFoxMemo, emptyFox()}};
    for (const auto& [form, expected] : cases) {
        SCOPED_TRACE(int(form));
        openTable(form);
        EXPECT_EQ(bytesOf(memoName(form)), expected);
        EXPECT_EQ(tz::GetMemoType(), form);
        EXPECT_FALSE(tz::MemoAvailable("test"));
        tz::CloseArea();
    }
}

TEST_F(MemoTest, MemosAreWrittenReadAndReplacedInEachForm)
{
    for (uint8_t form : kForms) {
        SCOPED_TRACE(int(form));
        openTable(form);
        const int32_t first = writeMemo("first\r\nsecond");
        const int32_t second = writeMemo("another memo");
        // The first memo of a new file lies in block 1 (over the end mark of a dBase III file).
        EXPECT_EQ(first, 1);
        EXPECT_EQ(second, 2);
        EXPECT_EQ(memoText(first), "first\r\nsecond");
        EXPECT_EQ(memoText(second), "another memo");

        std::vector<uint8_t> bytes = bytesOf(memoName(form));
        const std::string stored(bytes.begin() + 512, bytes.begin() + 512 + 21);
        if (form == tz::kDbase3Memo) {
            EXPECT_EQ(stored.substr(0, 14), "first\r\nsecond\x1A");
            EXPECT_EQ(le32(bytes, 0), 3u); // next free block: the file's block count
        } else if (form == tz::kFoxMemo) {
            EXPECT_EQ(stored, std::string("\0\0\0\1\0\0\0\x0D" "first\r\nsecond", 21));
            EXPECT_EQ(be32(bytes, 0), 3u);
        } else {
            EXPECT_EQ(stored, std::string("\xFF\xFF\x08\0\x15\0\0\0" "first\r\nsecond", 21));
            EXPECT_EQ(le32(bytes, 0), 3u);
        }

        // A replacement that outgrows its block moves to the end of the file; the others keep theirs.
        const std::string longText(700, 'x');
        const int32_t replaced = writeMemo(longText, first);
        EXPECT_EQ(replaced, 3);
        EXPECT_EQ(memoText(replaced), longText);
        EXPECT_EQ(memoText(second), "another memo");
        // A short replacement stays in its block in the dBase IV form only.
        EXPECT_EQ(writeMemo("short", second), form == tz::kDbase4Memo ? 2 : 5);
        tz::CloseArea();
    }
}

TEST_F(MemoTest, MemoFieldsOfRecordsHoldTheBlockNumbers)
{
    openTable(tz::kDbase4Memo);
    appendRecord("one", writeMemo("memo of one"));
    appendRecord("two", 0);
    reopen();
    goTo(1);
    EXPECT_EQ(memoField(), 1);
    EXPECT_EQ(tz::FieldAsText(2), "MEMO");
    EXPECT_EQ(memoText(memoField()), "memo of one");
    goTo(2);
    EXPECT_EQ(memoField(), 0);
    EXPECT_EQ(memoText(0), "");
}

TEST_F(MemoTest, AMissingMemoFileFailsTheOpen)
{
    openTable(tz::kDbase4Memo);
    tz::CloseArea();
    std::filesystem::remove(dir.file("T.DBT"));
    EXPECT_EQ(errorOf([&] { tz::Use(dir.file("T.DBF")); }), 2);
    EXPECT_NE(tz::TzErrorMsg.find("Problem with memo"), std::string::npos);
    EXPECT_EQ(tz::CurrentWorkArea(), nullptr);
}

TEST_F(MemoTest, MemoOperationsWithoutAMemoFileReport1019)
{
    create("PLAIN.DBF", {{"NAME", 'C', 10, 0}});
    tz::Use(dir.file("PLAIN.DBF") + " EXCLUSIVE");
    EXPECT_EQ(errorOf([] { tz::GetMemo(1, 0); }), 1019);
    EXPECT_NE(tz::TzErrorMsg.find("No Memo Field [GetMemo]"), std::string::npos);
    tz::CloseArea();
    EXPECT_EQ(errorOf([] { tz::EditMemo(0); }), 215);
}

TEST_F(MemoTest, MemoFilesOfOtherBlockSizesAreRead)
{
    // A dBase IV file of 64-byte blocks: the block size comes from the header.
    openTable(tz::kDbase4Memo);
    tz::CloseArea();
    std::vector<uint8_t> bytes = emptyDbase4();
    bytes[20] = 64;
    bytes[21] = 0;
    bytes.resize(64, 0);
    const std::string text = "in block one of 64 bytes";
    const std::vector<uint8_t> group = {0xFF, 0xFF, 0x08, 0x00, uint8_t(text.size() + 8), 0, 0, 0};
    bytes.insert(bytes.end(), group.begin(), group.end());
    bytes.insert(bytes.end(), text.begin(), text.end());
    writeBytes("T.DBT", bytes);
    reopen();
    EXPECT_EQ(memoText(1), text);
    EXPECT_EQ(writeMemo("second"), 2);
    EXPECT_EQ(memoText(2), "second");
}

TEST_F(MemoTest, TheMemoLockIsHeldOnlyWhileAMemoIsWritten)
{
    openTable(tz::kDbase4Memo, false);
    ASSERT_EQ(tz::LockMemoPadAndSeekEOF("test"), 512u);
    // Another writer (its own open of the file) cannot take the lock meanwhile.
    platform::SharedFile other;
    ASSERT_EQ(other.open(dir.file("T.DBT"), platform::FileAccess::ReadWrite, platform::FileShare::DenyNone), 0);
    EXPECT_NE(other.lockRegion(tz::kMemoLockByte, 1), 0);
    tz::UpdateMemoHeader();
    EXPECT_EQ(other.lockRegion(tz::kMemoLockByte, 1), 0);
    // While the other holds it, a write fails with 1017 and leaves the file alone.
    const std::vector<uint8_t> before = bytesOf("T.DBT");
    EXPECT_EQ(errorOf([] { writeMemo("blocked"); }), 1017);
    EXPECT_EQ(bytesOf("T.DBT"), before);
    other.unlockRegion(tz::kMemoLockByte, 1);
    EXPECT_EQ(writeMemo("free again"), 1);
}

TEST_F(MemoTest, PackMemofileKeepsOnlyTheReferencedMemos)
{
    for (uint8_t form : kForms) {
        SCOPED_TRACE(int(form));
        openTable(form);
        const int32_t a = writeMemo(std::string(600, 'a'));
        const int32_t b = writeMemo("bee");
        const int32_t c = writeMemo("sea\r\nsecond line");
        appendRecord("A", a);
        appendRecord("B", writeMemo("bee, replaced", b));
        appendRecord("C", c);
        appendRecord("NONE", 0);
        goTo(1);
        tz::DeleteRec();
        const auto sizeBefore = bytesOf(memoName(form)).size();
        goTo(3);
        ASSERT_TRUE(tz::Pack());
        EXPECT_LT(bytesOf(memoName(form)).size(), sizeBefore);
        EXPECT_FALSE(std::filesystem::exists(dir.file("T.$$$")));
        // The record in the buffer carries its new block number.
        EXPECT_EQ(tz::RecNo(), 1);
        EXPECT_EQ(memoField(), 1);
        EXPECT_EQ(memoText(memoField()), "bee, replaced");
        goTo(2);
        EXPECT_EQ(memoField(), 2);
        EXPECT_EQ(memoText(memoField()), "sea\r\nsecond line");
        goTo(3);
        EXPECT_EQ(memoField(), 0);
        // The block numbers are stored right-aligned in the field.
        EXPECT_EQ(tz::Peek(2, 2), "         2");
        // The packed file takes new memos after its last one.
        EXPECT_EQ(writeMemo("after the pack"), 3);
        tz::CloseArea();
    }
}

TEST_F(MemoTest, AFailedPackLeavesTheTableAndItsMemoFileAsTheyWere)
{
    openTable(tz::kDbase4Memo);
    appendRecord("GOOD", writeMemo("good memo"));
    appendRecord("BAD", 40); // beyond the end of the memo file
    tz::CloseArea();
    const std::vector<uint8_t> table = bytesOf("T.DBF");
    const std::vector<uint8_t> memo = bytesOf("T.DBT");
    reopen();
    EXPECT_EQ(errorOf([] { tz::PackMemofile(); }), 1003);
    EXPECT_NE(tz::TzErrorMsg.find(" Memo block # 40 Record # 2 [PackMemo]"), std::string::npos);
    tz::CloseArea();
    EXPECT_EQ(bytesOf("T.DBF"), table);
    EXPECT_EQ(bytesOf("T.DBT"), memo);
}

// Each write and sync of the packed file, and the rename that puts it in place, failed in turn as
// a full disk or a failing disk fails them: the pack is an error, the table and its memo file stay
// as they were, no packed file is left and the memo file stays in use.
TEST_F(MemoTest, AStepOfThePackThatFailsLeavesTheMemoFileWhole)
{
    openTable(tz::kDbase4Memo);
    appendRecord("A", writeMemo(std::string(700, 'a')));
    appendRecord("B", writeMemo("bee"));
    goTo(1);
    tz::DeleteRec();
    tz::CloseArea();
    const std::vector<uint8_t> table = bytesOf("T.DBF");
    const std::vector<uint8_t> memo = bytesOf("T.DBT");
    struct Case {
        const char* file;
        unsigned kinds;
        int err;
    };
    const Case cases[] = {
        {"T.$$$", static_cast<unsigned>(platform::FileStep::Write) | static_cast<unsigned>(platform::FileStep::Sync), ENOSPC},
        {"T.DBT", static_cast<unsigned>(platform::FileStep::Rename), EIO},
    };
    for (const Case& c : cases) {
        platform::FaultPlan count;
        count.OnlyFilesContaining(platform::toNativePath(dir.file(c.file)));
        count.FailAt(0, 0, c.kinds);
        reopen();
        {
            platform::ScopedFileFaults faults(count);
            EXPECT_EQ(errorOf([] { tz::PackMemofile(); }), 0);
        }
        tz::CloseArea();
        ASSERT_GT(count.Steps(), 0) << c.file;
        for (int step = 1; step <= count.Steps(); ++step) {
            SCOPED_TRACE(std::string(c.file) + " step " + std::to_string(step));
            writeBytes("T.DBF", table);
            writeBytes("T.DBT", memo);
            platform::FaultPlan fault;
            fault.OnlyFilesContaining(platform::toNativePath(dir.file(c.file)));
            fault.FailAt(step, c.err, c.kinds);
            reopen();
            {
                platform::ScopedFileFaults faults(fault);
                EXPECT_NE(errorOf([] { tz::PackMemofile(); }), 0);
            }
            tz::TzErrorCode = 0;
            EXPECT_FALSE(std::filesystem::exists(dir.file("T.$$$")));
            goTo(2);
            EXPECT_EQ(memoText(memoField()), "bee");
            tz::CloseArea();
            EXPECT_EQ(bytesOf("T.DBF"), table);
            EXPECT_EQ(bytesOf("T.DBT"), memo);
        }
    }
}

TEST_F(MemoTest, PackingADbase3MemoWithANulByteKeepsItHeaded)
{
    openTable(tz::kDbase3Memo);
    const std::string data("bin\0ary", 7);
    int32_t block = tz::CreateBlobDescriptor(false, 0, tz::BlobWrite);
    tz::WriteBlobStream(data.data(), int32_t(data.size()));
    tz::DestroyBlobDescriptor();
    EXPECT_EQ(block, -1);
    appendRecord("GARBAGE", writeMemo("unreferenced after the replace"));
    appendRecord("BLOB", block);
    goTo(1);
    int32_t none = 0;
    std::memcpy(tz::FieldAddress(2), &none, sizeof none);
    tz::Replace();
    ASSERT_TRUE(tz::Pack());
    goTo(2);
    EXPECT_EQ(memoField(), -1);
    EXPECT_EQ(tz::FieldAsText(2), "BLOB");
    ASSERT_EQ(tz::CreateBlobDescriptor(false, memoField(), tz::BlobRead), -1);
    char back[16] = {};
    EXPECT_EQ(tz::ReadBlobStream(back, sizeof back), 7);
    EXPECT_EQ(std::string(back, 7), data);
    tz::DestroyBlobDescriptor();
}

namespace {

// A table's conversion routine: its own inverse.
void scramble(uint8_t* bytes, size_t count)
{
    for (size_t k = 0; k < count; ++k)
        bytes[k] ^= 0x5A;
}

} // namespace

TEST_F(MemoTest, ConversionRoutinesOfTheTableApplyToItsMemos)
{
    for (uint8_t form : kForms) {
        SCOPED_TRACE(int(form));
        openTable(form);
        tz::CloseArea();
        tz::UseWithConverters(dir.file("T.DBF") + " EXCLUSIVE", nullptr, 0, scramble, scramble);
        const std::string text = "scrambled\r\non disk";
        const int32_t garbage = writeMemo("left behind");
        appendRecord("ONE", writeMemo(text));
        EXPECT_EQ(memoText(memoField()), text);
        std::vector<uint8_t> bytes = bytesOf(memoName(form));
        std::string stored(bytes.begin() + 1024 + (form == tz::kDbase3Memo ? 0 : 8), bytes.end());
        stored.resize(text.size());
        scramble(reinterpret_cast<uint8_t*>(stored.data()), stored.size());
        EXPECT_EQ(stored, text);
        // The pack reads and writes the block numbers through the routines as well.
        ASSERT_EQ(garbage, 1);
        ASSERT_TRUE(tz::Pack());
        goTo(1);
        EXPECT_EQ(memoField(), 1);
        EXPECT_EQ(memoText(1), text);
        // A stream over the memo finds its end through the routines too.
        ASSERT_NE(tz::CreateBlobDescriptor(false, memoField(), tz::BlobRead), 0);
        EXPECT_EQ(tz::SeekBlobStream(0, 2), int64_t(text.size()));
        tz::DestroyBlobDescriptor();
        tz::CloseArea();
    }
}

TEST_F(MemoTest, AnEmptyClassicMemoInBlockOneIsNotOverwritten)
{
    openTable(tz::kDbase3Memo);
    tz::CloseArea();
    // Block 1 holds an empty memo (only its end mark); the header names block 2 as the next.
    std::vector<uint8_t> bytes = bytesOf("T.DBT");
    bytes[0] = 2;
    writeBytes("T.DBT", bytes);
    reopen();
    EXPECT_EQ(writeMemo("second"), 2);
    EXPECT_EQ(memoText(1), "");
}
