#include "platform/core/zip_engine.h"

#include "platform/core/code_page.h"
#include "platform/core/crc32.h"
#include "platform/core/file_io.h"
#include "platform/core/file_paths.h"
#include "platform/core/parallel_jobs.h"

#include <libdeflate.h>
#include <zip.h>
#include <zlib.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

namespace {

std::string ansiName(const fs::path& path) { return fromNativePath(path.string()); }

// Codes of the engine's own messages.
constexpr int32_t kMsgCannotOpenArchive = 10;
constexpr int32_t kMsgCannotAddFile = 11;
constexpr int32_t kMsgCannotWriteArchive = 12;
constexpr int32_t kMsgCannotReadEntry = 13;
constexpr int32_t kMsgCannotWriteFile = 14;
constexpr int32_t kMsgUnsafeEntryName = 15;
constexpr int32_t kMsgStopped = 16;

class Reporter {
public:
    explicit Reporter(const ZipEngineCallback& callback) : callback_(callback) {}

    bool stopped() const { return stopped_; }

    void send(ZipAction action, int32_t code, int64_t size, std::string text)
    {
        if (!callback_)
            return;
        if (!callback_(ZipEngineEvent{action, code, size, std::move(text)}))
            stopped_ = true;
    }
    void message(int32_t code, const std::string& text) { send(ZipAction::Message, code, 0, text); }

private:
    const ZipEngineCallback& callback_;
    bool stopped_ = false;
};

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ArchivePtr = std::unique_ptr<zip_t, ArchiveCloser>;

std::string folderOf(const std::string& path)
{
    auto slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool isHidden(const fs::path& p)
{
    auto name = p.filename().string();
    return !name.empty() && name[0] == '.';
}

// Every file that a pattern names, sorted by name.
std::vector<fs::path> filesMatching(const std::string& spec, bool recurse, bool hidden)
{
    std::vector<fs::path> found;
    std::string pattern = BareName(spec);
    std::string folder = folderOf(spec);
    fs::path dir = folder.empty() ? fs::current_path() : systemPath(folder);
    if (pattern.find_first_of("*?") == std::string::npos && !recurse) {
        // The name is the core's (CP1252), found as every other file is, whatever its case.
        const fs::path exact = systemPath(folder.empty() ? pattern : spec);
        std::error_code ec;
        if (fs::is_regular_file(exact, ec))
            found.push_back(exact);
        return found;
    }
    std::error_code ec;
    auto consider = [&](const fs::directory_entry& entry) {
        if (entry.is_regular_file(ec) && matchesWildcard(pattern, ansiName(entry.path().filename()))
            && (hidden || !isHidden(entry.path())))
            found.push_back(entry.path());
    };
    if (recurse) {
        for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
            consider(*it);
    } else {
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
            consider(*it);
    }
    std::sort(found.begin(), found.end());
    return found;
}

// The name a file is stored under: the system's own (UTF-8), which the archive marks as such when
// it has letters beyond ASCII, so that every tool reads it as it is.
std::string entryNameFor(const fs::path& file, bool dirNames)
{
    return dirNames ? file.relative_path().generic_string() : file.filename().string();
}

// An entry's name as the core names files; whether the archive marks it as UTF-8 is told by
// libzip's strict reading, which takes an unmarked name for CP437 and so changes any such name
// beyond ASCII.
std::string entryName(zip_t* archive, zip_uint64_t index)
{
    const char* raw = zip_get_name(archive, index, ZIP_FL_ENC_RAW);
    if (!raw)
        return {};
    const char* strict = zip_get_name(archive, index, ZIP_FL_ENC_STRICT);
    return EntryNameToAnsi(raw, strict && std::strcmp(raw, strict) == 0);
}

time_t fileTime(const fs::path& p)
{
    std::error_code ec;
    auto t = fs::last_write_time(p, ec);
    if (ec)
        return 0;
    return std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(t));
}

time_t entryTime(zip_t* archive, zip_int64_t index)
{
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &st) == 0 && (st.valid & ZIP_STAT_MTIME))
        return st.mtime;
    return 0;
}

// An entry name is safe when, once folders are dropped or kept, it stays inside the target folder.
bool safeEntryPath(const std::string& name, bool dirNames, fs::path& relative)
{
    std::string n = name;
    std::replace(n.begin(), n.end(), '\\', '/');
    if (!dirNames)
        n = BareName(n);
    if (n.empty() || n.front() == '/' || n.back() == '/')
        return false;
    fs::path p(n);
    for (const auto& part : p) {
        auto s = part.string();
        if (s == ".." || s == "." || s.empty() || s.find(':') != std::string::npos)
            return false;
    }
    relative = systemPath(n);
    return true;
}

