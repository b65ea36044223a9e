/*
 * Reads, walks and writes the pages of an NDX tree, with IndexDesc::Path holding a copy of each
 * node from the root down to the current entry. Seeks and steps extend the path through GetNode,
 * which takes a node from the area's cache or reads and checks it from the file, while
 * SeekAndWrite brings path, cache and file to the same content. A new descent has to begin with
 * ResetPath, since GetNode refuses a page already on the path. Errors go into the global error
 * state; a seek or step that returns false without one found no such entry. LoadIndexFile fills
 * the head, on which page limits, key length and comparison depend.
 */
#include "engine/index/tz_index_node.h"

#include "engine/dbf/tz_error.h"
#include "engine/dbf/tz_workarea.h"
#include "engine/expr/tz_expr.h"
#include "engine/index/tz_index_make.h"
#include "engine/index/tz_index_state.h"

#include <algorithm>
#include <cstring>

namespace tz {

namespace {

constexpr uint16_t kCorruptIndex = 222;
constexpr uint16_t kInternalError = 254;
constexpr uint16_t kDiskReadError = 100;

std::string NodeLabel(const IndexDesc& index, uint32_t page)
{
    return "Node Number (" + std::to_string(page) + ") in DBF Area " + std::to_string(index.Area) + ", Order " +
           std::to_string(index.Slot) + " " + index.FileName;
}

void ReportCorruptNode(const IndexDesc& index, uint32_t page, const std::string& what)
{
    SetFileError(kCorruptIndex, index.FileName, what + " " + NodeLabel(index, page) + " [GetNode]");
}

// A node holds at most MaxKeys entries; a leaf's entries have no child and a record, every child
// of an inner node is a page.
std::string NodeProblem(NodeView node, uint16_t maxKeys)
{
    // The count is tested first, because both loops index into the page by it. An inner node with
    // n keys has n + 1 children, so its loop includes n: 3 keys, children 0 to 3. An empty result
    // means that no problem was found.
    const uint16_t n = node.Count();
    if (n > maxKeys)
        return "More entries than MaxKeys in";
    if (node.IsLeaf()) {
        for (uint16_t i = 0; i < n; ++i)
            if (node.Child(i) != 0 || node.Record(i) == 0)
                return "Leaf entry without a record in";
    } else {
        for (uint16_t i = 0; i <= n; ++i)
            if (node.Child(i) == 0)
                return "Inner entry without a child in";
    }
    return {};
}

bool OnPath(const IndexDesc& index, uint32_t page)
{
    return std::any_of(index.Path.begin(), index.Path.end(), [page](const PathStep& s) { return s.page == page; });
}

// Goes down from the child of the newest node at its position to the first (leftmost) or last
// (rightmost) entry of a leaf.
bool DescendToLeaf(IndexDesc& index, bool leftmost)
{
    for (;;) {
        NodeView node = index.CurrentNode();
        if (node.IsLeaf()) {
            // In an empty leaf position 0 equals the count, so no entry is current there.
            index.Path.back().position = leftmost || node.Count() == 0 ? 0 : static_cast<uint16_t>(node.Count() - 1);
            return true;
        }
        // The rightmost child of an inner node stands at index Count, one past its last key. The
        // descent ends even in a damaged file, as GetNode refuses a page that is already on the
        // path.
        index.Path.back().position = leftmost ? 0 : node.Count();
        if (!GetNode(index, node.Child(index.Path.back().position)))
            return false;
    }
}

// Climbs from the current leaf to the first ancestor with a further child in the direction of
// the walk and descends to the nearest entry there, passing over empty leaves. False, with the
// path as it was, when there is none or after an error; a step never reads more nodes than the
// file holds.
bool ClimbAndDescend(IndexDesc& index, bool forward)
{
    // The copy includes the nodes themselves, so going back to it needs no reading.
    const std::vector<PathStep> saved = index.Path;
    uint32_t reads = 0;
    for (;;) {
        // Drops the leaf: the starting one in the first round, later the empty one just reached.
        index.Path.pop_back();
        while (!index.Path.empty()) {
            PathStep& parent = index.Path.back();
            const uint16_t count = NodeView(parent.node.data(), index.EntrySize()).Count();
            // Positions here are child indexes from 0 to count. With 3 keys, a parent at position
            // 2 can still go forward to child 3; at 3 the climb continues.
            if (forward ? parent.position < count : parent.position > 0)
                break;
            index.Path.pop_back();
        }
        if (index.Path.empty()) {
            index.Path = saved;
            return false;
        }
        PathStep& parent = index.Path.back();
        parent.position = forward ? parent.position + 1 : parent.position - 1;
        // Fetched before GetNode is called, whose emplace_back can move the steps and leave parent
        // dangling.
        const uint32_t child = NodeView(parent.node.data(), index.EntrySize()).Child(parent.position);
        if (!GetNode(index, child) || !DescendToLeaf(index, forward)) {
            index.Path = saved;
            return false;
        }
        // Adds the whole path length per round, which is at least the number of nodes just read,
        // so a long run of empty leaves is sure to reach the limit below.
        reads += static_cast<uint32_t>(index.Path.size());
        if (index.CurrentNode().Count() > 0)
            return true;
        if (reads > index.Head.PageCount()) {
            ReportCorruptNode(index, index.Path.back().page, "Endless walk through empty nodes at");
            index.Path = saved;
            return false;
        }
    }
}

} // namespace

// The descriptor owns its compiled expression, which is why MakeIndex can return or throw without
// freeing it.
IndexDesc::~IndexDesc()
{
    FreeExpr(ExpressionCode);
}

// Gives -1 on the end of file entry and 0 when no entry is under the position, as with an empty
// path or after a seek beyond the last key.
int32_t IndexDesc::CurrentRecord()
{
    if (OnEofEntry)
        return -1;
    if (Path.empty())
        return 0;
    NodeView node = CurrentNode();
    const uint16_t at = CurrentPosition();
    return at < node.Count() ? static_cast<int32_t>(node.Record(at)) : 0;
}

const uint8_t* IndexDesc::CurrentEntryKey()
{
    if (OnEofEntry || Path.empty())
        return nullptr;
    NodeView node = CurrentNode();
    const uint16_t at = CurrentPosition();
    return at < node.Count() ? node.Key(at) : nullptr;
}

// Rounds down to whole pages, with four as the least: bytes for ten and a half pages give 10,
// bytes for two give 4.
size_t NodeCache::SizeFor(size_t bytes)
{
    return std::max<size_t>(bytes / kNdxPageSize * kNdxPageSize, 4 * kNdxPageSize);
}

// pairs_ keeps the order of use and nodes_ the contents, joined by the slot number, so that
// reordering swaps small pairs and not whole pages. nodes_ takes its size from pairs_, which must
// therefore be declared first. The page memory starts uninitialised; Take clears it.
NodeCache::NodeCache(size_t bytes)
    : pairs_(SizeFor(bytes) / kNdxPageSize), nodes_(std::make_unique_for_overwrite<NdxPage[]>(pairs_.size()))
{
    for (size_t i = 0; i < pairs_.size(); ++i)
        pairs_[i].slot = static_cast<uint16_t>(i);
}

std::vector<uint32_t> NodeCache::Pages() const
{
    std::vector<uint32_t> pages;
    for (size_t i = 0; i < used_; ++i)
        pages.push_back(pairs_[i].page);
    return pages;
}

NdxPage* NodeCache::Find(uint32_t page)
{
    for (size_t i = 0; i < used_; ++i) {
        if (pairs_[i].page != page)
            continue;
        // Each hit moves the pair one place forward, from place 3 to place 2 for instance, so that
        // busy pages drift away from the end, where Take evicts. The node does not move, so
        // pointers to it hold.
        if (i > 0) {
            std::swap(pairs_[i], pairs_[i - 1]);
            --i;
        }
        return &nodes_[pairs_[i].slot];
    }
    return nullptr;
}

// Leaves the order alone, so that updating a cached page after a write does not count as a use of
// it.
NdxPage* NodeCache::Peek(uint32_t page)
{
    for (size_t i = 0; i < used_; ++i)
        if (pairs_[i].page == page)
            return &nodes_[pairs_[i].slot];
    return nullptr;
}

// Hands out an unused pair while there is one, then the last pair. The node returned still has old
// content and has to be filled by the caller; null means that the evicted page could not be
// written.
NdxPage* NodeCache::Take(IndexDesc& index, uint32_t page)
{
    Pair& pair = used_ < pairs_.size() ? pairs_[used_++] : pairs_.back();
    NdxPage& node = nodes_[pair.slot];
    // A slot used for the first time holds random bytes, in which the modified mark tested below
    // could seem set. Find swaps only among used pairs, so new slots come up in rising order and
    // one counter is enough to tell which are cleared.
    if (pair.slot >= clearedSlots_) {
        node.fill(0);
        ++clearedSlots_;
    }
    // Page 0 is the anchor and here marks a pair without a page; what an earlier Drop left in its
    // node must not be written out.
    if (pair.page != 0 && NodeView(node.data(), index.EntrySize()).Modified() && !SeekAndWrite(index, pair.page, node))
        return nullptr;
    pair.page = page;
    return &node;
}

bool NodeCache::Empty(IndexDesc& index)
{
    bool written = true;
    for (size_t i = 0; i < used_; ++i) {
        NdxPage& node = nodes_[pairs_[i].slot];
        // When this is the index's own cache, a failed write makes SeekAndWrite drop it, which
        // sets used_ to 0 and ends the loop.
        if (NodeView(node.data(), index.EntrySize()).Modified() && !SeekAndWrite(index, pairs_[i].page, node))
            written = false;
    }
    Drop();
    return written;
}

// Forgets the pages without writing them, changed ones included; Empty is the call that keeps
// changes. Slot numbers stay, so the count of cleared slots remains right.
void NodeCache::Drop()
{
    for (Pair& pair : pairs_)
        pair.page = 0;
    used_ = 0;
}

// The cache serves only the index in slots[1] of its area. The test is by address, so a descriptor
// outside the slots gets null and works straight on the file.
NodeCache* CacheOf(const IndexDesc& index)
{
    IndexArea& state = IndexAreaOf(index.Area);
    return state.slots[1].get() == &index ? state.nodeCache.get() : nullptr;
}

bool SeekAndRead(IndexDesc& index, uint32_t page, NdxPage& node)
{
    size_t got = 0;
    uint16_t rc = index.IndexFile.readAt(uint64_t{page} * kNdxPageSize, node.data(), node.size(), got);
    if (rc == 0 && got != node.size())
        rc = kCorruptIndex; // a node beyond the end of the file
    if (rc != 0) {
        SetFileError(rc, index.FileName, "Error reading index file: " + index.FileName + " [SeekAndRead]");
        return false;
    }
    // The mark lies in the page bytes themselves, so a page from the file could bring it along
    // set.
    NodeView(node.data(), index.EntrySize()).SetModified(false);
    return true;
}

namespace {

// The memo holds only while all that went into its page is unchanged. The record count is left out
// of the comparison, because AnchorPageOf writes it anew each time.
bool MemoHolds(const AnchorMemo& memo, const IndexDesc& index, const WorkArea* area)
{
    return memo.made && std::equal(index.Head.bytes.begin(), index.Head.bytes.end(), memo.page.begin()) &&
           memo.inArea == (area != nullptr) && (!area || (memo.oemText == area->table.oemText &&
                                                           memo.tableFile == area->table.fileName)) &&
           memo.expressionIndex == index.ExpressionIndex && memo.expression == index.Expression;
}

} // namespace

NdxPage AnchorPageOf(IndexDesc& index)
{
    WorkArea* area = CurrentWorkArea();
    AnchorMemo& memo = index.Anchor;
    if (!MemoHolds(memo, index, area)) {
        // The 0 is a placeholder for the record count, which goes only into the copy handed out,
        // never into the memo.
        memo.page = MakeAnchorPage(index.Head, StoredExpression(index), 0, AnchorTableName());
        memo.made = true;
        memo.inArea = area != nullptr;
        memo.oemText = area && area->table.oemText;
        memo.tableFile = area ? area->table.fileName : std::string();
        memo.expressionIndex = index.ExpressionIndex;
        memo.expression = index.Expression;
    }
    NdxPage anchor = memo.page;
    WriteAnchorCount(anchor, area ? area->table.recordCount : 0);
    return anchor;
}

NdxPage UnfinishedAnchor(IndexDesc& index)
{
    NdxPage anchor = AnchorPageOf(index);
    // Both check fields now hold the same value, which is what marks the anchor as unfinished.
    Put32(&anchor[kCheckNotOffset], Get32(&anchor[kCheckCountOffset]));
    return anchor;
}

namespace {

// Node writes held in memory reach the disk in the order of their pages, not in the order they
// were made: until they all have, the anchor on the disk says the index is unfinished, so that a
// program stopped before then leaves an index that is built again rather than one half changed.
uint16_t MarkBeforeHolding(IndexDesc& index)
{
    platform::SharedFile& file = index.IndexFile;
    // Nothing is needed when the file holds no writes back, or already holds some behind the
    // header, as the mark went out before the first of them.
    if (!file.holdsWritesAnywhere() || file.holdsWritesPastHeader())
        return 0;
    const NdxPage anchor = UnfinishedAnchor(index);
    // The mark must not be held back itself, or it could reach the disk after the nodes it is to
    // cover.
    return file.writeAtOnce(0, anchor.data(), anchor.size());
}

} // namespace

bool SeekAndWrite(IndexDesc& index, uint32_t page, NdxPage& node)
{
    NodeView(node.data(), index.EntrySize()).SetModified(false);
    // The path may hold its own copy of this page, which would go stale. The pointer test skips
    // the step that is itself being written.
    for (PathStep& step : index.Path)
        if (step.page == page && step.node.data() != node.data())
            step.node = node;
    NodeCache* cache = CacheOf(index);
    uint16_t rc = MarkBeforeHolding(index);
    if (rc == 0)
        rc = index.IndexFile.writeAt(uint64_t{page} * kNdxPageSize, node.data(), node.size());
    if (rc) {
        // After a failure the content of the file is uncertain, so nothing cached may be served as
        // its image.
        if (cache)
            cache->Drop();
        SetFileError(rc, index.FileName, "Error writing index file: " + index.FileName + " [SeekAndWrite]");
        return false;
    }
    if (cache)
        if (NdxPage* cached = cache->Peek(page); cached && cached != &node)
            *cached = node;
    return true;
}

bool GetNode(IndexDesc& index, uint32_t page)
{
    if (page == 0) {
        SetError(kInternalError, "Invalid " + NodeLabel(index, page) + " [GetNode]");
        return false;
    }
    // Valid nodes run from 1 to PageCount - 1: with 8 pages, 1 to 7.
    if (page >= index.Head.PageCount()) {
        ReportCorruptNode(index, page, "Node beyond the page count:");
        return false;
    }
    // A child that leads back to one of its ancestors would make a descent endless.
    if (OnPath(index, page)) {
        ReportCorruptNode(index, page, "Node reached twice on one path:");
        return false;
    }
    // Added before the node is read, which then needs no extra buffer when there is no cache, and
    // removed again on failure, so that the path is unchanged after false.
    PathStep& step = index.Path.emplace_back();
    step.page = page;
    // A node is checked as it comes from the file; what the cache holds was checked then or
    // written by this process, and a node found unsound never stays there.
    NodeCache* cache = CacheOf(index);
    if (NdxPage* cached = cache ? cache->Find(page) : nullptr) {
        step.node = *cached;
    } else {
        NdxPage* slot = cache ? cache->Take(index, page) : &step.node;
        bool read = slot && SeekAndRead(index, page, *slot);
        if (read) {
            const std::string problem = NodeProblem(NodeView(slot->data(), index.EntrySize()), index.MaxKeys());
            if (!problem.empty()) {
                ReportCorruptNode(index, page, problem);
                read = false;
            }
        }
        if (!read) {
            // Take has already entered the page number, so without the drop the next Find would
            // serve the unsound node.
            if (cache && slot)
                cache->Drop();
            index.Path.pop_back();
            return false;
        }
        if (cache)
            step.node = *slot;
    }
    index.OnEofEntry = false;
    return true;
}

void ResetPath(IndexDesc& index)
{
    index.Path.clear();
}

// Sets the position to the first entry not less than the key and returns it, or -1 when the key
// lies before the first entry or the node is empty, or -2 with position n when it lies after the
// last. With keys 10, 20, 20, 30, looking for 20 gives 1, for 25 gives 3, and for 35 gives -2 with
// position 4. In an inner node that position is also the child to go down to.
int SearchNode(IndexDesc& index, const uint8_t* key)
{
    NodeView node = index.CurrentNode();
    const uint16_t n = node.Count();
    const size_t length = index.KeyLength();
    uint16_t& position = index.Path.back().position;
    if (n == 0) {
        position = 0;
        return -1;
    }
    const int first = index.KeyCompare(key, node.Key(0), length);
    if (first <= 0) {
        position = 0;
        return first < 0 ? -1 : 0;
    }
    if (index.KeyCompare(key, node.Key(n - 1), length) > 0) {
        position = n;
        return -2;
    }
    // Entry 0 is known to be less than the key and entry n - 1 not less, so the answer lies in 1
    // to n - 1. A single entry has been settled by the tests above.
    uint16_t low = 1;
    uint16_t high = n - 1;
    while (low < high) {
        const uint16_t mid = static_cast<uint16_t>((low + high) / 2);
        if (index.KeyCompare(node.Key(mid), key, length) < 0)
            low = mid + 1;
        else
            high = mid;
    }
    position = low;
    return position;
}

// True only for an exact match. On false the path normally stays at the place of the key, and
// TzErrorCode tells a missing key from a failure.
bool SeekKeyIn(IndexDesc& index, const uint8_t* key, bool insertMode)
{
    index.AtBof = false;
    index.AtEof = false;
    ResetPath(index);
    if (!GetNode(index, index.Head.RootPage()))
        return false;
    int code = SearchNode(index, key);
    while (!index.CurrentNode().IsLeaf()) {
        if (!GetNode(index, index.CurrentNode().Child(index.CurrentPosition())))
            return false;
        // The results for inner nodes are overwritten on the way down; only that of the leaf
        // counts below.
        code = SearchNode(index, key);
    }
    if (code == -1)
        return false;
    // The key is greater than all in its leaf. An insertion wants just that place behind the last
    // entry, while a search goes on to the next entry, which may stand in a later leaf.
    if (code == -2) {
        NodeView leaf = index.CurrentNode();
        if (insertMode || leaf.Count() == 0)
            return false;
        index.Path.back().position = static_cast<uint16_t>(leaf.Count() - 1);
        if (!NextEntry(index)) {
            // A failed step has put the path back on the last entry; the position is moved behind
            // it so that no entry counts as current. AtEof is kept for a true end, not for a read
            // error.
            index.Path.back().position = index.CurrentNode().Count();
            if (TzErrorCode == 0)
                index.AtEof = true;
            return false;
        }
    }
    const uint8_t* found = index.CurrentEntryKey();
    return found != nullptr && std::memcmp(found, key, index.KeyLength()) == 0;
}

bool FirstEntry(IndexDesc& index)
{
    ResetPath(index);
    if (!GetNode(index, index.Head.RootPage()) || !DescendToLeaf(index, true))
        return false;
    if (index.CurrentNode().Count() > 0)
        return true;
    // A path of one step means that the root is itself an empty leaf, so there are no entries at
    // all.
    return index.Path.size() > 1 && ClimbAndDescend(index, true);
}

bool LastEntry(IndexDesc& index)
{
    ResetPath(index);
    if (!GetNode(index, index.Head.RootPage()) || !DescendToLeaf(index, false))
        return false;
    if (index.CurrentNode().Count() > 0)
        return true;
    return index.Path.size() > 1 && ClimbAndDescend(index, false);
}

bool NextEntry(IndexDesc& index)
{
    if (index.Path.empty())
        return false;
    PathStep& leaf = index.Path.back();
    if (leaf.position + 1 < index.CurrentNode().Count()) {
        ++leaf.position;
        return true;
    }
    return ClimbAndDescend(index, true);
}

bool PriorEntry(IndexDesc& index)
{
    if (index.Path.empty())
        return false;
    PathStep& leaf = index.Path.back();
    // After a seek beyond the end the position equals the count and steps back onto the last
    // entry: with 4 entries, from 4 to 3.
    if (leaf.position > 0 && leaf.position <= index.CurrentNode().Count()) {
        --leaf.position;
        return true;
    }
    return ClimbAndDescend(index, false);
}

// Reads straight into index.Head, so after a failure its content is not to be relied on.
bool ReadAnchorHead(IndexDesc& index, const std::string& label)
{
    size_t got = 0;
    uint16_t rc = index.IndexFile.readAt(0, index.Head.bytes.data(), kAnchorHeadSize, got);
    if (rc == 0 && got != kAnchorHeadSize)
        rc = kDiskReadError;
    if (rc != 0) {
        SetFileError(rc, index.FileName, "Error reading index file:  " + index.FileName + label);
        return false;
    }
    return true;
}

bool LoadIndexFile(IndexDesc& index, const std::string& path, platform::FileAccess access,
                   platform::FileShare share, std::string& storedExpression)
{
    index.FileName = path;
    const std::string label = " [OpenIndex/Set_Index_To]";
    const std::string failure = "Unable to open index: " + path + label;
    if (uint16_t rc = index.IndexFile.open(path, access, share)) {
        SetFileError(rc, path, failure);
        return false;
    }
    uint64_t size = 0;
    if (uint16_t rc = index.IndexFile.size(size)) {
        SetFileError(rc, path, failure);
        return false;
    }
    NdxPage anchor{};
    size_t got = 0;
    const size_t wanted = kExpressionOffset + kExpressionArea;
    // A usable file has at least two whole pages, the anchor and one node. Only the anchor bytes
    // up to the end of the expression are read; the rest of the buffer stays zero.
    if (size <= 2 * kNdxPageSize - 1 || index.IndexFile.readAt(0, anchor.data(), wanted, got) != 0 || got != wanted) {
        SetFileError(kCorruptIndex, path, failure);
        return false;
    }
    std::copy(anchor.begin(), anchor.begin() + kAnchorHeadSize, index.Head.bytes.begin());
    // Checked before the key type is used below and before GetNode takes root and page count from
    // the head.
    const std::string problem = AnchorHeadProblem(index.Head, size);
    if (!problem.empty()) {
        SetFileError(kCorruptIndex, path, "Corrupted index file (" + problem + "): " + path + label);
        return false;
    }
    // Handed out as text only; compiling it into ExpressionCode is left to the caller.
    storedExpression = AnchorExpression(anchor);
    index.CharacterKey = index.Head.KeyType() == 'C';
    index.KeyCompare = KeyCompareFor(index.Head.KeyType());
    return true;
}

} // namespace tz
