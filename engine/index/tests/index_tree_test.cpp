// The bulk build of index trees and the walk through them, checked against an independent
// reading of the file and against a plain sort of the same keys.
#include "engine/index/tests/ndx_checker.h"
#include "engine/index/tests/tree_fixture.h"
#include "testdata/support/files.h"

#include "engine/dbf/tz_error.h"
#include "engine/index/tz_index_build.h"
#include "engine/index/tz_index_node.h"
#include "platform/core/file_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <random>

using namespace treetest;

namespace {

// Builds index files in bulk from lists of keys and checks them against a reader independent of
// the engine, a plain stable sort of the same keys, and the engine's own walk. buildFile writes
// the file, ndxcheck::check reads it back, and openForWalk readies an IndexDesc whose current
// position the seek and step calls share. The tests cover page layout, duplicate and unique keys,
// sorting in memory and through runs, and seeking. A derived fixture alters bytes of a sound file
// to see that damage ends in an error and not in an endless walk.
class IndexTreeTest : public EngineTest {
protected:
    testsupport::TempDir dir;
    // The initialiser uses dir, so this must stay declared after it: members are initialised in
    // the order of declaration.
    std::string path = dir.file("prueba.ndx");
};

// The model the leaves are compared with. Records count from 1 in input order, and the stable sort
// keeps equal keys in ascending record order, so std::unique leaves the lowest record of each:
// keys 5, 5, 7 give records 1 and 3.
std::vector<ndxcheck::LeafEntry> sortedEntries(char type, const std::vector<std::string>& keys, bool unique)
{
    std::vector<ndxcheck::LeafEntry> all;
    for (size_t i = 0; i < keys.size(); ++i)
        all.push_back({keys[i], static_cast<uint32_t>(i + 1)});
    std::stable_sort(all.begin(), all.end(), [type](const auto& a, const auto& b) {
        return ndxcheck::compareKeys(type, a.key, b.key) < 0;
    });
    if (unique) {
        auto last = std::unique(all.begin(), all.end(), [type](const auto& a, const auto& b) {
            return ndxcheck::compareKeys(type, a.key, b.key) == 0;
        });
        all.erase(last, all.end());
    }
    return all;
}

std::vector<uint32_t> walkForward(tz::IndexDesc& index)
{
    std::vector<uint32_t> records;
    for (bool more = tz::FirstEntry(index); more; more = tz::NextEntry(index))
        records.push_back(static_cast<uint32_t>(index.CurrentRecord()));
    return records;
}

std::vector<uint32_t> walkBackward(tz::IndexDesc& index)
{
    std::vector<uint32_t> records;
    for (bool more = tz::LastEntry(index); more; more = tz::PriorEntry(index))
        records.push_back(static_cast<uint32_t>(index.CurrentRecord()));
    return records;
}

TEST_F(IndexTreeTest, EmptyTableGivesAnchorAndOneEmptyLeaf)
{
    auto built = buildFile(path, 'C', {});
    ASSERT_EQ(built.error, 0);
    EXPECT_EQ(built.rootPage, 1u);
    EXPECT_EQ(std::filesystem::file_size(path), 1024u);
    auto report = ndxcheck::check(path);
    EXPECT_TRUE(report.ok()) << report.text();
    EXPECT_EQ(report.root, 1u);
    EXPECT_EQ(report.pageCount, 2u);
    EXPECT_TRUE(report.entries.empty());
    tz::IndexDesc index;
    ASSERT_TRUE(openForWalk(index, path));
    EXPECT_FALSE(tz::FirstEntry(index));
    EXPECT_FALSE(tz::LastEntry(index));
}

TEST_F(IndexTreeTest, TwentySixKeysOfLengthTenMakeTwoLeavesAndARoot)
{
    std::vector<std::string> keys;
    for (int i = 0; i < 26; ++i)
        keys.push_back(textKey("K" + std::to_string(100 + i), 10));
    auto built = buildFile(path, 'C', keys);
    ASSERT_EQ(built.error, 0);
    // The leaves come before the root: anchor 0, leaves 1 and 2, root 3. The bulk build fills a
    // leaf before starting the next, hence 25 and 1 keys and not 13 and 13.
    EXPECT_EQ(built.rootPage, 3u);
    auto report = ndxcheck::check(path);
    ASSERT_TRUE(report.ok()) << report.text();
    EXPECT_EQ(report.pageCount, 4u);
    EXPECT_EQ(report.maxKeys, 25u);

    std::vector<uint8_t> bytes(std::filesystem::file_size(path));
    std::ifstream(path, std::ios::binary).read(reinterpret_cast<char*>(bytes.data()), bytes.size());
    EXPECT_EQ(ndxcheck::le16(bytes, 512), 25u);     // leaf 1
    EXPECT_EQ(ndxcheck::le16(bytes, 1024), 1u);     // leaf 2
    EXPECT_EQ(ndxcheck::le16(bytes, 1536), 1u);     // root: one entry
    EXPECT_EQ(ndxcheck::le32(bytes, 1536 + 4), 1u); // its child is leaf 1
    // The first entry starts 4 bytes into the page with its child pointer, and its key lies 8
    // bytes further on, at 12. The separator is the highest key of the left leaf.
    EXPECT_EQ(std::string(bytes.begin() + 1536 + 12, bytes.begin() + 1536 + 22), keys[24]);
    // The root counts one entry but has two children: the last pointer lies where the next entry
    // would start, at 4 + 20, and is not counted.
    EXPECT_EQ(ndxcheck::le32(bytes, 1536 + 4 + 20), 2u); // rightmost child leaf 2
}

TEST_F(IndexTreeTest, SizesFollowTheKeyLength)
{
    struct Case {
        uint16_t keyLength, entrySize, maxKeys;
    };
    // An entry is 8 bytes plus the key, rounded up to a multiple of 4: length 10 gives 18, then
    // 20. A page needs room for its count too, so 16-byte entries fit 31 times in 512 bytes and
    // not 32.
    for (Case c : {Case{100, 108, 4}, Case{8, 16, 31}, Case{10, 20, 25}, Case{1, 12, 42}}) {
        EXPECT_EQ(tz::EntrySizeFor(c.keyLength), c.entrySize) << c.keyLength;
        EXPECT_EQ(tz::MaxKeysFor(c.entrySize), c.maxKeys) << c.keyLength;
    }
}

TEST_F(IndexTreeTest, AnchorTailHoldsCountAndItsComplement)
{
    ASSERT_EQ(buildFile(path, 'N', std::vector<std::string>(25, numberKey(1)), false, "NOMBRELARGO.DBF").error, 0);
    std::vector<uint8_t> bytes(1024);
    std::ifstream(path, std::ios::binary).read(reinterpret_cast<char*>(bytes.data()), 1024);
    EXPECT_EQ(static_cast<int32_t>(ndxcheck::le32(bytes, 492)), 25);
    EXPECT_EQ(static_cast<int32_t>(ndxcheck::le32(bytes, 488)), -26);
    auto report = ndxcheck::check(path);
    EXPECT_EQ(report.tailTable, "NOMBRELARGO."); // cut to 12 characters
}

// Many keys with duplicates, in and beyond one run, character and numeric: the leaves are exactly
// the stable sort of the keys, and the walks give that order both ways.
TEST_F(IndexTreeTest, LeavesAreTheSortedKeysInEveryBuild)
{
    struct Case {
        char type;
        int count;
        bool unique;
    };
    std::mt19937 random(7);
    // Keys of 8 bytes fit 31 to a leaf, so 31 is the last count with a single leaf and 32 the
    // first that needs a root above two.
    for (Case c : {Case{'N', 1, false}, Case{'N', 31, false}, Case{'N', 32, false}, Case{'C', 700, false},
                   Case{'N', 20000, false}, Case{'C', 20000, true}, Case{'N', 9000, true}}) {
        std::vector<std::string> keys;
        for (int i = 0; i < c.count; ++i) {
            // Values come from count / 3 + 1 possibilities, about three records to a key, so the
            // order among equals is tested too. Taking away 50.5 below makes some of the numbers
            // negative.
            const int value = static_cast<int>(random() % (c.count / 3 + 1));
            keys.push_back(c.type == 'C' ? textKey("A" + std::to_string(value), 7) : numberKey(value - 50.5));
        }
        SCOPED_TRACE(std::string(1, c.type) + " " + std::to_string(c.count));
        ASSERT_EQ(buildFile(path, c.type, keys, c.unique).error, 0);
        auto report = ndxcheck::check(path);
        ASSERT_TRUE(report.ok()) << report.text();
        auto expected = sortedEntries(c.type, keys, c.unique);
        ASSERT_EQ(report.entries, expected);

        tz::IndexDesc index;
        ASSERT_TRUE(openForWalk(index, path));
        std::vector<uint32_t> records;
        for (const auto& e : expected)
            records.push_back(e.record);
        EXPECT_EQ(walkForward(index), records);
        std::reverse(records.begin(), records.end());
        EXPECT_EQ(walkBackward(index), records);
    }
}

TEST_F(IndexTreeTest, UniqueIndexKeepsTheLowestRecordOfEveryKey)
{
    ASSERT_EQ(buildFile(path, 'N', {numberKey(5), numberKey(5), numberKey(7)}, true).error, 0);
    auto report = ndxcheck::check(path);
    ASSERT_EQ(report.entries.size(), 2u);
    EXPECT_EQ(report.entries[0].record, 1u);
    EXPECT_EQ(report.entries[1].record, 3u);

    // Here the lowest key comes from the last record: -1 sorts first with record 3, and of the two
    // zeros record 1 stays.
    ASSERT_EQ(buildFile(path, 'N', {numberKey(0), numberKey(0), numberKey(-1)}, true).error, 0);
    report = ndxcheck::check(path);
    ASSERT_EQ(report.entries.size(), 2u);
    EXPECT_EQ(report.entries[0].record, 3u);
    EXPECT_EQ(report.entries[1].record, 1u); // the key 0 of the first record survives
}

// Keys beyond the sort memory go through runs in one temporary file, which is there during the
// merge and gone afterwards; keys within it are sorted without any file.
TEST_F(IndexTreeTest, RunFilesExistDuringTheMergeAndAreGoneAfterwards)
{
    testsupport::TempDir temp;
    const char* old = std::getenv("TMPDIR");
    // A copy, because setenv may overwrite the text getenv points to.
    std::string saved = old ? old : "";
    setenv("TMPDIR", temp.str().c_str(), 1);
    std::vector<std::string> keys;
    for (int i = 20000; i > 0; --i)
        keys.push_back(numberKey(i));
    struct Case {
        size_t sortMemory;
        size_t runFiles;
    };
    for (Case c : {Case{1, 1}, Case{tz::kSortMemory, 0}}) {
        SCOPED_TRACE(c.sortMemory);
        size_t mostFiles = 0;
        int calls = 0;
        // The callback counts the files while the build is under way, the one time a run file can
        // be seen. The 100 is not a distance in keys, which would give 200 calls for 20000 keys.
        tz::SetIndexProgress(
            [&] {
                ++calls;
                mostFiles = std::max<size_t>(mostFiles,
                                             std::distance(std::filesystem::directory_iterator(temp.path()),
                                                           std::filesystem::directory_iterator()));
            },
            100);
        auto built = buildFile(path, 'N', keys, false, "TABLA.DBF", c.sortMemory);
        // Taken away before the assertion, which may leave the function: the callback refers to
        // locals of this loop.
        tz::SetIndexProgress(nullptr, 0);
        ASSERT_EQ(built.error, 0);
        EXPECT_EQ(mostFiles, c.runFiles);
        EXPECT_EQ(calls, 100);
        EXPECT_TRUE(std::filesystem::is_empty(temp.path()));
        EXPECT_TRUE(ndxcheck::check(path).ok());
    }
    if (old)
        setenv("TMPDIR", saved.c_str(), 1);
    else
        unsetenv("TMPDIR");
}

// A build sorted in memory and one merged from runs write the same bytes, and both hold the keys
// in the order of a plain stable sort: numbers of both signs with minus zero beside zero,
// infinities and tiny values, short character keys and long ones that differ only after their
// eighth byte. Keys that are not numbers have no order to check against, but take one place.
TEST_F(IndexTreeTest, InMemoryAndMergedBuildsWriteTheSameFile)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double tiny = std::numeric_limits<double>::denorm_min();
    const std::vector<double> numbers = {0.0, -0.0, 1.5, -1.5, 1e250, -1e250, inf, -inf, tiny, -tiny, 12.25, -0.01};
    struct Case {
        char type;
        int keyLength;
        bool unique;
        bool notANumber;
    };
    std::mt19937 random(5);
    for (Case c : {Case{'N', 8, false, false}, Case{'N', 8, true, false}, Case{'N', 8, false, true},
                   Case{'C', 4, false, false}, Case{'C', 12, false, false}, Case{'C', 12, true, false}}) {
        std::vector<std::string> keys;
        for (int i = 0; i < 20000; ++i) {
            const uint32_t v = random();
            if (c.type == 'N') {
                const bool odd = c.notANumber && v % 50 == 0;
                // The factors 1 to 3 keep minus zero, the infinities and the signs as they are.
                // Bit 64 picks the sign of the NaN, so both signs can occur.
                keys.push_back(numberKey(odd ? ((v & 64) ? nan : -nan) : numbers[v % numbers.size()] * (1 + v % 3)));
            } else {
                char text[16];
                // The long form is 5 + 3 + 4 = 12 characters, the first eight alike within each of
                // the 7 groups, so only the last four tell its keys apart.
                std::snprintf(text, sizeof text, c.keyLength > 8 ? "GRUPO%03u%04u" : "%04u", v % 7, v % 900);
                keys.push_back(textKey(text, c.keyLength));
            }
        }
        SCOPED_TRACE(std::string(1, c.type) + std::to_string(c.keyLength) + (c.unique ? " unique" : "") +
                     (c.notANumber ? " NaN" : ""));
        const std::string merged = dir.file("merged.ndx");
        ASSERT_EQ(buildFile(merged, c.type, keys, c.unique, "TABLA.DBF", 1).error, 0);
        ASSERT_EQ(buildFile(path, c.type, keys, c.unique).error, 0);
        EXPECT_TRUE(testsupport::readFile(path) == testsupport::readFile(merged)) << "the two builds differ";
        auto report = ndxcheck::check(path);
        ASSERT_TRUE(report.ok()) << report.text();
        // NaN is neither below nor above any number, so a plain sort of such keys has no defined
        // result to expect; the byte comparison above still covers them.
        if (!c.notANumber) {
            EXPECT_EQ(report.entries, sortedEntries(c.type, keys, c.unique));
        }
    }
}

