#pragma once

#include "engine/index/tz_index_build.h"
#include "engine/index/tz_ndx_format.h"
#include "platform/core/shared_file.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// One open index file and the walk through its nodes: reading and writing whole nodes, the
// descent path from the root to the current leaf, the search of a key and the steps to the
// first, last, next and prior entry. A damaged file (an entry count above MaxKeys, a child
// outside the file, a node met twice on one descent) is an engine error, never a wild read or an
// endless walk.
namespace tz {

struct TzExpr;

// The caller's key maker of a key-maker index: the key text of the current record.
using KeyMaker = std::function<std::string()>;

// One node on the descent path, root first: its page, a copy of the node and the entry the walk
// stands on (for an inner node the child followed; the entry count means the rightmost child).
struct PathStep {
    uint32_t page = 0;
    NdxPage node{};
    uint16_t position = 0;
};

// The anchor page last made for an index, its record count aside, and what it was made from: the
// anchor is written at every change of the index, and made again only when one of these changed.
struct AnchorMemo {
    NdxPage page{};
    bool made = false;
    bool inArea = false;
    bool oemText = false;
    bool expressionIndex = false;
    std::string tableFile;
    std::string expression;
};

struct IndexDesc {
    uint8_t Slot = 0;
    uint8_t Area = 0;          // work area of the table, for messages
    platform::SharedFile IndexFile;
    std::string FileName;      // as opened, for messages
    bool ExpressionIndex = true;
    AnchorHead Head;
    std::string Expression;    // normalised, or the key-maker marker
    KeyCompareFn KeyCompare = nullptr;
    bool AnchorModified = false;
    bool CharacterKey = false;
    bool AtBof = false;
    bool AtEof = false;
    bool SoundexKey = false;
    bool DescendingKey = false;
    KeyMaker KeyRoutine;       // the caller's key maker of a key-maker index
    TzExpr* ExpressionCode = nullptr;
    std::string CurrentKey;    // key-length bytes
    std::string EntryKey;      // the key of the current record before a change
    std::vector<PathStep> Path;
    bool OnEofEntry = false;   // the current entry is the end-of-file entry
    bool NeedsRebuild = false; // a change failed half way; the anchor stays marked unfinished
    AnchorMemo Anchor;

    IndexDesc() = default;
    IndexDesc(const IndexDesc&) = delete;
    IndexDesc& operator=(const IndexDesc&) = delete;
    ~IndexDesc();

    uint16_t KeyLength() const { return Head.KeyLength(); }
    uint16_t EntrySize() const { return Head.EntrySize(); }
    uint16_t MaxKeys() const { return Head.MaxKeys(); }
    bool Unique() const { return Head.Unique(); }
    NodeView CurrentNode() { return NodeView(Path.back().node.data(), EntrySize()); }
    uint16_t CurrentPosition() const { return Path.back().position; }
    // The record of the current entry: 0 without one, -1 on the end-of-file entry.
    int32_t CurrentRecord();
    // The key of the current entry, none without one (the zeros of the end-of-file entry then).
    const uint8_t* CurrentEntryKey();
};

// The node cache of a work area's controlling index, used only where no other process can change
// the index: whole nodes in slots, and a table of (page, slot) pairs searched from the front, the
// used pairs first. A hit moves its pair one place forward, so that nodes often used (the root,
// the inner nodes) are found after few comparisons; a miss takes the first free pair, or else the
// last one. A node changed in memory (its modified flag set) is written before its slot is
// given to another page and before the cache is emptied. A slot is cleared when it is first
// given to a page, not all of them when the cache is made: a cache of a table with a few nodes
// (most tables a project opens) costs the slots it uses, not the whole cache cleared at every
// opening.
class NodeCache {
public:
    // Bytes as asked: rounded down to whole nodes, at least four nodes.
    static size_t SizeFor(size_t bytes);
    explicit NodeCache(size_t bytes);

    size_t Bytes() const { return pairs_.size() * kNdxPageSize; }
    // The pages cached, in the order of the table.
    std::vector<uint32_t> Pages() const;

    // The cached node of the page, its pair moved one place forward; none on a miss.
    NdxPage* Find(uint32_t page);
    // The cached node of the page, the table as it is; none on a miss.
    NdxPage* Peek(uint32_t page);
    // The slot where node `page` is to be read; none after a failed write of the node it held.
    NdxPage* Take(IndexDesc& index, uint32_t page);
    // Writes the nodes changed in memory and frees every pair; false after a failed write (the
    // pairs are freed all the same).
    bool Empty(IndexDesc& index);
    // Frees every pair without writing: the file may no longer hold what the slots hold.
    void Drop();

private:
    struct Pair {
        uint32_t page = 0; // 0: free
        uint16_t slot = 0;
    };
    std::vector<Pair> pairs_;
    std::unique_ptr<NdxPage[]> nodes_; // a slot for each pair
    // Slots 0..clearedSlots_-1 have been cleared. A hit only moves pairs among the used ones, so a
    // pair past every one ever used still holds its own slot: slots are first given out in order.
    size_t clearedSlots_ = 0;
    size_t used_ = 0;
};

// The node cache that serves this index: its work area's, when the index controls the order.
NodeCache* CacheOf(const IndexDesc& index);

// Page reads and writes of whole nodes; errors go to the engine error state. A node written is
// also the cached copy of its page from then on; after a failed write nothing cached is trusted.
bool SeekAndRead(IndexDesc& index, uint32_t page, NdxPage& node);
bool SeekAndWrite(IndexDesc& index, uint32_t page, NdxPage& node);
// The anchor of the index as it stands, with the record count of the current work area's table.
NdxPage AnchorPageOf(IndexDesc& index);
// The anchor of the index as it stands, with a verification tail that does not check: on the
// disk while a change of several nodes is under way, it has the index built again should the
// change never be completed.
NdxPage UnfinishedAnchor(IndexDesc& index);
// Reads node `page` (from the node cache when it serves the index) and pushes it onto the descent
// path (GetNode and add_path in one step).
bool GetNode(IndexDesc& index, uint32_t page);
void ResetPath(IndexDesc& index);

// Position of a key in the current node: -1 below the first key (position 0), -2 above the last
// (position = count), else the position of the first entry whose key is not below it.
int SearchNode(IndexDesc& index, const uint8_t* key);

// Descends to the leaf where the key belongs; true (found) when the entry reached holds the key.
// Outside insert mode a key above a leaf's last key moves on to the next entry.
bool SeekKeyIn(IndexDesc& index, const uint8_t* key, bool insertMode);
// The walk; false when there is no such entry or after an error. NextEntry and PriorEntry leave
// the position where it was when there is no further entry.
bool FirstEntry(IndexDesc& index);
bool LastEntry(IndexDesc& index);
bool NextEntry(IndexDesc& index);
bool PriorEntry(IndexDesc& index);

// Reads the anchor head from the file; false after an error (reported with the given label).
bool ReadAnchorHead(IndexDesc& index, const std::string& label);

// Opens an index file into the record and reads its anchor: a file of 1023 bytes or less, a
// short anchor or a head whose sizes, type or root do not fit is error 222; the stored expression
// comes back as the file holds it. Open errors are the system's, with "Unable to open index: ".
bool LoadIndexFile(IndexDesc& index, const std::string& path, platform::FileAccess access,
                   platform::FileShare share, std::string& storedExpression);

} // namespace tz