constexpr zip_uint64_t kMostReservedForAnEntry = zip_uint64_t{64} << 20;

// Room in `data` for the entry's contents, as far as the size it claims can be believed: a damaged
// entry can do no harm with it.
void reserveForEntry(zip_t* archive, zip_uint64_t index, std::string& data)
{
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive, index, 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE))
        data.reserve(static_cast<size_t>(std::min<zip_uint64_t>(st.size, kMostReservedForAnEntry)));
}

// What the archive states of an entry for its contents to be read here rather than by libzip.
constexpr zip_uint64_t kPlainEntryStat =
    ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD | ZIP_STAT_CRC;
// The compressed bytes of an entry taken from the archive at a time.
constexpr size_t kCompressedPiece = size_t{1} << 16;
// A deflated entry of at most this many bytes, stored in at most as many, is inflated whole, in one
// call that takes a third of the time inflating it piece by piece takes; a larger one is inflated
// piece by piece, and never held whole.
constexpr zip_uint64_t kMostInflatedWhole = zip_uint64_t{32} << 20;

struct DecompressorFree {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// An entry opened for its contents to be read piece by piece. One plainly deflated or stored, not
// encrypted and not empty, is read as it is stored and inflated and checked here: the check libzip
// makes of each piece takes a fifth of the time of its inflating, Crc32 a seventh of that. Any
// other is read through libzip, which inflates and checks it (an empty one it takes as empty,
// whatever check value it states).
class EntryReader {
public:
    EntryReader(zip_t* archive, zip_uint64_t index) : file_(nullptr, &zip_fclose)
    {
        zip_stat_init(&stat_);
        if (zip_stat_index(archive, index, 0, &stat_) != 0)
            return;
        plain_ = (stat_.valid & kPlainEntryStat) == kPlainEntryStat && stat_.size > 0
                 && stat_.encryption_method == ZIP_EM_NONE
                 && (stat_.comp_method == ZIP_CM_DEFLATE || stat_.comp_method == ZIP_CM_STORE);
        file_.reset(zip_fopen_index(archive, index, plain_ ? ZIP_FL_COMPRESSED : 0));
    }

    bool Opened() const { return file_ != nullptr; }

    // The contents, piece by piece of at most `room` bytes, each handed to `take` as it comes;
    // whether the entry was read to its end and found sound, of the size (and check value) the
    // archive gives it. A piece lies in `buffer`, or in the whole contents of an entry inflated
    // whole. A damaged entry may have handed some pieces before it is found so.
    template <class Take> bool ReadAll(char* buffer, size_t room, Take take)
    {
        if (!file_)
            return false;
        if (!plain_)
            return readThroughLibzip(buffer, room, take);
        uint32_t crc = 0;
        zip_uint64_t total = 0;
        const auto handOn = [&](std::string_view piece) {
            total += piece.size();
            if (total > stat_.size)
                return false;
            crc = Crc32(crc, piece);
            take(piece);
            return true;
        };
        bool read = false;
        if (stat_.comp_method == ZIP_CM_STORE)
            read = readStoredAsIs(buffer, room, handOn);
        else if (stat_.size <= kMostInflatedWhole && stat_.comp_size <= kMostInflatedWhole)
            read = inflateWhole(room, handOn);
        else
            read = inflateDeflated(buffer, room, handOn);
        return read && total == stat_.size && crc == stat_.crc;
    }

private:
    template <class Take> bool readThroughLibzip(char* buffer, size_t room, Take& take)
    {
        zip_uint64_t total = 0;
        for (;;) {
            const zip_int64_t n = zip_fread(file_.get(), buffer, room);
            if (n < 0)
                return false;
            if (n == 0)
                break;
            total += static_cast<zip_uint64_t>(n);
            take(std::string_view(buffer, static_cast<size_t>(n)));
        }
        return !(stat_.valid & ZIP_STAT_SIZE) || total == stat_.size;
    }

