/*
 * Reads and writes a row's memo through the engine's own blob descriptor, while the object keeps
 * the row's side: the block number in the row's slot and whether bytes were stored. When writing,
 * the constructor puts the new block number into the row at once, and Close() finishes the memo
 * and copies the row to the engine's record buffer. In between, Read, Write and Seek select the
 * work area and pass the call on. An error code left by the engine becomes an exception in
 * checkEngine(), once the row has its former block back.
 */
#include "engine/dataset/tz_blob_stream.h"

#include "engine/dataset/tz_dataset_messages.h"
#include "engine/dbf/tz_error.h"
#include "engine/memo/tz_memo.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <limits>

namespace tz {

using platform::TBlobStreamMode;
using platform::TDataSetState;

namespace {

bool editing(TDataSetState state)
{
    return state == TDataSetState::dsEdit || state == TDataSetState::dsInsert;
}

int32_t engineCount(int64_t count)
{
    // A negative count becomes 0 and 5,000,000,000 becomes 2,147,483,647, so a large transfer can
    // end short and callers must go by the returned count.
    return static_cast<int32_t>(std::clamp<int64_t>(count, 0, std::numeric_limits<int32_t>::max()));
}

} // namespace

TTzBlobStream::TTzBlobStream(TTzDataSet& dataSet, platform::TField& field, TBlobStreamMode mode)
    : dataSet_(dataSet), field_(field), mode_(field.Calculated() ? TBlobStreamMode::bmRead : mode)
{
    dataSet_.DirectOpenClose(true);
    if (writing()) {
        if (field_.ReadOnly())
            dataSet_.DatabaseError("Field '" + field_.DisplayName() + "' cannot be modified");
        if (!editing(dataSet_.State()))
            dataSet_.Edit();
        if (!editing(dataSet_.State()))
            dataSet_.DatabaseError("Dataset not in edit or insert mode");
    }
    dataSet_.SelectWorkArea("CreateBlobStream");
    // Taken before the row is touched: this is the number restoreRow() puts back.
    previousBlock_ = rowBlock();
    const bool text = dataSet_.TableLanguage == tlOem;
    if (!writing()) {
        CreateBlobDescriptor(text, previousBlock_, BlobRead);
        checkEngine();
        return;
    }
    // The new memo never takes the old one's blocks: the row refers to the old memo until it is
    // posted, and an edit that is cancelled or fails must find it whole. Its space is reclaimed
    // when the memo file is packed.
    const int32_t block = CreateBlobDescriptor(text, 0, BlobWrite);
    checkEngine();
    setRowBlock(block);
}

TTzBlobStream::~TTzBlobStream()
{
    if (closed_)
        return;
    try {
        Close();
    } catch (const std::exception& error) {
        // A destructor cannot pass the failure on; the user still learns of it.
        ShowDataSetMessage(error.what());
    }
}

int32_t TTzBlobStream::rowBlock() const
{
    const platform::TRecordBuffer buffer = dataSet_.ActiveRowRead();
    const TTzDataSet::FieldSlot slot = dataSet_.slotOf(field_.FieldNo());
    if (!buffer || field_.Calculated() || slot.offset < 0)
        return 0;
    int32_t block = 0;
    // Slots are packed from offset 1 on, so the number need not be aligned and is copied bytewise.
    std::memcpy(&block, buffer + slot.offset, sizeof block);
    return block;
}

void TTzBlobStream::setRowBlock(int32_t block)
{
    // Unread fields are brought into the row first; done later, that read would overwrite the
    // number stored here.
    const platform::TRecordBuffer buffer = dataSet_.ActiveRowRead();
    const TTzDataSet::FieldSlot slot = dataSet_.slotOf(field_.FieldNo());
    if (buffer && slot.offset >= 0)
        std::memcpy(buffer + slot.offset, &block, sizeof block);
}

void TTzBlobStream::restoreRow()
{
    if (writing())
        setRowBlock(previousBlock_);
    closed_ = true;
}

void TTzBlobStream::checkEngine()
{
    if (TzErrorCode == 0)
        return;
    const uint16_t code = TzErrorCode;
    // This also marks the stream closed, so the destructor does not try to finish the failed memo.
    restoreRow();
    throw ETzError(ErrorMessageText(), code);
}

int64_t TTzBlobStream::Read(void* buffer, int64_t count)
{
    if (closed_ || writing())
        return 0;
    dataSet_.SelectWorkArea("ReadBlobStream");
    const int32_t got = ReadBlobStream(buffer, engineCount(count));
    checkEngine();
    return got;
}

int64_t TTzBlobStream::Write(const void* buffer, int64_t count)
{
    if (closed_ || !writing())
        return 0;
    dataSet_.SelectWorkArea("WriteBlobStream");
    int32_t written = 0;
    try {
        written = WriteBlobStream(buffer, engineCount(count));
    } catch (...) {
        restoreRow();
        throw;
    }
    checkEngine();
    if (written > 0)
        modified_ = true;
    return written;
}

int64_t TTzBlobStream::Seek(int64_t offset, platform::TSeekOrigin origin)
{
    if (closed_)
        return 0;
    dataSet_.SelectWorkArea("SeekBlobStream");
    const int64_t position = SeekBlobStream(offset, static_cast<int>(origin));
    checkEngine();
    return position;
}

void TTzBlobStream::Close()
{
    if (closed_)
        return;
    dataSet_.SelectWorkArea("DestroyBlobStream");
    // The memo is finished in its file before the row refers to it: a failure there leaves the
    // row with the memo it had.
    try {
        DestroyBlobDescriptor();
    } catch (...) {
        restoreRow();
        throw;
    }
    checkEngine();
    // Set before the row is written out: if that throws, the destructor does not end the
    // descriptor a second time.
    closed_ = true;
    if (writing()) {
        // The row still holds the block the constructor gave it. With old block 12, new block 40
        // and nothing written, it gets 0, which reads as null, and not 12 again.
        if (!modified_ && rowBlock() != 0) {
            setRowBlock(0);
            modified_ = true;
        }
        if (const platform::TRecordBuffer buffer = dataSet_.ActiveRowRead())
            dataSet_.WriteEngineRecord(buffer);
    }
    if (modified_) {
        try {
            // The memo is stored by now, so an observer's failure is shown and not thrown as a
            // failed write.
            dataSet_.DataEvent(platform::TDataEvent::deFieldChange, platform::TDataEventInfo{&field_, 0});
        } catch (const std::exception& error) {
            ShowDataSetMessage(error.what());
        }
    }
    dataSet_.DirectOpenClose(false);
}

} // namespace tz
