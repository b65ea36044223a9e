#include "engine/dataset/tests/dataset_fixture.h"

#include "engine/dataset/tz_dbf_dataset.h"
#include "engine/dataset/tz_vfile_dataset.h"
#include "engine/index/tz_index_open.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <span>
#include <stdexcept>

using namespace tz;

namespace {

const std::vector<std::string> kFields = {"nodo, N, 4, 0", "nombre, C, 6, 0", "corx, N, 12, 5"};

// The records in the order they are appended; the names sort the records by node, and the marked
// ones are deleted.
struct Record {
    int64_t nodo;
    const char* nombre;
    bool deleted;
};
const std::vector<Record> kRecords = {{5, "e", false}, {2, "b", true},  {9, "i", false},
                                      {1, "a", false}, {7, "g", false}, {3, "c", true}};

enum class Kind { Table, IndexedTable, Memory, SortedMemory };

struct WalkCase {
    const char* name;
    Kind kind;
    bool filled;
    bool hideDeleted;
    std::string filter;
    // The visit throws on this visit (counted from 1); 0: never.
    int throwsAt;
    // The nodes visited, worked out by hand from kRecords.
    std::vector<int64_t> nodes;
};

const std::vector<WalkCase> kWalks = {
    {"record order, deleted shown", Kind::Table, true, false, "", 0, {5, 2, 9, 1, 7, 3}},
    {"record order, deleted hidden", Kind::Table, true, true, "", 0, {5, 9, 1, 7}},
    {"index order, deleted shown", Kind::IndexedTable, true, false, "", 0, {1, 2, 3, 5, 7, 9}},
    {"index order, deleted hidden", Kind::IndexedTable, true, true, "", 0, {1, 5, 7, 9}},
    {"filter", Kind::Table, true, false, "CORX > 4", 0, {5, 9, 7, 3}},
    {"filter in index order, deleted hidden", Kind::IndexedTable, true, true, "CORX > 4", 0, {5, 7, 9}},
    {"a filter nothing passes", Kind::IndexedTable, true, false, "CORX > 100", 0, {}},
    {"empty table", Kind::Table, false, false, "", 0, {}},
    {"empty indexed table", Kind::IndexedTable, false, true, "", 0, {}},
    {"in memory, deleted hidden", Kind::Memory, true, true, "", 0, {5, 9, 1, 7}},
    {"in memory, sorted", Kind::SortedMemory, true, false, "", 0, {1, 2, 3, 5, 7, 9}},
    {"in memory, sorted, deleted hidden", Kind::SortedMemory, true, true, "", 0, {1, 5, 7, 9}},
    {"the first visit throws", Kind::IndexedTable, true, true, "", 1, {1}},
    {"a visit in the middle throws", Kind::IndexedTable, true, false, "", 4, {1, 2, 3, 5}},
    {"the last visit throws", Kind::Table, true, true, "", 4, {5, 9, 1, 7}},
    {"a visit in memory throws", Kind::SortedMemory, true, false, "", 2, {1, 2}},
};

class Grid : public platform::TDataSetObserver {};

// The fields NODO, NOMBRE and CORX of a table of kFields, in that order.
std::vector<platform::TField*> NodoNombreCorx(platform::TDataSet& table)
{
    return {&table.FieldByName("NODO"), &table.FieldByName("NOMBRE"), &table.FieldByName("CORX")};
}

// The values of NODO, NOMBRE and CORX on a record, as one text.
std::string ValuesText(std::span<const platform::TFieldValue> v)
{
    return platform::FieldValueToString(v[0]) + "," + platform::FieldValueToString(v[1]) + ","
           + platform::FieldValueToString(v[2]);
}

class DirectWalkTest : public DataSetTest {
protected:
    void SetUp() override
    {
        DataSetTest::SetUp();
        IndexInit();
    }

    std::unique_ptr<TTzCDataSet> make(const WalkCase& c, const std::string& file)
    {
        std::unique_ptr<TTzCDataSet> table;
        if (c.kind == Kind::Table || c.kind == Kind::IndexedTable) {
            auto dbf = std::make_unique<TTzDbf>();
            if (c.kind == Kind::IndexedTable)
                dbf->IndexList = {"1," + file + ".ndx,NOMBRE"};
            table = std::move(dbf);
        } else {
            auto memory = std::make_unique<TTzVFile>();
            if (c.kind == Kind::SortedMemory) {
                TTzVFile* self = memory.get();
                memory->KeyMakerAddress = [self] { return KeyMaker([self] { return self->GetField("NODO"); }); };
                memory->SetAppendMode(ASCENDING);
            }
            table = std::move(memory);
        }
        table->SetName(file);
        table->DbfFields = kFields;
        table->ShowProgress = false;
        table->SetDbfFileName(dir.file(file + ".dbf"));
        table->Open();
        if (c.filled) {
            for (const Record& r : kRecords) {
                table->Append();
                table->FieldByName("NODO").SetAsInteger(r.nodo);
                table->FieldByName("NOMBRE").SetAsString(r.nombre);
                table->FieldByName("CORX").SetAsFloat(static_cast<double>(r.nodo) * 1.5);
                table->Post();
                if (r.deleted)
                    table->Delete();
            }
        }
        table->HideDeletedRecs = c.hideDeleted;
        table->SetFilterTo(c.filter);
        return table;
    }

