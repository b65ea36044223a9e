#pragma once

#include "engine/dataset/tz_field_defs.h"
#include "platform/core/dataset.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The common base of the engine's dataset components: the table or virtual file open in one
// engine work area, presented through the dataset model. The engine's current record is the
// cursor; every engine call is preceded by SelectWorkArea, which makes the dataset's work area
// current and sets the engine switches that belong to this dataset.
namespace tz {

class RecordBufferWriter;
struct WorkArea;

enum TTzTableLanguage { tlOem, tlAnsi };

class TTzDataSet : public platform::TDataSet {
public:
    TTzDataSet();
    ~TTzDataSet() override;

    // One line per field: name, type letter, length and decimals separated by commas.
    std::vector<std::string> DbfFields;
    bool HideDeletedRecs = false;
    bool ShowProgress = true;
    TTzTableLanguage TableLanguage = tlOem;
    platform::TDataSetNotifyEvent BeforeRestore, AfterRestore;

    const std::string& DbfFileName() const { return dbfFileName_; }
    // The engine's file name of the open table; '' when none is open.
    std::string DBF();
    uint8_t WorkAreaNo() const { return workArea_; }
    // Tables stay open while the dataset is active, so this only checks that it is.
    void DirectOpenClose(bool open);

    bool BookmarkValid(const platform::TBookmark& bookmark) override;
    // -1, 0 or 1 as the first bookmark's record number is below, equal to or above the second's;
    // an empty bookmark comes before any other.
    int CompareBookmarks(const platform::TBookmark& a, const platform::TBookmark& b) override;
    void Post() override;
    // Whether AppendDirect can take a record now: it could be walked directly (CanWalkDirect), it
    // can be modified and no handler waits on an insertion but BeforePost.
    virtual bool CanAppendDirect();
    // Appends the record whose data fields `fields` hold `values` (std::monostate: cleared),
    // the other fields blank: the record stored is the one a row appended, given those values
    // field by field and posted, stores, without the dataset's row. For a program filling a table
    // record after record: BeforePost runs for each, and the dataset stands on the record appended
    // (its window refilled when controls come back). A failed append throws and leaves nothing.
    // With `clearedNumbersBlank` a number field cleared is stored as blanks rather than as the 0 a
    // cleared field posted stores (its index keys are those of the 0 all the same).
    void AppendDirect(const std::vector<platform::TField*>& fields, const std::vector<platform::TFieldValue>& values,
                      bool clearedNumbersBlank = false);
    // How a value of a field given to AppendDirect goes into its target, told once when the fields
    // are planned so that every value asks one question: straight as an integer, a real, a logical
    // or a text of the dataset's field type, or else as the dataset's value would be stored.
    enum class TDirectWay : uint8_t { Integer, Real, Logical, Text, AsValue };
    // The record AppendDirectIfAble builds, its values given by their places in the list of fields:
    // each stored as the dataset's value of its kind (a double, a bool, a std::string; std::monostate
    // when cleared) is, without that value being made.
    class TDirectRecord;
    // AppendDirect with the values written into the record by `write`, which gives every field
    // listed its value and throws nothing: for a program that holds its values in its own form.
    // False, nothing done, when the dataset cannot take a record directly now (CanAppendDirect).
    bool AppendDirectIfAble(const std::vector<platform::TField*>& fields,
                            const std::function<void(TDirectRecord&)>& write, bool clearedNumbersBlank);
    // Records appended one after another by a program that holds the table alone (TAppendRun).
    class TAppendRun;
    // Whether WalkDirect can walk the table now: the dataset is open and browsing, no view follows
    // it (controls disabled) and no handler waits on a scroll.
    bool CanWalkDirect();
    // Calls `visit` on each record that stepping through the rows from First until Eof stands on,
    // in the same order, the dataset standing on it (its fields read the record), without the
    // window of rows: for a program reading a whole table. Afterwards the dataset stands where
    // that stepping leaves it: at the end, or on the record whose visit threw.
    void WalkDirect(const std::function<void()>& visit);
    // WalkDirect for a program that reads the same fields of every record: `visit` is given the
    // values of `fields` (fields of this dataset) on each record, as GetFieldData gives them,
    // read from the record alone; the other fields of the record are not read at all.
    void WalkDirectValues(const std::vector<platform::TField*>& fields,
                          const std::function<void(std::span<const platform::TFieldValue>)>& visit);
    // One visit of VisitValuesAtOnce: the values of the fields on a record, and its record number.
    using TValuesVisit = std::function<void(std::span<const platform::TFieldValue> values, int32_t recNo)>;
    // WalkDirectValues for a program that can take the records in any order, on several threads at
    // once, from an in-memory table that holds them where they can be read so: a table walked in its
    // own record order (no index controls it, no filter), every record of the engine's size, none
    // of `fields` calculated. Each job gets a visit of its own, made by `newVisit` on the calling
    // thread; among them the visits are called once for every record WalkDirectValues would visit,
    // with the values it would give and the record's number, which orders the records as the walk
    // does. What a visit throws is raised again once every job has ended: the throw on the lowest
    // record number. Afterwards the dataset stands at the end, as after WalkDirect, even when a visit
    // threw. False, with nothing visited, when the table cannot be visited so now: walk it instead.
    bool VisitValuesAtOnce(const std::vector<platform::TField*>& fields, const std::function<TValuesVisit()>& newVisit);

private:
    struct FieldRead;

public:
    // A record of a visit of VisitRecordsAtOnce: each of the visit's fields read where it lies in
    // the engine's record, as the value VisitValuesAtOnce would give for it reads as a number, a
    // logical or a text. A field whose value is of another kind (none, or another field's kind)
    // reads as 0, false or no text.
    class TRecordValues {
    public:
        double Number(size_t i) const
        {
            const FieldRead& read = reads_[i];
            const uint8_t* source = record_ + read.offset;
            if (read.kind == FieldRead::Kind::Real)
                return storedReal(source, read.decimals, atDecimals_);
            if (read.kind != FieldRead::Kind::Whole)
                return 0;
            return static_cast<double>(storedWhole(source));
        }
        bool Logical(size_t i) const
        {
            const FieldRead& read = reads_[i];
            return read.kind == FieldRead::Kind::Logical && record_[read.offset] != 0;
        }
        // Without the blanks that end it.
        std::string_view Text(size_t i) const
        {
            const FieldRead& read = reads_[i];
            if (read.kind != FieldRead::Kind::Text)
                return {};
            return storedText(record_ + read.offset, read.length);
        }