TEST_F(IndexTreeTest, SeekFindsKeysAndStandsBeforeTheNextHigher)
{
    std::vector<std::string> keys;
    // Key 2k stands at records k + 1 and k + 101: 50 is k = 25, so records 26 and 126.
    for (int i = 0; i < 200; ++i)
        keys.push_back(numberKey((i % 100) * 2)); // 0, 2, ..., 198 twice
    ASSERT_EQ(buildFile(path, 'N', keys).error, 0);
    tz::IndexDesc index;
    ASSERT_TRUE(openForWalk(index, path));
    std::string key = numberKey(50);
    EXPECT_TRUE(tz::SeekKeyIn(index, reinterpret_cast<const uint8_t*>(key.data()), false));
    EXPECT_EQ(index.CurrentRecord(), 26); // equal keys in ascending record order: 26, then 126
    ASSERT_TRUE(tz::NextEntry(index));
    EXPECT_EQ(index.CurrentRecord(), 126);
    key = numberKey(51);
    EXPECT_FALSE(tz::SeekKeyIn(index, reinterpret_cast<const uint8_t*>(key.data()), false));
    EXPECT_EQ(index.CurrentRecord(), 27); // stands on 52
    key = numberKey(-1);
    EXPECT_FALSE(tz::SeekKeyIn(index, reinterpret_cast<const uint8_t*>(key.data()), false));
    EXPECT_EQ(index.CurrentRecord(), 1);
    key = numberKey(1000);
    EXPECT_FALSE(tz::SeekKeyIn(index, reinterpret_cast<const uint8_t*>(key.data()), false));
    EXPECT_TRUE(index.AtEof);
    EXPECT_EQ(index.CurrentRecord(), 0);
    // From the end, a step back lands on the last entry: 198, whose second copy is record 200.
    ASSERT_TRUE(tz::PriorEntry(index));
    EXPECT_EQ(index.CurrentRecord(), 200);
}

