#include "engine/dataset/tests/dataset_fixture.h"

#include "engine/dataset/tz_dbf_dataset.h"
#include "engine/dataset/tz_vfile_dataset.h"
#include "engine/dbf/tz_hooks.h"
#include "engine/index/tz_index_open.h"

#include <algorithm>
#include <functional>

using namespace tz;

namespace {

const std::vector<std::string> kFields = {"nodo, N, 4, 0", "nombre, C, 6, 0"};

// What the test knows of a record, to work out by itself what a walk must visit.
struct Record {
    int64_t nodo;
    std::string nombre;
    bool deleted;
};
// The first records are the ones the filters below hide: going to the top walks past them.
const std::vector<Record> kRecords = {{5, "e", false}, {2, "b", true},  {4, "d", false},
                                      {9, "i", false}, {1, "a", false}, {7, "g", true}, {8, "h", false}};

enum class Kind { Table, IndexedTable, Memory };

// The same filter as the engine's expression and as a plain test of a record.
struct Filter {
    std::string expression;
    std::function<bool(const Record&)> passes;
};
const Filter kAll{"", [](const Record&) { return true; }};
const Filter kAboveSix{"NODO > 6", [](const Record& r) { return r.nodo > 6; }};
const Filter kBelowThree{"NODO < 3", [](const Record& r) { return r.nodo < 3; }};
const Filter kNone{"NODO > 100", [](const Record&) { return false; }};

// What happens to the table between the first walk and the second.
enum class Change { None, Append, EditFirstVisible, DeleteFirstVisible, NewFilter };

struct FirstCase {
    const char* name;
    Kind kind;
    bool filled;
    bool hideDeleted;
    Filter filter;
    Change change;
};

const std::vector<FirstCase> kCases = {
    {"record order", Kind::Table, true, false, kAll, Change::None},
    {"record order, deleted hidden", Kind::Table, true, true, kAll, Change::None},
    {"filter", Kind::Table, true, false, kAboveSix, Change::None},
    {"filter, deleted hidden", Kind::Table, true, true, kAboveSix, Change::None},
    {"filter passing a deleted record first", Kind::Table, true, false, kBelowThree, Change::None},
    {"index order, filter", Kind::IndexedTable, true, false, kAboveSix, Change::None},
    {"index order, filter, deleted hidden", Kind::IndexedTable, true, true, kAboveSix, Change::None},
    {"every record filtered out", Kind::Table, true, false, kNone, Change::None},
    {"every record filtered out, index order", Kind::IndexedTable, true, false, kNone, Change::None},
    {"empty table", Kind::Table, false, false, kAll, Change::None},
    {"empty table, filter", Kind::Table, false, true, kAboveSix, Change::None},
    {"in memory, filter, deleted hidden", Kind::Memory, true, true, kAboveSix, Change::None},
    {"a record appended", Kind::Table, true, true, kBelowThree, Change::Append},
    {"a record appended to an empty table", Kind::Table, false, false, kBelowThree, Change::Append},
    {"a record appended, index order", Kind::IndexedTable, true, false, kAboveSix, Change::Append},
    {"the first record shown edited", Kind::Table, true, false, kAboveSix, Change::EditFirstVisible},
    {"the first record shown edited, in memory", Kind::Memory, true, true, kAboveSix, Change::EditFirstVisible},
    {"the first record shown deleted", Kind::Table, true, true, kAboveSix, Change::DeleteFirstVisible},
    {"the first record shown deleted, shown", Kind::Table, true, false, kAboveSix, Change::DeleteFirstVisible},
    {"the filter changed", Kind::Table, true, false, kAboveSix, Change::NewFilter},
    {"the filter changed, index order", Kind::IndexedTable, true, true, kAboveSix, Change::NewFilter},
    {"the filter changed on a table showing nothing", Kind::Table, true, false, kNone, Change::NewFilter},
};

// Counts the engine's evaluations of a filter: going to the top evaluates it once on each record up
// to the first it passes.
class CountedFilter {
public:
    CountedFilter() : saved_(TzExpressionServices().evaluateLogical)
    {
        TzExpressionServices().evaluateLogical = [this](WorkArea& area, CompiledExpression& expression) {
            ++count;
            return saved_(area, expression);
        };
    }
    ~CountedFilter() { TzExpressionServices().evaluateLogical = saved_; }
    int count = 0;

private:
    std::function<bool(WorkArea&, CompiledExpression&)> saved_;
};

// Records what the dataset tells its views.
class Views : public platform::TDataSetObserver {
public:
    std::string heard;

protected:
    void DataSetChanged() override { heard += "change;"; }
    void DataSetScrolled(int distance) override { heard += "scroll " + std::to_string(distance) + ";"; }
    void RecordChanged(platform::TField*) override { heard += "record;"; }
};

class FirstTest : public DataSetTest {
protected:
    void SetUp() override
    {
        DataSetTest::SetUp();
        IndexInit();
    }

