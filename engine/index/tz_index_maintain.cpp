#include "engine/index/tz_index_maintain.h"

#include "engine/dbf/tz_dbf.h"
#include "engine/dbf/tz_error.h"
#include "engine/dbf/tz_navigate.h"
#include "engine/dbf/tz_workarea.h"
#include "engine/index/tz_index_make.h"
#include "engine/index/tz_index_open.h"
#include "engine/index/tz_index_search.h"
#include "engine/index/tz_index_semaphore.h"
#include "engine/index/tz_index_state.h"

#include <cstring>

namespace tz {

namespace {

struct Entry {
    uint32_t child = 0;
    uint32_t record = 0;
    std::string key;
};

// A node unpacked for a change; it may hold one entry more than a page while it is split.
struct NodeImage {
    bool leaf = true;
    std::vector<Entry> entries;
    uint32_t rightmost = 0;
};

NodeImage Unpack(IndexDesc& index, NdxPage& page)
{
    NodeView view(page.data(), index.EntrySize());
    NodeImage image;
    image.leaf = view.IsLeaf();
    image.entries.reserve(view.Count() + 1u); // one allocation, the entry an insertion adds included
    for (uint16_t i = 0; i < view.Count(); ++i)
        image.entries.push_back(
            {view.Child(i), view.Record(i), std::string(reinterpret_cast<const char*>(view.Key(i)), index.KeyLength())});
    if (!image.leaf)
        image.rightmost = view.Child(view.Count());
    return image;
}

NdxPage Pack(IndexDesc& index, const NodeImage& image)
{
    NdxPage page{};
    NodeView view(page.data(), index.EntrySize());
    view.SetCount(static_cast<uint16_t>(image.entries.size()));
    for (size_t i = 0; i < image.entries.size(); ++i) {
        view.SetChild(i, image.leaf ? 0 : image.entries[i].child);
        view.SetRecord(i, image.leaf ? image.entries[i].record : 0);
        std::memcpy(view.Key(i), image.entries[i].key.data(), index.KeyLength());
    }
    if (!image.leaf)
        view.SetChild(image.entries.size(), image.rightmost);
    return page;
}

// The page of a leaf with room for one more entry, with the entry put in at `position`: the page
// Pack makes of the leaf unpacked with the entry inserted, made from the leaf's bytes without
// unpacking it.
NdxPage LeafWithEntry(IndexDesc& index, NdxPage& leaf, size_t position, const Entry& entry)
{
    NodeView from(leaf.data(), index.EntrySize());
    NdxPage page{};
    NodeView to(page.data(), index.EntrySize());
    const uint16_t count = from.Count();
    to.SetCount(static_cast<uint16_t>(count + 1));
    for (size_t i = 0; i < count; ++i) {
        const size_t at = i < position ? i : i + 1;
        to.SetRecord(at, from.Record(i));
        std::memcpy(to.Key(at), from.Key(i), index.KeyLength());
    }
    to.SetRecord(position, entry.record);
    std::memcpy(to.Key(position), entry.key.data(), index.KeyLength());
    return page;
}

// The anchor with a verification tail that does not check: written before a change of several
// nodes, replaced by the true anchor when the change is complete.
bool MarkUnfinished(IndexDesc& index)
{
    NdxPage anchor = UnfinishedAnchor(index);
    if (uint16_t rc = index.IndexFile.writeAt(0, anchor.data(), anchor.size())) {
        SetFileError(rc, index.FileName, "Error writing index file:  " + index.FileName + " [WriteAnchorNode]");
        return false;
    }
    return true;
}

// The node writes of one change, planned before any is made: new pages first, then the pages
// already in the tree from the leaf upwards. A failure before the first existing page is written
// leaves the tree as it was; a later one leaves it for a rebuild.
class Plan {
public:
    explicit Plan(IndexDesc& index) : index_(index), before_(index.Head) {}

    uint32_t NewPage()
    {
        const uint32_t page = index_.Head.PageCount();
        index_.Head.SetPageCount(page + 1);
        return page;
    }
    void Write(uint32_t page, const NodeImage& image) { WritePage(page, Pack(index_, image)); }
    void WritePage(uint32_t page, const NdxPage& bytes)
    {
        auto& list = page >= before_.PageCount() ? fresh_ : changed_;
        list.emplace_back(page, bytes);
    }

