#pragma once

#include "platform/core/shared_file.h"

#include <cstdint>
#include <string>

// Memo files: the companion file that keeps the text of a table's M fields, in its three forms
// (DBT of the dBase III form, DBT of the dBase IV form with its free-block list, FPT). A memo
// file is open exactly while its table is open in a work area; every operation here acts on the
// memo file of the current work area and reports through the engine error state.
namespace tz {

struct WorkArea;

constexpr uint8_t kDbase3Memo = 0x83;
constexpr uint8_t kDbase4Memo = 0x8B;
constexpr uint8_t kLevel7Memo = 0x8C;
constexpr uint8_t kFoxMemo = 0xF5;

// The byte of the memo file that writers lock while they add space.
constexpr uint64_t kMemoLockByte = 10;
constexpr size_t kMemoGroupHeaderSize = 8;
constexpr uint8_t kMemoEnd = 0x1A;

enum BlobMode : uint8_t { BlobClosed = 0, BlobRead = 1, BlobWrite = 2 };

// The state of the one byte stream open over a memo of the file.
struct BlobDescriptor {
    bool open = false;
    uint8_t mode = BlobClosed;
    uint64_t dataStart = 0;
    int32_t block = 0;       // as the field stores it (negative for a headed memo of a dBase III file)
    int64_t length = 0;      // data bytes; -1 while the end of a classic memo (or a write) is open
    int64_t position = 0;
    int64_t extent = 0;      // bytes written so far (write mode)
    int8_t textMode = 0;     // 0 bytes as they are; -1 undecided; 1 OEM in the file, ANSI for the caller
    bool rewritesGroup = false; // a dBase IV memo reused in place: its group header is always rewritten
};

struct MemoFile {
    platform::SharedFile file;
    std::string fileName;
    uint8_t memoType = kDbase4Memo;
    uint16_t blockSize = 512;
    bool locked = false;
    BlobDescriptor blob;
};

// The memo file of a work area, nullptr when it has none open.
MemoFile* MemoFileOf(const WorkArea& area);

void OpenMemofile(const std::string& name);
void CloseMemofile();
uint8_t GetMemoType();
// False when the current work area has a table with an open memo file; otherwise reports 215 or
// 1019 with the label and answers true.
bool MemoAvailable(const std::string& label);
// Locks the memo file (shared tables), pads it to a block boundary and answers its size there;
// 0 after a failure.
uint64_t LockMemoPadAndSeekEOF(const std::string& label);
// Writes the file's block count as the header's next free block and releases the memo lock.
void UpdateMemoHeader();
void MainHeaderWrite(uint32_t value);
// The number of blocks the headed memo at that block occupies, 0 after a failure.
uint32_t ReadGroupHeader(int32_t block);
void WriteGroupHeader(int32_t block, uint32_t dataLength);
void FreeMemoBlocks(uint32_t first, uint32_t count);
uint32_t AllocMemoBlocks(uint32_t needed, uint32_t current, const std::string& label);
// Copies the memo at block of source to position of target; answers its block number in target
// (negated for a headed memo in a dBase III file), 0 when nothing was copied.
int32_t CopyMemoGroup(MemoFile& source, MemoFile& target, int32_t block, uint64_t position);
bool PackMemofile();

// The blocks a memo of that many data bytes needs in the dBase IV form (its group header included).
uint32_t BlocksForData(uint64_t dataLength, uint16_t blockSize);

// The byte stream over one memo (read mode 1, write mode 2). lengthHint: the number of bytes the
// caller means to write, 0 when unknown.
int32_t CreateBlobDescriptor(bool text, int32_t block, uint8_t mode, int64_t lengthHint = 0);
int32_t ReadBlobStream(void* buffer, int32_t count);
int32_t WriteBlobStream(const void* buffer, int32_t count);
int64_t SeekBlobStream(int64_t offset, int origin);
void DestroyBlobDescriptor();

// Installs the memo layer's routines into the work-area layer (engine start).
void InstallMemoServices();

} // namespace tz
