/*
 * Runs the zip engine for adding and extracting, lists the archive by walking its local headers
 * itself, and builds self-extracting files by joining a stub, a 256-byte header and an archive.
 * Setting the archive name lists it at once, and Add lists it again when the engine returns a
 * positive result. Listing throws on a damaged stream, while the other failures found here go
 * through ReportMessage. Add and Extract share the file patterns, the result and the cancel flag,
 * and each has its own busy and loaded flags.
 */
#include "structure/util/zip_archiver.h"

#include "platform/core/file_paths.h"
#include "platform/core/message_box.h"
#include "platform/core/zip_engine.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

namespace shared {

namespace fs = std::filesystem;

namespace {

// Signatures are compared as le32 reads them, lowest byte first: the bytes 'P', 'K', 3, 4 give
// 0x04034B50.
constexpr uint32_t kLocalHeaderSignature = 0x04034B50;
constexpr uint32_t kCentralHeaderSignature = 0x02014B50;
constexpr uint32_t kEndOfCentralSignature = 0x06054B50;
constexpr int64_t kMaxStubSearch = 60000;
// The bit of a header's flags that marks its name as UTF-8.
constexpr uint16_t kUtf8NameFlag = 0x0800;
constexpr size_t kSFXBlock = 8192;
// The header written by convertSFX has 256 bytes and its texts start at byte 7, which leaves room
// for 249 characters; a total of 250 is refused.
constexpr size_t kMaxSFXTexts = 250;

std::string ansiName(const fs::path& path) { return platform::fromNativePath(path.string()); }

bool fileExists(const std::string& path)
{
    std::error_code ec;
    // The error_code overload makes an unreadable path count as absent instead of throwing; a
    // folder is not a file here either.
    return !path.empty() && fs::is_regular_file(platform::systemPath(path), ec);
}

std::string upperExtension(const std::string& path)
{
    std::string ext = platform::systemPath(path).extension().string();
    // The lambda takes unsigned char because toupper is undefined for negative values, which a
    // plain char above 127 can have.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return ext;
}

uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t le32(const unsigned char* p)
{
    // Each byte is widened before its shift, since a last byte of 0x80 or more shifted by 24 would
    // not fit a signed int.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16)
           | (static_cast<uint32_t>(p[3]) << 24);
}

// Offsets count from just after the signature, which the caller has already consumed, so h must
// hold the 26 bytes that follow it.
TZipDirEntry decodeLocalHeader(const unsigned char* h)
{
    TZipDirEntry e;
    e.Version = le16(h + 0);
    e.Flag = le16(h + 2);
    e.CompressionMethod = le16(h + 4);
    e.DateTime = le32(h + 6);
    e.CRC32 = le32(h + 10);
    e.CompressedSize = le32(h + 14);
    e.UncompressedSize = le32(h + 18);
    e.FileNameLength = le16(h + 22);
    e.ExtraFieldLength = le16(h + 24);
    return e;
}

std::string stripLineEnd(std::string text)
{
    // At most two characters go, enough for one "\r\n"; a text ending in "\r\n\r\n" keeps its
    // first line end.
    for (int i = 0; i < 2 && !text.empty() && (text.back() == '\r' || text.back() == '\n'); ++i)
        text.pop_back();
    return text;
}

bool copyBlocks(std::istream& in, std::ostream& out)
{
    char buffer[kSFXBlock];
    while (in) {
        in.read(buffer, sizeof buffer);
        // The last read usually comes up short and sets the fail bit, yet its bytes still have to
        // be written: 10000 bytes go out as 8192 and then 1808.
        std::streamsize n = in.gcount();
        if (n > 0)
            out.write(buffer, n);
        if (!out)
            return false;
    }
    // Reaching the end of the input is the success case, and an empty input counts too; a read
    // error ends the loop without the end mark and gives false.
    return in.eof();
}

fs::path programFolder()
{
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // An empty path stands for an unreadable link, and findSFXStub skips it.
    return ec ? fs::path() : exe.parent_path();
}

// Reads the archive's local headers into the entry list. Returns the coded message of a failed
// search (0 when the search found a header), and raises the listing's stream errors.
class DirectoryReader {
public:
    // The stream and the entry list are held by reference and must outlive the reader; entries
    // read before a throw stay in the caller's list.
    DirectoryReader(std::ifstream& in, int64_t fileSize, std::vector<TZipDirEntry>& entries)
        : in_(in), fileSize_(fileSize), entries_(entries) {}

