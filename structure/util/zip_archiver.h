#pragma once

// The project archive component: packs the work tables of a calculated project into its archive
// and unpacks them again, through the zip engine of the platform layer. It reads the archive's
// directory itself, from the local file headers, so that an archive behind a stub is listed too.

#include <cstdint>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace shared {

enum class TAddOption { AddDirNames, AddRecurseDirs, AddMove, AddFreshen, AddUpdate, AddZipTime,
                        AddForceDOS, AddHiddenFiles, AddEncrypt };
enum class TExtrOption { ExtrDirNames, ExtrOverWrite, ExtrFreshen, ExtrUpdate, ExtrTest };
enum class TSFXOption { SFXAskCmdLine, SFXAskFiles, SFXHideOverWriteBox };
enum class TSFXOverWriteMode { OvrConfirm, OvrAlways, OvrNever };

// A stream error of the listing, raised to whoever set the archive name.
class EZipStreamError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One entry of the archive's directory: the 26 bytes of its local header after the signature, and
// its name in the programs' naming (CP1252).
struct TZipDirEntry {
    uint16_t Version = 0;
    uint16_t Flag = 0;
    uint16_t CompressionMethod = 0;
    uint32_t DateTime = 0;
    uint32_t CRC32 = 0;
    uint32_t CompressedSize = 0;
    uint32_t UncompressedSize = 0;
    uint16_t FileNameLength = 0;
    uint16_t ExtraFieldLength = 0;
    std::string FileName;
};

class TZipArchiver {
public:
    using TProgressEvent = std::function<void(TZipArchiver& sender, int kind, const std::string& fileName,
                                              int64_t fileSize)>;
    using TMessageEvent = std::function<void(TZipArchiver& sender, int errorCode, const std::string& text)>;
    using TNotifyEvent = std::function<void(TZipArchiver& sender)>;
    using TEntryReadEvent = std::function<void(const std::string& name, const std::string& contents)>;
    using TEntryPieces = std::function<void(std::string_view piece, bool whole)>;
    using TEntryPiecesEvent = std::function<TEntryPieces(const std::string& name)>;

    TZipArchiver();

    bool Verbose = false;
    bool Trace = false;
    int32_t AddCompLevel = 9;
    std::set<TAddOption> AddOptions;
    std::string ExtrBaseDir;
    std::set<TExtrOption> ExtrOptions;
    // Each file extracted is synced as it is written; a caller that syncs the files it extracted
    // all together, before anything relies on them, turns this off.
    bool SyncExtracted = true;
    std::set<TSFXOption> SFXOptions;
    bool Unattended = false;
    std::string Password;
    std::string SFXPath;
    TSFXOverWriteMode SFXOverWriteMode = TSFXOverWriteMode::OvrConfirm;
    std::string SFXCaption = "Self-extracting Archive";
    std::string SFXDefaultDir;
    std::string SFXCommandLine;
    TNotifyEvent OnDirUpdate;
    TProgressEvent OnProgress;
    TMessageEvent OnMessage;
    // An extraction gives each entry's contents here as soon as they are read whole and sound, on
    // the thread that read them, before they are written; calls may run at once, and must not throw.
    TEntryReadEvent OnEntryRead;
    // An extraction that has this never holds an entry of many megabytes whole: it gives what
    // this returns for the entry's name each piece of its contents as it is read and written, in
    // order, and once more, with `whole` set, when the entry proves sound; it must not throw.
    TEntryPiecesEvent OnEntryPieces;

    // The file patterns of the next add or extract; emptied after each call.
    std::vector<std::string>& FSpecArgs() { return fSpecArgs_; }
    void SetFSpecArgs(const std::vector<std::string>& specs) { fSpecArgs_ = specs; }

    const std::string& ZipFilename() const { return zipFilename_; }
    // Setting the archive name lists the archive; stream errors of the listing are raised.
    void SetZipFilename(const std::string& path);

    const std::string& DLLDirectory() const { return dllDirectory_; }
    void SetDLLDirectory(const std::string& folder);

    // The engine is linked in: loading always succeeds, and reports so when tracing.
    void LoadZipEng();
    void LoadUnzEng();
    void UnloadZipEng();
    void UnloadUnzEng();

    void Add();
    void Extract();
    void List();
    int ConvertSFX();

    void ReportMessage(int32_t code, const std::string& text);

    const std::vector<TZipDirEntry>& Entries() const { return entries_; }
    int64_t StubOffset() const { return stubOffset_; }
    int Count() const { return static_cast<int>(entries_.size()); }
    int ErrCode() const { return errCode_; }
    const std::string& Message() const { return message_; }
    int SuccessCnt() const { return result_; }
    // Asks a running add or extract to stop at its next callback.
    void Cancel() { cancel_ = true; }

private:
    bool engineCallback(int action, int32_t code, int64_t size, const std::string& text);
    bool convertSFX(bool newArchive);
    std::string findSFXStub() const;

    std::vector<std::string> fSpecArgs_;
    std::string zipFilename_;
    std::string dllDirectory_;
    std::vector<TZipDirEntry> entries_;
    int64_t stubOffset_ = 0;
    int32_t errCode_ = 0;
    std::string message_;
    int result_ = 0;
    bool cancel_ = false;
    bool zipBusy_ = false;
    bool unzBusy_ = false;
    bool zipEngLoaded_ = false;
    bool unzEngLoaded_ = false;
};

} // namespace shared
