#pragma once

// The dataset model: a cursor over the rows of some storage, seen through a window of record
// buffers, with fields, states, bookmarks, calculated fields, events and observers.
//
// A concrete dataset derives from TDataSet and implements the protected hooks (record
// buffers, fetching rows, bookmarks, field data, the internal edits). TDataSet runs the public
// protocol on top of them: navigation, Eof/Bof, editing, events in their fixed order, the
// buffer window that grids read, and the notifications of its observers.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/field.h"
#include "platform/core/stream.h"

namespace platform {

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert, dsCalcFields };

// Answer of GetRecord: a row was read, or the cursor ran off the start or end, or there is no
// row where asked (gmCurrent only).
enum class TGetMode { gmCurrent, gmNext, gmPrior };
enum class TGetResult { grOK, grBOF, grEOF, grError };

// Where a buffered row stands: on a stored row, before the first, past the last (an
// appended row) or inserted before the row its bookmark names.
enum class TBookmarkFlag { bfCurrent, bfBOF, bfEOF, bfInserted };

enum class TDataEvent {
    deFieldChange,   // a field of the active row changed (Info.Field)
    deRecordChange,  // the active row changed as a whole (edit started)
    deDataSetChange, // the rows in the window changed
    deDataSetScroll, // the window moved by Info.Distance rows over the same rows
    deLayoutChange,  // field order, labels, widths or visibility changed
    deUpdateRecord,  // before a post: observers write their pending edits into the fields
    deUpdateState    // the state changed (opened, closed, edit, insert, browse)
};

struct TDataEventInfo {
    TField* Field = nullptr;
    int Distance = 0;
};

struct TLocateOptions {
    bool CaseInsensitive = false;
    bool PartialKey = false;
};

