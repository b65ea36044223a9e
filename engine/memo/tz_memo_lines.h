#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A memo as a sequence of text lines: GetMemo splits a memo at its line ends and wraps long lines
// into the process-wide line store, EditMemo writes the store back as a memo, and a memo text
// file (AssignMemo) reads and writes one memo with line reads and writes like a text file.
namespace tz {

constexpr size_t kMemoLineWidth = 254;
constexpr size_t kMaxMemoLines = 1024;

enum MemoLineEnd : uint8_t {
    LineEndNone = 0,  // the line was wrapped, or is the last of the memo
    LineEndHard = 13, // CR LF
    LineEndSoft = 141 // 0x8D LF
};

struct MemoLineStore {
    std::vector<std::string> lines;
    std::vector<uint8_t> ends;
    size_t current = 0; // index of the next line to deliver or to fill
    std::string pending; // written but not yet ended by a line end

    void clear();
    bool full() const { return lines.size() >= kMaxMemoLines; }
    // False when the store is full.
    bool add(std::string line, uint8_t end);
};

// The one line store of the process: one memo is handled at a time.
MemoLineStore& MemoLines();

// Fills the line store with the memo at block (its sign ignored; 0 an empty memo), at most wanted
// lines (0: all); false after an error.
bool GetMemo(int32_t block, uint16_t wanted);
// Writes the line store and its pending text as the memo that replaces the one at block (0: none);
// the memo's block number, 0 for an empty memo or after an error.
int32_t EditMemo(int32_t block);

// The run-time results of a memo text file.
enum MemoIoResult : int {
    MemoIoOk = 0,
    MemoIoReadFailed = 100,
    MemoIoWriteFailed = 101,
    MemoIoNotOpenForInput = 104,
    MemoIoBadMode = 102,
};

// A text file whose contents are one memo of the current work area.
class MemoTextFile {
public:
    bool assigned() const { return block_ != nullptr; }
    // Open for reading: the memo's lines, from the first.
    int Reset();
    // Open for writing: an empty memo; the block variable becomes 0.
    int Rewrite();
    // Open for appending: the memo's lines, writing after the last one.
    int Append();
    // The text up to the next hard line end (wrapped and softly ended lines come out joined);
    // false at the end of the memo.
    bool ReadLn(std::string& line, int& result);
    bool Eof() const;
    int Write(std::string_view text);
    int WriteLn(std::string_view text);
    // After writing: stores the memo and its block number into the block variable.
    int Close();

private:
    friend void AssignMemo(MemoTextFile& file, int32_t& block);
    enum class Mode { Closed, Reading, Writing };
    std::string nextPiece();

    int32_t* block_ = nullptr;
    Mode mode_ = Mode::Closed;
    std::string unread_;
    bool afterEnd_ = false; // the last byte written ended a line, so an LF belongs to that end
};

// Binds the file to the memo whose block number the variable holds, in the current work area;
// the file stays unbound when that work area has no memo file.
void AssignMemo(MemoTextFile& file, int32_t& block);

} // namespace tz
