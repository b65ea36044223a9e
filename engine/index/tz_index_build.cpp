#include "engine/index/tz_index_build.h"

#include "engine/dbf/tz_common.h"
#include "engine/dbf/tz_error.h"
#include "engine/dbf/tz_files.h"
#include "engine/dbf/tz_keys.h"
#include "engine/index/tz_ndx_format.h"
#include "platform/core/file_paths.h"
#include "platform/core/shared_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <numeric>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace tz {

int CompareCharacterKeys(const uint8_t* a, const uint8_t* b, size_t length)
{
    return CompareBytes(a, b, length);
}

int CompareNumericKeys(const uint8_t* a, const uint8_t* b, size_t /*length*/)
{
    double x = 0.0;
    double y = 0.0;
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    return CompareDoubles(x, y);
}

KeyCompareFn KeyCompareFor(char keyType)
{
    return keyType == 'C' ? CompareCharacterKeys : CompareNumericKeys;
}

namespace {

IndexProgressRoutine gProgress;
int gProgressSteps = 0;

constexpr size_t kPagesPerWrite = 127;
constexpr size_t kRunBufferBytes = 32756;
constexpr size_t kMergeBufferBytes = 65512;

struct BuildFailure {
    uint16_t error;
    std::string detail;
    bool labelled;
};

// Calls the progress routine at every multiple of the interval, at most `steps` times in all.
class ProgressTicker {
public:
    explicit ProgressTicker(int32_t recordCount)
    {
        if (!gProgress || gProgressSteps <= 0)
            return;
        steps_ = gProgressSteps;
        interval_ = recordCount / steps_ * 2;
        if (interval_ == 0)
            interval_ = 2;
    }
    void Tick(int64_t ordinal)
    {
        if (steps_ > 0 && ordinal % interval_ == 0 && calls_ < steps_)
            Call();
    }
    void Finish()
    {
        while (steps_ > 0 && calls_ < steps_)
            Call();
    }

private:
    void Call()
    {
        ++calls_;
        gProgress();
    }
    int steps_ = 0;
    int64_t interval_ = 2;
    int calls_ = 0;
};

// Node pages go out in page order through one buffer of 127 pages.
class PageWriter {
public:
    explicit PageWriter(platform::SharedFile& file) : file_(file) { buffer_.reserve(kPagesPerWrite * kNdxPageSize); }

    uint32_t Append(const NdxPage& page)
    {
        buffer_.insert(buffer_.end(), page.begin(), page.end());
        const uint32_t number = nextPage_++;
        if (buffer_.size() == kPagesPerWrite * kNdxPageSize)
            Flush();
        return number;
    }
    void Flush()
    {
        if (buffer_.empty())
            return;
        if (uint16_t rc = file_.writeAt(uint64_t{firstBuffered_} * kNdxPageSize, buffer_.data(), buffer_.size()))
            throw BuildFailure{rc, "Error writing index file [MakeIndex]", true};
        firstBuffered_ = nextPage_;
        buffer_.clear();
    }

private:
    platform::SharedFile& file_;
    std::vector<uint8_t> buffer_;
    uint32_t nextPage_ = 1;
    uint32_t firstBuffered_ = 1;
};

// Places sorted items into full nodes, bottom-up: one node per level, a full level is written
// and its page number goes into the level above.
class TreePlacer {
public:
    TreePlacer(PageWriter& writer, uint16_t keyLength, KeyCompareFn compare, bool unique)
        : writer_(writer), keyLength_(keyLength), entrySize_(EntrySizeFor(keyLength)),
          maxKeys_(MaxKeysFor(entrySize_)), compare_(compare), unique_(unique), levels_(1), lastKey_(keyLength)
    {
    }

