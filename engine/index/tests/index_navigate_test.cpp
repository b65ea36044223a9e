// Navigation of a table in the order of a real NDX index: moves both ways, deleted records, filters,
// Find, Go and Locate, all through the services the index layer installs in the work area's table.
#include "engine/index/tests/index_fixture.h"

#include "engine/dbf/tz_navigate.h"
#include "engine/index/tz_index_semaphore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>

namespace {

struct Node {
    int nodo;
    int barr;
    bool mome;
    const char* desc;
    bool deleted;
};

// Records 2, 4 and 8 are marked deleted. NODO repeats, so its index holds equal keys.
const Node kNodes[] = {
    {12, 3, true, "uno", false},   {12, 1, false, "dos", true}, {5, 3, true, "tres", false},
    {12, 3, true, "cuatro", true}, {7, 3, false, "cinco", false}, {12, 2, true, "seis", false},
    {12, 3, true, "siete", false}, {1, 3, true, "ocho", true},
};
constexpr int32_t kCount = 8;

bool BarrAndMome(const Node& n) { return n.barr == 3 && n.mome; }
bool Everything(const Node&) { return true; }

class IndexNavigateTest : public IndexTest {
protected:
    void SetUp() override
    {
        IndexTest::SetUp();
        tz::TzHideDeleted = false;
        create("NODOS.DBF", {{"NODO", 'N', 4, 0}, {"BARR", 'N', 4, 0}, {"MOME", 'L', 1, 0}, {"DESC", 'C', 10, 0}});
        tz::Use(dir.file("NODOS.DBF") + " EXCLUSIVE");
        for (const Node& node : kNodes) {
            tz::ClearRecord();
            setInteger(1, node.nodo);
            setInteger(2, node.barr);
            *tz::FieldAddress(3) = node.mome;
            setText(4, node.desc);
            tz::Append();
            if (node.deleted)
                tz::DeleteRec();
        }
        tz::GoTop();
    }
    void TearDown() override
    {
        tz::TzHideDeleted = false;
        IndexTest::TearDown();
    }

    // The records in the order of a key, worked out from the rows (equal keys in record order, as
    // an index built over the table in record order holds them), visible ones only.
    static std::vector<int32_t> Expected(const std::function<bool(const Node&, const Node&)>& before,
                                         const std::function<bool(const Node&)>& filter)
    {
        std::vector<int32_t> records(kCount);
        std::iota(records.begin(), records.end(), 1);
        std::stable_sort(records.begin(), records.end(),
                         [&](int32_t a, int32_t b) { return before(kNodes[a - 1], kNodes[b - 1]); });
        std::erase_if(records, [&](int32_t r) {
            const Node& n = kNodes[r - 1];
            return (tz::TzHideDeleted && n.deleted) || !filter(n);
        });
        return records;
    }
    static bool ByDesc(const Node& a, const Node& b) { return std::string(a.desc) < std::string(b.desc); }
    static bool ByNodo(const Node& a, const Node& b) { return a.nodo < b.nodo; }