enum class TResyncMode : unsigned { rmNone = 0, rmExact = 1, rmCenter = 2 };
constexpr TResyncMode operator|(TResyncMode a, TResyncMode b)
{
    return static_cast<TResyncMode>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool HasMode(TResyncMode set, TResyncMode mode)
{
    return (static_cast<unsigned>(set) & static_cast<unsigned>(mode)) != 0;
}

// A bookmark: BookmarkSize bytes copied from a record buffer; empty means none.
using TBookmark = std::vector<std::uint8_t>;
using TRecordBuffer = std::uint8_t*;

class TDataSet;
using TDataSetNotifyEvent = std::function<void(TDataSet&)>;

// One column of the storage as the dataset found it when opening.
struct TFieldDef {
    std::string Name;
    TFieldType DataType = TFieldType::ftUnknown;
    int Size = 0;
    int FieldNo = 0;
};

class TFieldDefs {
public:
    // FieldNo 0 numbers the definition by its position (1-based).
    TFieldDef& Add(std::string name, TFieldType dataType, int size = 0, int fieldNo = 0);
    void Clear() { defs_.clear(); }
    int Count() const { return static_cast<int>(defs_.size()); }
    const TFieldDef& Items(int index) const { return defs_.at(static_cast<std::size_t>(index)); }
    const TFieldDef* Find(std::string_view name) const;

private:
    std::vector<TFieldDef> defs_;
};

// Something that follows a dataset: grids, views and data-change handlers. Attach with
// SetDataSet; the observer and the dataset detach from each other when either is destroyed.
// While the dataset's controls are disabled no notification is delivered.
class TDataSetObserver {
public:
    TDataSetObserver() = default;
    TDataSetObserver(const TDataSetObserver&) = delete;
    TDataSetObserver& operator=(const TDataSetObserver&) = delete;
    virtual ~TDataSetObserver();

    TDataSet* DataSet() const { return dataSet_; }
    void SetDataSet(TDataSet* dataSet);
    // Rows the observer wants buffered (a grid: its visible rows); the dataset's window holds
    // the largest wish of its observers, at least one row.
    int BufferCount() const { return bufferCount_; }
    void SetBufferCount(int count);

protected:
    // The dataset opened or closed (also on attaching to an open dataset).
    virtual void ActiveChanged() {}
    // Browse, edit or insert entered.
    virtual void StateChanged() {}
    // The rows of the window changed: redraw all of them.
    virtual void DataSetChanged() {}
    // The window moved by `distance` rows (positive: towards the end); the active row changed.
    virtual void DataSetScrolled(int /*distance*/) {}
    // A field of the active row changed (nullptr: the whole row, for instance edit started).
    virtual void RecordChanged(TField* /*field*/) {}
    // Field order, labels, widths or visibility changed.
    virtual void LayoutChanged() {}
    // A post is about to happen: write pending edits into the fields.
    virtual void UpdateData() {}

private:
    friend class TDataSet;
    void Notify(TDataEvent event, const TDataEventInfo& info);

    TDataSet* dataSet_ = nullptr;
    int bufferCount_ = 1;
    bool active_ = false;
};

// An observer with handlers, as the data modules use them: OnDataChange on every change of
// rows or values (with the field for a field change), OnStateChange on every state change.
class TDataSource : public TDataSetObserver {
public:
    std::function<void(TField*)> OnDataChange;
    std::function<void()> OnStateChange;
    std::function<void()> OnUpdateData;

protected:
    void ActiveChanged() override;
    void StateChanged() override;
    void DataSetChanged() override;
    void DataSetScrolled(int distance) override;
    void RecordChanged(TField* field) override;
    void LayoutChanged() override;
    void UpdateData() override;

private:
    void DataChange(TField* field);
};

class TDataSet {
public:
    TDataSet();
    TDataSet(const TDataSet&) = delete;
    TDataSet& operator=(const TDataSet&) = delete;
    // A derived dataset calls Close() in its own destructor, while its hooks still exist.
    virtual ~TDataSet();

    // The component name, put in front of error messages.
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // Opening and closing.
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }
    bool Active() const { return state_ != TDataSetState::dsInactive; }
    void SetActive(bool active);
    TDataSetState State() const { return state_; }
    bool Modified() const { return modified_; }
    bool CanModify() { return GetCanModify(); }
    // Recompute calculated fields whenever a data field of the row changes (default true).
    bool AutoCalcFields() const { return autoCalcFields_; }
    void SetAutoCalcFields(bool value) { autoCalcFields_ = value; }

    // Navigation. Each first posts a modified row or cancels an unmodified edit.
    void First();
    void Last();
    void Next() { MoveBy(1); }
    void Prior() { MoveBy(-1); }
    // Moves up to `distance` rows; returns how many it moved (negative backwards).
    int MoveBy(int distance);
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    bool IsEmpty() const { return activeRecord_ >= recordCount_; }
    void Refresh();
    // Reads the cursor's row again and rebuilds the window around it. rmExact: that row must
    // exist; rmCenter: put it in the middle of the window.
    void Resync(TResyncMode mode);

    // Editing.
    void Edit();
    void Insert();
    void Append();
    virtual void Post();
    void Cancel();
    void Delete();
    void CheckBrowseMode();
    void CheckActive() const;

    // Positions.
    TBookmark GetBookmark();
    void GotoBookmark(const TBookmark& bookmark);
    void FreeBookmark(TBookmark& bookmark) { bookmark.clear(); }
    bool BookmarkAvailable();
    virtual bool BookmarkValid(const TBookmark& bookmark) = 0;
    virtual int CompareBookmarks(const TBookmark& a, const TBookmark& b) = 0;
    // A stream over the value of a blob field in the active row. Reading gives the stored
    // value; writing replaces it. A dataset without blob fields raises EDatabaseError.
    virtual std::unique_ptr<TStream> CreateBlobStream(TField& field, TBlobStreamMode mode);
    // Moves to the first row whose fields (names separated by ";") hold the values.
    virtual bool Locate(const std::string& keyFields, const std::vector<TFieldValue>& keyValues,
                        TLocateOptions options);
    int RecNo() { return GetRecNo(); }
    virtual void SetRecNo(int /*value*/) {}
    int RecordCount() { return GetRecordCount(); }
    virtual bool IsSequenced() { return true; }
    // The storage cursor goes back to the active row when it next matters / at once.
    void CursorPosChanged() { currentRecord_ = -1; }
    void UpdateCursorPos();

    // Observers.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return disableCount_ > 0; }
    // Re-reads the observers' buffer wishes (called when one changes).
    void UpdateBufferCount();
    // The buffered rows: grids read row i of the window through TBufferedRowScope.
    int BufferedRowCount() const { return recordCount_; }
    int ActiveRecord() const { return activeRecord_; }

    // Fields.
    int FieldCount() const { return static_cast<int>(fields_.size()); }
    TField& Fields(int index) const { return *fields_.at(static_cast<std::size_t>(index)); }
    TField* FindField(std::string_view fieldName) const;
    TField& FieldByName(std::string_view fieldName) const;
    TField* FieldByNumber(int fieldNo) const;
    // A persistent field, created before the dataset opens and kept across closing; data
    // fields are bound by name to the storage's columns when the dataset opens.
    template <class FieldT>
    FieldT& AddField(std::string fieldName, TFieldKind kind = TFieldKind::fkData)
    {
        auto field = std::make_unique<FieldT>(std::move(fieldName), kind);
        FieldT& ref = *field;
        AdoptField(std::move(field));
        return ref;
    }
    TFieldDefs& FieldDefs() { return fieldDefs_; }

    // Events, in the order the operations fire them.
    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
    TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    TDataSetNotifyEvent BeforeRefresh, AfterRefresh, OnCalcFields, OnNewRecord;

    // An EDatabaseError "<Name>: <message>".
    [[noreturn]] void DatabaseError(const std::string& message) const;

protected:
    // ---- Hooks of a concrete dataset -----------------------------------------------------
    // A zero-filled record buffer: the row's data, the calculated-field area (CalcFieldsSize
    // bytes), the row's bookmark and bookmark flag, laid out as the dataset likes.
    virtual std::unique_ptr<std::uint8_t[]> AllocRecordBuffer() = 0;
    // Reads the row at the cursor (gmCurrent), after it (gmNext) or before it (gmPrior) into
    // the buffer, moving the cursor; on grOK the buffer's bookmark and flag (bfCurrent) are set
    // and the calculated fields computed (GetCalcFields). `doCheck` asks for errors to be
    // raised rather than answered with grError.
    virtual TGetResult GetRecord(TRecordBuffer buffer, TGetMode mode, bool doCheck) = 0;
    virtual void GetBookmarkData(TRecordBuffer buffer, std::uint8_t* data) = 0;
    virtual void SetBookmarkData(TRecordBuffer buffer, const std::uint8_t* data) = 0;
    virtual TBookmarkFlag GetBookmarkFlag(TRecordBuffer buffer) = 0;
    virtual void SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag flag) = 0;
    // Opens the storage: fills FieldDefs (InternalInitFieldDefs), creates the default fields
    // when DefaultFields(), calls BindFields(true), sets BookmarkSize, and lays out its
    // buffers (CalcFieldsSize is known after binding).
    virtual void InternalOpen() = 0;
    // Closes the storage; the base then unbinds the fields and destroys the default ones.
    virtual void InternalClose() = 0;
    // Between a successful InternalOpen and InternalClose.
    virtual bool IsCursorOpen() = 0;
    virtual void InternalInitFieldDefs() {}
    // Cursor before the first row / past the last row.
    virtual void InternalFirst() = 0;
    virtual void InternalLast() = 0;
    virtual void InternalGotoBookmark(const std::uint8_t* bookmark) = 0;
    // Cursor to the row of the buffer (its bookmark).
    virtual void InternalSetToRecord(TRecordBuffer buffer) = 0;
    // A blank row in the buffer (the base then clears the calculated fields).
    virtual void InternalInitRecord(TRecordBuffer buffer) = 0;
    virtual void InternalEdit() {}
    virtual void InternalInsert() {}
    // Stores the active buffer: in dsEdit over the row at the cursor, in dsInsert as a new
    // row where the buffer's bookmark flag says; the cursor is left on the stored row.
    virtual void InternalPost() = 0;
    virtual void InternalCancel() {}
    // Removes the row at the cursor; the cursor is left on the row after it, or past the end.
    virtual void InternalDelete() = 0;
    virtual void InternalRefresh() {}
    // The value of a field in the row being read: the active buffer, or the calculation
    // buffer in dsCalcFields (GetActiveRecordBuffer). False for null. Calculated fields are
    // kept in the calculated-field area with ReadFieldSlot / WriteFieldSlot.
    virtual bool GetFieldData(const TField& field, TFieldValue& value) = 0;
    // Stores a value of the field's native type (std::monostate: null). The base has checked
    // the state and the field's read-only flag and sends the field-change event afterwards.
    virtual void SetFieldData(TField& field, const TFieldValue& value) = 0;
    // Empties the calculated-field area of the buffer (so every calculated field is null).
    virtual void ClearCalcFields(TRecordBuffer /*buffer*/) {}
    virtual int GetRecordCount() { return -1; }
    virtual int GetRecNo() { return -1; }
    virtual bool GetCanModify() { return true; }
    // The field object for a default field of a type.
    virtual std::unique_ptr<TField> CreateFieldOfType(TFieldType type, const std::string& fieldName);

    // Window filling; overridable to follow each fetch.
    virtual int GetNextRecords();
    virtual int GetPriorRecords();
    // Every event passes here before the observers get it.
    virtual void DataEvent(TDataEvent event, TDataEventInfo info = {});

    virtual void DoBeforeOpen() { Fire(BeforeOpen); }
    virtual void DoAfterOpen() { Fire(AfterOpen); }
    virtual void DoBeforeClose() { Fire(BeforeClose); }
    virtual void DoAfterClose() { Fire(AfterClose); }
    virtual void DoBeforeInsert() { Fire(BeforeInsert); }
    virtual void DoAfterInsert() { Fire(AfterInsert); }
    virtual void DoBeforeEdit() { Fire(BeforeEdit); }
    virtual void DoAfterEdit() { Fire(AfterEdit); }
    virtual void DoBeforePost() { Fire(BeforePost); }
    virtual void DoAfterPost() { Fire(AfterPost); }
    virtual void DoBeforeCancel() { Fire(BeforeCancel); }
    virtual void DoAfterCancel() { Fire(AfterCancel); }
    virtual void DoBeforeDelete() { Fire(BeforeDelete); }
    virtual void DoAfterDelete() { Fire(AfterDelete); }
    virtual void DoBeforeScroll() { Fire(BeforeScroll); }
    virtual void DoAfterScroll() { Fire(AfterScroll); }
    virtual void DoBeforeRefresh() { Fire(BeforeRefresh); }
    virtual void DoAfterRefresh() { Fire(AfterRefresh); }
    virtual void DoOnCalcFields() { Fire(OnCalcFields); }
    virtual void DoOnNewRecord() { Fire(OnNewRecord); }

    // ---- Services for a concrete dataset -------------------------------------------------
    bool DefaultFields() const { return defaultFields_; }
    void CreateFields();
    // Binding gives data fields their column numbers (sizes of string fields from the
    // definitions) and calculated fields their Offset; unbinding clears them.
    void BindFields(bool binding);
    void DestroyFields();
    int CalcFieldsSize() const { return calcFieldsSize_; }
    // Rows the window can hold (BufferedRowCount() of them are filled).
    int BufferCount() const { return bufferCount_; }
    int BookmarkSize() const { return bookmarkSize_; }
    void SetBookmarkSize(int size) { bookmarkSize_ = size; }
    // Computes the calculated fields of the buffer through OnCalcFields (in dsCalcFields).
    void GetCalcFields(TRecordBuffer buffer);
    TRecordBuffer ActiveBuffer() const;
    TRecordBuffer CalcBuffer() const { return calcBuffer_; }
    // The buffer the fields read: the calculation buffer in dsCalcFields, nothing when the
    // window is empty in browse state, else the active buffer.
    TRecordBuffer GetActiveRecordBuffer() const;
    // Empties the window (Bof and Eof set).
    void ClearBuffers();
    // The window holds one row, the first buffer, active and current (Bof and Eof clear).
    void ActivateBuffers();
    void SetState(TDataSetState state);
    void SetModified(bool modified) { modified_ = modified; }

    // A slot holding one value: a "has value" byte, then the value (a string zero-terminated
    // in Size+1 bytes, numbers and dates in 8 bytes, booleans in 1). Zero bytes read as null.
    static int FieldSlotSize(const TField& field);
    static bool ReadFieldSlot(const std::uint8_t* slot, const TField& field, TFieldValue& value);
    static void WriteFieldSlot(std::uint8_t* slot, const TField& field, const TFieldValue& value);