    // False when the item was skipped as a duplicate of a unique index.
    bool Place(const uint8_t* key, uint32_t record)
    {
        if (unique_ && placedAny_ && compare_(lastKey_.data(), key, keyLength_) == 0)
            return false;
        NodeView leaf(levels_[0].data(), entrySize_);
        if (leaf.Count() == maxKeys_)
            CloseFullLeaf();
        const uint16_t at = leaf.Count();
        leaf.SetChild(at, 0);
        leaf.SetRecord(at, record);
        std::memcpy(leaf.Key(at), key, keyLength_);
        leaf.SetCount(at + 1);
        if (unique_)
            std::memcpy(lastKey_.data(), key, keyLength_);
        placedAny_ = true;
        return true;
    }

    // Writes the last leaf (also when empty) and every level above that holds entries; the last
    // page written is the root.
    uint32_t Finish()
    {
        uint32_t page = writer_.Append(levels_[0]);
        for (size_t level = 1; level < levels_.size(); ++level) {
            NodeView node(levels_[level].data(), entrySize_);
            if (node.Count() == 0)
                continue;
            node.SetChild(node.Count(), page);
            page = writer_.Append(levels_[level]);
        }
        writer_.Flush();
        return page;
    }

private:
    void CloseFullLeaf()
    {
        NodeView leaf(levels_[0].data(), entrySize_);
        std::vector<uint8_t> highest(leaf.Key(leaf.Count() - 1), leaf.Key(leaf.Count() - 1) + keyLength_);
        uint32_t page = writer_.Append(levels_[0]);
        size_t level = 1;
        for (;;) {
            if (levels_.size() <= level)
                levels_.emplace_back();
            NodeView node(levels_[level].data(), entrySize_);
            node.SetChild(node.Count(), page);
            if (node.Count() < maxKeys_)
                break;
            page = writer_.Append(levels_[level]);
            levels_[level].fill(0);
            ++level;
        }
        NodeView open(levels_[level].data(), entrySize_);
        const uint16_t at = open.Count();
        open.SetRecord(at, 0);
        std::memcpy(open.Key(at), highest.data(), keyLength_);
        open.SetCount(at + 1);
        levels_[0].fill(0);
    }

