#include "engine/vfile/tz_vfile.h"

#include "engine/dbf/tz_error.h"
#include "engine/dbf/tz_hooks.h"
#include "engine/dbf/tz_record_layout.h"
#include "engine/dbf/tz_text.h"
#include "engine/dbf/tz_workarea.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace tz {

namespace {

// Where the records of a virtual file lie: blocks filled one after another, never moved while
// they hold records, so that the file grows without copying what it holds and a file emptied and
// filled again reuses its blocks.
class RecordBlocks {
public:
    // Room for `total` bytes in one stretch, held from now on.
    uint8_t* take(size_t total)
    {
        while (filling_ < blocks_.size() && blocks_[filling_].size - blocks_[filling_].used < total)
            ++filling_;
        if (filling_ == blocks_.size()) {
            const size_t blockSize = std::max(kBlockSize, total);
            blocks_.push_back({std::make_unique_for_overwrite<uint8_t[]>(blockSize), blockSize, 0});
        }
        Block& block = blocks_[filling_];
        uint8_t* at = block.bytes.get() + block.used;
        block.used += total;
        held_ += total;
        return at;
    }
    // Copies the bytes in, and `tail` right after them; neither points into the blocks.
    uint8_t* store(const uint8_t* data, size_t size, std::string_view tail = {})
    {
        uint8_t* at = take(size + tail.size());
        std::memcpy(at, data, size);
        if (!tail.empty())
            std::memcpy(at + size, tail.data(), tail.size());
        return at;
    }
    // The bytes of a record no longer in the file.
    void release(size_t size) { unused_ += size; }
    // Most of what the blocks hold belongs to no record any more.
    bool wasteful() const { return unused_ > kCompactFrom && unused_ * 2 > held_; }
    void clear()
    {
        for (Block& block : blocks_)
            block.used = 0;
        filling_ = 0;
        held_ = unused_ = 0;
    }

private:
    static constexpr size_t kBlockSize = 1 << 18;
    static constexpr size_t kCompactFrom = 1 << 16;
    struct Block {
        std::unique_ptr<uint8_t[]> bytes;
        size_t size = 0;
        size_t used = 0;
    };
    std::vector<Block> blocks_;
    size_t filling_ = 0;
    size_t held_ = 0;
    size_t unused_ = 0;
};

// The list of one virtual work area: a table of the places of its records, in the file's order,
// so that reaching record n takes one step. The record count and current record number of the
// work area's table follow the list after every request.
struct VirtualFile : VirtualFileData {
    // A sorted file makes each record's key once, when the record enters, not again on every
    // search that passes it.
    using Place = VFileRecord;
    RecordBlocks blocks;
    std::vector<Place> places;
    // Whether every record's key lies beside it. A record that enters or changes without its key
    // leaves them unknown until a sorted insert makes them all again.
    bool keysKnown = true;
    // Whether every number with decimals of every record is one its field's decimals give again
    // (as RecordBuffers tells of records read from a table): only records loaded from a table that
    // stored them so, and marked afterwards. Any record written clears it.
    bool numbersAtDecimals = true;
    int32_t currentNumber = 0;
    KeyMaker keyMaker;
    // The record buffer as it was before the keys of the records were made in it.
    std::vector<uint8_t> pending;

    int32_t count() const { return static_cast<int32_t>(places.size()); }
    bool hasCurrent() const { return currentNumber >= 1 && currentNumber <= count(); }
    uint8_t* record(int32_t n) { return places[size_t(n - 1)].data; }
    size_t recordSize(int32_t n) const { return places[size_t(n - 1)].size; }
    std::string_view key(int32_t n) const { return places[size_t(n - 1)].key(); }

