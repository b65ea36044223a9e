/*
 * Moves the current work area through its table, in record-number order or through the controlling
 * index, and builds the sequential search on those moves. GoTop, GoBottom and Skip read one
 * candidate after another until the deletion rule and the filter let one through; Go takes a
 * record number as it is. For a search, Locate must come first: it sets the options and finds the
 * field, then LocateScan stores what to look for and Continue resumes after the current record.
 * Failures travel in TzErrorCode, which the moves clear before they start.
 */
#include "engine/dbf/tz_navigate.h"

#include "engine/dbf/tz_common.h"
#include "engine/dbf/tz_date.h"
#include "engine/dbf/tz_dbf.h"
#include "engine/dbf/tz_error.h"
#include "engine/dbf/tz_hooks.h"
#include "engine/dbf/tz_record.h"
#include "engine/dbf/tz_record_layout.h"
#include "engine/dbf/tz_text.h"
#include "engine/dbf/tz_workarea.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <exception>
#include <functional>

namespace tz {
namespace {

// One field of a search and the text it must hold.
struct Criterion {
    // Counted from 1, so it is lowered by one wherever it indexes the table's fields.
    uint8_t field = 0;
    std::string text;
};

// The search state is one for the whole engine, not one per work area.
struct LocateState {
    std::string text;                // search text of the next LocateScan from record 1
    std::vector<Criterion> criteria; // fields of the last search; empty when there is none
    bool noCase = false;
    bool exact = false;
    bool contained = false;
};

LocateState& Search()
{
    static LocateState state;
    return state;
}

// While an index controls the work area, navigation follows it through the index layer's services
// and holds the layer's read semaphore until the operation ends, whichever way it ends.
class IndexOrder {
public:
    explicit IndexOrder(WorkArea& area) : IndexOrder(area, IndexControls(area)) {}
    // For a caller that has asked already whether an index controls the work area.
    IndexOrder(WorkArea& area, bool indexed)
        : area_(area), services_(TzIndexServices()), active_(indexed && services_.firstKey)
    {
        if (active_ && services_.readSemaphore) {
            // Counted before the semaphore is taken, so that the destructor can tell an exception
            // of this operation from one that was already in flight.
            exceptions_ = std::uncaught_exceptions();
            services_.readSemaphore(area_, true);
            // A refused semaphore is not released later. The test needs an error code cleared
            // beforehand, which is why each move resets it before making this object.
            held_ = TzErrorCode == 0;
        }
    }
    // A failed release is reported like any engine error, unless the operation is already
    // leaving by an exception: then that one is the failure that counts.
    ~IndexOrder() noexcept(false)
    {
        if (!held_)
            return;
        if (std::uncaught_exceptions() == exceptions_) {
            services_.readSemaphore(area_, false);
            return;
        }
        // An exception leaving a destructor during unwinding would end the program, so the
        // engine's own error is swallowed here.
        try {
            services_.readSemaphore(area_, false);
        } catch (const ETzError&) {
        }
    }
    IndexOrder(const IndexOrder&) = delete;
    IndexOrder& operator=(const IndexOrder&) = delete;

    bool active() const { return active_; }
    // The index layer gives record 0 for a walk that failed; the error code says so too.
    static bool failed() { return TzErrorCode != 0; }
    int32_t first() { return call(services_.firstKey); }
    int32_t last() { return call(services_.lastKey); }
    int32_t next() { return call(services_.nextKey); }
    int32_t previous() { return call(services_.priorKey); }
    bool atEnd() { return services_.atEnd && services_.atEnd(area_); }
    bool atStart() { return services_.atBeginning && services_.atBeginning(area_); }
    // The index position follows the work area's current record (past the end included).
    void synchronise()
    {
        if (services_.synchronise)
            services_.synchronise(area_);
    }
    void navigationEnded()
    {
        if (services_.storeKeys)
            services_.storeKeys(area_);
    }

private:
    // A routine that is not installed answers 0, since active() vouches for firstKey alone.
    int32_t call(const std::function<int32_t(WorkArea&)>& step) { return step ? step(area_) : 0; }

