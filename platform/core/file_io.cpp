#include "platform/core/file_io.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <random>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

std::atomic<FileFaults*> gFaults{nullptr};

int seam(FileStep step, std::string_view nativePath)
{
    FileFaults* faults = gFaults.load();
    return faults ? faults->Before(step, nativePath) : 0;
}

std::string folderOf(const std::string& nativePath)
{
    const auto slash = nativePath.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : nativePath.substr(0, slash);
}

constexpr std::string_view kTemporaryMark = ".~";
constexpr std::size_t kTemporaryLetters = 6;

std::string randomLetters()
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937 generator{std::random_device{}()};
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

int syncDescriptor(int fd)
{
    return ::fsync(fd) == 0 ? 0 : errno;
}

// The threads that wait for the syncs of one wave wait for the next one too: starting a thread per
// file every time a project's state is stored costs more than a sync with little left to write.
class SyncThreads {
public:
    // Never destroyed: the threads wait for work until the process ends.
    static SyncThreads& Shared()
    {
        static SyncThreads& threads = *new SyncThreads;
        return threads;
    }

    // Runs job(0) to job(count - 1) at once, on the calling thread and on waiting threads; the jobs
    // no thread is free for (none can be started) run on the calling thread, one after another.
    void RunAll(std::size_t count, const std::function<void(std::size_t)>& job)
    {
        auto wave = std::make_shared<Wave>(count, job);
        // A forked process has none of its parent's threads: it syncs on its own.
        if (count > 1 && owner_ == ::getpid()) {
            {
                std::lock_guard lock(mutex_);
                reserve(count - 1);
                for (std::size_t i = 1; i < count; ++i)
                    queue_.push_back(wave);
            }
            wake_.notify_all();
        }
        wave->Help();
        std::unique_lock lock(wave->mutex);
        wave->finished.wait(lock, [&] { return wave->done == count; });
    }

private:
    struct Wave {
        Wave(std::size_t count, const std::function<void(std::size_t)>& job) : count(count), job(job) {}
        // Takes the jobs nobody has taken yet, one at a time.
        void Help()
        {
            for (std::size_t i = next++; i < count; i = next++) {
                job(i);
                std::lock_guard lock(mutex);
                if (++done == count)
                    finished.notify_all();
            }
        }
        const std::size_t count;
        const std::function<void(std::size_t)>& job;
        std::atomic<std::size_t> next{0};
        std::mutex mutex;
        std::condition_variable finished;
        std::size_t done = 0;
    };

    // As many threads as jobs wait, `wanted` more included, as far as the system gives threads. A
    // thread still on its way back from the wave before counts: taking it for busy would start a
    // new thread for nearly every wave.
    void reserve(std::size_t wanted)
    {
        while (threads_.size() < std::min(queue_.size() + wanted, kMostThreads)) {
            try {
                threads_.emplace_back([this] { serve(); });
            } catch (const std::system_error&) {
                return;
            }
        }
    }

    void serve()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return !queue_.empty(); });
            std::shared_ptr<Wave> wave = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            wave->Help();
            wave.reset();
            lock.lock();
        }
    }

    static constexpr std::size_t kMostThreads = 64;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<Wave>> queue_;
    std::vector<std::thread> threads_;
    const pid_t owner_ = ::getpid();
};

} // namespace

FileFaults* SetFileFaults(FileFaults* faults)
{
    return gFaults.exchange(faults);
}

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

void FaultPlan::CrashAt(int n)
{
    FailFrom(n, EIO, kEveryFileStep);
}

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

