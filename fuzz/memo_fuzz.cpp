// Reads arbitrary bytes as a memo file: every read, a write, a stream and a pack over it.
// Byte 0 picks the form (dBase III, dBase IV, FPT), bytes 1..4 are the block numbers that four
// records refer to, the rest is the memo file.
#include "engine/dbf/tz_common.h"
#include "engine/dbf/tz_dbf.h"
#include "engine/dbf/tz_error.h"
#include "engine/dbf/tz_record.h"
#include "engine/dbf/tz_workarea.h"
#include "engine/memo/tz_memo.h"
#include "engine/memo/tz_memo_lines.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Each record takes one byte of the input, which with the form byte makes five the shortest useful
// size.
constexpr size_t kRecords = 4;

void writeFile(const std::string& path, const uint8_t* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Block numbers are cut to 0..15, so they may name block zero or lie past the end of a short file.
// The error code is cleared between operations so that the failure of one does not keep the next
// from running.
void exerciseMemos(const uint8_t* blocks)
{
    for (size_t r = 0; r < kRecords; ++r) {
        const int32_t block = blocks[r] % 16;
        tz::TzErrorCode = 0;
        tz::GetMemo(block, 0);
        tz::TzErrorCode = 0;
        if (tz::CreateBlobDescriptor(true, block, tz::BlobRead)) {
            // Smaller than many memos, so that a long one is read in several pieces.
            uint8_t buffer[300];
            while (tz::ReadBlobStream(buffer, sizeof buffer) > 0) {
            }
            tz::SeekBlobStream(0, 2);
        }
        tz::DestroyBlobDescriptor();
    }
    tz::TzErrorCode = 0;
    // EditMemo is given only a block number; the text comes from the shared memo lines, which are
    // loaded and extended here first.
    tz::GetMemo(1, 0);
    tz::MemoLines().add("a line written over the memo", tz::LineEndHard);
    tz::TzErrorCode = 0;
    tz::EditMemo(blocks[0] % 16);
    tz::TzErrorCode = 0;
    if (tz::CreateBlobDescriptor(false, blocks[1] % 16, tz::BlobWrite, 700)) {
        // Exactly the length announced when the stream was created.
        const std::vector<uint8_t> bytes(700, 'x');
        tz::WriteBlobStream(bytes.data(), static_cast<int32_t>(bytes.size()));
    }
    tz::DestroyBlobDescriptor();
    tz::TzErrorCode = 0;
    // The count runs from 0 to 3, so freeing nothing is tried too, while the allocation below asks
    // for 1 to 5 blocks.
    tz::FreeMemoBlocks(blocks[2] % 16, blocks[3] % 4);
    tz::TzErrorCode = 0;
    tz::AllocMemoBlocks(blocks[3] % 5 + 1, 0, " [fuzz]");
    tz::TzErrorCode = 0;
    // Last, because it rewrites the table and memo that the steps above work on.
    tz::Pack();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 + kRecords)
        return 0;
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("memo_fuzz_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string table = (folder / "T.DBF").string();
    const uint8_t forms[] = {tz::kDbase3Memo, tz::kDbase4Memo, tz::kFoxMemo};
    // For example, a first byte of 7 leaves 1 and picks dBase IV.
    const uint8_t form = forms[data[0] % 3];

    tz::ResetErrorState();
    tz::SetAutoHandling(false);
    tz::StartEngine();
    tz::InstallMemoServices();
    tz::TzAnsiTables = true;
    // The global memo type matters here only while the table is created, and is put back straight
    // after.
    const uint8_t savedType = tz::TzMemoType;
    tz::TzMemoType = form;
    std::vector<tz::FieldDefinition> fields = {{"NOTE", 'M', 10, 0}};
    tz::DbfTable created;
    tz::CreateDbf(created, table, fields);
    tz::TzMemoType = savedType;
    // The name must be the one the engine looks for beside the table: FPT for the Fox form, DBT
    // for both dBase forms. The input replaces the file before Use opens it.
    const std::string memo = (folder / (form == tz::kFoxMemo ? "T.FPT" : "T.DBT")).string();
    writeFile(memo, data + 1 + kRecords, size - 1 - kRecords);

    tz::TzErrorCode = 0;
    tz::Use(table + " EXCLUSIVE");
    if (tz::TzErrorCode == 0 && tz::CurrentWorkArea()) {
        for (size_t r = 0; r < kRecords; ++r) {
            tz::ClearRecord();
            int32_t block = data[1 + r] % 16;
            // With dBase III the top bit makes the number negative: 0x85 is 133, which leaves 5
            // and becomes -5.
            if (form == tz::kDbase3Memo && (data[1 + r] & 0x80))
                block = -block;
            // Puts the number in the record as a binary integer, not as digits.
            std::memcpy(tz::FieldAddress(1), &block, sizeof block);
            tz::Append();
        }
        // Gives Pack a deleted record to drop.
        tz::DeleteRec();
        exerciseMemos(data + 1);
    }
    tz::TzErrorCode = 0;
    // The engine is stopped before its folder is removed, and is started again for the next input.
    tz::StopEngine();
    tz::ResetErrorState();
    std::filesystem::remove_all(folder);
    return 0;
}
