/*
 * Checks virtual files: record lists behind a work area that are filled and read through one
 * caller-owned buffer and kept in append, reverse, insertion or sorted order. Most tests open a
 * file, put a record into the buffer, call an engine operation, then compare record numbers and
 * the tags or texts read back with a fixed list or a plain model. A tag is a number stored in the
 * record, so records with equal keys can still be told apart. The first fixture works with
 * fixed-length records and the second with records that carry their own length word. Random tests
 * use fixed seeds and so repeat the same requests on each run.
 */
#include "engine/vfile/tests/vfile_fixture.h"

#include "engine/dbf/tz_workarea.h"
#include "engine/expr/tz_expr_services.h"

#include <algorithm>
#include <random>

using namespace tz;

namespace {

using Tags = std::vector<int64_t>;

// In the insertion case a new record goes ahead of the current one and becomes current. Tags 1, 2,
// 3 therefore give the list 3, 2, 1. Going to record 2 (tag 2) and appending 4 gives 3, 4, 2, 1
// with record number 2. The first-in and last-in orders ignore the position: 4 lands at the end or
// at the front.
TEST_F(VFileTest, RecordsEnterInTheOrderOfTheFile)
{
    struct Case {
        const char* words;
        Tags expected;
        int32_t recNo;
    };
    // Each case appends tags 1, 2, 3 and then, after going to record 2, tag 4.
    const Case cases[] = {
        {"", {1, 2, 3, 4}, 4},
        {" FIFO", {1, 2, 3, 4}, 4},
        {" LIFO", {4, 3, 2, 1}, 1},
        {" INSERTION", {3, 4, 2, 1}, 2},
    };
    for (const Case& c : cases) {
        open(c.words);
        append("A", 1);
        append("B", 2);
        append("C", 3);
        Go(2);
        append("D", 4);
        EXPECT_EQ(RecNo(), c.recNo) << c.words;
        EXPECT_EQ(tag(), 4) << c.words;
        EXPECT_EQ(tags(), c.expected) << c.words;
        Use("");
    }
}

// A record appended, by the engine's append or by the append of a run of records, enters the file in
// its order wherever the file stands: on a record, or past the last one. Each case appends tags 1, 2
// and 3, moves, and appends tag 4.
TEST_F(VFileTest, RecordsAppendedOnARecordOrPastTheLastEnterInTheOrderOfTheFile)
{
    struct Case {
        const char* words;
        bool pastTheLast;
        Tags expected;
        int32_t recNo;
    };
    // Insertion is the order in which the position matters here. Past the last record there is
    // nothing to insert ahead of, so 4 goes to the end of 3, 2, 1 as record 4; on record 2 it goes
    // ahead of tag 2.
    const Case cases[] = {
        {"", true, {1, 2, 3, 4}, 4},
        {" FIFO", true, {1, 2, 3, 4}, 4},
        {" FIFO", false, {1, 2, 3, 4}, 4},
        {" LIFO", true, {4, 3, 2, 1}, 1},
        {" INSERTION", true, {3, 2, 1, 4}, 4},
        {" INSERTION", false, {3, 4, 2, 1}, 2},
    };
    for (const Case& c : cases)
        for (bool ofARun : {false, true}) {
            SCOPED_TRACE(std::string(c.words) + (c.pastTheLast ? " past the last" : " on record 2")
                         + (ofARun ? " of a run" : ""));
            open(c.words);
            // The ASSERT inside this lambda leaves only the lambda, not the test, so the checks
            // after a call still run when it fails.
            auto add = [&](int64_t t) {
                put("K", t);
                if (ofARun)
                    AppendVFileRecord(*CurrentWorkArea());
                else
                    Append();
                ASSERT_EQ(TzErrorCode, 0);
                EXPECT_FALSE(dEOF());
                EXPECT_EQ(tag(), t);
            };
            add(1);
            EXPECT_EQ(RecNo(), 1);
            add(2);
            add(3);
            if (c.pastTheLast) {
                // Skipping one record from the bottom is what reaches the position past the last
                // record; GoBottom alone would leave the file on a record.
                GoBottom();
                Skip(1);
                ASSERT_TRUE(dEOF());
            } else {
                Go(2);
            }
            add(4);
            EXPECT_EQ(RecNo(), c.recNo);
            EXPECT_EQ(RecCount(), 4);
            EXPECT_EQ(tags(), c.expected);
            Use("");
        }
}

// Traced by key: 5, then 3 5, then 3 5 5, then 3 5 5 7, then 3 3 5 5 7. Equal keys have no
// first-come order: a key equal to the first record's goes to the front, so tag 5 precedes tag 2,
// while tag 3 follows tag 1.
TEST_F(VFileTest, AscendingKeysGoToTheirPlaceEqualKeysBeforeTheFirstOrAfterTheOneMet)
{
    open(" ASCENDING");
    keyByField();
    const std::pair<const char*, int64_t> records[] = {{"5", 1}, {"3", 2}, {"5", 3}, {"7", 4}, {"3", 5}};
    for (auto [k, t] : records)
        append(k, t);
    // The second 3 equals the first record's key and goes ahead of it; the second 5 meets the
    // first 5 in the search and goes after it.
    EXPECT_EQ(tags(), (Tags{5, 2, 1, 3, 4}));
}

TEST_F(VFileTest, DescendingKeysAndTheCurrentRecordAfterAnAppend)
{
    open(" DESCENDING");
    keyByField();
    append("2", 1);
    append("9", 2);
    EXPECT_EQ(RecNo(), 1);
    append("1", 3);
    EXPECT_EQ(RecNo(), 3);
    append("5", 4);
    EXPECT_EQ(RecNo(), 2);
    EXPECT_EQ(tag(), 4); // the buffer holds the new record, not the last one the search read
    // The list is now 9, 5, 2, 1. The search first halves at 5, which sorts ahead of 2, and then
    // at the stored 2, which is equal, so the new 2 goes right after it as record 4.
    append("2", 5);
    EXPECT_EQ(tags(), (Tags{2, 4, 1, 5, 3}));
}

// Keys are compared as text, so "10" sorts ahead of "9" both in the file and in the model. With
// 200 records over 60 values many keys repeat, and std::sort promises nothing about the order of
// equal ones, so only the keys are compared here and not the tags.
TEST_F(VFileTest, SortedAppendsFollowAnIndependentSortOfRandomKeys)
{
    std::mt19937 random(7);
    for (const char* words : {" ASCENDING", " DESCENDING"}) {
        open(words);
        keyByField();
        std::vector<std::string> keys;
        for (int i = 0; i < 200; ++i) {
            std::string k = std::to_string(random() % 60);
            keys.push_back(k);
            append(k, i);
        }
        if (std::string(words) == " ASCENDING")
            std::sort(keys.begin(), keys.end());
        else
            std::sort(keys.rbegin(), keys.rend());
        std::vector<std::string> listed;
        for (int32_t n = 1; n <= RecCount(); ++n) {
            Go(n);
            listed.push_back(key());
        }
        EXPECT_EQ(listed, keys) << words;
        Use("");
    }
}

// The search a sorted file has always made for a new record, over a plain list of keys and tags,
// written without the engine: equal to the first key goes first, not below the last goes last, else
// after the record where the halving meets an equal key or between the two it closes in on.
class SortedList {
public:
    explicit SortedList(bool ascending) : ascending_(ascending) {}

