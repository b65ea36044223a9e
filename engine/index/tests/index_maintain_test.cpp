// Key upkeep: seeded random changes of a table with several open indexes leave every index equal
// to a fresh build, node splits and removals keep the tree sound, and a key that cannot be
// stored leaves the record unchanged.
#include "engine/index/tests/index_fixture.h"

#include "engine/index/tz_index_maintain.h"
#include "engine/index/tz_index_make.h"
#include "engine/index/tz_index_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <random>
#include <sys/resource.h>

namespace {

using ndxcheck::LeafEntry;

std::vector<LeafEntry> byKeyAndRecord(std::vector<LeafEntry> entries, char type)
{
    std::sort(entries.begin(), entries.end(), [type](const LeafEntry& a, const LeafEntry& b) {
        const int c = ndxcheck::compareKeys(type, a.key, b.key);
        return c != 0 ? c < 0 : a.record < b.record;
    });
    return entries;
}

class IndexMaintainTest : public IndexTest {
protected:
    struct Spec {
        const char* file;
        const char* expression;
    };
    const std::vector<Spec> specs{{"inom", "nombre"}, {"ival", "valor"}, {"ifec", "fecha"}, {"igru", "str(grupo,2)+nombre"}};

    void openAll()
    {
        std::string list;
        for (const Spec& s : specs) {
            tz::MakeIndexFromExpression(s.expression, s.file);
            ASSERT_EQ(tz::TzErrorCode, 0) << tz::TzErrorMsg;
            list += std::string(s.file) + " ";
        }
        tz::Set_Index_To(list);
        ASSERT_EQ(tz::TzErrorCode, 0) << tz::TzErrorMsg;
    }

    // Every maintained index passes the checker and holds exactly what a fresh build holds.
    void expectIndexesMatchFreshBuilds(const std::string& when)
    {
        SCOPED_TRACE(when);
        for (const Spec& s : specs) {
            auto kept = check(std::string(s.file) + ".NDX");
            ASSERT_TRUE(kept.ok()) << s.file << ": " << kept.text();
            ASSERT_TRUE(kept.tailValid);
            EXPECT_EQ(kept.tailCount, tz::RecCount());
            tz::MakeIndexFromExpression(s.expression, "fresh");
            ASSERT_EQ(tz::TzErrorCode, 0) << tz::TzErrorMsg;
            auto fresh = check("fresh.NDX");
            ASSERT_TRUE(fresh.ok()) << fresh.text();
            EXPECT_EQ(byKeyAndRecord(kept.entries, kept.keyType), byKeyAndRecord(fresh.entries, fresh.keyType))
                << s.file;
        }
    }

    Row randomRow(std::mt19937& random)
    {
        const int v = static_cast<int>(random() % 60);
        char date[16];
        std::snprintf(date, sizeof date, "%02d/%02d/%04d", 1 + v % 28, 1 + v % 12, 1995 + v % 9);
        return {"R" + std::to_string(v % 23), v * 1.5 - 20, date, v % 9};
    }
};

TEST_F(IndexMaintainTest, RandomChangesKeepEveryIndexEqualToAFreshBuild)
{
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        std::filesystem::remove(dir.file("TABLA.DBF"));
        create("TABLA.DBF", {{"NOMBRE", 'C', 10, 0}, {"VALOR", 'N', 10, 2}, {"FECHA", 'D', 8, 0}, {"GRUPO", 'N', 2, 0}});
        open();
        std::mt19937 random(seed);
        for (int i = 0; i < 40; ++i)
            append(randomRow(random));
        openAll();
        for (int step = 0; step < 900; ++step) {
            const int32_t count = tz::RecCount();
            const unsigned what = random() % 100;
            const int32_t r = count > 0 ? 1 + static_cast<int32_t>(random() % count) : 0;
            if (what < 45 || count == 0) {
                append(randomRow(random));
            } else if (what < 80) {
                goTo(r);
                replaceCurrent(randomRow(random));
            } else if (what < 90) {
                goTo(r);
                tz::DeleteRec();
            } else if (what < 99) {
                goTo(r);
                tz::RecallRec();
            } else {
                tz::Pack();
            }
            ASSERT_EQ(tz::TzErrorCode, 0) << step << " " << what << ": " << tz::TzErrorMsg;
            if (step % 300 == 299)
                expectIndexesMatchFreshBuilds("step " + std::to_string(step));
        }
        tz::Pack();
        expectIndexesMatchFreshBuilds("after the last pack");
        tz::CloseArea();
    }
}

