#include "engine/dbf/tz_dbf.h"

#include "engine/dbf/tz_common.h"
#include "engine/dbf/tz_dbf_internal.h"
#include "engine/dbf/tz_error.h"
#include "engine/dbf/tz_hooks.h"
#include "platform/core/code_page.h"
#include "platform/core/parallel_jobs.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <memory>
#include <vector>

namespace tz {

namespace {

// The bytes GetDbfRecords reads at a time.
constexpr size_t kReadBlockBytes = size_t(1) << 20;

// Whether the bytes are only characters both code pages share, which the conversion between them
// leaves as they are.
bool sharedCharactersOnly(const uint8_t* bytes, size_t count)
{
    return platform::firstNonAscii(std::string_view(reinterpret_cast<const char*>(bytes), count)) == count;
}

// Whether the record after its deletion byte holds only characters both code pages share.
bool sharedCharactersOnly(const DbfTable& table)
{
    return table.raw.size() < 2 || sharedCharactersOnly(table.raw.data() + 1, table.raw.size() - 1);
}

// The `length` bytes of a record read at `record` with its characters after the deletion byte
// converted from the table's code page, where they lie.
void oemToAnsiForReading(const DbfTable& table, uint8_t* record, size_t length)
{
    if (table.oemText && length > 1 && !sharedCharactersOnly(record + 1, length - 1))
        platform::oemToAnsiInPlace(record + 1, length - 1);
}

void convertForReading(DbfTable& table)
{
    if (table.raw.size() < 2)
        return;
    if (table.readConversion)
        table.readConversion(table.raw.data() + 1, table.raw.size() - 1);
    oemToAnsiForReading(table, table.raw.data(), table.raw.size());
}

// Puts a record read at `bytes` into the raw record, as read: copied eight bytes at a time,
// which tells on the way whether it holds only characters both code pages share.
void takeRecord(DbfTable& table, const uint8_t* bytes)
{
    if (bytes == table.raw.data() || table.raw.size() < 2 || table.readConversion) {
        if (bytes != table.raw.data())
            std::memcpy(table.raw.data(), bytes, table.raw.size());
        convertForReading(table);
        return;
    }
    uint8_t* raw = table.raw.data();
    const size_t n = table.raw.size();
    raw[0] = bytes[0];
    uint64_t any = 0;
    size_t i = 1;
    for (; i + sizeof any <= n; i += sizeof any) {
        uint64_t word = 0;
        std::memcpy(&word, bytes + i, sizeof word);
        std::memcpy(raw + i, &word, sizeof word);
        any |= word;
    }
    for (; i < n; ++i) {
        raw[i] = bytes[i];
        any |= bytes[i];
    }
    if (table.oemText && (any & 0x8080808080808080ull) != 0)
        platform::oemToAnsiInPlace(raw + 1, n - 1);
}

// A record of `length` bytes as it goes to the file (its bytes after the deletion byte converted).
void convertRecordForWriting(const DbfTable& table, uint8_t* record, size_t length)
{
    if (length < 2)
        return;
    if (table.oemText)
        platform::ansiToOemInPlace(record + 1, length - 1);
    if (table.writeConversion)
        table.writeConversion(record + 1, length - 1);
}

void convertForWriting(DbfTable& table)
{
    convertRecordForWriting(table, table.raw.data(), table.raw.size());
}

} // namespace

bool convertsToItself(const DbfTable& table, bool sharedOnly)
{
    if (table.readConversion || table.writeConversion)
        return false;
    return !table.oemText || sharedOnly || sharedCharactersOnly(table);
}

uint64_t recordOffset(const DbfTable& table, int32_t n)
{
    return table.headerLength + uint64_t(n - 1) * table.recordLength;
}

void requestVirtual(DbfTable& table, VFileRequest request, int32_t record, int32_t extra)
{
    auto& services = TzVirtualFileServices();
    if (services.request && table.area)
        services.request(*table.area, request, record, extra);
}

void countOnlyWhatTheFileHolds(DbfTable& table)
{
    uint64_t size = 0;
    if (table.recordLength == 0 || table.file.size(size) != 0)
        return;
    const uint64_t held = size <= table.headerLength ? 0 : (size - table.headerLength) / table.recordLength;
    if (held >= static_cast<uint64_t>(table.recordCount))
        return;
    table.recordCount = static_cast<int32_t>(held);
    table.currentRecord = std::min(table.currentRecord, table.recordCount + 1);
}

namespace {

// The errors of reading records, one text for the reads of one record and of a run of them.
void SetRecordNumberError(const DbfTable& table, int32_t n)
{
    SetFileError(212, table.fileName, "Invalid record number = " + std::to_string(n).substr(0, 6) + " (" + table.fileName +
                      ")  [GetDbfRecord]");
}

void SetRecordReadError(const DbfTable& table, uint16_t err)
{
    SetFileError(err, table.fileName, "File:  " + table.fileName + "  [GetDbfRecord]");
}

} // namespace

void GetDbfRecord(DbfTable& table, int32_t n)
{
    if (n < 1 || n > table.recordCount) {
        SetRecordNumberError(table, n);
        return;
    }
    table.eof = table.bof = false;
    if (table.isVirtual) {
        requestVirtual(table, VFileRequest::Read, n, 0);
        return;
    }
    size_t got = 0;
    const uint8_t* bytes = nullptr;
    uint16_t err = table.file.readInPlace(recordOffset(table, n), table.raw.data(), table.recordLength, bytes, got);
    if (!err && got < table.recordLength)
        err = 213;
    if (err) {
        SetRecordReadError(table, err);
        return;
    }
    table.currentRecord = n;
    takeRecord(table, bytes);
}

namespace {

// Records a job takes at a time, and the fewest records worth a job of their own.
constexpr size_t kRecordsPerRun = 64;
constexpr size_t kRecordsPerJob = 256;

// Records first..last of a table on disk read a block of about a megabyte at a time: `take(bytes,
// n, whole)` is given the `whole` records of each block, the first of them numbered n, and answers
// whether to go on. A read that fails sets the engine's error once the records before it are taken.
void readRecordBlocks(DbfTable& table, int32_t first, int32_t last,
                      const std::function<bool(uint8_t* bytes, int32_t n, int32_t whole)>& take)
{
    const size_t length = table.recordLength;
    if (table.isVirtual || length == 0 || first < 1 || last > table.recordCount) {
        SetRecordNumberError(table, first < 1 ? first : last);
        return;
    }
    const int32_t perBlock = static_cast<int32_t>(std::max<size_t>(1, kReadBlockBytes / length));
    // The block is read into, never zeroed first: only the whole records the read gave are taken.
    const auto block = std::make_unique_for_overwrite<uint8_t[]>(size_t(std::clamp(last - first + 1, 0, perBlock)) * length);
    for (int32_t n = first; n <= last;) {
        const int32_t count = std::min(perBlock, last - n + 1);
        size_t got = 0;
        uint16_t err = table.file.readAt(recordOffset(table, n), block.get(), size_t(count) * length, got);
        const int32_t whole = static_cast<int32_t>(got / length);
        if (whole > 0 && !take(block.get(), n, whole))
            return;
        n += whole;
        if (!err && whole < count)
            err = 213;
        if (err) {
            SetRecordReadError(table, err);
            return;
        }
    }
}

// Whether the record buffer of a record of the table holds any of its bytes as they are: the text
// of a character, date or memo field. A number or logical field is read from its digits, signs,
// point and letters alone, which both code pages share, and a byte the conversion changes (one of
// neither page's shared characters) stays one of none of those: such a table's records are read
// the same converted or not.
bool keepsTextOfItsRecords(const DbfTable& table)
{
    return std::any_of(table.fields.begin(), table.fields.end(),
                       [](const DbfField& f) { return f.type == 'C' || f.type == 'D' || f.type == 'M'; });
}

// Records first..end-1 of those read at `records`, each as RawToRecordBuffer makes it, `bufferSize`
// bytes apart at `buffers`, its characters converted for reading where they lie (unless no record
// buffer of the table keeps them); `atDecimals` says of each what recordBufferOf answers. Touches
// nothing else, so that runs of records are made on several threads.
void makeRecordBuffers(const DbfTable& table, uint8_t* records, size_t first, size_t end, uint8_t* buffers,
                       size_t bufferSize, uint8_t* atDecimals)
{
    const size_t length = table.recordLength;
    const bool convert = keepsTextOfItsRecords(table);
    for (size_t k = first; k < end; ++k) {
        uint8_t* bytes = records + k * length;
        if (convert)
            oemToAnsiForReading(table, bytes, length);
        atDecimals[k] = recordBufferOf(table, bytes, false, buffers + k * bufferSize);
    }
}

// The `count` records read at `records` made record buffers `bufferSize` bytes apart at `buffers`,
// and for each whether its numbers were read at their decimals (recordBufferOf) in `atDecimals`.
// A conversion of the caller's may not be called from several threads at once: those records are
// made one after another through the table's raw record, and are not told read at their decimals.
void readRecordBuffers(DbfTable& table, uint8_t* records, size_t count, uint8_t* buffers, size_t bufferSize,
                       uint8_t* atDecimals)
{
    const size_t length = table.recordLength;
    if (table.readConversion) {
        for (size_t k = 0; k < count; ++k) {
            takeRecord(table, records + k * length);
            RawToRecordBuffer(table, buffers + k * bufferSize);
            atDecimals[k] = 0;
        }
        return;
    }
    platform::RunInRuns(count, kRecordsPerRun, platform::JobsFor(count, kRecordsPerJob),
                        [&](size_t, size_t first, size_t end) {
                            makeRecordBuffers(table, records, first, end, buffers, bufferSize, atDecimals);
                        });
}

// readRecordBuffers for a reader that visits the records as they are made: the calling thread
// visits them a run at a time, in order, through `visitMade(first, end)`, while other threads make
// the runs after; a run nobody has taken yet when its turn comes the calling thread makes itself,
// so that the visits wait only for a run another thread is making. A visit answering false ends
// the visits. What a visit throws is raised once every run being made has been made.
void visitRecordBuffersAsMade(DbfTable& table, uint8_t* records, size_t count, uint8_t* buffers, size_t bufferSize,
                              uint8_t* atDecimals, const std::function<bool(size_t first, size_t end)>& visitMade)
{
    const size_t jobs = platform::JobsFor(count, kRecordsPerJob);
    if (table.readConversion || jobs <= 1) {
        readRecordBuffers(table, records, count, buffers, bufferSize, atDecimals);
        visitMade(0, count);
        return;
    }
    const size_t runs = (count + kRecordsPerRun - 1) / kRecordsPerRun;
    const auto runEnd = [&](size_t run) { return std::min((run + 1) * kRecordsPerRun, count); };
    std::vector<std::atomic<bool>> made(runs);
    std::atomic<size_t> next{0};
    const auto make = [&](size_t run) {
        makeRecordBuffers(table, records, run * kRecordsPerRun, runEnd(run), buffers, bufferSize, atDecimals);
        made[run].store(true, std::memory_order_release);
        made[run].notify_one();
    };
    std::exception_ptr failure;
    const auto visitInOrder = [&] {
        try {
            for (size_t run = 0; run < runs; ++run) {
                size_t untaken = run;
                if (next.compare_exchange_strong(untaken, run + 1))
                    make(run);
                else
                    made[run].wait(false, std::memory_order_acquire);
                if (!visitMade(run * kRecordsPerRun, runEnd(run)))
                    break;
            }
        } catch (...) {
            failure = std::current_exception();
        }
        // The runs not yet taken are not made.
        next.store(runs);
    };
    // The calling thread is one of the processors, busy with the visits.
    platform::RunAlongside(jobs - 1, [&](size_t) {
        for (size_t run = next++; run < runs; run = next++)
            make(run);
    }, visitInOrder);
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace

void GetDbfRecords(DbfTable& table, int32_t first, int32_t last, const std::function<void()>& visit)
{
    const size_t length = table.recordLength;
    readRecordBlocks(table, first, last, [&](uint8_t* bytes, int32_t n, int32_t whole) {
        for (int32_t k = 0; k < whole; ++k) {
            table.eof = table.bof = false;
            table.currentRecord = n + k;
            takeRecord(table, bytes + size_t(k) * length);
            visit();
            if (TzErrorCode != 0)
                return false;
        }
        return true;
    });
}

void GetDbfRecordBuffers(DbfTable& table, int32_t first, int32_t last, size_t bufferSize,
                         const std::function<void(const RecordBuffers& block)>& visit)
{
    std::vector<uint8_t> buffers;
    std::vector<uint8_t> atDecimals;
    readRecordBlocks(table, first, last, [&](uint8_t* bytes, int32_t, int32_t whole) {
        buffers.resize(size_t(whole) * bufferSize);
        atDecimals.resize(size_t(whole));
        visitRecordBuffersAsMade(table, bytes, size_t(whole), buffers.data(), bufferSize, atDecimals.data(),
                                 [&](size_t made, size_t end) {
                                     visit(RecordBuffers{buffers.data() + made * bufferSize, atDecimals.data() + made,
                                                         static_cast<int32_t>(end - made)});
                                     return TzErrorCode == 0;
                                 });
        return TzErrorCode == 0;
    });
}

void GetDbfRecordBuffersIn(DbfTable& table, int32_t first, int32_t last, size_t bufferSize,
                           const std::function<uint8_t*(int32_t count)>& room,
                           const std::function<void(const RecordBuffers& block)>& visit)
{
    std::vector<uint8_t> atDecimals;
    readRecordBlocks(table, first, last, [&](uint8_t* bytes, int32_t, int32_t whole) {
        uint8_t* buffers = room(whole);
        atDecimals.resize(size_t(whole));
        readRecordBuffers(table, bytes, size_t(whole), buffers, bufferSize, atDecimals.data());
        visit(RecordBuffers{buffers, atDecimals.data(), whole});
        return TzErrorCode == 0;
    });
}

namespace {

// PutDbfRecord, told whether the record is already known to convert to itself.
void putRecord(DbfTable& table, int32_t n, int32_t extra, bool knownToConvertToItself)
{
    const bool append = n > table.recordCount;
    const int32_t target = append ? table.recordCount + 1 : n;
    if (table.isVirtual) {
        requestVirtual(table, VFileRequest::Write, target, extra);
        return;
    }
    const bool plain = knownToConvertToItself || convertsToItself(table);
    if (!plain)
        convertForWriting(table);
    uint16_t err = table.file.writeAt(recordOffset(table, target), table.raw.data(), table.recordLength);
    if (!plain)
        convertForReading(table);
    // A record that did not reach the file is not counted: the header never claims it.
    if (append && !err) {
        table.recordCount = target;
        table.currentRecord = target;
    }
    if (append)
        table.state = DbfAppended;
    else if (table.state != DbfAppended)
        table.state = DbfChanged;
    if (!err && TzFlushWrites) {
        if (append)
            FlushDbfHeader(table);
        else
            err = FlushFile(table.file);
    }
    if (err) {
        countOnlyWhatTheFileHolds(table);
        SetFileError(err, table.fileName, "File:  " + table.fileName + " [Replace/Append/PutDbfRecord]");
    }
}

} // namespace

void PutDbfRecord(DbfTable& table, int32_t n, int32_t extra)
{
    putRecord(table, n, extra, false);
}

void AppendDbfRecord(DbfTable& table, bool knownToConvertToItself)
{
    putRecord(table, table.recordCount + 1, 0, knownToConvertToItself);
}

void AppendDbfRecords(DbfTable& table, uint8_t* records, int32_t count, bool sharedOnly)
{
    if (count < 1)
        return;
    const size_t length = table.recordLength;
    // Characters both code pages share are written as they are: a block of them alone is not
    // converted, and converting a record of them leaves it as it was.
    if (table.writeConversion ||
        (table.oemText && !sharedOnly && !sharedCharactersOnly(records, size_t(count) * length)))
        for (int32_t k = 0; k < count; ++k)
            convertRecordForWriting(table, records + size_t(k) * length, length);
    const int32_t first = table.recordCount + 1;
    uint16_t err = table.file.writeAt(recordOffset(table, first), records, size_t(count) * length);
    // Records that did not reach the file are not counted: the header never claims them.
    if (!err) {
        table.recordCount = first + count - 1;
        table.currentRecord = table.recordCount;
    }
    table.state = DbfAppended;
    if (!err && TzFlushWrites)
        FlushDbfHeader(table);
    if (err) {
        countOnlyWhatTheFileHolds(table);
        SetFileError(err, table.fileName, "File:  " + table.fileName + " [Replace/Append/PutDbfRecord]");
    }
}

void TakeRecordAsRead(DbfTable& table, const uint8_t* bytes)
{
    takeRecord(table, bytes);
}

void PutDeleteFlag(DbfTable& table, int32_t n)
{
    if (uint16_t err = table.file.writeAt(recordOffset(table, n), table.raw.data(), 1)) {
        countOnlyWhatTheFileHolds(table);
        SetFileError(err, table.fileName, "File:  " + table.fileName + " [DeleteRec/RecallRec]");
        return;
    }
    if (table.state != DbfAppended)
        table.state = DbfChanged;
}

} // namespace tz