    // Copies the bytes, and the key after them, into the file's blocks; neither points into them.
    Place store(const uint8_t* data, size_t size, std::string_view key = {})
    {
        if (blocks.wasteful())
            compact();
        return Place{blocks.store(data, size, key), static_cast<uint32_t>(size), static_cast<uint32_t>(key.size())};
    }
    void release(const Place& place) { blocks.release(size_t(place.size) + place.keySize); }
    void insertAt(int32_t n, const uint8_t* data, size_t size)
    {
        places.insert(places.begin() + (n - 1), store(data, size));
        keysKnown = false;
    }
    // A new last record, made current: the way nearly every record enters, placed without the
    // insertion's move of the records after it.
    void append(const uint8_t* data, size_t size)
    {
        appendPlace(store(data, size));
    }
    // Room in the blocks for `count` records of `size` bytes, one after another, where they are
    // made before they enter (appendPlace); room no record takes is released.
    uint8_t* room(size_t count, size_t size)
    {
        if (blocks.wasteful())
            compact();
        return blocks.take(count * size);
    }
    void appendPlace(const Place& place)
    {
        places.push_back(place);
        keysKnown = false;
        currentNumber = count();
    }
    // Every other record's key is known.
    void insertKeyedAt(int32_t n, const uint8_t* data, size_t size, std::string_view key)
    {
        places.insert(places.begin() + (n - 1), store(data, size, key));
    }
    void replaceAt(int32_t n, const Place& place)
    {
        release(places[size_t(n - 1)]);
        places[size_t(n - 1)] = place;
        keysKnown = false;
    }
    void erase(int32_t n)
    {
        release(places[size_t(n - 1)]);
        places.erase(places.begin() + (n - 1));
    }
    void clear()
    {
        blocks.clear();
        places.clear();
        keysKnown = true;
        numbersAtDecimals = true;
        currentNumber = 0;
    }

private:
    // The records move to new blocks without the bytes of old ones, so that a file whose records
    // keep changing stays in proportion to what it holds. Seldom needed: kept apart from the storing
    // of every record.
    [[gnu::noinline]] void compact()
    {
        RecordBlocks kept;
        for (Place& place : places)
            place.data = kept.store(place.data, size_t(place.size) + place.keySize);
        blocks = std::move(kept);
    }
};

VirtualFile& listOf(WorkArea& area)
{
    if (!area.vfile)
        area.vfile = std::make_unique<VirtualFile>();
    return static_cast<VirtualFile&>(*area.vfile);
}

bool sorted(uint8_t order)
{
    return order == ASCENDING || order == DESCENDING;
}

void syncTable(WorkArea& area, const VirtualFile& file)
{
    area.table.recordCount = file.count();
    area.table.currentRecord = file.currentNumber;
    if (file.places.empty())
        area.table.eof = area.table.bof = true;
}

// Reports a record length beyond the buffer, apart from the size asked for every record stored.
[[gnu::cold, gnu::noinline]] size_t refuseRecordLength(const WorkArea& area, size_t size)
{
    SetError(266, "Record length " + std::to_string(size - kRecordLengthWord) + " beyond the buffer of " +
                      std::to_string(area.recordBufferSize) + " bytes. (" + area.alias + ") [PutDbfRecord]");
    return 0;
}

// The size of the record in the buffer: the whole buffer, or for variable-length records the
// length word and the bytes it counts. 0 after reporting a length beyond the buffer.
size_t bufferRecordSize(const WorkArea& area)
{
    if (!area.variableLength())
        return area.recordBufferSize;
    const uint8_t* word = area.recordBuffer;
    const size_t size = kRecordLengthWord + (size_t(word[0]) | size_t(word[1]) << 8);
    return size <= area.recordBufferSize ? size : refuseRecordLength(area, size);
}

void copyToBuffer(const uint8_t* data, size_t size, WorkArea& area)
{
    std::memcpy(area.recordBuffer, data, std::min<size_t>(size, area.recordBufferSize));
}

void load(VirtualFile& file, WorkArea& area, int32_t n)
{
    file.currentNumber = n;
    copyToBuffer(file.record(n), file.recordSize(n), area);
}

std::string keyOf(const VirtualFile& file)
{
    std::string key = file.keyMaker();
    if (key.size() > kVFileKeyCompared)
        key.resize(kVFileKeyCompared);
    return key;
}

// The key of every record, each loaded into the buffer in turn, and stored beside it; the buffer,
// where the record being placed may lie, holds what it held before afterwards. A key maker that
// fails leaves the file as it was.
void makeKeys(VirtualFile& file, WorkArea& area)
{
    file.pending.assign(area.recordBuffer, area.recordBuffer + area.recordBufferSize);
    struct RestoreBuffer {
        const std::vector<uint8_t>& saved;
        WorkArea& area;
        ~RestoreBuffer() { copyToBuffer(saved.data(), saved.size(), area); }
    } restore{file.pending, area};
    RecordBlocks keyed;
    std::vector<VirtualFile::Place> places = file.places;
    for (VirtualFile::Place& place : places) {
        copyToBuffer(place.data, place.size, area);
        const std::string key = keyOf(file);
        place.data = keyed.store(place.data, place.size, key);
        place.keySize = static_cast<uint32_t>(key.size());
    }
    file.blocks = std::move(keyed);
    file.places.swap(places);
    file.keysKnown = true;
}

// Links the record in sorted order; the record buffer holds the new record afterwards.
bool addSorted(VirtualFile& file, WorkArea& area, const uint8_t* data, size_t size, bool ascending)
{
    if (!file.keyMaker) {
        SetError(1100, area.alias + " is a \"Sorted\" virtual file with no keymaker function. [Append/InsertRec/PushRec]");
        return false;
    }
    const std::string k = keyOf(file);
    if (!file.keysKnown)
        makeKeys(file, area);
    const int32_t n =
        SortedPlace(file.count(), std::string_view(k), [&file](int32_t i) { return file.key(i); }, ascending);
    file.insertKeyedAt(n, data, size, k);
    file.currentNumber = n;
    return true;
}

// Adds the record as a new record in the file's order.
void addRecord(VirtualFile& file, WorkArea& area, const uint8_t* data, size_t size)
{
    area.table.eof = false;
    if (file.places.empty()) {
        file.append(data, size);
        return;
    }
    switch (area.vfileOrder) {
    case LIFO:
        file.insertAt(1, data, size);
        file.currentNumber = 1;
        break;
    case INSERTION:
        if (area.table.currentRecord <= 1) {
            file.insertAt(1, data, size);
            file.currentNumber = 1;
        } else if (area.table.currentRecord > file.count()) {
            // Past the end the new record follows the last one.
            file.append(data, size);
        } else {
            file.insertAt(area.table.currentRecord, data, size);
            file.currentNumber = area.table.currentRecord;
        }
        break;
    case ASCENDING:
    case DESCENDING:
        addSorted(file, area, data, size, area.vfileOrder == ASCENDING);
        break;
    default:
        file.append(data, size);
        break;
    }
}

void snipCurrent(VirtualFile& file)
{
    if (!file.hasCurrent())
        return;
    file.erase(file.currentNumber);
    // The record after the snipped one becomes current, or the last one when it was the last.
    if (file.currentNumber > file.count())
        file.currentNumber = file.count();
}

void putRecord(VirtualFile& file, WorkArea& area, int32_t n)
{
    const size_t size = bufferRecordSize(area);
    if (size == 0)
        return;
    const uint8_t* data = area.recordBuffer;
    file.numbersAtDecimals = false;
    if (n > file.count()) {
        addRecord(file, area, data, size);
        return;
    }
    if (!sorted(area.vfileOrder)) {
        file.currentNumber = n;
        if (file.recordSize(n) == size) {
            std::memcpy(file.record(n), data, size);
            file.keysKnown = false;
            return;
        }
        // A variable-length record of another length takes the old one's place in the list.
        file.replaceAt(n, file.store(data, size));
        return;
    }
    if (file.count() > 1 && !file.keyMaker) {
        SetError(1100, area.alias + " is a \"Sorted\" virtual file with no keymaker function. [Append/InsertRec/PushRec]");
        return;
    }
    file.currentNumber = n;
    snipCurrent(file);
    addRecord(file, area, data, size);
}

void markCurrent(VirtualFile& file, WorkArea& area, uint8_t flag)
{
    if (area.table.currentRecord < 1 || area.table.currentRecord > file.count())
        return;
    const int32_t n = area.table.currentRecord;
    file.currentNumber = n;
    // A variable-length record of no bytes has no flag to set.
    const size_t at = area.deletedFlagOffset();
    if (file.recordSize(n) <= at)
        return;
    file.record(n)[at] = flag;
    if (area.recordBufferSize > at)
        area.recordBuffer[at] = flag;
}

void packList(VirtualFile& file, size_t flagAt)
{
    std::vector<VirtualFile::Place> kept;
    kept.reserve(file.places.size());
    for (const VirtualFile::Place& place : file.places) {
        if (place.size > flagAt && place.data[flagAt] != 0)
            file.release(place);
        else
            kept.push_back(place);
    }
    file.places.swap(kept);
    file.currentNumber = file.places.empty() ? 0 : 1;
}

void handleRequest(WorkArea& area, VFileRequest request, int32_t record, int32_t)
{
    if (request == VFileRequest::Init) {
        area.vfile = std::make_unique<VirtualFile>();
        area.vfileMemoryKind = 1;
        area.table.recordCount = area.table.currentRecord = 0;
        area.table.eof = area.table.bof = true;
        return;
    }
    if (request == VFileRequest::Close) {
        area.vfile.reset();
        area.table.recordCount = area.table.currentRecord = 0;
        area.table.eof = area.table.bof = true;
        area.table.fields.clear();
        return;
    }
    VirtualFile& file = listOf(area);
    switch (request) {
    case VFileRequest::Read:
        load(file, area, record);
        break;
    case VFileRequest::Write:
        putRecord(file, area, record);
        break;
    case VFileRequest::Delete:
        markCurrent(file, area, 1);
        break;
    case VFileRequest::Recall:
        markCurrent(file, area, 0);
        break;
    case VFileRequest::Pack:
        packList(file, area.deletedFlagOffset());
        break;
    default:
        break;
    }
    syncTable(area, file);
}

// The current work area when it holds a virtual file; else nullptr after reporting 215 or 1100.
WorkArea* virtualArea(const std::string& routine)
{
    if (DatabaseInUse(routine))
        return nullptr;
    WorkArea* area = CurrentWorkArea();
    if (!area->isVirtual) {
        SetError(1100, area->alias + " is not a virtual file. [" + routine + "]");
        return nullptr;
    }
    return area;
}

std::string structureError(const std::string& detail, const WorkArea& area)
{
    return detail + " in VFile field list. Alias= " + area.alias + " [AddStru]";
}

} // namespace