    private:
        friend class TTzDataSet;
        TRecordValues(const FieldRead* reads, bool atDecimals) : reads_(reads), atDecimals_(atDecimals) {}
        const FieldRead* reads_;
        bool atDecimals_;
        const uint8_t* record_ = nullptr;
    };
    // One visit of VisitRecordsAtOnce: a record, and its record number.
    using TRecordVisit = std::function<void(const TRecordValues& record, int32_t recNo)>;
    // VisitValuesAtOnce for a visit that reads each field's value straight from the record, with no
    // value made of it in between: a table of results holds millions of numbers, and each made a
    // value and then read from it costs as much again as reading it. False, with nothing visited,
    // also when a field is read through the dataset's row (a field of a kind the engine stores
    // otherwise): VisitValuesAtOnce visits such a table.
    bool VisitRecordsAtOnce(const std::vector<platform::TField*>& fields, const std::function<TRecordVisit()>& newVisit);
    // WalkValuesInBlocks for a visit that reads each field's value straight from the record, as
    // VisitRecordsAtOnce reads it. False, with nothing visited, also when a field is read through
    // the dataset's row: WalkValuesInBlocks walks such a table.
    bool WalkRecordsInBlocks(const std::vector<platform::TField*>& fields,
                             const std::function<void(const TRecordValues& record)>& visit);
    // WalkDirectValues for a visit that neither moves nor changes the dataset, of a table on disk
    // walked in its own record order (no index controls it, no filter, none of `fields`
    // calculated): its records are read a block at a time, the numbers of a block made on several
    // threads, and each record is visited in order with the values WalkDirectValues would give, the
    // dataset not standing on it. Afterwards the dataset stands at the end, as after WalkDirect,
    // even when a visit threw; the throw is raised again and no record after it is visited. False,
    // with nothing visited, when the table cannot be walked so now: walk it instead.
    bool WalkValuesInBlocks(const std::vector<platform::TField*>& fields,
                            const std::function<void(std::span<const platform::TFieldValue>)>& visit);
    bool IsSequenced() override;
    void SetRecNo(int value) override;

protected:
    virtual void DoBeforeRestore() { if (BeforeRestore) BeforeRestore(*this); }
    virtual void DoAfterRestore() { if (AfterRestore) AfterRestore(*this); }
    virtual void SelectWorkArea(std::string_view routine);
    virtual bool IsVirtualFile() { return false; }
    virtual void MarkModified() {}
    virtual void CloseTable() {}
    virtual void AfterOpenTable() {}
    virtual bool OpenTable(const std::string& fileName) = 0;
    virtual void AppendWithLock() = 0;
    // AppendWithLock with the number fields numbered in `blank`, which hold 0, stored as blanks;
    // a table without stored text keeps the 0.
    virtual void AppendBlankingWithLock(const std::vector<uint8_t>& blank) { (void)blank; AppendWithLock(); }
    // Whether the table stores the records of a run itself (StoreRunRecord), with nothing kept in
    // step with them that a record stored on its own would move: a virtual file without an index or
    // a filter.
    virtual bool StoresRunRecords() { return false; }
    // Stores the engine's record buffer as a new record, as AppendWithLock does, within a run.
    virtual void StoreRunRecord() { AppendWithLock(); }
    // Whether the table takes the records of a run all together when the run ends (AppendHeld), each
    // as AppendBlankingWithLock would take it alone: a table file held alone, with nothing kept in step
    // with each record that another record appended before it would move.
    virtual bool HoldsRunRecords() { return false; }
    // The `count` raw records at `records` appended as that many AppendBlankingWithLock calls would
    // append them (`sharedOnly` as AppendDbfRecords takes it), the engine's record buffer left as the
    // last one reads back; a failed write stores none of them.
    virtual void AppendHeld(uint8_t* records, int32_t count, bool sharedOnly);
    virtual void DeleteWithLock() = 0;
    virtual void RestoreWithLock() = 0;
    virtual void ReplaceWithLock() = 0;