    static std::string row(platform::TDataSet& table)
    {
        return table.FieldByName("NODO").AsString() + "," + table.FieldByName("NOMBRE").AsString() + ","
               + table.FieldByName("CORX").AsString();
    }

    // Where the dataset stands, what its row shows and the rows of its window.
    static std::string position(platform::TDataSet& table)
    {
        std::string text = std::to_string(table.RecNo()) + (table.Bof() ? " bof" : "") + (table.Eof() ? " eof" : "")
                           + " state " + std::to_string(static_cast<int>(table.State())) + " " + row(table)
                           + " window";
        const int active = table.ActiveRecord();
        for (int i = 0; i < table.BufferedRowCount(); ++i) {
            platform::TBufferedRowScope scope(table, i);
            text += " " + table.FieldByName("NODO").AsString() + (i == active ? "*" : "");
        }
        return text;
    }

    struct Walked {
        std::vector<std::string> rows;
        std::vector<int64_t> nodes;
        bool threw = false;
        std::string after;
        std::string afterViewsBack;
        std::string afterPrior;
    };

    // One walk with the views held still, as a program reads a table, then the table as the views
    // find it and one step back.
    static Walked walk(TTzCDataSet& table, const WalkCase& c, const std::function<void(const std::function<void()>&)>& how)
    {
        Walked w;
        table.DisableControls();
        try {
            how([&] {
                w.rows.push_back(std::to_string(table.RecNo()) + ":" + row(table));
                w.nodes.push_back(table.FieldByName("NODO").AsInteger());
                if (static_cast<int>(w.nodes.size()) == c.throwsAt)
                    throw std::runtime_error("visit failed");
            });
        } catch (const std::runtime_error&) {
            w.threw = true;
        }
        w.after = position(table);
        table.EnableControls();
        w.afterViewsBack = position(table);
        table.Prior();
        w.afterPrior = position(table);
        return w;
    }
};

TEST_F(DirectWalkTest, VisitsWhatSteppingThroughTheRowsVisitsAndStandsWhereItLeavesThem)
{
    int n = 0;
    for (const WalkCase& c : kWalks) {
        for (int window : {1, 5}) {
            SCOPED_TRACE(std::string(c.name) + ", window " + std::to_string(window));
            auto table = make(c, "t" + std::to_string(++n));
            Grid grid;
            grid.SetBufferCount(window);
            grid.SetDataSet(table.get());
            // Each walk starts away from the first record.
            table->Last();
            const Walked byRows = walk(*table, c, [&](const std::function<void()>& visit) {
                for (table->First(); !table->Eof(); table->Next())
                    visit();
            });
            table->Last();
            table->DisableControls();
            ASSERT_TRUE(table->CanWalkDirect());
            table->EnableControls();
            const Walked direct = walk(*table, c, [&](const std::function<void()>& visit) { table->WalkDirect(visit); });
            EXPECT_EQ(direct.nodes, c.nodes);
            EXPECT_EQ(byRows.nodes, c.nodes);
            EXPECT_EQ(direct.rows, byRows.rows);
            EXPECT_EQ(direct.threw, c.throwsAt != 0);
            EXPECT_EQ(byRows.threw, c.throwsAt != 0);
            EXPECT_EQ(direct.after, byRows.after);
            EXPECT_EQ(direct.afterViewsBack, byRows.afterViewsBack);
            EXPECT_EQ(direct.afterPrior, byRows.afterPrior);
            // Walked for the values of its fields, each record gives what its fields read.
            table->Last();
            const std::vector<platform::TField*> fields = NodoNombreCorx(*table);
            std::vector<std::string> values;
            const Walked byValues = walk(*table, c, [&](const std::function<void()>& visit) {
                table->WalkDirectValues(fields, [&](std::span<const platform::TFieldValue> v) {
                    values.push_back(ValuesText(v));
                    visit();
                });
            });
            std::vector<std::string> read;
            for (const std::string& r : byRows.rows)
                read.push_back(r.substr(r.find(':') + 1));
            EXPECT_EQ(values, read);
            EXPECT_EQ(byValues.rows, byRows.rows);
            EXPECT_EQ(byValues.after, byRows.after);
            EXPECT_EQ(byValues.afterPrior, byRows.afterPrior);
            grid.SetDataSet(nullptr);
            table->Close();
        }
    }
}

// A visit that puts a view back on the table or begins an edit gets the rest of the walk through
// the rows, as stepping through them would give it; a table a view follows is not walked directly.
TEST_F(DirectWalkTest, AVisitThatChangesTheTableGetsTheRestThroughTheRows)
{
    const WalkCase c{"", Kind::Table, true, false, "", 0, {}};
    auto table = make(c, "cambia");
    EXPECT_FALSE(table->CanWalkDirect());
    EXPECT_THROW(table->WalkDirect([] {}), platform::EDatabaseError);
    table->DisableControls();
    table->AfterScroll = [](platform::TDataSet&) {};
    EXPECT_FALSE(table->CanWalkDirect());
    table->AfterScroll = nullptr;
    std::vector<int64_t> nodes;
    table->WalkDirect([&] {
        nodes.push_back(table->FieldByName("NODO").AsInteger());
        if (nodes.size() == 2) {
            table->Edit();
            table->FieldByName("NOMBRE").SetAsString("editado");
        }
    });
    EXPECT_EQ(nodes, (std::vector<int64_t>{5, 2, 9, 1, 7, 3}));
    EXPECT_TRUE(table->Eof());
    EXPECT_EQ(table->State(), platform::TDataSetState::dsBrowse);
    table->First();
    table->Next();
    EXPECT_EQ(table->FieldByName("NOMBRE").AsString(), "editad");
    table->EnableControls();
    table->Close();
}

// What one visit at once saw: the record numbers and the values of NODO, NOMBRE and CORX, in the
// order its job came to them.
struct Seen {
    std::vector<std::pair<int32_t, std::string>> records;
};

// The values of `fields` a visit of VisitRecordsAtOnce reads on a record, each as the value of its
// field's kind that VisitValuesAtOnce gives: a whole number's double made whole again.
std::vector<platform::TFieldValue> RecordValues(const TTzDataSet::TRecordValues& record,
                                                const std::vector<platform::TField*>& fields)
{
    std::vector<platform::TFieldValue> values;
    for (size_t i = 0; i < fields.size(); ++i) {
        switch (fields[i]->DataType()) {
        case platform::TFieldType::ftInteger:
            values.emplace_back(static_cast<int64_t>(record.Number(i)));
            break;
        case platform::TFieldType::ftFloat:
            values.emplace_back(record.Number(i));
            break;
        case platform::TFieldType::ftBoolean:
            values.emplace_back(record.Logical(i));
            break;
        default:
            values.emplace_back(std::string(record.Text(i)));
            break;
        }
    }
    return values;
}

// Visits of VisitValuesAtOnce, or of VisitRecordsAtOnce, that each note what they see in a list of
// their own; `failAt` holds the record numbers whose visit throws, naming the record.
struct AtOnce {
    std::vector<std::shared_ptr<Seen>> jobs;
    std::set<int32_t> failAt;