    // Returns the 1-based number of the new record, the form in which RecNo gives it.
    int32_t add(const std::string& k, int64_t t)
    {
        const size_t at = placeOf(k);
        records_.insert(records_.begin() + static_cast<std::ptrdiff_t>(at), {k, t});
        return static_cast<int32_t>(at + 1);
    }
    // Takes a 1-based record number, which must lie between 1 and size().
    void erase(int32_t n) { records_.erase(records_.begin() + (n - 1)); }
    int32_t size() const { return static_cast<int32_t>(records_.size()); }
    Tags tags() const
    {
        Tags t;
        for (const auto& r : records_)
            t.push_back(r.second);
        return t;
    }
    const std::vector<std::pair<std::string, int64_t>>& records() const { return records_; }

private:
    // True when a must stand ahead of b in the list's direction. It is strict, so it is false both
    // ways for equal keys, and placeOf relies on that to treat them apart.
    bool before(const std::string& a, const std::string& b) const { return ascending_ ? a < b : a > b; }

    // Index at which the record goes in (0-based).
    size_t placeOf(const std::string& k) const
    {
        const size_t n = records_.size();
        // Because the comparison is strict, a key equal to the first one also stops here and goes
        // to the front.
        if (n == 0 || !before(records_.front().first, k))
            return 0;
        if (n == 1 || !before(k, records_.back().first))
            return n;
        // From here the list has at least two records and the key lies strictly between the first
        // and the last. The loop keeps that true of lo and hi: the record at lo sorts ahead of the
        // key and the key ahead of the record at hi.
        size_t lo = 0, hi = n - 1;
        for (;;) {
            const size_t mid = lo + (hi - lo) / 2;
            // The first equal key that the halving hits decides the place, not the end of the run
            // of equal keys. In ascending 1, 3, 3, 3, 5 a new 3 finds mid = 2 at once and goes in
            // at index 3, between the second and the third of the old ones.
            if (records_[mid].first == k)
                return mid + 1;
            if (before(k, records_[mid].first))
                hi = mid;
            else
                lo = mid;
            // With no record left between the two, the new one goes between them. For ascending 1,
            // 4, 6, 9 and key 5: mid 1 holds 4, so lo = 1; mid 2 holds 6, so hi = 2; the place is
            // index 2.
            if (hi == lo + 1) {
                const std::string& h = records_[hi].first;
                if (ascending_)
                    return k >= h ? hi + 1 : lo + 1;
                return k > h ? lo + 1 : hi + 1;
            }
        }
    }

