/*
 * Opens a table file in the engine together with its listed indexes, and makes the record changes
 * that need a lock. OpenTable hands over to OpenIndexes, which checks or rebuilds the indexes one
 * by one before opening them in their order. Appends, deletes, restores and posts all pass through
 * LockedEdit, which selects the work area, takes the lock and gives it back. Searches and index
 * changes move the engine's position, so the dataset's rows are brought in step afterwards. The
 * engine's error code, open mode and error handling are shared state, which is why they are saved
 * and put back around many calls.
 */
#include "engine/dataset/tz_dbf_dataset.h"

#include "engine/dataset/tz_blob_stream.h"
#include "engine/dataset/tz_dataset_messages.h"
#include "engine/dbf/tz_common.h"
#include "engine/dbf/tz_error.h"
#include "engine/dbf/tz_files.h"
#include "engine/dbf/tz_lock.h"
#include "engine/dbf/tz_record.h"
#include "engine/dbf/tz_text.h"
#include "engine/dbf/tz_workarea.h"
#include "engine/index/tz_index_build.h"
#include "engine/index/tz_index_make.h"
#include "engine/index/tz_index_open.h"
#include "engine/index/tz_index_search.h"
#include "engine/index/tz_index_semaphore.h"
#include "engine/index/tz_index_state.h"
#include "platform/core/file_paths.h"
#include "platform/core/format_float.h"
#include "platform/core/shared_file.h"

#include <optional>

