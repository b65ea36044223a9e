#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A file opened with a share mode and byte-range locks, as the table engine expects of Windows.
// Linux locks are advisory, so every program of the system follows one scheme: locks are open
// file description locks (F_OFD_SETLK), which belong to one open file and therefore conflict
// between two opens in one process too; an open file holds a read lock on a presence byte, an
// exclusive open also holds one on an exclusive byte. An exclusive open is refused while another
// open holds the presence byte, a shared open while another holds the exclusive byte. Both bytes
// lie far beyond the lock regions of the tables. Every result is a DOS error number, 0 for success.
// Every change to the file goes through the file seam (file_io.h).
namespace platform {

enum class FileAccess { ReadOnly, ReadWrite };
enum class FileShare { DenyNone, Exclusive };

class SharedFile {
public:
    SharedFile() = default;
    SharedFile(const SharedFile&) = delete;
    SharedFile& operator=(const SharedFile&) = delete;
    SharedFile(SharedFile&& other) noexcept;
    SharedFile& operator=(SharedFile&& other) noexcept;
    ~SharedFile();

    // Opens an existing file, found whatever the case of its name (CP1252 path).
    uint16_t open(std::string_view path, FileAccess access, FileShare share);
    // Creates the file, or truncates an existing one of that name, for shared read-write use.
    // Truncated only once the share is granted: a file another program holds exclusively stays.
    uint16_t create(std::string_view path);
    // create for a writer that writes the whole file again: an existing file keeps its bytes until
    // they are written over, and the writer truncates it to the end of what it wrote. Emptying a
    // file first makes the emptying wait for its last writing to reach the disk, and makes some
    // file systems push the new contents to the disk at the close.
    uint16_t createOver(std::string_view path);
    uint16_t close();
    bool isOpen() const { return fd_ >= 0; }
    FileShare share() const { return share_; }

    uint16_t readAt(uint64_t offset, void* buffer, size_t count, size_t& got);
    // readAt that leaves bytes this open holds in memory (read ahead or held) where they are:
    // `bytes` points to them, or to `buffer` when they were read into it, and stays valid until
    // the next call on this file. A reader that copies them anyway copies them once.
    uint16_t readInPlace(uint64_t offset, void* buffer, size_t count, const uint8_t*& bytes, size_t& got);
    // A short write is DosDiskFull.
    uint16_t writeAt(uint64_t offset, const void* buffer, size_t count);
    uint16_t size(uint64_t& bytes) const;
    uint16_t truncate(uint64_t bytes);
    uint16_t flush();
    // Starts writing to the disk what has reached the file (held writes have not), so that a
    // later flush of a large file waits less; durability is still the flush's.
    void startWriteback() const;

    // Switches between shared and exclusive use without reopening; refused (32) while another
    // open holds the file. Held writes go to the file first.
    uint16_t changeShare(FileShare share);

    // For a file no other open can reach (an exclusive open): writes that lengthen the file are
    // held in memory, up to `bytes`, and reads are served from a block of that size read ahead.
    // A read of held bytes alone is served from memory. Held writes reach the file before any
    // other write, a read of their bytes and of bytes beside them, a truncation, a flush, an
    // unlock, a change of share and the close; their failure is the result of that call. 0 turns
    // both off (writing what is held).
    //
    // Given `headerBytes`, writes anywhere in the file are held, not only those that lengthen it,
    // and they reach the file in the order of their places, but for those to the first
    // `headerBytes` bytes, which go last: a header that tells what the rest holds never tells
    // the disk more than it has. A file whose owner changes the rest in several writes marks its
    // header on the disk (writeAtOnce) before the first of them is held.
    uint16_t setBuffering(size_t bytes, std::optional<uint64_t> headerBytes = std::nullopt);
    // Writes what is held.
    uint16_t writeHeld();
    // Whether writes anywhere are held (setBuffering with a header), and whether any past the
    // header are held now.
    bool holdsWritesAnywhere() const { return bufferBytes_ > 0 && headerBytes_.has_value(); }
    bool holdsWritesPastHeader() const { return heldEnd() > headerBytes_.value_or(0); }
    // A write that reaches the file at once, after what is held.
    uint16_t writeAtOnce(uint64_t offset, const void* buffer, size_t count);

    // Write lock of a region, one attempt; refused as DosLockViolation (33).
    uint16_t lockRegion(uint64_t offset, uint64_t length);
    // Held writes go to the file first: another open may look as soon as the lock is gone.
    uint16_t unlockRegion(uint64_t offset, uint64_t length);
    // Read (shared) lock of a region, one attempt; removed with unlockRegion.
    uint16_t lockRegionShared(uint64_t offset, uint64_t length);
    // Whether another open holds a lock on any byte of the region (a write-lock probe); since a
    // read never fails on a locked region here, readers look before they read.
    bool regionLockedByOther(uint64_t offset, uint64_t length) const;

private:
    uint16_t takeShare(FileShare share);
    bool holdWrite(uint64_t offset, const void* buffer, size_t count);
    bool holdAnywhere(uint64_t offset, const void* buffer, size_t count);
    bool holdAtEnd(std::vector<uint8_t>& run, const void* buffer, size_t count);
    uint16_t writeNow(uint64_t offset, const void* buffer, size_t count);
    const uint8_t* held(uint64_t offset, size_t count) const;
    bool touchesHeld(uint64_t offset, size_t count) const;
    uint64_t heldEnd() const;
    const uint8_t* cached(uint64_t offset, size_t count) const;
    uint16_t readAhead(uint64_t offset, void* buffer, size_t count, const uint8_t*& bytes, size_t& got);
    void patchCache(uint64_t offset, const void* buffer, size_t count);
    void dropBuffers();

    int fd_ = -1;
    FileShare share_ = FileShare::DenyNone;
    std::string path_;
    size_t bufferBytes_ = 0;
    uint64_t diskSize_ = 0;       // the file's size on disk while buffering
    std::optional<uint64_t> headerBytes_;
    // Writes not yet on disk, by where they go: runs that neither overlap nor touch.
    std::map<uint64_t, std::vector<uint8_t>> held_;
    size_t heldBytes_ = 0;
    std::vector<uint8_t> cache_;  // bytes of the file from cacheAt_ on, as this open sees them
    uint64_t cacheAt_ = 0;
    uint64_t lastStart_ = 0;      // the bytes of the last read, to tell a scan from a jump
    uint64_t lastEnd_ = 0;
    size_t ahead_ = 0;            // the size of the last block read ahead
    bool jumped_ = false;         // the last read from the disk was neither forwards nor backwards
};

} // namespace platform
