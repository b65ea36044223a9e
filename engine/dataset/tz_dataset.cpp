#include "engine/dataset/tz_dataset.h"

#include "engine/dataset/tz_dataset_messages.h"
#include "engine/dataset/tz_date_field.h"
#include "engine/dataset/tz_vfile_dataset.h"
#include "engine/dbf/tz_common.h"
#include "engine/dbf/tz_date.h"
#include "engine/dbf/tz_dbf.h"
#include "engine/dbf/tz_error.h"
#include "engine/dbf/tz_navigate.h"
#include "engine/dbf/tz_record.h"
#include "engine/dbf/tz_record_layout.h"
#include "engine/dbf/tz_workarea.h"
#include "platform/core/file_paths.h"
#include "platform/core/parallel_jobs.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace tz {

using platform::TBookmarkFlag;
using platform::TDataSetState;
using platform::TFieldType;
using platform::TFieldValue;
using platform::TGetMode;
using platform::TGetResult;
using platform::TRecordBuffer;

namespace {

constexpr int kRecordInfoSize = 8;
// In a row's record information after its record number and bookmark flag: set while the row's
// fields are still to be read from the engine record kept behind the row.
constexpr int kUnreadFieldsByte = 5;
// The records of a visit at once go to the jobs in runs of this many; a job is woken only for at
// least the second number of them.
constexpr size_t kRecordsPerVisitRun = 512;
constexpr size_t kRecordsPerVisitJob = 2048;
constexpr int kBookmarkSize = 4;
constexpr size_t kDateTextLimit = 10;
// The dataset's integer and float slots take the engine's typed numbers byte for byte.
static_assert(kIntegerFieldSize == sizeof(int64_t) && kRealFieldSize == sizeof(double),
              "the dataset's number slots must hold the engine's record buffer numbers");

int64_t integerOf(const TFieldValue& value)
{
    if (const auto* i = std::get_if<int64_t>(&value))
        return *i;
    if (const auto* d = std::get_if<double>(&value))
        return RoundedToInteger(*d);
    if (const auto* b = std::get_if<bool>(&value))
        return *b ? 1 : 0;
    return 0;
}

double realOf(const TFieldValue& value)
{
    if (const auto* d = std::get_if<double>(&value))
        return *d;
    if (const auto* i = std::get_if<int64_t>(&value))
        return static_cast<double>(*i);
    return 0;
}

// A text into its slot of a row, cut to the slot.
void storeText(uint8_t* p, int size, std::string_view text)
{
    std::memset(p, 0, static_cast<size_t>(size));
    const size_t length = std::min(text.size(), static_cast<size_t>(size - 1));
    p[0] = static_cast<uint8_t>(length);
    std::memcpy(p + 1, text.data(), length);
}

// A text or a memo's block into its slot of a row; std::monostate leaves the slot null.
void storeTextOrBlock(uint8_t* p, int size, TFieldType type, const TFieldValue& value)
{
    const bool cleared = std::holds_alternative<std::monostate>(value);
    if (type == TFieldType::ftString && !cleared) {
        storeText(p, size, platform::FieldValueToString(value));
        return;
    }
    std::memset(p, 0, static_cast<size_t>(size));
    if (!cleared && type == TFieldType::ftMemo) {
        const auto block = static_cast<int32_t>(std::clamp<int64_t>(
            integerOf(value), std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
        std::memcpy(p, &block, sizeof block);
    }
}

// A value of the field's type into its slot of a row; std::monostate leaves the slot null. Numbers
// and logicals, which tables are filled with by the thousand, are stored here without a call.
inline void storeFieldValue(uint8_t* p, int size, TFieldType type, const TFieldValue& value)
{
    // A number's slot is its eight bytes, all written: a null number is a 0, whose bytes are all zero.
    switch (type) {
    case TFieldType::ftInteger: {
        const int64_t number = integerOf(value);
        std::memcpy(p, &number, sizeof number);
        return;
    }
    case TFieldType::ftFloat:
    case TFieldType::ftDate: {
        const double number = realOf(value);
        std::memcpy(p, &number, sizeof number);
        return;
    }
    case TFieldType::ftBoolean:
        // The engine's logical is its one byte; a row's slot has a null byte after it.
        p[0] = !std::holds_alternative<std::monostate>(value) && integerOf(value) != 0 ? 1 : 0;
        if (size > 1)
            std::memset(p + 1, 0, static_cast<size_t>(size - 1));
        return;
    default:
        storeTextOrBlock(p, size, type, value);
        return;
    }
}

bool editing(TDataSetState state)
{
    return state == TDataSetState::dsEdit || state == TDataSetState::dsInsert;
}

// Buffer bytes and field class of a table field in a dataset buffer.
struct Mapping {
    TFieldType type;
    int size;
};

Mapping mappingOf(const TDTField& f)
{
    switch (f.type) {
    case 'C':
        return {TFieldType::ftString, f.length + 1};
    case 'D':
        return {TFieldType::ftDate, 8};
    case 'N':
    case 'F':
        return {f.decimals > 0 ? TFieldType::ftFloat : TFieldType::ftInteger, 8};
    case 'L':
        return {TFieldType::ftBoolean, 2};
    case 'M':
        // The row keeps the memo's first block number; its text is read through a blob stream.
        return {TFieldType::ftMemo, static_cast<int>(kMemoFieldSize)};
    default:
        return {TFieldType::ftInteger, 8};
    }
}

// The bytes of a field in the engine's record buffer that are the first bytes of its slot in a
// row, as they stand: a number, a logical and a memo's block; 0 for a text, padded in the record,
// and a date, held there as text.
size_t sizeHeldAlike(const TDTField& f)
{
    return f.type == 'C' || f.type == 'D' ? 0 : FieldBufferSize(f.type, f.length, f.decimals);
}

} // namespace

TTzDataSet::TTzDataSet() = default;

TTzDataSet::~TTzDataSet()
{
    destroying_ = true;
}

void TTzDataSet::Fail(uint16_t code, const std::string& message)
{
    SetError(code, message);
    throw ETzError(ErrorText(code) + "\r\n" + message, code);
}

// Every engine step passes here; the routine's name only goes into the message.
void TTzDataSet::SelectWorkArea(std::string_view routine)
{
    if (workArea_ == 0)
        Fail(1103, DataSetText(kMsgDatabaseNotOpen) + " [" + Name() + "." + std::string(routine) + "]");
    if (tz::CurrentArea() != workArea_)
        tz::Select(workArea_);
    TzHideDeleted = HideDeletedRecs;
    TzAnsiTables = TableLanguage == tlAnsi;
}

std::string TTzDataSet::DBF()
{
    if (workArea_ == 0)
        return {};
    SelectWorkArea("DBF");
    return tz::AreaFileName();
}

void TTzDataSet::DirectOpenClose(bool)
{
    if (!Active())
        Fail(1103, "DataSet must be active. " + Name());
}

// ---- engine steps ------------------------------------------------------------------------------

bool TTzDataSet::EngineEmpty()
{
    SelectWorkArea("s_IsEmpty");
    return tz::RecCount() == 0;
}

int32_t TTzDataSet::EngineRecNo()
{
    SelectWorkArea("s_RecNo");
    return tz::RecNo();
}

bool TTzDataSet::EngineEOF()
{
    SelectWorkArea("s_dEOF");
    return tz::dEOF();
}

bool TTzDataSet::EngineBOF()
{
    SelectWorkArea("s_dBOF");
    return tz::dBOF();
}

void TTzDataSet::SkipEngine(int32_t n)
{
    SelectWorkArea("s_Skip");
    if (tz::RecCount() > 0)
        tz::Skip(n);
}

void TTzDataSet::GoEngine(int32_t n)
{
    SelectWorkArea("s_Go");
    if (tz::RecCount() == 0 || (n == tz::RecNo() && !updatingCursor_))
        return;
    tz::Go(n);
}

void TTzDataSet::GoTopEngine()
{
    SelectWorkArea("s_GoTopWhile");
    tz::GoTop();
    // While a row is being edited or inserted the active buffer is that row, never blanked.
    if (tz::dBOF() && !editing(State()))
        ClearActive();
}

void TTzDataSet::GoBottomEngine()
{
    SelectWorkArea("s_GoBottomWhile");
    tz::GoBottom();
    if (tz::dEOF() && !editing(State()))
        ClearActive();
}

void TTzDataSet::ClearActive()
{
    SelectWorkArea("s_ClearActive");
    tz::ClearRecord();
    ClearBuffers();
    if (TRecordBuffer buffer = ActiveBuffer())
        ReadEngineRecord(buffer);
}

void TTzDataSet::ClearEngineRecord()
{
    SelectWorkArea("s_ClearRecord");
    tz::ClearRecord();
}

void TTzDataSet::UpdateEngineCursor()
{
    if (resyncing_ || updatingCursor_ || !cursorOpen_ || destroying_)
        return;
    SelectWorkArea("s_UpdateCursorPos");
    if (tz::dEOF() && tz::dBOF())
        return;
    updatingCursor_ = true;
    try {
        CursorPosChanged();
        UpdateCursorPos();
    } catch (...) {
        updatingCursor_ = false;
        throw;
    }
    updatingCursor_ = false;
}

void TTzDataSet::ResyncFromEngine()
{
    if (!cursorOpen_ || !Active())
        return;
    if (TzErrorCode != 0 || ControlsDisabled()) {
        if (TRecordBuffer buffer = ActiveBuffer()) {
            ReadEngineRecord(buffer);
            const int32_t recNo = EngineRecNo();
            SetBookmarkData(buffer, reinterpret_cast<const uint8_t*>(&recNo));
        }
        resyncPending_ = true;
        return;
    }
    resyncing_ = true;
    resyncPending_ = false;
    try {
        const bool noCurrent = EngineEOF() && EngineBOF();
        if (noCurrent) {
            ClearActive();
            Resync(platform::TResyncMode::rmNone);
        } else if (editing(State())) {
            Cancel();
        } else {
            Resync(platform::TResyncMode::rmNone);
        }
        if (EngineEOF() && EngineBOF())
            ClearActive();
        else
            UpdateCursorPos();
    } catch (...) {
        resyncing_ = false;
        throw;
    }
    resyncing_ = false;
}

// ---- record buffers ----------------------------------------------------------------------------

TTzDataSet::FieldSlot TTzDataSet::slotOf(int fieldNo) const
{
    if (fieldNo < 1 || fieldNo > static_cast<int>(slots_.size()))
        return {};
    return slots_[static_cast<size_t>(fieldNo - 1)];
}

int32_t TTzDataSet::bufferRecNo(TRecordBuffer buffer) const
{
    int32_t recNo = 0;
    std::memcpy(&recNo, buffer + recordInfoOffset_, sizeof recNo);
    return recNo;
}

void TTzDataSet::ReadEngineRecord(TRecordBuffer buffer)
{
    if (!fieldList_)
        return;
    buffer[recordInfoOffset_ + kUnreadFieldsByte] = 0;
    readRecordInto(fieldList_->Address(0), buffer);
}

// The fields of an engine record buffer (`record` its first byte) into the slots of a row.
void TTzDataSet::readRecordInto(const uint8_t* record, TRecordBuffer buffer)
{
    buffer[0] = record[0];
    for (int i = 1; i <= fieldList_->Count(); ++i)
        readFieldInto(record, i, buffer);
}

// One field of an engine record buffer into its slot of a row.
void TTzDataSet::readFieldInto(const uint8_t* record, int fieldNo, TRecordBuffer buffer, bool atDecimals) const
{
    const FieldSlot slot = slotOf(fieldNo);
    if (slot.offset < 0)
        return;
    const TDTField& f = fieldList_->Item(fieldNo);
    const uint8_t* source = record + f.offset;
    uint8_t* target = buffer + slot.offset;
    std::memset(target, 0, static_cast<size_t>(slot.size));
    switch (f.type) {
    case 'C':
        target[0] = std::min<uint8_t>(source[0], static_cast<uint8_t>(f.length));
        std::memcpy(target + 1, source + 1, target[0]);
        break;
    case 'D': {
        const std::string text(reinterpret_cast<const char*>(source + 1), std::min<size_t>(source[0], kDateTextLimit));
        const double value = DateTextToDateTime(text, false);
        std::memcpy(target, &value, sizeof value);
        break;
    }
    case 'N':
    case 'F':
        if (f.decimals > 0 && atDecimals) {
            std::memcpy(target, source, sizeof(double));
        } else if (f.decimals > 0) {
            double value = 0;
            std::memcpy(&value, source, sizeof value);
            value = RoundedToDecimals(value, static_cast<uint8_t>(f.decimals));
            std::memcpy(target, &value, sizeof value);
        } else {
            std::memcpy(target, source, kIntegerFieldSize);
        }
        break;
    case 'L':
        target[0] = source[0];
        break;
    case 'M':
        std::memcpy(target, source, kMemoFieldSize);
        break;
    default:
        break;
    }
}

// A row appended directly keeps the engine record it was stored from behind its slots: its fields
// are read from there only when something looks at them, which a program filling a table never does.
void TTzDataSet::keepUnread(TRecordBuffer buffer, const uint8_t* record)
{
    std::memcpy(buffer + bufferSize_, record, engineRecordSize_);
    buffer[recordInfoOffset_ + kUnreadFieldsByte] = 1;
}

TRecordBuffer TTzDataSet::rowRead(TRecordBuffer buffer)
{
    if (buffer && buffer[recordInfoOffset_ + kUnreadFieldsByte] != 0) {
        buffer[recordInfoOffset_ + kUnreadFieldsByte] = 0;
        readRecordInto(buffer + bufferSize_, buffer);
    }
    return buffer;
}

TRecordBuffer TTzDataSet::ActiveRowRead()
{
    return rowRead(GetActiveRecordBuffer());
}

void TTzDataSet::WriteEngineRecord(TRecordBuffer buffer, int onlyField)
{
    if (!fieldList_)
        return;
    uint8_t* record = fieldList_->Address(0);
    *record = buffer[0];
    if (onlyField != 0) {
        if (onlyField <= fieldList_->Count())
            writeEngineField(buffer, onlyField, record);
        return;
    }
    for (int i = 1; i <= fieldList_->Count(); ++i)
        writeEngineField(buffer, i, record);
}

// Field i of a row into the engine's record buffer (`record` its first byte).
void TTzDataSet::writeEngineField(TRecordBuffer buffer, int i, uint8_t* record)
{
    const FieldSlot slot = slotOf(i);
    if (slot.offset < 0)
        return;
    const TDTField& f = fieldList_->Item(i);
    uint8_t* target = record + f.offset;
    const uint8_t* source = buffer + slot.offset;
    if (const size_t size = sizeHeldAlike(f)) {
        std::memcpy(target, source, size);
        return;
    }
    switch (f.type) {
    case 'C': {
        // Stored padded to the field's width, as a record read from the table holds it.
        const size_t length = std::min<size_t>(source[0], f.length);
        target[0] = static_cast<uint8_t>(f.length);
        std::memcpy(target + 1, source + 1, length);
        std::memset(target + 1 + length, ' ', f.length - length);
        break;
    }
    case 'D': {
        double value = 0;
        std::memcpy(&value, source, sizeof value);
        std::string text = DateTimeToDateText(value);
        if (!CheckDate(text))
            DatabaseError("Invalid date in field '" + f.name + "'");
        text.resize(std::min(text.size(), kDateTextLimit));
        target[0] = static_cast<uint8_t>(text.size());
        std::memcpy(target + 1, text.data(), text.size());
        break;
    }
    default:
        break;
    }
}

std::unique_ptr<uint8_t[]> TTzDataSet::AllocRecordBuffer()
{
    return std::make_unique<uint8_t[]>(static_cast<size_t>(bufferSize_) + engineRecordSize_);
}

TGetResult TTzDataSet::GetRecord(TRecordBuffer buffer, TGetMode mode, bool)
{
    const bool onTopJustFound = std::exchange(onTopJustFound_, false);
    TGetResult result = TGetResult::grOK;
    switch (mode) {
    case TGetMode::gmCurrent:
        if (EngineEmpty() || (EngineEOF() && EngineBOF()))
            return TGetResult::grError;
        SkipEngine(EngineEOF() ? -1 : 0);
        ReadEngineRecord(buffer);
        if (buffer[0] && HideDeletedRecs)
            return TGetResult::grError;
        break;
    case TGetMode::gmNext: {
        bool fromTop = Bof() && Eof();
        do {
            if (EngineEmpty()) {
                result = TGetResult::grEOF;
                break;
            }
            if (fromTop)
                standOnTop(onTopJustFound);
            else if (!EngineEOF())
                SkipEngine(1);
            fromTop = false;
            if (EngineEOF()) {
                result = TGetResult::grEOF;
            } else {
                ReadEngineRecord(buffer);
                result = TGetResult::grOK;
            }
        } while (result == TGetResult::grOK && buffer[0] && HideDeletedRecs);
        break;
    }
    case TGetMode::gmPrior:
        do {
            if (EngineEmpty()) {
                result = TGetResult::grBOF;
                break;
            }
            if (!EngineBOF())
                SkipEngine(-1);
            if (EngineBOF()) {
                result = TGetResult::grBOF;
            } else {
                ReadEngineRecord(buffer);
                result = TGetResult::grOK;
            }
        } while (result == TGetResult::grOK && buffer[0] && HideDeletedRecs);
        break;
    }
    if (result == TGetResult::grOK) {
        GetCalcFields(buffer);
        standOn(buffer, engineRecNoInRange());
    }
    return result;
}

void TTzDataSet::GetBookmarkData(TRecordBuffer buffer, uint8_t* data)
{
    std::memcpy(data, buffer + bookmarkOffset_, kBookmarkSize);
}

void TTzDataSet::SetBookmarkData(TRecordBuffer buffer, const uint8_t* data)
{
    std::memcpy(buffer + bookmarkOffset_, data, kBookmarkSize);
}

TBookmarkFlag TTzDataSet::GetBookmarkFlag(TRecordBuffer buffer)
{
    return static_cast<TBookmarkFlag>(buffer[recordInfoOffset_ + 4]);
}

void TTzDataSet::SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag flag)
{
    buffer[recordInfoOffset_ + 4] = static_cast<uint8_t>(flag);
}

// ---- opening and closing -----------------------------------------------------------------------

void TTzDataSet::InternalOpen()
{
    if (dbfFileName_.empty()) {
        cursorOpen_ = false;
        Fail(1103, "DBF file name has not been specified for " + Name());
    }
    fieldList_.reset();
    const uint8_t remembered = tz::CurrentArea();
    const bool savedHandling = SetAutoHandling(false);
    tz::Select(workArea_);
    SetAutoHandling(savedHandling);
    if (TzErrorCode != 0) {
        const uint16_t code = TzErrorCode;
        const std::string message = TzErrorMsg;
        tz::Select(remembered);
        Fail(code, message);
    }
    TzAnsiTables = TableLanguage == tlAnsi;
    const uint8_t area = tz::CurrentArea();
    bool result = false;
    try {
        result = OpenTable(dbfFileName_);
        if (result && TzErrorCode == 0) {
            workArea_ = area;
            fieldList_ = std::make_unique<TDbfFieldProps>();
            engineRecordSize_ = tz::RecordBufferSize();
            AfterOpenTable();
        }
    } catch (...) {
        fieldList_.reset();
        workArea_ = 0;
        tz::Select(area);
        tz::Use("");
        throw;
    }
    cursorOpen_ = result && TzErrorCode == 0;
    if (!cursorOpen_) {
        const uint16_t code = TzErrorCode;
        const std::string file = TzErrorFile;
        const std::string text = code != 0 ? ErrorMessageText() : std::string();
        fieldList_.reset();
        workArea_ = 0;
        tz::Select(area);
        const bool saved = SetAutoHandling(false);
        tz::Use("");
        SetAutoHandling(saved);
        if (code != 0)
            throw ETzError(text, code, file);
        DatabaseError("Cannot open " + platform::displayPath(dbfFileName_));
    }

    InternalInitFieldDefs();
    if (DefaultFields())
        CreateFields();
    BindFields(true);
    for (int i = 0; i < FieldCount(); ++i) {
        platform::TField& field = Fields(i);
        if (field.DataType() != TFieldType::ftFloat || field.Calculated())
            continue;
        auto& real = static_cast<platform::TFloatField&>(field);
        const int index = fieldList_->IndexOf(field.FieldName());
        real.SetPrecision(index > 0 ? fieldList_->Item(index).length : field.DisplayWidth());
    }
    SetBookmarkSize(kBookmarkSize);
    calcFieldsOffset_ = dataSize_;
    recordInfoOffset_ = dataSize_ + CalcFieldsSize();
    bookmarkOffset_ = recordInfoOffset_ + kRecordInfoSize;
    bufferSize_ = bookmarkOffset_ + kBookmarkSize;
}

void TTzDataSet::InternalInitFieldDefs()
{
    FieldDefs().Clear();
    slots_.clear();
    directPlanned_ = false;
    if (!fieldList_)
        DatabaseError(Name() + ".DbfFields undefined. Set Active to TRUE");
    dataSize_ = 1;
    unnamedFields_ = false;
    for (int i = 1; i <= fieldList_->Count(); ++i) {
        const TDTField& f = fieldList_->Item(i);
        const Mapping mapping = mappingOf(f);
        if (f.name.empty()) {
            unnamedFields_ = true;
            slots_.push_back({});
            continue;
        }
        slots_.push_back({dataSize_, mapping.size});
        dataSize_ += mapping.size;
        FieldDefs().Add(f.name, mapping.type, mapping.type == TFieldType::ftString ? f.length : 0, i);
    }
}

void TTzDataSet::InternalClose()
{
    onTopJustFound_ = false;
    if (workArea_ == 0) {
        forgetArea();
        return;
    }
    SelectWorkArea("InternalClose");
    try {
        CloseTable();
    } catch (...) {
        releaseArea();
        throw;
    }
    releaseArea();
}

// The engine empties the area whatever closing its table reports (a header the full disk refused):
// the dataset lets it go all the same. Holding on to its number, the dataset's next opening would
// take the area back from whichever table the engine has given it to meanwhile.
void TTzDataSet::releaseArea()
{
    tz::Select(workArea_);
    try {
        tz::Use("");
    } catch (...) {
        forgetArea();
        throw;
    }
    forgetArea();
}

void TTzDataSet::forgetArea()
{
    workArea_ = 0;
    cursorOpen_ = false;
    fieldList_.reset();
}

std::unique_ptr<platform::TField> TTzDataSet::CreateFieldOfType(TFieldType type, const std::string& fieldName)
{
    if (type == TFieldType::ftDate)
        return std::make_unique<TTzDateField>(fieldName);
    return platform::TDataSet::CreateFieldOfType(type, fieldName);
}

// ---- navigation --------------------------------------------------------------------------------

// The step back from the first visible record walks back to the start without finding one, goes
// to the top again and sets BOF there. In record order the top just read is that record: BOF is
// all the step would add, and the two walks over the records before it are saved.
void TTzDataSet::InternalFirst()
{
    onTopJustFound_ = false;
    GoTopEngine();
    if (EngineBOF()) {
        onTopJustFound_ = fetchingFirstRow();
        return;
    }
    if (TzErrorCode == 0 && IsSequenced()) {
        tz::SetBOF();
        onTopJustFound_ = fetchingFirstRow();
    } else {
        SkipEngine(-1);
    }
}

// First() empties the rows, goes to the top and reads the first row from there with nothing in
// between; a row at the start fetched again when the window already holds rows is not that.
bool TTzDataSet::fetchingFirstRow() const
{
    return TzErrorCode == 0 && BufferedRowCount() == 0;
}

// Where the first row is read from. Just after InternalFirst the engine stands where the top left
// it: with no record shown, going there again would walk the same records to the same place; on
// the first record, reading it again clears the BOF InternalFirst set, as going to the top would,
// without walking once more past every record the filter hides.
void TTzDataSet::standOnTop(bool onTopJustFound)
{
    if (!onTopJustFound)
        GoTopEngine();
    else if (!EngineEOF())
        SkipEngine(0);
}

void TTzDataSet::InternalLast()
{
    // A row appended after the record just written: one step puts the engine past the end, where
    // going to the bottom first would only read that record again.
    if (editing(State()) && standsOnLastRecord()) {
        SkipEngine(1);
        return;
    }
    GoBottomEngine();
    if (!EngineEOF())
        SkipEngine(1);
}

// In record order, without a filter, on a table no other process can lengthen, the bottom is the
// last record: standing on it, the step past the end is all that is left to take.
bool TTzDataSet::standsOnLastRecord()
{
    SelectWorkArea("s_GoBottomWhile");
    const WorkArea* area = tz::CurrentWorkArea();
    if (!area || !(area->exclusive || area->isVirtual) || area->filter || tz::IndexControls())
        return false;
    const DbfTable& table = area->table;
    return !table.eof && table.recordCount > 0 && table.currentRecord == table.recordCount;
}

void TTzDataSet::InternalGotoBookmark(const uint8_t* bookmark)
{
    int32_t recNo = 0;
    std::memcpy(&recNo, bookmark, sizeof recNo);
    GoEngine(recNo);
}

void TTzDataSet::InternalSetToRecord(TRecordBuffer buffer)
{
    InternalGotoBookmark(buffer + bookmarkOffset_);
}

// A buffer of one row that holds its row has nothing to fetch: the engine stays on the row it was
// read from (or, for a row being appended, is put at the end after the scroll), so there is no
// cursor to put back. That is every table no grid shows, written and read a record at a time.
bool TTzDataSet::nothingToFetch() const
{
    return BufferCount() == 1 && BufferedRowCount() >= 1;
}

int TTzDataSet::GetNextRecords()
{
    if (nothingToFetch())
        return 0;
    const int fetched = platform::TDataSet::GetNextRecords();
    UpdateEngineCursor();
    return fetched;
}

int TTzDataSet::GetPriorRecords()
{
    if (nothingToFetch())
        return 0;
    const int fetched = platform::TDataSet::GetPriorRecords();
    UpdateEngineCursor();
    return fetched;
}

void TTzDataSet::DoAfterScroll()
{
    UpdateEngineCursor();
    platform::TDataSet::DoAfterScroll();
}

void TTzDataSet::DoAfterDelete()
{
    if (EngineEmpty())
        GoBottomEngine();
    platform::TDataSet::DoAfterDelete();
}

void TTzDataSet::DataEvent(platform::TDataEvent event, platform::TDataEventInfo info)
{
    // A resync made here tells the views of the change itself: they hear of it once.
    if (event == platform::TDataEvent::deDataSetChange && resyncPending_) {
        ResyncFromEngine();
        if (!resyncPending_)
            return;
    }
    platform::TDataSet::DataEvent(event, info);
}

int TTzDataSet::GetRecordCount()
{
    SelectWorkArea("s_RecCount");
    return tz::RecCount();
}

int TTzDataSet::GetRecNo()
{
    if (ControlsDisabled() || BufferCount() <= 1 || IsEmpty())
        return EngineRecNo();
    return bufferRecNo(ActiveBuffer());
}

void TTzDataSet::SetRecNo(int value)
{
    const int32_t recNo = value;
    GotoBookmark(platform::TBookmark(reinterpret_cast<const uint8_t*>(&recNo),
                                     reinterpret_cast<const uint8_t*>(&recNo) + kBookmarkSize));
}

bool TTzDataSet::IsSequenced()
{
    SelectWorkArea("IsSequenced");
    return !tz::IndexControls();
}

bool TTzDataSet::BookmarkValid(const platform::TBookmark& bookmark)
{
    if (bookmark.size() != kBookmarkSize)
        return false;
    int32_t recNo = 0;
    std::memcpy(&recNo, bookmark.data(), sizeof recNo);
    if (recNo < 1 || recNo > GetRecordCount())
        return false;
    try {
        CursorPosChanged();
        GoEngine(recNo);
        return !HideDeletedRecs || !tz::Deleted();
    } catch (...) {
        return false;
    }
}

int TTzDataSet::CompareBookmarks(const platform::TBookmark& a, const platform::TBookmark& b)
{
    if (a.size() != kBookmarkSize || b.size() != kBookmarkSize)
        return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
    int32_t first = 0;
    int32_t second = 0;
    std::memcpy(&first, a.data(), sizeof first);
    std::memcpy(&second, b.data(), sizeof second);
    return first < second ? -1 : (first > second ? 1 : 0);
}

// ---- editing -----------------------------------------------------------------------------------

void TTzDataSet::Post()
{
    if (editing(State()))
        platform::TDataSet::Post();
}

void TTzDataSet::InternalEdit()
{
    rowRead(ActiveBuffer());
    SkipEngine(0);
}

void TTzDataSet::InternalInitRecord(TRecordBuffer buffer)
{
    std::memset(buffer, 0, static_cast<size_t>(bufferSize_));
    ClearEngineRecord();
}

void TTzDataSet::InternalPost()
{
    TRecordBuffer buffer = rowRead(ActiveBuffer());
    buffer[0] = State() == TDataSetState::dsInsert ? 0 : buffer[0];
    // The whole row goes to the engine's record buffer, so that the stored record is the row
    // the user sees even if the engine's buffer was read again since the edit began.
    WriteEngineRecord(buffer);
    if (State() == TDataSetState::dsEdit)
        ReplaceWithLock();
    else
        AppendWithLock();
}

void TTzDataSet::InternalDelete()
{
    DeleteWithLock();
}

void TTzDataSet::ClearCalcFields(TRecordBuffer buffer)
{
    std::memset(buffer + calcFieldsOffset_, 0, static_cast<size_t>(CalcFieldsSize()));
}

// ---- field values ------------------------------------------------------------------------------

bool TTzDataSet::GetFieldData(const platform::TField& field, TFieldValue& value)
{
    TRecordBuffer buffer = GetActiveRecordBuffer();
    value = std::monostate{};
    if (!buffer)
        return false;
    if (field.Calculated())
        return ReadFieldSlot(buffer + calcFieldsOffset_ + field.Offset(), field, value);
    // A row whose fields are still unread gives the one field asked for: a program reading a whole
    // table looks at each field of a record once.
    if (buffer[recordInfoOffset_ + kUnreadFieldsByte] != 0)
        readFieldInto(buffer + bufferSize_, field.FieldNo(), buffer);
    return slotValue(buffer, field, value);
}

// The value of a stored field in its slot of a row.
bool TTzDataSet::slotValue(const uint8_t* row, const platform::TField& field, TFieldValue& value) const
{
    const FieldSlot slot = slotOf(field.FieldNo());
    if (slot.offset < 0)
        return false;
    const uint8_t* p = row + slot.offset;
    switch (field.DataType()) {
    case TFieldType::ftDate: {
        double date = 0;
        std::memcpy(&date, p, sizeof date);
        if (date == 0)
            return false;
        value = date;
        break;
    }
    case TFieldType::ftString: {
        std::string text(reinterpret_cast<const char*>(p + 1), std::min<size_t>(p[0], static_cast<size_t>(slot.size - 1)));
        text.erase(text.find_last_not_of(' ') + 1);
        value = std::move(text);
        break;
    }
    case TFieldType::ftInteger: {
        int64_t number = 0;
        std::memcpy(&number, p, sizeof number);
        value = number;
        break;
    }
    case TFieldType::ftFloat: {
        double number = 0;
        std::memcpy(&number, p, sizeof number);
        value = number;
        break;
    }
    case TFieldType::ftBoolean:
        value = p[0] != 0;
        break;
    case TFieldType::ftMemo: {
        // A row without a memo is null; otherwise the value here is the memo's block number.
        int32_t block = 0;
        std::memcpy(&block, p, sizeof block);
        if (block == 0)
            return false;
        value = int64_t{block};
        break;
    }
    default:
        return false;
    }
    return true;
}

void TTzDataSet::SetFieldData(platform::TField& field, const TFieldValue& value)
{
    TRecordBuffer buffer = GetActiveRecordBuffer();
    if (!buffer)
        return;
    if (field.Calculated()) {
        WriteFieldSlot(buffer + calcFieldsOffset_ + field.Offset(), field, value);
        return;
    }
    if (State() == TDataSetState::dsCalcFields)
        DatabaseError("Dataset not in edit or insert mode");
    const FieldSlot slot = slotOf(field.FieldNo());
    if (slot.offset < 0)
        return;
    storeFieldValue(buffer + slot.offset, slot.size, field.DataType(), value);
    WriteEngineRecord(buffer, field.FieldNo());
}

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

// The values of `fields` on an engine record, as GetFieldData gives them, read through `row`.
void TTzDataSet::recordValues(const uint8_t* record, const std::vector<platform::TField*>& fields, TRecordBuffer row,
                              bool atDecimals, std::vector<TFieldValue>& values) const
{
    for (size_t i = 0; i < fields.size(); ++i) {
        readFieldInto(record, fields[i]->FieldNo(), row, atDecimals);
        values[i] = std::monostate{};
        slotValue(row, *fields[i], values[i]);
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

bool TTzDataSet::VisitValuesAtOnce(const std::vector<platform::TField*>& fields, const std::function<TValuesVisit()>& newVisit)
{
    if (!visitsValuesAtOnce(fields))
        return false;
    const std::span<const tz::VFileRecord> records = tz::VFileRecords(*tz::CurrentWorkArea());
    const bool hideDeleted = HideDeletedRecs;
    const size_t jobs = platform::JobsFor(records.size(), kRecordsPerVisitJob);
    struct Job {
        TValuesVisit visit;
        std::unique_ptr<uint8_t[]> row;
        std::vector<TFieldValue> values;
    };
    std::vector<Job> visits(jobs);
    for (Job& job : visits) {
        job.visit = newVisit();
        job.row = std::make_unique<uint8_t[]>(static_cast<size_t>(bufferSize_));
        job.values.resize(fields.size());
    }
    // The failure on the lowest record, whichever job met it: the runs after it are not visited.
    std::mutex failed;
    std::atomic<size_t> firstFailed{records.size()};
    std::exception_ptr failure;
    platform::RunInRuns(records.size(), kRecordsPerVisitRun, jobs, [&](size_t j, size_t first, size_t end) {
        Job& job = visits[j];
        for (size_t k = first; k < end && k < firstFailed.load(std::memory_order_relaxed); ++k) {
            const uint8_t* record = records[k].data;
            if (hideDeleted && record[0] != 0)
                continue;
            recordValues(record, fields, job.row.get(), false, job.values);
            try {
                job.visit(job.values, static_cast<int32_t>(k + 1));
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
    return true;
}

bool TTzDataSet::WalkValuesInBlocks(const std::vector<platform::TField*>& fields,
                                    const std::function<void(std::span<const TFieldValue>)>& visit)
{
    // A file on disk may grow while it is walked: no record past its end may be left out.
    tz::WorkArea* walked = areaReadInOwnOrder(fields, false, "WalkValuesInBlocks");
    if (!walked || walked->filterLast != std::numeric_limits<int32_t>::max())
        return false;
    tz::WorkArea& area = *walked;
    // The records the engine's walk steps over: those it hides, and those the dataset hides.
    const bool hideDeleted = HideDeletedRecs || tz::TzHideDeleted;
    const size_t recordSize = static_cast<size_t>(engineRecordSize_);
    const std::unique_ptr<uint8_t[]> row = std::make_unique<uint8_t[]>(static_cast<size_t>(bufferSize_));
    std::vector<TFieldValue> values(fields.size());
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
                recordValues(record, fields, row.get(), block.atDecimals[k] != 0, values);
                try {
                    visit(values);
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
    return true;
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