    bool Apply()
    {
        const bool several = fresh_.size() + changed_.size() > 1 || index_.Head.bytes != before_.bytes;
        if (several && !MarkUnfinished(index_)) {
            index_.Head = before_;
            return false;
        }
        for (auto& [page, bytes] : fresh_)
            if (!SeekAndWrite(index_, page, bytes)) {
                Revert(several);
                return false;
            }
        for (auto& [page, bytes] : changed_)
            if (!SeekAndWrite(index_, page, bytes)) {
                if (&bytes == &changed_.front().second) {
                    Revert(several);
                } else {
                    index_.NeedsRebuild = true;
                }
                return false;
            }
        if (several)
            index_.AnchorModified = true;
        return true;
    }

private:
    // Nothing in the tree was changed: the file and the anchor go back to what they were.
    void Revert(bool anchorMarked)
    {
        const uint16_t code = TzErrorCode;
        const std::string message = TzErrorMsg;
        index_.Head = before_;
        index_.IndexFile.truncate(uint64_t{before_.PageCount()} * kNdxPageSize);
        if (anchorMarked && !WriteAnchorOf(index_))
            index_.NeedsRebuild = true;
        TzErrorCode = code;
        TzErrorMsg = message;
    }

    IndexDesc& index_;
    AnchorHead before_;
    std::vector<std::pair<uint32_t, NdxPage>> fresh_;
    std::vector<std::pair<uint32_t, NdxPage>> changed_;
};

// Plans the insertion of the entry at the newest path node's position, splitting full nodes up
// to the root. Most insertions land in a leaf with room: its page is made without unpacking it,
// and the path, once the page is written, leads to the new entry (true).
bool PlanInsert(IndexDesc& index, Plan& plan, Entry entry)
{
    size_t level = index.Path.size() - 1;
    size_t position = index.Path[level].position;
    NodeView leaf(index.Path[level].node.data(), index.EntrySize());
    if (leaf.IsLeaf() && leaf.Count() < index.MaxKeys() && position <= leaf.Count()) {
        plan.WritePage(index.Path[level].page, LeafWithEntry(index, index.Path[level].node, position, entry));
        return true;
    }
    NodeImage node = Unpack(index, index.Path[level].node);
    node.entries.insert(node.entries.begin() + static_cast<ptrdiff_t>(position), entry);
    for (;;) {
        if (node.entries.size() <= index.MaxKeys()) {
            plan.Write(index.Path[level].page, node);
            return false;
        }
        // The upper half of the entries the node held goes to a new page; the new entry stays
        // in whichever half its position falls.
        const size_t held = node.entries.size() - 1;
        const size_t keep = held - held / 2;
        const size_t split = position < keep ? keep + 1 : keep;
        NodeImage lower;
        NodeImage upper;
        lower.leaf = upper.leaf = node.leaf;
        std::string lowerHigh;
        std::string upperHigh;
        if (node.leaf) {
            lower.entries.assign(node.entries.begin(), node.entries.begin() + static_cast<ptrdiff_t>(split));
            upper.entries.assign(node.entries.begin() + static_cast<ptrdiff_t>(split), node.entries.end());
            lowerHigh = lower.entries.back().key;
            upperHigh = upper.entries.back().key;
        } else {
            lower.entries.assign(node.entries.begin(), node.entries.begin() + static_cast<ptrdiff_t>(split - 1));
            lower.rightmost = node.entries[split - 1].child;
            lowerHigh = node.entries[split - 1].key;
            upper.entries.assign(node.entries.begin() + static_cast<ptrdiff_t>(split), node.entries.end());
            upper.rightmost = node.rightmost;
        }
        const uint32_t oldPage = index.Path[level].page;
        const uint32_t newPage = plan.NewPage();
        plan.Write(newPage, upper);
        plan.Write(oldPage, lower);
        if (level == 0) {
            NodeImage root;
            root.leaf = false;
            root.entries.push_back({oldPage, 0, lowerHigh});
            root.rightmost = newPage;
            const uint32_t rootPage = plan.NewPage();
            plan.Write(rootPage, root);
            index.Head.SetRootPage(rootPage);
            return false;
        }
        --level;
        NodeImage parent = Unpack(index, index.Path[level].node);
        position = index.Path[level].position;
        parent.entries.insert(parent.entries.begin() + static_cast<ptrdiff_t>(position), {oldPage, 0, lowerHigh});
        if (position + 1 < parent.entries.size()) {
            parent.entries[position + 1].child = newPage;
            if (!upperHigh.empty())
                parent.entries[position + 1].key = upperHigh;
        } else {
            parent.rightmost = newPage;
        }
        node = std::move(parent);
    }
}

// Gives the subtree's entry in its parent the subtree's new highest key, climbing while the
// subtree is its parent's rightmost child (which carries no key).
void PlanCarryUp(IndexDesc& index, Plan& plan, size_t level, const std::string& key)
{
    while (level > 0) {
        --level;
        NodeImage parent = Unpack(index, index.Path[level].node);
        const size_t q = index.Path[level].position;
        if (q < parent.entries.size()) {
            parent.entries[q].key = key;
            plan.Write(index.Path[level].page, parent);
            return;
        }
    }
}

// Removes the pointer to a child that has become empty from the node at this path level.
void PlanRemoveChild(IndexDesc& index, Plan& plan, size_t level)
{
    NodeImage node = Unpack(index, index.Path[level].node);
    const size_t q = index.Path[level].position;
    std::string carried;
    if (q < node.entries.size()) {
        node.entries.erase(node.entries.begin() + static_cast<ptrdiff_t>(q));
    } else if (!node.entries.empty()) {
        node.rightmost = node.entries.back().child;
        carried = node.entries.back().key;
        node.entries.pop_back();
    } else if (level > 0) {
        // Its only child is gone: the node itself goes.
        PlanRemoveChild(index, plan, level - 1);
        return;
    }
    if (node.entries.empty()) {
        if (level == 0) {
            index.Head.SetRootPage(node.rightmost);
            return;
        }
        // Bypassed: the parent's pointer leads straight to the remaining child.
        NodeImage parent = Unpack(index, index.Path[level - 1].node);
        const size_t p = index.Path[level - 1].position;
        if (p < parent.entries.size())
            parent.entries[p].child = node.rightmost;
        else
            parent.rightmost = node.rightmost;
        plan.Write(index.Path[level - 1].page, parent);
        return;
    }
    plan.Write(index.Path[level].page, node);
    if (!carried.empty())
        PlanCarryUp(index, plan, level, carried);
}

bool RefuseBroken(IndexDesc& index)
{
    if (!index.NeedsRebuild)
        return false;
    SetFileError(222, index.FileName, "Index file corrupted. " + index.FileName + " must be built again");
    return true;
}

std::string EntryKeyAt(IndexDesc& index)
{
    const uint8_t* key = index.CurrentEntryKey();
    return key ? std::string(reinterpret_cast<const char*>(key), index.KeyLength()) : std::string();
}

// Takes the appended record off the end of the table again.
void RemoveAppendedRecord(WorkArea& area)
{
    DbfTable& table = area.table;
    if (table.recordCount < 1)
        return;
    table.recordCount -= 1;
    const uint64_t end = table.headerLength + uint64_t(table.recordCount) * table.recordLength;
    table.file.truncate(end);
    table.state = DbfAppended;
    FlushDbfHeader(table);
    Dbf4RawGo(table.recordCount + 1);
}

// Writes the record back as it was before the replace.
void RestoreOldRecord(WorkArea& area, const std::vector<uint8_t>& old)
{
    if (old.size() != area.table.raw.size())
        return;
    std::copy(old.begin(), old.end(), area.table.raw.begin());
    PutDbfRecord(area.table, area.table.currentRecord);
    RawToRecordBuffer(area.table, area.recordBuffer);
}

// Leaves the controlling index on the entry just inserted, as a search of its key followed by the
// walk to its record would. The path of an insertion into a leaf with room leads there already:
// the leaf's new page is on it and the search would take the same steps to the same position.
void StandOnNewEntry(IndexDesc& index, const std::string& key, uint32_t record, bool pathOnEntry)
{
    if (pathOnEntry) {
        TzIndexFound = true;
        return;
    }
    SeekKey(index, key);
    while (index.CurrentRecord() != static_cast<int32_t>(record) && NextEntry(index)) {
    }
}

// The index stands on the record's entry, which holds the key.
bool StandsOn(IndexDesc& index, int32_t record, const std::string& key)
{
    const uint8_t* entryKey = index.CurrentEntryKey();
    return entryKey && index.CurrentRecord() == record && std::memcmp(entryKey, key.data(), key.size()) == 0;
}

struct SavedError {
    uint16_t code;
    std::string message;
    std::string file;
};

} // namespace

int AppendIndex(const std::string& key, uint8_t slot)
{
    IndexDesc* index = SlotIndex(slot);
    WorkArea* area = CurrentWorkArea();
    if (!index || !area)
        return -1;
    const uint32_t record = static_cast<uint32_t>(area->table.currentRecord);
    const uint8_t order = TzIndexOrder;
    TzIndexOrder = slot;
    TzInsertMode = true;
    const bool found = SeekKey(*index, key);
    TzInsertMode = false;
    TzIndexOrder = order;
    if (TzErrorCode != 0)
        return -1;
    if (found && index->Unique())
        return 0;
    if (RefuseBroken(*index))
        return -1;
    Plan plan(*index);
    const bool inLeaf = PlanInsert(*index, plan, {0, record, key});
    const bool inserted = plan.Apply();
    // The index has no position while its anchor is written, so that a failure leaves none.
    std::vector<PathStep> path;
    path.swap(index->Path);
    if (!inserted)
        return -1;
    index->AnchorModified = true;
    if (!WriteAnchorOf(*index))
        return -1;
    index->Path.swap(path);
    if (slot == 1)
        StandOnNewEntry(*index, key, record, inLeaf && area->table.recordCount > 0);
    else
        index->Path.clear();
    return TzErrorCode == 0 ? 0 : -1;
}

int DeleteKey(const std::string& key, uint8_t slot, int32_t record)
{
    IndexDesc* index = SlotIndex(slot);
    if (!index || RefuseBroken(*index))
        return -1;
    if (!SeekKey(*index, key))
        return -1;
    while (index->CurrentRecord() != record)
        if (!NextEntry(*index) || EntryKeyAt(*index) != key)
            return index->Unique() ? 0 : -1;
    const size_t level = index->Path.size() - 1;
    NodeImage leaf = Unpack(*index, index->Path[level].node);
    const size_t position = index->Path[level].position;
    const bool wasLast = position + 1 == leaf.entries.size();
    leaf.entries.erase(leaf.entries.begin() + static_cast<ptrdiff_t>(position));
    Plan plan(*index);
    if (level == 0 && leaf.entries.empty()) {
        // The whole index is empty again: one empty leaf at page 1.
        plan.Write(1, NodeImage{});
        index->Head.SetRootPage(1);
    } else {
        plan.Write(index->Path[level].page, leaf);
        if (level > 0 && wasLast) {
            if (leaf.entries.empty())
                PlanRemoveChild(*index, plan, level - 1);
            else
                PlanCarryUp(*index, plan, level, leaf.entries.back().key);
        }
    }
    const bool removed = plan.Apply();
    index->Path.clear();
    if (!removed)
        return -1;
    if (index->Head.RootPage() == 1 && index->Head.PageCount() > 2 && level == 0 && leaf.entries.empty()) {
        index->IndexFile.truncate(2 * kNdxPageSize);
        index->Head.SetPageCount(2);
        index->AnchorModified = true;
    }
    if (index->AnchorModified && !WriteAnchorOf(*index))
        return -1;
    return 0;
}

void AppendNewKey()
{
    WorkArea* area = CurrentWorkArea();
    if (!area)
        return;
    IndexArea& state = IndexAreaOf(CurrentArea());
    const bool natural = state.naturalOrder;
    state.naturalOrder = false;
    const int32_t record = area->table.currentRecord;
    std::vector<std::pair<uint8_t, std::string>> inserted;
    const bool autoHandle = SetAutoHandling(false);
    bool failed = false;
    try {
        CheckIndexChanged();
        for (uint8_t s = 1; s <= kIndexSlots && !failed; ++s) {
            IndexDesc* index = state.slots[s].get();
            if (!index)
                continue;
            std::string key;
            if (!CurrentKeyOf(*index, key) || AppendIndex(key, s) != 0)
                failed = true;
            else
                inserted.emplace_back(s, key);
        }
    } catch (const ETzError&) {
        failed = true;
    }
    if (failed) {
        SavedError error{TzErrorCode != 0 ? TzErrorCode : uint16_t(254), TzErrorMsg, TzErrorFile};
        TzErrorCode = 0;
        for (auto it = inserted.rbegin(); it != inserted.rend(); ++it) {
            bool removed = false;
            try {
                removed = DeleteKey(it->second, it->first, record) == 0;
            } catch (const ETzError&) {
            }
            if (!removed)
                error = {254, "Index file corrupted. " + IndexFileName(it->first) + " [AppendNewKey]", IndexFileName(it->first)};
        }
        RemoveAppendedRecord(*area);
        state.naturalOrder = natural;
        SetAutoHandling(autoHandle);
        SetFileError(error.code, error.file, error.message);
        return;
    }
    SetAutoHandling(autoHandle);
    state.naturalOrder = natural;
    // The controlling index stands on the new entry as the insertion of its key left it: that
    // key, just made, is its current one, not made twice more to find that out. Only otherwise
    // is the position found again.
    IndexDesc* controlling = state.slots[1].get();
    if (controlling && !CheckIndexChanged() && !inserted.empty() && inserted.front().first == 1 &&
        StandsOn(*controlling, record, inserted.front().second)) {
        controlling->CurrentKey = inserted.front().second;
        return;
    }
    SyncIndex(false);
    StoreKeys(false, 1);
}

void NoteOldKeys()
{
    WorkArea* area = CurrentWorkArea();
    if (!area)
        return;
    SyncIndex(false);
    StoreKeys(true, kIndexSlots);
    IndexAreaOf(CurrentArea()).oldRecord = area->table.raw;
}

void CompareKeys()
{
    WorkArea* area = CurrentWorkArea();
    if (!area)
        return;
    IndexArea& state = IndexAreaOf(CurrentArea());
    const int32_t record = area->table.currentRecord;
    struct Change {
        uint8_t slot;
        std::string oldKey;
        std::string newKey;
        bool removed = false;
        bool added = false;
    };
    std::vector<Change> changes;
    const bool autoHandle = SetAutoHandling(false);
    bool failed = false;
    try {
        for (uint8_t s = 1; s <= kIndexSlots && !failed; ++s) {
            IndexDesc* index = SlotIndex(s);
            if (!index)
                continue;
            std::string key;
            if (!CurrentKeyOf(*index, key)) {
                failed = true;
                break;
            }
            if (key == index->EntryKey) {
                index->CurrentKey = key;
                continue;
            }
            changes.push_back({s, index->EntryKey, key});
            Change& change = changes.back();
            // The old key of the record is not where the index should hold it: the index does
            // not describe the table, and the change is refused rather than lost.
            if (DeleteKey(change.oldKey, s, record) != 0) {
                if (TzErrorCode == 0)
                    SetFileError(254, IndexFileName(s), "Record number " + std::to_string(record) +
                                                            " not found in index. " + IndexFileName(s) + " [CompareKeys]");
                failed = true;
                break;
            }
            change.removed = true;
            if (AppendIndex(key, s) != 0) {
                failed = true;
                break;
            }
            change.added = true;
            index->CurrentKey = key;
        }
    } catch (const ETzError&) {
        failed = true;
    }
    if (failed) {
        SavedError error{TzErrorCode != 0 ? TzErrorCode : uint16_t(254), TzErrorMsg, TzErrorFile};
        TzErrorCode = 0;
        // The indexes and the record go back to what they were.
        RestoreOldRecord(*area, state.oldRecord);
        for (auto it = changes.rbegin(); it != changes.rend(); ++it) {
            bool restored = true;
            try {
                if (it->added)
                    restored = DeleteKey(it->newKey, it->slot, record) == 0;
                if (restored && it->removed)
                    restored = AppendIndex(it->oldKey, it->slot) == 0;
            } catch (const ETzError&) {
                restored = false;
            }
            if (!restored)
                error = {254, "Index file corrupted. " + IndexFileName(it->slot) + " [CompareKeys]", IndexFileName(it->slot)};
        }
        SetAutoHandling(autoHandle);
        SetFileError(error.code, error.file, error.message);
        return;
    }
    SetAutoHandling(autoHandle);
    StoreKeys(false, 1);
}

} // namespace tz
