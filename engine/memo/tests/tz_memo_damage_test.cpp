/*
 * Writes a sound memo, closes the table, alters the memo file's bytes on disk and opens it again,
 * so that the engine meets the damage when it next reads the file. One test sends each damaged
 * block through both GetMemo and CreateBlobDescriptor and wants the same error code from the two.
 * The others cover a zeroed block size, which stops the open, and a missing end mark, which is
 * tolerated.
 */
#include "engine/memo/tests/memo_fixture.h"

#include <functional>

// Damaged memo files: a memo that would lie beyond the file is an error, never a read past its end.
TEST_F(MemoTest, DamagedMemosAreErrors)
{
    const auto setLe32 = [](std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
        for (int k = 0; k < 4; ++k)
            bytes[at + k] = uint8_t(v >> (8 * k));
    };
    // The FPT form keeps its length high byte first, the dBase IV form low byte first, hence two
    // setters.
    const auto setBe32 = [](std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
        for (int k = 0; k < 4; ++k)
            bytes[at + k] = uint8_t(v >> (8 * (3 - k)));
    };
    // Block 1 starts at byte 512, with its length word at 516. A dBase IV length counts its own
    // 8-byte header, so 3 is impossible. Block 2 starts at byte 1024, so a file of 1025 bytes
    // holds one byte of it; a file of 515 bytes holds 3 of the 8 header bytes.
    const struct {
        const char* what;
        uint8_t form;
        int32_t block;
        std::function<void(std::vector<uint8_t>&)> damage;
        uint16_t code;
    } cases[] = {
        {"block beyond the file", tz::kDbase4Memo, 40, [](std::vector<uint8_t>&) {}, 1003},
        {"block at the last byte", tz::kDbase3Memo, 2, [](std::vector<uint8_t>& b) { b.resize(1025); }, 1003},
        {"dBase IV length beyond the file", tz::kDbase4Memo, 1,
         [&](std::vector<uint8_t>& b) { setLe32(b, 516, 0x7FFFFFF0); }, 30},
        {"dBase IV length below its header", tz::kDbase4Memo, 1, [&](std::vector<uint8_t>& b) { setLe32(b, 516, 3); },
         30},
        {"headed dBase III memo cut short", tz::kDbase3Memo, -1,
         [&](std::vector<uint8_t>& b) { setLe32(b, 516, 5000); }, 30},
        {"FPT length beyond the file", tz::kFoxMemo, 1, [&](std::vector<uint8_t>& b) { setBe32(b, 516, 0xFFFFFFFF); },
         30},
        {"FPT memo without room for its header", tz::kFoxMemo, 1, [](std::vector<uint8_t>& b) { b.resize(515); }, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        openTable(c.form);
        // A negative c.block asks for a headed dBase III memo, which is written through a stream.
        // The reads below use c.block, not this result, so a case can name a block that was never
        // written.
        const int32_t written = c.block < 0 ? [] {
            const int32_t b = tz::CreateBlobDescriptor(false, 0, tz::BlobWrite);
            tz::WriteBlobStream("headed", 6);
            tz::DestroyBlobDescriptor();
            return b;
        }()
                                            : writeMemo("a memo to damage");
        ASSERT_NE(written, 0);
        tz::CloseArea();
        std::vector<uint8_t> bytes = bytesOf(memoName(c.form));
        c.damage(bytes);
        writeBytes(memoName(c.form), bytes);
        reopen();
        EXPECT_EQ(errorOf([&] { tz::GetMemo(c.block, 0); }), c.code);
        EXPECT_NE(tz::TzErrorMsg.find("[GetMemo]"), std::string::npos) << tz::TzErrorMsg;
        EXPECT_TRUE(tz::MemoLines().lines.empty());
        EXPECT_EQ(errorOf([&] { tz::CreateBlobDescriptor(false, c.block, tz::BlobRead); }), c.code);
        EXPECT_NE(tz::TzErrorMsg.find("[CreateBlobDescriptor]"), std::string::npos) << tz::TzErrorMsg;
        // A create that failed must leave no stream behind, so the read gets 0 bytes.
        char buffer[16];
        EXPECT_EQ(tz::ReadBlobStream(buffer, sizeof buffer), 0);
        tz::CloseArea();
    }
}

TEST_F(MemoTest, AMemoFileWithAZeroBlockSizeDoesNotOpen)
{
    for (uint8_t form : {tz::kDbase4Memo, tz::kFoxMemo}) {
        SCOPED_TRACE(int(form));
        openTable(form);
        tz::CloseArea();
        std::vector<uint8_t> bytes = bytesOf(memoName(form));
        // The block size is a 16-bit word at bytes 6 and 7 of an FPT header, 20 and 21 of a dBase
        // IV one; both bytes must go for it to be zero.
        bytes[form == tz::kFoxMemo ? 6 : 20] = 0;
        bytes[form == tz::kFoxMemo ? 7 : 21] = 0;
        writeBytes(memoName(form), bytes);
        EXPECT_EQ(errorOf([&] { tz::Use(dir.file("T.DBF")); }), 30);
        EXPECT_NE(tz::TzErrorMsg.find("Problem with memo"), std::string::npos);
        EXPECT_EQ(tz::CurrentWorkArea(), nullptr);
    }
}

TEST_F(MemoTest, AClassicMemoWithoutItsEndMarkEndsAtTheFileEnd)
{
    openTable(tz::kDbase3Memo);
    const int32_t block = writeMemo("unterminated");
    tz::CloseArea();
    std::vector<uint8_t> bytes = bytesOf("T.DBT");
    bytes.pop_back(); // the 0x1A
    writeBytes("T.DBT", bytes);
    reopen();
    EXPECT_EQ(memoText(block), "unterminated");
    ASSERT_EQ(tz::CreateBlobDescriptor(false, block, tz::BlobRead), block);
    // Seeking to the end gives the length: 12 characters, none lost to the missing mark.
    EXPECT_EQ(tz::SeekBlobStream(0, 2), 12);
    tz::DestroyBlobDescriptor();
}