TEST_F(IndexMaintainTest, AFullLeafSplitsThirteenAndTwelve)
{
    open();
    for (int i = 0; i < 25; ++i)
        append({"K" + std::to_string(100 + 2 * i), 1, "01/01/2000", 1});
    tz::Index_On("nombre", "split");
    auto before = check("split.NDX");
    ASSERT_EQ(before.pageCount, 2u);
    append({"K111", 1, "01/01/2000", 1}); // between K110 and K112: into the lower half
    auto bytes = bytesOf("split.NDX");
    ASSERT_EQ(bytes.size(), 4u * 512); // pages 1 (old), 2 (new), 3 (root)
    EXPECT_EQ(ndxcheck::le16(bytes, 512), 14u);  // old page: 13 kept + the new key
    EXPECT_EQ(ndxcheck::le16(bytes, 1024), 12u); // new page: the upper 12
    EXPECT_EQ(ndxcheck::le32(bytes, 0), 3u);     // a new root
    auto after = check("split.NDX");
    ASSERT_TRUE(after.ok()) << after.text();
    EXPECT_EQ(after.entries.size(), 26u);
    EXPECT_TRUE(tz::Find("K111"));
    EXPECT_EQ(tz::RecNo(), 26);
}

// A key put into a leaf with room for it, at the front, among the others and at the end, leaves
// the leaf page of its entries alone, as the test lays it down itself: the count, then each entry's
// record number and key in key order, with zeros for its child number, and for the padding after
// each key and all the page past the last entry whatever bytes the leaf held there before.
TEST_F(IndexMaintainTest, AKeyPutIntoALeafWithRoomGivesThePageOfItsEntriesAlone)
{
    open();
    std::vector<std::pair<std::string, uint32_t>> entries;
    for (int i = 0; i < 10; ++i) {
        const std::string name = "K" + std::to_string(100 + 2 * i);
        append({name, 1, "01/01/2000", 1});
        entries.emplace_back(textKey(name, 10), i + 1);
    }
    tz::Index_On("nombre", "room");
    tz::CloseArea();
    constexpr size_t kLeaf = 512;
    constexpr size_t kEntrySize = 20; // the record and child numbers and a key of 10, padded to 12
    std::vector<uint8_t> bytes = bytesOf("room.NDX");
    ASSERT_EQ(bytes.size(), 2u * 512);
    ASSERT_EQ(ndxcheck::le32(bytes, 0), 1u);
    ASSERT_EQ(ndxcheck::le16(bytes, kLeaf), 10u);
    bytes[kLeaf + 2] = 0x5A;
    for (size_t i = 1; i < 10; ++i) {
        const size_t entry = kLeaf + 4 + i * kEntrySize;
        bytes[entry + 18] = bytes[entry + 19] = 0x66;
    }
    for (size_t at = kLeaf + 4 + 10 * kEntrySize; at < 2 * 512; ++at)
        bytes[at] = static_cast<uint8_t>(at * 7 + 1);
    writeBytes("room.NDX", bytes);
    open();
    tz::Set_Index_To("room");
    ASSERT_EQ(tz::TzErrorCode, 0) << tz::TzErrorMsg;
    for (const std::string name : {"K111", "K099", "K999"}) {
        append({name, 1, "01/01/2000", 1});
        entries.emplace_back(textKey(name, 10), static_cast<uint32_t>(tz::RecCount()));
    }
    tz::CloseArea();
    std::sort(entries.begin(), entries.end());
    std::vector<uint8_t> leaf(512, 0);
    leaf[0] = static_cast<uint8_t>(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const size_t entry = 4 + i * kEntrySize;
        for (size_t b = 0; b < 4; ++b)
            leaf[entry + 4 + b] = static_cast<uint8_t>(entries[i].second >> (8 * b));
        std::copy(entries[i].first.begin(), entries[i].first.end(), leaf.begin() + static_cast<ptrdiff_t>(entry + 8));
    }
    bytes = bytesOf("room.NDX");
    ASSERT_EQ(bytes.size(), 2u * 512);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + kLeaf, bytes.end()), leaf);
}