    PageWriter& writer_;
    uint16_t keyLength_;
    uint16_t entrySize_;
    uint16_t maxKeys_;
    KeyCompareFn compare_;
    bool unique_;
    std::deque<NdxPage> levels_; // stable addresses while levels are added
    std::vector<uint8_t> lastKey_;
    bool placedAny_ = false;
};

// Items are the key bytes followed by the 32-bit record number; ordered by key, then record.
// The two key kinds of the engine are compared inline, with the very outcomes of their compare
// routines, so that every sort and merge takes the same steps as through the routine.
class ItemOrder {
public:
    ItemOrder(uint16_t keyLength, KeyCompareFn compare) : keyLength_(keyLength), compare_(compare) {}
    bool operator()(const uint8_t* a, const uint8_t* b) const
    {
        if (int c = compare_(a, b, keyLength_))
            return c < 0;
        return Get32(a + keyLength_) < Get32(b + keyLength_);
    }
    uint16_t KeyLength() const { return keyLength_; }
    // An unknown compare routine gives no prefix: its whole key decides.
    static uint64_t Prefix(const uint8_t* /*key*/) { return 0; }
    int CompareTails(const uint8_t* a, const uint8_t* b) const { return compare_(a, b, keyLength_); }

private:
    uint16_t keyLength_;
    KeyCompareFn compare_;
};

// CompareNumericKeys: equal doubles, then the record; otherwise the lower value first. The values
// are compared through their order prefixes, which gives every pair of numbers the routine's
// outcome and, unlike comparing the doubles, a consistent place to a key that is not a number.
class NumericItemOrder {
public:
    bool operator()(const uint8_t* a, const uint8_t* b) const
    {
        const uint64_t x = ValueOrder(a);
        const uint64_t y = ValueOrder(b);
        if (x == y)
            return Get32(a + 8) < Get32(b + 8);
        return x < y;
    }
    uint16_t KeyLength() const { return 8; }
    // The double's bits arranged so that unsigned order is the order of the values: the sign bit
    // set for positive values, every bit inverted for negative ones. Minus zero and zero, which
    // compare equal, come out as neighbours.
    static uint64_t Prefix(const uint8_t* key)
    {
        uint64_t bits = 0;
        std::memcpy(&bits, key, sizeof bits);
        return (bits >> 63) != 0 ? ~bits : bits | kSignBit;
    }
    static void KeyOfPrefix(uint64_t prefix, uint8_t* key)
    {
        const uint64_t bits = (prefix >> 63) != 0 ? prefix & ~kSignBit : ~prefix;
        std::memcpy(key, &bits, sizeof bits);
    }
    static constexpr uint64_t kSignBit = uint64_t{1} << 63;
    static constexpr uint64_t kZeroPrefix = kSignBit;
    static constexpr uint64_t kMinusZeroPrefix = ~kSignBit;

private:
    static uint64_t ValueOrder(const uint8_t* key)
    {
        const uint64_t prefix = Prefix(key);
        return prefix == kMinusZeroPrefix ? kZeroPrefix : prefix;
    }
};

// CompareCharacterKeys: the bytes as unsigned values, first difference decides.
class CharacterItemOrder {
public:
    explicit CharacterItemOrder(uint16_t keyLength) : keyLength_(keyLength) {}
    bool operator()(const uint8_t* a, const uint8_t* b) const
    {
        if (int c = std::memcmp(a, b, keyLength_))
            return c < 0;
        return Get32(a + keyLength_) < Get32(b + keyLength_);
    }
    uint16_t KeyLength() const { return keyLength_; }
    // The first eight bytes read big-endian (a shorter key padded with zeros, as all keys are).
    uint64_t Prefix(const uint8_t* key) const
    {
        uint64_t prefix = 0;
        for (size_t i = 0; i < 8; ++i)
            prefix = prefix << 8 | (i < keyLength_ ? key[i] : 0u);
        return prefix;
    }
    int CompareTails(const uint8_t* a, const uint8_t* b) const
    {
        return keyLength_ > 8 ? std::memcmp(a + 8, b + 8, keyLength_ - 8u) : 0;
    }

private:
    uint16_t keyLength_;
};

// The pool of items collected before they are sorted into a run.
class ItemPool {
public:
    explicit ItemPool(size_t itemSize) : itemSize_(itemSize), bytes_(kRunCapacity * itemSize) {}
    bool Full() const { return count_ == kRunCapacity; }
    size_t Count() const { return count_; }
    uint8_t* Add() { return bytes_.data() + itemSize_ * count_++; }
    // The items in sorted order.
    template <typename Order>
    std::vector<const uint8_t*> Sorted(const Order& order)
    {
        std::vector<const uint8_t*> items(Count());
        for (size_t i = 0; i < items.size(); ++i)
            items[i] = bytes_.data() + i * itemSize_;
        std::sort(items.begin(), items.end(), order);
        return items;
    }
    // Numeric items are sorted where they lie, which takes the same steps as sorting references
    // to them and leaves them in order.
    std::vector<const uint8_t*> Sorted(const NumericItemOrder& order)
    {
        struct Item {
            uint8_t bytes[12];
        };
        static_assert(sizeof(Item) == 12);
        auto* first = reinterpret_cast<Item*>(bytes_.data());
        std::sort(first, first + Count(), [&order](const Item& a, const Item& b) { return order(a.bytes, b.bytes); });
        std::vector<const uint8_t*> items(Count());
        for (size_t i = 0; i < items.size(); ++i)
            items[i] = bytes_.data() + i * itemSize_;
        return items;
    }
    void Clear() { count_ = 0; }

private:
    size_t itemSize_;
    std::vector<uint8_t> bytes_;
    size_t count_ = 0;
};

struct Run {
    uint64_t offset;
    uint64_t count;
};

// The temporary file of sorted runs; created with the first run, always removed.
class RunFile {
public:
    explicit RunFile(size_t itemSize) : itemSize_(itemSize) {}
    ~RunFile()
    {
        if (!path_.empty()) {
            file_.close();
            std::remove(platform::toNativePath(path_).c_str());
        }
    }

