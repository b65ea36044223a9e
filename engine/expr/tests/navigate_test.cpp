/*
 * Checks moving through tables: top, bottom, skip and go under filters, hidden deletions, filter
 * windows and index order, and the LOCATE searches built on those moves. Expected record lists are
 * worked out from the same rows that fill the tables, then compared with full walks in both
 * directions. NavigateTest supplies the tables and walks, ReverseIndex puts a fake index under
 * them, and the later fixtures add a table for searches and a virtual file of typed records. The
 * hide-deleted flag, the index services and the virtual-file services are global, so the fixtures
 * reset them around each test.
 */
#include "engine/dbf/tests/engine_fixture.h"
#include "engine/dbf/tz_hooks.h"
#include "engine/dbf/tz_navigate.h"
#include "engine/dbf/tz_record.h"
#include "engine/dbf/tz_workarea.h"
#include "engine/expr/tz_expr_services.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tz {
namespace {

// One record of the nodes table as plain values. Its place in kRows plus one is its record number,
// which the expected lists depend on.
struct Row {
    int nodo;
    int barr;
    bool mome;
    int esta;
    const char* desc;
    bool deleted;
};

// Records 2, 4 and 8 are marked deleted.
const Row kRows[] = {
    {12, 3, true, 1, "uno", false},   {12, 1, false, 2, "dos", true},  {5, 3, true, 2, "tres", false},
    {12, 3, true, 2, "cuatro", true}, {7, 3, false, 2, "cinco", false}, {12, 2, true, 1, "seis", false},
    {12, 3, true, 2, "siete", false}, {1, 3, true, 1, "ocho", true},
};

// A filter, and which records it lets through.
struct FilterCase {
    // The filter text and the predicate must say the same thing, since the predicate yields the
    // records expected of the text.
    const char* text;
    std::function<bool(const Row&)> holds;
};
// Filters that let some records through and leave others out.
const FilterCase kSelectingFilters[] = {
    {"NODO=12", [](const Row& r) { return r.nodo == 12; }},
    {"BARR=3 .AND.  MOME=.T.", [](const Row& r) { return r.barr == 3 && r.mome; }},
    {"ESTA=2", [](const Row& r) { return r.esta == 2; }},
};

class NavigateTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        InstallExpressionServices();
        TzHideDeleted = false;
    }
    void TearDown() override
    {
        TzHideDeleted = false;
        // Clears callbacks that may refer to an object local to the test before the base class
        // closes down.
        TzIndexServices() = {};
        SetFieldSource(nullptr);
        EngineTest::TearDown();
    }

    // Copies a whole number into the field's 64-bit slot. Fields declared with decimals need a
    // double instead.
    static void SetNumber(uint8_t n, int64_t value) { std::memcpy(FieldAddress(n), &value, sizeof value); }
    static void SetText(uint8_t n, const std::string& text)
    {
        uint8_t* p = FieldAddress(n);
        // The length byte comes first and the characters after it, and the text must fit the
        // field.
        p[0] = static_cast<uint8_t>(text.size());
        std::memcpy(p + 1, text.data(), text.size());
    }

    void OpenNodes()
    {
        create("nodos.dbf", {{"nodo", 'N', 4, 0}, {"barr", 'N', 4, 0}, {"mome", 'L', 1, 0}, {"esta", 'N', 2, 0},
                             {"desc", 'C', 10, 0}});
        Use(dir.file("nodos.dbf") + " EXCLUSIVE");
        for (const Row& row : kRows) {
            ClearRecord();
            SetNumber(1, row.nodo);
            SetNumber(2, row.barr);
            *FieldAddress(3) = row.mome;
            SetNumber(4, row.esta);
            SetText(5, row.desc);
            Append();
            // Append leaves the new record current, so the mark falls on the row just written.
            if (row.deleted)
                DeleteRec();
        }
        GoTop();
    }

    // The records a filter and the deletion rule leave visible, worked out from the rows.
    static std::vector<int32_t> Expected(const std::function<bool(const Row&)>& filter)
    {
        std::vector<int32_t> records;
        // Reads TzHideDeleted at the time of the call, so the flag must already have the value
        // used for the walk being compared.
        for (size_t i = 0; i < std::size(kRows); ++i)
            if ((!TzHideDeleted || !kRows[i].deleted) && filter(kRows[i]))
                records.push_back(static_cast<int32_t>(i) + 1);
        return records;
    }

    static std::vector<int32_t> Forwards()
    {
        std::vector<int32_t> records;
        // Ends only when the end flag is set. The order is that of the active index, or record
        // order without one.
        for (GoTop(); !dEOF(); Skip(1))
            records.push_back(RecNo());
        return records;
    }

    static std::vector<int32_t> Backwards()
    {
        std::vector<int32_t> records;
        GoBottom();
        // With nothing visible GoBottom ends past the end, and there is no record to collect.
        if (dEOF())
            return records;
        for (;;) {
            // Inserting at the front returns the list in forward order, so it can be compared
            // directly with the result of Forwards.
            records.insert(records.begin(), RecNo());
            Skip(-1);
            // Stepping back from the first visible record sets the flag but stays on that record.
            // The flag is therefore tested after the step and before the next insertion, or the
            // first record would be listed twice.
            if (dBOF())
                return records;
        }
    }

    // Reads NODO straight from the record buffer, which shows whether a move loaded the record or
    // blanked the buffer as well as changing the record number.
    static int64_t NodoOfBuffer()
    {
        int64_t value = 0;
        std::memcpy(&value, FieldAddress(1), sizeof value);
        return value;
    }
};

