#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Every change the programs make to a file on disk passes through here: creating, writing,
// truncating, syncing, renaming and removing tables, archives, project texts and exports. That
// makes it the one place where tests can make the disk misbehave: the N-th step fails as a full
// disk or an I/O error would, or every step from the N-th on is refused, which leaves the disk
// exactly as a process killed at that step would have left it.
//
// Paths here are native (UTF-8, "/"); the callers resolve the core's CP1252 names first. Every
// result is 0 or the errno value the step failed with.
namespace platform {

enum class FileStep : unsigned { Create = 1, Write = 2, Truncate = 4, Sync = 8, Rename = 16, Remove = 32 };

constexpr unsigned kEveryFileStep = 63;

// The test seam: asked before every step, it lets the step run (0) or names the errno it fails with.
class FileFaults {
public:
    virtual ~FileFaults() = default;
    virtual int Before(FileStep step, std::string_view nativePath) = 0;
};

// Installs the seam (nullptr: the disk as it is) and returns the one installed before.
FileFaults* SetFileFaults(FileFaults* faults);

// A plan for tests: counts the steps and fails some of them.
class FaultPlan : public FileFaults {
public:
    int Before(FileStep step, std::string_view nativePath) override;

    // The n-th counted step (1-based) of the given kinds fails once with `err`.
    void FailAt(int n, int err, unsigned kinds = kEveryFileStep);
    // Every step of the given kinds from the n-th counted one on fails with `err`.
    void FailFrom(int n, int err, unsigned kinds = kEveryFileStep);
    // Every step of any kind from the n-th on is refused: nothing more reaches the disk.
    void CrashAt(int n);
    // Only steps on files whose native path contains this text are counted and failed.
    void OnlyFilesContaining(std::string text) { filter_ = std::move(text); }

    // Steps counted so far (of the kinds being failed, on the files being watched).
    int Steps() const { return steps_; }
    // Whether a step has been failed or refused.
    bool Struck() const { return struck_; }

private:
    int steps_ = 0;
    int at_ = 0;
    int err_ = 0;
    unsigned kinds_ = kEveryFileStep;
    bool once_ = true;
    bool struck_ = false;
    std::string filter_;
};

// Installs a plan for the length of a scope (a test).
class ScopedFileFaults {
public:
    explicit ScopedFileFaults(FileFaults& faults) : previous_(SetFileFaults(&faults)) {}
    ~ScopedFileFaults() { SetFileFaults(previous_); }
    ScopedFileFaults(const ScopedFileFaults&) = delete;
    ScopedFileFaults& operator=(const ScopedFileFaults&) = delete;

private:
    FileFaults* previous_;
};

// The system calls behind the seam. A short write counts as a full disk (ENOSPC).
int OpenFile(const std::string& nativePath, int flags, mode_t mode, int& fd);
int WriteFileAt(int fd, uint64_t offset, const void* data, size_t count, std::string_view nativePath);
// The next bytes of a file written in pieces, after WriteFileAt has written its first: the writing
// of one file is one step of the seam, however many pieces it takes.
int WriteMoreAt(int fd, uint64_t offset, const void* data, size_t count);
int TruncateFile(int fd, uint64_t size, std::string_view nativePath);
int SyncFile(int fd, std::string_view nativePath);
// Renames and then syncs the folder of the new name, so that the rename survives a power cut.
int RenameFile(const std::string& fromNative, const std::string& toNative);
// Renames without syncing the folder, for a caller that syncs it (SyncFolderOf) before anything
// relies on the new name: until then a power cut may leave either name in place.
int RenameFileUnsynced(const std::string& fromNative, const std::string& toNative);
// Removing a file that is not there is no failure.
int RemoveFile(const std::string& nativePath);
int SyncFolderOf(const std::string& nativePath);
// The folder SyncFolderOf syncs for a path: the path up to its last separator ("." for a bare name).
std::string FolderOf(const std::string& nativePath);
// Freeing the blocks of a large file can take milliseconds per megabyte on some disks. A caller
// about to remove a file, or to rename another over it, keeps it open here first: its name goes at
// once, and its blocks are freed only when it is let go, once the user no longer waits
// (LetGoKeptFiles). A power cut in between loses nothing: the file has no name by then, and the
// file system frees it when it mounts. At most kMostKeptFiles are kept; a newer one lets the
// oldest go at once. A file that cannot be opened is simply not kept.
constexpr std::size_t kMostKeptFiles = 32;
void KeepUntilLetGo(const std::string& nativePath);
void LetGoKeptFiles();
std::size_t KeptFiles();
// Makes what has been written to a file durable, whoever wrote it (a file that is not there is a
// failure).
int SyncPath(const std::string& nativePath);
// Starts writing to the disk what has been written to a file so far, without waiting for it: the
// sync that later makes a large file durable then waits only for what came after. Durability is
// the sync's business alone, so this is no step of the seam and cannot fail.
void StartWriteback(int fd);
// StartWriteback for a file named by its path, whoever wrote it; a file that cannot be opened is
// left to its sync.
void StartWritebackOf(const std::string& nativePath);
// SyncPath for several files at once, which the file system commits together rather than one
// after another; a folder among them is synced as SyncFolderOf syncs it, so that the names given
// in it are confirmed with the files. The first failure in the order given is the result, and
// `failed` its index (the number of files when none failed); a file that cannot be opened, or whose
// sync the fault seam fails, stops the files after it from being synced.
//
// `whileSyncing`, when given, is done by the calling thread while the disk confirms the files,
// rather than after: it runs once, and not at all when a file cannot be opened; it must not throw.
int SyncPaths(const std::vector<std::string>& nativePaths, std::size_t& failed,
    const std::function<void()>& whileSyncing = {});

// New versions of several files made durable together, each put in its file's place only once it
// is on the disk. A virtual table committed with a batch (written for a caller that syncs it)
// hands its complete new version to the batch instead of syncing and renaming it on its own:
// Complete then syncs every new version at once, with the other files the caller names, and
// renames each over its file. A batch that ends without completing removes the new versions it
// still holds and tells their writers, whose files stay as they were.
class DurableReplacements {
public:
    DurableReplacements() = default;
    ~DurableReplacements();
    DurableReplacements(const DurableReplacements&) = delete;
    DurableReplacements& operator=(const DurableReplacements&) = delete;