void InstallVirtualFiles()
{
    TzVirtualFileServices().request = handleRequest;
}

void AddStru(const std::vector<DbfField>& descriptors)
{
    TzErrorCode = 0;
    WorkArea* area = virtualArea("AddStru");
    if (!area)
        return;
    if (descriptors.size() > kMaxFields) {
        SetError(211, structureError("Too many fields (" + std::to_string(descriptors.size()) + ")", *area));
        return;
    }
    std::vector<DbfField> fields;
    fields.reserve(descriptors.size());
    for (const DbfField& given : descriptors) {
        DbfField f = given;
        f.name = UpperText(TrimRightText(f.name)).substr(0, 10);
        f.type = CharUpper(f.type);
        switch (f.type) {
        case 'C':
        case 'F':
        case 'N':
            if (f.length == 0) {
                SetError(211, structureError("Invalid length, field name: \"" + f.name + "\"", *area));
                return;
            }
            break;
        case 'D':
            f.length = 8;
            break;
        case 'L':
            f.length = 1;
            break;
        case 'M':
            f.length = 10;
            break;
        default:
            SetError(211, structureError("Invalid type \"" + std::string(1, f.type) + "\"", *area));
            return;
        }
        if (f.type == 'M') {
            f.type = 'N';
            f.decimals = 0;
        }
        // Field access reaches a value through its offset: it must lie inside the record buffer.
        if (f.offset < 1 || f.offset + FieldBufferSize(f.type, f.length, f.decimals) > area->recordBufferSize) {
            SetError(211, structureError("Field \"" + f.name + "\" lies outside the record buffer", *area));
            return;
        }
        fields.push_back(std::move(f));
    }
    area->table.fields = std::move(fields);
}