    std::string read(int64_t& stubOffset)
    {
        for (;;) {
            // The search runs again whenever readLocalHeader turns down a match, so a chance
            // "PK\3\4" inside a stub does not end the listing. It goes on from where the stream
            // then stands, and stubOffset takes the newer match.
            std::string failure = search(stubOffset);
            if (!failure.empty())
                return failure;
            uint32_t signature = kLocalHeaderSignature;  // the search has just read it
            for (;;) {
                if (signature == kLocalHeaderSignature) {
                    if (!readLocalHeader())
                        break;
                } else if (signature == kCentralHeaderSignature || signature == kEndOfCentralSignature) {
                    return std::string();
                }
                // After an entry the stream stands behind its data, where the next signature is
                // expected. A value that is none of the three known ones is passed over, and the
                // following four bytes are tried.
                signature = readSignature();
            }
        }
    }

private:
    uint32_t readSignature()
    {
        unsigned char b[4];
        in_.read(reinterpret_cast<char*>(b), 4);
        // Running out of bytes here means the file ended before a central or end record was met,
        // so the listing throws instead of ending quietly.
        if (in_.gcount() != 4)
            throw EZipStreamError("Error reading Zip File");
        return le32(b);
    }

    int readByte()
    {
        int c = in_.get();
        // The count is not reset between searches, so the stub limit covers the bytes of all
        // searches by this reader together.
        if (c != EOF)
            ++searched_;
        return c;
    }

    // Looks for "PK\3\4" one byte at a time; the failure texts say where the search ran out.
    std::string search(int64_t& stubOffset)
    {
        static const unsigned char kMagic[4] = {'P', 'K', 3, 4};
        // Counts the signature bytes matched so far. It also picks the failure number at the end
        // of the file: none matched gives 1, and one, two or three give 3, 4 or 5, while 2 is kept
        // for the limit. A stub of 60000 bytes still passes, as its signature ends on byte 60004.
        int matched = 0;
        while (matched < 4) {
            int c = readByte();
            if (c == EOF)
                return "No valid zip entries found " + std::to_string(matched == 0 ? 1 : matched + 2);
            // The four bytes of the signature itself do not count against the stub.
            if (searched_ > kMaxStubSearch + 4)
                return "No valid zip entries found 2";
            // On a mismatch the byte may itself start the signature, so 'P' restarts at 1 and not
            // 0: in "PPK\3\4" the second 'P' is the one that counts.
            if (static_cast<unsigned char>(c) == kMagic[matched])
                ++matched;
            else
                matched = static_cast<unsigned char>(c) == kMagic[0] ? 1 : 0;
        }
        // The stream stands just past the four matched bytes, so stepping back gives the
        // signature's own offset, 0 for an archive without a stub.
        stubOffset = static_cast<int64_t>(in_.tellg()) - 4;
        return std::string();
    }

    // False sends the listing back to searching (only while nothing has been listed).
    bool readLocalHeader()
    {
        unsigned char h[26];
        in_.read(reinterpret_cast<char*>(h), sizeof h);
        bool shortRead = in_.gcount() != static_cast<std::streamsize>(sizeof h);
        TZipDirEntry e;
        if (!shortRead) {
            e = decodeLocalHeader(h);
            // The name is sized from the header before it is read, and a name cut short is treated
            // like a header cut short.
            e.FileName.resize(e.FileNameLength);
            in_.read(e.FileName.data(), e.FileNameLength);
            shortRead = in_.gcount() != e.FileNameLength;
        }
        if (shortRead) {
            if (!entries_.empty())
                throw EZipStreamError("Error 2 reading Zip file");
            // The short read left the stream failed, and without clearing it no further read could
            // work.
            in_.clear();
            return false;
        }
        int64_t position = static_cast<int64_t>(in_.tellg());
        // An archive ends with a record of at least 22 bytes, so no entry's data may reach into
        // them. In a file of 1000 bytes with the name ending at 100 and no extra field, 878
        // compressed bytes fit and 879 do not.
        if (fileSize_ - 22 < position + e.ExtraFieldLength + static_cast<int64_t>(e.CompressedSize)) {
            if (!entries_.empty())
                throw EZipStreamError("Error 3 reading Zip file");
            return false;
        }
        in_.seekg(e.ExtraFieldLength, std::ios::cur);
        if (!in_)
            throw EZipStreamError("Error 4 reading Zip file");
        in_.seekg(e.CompressedSize, std::ios::cur);
        if (!in_)
            throw EZipStreamError("Error 5 reading Zip file");
        // Converted only after the raw bytes are read; FileNameLength keeps the stored length,
        // which can differ from the converted name's.
        e.FileName = platform::EntryNameToAnsi(e.FileName, (e.Flag & kUtf8NameFlag) != 0);
        entries_.push_back(std::move(e));
        return true;
    }

