/*
 * Keeps the open memo file of each work area in a registry and stores texts in it as runs of
 * fixed-size blocks, which a table's memo fields name by block number. A writer first obtains a
 * place, at the end of the file or, in the dBase IV form, from a linked list of free groups, then
 * writes data and group header, and finishes with the file header, which also gives up the memo
 * lock. A reader turns a block number into a data start and a length and passes the bytes through
 * the table's conversion routine. The byte stream, the copying of single memos and the pack are
 * built on these steps. Failures are left in the shared TzErrorCode, which has to be checked after
 * calls whose result alone does not show them.
 */
#include "engine/memo/tz_memo.h"

#include "engine/dbf/tz_common.h"
#include "engine/dbf/tz_dbf.h"
#include "engine/dbf/tz_error.h"
#include "engine/dbf/tz_files.h"
#include "engine/dbf/tz_hooks.h"
#include "engine/dbf/tz_lock.h"
#include "engine/dbf/tz_workarea.h"
#include "engine/memo/tz_memo_io.h"
#include "platform/core/code_page.h"
#include "platform/core/dos_error.h"
#include "platform/core/file_io.h"
#include "platform/core/file_paths.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <thread>

namespace tz {

namespace {

// Each failed attempt is followed by a sleep of 1 ms, so a lock held elsewhere is given up after
// 11 tries and at least 11 ms.
constexpr int kLockAttempts = 11;
// Upper bound of a single read or write of the streams; ConvertPieces divides a full piece into 63
// parts of 512 bytes and one of 511.
constexpr size_t kStreamPiece = 32767;

// The key is the address of the work area, so an entry has to be removed before its area goes
// away. The static inside the function is built on first use, whatever the order in which other
// static objects are set up.
std::map<const WorkArea*, std::unique_ptr<MemoFile>>& registry()
{
    static std::map<const WorkArea*, std::unique_ptr<MemoFile>> files;
    return files;
}

std::string recordText(const WorkArea* area)
{
    return area ? std::to_string(area->table.currentRecord) : "0";
}

// A pair at the start of a free group: the next free group and the group's size in blocks. The
// pair of block 0 is the header's first eight bytes, whose "next" is the head of the list.
struct FreePair {
    uint32_t next = 0;
    // Includes the block that holds the pair itself: a group at block 5 with size 3 covers blocks
    // 5 to 7.
    uint32_t size = 0;
};

// Three results, because the normal end of the list lets an allocation go on to the end of the
// file, while a failed read has to stop it.
enum class Link { Group, End, Failed };

// A failed or short read is already reported here, and the memo lock released by MemoError, so
// callers only have to return.
bool readPair(MemoFile& m, uint32_t block, FreePair& pair)
{
    uint8_t bytes[8];
    if (!ReadExact(m, uint64_t(block) * m.blockSize, bytes, sizeof bytes)) {
        MemoError(m, 30, m.fileName + " [EditMemo/CloseMemo]");
        return false;
    }
    pair.next = GetLe32(bytes);
    pair.size = GetLe32(bytes + 4);
    return true;
}

// Writes just the first half of a pair, so the size behind it stays. For block 0 this changes the
// head of the list and leaves the other header bytes alone.
bool writeNext(MemoFile& m, uint32_t block, uint32_t next, const std::string& label)
{
    uint8_t bytes[4];
    PutLe32(bytes, next);
    if (m.file.writeAt(uint64_t(block) * m.blockSize, bytes, sizeof bytes)) {
        MemoError(m, 29, m.fileName + label);
        return false;
    }
    return true;
}

// Where a memo began at this block, its signature is overwritten by the link, and follow can then
// accept the block as a free group.
bool writePair(MemoFile& m, uint32_t block, FreePair pair, const std::string& label)
{
    uint8_t bytes[8];
    PutLe32(bytes, pair.next);
    PutLe32(bytes + 4, pair.size);
    if (m.file.writeAt(uint64_t(block) * m.blockSize, bytes, sizeof bytes)) {
        MemoError(m, 29, m.fileName + label);
        return false;
    }
    return true;
}

// Whether the link from the group at previous to block leads to a free group. The list is kept
// in block order and ends at a link to the end of the file; a link backwards, past the end, to a
// memo or to a group that claims blocks beyond the file ends it as well, so that a damaged list
// can neither loop nor give out space that belongs to a memo.
Link follow(MemoFile& m, uint32_t previous, uint32_t block, uint32_t count, FreePair& pair)
{
    // With previous 4 and a count of 10, a link to 3 or 4 would lead backwards and a link to 10 is
    // the end of the file; both end the walk before anything is read. As accepted links only grow,
    // the walk is bounded by the block count.
    if (block <= previous || block >= count)
        return Link::End;
    if (!readPair(m, block, pair))
        return Link::Failed;
    // The signature FF FF 08 00 of a memo reads as a link whose low 16 bits are 0xFFFF, which
    // tells a memo from a free group. A group at block 6 of a 10-block file may claim 4 blocks at
    // most.
    if ((pair.next & 0xFFFF) == 0xFFFF || pair.size == 0 || pair.size > count - block)
        return Link::End;
    return Link::Group;
}

// The group whose link ends the free list, with its pair; false after a failed read.
bool findTail(MemoFile& m, uint32_t count, uint32_t& tail)
{
    FreePair pair;
    if (!readPair(m, 0, pair))
        return false;
    // Tail 0 stands for the header, whose own link ends an empty list.
    tail = 0;
    for (;;) {
        FreePair next;
        Link link = follow(m, tail, pair.next, count, next);
        if (link == Link::Failed)
            return false;
        if (link == Link::End)
            return true;
        // The order matters: pair.next is still the number of the group just accepted, and only
        // the next line replaces it by that group's own link.
        tail = pair.next;
        pair = next;
    }
}

// The blocks occupied by the headed memo at block of a dBase IV memo file, 0 when no sound memo
// starts there.
uint32_t occupiedBlocks(MemoFile& m, uint32_t block, uint32_t count)
{
    // Block 0 is the file header and can hold no memo.
    if (block < 1 || block >= count)
        return 0;
    uint8_t bytes[kMemoGroupHeaderSize];
    const uint64_t offset = uint64_t(block) * m.blockSize;
    if (!ReadExact(m, offset, bytes, sizeof bytes) || !HasGroupSignature(bytes))
        return 0;
    // The stored length counts the 8 header bytes, so a smaller value cannot be right. For an
    // unsound header the result 0 makes PlaceMemo neither reuse nor free the blocks.
    const uint32_t stored = GetLe32(bytes + 4);
    if (stored < kMemoGroupHeaderSize || offset + stored > FileSizeOf(m))
        return 0;
    // Rounded up: 700 bytes of data are stored as 708, which occupy 2 blocks of 512.
    return static_cast<uint32_t>((uint64_t(stored) + m.blockSize - 1) / m.blockSize);
}

// Shared when the table is, and while the table is switched to exclusive use for a pack or an
// index build; an open-mode override of the work-area layer wins.
OpenMode memoOpenMode(const WorkArea& area)
{
    return TzOpenModeOverride.value_or(area.exclusive && !area.exclusiveBySwitch
                                           ? OpenMode{platform::FileAccess::ReadWrite, platform::FileShare::Exclusive}
                                           : OpenMode{platform::FileAccess::ReadWrite, platform::FileShare::DenyNone});
}

// Reads the header of an opened memo file into its type and block size; 0 or an error number.
uint16_t readMemoHeader(MemoFile& m, uint8_t type)
{
    m.memoType = type;
    uint8_t header[24] = {};
    if (type == kDbase3Memo) {
        // For this form the block size is fixed and nothing is read, so a damaged header goes
        // unnoticed at this point.
        m.blockSize = 512;
        return 0;
    }
    if (type == kFoxMemo) {
        if (!ReadExact(m, 0, header, 8))
            return 30;
        // The Fox form stores its numbers with the high byte first: bytes 02 00 give 512.
        m.blockSize = GetBe16(header + 6);
        // A block size of 0 would lead to a division by zero in BlockCountOf and PadToBlock.
        return m.blockSize == 0 ? 30 : 0;
    }
    if (!ReadExact(m, 0, header, 24))
        return 30;
    m.blockSize = GetLe16(header + 20);
    // A block must hold the pair of a free group.
    return m.blockSize < kMemoGroupHeaderSize ? 30 : 0;
}

// The file enters the registry only after the open and the header read have both succeeded; until
// then the local pointer owns it, and a failure leaves no entry behind.
uint16_t openMemoFile(WorkArea& area, const std::string& name)
{
    // The version byte of the table decides the form if it names a memo type, otherwise the global
    // setting does. The choice also supplies the default extension and the header layout that is
    // expected.
    const uint8_t type = IsMemoVersion(area.table.version()) ? area.table.version() : TzMemoType;
    const std::string fileName = DefaultExtension(name, MemoExtension(type));
    // An area has one memo file at most. Replacing the entry would destroy a MemoFile that may
    // still hold a lock or an open stream.
    if (registry().count(&area)) {
        SetError(1007, fileName + " [USE]");
        return 1007;
    }
    auto memo = std::make_unique<MemoFile>();
    memo->fileName = fileName;
    memo->blockSize = TzMemoBlockSize;
    const OpenMode mode = memoOpenMode(area);
    if (uint16_t err = memo->file.open(fileName, mode.access, mode.share)) {
        SetFileError(err, fileName, "Memo file not found: " + fileName + " [USE]");
        return err;
    }
    if (uint16_t err = readMemoHeader(*memo, type)) {
        SetFileError(err, fileName, fileName + " [USE]");
        return err;
    }
    registry()[&area] = std::move(memo);
    return 0;
}

// Opens with automatic handling off, for a caller that reports the failure under its own label.
uint16_t openQuietly(WorkArea& area, const std::string& name)
{
    // The former setting is remembered and put back, so a caller that had already switched the
    // handling off finds it still off.
    const bool saved = SetAutoHandling(false);
    TzErrorCode = 0;
    const uint16_t code = openMemoFile(area, name);
    SetAutoHandling(saved);
    return code;
}

// Does nothing for an area without a memo file. It does not clear TzErrorCode, so a caller that
// wants to learn from it whether the close failed must start with 0.
void closeMemoFile(WorkArea& area)
{
    auto found = registry().find(&area);
    if (found == registry().end())
        return;
    // Ownership moves to the local pointer before the entry goes, so the file lives until it is
    // unlocked and closed. Pointers obtained earlier from MemoFileOf are invalid once this
    // function returns.
    std::unique_ptr<MemoFile> memo = std::move(found->second);
    registry().erase(found);
    ReleaseMemoLock(*memo);
    if (uint16_t err = memo->file.close())
        SetFileError(err, memo->fileName, memo->fileName + " [CloseMemofile]");
}

// The text of field n of record r as stored, through the record routines when the table converts
// its records (the stored bytes are then not the text).
bool readFieldText(WorkArea& area, const DbfField& field, int32_t r, std::string& text)
{
    DbfTable& table = area.table;
    if (table.readConversion || table.writeConversion) {
        GetDbfRecord(table, r);
        if (TzErrorCode)
            return false;
        text.assign(reinterpret_cast<const char*>(table.raw.data()) + field.offset, field.length);
        return true;
    }
    // Records are numbered from 1: with a header of 97 bytes, records of 20 and a field offset of
    // 11, the field of record 3 lies at 97 + 40 + 11 = 148.
    const uint64_t at = table.headerLength + uint64_t(r - 1) * table.recordLength + field.offset;
    text.assign(field.length, '\0');
    size_t got = 0;
    // A read that succeeds but delivers too few bytes is treated as error 30, so a truncated table
    // cannot pass for blank fields.
    if (uint16_t err = table.file.readAt(at, text.data(), field.length, got); err || got < field.length) {
        SetFileError(err ? err : 30, table.fileName, "File:  " + table.fileName + " [PackMemo]");
        return false;
    }
    return true;
}

// Counterpart of readFieldText. With a conversion the whole record is fetched, patched in the raw
// buffer and put back; without one only the bytes of the field are written. The text must hold at
// least field.length bytes.
bool writeFieldText(WorkArea& area, const DbfField& field, int32_t r, const std::string& text)
{
    DbfTable& table = area.table;
    if (table.readConversion || table.writeConversion) {
        GetDbfRecord(table, r);
        if (TzErrorCode)
            return false;
        std::memcpy(table.raw.data() + field.offset, text.data(), field.length);
        PutDbfRecord(table, r);
        return TzErrorCode == 0;
    }
    const uint64_t at = table.headerLength + uint64_t(r - 1) * table.recordLength + field.offset;
    if (uint16_t err = table.file.writeAt(at, text.data(), field.length)) {
        SetFileError(err, table.fileName, "File:  " + table.fileName + " [PackMemo]");
        return false;
    }
    return true;
}

// A field that does not begin with a number, or whose number does not fit, gives 0, which means no
// memo. A minus sign is accepted, since headed memos of a dBase III file are stored as negative
// numbers.
int32_t storedBlock(const std::string& text)
{
    const std::string trimmed = Trim(text);
    int32_t block = 0;
    auto [end, ec] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), block);
    return ec == std::errc() ? block : 0;
}