TEST_F(IndexMaintainTest, RemovingTheOnlyKeyEmptiesTheIndex)
{
    open();
    append({"SOLO", 1, "01/01/2000", 1});
    tz::Index_On("nombre", "solo");
    EXPECT_EQ(tz::DeleteKey(textKey("SOLO", 10), 1, 1), 0);
    auto report = check("solo.NDX");
    EXPECT_TRUE(report.ok()) << report.text();
    EXPECT_EQ(report.root, 1u);
    EXPECT_EQ(report.pageCount, 2u);
    EXPECT_TRUE(report.entries.empty());
    EXPECT_EQ(tz::DeleteKey(textKey("SOLO", 10), 1, 1), -1);
}

TEST_F(IndexMaintainTest, DeletingKeysDownToNothingKeepsTheTreeSound)
{
    open();
    std::vector<int> order;
    for (int i = 0; i < 300; ++i) {
        append({"D" + std::to_string(1000 + i), 1, "01/01/2000", 1});
        order.push_back(i);
    }
    tz::Index_On("nombre", "borra");
    std::shuffle(order.begin(), order.end(), std::mt19937(5));
    for (size_t n = 0; n < order.size(); ++n) {
        const int i = order[n];
        ASSERT_EQ(tz::DeleteKey(textKey("D" + std::to_string(1000 + i), 10), 1, i + 1), 0) << n;
        if (n % 37 == 0 || n + 1 == order.size()) {
            auto report = check("borra.NDX");
            ASSERT_TRUE(report.ok()) << n << ": " << report.text();
            ASSERT_EQ(report.entries.size(), order.size() - n - 1);
        }
    }
}

TEST_F(IndexMaintainTest, UniqueIndexTakesNoSecondEntryForAKey)
{
    open();
    append({"A", 5, "01/01/2000", 1});
    tz::Index_On("valor", "unico unique");
    append({"B", 5, "01/01/2000", 1});
    append({"C", 6, "01/01/2000", 1});
    auto report = check("unico.NDX");
    ASSERT_TRUE(report.ok());
    ASSERT_EQ(report.entries.size(), 2u);
    EXPECT_EQ(report.entries[0].record, 1u);
    EXPECT_EQ(report.entries[1].record, 3u);
}

// A key that cannot be stored (the file system refuses to let the index grow while a node
// splits) leaves the table as it was: the append is taken back, the key already stored in the
// other index is taken out again, and the split that failed before it touched the tree leaves
// that index as it was.
TEST_F(IndexMaintainTest, AnAppendWhoseKeyCannotBeStoredIsTakenBack)
{
    open();
    for (int i = 0; i < 25; ++i)
        append({"K" + std::to_string(100 + i), 1, "01/01/2000", 1});
    tz::MakeIndexFromExpression("valor", "ival");
    tz::MakeIndexFromExpression("nombre", "inom");
    tz::Set_Index_To("ival inom");
    // The appends an exclusive table holds are on disk before its size is taken.
    ASSERT_EQ(tz::FlushFile(tz::CurrentWorkArea()->table.file), 0);
    const auto tableSize = std::filesystem::file_size(dir.file("TABLA.DBF"));
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous {};
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limit = saved;
    limit.rlim_cur = std::max<rlim_t>(tableSize + 200, 1024); // the table may grow, the index not
    setrlimit(RLIMIT_FSIZE, &limit);
    const uint16_t code = errorOf([&] { append({"K999", 2, "01/01/2000", 1}); });
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &previous, nullptr);
    EXPECT_NE(code, 0);
    EXPECT_EQ(tz::RecCount(), 25);
    EXPECT_LE(std::filesystem::file_size(dir.file("TABLA.DBF")), tableSize + 1); // at most the end mark
    auto ival = check("ival.NDX");
    EXPECT_TRUE(ival.ok()) << ival.text();
    EXPECT_EQ(ival.entries.size(), 25u); // the key stored first was taken out again
    auto inom = check("inom.NDX");
    EXPECT_TRUE(inom.ok()) << inom.text();
    EXPECT_TRUE(inom.tailValid);
    EXPECT_EQ(inom.entries.size(), 25u);
    tz::CloseIndexes();
    EXPECT_EQ(errorOf([] { tz::Set_Index_ToLFN("inom", 1); }), 0);
    EXPECT_EQ(errorOf([] { tz::Set_Index_To("ival inom"); }), 0);
    append({"K999", 2, "01/01/2000", 1}); // with room again, the same append succeeds
    EXPECT_EQ(check("inom.NDX").entries.size(), 26u);
}

