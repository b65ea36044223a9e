/*
 * Looks for files, erases them, creates temporary ones and measures free disk space, turning
 * engine names into native paths before asking the system. Failures to erase or create go through
 * SetError, which may throw or end the program, so code after it runs only when it returns; the
 * two queries answer by their return value alone.
 */
#include "engine/dbf/tz_files.h"

#include "engine/dbf/tz_common.h"
#include "engine/dbf/tz_error.h"
#include "platform/core/dos_error.h"
#include "platform/core/file_io.h"
#include "platform/core/file_paths.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace tz {

namespace {

// The largest int32_t, also used as the cap in DiskFreeKB, so a failed query looks like a huge
// disk and not a full one.
constexpr int32_t kUnknownFreeSpace = 2147483647;

} // namespace

bool FileExists(std::string_view name)
{
    if (platform::hasWildcards(name))
        return !platform::listMatching(name).empty();
    // The name as given is looked at first: resolving it looks at every folder on its way. A name
    // that resolves to itself has just been looked for.
    struct stat st {};
    const std::string native = platform::toNativePath(name);
    if (stat(native.c_str(), &st) == 0)
        return !S_ISDIR(st.st_mode);
    // Only a missing name is worth resolving; any other failure, such as a denied folder, counts
    // as not existing.
    if (errno != ENOENT)
        return false;
    const std::string resolved = platform::resolvePath(name);
    return resolved != native && stat(resolved.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

void EraseFiles(std::string_view pattern)
{
    TzErrorCode = 0;
    if (!platform::hasWildcards(pattern)) {
        const std::string native = platform::resolvePath(pattern);
        struct stat st {};
        // lstat looks at a symbolic link itself, so a link whose target is gone can still be
        // erased.
        const int err = lstat(native.c_str(), &st) != 0 ? errno : platform::RemoveFile(native);
        if (err)
            SetError(platform::dosErrorFromErrno(err), "Error erasing " + std::string(pattern));
        return;
    }
    std::string full = FullFileName(pattern);
    auto files = platform::listMatching(full);
    if (files.empty()) {
        // As the failed directory search left it: a number without a message or a handler.
        TzErrorCode = platform::DosFileNotFound;
        return;
    }
    int failed = 0;
    for (const auto& file : files)
        if (platform::RemoveFile(platform::toNativePath(file)) != 0)
            ++failed;
    // One error covers the whole pattern: if 2 of 5 files fail, the other 3 are already gone.
    if (failed > 0)
        SetError(platform::DosAccessDenied,
                 "Could not erase " + std::to_string(failed) + " files like " + platform::displayPath(full));
}

std::string UniqueFilename()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = tmp && *tmp ? tmp : "/tmp";
    std::string name = folder + "/TZPXXXXXX.TMP";
    // Creates the file, which reserves the name, and fills in the X's in place; 4 is the length of
    // ".TMP". The empty file remains for the caller.
    int fd = mkstemps(name.data(), 4);
    if (fd < 0) {
        SetError(platform::dosErrorFromErrno(errno), "Error requesting unique file name [UniqueFilename]");
        return {};
    }
    close(fd);
    return platform::fromNativePath(name);
}

int32_t DiskFreeKB(std::string_view path)
{
    std::string native = path.empty() ? std::string(".") : platform::resolvePath(path);
    struct statvfs fs {};
    if (statvfs(native.c_str(), &fs) != 0)
        return kUnknownFreeSpace;
    // Widened before multiplying to avoid overflow: 1000 blocks of 4096 bytes give 4000 KB.
    unsigned long long kb = static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize / 1024;
    return static_cast<int32_t>(std::min<unsigned long long>(kb, kUnknownFreeSpace));
}

} // namespace tz