namespace tz {

namespace {

constexpr size_t kKeyLimit = 100;
constexpr int kIndexProgressSteps = 100;

bool rebuildable(uint16_t code)
{
    // After one of these codes OpenIndexes makes the index anew instead of failing. It also sets
    // code 2 itself to ask for a rebuild.
    return code == 2 || code == 222 || code == 223;
}

// Whether another process holds the semaphore file; one that nobody holds is erased.
bool semaphoreHeldElsewhere()
{
    const std::string name = SemaphoreFileName();
    if (name.empty() || !FileExists(name))
        return false;
    // An exclusive open succeeds only while nobody else has the file open; a failure of any other
    // cause counts as held too.
    platform::SharedFile probe;
    if (probe.open(name, platform::FileAccess::ReadWrite, platform::FileShare::Exclusive) != 0)
        return true;
    probe.close();
    const bool saved = SetAutoHandling(false);
    EraseFiles(name);
    SetAutoHandling(saved);
    // A file that is still there after the erasing, perhaps because another process took it
    // meanwhile, counts as held.
    return FileExists(name);
}

// Whether the semaphore of another process could change how the indexes are opened: only indexes
// that would be checked or rebuilt are, and only on a table others may have open too. Looking for
// the file costs a look through the whole folder when it is not there, as it nearly never is.
bool mayFindSemaphoreHeld(const std::vector<TIndexItem>& items, TCreateIndexType mode)
{
    const WorkArea* area = CurrentWorkArea();
    return !items.empty() && (mode == ciAlways || mode == ciVerifyHeader) && area && !area->exclusive;
}

std::string indexPathOf(const std::string& file)
{
    std::string name = file;
    TakeIndexOptions(name);
    return IndexPathOf(name);
}

} // namespace

// Splits a line at its first two commas into order, file and key expression, so later commas stay
// in the expression: "2, a.idx, STR(N,5)" gives order 2, file "a.idx" and expression "STR(N,5)". A
// line without a comma is a file name alone; it keeps the item's default order, as does a line
// that begins with a comma.
TIndexItem ParseIndexLine(const std::string& line)
{
    TIndexItem item;
    const size_t first = line.find(',');
    if (first != std::string::npos && first >= 1)
        item.order = static_cast<int>(platform::StrToInt64(Trim(line.substr(0, first))));
    const size_t start = first == std::string::npos ? 0 : first + 1;
    const size_t second = line.find(',', start);
    item.file = Trim(line.substr(start, second == std::string::npos ? std::string::npos : second - start));
    if (second != std::string::npos)
        item.expression = Trim(line.substr(second + 1)).substr(0, kKeyLimit);
    return item;
}

bool TTzFileDataSet::OpenTable(const std::string& fileName)
{
    if (CreateIfNotFound && !FileExists(fileName) && !CreateTable(DbfFields, fileName, false, Name())) {
        // A full disk or a folder that cannot be written is the cause the user must read, not the
        // open error that would follow it.
        if (IsExpectedFault(TzErrorCode))
            throw ETzError(ErrorText(TzErrorCode) + "\r\n" + TzErrorMsg, TzErrorCode, fileName);
        ShowDataSetMessage(DataSetText(kMsgCouldNotCreate, fileName));
    }
    std::string command = fileName;
    if (exclusive_)
        command += " EXCLUSIVE";
    if (!Trim(Name()).empty())
        command += " ALIAS " + Trim(Name());

    // Both settings belong to the whole engine, not to this dataset, so their former values are
    // put back whether Use returns or throws.
    const bool savedFix = TzAutoFixCount;
    const std::optional<OpenMode> savedMode = TzOpenModeOverride;
    TzAutoFixCount = AutoFixRecCount;
    if (ReadOnly)
        TzOpenModeOverride = OpenMode{platform::FileAccess::ReadOnly,
                                      exclusive_ ? platform::FileShare::Exclusive : platform::FileShare::DenyNone};
    try {
        Use(command);
    } catch (...) {
        TzAutoFixCount = savedFix;
        TzOpenModeOverride = savedMode;
        throw;
    }
    TzAutoFixCount = savedFix;
    TzOpenModeOverride = savedMode;
    // An error code left by Use makes the result false before any index is touched.
    return TzErrorCode == 0 && OpenIndexes();
}

bool TTzFileDataSet::IndexIsCurrent(const TIndexItem& item)
{
    const std::string path = indexPathOf(item.file);
    if (!FileExists(path))
        return false;
    IndexInformation info;
    IndexInfo(path, info);
    // An index that cannot be read counts as not current. OpenIndexes then replaces the code left
    // here with 2, which leads to a rebuild.
    if (TzErrorCode != 0)
        return false;
    // An index of another table with an equal count is not this table's index.
    return info.RecordCount == tz::RecCount() && platform::sameNameIgnoringCase(Trim(info.TableName), AnchorTableName());
}

void TTzFileDataSet::RebuildIndex(const TIndexItem& item)
{
    // Clears the code that called for the rebuild. When OnBeforeMakeIndex refuses, OpenIndexes
    // therefore sees no failure from here and goes on to open the file as it is.
    TzErrorCode = 0;
    bool canMake = true;
    const uint8_t tableArea = tz::CurrentArea();
    if (OnBeforeMakeIndex)
        OnBeforeMakeIndex(item.file, canMake);
    // The handler may have selected another work area, and the index must be made from this table.
    tz::Select(tableArea);
    if (!canMake)
        return;
    {
        // The window lives in this block alone, so it is gone before OnAfterMakeIndex runs.
        std::optional<TTzProgress100> progress;
        if (ShowProgress) {
            progress.emplace("Indexing " + platform::displayPath(item.file) + "...");
            // The callback refers to the local progress window, so it has to be taken away before
            // the block ends, also when making the index throws.
            SetIndexProgress([&progress] { progress->Step(); }, kIndexProgressSteps);
        }
        try {
            MakeIndexFromExpression(item.expression, item.file);
        } catch (...) {
            SetIndexProgress(nullptr, 0);
            throw;
        }
        SetIndexProgress(nullptr, 0);
    }
    // The handler may call the engine and change its error state, so the outcome of the making is
    // kept across the event and put back for OpenIndexes to judge.
    const uint16_t code = TzErrorCode;
    const std::string message = TzErrorMsg;
    if (OnAfterMakeIndex)
        OnAfterMakeIndex(item.file);
    tz::Select(tableArea);
    TzErrorCode = code;
    TzErrorMsg = message;
    // The new index is opened as the first one, which lets a lone index stay open afterwards.
    if (code == 0)
        Set_Index_ToLFN(item.file, 1);
}

namespace {

// Opens the indexes each in its order; false, the engine's error set, at the first that fails.
bool openInTheirOrder(const std::vector<TIndexItem>& items)
{
    for (const TIndexItem& item : items) {
        // The order is passed on as a uint8_t, so the range is checked before the cast: 256 would
        // become 0.
        if (item.order < 1 || item.order > 255) {
            SetError(220, "Index Order parameter out of range [SetIndexTo(<>," + platform::displayPath(item.file) + ","
                              + std::to_string(item.order) + ")]");
            return false;
        }
        Set_Index_ToLFN(item.file, static_cast<uint8_t>(item.order));
        if (TzErrorCode != 0)
            return false;
    }
    return true;
}

} // namespace

// Ends in an exception every time; the bool result just lets OpenIndexes write the call as a
// return. The error is copied first, because closing the indexes may overwrite the engine's error
// state.
bool TTzFileDataSet::FailIndexes(bool handling)
{
    const uint16_t code = TzErrorCode;
    const std::string message = TzErrorMsg;
    const std::string file = TzErrorFile;
    CloseIndexes();
    SetAutoHandling(handling);
    throw ETzError(ErrorText(code) + "\r\n" + message, code, file);
}

bool TTzFileDataSet::OpenIndexes()
{
    // The loop judges TzErrorCode itself, since a code such as 2 calls for a rebuild and not for a
    // failure; automatic handling is therefore off until the end.
    const bool handling = SetAutoHandling(false);
    try {
        std::vector<TIndexItem> items;
        for (const std::string& line : IndexList)
            items.push_back(ParseIndexLine(line));
        TCreateIndexType mode = CreateIndex;
        // While the semaphore is held elsewhere, existing indexes are opened as they stand, and an
        // index is made only if its opening fails with a rebuildable code.
        if (mayFindSemaphoreHeld(items, mode) && semaphoreHeldElsewhere())
            mode = ciNotFound;
        TzErrorCode = 0;

        // A lone index, first in order, stays open from its check or its rebuilding: opening it in
        // its order would close and open the very same file again.
        bool keptOpen = false;
        for (const TIndexItem& item : items) {
            switch (mode) {
            case ciNotFound:
            case ciNever:
                Set_Index_ToLFN(item.file, 1);
                break;
            case ciAlways:
                // No opening is tried; the code is set by hand so that the test below rebuilds the
                // index.
                TzErrorCode = 2;
                break;
            case ciVerifyHeader:
                if (IndexIsCurrent(item))
                    Set_Index_ToLFN(item.file, 1);
                else
                    TzErrorCode = 2;
                break;
            }
            // This is where ciNever parts from ciNotFound: a missing index fails the opening
            // instead of being made.
            if (mode != ciNever && rebuildable(TzErrorCode))
                RebuildIndex(item);
            if (TzErrorCode != 0)
                return FailIndexes(handling);
            // Two items, or a lone one with order 2, are closed again here and opened by
            // openInTheirOrder below.
            keptOpen = items.size() == 1 && item.order == 1 && tz::SlotIndex(1) != nullptr;
            if (!keptOpen)
                CloseIndexes();
        }
        // An empty list skips the loop and gives openInTheirOrder nothing to do, so the table
        // opens without indexes.
        if (!keptOpen && !openInTheirOrder(items))
            return FailIndexes(handling);
        sizeIndexCache();
    } catch (...) {
        // After FailIndexes this sets the same value a second time, which changes nothing; other
        // exceptions depend on it.
        SetAutoHandling(handling);
        throw;
    }
    SetAutoHandling(handling);
    return true;
}

// Only a cache the engine chose to keep is resized: with other processes sharing the table,
// nodes are always read from the file. Where it keeps one, the index writes wait in memory as
// well, as many as the cache holds nodes.
void TTzFileDataSet::sizeIndexCache()
{
    // An IndexCacheSize of 0 leaves the engine's own cache size alone.
    if (IndexCacheSize > 0 && IndexCacheBytes() > 0) {
        SetIndexCache(IndexCacheSize);
        HoldIndexWrites(IndexCacheSize);
    }
}

// The edit is called where it is made: a table filled record after record takes this for each.
template <class Change>
void TTzFileDataSet::LockedEdit(std::string_view routine, const char* label, bool appendLock,
                                const TTzLockFailedEvent& event, const Change& edit)
{
    // On a dataset that cannot be modified the edit is skipped silently: no lock, no event and no
    // error.
    if (!GetCanModify())
        return;
    SelectWorkArea(routine);
    for (;;) {
        if (appendLock ? ALock() : RLock()) {
            try {
                edit();
            } catch (...) {
                // The lock must not outlive a failed edit, or other users of the table would stay
                // shut out.
                Unlock();
                throw;
            }
            Unlock();
            return;
        }
        // Starts as false in each round, so a handler has to ask for every further try; without a
        // handler the first refused lock raises the error.
        bool retry = false;
        if (event)
            event(*this, retry);
        // An edit whose lock cannot be had is not made, and the caller learns it: the dataset
        // stays in its edit or insert state.
        if (!retry)
            RaiseTzError(DataSetText(kMsgLockFailed, label));
        // The handler may have left another work area selected, and the next lock must be taken on
        // this table.
        SelectWorkArea(routine);
    }
}

void TTzFileDataSet::AppendWithLock()
{
    LockedEdit("s_AppendWithLock", "Insert", true, OnALockFailedOnInsert, [] { tz::Append(); });
}

void TTzFileDataSet::AppendBlankingWithLock(const std::vector<uint8_t>& blank)
{
    LockedEdit("s_AppendWithLock", "Insert", true, OnALockFailedOnInsert, [&blank] { tz::AppendBlanking(blank); });
}

bool TTzFileDataSet::HoldsRunRecords()
{
    // TakesRawRecords is given no work area, so this dataset's must be the current one when it is
    // asked.
    SelectWorkArea("s_AppendWithLock");
    return tz::TakesRawRecords();
}

void TTzFileDataSet::AppendHeld(uint8_t* records, int32_t count, bool sharedOnly)
{
    // One append lock covers all the records of the call, instead of one for each.
    LockedEdit("s_AppendWithLock", "Insert", true, OnALockFailedOnInsert,
               [=] { tz::AppendRawRecords(records, count, sharedOnly); });
}

void TTzFileDataSet::DeleteWithLock()
{
    LockedEdit("s_DeleteWithLock", "Delete", false, OnRLockFailedOnDelete, [] { DeleteRec(); });
}

void TTzFileDataSet::RestoreWithLock()
{
    LockedEdit("s_RestoreWithLock", "Restore", false, OnRLockFailedOnRestore, [] { RecallRec(); });
}

void TTzFileDataSet::ReplaceWithLock()
{
    LockedEdit("s_ReplaceWithLock", "Post", false, OnRLockFailedOnPost, [] { Replace(); });
}

bool TTzFileDataSet::Find(const std::string& key)
{
    SelectWorkArea("Find");
    // The key is cut to 100 characters, the same limit ParseIndexLine sets for a key expression.
    const bool found = tz::Find(key.substr(0, kKeyLimit));
    // A miss moves the rows to the last record, so a caller who needs the former position must
    // save it before searching.
    if (found)
        ResyncFromEngine();
    else
        Last();
    return found;
}

bool TTzFileDataSet::FindExact(const std::string& key)
{
    // ExactOn hands back the former state, so exact matching is switched off afterwards only if it
    // was off before, on failure too.
    const bool wasOn = ExactOn();
    bool found = false;
    try {
        found = Find(key);
    } catch (...) {
        if (!wasOn)
            ExactOff();
        throw;
    }
    if (!wasOn)
        ExactOff();
    return found;
}

bool TTzFileDataSet::KeyIsIndexKey(const std::string& keyFields)
{
    SelectWorkArea("Locate");
    // Without a controlling index there is no key to compare, and Locate scans the records.
    if (!IndexControls())
        return false;
    IndexInformation info;
    const bool handling = SetAutoHandling(false);
    IndexInfo(IndexFileName(1), info);
    SetAutoHandling(handling);
    // The expression must be the field name itself, apart from case and outer blanks: an index on
    // UPPER(NAME) does not serve a search on NAME. An index whose information cannot be read gives
    // false as well, so Locate scans instead of failing.
    return TzErrorCode == 0 && UpperText(Trim(info.Expression)) == UpperText(Trim(keyFields));
}

bool TTzFileDataSet::Locate(const std::string& keyFields, const std::vector<platform::TFieldValue>& keyValues,
                            platform::TLocateOptions options)
{
    // The index path takes a single value for a single field; several fields, parted by ";", go to
    // the scan.
    if (keyValues.size() != 1 || keyFields.find(';') != std::string::npos || !KeyIsIndexKey(keyFields))
        return LocateByScan(keyFields, keyValues, options);
    const std::string key = platform::FieldValueToString(keyValues.front());
    return options.PartialKey ? Find(key) : FindExact(key);
}

std::unique_ptr<platform::TStream> TTzFileDataSet::CreateBlobStream(platform::TField& field,
                                                                    platform::TBlobStreamMode mode)
{
    // The stream is built on this dataset and the field together, so a field of another dataset or
    // of another type is refused first.
    if (field.DataSet() != this || field.DataType() != platform::TFieldType::ftMemo)
        DatabaseError("Field '" + field.DisplayName() + "' is not a memo field of this table");
    return std::make_unique<TTzBlobStream>(*this, field, mode);
}

void TTzFileDataSet::IndexOn(const std::string& expression, const std::string& indexFile)
{
    SelectWorkArea("IndexOn");
    Index_On(expression, indexFile);
    // The engine may stand on another record, or in another order, once the index is made, so the
    // rows are fetched anew.
    ResyncFromEngine();
}

void TTzFileDataSet::IndexOnCB(const KeyMaker& keyMaker, const std::string& indexFile)
{
    SelectWorkArea("IndexOnCB");
    Index_OnCB(keyMaker, indexFile);
    ResyncFromEngine();
}

void TTzFileDataSet::SetIndexTo(const std::string& indexFiles)
{
    SelectWorkArea("SetIndexTo");
    Set_Index_To(indexFiles);
    // The cache is sized once the new indexes are open, because sizeIndexCache looks at the cache
    // the engine keeps at that moment; the rows follow last.
    sizeIndexCache();
    ResyncFromEngine();
}

void TTzFileDataSet::SetIndexToCB(const KeyMaker& keyMaker, const std::string& indexFile, uint8_t order)
{
    SelectWorkArea("SetIndexToCB");
    Set_Index_ToCB(keyMaker, indexFile, order);
    sizeIndexCache();
    ResyncFromEngine();
}

void TTzFileDataSet::SetIndexToLFN(const std::string& indexFile, uint8_t order)
{
    SelectWorkArea("SetIndexToLFN");
    Set_Index_ToLFN(indexFile, order);
    sizeIndexCache();
    ResyncFromEngine();
}

// The table is closed while the object is still a TTzDbf, since the overrides of this class are
// out of reach once its destructor has ended. An exception leaving a destructor would end the
// program, so a failure is shown instead.
TTzDbf::~TTzDbf()
{
    try {
        Close();
    } catch (const std::exception& error) {
        ShowDataSetError(error);
    }
}

void TTzDbf::SetExclusive(bool value)
{
    if (value == exclusive_)
        return;
    // Set before the reopening, because OpenTable reads it to choose how the file is shared. An
    // open table has to be closed and opened again for the change to take effect; a closed one
    // picks it up at its next opening.
    exclusive_ = value;
    if (Active()) {
        Close();
        Open();
    }
}

} // namespace tz
