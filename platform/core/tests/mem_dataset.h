/*
 * Supplies the rows, bookmarks and field values that TDataSet asks for through its virtual hooks.
 * A row sits in rows_ and its lasting id at the same index in ids_, so the two must change
 * together. A record buffer does not hold the column values itself: its first four bytes number a
 * slot in bufferValues_, into which GetRecord copies a row and from which InternalPost copies it
 * back. Bookmarks carry the id and not the index, so they stay right when other rows are inserted
 * or deleted.
 */
#pragma once

// A dataset over rows held in memory, written against the hooks alone, as the table engine's
// datasets will be: the tests drive the dataset model through it.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/dataset.h"

namespace platform::testing {

struct Column {
    std::string name;
    TFieldType type;
    int size = 0;
};

using Row = std::vector<TFieldValue>;

class TMemDataSet : public TDataSet {
public:
    explicit TMemDataSet(std::vector<Column> columns) : columns_(std::move(columns)) {}
    // Closes here because once the base destructor runs, the hooks of this class can no longer be
    // called.
    ~TMemDataSet() override { Close(); }

    // Writes straight to storage and tells the dataset nothing. The row needs a value for each
    // column, because field reads index it by FieldNo.
    void AddRow(Row row)
    {
        rows_.push_back(std::move(row));
        ids_.push_back(nextId_++);
    }
    const std::vector<Row>& Rows() const { return rows_; }
    Row& StoredRow(int index) { return rows_.at(static_cast<std::size_t>(index)); }
    // Which row the storage cursor stands on (-1 before the first, count past the last).
    int Cursor() const { return cursor_; }
    int RecordsRead() const { return recordsRead_; }
    bool readOnly = false;

    bool BookmarkValid(const TBookmark& bookmark) override
    {
        return bookmark.size() == 4 && IndexOfId(IdOf(bookmark.data())) >= 0;
    }

    // The order is that of the rows now, not of the ids, which stop being ascending after an
    // insert in the middle. An id no longer stored has index -1 and sorts first.
    int CompareBookmarks(const TBookmark& a, const TBookmark& b) override
    {
        const int ia = IndexOfId(IdOf(a.data()));
        const int ib = IndexOfId(IdOf(b.data()));
        return ia < ib ? -1 : (ia > ib ? 1 : 0);
    }

    // keyFields is looked up as a single field name and only the first key value is compared. The
    // first equal row wins; when there is none, the search leaves cursor_ where it was.
    bool Locate(const std::string& keyFields, const std::vector<TFieldValue>& keyValues,
                TLocateOptions) override
    {
        CheckBrowseMode();
        const int column = FieldByName(keyFields).FieldNo() - 1;
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            if (rows_[i][static_cast<std::size_t>(column)] == keyValues.at(0)) {
                DoBeforeScroll();
                cursor_ = static_cast<int>(i);
                Resync(TResyncMode::rmExact | TResyncMode::rmCenter);
                DoAfterScroll();
                return true;
            }
        }
        return false;
    }

protected:
    // Buffer: value-slot number (4 bytes), row id (4), bookmark flag (1), calculated fields.
    static constexpr int kIdOffset = 4;
    static constexpr int kFlagOffset = 8;
    static constexpr int kCalcOffset = 9;