// Right-aligned and exactly as long as the field, which the copy in writeFieldText relies on:
// block 42 in a field of 10 becomes eight spaces and 42.
std::string blockFieldText(int32_t block, uint8_t width)
{
    std::string digits = std::to_string(block);
    return digits.size() >= width ? digits.substr(0, width) : std::string(width - digits.size(), ' ') + digits;
}

// A field change held back until the packed file is in place. The field pointer refers into the
// table's own field list, which must not change in the meantime; the block is the number in the
// packed file.
struct MemoReference {
    const DbfField* field;
    int32_t record;
    int32_t block;
};

// Copies every memo the table refers to into the packed file; the fields are rewritten only once
// every copy has succeeded, so that a failed pack leaves the table and its memo file as they were.
bool copyReferencedMemos(WorkArea& area, MemoFile& old, MemoFile& packed, std::vector<MemoReference>& moved)
{
    const uint64_t oldSize = FileSizeOf(old);
    for (int32_t r = 1; r <= area.table.recordCount; ++r) {
        for (const DbfField& field : area.table.fields) {
            if (field.type != 'M')
                continue;
            std::string text;
            if (!readFieldText(area, field, r, text))
                return false;
            const int32_t block = storedBlock(text);
            if (block == 0)
                continue;
            // Tested before the copy so that the message can name the record. The absolute value
            // is taken in 64 bits because the smallest 32-bit number has no positive counterpart.
            if (uint64_t(std::abs(int64_t(block))) * old.blockSize >= oldSize) {
                SetFileError(1003, old.fileName, old.fileName + " Memo block # " + std::to_string(block) + " Record # " +
                                   std::to_string(r) + " [PackMemo]");
                return false;
            }
            // Pads the copy before it to a whole block, so each memo starts at a block boundary.
            const uint64_t end = AppendPosition(packed, "[PackMemo]");
            if (TzErrorCode)
                return false;
            const int32_t copied = CopyMemoGroup(old, packed, block, end);
            if (TzErrorCode)
                return false;
            // Two fields that name the same block each get a copy of their own. Where no group
            // header is found at a headed reference, the copy gives 0 without an error and the
            // field will name no memo.
            moved.push_back({&field, r, copied});
        }
    }
    return true;
}