    static std::vector<int32_t> Forwards()
    {
        std::vector<int32_t> records;
        for (tz::GoTop(); !tz::dEOF() && records.size() <= kCount; tz::Skip(1))
            records.push_back(tz::RecNo());
        return records;
    }
    static std::vector<int32_t> Backwards()
    {
        std::vector<int32_t> records;
        tz::GoBottom();
        if (tz::dEOF())
            return records;
        while (records.size() <= kCount) {
            records.insert(records.begin(), tz::RecNo());
            tz::Skip(-1);
            if (tz::dBOF())
                break;
        }
        return records;
    }
    static int ReadNesting() { return tz::IndexAreaOf(tz::CurrentArea()).readNesting; }
    static std::string DescOfBuffer()
    {
        const uint8_t* p = tz::FieldAddress(4);
        return TrimRight(std::string(reinterpret_cast<const char*>(p + 1), p[0]));
    }
    static std::string TrimRight(std::string text)
    {
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    }
};

TEST_F(IndexNavigateTest, KeyOrderBothWaysWithDeletedRecordsAndAFilter)
{
    tz::Index_On("DESC", "idesc");
    tz::Index_On("NODO", "inodo");
    ASSERT_EQ(tz::TzErrorCode, 0) << tz::TzErrorMsg;
    struct Order {
        const char* list;
        bool (*before)(const Node&, const Node&);
    };
    struct Filter {
        const char* text;
        bool (*holds)(const Node&);
    };
    for (const Order& order : {Order{"idesc", ByDesc}, Order{"inodo", ByNodo}}) {
        tz::Set_Index_To(order.list);
        for (const Filter& filter : {Filter{"", Everything}, Filter{"BARR=3 .AND. MOME=.T.", BarrAndMome}}) {
            tz::Set_Filter_To(filter.text);
            for (bool hide : {false, true}) {
                tz::TzHideDeleted = hide;
                const std::vector<int32_t> expected = Expected(order.before, filter.holds);
                EXPECT_EQ(Forwards(), expected) << order.list << " [" << filter.text << "] hide " << hide;
                EXPECT_EQ(Backwards(), expected) << order.list << " [" << filter.text << "] hide " << hide;
                EXPECT_EQ(ReadNesting(), 0);
            }
        }
        tz::ClearFilter();
    }
}

TEST_F(IndexNavigateTest, EndsAndBeginningsInKeyOrder)
{
    tz::Index_On("DESC", "idesc");
    tz::TzHideDeleted = true;
    // Visible in key order: cinco 5, seis 6, siete 7, tres 3, uno 1.
    tz::GoBottom();
    EXPECT_EQ(tz::RecNo(), 1);
    tz::Skip(1);
    EXPECT_TRUE(tz::dEOF());
    EXPECT_EQ(tz::RecNo(), kCount + 1);
    EXPECT_EQ(DescOfBuffer(), "");
    EXPECT_EQ(errorOf([] { tz::Skip(1); }), 212);
    EXPECT_NE(tz::TzErrorMsg.find("is past EOF. [SKIP]"), std::string::npos);
    tz::Skip(-1);
    EXPECT_EQ(tz::RecNo(), 1);
    EXPECT_FALSE(tz::dEOF());

    tz::GoTop();
    EXPECT_EQ(tz::RecNo(), 5);
    tz::Skip(-1);
    EXPECT_EQ(tz::RecNo(), 5);
    EXPECT_TRUE(tz::dBOF());
    EXPECT_EQ(errorOf([] { tz::Skip(-1); }), 0);
    EXPECT_EQ(tz::RecNo(), 5);
    tz::Skip(2);
    EXPECT_EQ(tz::RecNo(), 7);
    EXPECT_FALSE(tz::dBOF());
    tz::Skip(-2);
    EXPECT_EQ(tz::RecNo(), 5);

    // No visible record at all: both ends stand past the last record with both flags set.
    tz::Set_Filter_To("NODO=99");
    for (auto move : {tz::GoTop, tz::GoBottom}) {
        move();
        EXPECT_EQ(tz::RecNo(), kCount + 1);
        EXPECT_TRUE(tz::dEOF());
        EXPECT_TRUE(tz::dBOF());
    }
    EXPECT_EQ(ReadNesting(), 0);
}

TEST_F(IndexNavigateTest, FindThenSkipFollowsTheKeys)
{
    tz::Index_On("DESC", "idesc");
    ASSERT_TRUE(tz::Find("seis"));
    EXPECT_EQ(tz::RecNo(), 6);
    tz::Skip(1);
    EXPECT_EQ(tz::RecNo(), 7); // siete
    tz::Skip(-2);
    EXPECT_EQ(tz::RecNo(), 8); // ocho, deleted but shown

    tz::TzHideDeleted = true;
    ASSERT_TRUE(tz::Find("seis"));
    tz::Skip(-1);
    EXPECT_EQ(tz::RecNo(), 5); // over ocho, dos and cuatro
    ASSERT_TRUE(tz::Find("t"));
    EXPECT_EQ(tz::RecNo(), 3); // tres
    tz::Skip(1);
    EXPECT_EQ(tz::RecNo(), 1); // uno
    tz::Skip(1);
    EXPECT_TRUE(tz::dEOF());
    // A key that is only on a hidden record is not found; the work area is then past the end.
    EXPECT_FALSE(tz::Find("dos"));
    EXPECT_TRUE(tz::dEOF());
    EXPECT_EQ(ReadNesting(), 0);
}

TEST_F(IndexNavigateTest, GoThenSkipInKeyOrder)
{
    tz::Index_On("DESC", "idesc");
    tz::TzHideDeleted = true;
    tz::Go(3); // tres
    tz::Skip(1);
    EXPECT_EQ(tz::RecNo(), 1); // uno
    tz::Go(2); // dos, deleted: Go stands on it all the same
    EXPECT_EQ(tz::RecNo(), 2);
    EXPECT_EQ(DescOfBuffer(), "dos");
    tz::Skip(1);
    EXPECT_EQ(tz::RecNo(), 6); // over ocho to seis
    tz::Go(2);
    tz::Skip(-1);
    EXPECT_EQ(tz::RecNo(), 5); // over cuatro to cinco
    tz::Go(1);
    tz::Skip(1);
    EXPECT_TRUE(tz::dEOF());
    EXPECT_EQ(errorOf([] { tz::Go(0); }), 212);
    EXPECT_EQ(ReadNesting(), 0);
}

TEST_F(IndexNavigateTest, NaturalOrderWalksTheRecordNumbers)
{
    tz::Index_On("DESC", "idesc");
    tz::Set_Order_To(0);
    EXPECT_EQ(Forwards(), Expected([](const Node&, const Node&) { return false; }, Everything));
    EXPECT_EQ(Backwards(), Expected([](const Node&, const Node&) { return false; }, Everything));
    tz::Set_Order_To(1);
    EXPECT_EQ(Forwards(), Expected(ByDesc, Everything));
}

TEST_F(IndexNavigateTest, AnAppendedRecordTakesItsPlaceInKeyOrder)
{
    tz::Index_On("DESC", "idesc");
    tz::ClearRecord();
    setInteger(1, 3);
    setText(4, "ciento");
    tz::Append();
    tz::GoTop();
    EXPECT_EQ(tz::RecNo(), kCount + 1);
    tz::Skip(1);
    EXPECT_EQ(tz::RecNo(), 5); // cinco
    tz::GoBottom();
    EXPECT_EQ(tz::RecNo(), 1);
}

TEST_F(IndexNavigateTest, LocateAndContinueScanRecordsAndLeaveTheIndexOnTheFind)
{
    tz::Index_On("DESC", "idesc");
    ASSERT_TRUE(tz::LocateValue("BARR", 3.0, false, false));
    EXPECT_EQ(tz::RecNo(), 1);
    tz::Continue();
    EXPECT_EQ(tz::RecNo(), 3); // record-number order, not key order
    tz::Skip(1);
    EXPECT_EQ(tz::RecNo(), 1); // key order again from tres: uno
    tz::TzHideDeleted = true;
    ASSERT_TRUE(tz::LocateValue("DESC", std::string("c"), false, false));
    EXPECT_EQ(tz::RecNo(), 5); // cuatro, record 4, is deleted
    tz::Skip(1);
    EXPECT_EQ(tz::RecNo(), 6);
    EXPECT_FALSE(tz::LocateValue("DESC", std::string("zz"), false, false));
    EXPECT_TRUE(tz::dEOF());
    EXPECT_EQ(tz::RecNo(), kCount + 1);
    EXPECT_EQ(ReadNesting(), 0);
}

TEST_F(IndexNavigateTest, UseStandsOnTheFirstRecordAndTheIndexOnItsFirstKey)
{
    tz::Index_On("DESC", "idesc");
    tz::CloseArea();
    tz::TzHideDeleted = true;
    tz::Use(dir.file("NODOS.DBF") + " EXCLUSIVE");
    EXPECT_EQ(tz::RecNo(), 1);
    EXPECT_EQ(tz::CurrentOrder(), 0);
    tz::Set_Index_To("idesc");
    EXPECT_EQ(tz::RecNo(), 5);
    tz::Skip(1);
    EXPECT_EQ(tz::RecNo(), 6);
    tz::GoTop();
    EXPECT_EQ(tz::RecNo(), 5);

    // Using another table in the same work area drops the index: record order again.
    create("OTRA.DBF", {{"DESC", 'C', 10, 0}});
    tz::Use(dir.file("OTRA.DBF") + " EXCLUSIVE");
    for (const char* desc : {"b", "a"}) {
        tz::ClearRecord();
        setText(1, desc);
        tz::Append();
    }
    tz::CloseArea();
    tz::Use(dir.file("OTRA.DBF") + " EXCLUSIVE");
    EXPECT_EQ(tz::CurrentOrder(), 0);
    EXPECT_EQ(Forwards(), (std::vector<int32_t>{1, 2}));
}

} // namespace
