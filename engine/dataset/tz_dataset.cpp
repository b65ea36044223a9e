#include "engine/dataset/tz_dataset.h"

#include "engine/dataset/tz_dataset_messages.h"
#include "engine/dataset/tz_date_field.h"
#include "engine/dataset/tz_row_slots.h"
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

#include <algorithm>
#include <cstring>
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
constexpr int kBookmarkSize = 4;
constexpr size_t kDateTextLimit = 10;
bool editing(TDataSetState state)
{
    return state == TDataSetState::dsEdit || state == TDataSetState::dsInsert;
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

} // namespace tz