    void WriteRun(const std::vector<const uint8_t*>& items)
    {
        if (path_.empty())
            Create();
        const size_t perBuffer = std::max<size_t>(1, kRunBufferBytes / itemSize_);
        buffer_.resize(perBuffer * itemSize_);
        runs_.push_back({end_, items.size()});
        size_t held = 0;
        for (const uint8_t* item : items) {
            std::memcpy(buffer_.data() + held * itemSize_, item, itemSize_);
            if (++held == perBuffer) {
                WriteOut(held);
                held = 0;
            }
        }
        WriteOut(held);
    }

    bool Used() const { return !path_.empty(); }
    const std::vector<Run>& Runs() const { return runs_; }

    void Read(uint64_t offset, uint8_t* into, size_t bytes)
    {
        size_t got = 0;
        uint16_t rc = file_.readAt(offset, into, bytes, got);
        if (rc == 0 && got != bytes)
            rc = 100;
        if (rc != 0)
            throw BuildFailure{rc, " [MakeIndex]", true};
    }

private:
    void Create()
    {
        const uint16_t before = TzErrorCode;
        const bool autoHandle = SetAutoHandling(false);
        std::string name = UniqueFilename();
        SetAutoHandling(autoHandle);
        if (name.empty()) {
            const uint16_t rc = TzErrorCode;
            TzErrorCode = before;
            throw BuildFailure{rc, " [MakeIndex]", true};
        }
        path_ = name;
        if (uint16_t rc = file_.create(path_))
            throw BuildFailure{rc, " [MakeIndex]", true};
    }
    // Writes the first `items` items of the buffer at the end of the file.
    void WriteOut(size_t items)
    {
        if (items == 0)
            return;
        const size_t bytes = items * itemSize_;
        if (uint16_t rc = file_.writeAt(end_, buffer_.data(), bytes))
            throw BuildFailure{rc, " [MakeIndex]", true};
        end_ += bytes;
    }