TEST_F(NavigateTest, FiltersWithAndWithoutDeletedRecords)
{
    OpenNodes();
    // The two ends of the range are added to the selecting filters: empty text, which lets all
    // records through, and a condition that no row meets.
    std::vector<FilterCase> cases{{"", [](const Row&) { return true; }}};
    cases.insert(cases.end(), std::begin(kSelectingFilters), std::end(kSelectingFilters));
    cases.push_back({"NODO=99", [](const Row&) { return false; }});
    for (bool hide : {false, true}) {
        TzHideDeleted = hide;
        for (const FilterCase& c : cases) {
            Set_Filter_To(c.text);
            const std::vector<int32_t> expected = Expected(c.holds);
            EXPECT_EQ(Forwards(), expected) << c.text << " hide " << hide;
            EXPECT_EQ(Backwards(), expected) << c.text << " hide " << hide;
        }
    }
}

TEST_F(NavigateTest, ArithmeticFaultsInAFilterNeitherStopNorEndTheScan)
{
    OpenNodes();
    // NODO 12 divides by zero (a huge quotient, so the record passes); ESTA 1 raises -1 to a
    // fractional power (0, so that part fails). Automatic handling and raise mode are on: an
    // error that reached the handler would throw here.
    ASSERT_TRUE(TzAutoHandle);
    const std::vector<int32_t> expected = Expected([](const Row& r) { return r.nodo == 12; });
    // In the second filter NODO 12 raises 0 to the power -1 and must pass, while the smaller nodes
    // give negative quotients, such as -1/7 for node 5, and fail.
    for (const char* filter : {"10/(NODO-12) > 1 .OR. (ESTA-2)^0.5 > 0.5", "(NODO-12)^-1 > 0"}) {
        Set_Filter_To(filter);
        std::vector<int32_t> forwards, backwards;
        ASSERT_NO_THROW(forwards = Forwards()) << filter;
        ASSERT_NO_THROW(backwards = Backwards()) << filter;
        EXPECT_EQ(forwards, expected) << filter;
        EXPECT_EQ(backwards, expected) << filter;
        EXPECT_EQ(TzErrorCode, 0) << filter; // the moves themselves succeeded
    }
}

TEST_F(NavigateTest, NoVisibleRecordLeavesTopAndBottomPastTheEnd)
{
    OpenNodes();
    Set_Filter_To("NODO=99");
    for (auto move : {GoTop, GoBottom}) {
        move();
        // Past the end is one more than the eight records, and the record buffer is blank there.
        EXPECT_EQ(RecNo(), 9);
        EXPECT_TRUE(dEOF());
        EXPECT_TRUE(dBOF());
        EXPECT_EQ(NodoOfBuffer(), 0);
    }
    // The two rules exclude each other: the filter passes only deleted records and the flag hides
    // exactly those.
    TzHideDeleted = true;
    Set_Filter_To("DELETED()");
    GoTop();
    EXPECT_TRUE(dEOF());
    EXPECT_TRUE(dBOF());
}

TEST_F(NavigateTest, SkipOffTheLastRecordAndBeforeTheFirst)
{
    OpenNodes();
    TzHideDeleted = true;
    GoBottom();
    // Record 8 is deleted, so the last visible one is 7.
    EXPECT_EQ(RecNo(), 7);
    Skip(1);
    EXPECT_EQ(RecNo(), 9);
    EXPECT_TRUE(dEOF());
    EXPECT_EQ(NodoOfBuffer(), 0);
    // The first step off the last record is allowed and lands past the end. Only a further step
    // forward from there is an error.
    EXPECT_EQ(errorOf([] { Skip(1); }), 212);
    EXPECT_EQ(TzErrorMsg, "Database \"" + CurrentWorkArea()->table.fileName + "\" is past EOF. [SKIP]");

    GoTop();
    Skip(-1);
    EXPECT_EQ(RecNo(), 1);
    EXPECT_TRUE(dBOF());
    EXPECT_FALSE(dEOF());
    // Going before the first record is no error however often it is repeated, unlike going on past
    // the end.
    EXPECT_EQ(errorOf([] { Skip(-1); }), 0);
    EXPECT_EQ(RecNo(), 1);

    // Two visible records on from record 1 over the deleted record 2.
    GoTop();
    // Record 4 is deleted as well, so the two steps go from 1 to 3 and from 3 to 5.
    Skip(2);
    EXPECT_EQ(RecNo(), 5);
    Skip(-2);
    EXPECT_EQ(RecNo(), 1);
    EXPECT_FALSE(dBOF());
    Skip(0);
    EXPECT_EQ(NodoOfBuffer(), 12);
}

