// The node cache of the controlling index: who gets one and of what size, the order of its table
// (a hit moves one place forward, a miss takes the first free pair or the last one), the write of
// nodes changed in memory, and that searches through it always see the nodes as the file holds
// them while keys are added and removed.
#include "engine/index/tests/index_fixture.h"

#include "engine/dbf/tz_navigate.h"
#include "engine/index/tz_index_node.h"
#include "engine/index/tz_index_open.h"
#include "engine/index/tz_index_state.h"
#include "platform/core/dos_error.h"
#include "platform/core/file_io.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <random>

namespace {

class IndexCacheTest : public IndexTest {
protected:
    static tz::NodeCache* cache() { return tz::IndexAreaOf(tz::CurrentArea()).nodeCache.get(); }
    static tz::IndexDesc& controlling() { return *tz::SlotIndex(1); }

    // A table of `count` rows whose names are K0000, K0001, ... in a shuffled order.
    void fillShuffled(int count, const std::string& openExtra = " EXCLUSIVE")
    {
        open(openExtra);
        std::vector<int> order(count);
        for (int i = 0; i < count; ++i)
            order[i] = i;
        std::shuffle(order.begin(), order.end(), std::mt19937(5));
        for (int v : order)
            append({name(v), v * 0.5, "", v % 7});
    }
    static std::string name(int v)
    {
        char text[8];
        std::snprintf(text, sizeof text, "K%04d", v);
        return text;
    }
};

TEST_F(IndexCacheTest, OnlyAnExclusiveTablesControllingIndexGetsACacheUnlessTold)
{
    struct Case {
        const char* openExtra;
        const char* indexOptions;
        size_t bytes;
    };
    for (const Case& c : {Case{" EXCLUSIVE", "", 4096}, Case{" EXCLUSIVE", " NOCACHE", 0}, Case{"", "", 0}}) {
        SCOPED_TRACE(std::string(c.openExtra) + c.indexOptions);
        fillShuffled(40, c.openExtra);
        tz::Index_On("nombre", std::string("nom") + c.indexOptions);
        tz::Index_On("valor", "val");
        tz::CloseIndexes();
        tz::SetIndexTo(std::string("nom") + c.indexOptions, tz::KeyMaker(), 1);
        tz::SetIndexTo("val", tz::KeyMaker(), 2);
        ASSERT_EQ(tz::TzErrorCode, 0) << tz::TzErrorMsg;
        EXPECT_EQ(cache() ? cache()->Bytes() : 0, c.bytes);
        tz::CloseIndex(1);
        EXPECT_EQ(cache(), nullptr); // freed with the controlling index
        tz::CloseIndexes();
        tz::CloseArea();
        std::remove(dir.file("TABLA.DBF").c_str());
        create("TABLA.DBF", {{"NOMBRE", 'C', 10, 0}, {"VALOR", 'N', 10, 2}, {"FECHA", 'D', 8, 0}, {"GRUPO", 'N', 2, 0}});
    }
}

TEST_F(IndexCacheTest, SizesAreWholeNodesAndAtLeastFour)
{
    fillShuffled(10);
    tz::Index_On("nombre", "nom");
    struct Case {
        size_t asked;
        size_t bytes;
    };
    for (Case c : {Case{1000, 2048}, Case{4600, 4096}, Case{2048, 2048}, Case{1, 2048}, Case{70000, 69632}}) {
        tz::SetIndexCache(c.asked);
        ASSERT_NE(cache(), nullptr);
        EXPECT_EQ(cache()->Bytes(), c.bytes) << c.asked;
    }
    tz::SetIndexCache(0);
    EXPECT_EQ(cache(), nullptr);
    // An equal size keeps the cache and what it holds.
    tz::SetIndexCache(4096);
    tz::Find("K0003");
    const tz::NodeCache* kept = cache();
    const auto pages = kept->Pages();
    ASSERT_FALSE(pages.empty());
    tz::SetIndexCache(4500);
    EXPECT_EQ(cache(), kept);
    EXPECT_EQ(cache()->Pages(), pages);
}

// The table of pages, as a reader of the descent would see it: hits climb one place, misses fill
// free pairs in order and then take the last pair.
TEST_F(IndexCacheTest, AHitMovesOnePlaceForwardAndAMissTakesTheLastPair)
{
    fillShuffled(400); // 16 leaves and a root
    tz::Index_On("nombre", "nom");
    tz::SetIndexCache(2048);
    tz::InvalidateIndexCache();
    tz::NodeCache& nodes = *cache();
    tz::IndexDesc& index = controlling();
    for (uint32_t page : {1u, 2u, 3u, 4u})
        ASSERT_NE(nodes.Take(index, page), nullptr);
    EXPECT_EQ(nodes.Pages(), (std::vector<uint32_t>{1, 2, 3, 4}));
    ASSERT_NE(nodes.Find(3), nullptr);
    EXPECT_EQ(nodes.Pages(), (std::vector<uint32_t>{1, 3, 2, 4}));
    nodes.Find(3);
    nodes.Find(3);
    EXPECT_EQ(nodes.Pages(), (std::vector<uint32_t>{3, 1, 2, 4}));
    EXPECT_EQ(nodes.Find(9), nullptr);
    ASSERT_NE(nodes.Take(index, 9), nullptr);
    EXPECT_EQ(nodes.Pages(), (std::vector<uint32_t>{3, 1, 2, 9}));

    // Descents from the root: the root, met every time, keeps the front; a leaf met again climbs.
    tz::InvalidateIndexCache();
    const uint32_t root = index.Head.RootPage();
    auto descend = [&](uint32_t leaf) {
        tz::ResetPath(index);
        ASSERT_TRUE(tz::GetNode(index, root));
        ASSERT_TRUE(tz::GetNode(index, leaf));
    };
    for (uint32_t leaf : {1u, 2u, 3u, 4u})
        descend(leaf);
    EXPECT_EQ(nodes.Pages(), (std::vector<uint32_t>{root, 1, 2, 4}));
    descend(2);
    EXPECT_EQ(nodes.Pages(), (std::vector<uint32_t>{root, 2, 1, 4}));
    // What the path holds is what the file holds.
    EXPECT_EQ(index.Path.back().node, [&] {
        tz::NdxPage fromFile{};
        const auto bytes = bytesOf("nom.NDX");
        std::copy_n(bytes.begin() + 2 * 512, 512, fromFile.begin());
        return fromFile;
    }());
    tz::ResetPath(index);
}

TEST_F(IndexCacheTest, NodesChangedInMemoryAreWrittenBeforeTheirSlotIsReusedOrTheCacheEmptied)
{
    fillShuffled(400);
    tz::Index_On("nombre", "nom");
    tz::SetIndexCache(2048);
    tz::InvalidateIndexCache();
    tz::NodeCache& nodes = *cache();
    tz::IndexDesc& index = controlling();
    const auto original = bytesOf("nom.NDX");
    auto change = [&](uint32_t page, uint8_t value) {
        tz::NdxPage* node = nodes.Peek(page);
        ASSERT_NE(node, nullptr);
        (*node)[511] = value; // beyond the entries: the tree stays sound
        tz::NodeView(node->data(), index.EntrySize()).SetModified(true);
    };
    tz::ResetPath(index);
    for (uint32_t page : {1u, 2u, 3u, 4u})
        ASSERT_TRUE(tz::GetNode(index, page));
    tz::ResetPath(index);
    ASSERT_EQ(nodes.Pages(), (std::vector<uint32_t>{1, 2, 3, 4}));
    change(4, 0x5A);
    change(2, 0xA5);
    EXPECT_EQ(bytesOf("nom.NDX"), original); // still only in memory
    ASSERT_NE(nodes.Take(index, 7), nullptr); // the last pair, page 4, goes
    auto bytes = bytesOf("nom.NDX");
    EXPECT_EQ(bytes[4 * 512 + 511], 0x5A);
    EXPECT_EQ(ndxcheck::le16(bytes, 4 * 512 + 2), 0u); // the flag is memory's only
    EXPECT_EQ(bytes[2 * 512 + 511], original[2 * 512 + 511]);
    tz::InvalidateIndexCache();
    bytes = bytesOf("nom.NDX");
    EXPECT_EQ(bytes[2 * 512 + 511], 0xA5);
    EXPECT_TRUE(nodes.Pages().empty());
    EXPECT_TRUE(check("nom.NDX").ok()) << check("nom.NDX").text();
}

// A node found in the cache is not read again: a change another hand makes to the file is not seen
// until the cache is emptied; with " NOCACHE" every visit reads the file.
TEST_F(IndexCacheTest, AHitIsServedFromMemoryUntilTheCacheIsEmptied)
{
    fillShuffled(400);
    tz::Index_On("nombre", "nom");
    tz::Index_On("nombre", "sin");
    for (const char* options : {"", " NOCACHE"}) {
        SCOPED_TRACE(options);
        const std::string name = options[0] ? "sin.NDX" : "nom.NDX";
        tz::CloseIndexes();
        tz::SetIndexTo(name + options, tz::KeyMaker(), 1);
        tz::IndexDesc& index = controlling();
        tz::ResetPath(index);
        ASSERT_TRUE(tz::GetNode(index, 3));
        const uint8_t before = index.Path.back().node[511];
        {
            // Past the entries of a leaf: the tree stays sound whatever the byte holds.
            std::fstream file(dir.file(name), std::ios::in | std::ios::out | std::ios::binary);
            file.seekp(3 * 512 + 511);
            file.put(static_cast<char>(before ^ 0xFF));
        }
        tz::ResetPath(index);
        ASSERT_TRUE(tz::GetNode(index, 3));
        EXPECT_EQ(index.Path.back().node[511], options[0] ? before ^ 0xFF : before);
        tz::InvalidateIndexCache();
        tz::ResetPath(index);
        ASSERT_TRUE(tz::GetNode(index, 3));
        EXPECT_EQ(index.Path.back().node[511], before ^ 0xFF);
        tz::ResetPath(index);
    }
}

// A write the disk refuses is the error of the call that makes it, and nothing the cache holds is
// trusted afterwards: the next visit reads what the file really holds.
TEST_F(IndexCacheTest, AFailedWriteIsReportedAndEmptiesTheCache)
{
    fillShuffled(400);
    tz::Index_On("nombre", "nom");
    tz::SetIndexCache(2048);
    tz::InvalidateIndexCache();
    tz::NodeCache& nodes = *cache();
    tz::IndexDesc& index = controlling();
    tz::ResetPath(index);
    for (uint32_t page : {1u, 2u, 3u, 4u})
        ASSERT_TRUE(tz::GetNode(index, page));
    tz::ResetPath(index);
    const auto original = bytesOf("nom.NDX");

    platform::FaultPlan plan;
    plan.OnlyFilesContaining("nom.NDX");
    plan.FailFrom(1, ENOSPC, unsigned(platform::FileStep::Write));
    {
        platform::ScopedFileFaults faults(plan);
        // A node written straight through.
        tz::NdxPage changed = *nodes.Peek(2);
        changed[511] ^= 0xFF;
        EXPECT_EQ(errorOf([&] { EXPECT_FALSE(tz::SeekAndWrite(index, 2, changed)); }), platform::DosDiskFull);
        EXPECT_TRUE(nodes.Pages().empty());

        // A node changed in memory whose slot is wanted for another page.
        tz::ResetPath(index);
        for (uint32_t page : {1u, 2u, 3u, 4u})
            ASSERT_TRUE(tz::GetNode(index, page));
        tz::ResetPath(index);
        (*nodes.Peek(4))[511] ^= 0xFF;
        tz::NodeView(nodes.Peek(4)->data(), index.EntrySize()).SetModified(true);
        EXPECT_EQ(errorOf([&] { EXPECT_FALSE(tz::GetNode(index, 7)); }), platform::DosDiskFull);
        EXPECT_TRUE(nodes.Pages().empty());
        tz::ResetPath(index);
    }
    EXPECT_TRUE(plan.Struck());
    EXPECT_EQ(bytesOf("nom.NDX"), original);
    for (uint32_t page : {2u, 4u}) {
        tz::ResetPath(index);
        ASSERT_TRUE(tz::GetNode(index, page));
        EXPECT_EQ(index.Path.back().node[511], original[page * 512 + 511]) << page;
    }
    tz::ResetPath(index);
}

// A node found unsound as it is read is refused at every visit: the cache never serves it as if it
// had been checked.
TEST_F(IndexCacheTest, AnUnsoundNodeIsRefusedEveryTimeNotServedFromTheCache)
{
    fillShuffled(400);
    tz::Index_On("nombre", "nom");
    tz::IndexDesc& index = controlling();
    ASSERT_NE(cache(), nullptr);
    {
        std::fstream file(dir.file("nom.NDX"), std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(2 * 512);
        file.put(static_cast<char>(0xFF)); // an entry count far above MaxKeys
        file.put(static_cast<char>(0x7F));
    }
    tz::InvalidateIndexCache();
    for (int visit = 0; visit < 2; ++visit) {
        tz::ResetPath(index);
        EXPECT_EQ(errorOf([&] { EXPECT_FALSE(tz::GetNode(index, 2)); }), 222) << visit;
        EXPECT_TRUE(index.Path.empty());
        const auto pages = cache()->Pages();
        EXPECT_EQ(std::count(pages.begin(), pages.end(), 2u), 0) << visit;
    }
}

// An append whose new key cannot be written reports the full disk at the append itself, and the
// cache holds no node the file does not.
TEST_F(IndexCacheTest, AnAppendWhoseKeyCannotBeWrittenFails)
{
    fillShuffled(100);
    tz::Index_On("nombre", "nom");
    ASSERT_NE(cache(), nullptr);
    ASSERT_TRUE(tz::Find("K0050"));
    platform::FaultPlan plan;
    plan.OnlyFilesContaining("nom.NDX");
    plan.FailFrom(1, ENOSPC, unsigned(platform::FileStep::Write));
    platform::ScopedFileFaults faults(plan);
    EXPECT_EQ(errorOf([&] { append({"K0050A", 1, "", 1}); }), platform::DosDiskFull);
    EXPECT_TRUE(plan.Struck());
    // Whatever the cache holds after the failure is what the file holds.
    const auto bytes = bytesOf("nom.NDX");
    for (uint32_t page : cache()->Pages()) {
        const tz::NdxPage& cached = *cache()->Peek(page);
        EXPECT_TRUE(std::equal(cached.begin(), cached.end(), bytes.begin() + page * 512)) << page;
    }
}

// Every key added, changed or removed is found (or not) at once through the cached nodes, and the
// tree the file holds is the one a fresh build gives.
TEST_F(IndexCacheTest, SearchesThroughTheCacheSeeEveryChange)
{
    fillShuffled(300);
    tz::Index_On("nombre", "nom");
    ASSERT_NE(cache(), nullptr);
    std::mt19937 random(9);
    for (int step = 0; step < 400; ++step) {
        const int v = 300 + step;
        append({name(v), 1, "", 1});
        ASSERT_TRUE(tz::Find(name(v))) << v;
        EXPECT_EQ(tz::RecNo(), tz::RecCount());
        if (step % 3 == 0) {
            // A key replaced by another: the old one is gone, the new one is there.
            const int32_t r = static_cast<int32_t>(1 + random() % static_cast<uint32_t>(tz::RecCount()));
            goTo(r);
            const std::string old = tz::FieldAsText(1).substr(0, 5);
            replaceCurrent({"R" + std::to_string(1000 + step), 2, "", 2});
            EXPECT_TRUE(tz::Find("R" + std::to_string(1000 + step)));
            EXPECT_EQ(tz::RecNo(), r);
            if (old[0] == 'K') {
                EXPECT_FALSE(tz::Find(old)) << old; // every K name was in one record only
            }
        }
        EXPECT_LE(cache()->Pages().size(), 8u);
    }
    tz::CloseIndexes();
    const auto maintained = check("nom.NDX");
    ASSERT_TRUE(maintained.ok()) << maintained.text();
    tz::Index_On("nombre", "fresh");
    EXPECT_EQ(maintained.entries, check("fresh.NDX").entries);
}

// Keys appended to an exclusive table whose index writes wait in memory (a few pages' worth, so
// that they reach the disk several times on the way): the file left in the end is, byte for
// byte, the one the same appends leave when every write goes straight to the disk.
TEST_F(IndexCacheTest, HeldIndexWritesLeaveTheFileAWriteThroughLeaves)
{
    std::vector<uint8_t> files[2];
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held);
        fillShuffled(40);
        tz::Index_On("nombre", "nom");
        if (held)
            tz::HoldIndexWrites(4 * tz::kNdxPageSize);
        const auto before = bytesOf("nom.NDX");
        for (int v = 40; v < 140; ++v)
            append({name((v * 37) % 100 + 40), v * 0.5, "", v % 7});
        ASSERT_EQ(tz::TzErrorCode, 0) << tz::TzErrorMsg;
        if (held) {
            // Until the changes are written, the disk says the index is unfinished.
            const auto meanwhile = check("nom.NDX");
            EXPECT_FALSE(meanwhile.tailValid);
        }
        tz::WriteIndexChanges();
        ASSERT_EQ(tz::TzErrorCode, 0) << tz::TzErrorMsg;
        const auto written = check("nom.NDX");
        ASSERT_TRUE(written.ok()) << written.text();
        EXPECT_TRUE(written.tailValid);
        EXPECT_EQ(written.entries.size(), 140u);
        files[held] = bytesOf("nom.NDX");
        EXPECT_NE(files[held], before);
        tz::CloseIndexes();
        EXPECT_EQ(bytesOf("nom.NDX"), files[held]);
        tz::CloseArea();
        std::remove(dir.file("TABLA.DBF").c_str());
        std::remove(dir.file("nom.NDX").c_str());
        create("TABLA.DBF", {{"NOMBRE", 'C', 10, 0}, {"VALOR", 'N', 10, 2}, {"FECHA", 'D', 8, 0}, {"GRUPO", 'N', 2, 0}});
    }
    EXPECT_EQ(files[true], files[false]);
}