// The packed file, complete and on the disk, takes the old one's place in one step, the folder
// synced after it: a rename that fails leaves the old file whole and in use. A folder that could
// not be synced after the rename leaves its error in `unsynced`: the new file is in place.
bool replaceMemoFile(WorkArea& area, MemoFile& old, const std::string& packedName, uint16_t& unsynced)
{
    // Paths and name are copied first, because closeMemoFile destroys the object behind old; it
    // must not be used after that call.
    const std::string oldPath = platform::resolvePath(old.fileName);
    const std::string packedPath = platform::resolvePath(packedName);
    const std::string fileName = old.fileName;
    closeMemoFile(area);
    // Has to be read before openQuietly, which sets TzErrorCode back to 0.
    const uint16_t closed = TzErrorCode;
    const int renamed = closed ? 0 : platform::RenameFile(packedPath, oldPath);
    std::error_code ec;
    // Only the sync of the folder failed when the packed file is gone: the new file is in place.
    const bool moved = closed == 0 && (renamed == 0 || !std::filesystem::exists(packedPath, ec));
    // Done whether or not the earlier steps succeeded, so that the work area gets a memo file
    // back: the new one after the rename, otherwise the old one.
    const uint16_t reopened = openQuietly(area, StripExtension(fileName));
    if (closed) {
        SetFileError(closed, fileName, fileName + " [CloseMemofile]");
        return false;
    }
    if (!moved) {
        SetFileError(platform::dosErrorFromErrno(renamed), fileName, fileName + " [PackMemofile]");
        return false;
    }
    if (reopened) {
        SetFileError(reopened, fileName, "Memo file not found: " + fileName + " [PackMemofile]");
        return false;
    }
    // Here the value is 0 or the error of the folder sync. It is handed out instead of ending the
    // pack, because the fields must still be changed to fit the new file.
    unsynced = platform::dosErrorFromErrno(renamed);
    return true;
}

// Removes the packed file unless it took the old one's place.
class PackedFile {
public:
    explicit PackedFile(std::string name) : name_(std::move(name)) {}
    ~PackedFile()
    {
        if (!placed_)
            platform::RemoveFile(platform::resolvePath(name_));
    }
    // A copy would remove the file when it is destroyed, while the other object still counts on
    // it.
    PackedFile(const PackedFile&) = delete;
    PackedFile& operator=(const PackedFile&) = delete;
    void Placed() { placed_ = true; }

private:
    std::string name_;
    bool placed_ = false;
};

// Builds a second file with just the memos the table refers to, swaps it for the old one and then
// rewrites the fields. The block numbers in the table fit the new file only after the last loop,
// so no memo may be looked up between the swap and its end. An area without a memo file counts as
// packed.
bool packMemoFile(WorkArea& area)
{
    TzErrorCode = 0;
    MemoFile* old = MemoFileOf(area);
    if (!old)
        return true;
    // Compared in whole kilobytes, rounded down: an old file of 3000 bytes asks for 2 KB.
    if (DiskFreeKB(old->fileName) < int64_t(FileSizeOf(*old) / 1024)) {
        SetFileError(1012, old->fileName, old->fileName + " [PackMemofile]");
        return false;
    }
    const std::string packedName = ForceExtension(old->fileName, "$$$");
    // Declared before the packed file is created, so that a creation that fails halfway is cleaned
    // up as well. The MemoFile below is declared later and therefore destroyed first, before its
    // name is removed.
    PackedFile leftover(packedName);
    NewMemoFile(packedName, old->memoType, old->blockSize, "PackMemofile");
    if (TzErrorCode)
        return false;
    // Stays out of the registry, so functions that work on the current memo file, such as
    // AllocMemoBlocks, never touch it; the copies are only appended.
    MemoFile packed;
    packed.fileName = packedName;
    if (uint16_t err = packed.file.open(packedName, platform::FileAccess::ReadWrite, platform::FileShare::DenyNone)) {
        SetFileError(err, packedName, "Memo file not found: " + packedName + " [PackMemofile]");
        return false;
    }
    packed.memoType = old->memoType;
    packed.blockSize = old->blockSize;

    std::vector<MemoReference> moved;
    if (!copyReferencedMemos(area, *old, packed, moved))
        return false;
    const uint64_t size = FileSizeOf(packed);
    // Rounded up to the next unused block: 1300 bytes in blocks of 512 give 3. In the dBase IV
    // form the same number is an empty free list, since a link past the last whole block ends it.
    const uint32_t blocks = static_cast<uint32_t>((size + packed.blockSize - 1) / packed.blockSize);
    if (!WriteHeaderValue(packed, blocks)) {
        SetFileError(29, packedName, packedName + " [PackMemo]");
        return false;
    }
    // The contents must be on the disk before the rename gives them the old name; otherwise a
    // crash could leave that name on an incomplete file.
    if (uint16_t err = packed.file.flush(); err || (err = packed.file.close())) {
        SetFileError(err, packedName, packedName + " [PackMemofile]");
        return false;
    }
    // Copied because old no longer exists after replaceMemoFile, while the last message still
    // needs the name.
    const std::string fileName = old->fileName;
    uint16_t unsynced = 0;
    if (!replaceMemoFile(area, *old, packedName, unsynced))
        return false;
    leftover.Placed();
    for (const MemoReference& ref : moved)
        if (!writeFieldText(area, *ref.field, ref.record, blockFieldText(ref.block, ref.field->length)))
            return false;
    // The record buffer holds the current record's old block numbers.
    if (area.table.currentRecord > 0)
        ReadRecord(area, area.table.currentRecord);
    // Reported last, and only if nothing else went wrong, so that a failed folder sync does not
    // keep the fields from being rewritten.
    if (TzErrorCode == 0 && unsynced)
        SetFileError(unsynced, fileName, fileName + " [PackMemofile]");
    return TzErrorCode == 0;
}

