#include "engine/dataset/tz_vfile_dataset.h"

#include "engine/dataset/tz_dataset_messages.h"
#include "engine/dbf/tz_dbf.h"
#include "engine/dbf/tz_error.h"
#include "engine/dbf/tz_files.h"
#include "engine/dbf/tz_navigate.h"
#include "engine/dbf/tz_record.h"
#include "engine/dbf/tz_record_layout.h"
#include "engine/dbf/tz_workarea.h"
#include "platform/core/dos_error.h"
#include "platform/core/file_io.h"
#include "platform/core/file_paths.h"
#include "platform/core/parallel_jobs.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

namespace tz {

namespace {

constexpr size_t kMaxBufferSize = std::numeric_limits<uint16_t>::max();
constexpr int32_t kProgressSteps = 100;
constexpr int32_t kWritebackBytes = 1 << 20;

bool sortedMode(LStatusType mode)
{
    return mode == ASCENDING || mode == DESCENDING;
}

// A number no other virtual file of the process has had: the alias of a new virtual file.
std::string freshTick()
{
    static std::atomic<uint64_t> last{0};
    return std::to_string(++last);
}

bool sameStructure(const std::vector<DbfField>& file, const std::vector<DbfField>& wanted)
{
    if (file.size() != wanted.size())
        return false;
    for (size_t i = 0; i < file.size(); ++i) {
        const DbfField& a = file[i];
        const DbfField& b = wanted[i];
        if (a.name != b.name || a.type != b.type || a.length != b.length || a.decimals != b.decimals)
            return false;
    }
    return true;
}

// Ends an operation with an engine error about a file: the engine's handling first, then ETzError.
[[noreturn]] void raiseEngineError(uint16_t code, const std::string& message, const std::string& file = {})
{
    SetFileError(code, file, message);
    throw ETzError(ErrorText(code) + "\r\n" + message, code, file);
}

// Ends an operation whose last engine step failed without the engine ending it itself (its
// handling is off, or a halt has begun).
void failOnEngineError()
{
    if (TzErrorCode != 0)
        throw ETzError(ErrorText(TzErrorCode) + "\r\n" + TzErrorMsg, TzErrorCode, TzErrorFile);
}

// Refuses to load a file that holds other fields than DbfFields, with an error the caller can
// catch, never a halt: converting such a file is the data module's business, before it opens the
// dataset, and the file is left as it is.
[[noreturn]] void refuseOtherLayout(const std::string& message, const std::string& file)
{
    const bool saved = SetAutoHandling(false);
    SetFileError(266, file, message);
    SetAutoHandling(saved);
    throw ETzError(ErrorText(266) + "\r\n" + message, 266, file);
}

// Closes the table open in a work area, leaving the current one as it was.
void closeArea(uint8_t area)
{
    const uint8_t current = CurrentArea();
    const bool saved = SetAutoHandling(false);
    Select(area);
    Use("");
    Select(current);
    SetAutoHandling(saved);
}

} // namespace

TTzLLDataSet::~TTzLLDataSet()
{
    try {
        Close();
    } catch (const std::exception& error) {
        ShowDataSetError(error);
    }
}

KeyMaker TTzLLDataSet::CurrentKeyMaker()
{
    if (KeyMakerAddress)
        return KeyMakerAddress();
    // The first field's value as a length-prefixed text (a character field's text).
    return [this]() -> std::string {
        if (recordBufferSize_ < 2)
            return {};
        const uint8_t* buffer = recordBuffer_.get();
        const size_t length = std::min<size_t>(buffer[1], recordBufferSize_ - 2u);
        return std::string(reinterpret_cast<const char*>(buffer + 2), length);
    };
}

bool TTzLLDataSet::OpenTable(const std::string&)
{
    if (DbfFields.empty()) {
        ShowDataSetMessage(DataSetText(kMsgNoFieldLines));
        return false;
    }
    descriptors_.clear();
    size_t offset = 1;
    for (const std::string& line : DbfFields) {
        if (!HasFourParts(line))
            return false;
        DbfField descriptor;
        if (!ParseFieldLine(line, descriptor, true, Name()))
            continue;
        descriptor.offset = static_cast<uint16_t>(offset);
        offset += FieldBufferSize(descriptor.type, descriptor.length, descriptor.decimals);
        if (offset > kMaxBufferSize)
            return false;
        descriptors_.push_back(descriptor);
    }
    const bool saved = SetAutoHandling(false);
    recordBuffer_ = std::make_unique<uint8_t[]>(offset);
    recordBufferSize_ = static_cast<uint16_t>(offset);
    std::string command = "*" + freshTick() + "* VIRTUAL FILE";
    if (appendMode_ == ASCENDING)
        command += " ASCENDING";
    else if (appendMode_ == DESCENDING)
        command += " DESCENDING";
    Use(command, recordBuffer_.get(), recordBufferSize_);
    if (TzErrorCode == 0)
        AddStru(descriptors_);
    SetAutoHandling(saved);
    return TzErrorCode == 0;
}

void TTzLLDataSet::AfterOpenTable()
{
    SelectWorkArea("AfterOpenTable");
    if (sortedMode(appendMode_))
        Set_VFileMode_To(appendMode_);
    Set_VFileKey_To(CurrentKeyMaker());
    if (PopulateFromDisk)
        LoadFromDisk();
    if (appendMode_ == LIFO || appendMode_ == INSERTION) {
        SelectWorkArea("AfterOpenTable");
        Set_VFileMode_To(appendMode_);
    }
    modified_ = false;
}

void TTzLLDataSet::LoadFromDisk()
{
    if (!FileExists(DbfFileName()))
        return;
    const uint8_t fileArea = WorkAreaNo();
    Select(0);
    const uint8_t dbfArea = CurrentArea();
    try {
        Use(DbfFileName());
        WorkArea* dbf = CurrentWorkArea();
        // Whole buffers are copied: the file must hold exactly the fields of DbfFields.
        if (!sameStructure(dbf->table.fields, AreaAt(fileArea)->table.fields) || dbf->recordBufferSize != recordBufferSize_)
            refuseOtherLayout("Database structure does not match the field list: "
                                  + platform::displayPath(DbfFileName()) + " [PopulateFromDisk]",
                              DbfFileName());
        const int32_t step = tz::RecCount() / kProgressSteps;
        std::optional<TTzProgress100> progress;
        if (ShowProgress && step > 0)
            progress.emplace("Reading from disk...");
        // The records are read a block at a time, up to the count the file had when the block
        // began; once they are in, the count is read again, and records another open appended
        // meanwhile are read as well: the load ends, as a walk to the end of the file does, where
        // the file ends. The numbers of a block's records are read on several threads at once.
        int32_t loaded = 0;
        // A file nothing keeps in step with, and that makes no keys (a key maker reads the work
        // area in use), takes each record straight, without the engine's append and the changes
        // of work area around it.
        WorkArea& file = *AreaAt(fileArea);
        const bool alone = AppendsVFileRecordAlone(file) && !sortedMode(appendMode_);
        // Such a file that takes records where they are made has each block's records made in
        // its own room, and keeps them there: no copy of each, and no room of the block's besides.
        const bool inPlace = alone && TakesVFileRecordsInPlace(file);
        uint8_t* made = nullptr;
        const auto room = [&](int32_t count) { return made = VFileRoom(file, size_t(count)); };
        std::vector<uint8_t> kept;
        // Numbers every one of which the table stored at its field's decimals are read later as
        // they lie, without rounding each again.
        bool atDecimals = file.table.recordCount == 0;
        const auto load = [&](const RecordBuffers& block) {
            if (inPlace)
                kept.assign(size_t(block.count), 0);
            for (int32_t k = 0; k < block.count && TzErrorCode == 0; ++k) {
                const uint8_t* buffer = block.buffers + size_t(k) * recordBufferSize_;
                if (progress && (loaded + k + 1) % step == 0)
                    progress->Step();
                if (HideDeletedRecs && buffer[0] != 0)
                    continue;
                atDecimals = atDecimals && block.atDecimals[k] != 0;
                if (inPlace) {
                    kept[size_t(k)] = 1;
                    continue;
                }
                std::memcpy(recordBuffer_.get(), buffer, recordBufferSize_);
                if (alone) {
                    AppendVFileRecord(file);
                    continue;
                }
                Select(fileArea);
                tz::Append();
                Select(dbfArea);
            }
            if (inPlace)
                TakeVFileRecords(file, made, kept);
            loaded += block.count;
        };
        while (TzErrorCode == 0) {
            RefreshRecCount(*dbf);
            const int32_t count = dbf->table.recordCount;
            if (loaded >= count)
                break;
            if (!inPlace) {
                GetDbfRecordBuffers(dbf->table, loaded + 1, count, recordBufferSize_, load);
                continue;
            }
            ReserveVFileRecords(file, size_t(count - loaded));
            GetDbfRecordBuffersIn(dbf->table, loaded + 1, count, recordBufferSize_, room, load);
        }
        if (atDecimals && TzErrorCode == 0)
            MarkVFileNumbersAtDecimals(file);
        Use("");
    } catch (...) {
        closeArea(dbfArea);
        Select(fileArea);
        throw;
    }
    SelectWorkArea("PopulateFromDisk");
    if (tz::RecCount() > 0)
        GoTop();
    modified_ = false;
}

namespace {

// Records a job takes at a time: few enough that a job whose thread the system holds up keeps the
// others waiting for little, enough that taking them costs nothing beside making them.
constexpr size_t kRecordsPerRun = 64;
// Fewer records than this for each job take longer to hand to another thread than to make here.
constexpr size_t kRecordsPerJob = 256;

} // namespace

void MakeRawRecords(const RecordBufferWriter& writer, std::span<const uint8_t* const> buffers, uint8_t* raw,
                    size_t length, size_t jobs, const std::function<void(size_t, size_t)>& finishRun)
{
    // A writer makes its records in room of its own: each job works with a copy. The copies are
    // made here: the first allocation on a waiting thread would set up an allocator arena of the
    // thread's own, fresh memory a first save pays for again.
    jobs = std::max<size_t>(jobs, 1);
    std::vector<RecordBufferWriter> own(jobs, writer);
    platform::RunInRuns(buffers.size(), kRecordsPerRun, jobs, [&](size_t job, size_t first, size_t end) {
        RecordBufferWriter& w = own[job];
        for (size_t k = first; k < end; ++k)
            w.ToRaw(buffers[k], raw + k * length);
        if (finishRun)
            finishRun(first, end);
    });
}

size_t RawRecordJobs(size_t count)
{
    return platform::JobsFor(count, kRecordsPerJob);
}

void TTzLLDataSet::CopyRecordsTo(uint8_t dbfArea)
{
    WorkArea& file = *AreaAt(WorkAreaNo());
    DbfTable& dbf = AreaAt(dbfArea)->table;
    const int32_t step = file.table.recordCount / kProgressSteps;
    std::optional<TTzProgress100> progress;
    if (ShowProgress && step > 0)
        progress.emplace("Writing to disk...");
    // Every record in the file's order, straight from the list to the table: a filter set on the
    // dataset does not keep records from disk, and the dataset's current record stays where it is.
    // The records are made in a block of about a megabyte that goes to the file in one write; the
    // disk starts on it while the next is being made, so that the sync that makes the table
    // durable waits only for the last part. The records of a block are gathered first and made
    // on several threads at once.
    const size_t length = std::max<size_t>(1, dbf.recordLength);
    const int32_t perBlock = static_cast<int32_t>(std::max<size_t>(1, kWritebackBytes / length));
    const int32_t blockRecords = std::min(perBlock, std::max<int32_t>(1, file.table.recordCount));
    // Every byte of a record is made before the block is written: the block is not cleared first.
    const auto block = std::make_unique_for_overwrite<uint8_t[]>(size_t(blockRecords) * length);
    std::vector<const uint8_t*> held;
    held.reserve(size_t(blockRecords));
    const RecordBufferWriter writer(dbf);
    const auto writeBlock = [&] {
        MakeRawRecords(writer, held, block.get(), length, RawRecordJobs(held.size()));
        AppendDbfRecords(dbf, block.get(), static_cast<int32_t>(held.size()), writer.WritesSharedCharactersOnly());
        held.clear();
        failOnEngineError();
    };
    TzErrorCode = 0;
    const std::span<const VFileRecord> records = VFileRecords(file);
    const bool hideDeleted = HideDeletedRecs;
    for (size_t k = 0; k < records.size(); ++k) {
        const VFileRecord& record = records[k];
        if (progress && (k + 1) % size_t(step) == 0)
            progress->Step();
        if (record.size != recordBufferSize_)
            raiseEngineError(266, "Record " + std::to_string(k + 1) + " does not fit "
                + platform::displayPath(dbf.fileName) + " [SaveToDisk]");
        if (hideDeleted && record.data[0] != 0)
            continue;
        held.push_back(record.data);
        if (held.size() == size_t(blockRecords)) {
            writeBlock();
            if (blockRecords == perBlock)
                dbf.file.startWriteback();
        }
    }
    if (!held.empty())
        writeBlock();
}

void TTzLLDataSet::WriteToDisk(bool syncFolder, platform::DurableReplacements* batch)
{
    if (DbfFileName().empty())
        return;
    // The records go to a new file that replaces the table only once it is complete and on the
    // disk. Every step is checked here, not left to the engine's handling: once a halt has begun
    // the engine neither halts nor raises, and a step that failed unseen would put a part of a
    // table in the place of the whole one.
    const std::string target = DbfFileName();
    const std::string temporary = target + ".$$$";
    const uint8_t fileArea = WorkAreaNo();
    uint8_t dbfArea = 0;
    const auto abandon = [&] {
        if (dbfArea != 0)
            closeArea(dbfArea);
        platform::RemoveFile(platform::resolvePath(temporary));
        Select(fileArea);
    };
    try {
        if (!CreateTable(DbfFields, temporary, true, Name()))
            raiseEngineError(TzErrorCode != 0 ? TzErrorCode : 211,
                             DataSetText(kMsgCouldNotCreate, temporary) + " [SaveToDisk]");
        Select(0);
        failOnEngineError();
        dbfArea = CurrentArea();
        Use(temporary + " EXCLUSIVE");
        failOnEngineError();
        WorkArea* dbf = CurrentWorkArea();
        if (!dbf || dbf->recordBufferSize != recordBufferSize_)
            raiseEngineError(266, "Database record/buffer size mismatch: " + temporary + " [SaveToDisk]");
        CopyRecordsTo(dbfArea);
        Select(dbfArea);
        WriteDbfChanges(dbf->table);
        failOnEngineError();
        // A batch syncs the new file together with the others it holds before renaming it.
        if (batch)
            dbf->table.file.startWriteback();
        else if (const uint16_t err = FlushFile(dbf->table.file))
            raiseEngineError(err, "Unable to flush " + temporary + " [SaveToDisk]");
        Use("");
        failOnEngineError();
        const std::string from = platform::resolvePath(temporary);
        const std::string to = platform::resolvePath(target);
        if (batch)
            batch->Add(from, to, [this] { modified_ = true; });
        else if (const int err = syncFolder ? platform::RenameFile(from, to) : platform::RenameFileUnsynced(from, to))
            raiseEngineError(platform::dosErrorFromErrno(err), "Could not replace " + target + " [SaveToDisk]");
    } catch (const ETzError& error) {
        abandon();
        // The user knows the table, not the file it was being written to.
        throw ETzError(error.what(), error.code(), target);
    } catch (...) {
        abandon();
        throw;
    }
    Select(fileArea);
    modified_ = false;
}

void TTzLLDataSet::Commit()
{
    if (Active() && SaveToDisk && modified_)
        WriteToDisk(false);
}

void TTzLLDataSet::Commit(platform::DurableReplacements& batch)
{
    if (Active() && SaveToDisk && modified_)
        WriteToDisk(false, &batch);
}

void TTzLLDataSet::CloseTable()
{
    if (SaveToDisk && modified_)
        WriteToDisk(true);
    SelectWorkArea("CloseTable");
    Use("");
    recordBuffer_.reset();
    recordBufferSize_ = 0;
}

void TTzLLDataSet::AppendWithLock()
{
    SelectWorkArea("s_AppendWithLock");
    tz::Append();
    modified_ = true;
}

bool TTzLLDataSet::StoresRunRecords()
{
    WorkArea* area = AreaAt(WorkAreaNo());
    return area && AppendsVFileRecordAlone(*area);
}

void TTzLLDataSet::StoreRunRecord()
{
    AppendVFileRecord(*AreaAt(WorkAreaNo()));
    modified_ = true;
}

void TTzLLDataSet::DeleteWithLock()
{
    SelectWorkArea("s_DeleteWithLock");
    DeleteRec();
    modified_ = true;
}

void TTzLLDataSet::RestoreWithLock()
{
    SelectWorkArea("s_RestoreWithLock");
    RecallRec();
    modified_ = true;
}

void TTzLLDataSet::ReplaceWithLock()
{
    SelectWorkArea("s_ReplaceWithLock");
    Replace();
    modified_ = true;
}

TTzVFile::~TTzVFile() = default;

void TTzVFile::SetAppendMode(LStatusType value)
{
    appendMode_ = value;
    if (!Active())
        return;
    SelectWorkArea("SetAppendMode");
    if (sortedMode(value)) {
        Set_VFileKey_To(CurrentKeyMaker());
        SortVFile(value);
    } else {
        Set_VFileMode_To(value);
    }
    ResyncFromEngine();
}

} // namespace tz