TEST_F(NavigateTest, GoPositionsWhateverTheVisibility)
{
    OpenNodes();
    TzHideDeleted = true;
    Set_Filter_To("ESTA=1");
    // Record 4 is deleted and has ESTA 2, so both rules exclude it, yet Go still lands there.
    Go(4);
    EXPECT_EQ(RecNo(), 4);
    EXPECT_FALSE(RecordVisible());
    EXPECT_TRUE(Deleted());
    EXPECT_EQ(errorOf([] { Go(0); }), 212);
    EXPECT_EQ(TzErrorMsg, "Invalid record number = 0 Database \"" + CurrentWorkArea()->table.fileName + "\" [GO]");
    // A refused Go does not keep the old position: it leaves the table past the end.
    EXPECT_TRUE(dEOF());
    EXPECT_EQ(RecNo(), 9);
    EXPECT_EQ(errorOf([] { Go(10); }), 212);
    Dbf4RawGo(3);
    EXPECT_EQ(RecNo(), 3);
    EXPECT_EQ(NodoOfBuffer(), 5);
    // For the raw move a number beyond the last record just means the end of the file, while 0 is
    // an error.
    Dbf4RawGo(20);
    EXPECT_TRUE(dEOF());
    EXPECT_EQ(errorOf([] { Dbf4RawGo(0); }), 212);
    EXPECT_EQ(TzErrorMsg, " [Dbf4RawGo]");
}

TEST_F(NavigateTest, SettingOrClearingTheFilterDoesNotMove)
{
    OpenNodes();
    // Record 5 has NODO 7, so the filter set next excludes the record the table stands on.
    Go(5);
    Set_Filter_To("NODO=12");
    EXPECT_EQ(RecNo(), 5);
    EXPECT_FALSE(RecordVisible());
    // Text of blanks alone removes the filter, as ClearFilter does below.
    Set_Filter_To("   ");
    EXPECT_EQ(RecNo(), 5);
    EXPECT_TRUE(RecordVisible());
    Set_Filter_To("NODO=12");
    ClearFilter();
    EXPECT_TRUE(RecordVisible());
}

TEST_F(NavigateTest, EmptyTable)
{
    create("vacia.dbf", {{"nodo", 'N', 4, 0}});
    Use(dir.file("vacia.dbf") + " EXCLUSIVE");
    // An opened table without records stands on record 0, not on 1.
    EXPECT_EQ(RecNo(), 0);
    GoTop();
    EXPECT_TRUE(dEOF());
    EXPECT_TRUE(dBOF());
    EXPECT_EQ(errorOf([] { Skip(1); }), 212);
    EXPECT_NE(TzErrorMsg.find("is past EOF. [SKIP]"), std::string::npos);
    // With the end flag cleared by hand, the step back reports the empty table instead of the end
    // of the file.
    CurrentWorkArea()->table.eof = false;
    EXPECT_EQ(errorOf([] { Skip(-1); }), 212);
    EXPECT_NE(TzErrorMsg.find("is empty. [SKIP]"), std::string::npos);
    EXPECT_EQ(errorOf([] { Go(1); }), 212);
}

TEST_F(NavigateTest, UseStandsOnTheFirstVisibleRecord)
{
    OpenNodes();
    CloseArea();
    TzHideDeleted = true;
    create("primero.dbf", {{"nodo", 'N', 4, 0}});
    Use(dir.file("primero.dbf") + " EXCLUSIVE");
    for (int i = 1; i <= 3; ++i) {
        ClearRecord();
        SetNumber(1, i);
        Append();
        // Only record 3 stays undeleted, so a correct opening position differs from record 1.
        if (i < 3)
            DeleteRec();
    }
    CloseArea();
    // No move follows the opening, so the position checked is the one Use itself chose.
    Use(dir.file("primero.dbf"));
    EXPECT_EQ(RecNo(), 3);
}