    template <class HandOn> bool readStoredAsIs(char* buffer, size_t room, HandOn& handOn)
    {
        for (zip_uint64_t left = stat_.comp_size; left > 0;) {
            const zip_int64_t n = zip_fread(file_.get(), buffer, std::min<zip_uint64_t>(left, room));
            if (n <= 0 || !handOn(std::string_view(buffer, static_cast<size_t>(n))))
                return false;
            left -= static_cast<zip_uint64_t>(n);
        }
        return true;
    }

    // The deflated bytes inflated into `buffer`, each piece handed on once the buffer is full or
    // the stream has ended; false when the stored bytes end before the stream does, or are no
    // deflated stream. What follows the stream's end among the stored bytes is left, as libzip
    // leaves it.
    template <class HandOn> bool inflateDeflated(char* buffer, size_t room, HandOn& handOn)
    {
        z_stream stream{};
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
            return false;
        const std::unique_ptr<z_stream, decltype(&inflateEnd)> ending(&stream, &inflateEnd);
        const std::unique_ptr<unsigned char[]> input(new unsigned char[kCompressedPiece]);
        zip_uint64_t left = stat_.comp_size;
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = static_cast<uInt>(room);
        for (;;) {
            if (stream.avail_in == 0) {
                const zip_int64_t n =
                    left == 0 ? 0 : zip_fread(file_.get(), input.get(), std::min<zip_uint64_t>(left, kCompressedPiece));
                if (n <= 0)
                    return false;
                left -= static_cast<zip_uint64_t>(n);
                stream.next_in = input.get();
                stream.avail_in = static_cast<uInt>(n);
            }
            const int status = inflate(&stream, Z_NO_FLUSH);
            if (status != Z_OK && status != Z_STREAM_END)
                return false;
            if (stream.avail_out == 0 || status == Z_STREAM_END) {
                const size_t size = room - stream.avail_out;
                if (size > 0 && !handOn(std::string_view(buffer, size)))
                    return false;
                if (status == Z_STREAM_END)
                    return true;
                stream.next_out = reinterpret_cast<Bytef*>(buffer);
                stream.avail_out = static_cast<uInt>(room);
            }
        }
    }

    // The deflated bytes read whole and inflated in one call into room for the size the archive
    // gives, then handed on a piece of at most `room` bytes at a time; false when they are no
    // deflated stream of that size. What follows the stream's end among the stored bytes is left,
    // as libzip leaves it.
    template <class HandOn> bool inflateWhole(size_t room, HandOn& handOn)
    {
        const auto compressedSize = static_cast<size_t>(stat_.comp_size);
        const auto size = static_cast<size_t>(stat_.size);
        const auto compressed = std::make_unique_for_overwrite<char[]>(compressedSize);
        if (zip_fread(file_.get(), compressed.get(), compressedSize) != static_cast<zip_int64_t>(compressedSize))
            return false;
        const std::unique_ptr<libdeflate_decompressor, DecompressorFree> inflater(libdeflate_alloc_decompressor());
        if (!inflater)
            return false;
        const auto contents = std::make_unique_for_overwrite<char[]>(size);
        size_t used = 0;
        size_t inflated = 0;
        if (libdeflate_deflate_decompress_ex(inflater.get(), compressed.get(), compressedSize, contents.get(), size,
                                             &used, &inflated) != LIBDEFLATE_SUCCESS
            || inflated != size)
            return false;
        for (size_t at = 0; at < size; at += room)
            if (!handOn(std::string_view(contents.get() + at, std::min(room, size - at))))
                return false;
        return true;
    }

    zip_stat_t stat_;
    bool plain_ = false;
    std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file_;
};

bool readEntry(zip_t* archive, zip_uint64_t index, std::string& data)
{
    EntryReader entry(archive, index);
    data.clear();
    char buffer[65536];
    return entry.ReadAll(buffer, sizeof buffer, [&data](std::string_view piece) { data.append(piece); });
}

// The bytes a closed in-memory archive holds.
bool readSource(zip_source_t* source, std::string& data)
{
    if (zip_source_open(source) != 0)
        return false;
    data.clear();
    char buffer[65536];
    zip_int64_t n;
    while ((n = zip_source_read(source, buffer, sizeof buffer)) > 0)
        data.append(buffer, static_cast<size_t>(n));
    zip_source_close(source);
    return n == 0;
}

struct SourceFree {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};
using SourcePtr = std::unique_ptr<zip_source_t, SourceFree>;

// A pattern matches an entry by its whole name or by its name without folders; a name without
// wildcards is one entry's whole name, and never picks an entry of that name in some folder.
bool matchesAny(const std::vector<std::string>& specs, const std::string& name)
{
    std::string bare = BareName(name);
    return std::any_of(specs.begin(), specs.end(), [&](const std::string& spec) {
        const bool pattern = spec.find_first_of("*?") != std::string::npos;
        return matchesWildcard(spec, name) || (pattern && matchesWildcard(spec, bare));
    });
}

} // namespace

