#include "engine/dataset/tz_dataset.h"

#include "engine/dataset/tz_dataset_messages.h"
#include "engine/dataset/tz_vfile_dataset.h"
#include "engine/dbf/tz_common.h"
#include "engine/dbf/tz_dbf.h"
#include "engine/dbf/tz_error.h"
#include "engine/dbf/tz_navigate.h"
#include "engine/dbf/tz_record.h"
#include "engine/dbf/tz_record_layout.h"
#include "engine/dbf/tz_workarea.h"
#include "platform/core/parallel_jobs.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <limits>
#include <mutex>

namespace tz {

using platform::TDataSetState;
using platform::TFieldValue;
using platform::TRecordBuffer;

namespace {

// The records of a visit at once go to the jobs in runs of this many; a job is woken only for at
// least the second number of them.
constexpr size_t kRecordsPerVisitRun = 512;
constexpr size_t kRecordsPerVisitJob = 2048;

} // namespace

// ---- walking without the window of rows ---------------------------------------------------------

bool TTzDataSet::CanWalkDirect()
{
    return Active() && cursorOpen_ && fieldList_ && State() == TDataSetState::dsBrowse && ControlsDisabled()
           && !BeforeScroll && !AfterScroll;
}

// The records come as the rows of the window fetch them (GetRecord's gmNext from the top): the
// engine's order and visibility, and the dataset's own rule for deleted records.
void TTzDataSet::WalkDirect(const std::function<void()>& visit)
{
    if (!CanWalkDirect())
        DatabaseError("Cannot walk the table directly now");
    int visited = 0;
    for (bool found = firstToWalk(); found; found = nextToWalk()) {
        ++visited;
        try {
            visit();
        } catch (...) {
            standAfterFailedVisit(visited);
            throw;
        }
        // A visit that put a view back on the table, or began an edit, gets the rows' walk for the
        // rest, as the walk through the rows it stands in for would do from here.
        if (!CanWalkDirect()) {
            for (Next(); !Eof(); Next())
                visit();
            return;
        }
    }
    // Past the last record the rows end where stepping through them leaves them: on the last one,
    // with the window before it filled, at the end.
    Last();
}

void TTzDataSet::WalkDirectValues(const std::vector<platform::TField*>& fields,
                                  const std::function<void(std::span<const TFieldValue>)>& visit)
{
    std::vector<TFieldValue> values(fields.size());
    WalkDirect([&] {
        for (size_t i = 0; i < fields.size(); ++i)
            TTzDataSet::GetFieldData(*fields[i], values[i]);
        visit(values);
    });
}

// The work area of a walk that reads `fields` from the records alone, every record in the table's
// own order (no index controls it, no filter, nothing left out before the first); none when the
// dataset cannot be walked directly now, or is not in memory (`inMemory`) or on disk as asked.
tz::WorkArea* TTzDataSet::areaReadInOwnOrder(const std::vector<platform::TField*>& fields, bool inMemory,
                                             std::string_view routine)
{
    if (!CanWalkDirect() || IsVirtualFile() != inMemory || !ownStoredFields(fields))
        return nullptr;
    SelectWorkArea(routine);
    tz::WorkArea* area = tz::CurrentWorkArea();
    if (!area || area->filter || tz::IndexControls(*area) || area->filterFirst > 1)
        return nullptr;
    return area;
}

// None of the fields is calculated, and all are this dataset's: each is read from the record alone.
bool TTzDataSet::ownStoredFields(const std::vector<platform::TField*>& fields) const
{
    return std::none_of(fields.begin(), fields.end(), [this](const platform::TField* field) {
        return field->Calculated() || field->DataSet() != this;
    });
}

// How each of `fields` is read from an engine record, told once for a walk: a field whose kind the
// engine stores as it reads (a text, a whole number, a number with decimals, a logical) is read
// straight from the record, where it lies; a walk reads every field of every record, and a row in
// between would copy each value twice. Any other goes through a row.
std::vector<TTzDataSet::FieldRead> TTzDataSet::fieldReadsOf(const std::vector<platform::TField*>& fields) const
{
    std::vector<FieldRead> reads;
    reads.reserve(fields.size());
    for (const platform::TField* field : fields) {
        FieldRead read;
        const FieldSlot slot = slotOf(field->FieldNo());
        if (slot.offset < 0) {
            reads.push_back(read);
            continue;
        }
        const TDTField& f = fieldList_->Item(field->FieldNo());
        const bool number = f.type == 'N' || f.type == 'F';
        read.offset = f.offset;
        read.decimals = static_cast<uint8_t>(f.decimals);
        read.kind = FieldRead::Kind::ThroughRow;
        switch (field->DataType()) {
        case platform::TFieldType::ftString:
            if (f.type == 'C') {
                read.kind = FieldRead::Kind::Text;
                read.length = std::min<size_t>(static_cast<uint8_t>(f.length), static_cast<size_t>(slot.size - 1));
            }
            break;
        case platform::TFieldType::ftInteger:
            if (number && f.decimals == 0)
                read.kind = FieldRead::Kind::Whole;
            break;
        case platform::TFieldType::ftFloat:
            if (number && f.decimals > 0)
                read.kind = FieldRead::Kind::Real;
            break;
        case platform::TFieldType::ftBoolean:
            if (f.type == 'L')
                read.kind = FieldRead::Kind::Logical;
            break;
        default:
            break;
        }
        reads.push_back(read);
    }
    return reads;
}

// The values of `fields` (read as `reads` says) on an engine record, as GetFieldData gives them;
// a field not stored as the engine reads it is read through `row`. A text is written over the one
// `value` holds.
void TTzDataSet::recordValues(const uint8_t* record, const std::vector<platform::TField*>& fields,
                              const std::vector<FieldRead>& reads, TRecordBuffer row, bool atDecimals,
                              std::vector<TFieldValue>& values) const
{
    for (size_t i = 0; i < reads.size(); ++i) {
        const FieldRead& read = reads[i];
        const uint8_t* source = record + read.offset;
        TFieldValue& value = values[i];
        switch (read.kind) {
        case FieldRead::Kind::Absent:
            value = std::monostate{};
            break;
        case FieldRead::Kind::Text:
            platform::AssignInPlace<std::string>(value, storedText(source, read.length));
            break;
        case FieldRead::Kind::Whole:
            platform::AssignInPlace<int64_t>(value, storedWhole(source));
            break;
        case FieldRead::Kind::Real:
            platform::AssignInPlace<double>(value, storedReal(source, read.decimals, atDecimals));
            break;
        case FieldRead::Kind::Logical:
            platform::AssignInPlace<bool>(value, source[0] != 0);
            break;
        case FieldRead::Kind::ThroughRow:
            readFieldInto(record, fields[i]->FieldNo(), row, atDecimals);
            value = std::monostate{};
            slotValue(row, *fields[i], value);
            break;
        }
    }
}

bool TTzDataSet::visitsValuesAtOnce(const std::vector<platform::TField*>& fields)
{
    tz::WorkArea* area = areaReadInOwnOrder(fields, true, "VisitValuesAtOnce");
    if (!area || area->variableLength())
        return false;
    const std::span<const tz::VFileRecord> records = tz::VFileRecords(*area);
    if (area->filterLast < static_cast<int32_t>(records.size()))
        return false;
    return std::all_of(records.begin(), records.end(),
                       [&](const tz::VFileRecord& record) { return record.size == engineRecordSize_; });
}

void TTzDataSet::visitRecordsInJobs(const std::function<TJobVisit(bool atDecimals)>& newJobVisit)
{
    const std::span<const tz::VFileRecord> records = tz::VFileRecords(*tz::CurrentWorkArea());
    const bool atDecimals = tz::VFileNumbersAtDecimals(*tz::CurrentWorkArea());
    const bool hideDeleted = HideDeletedRecs;
    std::vector<TJobVisit> visits(platform::JobsFor(records.size(), kRecordsPerVisitJob));
    for (TJobVisit& visit : visits)
        visit = newJobVisit(atDecimals);
    // The failure on the lowest record, whichever job met it: the runs after it are not visited.
    std::mutex failed;
    std::atomic<size_t> firstFailed{records.size()};
    std::exception_ptr failure;
    platform::RunInRuns(records.size(), kRecordsPerVisitRun, visits.size(), [&](size_t j, size_t first, size_t end) {
        for (size_t k = first; k < end && k < firstFailed.load(std::memory_order_relaxed); ++k) {
            const uint8_t* record = records[k].data;
            if (hideDeleted && record[0] != 0)
                continue;
            try {
                visits[j](record, static_cast<int32_t>(k + 1));
            } catch (...) {
                const std::lock_guard<std::mutex> lock(failed);
                if (k < firstFailed) {
                    firstFailed = k;
                    failure = std::current_exception();
                }
                return;
            }
        }
    });
    Last();
    if (failure)
        std::rethrow_exception(failure);
}

bool TTzDataSet::VisitValuesAtOnce(const std::vector<platform::TField*>& fields, const std::function<TValuesVisit()>& newVisit)
{
    if (!visitsValuesAtOnce(fields))
        return false;
    const std::vector<FieldRead> reads = fieldReadsOf(fields);
    // Each job makes the values of its records in a row and a list of its own.
    visitRecordsInJobs([&](bool atDecimals) -> TJobVisit {
        auto row = std::make_shared<uint8_t[]>(static_cast<size_t>(bufferSize_));
        auto values = std::make_shared<std::vector<TFieldValue>>(fields.size());
        return [this, &fields, &reads, atDecimals, row, values, visit = newVisit()](const uint8_t* record, int32_t recNo) {
            recordValues(record, fields, reads, row.get(), atDecimals, *values);
            visit(*values, recNo);
        };
    });
    return true;
}

bool TTzDataSet::VisitRecordsAtOnce(const std::vector<platform::TField*>& fields, const std::function<TRecordVisit()>& newVisit)
{
    if (!visitsValuesAtOnce(fields))
        return false;
    const std::vector<FieldRead> reads = fieldReadsOf(fields);
    if (readsThroughRow(reads))
        return false;
    visitRecordsInJobs([&](bool atDecimals) -> TJobVisit {
        return [values = TRecordValues(reads.data(), atDecimals), visit = newVisit()](const uint8_t* record,
                                                                                    int32_t recNo) mutable {
            values.record_ = record;
            visit(values, recNo);
        };
    });
    return true;
}

double TTzDataSet::roundedToDecimals(double value, uint8_t decimals)
{
    return RoundedToDecimals(value, decimals);
}

tz::WorkArea* TTzDataSet::areaWalkedInBlocks(const std::vector<platform::TField*>& fields)
{
    // A file on disk may grow while it is walked: no record past its end may be left out.
    tz::WorkArea* walked = areaReadInOwnOrder(fields, false, "WalkValuesInBlocks");
    return walked && walked->filterLast == std::numeric_limits<int32_t>::max() ? walked : nullptr;
}

void TTzDataSet::walkRecordsInBlocks(tz::WorkArea& area, const std::function<void(const uint8_t* record, bool atDecimals)>& visit)
{
    // The records the engine's walk steps over: those it hides, and those the dataset hides.
    const bool hideDeleted = HideDeletedRecs || tz::TzHideDeleted;
    const size_t recordSize = static_cast<size_t>(engineRecordSize_);
    std::exception_ptr failure;
    // An error left from before is not this walk's, as the engine's navigation forgets it too.
    tz::TzErrorCode = 0;
    // Records another program appends meanwhile are walked too, as stepping through them would.
    for (int32_t read = 0; tz::TzErrorCode == 0 && !failure;) {
        tz::RefreshRecCount(area);
        const int32_t count = area.table.recordCount;
        if (read >= count)
            break;
        tz::GetDbfRecordBuffers(area.table, read + 1, count, recordSize, [&](const tz::RecordBuffers& block) {
            for (int32_t k = 0; k < block.count && !failure; ++k) {
                const uint8_t* record = block.buffers + static_cast<size_t>(k) * recordSize;
                if (hideDeleted && record[0] != 0)
                    continue;
                try {
                    visit(record, block.atDecimals[k] != 0);
                } catch (...) {
                    failure = std::current_exception();
                }
            }
        });
        read = count;
    }
    Last();
    if (failure)
        std::rethrow_exception(failure);
}

bool TTzDataSet::WalkValuesInBlocks(const std::vector<platform::TField*>& fields,
                                    const std::function<void(std::span<const TFieldValue>)>& visit)
{
    tz::WorkArea* area = areaWalkedInBlocks(fields);
    if (!area)
        return false;
    const std::unique_ptr<uint8_t[]> row = std::make_unique<uint8_t[]>(static_cast<size_t>(bufferSize_));
    std::vector<TFieldValue> values(fields.size());
    const std::vector<FieldRead> reads = fieldReadsOf(fields);
    walkRecordsInBlocks(*area, [&](const uint8_t* record, bool atDecimals) {
        recordValues(record, fields, reads, row.get(), atDecimals, values);
        visit(values);
    });
    return true;
}

bool TTzDataSet::WalkRecordsInBlocks(const std::vector<platform::TField*>& fields,
                                     const std::function<void(const TRecordValues& record)>& visit)
{
    tz::WorkArea* area = areaWalkedInBlocks(fields);
    if (!area)
        return false;
    const std::vector<FieldRead> reads = fieldReadsOf(fields);
    if (readsThroughRow(reads))
        return false;
    TRecordValues values(reads.data(), true);
    walkRecordsInBlocks(*area, [&](const uint8_t* record, bool atDecimals) {
        values.record_ = record;
        values.atDecimals_ = atDecimals;
        visit(values);
    });
    return true;
}

bool TTzDataSet::readsThroughRow(const std::vector<FieldRead>& reads)
{
    return std::any_of(reads.begin(), reads.end(), [](const FieldRead& read) { return read.kind == FieldRead::Kind::ThroughRow; });
}

bool TTzDataSet::firstToWalk()
{
    if (EngineEmpty())
        return false;
    GoTopEngine();
    return walkedRecordRead();
}

bool TTzDataSet::nextToWalk()
{
    if (EngineEmpty() || EngineEOF())
        return false;
    SkipEngine(1);
    return walkedRecordRead();
}

// The engine's current record, unless it stands past the end, becomes the one row; a deleted
// record the dataset hides is stepped over.
bool TTzDataSet::walkedRecordRead()
{
    while (!EngineEOF()) {
        ActivateBuffers();
        TRecordBuffer buffer = ActiveBuffer();
        // The row keeps the engine's record unread: a visit reads only the fields it asks for.
        const uint8_t* record = fieldList_->Address(0);
        buffer[0] = record[0];
        keepUnread(buffer, record);
        if (!(buffer[0] && HideDeletedRecs)) {
            GetCalcFields(buffer);
            standOn(buffer, engineRecNoInRange());
            return true;
        }
        SkipEngine(1);
    }
    ClearBuffers();
    return false;
}

// The rows as stepping through them stands when a visit fails: on that record, at the start when it
// is the first, the window filled with the records before it and, when those are too few, with the
// ones the first step read ahead. The visit's failure is the one reported, whatever putting the
// rows back meets. A visit that left an edit keeps it, on its row.
void TTzDataSet::standAfterFailedVisit(int visited)
{
    if (State() != TDataSetState::dsBrowse)
        return;
    try {
        if (visited == 1) {
            First();
            return;
        }
        ClearBuffers();
        SkipEngine(1);
        GetPriorRecords();
        GetNextRecords();
        DataEvent(platform::TDataEvent::deDataSetChange);
    } catch (...) {
    }
}

} // namespace tz
