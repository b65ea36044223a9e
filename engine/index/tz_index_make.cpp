/*
 * Builds an NDX file for the current work area's table from scratch. MakeIndex settles the file
 * name and the source of the keys; BuildInto then blanks the anchor page, has BuildIndexTree write
 * the nodes from the table's records and writes the real anchor after them. The steps throw
 * MakeFailure, which MakeIndex turns into the global error state, so callers learn of success from
 * TzErrorCode and not from a return value. When another process holds the index file open, the
 * table is switched to exclusive use for the build and back afterwards.
 */
#include "engine/index/tz_index_make.h"

#include "engine/dbf/tz_common.h"
#include "engine/dbf/tz_error.h"
#include "engine/dbf/tz_files.h"
#include "engine/dbf/tz_navigate.h"
#include "engine/dbf/tz_text.h"
#include "engine/dbf/tz_workarea.h"
#include "engine/expr/tz_expr.h"
#include "engine/index/tz_index_build.h"
#include "engine/index/tz_index_state.h"
#include "platform/core/dos_error.h"
#include "platform/core/file_paths.h"
#include "platform/core/shared_file.h"

namespace tz {

namespace {

// With labelled set, detail already names its origin and is reported as it stands; otherwise
// MakeIndex appends its own label with the index name.
struct MakeFailure {
    uint16_t code;
    std::string detail;
    bool labelled;
};

// The key type and length of a new index, from the expression's result (a character key as long
// as the compiled text; only when that length is not known beforehand, as the current record's).
void DescribeKey(IndexDesc& index)
{
    // The key routine runs once, on the record that is current now, and the length of that one
    // text becomes the key length of the whole index. Longer texts are capped at kMaxKeyLength; a
    // Soundex key takes 4 bytes whatever the text.
    if (!index.ExpressionIndex) {
        std::string text = index.KeyRoutine ? index.KeyRoutine() : std::string();
        const size_t length = index.SoundexKey ? 4 : std::min<size_t>(text.size(), kMaxKeyLength);
        if (length < 1)
            throw MakeFailure{266, "Incorrect key length: Must be 1 to 100.", false};
        // Make returns a fresh head, so the unique flag that MakeIndex stored is read from the old
        // head and carried over.
        index.Head = AnchorHead::Make('C', static_cast<uint16_t>(length), index.Head.Unique());
        index.CharacterKey = true;
        index.KeyCompare = KeyCompareFor('C');
        return;
    }
    const TzExpr* code = index.ExpressionCode;
    char type = code->resultType;
    if (type != 'C' && type != 'N' && type != 'F' && type != 'D')
        throw MakeFailure{254, "Wrong parser return type", false};
    // Numeric and date keys take 8 bytes; only a character key replaces this length.
    size_t length = 8;
    if (type == 'C') {
        length = code->resultLength;
        if (length == 0) {
            const void* value = EvalCompiled(index.ExpressionCode);
            if (!value)
                throw MakeFailure{TzErrorCode, TzErrorMsg, true};
            // The length is counted up to the terminating zero byte.
            length = std::string_view(static_cast<const char*>(value)).size();
        }
        if (length < 1 || length > kMaxKeyLength)
            throw MakeFailure{266, "Incorrect key length: Must be 1 to 100.", false};
    }
    index.Head = AnchorHead::Make(type, static_cast<uint16_t>(length), index.Head.Unique());
    index.CharacterKey = type == 'C';
    index.KeyCompare = KeyCompareFor(type);
}

// Areas and slots both count from 1, and the loop stops one short of kAllAreas.
bool NameIsOpen(const std::string& name)
{
    for (uint8_t area = 1; area <= kAllAreas - 1; ++area)
        for (uint8_t s = 1; s <= kIndexSlots; ++s)
            if (IndexDesc* index = SlotIndexOf(area, s); index && index->FileName == name)
                return true;
    return false;
}

// Another process holds the file open: its presence lock refuses an exclusive open.
bool HeldByOthers(const std::string& name)
{
    if (!FileExists(name))
        return false;
    platform::SharedFile probe;
    // Only a sharing violation counts as held; any other failure to open gives false and is left
    // for the creation of the file to run into.
    return probe.open(name, platform::FileAccess::ReadOnly, platform::FileShare::Exclusive) ==
           platform::DosSharingViolation;
}

void BuildInto(WorkArea& area, IndexDesc& index, const std::string& name)
{
    // An index made again is written over the old one, whose anchor is blanked first: a make
    // that never ends leaves an index that no opening takes for whole.
    if (uint16_t rc = index.IndexFile.createOver(name))
        throw MakeFailure{rc, "File not open" + platform::displayPath(name), false};
    const NdxPage blank{};
    if (uint16_t rc = index.IndexFile.writeAt(0, blank.data(), blank.size()))
        throw MakeFailure{rc, "Error writing index file:  " + platform::displayPath(name) + " [WriteAnchorNode]", true};
    // Has to come before the build, which takes key length and comparison from the descriptor, and
    // while the caller's record is still current, since the build moves through the table.
    DescribeKey(index);
    DbfTable& table = area.table;
    const int32_t remembered = table.currentRecord;
    const bool wasEof = table.eof;
    const bool wasBof = table.bof;
    std::string key;
    TreeBuild built = BuildIndexTree(index.IndexFile, name, index.KeyLength(), index.KeyCompare, index.Unique(),
                                     table.recordCount, [&](int32_t record, uint8_t* out) {
                                         // Delivers the key of one record, or false when the
                                         // record cannot be read or its key not made. Only a key
                                         // routine has the raw record unpacked into the area's
                                         // record buffer first. The copy into out writes
                                         // key.size() bytes, so it relies on CurrentKeyOf giving
                                         // no more than the key length.
                                         GetDbfRecord(table, record);
                                         if (TzErrorCode != 0)
                                             return false;
                                         if (!index.ExpressionIndex)
                                             RawToRecordBuffer(table, area.recordBuffer);
                                         if (!CurrentKeyOf(index, key))
                                             return false;
                                         std::copy(key.begin(), key.end(), out);
                                         return true;
                                     });
    if (built.error != 0)
        throw MakeFailure{built.error, built.detail, built.labelled};
    // The root is the highest page of the finished tree, so the count is one more: a root on page
    // 7 makes 8 pages, the anchor included.
    index.Head.SetRootPage(built.rootPage);
    index.Head.SetPageCount(built.rootPage + 1);
    NdxPage anchor = MakeAnchorPage(index.Head, StoredExpression(index), table.recordCount, AnchorTableName());
    if (uint16_t rc = index.IndexFile.writeAt(0, anchor.data(), anchor.size()))
        throw MakeFailure{rc, "Error writing index file:  " + platform::displayPath(name) + " [WriteAnchorNode]", true};
    // Cuts off the pages that a longer old index of the same name left behind the new tree.
    if (uint16_t rc = index.IndexFile.truncate(uint64_t{index.Head.PageCount()} * kNdxPageSize))
        throw MakeFailure{rc, "Error writing index file:  " + platform::displayPath(name) + " [MakeIndex]", true};
    // A position from 1 to recordCount is read again. Any other one names no record, so the table
    // is put behind its last record and the remembered number and flags are set by hand.
    if (remembered >= 1 && remembered <= table.recordCount) {
        ReadRecord(area, remembered);
    } else {
        Dbf4RawGo(table.recordCount + 1);
        table.currentRecord = remembered;
        table.eof = wasEof;
        table.bof = wasBof;
    }
}

} // namespace

// "orders UNIQUE DESCENDING" leaves "orders" with two options set. The trim comes last, to clear
// blanks left around the removed words.
IndexOptions TakeIndexOptions(std::string& name)
{
    IndexOptions options;
    options.unique = RemoveKeyword(" UNIQUE", name);
    options.soundex = RemoveKeyword(" SOUNDEX", name);
    options.descending = RemoveKeyword(" DESCENDING", name);
    options.noCache = RemoveKeyword(" NOCACHE", name);
    name = Trim(name);
    return options;
}

// For a table C:\DATA\CUST.DBF, "byname" becomes C:\DATA\byname.NDX. A drive letter alone, as in
// D:byname, already counts as a folder, and without a work area the bare name stays.
std::string IndexPathOf(const std::string& name)
{
    std::string path = DefaultExtension(name, "NDX");
    if (path.find_first_of("\\:/") == std::string::npos)
        if (WorkArea* area = CurrentWorkArea())
            path = SplitFileName(area->table.fileName).dir + path;
    return path;
}

std::string AnchorTableName()
{
    WorkArea* area = CurrentWorkArea();
    if (!area)
        return {};
    const FileNameParts parts = SplitFileName(area->table.fileName);
    const std::string name = parts.name + parts.ext;
    return area->table.oemText ? AnsiToOemStr(name) : name;
}

std::string StoredExpression(const IndexDesc& index)
{
    WorkArea* area = CurrentWorkArea();
    // Only an expression is converted; the marker of a key routine index is stored unchanged.
    return index.ExpressionIndex && area && area->table.oemText ? AnsiToOemStr(index.Expression) : index.Expression;
}

void MakeIndex(const std::string& fileName, const KeyMaker& keyMaker, const std::string& expression, bool unique,
               bool descending, bool soundex)
{
    TzErrorCode = 0;
    std::string name = Trim(fileName);
    if (name.empty()) {
        SetError(220, "index filename not specified [MakeIndex()]");
        return;
    }
    bool switched = false;
    std::string label = " [MakeIndex(<...>," + name + ")]";
    try {
        WorkArea* area = CurrentWorkArea();
        if (!area)
            throw MakeFailure{
                215, "database not open attempting to index to" + platform::displayPath(name) + ".", false};
        name = IndexPathOf(name);
        // The label is made again because IndexPathOf has completed the name; failures before this
        // point show it as given.
        label = " [MakeIndex(<...>," + name + ")]";
        IndexDesc index;
        index.FileName = name;
        index.Area = CurrentArea();
        // Type and length are placeholders until DescribeKey knows the real ones; only the unique
        // flag lasts.
        index.Head = AnchorHead::Make('C', 1, unique);
        index.ExpressionIndex = !keyMaker;
        if (keyMaker) {
            index.KeyRoutine = keyMaker;
            index.SoundexKey = soundex;
            index.DescendingKey = descending;
            index.Expression = KeyMakerMarker();
        } else {
            const std::string text = Trim(expression);
            if (text.empty())
                throw MakeFailure{254, "Neither Expression nor KeyMaker defined", false};
            if (text.size() > kMaxKeyLength)
                throw MakeFailure{300, "Expression length exceeds 100 bytes", false};
            index.ExpressionCode = AssignExpr(text);
            // Sets no error of its own and relies on the state AssignExpr leaves. Nothing has been
            // switched yet, so there is nothing to undo.
            if (!index.ExpressionCode)
                return;
            index.Expression = NormaliseExpression(text);
        }
        // Refused before the file is touched, as the build would overwrite pages that an open
        // descriptor of this process still works with.
        if (NameIsOpen(name))
            throw MakeFailure{214, name, false};
        if (!area->exclusive && HeldByOthers(name)) {
            if (SwitchExclusive(true) != 0)
                throw MakeFailure{225, area->table.fileName, false};
            // Remembers that the switch was made here, so that an area that was exclusive
            // beforehand stays so.
            switched = true;
        }
        BuildInto(*area, index, name);
        index.IndexFile.close();
    } catch (const MakeFailure& failure) {
        if (switched)
            SwitchExclusive(false);
        // Set after the switch back, so that the failure of the build is the last error recorded.
        SetError(failure.code, failure.labelled ? failure.detail : failure.detail + label);
        return;
    } catch (...) {
        if (switched)
            SwitchExclusive(false);
        throw;
    }
    // A failed return to shared use is reported only if no earlier error stands, which would
    // otherwise be lost.
    if (switched)
        if (uint16_t rc = SwitchExclusive(false); rc != 0 && TzErrorCode == 0)
            SetError(rc, CurrentWorkArea()->table.fileName + label);
}

// Only UNIQUE has an effect on an expression index; the other option words are merely taken out of
// the name.
void MakeIndexFromExpression(const std::string& expression, const std::string& fileNameWithOptions)
{
    std::string name = fileNameWithOptions;
    const IndexOptions options = TakeIndexOptions(name);
    MakeIndex(name, nullptr, expression, options.unique, false, false);
}

// An empty keyMaker ends in error 254, because MakeIndex then looks for an expression and finds
// none.
void MakeIndexWithKeyMaker(const KeyMaker& keyMaker, const std::string& fileNameWithOptions)
{
    std::string name = fileNameWithOptions;
    const IndexOptions options = TakeIndexOptions(name);
    MakeIndex(name, keyMaker, {}, options.unique, options.descending, options.soundex);
}

} // namespace tz