    // After a direct engine operation: the engine's current record becomes the current row; an
    // edit in progress is cancelled; with controls disabled this waits for the next change event.
    void ResyncFromEngine();
    void SetDbfFileNameValue(std::string name) { dbfFileName_ = std::move(name); }
    const TDbfFieldProps* FieldList() const { return fieldList_.get(); }
    bool EngineEmpty();

    // The dataset model's hooks.
    std::unique_ptr<uint8_t[]> AllocRecordBuffer() override;
    platform::TGetResult GetRecord(platform::TRecordBuffer buffer, platform::TGetMode mode, bool doCheck) override;
    void GetBookmarkData(platform::TRecordBuffer buffer, uint8_t* data) override;
    void SetBookmarkData(platform::TRecordBuffer buffer, const uint8_t* data) override;
    platform::TBookmarkFlag GetBookmarkFlag(platform::TRecordBuffer buffer) override;
    void SetBookmarkFlag(platform::TRecordBuffer buffer, platform::TBookmarkFlag flag) override;
    void InternalOpen() override;
    void InternalClose() override;
    bool IsCursorOpen() override { return cursorOpen_; }
    void InternalInitFieldDefs() override;
    void InternalFirst() override;
    void InternalLast() override;
    void InternalGotoBookmark(const uint8_t* bookmark) override;
    void InternalSetToRecord(platform::TRecordBuffer buffer) override;
    void InternalInitRecord(platform::TRecordBuffer buffer) override;
    void InternalEdit() override;
    void InternalPost() override;
    void InternalDelete() override;
    bool GetFieldData(const platform::TField& field, platform::TFieldValue& value) override;
    void SetFieldData(platform::TField& field, const platform::TFieldValue& value) override;
    void ClearCalcFields(platform::TRecordBuffer buffer) override;
    int GetRecordCount() override;
    int GetRecNo() override;
    std::unique_ptr<platform::TField> CreateFieldOfType(platform::TFieldType type, const std::string& fieldName) override;
    int GetNextRecords() override;
    int GetPriorRecords() override;
    void DataEvent(platform::TDataEvent event, platform::TDataEventInfo info = {}) override;
    void DoAfterDelete() override;
    void DoAfterScroll() override;