void Set_VFileKey_To(KeyMaker keyMaker)
{
    TzErrorCode = 0;
    if (WorkArea* area = virtualArea("Set_VFileKey_To")) {
        VirtualFile& file = listOf(*area);
        file.keyMaker = std::move(keyMaker);
        file.keysKnown = false;
    }
}

void Set_VFileMode_To(LStatusType order)
{
    TzErrorCode = 0;
    WorkArea* area = virtualArea("Set_VFileMode_To");
    if (!area)
        return;
    if (area->table.recordCount >= 2 && sorted(order) && order != area->vfileOrder) {
        SetError(1100, "Cannot set a sort mode on a virtual file containing records. (" + area->alias +
                           ") [(Set_VFileMode_To) VFiles]");
        return;
    }
    area->vfileOrder = order;
}

void SnipRec()
{
    TzErrorCode = 0;
    WorkArea* area = virtualArea("SnipRec");
    if (!area)
        return;
    VirtualFile& file = listOf(*area);
    if (area->table.currentRecord < 1 || area->table.currentRecord > file.count())
        return;
    file.currentNumber = area->table.currentRecord;
    snipCurrent(file);
    syncTable(*area, file);
}

bool AppendsVFileRecordAlone(WorkArea& area)
{
    const auto& indexes = TzIndexServices();
    return area.isVirtual && area.exclusive && !area.filter && !(indexes.controls && indexes.controls(area));
}

