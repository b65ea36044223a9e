/*
 * Moves memo text between the memo file of the current work area and one line store shared by the
 * whole program, and presents it as a text file. GetMemo locates a memo, reads and converts it in
 * chunks and feeds the bytes to LineSplitter, which fills the store; EditMemo joins the store back
 * into bytes and writes them, answering the block. A MemoTextFile gets its block from AssignMemo,
 * is opened by Reset, Rewrite or Append, and its written text reaches the memo file at Close.
 * Opening one replaces whatever the store held.
 */
#include "engine/memo/tz_memo_lines.h"

#include "engine/dbf/tz_error.h"
#include "engine/dbf/tz_files.h"
#include "engine/dbf/tz_workarea.h"
#include "engine/memo/tz_memo.h"
#include "engine/memo/tz_memo_io.h"

#include <algorithm>

namespace tz {

namespace {

constexpr uint8_t kCR = 0x0D;
constexpr uint8_t kLF = 0x0A;
constexpr uint8_t kSoftEnd = 0x8D;
constexpr uint8_t kLinesEnd = 0x03;
const std::string kEditLabel = "EditMemo/CloseMemo";

// Splits memo bytes into the line store: line ends, wrapping at the line width, and the 0x03
// that ends a memo read as lines.
class LineSplitter {
public:
    LineSplitter(MemoLineStore& store, uint16_t wanted) : store_(store), wanted_(wanted) {}

    bool done() const { return done_; }

    // Takes one byte and does not test done_ itself, so the caller must check done() between
    // bytes. "A", CR, LF, "B" gives the lines "A" and "B": the LF after a CR or 0x8D is swallowed,
    // while any other LF stays in the line as text.
    void feed(uint8_t c)
    {
        if (afterEnd_) {
            afterEnd_ = false;
            if (c == kLF)
                return;
        }
        if (c == kLinesEnd) {
            finish();
        } else if (c == kCR || c == kSoftEnd) {
            store(std::move(line_), c == kCR ? LineEndHard : LineEndSoft);
            line_.clear();
            afterEnd_ = true;
        } else {
            line_.push_back(static_cast<char>(c));
            if (line_.size() == kMemoLineWidth)
                wrap();
        }
    }

    // Keeps a last line that has no end mark. Repeated calls are harmless, and once a limit has
    // set done_ the remainder in line_ is dropped.
    void finish()
    {
        if (!done_ && !line_.empty())
            store(std::move(line_), LineEndNone);
        done_ = true;
    }

private:
    // A full line is cut after its last blank (the word that follows starts the next line);
    // without a blank, after its 253rd character.
    void wrap()
    {
        // If the last blank is at index 199, 200 characters stay and the rest starts the next
        // line. The cut is at least 1, so the rest is shorter than the line width and needs no
        // second wrap.
        const size_t blank = line_.rfind(' ');
        const size_t cut = blank == std::string::npos ? kMemoLineWidth - 1 : blank + 1;
        std::string rest = line_.substr(cut);
        line_.resize(cut);
        store(std::move(line_), LineEndNone);
        line_ = std::move(rest);
    }

    // The limit is tested after adding, so the line that reaches it is kept. A wanted_ of 0 leaves
    // the store's capacity as the limit.
    void store(std::string text, uint8_t end)
    {
        store_.add(std::move(text), end);
        if (store_.full() || (wanted_ > 0 && store_.lines.size() >= wanted_))
            done_ = true;
    }

