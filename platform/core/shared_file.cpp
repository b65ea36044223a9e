#include "platform/core/shared_file.h"

#include "platform/core/dos_error.h"
#include "platform/core/file_io.h"
#include "platform/core/file_paths.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

constexpr uint64_t kPresenceByte = uint64_t(1) << 62;
constexpr uint64_t kExclusiveByte = kPresenceByte + 1;

uint16_t setLock(int fd, short type, uint64_t offset, uint64_t length)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(offset);
    fl.l_len = static_cast<off_t>(length);
    if (fcntl(fd, F_OFD_SETLK, &fl) == 0)
        return 0;
    int err = errno;
    return err == EACCES || err == EAGAIN ? static_cast<uint16_t>(DosLockViolation) : dosErrorFromErrno(err);
}

// True when an open other than this one holds any lock on the bytes.
bool heldByOther(int fd, uint64_t offset, uint64_t length = 1)
{
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(offset);
    fl.l_len = static_cast<off_t>(length);
    if (fcntl(fd, F_OFD_GETLK, &fl) != 0)
        return true;
    return fl.l_type != F_UNLCK;
}

} // namespace

SharedFile::SharedFile(SharedFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), share_(other.share_), path_(std::move(other.path_)),
      bufferBytes_(std::exchange(other.bufferBytes_, 0)), diskSize_(other.diskSize_), headerBytes_(other.headerBytes_),
      held_(std::move(other.held_)), heldBytes_(other.heldBytes_), cache_(std::move(other.cache_)), cacheAt_(other.cacheAt_),
      lastStart_(other.lastStart_), lastEnd_(other.lastEnd_), ahead_(other.ahead_), jumped_(other.jumped_)
{
    other.dropBuffers();
}

SharedFile& SharedFile::operator=(SharedFile&& other) noexcept
{
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
        share_ = other.share_;
        path_ = std::move(other.path_);
        bufferBytes_ = std::exchange(other.bufferBytes_, 0);
        diskSize_ = other.diskSize_;
        headerBytes_ = other.headerBytes_;
        held_ = std::move(other.held_);
        heldBytes_ = other.heldBytes_;
        cache_ = std::move(other.cache_);
        cacheAt_ = other.cacheAt_;
        lastStart_ = other.lastStart_;
        lastEnd_ = other.lastEnd_;
        ahead_ = other.ahead_;
        jumped_ = other.jumped_;
        other.dropBuffers();
    }
    return *this;
}

SharedFile::~SharedFile()
{
    close();
}

uint16_t SharedFile::open(std::string_view path, FileAccess access, FileShare share)
{
    close();
    // A name given in the case it has on the disk (as the programs name the files they made) opens
    // without a look at every folder on its way; only one that is not there is looked for.
    std::string native = toNativePath(path);
    int flags = (access == FileAccess::ReadWrite ? O_RDWR : O_RDONLY) | O_CLOEXEC;
    int fd = ::open(native.c_str(), flags);
    int failed = fd < 0 ? errno : 0;
    if (failed == ENOENT) {
        // A name that resolves to itself has just been looked for.
        const std::string resolved = resolvePath(path);
        if (resolved != native) {
            native = resolved;
            fd = ::open(native.c_str(), flags);
            failed = fd < 0 ? errno : 0;
        }
    }
    if (fd < 0)
        return dosErrorFromErrno(failed);
    struct stat st {};
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return DosAccessDenied;
    }
    fd_ = fd;
    path_ = native;
    uint16_t refused = takeShare(share);
    if (refused) {
        ::close(fd_);
        fd_ = -1;
    }
    return refused;
}

uint16_t SharedFile::create(std::string_view path)
{
    uint64_t bytes = 0;
    uint16_t err = createOver(path);
    if (!err)
        err = size(bytes);
    // A file already empty is not emptied again: some file systems push a file emptied by a
    // truncation to the disk at its close.
    if (!err && bytes > 0)
        err = dosErrorFromErrno(TruncateFile(fd_, 0, path_));
    if (err)
        close();
    return err;
}