    bool ascending_;
    // Keys with their tags in file order; element i stands for record i + 1.
    std::vector<std::pair<std::string, int64_t>> records_;
};

// Keys from a handful of values, so that most records meet equal keys, entering by appends and by
// replaced records, leaving by snips and packs, between seeks: the file keeps the list's order,
// tags and all, and read by key alone it is the keys sorted.
TEST_F(VFileTest, SortedFilesPlaceEqualKeysAsTheirSearchAlwaysHas)
{
    std::mt19937 random(23);
    for (const char* words : {" ASCENDING", " DESCENDING"}) {
        const bool ascending = std::string(words) == " ASCENDING";
        open(words);
        keyByField();
        SortedList list(ascending);
        for (int64_t step = 1; step <= 1500; ++step) {
            const std::string k = std::to_string(random() % 7);
            const unsigned action = random() % 10;
            // Of ten values six append, and one each snips, replaces, deletes with a pack, and
            // seeks. A list of fewer than two records always takes an append, which also keeps the
            // modulo by the list size below from dividing by zero.
            if (action < 6 || list.size() < 2) {
                append(k, step);
                ASSERT_EQ(RecNo(), list.add(k, step)) << words << step;
                ASSERT_EQ(tag(), step);
            } else if (action == 6) {
                const int32_t n = 1 + static_cast<int32_t>(random() % list.size());
                Go(n);
                SnipRec();
                list.erase(n);
            } else if (action == 7) {
                const int32_t n = 1 + static_cast<int32_t>(random() % list.size());
                Go(n);
                // The negative tag marks a record that came in through Replace, so it cannot be
                // mistaken for an appended one in the comparison of tags.
                put(k, -step);
                Replace();
                // A replaced record leaves its old place before the search for the new one, so its
                // own old key takes no part in the halving. Erasing after the add could give
                // another place among equal keys.
                list.erase(n);
                ASSERT_EQ(RecNo(), list.add(k, -step)) << words << step;
            } else if (action == 8) {
                const int32_t n = 1 + static_cast<int32_t>(random() % list.size());
                Go(n);
                DeleteRec();
                Pack();
                list.erase(n);
            } else {
                const int32_t n = 1 + static_cast<int32_t>(random() % list.size());
                Go(n);
                ASSERT_EQ(key(), list.records()[size_t(n - 1)].first) << words << step;
                ASSERT_EQ(tag(), list.records()[size_t(n - 1)].second) << words << step;
            }
        }
        EXPECT_EQ(tags(), list.tags()) << words;
        std::vector<std::string> listed, sortedKeys;
        for (int32_t n = 1; n <= RecCount(); ++n) {
            Go(n);
            listed.push_back(key());
        }
        sortedKeys = listed;
        // This check does not lean on SortedList: a file that is already in order comes out of a
        // stable sort unchanged, so a mistake shared by the engine and the model would still show.
        std::stable_sort(sortedKeys.begin(), sortedKeys.end(),
            [&](const std::string& a, const std::string& b) { return ascending ? a < b : a > b; });
        EXPECT_EQ(listed, sortedKeys) << words;
        Use("");
    }
}

// A sorted file makes a record's key once, when the record enters; a new key maker makes every
// record's key again, once.
TEST_F(VFileTest, ASortedFileMakesEachRecordsKeyOnce)
{
    open(" ASCENDING");
    int calls = 0;
    auto counted = [&] {
        ++calls;
        return key();
    };
    Set_VFileKey_To(counted);
    constexpr int kRecords = 300;
    // Since 37 and 101 have no common factor, the keys run through all 101 values in mixed order
    // before they repeat. The 300 records therefore hold two or three of each key.
    for (int i = 0; i < kRecords; ++i)
        append(std::to_string((i * 37) % 101), i);
    // The first record entered an empty file without a key; the second's search made it.
    EXPECT_EQ(calls, kRecords);
    calls = 0;
    // Setting a key maker discards the stored keys even when it is the same function. The next
    // append then makes 300 keys again and one for the new record.
    Set_VFileKey_To(counted);
    append("50", kRecords);
    EXPECT_EQ(calls, kRecords + 1);
    EXPECT_EQ(tag(), kRecords); // the keys were made in the buffer, which holds the new record again
}

// A single record needs no place among others, so it enters without a key. The second append has
// to compare, finds no key maker and is refused with the file still at one record.
TEST_F(VFileTest, ASortedFileNeedsAKeyMakerFromItsSecondRecord)
{
    open(" ASCENDING");
    append("1", 1);
    EXPECT_EQ(errorOf([&] { append("2", 2); }), 1100);
    EXPECT_NE(TzErrorMsg.find("LOADS is a \"Sorted\" virtual file with no keymaker function."), std::string::npos);
    EXPECT_EQ(RecCount(), 1);
}

// Record 1 with key 9 moves behind 2 and 3, and the current record number follows it from 1 to 3.
TEST_F(VFileTest, ReplacingASortedRecordMovesItToItsKeyPlace)
{
    open(" ASCENDING");
    keyByField();
    append("1", 1);
    append("2", 2);
    append("3", 3);
    Go(1);
    put("9", 1);
    Replace();
    EXPECT_EQ(RecNo(), 3);
    EXPECT_EQ(tags(), (Tags{2, 3, 1}));
}

TEST_F(VFileTest, ReplacingInAFifoFileKeepsThePlace)
{
    open();
    append("1", 1);
    append("2", 2);
    Go(1);
    put("X", 10);
    Replace();
    EXPECT_EQ(tags(), (Tags{10, 2}));
}

// One record is in order whatever the mode, so a sorted mode is accepted then. With two records
// only the sorted modes are refused; a change to LIFO still goes through.
TEST_F(VFileTest, SortModeCanBeSetOnlyWhileTheFileHoldsFewerThanTwoRecords)
{
    open();
    append("1", 1);
    Set_VFileMode_To(ASCENDING);
    EXPECT_EQ(CurrentWorkArea()->vfileOrder, ASCENDING);
    Set_VFileMode_To(FIFO);
    append("2", 2);
    EXPECT_EQ(errorOf([] { Set_VFileMode_To(ASCENDING); }), 1100);
    EXPECT_EQ(TzErrorMsg, "Cannot set a sort mode on a virtual file containing records. (LOADS) [(Set_VFileMode_To) VFiles]");
    Set_VFileMode_To(LIFO);
    EXPECT_EQ(CurrentWorkArea()->vfileOrder, LIFO);
}

// Snipping record 2 of 3 leaves the old third record as number 2. Snipping that one, now the last,
// steps back to record 1. Snipping the only record leaves an empty file that is both at its end
// and at its beginning.
TEST_F(VFileTest, SnipRecLeavesTheFollowingOrTheNewLastRecordCurrent)
{
    open();
    for (int64_t t = 1; t <= 3; ++t)
        append("K", t);
    Go(2);
    SnipRec();
    EXPECT_EQ(RecNo(), 2);
    EXPECT_EQ(RecCount(), 2);
    Go(2);
    SnipRec();
    EXPECT_EQ(RecNo(), 1);
    EXPECT_EQ(tags(), (Tags{1}));
    Go(1);
    SnipRec();
    EXPECT_EQ(RecCount(), 0);
    EXPECT_TRUE(CurrentWorkArea()->table.eof);
    EXPECT_TRUE(CurrentWorkArea()->table.bof);
}

// Marking changes only the flag, so record numbers hold until Pack. Record 3 is recalled before
// it, so Pack drops tag 1 alone and stands on the new record 1. Packing away all records gives
// record number 0, with both end flags set.
TEST_F(VFileTest, DeleteRecallAndPack)
{
    open();
    for (int64_t t = 1; t <= 4; ++t)
        append("K", t);
    for (int32_t n : {1, 3}) {
        Go(n);
        DeleteRec();
        EXPECT_TRUE(Deleted());
    }
    Go(3);
    RecallRec();
    Go(1);
    EXPECT_TRUE(Deleted());
    Go(3);
    EXPECT_FALSE(Deleted());
    EXPECT_TRUE(Pack());
    EXPECT_EQ(RecNo(), 1);
    EXPECT_EQ(tags(), (Tags{2, 3, 4}));
    for (int32_t n = 1; n <= 3; ++n) {
        Go(n);
        DeleteRec();
    }
    Pack();
    EXPECT_EQ(RecCount(), 0);
    EXPECT_EQ(RecNo(), 0);
    EXPECT_TRUE(CurrentWorkArea()->table.eof);
    EXPECT_TRUE(CurrentWorkArea()->table.bof);
}

TEST_F(VFileTest, RandomRequestsAgreeWithAPlainVector)
{
    std::mt19937 random(11);
    for (const char* words : {" FIFO", " LIFO", " INSERTION"}) {
        open(words);
        std::vector<int64_t> model;
        int32_t current = 0;
        for (int64_t step = 1; step <= 400; ++step) {
            const unsigned action = random() % 4;
            if (action == 0 || model.empty()) {
                append("K", step);
                const std::string order = words;
                if (order == " FIFO") {
                    model.push_back(step);
                    current = static_cast<int32_t>(model.size());
                } else if (order == " LIFO") {
                    model.insert(model.begin(), step);
                    current = 1;
                } else {
                    // The model for insertion: the new record takes the current record's number
                    // and pushes that record down. The current number is 0 before the first
                    // append, which counts as 1.
                    const int32_t at = current <= 1 ? 1 : current;
                    model.insert(model.begin() + (at - 1), step);
                    current = at;
                }
            } else if (action == 1 || action == 2) {
                current = 1 + static_cast<int32_t>(random() % model.size());
                Go(current);
                ASSERT_EQ(tag(), model[current - 1]);
            } else {
                current = 1 + static_cast<int32_t>(random() % model.size());
                Go(current);
                // The replaced tag is negative and so differs from all appended ones. These three
                // orders do not depend on keys, so the record must stay at its number.
                put("R", -step);
                Replace();
                model[current - 1] = -step;
            }
            ASSERT_EQ(RecNo(), current);
        }
        EXPECT_EQ(tags(), model) << words;
        Use("");
    }
}

TEST_F(VFileTest, AFileOfManyRecordsKeepsEachOneAndTakesThemAgainOnceEmptied)
{
    open();
    constexpr int64_t kRecords = 40000;
    Tags expected;
    for (int round = 0; round < 2; ++round) {
        expected.clear();
        for (int64_t t = 1; t <= kRecords; ++t) {
            append("K", t * (round + 1));
            // The second round stores doubled tags, so at each position the expected value differs
            // from the first round's, and a record left over from before the zap would show.
            expected.push_back(t * (round + 1));
        }
        EXPECT_EQ(tags(), expected);
        ZapVFile();
    }
}

TEST_F(VFileTest, SortVFileSortsByTheKeyMakerAndGoesToTheFirstRecord)
{
    open();
    for (auto [k, t] : std::vector<std::pair<const char*, int64_t>>{{"4", 1}, {"2", 2}, {"9", 3}, {"2", 4}, {"1", 5}})
        append(k, t);
    // The key maker comes after the appends, so the records have no keys yet and SortVFile must
    // make them. The two records with key 2 are checked by key only, not by which of them comes
    // first.
    keyByField();
    SortVFile(DESCENDING);
    EXPECT_EQ(RecNo(), 1);
    EXPECT_EQ(tag(), 3);
    EXPECT_EQ(CurrentWorkArea()->vfileOrder, DESCENDING);
    std::vector<std::string> listed;
    for (int32_t n = 1; n <= RecCount(); ++n) {
        Go(n);
        listed.push_back(key());
    }
    EXPECT_EQ(listed, (std::vector<std::string>{"9", "4", "2", "2", "1"}));
}

// Each call has one reason to fail: first a valid mode without a key maker, then a key maker with
// a mode that is not a sorted one.
TEST_F(VFileTest, SortVFileRefusals)
{
    open();
    append("1", 1);
    EXPECT_EQ(errorOf([] { SortVFile(ASCENDING); }), 1100);
    EXPECT_EQ(TzErrorMsg, "LOADS has no KeyMaker.  Records cannot be sorted. [SortVFile]");
    keyByField();
    EXPECT_EQ(errorOf([] { SortVFile(LIFO); }), 220);
    EXPECT_EQ(TzErrorMsg, "Sort mode not ASCENDING or DESCENDING for LOADS [(SortVFile) VFiles]");
}

// Keys run 5 down to 1 over tags 1 to 5, so a completed ascending sort would reverse the file.
// Seeing the tags and the FIFO mode unchanged shows that a sort cut short by an exception leaves
// neither a partial order nor the new mode.
TEST_F(VFileTest, AKeyMakerThatFailsLeavesTheFileAsItWas)
{
    open();
    for (int64_t t = 1; t <= 5; ++t)
        append(std::to_string(6 - t), t);
    int calls = 0;
    // The fourth record's key fails: three records have found their place by then.
    Set_VFileKey_To([&] {
        if (++calls == 4)
            throw ETzError("key failed");
        return key();
    });
    EXPECT_THROW(SortVFile(ASCENDING), ETzError);
    EXPECT_EQ(CurrentWorkArea()->vfileOrder, FIFO);
    EXPECT_EQ(tags(), (Tags{1, 2, 3, 4, 5}));
}

TEST_F(VFileTest, AddStruCorrectsAndRefuses)
{
    uint8_t wide[40] = {};
    Use("V VIRTUAL FILE", wide, sizeof wide);
    // What AddStru corrects: names are trimmed, put in capitals and cut to ten characters; type
    // letters are put in capitals; a memo field becomes a number of length 10 without decimals; a
    // logical field gets length 1 whatever was asked for.
    AddStru({{"memo  ", 'm', 0, 3, 1}, {"day", 'D', 0, 0, 5}, {"flag", 'l', 7, 0, 16}, {"nombrelargo", 'C', 2, 0, 17}});
    ASSERT_EQ(FieldCount(), 4);
    EXPECT_EQ(Field(1), "MEMO");
    EXPECT_EQ(FieldType(1), 'N');
    EXPECT_EQ(FieldLen(1), 10);
    EXPECT_EQ(FieldDec(1), 0);
    EXPECT_EQ(FieldType(2), 'D');
    EXPECT_EQ(FieldLen(3), 1);
    EXPECT_EQ(Field(4), "NOMBRELARG");

    struct Refusal {
        DbfField field;
        const char* message;
    };
    // The buffer has 40 bytes, so 60 characters from offset 1 run past its end. Offset 0 is
    // refused too, although a one-byte field would fit there.
    const Refusal refusals[] = {
        {{"valor", 'N', 0, 0, 1}, "Invalid length, field name: \"VALOR\" in VFile field list. Alias= V [AddStru]"},
        {{"raro", 'Q', 4, 0, 1}, "Invalid type \"Q\" in VFile field list. Alias= V [AddStru]"},
        {{"largo", 'C', 60, 0, 1}, "Field \"LARGO\" lies outside the record buffer in VFile field list. Alias= V [AddStru]"},
        {{"cero", 'L', 1, 0, 0}, "Field \"CERO\" lies outside the record buffer in VFile field list. Alias= V [AddStru]"},
    };
    for (const Refusal& r : refusals) {
        // A valid field goes ahead of the bad one, so a structure built up field by field would be
        // seen as a count other than the 4 set before.
        EXPECT_EQ(errorOf([&] { AddStru({{"ok", 'L', 1, 0, 1}, r.field}); }), 211);
        EXPECT_EQ(TzErrorMsg, r.message);
        EXPECT_EQ(FieldCount(), 4) << "a refused list leaves the structure";
    }
}

// Two different refusals: a work area with nothing open gives 215, while an open table that is not
// a virtual file gives 1100, with the operation's name in the message.
TEST_F(VFileTest, OperationsNeedAVirtualFileInUse)
{
    Select(2);
    EXPECT_EQ(errorOf([] { AddStru({}); }), 215);
    EXPECT_EQ(TzErrorMsg, "No database in use [AddStru]  WorkArea = 2");
    createNodes("nodos.dbf");
    Use(dir.file("nodos.dbf"));
    for (auto& [operation, label] : std::vector<std::pair<std::function<void()>, std::string>>{
             {[] { AddStru({}); }, "AddStru"},
             {[] { SnipRec(); }, "SnipRec"},
             {[] { ZapVFile(); }, "ZapVFile"},
             {[] { Set_VFileKey_To({}); }, "Set_VFileKey_To"},
             {[] { Set_VFileMode_To(FIFO); }, "Set_VFileMode_To"},
             {[] { SortVFile(ASCENDING); }, "SortVFile"}}) {
        EXPECT_EQ(errorOf(operation), 1100);
        EXPECT_EQ(TzErrorMsg, "NODOS is not a virtual file. [" + label + "]");
    }
}

TEST_F(VFileTest, ZapVFileDropsEveryRecordAndTheFileTakesNewOnes)
{
    for (const char* words : {" FIFO", " LIFO", " ASCENDING"}) {
        open(words);
        keyByField();
        for (int64_t t = 1; t <= 5; ++t)
            append(std::to_string(6 - t), t);
        Go(3);
        ZapVFile();
        EXPECT_EQ(TzErrorCode, 0);
        EXPECT_EQ(RecCount(), 0) << words;
        EXPECT_EQ(RecNo(), 0) << words;
        EXPECT_TRUE(dEOF());
        EXPECT_TRUE(dBOF());
        // B goes in before A so that the orders can be told apart: FIFO gives tags 7, 8, while
        // LIFO and ascending give 8, 7. The sorted file takes its second record without a new key
        // maker, so zapping keeps both the order and the key maker.
        append("B", 7);
        append("A", 8);
        const std::string order = words;
        EXPECT_EQ(tags(), (order == " FIFO" ? Tags{7, 8} : Tags{8, 7})) << words;
        Use("");
    }
}

TEST_F(VFileTest, VFileRecordsAreTheListInOrderAndMoveNothing)
{
    open(" LIFO");
    for (int64_t t = 1; t <= 4; ++t)
        append("K", t);
    Go(2);
    // The buffer now holds a change that has not been written with Replace. The walk must show the
    // stored tag 3 for record 2 and not 99, and must not overwrite the pending change.
    put("X", 99);
    Tags seen;
    std::vector<size_t> sizes;
    for (const VFileRecord& record : VFileRecords(*CurrentWorkArea())) {
        int64_t t = 0;
        std::memcpy(&t, record.data + kTagOffset, sizeof t);
        seen.push_back(t);
        sizes.push_back(record.size);
    }
    EXPECT_EQ(seen, (Tags{4, 3, 2, 1}));
    EXPECT_EQ(sizes, (std::vector<size_t>(4, kBufferSize)));
    EXPECT_EQ(RecNo(), 2);
    EXPECT_EQ(tag(), 99) << "the record buffer is left alone";
}

TEST_F(VFileTest, VFileRecordsOfASortedFileCarryTheirKeys)
{
    open(" ASCENDING");
    keyByField();
    for (const char* k : {"C", "A", "B"})
        append(k, 1);
    std::vector<std::string> keys;
    for (const VFileRecord& record : VFileRecords(*CurrentWorkArea()))
        keys.emplace_back(record.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(VFileTest, VFileRecordsOfAFileNeverAppendedToAreNone)
{
    open();
    EXPECT_TRUE(VFileRecords(*CurrentWorkArea()).empty());
}

TEST_F(VFileTest, ClosingFreesTheListAndTheStructure)
{
    open();
    append("1", 1);
    Use("");
    EXPECT_EQ(CurrentWorkArea(), nullptr);
    // The same alias and buffer are opened again with a plain Use and no AddStru, so a field or
    // record count above zero could only come from the closed file.
    Use("LOADS VIRTUAL FILE", buffer, kBufferSize);
    EXPECT_EQ(RecCount(), 0);
    EXPECT_EQ(FieldCount(), 0);
    EXPECT_TRUE(dEOF());
    EXPECT_TRUE(dBOF());
}

// The file lists tags 6 down to 1. The filter keeps those above 2 whose key is "odd", so GoTop
// lands on 5 rather than 6, and Skip passes over 4 to reach 3.
TEST_F(VFileTest, ExpressionsAndFiltersReadTheFieldsOfAVirtualFile)
{
    InstallExpressionServices();
    open(" LIFO");
    for (int64_t t = 1; t <= 6; ++t)
        append(t % 2 ? "odd" : "even", t);
    Set_Filter_To("TAG > 2 .AND. KEY = \"odd\"");
    GoTop();
    Tags visible;
    while (!dEOF()) {
        visible.push_back(tag());
        Skip(1);
    }
    EXPECT_EQ(visible, (Tags{5, 3}));
}

// Variable-length records: the buffer starts with a 16-bit word giving the number of bytes that
// follow it, the first of which is the deleted flag; here the rest is a text.
class VariableVFileTest : public VFileTest {
protected:
    static constexpr uint32_t kCapacity = 40;

    void openVariable(const std::string& words = "")
    {
        // Record length 0 asks for variable-length records; the last argument then gives the size
        // of the buffer.
        tz::Use("NOTES VIRTUAL FILE" + words, variable, 0, kCapacity);
    }
    // Lays out a record in the buffer without storing it. The length word counts the flag but not
    // itself: "pear" gives 5, 0, the flag, then the four letters. The text may have at most
    // kCapacity - 3 = 37 characters; nothing here checks that.
    void putText(const std::string& text, uint8_t deleted = 0)
    {
        const size_t length = 1 + text.size();
        variable[0] = static_cast<uint8_t>(length & 0xFF);
        variable[1] = static_cast<uint8_t>(length >> 8);
        variable[2] = deleted;
        std::memcpy(variable + 3, text.data(), text.size());
    }
    void appendText(const std::string& text)
    {
        putText(text);
        Append();
    }
    size_t lengthWord() const { return size_t(variable[0]) | size_t(variable[1]) << 8; }
    // Needs a length word of at least 1, since the flag is taken off the count. For a record of no
    // bytes the subtraction would wrap around, so the tests look at lengthWord() there.
    std::string text() const
    {
        return std::string(reinterpret_cast<const char*>(variable + 3), lengthWord() - 1);
    }
    // Reads through Go, so it moves the current record and leaves the last record in the buffer.
    std::vector<std::string> texts()
    {
        std::vector<std::string> result;
        for (int32_t n = 1; n <= RecCount(); ++n) {
            Go(n);
            result.push_back(text());
        }
        return result;
    }

    // The open file works directly on this array: Go fills it, and Append and Replace take the
    // record from it.
    uint8_t variable[kCapacity] = {};
};

TEST_F(VariableVFileTest, EachRecordKeepsItsOwnLength)
{
    openVariable();
    EXPECT_EQ(RecSize(), 0) << "record length 0: variable-length records";
    EXPECT_EQ(RecordBufferSize(), kCapacity);
    std::vector<std::string> model;
    for (const char* t : {"a", "a much longer text", "", "mid"}) {
        appendText(t);
        model.push_back(t);
    }
    EXPECT_EQ(texts(), model);

    // Replacing a record with a longer and then a shorter one leaves its neighbours as they were.
    struct Case {
        int32_t record;
        const char* text;
    };
    // Record 2 shrinks from 18 characters to 5, record 3 grows from none to 25, record 1 loses its
    // only character and record 4 goes from three to one. The whole file is compared after each
    // change, so damage to a neighbour shows at once.
    for (const Case& c : {Case{2, "short"}, Case{3, "now the empty one is long"}, Case{1, ""}, Case{4, "x"}}) {
        SCOPED_TRACE(c.text);
        Go(c.record);
        putText(c.text);
        Replace();
        model[size_t(c.record - 1)] = c.text;
        EXPECT_EQ(texts(), model);
    }
    // A record holds its length word and the bytes it counts, no more: reading a short record
    // after a long one leaves the long one's bytes behind the short one's length.
    Go(3);
    Go(4);
    EXPECT_EQ(lengthWord(), 2u);
    EXPECT_EQ(text(), "x");
    // Record 4 covers bytes 0 to 3: the length word, the flag and "x". Bytes 4 to 7 still hold the
    // second to fifth characters of record 3's "now the empty one is long".
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(variable + 4), 4), "ow t");
}

// Records of changing lengths replaced, snipped, deleted and packed away many times over, against a
// plain vector of texts: enough changes for the file to reclaim the room of old records more than
// once.
TEST_F(VariableVFileTest, ManyChangesOfEveryKindAgreeWithAPlainVector)
{
    openVariable();
    std::mt19937 random(5);
    std::vector<std::string> model;
    std::vector<bool> deleted;
    const auto textOf = [&](int step) { return std::string(1 + random() % 30, char('a' + step % 26)); };
    for (int step = 1; step <= 20000; ++step) {
        const unsigned action = random() % 16;
        // Below 20 records the step always appends, so the picks further down never take a modulo
        // by zero. Otherwise three of sixteen values append, nine replace, two snip, one deletes
        // and one packs. Replacing is the most frequent because it changes record lengths.
        if (model.size() < 20 || action < 3) {
            const std::string t = textOf(step);
            appendText(t);
            model.push_back(t);
            deleted.push_back(false);
            ASSERT_EQ(RecNo(), static_cast<int32_t>(model.size()));
        } else if (action < 12) {
            const auto n = static_cast<int32_t>(1 + random() % model.size());
            Go(n);
            ASSERT_EQ(text(), model[size_t(n - 1)]) << step;
            const std::string t = textOf(step);
            // Replace stores the flag byte from the buffer along with the text, so a deleted
            // record must be written back with its mark. Otherwise it would lose the mark and the
            // next Pack would keep a record the model drops.
            putText(t, deleted[size_t(n - 1)] ? 1 : 0);
            Replace();
            model[size_t(n - 1)] = t;
        } else if (action < 14) {
            const auto n = static_cast<int32_t>(1 + random() % model.size());
            Go(n);
            SnipRec();
            model.erase(model.begin() + (n - 1));
            deleted.erase(deleted.begin() + (n - 1));
            ASSERT_EQ(RecNo(), std::min<int32_t>(n, static_cast<int32_t>(model.size()))) << step;
        } else if (action == 14) {
            const auto n = static_cast<int32_t>(1 + random() % model.size());
            Go(n);
            DeleteRec();
            deleted[size_t(n - 1)] = true;
        } else {
            ASSERT_TRUE(Pack());
            std::vector<std::string> kept;
            for (size_t i = 0; i < model.size(); ++i)
                if (!deleted[i])
                    kept.push_back(model[i]);
            model = kept;
            deleted.assign(model.size(), false);
        }
        ASSERT_EQ(RecCount(), static_cast<int32_t>(model.size())) << step;
        // Reading back the whole file is done once in a thousand steps. It moves the current
        // record, which does no harm: appends go to the end in this order and the other steps that
        // use a record seek first.
        if (step % 1000 == 0) {
            ASSERT_EQ(texts(), model) << step;
        }
    }
    EXPECT_EQ(texts(), model);
}

TEST_F(VariableVFileTest, TheDeletedFlagIsTheByteAfterTheLengthWord)
{
    openVariable();
    for (const char* t : {"one", "two", "three", "four"})
        appendText(t);
    for (int32_t n : {2, 4}) {
        Go(n);
        DeleteRec();
        EXPECT_TRUE(Deleted());
        EXPECT_EQ(variable[2], 1);
    }
    Go(2);
    EXPECT_EQ(text(), "two") << "the length word is left alone";
    EXPECT_TRUE(Deleted());
    Go(3);
    EXPECT_FALSE(Deleted());

    // Navigation that hides deleted records, and the expressions, read the same flag.
    InstallExpressionServices();
    TzHideDeleted = true;
    std::vector<std::string> visible;
    for (GoTop(); !dEOF(); Skip(1))
        visible.push_back(text());
    // Turned off again so that in the next pass the filter alone hides the deleted records.
    TzHideDeleted = false;
    EXPECT_EQ(visible, (std::vector<std::string>{"one", "three"}));
    Set_Filter_To(".NOT. DELETED()");
    visible.clear();
    for (GoTop(); !dEOF(); Skip(1))
        visible.push_back(text());
    Set_Filter_To("");
    EXPECT_EQ(visible, (std::vector<std::string>{"one", "three"}));

    Go(4);
    RecallRec();
    EXPECT_TRUE(Pack());
    EXPECT_EQ(texts(), (std::vector<std::string>{"one", "three", "four"}));
}

TEST_F(VariableVFileTest, SortedRecordsOfAnyLengthFollowAnIndependentSort)
{
    std::mt19937 random(5);
    for (const char* words : {" ASCENDING", " DESCENDING"}) {
        SCOPED_TRACE(words);
        openVariable(words);
        // The key maker reads the buffer, so making a stored record's key puts that record there.
        // The new record has to be back once the append ends, which the check in the loop
        // confirms.
        Set_VFileKey_To([this] { return text(); });
        std::vector<std::string> model;
        for (int i = 0; i < 120; ++i) {
            // Texts of 0 to 29 letters from a, b and c often share a beginning, so the order also
            // depends on length: a text that is the start of another sorts ahead of it when
            // ascending. Equal texts cannot be told apart, so comparing whole lists is exact.
            std::string t(random() % 30, ' ');
            for (char& c : t)
                c = static_cast<char>('a' + random() % 3);
            appendText(t);
            EXPECT_EQ(text(), t) << "the buffer keeps the new record";
            model.push_back(t);
        }
        if (std::string(words) == " ASCENDING")
            std::sort(model.begin(), model.end());
        else
            std::sort(model.rbegin(), model.rend());
        EXPECT_EQ(texts(), model);
        Use("");
    }
}

// The empty text is the smallest key and so comes last in descending order.
TEST_F(VariableVFileTest, SortVFileMovesRecordsOfEveryLength)
{
    openVariable(" FIFO");
    for (const char* t : {"pear", "fig", "", "banana", "kiwi"})
        appendText(t);
    Set_VFileKey_To([this] { return text(); });
    SortVFile(DESCENDING);
    EXPECT_EQ(texts(), (std::vector<std::string>{"pear", "kiwi", "fig", "banana", ""}));
}

TEST_F(VariableVFileTest, ARecordLongerThanTheBufferIsRefused)
{
    uint8_t small[2] = {};
    // Two bytes hold just the length word and leave no room for a record byte, so the file is
    // refused when it is opened. The next call names no buffer size at all and gets the same
    // error.
    EXPECT_EQ(errorOf([&] { Use("TINY VIRTUAL FILE", small, 0, sizeof small); }), 220);
    EXPECT_EQ(errorOf([&] { Use("NONE VIRTUAL FILE", small, 0); }), 220);

    openVariable();
    appendText("kept");
    // A length of 39 needs 41 bytes with its word, one more than the buffer has; 0xFFFF is the
    // largest value the word can hold.
    for (size_t length : {size_t(kCapacity - 1), size_t(0xFFFF)}) {
        SCOPED_TRACE(length);
        variable[0] = static_cast<uint8_t>(length & 0xFF);
        variable[1] = static_cast<uint8_t>(length >> 8);
        EXPECT_EQ(errorOf([] { Append(); }), 266);
        EXPECT_EQ(RecCount(), 1);
        // Reading record 1 puts a valid length word back into the buffer, so the Replace that
        // follows succeeds. The bad length is then written again to test Replace itself.
        Go(1);
        EXPECT_EQ(errorOf([] { Replace(); }), 0) << "the record read back fits";
        variable[0] = static_cast<uint8_t>(length & 0xFF);
        variable[1] = static_cast<uint8_t>(length >> 8);
        EXPECT_EQ(errorOf([] { Replace(); }), 266);
        Go(1);
        EXPECT_EQ(text(), "kept");
    }
    // The largest record the buffer holds is taken.
    putText(std::string(kCapacity - 3, 'z'));
    Append();
    Go(2);
    EXPECT_EQ(text(), std::string(kCapacity - 3, 'z'));
}

TEST_F(VariableVFileTest, ARecordOfNoBytesHasNoDeletedFlag)
{
    openVariable();
    appendText("gone");
    Go(1);
    DeleteRec();
    // A length of 0 is valid: the record is its length word alone, without even a flag byte. The
    // byte behind the word then belongs to whichever record was read before, so Deleted must go by
    // the length first.
    variable[0] = variable[1] = 0;
    Append();
    Go(1);
    ASSERT_TRUE(Deleted());
    // Reading the empty record after the deleted one leaves that one's flag behind the length word.
    Go(2);
    EXPECT_EQ(lengthWord(), 0u);
    EXPECT_EQ(variable[2], 1) << "the previous record's flag is still in the buffer";
    EXPECT_FALSE(Deleted());
    DeleteRec();
    EXPECT_FALSE(Deleted()) << "there is no byte to mark";
    // Passing over record 1 puts its set flag back into the byte behind the word, so the last
    // check again runs against a stale mark.
    Go(1);
    Go(2);
    EXPECT_FALSE(Deleted());

    TzHideDeleted = true;
    std::vector<int32_t> visible;
    for (GoTop(); !dEOF(); Skip(1))
        visible.push_back(RecNo());
    TzHideDeleted = false;
    EXPECT_EQ(visible, (std::vector<int32_t>{2}));

    // Pack too must treat the record without a flag as not deleted: it drops record 1 and keeps
    // the empty one, which becomes record 1.
    EXPECT_TRUE(Pack());
    ASSERT_EQ(RecCount(), 1);
    Go(1);
    EXPECT_EQ(lengthWord(), 0u);
}

TEST_F(VariableVFileTest, TheLongestRecordIsTheBufferLessItsLengthWord)
{
    // Each buffer takes records up to its capacity less the length word, up to the word's largest
    // value; one byte more is refused. The record bytes are laid out here by hand: the length word
    // low byte first, the deleted flag, then a pattern.
    struct Case {
        uint32_t capacity;
        size_t longest;
    };
    // A capacity of 3 leaves one byte, the flag, and 300 leaves 298. The last capacity is 65537,
    // where the limit of the buffer and the limit of the 16-bit word meet at 65535.
    for (const Case& c : {Case{3, 1}, Case{300, 298}, Case{2 + 0xFFFF, 0xFFFF}}) {
        SCOPED_TRACE(c.capacity);
        std::vector<uint8_t> buffer(c.capacity);
        Use("LARGE VIRTUAL FILE", buffer.data(), 0, c.capacity);
        ASSERT_EQ(TzErrorCode, 0);

        std::vector<uint8_t> longest(2 + c.longest);
        longest[0] = static_cast<uint8_t>(c.longest & 0xFF);
        longest[1] = static_cast<uint8_t>(c.longest >> 8);
        // Starts at 3 because byte 2 is the deleted flag and stays 0. The pattern changes from
        // byte to byte, so a shifted or cut copy would not compare equal.
        for (size_t k = 3; k < longest.size(); ++k)
            longest[k] = static_cast<uint8_t>(k * 7 + 1);
        std::copy(longest.begin(), longest.end(), buffer.begin());
        Append();
        ASSERT_EQ(TzErrorCode, 0);

        // For 0xFFFF there is no longer length to try, since one more does not fit in the word.
        if (c.longest < 0xFFFF) {
            const size_t tooLong = c.longest + 1;
            buffer[0] = static_cast<uint8_t>(tooLong & 0xFF);
            buffer[1] = static_cast<uint8_t>(tooLong >> 8);
            EXPECT_EQ(errorOf([] { Append(); }), 266);
            EXPECT_EQ(RecCount(), 1);
        }
        // The shortest record with a flag: length 1, flag 0. It overwrites only the first three
        // bytes of the buffer, so the longest record has to come back from the file on Go(1).
        const uint8_t one[] = {1, 0, 0};
        std::copy(std::begin(one), std::end(one), buffer.begin());
        Append();

        Go(1);
        EXPECT_TRUE(std::equal(longest.begin(), longest.end(), buffer.begin())) << "the longest record read back";
        Go(2);
        EXPECT_TRUE(std::equal(std::begin(one), std::end(one), buffer.begin()));
        // The buffer belongs to this pass of the loop, so the file is closed before the vector
        // goes away.
        Use("");
    }
}

} // namespace
