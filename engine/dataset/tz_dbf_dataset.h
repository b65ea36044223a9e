#pragma once

#include "engine/dataset/tz_cdataset.h"
#include "engine/vfile/tz_vfile.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Datasets over table files: the table is created from DbfFields when it is missing, its index
// files are opened (and rebuilt as CreateIndex says) from IndexList, keys are sought in the
// controlling index, and every edit is made under the engine's append or record lock.
namespace tz {

enum TCreateIndexType { ciNotFound, ciAlways, ciVerifyHeader, ciNever };

class TTzFileDataSet;
// A lock for an edit failed; the handler may set Retry to try again.
using TTzLockFailedEvent = std::function<void(TTzFileDataSet& sender, bool& retry)>;
// Before an index file is rebuilt; clearing CanMake prevents the rebuild.
using TBeforeMakeIndexEvent = std::function<void(const std::string& indexFile, bool& canMake)>;
using TAfterMakeIndexEvent = std::function<void(const std::string& indexFile)>;

// One IndexList line: "order,file,key expression" (only the first two commas separate).
struct TIndexItem {
    int order = 0;
    std::string file;
    std::string expression;
};
TIndexItem ParseIndexLine(const std::string& line);

class TTzFileDataSet : public TTzCDataSet {
public:
    TCreateIndexType CreateIndex = ciNotFound;
    bool CreateIfNotFound = true;
    bool AutoFixRecCount = false;
    std::vector<std::string> IndexList;
    // Bytes of node cache for the controlling index, where the engine keeps one (the table is
    // held exclusively); 0 keeps the engine's default. A table filled with many keys out of order
    // reads its index from memory instead of the file when the cache holds the whole tree.
    size_t IndexCacheSize = 0;
    TBeforeMakeIndexEvent OnBeforeMakeIndex;
    TAfterMakeIndexEvent OnAfterMakeIndex;
    TTzLockFailedEvent OnRLockFailedOnPost, OnALockFailedOnInsert, OnRLockFailedOnDelete, OnRLockFailedOnRestore;

    bool Exclusive() const { return exclusive_; }

    // Seeks the key (at most 100 characters) in the controlling index. Found: the dataset stands
    // on the record. Not found: the dataset goes to its last record.
    bool Find(const std::string& key);
    // The same with a character key matching the whole key, not a prefix.
    bool FindExact(const std::string& key);
    // With a controlling index whose key is the one field asked for, the value is sought in the
    // index; otherwise the records are scanned.
    bool Locate(const std::string& keyFields, const std::vector<platform::TFieldValue>& keyValues,
                platform::TLocateOptions options) override;
    // The stream over the memo of one of the table's memo fields in the active row; the text is
    // converted between the OEM code page and the program's when the table holds OEM text.
    std::unique_ptr<platform::TStream> CreateBlobStream(platform::TField& field,
                                                        platform::TBlobStreamMode mode) override;

    virtual void IndexOn(const std::string& expression, const std::string& indexFile);
    virtual void IndexOnCB(const KeyMaker& keyMaker, const std::string& indexFile);
    virtual void SetIndexTo(const std::string& indexFiles);
    virtual void SetIndexToCB(const KeyMaker& keyMaker, const std::string& indexFile, uint8_t order);
    virtual void SetIndexToLFN(const std::string& indexFile, uint8_t order);

protected:
    bool OpenTable(const std::string& fileName) override;
    void AppendWithLock() override;
    void AppendBlankingWithLock(const std::vector<uint8_t>& blank) override;
    bool HoldsRunRecords() override;
    void AppendHeld(uint8_t* records, int32_t count, bool sharedOnly) override;
    void DeleteWithLock() override;
    void RestoreWithLock() override;
    void ReplaceWithLock() override;

    bool exclusive_ = false;

private:
    bool OpenIndexes();
    void sizeIndexCache();
    bool IndexIsCurrent(const TIndexItem& item);
    void RebuildIndex(const TIndexItem& item);
    bool FailIndexes(bool handling);
    template <class Change>
    void LockedEdit(std::string_view routine, const char* label, bool appendLock, const TTzLockFailedEvent& event,
                    const Change& edit);
    bool KeyIsIndexKey(const std::string& keyFields);
};

// The table component of the data modules.
class TTzDbf : public TTzFileDataSet {
public:
    ~TTzDbf() override;
    // An open table is closed and reopened when the value changes.
    void SetExclusive(bool value);
};

} // namespace tz