uint16_t SharedFile::createOver(std::string_view path)
{
    close();
    const std::string native = resolvePath(path);
    int fd = -1;
    if (int failed = OpenFile(native, O_RDWR | O_CREAT, 0666, fd))
        return dosErrorFromErrno(failed);
    fd_ = fd;
    path_ = native;
    uint16_t err = takeShare(FileShare::DenyNone);
    if (err)
        close();
    return err;
}

uint16_t SharedFile::takeShare(FileShare share)
{
    // Each side locks first and looks for the other side afterwards, so two opens racing each
    // other cannot both win.
    if (share == FileShare::Exclusive) {
        if (heldByOther(fd_, kPresenceByte))
            return DosSharingViolation;
        if (uint16_t err = setLock(fd_, F_RDLCK, kExclusiveByte, 1))
            return err;
        if (uint16_t err = setLock(fd_, F_RDLCK, kPresenceByte, 1))
            return err;
        if (heldByOther(fd_, kPresenceByte)) {
            setLock(fd_, F_UNLCK, kExclusiveByte, 1);
            return DosSharingViolation;
        }
    } else {
        if (uint16_t err = setLock(fd_, F_RDLCK, kPresenceByte, 1))
            return err;
        if (heldByOther(fd_, kExclusiveByte))
            return DosSharingViolation;
    }
    share_ = share;
    return 0;
}

uint16_t SharedFile::changeShare(FileShare share)
{
    if (fd_ < 0)
        return DosInvalidHandle;
    if (uint16_t err = writeHeld())
        return err;
    if (share == share_)
        return 0;
    if (share == FileShare::DenyNone) {
        setLock(fd_, F_UNLCK, kExclusiveByte, 1);
        share_ = FileShare::DenyNone;
        return 0;
    }
    return takeShare(FileShare::Exclusive);
}

uint16_t SharedFile::close()
{
    if (fd_ < 0)
        return 0;
    const uint16_t held = writeHeld();
    dropBuffers();
    int result = ::close(fd_);
    fd_ = -1;
    share_ = FileShare::DenyNone;
    path_.clear();
    if (held)
        return held;
    return result == 0 ? 0 : dosErrorFromErrno(errno);
}

uint16_t SharedFile::setBuffering(size_t bytes, std::optional<uint64_t> headerBytes)
{
    const uint16_t err = writeHeld();
    cache_.clear();
    lastStart_ = lastEnd_ = ahead_ = 0;
    jumped_ = false;
    bufferBytes_ = 0;
    headerBytes_.reset();
    if (fd_ < 0 || bytes == 0)
        return err;
    struct stat st {};
    if (fstat(fd_, &st) != 0)
        return err ? err : dosErrorFromErrno(errno);
    diskSize_ = static_cast<uint64_t>(st.st_size);
    bufferBytes_ = bytes;
    headerBytes_ = headerBytes;
    return err;
}