// A program stopped at any step while index writes are held (every step from it on refused, as a
// killed process leaves the disk) leaves an index the disk either marks unfinished, so that it is
// built again, or holds whole: a sound tree of exactly the keys of the records its anchor counts.
TEST_F(IndexCacheTest, AStopAtAnyStepOfHeldIndexWritesLeavesTheIndexWholeOrMarked)
{
    std::vector<std::string> keys;
    for (int v = 0; v < 70; ++v)
        keys.push_back(textKey(name(v < 40 ? v : (v * 37) % 30 + 40), 10));
    bool stopped = true;
    for (int step = 1; stopped; ++step) {
        SCOPED_TRACE(step);
        fillShuffled(40);
        tz::Index_On("nombre", "nom");
        tz::HoldIndexWrites(4 * tz::kNdxPageSize);
        platform::FaultPlan plan;
        plan.CrashAt(step);
        {
            platform::ScopedFileFaults faults(plan);
            errorOf([&] {
                try {
                    for (int v = 40; v < 70; ++v)
                        append({name((v * 37) % 30 + 40), v * 0.5, "", v % 7});
                    tz::WriteIndexChanges();
                } catch (const tz::ETzError&) {
                }
            });
            const auto left = check("nom.NDX");
            if (left.tailValid) {
                ASSERT_TRUE(left.ok()) << left.text();
                ASSERT_GE(left.tailCount, 40);
                ASSERT_LE(left.tailCount, 70);
                std::vector<std::string> expected(keys.begin(), keys.begin() + left.tailCount);
                std::sort(expected.begin(), expected.end());
                std::vector<std::string> found;
                for (const auto& e : left.entries)
                    found.push_back(e.key);
                EXPECT_EQ(found, expected);
            }
            stopped = plan.Struck();
            errorOf([] {
                try {
                    tz::CloseIndexes();
                    tz::CloseArea();
                } catch (const tz::ETzError&) {
                }
            });
        }
        std::remove(dir.file("TABLA.DBF").c_str());
        std::remove(dir.file("nom.NDX").c_str());
        create("TABLA.DBF", {{"NOMBRE", 'C', 10, 0}, {"VALOR", 'N', 10, 2}, {"FECHA", 'D', 8, 0}, {"GRUPO", 'N', 2, 0}});
    }
}

TEST_F(IndexCacheTest, AnotherControllingIndexFindsTheCacheEmpty)
{
    fillShuffled(200);
    tz::Index_On("nombre", "nom");
    tz::Index_On("valor", "val");
    tz::Set_Index_To("nom val");
    ASSERT_TRUE(tz::Find("K0150"));
    ASSERT_FALSE(cache()->Pages().empty());
    // Both files number their nodes from 1: a node of the other file would lead astray.
    tz::Set_Order_To(2);
    tz::GoTop();
    EXPECT_EQ(tz::FieldAsText(1).substr(0, 5), "K0000"); // valor order: 0, 0.5, ...
    tz::Skip(3);
    EXPECT_EQ(tz::FieldAsText(1).substr(0, 5), "K0003");
    tz::Set_Order_To(1);
    EXPECT_TRUE(tz::Find("K0199"));
    EXPECT_EQ(tz::FieldAsText(1).substr(0, 5), "K0199");
}

} // namespace
