#include "platform/core/file_lock.h"

#include "platform/core/file_io.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

namespace fs = std::filesystem;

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

// Who holds the lock is told, not guarded: a text that cannot be written leaves the file empty.
void writeHolder(int fd, std::string_view holder, const std::string& nativePath)
{
    if (TruncateFile(fd, 0, nativePath) != 0 || holder.empty())
        return;
    if (WriteFileAt(fd, 0, holder.data(), holder.size(), nativePath) != 0)
        TruncateFile(fd, 0, nativePath);
}

constexpr std::size_t kRandomPart = 6;

// Holds a folder for as long as the descriptor stays open: a second hold on it fails.
bool holdFolder(int fd)
{
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

// A name of the temporary folder that is one of ours.
bool privateFolderName(std::string_view name, std::string_view prefix)
{
    return name.size() == prefix.size() + kRandomPart && name.substr(0, prefix.size()) == prefix;
}

// Whether the entry at `path` is a real folder (no link) of this user.
bool realFolderOfOurs(const std::string& path, struct stat& seen)
{
    return ::lstat(path.c_str(), &seen) == 0 && S_ISDIR(seen.st_mode) && seen.st_uid == ::geteuid();
}

// Removes the folder at `path` if it is still the one looked at (`seen`) and nobody's now.
bool removeIfAbandoned(const std::string& path, const struct stat& seen)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat opened {};
    bool removed = false;
    if (::fstat(fd, &opened) == 0 && opened.st_dev == seen.st_dev && opened.st_ino == seen.st_ino && holdFolder(fd)) {
        std::error_code removing;
        fs::remove_all(path, removing);
        removed = !removing;
    }
    ::close(fd);
    return removed;
}

} // namespace

int LockFile::Take(const std::string& nativePath, std::string_view holder)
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
            writeHolder(fd, holder, nativePath);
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

std::string LockFile::Holder(const std::string& nativePath)
{
    std::ifstream in(nativePath, std::ios::binary);
    std::array<char, 4096> bytes{};
    in.read(bytes.data(), bytes.size());
    return std::string(bytes.data(), static_cast<std::size_t>(in.gcount()));
}

int PrivateFolder::Create(std::string_view prefix)
{
    Remove();
    std::error_code ec;
    const fs::path temporary = fs::temp_directory_path(ec);
    if (ec)
        return ec.value();
    // Made under a name no one looks for, held, and only then given its name: a folder of ours
    // bears that name only while held.
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::string staging = (temporary / ("~" + std::string(prefix) + std::string(kRandomPart, 'X'))).string();
        if (!::mkdtemp(staging.data()))
            return errno;
        const int fd = ::open(staging.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0 || !holdFolder(fd)) {
            const int err = fd < 0 ? errno : EWOULDBLOCK;
            if (fd >= 0)
                ::close(fd);
            ::rmdir(staging.c_str());
            return err;
        }
        const std::string named =
            (temporary / (std::string(prefix) + staging.substr(staging.size() - kRandomPart))).string();
        if (::renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, named.c_str(), RENAME_NOREPLACE) == 0) {
            fd_ = fd;
            path_ = named;
            return 0;
        }
        const int err = errno;
        ::close(fd);
        ::rmdir(staging.c_str());
        if (err != EEXIST)
            return err;
    }
    return EEXIST;
}

void PrivateFolder::Remove()
{
    if (fd_ < 0)
        return;
    std::error_code ec;
    fs::remove_all(path_, ec);
    ::close(fd_);
    fd_ = -1;
    path_.clear();
}

int PrivateFolder::RemoveAbandoned(std::string_view prefix)
{
    std::error_code ec;
    const fs::path temporary = fs::temp_directory_path(ec);
    if (ec)
        return 0;
    // Every opening of a project looks through the whole temporary folder, which holds many
    // entries of other programs: each name is compared where it lies, and only one of ours is
    // made a path.
    DIR* entries = ::opendir(temporary.c_str());
    if (!entries)
        return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(entries)) {
        const std::string_view name(entry->d_name);
        if (!privateFolderName(name, prefix))
            continue;
        const std::string path = (temporary / name).string();
        struct stat seen {};
        if (realFolderOfOurs(path, seen) && removeIfAbandoned(path, seen))
            ++removed;
    }
    ::closedir(entries);
    return removed;
}

} // namespace platform
