// Opening indexes into their slots, the controlling order, closing, rebuilding and what an index
// file reports about itself.
#include "engine/index/tests/index_fixture.h"

#include "engine/index/tz_index_make.h"
#include "engine/index/tz_index_search.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Exercises opening, ordering, closing, rebuilding and describing indexes on one small table.
// Before each test SetUp writes three records and builds the index files inom, ival and igru,
// which the tests then open into slots. Slot 1 holds the controlling index, and an index keeps the
// order number of its place in the opening list even when it changes slots. The checks read both
// the engine's state and the index files themselves, so a wrong slot and a wrong file both show.
class IndexOpenTest : public IndexTest {
protected:
    void SetUp() override
    {
        IndexTest::SetUp();
        open();
        // By name and by value the records run 2, 3, 1, by group 3, 1, 2, and in the table 1, 2,
        // 3, so the first record alone tells natural, name and group order apart.
        append({"PEREZ", 3, "01/02/2003", 2});
        append({"ALONSO", 1, "01/01/2001", 3});
        append({"GOMEZ", 2, "01/03/2002", 1});
        tz::MakeIndexFromExpression("nombre", "inom");
        tz::MakeIndexFromExpression("valor", "ival");
        tz::MakeIndexFromExpression("grupo", "igru");
        ASSERT_EQ(tz::TzErrorCode, 0) << tz::TzErrorMsg;
    }
    // The order number of the index in each slot 1..3 (0 for a free slot).
    static std::vector<int> slotOrders()
    {
        std::vector<int> orders;
        for (uint8_t s = 1; s <= 3; ++s)
            orders.push_back(tz::SlotIndex(s) ? tz::SlotIndex(s)->Slot : 0);
        return orders;
    }
    static int32_t firstRecord() { return tz::_FindFirstRec(); }
};

