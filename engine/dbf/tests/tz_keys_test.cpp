/*
 * Pins down the helpers for keys, namely phonetic codes, byte and number comparison, padding and
 * block swapping, and the circular list, whose nodes are owned singly and walked with ListNext.
 */
#include "engine/dbf/tz_keys.h"
#include "engine/dbf/tz_list.h"

#include <gtest/gtest.h>

namespace tz {
namespace {

TEST(Soundex, KnownCodes)
{
    struct Case {
        const char* text;
        const char* code;
    };
    // In "Pfister" the f shares the code of P and is dropped, giving P236. In "ashcraft" the h
    // separates s and c, so both count as 2 and the code is A226. Short results are filled with
    // zeros.
    const Case cases[] = {
        {"Robert", "R163"}, {"Rupert", "R163"}, {"Tymczak", "T522"}, {"ashcraft", "A226"},
        {"Lee", "L000"},    {"", "0000"},       {"1abc", "1120"},    {"Pfister", "P236"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SoundexCode(c.text), c.code) << c.text;
}

TEST(Keys, CompareBytesIsUnsigned)
{
    // 0xE9 is 233 and 'z' is 122; compared as signed characters the first would be negative and
    // sort before it.
    EXPECT_GT(CompareBytes("\xE9", "z", 1), 0);
    EXPECT_EQ(CompareBytes("abcX", "abcY", 3), 0);
    EXPECT_EQ(CompareBytes("abcX", "abcY", 4), 'X' - 'Y');
    EXPECT_EQ(CompareDoubles(1.0, 2.0), -1);
    EXPECT_EQ(CompareDoubles(2.0, 1.0), 1);
    EXPECT_EQ(CompareDoubles(2.0, 2.0), 0);
}

TEST(Keys, SmallRoutines)
{
    EXPECT_EQ(ZeroPad(7, 3), "007");
    EXPECT_EQ(ZeroPad(12345, 3), "12345");
    // Only a to z change; the byte 0xF1 stays as it is.
    EXPECT_EQ(UpperAscii("ma\xF1" "ana"), "MA\xF1" "ANA");
    uint8_t buffer[] = {'a', 'b', 'c', '1', '2'};
    // The lengths are those of two adjacent blocks: the first 3 bytes trade places with the 2
    // after them.
    SwapBlocks(buffer, 3, 2);
    EXPECT_EQ(std::string(buffer, buffer + 5), "12abc");
    SwapBlocks(buffer, 0, 5);
    EXPECT_EQ(std::string(buffer, buffer + 5), "12abc");
}

TEST(CircularList, AppendPopAndWalk)
{
    TzList list;
    EXPECT_EQ(ListNext(list, nullptr), nullptr);
    EXPECT_EQ(ListPop(list), nullptr);
    uint8_t* first = ListNewNode(list, 4);
    EXPECT_EQ(first[3], 0);
    TzListNode* only = ListNext(list, nullptr);
    ASSERT_NE(only, nullptr);
    // The size counts 10 bytes beyond the 4 of payload.
    EXPECT_EQ(only->size, 14);
    // The last node links back to the first, so ListNext must return null there or a walk would
    // never end.
    EXPECT_EQ(ListNext(list, only), nullptr);
    ListNewNode(list, 2)[0] = 7;
    ListNewNode(list, 2)[0] = 8;
    std::vector<size_t> sizes;
    for (TzListNode* n = ListNext(list, nullptr); n; n = ListNext(list, n))
        sizes.push_back(n->payload.size());
    EXPECT_EQ(sizes, (std::vector<size_t>{4, 2, 2}));
    auto popped = ListPop(list);
    EXPECT_EQ(popped->payload[0], 8);
    EXPECT_EQ(list.last->payload[0], 7);
    ListAppend(list, std::move(popped));
    EXPECT_EQ(list.last->payload[0], 8);
    EXPECT_EQ(list.last->next, ListNext(list, nullptr));
}

} // namespace
} // namespace tz
