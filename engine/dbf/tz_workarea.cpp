/*
 * Opens, selects and closes work areas, each pairing a table or virtual file with the typed buffer
 * of its current record. Use closes the current area, then parses the command and hands it to
 * useVirtual or useTable, which build a WorkArea and move it into the current slot. Slots own
 * their areas, and most routines act on the slot numbered by TzSlots.current, so an area must be
 * placed before such routines can work on it. Failures are reported through SetError and
 * TzErrorCode, and some code also handles exceptions.
 */
#include "engine/dbf/tz_workarea.h"

#include "engine/dbf/tz_common.h"
#include "engine/dbf/tz_date.h"
#include "engine/dbf/tz_error.h"
#include "engine/dbf/tz_lock.h"
#include "engine/dbf/tz_navigate.h"
#include "engine/dbf/tz_record.h"
#include "engine/dbf/tz_text.h"
#include "platform/core/dos_error.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <limits>

namespace tz {

// When set, it takes precedence over both the EXCLUSIVE keyword and TzOpenMode while useTable
// opens a file.
std::optional<OpenMode> TzOpenModeOverride;
WorkAreaSlots TzSlots;

namespace {

constexpr size_t kAliasLimit = 64;

// These are references into TzSlots, so a change made through either name is seen through the
// other.
auto& slots = TzSlots.areas;
uint8_t& currentArea = TzSlots.current;
// Carry the converters from UseWithConverters to useTable. Use clears them on every way out, so
// they apply to one opening only.
RecordConversion pendingRead = nullptr;
RecordConversion pendingWrite = nullptr;

std::string bufferText(const uint8_t* buffer)
{
    char text[32];
    std::snprintf(text, sizeof text, "%p", static_cast<const void*>(buffer));
    return text;
}

// Case-insensitive search for a keyword in a command whose case is kept.
size_t findKeyword(const std::string& command, const std::string& keyword)
{
    // The keyword must be given in capitals. UpperText keeps the length, so the position found is
    // valid in the command itself.
    return UpperText(command).find(keyword);
}

bool takeKeyword(std::string& command, const std::string& keyword)
{
    size_t at = findKeyword(command, keyword);
    if (at == std::string::npos)
        return false;
    // Removes the first occurrence only; the result lets useVirtual map each word it finds to a
    // setting.
    command.erase(at, keyword.size());
    return true;
}

// The alias after " ALIAS " (cut at its first blank, at most 64 characters); the command is cut
// before the keyword.
std::string takeAlias(std::string& command)
{
    size_t at = findKeyword(command, " ALIAS ");
    if (at == std::string::npos)
        return {};
    // 7 is the length of " ALIAS ". From "cust alias c1 " the alias is "C1" and the command left
    // is "cust".
    std::string alias = command.substr(at + 7, kAliasLimit);
    alias = alias.substr(0, alias.find(' '));
    command.erase(at);
    return UpperText(alias);
}

// The area in the except slot is skipped because useTable checks after placing the new area there,
// and it would otherwise clash with itself. Both open routines store aliases in capitals, so a
// plain comparison is enough.
bool aliasTaken(const std::string& alias, uint8_t except)
{
    for (uint8_t n = 1; n <= kCallerAreas; ++n)
        if (n != except && slots[n] && slots[n]->alias == alias)
            return true;
    return false;
}

void restorePendingConverters()
{
    pendingRead = nullptr;
    pendingWrite = nullptr;
}

// Opens a virtual file on the caller's buffer, which must outlive the area. A size of 0 means
// variable-length records, and capacity then gives the buffer length. All checks come before the
// buffer is cleared and the slot filled, so a refused command leaves both untouched.
void useVirtual(const std::string& original, std::string command, uint8_t* buffer, uint16_t size, uint32_t capacity)
{
    if (!TzVirtualFileServices().request) {
        SetError(1101, "[USE(" + original + "," + bufferText(buffer) + "," + std::to_string(size) + ")]");
        return;
    }
    if (!buffer) {
        SetError(220, "NIL buffer pointer [USE(" + original + ",Nil," + std::to_string(size) + ")]");
        return;
    }
    if (size == 0 && capacity <= kRecordLengthWord) {
        SetError(220, "Buffer too small for variable-length records [USE(" + original + "," + bufferText(buffer) +
                          ",0," + std::to_string(capacity) + ")]");
        return;
    }
    // The keywords come off before the name is read; what is left of the command in the end
    // becomes the file name.
    takeKeyword(command, " LINKED LIST");
    takeKeyword(command, " VIRTUAL FILE");
    std::string alias = takeAlias(command);
    if (alias.empty()) {
        std::string first = Trim(command);
        first = first.substr(0, first.find(' '));
        // Without an ALIAS the first word up to its first dot is used: "orders.tmp linked list"
        // gives "ORDERS".
        alias = UpperText(first.substr(0, first.find('.')).substr(0, kAliasLimit));
    }
    if (aliasTaken(alias, currentArea)) {
        SetError(220, "Alias name \"" + alias + "\" already in use." + " [USE]");
        return;
    }
    uint8_t memoryKind = 1;
    const std::pair<const char*, uint8_t> kinds[] = {
        {" TO EMS", 2}, {" TO EXT", 3}, {" TO XMS", 3}, {" TO HEAP", 1}, {" TO BIGGEST", 5}};
    // Each word found is removed, and the last match in table order wins, not the last in the
    // command. With none, the kind stays 1, the same as " TO HEAP".
    for (const auto& [word, kind] : kinds)
        if (takeKeyword(command, word))
            memoryKind = kind;
    uint8_t order = 0;
    const std::pair<const char*, uint8_t> orders[] = {
        {" FIFO", 0}, {" LIFO", 1}, {" INSERTION", 2}, {" ASCENDING", 3}, {" DESCENDING", 4}};
    for (const auto& [word, value] : orders)
        if (takeKeyword(command, word))
            order = value;

    // With variable-length records size is 0, so the whole capacity is cleared and recorded.
    const uint32_t bufferSize = size != 0 ? size : capacity;
    std::memset(buffer, 0, bufferSize);
    auto area = std::make_unique<WorkArea>();
    area->isVirtual = true;
    area->exclusive = true;
    area->alias = alias;
    area->recordBuffer = buffer;
    area->recordBufferSize = bufferSize;
    area->vfileMemoryKind = memoryKind;
    area->vfileOrder = order;
    area->table.isVirtual = true;
    area->table.recordLength = size;
    area->table.fileName = Trim(command);
    area->table.state = DbfOpen;
    // The pointer stays valid when the unique_ptr moves into the slot, since the WorkArea itself
    // does not move.
    area->table.area = area.get();
    WorkArea& placed = *area;
    slots[currentArea] = std::move(area);
    // Init is requested last, when the area is filled in and reachable through its slot.
    TzVirtualFileServices().request(placed, VFileRequest::Init, 0, 0);
}

void useTable(const std::string& original, std::string command, uint8_t* buffer, uint16_t size)
{
    // Buffer and size must be given together. With neither, the area allocates a buffer of its own
    // further down.
    if ((buffer && size == 0) || (!buffer && size != 0)) {
        SetError(220, "Buffer is NIL or size is zero, attempting to open " + original + " [USE]");
        return;
    }
    // Must run before takeAlias, which cuts off everything from " ALIAS " on; this way EXCLUSIVE
    // also counts when it is written after the alias.
    bool exclusive = RemoveKeyword(" EXCLUSIVE", command);
    // RemoveKeyword trimmed the command. The blank lets " ALIAS " match even at the very end,
    // where the empty alias then falls back to the file name.
    command += ' ';
    std::string alias = takeAlias(command);
    std::string fileName = FullFileName(Trim(command));
    if (alias.empty())
        alias = UpperText(SplitFileName(fileName).name.substr(0, kAliasLimit));
    fileName = DefaultExtension(fileName, "DBF");

    auto area = std::make_unique<WorkArea>();
    area->table.fileName = fileName;
    area->table.oemText = !TzAnsiTables;
    // OpenDbf is given no mode, so TzOpenMode is changed for this one call and put back on both
    // the normal and the exception path. The override wins, then EXCLUSIVE, then the default.
    const OpenMode defaultMode = TzOpenMode;
    TzOpenMode = TzOpenModeOverride.value_or(
        exclusive ? OpenMode{platform::FileAccess::ReadWrite, platform::FileShare::Exclusive} : defaultMode);
    try {
        OpenDbf(area->table);
    } catch (...) {
        TzOpenMode = defaultMode;
        throw;
    }
    TzOpenMode = defaultMode;
    // On failure the new area is destroyed on return and the slot stays empty, as Use left it.
    if (TzErrorCode != 0 || area->table.state == DbfClosed)
        return;

    area->alias = alias;
    area->exclusive = exclusive;
    area->table.area = area.get();
    const size_t needed = RecordBufferSize(area->table.fields);
    WorkArea& placed = *area;
    // From here on failures must go through CloseArea, which works on the current slot and
    // destroys the area; placed must not be used after that.
    slots[currentArea] = std::move(area);
    if (buffer) {
        // A caller's buffer must match the size computed from the fields exactly, as the record is
        // written there in typed form.
        if (needed != size) {
            CloseArea();
            SetError(266, "Database record/buffer size mismatch: " + original + " [USE()]" + "\n\r" +
                              "Record Size=" + std::to_string(needed) + ", Buffer Size=" + std::to_string(size));
            return;
        }
        placed.recordBuffer = buffer;
    } else {
        placed.ownedBuffer.assign(needed, 0);
        // recordBuffer points into the vector's storage, so ownedBuffer must not be resized while
        // the area is open.
        placed.recordBuffer = placed.ownedBuffer.data();
        placed.ownsBuffer = true;
    }
    placed.recordBufferSize = static_cast<uint32_t>(needed);
    if (aliasTaken(alias, currentArea)) {
        CloseArea();
        SetError(220, "Alias name \"" + alias + "\" already in use." + " [USE]");
        return;
    }
    // Set before GoTop, so that the converters are in place when the first record is read.
    placed.table.readConversion = pendingRead;
    placed.table.writeConversion = pendingWrite;
    if (placed.table.recordCount > 0) {
        GoTop();
    } else {
        std::memset(placed.recordBuffer, 0, placed.recordBufferSize);
        ClearRecord();
        // An empty table is at both ends at once and has no current record, which record number 0
        // expresses.
        placed.table.eof = placed.table.bof = true;
        placed.table.currentRecord = 0;
    }
    placed.swapBuffer.assign(placed.recordBufferSize, 0);
    if (placed.table.memo && TzMemoServices().open) {
        if (uint16_t code = TzMemoServices().open(placed, StripExtension(placed.table.fileName))) {
            // Size and file name are copied first: CloseArea destroys the area that placed refers
            // to, and closing may touch the shared error state.
            const uint32_t bufferSize = placed.recordBufferSize;
            const std::string memoFile = TzErrorFile;
            CloseArea();
            SetFileError(code, memoFile, "Problem with memo [USE(" + original + "," + bufferText(buffer) + "," +
                               std::to_string(bufferSize) + ")]");
        }
    }
}

} // namespace

// Makes area n current. 0 picks the lowest free one: with 1 and 2 in use, area 3. On an error the
// current area stays as it was.
void Select(uint8_t n)
{
    TzErrorCode = 0;
    if (n >= 1 && n <= kCallerAreas) {
        currentArea = n;
        return;
    }
    if (n == 0) {
        for (uint8_t k = 1; k <= kCallerAreas; ++k) {
            if (!slots[k]) {
                currentArea = k;
                return;
            }
        }
        SetError(220, "No free workarea available [Select(0)]");
        return;
    }
    SetError(220, "Invalid workarea selected = [Select(" + std::to_string(n) + ")]");
}

bool ReportNoDatabaseInUse(std::string_view routine)
{
    SetError(215, "No database in use [" + std::string(routine) + "]  WorkArea = " + std::to_string(currentArea));
    // The result is always true, so a caller can report the error and act on it in one expression.
    return true;
}

void Use(const std::string& command, uint8_t* buffer, uint16_t size, uint32_t capacity)
{
    TzErrorCode = 0;
    // The current area is closed before the command is looked at, so an empty command simply
    // closes it, and a failed opening does not bring the old table back.
    CloseArea();
    std::string trimmed = Trim(command);
    if (trimmed.empty()) {
        restorePendingConverters();
        return;
    }
    trimmed += ' ';
    const std::string upper = UpperText(trimmed);
    try {
        if (upper.find("LINKED LIST") != std::string::npos || upper.find("VIRTUAL FILE") != std::string::npos)
            useVirtual(command, trimmed, buffer, size, capacity);
        else
            useTable(command, trimmed, buffer, size);
    } catch (...) {
        // Without this, the next plain Use would pick up the converters of the failed one.
        restorePendingConverters();
        throw;
    }
    restorePendingConverters();
}

void UseWithConverters(const std::string& command, uint8_t* buffer, uint16_t size, RecordConversion readRoutine,
                       RecordConversion writeRoutine)
{
    pendingRead = readRoutine;
    pendingWrite = writeRoutine;
    Use(command, buffer, size);
}

// Closes the current area, or does nothing when the slot is empty. Indexes, locks and memo are
// released while the table is still open and the area still in its slot, because several of these
// steps find it through the current area.
void CloseArea()
{
    WorkArea* area = CurrentWorkArea();
    if (!area)
        return;
    auto& indexes = TzIndexServices();
    if (indexes.controls && indexes.closeIndexes && indexes.controls(*area))
        indexes.closeIndexes(*area);
    RefreshRecCount();
    Unlock();
    area->swapBuffer.clear();
    if (area->table.memo && TzMemoServices().close)
        TzMemoServices().close(*area);
    area->filter.reset();
    // The slot is emptied whatever the close reports.
    std::unique_ptr<WorkArea> closing = std::move(slots[currentArea]);
    CloseDbf(closing->table);
}

void CloseAll()
{
    TzErrorCode = 0;
    for (uint8_t n = 1; n <= kCallerAreas; ++n) {
        Select(n);
        CloseArea();
    }
    // Area 1 is always current afterwards, whichever was selected before.
    Select(1);
}

std::string AliasName()
{
    WorkArea* area = CurrentWorkArea();
    return area ? area->alias : std::string();
}

std::string AreaFileName()
{
    WorkArea* area = CurrentWorkArea();
    return area ? area->table.fileName : std::string();
}

int32_t RecCount()
{
    // A true result means that no area is open, despite the name, so CurrentWorkArea can be used
    // without a null check after this line. RecNo and RecSize do the same.
    if (DatabaseInUse("RecCount"))
        return 0;
    RefreshRecCount();
    return CurrentWorkArea()->table.recordCount;
}

int32_t RecNo()
{
    if (DatabaseInUse("RecNo"))
        return 0;
    return CurrentWorkArea()->table.currentRecord;
}

uint16_t RecSize()
{
    if (DatabaseInUse("RecSize"))
        return 0;
    return CurrentWorkArea()->table.recordLength;
}

void RefreshRecCount()
{
    if (WorkArea* area = CurrentWorkArea())
        RefreshRecCount(*area);
}

// Works out the count from the file size, since other users may have appended records to a shared
// table. Exclusive and virtual areas keep the count they hold.
void RefreshRecCount(WorkArea& area)
{
    if (area.exclusive || area.isVirtual || !area.table.file.isOpen())
        return;
    uint64_t size = 0;
    // A size below the header length would wrap around in the unsigned subtraction, and a record
    // length of 0 would divide by zero; the old count is kept in both cases.
    if (area.table.file.size(size) != 0 || size < area.table.headerLength || area.table.recordLength == 0)
        return;
    // The division drops an incomplete tail: header 97, record length 20 and size 498 give 401 /
    // 20 = 20 records.
    area.table.recordCount = static_cast<int32_t>(std::min<uint64_t>(
        (size - area.table.headerLength) / area.table.recordLength, std::numeric_limits<int32_t>::max()));
}

uint16_t SwitchExclusive(bool on)
{
    WorkArea* area = CurrentWorkArea();
    if (!area)
        return platform::DosInvalidHandle;
    // Only exclusive use that was gained through this routine can be changed here; an area opened
    // with EXCLUSIVE keeps it until it is closed.
    if (area->exclusive && !area->exclusiveBySwitch)
        return platform::DosAccessDenied;
    if (area->isVirtual)
        return 0;
    if (uint16_t err = area->table.file.changeShare(on ? platform::FileShare::Exclusive
                                                       : platform::FileShare::DenyNone))
        return err;
    // The flags change only after the file's share mode has, because RefreshRecCount trusts
    // exclusive to decide whether others can append.
    area->exclusiveBySwitch = on;
    area->exclusive = on;
    return 0;
}

bool IndexControls()
{
    WorkArea* area = CurrentWorkArea();
    return area && IndexControls(*area);
}

bool IsWhileOn()
{
    DatabaseInUse("IsWhileOn");
    return false;
}

bool InWhileScope()
{
    return true;
}

void ReadRecord(WorkArea& area, int32_t n)
{
    GetDbfRecord(area.table, n);
    // The raw record is converted only after a successful read, and never for virtual areas.
    if (TzErrorCode == 0 && !area.isVirtual)
        RawToRecordBuffer(area.table, area.recordBuffer);
}

void ReadRecords(WorkArea& area, int32_t first, int32_t last, const std::function<void()>& visit)
{
    // Each record is converted before visit runs, and all share one buffer, so a visitor must copy
    // whatever it wants to keep.
    GetDbfRecords(area.table, first, last, [&] {
        RawToRecordBuffer(area.table, area.recordBuffer);
        visit();
    });
}

void StartEngine()
{
    TzOpenMode = OpenMode{};
    TzOpenModeOverride.reset();
    for (auto& slot : slots)
        slot.reset();
    ClearServiceTables();
    DateStyleFromLanguage();
    // Places the epoch 70 years back: a start in 2030 gives 1960.
    TzEpochYear = static_cast<uint16_t>(LocalDate().year - 70);
    currentArea = 1;
}

void StopEngine()
{
    try {
        for (uint8_t n : {uint8_t(34), uint8_t(35)}) {
            // Set directly, because Select accepts only 0 and the numbers up to kCallerAreas.
            currentArea = n;
            CloseArea();
        }
        CloseAll();
    } catch (const ETzError&) {
        // CloseAll selects area 1 when it completes; after an engine error that has to be done
        // here. Exceptions of other types pass on to the caller.
        currentArea = 1;
    }
}

} // namespace tz
