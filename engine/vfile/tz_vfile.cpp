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

namespace tz {

namespace {

// A record's bytes as they stand in the list (a copy of the record buffer, or for variable-length
// records the length word and the bytes it counts).
using Node = std::vector<uint8_t>;

// The list of one virtual work area. The records' bytes lie one after another in one block and a
// table of places gives them their order: reaching record n takes one step, and adding a record
// rarely asks for memory. The record count and current record number of the work area's table
// follow the list after every request.
struct VirtualFile : VirtualFileData {
    struct Place {
        size_t at = 0;
        size_t size = 0;
    };
    std::vector<uint8_t> bytes;
    std::vector<Place> places;
    // Bytes of the block no record uses any more (records replaced, snipped or packed away).
    size_t unused = 0;
    int32_t currentNumber = 0;
    KeyMaker keyMaker;
    // The record being placed in a sorted file, while the search loads others into the buffer.
    Node pending;

    int32_t count() const { return static_cast<int32_t>(places.size()); }
    bool hasCurrent() const { return currentNumber >= 1 && currentNumber <= count(); }
    uint8_t* record(int32_t n) { return bytes.data() + places[size_t(n - 1)].at; }
    size_t recordSize(int32_t n) const { return places[size_t(n - 1)].size; }

    // Copies the bytes into the block; `data` never points into it.
    Place store(const uint8_t* data, size_t size)
    {
        if (unused > kCompactFrom && unused * 2 > bytes.size())
            compact();
        const Place place{bytes.size(), size};
        bytes.insert(bytes.end(), data, data + size);
        return place;
    }
    void release(const Place& place) { unused += place.size; }
    void insertAt(int32_t n, const uint8_t* data, size_t size)
    {
        const Place place = store(data, size);
        places.insert(places.begin() + (n - 1), place);
    }
    void erase(int32_t n)
    {
        release(places[size_t(n - 1)]);
        places.erase(places.begin() + (n - 1));
    }
    void clear()
    {
        bytes.clear();
        places.clear();
        unused = 0;
        currentNumber = 0;
    }

private:
    // The block is rewritten without the unused bytes once they are the larger part of it, so
    // that a file whose records keep changing stays in proportion to what it holds.
    static constexpr size_t kCompactFrom = 1 << 16;
    void compact()
    {
        std::vector<uint8_t> kept;
        kept.reserve(bytes.size() - unused);
        for (Place& place : places) {
            const size_t at = kept.size();
            kept.insert(kept.end(), bytes.begin() + std::ptrdiff_t(place.at),
                        bytes.begin() + std::ptrdiff_t(place.at + place.size));
            place.at = at;
        }
        bytes.swap(kept);
        unused = 0;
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

// The size of the record in the buffer: the whole buffer, or for variable-length records the
// length word and the bytes it counts. 0 after reporting a length beyond the buffer.
size_t bufferRecordSize(const WorkArea& area)
{
    size_t size = area.recordBufferSize;
    if (area.variableLength()) {
        const uint8_t* word = area.recordBuffer;
        size = kRecordLengthWord + (size_t(word[0]) | size_t(word[1]) << 8);
        if (size > area.recordBufferSize) {
            SetError(266, "Record length " + std::to_string(size - kRecordLengthWord) + " beyond the buffer of " +
                              std::to_string(area.recordBufferSize) + " bytes. (" + area.alias + ") [PutDbfRecord]");
            return 0;
        }
    }
    return size;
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

// Where the search over records 1..count ends: the new record goes after that record.
int32_t searchPlace(VirtualFile& file, WorkArea& area, const std::string& k, bool ascending)
{
    int32_t lo = 1;
    int32_t hi = file.count();
    int32_t mid = (lo + hi) / 2;
    for (;;) {
        load(file, area, mid);
        const std::string m = keyOf(file);
        if (m == k)
            return mid;
        if (ascending ? m > k : m < k)
            hi = mid;
        else
            lo = mid;
        if (hi == lo + 1) {
            load(file, area, hi);
            const std::string h = keyOf(file);
            if (ascending)
                return k >= h ? hi : lo;
            return k > h ? lo : hi;
        }
        mid = lo + (hi - lo) / 2;
    }
}

// Links the record in sorted order; the record buffer holds the new record afterwards.
bool addSorted(VirtualFile& file, WorkArea& area, const uint8_t* data, size_t size, bool ascending)
{
    if (!file.keyMaker) {
        SetError(1100, area.alias + " is a \"Sorted\" virtual file with no keymaker function. [Append/InsertRec/PushRec]");
        return false;
    }
    // The search loads other records into the buffer, where the record may come from.
    file.pending.assign(data, data + size);
    struct RestoreBuffer {
        const Node& node;
        WorkArea& area;
        ~RestoreBuffer() { copyToBuffer(node.data(), node.size(), area); }
    } restore{file.pending, area};

    const std::string k = keyOf(file);
    load(file, area, 1);
    const std::string f = keyOf(file);
    if (ascending ? k <= f : k >= f) {
        file.insertAt(1, file.pending.data(), file.pending.size());
        file.currentNumber = 1;
        return true;
    }
    int32_t after = 1;
    if (file.count() > 1) {
        load(file, area, file.count());
        const std::string l = keyOf(file);
        after = (ascending ? k >= l : k <= l) ? file.count() : searchPlace(file, area, k, ascending);
    }
    file.insertAt(after + 1, file.pending.data(), file.pending.size());
    file.currentNumber = after + 1;
    return true;
}

// Adds the record as a new record in the file's order.
void addRecord(VirtualFile& file, WorkArea& area, const uint8_t* data, size_t size)
{
    area.table.eof = false;
    if (file.places.empty()) {
        file.insertAt(1, data, size);
        file.currentNumber = 1;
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
            file.insertAt(file.count() + 1, data, size);
            file.currentNumber = file.count();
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
        file.insertAt(file.count() + 1, data, size);
        file.currentNumber = file.count();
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
    if (n > file.count()) {
        addRecord(file, area, data, size);
        return;
    }
    if (!sorted(area.vfileOrder)) {
        file.currentNumber = n;
        VirtualFile::Place& place = file.places[size_t(n - 1)];
        if (place.size == size) {
            std::memcpy(file.record(n), data, size);
            return;
        }
        // A variable-length record of another length takes the old one's place in the list.
        const VirtualFile::Place stored = file.store(data, size);
        file.release(file.places[size_t(n - 1)]);
        file.places[size_t(n - 1)] = stored;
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
        if (place.size > flagAt && file.bytes[place.at + flagAt] != 0)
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
    if (WorkArea* area = virtualArea("Set_VFileKey_To"))
        listOf(*area).keyMaker = std::move(keyMaker);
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

void VisitVFileRecords(WorkArea& area, const std::function<bool(const uint8_t*, size_t)>& visit)
{
    if (!area.isVirtual || !area.vfile)
        return;
    VirtualFile& file = listOf(area);
    for (int32_t n = 1; n <= file.count(); ++n)
        if (!visit(file.record(n), file.recordSize(n)))
            return;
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
    sortedFile.bytes.reserve(file.bytes.size() - file.unused);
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
    file.bytes.swap(sortedFile.bytes);
    file.places.swap(sortedFile.places);
    file.unused = 0;
    file.currentNumber = 0;
    if (!file.places.empty()) {
        load(file, *area, 1);
        area->table.eof = area->table.bof = false;
    }
    syncTable(*area, file);
}

} // namespace tz