// Damaged files: each is an engine error (222) with automatic handling off, never a crash or an
// endless walk; with it on, the error ends the program as any other.
class DamagedIndexTest : public IndexTreeTest {
protected:
    // Leaves a sound file on disk and a copy of it in bytes for a test to alter. 100 keys at 31 to
    // a leaf make leaves of 31, 31, 31 and 7. Calling it again undoes earlier damage, as the file
    // is rebuilt and bytes read anew.
    void SetUp() override
    {
        IndexTreeTest::SetUp();
        std::vector<std::string> keys;
        for (int i = 0; i < 100; ++i)
            keys.push_back(numberKey(i));
        ASSERT_EQ(buildFile(path, 'N', keys).error, 0); // four leaves 1..4, root 5
        bytes.resize(std::filesystem::file_size(path));
        std::ifstream(path, std::ios::binary).read(reinterpret_cast<char*>(bytes.data()), bytes.size());
    }
    void save()
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<char*>(bytes.data()), bytes.size());
    }
    // Changes the copy only; the file keeps its old contents until save().
    void put32(size_t at, uint32_t v) { tz::Put32(&bytes[at], v); }
    std::vector<uint8_t> bytes;
};

TEST_F(DamagedIndexTest, EachDamageIsAnEngineError)
{
    struct Case {
        const char* name;
        size_t offset;
        uint32_t value;
        bool atOpen;
    };
    const size_t root = 5 * 512;
    // The root's first child pointer is at root + 4 and the anchor's root page number at byte 0.
    // The file has pages 0 to 5, so 77 and 9 lie beyond it, page 0 is the anchor, and 5 makes the
    // root its own child.
    for (Case c : {Case{"count over MaxKeys", 2 * 512, 32, false}, Case{"child beyond the file", root + 4, 77, false},
                   Case{"child page zero", root + 4, 0, false}, Case{"root reached twice", root + 4, 5, false},
                   Case{"root beyond the file", 0, 9, true}, Case{"entry size", 18, 20, true}}) {
        SCOPED_TRACE(c.name);
        SetUp();
        if (c.offset == 2 * 512)
            tz::Put16(&bytes[c.offset], static_cast<uint16_t>(c.value));
        else
            put32(c.offset, c.value);
        save();
        EXPECT_FALSE(ndxcheck::check(path).ok());
        tz::SetAutoHandling(false);
        tz::IndexDesc index;
        const bool opened = openForWalk(index, path);
        EXPECT_EQ(opened, !c.atOpen);
        if (opened) {
            // The limits stop a walk that goes round in circles. A sound file takes 100 steps each
            // way, so fewer than 200 in all shows that the damage cut a walk short.
            size_t steps = 0;
            for (bool more = tz::FirstEntry(index); more && steps < 1000; more = tz::NextEntry(index))
                ++steps;
            for (bool more = tz::LastEntry(index); more && steps < 2000; more = tz::PriorEntry(index))
                ++steps;
            EXPECT_LT(steps, 200u);
        }
        EXPECT_TRUE(tz::TzErrorCode == 222 || tz::TzErrorCode == 254) << tz::TzErrorCode << " " << tz::TzErrorMsg;
        tz::ResetErrorState();
    }
}