TEST_F(IndexOpenTest, OrdersMoveBetweenSlotsAndComeBack)
{
    tz::Set_Index_To("inom  ival IGRU");
    ASSERT_EQ(tz::TzErrorCode, 0) << tz::TzErrorMsg;
    EXPECT_EQ(tz::CurrentOrder(), 1);
    EXPECT_EQ(slotOrders(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(firstRecord(), 2); // ALONSO
    tz::Set_Order_To(3);
    EXPECT_EQ(tz::CurrentOrder(), 3);
    EXPECT_EQ(slotOrders(), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(firstRecord(), 3); // group 1
    // The earlier exchange is undone before the new one: {3, 2, 1} goes back to {1, 2, 3} and then
    // to {2, 1, 3}. Exchanging the slots directly would give {2, 3, 1}.
    tz::Set_Order_To(2);
    EXPECT_EQ(slotOrders(), (std::vector<int>{2, 1, 3}));
    EXPECT_EQ(firstRecord(), 2); // value 1
    tz::Set_Order_To(1);
    EXPECT_EQ(slotOrders(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(errorOf([] { tz::Set_Order_To(17); }), 220);
    tz::CloseIndex(2);
    EXPECT_EQ(errorOf([] { tz::Set_Order_To(2); }), 221);
    EXPECT_EQ(tz::TzErrorMsg, "Index not open.. (DBF=" + tz::AreaFileName() + ") [Set_Order_To(2)]");
}

TEST_F(IndexOpenTest, NaturalOrderStopsFindButKeepsEveryIndexUpToDate)
{
    tz::Set_Index_To("inom ival");
    tz::Set_Order_To(0);
    EXPECT_EQ(tz::CurrentOrder(), 0);
    EXPECT_EQ(firstRecord(), 1);
    EXPECT_EQ(errorOf([] { tz::Find("PEREZ"); }), 254);
    append({"BLANCO", 9, "01/01/2000", 1});
    // Order 0 leaves both indexes open, so the append must reach each file: three keys from SetUp
    // and one more make four.
    for (const char* name : {"inom.NDX", "ival.NDX"}) {
        auto report = check(name);
        EXPECT_TRUE(report.ok()) << report.text();
        EXPECT_EQ(report.entries.size(), 4u) << name;
    }
    tz::Set_Order_To(1);
    EXPECT_TRUE(tz::Find("BLANCO"));
    EXPECT_EQ(tz::RecNo(), 4);
}

TEST_F(IndexOpenTest, OpeningFindsTheFileInTheTablesFolder)
{
    std::filesystem::rename(dir.file("inom.NDX"), dir.file("CARCARG.NDX"));
    const auto previous = std::filesystem::current_path();
    // From another working folder the plain name can only be found through the table's folder. The
    // old folder comes back before the checks, so a failure leaves later tests where they were.
    std::filesystem::current_path("/");
    const bool opened = tz::Set_Index_ToLFN("carcarg", 1);
    std::filesystem::current_path(previous);
    EXPECT_TRUE(opened) << tz::TzErrorMsg;
    EXPECT_EQ(tz::IndexFileName(1), dir.file("carcarg.NDX"));
    EXPECT_EQ(errorOf([] { tz::Set_Index_ToLFN("nohay", 1); }), 2);
    EXPECT_EQ(tz::TzErrorMsg, "Attempt to open " + dir.file("nohay.NDX") + " [SetIndexTo(...,1)]");
    EXPECT_EQ(errorOf([] { tz::Set_Index_ToLFN("ival", 17); }), 220);
}

TEST_F(IndexOpenTest, FilesThatAreNoIndexOfThisTableAreRefused)
{
    auto bytes = bytesOf("inom.NDX");
    ASSERT_EQ(bytes.size(), 1024u);
    writeBytes("exacto.ndx", bytes);
    EXPECT_EQ(errorOf([] { tz::Set_Index_ToLFN("exacto", 1); }), 0);
    tz::CloseIndexes();
    writeBytes("corto.ndx", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 1023));
    EXPECT_EQ(errorOf([] { tz::Set_Index_ToLFN("corto", 1); }), 222);
    auto badExpression = bytes;
    // The key expression starts at byte 24 of the anchor. The ninth byte is the zero that ends it,
    // so nothing of the old text counts after NOEXISTE.
    std::memcpy(&badExpression[24], "NOEXISTE\0", 9);
    writeBytes("malo.ndx", badExpression);
    EXPECT_EQ(errorOf([] { tz::Set_Index_ToLFN("malo", 1); }), 222);
    EXPECT_EQ(tz::TzErrorMsg, "Invalid dBASE key expression or corrupted index file " + dir.file("malo.NDX") +
                                  " [OpenIndex/Set_Index_To]");
    EXPECT_FALSE(tz::IndexControls());
}

TEST_F(IndexOpenTest, KeyMakerAndExpressionIndexesAreNotInterchangeable)
{
    const tz::KeyMaker byName = [] {
        return std::string(reinterpret_cast<const char*>(tz::FieldAddress(1)) + 1, 10);
    };
    tz::Index_OnCB(byName, "porNombre descending");
    ASSERT_EQ(tz::TzErrorCode, 0) << tz::TzErrorMsg;
    auto report = check("porNombre.NDX");
    EXPECT_EQ(report.expression, "USERDEFINEDKEYMAKERWASUSEDTOBUILDTHISINDEX");
    EXPECT_EQ(firstRecord(), 1); // descending: PEREZ, GOMEZ, ALONSO
    goTo(1);
    EXPECT_EQ(tz::_FindNextRec(), 3);
    tz::CloseIndexes();
    // Each kind is refused with 223 when opened as the other: the first call gives no key maker,
    // the second gives one for an index built from an expression.
    EXPECT_EQ(errorOf([] { tz::Set_Index_ToLFN("porNombre", 1); }), 223);
    EXPECT_EQ(errorOf([&] { tz::Set_Index_ToCB(byName, "inom", 1); }), 223);
}

TEST_F(IndexOpenTest, PageCountFollowsTheFileSize)
{
    auto bytes = bytesOf("inom.NDX");
    // The added page is all zeros, and the anchor is made to claim 10 pages. Opening takes 1536 /
    // 512 = 3 instead and writes it back to the file.
    bytes.resize(3 * 512);
    tz::Put32(&bytes[4], 10);
    writeBytes("inom.NDX", bytes);
    ASSERT_TRUE(tz::Set_Index_ToLFN("inom", 1)) << tz::TzErrorMsg;
    EXPECT_EQ(tz::SlotIndex(1)->Head.PageCount(), 3u);
    EXPECT_EQ(ndxcheck::le32(bytesOf("inom.NDX"), 4), 3u);
}

TEST_F(IndexOpenTest, IndexInfoReadsTheAnchor)
{
    tz::IndexInformation info;
    tz::IndexInfo("ival", info);
    EXPECT_EQ(info.Expression, "VALOR");
    EXPECT_EQ(info.KeyType, 'N');
    EXPECT_EQ(info.KeyLength, 8);
    EXPECT_FALSE(info.Unique);
    EXPECT_EQ(info.RecordCount, 3);
    EXPECT_EQ(info.TableName, "TABLA.DBF");
    EXPECT_EQ(tz::IndexRecCount("ival"), 3);
    auto bytes = bytesOf("ival.NDX");
    // The last 24 bytes of the anchor hold the record count, its complement and the table name.
    // With all bytes 1 the two numbers no longer match (3 pairs with -4), so the count is reported
    // as -1 and the name as empty.
    std::fill(bytes.begin() + 488, bytes.begin() + 512, 1);
    writeBytes("sincola.ndx", bytes);
    tz::IndexInfo("sincola", info);
    EXPECT_EQ(info.RecordCount, -1);
    EXPECT_EQ(info.TableName, "");
    EXPECT_EQ(errorOf([&] { tz::IndexInfo("nohay", info); }), 2);
}

TEST_F(IndexOpenTest, PackRebuildsTheOpenIndexes)
{
    tz::Set_Index_To("inom ival");
    tz::Set_Order_To(2);
    goTo(1);
    // Pack drops record 1, so ALONSO moves from 2 to 1 and GOMEZ from 3 to 2. The name index has
    // to follow although order 2 controls.
    tz::DeleteRec(); // PEREZ
    tz::Pack();
    ASSERT_EQ(tz::TzErrorCode, 0) << tz::TzErrorMsg;
    EXPECT_EQ(tz::RecCount(), 2);
    EXPECT_EQ(tz::CurrentOrder(), 2);
    auto report = check("inom.NDX");
    ASSERT_TRUE(report.ok());
    ASSERT_EQ(report.entries.size(), 2u);
    EXPECT_EQ(report.entries[0].key, textKey("ALONSO", 10));
    EXPECT_EQ(report.entries[0].record, 1u);
    EXPECT_EQ(report.entries[1].record, 2u);
}

TEST_F(IndexOpenTest, ClosingTheTableClosesItsIndexesThroughTheServices)
{
    tz::Set_Index_To("inom ival");
    EXPECT_TRUE(tz::IndexControls());
    tz::CloseIndex(1);
    // Closing slot 1 does not bring slot 2 forward: an index stays open but none controls.
    EXPECT_FALSE(tz::IndexControls());
    EXPECT_NE(tz::SlotIndex(2), nullptr);
    tz::Set_Index_To("inom ival");
    tz::CloseArea();
    tz::Select(1);
    EXPECT_EQ(tz::SlotIndexOf(1, 1), nullptr);
    EXPECT_EQ(tz::SlotIndexOf(1, 2), nullptr);
    open();
    EXPECT_FALSE(tz::IndexControls());
    tz::Index_On("grupo", "igru");
    EXPECT_EQ(tz::CurrentOrder(), 1);
    EXPECT_EQ(tz::KeyText(1), " 1");
}

} // namespace

namespace {

// Navigation reaches the index only through the services the index layer installs.
TEST_F(IndexOpenTest, TheServicesWalkTheControllingIndex)
{
    tz::Set_Index_To("inom ival");
    tz::IndexServices& services = tz::TzIndexServices();
    tz::WorkArea& area = *tz::CurrentWorkArea();
    std::vector<int32_t> seen;
    services.readSemaphore(area, true);
    // nextKey stays on the last key when there is no further one, so atEnd, not the record number,
    // has to end the walk.
    for (int32_t r = services.firstKey(area); !services.atEnd(area); r = services.nextKey(area)) {
        goTo(r);
        services.storeKeys(area);
        seen.push_back(r);
        if (seen.size() > 5)
            break;
    }
    services.readSemaphore(area, false);
    EXPECT_EQ(seen, (std::vector<int32_t>{2, 3, 1})); // the step past the last key stays on it, at the end
    EXPECT_EQ(services.lastKey(area), 1);
    goTo(1);
    EXPECT_EQ(services.priorKey(area), 3);
    EXPECT_TRUE(services.found());
    // priorKey answered 3 but the area still stands on record 1, whose value is 3.00; moving to
    // the record is left to the caller.
    EXPECT_EQ(services.keyText(area, 2), "      3.00");
    EXPECT_EQ(services.controllingKeyText(area), "PEREZ     ");
    EXPECT_EQ(services.indexFileName(area, 2), dir.file("IVAL.NDX")); // as the list named it; the file is ival.NDX
    tz::Set_Order_To(0);
    EXPECT_EQ(services.controllingKeyText(area), "Rec:         1");
    EXPECT_EQ(services.firstKey(area), 1);
    EXPECT_EQ(services.nextKey(area), 2);
    tz::Set_Order_To(1);
    services.setEnd(area);
    EXPECT_TRUE(services.atEnd(area));
}

} // namespace