// The memo of a classic copy source, read through the table's read conversion: its bytes up to
// the first 0x1A or NUL.
bool readClassicData(MemoFile& m, uint64_t start, RecordConversion conversion, std::vector<uint8_t>& data)
{
    const uint64_t size = FileSizeOf(m);
    uint8_t chunk[512];
    for (uint64_t at = start; at < size;) {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(sizeof chunk, size - at));
        if (!ReadExact(m, at, chunk, want))
            return false;
        // The conversion has to come before the search: CopyMemoGroup adds the end mark before it
        // converts, so the mark is recognisable only in converted bytes. A memo without a mark
        // runs to the end of the file.
        ConvertPieces(conversion, chunk, want);
        for (size_t k = 0; k < want; ++k) {
            if (chunk[k] == kMemoEnd || chunk[k] == 0)
                return true;
            data.push_back(chunk[k]);
        }
        at += want;
    }
    return true;
}

void blobFailure(MemoFile& m, uint16_t code, const std::string& routine)
{
    const WorkArea* area = CurrentWorkArea();
    // Taken before the reset on the next line, which clears the block number. After the reset the
    // stream is closed, and further reads and writes return 0.
    const std::string block = std::to_string(m.blob.block);
    m.blob = BlobDescriptor{};
    MemoError(m, code, block + " " + m.fileName + " Record # " + recordText(area) + " [" + routine + "]");
}

// Decides the text mode of an undecided stream at its first piece: text is a piece without NUL
// bytes.
void settleTextMode(BlobDescriptor& blob, const uint8_t* bytes, size_t count)
{
    // The decision is made once: a NUL that turns up in a later piece no longer changes it. An
    // empty piece counts as text.
    if (blob.textMode == -1)
        blob.textMode = std::memchr(bytes, 0, count) ? 0 : 1;
}

// The length of a classic memo read through a stream: the bytes up to its first 0x1A.
bool findClassicLength(MemoFile& m)
{
    // Needed for a seek from the end, when the length is not known yet. The scan leaves the stream
    // position alone.
    BlobDescriptor& blob = m.blob;
    const WorkArea* area = CurrentWorkArea();
    const uint64_t size = FileSizeOf(m);
    uint8_t chunk[512];
    uint64_t at = blob.dataStart;
    while (at < size) {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(sizeof chunk, size - at));
        if (!ReadExact(m, at, chunk, want))
            return false;
        ConvertPieces(area ? area->table.readConversion : nullptr, chunk, want);
        if (const void* end = std::memchr(chunk, kMemoEnd, want)) {
            // A mark at index 100 of the third chunk gives 2 * 512 + 100 = 1124 bytes.
            blob.length = int64_t(at - blob.dataStart) + (static_cast<const uint8_t*>(end) - chunk);
            return true;
        }
        at += want;
    }
    blob.length = int64_t(size - blob.dataStart);
    return true;
}

} // namespace

// ---- shared with the memo text lines ---------------------------------------------------------

uint32_t GetLe32(const uint8_t* p)
{
    // Each byte is widened before the shift, because a byte of 0x80 or more shifted by 24 would
    // not fit a signed int. Reading single bytes also works at odd addresses and on machines of
    // either byte order. Bytes 01 02 00 00 give 513.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint32_t GetBe32(const uint8_t* p)
{
    return uint32_t(p[3]) | uint32_t(p[2]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[0]) << 24;
}
uint16_t GetLe16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
uint16_t GetBe16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[1] | p[0] << 8);
}
void PutLe32(uint8_t* p, uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        p[k] = static_cast<uint8_t>(v >> (8 * k));
}
void PutBe32(uint8_t* p, uint32_t v)
{
    // The shifts run 24, 16, 8, 0, so the highest byte comes first: 513 is stored as 00 00 02 01.
    for (int k = 0; k < 4; ++k)
        p[k] = static_cast<uint8_t>(v >> (8 * (3 - k)));
}

bool IsMemoVersion(uint8_t version)
{
    return version == kDbase3Memo || version == kDbase4Memo || version == kLevel7Memo || version == kFoxMemo;
}

// Defined by exclusion, so kLevel7Memo belongs to it too. Only files of this form keep a free
// list; the functions that work on the list return at once for others.
bool IsDbase4Form(const MemoFile& m)
{
    return m.memoType != kDbase3Memo && m.memoType != kFoxMemo;
}

bool HasGroupSignature(const uint8_t* bytes)
{
    return bytes[0] == 0xFF && bytes[1] == 0xFF && bytes[2] == 0x08 && bytes[3] == 0x00;
}

// A short read counts as a failure, so a caller never takes a partly filled buffer for a whole
// one.
bool ReadExact(MemoFile& m, uint64_t offset, void* buffer, size_t count)
{
    size_t got = 0;
    return m.file.readAt(offset, buffer, count, got) == 0 && got == count;
}

// A failed size query looks like an empty file; LocateMemo then rejects each block as out of
// range.
uint64_t FileSizeOf(const MemoFile& m)
{
    uint64_t size = 0;
    return m.file.size(size) == 0 ? size : 0;
}

// Counts whole blocks only: 1300 bytes in blocks of 512 give 2, while UpdateMemoHeader rounds up
// to 3. The result is at least 1, for the header block.
uint32_t BlockCountOf(const MemoFile& m)
{
    const uint64_t blocks = FileSizeOf(m) / m.blockSize;
    return static_cast<uint32_t>(std::clamp<uint64_t>(blocks, 1, std::numeric_limits<uint32_t>::max()));
}

// Can be called when no lock is held. The result of the unlock is not reported, so on error paths
// the error that led here is the one that stands.
void ReleaseMemoLock(MemoFile& m)
{
    if (!m.locked)
        return;
    m.locked = false;
    LockRegion(true, m.file, kMemoLockByte, 1);
}

// Ends the write in progress as well as reporting it: the lock is gone afterwards, so a caller
// must not go on changing the file.
void MemoError(MemoFile& m, uint16_t code, const std::string& message)
{
    ReleaseMemoLock(m);
    SetFileError(code, m.fileName, message);
}

MemoFile* CurrentMemoFile()
{
    WorkArea* area = CurrentWorkArea();
    return area ? MemoFileOf(*area) : nullptr;
}

// Sets no error itself; the callers do that with their own labels. In the dBase IV form these four
// bytes are the head of the free list.
bool WriteHeaderValue(MemoFile& m, uint32_t value)
{
    uint8_t bytes[4];
    if (m.memoType == kFoxMemo)
        PutBe32(bytes, value);
    else
        PutLe32(bytes, value);
    return m.file.writeAt(0, bytes, sizeof bytes) == 0;
}

// Fills the last block with zeros and returns the new end: 1300 bytes become 1536, and 1536 stay
// as they are. An empty file gets a full block, which keeps block 0 for the header and leaves 0
// free as the sign of an error.
uint64_t PadToBlock(MemoFile& m, const std::string& label)
{
    uint64_t size = FileSizeOf(m);
    const uint64_t padded = std::max<uint64_t>((size + m.blockSize - 1) / m.blockSize * m.blockSize, m.blockSize);
    if (padded > size) {
        std::vector<uint8_t> zeros(padded - size, 0);
        if (uint16_t err = m.file.writeAt(size, zeros.data(), zeros.size())) {
            MemoError(m, err, m.fileName + " " + label);
            return 0;
        }
    }
    return padded;
}

