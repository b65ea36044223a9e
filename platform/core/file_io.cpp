/*
 * Gives the program's file operations as functions that return 0 or an errno value, and builds
 * safe replacement of files on top of them. Steps that create, write, truncate, sync, rename or
 * remove first ask an installable fault object, which can make them fail without touching the
 * disk. A replacement is written to a temporary file beside its target, synced, and then renamed
 * over it, so a reader finds either the old content or the new. AtomicFile does this for one file;
 * DurableReplacements syncs a group together before renaming any of them.
 */
#include "platform/core/file_io.h"

#include "platform/core/parallel_jobs.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <deque>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace platform {

namespace {

// Not owned here: an installed object must live until another pointer takes its place.
std::atomic<FileFaults*> gFaults{nullptr};

// A result other than 0 is an errno value that the caller returns instead of making its system
// call.
int seam(FileStep step, std::string_view nativePath)
{
    FileFaults* faults = gFaults.load();
    return faults ? faults->Before(step, nativePath) : 0;
}

} // namespace

// "/a/b" gives "/a" and "b" gives ".". "/b" needs its own case, since cutting before the slash
// would leave an empty path.
std::string FolderOf(const std::string& nativePath)
{
    const auto slash = nativePath.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : nativePath.substr(0, slash);
}

namespace {

// The mark and the letter count are shared by TemporaryNameFor and IsTemporaryFor; files left
// under an earlier scheme would no longer be recognized.
constexpr std::string_view kTemporaryMark = ".~";
constexpr std::size_t kTemporaryLetters = 6;

std::string randomLetters()
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937 generator{std::random_device{}()};
    // The bounds are inclusive and sizeof counts the closing NUL: 62 characters give 63, so the
    // last index is 61.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof letters - 2);
    std::string s;
    for (std::size_t i = 0; i < kTemporaryLetters; ++i)
        s += letters[pick(generator)];
    return s;
}

// Asks the seam, then opens the file to sync it: the descriptor, or -1 with the error in `err`.
int openToSync(const std::string& nativePath, int& err)
{
    err = seam(FileStep::Sync, nativePath);
    if (err)
        return -1;
    const int fd = ::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        err = errno;
    return fd;
}

bool isFolder(int fd)
{
    struct stat seen {};
    return ::fstat(fd, &seen) == 0 && S_ISDIR(seen.st_mode);
}

// Some file systems cannot sync a folder: its entries are then as durable as they get.
int syncDescriptor(int fd)
{
    if (::fsync(fd) == 0)
        return 0;
    // Taken before isFolder, whose fstat may overwrite errno. EINVAL is forgiven for folders only;
    // on a file it is still an error.
    const int err = errno;
    return err == EINVAL && isFolder(fd) ? 0 : err;
}

} // namespace

// Returns the object that was installed before, so that a caller can put it back.
FileFaults* SetFileFaults(FileFaults* faults)
{
    return gFaults.exchange(faults);
}

// Counts only the steps that pass both the kind mask and the path filter, and goes on counting
// when no failure is planned. With at_ at 3, FailAt strikes the third matching step alone,
// FailFrom the third and all later ones.
int FaultPlan::Before(FileStep step, std::string_view nativePath)
{
    if ((kinds_ & static_cast<unsigned>(step)) == 0)
        return 0;
    if (!filter_.empty() && nativePath.find(filter_) == std::string_view::npos)
        return 0;
    ++steps_;
    if (at_ == 0 || steps_ < at_ || (once_ && steps_ != at_))
        return 0;
    struck_ = true;
    return err_;
}

// The count of steps already seen is not reset, so n is measured from the first step this plan
// counted, not from this call.
void FaultPlan::FailAt(int n, int err, unsigned kinds)
{
    at_ = n;
    err_ = err;
    kinds_ = kinds;
    once_ = true;
}

void FaultPlan::FailFrom(int n, int err, unsigned kinds)
{
    at_ = n;
    err_ = err;
    kinds_ = kinds;
    once_ = false;
}

// Removals fail too from that step on, so temporaries stay on disk as they would after a real
// crash.
void FaultPlan::CrashAt(int n)
{
    FailFrom(n, EIO, kEveryFileStep);
}

// Only opens that create or truncate ask the fault object; plain opens go straight to the system.
// On failure fd is -1.
int OpenFile(const std::string& nativePath, int flags, mode_t mode, int& fd)
{
    fd = -1;
    if ((flags & (O_CREAT | O_TRUNC)) != 0)
        if (int err = seam(FileStep::Create, nativePath))
            return err;
    for (;;) {
        fd = ::open(nativePath.c_str(), flags | O_CLOEXEC, mode);
        if (fd >= 0)
            return 0;
        if (errno != EINTR)
            return errno;
    }
}