    std::function<TTzDataSet::TValuesVisit()> newVisit()
    {
        return [this]() -> TTzDataSet::TValuesVisit {
            auto seen = std::make_shared<Seen>();
            jobs.push_back(seen);
            return [this, seen](std::span<const platform::TFieldValue> v, int32_t recNo) { note(*seen, ValuesText(v), recNo); };
        };
    }
    std::function<TTzDataSet::TRecordVisit()> newRecordVisit(const std::vector<platform::TField*>& fields)
    {
        return [this, fields]() -> TTzDataSet::TRecordVisit {
            auto seen = std::make_shared<Seen>();
            jobs.push_back(seen);
            return [this, seen, fields](const TTzDataSet::TRecordValues& record, int32_t recNo) {
                note(*seen, ValuesText(RecordValues(record, fields)), recNo);
            };
        };
    }
    void note(Seen& seen, const std::string& values, int32_t recNo) const
    {
        seen.records.emplace_back(recNo, values);
        if (failAt.count(recNo) != 0)
            throw std::runtime_error("record " + std::to_string(recNo));
    }
    // Everything seen, by record number.
    std::vector<std::pair<int32_t, std::string>> all() const
    {
        std::vector<std::pair<int32_t, std::string>> records;
        for (const auto& seen : jobs)
            records.insert(records.end(), seen->records.begin(), seen->records.end());
        std::sort(records.begin(), records.end());
        return records;
    }
};

// An in-memory table walked in its own order is visited at once: every record the direct walk
// visits, once, with the same values, and the dataset stands where that walk leaves it. A table
// on disk, one in index order and a filtered one are left to the walk, nothing visited.
TEST_F(DirectWalkTest, AVisitAtOnceSeesWhatTheDirectWalkSeesOrLeavesTheTableToIt)
{
    int n = 0;
    for (const WalkCase& c : kWalks) {
        if (c.throwsAt != 0)
            continue;
        SCOPED_TRACE(c.name);
        auto table = make(c, "v" + std::to_string(++n));
        table->DisableControls();
        const std::vector<platform::TField*> fields = NodoNombreCorx(*table);
        std::vector<std::string> walked;
        table->WalkDirectValues(fields, [&](std::span<const platform::TFieldValue> v) {
            walked.push_back(std::to_string(table->RecNo()) + ":" + ValuesText(v));
        });
        const std::string afterWalk = position(*table);
        for (const bool records : {false, true}) {
            SCOPED_TRACE(records ? "VisitRecordsAtOnce" : "VisitValuesAtOnce");
            table->First();
            AtOnce visits;
            const bool visited = records ? table->VisitRecordsAtOnce(fields, visits.newRecordVisit(fields))
                                         : table->VisitValuesAtOnce(fields, visits.newVisit());
            const bool inOwnOrder = (c.kind == Kind::Memory || c.kind == Kind::SortedMemory) && c.filter.empty();
            EXPECT_EQ(visited, inOwnOrder);
            if (visited) {
                std::vector<std::string> seen;
                for (const auto& [recNo, values] : visits.all())
                    seen.push_back(std::to_string(recNo) + ":" + values);
                EXPECT_EQ(seen, walked);
                EXPECT_EQ(position(*table), afterWalk);
            } else {
                EXPECT_TRUE(visits.all().empty());
            }
        }
        table->EnableControls();
        table->Close();
    }
}

// A table on disk walked in its own order is walked in blocks: the records the direct walk
// visits, in its order, with the same values; the dataset stands at the end, even after a visit
// threw, and no record after that one is visited. A table in index order, a filtered one and an
// in-memory one are left to the walk, nothing visited.
TEST_F(DirectWalkTest, AWalkInBlocksSeesWhatTheDirectWalkSeesOrLeavesTheTableToIt)
{
    int n = 0;
    for (const WalkCase& c : kWalks) {
        SCOPED_TRACE(c.name);
        auto table = make(c, "b" + std::to_string(++n));
        table->DisableControls();
        const std::vector<platform::TField*> fields = NodoNombreCorx(*table);
        const auto noting = [&](std::vector<std::string>& seen) {
            return [&seen, &c](std::span<const platform::TFieldValue> v) {
                seen.push_back(ValuesText(v));
                if (static_cast<int>(seen.size()) == c.throwsAt)
                    throw std::runtime_error("visit failed");
            };
        };
        std::vector<std::string> walked;
        try {
            table->WalkDirectValues(fields, noting(walked));
        } catch (const std::runtime_error&) {
        }
        for (const bool records : {false, true}) {
            SCOPED_TRACE(records ? "WalkRecordsInBlocks" : "WalkValuesInBlocks");
            table->First();
            std::vector<std::string> inBlocks;
            bool visited = false;
            bool threw = false;
            try {
                if (records) {
                    const auto note = noting(inBlocks);
                    visited = table->WalkRecordsInBlocks(
                        fields, [&](const TTzDataSet::TRecordValues& record) { note(RecordValues(record, fields)); });
                } else {
                    visited = table->WalkValuesInBlocks(fields, noting(inBlocks));
                }
            } catch (const std::runtime_error&) {
                visited = threw = true;
            }
            const bool inOwnOrder = c.kind == Kind::Table && c.filter.empty();
            EXPECT_EQ(visited, inOwnOrder);
            if (visited) {
                EXPECT_EQ(inBlocks, walked);
                EXPECT_EQ(threw, c.throwsAt != 0);
                EXPECT_TRUE(table->Eof());
                EXPECT_EQ(table->State(), platform::TDataSetState::dsBrowse);
            } else {
                EXPECT_TRUE(inBlocks.empty());
            }
        }
        table->EnableControls();
        table->Close();
    }
}

// The texts of a number field, each as wide as the field, that another program may have stored:
// more decimals than the field's, fewer, none, an exponent, asterisks, blanks, a negative zero,
// more digits than a double holds.
const std::vector<std::string> kForeignNumbers = {
    "         1.2345678", "             -12.5", "                 7", "             1.5E2", "******************",
    "                  ", "          -0.00000", "1234567890.1234567", "    0.000005000001", "         2.6749999"};

// Each value as text, a real one as its bits.
std::string BitsText(std::span<const platform::TFieldValue> values)
{
    std::string t;
    for (const platform::TFieldValue& v : values) {
        const double* real = std::get_if<double>(&v);
        t += (real ? std::to_string(std::bit_cast<uint64_t>(*real)) : platform::FieldValueToString(v)) + ";";
    }
    return t;
}

// Every number of a wide table on disk, read in blocks on several threads, is what the direct walk
// reads, to the bit: the numbers the table wrote, at their decimals, and the texts another program
// stored, which are rounded to the field's decimals as the direct walk rounds them. The records
// fill several blocks, and are visited while the ones after them are being read.
TEST_F(DirectWalkTest, AWalkInBlocksReadsEveryNumberAsTheDirectWalkDoes)
{
    auto table = std::make_unique<TTzDbf>();
    table->SetName("anchos");
    table->DbfFields = {"texto, C, 200, 0", "x, N, 18, 5", "y, N, 18, 10", "z, N, 10, 2", "k, N, 9, 0"};
    table->ShowProgress = false;
    table->SetDbfFileName(dir.file("anchos.dbf"));
    table->Open();
    constexpr int32_t kCount = 12000;
    uint64_t seed = 88172645463325252ull;
    const auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    };
    for (int32_t k = 1; k <= kCount; ++k) {
        table->Append();
        table->FieldByName("TEXTO").SetAsString("r" + std::to_string(k));
        // Up to 13 digits, at 5 and 10 decimals, of either sign.
        const auto digits = static_cast<double>(next() % 10000000000000ull);
        table->FieldByName("X").SetAsFloat((k % 2 ? 1 : -1) * digits / 1e5);
        table->FieldByName("Y").SetAsFloat(static_cast<double>(next() % 100000000000ull) / 1e10);
        table->FieldByName("Z").SetAsFloat(static_cast<double>(next() % 1000000) / 100 - 5000);
        table->FieldByName("K").SetAsInteger(static_cast<int64_t>(next() % 100000000));
        table->Post();
    }
    table->Close();
    // Field X of every 101st record holds one of the foreign texts.
    {
        std::vector<uint8_t> bytes = bytesOf("anchos.dbf");
        const size_t header = bytes.at(8) | static_cast<size_t>(bytes.at(9)) << 8;
        const size_t length = bytes.at(10) | static_cast<size_t>(bytes.at(11)) << 8;
        ASSERT_EQ(length, 1u + 200 + 18 + 18 + 10 + 9);
        for (size_t k = 0, f = 0; k < kCount; k += 101, ++f) {
            const std::string& foreign = kForeignNumbers[f % kForeignNumbers.size()];
            ASSERT_EQ(foreign.size(), 18u);
            std::copy(foreign.begin(), foreign.end(), bytes.begin() + static_cast<std::ptrdiff_t>(header + k * length + 1 + 200));
        }
        writeBytes("anchos.dbf", bytes);
    }
    table->Open();
    table->DisableControls();
    std::vector<platform::TField*> fields;
    for (const char* name : {"TEXTO", "X", "Y", "Z", "K"})
        fields.push_back(&table->FieldByName(name));
    const auto text = BitsText;
    std::vector<std::string> walked, inBlocks;
    table->WalkDirectValues(fields, [&](std::span<const platform::TFieldValue> v) { walked.push_back(text(v)); });
    ASSERT_TRUE(table->WalkValuesInBlocks(fields, [&](std::span<const platform::TFieldValue> v) { inBlocks.push_back(text(v)); }));
    ASSERT_EQ(walked.size(), static_cast<size_t>(kCount));
    EXPECT_EQ(inBlocks, walked);
    std::vector<std::string> records;
    ASSERT_TRUE(table->WalkRecordsInBlocks(
        fields, [&](const TTzDataSet::TRecordValues& record) { records.push_back(text(RecordValues(record, fields))); }));
    EXPECT_EQ(records, walked);
    // A visit that throws partway through a block, while later records are still being made on
    // other threads, is the last one: the walk raises its failure, having visited the records
    // before it in order, and stands at the end.
    for (const size_t throwsAt : {size_t{1}, size_t{4000}, size_t{kCount}}) {
        SCOPED_TRACE(throwsAt);
        std::vector<std::string> seen;
        EXPECT_THROW(table->WalkRecordsInBlocks(fields,
                                                [&](const TTzDataSet::TRecordValues& record) {
                                                    seen.push_back(text(RecordValues(record, fields)));
                                                    if (seen.size() == throwsAt)
                                                        throw std::runtime_error("visit failed");
                                                }),
                     std::runtime_error);
        EXPECT_EQ(seen, std::vector<std::string>(walked.begin(), walked.begin() + static_cast<std::ptrdiff_t>(throwsAt)));
        EXPECT_TRUE(table->Eof());
    }
    // The foreign texts were rounded: 1.2345678 reads 1.23457.
    table->First();
    EXPECT_DOUBLE_EQ(table->FieldByName("X").AsFloat(), 1.23457);
    table->EnableControls();
    table->Close();
}