int WriteFileAt(int fd, uint64_t offset, const void* data, size_t count, std::string_view nativePath)
{
    if (int err = seam(FileStep::Write, nativePath))
        return err;
    const auto* in = static_cast<const char*>(data);
    size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pwrite(fd, in + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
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

int SyncFolderOf(const std::string& nativePath)
{
    const std::string folder = folderOf(nativePath);
    if (int err = seam(FileStep::Sync, folder))
        return err;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    // Some file systems cannot sync a folder; the rename itself has been done.
    const int result = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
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

void StartWriteback(int fd)
{
    // Where the system cannot start it early, the sync does all the writing as before.
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
}

int SyncPaths(const std::vector<std::string>& nativePaths, std::size_t& failed)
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
    SyncThreads::Shared().RunAll(fds.size(), [&fds, &results](std::size_t i) { results[i] = syncDescriptor(fds[i]); });
    closeAll();
    for (failed = 0; failed < results.size(); ++failed)
        if (results[failed] != 0)
            return results[failed];
    return 0;
}

namespace {

thread_local DurableReplacements* tCurrentReplacements = nullptr;

} // namespace

DurableReplacements::DurableReplacements() : previous_(tCurrentReplacements)
{
    tCurrentReplacements = this;
}

DurableReplacements::~DurableReplacements()
{
    tCurrentReplacements = previous_;
    for (Replacement& r : pending_) {
        RemoveFile(r.temporary);
        if (r.kept)
            r.kept();
    }
}

DurableReplacements* DurableReplacements::Current()
{
    return tCurrentReplacements;
}

void DurableReplacements::Add(std::string temporaryNative, std::string targetNative, std::function<void()> kept)
{
    for (const Replacement& r : pending_)
        if (r.temporary == temporaryNative)
            return;
    pending_.push_back({std::move(temporaryNative), std::move(targetNative), std::move(kept)});
}

int DurableReplacements::Complete(const std::vector<std::string>& others, std::string& failed)
{
    std::vector<std::string> paths;
    for (const Replacement& r : pending_)
        paths.push_back(r.temporary);
    const auto replaced = [this](const std::string& path) {
        return std::any_of(pending_.begin(), pending_.end(), [&](const Replacement& r) { return r.target == path; });
    };
    for (const std::string& other : others)
        if (!replaced(other))
            paths.push_back(other);
    std::size_t index = 0;
    if (int err = SyncPaths(paths, index)) {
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
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(renamed));
    return err;
}

int RenameFileUnsynced(const std::string& fromNative, const std::string& toNative)
{
    if (int err = seam(FileStep::Rename, toNative))
        return err;
    return ::rename(fromNative.c_str(), toNative.c_str()) == 0 ? 0 : errno;
}

int RenameFile(const std::string& fromNative, const std::string& toNative)
{
    if (int err = RenameFileUnsynced(fromNative, toNative))
        return err;
    return SyncFolderOf(toNative);
}

int RemoveFile(const std::string& nativePath)
{
    if (int err = seam(FileStep::Remove, nativePath))
        return err;
    return ::unlink(nativePath.c_str()) == 0 || errno == ENOENT ? 0 : errno;
}

std::string TemporaryNameFor(std::string_view target)
{
    return std::string(target) + std::string(kTemporaryMark) + randomLetters();
}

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
    for (;;) {
        temporary_ = TemporaryNameFor(target_);
        const int err = OpenFile(temporary_, O_WRONLY | O_CREAT | O_EXCL, 0666, fd_);
        if (err == EEXIST)
            continue;
        if (err)
            temporary_.clear();
        else if (existe && ::fchmod(fd_, actual.st_mode & 07777) != 0) {
            const int fallo = errno;
            Discard();
            return fallo;
        }
        return err;
    }
}

int AtomicFile::Write(const void* data, size_t count)
{
    if (fd_ < 0)
        return EBADF;
    const int err = WriteFileAt(fd_, written_, data, count, temporary_);
    if (!err)
        written_ += count;
    return err;
}

int AtomicFile::Commit()
{
    if (fd_ < 0)
        return EBADF;
    int err = SyncFile(fd_, temporary_);
    if (::close(fd_) != 0 && !err)
        err = errno;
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

int ReplaceFile(const std::string& nativeTarget, std::string_view bytes)
{
    AtomicFile file(nativeTarget);
    if (int err = file.Open())
        return err;
    if (int err = file.Write(bytes))
        return err;
    return file.Commit();
}

std::string FileErrorText(int err)
{
    switch (err) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return "el disco est\xE1 lleno";
    case EACCES:
        return "no hay permiso para escribir en la carpeta";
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

std::string FileFailureText(std::string_view failure, int err)
{
    return std::string(failure) + ": " + FileErrorText(err) + ". " + FileErrorAdvice(err);
}

} // namespace platform
