#include "platform/core/shared_file.h"

#include "platform/core/dos_error.h"
#include "platform/core/file_io.h"
#include "platform/core/file_paths.h"

#include <cerrno>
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
    : fd_(std::exchange(other.fd_, -1)), share_(other.share_), path_(std::move(other.path_))
{
}

SharedFile& SharedFile::operator=(SharedFile&& other) noexcept
{
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
        share_ = other.share_;
        path_ = std::move(other.path_);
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
    const std::string native = resolvePath(path);
    int flags = (access == FileAccess::ReadWrite ? O_RDWR : O_RDONLY) | O_CLOEXEC;
    int fd = ::open(native.c_str(), flags);
    if (fd < 0)
        return dosErrorFromErrno(errno);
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
    close();
    // Truncated only once the share is granted: a file another program holds exclusively stays.
    const std::string native = resolvePath(path);
    int fd = -1;
    if (int failed = OpenFile(native, O_RDWR | O_CREAT, 0666, fd))
        return dosErrorFromErrno(failed);
    fd_ = fd;
    path_ = native;
    uint16_t err = takeShare(FileShare::DenyNone);
    if (!err)
        err = dosErrorFromErrno(TruncateFile(fd_, 0, path_));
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
    int result = ::close(fd_);
    fd_ = -1;
    share_ = FileShare::DenyNone;
    path_.clear();
    return result == 0 ? 0 : dosErrorFromErrno(errno);
}

uint16_t SharedFile::readAt(uint64_t offset, void* buffer, size_t count, size_t& got)
{
    got = 0;
    if (fd_ < 0)
        return DosInvalidHandle;
    auto* out = static_cast<char*>(buffer);
    while (got < count) {
        ssize_t n = pread(fd_, out + got, count - got, static_cast<off_t>(offset + got));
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

uint16_t SharedFile::writeAt(uint64_t offset, const void* buffer, size_t count)
{
    if (fd_ < 0)
        return DosInvalidHandle;
    return dosErrorFromErrno(WriteFileAt(fd_, offset, buffer, count, path_));
}

uint16_t SharedFile::size(uint64_t& bytes) const
{
    bytes = 0;
    struct stat st {};
    if (fd_ < 0)
        return DosInvalidHandle;
    if (fstat(fd_, &st) != 0)
        return dosErrorFromErrno(errno);
    bytes = static_cast<uint64_t>(st.st_size);
    return 0;
}

uint16_t SharedFile::truncate(uint64_t bytes)
{
    if (fd_ < 0)
        return DosInvalidHandle;
    return dosErrorFromErrno(TruncateFile(fd_, bytes, path_));
}

uint16_t SharedFile::flush()
{
    if (fd_ < 0)
        return DosInvalidHandle;
    return dosErrorFromErrno(SyncFile(fd_, path_));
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
    return setLock(fd_, F_UNLCK, offset, length);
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