    // Internal engine steps, each selecting the work area first.
    void SkipEngine(int32_t n);
    void GoEngine(int32_t n);
    void GoTopEngine();
    void GoBottomEngine();
    void ClearActive();
    void ClearEngineRecord();
    int32_t EngineRecNo();
    bool EngineEOF();
    bool EngineBOF();
    void UpdateEngineCursor();

    // Engine record buffer <-> dataset record buffer.
    void ReadEngineRecord(platform::TRecordBuffer buffer);
    // The row whose fields are read (GetActiveRecordBuffer's), its fields read if they were not.
    platform::TRecordBuffer ActiveRowRead();
    void WriteEngineRecord(platform::TRecordBuffer buffer, int onlyField = 0);

    // Ends the operation with an engine error: the engine's handling first, then ETzError.
    [[noreturn]] void Fail(uint16_t code, const std::string& message);

private:
    // The stream over a memo field reads and stores the memo's block number in the row.
    friend class TTzBlobStream;

    struct FieldSlot {
        int offset = -1; // in the dataset buffer; -1: the field has no room (no name)
        int size = 0;
    };
    FieldSlot slotOf(int fieldNo) const;
    void writeEngineField(platform::TRecordBuffer buffer, int fieldNo, uint8_t* record);
    void showEngineRecord(const uint8_t* record);
    void standOn(platform::TRecordBuffer buffer, int32_t recNo);
    int32_t engineRecNoInRange();
    bool isNumber(int fieldNo) const;
    bool firstToWalk();
    bool nextToWalk();
    bool walkedRecordRead();
    void standAfterFailedVisit(int visited);
    void readRecordInto(const uint8_t* record, platform::TRecordBuffer buffer);
    // `atDecimals` when the engine read every number with decimals of the record from a plain text
    // of exactly its field's decimals (RecordBuffers): each is then already what rounding it gives.
    void readFieldInto(const uint8_t* record, int fieldNo, platform::TRecordBuffer buffer,
                       bool atDecimals = false) const;
    bool slotValue(const uint8_t* row, const platform::TField& field, platform::TFieldValue& value) const;
    bool visitsValuesAtOnce(const std::vector<platform::TField*>& fields);
    // The work area of a walk in blocks of `fields`; none when the table cannot be walked so now.
    WorkArea* areaWalkedInBlocks(const std::vector<platform::TField*>& fields);
    // Each record of the walk in blocks of `area`, handed as `visit(record, atDecimals)`; see
    // WalkValuesInBlocks.
    void walkRecordsInBlocks(WorkArea& area, const std::function<void(const uint8_t* record, bool atDecimals)>& visit);
    static bool readsThroughRow(const std::vector<FieldRead>& reads);
    // One job's visit of the records of a visit at once: a record, and its record number.
    using TJobVisit = std::function<void(const uint8_t* record, int32_t recNo)>;
    // Each record of the in-memory table that a visit at once visits, handed to one of the jobs,
    // each with the visit `newJobVisit(atDecimals)` made it, `atDecimals` whether the table's
    // numbers were read at their decimals; see VisitValuesAtOnce.
    void visitRecordsInJobs(const std::function<TJobVisit(bool atDecimals)>& newJobVisit);
    WorkArea* areaReadInOwnOrder(const std::vector<platform::TField*>& fields, bool inMemory,
                                 std::string_view routine);
    bool ownStoredFields(const std::vector<platform::TField*>& fields) const;
    // How a walk reads a field from the engine's records, told once for the walk.
    struct FieldRead {
        enum class Kind : uint8_t { Absent, Text, Whole, Real, Logical, ThroughRow };
        Kind kind = Kind::Absent;
        uint8_t decimals = 0;
        size_t offset = 0; // in the engine record
        size_t length = 0; // of a text, at most
    };
    std::vector<FieldRead> fieldReadsOf(const std::vector<platform::TField*>& fields) const;
    // The text of a field read as FieldRead::Kind::Text, at most `length` characters, without the
    // blanks that end it.
    static std::string_view storedText(const uint8_t* source, size_t length)
    {
        const char* text = reinterpret_cast<const char*>(source + 1);
        size_t shown = std::min<size_t>(source[0], length);
        while (shown > 0 && text[shown - 1] == ' ')
            --shown;
        return std::string_view(text, shown);
    }
    // A field read as FieldRead::Kind::Whole.
    static int64_t storedWhole(const uint8_t* source)
    {
        int64_t whole = 0;
        std::memcpy(&whole, source, sizeof whole);
        return whole;
    }
    // A field read as FieldRead::Kind::Real: rounded to its decimals unless the record's numbers
    // were read at them.
    static double storedReal(const uint8_t* source, uint8_t decimals, bool atDecimals)
    {
        double real = 0;
        std::memcpy(&real, source, sizeof real);
        return atDecimals ? real : roundedToDecimals(real, decimals);
    }
    // The engine's RoundedToDecimals, whose header this one, included nearly everywhere, leaves out.
    static double roundedToDecimals(double value, uint8_t decimals);
    void recordValues(const uint8_t* record, const std::vector<platform::TField*>& fields,
                      const std::vector<FieldRead>& reads, platform::TRecordBuffer row, bool atDecimals,
                      std::vector<platform::TFieldValue>& values) const;
    void keepUnread(platform::TRecordBuffer buffer, const uint8_t* record);
    platform::TRecordBuffer rowRead(platform::TRecordBuffer buffer);
    bool nothingToFetch() const;
    bool standsOnLastRecord();
    bool fetchingFirstRow() const;
    void standOnTop(bool onTopJustFound);
    int32_t bufferRecNo(platform::TRecordBuffer buffer) const;
    void releaseArea();
    void forgetArea();