// A table of the OEM code page without a text field, whose number and logical fields hold bytes
// neither code page shares (every one of them, in front of, inside and behind a number's digits),
// is read in blocks as record by record, where each record is converted from the code page first.
TEST_F(DirectWalkTest, AWalkInBlocksOfATableWithoutTextReadsForeignBytesAsTheRowsDo)
{
    auto table = std::make_unique<TTzDbf>();
    table->SetName("ajenos");
    table->TableLanguage = tlOem;
    table->DbfFields = {"k, N, 6, 0", "x, N, 12, 3", "si, L, 1, 0"};
    table->ShowProgress = false;
    table->SetDbfFileName(dir.file("ajenos.dbf"));
    table->Open();
    constexpr int32_t kCount = 3 * 128 * 8;
    for (int32_t k = 1; k <= kCount; ++k) {
        table->Append();
        table->FieldByName("K").SetAsInteger(k);
        table->FieldByName("X").SetAsFloat(k * 1.25);
        table->FieldByName("SI").SetAsBoolean(k % 2 == 0);
        table->Post();
    }
    table->Close();
    {
        std::vector<uint8_t> bytes = bytesOf("ajenos.dbf");
        const size_t header = bytes.at(8) | static_cast<size_t>(bytes.at(9)) << 8;
        const size_t length = bytes.at(10) | static_cast<size_t>(bytes.at(11)) << 8;
        ASSERT_EQ(length, 1u + 6 + 12 + 1);
        for (size_t k = 0; k < kCount; k += 2) {
            const auto foreign = static_cast<uint8_t>(0x80 + k / 2 % 128);
            uint8_t* record = bytes.data() + header + k * length;
            const size_t place = k / 256 % 3; // in front of the digits, among them, behind them
            record[1 + 6 + (place == 0 ? 4 : place == 1 ? 8 : 11)] = foreign;
            record[1 + 6 + 12] = foreign;
        }
        writeBytes("ajenos.dbf", bytes);
    }
    table->Open();
    table->DisableControls();
    std::vector<platform::TField*> fields;
    for (const char* name : {"K", "X", "SI"})
        fields.push_back(&table->FieldByName(name));
    std::vector<std::string> walked, inBlocks, records;
    table->WalkDirectValues(fields, [&](std::span<const platform::TFieldValue> v) { walked.push_back(BitsText(v)); });
    ASSERT_TRUE(table->WalkValuesInBlocks(fields, [&](std::span<const platform::TFieldValue> v) { inBlocks.push_back(BitsText(v)); }));
    ASSERT_TRUE(table->WalkRecordsInBlocks(
        fields, [&](const TTzDataSet::TRecordValues& record) { records.push_back(BitsText(RecordValues(record, fields))); }));
    ASSERT_EQ(walked.size(), static_cast<size_t>(kCount));
    EXPECT_EQ(inBlocks, walked);
    EXPECT_EQ(records, walked);
    table->EnableControls();
    table->Close();
}