// Index order: fake index services that give the records from the last to the first.
class ReverseIndex {
public:
    // The callbacks capture this object, so it must stay at one address and outlive every move
    // made through it. position_ is a record number: with 8 records the first key is 8, the next
    // 7, and the last 1.
    explicit ReverseIndex(int32_t count) : count_(count)
    {
        auto& services = TzIndexServices();
        services.controls = [](WorkArea&) { return true; };
        services.readSemaphore = [this](WorkArea&, bool on) {
            // held returns to 0 when each taking has been matched by a release. taken only grows,
            // so a test can tell a balanced semaphore from one that was never used.
            held += on ? 1 : -1;
            taken += on ? 1 : 0;
        };
        // Going to either end starts a walk afresh: no flag of an earlier walk stays set.
        services.firstKey = [this](WorkArea&) {
            atEnd_ = atStart_ = false;
            return position_ = count_;
        };
        services.lastKey = [this](WorkArea&) {
            atEnd_ = atStart_ = false;
            return position_ = 1;
        };
        services.nextKey = [this](WorkArea&) {
            // Stepping on from record 1 keeps the position and sets the flag: from 2 the walk goes
            // to 1 with the flag clear, and the next call stays on 1 with it set.
            atEnd_ = position_ == 1;
            return position_ = atEnd_ ? position_ : position_ - 1;
        };
        services.priorKey = [this](WorkArea&) {
            // The mirror image at the other end: record count_ has no key before it.
            atStart_ = position_ == count_;
            return position_ = atStart_ ? position_ : position_ + 1;
        };
        services.atEnd = [this](WorkArea&) { return atEnd_; };
        services.atBeginning = [this](WorkArea&) { return atStart_; };
        services.synchronise = [this](WorkArea& area) {
            position_ = area.table.currentRecord;
            // Record count_ + 1 is the position past the end, so synchronising from there marks
            // the index walk as ended too.
            atEnd_ = position_ > count_;
            atStart_ = false;
        };
        services.storeKeys = [this](WorkArea&) { ++stored; };
        services.setBeginning = [this](WorkArea&) { atStart_ = true; };
        services.setEnd = [this](WorkArea&) { atEnd_ = true; };
    }
    ~ReverseIndex() { TzIndexServices() = {}; }

    int held = 0;
    int taken = 0;
    int stored = 0;

private:
    int32_t count_;
    int32_t position_ = 0;
    bool atEnd_ = false;
    bool atStart_ = false;
};

// Runs `check(indexed, order)` in record order and in the fake index's order, with the deleted
// records shown and then hidden; `order` names the one it runs in, for messages.
template <class Check>
void InEveryOrder(Check check)
{
    // The table must already hold the eight rows of kRows, since the fake index is built for 8
    // records. TzHideDeleted is left on afterwards, so a caller that goes on must set it again.
    for (bool indexed : {false, true}) {
        // Built in place, because its callbacks hold its address. Its destructor at the end of
        // each pass removes the services again.
        std::optional<ReverseIndex> index;
        if (indexed)
            index.emplace(8);
        for (bool hide : {false, true}) {
            TzHideDeleted = hide;
            check(indexed, std::string(hide ? " hiding" : "") + (indexed ? " indexed" : ""));
        }
    }
}

TEST_F(NavigateTest, IndexOrderIsFollowedAndTheSemaphoreAlwaysReleased)
{
    OpenNodes();
    ReverseIndex index(8);
    TzHideDeleted = true;
    Set_Filter_To("NODO=12");
    // The undeleted records of node 12 are 1, 6 and 7, given here from the highest down.
    EXPECT_EQ(Forwards(), (std::vector<int32_t>{7, 6, 1}));
    GoBottom();
    EXPECT_EQ(RecNo(), 1);
    // Backwards in this index means upwards in record number: from 1 the step passes 2 to 5, which
    // are deleted or of another node, and stops on 6.
    Skip(-1);
    EXPECT_EQ(RecNo(), 6);
    Go(3);
    EXPECT_EQ(RecNo(), 3);
    EXPECT_GT(index.taken, 0);
    EXPECT_EQ(index.held, 0);
    // The failing move must give the semaphore back as well.
    EXPECT_EQ(errorOf([] { Go(99); }), 212);
    EXPECT_EQ(index.held, 0);
    // The index was set up after the table was filled, so this count comes from the calls above
    // and not from the appends.
    EXPECT_GT(index.stored, 0);
}

TEST_F(NavigateTest, AFailedIndexWalkEndsTheMoveAndReleasesTheSemaphore)
{
    OpenNodes();
    ReverseIndex index(8);
    Set_Filter_To("NODO=12"); // record 8, the first key, is filtered out: GoTop asks for the next key
    // This failure is reported through SetError with a returned 0. The one below throws from
    // inside the callback, and the semaphore must be released on both paths.
    TzIndexServices().nextKey = [](WorkArea&) {
        SetError(254, " [fake walk]");
        return int32_t{0};
    };
    EXPECT_EQ(errorOf([] { GoTop(); }), 254);
    EXPECT_EQ(index.held, 0);
    // The table stays on the first key, the last record reached before the walk failed.
    EXPECT_EQ(RecNo(), 8);
    TzIndexServices().nextKey = [](WorkArea&) -> int32_t { throw ETzError("walk", 254); };
    EXPECT_THROW(Skip(1), ETzError);
    EXPECT_EQ(index.held, 0);
    EXPECT_GT(index.taken, 1);
}

