#pragma once

#include "engine/dataset/tz_dataset.h"
#include "platform/core/stream.h"

#include <cstdint>

// The stream over the memo of a memo field in a table dataset's active row, through the memo
// file's byte stream. Reading gives the memo's text; writing stores a new memo, whose block
// number the row takes, so that posting the row keeps it. One stream at a time per table.
namespace tz {

class TTzBlobStream : public platform::TStream {
public:
    // A write puts the dataset into edit state first (it must be modifiable and the field not
    // read-only); a calculated field is only read.
    TTzBlobStream(TTzDataSet& dataSet, platform::TField& field, platform::TBlobStreamMode mode);
    ~TTzBlobStream() override;

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, platform::TSeekOrigin origin) override;
    // Ends the memo: a write that stored nothing leaves the row without a memo; the row's memo
    // reference goes to the engine's record buffer and observers learn of the change.
    void Close() override;

private:
    bool writing() const { return mode_ != platform::TBlobStreamMode::bmRead; }
    int32_t rowBlock() const;
    void setRowBlock(int32_t block);
    // The row goes back to the memo it had before the stream, after a failure.
    void restoreRow();
    // Raises the engine's error when an engine call left one (with automatic handling off).
    void checkEngine();

    TTzDataSet& dataSet_;
    platform::TField& field_;
    platform::TBlobStreamMode mode_;
    int32_t previousBlock_ = 0;
    bool modified_ = false;
    bool closed_ = false;
};

} // namespace tz