    std::unique_ptr<TTzCDataSet> make(const FirstCase& c, const std::string& file)
    {
        std::unique_ptr<TTzCDataSet> table;
        if (c.kind == Kind::Memory) {
            table = std::make_unique<TTzVFile>();
        } else {
            auto dbf = std::make_unique<TTzDbf>();
            if (c.kind == Kind::IndexedTable)
                dbf->IndexList = {"1," + file + ".ndx,NOMBRE"};
            table = std::move(dbf);
        }
        table->SetName(file);
        table->DbfFields = kFields;
        table->ShowProgress = false;
        table->SetDbfFileName(dir.file(file + ".dbf"));
        table->Open();
        if (c.filled)
            for (const Record& r : kRecords)
                append(*table, r);
        table->HideDeletedRecs = c.hideDeleted;
        table->SetFilterTo(c.filter.expression);
        return table;
    }

    static void append(TTzCDataSet& table, const Record& r)
    {
        table.Append();
        table.FieldByName("NODO").SetAsInteger(r.nodo);
        table.FieldByName("NOMBRE").SetAsString(r.nombre);
        table.Post();
        if (r.deleted)
            table.Delete();
    }

    // The nodes a walk from the first record must visit, in the table's order.
    static std::vector<int64_t> expected(const FirstCase& c, const Filter& filter, std::vector<Record> records)
    {
        if (c.kind == Kind::IndexedTable)
            std::stable_sort(records.begin(), records.end(),
                             [](const Record& a, const Record& b) { return a.nombre < b.nombre; });
        std::vector<int64_t> nodes;
        for (const Record& r : records)
            if (filter.passes(r) && !(r.deleted && c.hideDeleted))
                nodes.push_back(r.nodo);
        return nodes;
    }

    // Where a walk's First() leaves the dataset, then the nodes of the walk.
    static std::string walk(TTzCDataSet& table, std::vector<int64_t>& nodes)
    {
        table.Last();
        table.First();
        const std::string atFirst = std::string(table.Bof() ? "bof" : "") + (table.Eof() ? " eof" : "") + " rec "
                                    + std::to_string(table.RecNo()) + " node "
                                    + table.FieldByName("NODO").AsString() + " ";
        nodes.clear();
        for (; !table.Eof(); table.Next())
            nodes.push_back(table.FieldByName("NODO").AsInteger());
        return atFirst;
    }

