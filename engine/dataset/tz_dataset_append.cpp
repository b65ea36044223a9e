#include "engine/dataset/tz_dataset.h"

#include "engine/dataset/tz_dataset_messages.h"
#include "engine/dataset/tz_date_field.h"
#include "engine/dataset/tz_row_slots.h"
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
#include <cstring>
#include <functional>
#include <stdexcept>
#include <utility>

namespace tz {

using platform::TBookmarkFlag;
using platform::TFieldType;
using platform::TFieldValue;
using platform::TRecordBuffer;

// ---- appending without the row -----------------------------------------------------------------

bool TTzDataSet::CanAppendDirect()
{
    return CanWalkDirect() && GetCanModify() && !BeforeInsert && !AfterInsert && !OnNewRecord && !AfterPost;
}

void TTzDataSet::AppendDirect(const std::vector<platform::TField*>& fields, const std::vector<TFieldValue>& values,
                              bool clearedNumbersBlank)
{
    if (fields.size() != values.size())
        throw std::logic_error("AppendDirect: a value for every field");
    if (!CanAppendDirect())
        DatabaseError("Cannot append a record directly now");
    appendDirectWritten(
        fields,
        [&values](TDirectRecord& record) {
            for (size_t k = 0; k < values.size(); ++k)
                record.Value(k, values[k]);
        },
        clearedNumbersBlank);
}

bool TTzDataSet::AppendDirectIfAble(const std::vector<platform::TField*>& fields,
                                    const std::function<void(TDirectRecord&)>& write, bool clearedNumbersBlank)
{
    if (!CanAppendDirect())
        return false;
    appendDirectWritten(fields, write, clearedNumbersBlank);
    return true;
}

void TTzDataSet::appendDirectWritten(const std::vector<platform::TField*>& fields,
                                     const std::function<void(TDirectRecord&)>& write, bool clearedNumbersBlank)
{
    DoBeforePost();
    const std::vector<DirectField>& plan = directPlan(fields);
    checkDirectFieldsWritable(plan);
    appendPlanned(plan, write, clearedNumbersBlank);
}

void TTzDataSet::appendPlanned(const std::vector<DirectField>& plan, const std::function<void(TDirectRecord&)>& write,
                               bool clearedNumbersBlank)
{
    uint8_t* record = writeDirectRecord(plan, write, clearedNumbersBlank);
    if (blankNumbers_.empty())
        AppendWithLock();
    else
        AppendBlankingWithLock(blankNumbers_);
    showEngineRecord(record);
}

// Asked for every record appended directly: the refusal is made apart, so that the walk of the
// fields costs no more than the walk.
void TTzDataSet::checkDirectFieldsWritable(const std::vector<DirectField>& plan) const
{
    for (const DirectField& d : plan)
        if (d.target && d.field->ReadOnly())
            refuseReadOnlyField(*d.field);
}

void TTzDataSet::refuseReadOnlyField(const platform::TField& field) const
{
    DatabaseError("Field '" + field.DisplayName() + "' cannot be modified");
}

uint8_t* TTzDataSet::writeDirectRecord(const std::vector<DirectField>& plan,
                                       const std::function<void(TDirectRecord&)>& write, bool clearedNumbersBlank)
{
    if (unnamedFields_)
        ClearEngineRecord();
    uint8_t* record = fieldList_->Address(0);
    *record = 0;
    blankNumbers_.clear();
    TDirectRecord written(plan, directPlans_, clearedNumbersBlank ? &blankNumbers_ : nullptr);
    write(written);
    for (int i : directThroughRow_)
        writeEngineField(directRow_.data(), i, record);
    return record;
}

void TTzDataSet::reloadEngineRecord()
{
    SelectWorkArea("s_Go");
    tz::Go(tz::RecNo());
}

// ---- appending a run of records ------------------------------------------------------------------

void TTzDataSet::AppendHeld(uint8_t*, int32_t, bool)
{
    throw std::logic_error("AppendHeld: the table holds no records of a run");
}

bool TTzDataSet::TAppendRun::AppendIfAble(const std::vector<platform::TField*>& fields,
                                          const std::function<void(TDirectRecord&)>& write, bool clearedNumbersBlank)
{
    if (way_ == TWay::Undecided)
        way_ = wayOfRun();
    switch (way_) {
    case TWay::EachAlone:
        return appendAlone(fields, write, clearedNumbersBlank);
    case TWay::Held:
        return holdOne(fields, write, clearedNumbersBlank);
    default:
        storeOne(fields, write, clearedNumbersBlank);
        return true;
    }
}

TTzDataSet::TAppendRun::TWay TTzDataSet::TAppendRun::wayOfRun()
{
    if (!dataSet_.CanAppendDirect())
        return TWay::EachAlone;
    if (dataSet_.StoresRunRecords())
        return TWay::Stored;
    if (!dataSet_.HoldsRunRecords())
        return TWay::EachAlone;
    writer_ = std::make_unique<RecordBufferWriter>(AreaAt(dataSet_.WorkAreaNo())->table);
    return TWay::Held;
}

// appendAlone up to the storing: the record the engine's buffer holds is kept for the run's end
// instead. A record that cannot go directly now goes after those held, which are written first.
bool TTzDataSet::TAppendRun::holdOne(const std::vector<platform::TField*>& fields,
                                     const std::function<void(TDirectRecord&)>& write, bool clearedNumbersBlank)
{
    if (!dataSet_.CanAppendDirect()) {
        appendHeld();
        return false;
    }
    dataSet_.DoBeforePost();
    hold(dataSet_.writeDirectRecord(planOf(fields), write, clearedNumbersBlank));
    return true;
}

// The engine's record buffer kept after those held, with its numbers to be stored as blanks; the
// first record held drops what earlier records left. A record is held whole or not at all: its
// blanks are taken back when its room cannot be had.
void TTzDataSet::TAppendRun::hold(const uint8_t* record)
{
    if (held_ == 0)
        dataSet_.heldBlanks_.clear();
    const size_t size = dataSet_.engineRecordSize_;
    const size_t at = size_t(held_) * size;
    const size_t blanksBefore = dataSet_.heldBlanks_.size();
    try {
        for (uint8_t n : dataSet_.blankNumbers_)
            dataSet_.heldBlanks_.emplace_back(held_, n);
        dataSet_.heldBuffers_.resize(at + size);
    } catch (...) {
        dataSet_.heldBlanks_.resize(blanksBefore);
        throw;
    }
    std::memcpy(dataSet_.heldBuffers_.data() + at, record, size);
    ++held_;
}

// The records held made raw on several threads at once, each job blanking the numbers of the
// records it made.
void TTzDataSet::TAppendRun::makeHeldRaw(int32_t count)
{
    const DbfTable& table = AreaAt(dataSet_.WorkAreaNo())->table;
    const size_t length = table.recordLength;
    const size_t size = dataSet_.engineRecordSize_;
    const auto& blanks = dataSet_.heldBlanks_;
    dataSet_.heldPlaces_.resize(size_t(count));
    for (size_t k = 0; k < size_t(count); ++k)
        dataSet_.heldPlaces_[k] = dataSet_.heldBuffers_.data() + k * size;
    dataSet_.heldRaw_.resize(size_t(count) * length);
    uint8_t* raw = dataSet_.heldRaw_.data();
    const auto blankRun = [&](size_t first, size_t end) {
        auto blank = std::lower_bound(blanks.begin(), blanks.end(), std::pair<int32_t, uint8_t>(int32_t(first), 0));
        for (; blank != blanks.end() && size_t(blank->first) < end; ++blank)
            BlankField(table, raw + size_t(blank->first) * length, blank->second);
    };
    MakeRawRecords(*writer_, dataSet_.heldPlaces_, raw, length, RawRecordJobs(size_t(count)), blankRun);
}

// The records held are let go before they are written: a write that fails is not tried again.
void TTzDataSet::TAppendRun::appendHeld()
{
    if (held_ == 0)
        return;
    const int32_t count = std::exchange(held_, 0);
    makeHeldRaw(count);
    dataSet_.AppendHeld(dataSet_.heldRaw_.data(), count, writer_->WritesSharedCharactersOnly());
    dataSet_.showEngineRecord(dataSet_.fieldList_->Address(0));
}

void TTzDataSet::TAppendRun::Finish()
{
    if (way_ == TWay::Held)
        appendHeld();
}

// AppendDirectIfAble, the fields found and checked once for the run rather than for each record.
bool TTzDataSet::TAppendRun::appendAlone(const std::vector<platform::TField*>& fields,
                                         const std::function<void(TDirectRecord&)>& write, bool clearedNumbersBlank)
{
    if (!dataSet_.CanAppendDirect())
        return false;
    dataSet_.DoBeforePost();
    dataSet_.appendPlanned(planOf(fields), write, clearedNumbersBlank);
    return true;
}

void TTzDataSet::TAppendRun::planAnew(const std::vector<platform::TField*>& fields)
{
    dataSet_.checkDirectFieldsWritable(dataSet_.directPlan(fields));
    planned_ = &fields;
}

// The table stores each record as it is written; should it fail, the engine's record buffer holds
// the last record stored again, the one the dataset comes to stand on.
void TTzDataSet::TAppendRun::storeOne(const std::vector<platform::TField*>& fields,
                                      const std::function<void(TDirectRecord&)>& write, bool clearedNumbersBlank)
{
    if (!stored_)
        dataSet_.DoBeforePost();
    dataSet_.writeDirectRecord(planOf(fields), write, clearedNumbersBlank);
    // The engine's switches are the dataset's for the whole run once it is selected.
    if (!stored_)
        dataSet_.SelectWorkArea("s_AppendWithLock");
    try {
        dataSet_.StoreRunRecord();
    } catch (...) {
        if (stored_)
            dataSet_.reloadEngineRecord();
        throw;
    }
    stored_ = true;
}

TTzDataSet::TAppendRun::~TAppendRun()
{
    if (!dataSet_.Active() || !dataSet_.cursorOpen_)
        return;
    if (way_ == TWay::Held)
        appendHeldWhenDropped();
    else if (stored_)
        dataSet_.showEngineRecord(dataSet_.fieldList_->Address(0));
}

// A run dropped without Finish, mostly by a record that raised and whose failure is on its way to
// the caller, writes the records it holds as they would have been written one by one; dropping
// cannot raise, and a write that fails leaves the table counting none of them.
void TTzDataSet::TAppendRun::appendHeldWhenDropped() noexcept
{
    try {
        appendHeld();
    } catch (...) {
    }
}

void TTzDataSet::TDirectRecord::Text(size_t place, std::string_view value)
{
    const DirectField& d = plan_[place];
    if (d.way != TDirectWay::Text) {
        Value(place, std::string(value));
        return;
    }
    storeText(d.target, d.size, value);
}

void TTzDataSet::TDirectRecord::Value(size_t place, const TFieldValue& value)
{
    const DirectField& d = plan_[place];
    if (!d.target)
        return;
    storeFieldValue(d.target, d.size, d.type, value);
    if (blankNumbers_ && d.number && std::holds_alternative<std::monostate>(value))
        blankNumbers_->push_back(d.fieldNo);
}

// A program appends record after record with the same fields: they are checked and found once, and
// again only for other fields or once the table is opened again. A field held in the engine's
// record as in a row's slot takes its value straight into the record; the others go through the
// row, whose slots of fields not given stay null from one record to the next.
const std::vector<TTzDataSet::DirectField>& TTzDataSet::directPlan(const std::vector<platform::TField*>& fields)
{
    if (!directPlanned_ || fields != directFields_)
        planDirect(fields);
    return directPlan_;
}

void TTzDataSet::planDirect(const std::vector<platform::TField*>& fields)
{
    directPlanned_ = false;
    directPlan_.clear();
    directRow_.assign(static_cast<size_t>(bufferSize_), 0);
    std::vector<bool> direct(slots_.size() + 1, false);
    for (size_t k = 0; k < fields.size(); ++k) {
        const platform::TField& field = *fields[k];
        if (field.Calculated() || field.DataSet() != this)
            throw std::logic_error("AppendDirect: " + field.FieldName() + " is no data field of " + Name());
        const int fieldNo = field.FieldNo();
        const FieldSlot slot = slotOf(fieldNo);
        if (slot.offset < 0) {
            directPlan_.push_back(
                {&field, nullptr, 0, field.DataType(), static_cast<uint8_t>(fieldNo), false, TDirectWay::AsValue});
            continue;
        }
        const TDTField& f = fieldList_->Item(fieldNo);
        const size_t engineSize = mappingOf(f).type == field.DataType() ? sizeHeldAlike(f) : 0;
        direct[static_cast<size_t>(fieldNo)] = engineSize > 0;
        uint8_t* target = engineSize > 0 ? fieldList_->Address(fieldNo) : directRow_.data() + slot.offset;
        const int size = engineSize > 0 ? static_cast<int>(engineSize) : slot.size;
        directPlan_.push_back({&field, target, size, field.DataType(), static_cast<uint8_t>(fieldNo), isNumber(fieldNo),
                               directWayOf(field.DataType())});
    }
    directThroughRow_.clear();
    for (int i = 1; i <= static_cast<int>(slots_.size()); ++i)
        if (!direct[static_cast<size_t>(i)] && slotOf(i).offset >= 0)
            directThroughRow_.push_back(i);
    directFields_ = fields;
    directPlanned_ = true;
    ++directPlans_;
}

TTzDataSet::TDirectWay TTzDataSet::directWayOf(TFieldType type)
{
    switch (type) {
    case TFieldType::ftInteger: return TDirectWay::Integer;
    case TFieldType::ftFloat: return TDirectWay::Real;
    case TFieldType::ftBoolean: return TDirectWay::Logical;
    case TFieldType::ftString: return TDirectWay::Text;
    default: return TDirectWay::AsValue;
    }
}

bool TTzDataSet::isNumber(int fieldNo) const
{
    const char type = fieldList_->Item(fieldNo).type;
    return type == 'N' || type == 'F';
}

// The record just appended, `record` the engine's record buffer, is the dataset's one row, as a
// posted row is read back; the window around it is filled when controls come back.
void TTzDataSet::showEngineRecord(const uint8_t* record)
{
    ActivateBuffers();
    TRecordBuffer buffer = ActiveBuffer();
    buffer[0] = record[0];
    keepUnread(buffer, record);
    if (CalcFieldsSize() > 0)
        ClearCalcFields(buffer);
    standOn(buffer, EngineRecNo());
    resyncPending_ = true;
}

// The row holds record `recNo`, current, bookmarked by its number.
void TTzDataSet::standOn(TRecordBuffer buffer, int32_t recNo)
{
    std::memcpy(buffer + recordInfoOffset_, &recNo, sizeof recNo);
    SetBookmarkFlag(buffer, TBookmarkFlag::bfCurrent);
    SetBookmarkData(buffer, reinterpret_cast<const uint8_t*>(&recNo));
}

// The engine's record number, within the table's records (1 for an empty one).
int32_t TTzDataSet::engineRecNoInRange()
{
    SelectWorkArea("s_RecCount");
    return std::clamp<int32_t>(tz::RecNo(), 1, std::max<int32_t>(tz::RecCount(), 1));
}

} // namespace tz