    WorkArea& area_;
    IndexServices& services_;
    bool active_;
    bool held_ = false;
    int exceptions_ = 0; // the exceptions in flight when the semaphore was taken
};

bool ReadOk(WorkArea& area, int32_t n)
{
    ReadRecord(area, n);
    return TzErrorCode == 0;
}

bool MarkedDeleted(const WorkArea& area)
{
    // A virtual file keeps the mark in its record buffer; a real table has it in the first byte of
    // the stored record, '*' for deleted. With no record read yet the answer is no.
    if (area.isVirtual)
        return area.bufferDeleted();
    return !area.table.raw.empty() && area.table.raw[0] == '*';
}

std::string WithoutTrailingBlanks(const std::string& text)
{
    const size_t end = text.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

std::string QuotedFile(const WorkArea& area) { return "\"" + area.table.fileName + "\""; }

void ReportInvalidRecord(const WorkArea& area, int32_t n)
{
    SetFileError(212, area.table.fileName,
                 "Invalid record number = " + std::to_string(n) + " Database " + QuotedFile(area) + " [GO]");
}

// Moves past the last record after a search that found nothing; a work area that already stands
// there (no record visible at all) stays, instead of skipping past the end once more.
void PositionPastTheEnd(WorkArea& area)
{
    GoBottom();
    // GoBottom leaves eof set when no record is visible, and Skip(1) from there would raise error
    // 212.
    if (area.table.recordCount > 0 && !area.table.eof)
        Skip(1);
}

double NumberOfText(std::string_view text)
{
    const size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos)
        return 0.0;
    // Blanks and the sign are taken off by hand because from_chars skips no blanks and refuses a
    // '+'. It stops at the first character that does not fit, so "  +12.5x" gives 12.5, and text
    // without a number leaves 0.
    text.remove_prefix(start);
    const bool negative = text.front() == '-';
    if (text.front() == '-' || text.front() == '+')
        text.remove_prefix(1);
    double value = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return negative ? -value : value;
}

std::string TextOf(const SearchValue& value)
{
    if (const auto* text = std::get_if<std::string>(&value))
        return *text;
    if (const auto* number = std::get_if<double>(&value)) {
        char buffer[64];
        // Gives the shortest text that reads back as the same number, with "." in every locale; 64
        // bytes are ample for it.
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, *number);
        return std::string(buffer, result.ptr);
    }
    return std::get<bool>(value) ? "True" : "False";
}

double RealOf(const SearchValue& value)
{
    if (const auto* number = std::get_if<double>(&value))
        return *number;
    if (const auto* flag = std::get_if<bool>(&value))
        return *flag ? 1.0 : 0.0;
    return NumberOfText(std::get<std::string>(value));
}

bool BooleanOf(const SearchValue& value)
{
    if (const auto* flag = std::get_if<bool>(&value))
        return *flag;
    if (const auto* number = std::get_if<double>(&value))
        return *number != 0.0;
    // The first letter after trimming decides: "true" and "Yes" count as true, "1" and blank text
    // as false.
    const std::string text = Trim(std::get<std::string>(value));
    return !text.empty() && (text[0] == 'T' || text[0] == 't' || text[0] == 'Y' || text[0] == 'y');
}

std::string RightAligned(std::string text, size_t width)
{
    return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

// Numbers are searched in the form the file stores them, always with ".".
std::string NumberSearchText(const DbfField& field, double value)
{
    if (field.decimals > 0)
        return RightAligned(NumberFieldText(value, field.length, field.decimals), field.length);
    // Clamped first, because converting a double beyond the range of int64_t is undefined; the
    // bounds lie just inside it. The fraction is then cut towards zero: 7.9 gives 7 and -7.9 gives
    // -7.
    const int64_t whole = static_cast<int64_t>(std::trunc(std::clamp(value, -9.2e18, 9.2e18)));
    return RightAligned(IntegerFieldText(whole, field.length), field.length);
}

std::string SearchTextFor(const DbfField& field, const SearchValue& value)
{
    switch (field.type) {
    case 'C':
    case 'M':
        return TextOf(value);
    case 'D':
        // A number is taken as a Julian day; anything else goes through DateToKey, the conversion
        // BufferFieldText applies to the stored date.
        if (const auto* julian = std::get_if<double>(&value))
            return JulianToDtos(*julian);
        return DateToKey(TextOf(value));
    case 'N':
    case 'F':
        return NumberSearchText(field, RealOf(value));
    case 'L':
        return BooleanOf(value) ? "T" : "F";
    default:
        return {};
    }
}

// Field d of the record buffer of a virtual file, as a search compares it.
std::string BufferFieldText(const WorkArea& area, const DbfField& field)
{
    // The buffer holds native values instead of the file's text, so each type is turned into the
    // form that SearchTextFor gives the search value.
    const uint8_t* p = area.recordBuffer + field.offset;
    switch (field.type) {
    case 'D':
        // The first byte is the length of the date text; it is capped so that a larger value
        // cannot make the copy run beyond the date.
        return DateToKey(std::string(reinterpret_cast<const char*>(p + 1), std::min<size_t>(p[0], kDateTextMax)));
    case 'N':
    case 'F':
        if (field.decimals > 0) {
            double value = 0;
            // Copied bytewise because the field's offset need not be aligned for a double.
            std::memcpy(&value, p, sizeof value);
            return NumberSearchText(field, value);
        } else {
            int64_t value = 0;
            std::memcpy(&value, p, sizeof value);
            return RightAligned(IntegerFieldText(value, field.length), field.length);
        }
    case 'L':
        return p[0] ? "T" : "F";
    case 'C':
        // Takes the full field width after the leading byte, whatever that byte says, so the text
        // has the same length in every record.
        return std::string(reinterpret_cast<const char*>(p + 1), field.length);
    default:
        return {};
    }
}

bool Matches(const WorkArea& area, const Criterion& criterion, int32_t record)
{
    const LocateState& search = Search();
    std::string t = FieldTextAt(criterion.field, record);
    // For a memo field the record holds just a reference to the memo's block, so the comparison
    // moves to the memo's lines before any of the conversions below.
    if (area.table.fields[criterion.field - 1].type == 'M')
        return MemoContains(criterion.text, t);
    // Converted before the case folding and the comparison, which would otherwise see the bytes of
    // another code page.
    if (area.table.oemText)
        t = OemToAnsiStr(t);
    // Without EXACT or CONTAINED the search text is a prefix: "SMI" finds "SMITH" because the
    // field is cut to three characters. An empty search text therefore matches every record.
    if (!search.exact && !search.contained)
        t = t.substr(0, criterion.text.size());
    if (search.noCase)
        t = UpperText(t);
    if (search.contained)
        return t.find(criterion.text) != std::string::npos;
    // The search text was folded to capitals by PreparedText, so just the field's side needs
    // folding here.
    return t == criterion.text;
}

// The sequential search over all records from r on, in record-number order, deleted and hidden
// ones included; a record is found when every field of the search holds its text.
void ScanFrom(int32_t r)
{
    WorkArea* area = CurrentWorkArea();
    LocateState& search = Search();
    // Read once for the whole scan; records appended while it runs are left to a later search.
    const int32_t count = RecCount();
    for (int32_t i = r; i <= count; ++i) {
        bool all = true;
        for (const Criterion& criterion : search.criteria) {
            if (!Matches(*area, criterion, i)) {
                all = false;
                break;
            }
        }
        if (all) {
            Go(i);
            return;
        }
    }
    PositionPastTheEnd(*area);
    // With the fields gone, a further Continue reports error 220 instead of scanning again from
    // beyond the end.
    search.criteria.clear();
}

// The search text as the scan from record 1 uses it.
std::string PreparedText(std::string text)
{
    const LocateState& search = Search();
    // Locate must have set the options before this point. Dropping the trailing blanks lets "SMITH
    // " also find "SMITHSON", while an EXACT search keeps them as significant.
    if (!search.exact)
        text = WithoutTrailingBlanks(text);
    if (search.noCase)
        text = UpperText(text);
    return text;
}

void WholeFileToFilter(WorkArea& area)
{
    area.filterFirst = 1;
    // Left open at the top so that records appended later still fall inside the window.
    area.filterLast = INT32_MAX;
}

bool InFilterWindow(const WorkArea& area, int32_t n)
{
    return n >= area.filterFirst && n <= area.filterLast;
}

// The first and last records navigation in record order may stand on: outside them the filter
// lets nothing through.
int32_t FirstInFilterWindow(const WorkArea& area)
{
    return std::max(1, area.filterFirst);
}

int32_t LastInFilterWindow(const WorkArea& area)
{
    // The window may miss the table altogether: with 100 records and a window from 200 to 300 the
    // first is 200 and the last 100. Callers take first beyond last as no visible record.
    return std::min(area.table.recordCount, area.filterLast);
}

// Whether the record the work area stands on passes the deletion rule and its filter.
bool Visible(WorkArea& area)
{
    // The record must have been read already, as the deletion mark and the filter look at its
    // contents. The cheap tests stand before the filter expression, which may be costly.
    if (!InFilterWindow(area, area.table.currentRecord))
        return false;
    if (TzHideDeleted && MarkedDeleted(area))
        return false;
    if (!area.filter)
        return true;
    auto& expressions = TzExpressionServices();
    // Without an installed evaluator the filter hides nothing.
    return !expressions.evaluateLogical || expressions.evaluateLogical(area, *area.filter);
}

std::vector<std::string> SplitFields(const std::string& fields)
{
    // Empty parts are kept: "A;B" gives two names, "A;" gives "A" and an empty one, and an empty
    // text gives one empty name. LocateValues refuses the empty ones.
    std::vector<std::string> names;
    size_t start = 0;
    for (;;) {
        const size_t end = fields.find(';', start);
        names.push_back(fields.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return names;
        start = end + 1;
    }
}

} // namespace

// Stands on a blank record one past the last with both flags set, the state that means no record
// is visible. The index layer is not told; callers that need it do that afterwards.
void GoPhantom()
{
    WorkArea* area = CurrentWorkArea();
    if (!area)
        return;
    ClearRecord();
    area->table.currentRecord = area->table.recordCount + 1;
    area->table.eof = area->table.bof = true;
}

bool RecordVisible()
{
    WorkArea* area = CurrentWorkArea();
    return area && Visible(*area);
}

void GoTop()
{
    TzErrorCode = 0;
    if (DatabaseInUse("GoTop"))
        return;
    WorkArea& area = *CurrentWorkArea();
    const int32_t count = area.table.recordCount;
    // An empty table is left as it stands, without an error and without touching the flags.
    if (count == 0)
        return;
    IndexOrder index(area);
    if (IndexOrder::failed())
        return;
    int32_t n = FirstInFilterWindow(area);
    if (index.active()) {
        n = index.first();
        if (IndexOrder::failed())
            return;
        // One more than the record count is the index layer's answer for an index without keys.
        if (n == count + 1) {
            GoPhantom();
            return;
        }
    } else if (n > LastInFilterWindow(area)) {
        GoPhantom();
        return;
    }
    if (!ReadOk(area, n))
        return;
    // The test of eof ends the loop after GoPhantom, whose blank record need not count as visible.
    while (!RecordVisible() && !area.table.eof && TzErrorCode == 0) {
        if (index.active()) {
            const int32_t next = index.atEnd() ? count + 1 : index.next();
            if (IndexOrder::failed())
                return;
            // The index repeats the same record number when there is no next key, so a repeat is
            // turned into the end; without this the loop would test one hidden record for ever.
            n = next == n ? count + 1 : next;
        } else {
            // At the window's end the rest of the table is passed over: with 100 records and a
            // window from 40 to 60, record 60 is followed by 101, which leads to the phantom.
            n = n < LastInFilterWindow(area) ? n + 1 : count + 1;
        }
        if (n > count) {
            GoPhantom();
            // The index layer's flags are the ones dEOF and dBOF read: no visible record sets both,
            // as in record order.
            if (index.active()) {
                // The index position moves to the phantom first and the flags are set last, so
                // that both are on when the walk ends.
                index.synchronise();
                SetBOF();
                SetEOF();
            }
        } else if (!ReadOk(area, n)) {
            return;
        }
    }
    if (index.active())
        index.navigationEnded();
}

void GoBottom()
{
    TzErrorCode = 0;
    if (DatabaseInUse("GoBottom"))
        return;
    WorkArea& area = *CurrentWorkArea();
    // Another user may have appended records, and the last one can be found just with a fresh
    // count. GoTop does without this.
    RefreshRecCount();
    const int32_t count = area.table.recordCount;
    if (count == 0)
        return;
    IndexOrder index(area);
    if (IndexOrder::failed())
        return;
    int32_t n = LastInFilterWindow(area);
    if (index.active()) {
        n = index.last();
        if (IndexOrder::failed())
            return;
        if (n == count + 1) {
            GoPhantom();
            return;
        }
    } else if (n < FirstInFilterWindow(area)) {
        GoPhantom();
        return;
    }
    if (!ReadOk(area, n))
        return;
    while (!RecordVisible() && TzErrorCode == 0) {
        bool atStart = false;
        if (index.active()) {
            const int32_t before = n;
            n = index.previous();
            if (IndexOrder::failed())
                return;
            // The index gives the same number again when there is no prior key, so a repeat counts
            // as the beginning even if its flag is not set.
            atStart = index.atStart() || n == before;
        } else {
            // Zero stands for the beginning: with a window from 40, record 41 is followed by 40
            // and then by 0, and records 1 to 39 are not read.
            n = n > area.filterFirst ? n - 1 : 0;
        }
        if (n < 1 || atStart) {
            GoPhantom();
            if (index.active()) {
                index.synchronise();
                SetBOF();
                SetEOF();
            }
            // The loop condition does not look at eof, so the phantom has to leave the loop here.
            break;
        }
        if (!ReadOk(area, n))
            return;
    }
    if (index.active())
        index.navigationEnded();
}

// Moves by n visible records, backwards when n is negative; hidden ones are read but not counted.
// From record 3 with record 4 hidden, Skip(2) passes 4, counts 5 and stops on 6. Running out
// forwards leaves the area past the end, running out backwards on the first visible record with
// bof set.
void Skip(int32_t n)
{
    TzErrorCode = 0;
    if (DatabaseInUse("SKIP()"))
        return;
    WorkArea& area = *CurrentWorkArea();
    DbfTable& table = area.table;
    // Skip(0) reads the current record again, which refreshes the buffer, or blanks the buffer
    // when there is no record to read.
    if (n == 0) {
        if (table.recordCount > 0 && !table.eof)
            ReadRecord(area, table.currentRecord);
        else
            ClearRecord();
        return;
    }
    // Just the forward direction is refused: from past the end, Skip(-1) leads back to the last
    // visible record.
    if (table.eof && n > 0) {
        SetFileError(212, table.fileName, "Database " + QuotedFile(area) + " is past EOF. [SKIP]");
        return;
    }
    if (table.recordCount == 0) {
        table.eof = table.bof = true;
        SetFileError(212, table.fileName, "Database " + QuotedFile(area) + " is empty. [SKIP]");
        return;
    }
    // Forward in record order the count is read again below before any record is compared with
    // it; in index order the next record number comes from the index and needs it read now.
    const bool indexed = IndexControls(area);
    if (n < 0) {
        // At the beginning a backward skip does nothing and reports nothing. The call also
        // refreshes the record count.
        if (dBOF())
            return;
    } else if (indexed) {
        RefreshRecCount(area);
    }
    table.eof = table.bof = false;
    IndexOrder index(area, indexed);
    if (IndexOrder::failed())
        return;
    int32_t moved = 0;
    bool atEnd = false;
    int32_t p = table.currentRecord;
    while (moved != n && !atEnd) {
        if (n > 0) {
            if (index.active()) {
                const int32_t before = p;
                p = index.next();
                atEnd = p == before;
            } else {
                // Relies on ReadRecord having set the current record. From before the filter's
                // window it jumps to the window's first record at once.
                p = std::max(table.currentRecord + 1, area.filterFirst);
                // Read again at each step, so that records appended by others during the walk are
                // still reached.
                RefreshRecCount(area);
            }
            if (p > table.recordCount || (!index.active() && p > area.filterLast)) {
                atEnd = true;
                // The step still ends in a read, so the number is brought back to an existing
                // record: with 100 records and a window ending at 60, the step from 60 gives 61
                // and becomes 60. The true end position is set after the loop.
                p = std::clamp(area.filterLast, 1, table.recordCount);
            }
        } else {
            if (index.active()) {
                const int32_t before = p;
                p = index.previous();
                atEnd = p == before;
            } else {
                // From past the end or behind the window this lands on the window's last record:
                // with 100 records and a window ending at 60, min(100, 60) gives 60.
                p = std::min(table.currentRecord - 1, area.filterLast);
                if (p < FirstInFilterWindow(area)) {
                    atEnd = true;
                    p = std::clamp(area.filterFirst, 1, table.recordCount);
                }
            }
        }
        if (IndexOrder::failed() || !ReadOk(area, p))
            return;
        // A hidden record leaves the count as it is, so the loop takes a further step in its
        // place.
        if (Visible(area))
            moved += n > 0 ? 1 : -1;
    }
    if (atEnd) {
        if (n > 0) {
            // The read at the end of the walk left a real record in the buffer, so position, flag
            // and buffer are all moved to the state past the end before the index follows.
            table.currentRecord = table.recordCount + 1;
            table.eof = true;
            ClearRecord();
            if (index.active())
                index.synchronise();
        } else {
            // GoTop asks for the read semaphore while this call still holds it, so the installed
            // routine has to allow nesting. SetBOF comes afterwards to mark that the walk ran out.
            GoTop();
            SetBOF();
        }
    }
    if (index.active())
        index.navigationEnded();
}

// Goes to the record even if it is deleted or hidden by the filter. A number outside the table
// leaves the area past the end with error 212.
void Go(int32_t n)
{
    if (DatabaseInUse("GO()"))
        return;
    TzErrorCode = 0;
    WorkArea& area = *CurrentWorkArea();
    DbfTable& table = area.table;
    // The count is refreshed just when the number seems too high, as another user may have
    // appended the record since.
    if (n > table.recordCount)
        RefreshRecCount();
    if (table.recordCount == 0) {
        table.bof = table.eof = true;
        ClearRecord();
        ReportInvalidRecord(area, n);
        return;
    }
    table.bof = table.eof = false;
    if (n < 1 || n > table.recordCount) {
        table.currentRecord = table.recordCount + 1;
        table.eof = true;
        ReportInvalidRecord(area, n);
        return;
    }
    IndexOrder index(area);
    if (IndexOrder::failed())
        return;
    if (ReadOk(area, n) && index.active()) {
        // The read came straight from the record number, so the index has to be brought to the
        // same record before a later Skip can walk on from it.
        index.synchronise();
        index.navigationEnded();
    }
}

// Moves without index, filter or in-use check; a current work area must exist. A number past the
// end is no error here, unlike in Go, and gives a blank record with eof set.
void Dbf4RawGo(int32_t n)
{
    TzErrorCode = 0;
    WorkArea& area = *CurrentWorkArea();
    DbfTable& table = area.table;
    // Automatic handling is off during the read, so that an error waits until the setting is
    // restored and is then reported once under this routine's name.
    const bool saved = SetAutoHandling(false);
    if (n > table.recordCount) {
        table.currentRecord = table.recordCount + 1;
        table.eof = true;
        ClearRecord();
    } else if (n < 1) {
        TzErrorCode = 212;
    } else {
        ReadRecord(area, n);
    }
    SetAutoHandling(saved);
    if (TzErrorCode != 0)
        SetError(TzErrorCode, " [Dbf4RawGo]");
}

bool dEOF()
{
    WorkArea* area = CurrentWorkArea();
    // Without a work area the answer is the end, which stops a caller's loop.
    if (!area)
        return true;
    RefreshRecCount(*area);
    if (area->table.currentRecord > area->table.recordCount)
        area->table.eof = true;
    const auto& indexes = TzIndexServices();
    // A controlling index has its own flag, and that one wins over the table's.
    if (IndexControls(*area) && indexes.atEnd)
        return indexes.atEnd(*area);
    return area->table.eof;
}

bool dBOF()
{
    WorkArea* area = CurrentWorkArea();
    if (!area)
        return true;
    RefreshRecCount(*area);
    if (area->table.currentRecord > area->table.recordCount)
        area->table.eof = true;
    const auto& indexes = TzIndexServices();
    if (IndexControls(*area) && indexes.atBeginning)
        return indexes.atBeginning(*area);
    return area->table.bof;
}

void SetBOF()
{
    WorkArea* area = CurrentWorkArea();
    if (!area)
        return;
    // Both flags are set because dBOF reads the index's when an index controls the area and the
    // table's otherwise.
    area->table.bof = true;
    const auto& indexes = TzIndexServices();
    if (IndexControls() && indexes.setBeginning)
        indexes.setBeginning(*area);
}

void SetEOF()
{
    WorkArea* area = CurrentWorkArea();
    if (!area)
        return;
    area->table.eof = true;
    const auto& indexes = TzIndexServices();
    if (IndexControls() && indexes.setEnd)
        indexes.setEnd(*area);
}

void Set_Filter_To(const std::string& expression)
{
    if (DatabaseInUse("Set_Filter_To"))
        return;
    WorkArea& area = *CurrentWorkArea();
    area.filter.reset();
    // The window was known for the old filter and would hide records from the new one. The current
    // record is not moved, so it may be hidden until the next move.
    WholeFileToFilter(area);
    auto& expressions = TzExpressionServices();
    if (!TrimRight(expression).empty() && expressions.compile)
        area.filter = expressions.compile(expression);
}

void ClearFilter()
{
    if (WorkArea* area = CurrentWorkArea()) {
        area->filter.reset();
        WholeFileToFilter(*area);
    }
}

// Without a filter there is nothing the window could be known about.
void Set_Filter_Window(int32_t first, int32_t last)
{
    WorkArea* area = CurrentWorkArea();
    if (area && area->filter) {
        area->filterFirst = first;
        area->filterLast = last;
    }
}

uint8_t Locate(const std::string& text)
{
    if (DatabaseInUse("Locate/Count/Sum"))
        return 0;
    // Folded to capitals before the options are looked for, as they are spelled in capitals below.
    std::string command = UpperText(Trim(text));
    if (command.empty()) {
        SetError(220, "No field name specified [Locate/Count/Sum]");
        return 0;
    }
    LocateState& search = Search();
    // Each option is cut out of the command, so that just the field name is left for FieldNo:
    // "name nocase exact" sets two options and leaves "NAME". The options serve the whole engine
    // and also govern a later Continue.
    search.noCase = RemoveKeyword(" NOCASE", command);
    search.exact = RemoveKeyword(" EXACT", command);
    search.contained = RemoveKeyword(" CONTAINED", command);
    const uint8_t d = FieldNo(command);
    if (d == 0)
        SetError(220, "Unrecognized field name [Locate/Count/Sum(" + command + ")]");
    return d;
}

void SetLocateText(const std::string& text) { Search().text = text; }

void LocateScan(int32_t r, uint8_t d)
{
    LocateState& search = Search();
    // Starting at record 1 begins a new search; from any other record the stored fields are used
    // again and d is ignored.
    if (r == 1)
        search.criteria = {Criterion{d, PreparedText(search.text)}};
    ScanFrom(r);
}

void Continue()
{
    if (Search().criteria.empty()) {
        SetError(220, "Call to CONTINUE not preceeded by call to LOCATE. [Continue]");
        return;
    }
    ScanFrom(RecNo() + 1);
}

bool LocateValues(const std::string& fields, const std::vector<SearchValue>& values, bool caseInsensitive,
                  bool exact)
{
    const std::vector<std::string> names = SplitFields(fields);
    if (names.size() != values.size())
        return false;
    std::string options = std::string(caseInsensitive ? " NOCASE" : "") + (exact ? " EXACT" : "");
    std::vector<Criterion> criteria;
    bool virtualMemo = false;
    for (size_t i = 0; i < names.size(); ++i) {
        std::string name = Trim(names[i]);
        // Anything after the first blank is dropped, so options written into a field name do not
        // count; they come from the two parameters.
        name = name.substr(0, name.find(' '));
        if (name.empty())
            return false;
        // Called for each field because it also sets the options, which PreparedText reads a few
        // lines below.
        const uint8_t d = Locate(name + options);
        if (d == 0)
            return false;
        WorkArea& area = *CurrentWorkArea();
        const DbfField& field = area.table.fields[d - 1];
        virtualMemo = virtualMemo || (field.type == 'M' && area.isVirtual);
        criteria.push_back({d, PreparedText(SearchTextFor(field, values[i]))});
    }
    LocateState& search = Search();
    // Stored when all names have been found, so an unknown field leaves the fields of the previous
    // search in place.
    search.criteria = std::move(criteria);
    // The memo text of a virtual file cannot be read here, so the search ends as not found without
    // a scan.
    if (virtualMemo) {
        PositionPastTheEnd(*CurrentWorkArea());
        return false;
    }
    ScanFrom(1);
    // The scan also stops on deleted and filtered records, so it goes on until a visible one.
    // After a failed scan the end is reached, which stops the loop before Continue could report
    // that no search is active.
    while (!dEOF() && !RecordVisible())
        Continue();
    return !dEOF();
}

bool LocateValue(const std::string& field, const SearchValue& value, bool caseInsensitive, bool exact)
{
    // One value goes with one name, so a field text with a semicolon in it gives false.
    return LocateValues(field, {value}, caseInsensitive, exact);
}

std::string FieldTextAt(uint8_t d, int32_t r)
{
    WorkArea* area = CurrentWorkArea();
    if (!area || d == 0 || d > area->table.fields.size())
        return {};
    if (!area->isVirtual)
        return Peek(d, r);
    const int32_t remembered = area->table.currentRecord;
    const bool wasPastTheEnd = area->table.eof;
    // A virtual file has its record in the buffer alone, so the area moves there and back for each
    // text; a real table is read by Peek instead.
    Go(r);
    std::string text = BufferFieldText(*area, area->table.fields[d - 1]);
    // Go would report the number past the last record as invalid, so the end is reached again by
    // moving there.
    if (wasPastTheEnd) {
        PositionPastTheEnd(*area);
    } else {
        Go(remembered);
    }
    return text;
}

bool MemoContains(const std::string& search, const std::string& memoReference)
{
    WorkArea* area = CurrentWorkArea();
    const auto& memo = TzMemoServices();
    if (!area || area->isVirtual || !memo.readLines)
        return false;
    const int32_t block = TextToLong(memoReference);
    // Blank or zero references mean that the record has no memo.
    if (block <= 0)
        return false;
    for (std::string line : memo.readLines(*area, block)) {
        if (Search().noCase)
            line = UpperText(line);
        // Each line is searched by itself, so a text that runs over a line break is not found.
        // EXACT plays no part for memos.
        if (line.find(search) != std::string::npos)
            return true;
    }
    return false;
}

} // namespace tz