TEST_F(IndexMaintainTest, AReplaceWhoseKeyCannotBeStoredIsUndone)
{
    open();
    for (int i = 0; i < 27; ++i)
        append({"K" + std::to_string(100 + i), 1, "01/01/2000", 1});
    tz::MakeIndexFromExpression("valor", "ival");
    tz::MakeIndexFromExpression("nombre", "inom");
    tz::Set_Index_To("ival inom");
    goTo(27); // its name key lies in the second leaf; K000 belongs in the full first one
    const auto before = bytesOf("TABLA.DBF");
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous {};
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit limit = saved;
    limit.rlim_cur = 4 * 512; // the name index (four pages) may not grow
    setrlimit(RLIMIT_FSIZE, &limit);
    const uint16_t code = errorOf([&] { replaceCurrent({"K000", 7, "01/01/2000", 1}); });
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &previous, nullptr);
    EXPECT_NE(code, 0);
    EXPECT_EQ(bytesOf("TABLA.DBF"), before); // the record is as it was
    auto ival = check("ival.NDX");
    ASSERT_TRUE(ival.ok()) << ival.text();
    std::vector<uint32_t> records;
    for (const auto& e : ival.entries)
        records.push_back(e.record);
    std::sort(records.begin(), records.end());
    EXPECT_EQ(records.size(), 27u);
    EXPECT_EQ(ival.entries.front().key, doubleKey(1)); // record 27 kept its old value 1
    auto inom = check("inom.NDX");
    ASSERT_TRUE(inom.ok()) << inom.text();
    EXPECT_TRUE(inom.tailValid); // the split failed before it touched the tree
    EXPECT_EQ(inom.entries.back().key, textKey("K126", 10));
    EXPECT_EQ(inom.entries.back().record, 27u);
}

} // namespace

namespace {

// A change that fails after it has rewritten part of the tree (here the parent of a leaf cannot
// be written) leaves the index marked unfinished: refused at its next opening so that it is built
// again, and refusing further changes until then. The record itself stays as it was.
TEST_F(IndexMaintainTest, AChangeThatFailsHalfWayLeavesTheIndexForARebuild)
{
    open();
    for (int i = 0; i < 26; ++i)
        append({"K" + std::to_string(100 + i), 1, "01/01/2000", 1});
    tz::Index_On("nombre", "inom"); // leaves 1 and 2, root 3
    goTo(25);                       // K124, the highest key of leaf 1
    const auto before = bytesOf("TABLA.DBF");
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous {};
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limit = saved;
    limit.rlim_cur = 3 * 512; // leaf 1 can be rewritten, the root (page 3) cannot
    setrlimit(RLIMIT_FSIZE, &limit);
    const uint16_t code = errorOf([&] { replaceCurrent({"K999", 1, "01/01/2000", 1}); });
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &previous, nullptr);
    EXPECT_NE(code, 0);
    EXPECT_EQ(bytesOf("TABLA.DBF"), before);
    EXPECT_FALSE(check("inom.NDX").tailValid);
    EXPECT_NE(errorOf([&] { append({"NUEVO", 1, "01/01/2000", 1}); }), 0);
    EXPECT_EQ(tz::RecCount(), 26); // not appended while its key cannot be stored
    tz::CloseIndexes();
    EXPECT_FALSE(check("inom.NDX").tailValid);
    EXPECT_EQ(errorOf([] { tz::Set_Index_ToLFN("inom", 1); }), 222);
    tz::Index_On("nombre", "inom");
    EXPECT_TRUE(check("inom.NDX").ok());
}

// Where the controlling index stands after a key was added: the descent (its pages, their bytes,
// the entry taken at each) and the end flags.
struct Standing {
    std::vector<uint32_t> pages;
    std::vector<tz::NdxPage> nodes;
    std::vector<uint16_t> positions;
    bool atBof;
    bool atEof;
    bool onEofEntry;
    int32_t record;
    bool operator==(const Standing&) const = default;
};