// A filter decided by its conjuncts shows the records the code shows, in the same order and with
// the same flags: joined by .OR. to .F. the same filter has no conjuncts and runs its code.
TEST_F(NavigateTest, AFilterOfConjunctsVisitsTheRecordsItsCodeVisits)
{
    OpenNodes();
    // The texts include one exactly as wide as DESC, 10 characters, and one of 11 that is longer
    // than the field.
    const char* const filters[] = {"NODO=12", "BARR=3 .AND.  MOME=.T.", "MOME", "MOME=.F. .AND. ESTA<>1",
                                   "NODO<12 .AND. NODO>=5", "DESC='c'", "DESC>'d' .AND. DESC<='seis'",
                                   "DESC<>'uno'", "DESC=='uno       '", "DESC='uno       x'", "NODO=99"};
    InEveryOrder([&](bool, const std::string& order) {
        for (const char* filter : filters) {
            const std::string context = std::string(filter) + order;
            // Adding .OR. .F. leaves the truth value unchanged. The results are gathered under
            // this form first, because setting the plain filter replaces it.
            Set_Filter_To("(" + std::string(filter) + ") .OR. .F.");
            const std::vector<int32_t> forwards = Forwards(), backwards = Backwards();
            GoTop();
            const int32_t top = RecNo();
            // The flags are compared too, since NODO=99 leaves no record and they must then agree
            // past the end.
            const bool topEof = dEOF(), topBof = dBOF();
            GoBottom();
            const int32_t bottom = RecNo();
            Set_Filter_To(filter);
            EXPECT_EQ(Forwards(), forwards) << context;
            EXPECT_EQ(Backwards(), backwards) << context;
            GoTop();
            EXPECT_EQ(RecNo(), top) << context;
            EXPECT_EQ(dEOF(), topEof) << context;
            EXPECT_EQ(dBOF(), topBof) << context;
            GoBottom();
            EXPECT_EQ(RecNo(), bottom) << context;
        }
    });
}

// A window on the filter leaves out the records outside it, in record order and in index order,
// and a walk in record order evaluates the filter on none of them. Set or cleared, the filter
// gives the whole file back.
TEST_F(NavigateTest, AFilterWindowLeavesOutTheRecordsOutsideItUnread)
{
    OpenNodes();
    struct Window {
        int32_t first, last;
    };
    // The windows cover the whole file, inner ranges, single records, a first above the last,
    // which is empty, and bounds that lie partly or wholly outside the file.
    const Window windows[] = {{1, INT32_MAX}, {3, 7}, {1, 1}, {8, 8}, {5, 4}, {6, 100}, {-5, 2}, {9, 20}, {4, 4}};
    ExpressionServices& services = TzExpressionServices();
    const auto evaluate = services.evaluateLogical;
    std::vector<int32_t> evaluated;
    // Wraps the evaluator to note each record it runs on. The wrapper refers to local variables,
    // so the saved evaluator must be put back before the test returns.
    services.evaluateLogical = [&](WorkArea& area, CompiledExpression& expression) {
        evaluated.push_back(area.table.currentRecord);
        return evaluate(area, expression);
    };
    InEveryOrder([&](bool indexed, const std::string& order) {
        for (const FilterCase& f : kSelectingFilters)
            for (const Window& w : windows) {
                const std::string context =
                    std::string(f.text) + " " + std::to_string(w.first) + ".." + std::to_string(w.last) + order;
                Set_Filter_To(f.text);
                Set_Filter_Window(w.first, w.last);
                std::vector<int32_t> expected = Expected([&](const Row& r) {
                    // Recovers the record number from the row's address. This works because
                    // Expected passes the elements of kRows by reference: the third element gives
                    // 2 + 1.
                    const int32_t n = static_cast<int32_t>(&r - kRows) + 1;
                    return n >= w.first && n <= w.last && f.holds(r);
                });
                // Emptied after the filter and window are set, so only evaluations made by the two
                // walks are counted.
                evaluated.clear();
                const std::vector<int32_t> forwards = Forwards();
                const std::vector<int32_t> backwards = Backwards();
                // Both walks are returned in forward order, so one reversal serves for the two
                // comparisons.
                if (indexed)
                    std::reverse(expected.begin(), expected.end());
                EXPECT_EQ(forwards, expected) << context;
                EXPECT_EQ(backwards, expected) << context;
                // Under the index only the visible records are checked, not which records were
                // evaluated.
                if (!indexed) {
                    for (int32_t n : evaluated)
                        EXPECT_TRUE(n >= w.first && n <= w.last) << context << " evaluated on " << n;
                }
                if (expected.empty()) {
                    GoTop();
                    EXPECT_TRUE(dEOF() && dBOF()) << context;
                    EXPECT_EQ(RecNo(), 9) << context;
                }
                // Go reaches record 8 whatever the window says, so RecordVisible has to apply
                // filter, deletion rule and window by itself.
                Go(8);
                EXPECT_EQ(RecordVisible(), std::find(expected.begin(), expected.end(), 8) != expected.end())
                    << context;
            }
    });
    services.evaluateLogical = evaluate;
    TzHideDeleted = false;
    Set_Filter_To("NODO=12");
    Set_Filter_Window(2, 3);
    // Setting the filter drops the window even when the text is the same as before.
    Set_Filter_To("NODO=12");
    EXPECT_EQ(Forwards(), Expected([](const Row& r) { return r.nodo == 12; }));
    Set_Filter_Window(2, 3);
    ClearFilter();
    // Without a filter the window has no effect: the walk gives the whole file.
    Set_Filter_Window(2, 3);
    EXPECT_EQ(Forwards(), Expected([](const Row&) { return true; }));
}