    // Applies the change to the table and to the test's own records; the filter the second walk uses.
    Filter change(const FirstCase& c, TTzCDataSet& table, std::vector<Record>& records)
    {
        const std::vector<int64_t> shown = expected(c, c.filter, records);
        auto firstShown = std::find_if(records.begin(), records.end(),
                                       [&](const Record& r) { return !shown.empty() && r.nodo == shown.front(); });
        switch (c.change) {
        case Change::None:
            break;
        case Change::Append:
            records.push_back({0, "0", false});
            append(table, records.back());
            break;
        case Change::EditFirstVisible:
            table.First();
            table.Edit();
            table.FieldByName("NODO").SetAsInteger(3);
            table.Post();
            firstShown->nodo = 3;
            break;
        case Change::DeleteFirstVisible:
            table.First();
            table.Delete();
            firstShown->deleted = true;
            break;
        case Change::NewFilter:
            table.SetFilterTo(kBelowThree.expression);
            return kBelowThree;
        }
        return c.filter;
    }
};

// First() then Next() to the end visits what the test works out from the records themselves, and
// stands on the first of them, at the start, each time the walk is made again after a change.
TEST_F(FirstTest, WalksFromTheFirstRecordShownAsThePlainReadingOfTheRecordsSays)
{
    int n = 0;
    for (const FirstCase& c : kCases) {
        for (int window : {1, 4}) {
            SCOPED_TRACE(std::string(c.name) + ", window " + std::to_string(window));
            auto table = make(c, "f" + std::to_string(++n));
            Views views;
            views.SetBufferCount(window);
            views.SetDataSet(table.get());
            std::vector<Record> records = c.filled ? kRecords : std::vector<Record>{};
            std::vector<int64_t> nodes;
            const std::string atFirst = walk(*table, nodes);
            const std::vector<int64_t> before = expected(c, c.filter, records);
            EXPECT_EQ(nodes, before);
            EXPECT_EQ(atFirst.rfind(before.empty() ? "bof eof" : "bof rec", 0), 0u) << atFirst;
            if (!before.empty()) {
                EXPECT_NE(atFirst.find("node " + std::to_string(before.front()) + " "), std::string::npos) << atFirst;
            }

            const Filter now = change(c, *table, records);
            const std::vector<int64_t> after = expected(c, now, records);
            // Before any First(), the rows show a record exactly when the table has one to show.
            EXPECT_EQ(table->IsEmpty(), after.empty());
            const std::string atFirstAfter = walk(*table, nodes);
            EXPECT_EQ(nodes, after);
            EXPECT_EQ(atFirstAfter.rfind(after.empty() ? "bof eof" : "bof rec", 0), 0u) << atFirstAfter;
            if (!after.empty()) {
                EXPECT_NE(atFirstAfter.find("node " + std::to_string(after.front()) + " "), std::string::npos)
                    << atFirstAfter;
            }

            // From the middle of the table, First() tells the views of one change of all the rows.
            table->Last();
            views.heard.clear();
            table->First();
            EXPECT_EQ(views.heard, "change;");
            views.SetDataSet(nullptr);
            table->Close();
        }
    }
}

// First() walks once past the records the filter hides: the filter is evaluated on each record up to
// the first it passes, or on every record when it passes none.
TEST_F(FirstTest, GoesToTheTopOnce)
{
    struct TopCase {
        Kind kind;
        bool hideDeleted;
        Filter filter;
    };
    const std::vector<TopCase> cases = {
        {Kind::Table, false, kAboveSix},   {Kind::Table, true, kAboveSix}, {Kind::Table, false, kBelowThree},
        {Kind::Table, true, kBelowThree},  {Kind::Table, false, kNone},    {Kind::Memory, true, kAboveSix},
        {Kind::IndexedTable, false, kNone},
    };
    int n = 0;
    for (const TopCase& t : cases) {
        SCOPED_TRACE(t.filter.expression + (t.hideDeleted ? ", deleted hidden" : "") + ", kind "
                     + std::to_string(static_cast<int>(t.kind)));
        const FirstCase c{"", t.kind, true, t.hideDeleted, t.filter, Change::None};
        auto table = make(c, "g" + std::to_string(++n));
        // The engine hides a deleted record before it evaluates the filter on it; when no record
        // passes, the walk ends evaluating it on the blank record past the end.
        int walked = 0;
        bool found = false;
        for (const Record& r : kRecords) {
            if (r.deleted && t.hideDeleted)
                continue;
            ++walked;
            found = t.filter.passes(r);
            if (found)
                break;
        }
        if (!found)
            ++walked;
        table->Last();
        CountedFilter evaluations;
        table->First();
        EXPECT_EQ(evaluations.count, walked);
        table->Close();
    }
}

// A memory table that lets its calculated fields see where the engine stands.
class TableSeeingBof : public TTzVFile {
public:
    using TTzDataSet::EngineBOF;
};

// The first row First() reads is read with the engine on that record, past BOF, as going to the
// top leaves it: a calculated field sees the same engine as on the rows after it.
TEST_F(FirstTest, TheFirstRowIsReadWithTheEngineOnItsRecord)
{
    for (const Filter& filter : {kAll, kAboveSix, kBelowThree}) {
        SCOPED_TRACE(filter.expression);
        TableSeeingBof table;
        table.SetName("calc");
        table.DbfFields = kFields;
        table.ShowProgress = false;
        table.SetDbfFileName(dir.file("calc.dbf"));
        table.AddField<platform::TIntegerField>("NODO");
        table.AddField<platform::TStringField>("NOMBRE");
        // A calculated field has each row's reading call OnCalcFields, with the engine on its record.
        table.AddField<platform::TIntegerField>("CALC", platform::TFieldKind::fkCalculated);
        std::vector<std::string> seen;
        table.OnCalcFields = [&](platform::TDataSet&) {
            seen.push_back(table.FieldByName("NODO").AsString() + (table.EngineBOF() ? " bof" : ""));
        };
        table.Open();
        for (const Record& r : kRecords)
            append(table, r);
        table.SetFilterTo(filter.expression);
        table.Last();
        seen.clear();
        table.First();
        const FirstCase c{"", Kind::Memory, true, false, filter, Change::None};
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.front(), std::to_string(expected(c, filter, kRecords).front()));
        table.Close();
    }
}

} // namespace