uint64_t AppendPosition(MemoFile& m, const std::string& label)
{
    // A new dBase III file (513 bytes, next free block 1): its first memo overwrites the end mark
    // at 512. A file of that size whose header names block 2 holds an empty memo in block 1.
    uint8_t next[4];
    // Returns 513 without padding; callers divide by the block size, and 513 / 512 gives block 1.
    // Padding would lead to 1024 and so to block 2.
    if (m.memoType == kDbase3Memo && FileSizeOf(m) == 513 && ReadExact(m, 0, next, sizeof next) && GetLe32(next) == 1)
        return 513;
    return PadToBlock(m, label);
}

// The routine gets at most 512 bytes per call, counted from the start of the buffer: 1300 bytes go
// through as 512, 512 and 276. Without a routine the bytes stay as they are.
void ConvertPieces(RecordConversion routine, uint8_t* bytes, size_t count)
{
    if (!routine)
        return;
    for (size_t at = 0; at < count; at += 512)
        routine(bytes + at, std::min<size_t>(512, count - at));
}

// Finds the start and length of the data from the block number, whose sign is ignored. A length of
// -1 with headed false means a classic memo, whose end the caller has to look for. The code has a
// meaning only after a false result, or as 0 for a classic memo.
bool LocateMemo(MemoFile& m, int32_t block, MemoExtent& extent, uint16_t& code)
{
    const uint64_t size = FileSizeOf(m);
    const uint64_t offset = uint64_t(std::abs(int64_t(block))) * m.blockSize;
    // At least two bytes must follow the offset. In a new dBase III file of 513 bytes, block 1 at
    // 512 has only the end mark and is refused.
    if (offset + 1 >= size) {
        code = 1003;
        return false;
    }
    uint8_t header[kMemoGroupHeaderSize] = {};
    // A short classic memo at the end of the file may have fewer than 8 bytes left, so only what
    // is there is read and the rest of the buffer stays zero.
    const size_t available = static_cast<size_t>(std::min<uint64_t>(sizeof header, size - offset));
    if (!ReadExact(m, offset, header, available)) {
        code = 30;
        return false;
    }
    // Set in advance for the failures below, where the result is that of a bounds check.
    code = 30;
    if (m.memoType == kFoxMemo) {
        if (available < kMemoGroupHeaderSize)
            return false;
        extent.dataStart = offset + kMemoGroupHeaderSize;
        extent.length = GetBe32(header + 4);
        extent.headed = true;
        return extent.dataStart + uint64_t(extent.length) <= size;
    }
    if (available == kMemoGroupHeaderSize && HasGroupSignature(header)) {
        const uint32_t stored = GetLe32(header + 4);
        extent.dataStart = offset + kMemoGroupHeaderSize;
        // A stored length of 708 means 700 bytes of data. The subtraction is signed, so a value
        // below 8 does not wrap before the check two lines on rejects it.
        extent.length = int64_t(stored) - int64_t(kMemoGroupHeaderSize);
        extent.headed = true;
        return stored >= kMemoGroupHeaderSize && offset + stored <= size;
    }
    extent.dataStart = offset;
    extent.length = -1;
    extent.headed = false;
    code = 0;
    return true;
}

// Keeps a dBase IV memo where it is if its blocks suffice, and otherwise frees them and looks
// elsewhere. With blocks of 512, a memo of 2 blocks stays for 700 bytes (708 with the header), but
// 1100 bytes need 3 blocks, so its old ones are released first.
uint32_t PlaceMemo(MemoFile& m, uint64_t dataLength, int32_t current, const std::string& label, bool& inPlace)
{
    const uint32_t needed = BlocksForData(dataLength, m.blockSize);
    const uint32_t count = BlockCountOf(m);
    const uint32_t used = current > 0 ? occupiedBlocks(m, uint32_t(current), count) : 0;
    // The need is at least 1, so a memo that occupies 0 blocks, because it is new or unsound, is
    // never taken as in place.
    inPlace = used >= needed;
    if (used > 0 && used < needed) {
        FreeMemoBlocks(uint32_t(current), used);
        if (TzErrorCode)
            return 0;
    }
    return AllocMemoBlocks(needed, inPlace ? uint32_t(current) : 0, label);
}

// ---- the memo file of a work area -----------------------------------------------------------

MemoFile* MemoFileOf(const WorkArea& area)
{
    auto found = registry().find(&area);
    return found == registry().end() ? nullptr : found->second.get();
}

// Counts the 8 header bytes too: in blocks of 512, 504 bytes of data fill one block exactly and
// 505 need two.
uint32_t BlocksForData(uint64_t dataLength, uint16_t blockSize)
{
    const uint64_t blocks = (dataLength + kMemoGroupHeaderSize + blockSize - 1) / blockSize;
    return static_cast<uint32_t>(std::min<uint64_t>(blocks, std::numeric_limits<uint32_t>::max()));
}

void OpenMemofile(const std::string& name)
{
    if (DatabaseInUse("USE"))
        return;
    openMemoFile(*CurrentWorkArea(), name);
}

void CloseMemofile()
{
    if (WorkArea* area = CurrentWorkArea())
        closeMemoFile(*area);
}

// Makes the same choice as openMemoFile, so it answers for an area without an open memo file as
// well.
uint8_t GetMemoType()
{
    const WorkArea* area = CurrentWorkArea();
    if (area && IsMemoVersion(area->table.version()))
        return area->table.version();
    return TzMemoType;
}

// The result runs against the name: true means that an error has been set and the caller must
// stop, false that the current area has a memo file.
bool MemoAvailable(const std::string& label)
{
    const WorkArea* area = CurrentWorkArea();
    if (!area) {
        SetError(215, " [" + label + "]");
        return true;
    }
    if (!MemoFileOf(*area)) {
        SetError(1019, area->table.fileName + " No Memo Field [" + label + "]");
        return true;
    }
    return false;
}

// The end of the file is determined only once the lock is held; otherwise two users could be given
// the same position. The lock outlasts this call and is released by UpdateMemoHeader, by an error
// or by closing the file. A result of 0 means failure.
uint64_t LockMemoPadAndSeekEOF(const std::string& label)
{
    TzErrorCode = 0;
    if (MemoAvailable(label))
        return 0;
    WorkArea* area = CurrentWorkArea();
    MemoFile& m = *MemoFileOf(*area);
    // An exclusively used table needs no lock, and a lock still held from an earlier call is kept
    // instead of being requested again.
    if (!area->exclusive && !m.locked) {
        for (int attempt = 0; attempt < kLockAttempts && !m.locked; ++attempt) {
            if (LockRegion(false, m.file, kMemoLockByte, 1) == 0)
                m.locked = true;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!m.locked) {
            SetFileError(1017, m.fileName, m.fileName + " [" + label + "]");
            return 0;
        }
    }
    return AppendPosition(m, "[LockMemoPadAndSeekEOF]");
}

