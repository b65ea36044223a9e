/*
 * Keeps a sliding window of record buffers over a cursor that descendants move, and tells attached
 * observers what changed. Navigation, editing and bookmarks first settle any pending edit, then
 * place the cursor, fetch rows into the window and send an event. The window is described by
 * recordCount_ (rows held), activeRecord_ (the row in use) and currentRecord_ (the row the cursor
 * stands on), which must change together with the buffers. Field values pass through the active
 * buffer, or through calcBuffer_ while calculated fields are being worked out. State changes go
 * through SetState so that observers hear of them, except during that calculation.
 */
#include "platform/core/dataset.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace platform {

namespace {

const int kMaxBufferCount = 1024;
const char* const kNotEditing = "Dataset not in edit or insert mode";

const char* TypeName(TFieldType type)
{
    switch (type) {
    case TFieldType::ftString: return "String";
    case TFieldType::ftInteger: return "Integer";
    case TFieldType::ftFloat: return "Float";
    case TFieldType::ftBoolean: return "Boolean";
    case TFieldType::ftDate: return "Date";
    case TFieldType::ftMemo: return "Memo";
    case TFieldType::ftUnknown: break;
    }
    return "Unknown";
}

bool IsEditing(TDataSetState state)
{
    return state == TDataSetState::dsEdit || state == TDataSetState::dsInsert;
}

std::int64_t ToInt64(const TFieldValue& value)
{
    if (const auto* i = std::get_if<std::int64_t>(&value))
        return *i;
    if (const auto* d = std::get_if<double>(&value))
        return static_cast<std::int64_t>(*d);
    if (const auto* b = std::get_if<bool>(&value))
        return *b ? 1 : 0;
    if (const auto* s = std::get_if<std::string>(&value))
        return StrToInt64(*s);
    return 0;
}

double ToDouble(const TFieldValue& value)
{
    if (const auto* d = std::get_if<double>(&value))
        return *d;
    if (const auto* i = std::get_if<std::int64_t>(&value))
        return static_cast<double>(*i);
    if (const auto* b = std::get_if<bool>(&value))
        return *b ? 1.0 : 0.0;
    if (const auto* s = std::get_if<std::string>(&value))
        return StrToFloat(*s);
    return 0.0;
}

// Runs `finally` after `body` whether or not body throws.
template <class Body, class Finally>
void RunWithFinally(Body body, Finally finally)
{
    try {
        body();
    } catch (...) {
        finally();
        // The body's own exception goes on to the caller, unless `finally` throws too, in which
        // case that one takes its place.
        throw;
    }
    finally();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TFieldDefs

TFieldDef& TFieldDefs::Add(std::string name, TFieldType dataType, int size, int fieldNo)
{
    // A number of zero or less means the next position: the third definition added without one
    // becomes field 3.
    const int number = fieldNo > 0 ? fieldNo : Count() + 1;
    defs_.push_back(TFieldDef{std::move(name), dataType, size, number});
    return defs_.back();
}

const TFieldDef* TFieldDefs::Find(std::string_view name) const
{
    for (const TFieldDef& def : defs_)
        if (SameFieldName(def.Name, name))
            return &def;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// TDataSetObserver

TDataSetObserver::~TDataSetObserver()
{
    if (dataSet_)
        dataSet_->RemoveObserver(this);
}

void TDataSetObserver::SetDataSet(TDataSet* dataSet)
{
    if (dataSet == dataSet_)
        return;
    if (dataSet_) {
        // The old dataset recounts its window after this observer has left its list, so a tall
        // grid that detaches no longer holds the window open. The pointer is cleared before the
        // recount, which may send events.
        TDataSet* old = dataSet_;
        old->RemoveObserver(this);
        dataSet_ = nullptr;
        old->UpdateBufferCount();
    }
    dataSet_ = dataSet;
    if (dataSet_)
        dataSet_->observers_.push_back(this);
    const bool active = dataSet_ && dataSet_->Active();
    // ActiveChanged is called when the open state seen by this observer differs from the last one
    // it was told, so attaching to a closed dataset is silent.
    if (active != active_) {
        active_ = active;
        ActiveChanged();
    }
    if (dataSet_)
        dataSet_->UpdateBufferCount();
}

void TDataSetObserver::SetBufferCount(int count)
{
    // At least one row is asked for, and at most 1024; the dataset then takes the largest wish
    // among its observers.
    bufferCount_ = std::clamp(count, 1, kMaxBufferCount);
    if (dataSet_)
        dataSet_->UpdateBufferCount();
}

void TDataSetObserver::Notify(TDataEvent event, const TDataEventInfo& info)
{
    switch (event) {
    case TDataEvent::deUpdateState: {
        // One event serves two calls: opening or closing reaches ActiveChanged, while a move
        // between open states, such as browse to edit, reaches StateChanged.
        const bool active = dataSet_->Active();
        if (active != active_) {
            active_ = active;
            ActiveChanged();
        } else {
            StateChanged();
        }
        break;
    }
    case TDataEvent::deFieldChange: RecordChanged(info.Field); break;
    case TDataEvent::deRecordChange: RecordChanged(nullptr); break;
    case TDataEvent::deDataSetChange: DataSetChanged(); break;
    case TDataEvent::deDataSetScroll: DataSetScrolled(info.Distance); break;
    case TDataEvent::deLayoutChange: LayoutChanged(); break;
    case TDataEvent::deUpdateRecord: UpdateData(); break;
    }
}

// ---------------------------------------------------------------------------------------------
// TDataSource

void TDataSource::ActiveChanged()
{
    if (OnStateChange)
        OnStateChange();
    // DataSet() is asked again after the handler has run, since the handler may have detached or
    // closed the dataset.
    if (DataSet() && DataSet()->Active())
        DataChange(nullptr);
}

void TDataSource::StateChanged()
{
    if (OnStateChange)
        OnStateChange();
}

void TDataSource::DataSetChanged() { DataChange(nullptr); }
void TDataSource::DataSetScrolled(int) { DataChange(nullptr); }
void TDataSource::RecordChanged(TField* field) { DataChange(field); }
void TDataSource::LayoutChanged() { DataChange(nullptr); }

void TDataSource::UpdateData()
{
    if (OnUpdateData)
        OnUpdateData();
}

void TDataSource::DataChange(TField* field)
{
    if (OnDataChange)
        OnDataChange(field);
}

// ---------------------------------------------------------------------------------------------
// TDataSet: life, errors, observers

TDataSet::TDataSet() = default;

TDataSet::~TDataSet()
{
    // Observers and fields may outlive the dataset, so their back pointers are cleared. An
    // observer destroyed later then skips RemoveObserver. Its members are set directly because
    // SetDataSet would alter the list being walked.
    for (TDataSetObserver* observer : observers_) {
        observer->dataSet_ = nullptr;
        observer->active_ = false;
    }
    for (auto& field : fields_)
        field->dataSet_ = nullptr;
}

void TDataSet::DatabaseError(const std::string& message) const
{
    throw EDatabaseError(name_.empty() ? message : name_ + ": " + message);
}

void TDataSet::CheckActive() const
{
    if (!Active())
        DatabaseError("Cannot perform this operation on a closed dataset");
}

void TDataSet::RemoveObserver(TDataSetObserver* observer)
{
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

void TDataSet::NotifyObservers(TDataEvent event, const TDataEventInfo& info)
{
    // A handler may attach or detach observers; those still attached are told.
    const std::vector<TDataSetObserver*> snapshot = observers_;
    // The list is searched again before each call, because an earlier handler may have detached,
    // or even destroyed, an observer that is still in the snapshot.
    for (TDataSetObserver* observer : snapshot)
        if (std::find(observers_.begin(), observers_.end(), observer) != observers_.end())
            observer->Notify(event, info);
}

void TDataSet::DataEvent(TDataEvent event, TDataEventInfo info)
{
    // This part runs even while controls are disabled: a changed data field marks the row as
    // modified and recalculates the calculated fields before observers look at them. A calculated
    // field does neither, since its value is not part of what is posted.
    if (event == TDataEvent::deFieldChange && info.Field && !info.Field->Calculated()) {
        modified_ = true;
        if (autoCalcFields_ && calcFieldsSize_ > 0 && IsEditing(state_))
            GetCalcFields(ActiveBuffer());
    }
    // While disabled, events are dropped, not queued. A close or a layout change is remembered by
    // raising the single event that EnableControls sends to a layout change.
    if (disableCount_ == 0)
        NotifyObservers(event, info);
    else if ((event == TDataEvent::deUpdateState && state_ == TDataSetState::dsInactive)
             || event == TDataEvent::deLayoutChange)
        enableEvent_ = TDataEvent::deLayoutChange;
}

void TDataSet::DisableControls()
{
    // Calls nest, and the outermost one records the state to compare with later. A plain dataset
    // change is the event due on enabling unless something stronger happens in between.
    if (disableCount_ == 0) {
        disableState_ = state_;
        enableEvent_ = TDataEvent::deDataSetChange;
    }
    ++disableCount_;
}

void TDataSet::EnableControls()
{
    // An enable without a matching disable is ignored, which keeps the counter from going
    // negative.
    if (disableCount_ == 0)
        return;
    if (--disableCount_ > 0)
        return;
    // The state event is sent once if the state differs from the one at disabling: browse to edit
    // and back again sends none. The remembered event follows if the dataset was open at both
    // ends.
    if (disableState_ != state_)
        DataEvent(TDataEvent::deUpdateState);
    if (disableState_ != TDataSetState::dsInactive && state_ != TDataSetState::dsInactive)
        DataEvent(enableEvent_);
}

void TDataSet::SetState(TDataSetState state)
{
    if (state_ == state)
        return;
    // The state and the cleared modified_ are in place before observers are told, so handlers read
    // the new state. Setting the state it already has leaves modified_ as it was.
    state_ = state;
    modified_ = false;
    DataEvent(TDataEvent::deUpdateState);
}

// ---------------------------------------------------------------------------------------------
// Opening and closing

void TDataSet::SetActive(bool active)
{
    if (Active() == active)
        return;
    if (active) {
        DoBeforeOpen();
        // The cursor opens while the state is still inactive, so filling the window sends no
        // change event; observers first hear of the rows through the move to browse.
        OpenCursor();
        SetState(TDataSetState::dsBrowse);
        DoAfterOpen();
        if (!IsEmpty())
            DoAfterScroll();
    } else {
        DoBeforeClose();
        // Observers hear of the close while buffers and fields still exist; CloseCursor releases
        // them afterwards.
        SetState(TDataSetState::dsInactive);
        CloseCursor();
        DoAfterClose();
    }
}

void TDataSet::OpenCursor()
{
    // Records whether the fields were adopted beforehand. If there were none, those created on
    // opening belong to this session and CloseCursor destroys them; adopted ones survive for the
    // next open.
    defaultFields_ = fields_.empty();
    try {
        InternalOpen();
        UpdateBufferCount();
        bof_ = true;
    } catch (...) {
        try {
            CloseCursor();
        } catch (...) {
            // The open's own error is the one to report.
        }
        throw;
    }
}

void TDataSet::CloseCursor()
{
    ClearBuffers();
    SetBufListSize(0);
    bufferCount_ = 0;
    calcBuffer_ = nullptr;
    // Fields are unbound, and session fields destroyed, even when InternalClose throws; otherwise
    // the next open would take the leftovers for adopted fields.
    RunWithFinally([&] { InternalClose(); },
                   [&] {
                       BindFields(false);
                       if (defaultFields_)
                           DestroyFields();
                       defaultFields_ = false;
                   });
}

// ---------------------------------------------------------------------------------------------
// The buffer window

TRecordBuffer TDataSet::ActiveBuffer() const
{
    return buffers_.empty() ? nullptr : buffers_[static_cast<std::size_t>(activeRecord_)].get();
}

TRecordBuffer TDataSet::GetActiveRecordBuffer() const
{
    // Tells field access which buffer to use. During calculation it is the row being calculated,
    // which need not be the active one. An empty dataset gives null unless a row is being inserted
    // or edited.
    if (state_ == TDataSetState::dsCalcFields)
        return calcBuffer_;
    if (buffers_.empty() || (IsEmpty() && !IsEditing(state_)))
        return nullptr;
    return ActiveBuffer();
}

void TDataSet::UpdateBufferCount()
{
    if (!IsCursorOpen())
        return;
    // The window is as tall as the tallest wish: observers asking for 1, 10 and 5 rows give 10,
    // and no observers give 1.
    int wish = 1;
    for (const TDataSetObserver* observer : observers_)
        wish = std::max(wish, observer->bufferCount_);
    if (wish == bufferCount_)
        return;
    SetBufferCount(wish);
    if (Active())
        DataEvent(TDataEvent::deDataSetChange);
}

void TDataSet::SetBufferCount(int count)
{
    count = std::clamp(count, 1, kMaxBufferCount);
    if (count < recordCount_) {
        // Keep the active row: drop rows before it first, then after it.
        const int dropFront = std::max(0, activeRecord_ - (count - 1));
        std::rotate(buffers_.begin(), buffers_.begin() + dropFront, buffers_.end());
        recordCount_ = std::min(recordCount_ - dropFront, count);
        activeRecord_ -= dropFront;
        CursorPosChanged();
    }
    // The list holds one buffer more than the window shows. The buffer at index recordCount_ is
    // thus free for the next fetch, which GetNextRecord, GetPriorRecord, Insert and Resync rely
    // on.
    SetBufListSize(count + 1);
    bufferCount_ = count;
    // Room is filled with later rows first, then with earlier ones if the end was reached. With no
    // row found forward there is nothing to go back from.
    if (recordCount_ < bufferCount_) {
        GetNextRecords();
        if (recordCount_ > 0)
            GetPriorRecords();
    }
}

void TDataSet::SetBufListSize(int count)
{
    while (static_cast<int>(buffers_.size()) < count)
        buffers_.push_back(AllocRecordBuffer());
    while (static_cast<int>(buffers_.size()) > count)
        buffers_.pop_back();
}

void TDataSet::MoveBuffer(int from, int to)
{
    if (from == to)
        return;
    // The buffer changes place in the list but its memory stays put, so pointers taken earlier
    // remain usable. currentRecord_ is then shifted to follow its row: moving 0 to 4 with the
    // cursor's row at 2 makes it 1.
    auto buffer = std::move(buffers_[static_cast<std::size_t>(from)]);
    buffers_.erase(buffers_.begin() + from);
    buffers_.insert(buffers_.begin() + to, std::move(buffer));
    if (currentRecord_ == from)
        currentRecord_ = to;
    else if (from < currentRecord_ && to >= currentRecord_)
        --currentRecord_;
    else if (from > currentRecord_ && to <= currentRecord_)
        ++currentRecord_;
}

void TDataSet::ClearBuffers()
{
    // Forgets the rows but keeps the buffers allocated. An index of -1 means the cursor stands on
    // no row of the window, so the next SetCurrentRecord has to move it.
    recordCount_ = 0;
    activeRecord_ = 0;
    currentRecord_ = -1;
    bof_ = true;
    eof_ = true;
}

void TDataSet::ActivateBuffers()
{
    recordCount_ = 1;
    activeRecord_ = 0;
    currentRecord_ = 0;
    bof_ = false;
    eof_ = false;
}

// Brings the cursor to a row of the window, doing nothing if it is already there. A row inserted
// into an empty set or appended has no neighbour to stand on, so its flag sends the cursor to the
// start or end instead.
void TDataSet::SetCurrentRecord(int index)
{
    if (currentRecord_ == index)
        return;
    TRecordBuffer buffer = buffers_[static_cast<std::size_t>(index)].get();
    switch (GetBookmarkFlag(buffer)) {
    case TBookmarkFlag::bfCurrent:
    case TBookmarkFlag::bfInserted:
        InternalSetToRecord(buffer);
        break;
    case TBookmarkFlag::bfBOF:
        InternalFirst();
        break;
    case TBookmarkFlag::bfEOF:
        InternalLast();
        break;
    }
    currentRecord_ = index;
}

void TDataSet::UpdateCursorPos()
{
    if (recordCount_ > 0)
        SetCurrentRecord(activeRecord_);
}

bool TDataSet::GetNextRecord()
{
    // The cursor must stand on the last row held, or the fetch would continue from elsewhere and
    // leave a hole or a repeat in the window.
    if (recordCount_ > 0)
        SetCurrentRecord(recordCount_ - 1);
    const bool ok = GetRecord(buffers_[static_cast<std::size_t>(recordCount_)].get(), TGetMode::gmNext, true)
                    == TGetResult::grOK;
    if (ok) {
        // A full window scrolls: with three rows A, B, C and D just fetched into the spare buffer,
        // moving buffer 0 to the end gives B, C, D, and A's buffer becomes the spare.
        // activeRecord_ keeps its index, so callers adjust it if needed.
        if (recordCount_ == 0)
            ActivateBuffers();
        else if (recordCount_ < bufferCount_)
            ++recordCount_;
        else
            MoveBuffer(0, recordCount_);
        currentRecord_ = recordCount_ - 1;
    } else {
        CursorPosChanged();
    }
    return ok;
}

bool TDataSet::GetPriorRecord()
{
    if (recordCount_ > 0)
        SetCurrentRecord(0);
    const bool ok = GetRecord(buffers_[static_cast<std::size_t>(recordCount_)].get(), TGetMode::gmPrior, true)
                    == TGetResult::grOK;
    if (ok) {
        if (recordCount_ == 0) {
            ActivateBuffers();
        } else {
            // The fetched row goes to the front. While there is room, the active index grows by
            // one so that it stays on the same row; in a full window the last row slides into the
            // spare position and the index stays.
            MoveBuffer(recordCount_, 0);
            if (recordCount_ < bufferCount_) {
                ++recordCount_;
                ++activeRecord_;
            }
        }
        currentRecord_ = 0;
    } else {
        CursorPosChanged();
    }
    return ok;
}

int TDataSet::GetNextRecords()
{
    int fetched = 0;
    // Room is tested before fetching, since a fetch into a full window would push a row out.
    while (recordCount_ < bufferCount_ && GetNextRecord())
        ++fetched;
    return fetched;
}

int TDataSet::GetPriorRecords()
{
    int fetched = 0;
    while (recordCount_ < bufferCount_ && GetPriorRecord())
        ++fetched;
    return fetched;
}

void TDataSet::Resync(TResyncMode mode)
{
    CheckActive();
    TRecordBuffer scratch = buffers_[static_cast<std::size_t>(recordCount_)].get();
    // An exact resync insists on the very record and raises an error if it is gone. Otherwise the
    // current, next and previous records are tried in turn, and if none can be read the window is
    // left empty.
    if (HasMode(mode, TResyncMode::rmExact)) {
        CursorPosChanged();
        if (GetRecord(scratch, TGetMode::gmCurrent, true) != TGetResult::grOK)
            DatabaseError("Record not found or changed by another user");
    } else if (GetRecord(scratch, TGetMode::gmCurrent, false) != TGetResult::grOK
               && GetRecord(scratch, TGetMode::gmNext, false) != TGetResult::grOK
               && GetRecord(scratch, TGetMode::gmPrior, false) != TGetResult::grOK) {
        ClearBuffers();
        DataEvent(TDataEvent::deDataSetChange);
        return;
    }
    // The number of rows wanted above the found one: a centred window of 10 asks for 4, otherwise
    // the active row keeps its place on screen.
    int before = HasMode(mode, TResyncMode::rmCenter) ? (bufferCount_ - 1) / 2 : activeRecord_;
    // The found row becomes row 0 and the sole valid one; the other buffers are kept as room to
    // refill.
    MoveBuffer(recordCount_, 0);
    ActivateBuffers();
    RunWithFinally(
        [&] {
            // Rows above come first, then rows below. If the end cuts the latter short, more rows
            // above fill what is left. Each earlier row pushes the active index down, so it stays
            // on the found row.
            while (before > 0 && GetPriorRecord())
                --before;
            GetNextRecords();
            GetPriorRecords();
        },
        [&] { DataEvent(TDataEvent::deDataSetChange); });
}

// ---------------------------------------------------------------------------------------------
// Navigation

void TDataSet::First()
{
    CheckBrowseMode();
    DoBeforeScroll();
    ClearBuffers();
    RunWithFinally(
        [&] {
            InternalFirst();
            // Nothing from the top is nothing at all: asking again would only go to the top again.
            if (GetNextRecord())
                GetNextRecords();
        },
        [&] {
            // Fetching the first row has cleared bof_, so it is set again here, before observers
            // are told.
            bof_ = true;
            DataEvent(TDataEvent::deDataSetChange);
        });
    DoAfterScroll();
}

void TDataSet::Last()
{
    CheckBrowseMode();
    DoBeforeScroll();
    ClearBuffers();
    RunWithFinally(
        [&] {
            InternalLast();
            // Going backwards from the end keeps the last row active, as each earlier row put in
            // front moves its index down by one.
            GetPriorRecord();
            GetPriorRecords();
        },
        [&] {
            eof_ = true;
            DataEvent(TDataEvent::deDataSetChange);
        });
    DoAfterScroll();
}

int TDataSet::MoveBy(int distance)
{
    CheckBrowseMode();
    int moved = 0;
    DoBeforeScroll();
    // Inside the window just the index moves; at its edge a row is fetched. With a full window of
    // 3, row 1 active and a distance of 5, the first step reaches row 2 and the next four each
    // scroll one row: scrolled is 4 and the result 5. If the end comes sooner, eof_ is set and the
    // result is the steps really made.
    if ((distance > 0 && !eof_) || (distance < 0 && !bof_)) {
        bof_ = false;
        eof_ = false;
        const int oldRecordCount = recordCount_;
        int scrolled = 0;
        RunWithFinally(
            [&] {
                for (; distance > 0; --distance, ++moved) {
                    if (activeRecord_ < recordCount_ - 1) {
                        ++activeRecord_;
                        continue;
                    }
                    const bool full = recordCount_ >= bufferCount_;
                    if (!GetNextRecord()) {
                        eof_ = true;
                        break;
                    }
                    if (full)
                        ++scrolled;
                    activeRecord_ = recordCount_ - 1;
                }
                for (; distance < 0; ++distance, --moved) {
                    if (activeRecord_ > 0) {
                        --activeRecord_;
                        continue;
                    }
                    const bool full = recordCount_ >= bufferCount_;
                    if (!GetPriorRecord()) {
                        bof_ = true;
                        break;
                    }
                    if (full)
                        --scrolled;
                    activeRecord_ = 0;
                }
            },
            [&] {
                // A changed row count calls for a full redraw. Otherwise observers get the scroll
                // distance, which is 0 when just the active row moved.
                if (recordCount_ != oldRecordCount)
                    DataEvent(TDataEvent::deDataSetChange);
                else
                    DataEvent(TDataEvent::deDataSetScroll, TDataEventInfo{nullptr, scrolled});
            });
        DoAfterScroll();
    }
    return moved;
}

void TDataSet::Refresh()
{
    CheckBrowseMode();
    DoBeforeRefresh();
    // The cursor may stand on another row of the window, and Resync starts from wherever it is, so
    // it is put on the active row first.
    UpdateCursorPos();
    InternalRefresh();
    Resync(TResyncMode::rmNone);
    DoAfterRefresh();
}

bool TDataSet::Locate(const std::string&, const std::vector<TFieldValue>&, TLocateOptions)
{
    // This version searches nothing and leaves the position as it is.
    return false;
}

// ---------------------------------------------------------------------------------------------
// Bookmarks

bool TDataSet::BookmarkAvailable()
{
    // A row being inserted has no bookmark of its own, and neither has an empty set; GetBookmark
    // then returns an empty one, which GotoBookmark ignores.
    return (state_ == TDataSetState::dsBrowse || IsEditing(state_)) && !IsEmpty()
           && GetBookmarkFlag(ActiveBuffer()) == TBookmarkFlag::bfCurrent;
}

TBookmark TDataSet::GetBookmark()
{
    TBookmark bookmark;
    if (BookmarkAvailable()) {
        bookmark.resize(static_cast<std::size_t>(bookmarkSize_));
        GetBookmarkData(ActiveBuffer(), bookmark.data());
    }
    return bookmark;
}

void TDataSet::GotoBookmark(const TBookmark& bookmark)
{
    if (bookmark.empty())
        return;
    if (static_cast<int>(bookmark.size()) != bookmarkSize_)
        DatabaseError("Invalid bookmark");
    CheckBrowseMode();
    DoBeforeScroll();
    InternalGotoBookmark(bookmark.data());
    // A bookmark whose record is gone raises an error here instead of landing on a neighbour.
    Resync(TResyncMode::rmExact | TResyncMode::rmCenter);
    DoAfterScroll();
}

// ---------------------------------------------------------------------------------------------
// Editing

void TDataSet::CheckCanModify()
{
    if (!GetCanModify())
        DatabaseError("Cannot modify a read-only dataset");
}

void TDataSet::CheckBrowseMode()
{
    CheckActive();
    if (IsEditing(state_)) {
        // Observers hand over what is still being typed before modified_ is read, since that may
        // be the first change to the row. A changed row is posted and an untouched one cancelled,
        // so the caller goes on in browse state unless an error is thrown.
        UpdateRecord();
        if (modified_)
            Post();
        else
            Cancel();
    }
}

void TDataSet::UpdateRecord()
{
    if (!IsEditing(state_))
        DatabaseError(kNotEditing);
    DataEvent(TDataEvent::deUpdateRecord);
}

void TDataSet::InitRecord(TRecordBuffer buffer)
{
    InternalInitRecord(buffer);
    ClearCalcFields(buffer);
    SetBookmarkFlag(buffer, TBookmarkFlag::bfInserted);
}

void TDataSet::Edit()
{
    if (IsEditing(state_))
        return;
    // With no row to edit, the call turns into an insert.
    if (recordCount_ == 0) {
        Insert();
        return;
    }
    CheckBrowseMode();
    CheckCanModify();
    DoBeforeEdit();
    // InternalEdit works on the cursor's record, which may differ from the active row after
    // fetching.
    UpdateCursorPos();
    InternalEdit();
    GetCalcFields(ActiveBuffer());
    SetState(TDataSetState::dsEdit);
    DataEvent(TDataEvent::deRecordChange);
    DoAfterEdit();
}

void TDataSet::BeginInsertAppend()
{
    CheckBrowseMode();
    CheckCanModify();
    DoBeforeInsert();
    DoBeforeScroll();
}

void TDataSet::EndInsertAppend()
{
    SetState(TDataSetState::dsInsert);
    try {
        DoOnNewRecord();
    } catch (...) {
        // When the new-record handler fails, the half-made row is given up: the state returns to
        // browse and the window is read again around the cursor.
        UpdateCursorPos();
        SetState(TDataSetState::dsBrowse);
        Resync(TResyncMode::rmNone);
        throw;
    }
    // Values set by OnNewRecord alone do not make the row worth posting.
    modified_ = false;
    DataEvent(TDataEvent::deDataSetChange);
    DoAfterInsert();
    DoAfterScroll();
}

void TDataSet::Insert()
{
    BeginInsertAppend();
    // The bookmark is taken before the buffers shift. The spare buffer then takes the active
    // place: A, B, C with B active becomes A, new, B, C. The new row carries B's bookmark, so the
    // cursor can still be placed. In a full window the last row drops out.
    const TBookmark before = GetBookmark();
    MoveBuffer(recordCount_, activeRecord_);
    TRecordBuffer buffer = ActiveBuffer();
    InitRecord(buffer);
    if (recordCount_ == 0)
        SetBookmarkFlag(buffer, TBookmarkFlag::bfBOF);
    else if (!before.empty())
        SetBookmarkData(buffer, before.data());
    if (recordCount_ < bufferCount_)
        ++recordCount_;
    InternalInsert();
    EndInsertAppend();
}

void TDataSet::Append()
{
    BeginInsertAppend();
    // The new row stands alone and is marked as the end, so fetching backwards starts from the
    // last record. The earlier rows fill in above it, leaving the new row last and active.
    ClearBuffers();
    TRecordBuffer buffer = buffers_[0].get();
    InitRecord(buffer);
    SetBookmarkFlag(buffer, TBookmarkFlag::bfEOF);
    recordCount_ = 1;
    bof_ = false;
    GetPriorRecords();
    InternalInsert();
    EndInsertAppend();
}

void TDataSet::Post()
{
    UpdateRecord();
    DoBeforePost();
    UpdateCursorPos();
    // If the post fails, the lines after it are not reached, so the dataset stays in edit or
    // insert state with the typed values.
    InternalPost();
    SetState(TDataSetState::dsBrowse);
    Resync(TResyncMode::rmNone);
    DoAfterPost();
}

void TDataSet::Cancel()
{
    if (!IsEditing(state_))
        return;
    DoBeforeCancel();
    // Remembered now because SetState changes the state. Giving up an inserted row also changes
    // the active row, hence the scroll events around it.
    const bool wasInserting = state_ == TDataSetState::dsInsert;
    if (wasInserting)
        DoBeforeScroll();
    UpdateCursorPos();
    InternalCancel();
    SetState(TDataSetState::dsBrowse);
    Resync(TResyncMode::rmNone);
    DoAfterCancel();
    if (wasInserting)
        DoAfterScroll();
}

void TDataSet::Delete()
{
    CheckActive();
    // A row not yet posted has nothing stored to delete, so it is cancelled instead.
    if (state_ == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    if (recordCount_ == 0)
        DatabaseError("Cannot perform this operation on an empty dataset");
    CheckCanModify();
    DoBeforeDelete();
    DoBeforeScroll();
    UpdateCursorPos();
    InternalDelete();
    SetState(TDataSetState::dsBrowse);
    // With the record gone, Resync falls back to the next record, then the previous one, then an
    // empty window.
    Resync(TResyncMode::rmNone);
    DoAfterDelete();
    DoAfterScroll();
}

// ---------------------------------------------------------------------------------------------
// Calculated fields and field values

void TDataSet::GetCalcFields(TRecordBuffer buffer)
{
    if (calcFieldsSize_ == 0 || buffer == nullptr)
        return;
    // The state is switched directly rather than by SetState, which would notify observers and
    // clear modified_. The old state and buffer come back even if the handler throws, and saving
    // them lets calls nest.
    const TDataSetState savedState = state_;
    TRecordBuffer savedBuffer = calcBuffer_;
    state_ = TDataSetState::dsCalcFields;
    calcBuffer_ = buffer;
    RunWithFinally(
        [&] {
            ClearCalcFields(buffer);
            DoOnCalcFields();
        },
        [&] {
            state_ = savedState;
            calcBuffer_ = savedBuffer;
        });
}

bool TDataSet::GetFieldValue(const TField& field, TFieldValue& value)
{
    if (buffers_.empty() && state_ != TDataSetState::dsCalcFields)
        return false;
    return GetFieldData(field, value);
}

void TDataSet::SetFieldValue(TField& field, const TFieldValue& value)
{
    // Data fields can be written in edit or insert state alone, and calculated fields also during
    // calculation. A write during calculation sends no event, which would otherwise count as a
    // change in the row.
    if (!IsEditing(state_) && state_ != TDataSetState::dsCalcFields)
        DatabaseError(kNotEditing);
    if (!field.Calculated()) {
        if (state_ == TDataSetState::dsCalcFields)
            DatabaseError(kNotEditing);
        if (field.ReadOnly())
            DatabaseError("Field '" + field.DisplayName() + "' cannot be modified");
    }
    SetFieldData(field, value);
    if (state_ != TDataSetState::dsCalcFields)
        DataEvent(TDataEvent::deFieldChange, TDataEventInfo{&field, 0});
}

int TDataSet::FieldSlotSize(const TField& field)
{
    // The first byte of a slot tells whether a value is present. A string of size 20 takes 22
    // bytes: the flag, the text and a closing zero. An integer takes 9.
    switch (field.DataType()) {
    case TFieldType::ftString: return 1 + field.Size() + 1;
    case TFieldType::ftInteger:
    case TFieldType::ftFloat:
    case TFieldType::ftDate: return 1 + 8;
    case TFieldType::ftBoolean: return 1 + 1;
    // A memo's text lies outside the buffer: a calculated memo field has no value to keep.
    case TFieldType::ftMemo:
    case TFieldType::ftUnknown: break;
    }
    return 1;
}

bool TDataSet::ReadFieldSlot(const std::uint8_t* slot, const TField& field, TFieldValue& value)
{
    if (slot[0] == 0) {
        value = std::monostate{};
        return false;
    }
    const std::uint8_t* data = slot + 1;
    switch (field.DataType()) {
    case TFieldType::ftString: {
        const auto* text = reinterpret_cast<const char*>(data);
        // The length is bounded by the field size, so a text that fills its slot is read
        // correctly.
        value = std::string(text, strnlen(text, static_cast<std::size_t>(field.Size())));
        break;
    }
    case TFieldType::ftInteger: {
        std::int64_t number;
        // The number starts one byte into the slot and may be misaligned, so it is copied rather
        // than read through a pointer.
        std::memcpy(&number, data, sizeof number);
        value = number;
        break;
    }
    case TFieldType::ftFloat:
    case TFieldType::ftDate: {
        double number;
        std::memcpy(&number, data, sizeof number);
        value = number;
        break;
    }
    case TFieldType::ftBoolean: value = data[0] != 0; break;
    case TFieldType::ftMemo:
    case TFieldType::ftUnknown: value = std::monostate{}; return false;
    }
    return true;
}

void TDataSet::WriteFieldSlot(std::uint8_t* slot, const TField& field, const TFieldValue& value)
{
    // Clearing the slot first makes it null and ends a short text with zeros. The flag is set
    // last, so a conversion that throws leaves a null, not half a value.
    std::memset(slot, 0, static_cast<std::size_t>(FieldSlotSize(field)));
    if (std::holds_alternative<std::monostate>(value))
        return;
    std::uint8_t* data = slot + 1;
    switch (field.DataType()) {
    case TFieldType::ftString: {
        const std::string text = FieldValueToString(value);
        // Text longer than the field is cut to its size in bytes, which may split a multi-byte
        // character.
        std::memcpy(data, text.data(), std::min(text.size(), static_cast<std::size_t>(field.Size())));
        break;
    }
    case TFieldType::ftInteger: {
        const std::int64_t number = ToInt64(value);
        std::memcpy(data, &number, sizeof number);
        break;
    }
    case TFieldType::ftFloat:
    case TFieldType::ftDate: {
        const double number = ToDouble(value);
        std::memcpy(data, &number, sizeof number);
        break;
    }
    case TFieldType::ftBoolean: data[0] = ToInt64(value) != 0 ? 1 : 0; break;
    case TFieldType::ftMemo:
    case TFieldType::ftUnknown: return;
    }
    slot[0] = 1;
}

// ---------------------------------------------------------------------------------------------
// Fields

TField* TDataSet::FindField(std::string_view fieldName) const
{
    for (const auto& field : fields_)
        if (SameFieldName(field->FieldName(), fieldName))
            return field.get();
    return nullptr;
}

TField& TDataSet::FieldByName(std::string_view fieldName) const
{
    TField* field = FindField(fieldName);
    if (!field)
        DatabaseError("Field '" + std::string(fieldName) + "' not found");
    return *field;
}

TField* TDataSet::FieldByNumber(int fieldNo) const
{
    // Calculated fields have no column in the underlying data, so they are passed over.
    for (const auto& field : fields_)
        if (!field->Calculated() && field->FieldNo() == fieldNo)
            return field.get();
    return nullptr;
}

void TDataSet::AdoptField(std::unique_ptr<TField> field)
{
    // Offsets and numbers are bound on opening, so a field added later would have none.
    // CreateFields may still come through here while the cursor opens, as the state is inactive
    // until then.
    if (Active())
        DatabaseError("Cannot perform this operation on an open dataset");
    if (FindField(field->FieldName()))
        DatabaseError("Duplicate field name '" + field->FieldName() + "'");
    field->dataSet_ = this;
    fields_.push_back(std::move(field));
}

std::unique_ptr<TStream> TDataSet::CreateBlobStream(TField& field, TBlobStreamMode)
{
    DatabaseError("Field '" + field.DisplayName() + "' has no stream in this dataset");
}

std::unique_ptr<TField> TDataSet::CreateFieldOfType(TFieldType type, const std::string& fieldName)
{
    switch (type) {
    case TFieldType::ftString: return std::make_unique<TStringField>(fieldName);
    case TFieldType::ftInteger: return std::make_unique<TIntegerField>(fieldName);
    case TFieldType::ftFloat: return std::make_unique<TFloatField>(fieldName);
    case TFieldType::ftBoolean: return std::make_unique<TBooleanField>(fieldName);
    case TFieldType::ftDate: return std::make_unique<TDateField>(fieldName);
    case TFieldType::ftMemo: return std::make_unique<TMemoField>(fieldName);
    case TFieldType::ftUnknown: break;
    }
    DatabaseError("Field '" + fieldName + "' is of an unknown type");
}

void TDataSet::CreateFields()
{
    for (int i = 0; i < fieldDefs_.Count(); ++i) {
        const TFieldDef& def = fieldDefs_.Items(i);
        std::unique_ptr<TField> field = CreateFieldOfType(def.DataType, def.Name);
        field->size_ = def.DataType == TFieldType::ftString ? def.Size : 0;
        AdoptField(std::move(field));
    }
}

void TDataSet::BindFields(bool binding)
{
    // Calculated fields are laid out one after another: a string of size 10 followed by an integer
    // get offsets 0 and 12, 21 bytes in all. Unbinding sets offsets and field numbers back to 0.
    calcFieldsSize_ = 0;
    for (auto& field : fields_) {
        if (field->Calculated()) {
            field->offset_ = binding ? calcFieldsSize_ : 0;
            if (binding)
                calcFieldsSize_ += FieldSlotSize(*field);
            continue;
        }
        if (!binding) {
            field->fieldNo_ = 0;
            continue;
        }
        // A data field must match a definition by name and type, or opening fails. Its number, and
        // a string's size, come from the definition and replace what the field had.
        const TFieldDef* def = fieldDefs_.Find(field->FieldName());
        if (!def)
            DatabaseError("Field '" + field->FieldName() + "' not found");
        if (def->DataType != field->DataType())
            DatabaseError("Type mismatch for field '" + field->FieldName() + "', expecting: "
                          + TypeName(field->DataType()) + " actual: " + TypeName(def->DataType));
        field->fieldNo_ = def->FieldNo;
        if (field->DataType() == TFieldType::ftString)
            field->size_ = def->Size;
    }
}

void TDataSet::DestroyFields()
{
    fields_.clear();
}

int TDataSet::FieldIndexOf(const TField& field) const
{
    for (std::size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].get() == &field)
            return static_cast<int>(i);
    return -1;
}

void TDataSet::MoveField(TField& field, int index)
{
    const int from = FieldIndexOf(field);
    if (from < 0 || fields_.empty())
        return;
    // The index is where the field ends up after it has been taken out: moving A to 2 in A, B, C
    // gives B, C, A. Out-of-range values go to the nearest end.
    const int to = std::clamp(index, 0, FieldCount() - 1);
    if (from == to)
        return;
    auto owned = std::move(fields_[static_cast<std::size_t>(from)]);
    fields_.erase(fields_.begin() + from);
    fields_.insert(fields_.begin() + to, std::move(owned));
    FieldPropertyChanged(true);
}

void TDataSet::FieldPropertyChanged(bool layoutAffected)
{
    if (Active())
        DataEvent(layoutAffected ? TDataEvent::deLayoutChange : TDataEvent::deDataSetChange);
}

// ---------------------------------------------------------------------------------------------
// TBufferedRowScope

TBufferedRowScope::TBufferedRowScope(TDataSet& dataSet, int index)
    : dataSet_(dataSet), savedActive_(dataSet.activeRecord_)
{
    // The index is checked before anything changes; a constructor that throws gets no destructor
    // call, so there must be nothing to restore.
    if (index < 0 || index >= dataSet.recordCount_)
        throw std::out_of_range("buffered row out of range");
    // Field reads go through the active buffer, so they now return this row's values. No event is
    // sent and the cursor does not move.
    dataSet_.activeRecord_ = index;
}

TBufferedRowScope::~TBufferedRowScope()
{
    // Puts back the saved index, not the saved row, so the window must not scroll or be refilled
    // while the scope lives. Nested scopes unwind in reverse order.
    dataSet_.activeRecord_ = savedActive_;
}

} // namespace platform
