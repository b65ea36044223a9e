#pragma once

// The zip engine behind the project archive component: packs named files into a standard zip
// archive and extracts entries from one. It reports through a callback as the separately loaded
// engines of the original did: a new file begins, progress, end of batch, messages.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class ZipAction : int32_t {
    NewFile = 1,  // text: the file name, size: its size
    Progress = 2,
    EndOfBatch = 3,
    Message = 4,  // code and text of a message
};

struct ZipEngineEvent {
    ZipAction action = ZipAction::Message;
    int32_t code = 0;
    int64_t size = 0;
    std::string text;
};

// Returns false to ask the engine to stop.
using ZipEngineCallback = std::function<bool(const ZipEngineEvent&)>;

struct ZipAddRequest {
    std::string archive;              // path of the archive, created when missing
    std::vector<std::string> specs;   // file paths; the name part may hold * and ?
    int level = 9;                    // deflate level 0..9
    bool dirNames = false;            // store the folders of the names, else bare names
    bool recurseDirs = false;         // also match in the folders below each spec's folder
    bool move = false;                // delete each file once it is stored
    bool freshen = false;             // only replace entries already in the archive, when newer
    bool update = false;              // add new files and replace entries that are older
    bool hiddenFiles = false;         // include files whose name starts with "."
};

// Given an entry's name and contents as soon as they are read whole and found sound.
using ZipEntryRead = std::function<void(const std::string& name, const std::string& contents)>;
// Takes an entry's contents piece by piece, first to last, as they are read; called once more with
// `whole` set and no bytes when the entry has been read to its end and found sound.
using ZipEntryPieces = std::function<void(std::string_view piece, bool whole)>;
// Given an entry's name: what takes its contents as they are read, or nothing.
using ZipEntryStream = std::function<ZipEntryPieces(const std::string& name)>;

struct UnzRequest {
    std::string archive;
    std::vector<std::string> specs;   // entry names; * and ? match, case-insensitively, a pattern
                                      // also the name without folders
    std::string baseDir;              // folder to extract into
    bool dirNames = false;            // recreate the entries' folders, else bare names
    bool overwrite = false;           // replace existing files
    bool freshen = false;             // only replace existing files that are older
    bool update = false;              // extract new files and replace older ones
    bool test = false;                // read and check every matching entry, write nothing
    bool sync = true;                 // each file made durable as it is written; else the caller
                                      // syncs what was extracted before relying on it
    // Given each entry's contents as soon as they are read whole and found sound, on the thread
    // that read them, before they are written: several calls may run at once, and an entry read
    // may yet be left unwritten. It must not throw.
    ZipEntryRead onRead;
    // When given, and the files are not synced here, an entry of many megabytes is never handed
    // whole: the thread that reads it (several may at once) hands it piece by piece to what this
    // gives for its name (instead of `onRead`) and writes each piece as it comes beside its place;
    // the file takes its place only once the entry proves sound, in the archive's order, and a
    // file already there is replaced only then. It must not throw.
    ZipEntryStream onPieces;
};

// Each returns the number of files stored or extracted; 0 when nothing was done. Failures are
// reported through the callback as messages before the call returns.
int ZipEngExec(const ZipAddRequest& request, const ZipEngineCallback& callback);
int UnzEngExec(const UnzRequest& request, const ZipEngineCallback& callback);

// An entry's name, as stored, in the core's naming (CP1252): UTF-8 when the archive marks it so, or
// when its bytes are UTF-8 (as tools that do not mark it write them), else the OEM code page of the
// archives of DOS and Windows zip programs.
std::string EntryNameToAnsi(std::string_view raw, bool markedUtf8);

// The file name without its folders; "\" and "/" both separate folders.
std::string BareName(const std::string& path);

} // namespace platform