// Counts as one write step, however many system calls the data takes.
int WriteFileAt(int fd, uint64_t offset, const void* data, size_t count, std::string_view nativePath)
{
    if (int err = seam(FileStep::Write, nativePath))
        return err;
    return WriteMoreAt(fd, offset, data, count);
}

// Continues after short writes: if 4096 of 10000 bytes are taken, the next call writes 5904 at
// offset + 4096. The fault object is not asked here.
int WriteMoreAt(int fd, uint64_t offset, const void* data, size_t count)
{
    const auto* in = static_cast<const char*>(data);
    size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pwrite(fd, in + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // No progress and no error would repeat forever, so it is reported as a full disk.
        if (n == 0)
            return ENOSPC;
        done += static_cast<size_t>(n);
    }
    return 0;
}

int TruncateFile(int fd, uint64_t size, std::string_view nativePath)
{
    if (int err = seam(FileStep::Truncate, nativePath))
        return err;
    return ::ftruncate(fd, static_cast<off_t>(size)) == 0 ? 0 : errno;
}

int SyncFile(int fd, std::string_view nativePath)
{
    if (int err = seam(FileStep::Sync, nativePath))
        return err;
    return ::fsync(fd) == 0 ? 0 : errno;
}

// Makes a creation or rename in that folder durable. The fault object sees the folder's path, not
// the file's, which matters to a path filter.
int SyncFolderOf(const std::string& nativePath)
{
    const std::string folder = FolderOf(nativePath);
    if (int err = seam(FileStep::Sync, folder))
        return err;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int result = syncDescriptor(fd);
    ::close(fd);
    return result;
}

int SyncPath(const std::string& nativePath)
{
    int err = 0;
    const int fd = openToSync(nativePath, err);
    if (fd < 0)
        return err;
    const int result = syncDescriptor(fd);
    ::close(fd);
    return result;
}

// Only starts the writing of the whole file (offset 0, length 0 reaches to its end). Nothing is
// durable until a sync follows.
void StartWriteback(int fd)
{
    // Where the system cannot start it early, the sync does all the writing as before.
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
}

void StartWritebackOf(const std::string& nativePath)
{
    const int fd = ::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    StartWriteback(fd);
    ::close(fd);
}

// Opens every path before syncing any, so a path that cannot be opened ends the call with nothing
// synced and whileSyncing not run. All descriptors are open at once. On an error `failed` is the
// index of the path at fault; on success it equals the number of paths.
int SyncPaths(const std::vector<std::string>& nativePaths, std::size_t& failed,
    const std::function<void()>& whileSyncing)
{
    std::vector<int> fds;
    const auto closeAll = [&fds] {
        for (int fd : fds)
            ::close(fd);
    };
    for (failed = 0; failed < nativePaths.size(); ++failed) {
        int err = 0;
        const int fd = openToSync(nativePaths[failed], err);
        if (fd < 0) {
            closeAll();
            return err;
        }
        fds.push_back(fd);
    }
    // Syncs asked for together are committed together: one after another, each would wait for a
    // commit of its own.
    std::vector<int> results(fds.size(), 0);
    // Each job writes only its own element of results, so no lock is needed.
    const auto sync = [&fds, &results](std::size_t i) { results[i] = syncDescriptor(fds[i]); };
    if (whileSyncing) {
        RunAlongside(fds.size(), sync, whileSyncing);
    } else {
        RunAtOnce(fds.size(), sync);
    }
    closeAll();
    // The first failure in list order is reported, whichever sync failed first in time.
    for (failed = 0; failed < results.size(); ++failed)
        if (results[failed] != 0)
            return results[failed];
    return 0;
}

// What is still pending was never renamed: its temporary is deleted and its callback told that the
// target keeps its old content.
DurableReplacements::~DurableReplacements()
{
    for (Replacement& r : pending_) {
        RemoveFile(r.temporary);
        if (r.kept)
            r.kept();
    }
}

// A temporary already listed is ignored, along with the new target and callback; a second rename
// of it would find no file.
void DurableReplacements::Add(std::string temporaryNative, std::string targetNative, std::function<void()> kept)
{
    for (const Replacement& r : pending_)
        if (r.temporary == temporaryNative)
            return;
    pending_.push_back({std::move(temporaryNative), std::move(targetNative), std::move(kept)});
}