    std::string dbfFileName_;
    uint8_t workArea_ = 0;
    bool cursorOpen_ = false;
    int dataSize_ = 0;
    int calcFieldsOffset_ = 0;
    int recordInfoOffset_ = 0;
    int bookmarkOffset_ = 0;
    int bufferSize_ = 0;
    // The engine's record buffer of the work area, kept behind each row for keepUnread.
    size_t engineRecordSize_ = 0;
    bool resyncing_ = false;
    bool resyncPending_ = false;
    bool updatingCursor_ = false;
    bool destroying_ = false;
    // InternalFirst left the engine where going to the top does and the first row is read next:
    // the next GetRecord, whatever it is, drops it.
    bool onTopJustFound_ = false;
    std::unique_ptr<TDbfFieldProps> fieldList_;
    std::vector<FieldSlot> slots_;
    // A field of the table without a name has no slot and keeps what a cleared record holds.
    bool unnamedFields_ = false;
    // A field given to AppendDirect, in the place of its value among those given, and where its
    // value goes: its bytes in the engine's record when they are those of its slot, else its slot in
    // the row; none for a field without a slot.
    struct DirectField {
        const platform::TField* field;
        uint8_t* target;
        int size;
        platform::TFieldType type;
        uint8_t fieldNo;
        bool number;
        TDirectWay way;
    };
    // The way of a field with a target, by the dataset's type of the field.
    static TDirectWay directWayOf(platform::TFieldType type);
    // Counts the plans made, so that a record can tell which plan its places' ways belong to.
    uint64_t directPlans_ = 0;
    // Appends the record `write` fills, once the dataset is known to be able to take it.
    void appendDirectWritten(const std::vector<platform::TField*>& fields,
                             const std::function<void(TDirectRecord&)>& write, bool clearedNumbersBlank);
    // The record `write` fills appended and shown, the plan of its fields already found and checked.
    void appendPlanned(const std::vector<DirectField>& plan, const std::function<void(TDirectRecord&)>& write,
                       bool clearedNumbersBlank);
    void checkDirectFieldsWritable(const std::vector<DirectField>& plan) const;
    [[noreturn, gnu::cold, gnu::noinline]] void refuseReadOnlyField(const platform::TField& field) const;
    // Fills the engine's record buffer with the record `write` gives, the plan's fields in it.
    uint8_t* writeDirectRecord(const std::vector<DirectField>& plan, const std::function<void(TDirectRecord&)>& write,
                               bool clearedNumbersBlank);
    // The engine's current record read into its record buffer again, over a record not stored.
    void reloadEngineRecord();
    const std::vector<DirectField>& directPlan(const std::vector<platform::TField*>& fields);
    void planDirect(const std::vector<platform::TField*>& fields);
    // The fields AppendDirect was last given, and what it found of them; the opening of the table
    // finds them anew.
    std::vector<platform::TField*> directFields_;
    std::vector<DirectField> directPlan_;
    // The fields whose bytes in the engine's record come from the row: those not given, and texts and
    // dates.
    std::vector<int> directThroughRow_;
    bool directPlanned_ = false;
    // The row AppendDirect builds its record in, as large as a record buffer.
    std::vector<uint8_t> directRow_;
    // The number fields AppendDirect stores as blanks.
    std::vector<uint8_t> blankNumbers_;
    // What a run holds for its end, in room kept from run to run, so that a table filled again takes
    // no new memory: the engine's record buffers end to end, the number fields to be stored as blanks
    // (the record's place among those held and the field's number, in the records' order), where
    // each buffer lies, and the raw records made of them.
    std::vector<uint8_t> heldBuffers_;
    std::vector<std::pair<int32_t, uint8_t>> heldBlanks_;
    std::vector<const uint8_t*> heldPlaces_;
    std::vector<uint8_t> heldRaw_;
};

// Records a program appends one after another to a table it holds alone while no view follows it:
// each is the record AppendDirectIfAble stores, stored straight into the table, while what that does
// around each record that nobody sees between two of them is done once. BeforePost runs before the
// first record stored only, the fields are checked once, and the dataset comes to stand on the last
// record stored when the run ends, as it stands after the last AppendDirectIfAble. A table file
// that takes a run's records together (HoldsRunRecords) holds them, each announced by BeforePost as
// AppendDirectIfAble announces it, and writes them at once when the run ends. A table that keeps
// something in step with its records or that cannot take records directly when the first one comes
// takes each as AppendDirectIfAble does, the fields checked once all the same.
class TTzDataSet::TAppendRun {
public:
    explicit TAppendRun(TTzDataSet& dataSet) : dataSet_(dataSet) {}
    ~TAppendRun();
    TAppendRun(const TAppendRun&) = delete;
    TAppendRun& operator=(const TAppendRun&) = delete;