// Adds a table for searches with one field each of text, decimals, date, logical and whole number.
// Values repeat across records, so a search has several near matches and its result shows which
// rule decided.
class LocateTest : public NavigateTest {
protected:
    void OpenNames()
    {
        create("nombres.dbf", {{"desc", 'C', 10, 0}, {"carg", 'N', 8, 2}, {"fech", 'D', 8, 0}, {"rele", 'L', 1, 0},
                               {"nodo", 'N', 4, 0}});
        Use(dir.file("nombres.dbf") + " EXCLUSIVE");
        const struct {
            const char* desc;
            double carg;
            const char* fech;
            bool rele;
            int nodo;
        } rows[] = {{"XABC", 1.5, "01/01/2000", false, 1}, {"ABCDEF", 2.25, "02/01/2000", true, 2},
                    {"ABC", 2.25, "03/01/2000", true, 3}, {"abc", -7, "04/01/2000", false, 2},
                    {"ABC", 9, "05/01/2000", true, 2}};
        for (const auto& row : rows) {
            ClearRecord();
            SetText(1, row.desc);
            // CARG has decimals, so its slot takes a double, while NODO goes through SetNumber.
            double carg = row.carg;
            std::memcpy(FieldAddress(2), &carg, sizeof carg);
            SetText(3, row.fech);
            *FieldAddress(4) = row.rele;
            SetNumber(5, row.nodo);
            Append();
        }
        GoTop();
    }
};

TEST_F(LocateTest, OptionsOfACharacterSearch)
{
    OpenNames();
    struct Case {
        const char* options;
        std::string value;
        // 0 stands for no match, after which the table is past the end on record 6.
        int32_t found;
    };
    // EXACT compares the full width of 10, so ABC needs its padding, and then passes over ABCDEF
    // to find record 3. CONTAINED finds the letters inside XABC, and without NOCASE abc matches
    // only record 4.
    const Case cases[] = {
        {"", "ABC", 2},
        {" EXACT", "ABC", 0},
        {" EXACT", "ABC       ", 3},
        {" CONTAINED", "ABC", 1},
        {" NOCASE", "abc", 2},
        {"", "abc", 4},
        {"", "ZZZ", 0},
    };
    for (const Case& c : cases) {
        // Locate names the field and options, SetLocateText then gives the value, and LocateScan
        // makes the move. Each case searches from the top, whatever record the one before it
        // stopped on.
        ASSERT_EQ(Locate(std::string("desc") + c.options), 1) << c.options;
        SetLocateText(c.value);
        LocateScan(1, 1);
        if (c.found == 0) {
            EXPECT_TRUE(dEOF()) << c.options << c.value;
            EXPECT_EQ(RecNo(), 6);
        } else {
            EXPECT_EQ(RecNo(), c.found) << c.options << c.value;
        }
    }
}

TEST_F(LocateTest, ContinueFindsTheNextMatchUntilNoneIsLeft)
{
    OpenNames();
    ASSERT_TRUE(LocateValue("DESC", std::string("ABC"), false, false));
    EXPECT_EQ(RecNo(), 2);
    Continue();
    EXPECT_EQ(RecNo(), 3);
    Continue();
    EXPECT_EQ(RecNo(), 5);
    // The failed Continue also ends the search, so another call is refused as if there had been no
    // LOCATE.
    Continue();
    EXPECT_TRUE(dEOF());
    EXPECT_EQ(errorOf([] { Continue(); }), 220);
    EXPECT_EQ(TzErrorMsg, "Call to CONTINUE not preceeded by call to LOCATE. [Continue]");
}

TEST_F(LocateTest, ValuesOfEveryFieldType)
{
    OpenNames();
    // A comma as the decimal character must not stop the number 2.25 from being found.
    TzDecimalChar = ',';
    EXPECT_TRUE(LocateValue("carg", 2.25, false, false));
    EXPECT_EQ(RecNo(), 2);
    // A numeric field can be searched with text as well as with a number.
    EXPECT_TRUE(LocateValue("carg", std::string("-7"), false, false));
    EXPECT_EQ(RecNo(), 4);
    EXPECT_TRUE(LocateValue("fech", std::string("03/01/2000"), false, false));
    EXPECT_EQ(RecNo(), 3);
    EXPECT_TRUE(LocateValue("rele", true, false, false));
    EXPECT_EQ(RecNo(), 2);
    EXPECT_TRUE(LocateValue("nodo", 3.0, false, false));
    EXPECT_EQ(RecNo(), 3);
    EXPECT_FALSE(LocateValue("nodo", 8.0, false, false));
    EXPECT_TRUE(dEOF());
}