uint16_t SharedFile::writeHeld()
{
    if (held_.empty())
        return 0;
    const uint64_t header = headerBytes_.value_or(0);
    int failed = 0;
    for (const bool inHeader : {false, true})
        for (const auto& [at, bytes] : held_)
            if (!failed && (at < header) == inHeader)
                failed = WriteFileAt(fd_, at, bytes.data(), bytes.size(), path_);
    if (failed) {
        // What the file holds now is not known: nothing more is served from memory.
        cache_.clear();
        struct stat st {};
        diskSize_ = fstat(fd_, &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
    } else {
        diskSize_ = std::max<uint64_t>(diskSize_, heldEnd());
    }
    held_.clear();
    heldBytes_ = 0;
    return dosErrorFromErrno(failed);
}

void SharedFile::dropBuffers()
{
    bufferBytes_ = 0;
    headerBytes_.reset();
    held_.clear();
    heldBytes_ = 0;
    cache_.clear();
    cache_.shrink_to_fit();
    lastStart_ = lastEnd_ = ahead_ = 0;
    jumped_ = false;
}

bool SharedFile::holdWrite(uint64_t offset, const void* buffer, size_t count)
{
    if (count > bufferBytes_)
        return false;
    if (headerBytes_)
        return holdAnywhere(offset, buffer, count);
    if (held_.empty()) {
        // Only writes that lengthen the file wait: a change of bytes already there goes out at once.
        if (offset + count <= diskSize_)
            return false;
    } else {
        auto& [at, run] = *held_.begin();
        if (offset == at + run.size())
            return holdAtEnd(run, buffer, count);
        const bool inside = offset >= at && offset + count <= at + run.size();
        if (!inside)
            return false;
    }
    return holdAnywhere(offset, buffer, count);
}

// Records appended one after another lengthen the one run held: it takes the whole buffer at its
// first growth, and each record is then one copy, without the search of holdAnywhere or a run
// moved as it grows.
bool SharedFile::holdAtEnd(std::vector<uint8_t>& run, const void* buffer, size_t count)
{
    if (heldBytes_ + count > bufferBytes_)
        return false;
    if (run.capacity() < run.size() + count)
        run.reserve(bufferBytes_);
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    run.insert(run.end(), bytes, bytes + count);
    heldBytes_ += count;
    return true;
}

// The held runs the write overlaps or touches become one run, unless that would hold more than
// the buffer takes.
bool SharedFile::holdAnywhere(uint64_t offset, const void* buffer, size_t count)
{
    const uint64_t end = offset + count;
    auto first = held_.upper_bound(offset);
    if (first != held_.begin()) {
        const auto before = std::prev(first);
        if (before->first + before->second.size() >= offset)
            first = before;
    }
    uint64_t from = offset;
    uint64_t to = end;
    size_t taken = 0;
    auto last = first;
    for (; last != held_.end() && last->first <= end; ++last) {
        from = std::min(from, last->first);
        to = std::max<uint64_t>(to, last->first + last->second.size());
        taken += last->second.size();
    }
    const size_t bytes = heldBytes_ - taken + static_cast<size_t>(to - from);
    if (bytes > bufferBytes_)
        return false;
    if (first != last && std::next(first) == last && first->first == from) {
        // Within or at the end of one run, as appended records and rewritten pages come.
        first->second.resize(static_cast<size_t>(to - from));
        std::memcpy(first->second.data() + (offset - from), buffer, count);
    } else {
        std::vector<uint8_t> run(static_cast<size_t>(to - from));
        for (auto it = first; it != last; ++it)
            std::memcpy(run.data() + (it->first - from), it->second.data(), it->second.size());
        std::memcpy(run.data() + (offset - from), buffer, count);
        held_.erase(first, last);
        held_.emplace(from, std::move(run));
    }
    heldBytes_ = bytes;
    return true;
}

const uint8_t* SharedFile::held(uint64_t offset, size_t count) const
{
    auto it = held_.upper_bound(offset);
    if (it == held_.begin())
        return nullptr;
    --it;
    if (offset + count > it->first + it->second.size())
        return nullptr;
    return it->second.data() + (offset - it->first);
}

bool SharedFile::touchesHeld(uint64_t offset, size_t count) const
{
    auto it = held_.lower_bound(offset + count);
    if (it == held_.begin())
        return false;
    --it;
    return it->first + it->second.size() > offset;
}

uint64_t SharedFile::heldEnd() const
{
    return held_.empty() ? 0 : held_.rbegin()->first + held_.rbegin()->second.size();
}

void SharedFile::patchCache(uint64_t offset, const void* buffer, size_t count)
{
    const uint64_t from = std::max(offset, cacheAt_);
    const uint64_t to = std::min(offset + count, cacheAt_ + cache_.size());
    if (from < to)
        std::memcpy(cache_.data() + (from - cacheAt_), static_cast<const uint8_t*>(buffer) + (from - offset), to - from);
}

const uint8_t* SharedFile::cached(uint64_t offset, size_t count) const
{
    if (offset < cacheAt_ || offset + count > cacheAt_ + cache_.size())
        return nullptr;
    return cache_.data() + (offset - cacheAt_);
}

namespace {

uint16_t preadAll(int fd, uint64_t offset, void* buffer, size_t count, size_t& got)
{
    got = 0;
    auto* out = static_cast<char*>(buffer);
    while (got < count) {
        ssize_t n = pread(fd, out + got, count - got, static_cast<off_t>(offset + got));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return dosErrorFromErrno(errno);
        }
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    return 0;
}

} // namespace

// A read that follows the one before it, forwards or backwards, brings a block twice as large as
// the last one (up to the buffer size) into memory; any other read takes only its own bytes, so
// that records reached by an index cost no more than before. A second jump in a row in a file the
// buffer holds whole reads the file whole instead: a walk in the order of an index goes back and
// forth over a small table, and would otherwise read each of its records with a call of its own.
uint16_t SharedFile::readAhead(uint64_t offset, void* buffer, size_t count, const uint8_t*& bytes, size_t& got)
{
    const bool forwards = offset == lastEnd_;
    const bool backwards = !forwards && offset + count == lastStart_;
    const bool jump = !forwards && !backwards;
    const bool whole = jump && jumped_ && diskSize_ <= bufferBytes_ && offset + count <= diskSize_;
    jumped_ = jump;
    ahead_ = forwards || backwards ? std::min(std::max<size_t>(ahead_ * 2, 4096), bufferBytes_) : 0;
    lastStart_ = offset;
    lastEnd_ = offset + count;
    size_t span = std::max(ahead_, count);
    uint64_t start = offset;
    if (whole) {
        span = static_cast<size_t>(diskSize_);
        start = 0;
    } else if (backwards) {
        start = offset + count > span ? offset + count - span : 0;
    }
    cache_.resize(span);
    size_t read = 0;
    if (uint16_t err = preadAll(fd_, start, cache_.data(), span, read)) {
        cache_.clear();
        return err;
    }
    cache_.resize(read);
    cacheAt_ = start;
    // The block holds the file as this open sees it: with the writes it holds, not yet on the disk.
    for (const auto& [at, run] : held_)
        patchCache(at, run.data(), run.size());
    if (const uint8_t* inCache = cached(offset, count)) {
        bytes = inCache;
        got = count;
    } else {
        got = offset < start + read ? static_cast<size_t>(start + read - offset) : 0;
        std::memcpy(buffer, cache_.data() + (offset - start), got);
    }
    return 0;
}

uint16_t SharedFile::readAt(uint64_t offset, void* buffer, size_t count, size_t& got)
{
    const uint8_t* bytes = nullptr;
    const uint16_t err = readInPlace(offset, buffer, count, bytes, got);
    if (bytes != buffer && got > 0)
        std::memcpy(buffer, bytes, got);
    return err;
}

uint16_t SharedFile::readInPlace(uint64_t offset, void* buffer, size_t count, const uint8_t*& bytes, size_t& got)
{
    got = 0;
    bytes = static_cast<const uint8_t*>(buffer);
    if (fd_ < 0)
        return DosInvalidHandle;
    if (bufferBytes_ == 0)
        return preadAll(fd_, offset, buffer, count, got);
    if (touchesHeld(offset, count)) {
        // A record just appended is read back from memory: only a read reaching bytes on both
        // sides of the held ones needs them on the disk.
        if (const uint8_t* inHeld = held(offset, count)) {
            bytes = inHeld;
            got = count;
            return 0;
        }
        if (uint16_t err = writeHeld())
            return err;
    }
    if (const uint8_t* inCache = cached(offset, count)) {
        lastStart_ = offset;
        lastEnd_ = offset + count;
        bytes = inCache;
        got = count;
        return 0;
    }
    if (count >= bufferBytes_)
        return preadAll(fd_, offset, buffer, count, got);
    return readAhead(offset, buffer, count, bytes, got);
}

uint16_t SharedFile::writeAt(uint64_t offset, const void* buffer, size_t count)
{
    if (fd_ < 0)
        return DosInvalidHandle;
    if (bufferBytes_ == 0)
        return dosErrorFromErrno(WriteFileAt(fd_, offset, buffer, count, path_));
    if (!holdWrite(offset, buffer, count)) {
        if (uint16_t err = writeHeld())
            return err;
        if (!holdWrite(offset, buffer, count))
            if (uint16_t err = writeNow(offset, buffer, count))
                return err;
    }
    patchCache(offset, buffer, count);
    return 0;
}

uint16_t SharedFile::writeAtOnce(uint64_t offset, const void* buffer, size_t count)
{
    if (fd_ < 0)
        return DosInvalidHandle;
    if (uint16_t err = writeHeld())
        return err;
    if (uint16_t err = writeNow(offset, buffer, count))
        return err;
    patchCache(offset, buffer, count);
    return 0;
}

uint16_t SharedFile::writeNow(uint64_t offset, const void* buffer, size_t count)
{
    if (int failed = WriteFileAt(fd_, offset, buffer, count, path_)) {
        cache_.clear();
        struct stat st {};
        diskSize_ = fstat(fd_, &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
        return dosErrorFromErrno(failed);
    }
    diskSize_ = std::max<uint64_t>(diskSize_, offset + count);
    return 0;
}

uint16_t SharedFile::size(uint64_t& bytes) const
{
    bytes = 0;
    struct stat st {};
    if (fd_ < 0)
        return DosInvalidHandle;
    if (fstat(fd_, &st) != 0)
        return dosErrorFromErrno(errno);
    bytes = std::max<uint64_t>(static_cast<uint64_t>(st.st_size), heldEnd());
    return 0;
}

uint16_t SharedFile::truncate(uint64_t bytes)
{
    if (fd_ < 0)
        return DosInvalidHandle;
    if (uint16_t err = writeHeld())
        return err;
    cache_.clear();
    const int failed = TruncateFile(fd_, bytes, path_);
    if (bufferBytes_) {
        struct stat st {};
        diskSize_ = fstat(fd_, &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
    }
    return dosErrorFromErrno(failed);
}

uint16_t SharedFile::flush()
{
    if (fd_ < 0)
        return DosInvalidHandle;
    if (uint16_t err = writeHeld())
        return err;
    return dosErrorFromErrno(SyncFile(fd_, path_));
}

void SharedFile::startWriteback() const
{
    if (fd_ >= 0)
        StartWriteback(fd_);
}

uint16_t SharedFile::lockRegion(uint64_t offset, uint64_t length)
{
    if (fd_ < 0)
        return DosInvalidHandle;
    return setLock(fd_, F_WRLCK, offset, length);
}

uint16_t SharedFile::unlockRegion(uint64_t offset, uint64_t length)
{
    if (fd_ < 0)
        return DosInvalidHandle;
    const uint16_t held = writeHeld();
    const uint16_t err = setLock(fd_, F_UNLCK, offset, length);
    return held ? held : err;
}

uint16_t SharedFile::lockRegionShared(uint64_t offset, uint64_t length)
{
    if (fd_ < 0)
        return DosInvalidHandle;
    return setLock(fd_, F_RDLCK, offset, length);
}

bool SharedFile::regionLockedByOther(uint64_t offset, uint64_t length) const
{
    return fd_ >= 0 && heldByOther(fd_, offset, length);
}

} // namespace platform