// A table in memory filled from its file is visited at once with every number a walk through the
// rows reads, to the bit: the numbers the file stored at their decimals, the foreign texts another
// program stored, rounded to the field's decimals, and a number written since with more decimals
// than its field keeps, rounded too.
TEST_F(DirectWalkTest, AVisitAtOnceOfATableFilledFromItsFileReadsEveryNumberAsTheRowsDo)
{
    constexpr int32_t kCount = 300;
    const std::vector<std::string> campos = {"x, N, 18, 5", "k, N, 9, 0"};
    for (const bool foreign : {false, true}) {
        SCOPED_TRACE(foreign ? "foreign texts" : "the table's own numbers");
        const std::string name = foreign ? "ajenos" : "propios";
        {
            auto table = std::make_unique<TTzDbf>();
            table->SetName(name);
            table->DbfFields = campos;
            table->ShowProgress = false;
            table->SetDbfFileName(dir.file(name + ".dbf"));
            table->Open();
            for (int32_t k = 1; k <= kCount; ++k) {
                table->Append();
                table->FieldByName("X").SetAsFloat(static_cast<double>(k) / 8 - 20);
                table->FieldByName("K").SetAsInteger(k);
                table->Post();
            }
            table->Close();
        }
        if (foreign) {
            // Field X of every 7th record holds one of the foreign texts.
            std::vector<uint8_t> bytes = bytesOf(name + ".dbf");
            const size_t header = bytes.at(8) | static_cast<size_t>(bytes.at(9)) << 8;
            const size_t length = bytes.at(10) | static_cast<size_t>(bytes.at(11)) << 8;
            ASSERT_EQ(length, 1u + 18 + 9);
            for (size_t k = 0, f = 0; k < kCount; k += 7, ++f) {
                const std::string& text = kForeignNumbers[f % kForeignNumbers.size()];
                std::copy(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(header + k * length + 1));
            }
            writeBytes(name + ".dbf", bytes);
        }
        auto memory = std::make_unique<TTzVFile>();
        memory->SetName(name + "m");
        memory->DbfFields = campos;
        memory->ShowProgress = false;
        memory->PopulateFromDisk = true;
        memory->SetDbfFileName(dir.file(name + ".dbf"));
        memory->Open();
        memory->DisableControls();
        const std::vector<platform::TField*> fields = {&memory->FieldByName("X"), &memory->FieldByName("K")};
        const auto visitsAsTheRowsRead = [&] {
            std::vector<std::string> walked;
            std::vector<std::string> atOnce(static_cast<size_t>(kCount));
            memory->WalkDirectValues(fields, [&](std::span<const platform::TFieldValue> v) { walked.push_back(BitsText(v)); });
            ASSERT_TRUE(memory->VisitValuesAtOnce(fields, [&]() -> TTzDataSet::TValuesVisit {
                return [&](std::span<const platform::TFieldValue> v, int32_t recNo) {
                    atOnce.at(static_cast<size_t>(recNo - 1)) = BitsText(v);
                };
            }));
            ASSERT_EQ(walked.size(), static_cast<size_t>(kCount));
            EXPECT_EQ(atOnce, walked);
            std::vector<std::string> records(static_cast<size_t>(kCount));
            ASSERT_TRUE(memory->VisitRecordsAtOnce(fields, [&]() -> TTzDataSet::TRecordVisit {
                return [&](const TTzDataSet::TRecordValues& record, int32_t recNo) {
                    records.at(static_cast<size_t>(recNo - 1)) = BitsText(RecordValues(record, fields));
                };
            }));
            EXPECT_EQ(records, walked);
        };
        visitsAsTheRowsRead();
        memory->First();
        memory->Edit();
        memory->FieldByName("X").SetAsFloat(1.234567891);
        memory->Post();
        visitsAsTheRowsRead();
        memory->First();
        EXPECT_DOUBLE_EQ(memory->FieldByName("X").AsFloat(), 1.23457);
        memory->EnableControls();
        memory->Close();
    }
}