std::string EntryNameToAnsi(std::string_view raw, bool markedUtf8)
{
    return markedUtf8 || isMultibyteUtf8(raw) ? utf8ToAnsi(raw) : oemToAnsi(raw);
}

std::string BareName(const std::string& path)
{
    auto slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int ZipEngExec(const ZipAddRequest& request, const ZipEngineCallback& callback)
{
    Reporter report(callback);
    // The archive is built in memory and written through the file seam like every file the user
    // owns: a new file beside the old one, renamed over it only when complete.
    const fs::path target = systemPath(request.archive);
    std::string existing;
    std::error_code exists;
    if (fs::exists(target, exists) && !ReadWholeFile(target.string(), existing)) {
        report.message(kMsgCannotOpenArchive, "Cannot open zip file " + displayPath(request.archive));
        return 0;
    }
    zip_error_t error;
    zip_error_init(&error);
    SourcePtr memory(zip_source_buffer_create(existing.empty() ? nullptr : existing.data(), existing.size(), 0, &error));
    ArchivePtr archive;
    if (memory) {
        zip_source_keep(memory.get());
        archive.reset(zip_open_from_source(memory.get(), ZIP_CREATE, &error));
        if (!archive)
            zip_source_free(memory.get());
    }
    zip_error_fini(&error);
    if (!archive) {
        report.message(kMsgCannotOpenArchive, "Cannot open zip file " + displayPath(request.archive));
        return 0;
    }
    int level = std::clamp(request.level, 0, 9);
    std::vector<fs::path> stored;
    for (const auto& spec : request.specs) {
        for (const auto& file : filesMatching(spec, request.recurseDirs, request.hiddenFiles)) {
            if (report.stopped())
                break;
            const std::string name = entryNameFor(file, request.dirNames);
            zip_int64_t existing = zip_name_locate(archive.get(), name.c_str(), ZIP_FL_NOCASE);
            if (request.freshen && !request.update && existing < 0)
                continue;
            if ((request.freshen || request.update) && existing >= 0
                && fileTime(file) <= entryTime(archive.get(), existing))
                continue;
            std::error_code ec;
            auto size = static_cast<int64_t>(fs::file_size(file, ec));
            report.send(ZipAction::NewFile, 0, size, fromNativePath(name));
            zip_source_t* source = zip_source_file(archive.get(), file.c_str(), 0, -1);
            zip_int64_t index = source ? zip_file_add(archive.get(), name.c_str(), source,
                                                      ZIP_FL_OVERWRITE | ZIP_FL_ENC_GUESS)
                                       : -1;
            if (index < 0) {
                if (source)
                    zip_source_free(source);
                report.message(kMsgCannotAddFile, "Cannot add " + ansiName(file));
                continue;
            }
            zip_set_file_compression(archive.get(), static_cast<zip_uint64_t>(index),
                                     level == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                     static_cast<zip_uint32_t>(level));
            zip_file_set_mtime(archive.get(), static_cast<zip_uint64_t>(index), fileTime(file), 0);
            stored.push_back(file);
            report.send(ZipAction::Progress, 0, 0, " ");
        }
    }
    if (report.stopped()) {
        report.message(kMsgStopped, "Stopped by the user");
        return 0;
    }
    if (stored.empty()) {
        report.send(ZipAction::EndOfBatch, 0, 0, " ");
        return 0;
    }
    if (zip_close(archive.get()) != 0) {
        report.message(kMsgCannotWriteArchive,
                       std::string("Cannot write zip file: ") + zip_strerror(archive.get()));
        return 0;
    }
    archive.release();
    std::string bytes;
    if (!readSource(memory.get(), bytes)) {
        report.message(kMsgCannotWriteArchive, "Cannot write zip file " + displayPath(request.archive));
        return 0;
    }
    if (int err = ReplaceFile(target.string(), bytes)) {
        report.message(kMsgCannotWriteArchive, "Cannot write zip file " + displayPath(request.archive) + ": "
            + std::strerror(err));
        return 0;
    }
    if (request.move)
        for (const auto& file : stored)
            RemoveFile(file.string());
    report.send(ZipAction::EndOfBatch, 0, 0, " ");
    return static_cast<int>(stored.size());
}

namespace {

ArchivePtr openArchiveBytes(const std::string& bytes)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (source && !archive)
        zip_source_free(source);
    zip_error_fini(&error);
    return ArchivePtr(archive);
}

// An entry of the archive whose name the request picks, in the archive's order.
struct Picked {
    zip_uint64_t index = 0;
    std::string name;
    fs::path relative;
    bool safe = false;
    bool streamed = false; // read and written piece by piece
    // Another picked entry has the same place: it is read and written in its turn, by the caller.
    bool placeShared = false;

    // Whether its contents are read whole, ahead of the caller, by whichever thread comes first.
    bool readWhole() const { return safe && !streamed; }
};

// An entry larger than this is streamed when the request takes pieces: the thread that reads it
// writes it from where it was inflated, rather than copy it whole for the caller to write; the copy
// would be fresh memory, each page of it a fault that zeroes it first.
constexpr zip_uint64_t kLeastStreamed = zip_uint64_t{1} << 20;
// The bytes of a streamed entry read at a time: they stay in the processor's cache while they are
// handed on and written.
constexpr size_t kPiece = size_t{1} << 17;

// The size an entry claims, 0 when it claims none.
zip_uint64_t entrySize(zip_t* archive, zip_uint64_t index)
{
    zip_stat_t st;
    zip_stat_init(&st);
    return zip_stat_index(archive, index, 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
}

bool largeEntry(zip_t* archive, zip_uint64_t index)
{
    return entrySize(archive, index) > kLeastStreamed;
}

// Whether the request leaves the file at the entry's place as it is, and the entry unextracted:
// only newer entries freshen or update a file, and only overwriting replaces one. A test leaves
// no entry out.
bool leavesTheFileThere(const UnzRequest& request, zip_t* archive, const Picked& entry, const fs::path& target)
{
    if (request.test)
        return false;
    std::error_code ec;
    const bool exists = fs::exists(target, ec);
    if (request.freshen && !request.update && !exists)
        return true;
    if ((request.freshen || request.update) && exists
        && entryTime(archive, static_cast<zip_int64_t>(entry.index)) <= fileTime(target))
        return true;
    return exists && !request.overwrite && !request.freshen && !request.update;
}

// The entry's contents written at its place (its folders made first when they are kept), and made
// durable there at once when the request asks it; 0, or the error.
int writeEntry(const UnzRequest& request, const fs::path& target, const std::string& data)
{
    std::error_code ec;
    if (request.dirNames)
        fs::create_directories(target.parent_path(), ec);
    if (request.sync)
        return ReplaceFile(target.string(), data);
    // The caller syncs the files later, all together: the disk starts writing this one now.
    const int err = WriteWholeFile(target.string(), data);
    if (err == 0)
        StartWritebackOf(target.string());
    return err;
}

// A file written piece by piece, as WriteWholeFile writes one whole: created at its place, its
// pieces one write of the seam, removed unless complete and kept (Place). A file already there is
// left as it is until the new one is complete: the new one is written beside it and renamed over it
// when it is kept.
class PieceFile {
public:
    explicit PieceFile(const fs::path& target) : target_(target.string()) {}
    ~PieceFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
        if (!writing_.empty())
            RemoveFile(writing_);
    }
    PieceFile(const PieceFile&) = delete;
    PieceFile& operator=(const PieceFile&) = delete;

    int Open()
    {
        std::error_code ec;
        const bool there = fs::exists(target_, ec);
        for (;;) {
            writing_ = there ? TemporaryNameFor(target_) : target_;
            const int err = OpenFile(writing_, O_WRONLY | O_CREAT | (there ? O_EXCL : O_TRUNC), 0644, fd_);
            if (err == EEXIST && there)
                continue;
            if (err)
                writing_.clear();
            return err;
        }
    }
    // Written at its place, where no file was: none was left there to be kept or replaced.
    bool AtItsPlace() const { return writing_ == target_; }
    int Write(std::string_view piece)
    {
        const int err = written_ == 0 ? WriteFileAt(fd_, 0, piece.data(), piece.size(), writing_)
                                      : WriteMoreAt(fd_, written_, piece.data(), piece.size());
        written_ += piece.size();
        return err;
    }
    // Every piece written: the file closed, to be kept (Place) or removed. Only an extraction that
    // leaves the syncs to its caller streams a file: the disk starts writing it now, and the
    // caller's sync waits for less.
    int Complete()
    {
        StartWriteback(fd_);
        const int closed = ::close(fd_) == 0 ? 0 : errno;
        fd_ = -1;
        return closed;
    }
    int Place()
    {
        if (const int err = AtItsPlace() ? 0 : RenameFileUnsynced(writing_, target_))
            return err;
        writing_.clear();
        return 0;
    }

private:
    const std::string target_;
    std::string writing_;
    int fd_ = -1;
    uint64_t written_ = 0;
};

enum class Streamed { Done, Damaged, NotWritten };

// The entry read piece by piece, each piece handed to `pieces` and written as it comes into `out`
// (nothing is written for a test), which is complete once the entry proves sound.
Streamed streamEntry(const UnzRequest& request, zip_t* archive, const Picked& entry, const fs::path& target,
                     ZipEntryPieces pieces, std::optional<PieceFile>& out)
{
    EntryReader reader(archive, entry.index);
    if (!reader.Opened())
        return Streamed::Damaged;
    bool written = true;
    if (!request.test) {
        std::error_code ec;
        if (request.dirNames)
            fs::create_directories(target.parent_path(), ec);
        out.emplace(target);
        written = out->Open() == 0;
    }
    const auto handOn = [&pieces](std::string_view piece, bool whole) {
        try {
            if (pieces)
                pieces(piece, whole);
        } catch (...) {
            // It must not throw; the pieces after what it threw are not handed to it.
            pieces = nullptr;
        }
    };
    std::unique_ptr<char[]> buffer(new char[kPiece]);
    const bool sound = reader.ReadAll(buffer.get(), kPiece, [&](std::string_view piece) {
        handOn(piece, false);
        written = written && (!out || out->Write(piece) == 0);
    });
    if (!sound)
        return Streamed::Damaged;
    handOn({}, true);
    return written && (!out || out->Complete() == 0) ? Streamed::Done : Streamed::NotWritten;
}

// The picked entries' contents, each read once by whichever thread takes it first: the threads
// kept waiting for such work, each with an archive of its own over the same bytes, and the caller,
// who takes the entries in order and reads the one it wants when no thread has taken it yet. An
// entry streamed is read and written by the thread that takes it, and the waiting threads take
// those first, the largest first: the large entries are inflated at once while the caller takes the
// small ones. A streamed entry's file is kept when the caller comes to it, in the archive's order
// (one written beside a file already there then replaces it), and a file the caller never came to
// is removed when the reading ends. An entry whose place another entry shares is left to the
// caller, in its turn.
class EntryReading {
public:
    // The room for the contents is taken here, from the calling thread's heap: a waiting thread
    // may take its memory from a heap of its own (a program that leaves the allocator's arenas as
    // they are), fresh memory the system hands out page by page. The archives of the `helpers`
    // waiting threads are opened here too, one after another: opened at once on the threads, each
    // reading of the archive's directory waits for the others' (the C library converts every
    // entry's time under a lock of its own), and the threads start on the entries late, the later
    // the busier the machine.
    EntryReading(const std::string& bytes, zip_t* callers, const std::vector<Picked>& picked, const UnzRequest& request,
                 const fs::path& base, size_t helpers)
        : callers_(callers), picked_(picked), request_(request), base_(base), entries_(picked.size()),
          taken_(picked.size())
    {
        for (size_t k = 0; k < picked.size(); ++k)
            if (picked[k].readWhole())
                reserveForEntry(callers, picked[k].index, entries_[k].data);
        std::vector<std::pair<zip_uint64_t, size_t>> streamed;
        for (size_t k = 0; k < picked.size(); ++k)
            if (picked[k].streamed && !picked[k].placeShared)
                streamed.emplace_back(entrySize(callers, picked[k].index), k);
        std::sort(streamed.begin(), streamed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (const auto& [size, k] : streamed)
            helpersOrder_.push_back(k);
        for (size_t k = 0; k < picked.size(); ++k)
            if (!picked[k].streamed)
                helpersOrder_.push_back(k);
        for (size_t i = 0; i < helpers; ++i)
            helpers_.push_back(openArchiveBytes(bytes));
    }

    // The part of waiting thread `helper`: it reads entries until none is left or the rest is not
    // wanted.
    void help(size_t helper)
    {
        zip_t* archive = helpers_.at(helper).get();
        if (!archive)
            return;
        for (size_t i = next_++; i < helpersOrder_.size() && !unwanted_.load(); i = next_++)
            if (const size_t k = helpersOrder_[i]; !taken_[k].exchange(true))
                read(archive, k);
    }

    // The contents of picked entry k, read here when no thread has taken it yet; none when the
    // entry cannot be read. What reading it threw is raised here. They stay until the reading
    // ends: the thread that read them may be handing them to the caller's `onRead` meanwhile.
    const std::string* take(size_t k)
    {
        Entry& entry = wait(k);
        return entry.read ? &entry.data : nullptr;
    }

    // What came of streamed entry k, streamed here when no thread has taken it yet: nothing when the
    // request left the file at its place as it was then; else what came of it, and `file` what it
    // was written to, which the caller keeps (Place) or leaves to be removed.
    std::optional<Streamed> takeStreamed(size_t k, std::optional<PieceFile>*& file)
    {
        Entry& entry = wait(k);
        file = &entry.file;
        return entry.streamed;
    }

    // The entries not yet taken are left unread.
    void stop() { unwanted_ = true; }

private:
    struct Entry {
        std::string data;
        bool read = false;
        std::optional<Streamed> streamed;
        std::optional<PieceFile> file;
        std::exception_ptr failure;
        bool ready = false;
    };

    Entry& wait(size_t k)
    {
        if (!taken_[k].exchange(true))
            read(callers_, k);
        Entry& entry = entries_[k];
        // While another thread reads it, the caller reads the entries after it that no thread has
        // taken yet, rather than wait idle: they are its next turns.
        for (size_t j = k + 1; j < picked_.size() && !ready(entry); ++j)
            if (picked_[j].readWhole() && !taken_[j].exchange(true))
                read(callers_, j);
        {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, [&] { return entry.ready; });
        }
        if (entry.failure)
            std::rethrow_exception(entry.failure);
        return entry;
    }

    bool ready(const Entry& entry)
    {
        std::lock_guard lock(mutex_);
        return entry.ready;
    }

    void read(zip_t* archive, size_t k)
    {
        Entry& entry = entries_[k];
        const Picked& picked = picked_[k];
        try {
            if (picked.safe && picked.streamed) {
                const fs::path target = base_ / picked.relative;
                if (!leavesTheFileThere(request_, archive, picked, target))
                    entry.streamed = streamEntry(request_, archive, picked, target, request_.onPieces(picked.name), entry.file);
            } else
                entry.read = picked.readWhole() && readEntry(archive, picked.index, entry.data);
        } catch (...) {
            entry.failure = std::current_exception();
        }
        {
            std::lock_guard lock(mutex_);
            entry.ready = true;
        }
        ready_.notify_all();
        // The caller writes the contents while they are handed on here: neither changes them.
        if (entry.read && request_.onRead) {
            try {
                request_.onRead(picked.name, entry.data);
            } catch (...) {
                // It must not throw; what it throws is dropped, as if it had not been called.
            }
        }
    }

    zip_t* const callers_;
    const std::vector<Picked>& picked_;
    const UnzRequest& request_;
    const fs::path base_;
    std::vector<Entry> entries_;
    std::vector<ArchivePtr> helpers_;
    // The entries in the order the waiting threads take them, the next of them, and whether each
    // entry has been taken by any thread.
    std::vector<size_t> helpersOrder_;
    std::atomic<size_t> next_{0};
    std::vector<std::atomic<bool>> taken_;
    std::atomic<bool> unwanted_{false};
    std::mutex mutex_;
    std::condition_variable ready_;
};

// Fewer picked entries than this are read by the caller alone.
constexpr size_t kEntriesPerThread = 2;
// The bytes an entry reading is worth a thread for: a thread woken for less costs more than it
// saves, and on a machine whose every processor is busy it only waits for its turn.
constexpr zip_uint64_t kBytesPerThread = zip_uint64_t{1} << 20;

// The bytes the picked entries hold, as far as they say.
zip_uint64_t pickedBytes(zip_t* archive, const std::vector<Picked>& picked)
{
    zip_uint64_t bytes = 0;
    for (const Picked& entry : picked)
        bytes += std::min(entrySize(archive, entry.index), kMostReservedForAnEntry);
    return bytes;
}

} // namespace

