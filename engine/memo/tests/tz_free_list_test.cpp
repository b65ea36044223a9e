#include "engine/memo/tests/memo_fixture.h"

#include <iterator>
#include <map>
#include <random>
#include <set>

// The free-block list of the dBase IV form, read straight from the file's bytes: every group as
// (first block, size), and whether the list is sound against the memos still in use.
class FreeListTest : public MemoTest {
protected:
    void SetUp() override
    {
        MemoTest::SetUp();
        openTable(tz::kDbase4Memo);
    }

    std::vector<std::pair<uint32_t, uint32_t>> freeGroups() const
    {
        const std::vector<uint8_t> bytes = bytesOf("T.DBT");
        const uint32_t count = static_cast<uint32_t>(bytes.size() / 512);
        std::vector<std::pair<uint32_t, uint32_t>> groups;
        uint32_t next = le32(bytes, 0);
        while (next < count && groups.size() <= count) {
            groups.emplace_back(next, le32(bytes, size_t(next) * 512 + 4));
            next = le32(bytes, size_t(next) * 512);
        }
        // The list ends at the end of the file.
        EXPECT_EQ(next, (bytes.size() + 511) / 512);
        return groups;
    }

    // Every free group lies inside the file, after the one before it, and clear of every memo in use.
    void expectSoundList(const std::map<int32_t, std::string>& memos) const
    {
        const auto groups = freeGroups();
        const size_t blocks = (bytesOf("T.DBT").size() + 511) / 512;
        std::set<uint32_t> used;
        for (const auto& [block, text] : memos)
            for (uint32_t k = 0; k < (text.size() + 8 + 511) / 512; ++k)
                used.insert(uint32_t(block) + k);
        uint32_t end = 1;
        for (const auto& [first, size] : groups) {
            EXPECT_GE(first, end) << "group " << first << " out of order or overlapping";
            EXPECT_GE(size, 1u);
            EXPECT_LE(first + size, blocks);
            for (uint32_t k = first; k < first + size; ++k)
                EXPECT_EQ(used.count(k), 0u) << "free block " << k << " belongs to a memo";
            end = first + size;
        }
        for (const auto& [block, text] : memos)
            EXPECT_EQ(memoText(block), text) << "memo at " << block;
    }
};

TEST_F(FreeListTest, AShrinkingMemoKeepsItsBlockAndAGrowingOneMoves)
{
    std::map<int32_t, std::string> memos;
    const std::string big(1500, 'a'); // three blocks
    const int32_t a = writeMemo(big);
    const int32_t b = writeMemo("bee");
    ASSERT_EQ(a, 1);
    ASSERT_EQ(b, 4);
    EXPECT_EQ(writeMemo("small now", a), 1);
    memos = {{1, "small now"}, {4, "bee"}};
    EXPECT_EQ(freeGroups(), (std::vector<std::pair<uint32_t, uint32_t>>{{2, 2}}));
    expectSoundList(memos);

    // Growing past its one block, "bee" leaves block 4 to the list and takes the two free blocks.
    const std::string grown(600, 'b');
    EXPECT_EQ(writeMemo(grown, b), 2);
    memos = {{1, "small now"}, {2, grown}};
    EXPECT_EQ(freeGroups(), (std::vector<std::pair<uint32_t, uint32_t>>{{4, 1}}));
    expectSoundList(memos);
}

TEST_F(FreeListTest, FreedGroupsAreReusedAndUnlinked)
{
    const int32_t a = writeMemo("a");
    const int32_t b = writeMemo("b");
    const int32_t c = writeMemo("c");
    ASSERT_EQ(std::vector<int32_t>({a, b, c}), std::vector<int32_t>({1, 2, 3}));
    const std::string twoBlocks(700, 'x');
    EXPECT_EQ(writeMemo(twoBlocks, a), 4); // block 1 is freed
    EXPECT_EQ(writeMemo(twoBlocks, b), 6); // block 2 is freed
    EXPECT_EQ(freeGroups(), (std::vector<std::pair<uint32_t, uint32_t>>{{1, 1}, {2, 1}}));

    // A new memo takes the first free group, which leaves the list.
    EXPECT_EQ(writeMemo("reuse"), 1);
    EXPECT_EQ(freeGroups(), (std::vector<std::pair<uint32_t, uint32_t>>{{2, 1}}));
    // A later free never writes into the memo that took the group.
    EXPECT_EQ(writeMemo(twoBlocks, c), 8);
    EXPECT_EQ(freeGroups(), (std::vector<std::pair<uint32_t, uint32_t>>{{2, 1}, {3, 1}}));
    expectSoundList({{1, "reuse"}, {4, twoBlocks}, {6, twoBlocks}, {8, twoBlocks}});
    // So does the last group of the list.
    EXPECT_EQ(writeMemo("two"), 2);
    EXPECT_EQ(writeMemo("three"), 3);
    EXPECT_TRUE(freeGroups().empty());
    EXPECT_EQ(writeMemo("at the end"), 10);
}