// A visit of the records reads each field where it lies: a table with a field the engine stores
// otherwise than its value (a date, read through the row) is left to the visit of the values,
// nothing visited, and the other fields of the same table read the same either way; in memory and
// on disk.
TEST_F(DirectWalkTest, AVisitOfTheRecordsLeavesAFieldReadThroughTheRowToTheVisitOfTheValues)
{
    for (const bool inMemory : {true, false}) {
        SCOPED_TRACE(inMemory ? "in memory" : "on disk");
        std::unique_ptr<TTzCDataSet> table;
        if (inMemory)
            table = std::make_unique<TTzVFile>();
        else
            table = std::make_unique<TTzDbf>();
        const std::string name = inMemory ? "fechasm" : "fechasd";
        table->SetName(name);
        table->DbfFields = {"nodo, N, 4, 0", "hecho, L, 1, 0", "fecha, D, 8, 0", "nombre, C, 6, 0"};
        table->ShowProgress = false;
        table->SetDbfFileName(dir.file(name + ".dbf"));
        table->Open();
        for (int64_t k = 1; k <= 3; ++k) {
            table->Append();
            table->FieldByName("NODO").SetAsInteger(k);
            table->FieldByName("HECHO").SetAsBoolean(k != 2);
            table->FieldByName("NOMBRE").SetAsString(k == 3 ? "" : "n" + std::to_string(k));
            table->Post();
        }
        table->DisableControls();
        // Each record's values as BitsText gives them, in record order.
        const auto values = [&](const std::vector<platform::TField*>& fields, bool records, bool& visited) {
            std::vector<std::string> seen(3);
            const auto note = [&](int32_t recNo, const std::string& text) { seen.at(static_cast<size_t>(recNo - 1)) = text; };
            int32_t walked = 0;
            if (inMemory && records)
                visited = table->VisitRecordsAtOnce(fields, [&]() -> TTzDataSet::TRecordVisit {
                    return [&](const TTzDataSet::TRecordValues& r, int32_t recNo) { note(recNo, BitsText(RecordValues(r, fields))); };
                });
            else if (inMemory)
                visited = table->VisitValuesAtOnce(fields, [&]() -> TTzDataSet::TValuesVisit {
                    return [&](std::span<const platform::TFieldValue> v, int32_t recNo) { note(recNo, BitsText(v)); };
                });
            else if (records)
                visited = table->WalkRecordsInBlocks(
                    fields, [&](const TTzDataSet::TRecordValues& r) { note(++walked, BitsText(RecordValues(r, fields))); });
            else
                visited = table->WalkValuesInBlocks(fields, [&](std::span<const platform::TFieldValue> v) { note(++walked, BitsText(v)); });
            return seen;
        };
        const std::vector<platform::TField*> all = {&table->FieldByName("NODO"), &table->FieldByName("HECHO"),
                                                    &table->FieldByName("FECHA"), &table->FieldByName("NOMBRE")};
        bool visited = true;
        EXPECT_EQ(values(all, true, visited), std::vector<std::string>(3));
        EXPECT_FALSE(visited);
        values(all, false, visited);
        EXPECT_TRUE(visited);
        const std::vector<platform::TField*> direct = {all[0], all[1], all[3]};
        const std::vector<std::string> records = values(direct, true, visited);
        EXPECT_TRUE(visited);
        EXPECT_EQ(records, values(direct, false, visited));
        EXPECT_EQ(records, (std::vector<std::string>{"1;True;n1;", "2;False;n2;", "3;True;;"}));
        table->EnableControls();
        table->Close();
    }
}

