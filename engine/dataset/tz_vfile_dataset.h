#pragma once

#include "engine/dataset/tz_cdataset.h"
#include "engine/vfile/tz_vfile.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

// Virtual files as datasets: the fields come from DbfFields, the records live in memory in one
// of the five orders, loaded from the DBF file DbfFileName when the dataset opens and written back
// when it closes after a change. The record buffer has the layout of the engine's record buffer
// of a table with the same fields, so whole buffers move between the two.
namespace tz {

// Returns the key maker of a sorted virtual file.
using TKeyMakerAddress = std::function<KeyMaker()>;

class TTzLLDataSet : public TTzCDataSet {
public:
    TTzLLDataSet() = default;
    ~TTzLLDataSet() override;

    bool PopulateFromDisk = false;
    bool SaveToDisk = false;
    TKeyMakerAddress KeyMakerAddress;

    LStatusType AppendMode() const { return appendMode_; }
    bool Modified() const { return modified_; }
    // Makes the next close write the file even when no record changed: a table emptied or
    // opened without a file then leaves its (empty) file behind.
    void MarkModified() override { modified_ = true; }
    // A changed virtual file is written to its file now, as its close would, except that its
    // folder is not synced: the caller syncs the file and its folder before relying on it. Given a
    // batch of durable replacements, the new file is handed to the batch, which syncs and renames
    // it; should it never do so, the file counts as changed.
    void Commit() override;
    void Commit(platform::DurableReplacements& batch) override;
    // A file that inserts its records at the current one takes them where the posted row stands.
    bool CanAppendDirect() override { return appendMode_ != INSERTION && TTzCDataSet::CanAppendDirect(); }

protected:
    bool GetCanModify() override { return true; }
    bool IsVirtualFile() override { return true; }
    void CloseTable() override;
    void AfterOpenTable() override;
    bool OpenTable(const std::string& fileName) override;
    void AppendWithLock() override;
    bool StoresRunRecords() override;
    void StoreRunRecord() override;
    void DeleteWithLock() override;
    void RestoreWithLock() override;
    void ReplaceWithLock() override;

    KeyMaker CurrentKeyMaker();
    LStatusType appendMode_ = FIFO;

private:
    void LoadFromDisk();
    // The records go to a new file that takes the table's place once synced; the folder is synced
    // after the renaming when asked. Given a batch, the new file is handed to it instead.
    void WriteToDisk(bool syncFolder, platform::DurableReplacements* batch = nullptr);
    void CopyRecordsTo(uint8_t dbfArea);

    bool modified_ = false;
    std::unique_ptr<uint8_t[]> recordBuffer_;
    uint16_t recordBufferSize_ = 0;
    std::vector<DbfField> descriptors_;
};

// Record buffers made raw records one after another at `raw`, `length` bytes apart, as the writer
// makes them: by `jobs` jobs at once, each with a writer of its own, taking runs of records that
// follow one another until none is left. A job that made the records first..end-1 then calls
// `finishRun(first, end)`, when given, which touches those records only and throws nothing.
void MakeRawRecords(const RecordBufferWriter& writer, std::span<const uint8_t* const> buffers, uint8_t* raw,
                    size_t length, size_t jobs, const std::function<void(size_t, size_t)>& finishRun = {});
// The jobs MakeRawRecords makes `count` records with soonest: more take longer to hand out than
// they save.
size_t RawRecordJobs(size_t count);

class TTzVFile : public TTzLLDataSet {
public:
    ~TTzVFile() override;
    // An open file takes the new order: a sorted one re-sorts its records, the others keep
    // theirs and add later records in the new order.
    void SetAppendMode(LStatusType value);
};

} // namespace tz