// A damaged index is an ordinary fault: with automatic handling on it raises, naming the file, for
// the window that started the operation to report; the program goes on.
TEST_F(DamagedIndexTest, WithAutomaticHandlingTheErrorRaisesForTheCaller)
{
    put32(5 * 512 + 4, 5);
    save();
    tz::IndexDesc index;
    // Opening succeeds because this damage sits in the root page's entries; it is met only when
    // FirstEntry goes down the tree.
    ASSERT_TRUE(openForWalk(index, path));
    try {
        tz::FirstEntry(index);
        FAIL() << "the damaged index went unreported";
    } catch (const tz::ETzError& error) {
        EXPECT_EQ(error.code(), 222);
        EXPECT_EQ(error.file(), index.FileName);
        EXPECT_FALSE(error.UserText().empty());
    }
    EXPECT_EQ(tz::TzErrorCode, 222);
    EXPECT_FALSE(tz::TzHalting);
}

TEST_F(IndexTreeTest, ShortOrTinyFilesAreNotIndexes)
{
    ASSERT_EQ(buildFile(path, 'C', {}).error, 0);
    // The index of an empty table is 1024 bytes, so this is one byte short of two pages.
    std::filesystem::resize_file(path, 1023);
    tz::SetAutoHandling(false);
    tz::IndexDesc index;
    EXPECT_FALSE(openForWalk(index, path));
    EXPECT_EQ(tz::TzErrorCode, 222);
    EXPECT_EQ(tz::TzErrorMsg, "Unable to open index: " + path + " [OpenIndex/Set_Index_To]");
}

TEST_F(IndexTreeTest, NormalisedExpressionKeepsQuotedText)
{
    EXPECT_EQ(tz::NormaliseExpression("str(grupo,2) + str(nomb, 2)"), "STR(GRUPO,2)+STR(NOMB,2)");
    // Outside quotes blanks and tabs go and letters become capitals. Single quotes turn into
    // double ones around unchanged text, so the blank in a b stays, and the apostrophe in c'd does
    // not close its text.
    EXPECT_EQ(tz::NormaliseExpression("nombre + 'a b' + \"c'd\"\t"), "NOMBRE+\"a b\"+\"c'd\"");
    EXPECT_EQ(tz::KeyMakerMarker(), "USERDEFINEDKEYMAKERWASUSEDTOBUILDTHISINDEX");
}

} // namespace