TEST_F(LocateTest, EveryFieldOfAMultiFieldSearchMustMatch)
{
    OpenNames();
    // Record 2 holds ABCDEF with node 2, record 3 ABC with node 3: only record 5 holds both.
    ASSERT_TRUE(LocateValues("DESC;NODO", {std::string("ABC       "), 2.0}, false, true));
    EXPECT_EQ(RecNo(), 5);
    // Blanks around the separator and lower-case field names are accepted, and without the exact
    // flag ABC matches the start of ABCDEF.
    ASSERT_TRUE(LocateValues("desc ; rele", {std::string("ABC"), true}, false, false));
    EXPECT_EQ(RecNo(), 2);
    // Continue repeats the test on both fields, not just the first.
    Continue();
    EXPECT_EQ(RecNo(), 3);
    // XABC has node 1, so each value exists in the table but not in the same record.
    EXPECT_FALSE(LocateValues("DESC;NODO", {std::string("XABC"), 2.0}, false, false));
    EXPECT_TRUE(dEOF());
    // Fewer values than fields gives no match.
    EXPECT_FALSE(LocateValues("DESC;NODO", {std::string("ABC")}, false, false));
}

TEST_F(LocateTest, SearchSkipsRecordsThatAreNotVisible)
{
    OpenNames();
    Set_Filter_To("NODO=2");
    ASSERT_TRUE(LocateValue("DESC", std::string("ABC"), false, false));
    EXPECT_EQ(RecNo(), 2);
    // Records 2, 4 and 5 have node 2 and are now excluded, so the first visible match is record 3.
    Set_Filter_To("NODO<>2");
    ASSERT_TRUE(LocateValue("DESC", std::string("ABC"), false, false));
    EXPECT_EQ(RecNo(), 3);
    // Nothing visible at all: the search ends past the end without another error.
    Set_Filter_To("NODO=99");
    SetAutoHandling(false);
    EXPECT_FALSE(LocateValue("DESC", std::string("ABC"), false, false));
    EXPECT_TRUE(dEOF());
    EXPECT_EQ(TzErrorCode, 0);
}

TEST_F(LocateTest, FieldNameErrors)
{
    OpenNames();
    EXPECT_EQ(errorOf([] { Locate("  "); }), 220);
    EXPECT_EQ(TzErrorMsg, "No field name specified [Locate/Count/Sum]");
    EXPECT_EQ(errorOf([] { Locate("peso nocase"); }), 220);
    EXPECT_EQ(TzErrorMsg, "Unrecognized field name [Locate/Count/Sum(PESO)]");
    // Options may be combined, and the count returned is of fields, not words.
    EXPECT_EQ(Locate("desc nocase exact"), 1);
    // The arguments are the field and then the record, and the text comes back at the field's full
    // width.
    EXPECT_EQ(FieldTextAt(1, 2), "ABCDEF    ");
    EXPECT_EQ(FieldTextAt(2, 2), "    2.25");
}

} // namespace
} // namespace tz

namespace tz {
namespace {

// A virtual file kept by a fake virtual-file manager: fixed-length typed records.
class VirtualFileTest : public NavigateTest {
protected:
    // The deleted byte at 0, a length byte and 6 characters at 1, a double at 8, an integer at 16,
    // a length byte and 10 characters at 24, and the logical at 35 add up to 36 bytes.
    static constexpr uint16_t kSize = 36; // deleted byte, C 6, N 8.2, N 4, D, L

    void SetUp() override
    {
        NavigateTest::SetUp();
        // Answers only read requests. Record numbers start at 1, so n must lie between 1 and the
        // number of records held, and the callback must set currentRecord itself.
        TzVirtualFileServices().request = [this](WorkArea& area, VFileRequest request, int32_t n, int32_t) {
            if (request == VFileRequest::Read) {
                std::memcpy(area.recordBuffer, records_[static_cast<size_t>(n) - 1].data(), kSize);
                area.table.currentRecord = n;
            }
        };
        Use("CASOS VIRTUAL FILE", buffer_, kSize);
        WorkArea& area = *CurrentWorkArea();
        // The last number of each entry is the field's byte offset in the record. It must agree
        // with the positions AddRecord writes to.
        area.table.fields = {{"NOMB", 'C', 6, 0, 1}, {"CARG", 'N', 8, 2, 8}, {"NODO", 'N', 4, 0, 16},
                             {"FECH", 'D', 8, 0, 24}, {"RELE", 'L', 1, 0, 35}};
        AddRecord("VIENTO", 1.5, 3, "01/01/2000", true, false);
        AddRecord("NIEVE", -2.25, 4, "02/01/2000", false, true);
        AddRecord("SISMO", 7, 3, "03/01/2000", true, false);
        // The table takes its size from this count, so a test that adds records must set it again.
        area.table.recordCount = static_cast<int32_t>(records_.size());
    }
    void TearDown() override
    {
        // The area is closed while its callback is still installed. The callback captures this
        // fixture and is cleared afterwards.
        CloseArea();
        TzVirtualFileServices().request = nullptr;
        NavigateTest::TearDown();
    }