// No rename starts until every sync has succeeded, so a target name never leads to unsynced
// content. The folders are not synced here, so the renames themselves are not yet durable.
int DurableReplacements::Complete(const std::vector<std::string>& others, std::string& failed,
    const std::function<void()>& whileSyncing)
{
    std::vector<std::string> paths;
    for (const Replacement& r : pending_)
        paths.push_back(r.temporary);
    // Another file that is also a target is left out: its present content is about to be replaced.
    const auto replaced = [this](const std::string& path) {
        return std::any_of(pending_.begin(), pending_.end(), [&](const Replacement& r) { return r.target == path; });
    };
    for (const std::string& other : others)
        if (!replaced(other))
            paths.push_back(other);
    std::size_t index = 0;
    if (int err = SyncPaths(paths, index, whileSyncing)) {
        // Temporaries come first in paths, in the order of pending_. With two pending, index 1
        // names the second target and index 2 the first of the others.
        failed = index < pending_.size() ? pending_[index].target : paths[index];
        return err;
    }
    std::size_t renamed = 0;
    int err = 0;
    for (; renamed < pending_.size(); ++renamed) {
        err = RenameFileUnsynced(pending_[renamed].temporary, pending_[renamed].target);
        if (err) {
            failed = pending_[renamed].target;
            break;
        }
    }
    // Renamed entries leave without their callback. If the second of three fails, renamed is 1 and
    // the last two stay for the destructor.
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(renamed));
    return err;
}

int RenameFileUnsynced(const std::string& fromNative, const std::string& toNative)
{
    if (int err = seam(FileStep::Rename, toNative))
        return err;
    return ::rename(fromNative.c_str(), toNative.c_str()) == 0 ? 0 : errno;
}

// An error can also come from the folder sync, when the target has already been replaced.
int RenameFile(const std::string& fromNative, const std::string& toNative)
{
    if (int err = RenameFileUnsynced(fromNative, toNative))
        return err;
    return SyncFolderOf(toNative);
}

namespace {

std::mutex gKeptLock;
// Open descriptors, oldest first, guarded by gKeptLock.
std::deque<int> gKept;

} // namespace

// While a descriptor is open, the system does not free the storage of a file that is removed or
// replaced; that work waits for the last close. A file that cannot be opened is simply not kept.
void KeepUntilLetGo(const std::string& nativePath)
{
    const int fd = ::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    // Closed after the lock is released, since a last close may have to free a large file while
    // other threads wait.
    int oldest = -1;
    {
        std::lock_guard<std::mutex> l(gKeptLock);
        gKept.push_back(fd);
        if (gKept.size() > kMostKeptFiles) {
            oldest = gKept.front();
            gKept.pop_front();
        }
    }
    if (oldest >= 0)
        ::close(oldest);
}

void LetGoKeptFiles()
{
    std::deque<int> kept;
    {
        std::lock_guard<std::mutex> l(gKeptLock);
        kept.swap(gKept);
    }
    for (int fd : kept)
        ::close(fd);
}

std::size_t KeptFiles()
{
    std::lock_guard<std::mutex> l(gKeptLock);
    return gKept.size();
}

// A file that is already gone counts as removed, so cleaning up twice is no error.
int RemoveFile(const std::string& nativePath)
{
    if (int err = seam(FileStep::Remove, nativePath))
        return err;
    return ::unlink(nativePath.c_str()) == 0 || errno == ENOENT ? 0 : errno;
}

// "a.db" becomes "a.db.~" and six random characters. The name stays in the target's folder,
// because a rename cannot cross file systems.
std::string TemporaryNameFor(std::string_view target)
{
    return std::string(target) + std::string(kTemporaryMark) + randomLetters();
}

// Checks length, target name and mark, but not which six characters follow. For "a.db" the prefix
// is 6 long, so a match has 12 characters.
bool IsTemporaryFor(std::string_view fileName, std::string_view targetFileName)
{
    const std::size_t prefix = targetFileName.size() + kTemporaryMark.size();
    return fileName.size() == prefix + kTemporaryLetters && fileName.substr(0, targetFileName.size()) == targetFileName
           && fileName.substr(targetFileName.size(), kTemporaryMark.size()) == kTemporaryMark;
}

AtomicFile::AtomicFile(std::string nativeTarget) : target_(std::move(nativeTarget)) {}

AtomicFile::~AtomicFile()
{
    Discard();
}

// Drops any unfinished version first, so one object can be used again.
int AtomicFile::Open()
{
    Discard();
    // A rename would replace a file its owner made read-only: it is refused as writing into it
    // would be. A new version keeps the permissions of the file it replaces; a new file is
    // created like any other (the umask decides).
    struct stat actual {};
    const bool existe = ::stat(target_.c_str(), &actual) == 0 && S_ISREG(actual.st_mode);
    if (existe && (actual.st_mode & 0222) == 0)
        return EPERM;
    // O_EXCL refuses a name already in use; another is then drawn instead of writing into someone
    // else's file.
    for (;;) {
        temporary_ = TemporaryNameFor(target_);
        const int err = OpenFile(temporary_, O_WRONLY | O_CREAT | O_EXCL, 0666, fd_);
        if (err == EEXIST)
            continue;
        if (err)
            temporary_.clear();
        else if (existe && ::fchmod(fd_, actual.st_mode & 07777) != 0) {
            // Saved before Discard, whose own system calls may change errno.
            const int fallo = errno;
            Discard();
            return fallo;
        }
        return err;
    }
}

