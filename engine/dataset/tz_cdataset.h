#pragma once

#include "engine/dataset/tz_dataset.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class DurableReplacements;
}

// The dataset with its published properties and the direct operations other subsystems call on
// the engine (pack, go, record count, filter, field text). Each direct operation selects the
// work area and, where it moves the engine, makes the engine's current record the current row.
namespace tz {

class TTzCDataSet : public TTzDataSet {
public:
    bool ReadOnly = false;

    // Trimmed; "DBF" added when the name has no extension (a name ending in "." keeps none). A
    // table is closed and reopened on the new file; a virtual file stays open and will be saved
    // under the new name.
    void SetDbfFileName(const std::string& value);

    bool Pack();
    // Writes what the open table holds to its file now rather than when it closes: the header of
    // a table that took records, the records of a changed virtual file. Syncing the file to the
    // disk is the caller's.
    virtual void Commit();
    // Commit for a caller that makes several files durable together: a file written whole as a new
    // version is handed to `batch`, which syncs it and puts it in its place. A table written in
    // place is written as Commit() writes it, its sync left to the caller.
    virtual void Commit(platform::DurableReplacements& batch);
    void Go(int32_t recordNumber);
    // Every record of the file, deleted ones and those outside the filter included.
    int32_t RecCount();
    // An empty expression removes the filter.
    void SetFilterTo(const std::string& expression);
    // A filter that the caller knows lets no record numbered outside first..last through (as it
    // wrote the table): navigation in record order does not read those records.
    void SetFilterTo(const std::string& expression, int32_t first, int32_t last);
    // The field of the current record as text; names are cut to 10 characters.
    std::string GetField(const std::string& fieldName);

    bool Locate(const std::string& keyFields, const std::vector<platform::TFieldValue>& keyValues,
                platform::TLocateOptions options) override;

protected:
    bool GetCanModify() override { return !ReadOnly; }
    // The engine's sequential search over the named fields (all must hold their values).
    bool LocateByScan(const std::string& keyFields, const std::vector<platform::TFieldValue>& keyValues,
                      platform::TLocateOptions options);
};

} // namespace tz