    std::ifstream& in_;
    int64_t fileSize_;
    std::vector<TZipDirEntry>& entries_;
    int64_t searched_ = 0;
};

} // namespace

TZipArchiver::TZipArchiver() = default;

void TZipArchiver::SetZipFilename(const std::string& path)
{
    // The name is stored before listing, so it stays set even when List throws.
    zipFilename_ = path;
    List();
}

void TZipArchiver::SetDLLDirectory(const std::string& folder)
{
    // Compares with the stored form, which has lost one trailing backslash.
    if (folder == dllDirectory_)
        return;
    dllDirectory_ = folder;
    if (!dllDirectory_.empty() && dllDirectory_.back() == '\\')
        dllDirectory_.pop_back();
}

void TZipArchiver::LoadZipEng()
{
    zipEngLoaded_ = true;
    if (Trace)
        ReportMessage(0, "ZIP engine loaded");
}

void TZipArchiver::LoadUnzEng()
{
    unzEngLoaded_ = true;
    if (Trace)
        ReportMessage(0, "UNZ engine loaded");
}

void TZipArchiver::UnloadZipEng() { zipEngLoaded_ = false; }
void TZipArchiver::UnloadUnzEng() { unzEngLoaded_ = false; }

void TZipArchiver::ReportMessage(int32_t code, const std::string& text)
{
    // Code and text are stored first, so a handler can already read them through ErrCode and
    // Message. The message box comes in addition to the handler, unless Unattended is set.
    errCode_ = code;
    message_ = text;
    if (OnMessage)
        OnMessage(*this, code, text);
    if (!Unattended)
        platform::messageBoxService().show(text, "", platform::MbOk);
}

// Receives the engine's events, with the action as the number of its enum value, and turns them
// into OnProgress kinds 0, 1 and 2 or a message. Unlike ReportMessage it shows no box, and without
// an OnMessage handler the stored code and text stay as they were.
bool TZipArchiver::engineCallback(int action, int32_t code, int64_t size, const std::string& text)
{
    switch (action) {
    case 1:
        if (OnProgress)
            OnProgress(*this, 0, text, size);
        break;
    case 2:
        if (OnProgress)
            OnProgress(*this, 1, " ", 0);
        break;
    case 3:
        if (OnProgress)
            OnProgress(*this, 2, " ", 0);
        break;
    default:
        if (OnMessage) {
            errCode_ = code;
            message_ = stripLineEnd(text);
            OnMessage(*this, code, message_);
        }
        break;
    }
    // False asks the engine to stop, so Cancel takes effect at the next event and not at once.
    return !cancel_;
}

void TZipArchiver::Add()
{
    result_ = 0;
    if (fSpecArgs_.empty()) {
        ReportMessage(301, "Error - no files to zip");
        return;
    }
    if (zipFilename_.empty()) {
        ReportMessage(102, "Error - no zip filename specified");
        return;
    }
    // A handler that calls Add again during a run is turned back here.
    if (zipBusy_)
        return;
    zipBusy_ = true;
    cancel_ = false;
    // A missing .exe archive is first created as stub, header and an empty zip end record, for the
    // engine to add to.
    if (upperExtension(zipFilename_) == ".EXE" && stubOffset_ == 0 && !fileExists(zipFilename_))
        convertSFX(true);
    // Only an engine loaded by this call is unloaded at the end; one the caller loaded beforehand
    // stays loaded.
    bool loadedHere = !zipEngLoaded_;
    if (loadedHere)
        LoadZipEng();

    platform::ZipAddRequest request;
    request.archive = zipFilename_;
    request.specs = fSpecArgs_;
    request.level = AddCompLevel;
    request.dirNames = AddOptions.count(TAddOption::AddDirNames) > 0;
    request.recurseDirs = AddOptions.count(TAddOption::AddRecurseDirs) > 0;
    request.move = AddOptions.count(TAddOption::AddMove) > 0;
    request.update = AddOptions.count(TAddOption::AddUpdate) > 0;
    // Update wins when both options are set, so the engine is not given the two together.
    request.freshen = AddOptions.count(TAddOption::AddFreshen) > 0 && !request.update;
    request.hiddenFiles = AddOptions.count(TAddOption::AddHiddenFiles) > 0;
    try {
        result_ = platform::ZipEngExec(request, [this](const platform::ZipEngineEvent& e) {
            return engineCallback(static_cast<int>(e.action), e.code, e.size, e.text);
        });
    } catch (const std::exception&) {
        // The result is still 0 here because the assignment did not happen, and the cleanup below
        // runs as after a normal return.
        ReportMessage(101, "Fatal ZIPENG Error: abort exception");
    }
    fSpecArgs_.clear();
    if (loadedHere)
        UnloadZipEng();
    cancel_ = false;
    zipBusy_ = false;
    // List can throw, so it comes after the flags are reset; otherwise a damaged archive would
    // leave the component busy for good.
    if (result_ > 0)
        List();
}

void TZipArchiver::Extract()
{
    result_ = 0;
    if (!fileExists(zipFilename_)) {
        ReportMessage(102, "Error - no zip file specified");
        return;
    }
    if (unzBusy_)
        return;
    unzBusy_ = true;
    cancel_ = false;
    bool loadedHere = !unzEngLoaded_;
    if (loadedHere)
        LoadUnzEng();

    // The folder to extract into becomes the working folder: the archive named from the working
    // folder as it was is named in full first, so that it is still the one read.
    std::error_code ec;
    const std::string archive = platform::absolutePath(zipFilename_, fs::current_path(ec));
    fs::path base = platform::systemPath(ExtrBaseDir);
    // This changes the folder of the whole process, and it stays changed after the call. An empty
    // or unusable ExtrBaseDir leaves the working folder as it is.
    if (!ExtrBaseDir.empty() && fs::is_directory(base, ec))
        fs::current_path(base, ec);

    platform::UnzRequest request;
    request.archive = archive;
    request.specs = fSpecArgs_;
    // Read back from the process and not taken from ExtrBaseDir, so it names the folder really in
    // force.
    request.baseDir = ansiName(fs::current_path(ec));
    request.dirNames = ExtrOptions.count(TExtrOption::ExtrDirNames) > 0;
    request.overwrite = ExtrOptions.count(TExtrOption::ExtrOverWrite) > 0;
    request.update = ExtrOptions.count(TExtrOption::ExtrUpdate) > 0;
    request.freshen = ExtrOptions.count(TExtrOption::ExtrFreshen) > 0 && !request.update;
    request.test = ExtrOptions.count(TExtrOption::ExtrTest) > 0;
    request.sync = SyncExtracted;
    request.onRead = OnEntryRead;
    request.onPieces = OnEntryPieces;
    try {
        result_ = platform::UnzEngExec(request, [this](const platform::ZipEngineEvent& e) {
            return engineCallback(static_cast<int>(e.action), e.code, e.size, e.text);
        });
    } catch (const std::exception&) {
        ReportMessage(101, "Fatal UNZENG Error: abort exception");
    }
    fSpecArgs_.clear();
    if (loadedHere)
        UnloadUnzEng();
    cancel_ = false;
    unzBusy_ = false;
}

void TZipArchiver::List()
{
    // Cleared before the file is looked for, so a missing archive leaves no entries and offset 0.
    entries_.clear();
    stubOffset_ = 0;
    if (fileExists(zipFilename_)) {
        std::ifstream in(platform::systemPath(zipFilename_), std::ios::binary);
        std::error_code ec;
        auto size = static_cast<int64_t>(fs::file_size(platform::systemPath(zipFilename_), ec));
        DirectoryReader reader(in, size, entries_);
        std::string failure = reader.read(stubOffset_);
        if (!failure.empty())
            ReportMessage(1036, failure);
    }
    // Called for a missing archive and for a failed search too, but not when the reader throws.
    if (OnDirUpdate)
        OnDirUpdate(*this);
}

std::string TZipArchiver::findSFXStub() const
{
    if (fileExists(SFXPath))
        return SFXPath;
    std::error_code ec;
    // The first match wins: after SFXPath come the working folder, the program's folder and then
    // the DLL directory.
    for (const fs::path& folder : {fs::current_path(ec), programFolder(), platform::systemPath(dllDirectory_)}) {
        if (folder.empty())
            continue;
        fs::path candidate = folder / "ZIPSFX.BIN";
        if (fs::is_regular_file(candidate, ec))
            return ansiName(candidate);
    }
    return std::string();
}

int TZipArchiver::ConvertSFX()
{
    return convertSFX(false) ? 0 : -9;
}

bool TZipArchiver::convertSFX(bool newArchive)
{
    if (!fileExists(zipFilename_) && !newArchive) {
        ReportMessage(102, "Error - no zip file specified");
        return false;
    }
    size_t texts = SFXCaption.size() + SFXDefaultDir.size() + SFXCommandLine.size();
    // Checked before any file is touched. It also keeps each length within the single byte the
    // header gives it.
    if (texts >= kMaxSFXTexts) {
        ReportMessage(801, "Error - The total size of the 3 text properties exceeds 249!\r\n"
                           "SFXCaption + SFXDefaultDir + SFXCommandLine = " + std::to_string(texts));
        return false;
    }
    std::string stub = findSFXStub();
    if (stub.empty()) {
        ReportMessage(802, "Error - ZIPSFX.BIN not found");
        return false;
    }
    fs::path target;
    if (newArchive) {
        target = platform::systemPath(zipFilename_);
    } else {
        if (upperExtension(zipFilename_) != ".ZIP") {
            ReportMessage(803, "Error: input file is not a zip file");
            return false;
        }
        target = platform::systemPath(zipFilename_);
        target.replace_extension(".exe");
    }

    // Removes the half-written target before reporting, and returns false so that callers can
    // return its result directly.
    auto fail = [&] {
        std::error_code ec;
        fs::remove(target, ec);
        ReportMessage(806, "Error in ConvertSFX");
        return false;
    };
    {
        std::ifstream in(platform::systemPath(stub), std::ios::binary);
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        if (!in || !out || !copyBlocks(in, out))
            return fail();
        std::string header(256, '\0');
        header[0] = 'M';
        header[1] = 'P';
        header[2] = 'U';
        // One bit for each choice: asking for the command line together with OvrAlways gives 1 + 8
        // = 9. OvrConfirm sets neither 8 nor 16.
        uint8_t switches = 0;
        if (SFXOptions.count(TSFXOption::SFXAskCmdLine)) switches |= 1;
        if (SFXOptions.count(TSFXOption::SFXAskFiles)) switches |= 2;
        if (SFXOptions.count(TSFXOption::SFXHideOverWriteBox)) switches |= 4;
        if (SFXOverWriteMode == TSFXOverWriteMode::OvrAlways) switches |= 8;
        if (SFXOverWriteMode == TSFXOverWriteMode::OvrNever) switches |= 16;
        header[3] = static_cast<char>(switches);
        header[4] = static_cast<char>(SFXCaption.size());
        header[5] = static_cast<char>(SFXDefaultDir.size());
        header[6] = static_cast<char>(SFXCommandLine.size());
        std::string texts3 = SFXCaption + SFXDefaultDir + SFXCommandLine;
        // The texts follow one another without separators; the three lengths before them are what
        // tells them apart, and the rest of the header stays zero.
        std::copy(texts3.begin(), texts3.end(), header.begin() + 7);
        out.write(header.data(), static_cast<std::streamsize>(header.size()));
        if (newArchive) {
            // An end record with zero entries and no comment, the smallest valid close of a zip.
            static const unsigned char kEmptyEnd[22] = {'P', 'K', 5, 6, 0, 0, 0, 0, 0, 0, 0, 0,
                                                        0, 0, 0, 0, 0x00, 0x99, 0, 0, 0, 0};
            out.write(reinterpret_cast<const char*>(kEmptyEnd), sizeof kEmptyEnd);
            // The name and the list are left alone here; Add lists once the engine has put
            // something in.
            return out.good() || fail();
        }
        std::ifstream archive(platform::systemPath(zipFilename_), std::ios::binary);
        if (!archive || !copyBlocks(archive, out))
            return fail();
    }
    std::error_code ec;
    // The streams closed with the block above, so the size on disk is final. A stub of 30000 bytes
    // and an archive of 5000 must give 35256.
    auto expected = fs::file_size(platform::systemPath(stub), ec) + 256 + fs::file_size(platform::systemPath(zipFilename_), ec);
    if (ec || fs::file_size(target, ec) != expected)
        return fail();
    // The .zip goes only after the size check, and before SetZipFilename replaces the name that
    // points to it.
    fs::remove(platform::systemPath(zipFilename_), ec);
    // Lists the new file, whose first entry now lies behind stub and header; those two together
    // must stay within kMaxStubSearch for the search to reach it.
    SetZipFilename(ansiName(target));
    return true;
}

} // namespace shared
