/*
 * Exercises the memo streams by writing, reading and seeking in memo files of the three forms. The
 * stream calls take no handle and work on the one open descriptor, so each test destroys its own
 * before a helper opens the next. The line-based memo calls of the fixture serve as the
 * cross-check: they show which blocks a stream left free and whether neighbouring memos survived.
 * The expected block numbers depend on the order of the writes into a new table.
 */
#include "engine/memo/tests/memo_fixture.h"

namespace {

const uint8_t kForms[] = {tz::kDbase3Memo, tz::kDbase4Memo, tz::kFoxMemo};

int32_t writeStream(const std::string& data, int32_t block = 0, int64_t hint = 0, bool text = false)
{
    const int32_t result = tz::CreateBlobDescriptor(text, block, tz::BlobWrite, hint);
    if (result != 0)
        tz::WriteBlobStream(data.data(), int32_t(data.size()));
    tz::DestroyBlobDescriptor();
    return result;
}

std::string readStream(int32_t block, bool text = false)
{
    std::string data;
    // A result of 0 means failure only when a real block was asked for; with block 0 the read loop
    // still runs.
    if (tz::CreateBlobDescriptor(text, block, tz::BlobRead) == 0 && block != 0)
        return "<failed>";
    // Smaller than most of the test data, so a stream of 708 bytes needs at least eight reads and
    // the position must carry over between them.
    char piece[100];
    for (int32_t got; (got = tz::ReadBlobStream(piece, sizeof piece)) > 0;)
        data.append(piece, size_t(got));
    tz::DestroyBlobDescriptor();
    return data;
}

} // namespace

TEST_F(MemoTest, StreamsWriteReadAndSeekInEachForm)
{
    for (uint8_t form : kForms) {
        SCOPED_TRACE(int(form));
        openTable(form);
        // 708 bytes, more than one 512-byte block. The explicit length 8 keeps the zero bytes,
        // which a plain literal would end at.
        const std::string data = std::string(300, 'd') + std::string("\0binary\0", 8) + std::string(400, 'e');
        const int32_t block = writeStream(data);
        // A stream writes a headed memo; in a dBase III file its number is negated.
        EXPECT_EQ(block, form == tz::kDbase3Memo ? -1 : 1);
        EXPECT_EQ(readStream(block), data);

        ASSERT_EQ(tz::CreateBlobDescriptor(false, block, tz::BlobRead), block);
        // The second argument is the origin: 2 the end, 1 the current position, 0 the start. The
        // result is the new position from the start, and a seek to before the start stops at 0.
        EXPECT_EQ(tz::SeekBlobStream(0, 2), int64_t(data.size()));
        EXPECT_EQ(tz::SeekBlobStream(-8, 1), int64_t(data.size()) - 8);
        char tail[20] = {};
        EXPECT_EQ(tz::ReadBlobStream(tail, sizeof tail), 8);
        EXPECT_EQ(std::string(tail, 8), data.substr(data.size() - 8));
        EXPECT_EQ(tz::SeekBlobStream(-5000, 0), 0);
        tz::DestroyBlobDescriptor();

        // The header's next free block follows the stream, so that a memo written next lies after it.
        const std::vector<uint8_t> bytes = bytesOf(memoName(form));
        const uint32_t next = form == tz::kFoxMemo ? be32(bytes, 0) : le32(bytes, 0);
        EXPECT_EQ(next, (bytes.size() + 511) / 512);
        // The stream fills blocks 1 and 2, so the next memo gets 3; reading the stream again shows
        // that it was not overwritten.
        EXPECT_EQ(writeMemo("next"), 3);
        EXPECT_EQ(readStream(block), data);
        tz::CloseArea();
    }
}

TEST_F(MemoTest, AStreamOverAClassicMemoEndsAtItsEndMark)
{
    openTable(tz::kDbase3Memo);
    const int32_t block = writeMemo("classic text");
    EXPECT_EQ(readStream(block), "classic text");
    ASSERT_EQ(tz::CreateBlobDescriptor(false, block, tz::BlobRead), block);
    // The text has 12 characters, and the end mark is not counted. Four back from there is 8,
    // where only "text" is left although ten bytes are asked for.
    EXPECT_EQ(tz::SeekBlobStream(0, 2), 12);
    EXPECT_EQ(tz::SeekBlobStream(-4, 2), 8);
    char rest[10] = {};
    EXPECT_EQ(tz::ReadBlobStream(rest, sizeof rest), 4);
    EXPECT_EQ(std::string(rest, 4), "text");
    tz::DestroyBlobDescriptor();
}

TEST_F(MemoTest, AStreamWithALengthHintReusesTheMemoInPlace)
{
    openTable(tz::kDbase4Memo);
    const int32_t big = writeMemo(std::string(1500, 'b')); // blocks 1..3
    const int32_t after = writeMemo("after");
    // 200 bytes are offered against a hint of 100. The memo keeps its block number but now needs
    // one block instead of three.
    EXPECT_EQ(writeStream(std::string(200, 's'), big, 100), big);
    // Bytes beyond the hint are not written: the group keeps to its blocks.
    EXPECT_EQ(readStream(big), std::string(100, 's'));
    EXPECT_EQ(memoText(after), "after");
    // The two surplus blocks are free, and the next memo takes them.
    EXPECT_EQ(writeMemo(std::string(700, 'n')), 2);
}

TEST_F(MemoTest, AStreamThatWroteNothingLeavesNoMemo)
{
    openTable(tz::kFoxMemo);
    const int32_t block = tz::CreateBlobDescriptor(false, 0, tz::BlobWrite);
    // The number is handed out before anything is written. Destroying the unused stream gives it
    // back: the file is still its 512-byte header, and the next memo gets block 1 again.
    EXPECT_EQ(block, 1);
    tz::DestroyBlobDescriptor();
    EXPECT_EQ(bytesOf("T.FPT").size(), 512u);
    EXPECT_EQ(writeMemo("first"), 1);
}

TEST_F(MemoTest, TextStreamsOfOemTablesConvertTheText)
{
    tz::TzAnsiTables = false;
    openTable(tz::kDbase4Memo);
    const std::string ansi = "a\xF1o y m\xE1s"; // año y más
    const int32_t block = writeStream(ansi, 0, 0, true);
    const std::vector<uint8_t> bytes = bytesOf("T.DBT");
    // The text starts at 520, after the 512-byte header block and the 8-byte header of the memo.
    // In OEM 0xF1 is stored as 0xA4 and 0xE1 as 0xA0.
    EXPECT_EQ(std::string(bytes.begin() + 520, bytes.end()), "a\xA4o y m\xA0s");
    EXPECT_EQ(readStream(block, true), ansi);
    // A stream that is not text keeps the bytes.
    EXPECT_EQ(readStream(block, false), "a\xA4o y m\xA0s");
}

TEST_F(MemoTest, StreamOperationsOutsideTheirModeDoNothing)
{
    openTable(tz::kDbase4Memo);
    const int32_t block = writeStream("abc");
    ASSERT_EQ(tz::CreateBlobDescriptor(false, block, tz::BlobRead), block);
    // The stream is open for reading, so the write reports 0 bytes, and the memo read afterwards
    // is still "abc".
    EXPECT_EQ(tz::WriteBlobStream("xyz", 3), 0);
    tz::DestroyBlobDescriptor();
    EXPECT_EQ(readStream(block), "abc");
    char buffer[4];
    EXPECT_EQ(tz::ReadBlobStream(buffer, 4), 0); // no stream open
    // Block 0 reads as an empty memo.
    EXPECT_EQ(readStream(0), "");
}