TEST_F(FreeListTest, AMemoRewrittenInItsOwnBlocksFreesNothing)
{
    const std::string exact(504, 'e'); // one block with its group header
    const int32_t a = writeMemo(exact);
    const int32_t b = writeMemo("next memo");
    const std::vector<uint8_t> before = bytesOf("T.DBT");
    EXPECT_EQ(writeMemo(std::string(504, 'f'), a), a);
    const std::vector<uint8_t> after = bytesOf("T.DBT");
    // The next memo's start and the header are untouched.
    EXPECT_TRUE(std::equal(before.begin() + 1024, before.end(), after.begin() + 1024));
    EXPECT_EQ(le32(after, 0), le32(before, 0));
    expectSoundList({{a, std::string(504, 'f')}, {b, "next memo"}});
}

TEST_F(FreeListTest, FreeAndAllocKeepTheListInBlockOrder)
{
    for (int k = 0; k < 6; ++k)
        writeMemo("memo " + std::to_string(k));
    ASSERT_GT(tz::LockMemoPadAndSeekEOF("test"), 0u);
    tz::FreeMemoBlocks(5, 1);
    tz::FreeMemoBlocks(2, 1);
    tz::FreeMemoBlocks(4, 1);
    tz::FreeMemoBlocks(4, 1); // twice: no change
    const std::vector<uint8_t> before = bytesOf("T.DBT");
    tz::FreeMemoBlocks(3, 0); // writes nothing, least of all over the memo in block 3
    EXPECT_EQ(bytesOf("T.DBT"), before);
    tz::UpdateMemoHeader();
    EXPECT_EQ(freeGroups(), (std::vector<std::pair<uint32_t, uint32_t>>{{2, 1}, {4, 1}, {5, 1}}));
    ASSERT_GT(tz::LockMemoPadAndSeekEOF("test"), 0u);
    EXPECT_EQ(tz::AllocMemoBlocks(1, 0, " [test]"), 2u);
    EXPECT_EQ(tz::AllocMemoBlocks(2, 0, " [test]"), 7u); // no two free blocks in one group
    tz::UpdateMemoHeader();
    EXPECT_EQ(freeGroups(), (std::vector<std::pair<uint32_t, uint32_t>>{{4, 1}, {5, 1}}));
}

TEST_F(FreeListTest, ADamagedListNeitherLoopsNorGivesOutAMemo)
{
    const int32_t a = writeMemo("first");
    writeMemo("second");
    writeMemo("third");
    tz::CloseArea();
    std::vector<uint8_t> bytes = bytesOf("T.DBT");
    // The head points at a memo; the header's next-free word is otherwise sound.
    bytes[0] = 2;
    writeBytes("T.DBT", bytes);
    reopen();
    EXPECT_EQ(writeMemo("fourth"), 4);
    EXPECT_EQ(memoText(2), "second");

    // A loop: group 5 links back to itself.
    tz::CloseArea();
    bytes = bytesOf("T.DBT");
    bytes.resize(6 * 512, 0);
    bytes[0] = 5;
    bytes[5 * 512] = 5;
    bytes[5 * 512 + 4] = 1;
    writeBytes("T.DBT", bytes);
    reopen();
    EXPECT_EQ(writeMemo(std::string(700, 'z')), 6);
    EXPECT_EQ(memoText(a), "first");
}

TEST_F(FreeListTest, ManyWritesReplacesAndFreesKeepEveryMemoAndASoundList)
{
    std::mt19937 random(20261212);
    std::map<int32_t, std::string> memos;
    const auto someText = [&] {
        const size_t length = std::uniform_int_distribution<size_t>(1, 1800)(random);
        return std::string(length, char('a' + random() % 26));
    };
    const auto someMemo = [&] {
        auto it = memos.begin();
        std::advance(it, random() % memos.size());
        return it->first;
    };
    // Writes that went to a freed group rather than to the end of the file.
    int reused = 0;
    const auto countReuse = [&](int32_t block, size_t blocksBefore) {
        if (size_t(block) < blocksBefore)
            ++reused;
    };
    for (int step = 0; step < 150; ++step) {
        SCOPED_TRACE(step);
        const size_t blocksBefore = bytesOf("T.DBT").size() / 512;
        const unsigned action = memos.size() < 3 ? 0 : random() % 3;
        if (action == 0) {
            const std::string text = someText();
            const int32_t block = writeMemo(text);
            ASSERT_GT(block, 0);
            countReuse(block, blocksBefore);
            ASSERT_EQ(memos.count(block), 0u);
            memos[block] = text;
        } else if (action == 1) {
            const int32_t old = someMemo();
            const std::string text = someText();
            const int32_t block = writeMemo(text, old);
            ASSERT_GT(block, 0);
            if (block != old)
                countReuse(block, blocksBefore);
            memos.erase(old);
            ASSERT_EQ(memos.count(block), 0u);
            memos[block] = text;
        } else {
            const int32_t old = someMemo();
            ASSERT_GT(tz::LockMemoPadAndSeekEOF("test"), 0u);
            tz::FreeMemoBlocks(uint32_t(old), tz::ReadGroupHeader(old));
            tz::UpdateMemoHeader();
            memos.erase(old);
        }
        expectSoundList(memos);
        if (HasFailure())
            break;
    }
    EXPECT_GT(reused, 10);
}