void UpdateMemoHeader()
{
    MemoFile* m = CurrentMemoFile();
    if (!m)
        return;
    // Rounded up, because a memo that ends within a block still occupies all of it.
    const uint32_t blocks = static_cast<uint32_t>(
        std::min<uint64_t>((FileSizeOf(*m) + m->blockSize - 1) / m->blockSize, std::numeric_limits<uint32_t>::max()));
    // In the dBase IV form the header holds the head of the free list: the list is kept, and the
    // link that ends it is moved to the new end of the file.
    uint32_t tail = 0;
    // In the other forms the tail stays 0, and the block count goes straight into the header as
    // the next free block.
    if (IsDbase4Form(*m)) {
        if (!findTail(*m, BlockCountOf(*m), tail))
            return;
    }
    if (tail > 0) {
        if (!writeNext(*m, tail, blocks, " [UpdateMemoHeader()]"))
            return;
    } else if (!WriteHeaderValue(*m, blocks)) {
        MemoError(*m, 29, m->fileName + " [UpdateMemoHeader()]");
        return;
    }
    // The lock goes last, so that the next writer finds the new end already recorded. The early
    // returns above need no unlock of their own, as the errors behind them passed through
    // MemoError.
    if (m->locked) {
        m->locked = false;
        if (LockRegion(true, m->file, kMemoLockByte, 1))
            SetError(1018, m->fileName + " [UpdateMemoHeader()]");
    }
}

// Writes the value as given, without following the free list or touching the lock. In the dBase IV
// form it becomes the new head of the list.
void MainHeaderWrite(uint32_t value)
{
    MemoFile* m = CurrentMemoFile();
    if (m && !WriteHeaderValue(*m, value))
        MemoError(*m, 29, m->fileName + " [MainHeaderWrite()]");
}

// The result is the number of blocks the memo occupies, not its length in bytes.
uint32_t ReadGroupHeader(int32_t block)
{
    MemoFile* m = CurrentMemoFile();
    if (!m)
        return 0;
    MemoExtent extent;
    uint16_t code = 0;
    if (!LocateMemo(*m, block, extent, code) || !extent.headed) {
        // A classic memo is located without an error and leaves the code at 0; as it has no header
        // to read, it is reported as error 30.
        MemoError(*m, code ? code : 30, m->fileName + " [ReadGroupHeader()]");
        return 0;
    }
    return BlocksForData(uint64_t(extent.length), m->blockSize);
}

// The length passed in leaves out the header. The Fox form stores it unchanged, the other one adds
// 8: 700 bytes are recorded as 700 or 708.
void WriteGroupHeader(int32_t block, uint32_t dataLength)
{
    MemoFile* m = CurrentMemoFile();
    if (!m)
        return;
    uint8_t header[kMemoGroupHeaderSize];
    if (m->memoType == kFoxMemo) {
        PutBe32(header, 1);
        PutBe32(header + 4, dataLength);
    } else {
        header[0] = 0xFF;
        header[1] = 0xFF;
        header[2] = 0x08;
        header[3] = 0x00;
        PutLe32(header + 4, dataLength + uint32_t(kMemoGroupHeaderSize));
    }
    // Headed memos of a dBase III file have negative numbers, and their place follows from the
    // absolute value.
    const uint64_t offset = uint64_t(std::abs(int64_t(block))) * m->blockSize;
    if (m->file.writeAt(offset, header, sizeof header))
        MemoError(*m, 29, m->fileName + " [WriteGroupHeader()]");
}

// Links the blocks into the list at their place in block order, without joining neighbouring
// groups. With groups at 3 (size 2) and 9, freeing 5 blocks from 6 is cut to 3, and the list then
// runs 3, 6, 9. Does nothing for forms without a free list.
void FreeMemoBlocks(uint32_t first, uint32_t count)
{
    TzErrorCode = 0;
    MemoFile* m = CurrentMemoFile();
    if (!m || !IsDbase4Form(*m) || count == 0)
        return;
    const uint32_t blocks = BlockCountOf(*m);
    if (first < 1 || first >= blocks)
        return;
    count = std::min(count, blocks - first);
    const std::string label = " [EditMemo/CloseMemo]";
    FreePair previousPair;
    if (!readPair(*m, 0, previousPair))
        return;
    uint32_t previous = 0;
    uint32_t next = previousPair.next;
    FreePair pair;
    // The walk stops with previous as the last group before the freed blocks, or 0 for the header,
    // and next as the first group at or after them.
    Link link = follow(*m, previous, next, blocks, pair);
    while (link == Link::Group && next < first) {
        previous = next;
        previousPair = pair;
        next = pair.next;
        link = follow(*m, previous, next, blocks, pair);
    }
    if (link == Link::Failed)
        return;
    // Blocks already in a free group are not freed twice.
    if (previous > 0 && previous + previousPair.size > first)
        return;
    if (link == Link::Group) {
        if (next == first)
            return;
        // The new group may not reach into the one that follows it in the list.
        count = std::min(count, next - first);
    } else {
        next = blocks;
    }
    // The new pair is written before the link to it. If the first write fails, the list is still
    // as it was and merely lacks the freed blocks.
    if (writePair(*m, first, {next, count}, label))
        writeNext(*m, previous, first, label);
}

// Tries the memo's present blocks, then the first free group that is large enough, then the end of
// the file. Returns the first block; 0, the header's number, means that nothing was allocated.
uint32_t AllocMemoBlocks(uint32_t needed, uint32_t current, const std::string& label)
{
    TzErrorCode = 0;
    MemoFile* m = CurrentMemoFile();
    if (!m || !IsDbase4Form(*m))
        return 0;
    needed = std::max<uint32_t>(needed, 1);
    const uint32_t count = BlockCountOf(*m);
    if (current != 0) {
        const uint32_t used = occupiedBlocks(*m, current, count);
        if (used >= needed) {
            // The blocks left over go back to the list: a memo at 10 with 5 blocks that needs 3
            // gives up 13 and 14. If nothing is left over, the count of 0 makes the call end at
            // once.
            FreeMemoBlocks(current + needed, used - needed);
            return TzErrorCode ? 0 : current;
        }
    }
    FreePair previousPair;
    if (!readPair(*m, 0, previousPair))
        return 0;
    uint32_t previous = 0;
    for (;;) {
        const uint32_t group = previousPair.next;
        FreePair pair;
        Link link = follow(*m, previous, group, count, pair);
        if (link == Link::Failed)
            return 0;
        if (link == Link::End)
            break;
        if (pair.size >= needed) {
            // The group leaves the list; its surplus stays in it at the group's place.
            uint32_t successor = pair.next;
            // From a group of 5 at block 20, a need of 3 leaves a group of 2 at block 23. Its pair
            // is written before the link to it, so the list does not lead to a block without one.
            if (pair.size > needed) {
                successor = group + needed;
                if (!writePair(*m, successor, {pair.next, pair.size - needed}, label))
                    return 0;
            }
            return writeNext(*m, previous, successor, label) ? group : 0;
        }
        previous = group;
        previousPair = pair;
    }
    // No group fits, so the memo goes behind the last block and the link that ends the list moves
    // past it: with 10 blocks and a need of 3, the link becomes 13 and the result is 10. The file
    // grows only when the caller writes the data.
    const uint64_t end = std::min<uint64_t>(uint64_t(count) + needed, std::numeric_limits<uint32_t>::max());
    return writeNext(*m, previous, static_cast<uint32_t>(end), label) ? count : 0;
}

