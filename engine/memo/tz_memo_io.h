#pragma once

#include "engine/dbf/tz_dbf.h"
#include "engine/memo/tz_memo.h"

#include <cstdint>
#include <string>

// The memo layer's own services over a memo file, shared by the memo file routines and the memo
// text lines.
namespace tz {

uint32_t GetLe32(const uint8_t* p);
uint32_t GetBe32(const uint8_t* p);
uint16_t GetLe16(const uint8_t* p);
uint16_t GetBe16(const uint8_t* p);
void PutLe32(uint8_t* p, uint32_t v);
void PutBe32(uint8_t* p, uint32_t v);

bool IsMemoVersion(uint8_t version);
// Every memo type other than the dBase III form and FPT is written in the dBase IV form.
bool IsDbase4Form(const MemoFile& m);
// FF FF 08 00: the start of a headed memo in a DBT file.
bool HasGroupSignature(const uint8_t* bytes);

bool ReadExact(MemoFile& m, uint64_t offset, void* buffer, size_t count);
uint64_t FileSizeOf(const MemoFile& m);
// The file size in whole blocks, at least 1.
uint32_t BlockCountOf(const MemoFile& m);

void ReleaseMemoLock(MemoFile& m);
// Releases the memo lock and reports.
void MemoError(MemoFile& m, uint16_t code, const std::string& message);
MemoFile* CurrentMemoFile();
// Header bytes 0..3 (big-endian in FPT); false after a failed write.
bool WriteHeaderValue(MemoFile& m, uint32_t value);
// Pads the file with zeros to a whole number of blocks (one at least); the new size, 0 after a
// failure.
uint64_t PadToBlock(MemoFile& m, const std::string& label);
// Where the next memo goes: the padded end of the file (block 1 of a new dBase III file, whose
// end mark the memo overwrites); 0 after a failure.
uint64_t AppendPosition(MemoFile& m, const std::string& label);
// A table's conversion routine over data, one block of 512 bytes at a time.
void ConvertPieces(RecordConversion routine, uint8_t* bytes, size_t count);

// Where a memo's data lie: headed memos have their length; a classic memo (length -1) ends at its
// first 0x1A or the end of the file.
struct MemoExtent {
    uint64_t dataStart = 0;
    int64_t length = -1;
    bool headed = false;
};
// False with an error number (1003 beyond the file, 30 a damaged memo) when the memo at block
// cannot be read; a sound memo lies wholly inside the file.
bool LocateMemo(MemoFile& m, int32_t block, MemoExtent& extent, uint16_t& code);

// The first block of a dBase IV group for dataLength bytes: the current memo's own group when it
// is large enough (inPlace; its surplus goes to the free list), otherwise a free group or the end
// of the file, the current memo then being freed. 0 after a failure.
uint32_t PlaceMemo(MemoFile& m, uint64_t dataLength, int32_t current, const std::string& label, bool& inPlace);

} // namespace tz