    // `temporaryNative`, complete and closed, is to replace `targetNative`; `kept` runs if it never
    // does. A temporary file handed over again stays one replacement: it holds its newest content.
    void Add(std::string temporaryNative, std::string targetNative, std::function<void()> kept);
    // Syncs every new version and every file of `others` at once (a file being replaced is synced
    // as its new version), then renames the new versions over their files without syncing their
    // folders: the caller syncs those before relying on the new names. The first failure is the
    // result, and `failed` the file it concerns (the replaced file for a new version).
    // `whileSyncing` is done while the disk confirms the files, as SyncPaths does it.
    int Complete(const std::vector<std::string>& others, std::string& failed,
        const std::function<void()>& whileSyncing = {});

private:
    struct Replacement {
        std::string temporary;
        std::string target;
        std::function<void()> kept;
    };
    std::vector<Replacement> pending_;
};

// The temporary files of this seam are named "<target>.~XXXXXX", with six random letters: a new
// such name for a target (a path in any encoding, the suffix is ASCII), and whether a file name
// is one of them for the given target name (file names only, no folders).
std::string TemporaryNameFor(std::string_view target);
bool IsTemporaryFor(std::string_view fileName, std::string_view targetFileName);

// A new version of a file, written beside it and put in its place only when complete: until
// Commit() succeeds the old file stays untouched; a temporary file never outlives the object.
class AtomicFile {
public:
    explicit AtomicFile(std::string nativeTarget);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file beside the target.
    int Open();
    int Write(const void* data, size_t count);
    int Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
    // Syncs, closes and renames the temporary file over the target, then syncs the folder.
    int Commit();
    // Drops the temporary file; the target stays as it was.
    void Discard();

    const std::string& Target() const { return target_; }

private:
    std::string target_;
    std::string temporary_;
    int fd_ = -1;
    uint64_t written_ = 0;
};

// The file's bytes, read whole in one call at the size it has now; false when it cannot be opened
// or read.
bool ReadWholeFile(const std::string& nativePath, std::string& bytes);
// The whole content of a file replaced at once, as AtomicFile does it.
int ReplaceFile(const std::string& nativeTarget, std::string_view bytes);
// The file created, or emptied, and written with these bytes where it lies, and not synced: for a
// file no one relies on until its caller has made it durable (several of them synced together).
// A file left half-written by a failure is removed.
int WriteWholeFile(const std::string& nativeTarget, std::string_view bytes);

// What an errno value means to the user, in Spanish, for messages such as
// "No se pudo grabar X: el disco está lleno".
std::string FileErrorText(int err);
// What the user can do about it, in Spanish, as a sentence ("Libere espacio en el disco y vuelva
// a intentarlo.").
std::string FileErrorAdvice(int err);
// "<failure>: <FileErrorText>. <FileErrorAdvice>", for a failure told as "No se pudo grabar X".
std::string FileFailureText(std::string_view failure, int err);

} // namespace platform