void AppendVFileRecord(WorkArea& area)
{
    TzErrorCode = 0;
    VirtualFile& file = listOf(area);
    putRecord(file, area, area.table.recordCount + 1);
    syncTable(area, file);
    if (TzErrorCode == 0)
        area.table.eof = area.table.bof = false;
}

bool TakesVFileRecordsInPlace(WorkArea& area)
{
    return AppendsVFileRecordAlone(area) && area.vfileOrder == FIFO && !area.variableLength();
}

void ReserveVFileRecords(WorkArea& area, size_t count)
{
    VirtualFile& file = listOf(area);
    file.places.reserve(file.places.size() + count);
}

uint8_t* VFileRoom(WorkArea& area, size_t count)
{
    return listOf(area).room(count, area.recordBufferSize);
}

void TakeVFileRecords(WorkArea& area, uint8_t* room, std::span<const uint8_t> kept)
{
    VirtualFile& file = listOf(area);
    const size_t size = area.recordBufferSize;
    bool appended = false;
    for (size_t k = 0; k < kept.size(); ++k) {
        const VirtualFile::Place place{room + k * size, static_cast<uint32_t>(size), 0};
        if (kept[k] == 0) {
            file.release(place);
            continue;
        }
        file.appendPlace(place);
        appended = true;
    }
    if (!appended)
        return;
    TzErrorCode = 0;
    file.numbersAtDecimals = false;
    syncTable(area, file);
    area.table.eof = area.table.bof = false;
}

void ZapVFile()
{
    TzErrorCode = 0;
    WorkArea* area = virtualArea("ZapVFile");
    if (!area)
        return;
    VirtualFile& file = listOf(*area);
    file.clear();
    syncTable(*area, file);
}

void MarkVFileNumbersAtDecimals(WorkArea& area)
{
    if (area.isVirtual)
        listOf(area).numbersAtDecimals = true;
}

bool VFileNumbersAtDecimals(WorkArea& area)
{
    return area.isVirtual && area.vfile && listOf(area).numbersAtDecimals;
}

std::span<const VFileRecord> VFileRecords(WorkArea& area)
{
    if (!area.isVirtual || !area.vfile)
        return {};
    return listOf(area).places;
}

void SortVFile(LStatusType order)
{
    TzErrorCode = 0;
    WorkArea* area = virtualArea("SortVFile");
    if (!area)
        return;
    VirtualFile& file = listOf(*area);
    if (!file.keyMaker) {
        SetError(1100, area->alias + " has no KeyMaker.  Records cannot be sorted. [SortVFile]");
        return;
    }
    if (!sorted(order)) {
        SetError(220, "Sort mode not ASCENDING or DESCENDING for " + area->alias + " [(SortVFile) VFiles]");
        return;
    }
    // The records enter a new list one at a time, from the head of the old one, in key order;
    // the old list is replaced only when every record has found its place, so a key maker that
    // fails part-way leaves the file as it was.
    VirtualFile sortedFile;
    sortedFile.keyMaker = file.keyMaker;
    sortedFile.places.reserve(file.places.size());
    const uint8_t previousOrder = area->vfileOrder;
    area->vfileOrder = order;
    try {
        for (int32_t n = 1; n <= file.count(); ++n) {
            copyToBuffer(file.record(n), file.recordSize(n), *area);
            addRecord(sortedFile, *area, file.record(n), file.recordSize(n));
            if (TzErrorCode)
                break;
        }
    } catch (...) {
        area->vfileOrder = previousOrder;
        throw;
    }
    if (TzErrorCode) {
        area->vfileOrder = previousOrder;
        return;
    }
    file.blocks = std::move(sortedFile.blocks);
    file.places.swap(sortedFile.places);
    file.keysKnown = sortedFile.keysKnown;
    file.currentNumber = 0;
    if (!file.places.empty()) {
        load(file, *area, 1);
        area->table.eof = area->table.bof = false;
    }
    syncTable(*area, file);
}

} // namespace tz