    void AddRecord(const std::string& nomb, double carg, int64_t nodo, const std::string& fech, bool rele,
                   bool deleted)
    {
        std::vector<uint8_t> r(kSize, 0);
        r[0] = deleted;
        r[1] = static_cast<uint8_t>(nomb.size());
        // The name is padded with blanks over its 6 characters. Names may have at most 6 and dates
        // at most 10, or they would run into the next field.
        std::memset(&r[2], ' ', 6);
        std::memcpy(&r[2], nomb.data(), nomb.size());
        std::memcpy(&r[8], &carg, sizeof carg);
        std::memcpy(&r[16], &nodo, sizeof nodo);
        r[24] = static_cast<uint8_t>(fech.size());
        std::memcpy(&r[25], fech.data(), fech.size());
        r[35] = rele;
        records_.push_back(r);
    }

    uint8_t buffer_[kSize] = {};
    std::vector<std::vector<uint8_t>> records_;
};

TEST_F(VirtualFileTest, FiltersAndExpressionsReadTheTypedRecord)
{
    // Record 2 is deleted and of node 4, so it is absent here. With deleted records shown, the
    // second filter brings it back through DELETED().
    TzHideDeleted = true;
    Set_Filter_To("NODO=3 .AND. RELE .AND. CARG > 0 .AND. FECH >= CTOD('01/01/2000')");
    EXPECT_EQ(Forwards(), (std::vector<int32_t>{1, 3}));
    TzHideDeleted = false;
    Set_Filter_To("DELETED() .OR. TRIM(NOMB) == 'SISMO'");
    EXPECT_EQ(Forwards(), (std::vector<int32_t>{2, 3}));
}

// Walked both ways through a window on its filter, a table reads no record outside the window.
TEST_F(VirtualFileTest, AFilterWindowIsWalkedWithoutReadingTheRecordsOutsideIt)
{
    // These become records 4 to 8, with nodes 3, 4, 3, 3 and 4.
    for (int64_t nodo : {3, 4, 3, 3, 4})
        AddRecord("VIGA", 1, nodo, "04/01/2000", true, false);
    CurrentWorkArea()->table.recordCount = static_cast<int32_t>(records_.size());
    // request refers to the installed service itself, while reads is a copy of the fixture's
    // callback. Assigning the recorder to request therefore puts it in place, and the copy is
    // restored at the end because the recorder uses local variables.
    auto& request = TzVirtualFileServices().request;
    const auto reads = request;
    std::vector<int32_t> read;
    request = [&](WorkArea& area, VFileRequest r, int32_t n, int32_t extra) {
        if (r == VFileRequest::Read)
            read.push_back(n);
        reads(area, r, n, extra);
    };
    struct Case {
        int32_t first, last;
        std::vector<int32_t> visible;
    };
    // NODO 3: records 1, 3, 4, 6 and 7.
    const Case cases[] = {{2, 5, {3, 4}}, {1, 1, {1}}, {4, 4, {4}}, {6, 7, {6, 7}}, {5, 3, {}},
                          {7, 20, {7}},   {-2, 2, {1}}, {8, 8, {}},  {2, 2, {}}};
    for (const Case& c : cases) {
        const std::string context = std::to_string(c.first) + ".." + std::to_string(c.last);
        Set_Filter_To("NODO=3");
        Set_Filter_Window(c.first, c.last);
        // Cleared after the filter and window are set, so the check covers only the reads of the
        // walks and the step back.
        read.clear();
        EXPECT_EQ(Forwards(), c.visible) << context;
        EXPECT_EQ(Backwards(), c.visible) << context;
        // One step back from past the end lands on the last visible record, or past the end again.
        Forwards();
        Skip(-1);
        // Past the end is 9, one more than the three original records and the five added.
        EXPECT_EQ(RecNo(), c.visible.empty() ? 9 : c.visible.back()) << context;
        for (int32_t n : read)
            EXPECT_TRUE(n >= c.first && n <= c.last) << context << ": record " << n << " read";
    }
    request = reads;
}

TEST_F(VirtualFileTest, LocateComparesTheStoredForms)
{
    EXPECT_TRUE(LocateValue("carg", -2.25, false, false));
    EXPECT_EQ(RecNo(), 2);
    EXPECT_TRUE(LocateValue("fech", std::string("03/01/2000"), false, false));
    EXPECT_EQ(RecNo(), 3);
    // Both values must match in one record: 1 and 3 have node 3 with RELE true, so Continue goes
    // on to 3.
    EXPECT_TRUE(LocateValues("nodo;rele", {3.0, true}, false, false));
    EXPECT_EQ(RecNo(), 1);
    Continue();
    EXPECT_EQ(RecNo(), 3);
    // The third argument ignores case, so nie finds NIEVE.
    EXPECT_TRUE(LocateValue("nomb", std::string("nie"), true, false));
    EXPECT_EQ(RecNo(), 2);
    // Reads record 1 while the table stands on record 2, and the position is still 2 afterwards.
    EXPECT_EQ(FieldTextAt(2, 1), "    1.50");
    // The slot holds the date as 01/01/2000, but the field text is given as year, month and day
    // without separators.
    EXPECT_EQ(FieldTextAt(4, 1), "20000101");
    EXPECT_EQ(RecNo(), 2);
}

} // namespace
} // namespace tz