// Appends at written_, which moves only on success: after a failed write, the next one starts at
// the same offset.
int AtomicFile::Write(const void* data, size_t count)
{
    if (fd_ < 0)
        return EBADF;
    const int err = WriteFileAt(fd_, written_, data, count, temporary_);
    if (!err)
        written_ += count;
    return err;
}

// The order matters: syncing before the rename keeps a crash from leaving the target's name on
// incomplete data. The first error is the one returned.
int AtomicFile::Commit()
{
    if (fd_ < 0)
        return EBADF;
    int err = SyncFile(fd_, temporary_);
    if (::close(fd_) != 0 && !err)
        err = errno;
    // Cleared even when close failed, so that Discard does not close the same number again.
    fd_ = -1;
    if (!err)
        err = RenameFile(temporary_, target_);
    if (err) {
        Discard();
        return err;
    }
    temporary_.clear();
    written_ = 0;
    return 0;
}

// Can be called in any state; after a successful Commit there is nothing left for it to do.
void AtomicFile::Discard()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty())
        RemoveFile(temporary_);
    temporary_.clear();
    written_ = 0;
}

// On an early return the destructor of file removes the temporary, and the target is left as it
// was.
int ReplaceFile(const std::string& nativeTarget, std::string_view bytes)
{
    AtomicFile file(nativeTarget);
    if (int err = file.Open())
        return err;
    if (int err = file.Write(bytes))
        return err;
    return file.Commit();
}

// Opening at the end makes tellg give the size. If the file shrinks before the read, bytes is cut
// to what arrived and the result is still true.
bool ReadWholeFile(const std::string& nativePath, std::string& bytes)
{
    std::ifstream in(nativePath, std::ios::binary | std::ios::ate);
    if (!in)
        return false;
    const std::streamoff size = in.tellg();
    if (size < 0 || !in.seekg(0))
        return false;
    bytes.resize(static_cast<std::size_t>(size));
    in.read(bytes.data(), size);
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return !in.bad();
}

// Writes straight into the target, without a temporary or a sync. The old content is lost at the
// open, and a failed write removes the file; ReplaceFile is the one that preserves it.
int WriteWholeFile(const std::string& nativeTarget, std::string_view bytes)
{
    int fd = -1;
    int err = OpenFile(nativeTarget, O_WRONLY | O_CREAT | O_TRUNC, 0644, fd);
    if (err)
        return err;
    err = WriteFileAt(fd, 0, bytes.data(), bytes.size(), nativeTarget);
    if (::close(fd) != 0 && !err)
        err = errno;
    if (err)
        RemoveFile(nativeTarget);
    return err;
}

// Accented letters are single CP1252 bytes. A hex escape takes in every hex digit after it, so a
// text with a letter from a to f there must be split into two literals.
std::string FileErrorText(int err)
{
    switch (err) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return "el disco est\xE1 lleno";
    case EACCES:
        return "no hay permiso para escribir en la carpeta";
    // Matches AtomicFile::Open, which returns EPERM for a target without any write permission.
    case EPERM:
        return "el archivo es de s\xF3lo lectura";
    case EROFS:
        return "la carpeta es de s\xF3lo lectura";
    case ENOENT:
    case ENOTDIR:
        return "la carpeta no existe";
    case EISDIR:
        return "en su lugar hay una carpeta";
    case EIO:
        return "error de entrada/salida del disco";
    default:
        return "error del sistema " + std::to_string(err);
    }
}

// Grouped by remedy, not by cause: EROFS shares its advice with EACCES, and EIO takes the default.
std::string FileErrorAdvice(int err)
{
    switch (err) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return "Libere espacio en el disco y vuelva a intentarlo.";
    case EPERM:
        return "Quite la marca de s\xF3lo lectura del archivo o gu\xE1rdelo con otro nombre, y vuelva a intentarlo.";
    case EACCES:
    case EROFS:
        return "Elija una carpeta en la que pueda escribir o cambie los permisos de \xE9sta, y vuelva a intentarlo.";
    case ENOENT:
    case ENOTDIR:
        return "Compruebe que la carpeta existe y vuelva a intentarlo.";
    case EISDIR:
        return "Cambie el nombre de esa carpeta o elija otro nombre, y vuelva a intentarlo.";
    default:
        return "Compruebe el disco y vuelva a intentarlo.";
    }
}

// The failure text comes without a final period: "X" with ENOENT gives "X: la carpeta no existe.
// Compruebe que la carpeta existe y vuelva a intentarlo."
std::string FileFailureText(std::string_view failure, int err)
{
    return std::string(failure) + ": " + FileErrorText(err) + ". " + FileErrorAdvice(err);
}

} // namespace platform