    size_t itemSize_;
    std::vector<uint8_t> buffer_;
    std::string path_;
    platform::SharedFile file_;
    uint64_t end_ = 0;
    std::vector<Run> runs_;
};

// Reads one run through its own buffer.
class RunReader {
public:
    RunReader(RunFile& file, const Run& run, size_t itemSize, size_t bufferItems)
        : file_(file), next_(run.offset), left_(run.count), itemSize_(itemSize),
          bufferItems_(std::max<size_t>(1, bufferItems))
    {
    }
    // The current item, none when the run is used up.
    const uint8_t* Head() const { return pos_ < filled_ ? buffer_.data() + pos_ * itemSize_ : nullptr; }
    void Advance()
    {
        ++pos_;
        if (pos_ >= filled_)
            Refill();
    }
    void Refill()
    {
        pos_ = 0;
        filled_ = static_cast<size_t>(std::min<uint64_t>(left_, bufferItems_));
        if (filled_ == 0)
            return;
        buffer_.resize(filled_ * itemSize_);
        file_.Read(next_, buffer_.data(), buffer_.size());
        next_ += buffer_.size();
        left_ -= filled_;
    }

private:
    RunFile& file_;
    uint64_t next_;
    uint64_t left_;
    size_t itemSize_;
    size_t bufferItems_;
    std::vector<uint8_t> buffer_;
    size_t pos_ = 0;
    size_t filled_ = 0;
};

// Merges the runs: the heads are kept ordered (largest first), the smallest is taken from the
// back and its run's next item goes back in by binary insertion.
template <typename Order, typename Sink>
void MergeRuns(RunFile& runFile, size_t itemSize, const Order& order, Sink&& sink)
{
    const auto& runs = runFile.Runs();
    const size_t share = kMergeBufferBytes / runs.size() / itemSize;
    std::vector<RunReader> readers;
    readers.reserve(runs.size());
    for (const Run& run : runs) {
        readers.emplace_back(runFile, run, itemSize, share);
        readers.back().Refill();
    }
    // Each head is kept with its item, so that the comparisons of the insertion read the items
    // straight away.
    struct HeadItem {
        const uint8_t* item;
        size_t reader;
    };
    auto greater = [&](const HeadItem& a, const HeadItem& b) { return order(b.item, a.item); };
    std::vector<HeadItem> heads;
    for (size_t i = 0; i < readers.size(); ++i)
        if (const uint8_t* head = readers[i].Head())
            heads.push_back({head, i});
    std::sort(heads.begin(), heads.end(), greater);
    while (!heads.empty()) {
        const size_t smallest = heads.back().reader;
        heads.pop_back();
        RunReader& reader = readers[smallest];
        sink(reader.Head());
        reader.Advance();
        if (const uint8_t* next = reader.Head()) {
            const HeadItem head{next, smallest};
            heads.insert(std::upper_bound(heads.begin(), heads.end(), head, greater), head);
        }
    }
}

// One record in an in-memory sort: the key's order prefix and the record number, packed so that
// the entries of a large table take as little memory as they can.
#pragma pack(push, 4)
struct SortEntry {
    uint64_t prefix;
    uint32_t record;
};
#pragma pack(pop)
static_assert(sizeof(SortEntry) == 12);

// The entries of an in-memory sort, left unset when made: every one is written before it is read.
class SortEntries {
public:
    explicit SortEntries(size_t count) : entries_(std::make_unique_for_overwrite<SortEntry[]>(count)), count_(count) {}
    SortEntry* begin() { return entries_.get(); }
    SortEntry* end() { return entries_.get() + count_; }
    size_t size() const { return count_; }
    SortEntry& operator[](size_t i) { return entries_[i]; }
    void swap(SortEntries& other) noexcept
    {
        entries_.swap(other.entries_);
        std::swap(count_, other.count_);
    }

private:
    std::unique_ptr<SortEntry[]> entries_;
    size_t count_;
};

// A stable radix sort on the prefixes, a byte at a time from the lowest; a byte that is the same
// in every prefix takes no pass. Entries made in record order thus end up ordered by prefix, then
// record.
void SortByPrefix(SortEntries& entries)
{
    constexpr size_t kDigits = sizeof(uint64_t);
    uint32_t counts[kDigits][256] = {};
    for (const SortEntry& e : entries)
        for (size_t d = 0; d < kDigits; ++d)
            ++counts[d][(e.prefix >> (8 * d)) & 0xFF];
    std::optional<SortEntries> other;
    for (size_t d = 0; d < kDigits; ++d) {
        uint32_t* count = counts[d];
        if (std::any_of(count, count + 256, [&](uint32_t n) { return n == entries.size(); }))
            continue;
        if (!other)
            other.emplace(entries.size());
        uint32_t start = 0;
        for (size_t b = 0; b < 256; ++b)
            start += std::exchange(count[b], start);
        const unsigned shift = static_cast<unsigned>(8 * d);
        SortEntry* into = other->begin();
        for (const SortEntry& e : entries)
            into[count[(e.prefix >> shift) & 0xFF]++] = e;
        entries.swap(*other);
    }
}

// Orders every stretch of entries with equal prefixes by the rest of their keys.
template <typename Less>
void SortEqualPrefixes(SortEntries& entries, const Less& less)
{
    for (SortEntry* first = entries.begin(); first != entries.end();) {
        SortEntry* last =
            std::find_if(first + 1, entries.end(), [&](const SortEntry& e) { return e.prefix != first->prefix; });
        if (last - first > 1)
            std::sort(first, last, less);
        first = last;
    }
}

// Minus zero and zero are the neighbouring prefixes of two equal keys: their entries are merged
// into one stretch in record order.
void InterleaveZeros(SortEntries& entries)
{
    static_assert(NumericItemOrder::kMinusZeroPrefix + 1 == NumericItemOrder::kZeroPrefix);
    auto byPrefix = [](const SortEntry& e, uint64_t p) { return e.prefix < p; };
    SortEntry* first = std::lower_bound(entries.begin(), entries.end(), NumericItemOrder::kMinusZeroPrefix, byPrefix);
    SortEntry* middle = std::lower_bound(first, entries.end(), NumericItemOrder::kZeroPrefix, byPrefix);
    SortEntry* last = std::lower_bound(middle, entries.end(), NumericItemOrder::kZeroPrefix + 1, byPrefix);
    std::inplace_merge(first, middle, last, [](const SortEntry& a, const SortEntry& b) { return a.record < b.record; });
}

// Every key is read into memory and the lot sorted at once; the sink gets the keys in order.
// A numeric key is its prefix turned back; other keys are kept in record order beside the
// entries.
template <typename Order, typename Sink>
void SortInMemory(const Order& order, int32_t recordCount, const RecordKeySource& keyOf, ProgressTicker& progress,
                  Sink&& sink)
{
    constexpr bool kNumeric = std::is_same_v<Order, NumericItemOrder>;
    const size_t keyLength = order.KeyLength();
    std::vector<uint8_t> keys(kNumeric ? 0 : static_cast<size_t>(recordCount) * keyLength);
    SortEntries entries(static_cast<size_t>(recordCount));
    uint8_t numericKey[8];
    for (int32_t record = 1; record <= recordCount; ++record) {
        uint8_t* key = kNumeric ? numericKey : keys.data() + static_cast<size_t>(record - 1) * keyLength;
        if (!keyOf(record, key))
            throw BuildFailure{TzErrorCode, TzErrorMsg, true};
        entries[record - 1] = {order.Prefix(key), static_cast<uint32_t>(record)};
        progress.Tick(record);
    }
    SortByPrefix(entries);
    if constexpr (kNumeric) {
        InterleaveZeros(entries);
        for (const SortEntry& e : entries) {
            NumericItemOrder::KeyOfPrefix(e.prefix, numericKey);
            sink(numericKey, e.record);
        }
    } else {
        auto keyOfEntry = [&](const SortEntry& e) {
            return keys.data() + static_cast<size_t>(e.record - 1) * keyLength;
        };
        SortEqualPrefixes(entries, [&](const SortEntry& a, const SortEntry& b) {
            if (int c = order.CompareTails(keyOfEntry(a), keyOfEntry(b)))
                return c < 0;
            return a.record < b.record;
        });
        for (const SortEntry& e : entries)
            sink(keyOfEntry(e), e.record);
    }
}

// The items are collected into runs of at most 8189, each sorted and written to a temporary
// file, and the runs merged; the sink gets the keys in order.
template <typename Order, typename Sink>
void SortThroughRuns(const Order& order, int32_t recordCount, const RecordKeySource& keyOf,
                     ProgressTicker& progress, Sink&& sink)
{
    const uint16_t keyLength = order.KeyLength();
    const size_t itemSize = keyLength + 4u;
    ItemPool pool(itemSize);
    RunFile runFile(itemSize);
    for (int32_t record = 1; record <= recordCount; ++record) {
        uint8_t* item = pool.Add();
        if (!keyOf(record, item))
            throw BuildFailure{TzErrorCode, TzErrorMsg, true};
        Put32(item + keyLength, static_cast<uint32_t>(record));
        progress.Tick(record);
        if (pool.Full()) {
            runFile.WriteRun(pool.Sorted(order));
            pool.Clear();
        }
    }
    auto sinkItem = [&](const uint8_t* item) { sink(item, Get32(item + keyLength)); };
    if (runFile.Used()) {
        if (pool.Count() > 0)
            runFile.WriteRun(pool.Sorted(order));
        pool.Clear();
        MergeRuns(runFile, itemSize, order, sinkItem);
    } else {
        for (const uint8_t* item : pool.Sorted(order))
            sinkItem(item);
    }
}

int LevelCount(int32_t recordCount, uint16_t maxKeys)
{
    int levels = 2;
    for (int32_t n = recordCount / maxKeys; n > 0; n /= maxKeys)
        ++levels;
    return levels;
}

void CheckDiskSpace(const std::string& fileName, uint16_t keyLength, int32_t recordCount, uint16_t maxKeys)
{
    double needed = static_cast<double>(keyLength + 4) * recordCount;
    double power = 1.0;
    const int levels = LevelCount(recordCount, maxKeys);
    for (int i = 1; i <= levels; ++i) {
        power *= maxKeys;
        needed += 512.0 * std::floor(recordCount / power) + 512.0;
    }
    const auto neededKB = static_cast<int64_t>(needed / 1024);
    const int32_t freeKB = DiskFreeKB(SplitFileName(fileName).dir);
    if (freeKB < neededKB)
        throw BuildFailure{227,
                           "Available disk space: " + std::to_string(freeKB) + " KBytes;needed: " +
                               std::to_string(neededKB) + " KBytes [MakeIndex]",
                           true};
}

} // namespace