    std::unique_ptr<std::uint8_t[]> AllocRecordBuffer() override
    {
        auto buffer = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(kCalcOffset + CalcFieldsSize()));
        const auto slot = static_cast<std::int32_t>(bufferValues_.size());
        std::memcpy(buffer.get(), &slot, 4);
        // Adding a slot may move the others, so a reference from Values must not be kept across
        // this call.
        bufferValues_.emplace_back(columns_.size());
        return buffer;
    }

    // Moves the cursor first, then copies the row under it. With three rows, gmNext from -1 gives
    // rows 0, 1 and 2, then leaves the cursor at 3 and returns grEOF; gmPrior from there gives row
    // 2. A call that finds no row leaves the buffer untouched and is not counted in recordsRead_.
    TGetResult GetRecord(TRecordBuffer buffer, TGetMode mode, bool) override
    {
        const int count = static_cast<int>(rows_.size());
        switch (mode) {
        case TGetMode::gmCurrent:
            if (cursor_ < 0 || cursor_ >= count)
                return TGetResult::grError;
            break;
        case TGetMode::gmNext:
            if (cursor_ < count)
                ++cursor_;
            if (cursor_ >= count)
                return TGetResult::grEOF;
            break;
        case TGetMode::gmPrior:
            if (cursor_ >= 0)
                --cursor_;
            if (cursor_ < 0)
                return TGetResult::grBOF;
            break;
        }
        ++recordsRead_;
        Values(buffer) = rows_[static_cast<std::size_t>(cursor_)];
        SetId(buffer, ids_[static_cast<std::size_t>(cursor_)]);
        SetBookmarkFlag(buffer, TBookmarkFlag::bfCurrent);
        GetCalcFields(buffer);
        return TGetResult::grOK;
    }

    void GetBookmarkData(TRecordBuffer buffer, std::uint8_t* data) override
    {
        std::memcpy(data, buffer + kIdOffset, 4);
    }
    void SetBookmarkData(TRecordBuffer buffer, const std::uint8_t* data) override
    {
        std::memcpy(buffer + kIdOffset, data, 4);
    }
    TBookmarkFlag GetBookmarkFlag(TRecordBuffer buffer) override
    {
        return static_cast<TBookmarkFlag>(buffer[kFlagOffset]);
    }
    void SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag flag) override
    {
        buffer[kFlagOffset] = static_cast<std::uint8_t>(flag);
    }

    void InternalInitFieldDefs() override
    {
        FieldDefs().Clear();
        for (const Column& c : columns_)
            FieldDefs().Add(c.name, c.type, c.size);
    }

    void InternalOpen() override
    {
        InternalInitFieldDefs();
        if (DefaultFields())
            CreateFields();
        BindFields(true);
        SetBookmarkSize(4);
        cursor_ = -1;
        open_ = true;
    }

    void InternalClose() override { open_ = false; }
    bool IsCursorOpen() override { return open_; }
    void InternalFirst() override { cursor_ = -1; }
    void InternalLast() override { cursor_ = static_cast<int>(rows_.size()); }

    void InternalGotoBookmark(const std::uint8_t* bookmark) override
    {
        const int index = IndexOfId(IdOf(bookmark));
        if (index < 0)
            DatabaseError("Record not found");
        cursor_ = index;
    }

    void InternalSetToRecord(TRecordBuffer buffer) override { InternalGotoBookmark(buffer + kIdOffset); }

    void InternalInitRecord(TRecordBuffer buffer) override
    {
        Values(buffer).assign(columns_.size(), TFieldValue{});
        SetId(buffer, 0);
    }

    // An edit overwrites the row at the cursor and keeps its id, so bookmarks to it stay valid. A
    // new row goes to the end unless the flag says otherwise: bfInserted means before the row
    // whose id the buffer carries. With ids 1, 2, 3 and the buffer holding 2, the ids become 1, 4,
    // 2, 3 and the cursor 1.
    void InternalPost() override
    {
        TRecordBuffer buffer = ActiveBuffer();
        if (State() == TDataSetState::dsEdit) {
            rows_.at(static_cast<std::size_t>(cursor_)) = Values(buffer);
            return;
        }
        int at = static_cast<int>(rows_.size());
        if (GetBookmarkFlag(buffer) == TBookmarkFlag::bfBOF)
            at = 0;
        else if (GetBookmarkFlag(buffer) == TBookmarkFlag::bfInserted)
            at = IndexOfId(IdOf(buffer + kIdOffset));
        rows_.insert(rows_.begin() + at, Values(buffer));
        ids_.insert(ids_.begin() + at, nextId_++);
        cursor_ = at;
    }

    // The cursor index does not change and now means the row that followed, or the end if the last
    // row went.
    void InternalDelete() override
    {
        rows_.erase(rows_.begin() + cursor_);
        ids_.erase(ids_.begin() + cursor_);
    }

    bool GetFieldData(const TField& field, TFieldValue& value) override
    {
        TRecordBuffer buffer = GetActiveRecordBuffer();
        if (!buffer)
            return false;
        if (field.Calculated())
            return ReadFieldSlot(buffer + kCalcOffset + field.Offset(), field, value);
        value = Values(buffer)[static_cast<std::size_t>(field.FieldNo() - 1)];
        // An empty value counts as null and is reported by returning false.
        return !std::holds_alternative<std::monostate>(value);
    }

    void SetFieldData(TField& field, const TFieldValue& value) override
    {
        TRecordBuffer buffer = GetActiveRecordBuffer();
        if (field.Calculated())
            WriteFieldSlot(buffer + kCalcOffset + field.Offset(), field, value);
        else
            Values(buffer)[static_cast<std::size_t>(field.FieldNo() - 1)] = value;
    }

    void ClearCalcFields(TRecordBuffer buffer) override
    {
        std::memset(buffer + kCalcOffset, 0, static_cast<std::size_t>(CalcFieldsSize()));
    }

    int GetRecordCount() override { return static_cast<int>(rows_.size()); }

    int GetRecNo() override
    {
        // A record being inserted has no place among the rows yet, so only a bfCurrent one has a
        // number.
        if (IsEmpty() || GetBookmarkFlag(ActiveBuffer()) != TBookmarkFlag::bfCurrent)
            return -1;
        return IndexOfId(IdOf(ActiveBuffer() + kIdOffset)) + 1;
    }

    bool GetCanModify() override { return !readOnly; }

private:
    static std::int32_t IdOf(const std::uint8_t* data)
    {
        std::int32_t id;
        std::memcpy(&id, data, 4);
        return id;
    }
    static void SetId(TRecordBuffer buffer, std::int32_t id) { std::memcpy(buffer + kIdOffset, &id, 4); }
    Row& Values(TRecordBuffer buffer)
    {
        std::int32_t slot;
        std::memcpy(&slot, buffer, 4);
        return bufferValues_[static_cast<std::size_t>(slot)];
    }
    int IndexOfId(std::int32_t id) const
    {
        auto it = std::find(ids_.begin(), ids_.end(), id);
        return it == ids_.end() ? -1 : static_cast<int>(it - ids_.begin());
    }

    std::vector<Column> columns_;
    std::vector<Row> rows_;
    std::vector<std::int32_t> ids_;
    // Starts at 1, which leaves 0 for a buffer that has no stored row, as InternalInitRecord sets
    // it.
    std::int32_t nextId_ = 1;
    int cursor_ = -1;
    bool open_ = false;
    int recordsRead_ = 0;
    std::vector<Row> bufferValues_;
};

} // namespace platform::testing
