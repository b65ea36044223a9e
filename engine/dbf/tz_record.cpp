/*
 * Works on the records of the current work area: describes and reads fields, and appends,
 * replaces, marks, packs, peeks and pokes. A record has two forms in memory, the stored bytes in
 * table.raw and the decoded recordBuffer; Append and Replace convert buffer to raw, write it, and
 * leave the buffer as the record would read back. Append, Replace, the deletion marks and Pack
 * clear TzErrorCode on entry and test it between steps. A shared table needs the append lock
 * before an append and the record lock before other changes to a record. Where an index controls
 * the area, Append and Replace update its keys after the write, under the write semaphore.
 */
#include "engine/dbf/tz_record.h"

#include "engine/dbf/tz_common.h"
#include "engine/dbf/tz_date.h"
#include "engine/dbf/tz_error.h"
#include "engine/dbf/tz_keys.h"
#include "engine/dbf/tz_record_layout.h"
#include "engine/dbf/tz_text.h"
#include "engine/dbf/tz_workarea.h"
#include "platform/core/dos_error.h"
#include "platform/core/file_paths.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <ios>
#include <stdexcept>

namespace tz {

namespace {

constexpr size_t kRealTextLimit = 24;
// Poke's label contains the caller's whole text, so its length has to be capped.
constexpr size_t kPokeLabelLimit = 100;

// The current work area; nullptr, with 215 reported for the routine, when its slot is empty.
WorkArea* areaInUse(const char* routine)
{
    if (WorkArea* area = CurrentWorkArea())
        return area;
    DatabaseInUse(routine);
    return nullptr;
}

// The field descriptor of n, or nullptr after reporting 220 for the routine.
const DbfField* fieldOf(WorkArea* area, uint8_t n, const char* routine)
{
    // A null area has already been reported by areaInUse, so no second error is set here.
    if (!area)
        return nullptr;
    // Field numbers count from 1. CheckedFieldAddress and Peek give 0 a meaning of its own, the
    // deletion mark, and handle it before a descriptor is looked up.
    if (n == 0 || n > area->table.fields.size()) {
        SetError(220, std::string("Invalid field number. [") + routine + "(" + std::to_string(n) + ")]");
        return nullptr;
    }
    return &area->table.fields[n - 1];
}

// Needs an n already checked by fieldOf. A virtual file's buffer is laid out by the descriptors'
// own offsets; otherwise the offsets are summed from the decoded sizes, because a field can take a
// different number of bytes in the buffer than in the file.
uint8_t* addressOf(WorkArea& area, uint8_t n)
{
    if (area.isVirtual)
        return area.recordBuffer + area.table.fields[n - 1].offset;
    // The offsets are computed on first use and again only when their number differs from the
    // number of fields, so code that changes field sizes but not their number has to clear
    // fieldOffsets itself.
    if (area.fieldOffsets.size() != area.table.fields.size()) {
        area.fieldOffsets.clear();
        // Byte 0 of the buffer is the deletion flag. If the first two fields take 11 and 8 bytes
        // in the buffer, the offsets are 1 and 12, and a third field starts at 20.
        uint32_t offset = 1;
        for (const DbfField& f : area.table.fields) {
            area.fieldOffsets.push_back(offset);
            offset += static_cast<uint32_t>(FieldBufferSize(f.type, f.length, f.decimals));
        }
    }
    return area.recordBuffer + area.fieldOffsets[n - 1];
}

bool holdsRecordLock(const WorkArea& area, int32_t record)
{
    return std::find(area.lockList.begin(), area.lockList.end(), record) != area.lockList.end();
}

bool shared(const WorkArea& area)
{
    return !area.exclusive;
}

// False as well when no index layer has registered its services, so callers need not test for
// that.
bool indexControls(WorkArea& area)
{
    auto& indexes = TzIndexServices();
    return indexes.controls && indexes.controls(area);
}

// Calling an empty std::function throws, so a service that was not registered is skipped.
void call(const std::function<void(WorkArea&)>& routine, WorkArea& area)
{
    if (routine)
        routine(area);
}

// The index layer's write semaphore, held for one change of the table and let go however the
// change ends. A failed release is reported like any engine error, unless the change is already
// leaving by an exception: then that one is the failure that counts.
class WriteSemaphore {
public:
    WriteSemaphore(WorkArea& area, bool take)
        : area_(area), held_(take), exceptions_(take ? std::uncaught_exceptions() : 0)
    {
        if (held_ && TzIndexServices().takeWriteSemaphore)
            TzIndexServices().takeWriteSemaphore(area_);
    }
    // Destructors are noexcept by default, and an error thrown by the release would then end the
    // program; noexcept(false) lets it reach the caller.
    ~WriteSemaphore() noexcept(false)
    {
        if (!held_)
            return;
        // Compared with the count at construction, not with zero, so a semaphore taken while
        // another exception was already unwinding still reports its own failed release.
        if (std::uncaught_exceptions() == exceptions_) {
            call(TzIndexServices().releaseWriteSemaphore, area_);
            return;
        }
        try {
            call(TzIndexServices().releaseWriteSemaphore, area_);
        } catch (const ETzError&) {
        }
    }
    // A copy would release the same semaphore a second time.
    WriteSemaphore(const WriteSemaphore&) = delete;
    WriteSemaphore& operator=(const WriteSemaphore&) = delete;

private:
    WorkArea& area_;
    bool held_;
    int exceptions_;
};

// The state of a table without records: record 0, with eof and bof both true. ClearRecord works on
// the current work area, so area must be that one.
void blankPosition(WorkArea& area)
{
    ClearRecord();
    area.table.currentRecord = 0;
    area.table.eof = area.table.bof = true;
}

void markDeleted(bool deleted, const char* routine, const std::string& notLocked)
{
    TzErrorCode = 0;
    WorkArea* area = areaInUse(routine);
    if (!area)
        return;
    DbfTable& table = area->table;
    if (shared(*area) && !holdsRecordLock(*area, table.currentRecord)) {
        SetError(1200, notLocked);
        return;
    }
    // A recall checks the position against a refreshed record count, a delete against the count
    // already held.
    if (!deleted)
        RefreshRecCount();
    if (table.currentRecord < 1 || table.currentRecord > table.recordCount) {
        SetError(1103, table.fileName + " at EOF [" + routine + "]");
        return;
    }
    if (area->isVirtual) {
        auto& vfile = TzVirtualFileServices();
        if (vfile.request)
            vfile.request(*area, deleted ? VFileRequest::Delete : VFileRequest::Recall, table.currentRecord, 0);
        return;
    }
    // The flag is 1 or 0 in the buffer but '*' or blank in the stored form, and both are set so
    // that the two forms stay in agreement.
    area->recordBuffer[0] = deleted ? 1 : 0;
    table.raw[0] = deleted ? '*' : ' ';
    PutDeleteFlag(table, table.currentRecord);
}

// Moves the kept records over the deleted ones and cuts the file after them; false when a read,
// write or the truncation failed.
bool compactRecords(WorkArea& area)
{
    DbfTable& table = area.table;
    // writeAt stays 0 until the first deleted record, so records before it are not rewritten. With
    // records 1 to 5 and 2 and 4 deleted, 3 moves to 2 and 5 to 3, leaving remaining at 3. Since
    // writeAt is always below n, no record is overwritten before it has been read.
    int32_t remaining = 0;
    int32_t writeAt = 0;
    for (int32_t n = 1; n <= table.recordCount; ++n) {
        GetDbfRecord(table, n);
        if (TzErrorCode)
            return false;
        if (table.raw[0] == '*') {
            if (writeAt == 0)
                writeAt = n;
            continue;
        }
        ++remaining;
        if (writeAt > 0) {
            PutDbfRecord(table, writeAt++);
            if (TzErrorCode)
                return false;
        }
    }
    // One past the last kept record: a header of 97 bytes and 3 records of 20 give 157. The
    // product is formed in 64 bits so that a large table does not overflow it. The end mark goes
    // to this position once the file is cut.
    const uint64_t end = table.headerLength + uint64_t(remaining) * table.recordLength;
    const uint8_t mark = kEndOfFile;
    uint16_t err = table.file.truncate(end);
    if (!err)
        err = table.file.writeAt(end, &mark, 1);
    if (err) {
        SetFileError(err, table.fileName, "Error packing " + table.fileName);
        return false;
    }
    // The count in memory changes only after the file has its new length; an earlier failure
    // leaves it as it was.
    table.recordCount = remaining;
    table.state = DbfAppended;
    FlushDbfHeader(table);
    return TzErrorCode == 0;
}

bool packTable(WorkArea& area)
{
    if (area.isVirtual) {
        auto& vfile = TzVirtualFileServices();
        if (vfile.request)
            vfile.request(area, VFileRequest::Pack, 0, 0);
        return true;
    }
    if (!compactRecords(area))
        return false;
    // The buffer may still hold a record that has moved or gone, so the area is put on record 1,
    // or on the blank position when nothing was kept.
    if (area.table.recordCount == 0)
        blankPosition(area);
    else
        ReadRecord(area, 1);
    if (area.table.memo && TzMemoServices().pack && !TzMemoServices().pack(area))
        return false;
    // Packing changes record numbers, so the index is rebuilt last, once records and memos are in
    // their final places.
    if (indexControls(area))
        call(TzIndexServices().reindex, area);
    return true;
}

} // namespace

uint8_t FieldCount()
{
    WorkArea* area = areaInUse("FieldCount");
    return area ? static_cast<uint8_t>(area->table.fields.size()) : 0;
}

std::string Field(uint8_t n)
{
    const DbfField* f = fieldOf(areaInUse("Field"), n, "Field");
    return f ? f->name : std::string();
}

// Compares only the first ten characters, without trailing blanks and in upper case, so
// "customer_name" finds CUSTOMER_N. The first match wins; 0 means not found or no work area.
uint8_t FieldNo(const std::string& name)
{
    WorkArea* area = areaInUse("FieldNo");
    if (!area)
        return 0;
    std::string wanted = UpperAscii(TrimRight(std::string_view(name).substr(0, 10)));
    for (size_t k = 0; k < area->table.fields.size(); ++k)
        if (area->table.fields[k].name == wanted)
            return static_cast<uint8_t>(k + 1);
    return 0;
}

char FieldType(uint8_t n)
{
    const DbfField* f = fieldOf(areaInUse("FieldType"), n, "FieldType");
    return f ? f->type : ' ';
}

uint8_t FieldLen(uint8_t n)
{
    const DbfField* f = fieldOf(areaInUse("FieldLen"), n, "FieldLen");
    if (!f)
        return 0;
    // A date reports the width of its displayed text, which depends on TzCentury, not its stored
    // length.
    if (f->type == 'D')
        return TzCentury ? 10 : 8;
    return f->length;
}

uint8_t FieldDec(uint8_t n)
{
    const DbfField* f = fieldOf(areaInUse("FieldDec"), n, "FieldDec");
    return f ? f->decimals : 0;
}

// Field 0 gives the start of the buffer, where the deletion flag is. The pointer leads into the
// live buffer, so what it shows changes when another record is read.
uint8_t* CheckedFieldAddress(uint8_t n)
{
    WorkArea* area = areaInUse("FieldAddress");
    if (!area)
        return nullptr;
    if (n == 0)
        return area->recordBuffer;
    return fieldOf(area, n, "FieldAddress") ? addressOf(*area, n) : nullptr;
}

std::string FieldAsText(uint8_t n)
{
    WorkArea* area = areaInUse("FieldAsText");
    const DbfField* f = fieldOf(area, n, "FieldType");
    if (!f)
        return {};
    const uint8_t* p = addressOf(*area, n);
    switch (f->type) {
    case 'C':
    case 'D':
        // Text is held as a length byte followed by the characters. The limit keeps a length byte
        // larger than the field from reading into the next one: an 11-byte slot yields at most 10
        // characters.
        return std::string(reinterpret_cast<const char*>(p + 1),
                           std::min<size_t>(p[0], FieldBufferSize(f->type, f->length, f->decimals) - 1));
    case 'N':
    case 'F':
        if (f->decimals > 0) {
            double value = 0;
            // Fields follow each other without padding, so the number may be unaligned; it is
            // copied out, not read through a cast pointer.
            std::memcpy(&value, p, sizeof value);
            return FormatReal(f->length, f->decimals, value).substr(0, kRealTextLimit);
        } else {
            int64_t value = 0;
            std::memcpy(&value, p, sizeof value);
            return IntToText(value, f->length);
        }
    case 'L':
        return p[0] ? "Y" : "N";
    case 'M': {
        int32_t block = 0;
        std::memcpy(&block, p, sizeof block);
        // The sign of the block number tells the kinds apart: 0 is an empty memo, negative a BLOB,
        // positive a MEMO.
        return block == 0 ? "none" : block < 0 ? "BLOB" : "MEMO";
    }
    default:
        return {};
    }
}

bool Deleted()
{
    WorkArea* area = areaInUse("Deleted");
    return area && area->bufferDeleted();
}

uint32_t RecordBufferSize()
{
    WorkArea* area = areaInUse("RecordBufferSize");
    return area ? area->recordBufferSize : 0;
}

void ClearRecord()
{
    WorkArea* area = areaInUse("ClearRecord");
    if (!area)
        return;
    // A virtual file's buffer is its record; there is no stored form to blank.
    if (area->isVirtual) {
        std::memset(area->recordBuffer, 0, area->recordBufferSize);
        return;
    }
    // Decoding an all-blank stored record gives each field the value it would have if read blank
    // from the file; the blank first byte also means not deleted.
    std::fill(area->table.raw.begin(), area->table.raw.end(), ' ');
    RawToRecordBuffer(area->table, area->recordBuffer);
}

namespace {

void appendRecord(const std::vector<uint8_t>* blank)
{
    TzErrorCode = 0;
    WorkArea* area = areaInUse("Append");
    if (!area)
        return;
    if (shared(*area) && area->lockState != LockAppend) {
        SetError(5, "File must be locked to append: " + platform::displayPath(area->table.fileName) + " [APPEND]");
        return;
    }
    // The append lock keeps every other writer from adding records (the lock is the open file's,
    // so another work area of this process is kept out as well): once read under the lock, the
    // record count is this area's own to keep, and the file need not be asked again.
    if (area->lockState != LockAppend || !area->countKnownUnderAppendLock) {
        // With exclusive use nobody else can add records, so the count held is already right.
        if (shared(*area))
            RefreshRecCount();
        area->countKnownUnderAppendLock = area->lockState == LockAppend;
    }
    // The buffer is left as the record reads back, as if read from the file after the write.
    const bool readBack = !area->isVirtual && !RecordBufferToRawAndBack(area->table, area->recordBuffer, blank);
    const bool indexed = indexControls(*area);
    // Taken before the write and held until the function returns, so the record and its key are
    // added under one hold.
    WriteSemaphore semaphore(*area, indexed);
    AppendDbfRecord(area->table, !readBack);
    if (TzErrorCode != 0)
        area->countKnownUnderAppendLock = false; // the count went up for a record the file may not hold
    // Comes before the error test, so the buffer shows the stored form even when the write failed.
    if (readBack)
        RawToRecordBuffer(area->table, area->recordBuffer);
    // A record that was not written gets no keys.
    if (TzErrorCode)
        return;
    if (indexed)
        call(TzIndexServices().appendNewKey, *area);
    area->table.eof = area->table.bof = false;
}

} // namespace

void Append()
{
    appendRecord(nullptr);
}

// The blank bytes go only into the conversion of the buffer, so they have no effect on a virtual
// file.
void AppendBlanking(const std::vector<uint8_t>& blank)
{
    appendRecord(&blank);
}

// True only when a record can go to the file as plain bytes: no locks to respect, no memo, no
// character conversion and no index keys. A missing work area gives false without reporting an
// error.
bool TakesRawRecords()
{
    WorkArea* area = CurrentWorkArea();
    if (!area || !area->exclusive || area->isVirtual)
        return false;
    const DbfTable& table = area->table;
    return !table.memo && !table.readConversion && !table.writeConversion && !indexControls(*area);
}

void AppendRawRecords(uint8_t* records, int32_t count, bool sharedOnly)
{
    TzErrorCode = 0;
    WorkArea* area = areaInUse("Append");
    if (!area || count < 1)
        return;
    // An exception, not TzErrorCode, because callers are expected to ask TakesRawRecords first.
    if (!TakesRawRecords())
        throw std::logic_error("AppendRawRecords: the table keeps something in step with each record");
    DbfTable& table = area->table;
    AppendDbfRecords(table, records, count, sharedOnly);
    if (TzErrorCode)
        return;
    // The last record written becomes the one in memory. With 3 records of 20 bytes it starts at
    // byte 40 of the block.
    TakeRecordAsRead(table, records + size_t(count - 1) * table.recordLength);
    RawToRecordBuffer(table, area->recordBuffer);
    table.eof = table.bof = false;
}

void Replace()
{
    TzErrorCode = 0;
    WorkArea* area = areaInUse("Replace");
    if (!area)
        return;
    DbfTable& table = area->table;
    if (table.currentRecord < 1) {
        SetFileError(212, table.fileName, "Database \"" + table.fileName + "\" is empty." + " [REPLACE]");
        return;
    }
    if (table.currentRecord > table.recordCount) {
        SetFileError(212, table.fileName, "Database \"" + table.fileName + "\" is at EOF." + " [REPLACE]");
        return;
    }
    if (shared(*area) && !holdsRecordLock(*area, table.currentRecord)) {
        SetError(1200, "Record #" + std::to_string(table.currentRecord) + " in "
            + platform::displayPath(table.fileName) + " [REPLACE]");
        return;
    }
    const bool upkeep = indexControls(*area) && !area->isVirtual;
    auto& indexes = TzIndexServices();
    WriteSemaphore semaphore(*area, upkeep);
    if (upkeep) {
        // The old keys have to be built from the record as the file holds it, but the buffer holds
        // the caller's new values. These wait in swapBuffer while the old record is read and its
        // keys noted, and come back on every way out, including an exception.
        std::memcpy(area->swapBuffer.data(), area->recordBuffer, area->recordBufferSize);
        try {
            ReadRecord(*area, table.currentRecord);
        } catch (...) {
            std::memcpy(area->recordBuffer, area->swapBuffer.data(), area->recordBufferSize);
            throw;
        }
        if (TzErrorCode) {
            std::memcpy(area->recordBuffer, area->swapBuffer.data(), area->recordBufferSize);
            return;
        }
        call(indexes.noteOldKeys, *area);
        std::memcpy(area->recordBuffer, area->swapBuffer.data(), area->recordBufferSize);
    }
    if (!area->isVirtual)
        RecordBufferToRaw(table, area->recordBuffer);
    PutDbfRecord(table, table.currentRecord);
    // Reads the stored form back, so the buffer shows what was kept of the values, for instance
    // after cutting to the field's length.
    if (!area->isVirtual)
        RawToRecordBuffer(table, area->recordBuffer);
    // Keys are replaced only after a successful write; otherwise the index would describe values
    // the file does not hold.
    if (upkeep && TzErrorCode == 0)
        call(indexes.replaceKeys, *area);
}

void DeleteRec()
{
    // Asked without reporting, since markDeleted reports an empty slot itself and the error would
    // otherwise come twice.
    WorkArea* area = CurrentWorkArea();
    std::string file = area ? area->table.fileName : std::string();
    markDeleted(true, "DeleteRec", file + " " + "Record not locked " + "[DeleteRec]");
}

void RecallRec()
{
    markDeleted(false, "RecallRec", "Record not locked [RecallRec]");
}

bool Pack()
{
    TzErrorCode = 0;
    WorkArea* area = areaInUse("Pack");
    if (!area)
        return false;
    RefreshRecCount();
    // An empty table returns false without an error; one whose records are all deleted is packed
    // down to zero records.
    if (area->table.recordCount < 1)
        return false;
    const bool switched = shared(*area);
    // Records change their numbers during a pack, so a shared table is switched to exclusive use
    // for its duration. Each way out after the switch, a failed switch included, asks for shared
    // use again.
    if (switched && SwitchExclusive(true) != 0) {
        SwitchExclusive(false);
        return false;
    }
    bool packed = false;
    try {
        packed = packTable(*area);
    } catch (...) {
        if (switched)
            SwitchExclusive(false);
        throw;
    }
    if (switched) {
        if (uint16_t err = SwitchExclusive(false)) {
            SetFileError(err, area->table.fileName, "Cannot re-open database sharable. " + area->table.fileName + " [Pack]");
            return false;
        }
    }
    return packed;
}

// Reads the stored bytes of field n in record r straight from the file, undecoded, leaving
// position and buffer alone. Field 0 is the one-byte deletion mark. A record or field out of range
// gives an empty string without an error.
std::string Peek(uint8_t n, int32_t r)
{
    WorkArea* area = areaInUse("Peek");
    if (!area)
        return {};
    if (area->isVirtual) {
        SetError(1100, "Operation cannot be used on virtual files. [Peek]");
        return {};
    }
    DbfTable& table = area->table;
    if (r < 1 || r > table.recordCount || n > table.fields.size())
        return {};
    // Records count from 1: with a 97-byte header and 20-byte records, record 3 starts at 137. The
    // field's offset is counted from there.
    const uint64_t record = table.headerLength + uint64_t(r - 1) * table.recordLength;
    const uint16_t offset = n == 0 ? 0 : table.fields[n - 1].offset;
    const size_t length = n == 0 ? 1 : table.fields[n - 1].length;
    std::string text(length, '\0');
    size_t got = 0;
    // A short read counts as a failure too, since the rest of the text would be zero bytes that
    // look like data.
    if (table.file.readAt(record + offset, text.data(), length, got) != 0 || got < length)
        throw std::ios_base::failure("Peek: cannot read " + table.fileName);
    return text;
}

// Writes the text unconverted over the stored bytes of field n in record r. The record buffer and
// index keys are not updated, even when r is the current record.
void Poke(const std::string& text, uint8_t n, int32_t r)
{
    WorkArea* area = areaInUse("Poke");
    if (!area)
        return;
    const std::string label =
        ("[Poke(" + text + "," + std::to_string(n) + "," + std::to_string(r) + ")]").substr(0, kPokeLabelLimit);
    if (area->isVirtual) {
        SetError(1100, "Operation cannot be used on virtual files." + label);
        return;
    }
    if (shared(*area) && !holdsRecordLock(*area, r)) {
        SetError(1200, "Record not locked " + label);
        return;
    }
    DbfTable& table = area->table;
    // A write that cannot land is refused aloud: the caller's text would otherwise be lost unseen.
    if (r < 1 || r > table.recordCount || n > table.fields.size()) {
        SetFileError(212, table.fileName, "Invalid record or field number " + label);
        return;
    }
    const uint64_t record = table.headerLength + uint64_t(r - 1) * table.recordLength;
    uint16_t err = 0;
    if (n == 0) {
        // Only the first character is used for the deletion mark, and an empty text leaves the
        // mark as it is.
        if (!text.empty())
            err = table.file.writeAt(record, text.data(), 1);
    } else {
        const DbfField& f = table.fields[n - 1];
        // Longer text is cut to the field, so the next field is not touched; shorter text leaves
        // the remaining bytes as they were, without padding.
        err = table.file.writeAt(record + f.offset, text.data(), std::min<size_t>(text.size(), f.length));
    }
    if (err)
        SetFileError(platform::DosDiskFull, table.fileName, label);
}

} // namespace tz