    // AppendDirectIfAble within the run; false, nothing done, when the dataset cannot take the record
    // directly. A record that fails leaves the ones before it stored.
    bool AppendIfAble(const std::vector<platform::TField*>& fields, const std::function<void(TDirectRecord&)>& write,
                      bool clearedNumbersBlank);
    // Records went straight into the table in this run: the next one goes without BeforePost.
    bool Stored() const { return stored_; }
    // The run's last record was given: the records a table file holds for the end of the run are
    // written now, and a failed write raises here. A run dropped without it (a record that raised)
    // writes them when dropped, and a failed write is then known by the table's count alone.
    void Finish();

private:
    enum class TWay : uint8_t { Undecided, Stored, Held, EachAlone };
    TWay wayOfRun();
    void storeOne(const std::vector<platform::TField*>& fields, const std::function<void(TDirectRecord&)>& write,
                  bool clearedNumbersBlank);
    bool appendAlone(const std::vector<platform::TField*>& fields, const std::function<void(TDirectRecord&)>& write,
                     bool clearedNumbersBlank);
    bool holdOne(const std::vector<platform::TField*>& fields, const std::function<void(TDirectRecord&)>& write,
                 bool clearedNumbersBlank);
    void hold(const uint8_t* record);
    void makeHeldRaw(int32_t count);
    void appendHeld();
    void appendHeldWhenDropped() noexcept;
    // The plan of the run's fields, checked when the run first gives them: every record asks.
    const std::vector<DirectField>& planOf(const std::vector<platform::TField*>& fields)
    {
        if (planned_ != &fields || !dataSet_.directPlanned_)
            planAnew(fields);
        return dataSet_.directPlan_;
    }
    void planAnew(const std::vector<platform::TField*>& fields);