void SetIndexProgress(IndexProgressRoutine routine, int steps)
{
    gProgress = std::move(routine);
    gProgressSteps = steps;
}

namespace {

// Collects every record's item, sorts and places them; throws BuildFailure.
template <typename Order>
uint32_t SortAndPlace(platform::SharedFile& file, const Order& order, KeyCompareFn compare, bool unique,
                      int32_t recordCount, const RecordKeySource& keyOf, size_t sortMemory)
{
    const uint16_t keyLength = order.KeyLength();
    ProgressTicker progress(recordCount);
    PageWriter writer(file);
    TreePlacer placer(writer, keyLength, compare, unique);
    int64_t ordinal = 0;
    auto place = [&](const uint8_t* key, uint32_t record) {
        ++ordinal;
        if (placer.Place(key, record))
            progress.Tick(ordinal);
    };
    const uint64_t needed = static_cast<uint64_t>(recordCount) * (keyLength + 2 * sizeof(SortEntry));
    if (needed <= sortMemory)
        SortInMemory(order, recordCount, keyOf, progress, place);
    else
        SortThroughRuns(order, recordCount, keyOf, progress, place);
    const uint32_t root = placer.Finish();
    progress.Finish();
    return root;
}

} // namespace

TreeBuild BuildIndexTree(platform::SharedFile& file, const std::string& fileName, uint16_t keyLength,
                         KeyCompareFn compare, bool unique, int32_t recordCount, const RecordKeySource& keyOf,
                         size_t sortMemory)
{
    TreeBuild result;
    try {
        CheckDiskSpace(fileName, keyLength, recordCount, MaxKeysFor(EntrySizeFor(keyLength)));
        if (compare == CompareNumericKeys && keyLength == 8)
            result.rootPage = SortAndPlace(file, NumericItemOrder(), compare, unique, recordCount, keyOf, sortMemory);
        else if (compare == CompareCharacterKeys)
            result.rootPage =
                SortAndPlace(file, CharacterItemOrder(keyLength), compare, unique, recordCount, keyOf, sortMemory);
        else
            result.rootPage =
                SortAndPlace(file, ItemOrder(keyLength, compare), compare, unique, recordCount, keyOf, sortMemory);
    } catch (const BuildFailure& failure) {
        result.error = failure.error;
        result.detail = failure.detail;
        result.labelled = failure.labelled;
        result.rootPage = 0;
    }
    return result;
}

} // namespace tz