private:
    friend class TField;
    friend class TDataSetObserver;
    friend class TBufferedRowScope;

    void Fire(const TDataSetNotifyEvent& event) { if (event) event(*this); }
    void OpenCursor();
    void CloseCursor();
    void SetBufferCount(int count);
    void SetBufListSize(int count);
    void MoveBuffer(int from, int to);
    void SetCurrentRecord(int index);
    bool GetNextRecord();
    bool GetPriorRecord();
    void InitRecord(TRecordBuffer buffer);
    void BeginInsertAppend();
    void EndInsertAppend();
    void CheckCanModify();
    void UpdateRecord();
    void NotifyObservers(TDataEvent event, const TDataEventInfo& info);
    void RemoveObserver(TDataSetObserver* observer);

    void AdoptField(std::unique_ptr<TField> field);
    int FieldIndexOf(const TField& field) const;
    void MoveField(TField& field, int index);
    void FieldPropertyChanged(bool layoutAffected);
    bool GetFieldValue(const TField& field, TFieldValue& value);
    void SetFieldValue(TField& field, const TFieldValue& value);

    std::string name_;
    TDataSetState state_ = TDataSetState::dsInactive;
    bool modified_ = false;
    bool autoCalcFields_ = true;
    bool defaultFields_ = false;
    bool bof_ = true;
    bool eof_ = true;
    std::vector<std::unique_ptr<std::uint8_t[]>> buffers_;
    int bufferCount_ = 0;
    int recordCount_ = 0;
    int activeRecord_ = 0;
    int currentRecord_ = -1;
    TRecordBuffer calcBuffer_ = nullptr;
    int calcFieldsSize_ = 0;
    int bookmarkSize_ = 0;
    int disableCount_ = 0;
    TDataSetState disableState_ = TDataSetState::dsInactive;
    TDataEvent enableEvent_ = TDataEvent::deDataSetChange;
    TFieldDefs fieldDefs_;
    std::vector<std::unique_ptr<TField>> fields_;
    std::vector<TDataSetObserver*> observers_;
};

// Makes buffered row `index` (0 .. BufferedRowCount()-1) the active one while it lives, so
// that the fields read that row; a grid draws its rows this way.
class TBufferedRowScope {
public:
    TBufferedRowScope(TDataSet& dataSet, int index);
    TBufferedRowScope(const TBufferedRowScope&) = delete;
    TBufferedRowScope& operator=(const TBufferedRowScope&) = delete;
    ~TBufferedRowScope();

private:
    TDataSet& dataSet_;
    int savedActive_;
};

} // namespace platform