    MemoLineStore& store_;
    uint16_t wanted_;
    std::string line_;
    bool afterEnd_ = false;
    bool done_ = false;
};

std::string recordNumberText()
{
    const WorkArea* area = CurrentWorkArea();
    return area ? std::to_string(area->table.currentRecord) : "0";
}

// The bytes of the line store as a memo holds them.
std::vector<uint8_t> storeBytes(const MemoLineStore& store)
{
    // Wrapped lines (LineEndNone) get no end bytes and so rejoin. "AB" with a hard end, "CD" with
    // none and pending "E" become AB, CR, LF, CDE.
    std::vector<uint8_t> data;
    for (size_t k = 0; k < store.lines.size(); ++k) {
        data.insert(data.end(), store.lines[k].begin(), store.lines[k].end());
        if (store.ends[k] == LineEndHard || store.ends[k] == LineEndSoft) {
            data.push_back(store.ends[k] == LineEndHard ? kCR : kSoftEnd);
            data.push_back(kLF);
        }
    }
    data.insert(data.end(), store.pending.begin(), store.pending.end());
    return data;
}

} // namespace

void MemoLineStore::clear()
{
    lines.clear();
    ends.clear();
    current = 0;
    pending.clear();
}

// Lines and ends grow together, so an index is valid in both; a full store refuses the line and
// stays unchanged.
bool MemoLineStore::add(std::string line, uint8_t end)
{
    if (full())
        return false;
    lines.push_back(std::move(line));
    ends.push_back(end);
    return true;
}

MemoLineStore& MemoLines()
{
    static MemoLineStore store;
    return store;
}

bool GetMemo(int32_t block, uint16_t wanted)
{
    TzErrorCode = 0;
    MemoLineStore& store = MemoLines();
    store.clear();
    // Block 0 means the field has no memo: success with an empty store, even without an open memo
    // file.
    if (block == 0)
        return true;
    if (MemoAvailable("GetMemo"))
        return false;
    MemoFile& m = *CurrentMemoFile();
    MemoExtent extent;
    uint16_t code = 0;
    if (!LocateMemo(m, block, extent, code)) {
        const std::string where = code == 1003 ? " Record # " + recordNumberText() : std::string();
        MemoError(m, code, m.fileName + where + " [GetMemo]");
        return false;
    }
    const RecordConversion conversion = CurrentWorkArea()->table.readConversion;
    const uint64_t size = FileSizeOf(m);
    // A classic memo has no stored length, so reading may run to the end of the file and relies on
    // the 0x1A test below to stop.
    const uint64_t end = extent.length >= 0 ? extent.dataStart + uint64_t(extent.length) : size;
    LineSplitter splitter(store, wanted);
    uint8_t chunk[512];
    for (uint64_t at = extent.dataStart; at < end && !splitter.done();) {
        // A headed memo of 600 bytes is read as 512 and then 88, so nothing past its end is
        // touched.
        const size_t count = static_cast<size_t>(std::min<uint64_t>(sizeof chunk, end - at));
        if (!ReadExact(m, at, chunk, count)) {
            MemoError(m, 30, m.fileName + " [GetMemo]");
            return false;
        }
        ConvertPieces(conversion, chunk, count);
        for (size_t k = 0; k < count && !splitter.done(); ++k) {
            // In a headed memo 0x1A is ordinary data, because the length decides where it ends.
            if (!extent.headed && chunk[k] == kMemoEnd) {
                splitter.finish();
                break;
            }
            splitter.feed(chunk[k]);
        }
        at += count;
    }
    splitter.finish();
    return true;
}

// Writes the store as a memo and answers its block. 0 stands both for an empty store and for a
// failure, so callers must tell the two apart themselves.
int32_t EditMemo(int32_t block)
{
    TzErrorCode = 0;
    if (MemoAvailable(kEditLabel))
        return 0;
    MemoFile& m = *CurrentMemoFile();
    std::vector<uint8_t> data = storeBytes(MemoLines());
    if (data.empty())
        return 0;
    // The size is rounded down and an equal count refused: 1500 bytes count as 1 KB and need at
    // least 2 KB free. The test comes before the lock is taken.
    if (int64_t(data.size() / 1024) >= DiskFreeKB(m.fileName)) {
        MemoError(m, 1004, m.fileName + " [" + kEditLabel + "]");
        return 0;
    }
    const uint64_t end = LockMemoPadAndSeekEOF(kEditLabel);
    if (TzErrorCode)
        return 0;
    // Outside the dBase IV form the text goes to the end of the file, never over the old memo: an
    // end of 2048 with blocks of 512 gives block 4.
    uint32_t newBlock = static_cast<uint32_t>(end / m.blockSize);
    if (IsDbase4Form(m)) {
        bool inPlace = false;
        newBlock = PlaceMemo(m, data.size(), std::abs(block), "[" + kEditLabel + "]", inPlace);
        if (TzErrorCode || newBlock == 0)
            return 0;
    }
    uint64_t dataStart = uint64_t(newBlock) * m.blockSize;
    if (m.memoType == kDbase3Memo) {
        data.push_back(kMemoEnd);
    } else {
        // The length excludes the 8 header bytes; at block 4 of 512 bytes the header is at 2048
        // and the data at 2056.
        WriteGroupHeader(int32_t(newBlock), static_cast<uint32_t>(data.size()));
        if (TzErrorCode)
            return 0;
        dataStart += kMemoGroupHeaderSize;
    }
    ConvertPieces(CurrentWorkArea()->table.writeConversion, data.data(), data.size());
    if (m.file.writeAt(dataStart, data.data(), data.size())) {
        MemoError(m, 29, m.fileName + "[" + kEditLabel + "]");
        return 0;
    }
    // Must follow the data write, since the next free block is taken from the file's size; it also
    // ends the lock taken above.
    UpdateMemoHeader();
    return TzErrorCode ? 0 : int32_t(newBlock);
}

// ---- the memo text file ---------------------------------------------------------------------

void AssignMemo(MemoTextFile& file, int32_t& block)
{
    file = MemoTextFile{};
    if (MemoAvailable("AssignMemo"))
        return;
    // The caller's variable is kept by address and must outlive the file's use, as Rewrite and
    // Close write to it.
    file.block_ = &block;
}

int MemoTextFile::Reset()
{
    if (!assigned())
        return MemoIoBadMode;
    if (!GetMemo(*block_, 0))
        return MemoIoReadFailed;
    mode_ = Mode::Reading;
    unread_.clear();
    return MemoIoOk;
}

int MemoTextFile::Rewrite()
{
    if (!assigned())
        return MemoIoBadMode;
    // The block is zeroed at once, so EditMemo later sees no current memo whose group it could
    // reuse.
    MemoLines().clear();
    *block_ = 0;
    mode_ = Mode::Writing;
    afterEnd_ = false;
    return MemoIoOk;
}

int MemoTextFile::Append()
{
    if (!assigned())
        return MemoIoBadMode;
    if (!GetMemo(*block_, 0))
        return MemoIoReadFailed;
    MemoLineStore& store = MemoLines();
    // A memo holding just CR LF reads as one empty line; dropping it lets the new text start at
    // the top. Otherwise text added after a last line without an end continues that line.
    if (store.lines.size() == 1 && store.lines[0].empty())
        store.clear();
    store.current = store.lines.size();
    mode_ = Mode::Writing;
    afterEnd_ = false;
    return MemoIoOk;
}

std::string MemoTextFile::nextPiece()
{
    MemoLineStore& store = MemoLines();
    if (store.current >= store.lines.size())
        return {};
    const size_t k = store.current++;
    // Only a hard end yields CR LF, so ReadLn joins soft and wrapped lines. Hard-ended lines from
    // GetMemo are shorter than the line width, and the cut leaves them whole.
    if (store.ends[k] == LineEndHard)
        return store.lines[k].substr(0, kMemoLineWidth - 1) + "\r\n";
    return store.lines[k];
}

bool MemoTextFile::Eof() const
{
    const MemoLineStore& store = MemoLines();
    return mode_ != Mode::Reading || (unread_.empty() && store.current >= store.lines.size());
}

// False with MemoIoOk means the end of the text; false with MemoIoNotOpenForInput means the wrong
// mode.
bool MemoTextFile::ReadLn(std::string& line, int& result)
{
    line.clear();
    if (mode_ != Mode::Reading) {
        result = MemoIoNotOpenForInput;
        return false;
    }
    result = MemoIoOk;
    if (Eof())
        return false;
    // Pieces are gathered until a CR LF turns up: "AB " wrapped and "CD" with a hard end come back
    // as "AB CD". The last line may lack an end.
    for (;;) {
        const size_t end = unread_.find("\r\n");
        if (end != std::string::npos) {
            line = unread_.substr(0, end);
            unread_.erase(0, end + 2);
            return true;
        }
        const MemoLineStore& store = MemoLines();
        if (store.current >= store.lines.size()) {
            line = std::move(unread_);
            unread_.clear();
            return true;
        }
        unread_ += nextPiece();
    }
}

int MemoTextFile::Write(std::string_view text)
{
    if (mode_ != Mode::Writing)
        return MemoIoWriteFailed;
    MemoLineStore& store = MemoLines();
    for (char ch : text) {
        const auto c = static_cast<uint8_t>(ch);
        // afterEnd_ survives between calls, so a CR ending one Write and an LF starting the next
        // make one line end.
        if (c == kLF && afterEnd_) {
            afterEnd_ = false;
            continue;
        }
        afterEnd_ = false;
        if (c == kCR || c == kSoftEnd || c == kLF) {
            if (store.full())
                return MemoIoWriteFailed;
            store.add(std::move(store.pending), c == kSoftEnd ? LineEndSoft : LineEndHard);
            store.pending.clear();
            // A lone LF is a hard end too, but does not swallow a following LF: two LFs end two
            // lines.
            afterEnd_ = c != kLF;
            continue;
        }
        // A full line is moved out only when another character arrives, so a line of exactly the
        // full width followed by CR stays one line.
        if (store.pending.size() >= kMemoLineWidth) {
            if (store.full())
                return MemoIoWriteFailed;
            store.add(std::move(store.pending), LineEndNone);
            store.pending.clear();
        }
        store.pending.push_back(ch);
    }
    return MemoIoOk;
}

int MemoTextFile::WriteLn(std::string_view text)
{
    if (int result = Write(text))
        return result;
    return Write("\r\n");
}

int MemoTextFile::Close()
{
    const Mode mode = mode_;
    mode_ = Mode::Closed;
    unread_.clear();
    if (mode != Mode::Writing) {
        MemoLines().clear();
        return MemoIoOk;
    }
    MemoLineStore& store = MemoLines();
    // Taken before the store is cleared, this tells a failed write from an empty memo, for both of
    // which EditMemo answers 0. After a failure the caller's block stays as it was, but the text
    // is gone from the store.
    const bool hasText = !store.lines.empty() || !store.pending.empty();
    const int32_t written = EditMemo(*block_);
    store.clear();
    if (hasText && written == 0)
        return MemoIoWriteFailed;
    *block_ = written;
    return MemoIoOk;
}

} // namespace tz