// Reads the whole memo into memory, undoes the stored conversion, applies the one for writing and
// writes the result at the position. The number returned is negative for a headed memo in a dBase
// III file, and 0 after an error or if no memo was found.
int32_t CopyMemoGroup(MemoFile& source, MemoFile& target, int32_t block, uint64_t position)
{
    const std::string label = " [AppendFrom/CopyTo]";
    // The conversions come from the current work area and not from the two files, so the area they
    // belong to has to be the current one.
    const WorkArea* area = CurrentWorkArea();
    const RecordConversion readConversion = area ? area->table.readConversion : nullptr;
    const RecordConversion writeConversion = area ? area->table.writeConversion : nullptr;

    std::vector<uint8_t> data;
    // In a dBase III file the sign chooses the form: positive numbers name classic memos, negative
    // ones headed memos.
    const bool classicSource = source.memoType == kDbase3Memo && block > 0;
    MemoExtent extent;
    uint16_t code = 0;
    if (!LocateMemo(source, classicSource ? block : -std::abs(block), extent, code)) {
        MemoError(source, code, source.fileName + label);
        return 0;
    }
    if (classicSource && extent.headed) {
        // A dBase III field of positive number names a classic memo; a signature there is text.
        extent.dataStart -= kMemoGroupHeaderSize;
        extent.headed = false;
    }
    // A header was expected here and there is none. This sets no error, so callers that test
    // TzErrorCode go on with block 0.
    if (!classicSource && !extent.headed)
        return 0;
    if (extent.headed) {
        data.resize(static_cast<size_t>(extent.length));
        if (!ReadExact(source, extent.dataStart, data.data(), data.size())) {
            MemoError(source, 30, source.fileName + label);
            return 0;
        }
        ConvertPieces(readConversion, data.data(), data.size());
    } else if (!readClassicData(source, extent.dataStart, readConversion, data)) {
        MemoError(source, 30, source.fileName + label);
        return 0;
    }

    // A classic memo ends at its first 0x1A (or NUL): data holding either go headed.
    const bool classicTarget = target.memoType == kDbase3Memo &&
                               std::find_if(data.begin(), data.end(), [](uint8_t c) {
                                   return c == 0 || c == kMemoEnd;
                               }) == data.end();
    // The division drops the remainder: position 513 gives block 1, whose data start at 512 and so
    // overwrite the end mark of a new file.
    const uint32_t targetBlock = static_cast<uint32_t>(position / target.blockSize);
    const uint64_t dataStart = uint64_t(targetBlock) * target.blockSize + (classicTarget ? 0 : kMemoGroupHeaderSize);
    // The mark is added before the conversion so that it is stored converted like the text, which
    // is how the readers expect it.
    if (classicTarget)
        data.push_back(kMemoEnd);
    ConvertPieces(writeConversion, data.data(), data.size());
    if (target.file.writeAt(dataStart, data.data(), data.size())) {
        MemoError(target, 1005, target.fileName + label);
        return 0;
    }
    // The header follows the data, so a failed data write leaves no new header that promises them.
    if (!classicTarget) {
        uint8_t header[kMemoGroupHeaderSize];
        if (target.memoType == kFoxMemo) {
            PutBe32(header, 1);
            PutBe32(header + 4, static_cast<uint32_t>(data.size()));
        } else {
            const uint8_t signature[4] = {0xFF, 0xFF, 0x08, 0x00};
            std::memcpy(header, signature, 4);
            PutLe32(header + 4, static_cast<uint32_t>(data.size() + kMemoGroupHeaderSize));
        }
        if (target.file.writeAt(uint64_t(targetBlock) * target.blockSize, header, sizeof header)) {
            MemoError(target, 1005, target.fileName + label);
            return 0;
        }
    }
    const int32_t result = static_cast<int32_t>(targetBlock);
    return target.memoType == kDbase3Memo && !classicTarget ? -result : result;
}

bool PackMemofile()
{
    WorkArea* area = CurrentWorkArea();
    return area && packMemoFile(*area);
}

// ---- the byte stream ------------------------------------------------------------------------

int32_t CreateBlobDescriptor(bool text, int32_t block, uint8_t mode, int64_t lengthHint)
{
    TzErrorCode = 0;
    const std::string routine = "CreateBlobDescriptor";
    if (MemoAvailable(routine))
        return 0;
    MemoFile& m = *CurrentMemoFile();
    // A memo file has a single descriptor, so opening a stream discards the state of one that is
    // still open.
    BlobDescriptor& blob = m.blob;
    blob = BlobDescriptor{};
    // With text requested, -1 leaves the decision to the first piece read or written; 0 passes the
    // bytes on without character translation.
    blob.textMode = text ? -1 : 0;
    blob.block = block;
    if (mode == BlobRead) {
        blob.mode = BlobRead;
        blob.open = true;
        // Block 0 means no memo. The stream counts as open, reads deliver nothing, and the result
        // 0 is no error here.
        if (block == 0)
            return 0;
        MemoExtent extent;
        uint16_t code = 0;
        if (!LocateMemo(m, block, extent, code)) {
            blobFailure(m, code, routine);
            return 0;
        }
        blob.dataStart = extent.dataStart;
        blob.length = extent.length;
        return block;
    }
    if (mode != BlobWrite) {
        blobFailure(m, 1, routine);
        return 0;
    }
    if (lengthHint > 0 && lengthHint / 1024 >= DiskFreeKB(m.fileName)) {
        blobFailure(m, 1004, routine);
        return 0;
    }
    // The lock taken here stays until DestroyBlobDescriptor has updated the file header, so the
    // stream must be closed for others to be able to write.
    const uint64_t end = LockMemoPadAndSeekEOF(routine);
    if (TzErrorCode) {
        blob = BlobDescriptor{};
        return 0;
    }
    uint32_t newBlock = static_cast<uint32_t>(end / m.blockSize);
    if (IsDbase4Form(m)) {
        // Without a length the largest possible need is assumed, 8388609 blocks of 512. Unless so
        // large a group is free, this puts the memo at the end of the file, where it can grow
        // without meeting another one; UpdateMemoHeader later sets the link to the real end.
        const uint64_t wanted = lengthHint > 0 ? uint64_t(lengthHint) : std::numeric_limits<uint32_t>::max();
        newBlock = PlaceMemo(m, wanted, block, " [CreateBlobDescriptor]", blob.rewritesGroup);
        if (TzErrorCode || newBlock == 0) {
            blob = BlobDescriptor{};
            return 0;
        }
    }
    blob.open = true;
    blob.mode = BlobWrite;
    // Streams write headed memos in each form. The 8 bytes are left out for now, because the
    // length is known only when the stream is closed.
    blob.dataStart = uint64_t(newBlock) * m.blockSize + kMemoGroupHeaderSize;
    blob.length = lengthHint > 0 ? lengthHint : -1;
    blob.block = m.memoType == kDbase3Memo ? -int32_t(newBlock) : int32_t(newBlock);
    return blob.block;
}