// A table of many records is shared among jobs. Each record is visited once, deleted ones hidden,
// and of two failing visits the one on the lower record is raised, whichever job met it first;
// every record before it was visited.
TEST_F(DirectWalkTest, AVisitAtOnceRaisesTheFailureOnTheLowestRecord)
{
    auto table = std::make_unique<TTzVFile>();
    table->SetName("muchos");
    table->DbfFields = kFields;
    table->ShowProgress = false;
    table->SetDbfFileName(dir.file("muchos.dbf"));
    table->Open();
    constexpr int32_t kCount = 20000;
    for (int32_t k = 1; k <= kCount; ++k) {
        table->Append();
        table->FieldByName("NODO").SetAsInteger(k % 10000);
        table->FieldByName("NOMBRE").SetAsString("n" + std::to_string(k % 1000));
        table->FieldByName("CORX").SetAsFloat(k * 0.25);
        table->Post();
        if (k % 7 == 0)
            table->Delete();
    }
    table->HideDeletedRecs = true;
    table->DisableControls();
    const std::vector<platform::TField*> fields = NodoNombreCorx(*table);
    const auto expected = [](int32_t k) {
        return std::to_string(k % 10000) + ",n" + std::to_string(k % 1000) + "," + platform::FieldValueToString(k * 0.25);
    };
    struct Case {
        std::set<int32_t> failAt;
        int32_t raised; // 0: none
    };
    for (const bool records : {false, true})
    for (const Case& c : {Case{{}, 0}, Case{{17001, 3001}, 3001}, Case{{19999, 2}, 2}, Case{{14, 15}, 15}}) {
        SCOPED_TRACE(records ? "VisitRecordsAtOnce" : "VisitValuesAtOnce");
        SCOPED_TRACE(c.raised);
        AtOnce visits;
        visits.failAt = c.failAt;
        std::string raised;
        try {
            EXPECT_TRUE(records ? table->VisitRecordsAtOnce(fields, visits.newRecordVisit(fields))
                                : table->VisitValuesAtOnce(fields, visits.newVisit()));
        } catch (const std::runtime_error& e) {
            raised = e.what();
        }
        // Record 14 is deleted: its visit never comes.
        EXPECT_EQ(raised, c.raised == 0 ? "" : "record " + std::to_string(c.raised));
        EXPECT_GT(visits.jobs.size(), 1u);
        const auto seen = visits.all();
        int32_t next = 1;
        for (const auto& [recNo, values] : seen) {
            ASSERT_NE(recNo % 7, 0) << recNo;
            if (recNo > next)
                ASSERT_TRUE(c.raised != 0 && next > c.raised) << "record " << next << " was not visited";
            ASSERT_GE(recNo, next) << "record " << recNo << " visited twice";
            EXPECT_EQ(values, expected(recNo));
            next = recNo + 1 + (recNo % 7 == 6 ? 1 : 0);
        }
        if (c.raised == 0)
            EXPECT_EQ(next, kCount + 1);
        EXPECT_TRUE(table->Eof());
    }
    table->EnableControls();
    table->Close();
}

} // namespace
