#pragma once

#include "engine/index/tz_index_node.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Opening index files into the 16 slots of a work area, choosing the controlling index, closing,
// rebuilding, reporting what an index file holds, and the services the record layer calls.
namespace tz {

bool SetIndexTo(const std::string& nameWithOptions, const KeyMaker& keyMaker, uint8_t slot);
void Set_Index_To(const std::string& names);
bool Set_Index_ToCB(const KeyMaker& keyMaker, const std::string& nameWithOptions, uint8_t slot);
bool Set_Index_ToLFN(const std::string& nameWithOptions, uint8_t slot);
void Index_On(const std::string& expression, const std::string& nameWithOptions);
void Index_OnCB(const KeyMaker& keyMaker, const std::string& nameWithOptions);
// Opens an index into a slot; the controlling one gets a node cache of the default size unless
// noCache is set or other processes may change the index (the table is not held exclusively).
void OpenIndex(const std::string& name, const KeyMaker& keyMaker, bool noCache, bool soundex, bool descending,
               uint8_t slot);

constexpr size_t kDefaultIndexCache = 4096;
// Gives the current work area a node cache for its controlling index: the size rounded down to
// whole 512-byte nodes and raised to 2048 bytes, 0 for none; an equal size keeps the cache.
void SetIndexCache(size_t bytes);
// For a table held exclusively (opened so, not switched): up to `bytes` of the writes to each of
// its open index files wait in memory, each page going to the disk once for many changes, and
// the anchor after the nodes it tells of; the anchor on the disk is marked unfinished while
// node writes wait. They reach the disk when the index is closed or its changes are written.
void HoldIndexWrites(size_t bytes);
// Writes what the current work area's index files hold in memory; a failure goes to the error
// state.
void WriteIndexChanges();
// The size of the current work area's node cache in bytes, 0 when its controlling index has none.
size_t IndexCacheBytes();
// Empties the current work area's node cache (nodes changed in memory are written first).
void InvalidateIndexCache();
void Set_Order_To(uint8_t order);
uint8_t CurrentOrder();
void CloseIndex(uint8_t slot);
void CloseIndexes();
void Reindex();

struct IndexInformation {
    std::string Expression;
    uint8_t KeyLength = 0;
    char KeyType = ' ';
    bool Unique = false;
    std::string TableName;
    int32_t RecordCount = -1;
};
void IndexInfo(const std::string& name, IndexInformation& info);
int32_t IndexRecCount(const std::string& name);

// The page count taken from the file's size when it differs from the anchor's.
void RepairPageCount(IndexDesc& index);
bool WriteAnchorNode(uint8_t slot);
bool WriteAnchorOf(IndexDesc& index);
std::string IndexFileName(uint8_t slot);

// Start of the index layer: defaults, empty slots and the index services for the record layer.
void IndexInit();

} // namespace tz