int UnzEngExec(const UnzRequest& request, const ZipEngineCallback& callback)
{
    Reporter report(callback);
    // The archive's bytes, read once: every thread that reads entries opens these very bytes,
    // whatever becomes of the file meanwhile.
    std::string bytes;
    ArchivePtr archive;
    if (ReadWholeFile(systemPath(request.archive), bytes))
        archive = openArchiveBytes(bytes);
    if (!archive) {
        report.message(kMsgCannotOpenArchive, "Cannot open zip file " + displayPath(request.archive));
        return 0;
    }
    fs::path base = request.baseDir.empty() ? fs::current_path() : systemPath(request.baseDir);
    std::vector<Picked> picked;
    zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        auto index = static_cast<zip_uint64_t>(i);
        std::string name = entryName(archive.get(), index);
        if (name.empty())
            continue;
        if (name.back() == '/')
            continue;  // a folder entry
        if (!matchesAny(request.specs, name))
            continue;
        Picked entry{index, name, {}, false};
        entry.safe = safeEntryPath(name, request.dirNames, entry.relative);
        entry.streamed = entry.safe && request.onPieces && !request.sync && largeEntry(archive.get(), index);
        picked.push_back(std::move(entry));
    }
    std::map<fs::path, int> places;
    for (const Picked& entry : picked)
        if (entry.safe)
            ++places[entry.relative];
    for (Picked& entry : picked)
        entry.placeShared = entry.safe && places[entry.relative] > 1;
    const size_t helpers = picked.size() < kEntriesPerThread
                               ? 0
                               : std::min(JobsFor(picked.size(), kEntriesPerThread),
                                          JobsFor(pickedBytes(archive.get(), picked), kBytesPerThread));
    EntryReading reading(bytes, archive.get(), picked, request, base, helpers);
    int done = 0;
    std::exception_ptr failure;
    const auto extract = [&] {
        try {
            for (size_t k = 0; k < picked.size() && !report.stopped(); ++k) {
                const Picked& entry = picked[k];
                if (!entry.safe) {
                    report.message(kMsgUnsafeEntryName, "Entry skipped, unsafe name: " + entry.name);
                    continue;
                }
                const fs::path target = base / entry.relative;
                if (entry.streamed) {
                    std::optional<PieceFile>* file = nullptr;
                    std::optional<Streamed> taken = reading.takeStreamed(k, file);
                    // What the files there say is asked again in the entry's turn, after the entries
                    // before it are out, unless the entry was written where no file was: the file
                    // there is then its own. One written beside a file now to be left is removed.
                    const bool own = taken && *file && (*file)->AtItsPlace();
                    if (!own && leavesTheFileThere(request, archive.get(), entry, target))
                        continue;
                    report.send(ZipAction::NewFile, 0, 0, entry.name);
                    // The thread that read it found the file to be left there, and it is not now.
                    if (!taken)
                        taken = streamEntry(request, archive.get(), entry, target, request.onPieces(entry.name), *file);
                    Streamed streamed = *taken;
                    if (streamed == Streamed::Done && *file && (*file)->Place() != 0)
                        streamed = Streamed::NotWritten;
                    if (streamed == Streamed::Damaged)
                        report.message(kMsgCannotReadEntry, "Damaged entry: " + entry.name);
                    else if (streamed == Streamed::NotWritten)
                        report.message(kMsgCannotWriteFile, "Cannot write " + ansiName(target));
                    if (streamed != Streamed::Done)
                        continue;
                    report.send(ZipAction::Progress, 0, 0, " ");
                    ++done;
                    continue;
                }
                if (leavesTheFileThere(request, archive.get(), entry, target))
                    continue;
                report.send(ZipAction::NewFile, 0, 0, entry.name);
                const std::string* data = reading.take(k);
                if (!data) {
                    report.message(kMsgCannotReadEntry, "Damaged entry: " + entry.name);
                    continue;
                }
                if (!request.test && writeEntry(request, target, *data) != 0) {
                    report.message(kMsgCannotWriteFile, "Cannot write " + ansiName(target));
                    continue;
                }
                report.send(ZipAction::Progress, 0, 0, " ");
                ++done;
            }
        } catch (...) {
            failure = std::current_exception();
        }
        reading.stop();
    };
    if (helpers == 0)
        extract();
    else
        RunAlongside(helpers, [&](size_t helper) { reading.help(helper); }, extract);
    if (failure)
        std::rethrow_exception(failure);
    if (report.stopped())
        report.message(kMsgStopped, "Stopped by the user");
    report.send(ZipAction::EndOfBatch, 0, 0, " ");
    return done;
}

} // namespace platform