Standing standingOf(tz::IndexDesc& index)
{
    Standing standing{{}, {}, {}, index.AtBof, index.AtEof, index.OnEofEntry, index.CurrentRecord()};
    for (const tz::PathStep& step : index.Path) {
        standing.pages.push_back(step.page);
        standing.nodes.push_back(step.node);
        standing.positions.push_back(step.position);
    }
    return standing;
}

// Where a search of the key and the walk to the record leave the index.
Standing searchedStanding(tz::IndexDesc& index, const std::string& key, int32_t record)
{
    tz::SeekKey(index, key);
    while (index.CurrentRecord() != record && tz::NextEntry(index)) {
    }
    return standingOf(index);
}

// After every append, in runs ascending, descending, of one repeated key and in no order, through
// leaf and root splits, the controlling index stands where a search of the record's key and the
// walk to its record leave it, with the table held alone (the node cache serving) or shared; the
// second index keeps no position. The key taken out and added again alone leaves the same place
// and the found flag of that search.
TEST_F(IndexMaintainTest, AnAppendLeavesTheControllingIndexWhereASearchOfItsKeyWould)
{
    const std::vector<std::pair<const char*, std::function<std::string(int)>>> runs{
        {"ascending", [](int i) { return "A" + std::to_string(1000 + i); }},
        {"descending", [](int i) { return "D" + std::to_string(9000 - i); }},
        {"repeated", [](int) { return std::string("IGUAL"); }},
        {"pairs", [](int i) { return "P" + std::to_string(1000 + i / 2); }},
        {"scattered", [](int i) { return "S" + std::to_string((i * 37) % 101); }},
    };
    for (const char* access : {" EXCLUSIVE", ""}) {
        for (const auto& [name, keyOf] : runs) {
            SCOPED_TRACE(std::string(name) + access);
            create("TABLA.DBF", {{"NOMBRE", 'C', 10, 0}, {"VALOR", 'N', 10, 2}, {"FECHA", 'D', 8, 0}, {"GRUPO", 'N', 2, 0}});
            open(access);
            tz::MakeIndexFromExpression("nombre", "orden");
            tz::MakeIndexFromExpression("valor", "otro");
            tz::Set_Index_To("orden otro");
            ASSERT_EQ(tz::TzErrorCode, 0) << tz::TzErrorMsg;
            tz::IndexDesc& index = *tz::SlotIndex(1);
            for (int i = 0; i < 120; ++i) {
                SCOPED_TRACE(i);
                const std::string key = textKey(keyOf(i), 10);
                append({keyOf(i), double(i), "01/01/2000", 1});
                ASSERT_EQ(tz::TzErrorCode, 0) << tz::TzErrorMsg;
                const Standing appended = standingOf(index);
                EXPECT_TRUE(tz::SlotIndex(2)->Path.empty());
                ASSERT_EQ(appended, searchedStanding(index, key, tz::RecCount()));
                ASSERT_EQ(tz::DeleteKey(key, 1, tz::RecCount()), 0);
                tz::TzIndexFound = false;
                ASSERT_EQ(tz::AppendIndex(key, 1), 0);
                const Standing added = standingOf(index);
                EXPECT_TRUE(tz::TzIndexFound);
                ASSERT_EQ(added, searchedStanding(index, key, tz::RecCount()));
            }
            tz::CloseArea();
        }
    }
}

