#include "platform/core/file_lock.h"

#include "platform/core/file_io.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

int lockWhole(int fd)
{
    struct flock region {};
    region.l_type = F_WRLCK;
    region.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &region) == 0)
        return 0;
    return errno == EACCES || errno == EAGAIN ? EWOULDBLOCK : errno;
}

// The holder before us may have removed the file between our open and our lock: the lock is
// then on a file nobody else will find, and the name must be taken again.
bool stillNamed(int fd, const std::string& nativePath)
{
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::stat(nativePath.c_str(), &named) == 0 && opened.st_dev == named.st_dev
           && opened.st_ino == named.st_ino;
}

} // namespace

int LockFile::Take(const std::string& nativePath)
{
    Release();
    for (int attempt = 0; attempt < 8; ++attempt) {
        int fd = -1;
        if (int err = OpenFile(nativePath, O_RDWR | O_CREAT, 0666, fd))
            return err;
        if (int err = lockWhole(fd)) {
            ::close(fd);
            return err;
        }
        if (stillNamed(fd, nativePath)) {
            fd_ = fd;
            path_ = nativePath;
            return 0;
        }
        ::close(fd);
    }
    return EWOULDBLOCK;
}

void LockFile::Release()
{
    if (fd_ < 0)
        return;
    // Removed while still held, so that no other program can take the lock of a name about to go.
    RemoveFile(path_);
    ::close(fd_);
    fd_ = -1;
    path_.clear();
}

} // namespace platform