// Returns the number of bytes delivered, which may be less than asked for. A 0 means the end of
// the memo, no open read stream or a failure, and TzErrorCode tells the failure apart.
int32_t ReadBlobStream(void* buffer, int32_t count)
{
    TzErrorCode = 0;
    MemoFile* m = CurrentMemoFile();
    if (!m || !m->blob.open || m->blob.mode != BlobRead || count <= 0)
        return 0;
    BlobDescriptor& blob = m->blob;
    if (blob.block == 0)
        return 0;
    const uint64_t size = FileSizeOf(*m);
    const uint64_t at = blob.dataStart + uint64_t(blob.position);
    // A seek may have put the position behind the end of the file; the difference would then wrap,
    // so it is formed only for positions before the end.
    int64_t wanted = std::min<int64_t>(count, at < size ? int64_t(size - at) : 0);
    if (blob.length >= 0)
        wanted = std::min<int64_t>(wanted, std::max<int64_t>(blob.length - blob.position, 0));
    auto* bytes = static_cast<uint8_t*>(buffer);
    const WorkArea* area = CurrentWorkArea();
    int64_t done = 0;
    while (done < wanted) {
        const size_t piece = static_cast<size_t>(std::min<int64_t>(wanted - done, kStreamPiece));
        uint8_t* out = bytes + done;
        if (!ReadExact(*m, at + uint64_t(done), out, piece)) {
            blobFailure(*m, 30, "ReadBlobStream");
            return 0;
        }
        // The end mark is looked for in converted bytes, and the character translation comes last
        // and covers just the bytes that are kept.
        ConvertPieces(area->table.readConversion, out, piece);
        size_t kept = piece;
        if (blob.length < 0) {
            if (const void* end = std::memchr(out, kMemoEnd, piece)) {
                kept = static_cast<size_t>(static_cast<const uint8_t*>(end) - out);
                // From here on the length of a classic memo is known: with position 1000 and a
                // mark at index 24 of the first piece it is 1024, and later reads stop there.
                blob.length = blob.position + done + int64_t(kept);
            }
        }
        settleTextMode(blob, out, kept);
        if (blob.textMode == 1)
            platform::oemToAnsiInPlace(out, kept);
        done += int64_t(kept);
        if (kept < piece)
            break;
    }
    blob.position += done;
    return static_cast<int32_t>(done);
}

// Returns the number of bytes accepted. With a length given at creation it takes no more than
// that, since only the blocks for it were allocated and another memo may follow.
int32_t WriteBlobStream(const void* buffer, int32_t count)
{
    TzErrorCode = 0;
    MemoFile* m = CurrentMemoFile();
    if (!m || !m->blob.open || m->blob.mode != BlobWrite || count <= 0)
        return 0;
    BlobDescriptor& blob = m->blob;
    int64_t wanted = count;
    if (blob.length >= 0)
        wanted = std::min<int64_t>(wanted, std::max<int64_t>(blob.length - blob.position, 0));
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    const WorkArea* area = CurrentWorkArea();
    std::vector<uint8_t> piece;
    int64_t done = 0;
    while (done < wanted) {
        const size_t size = static_cast<size_t>(std::min<int64_t>(wanted - done, kStreamPiece));
        // Translation and conversion change the bytes in place, so they work on a copy and the
        // caller's buffer stays as it was.
        piece.assign(bytes + done, bytes + done + size);
        settleTextMode(blob, piece.data(), size);
        if (blob.textMode == 1)
            platform::ansiToOemInPlace(piece.data(), size);
        ConvertPieces(area->table.writeConversion, piece.data(), size);
        if (uint16_t err = m->file.writeAt(blob.dataStart + uint64_t(blob.position + done), piece.data(), size)) {
            blobFailure(*m, err, "WriteBlobStream");
            return 0;
        }
        done += int64_t(size);
    }
    blob.position += done;
    // The extent is the furthest position written, not a sum: 100 bytes, a seek back to 20 and 10
    // more leave it at 100. It becomes the memo's length when the stream is closed.
    blob.extent = std::max(blob.extent, blob.position);
    return static_cast<int32_t>(done);
}

// Origin 1 counts from the present position, 2 from the end, and other values from the start. The
// result is held at 0 or above but has no upper limit; a read behind the end gives 0 bytes.
int64_t SeekBlobStream(int64_t offset, int origin)
{
    TzErrorCode = 0;
    MemoFile* m = CurrentMemoFile();
    if (!m || !m->blob.open)
        return 0;
    BlobDescriptor& blob = m->blob;
    int64_t base = 0;
    if (origin == 1) {
        base = blob.position;
    } else if (origin == 2) {
        if (blob.mode == BlobRead && blob.length < 0 && blob.block != 0 && !findClassicLength(*m)) {
            blobFailure(*m, 30, "ReadBlobStream");
            return 0;
        }
        // While writing, the end is the larger of what has been written and the length given at
        // creation.
        base = blob.mode == BlobWrite ? std::max(blob.extent, std::max<int64_t>(blob.length, 0))
                                      : std::max<int64_t>(blob.length, 0);
    }
    blob.position = std::max<int64_t>(base + offset, 0);
    return blob.position;
}

void DestroyBlobDescriptor()
{
    TzErrorCode = 0;
    MemoFile* m = CurrentMemoFile();
    if (!m || !m->blob.open)
        return;
    // The descriptor is copied and reset first, so the stream is closed whichever of the following
    // steps fails.
    BlobDescriptor blob = m->blob;
    m->blob = BlobDescriptor{};
    if (blob.mode != BlobWrite)
        return;
    // A stream that wrote nothing leaves no header at a new place. A memo rewritten in place does
    // get one with length 0, as its former header would otherwise bring the old text back.
    if (blob.extent > 0 || blob.rewritesGroup)
        WriteGroupHeader(blob.block, static_cast<uint32_t>(blob.extent));
    if (TzErrorCode)
        return;
    // Comes after the group header and releases the lock; the flush then puts data, group header
    // and file header on the disk together.
    UpdateMemoHeader();
    if (uint16_t err = m->file.flush())
        MemoError(*m, err, m->fileName + " [DestroyBlobDescriptor]");
}

void InstallMemoServices()
{
    // Memo files of an earlier engine session belong to work areas that no longer exist.
    registry().clear();
    MemoServices& services = TzMemoServices();
    // The work-area layer reports a failed open itself, under its own label.
    services.open = [](WorkArea& area, const std::string& baseName) { return openQuietly(area, baseName); };
    // May be called for an area without a memo file, for which closeMemoFile returns at once.
    services.close = [](WorkArea& area) { closeMemoFile(area); };
    services.pack = [](WorkArea& area) { return packMemoFile(area); };
}

} // namespace tz