// The anchor made for an index is the one composed afresh from its head, its stored expression,
// the record count and the table's name, whatever of these changed since the last one was made:
// the head (a new root), the expression, the table's file, its character set and the kind of the
// index (the name and the expression carry a byte that the OEM set writes otherwise, and the
// expression of a key maker is stored as it is), the count.
TEST_F(IndexMaintainTest, TheAnchorMadeIsTheOneComposedFromWhatItHolds)
{
    open();
    tz::MakeIndexFromExpression("nombre+\"\xD1\"", "ancla");
    tz::Set_Index_To("ancla");
    ASSERT_EQ(tz::TzErrorCode, 0) << tz::TzErrorMsg;
    tz::IndexDesc& index = *tz::SlotIndex(1);
    tz::DbfTable& table = tz::CurrentWorkArea()->table;
    const tz::AnchorHead head = index.Head;
    const std::string fileName = table.fileName;
    const std::string expression = index.Expression;
    const bool oemText = table.oemText;
    const bool expressionIndex = index.ExpressionIndex;
    const std::vector<std::pair<const char*, std::function<void()>>> changes{
        {"as opened", [] {}},
        {"a record more", [] { append({"MAS", 1, "01/01/2000", 1}); }},
        {"another root", [&] { index.Head.SetRootPage(index.Head.RootPage() + 7); }},
        {"another expression", [&] { index.Expression = "VALOR+\"\xD1\""; }},
        {"another table file", [&] { table.fileName = fileName.substr(0, fileName.size() - 9) + "C\xD1MARA.DBF"; }},
        {"the OEM set", [&] { table.oemText = !oemText; }},
        {"a key maker", [&] { index.ExpressionIndex = false; }},
        {"an expression again", [&] { index.ExpressionIndex = true; }},
        {"the other set", [&] { table.oemText = oemText; }},
        {"the first file", [&] { table.fileName = fileName; }},
        {"the first head", [&] { index.Head = head; }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        change();
        const tz::NdxPage composed = tz::MakeAnchorPage(index.Head, tz::StoredExpression(index), tz::RecCount(),
                                                        tz::AnchorTableName());
        EXPECT_EQ(tz::AnchorPageOf(index), composed);
        EXPECT_EQ(tz::AnchorPageOf(index), composed);
    }
    index.Expression = expression;
    index.ExpressionIndex = expressionIndex;
}

} // namespace

namespace {

// After every append the controlling index holds the key of the new record as its current key,
// the key the test makes itself from the row: in runs ascending, descending, of repeated and of
// scattered keys, through leaf and root splits, whether the index stands on the new entry or (a
// unique index that already held the key) on another record's, held alone or shared, with a
// second index of another expression beside it.
TEST_F(IndexMaintainTest, AnAppendLeavesTheControllingIndexWithTheKeyOfTheNewRecord)
{
    struct Case {
        const char* name;
        const char* expression;
        const char* options;
        std::function<double(int)> value;
        std::function<std::string(int)> text;
    };
    const auto half = [](int i) { return i * 0.5; };
    const std::vector<Case> cases{
        {"names ascending", "nombre", "", half, [](int i) { return "A" + std::to_string(1000 + i); }},
        {"names descending", "nombre", "", half, [](int i) { return "D" + std::to_string(9000 - i); }},
        {"values repeated", "valor", "", [](int i) { return (i / 3) * 1.5; },
         [](int i) { return "R" + std::to_string(i); }},
        {"values scattered", "valor", "", [](int i) { return (i * 37) % 101 * 0.25; },
         [](int i) { return "S" + std::to_string(i); }},
        {"unique values repeated", "valor", " UNIQUE", [](int i) { return (i % 7) * 2.0; },
         [](int i) { return "U" + std::to_string(i); }},
    };
    for (const char* access : {" EXCLUSIVE", ""}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + access);
            const bool byName = std::string(c.expression) == "nombre";
            create("TABLA.DBF",
                   {{"NOMBRE", 'C', 10, 0}, {"VALOR", 'N', 10, 2}, {"FECHA", 'D', 8, 0}, {"GRUPO", 'N', 2, 0}});
            open(access);
            tz::MakeIndexFromExpression(c.expression, std::string("orden") + c.options);
            tz::MakeIndexFromExpression(byName ? "valor" : "nombre", "otro");
            tz::Set_Index_To("orden otro");
            ASSERT_EQ(tz::TzErrorCode, 0) << tz::TzErrorMsg;
            for (int i = 0; i < 90; ++i) {
                SCOPED_TRACE(i);
                append({c.text(i), c.value(i), "01/01/2000", 1});
                ASSERT_EQ(tz::TzErrorCode, 0) << tz::TzErrorMsg;
                ASSERT_EQ(tz::SlotIndex(1)->CurrentKey, byName ? textKey(c.text(i), 10) : doubleKey(c.value(i)));
            }
            tz::CloseArea();
        }
    }
}

} // namespace
