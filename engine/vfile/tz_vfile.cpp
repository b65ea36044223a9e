#include "engine/vfile/tz_vfile.h"

#include "engine/dbf/tz_error.h"
#include "engine/dbf/tz_hooks.h"
#include "engine/dbf/tz_record_layout.h"
#include "engine/dbf/tz_text.h"
#include "engine/dbf/tz_workarea.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <list>
#include <memory>

namespace tz {

namespace {

using Node = std::vector<uint8_t>;
using NodeList = std::list<Node>;

// The list of one virtual work area. The record count and current record number of the work
// area's table follow the list after every request.
struct VirtualFile : VirtualFileData {
    NodeList nodes;
    NodeList::iterator current = nodes.end();
    int32_t currentNumber = 0;
    KeyMaker keyMaker;

    int32_t count() const { return static_cast<int32_t>(nodes.size()); }
    bool hasCurrent() const { return current != nodes.end(); }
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
    if (file.nodes.empty())
        area.table.eof = area.table.bof = true;
}

// Moves the current node to record n (1..count) along the shortest of the four routes.
void walkTo(VirtualFile& file, int32_t n)
{
    const int32_t count = file.count();
    const int32_t fromFirst = n - 1;
    const int32_t fromLast = count - n;
    const int32_t fromCurrent = file.hasCurrent() ? std::abs(n - file.currentNumber) : count + 1;
    if (fromFirst < fromCurrent && fromFirst < fromLast) {
        file.current = std::next(file.nodes.begin(), fromFirst);
    } else if (fromLast < fromCurrent && fromLast <= fromFirst) {
        file.current = std::prev(file.nodes.end(), fromLast + 1);
    } else {
        file.current = std::next(file.current, n - file.currentNumber);
    }
    file.currentNumber = n;
}

// The record in the buffer as a node: the whole buffer, or for variable-length records the length
// word and the bytes it counts. False after reporting a length beyond the buffer.
bool nodeOfBuffer(const WorkArea& area, Node& node)
{
    size_t size = area.recordBufferSize;
    if (area.variableLength()) {
        const uint8_t* word = area.recordBuffer;
        size = kRecordLengthWord + (size_t(word[0]) | size_t(word[1]) << 8);
        if (size > area.recordBufferSize) {
            SetError(266, "Record length " + std::to_string(size - kRecordLengthWord) + " beyond the buffer of " +
                              std::to_string(area.recordBufferSize) + " bytes. (" + area.alias + ") [PutDbfRecord]");
            return false;
        }
    }
    node.assign(area.recordBuffer, area.recordBuffer + size);
    return true;
}

void copyToBuffer(const Node& node, WorkArea& area)
{
    std::memcpy(area.recordBuffer, node.data(), std::min<size_t>(node.size(), area.recordBufferSize));
}

void load(VirtualFile& file, WorkArea& area, int32_t n)
{
    walkTo(file, n);
    copyToBuffer(*file.current, area);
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
bool addSorted(VirtualFile& file, WorkArea& area, Node node, bool ascending)
{
    if (!file.keyMaker) {
        SetError(1100, area.alias + " is a \"Sorted\" virtual file with no keymaker function. [Append/InsertRec/PushRec]");
        return false;
    }
    struct RestoreBuffer {
        const Node& node;
        WorkArea& area;
        ~RestoreBuffer() { copyToBuffer(node, area); }
    } restore{node, area};

    const std::string k = keyOf(file);
    load(file, area, 1);
    const std::string f = keyOf(file);
    if (ascending ? k <= f : k >= f) {
        file.current = file.nodes.insert(file.nodes.begin(), node);
        file.currentNumber = 1;
        return true;
    }
    int32_t after = 1;
    if (file.count() > 1) {
        load(file, area, file.count());
        const std::string l = keyOf(file);
        after = (ascending ? k >= l : k <= l) ? file.count() : searchPlace(file, area, k, ascending);
    }
    walkTo(file, after);
    file.current = file.nodes.insert(std::next(file.current), node);
    file.currentNumber = after + 1;
    return true;
}

// Adds the record as a new record in the file's order.
void addRecord(VirtualFile& file, WorkArea& area, Node node)
{
    area.table.eof = false;
    if (file.nodes.empty()) {
        file.current = file.nodes.insert(file.nodes.end(), std::move(node));
        file.currentNumber = 1;
        return;
    }
    switch (area.vfileOrder) {
    case LIFO:
        file.current = file.nodes.insert(file.nodes.begin(), std::move(node));
        file.currentNumber = 1;
        break;
    case INSERTION:
        if (area.table.currentRecord <= 1) {
            file.current = file.nodes.insert(file.nodes.begin(), std::move(node));
            file.currentNumber = 1;
        } else if (area.table.currentRecord > file.count()) {
            // Past the end the new record follows the last one.
            file.current = file.nodes.insert(file.nodes.end(), std::move(node));
            file.currentNumber = file.count();
        } else {
            walkTo(file, area.table.currentRecord);
            file.current = file.nodes.insert(file.current, std::move(node));
        }
        break;
    case ASCENDING:
    case DESCENDING:
        addSorted(file, area, std::move(node), area.vfileOrder == ASCENDING);
        break;
    default:
        file.current = file.nodes.insert(file.nodes.end(), std::move(node));
        file.currentNumber = file.count();
        break;
    }
}

void snipCurrent(VirtualFile& file)
{
    if (!file.hasCurrent())
        return;
    file.current = file.nodes.erase(file.current);
    if (file.current == file.nodes.end()) {
        if (file.nodes.empty()) {
            file.currentNumber = 0;
        } else {
            file.current = std::prev(file.nodes.end());
            file.currentNumber = file.count();
        }
    }
}

void putRecord(VirtualFile& file, WorkArea& area, int32_t n)
{
    Node node;
    if (!nodeOfBuffer(area, node))
        return;
    if (n > file.count()) {
        addRecord(file, area, std::move(node));
        return;
    }
    if (!sorted(area.vfileOrder)) {
        walkTo(file, n);
        // A variable-length record of another length takes the old one's place in the list.
        *file.current = std::move(node);
        return;
    }
    if (file.count() > 1 && !file.keyMaker) {
        SetError(1100, area.alias + " is a \"Sorted\" virtual file with no keymaker function. [Append/InsertRec/PushRec]");
        return;
    }
    walkTo(file, n);
    snipCurrent(file);
    addRecord(file, area, std::move(node));
}

void markCurrent(VirtualFile& file, WorkArea& area, uint8_t flag)
{
    if (area.table.currentRecord < 1 || area.table.currentRecord > file.count())
        return;
    walkTo(file, area.table.currentRecord);
    // A variable-length record of no bytes has no flag to set.
    const size_t at = area.deletedFlagOffset();
    if (file.current->size() <= at)
        return;
    (*file.current)[at] = flag;
    if (area.recordBufferSize > at)
        area.recordBuffer[at] = flag;
}

void packList(VirtualFile& file, size_t flagAt)
{
    file.nodes.remove_if([flagAt](const Node& node) { return node.size() > flagAt && node[flagAt] != 0; });
    file.current = file.nodes.begin();
    file.currentNumber = file.nodes.empty() ? 0 : 1;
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
    walkTo(file, area->table.currentRecord);
    snipCurrent(file);
    syncTable(*area, file);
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
    const uint8_t previousOrder = area->vfileOrder;
    area->vfileOrder = order;
    try {
        for (const Node& node : file.nodes) {
            copyToBuffer(node, *area);
            addRecord(sortedFile, *area, node);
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
    file.nodes.swap(sortedFile.nodes);
    file.current = file.nodes.end();
    file.currentNumber = 0;
    if (!file.nodes.empty()) {
        load(file, *area, 1);
        area->table.eof = area->table.bof = false;
    }
    syncTable(*area, file);
}

} // namespace tz