    TTzDataSet& dataSet_;
    TWay way_ = TWay::Undecided;
    // The fields the run's plan was made for.
    const std::vector<platform::TField*>* planned_ = nullptr;
    bool stored_ = false;
    // How the records held are made raw, made when the run starts holding, and how many it holds.
    std::unique_ptr<RecordBufferWriter> writer_;
    int32_t held_ = 0;
};

// The nearest whole number, halves away from zero. A number already whole, as counts and indexes
// given as reals are, is taken as it is: the library's rounding would give the same.
inline int64_t RoundedToInteger(double d)
{
    constexpr double kExactlyConverted = 0x1p62;
    if (d > -kExactlyConverted && d < kExactlyConverted) {
        const auto whole = static_cast<int64_t>(d);
        if (static_cast<double>(whole) == d)
            return whole;
    }
    return static_cast<int64_t>(std::llround(d));
}

// A number, a logical and a text go where their field's type takes them as they are, in the
// record's loop without a call; any other pairing is stored as the dataset's value would be.
class TTzDataSet::TDirectRecord {
public:
    // Where a place's value goes and its way, for a program that writes records of values of the
    // same kinds: taken once for the plan of the fields (PlanNumber; the fields planned anew have
    // another), it writes a value of its own way without asking the plan. None until taken.
    class TStraight {
    public:
        TStraight() = default;
        TDirectWay Way() const { return way_; }
        // Each for a place of its way only.
        void Integer(double value) const
        {
            const int64_t number = RoundedToInteger(value);
            std::memcpy(target_, &number, sizeof number);
        }
        void Real(double value) const { std::memcpy(target_, &value, sizeof value); }
        void Logical(bool value) const
        {
            target_[0] = value ? 1 : 0;
            if (size_ > 1)
                std::memset(target_ + 1, 0, static_cast<size_t>(size_ - 1));
        }

    private:
        friend class TDirectRecord;
        TStraight(uint8_t* target, int size, TDirectWay way) : target_(target), size_(size), way_(way) {}

        uint8_t* target_ = nullptr;
        int size_ = 0;
        TDirectWay way_ = TDirectWay::AsValue;
    };
    TStraight Straight(size_t place) const
    {
        const DirectField& d = plan_[place];
        return {d.target, d.size, d.way};
    }
    uint64_t PlanNumber() const { return planNumber_; }

    void Number(size_t place, double value)
    {
        const TStraight straight = Straight(place);
        if (straight.Way() == TDirectWay::Integer)
            straight.Integer(value);
        else if (straight.Way() == TDirectWay::Real)
            straight.Real(value);
        else
            Value(place, value);
    }
    void Boolean(size_t place, bool value)
    {
        const TStraight straight = Straight(place);
        if (straight.Way() == TDirectWay::Logical)
            straight.Logical(value);
        else
            Value(place, value);
    }
    void Text(size_t place, std::string_view value);
    // A cleared number is a 0, whose bytes as an integer and as a double are all zero.
    void Cleared(size_t place)
    {
        const DirectField& d = plan_[place];
        if (d.way != TDirectWay::Integer && d.way != TDirectWay::Real) {
            Value(place, std::monostate{});
            return;
        }
        std::memset(d.target, 0, sizeof(double));
        if (blankNumbers_ && d.number)
            blankNumbers_->push_back(d.fieldNo);
    }
    void Value(size_t place, const platform::TFieldValue& value);

private:
    friend class TTzDataSet;
    TDirectRecord(const std::vector<DirectField>& plan, uint64_t planNumber, std::vector<uint8_t>* blankNumbers)
        : plan_(plan.data()), planNumber_(planNumber), blankNumbers_(blankNumbers)
    {
    }

    // The plan of the fields given, one for each place.
    const DirectField* plan_;
    uint64_t planNumber_;
    // Where the number fields cleared are noted, when they are stored as blanks.
    std::vector<uint8_t>* blankNumbers_;
};

} // namespace tz
