#include "engine/dataset/tests/dataset_fixture.h"

#include "engine/dataset/tz_date_field.h"
#include "engine/dataset/tz_dbf_dataset.h"
#include "engine/dataset/tz_vfile_dataset.h"
#include "engine/index/tz_index_open.h"

#include <cmath>
#include <limits>
#include <optional>
#include <typeinfo>

using namespace tz;
using platform::TDataSetState;
using platform::TFieldValue;

namespace {

// A narrow number field beside the wide ones, so that values reach and pass its width.
const std::vector<std::string> kFields = {"nodo, N, 4, 0", "nombre, C, 6, 0", "corx, N, 12, 5",
                                          "ancho, N, 5, 2", "rele, L, 1, 0",  "fecha, D, 8, 0"};
const std::vector<std::string> kNames = {"NODO", "NOMBRE", "CORX", "ANCHO", "RELE", "FECHA"};

// One record as the program gives it: nothing leaves the field cleared.
struct Case {
    std::optional<int64_t> nodo;
    std::optional<std::string> nombre;
    std::optional<double> corx;
    std::optional<double> ancho;
    std::optional<bool> rele;
    std::optional<double> fecha;
};

const double kInf = std::numeric_limits<double>::infinity();

const std::vector<Case> kCases = {
    // At the width of each field.
    {9999, "ABCDEF", 123456.12345, 99.99, true, 45000},
    {-999, "A", -12345.12345, -9.99, false, 1},
    // Negative zero, and a field that reads back as zero once rounded.
    {0, "", -0.0, -0.0, false, std::nullopt},
    {1, "x", -0.000001, -0.001, true, 73050},
    // Halves at the last decimal: exact ones and ones only near a half in binary.
    {2, "h", 0.000005, 0.125, true, 2},
    {3, "h", 1.000015, 2.675, false, 3},
    {4, "h", -0.000005, -0.005, true, 4},
    {5, "h", 2.5e-6, 1.005, false, 5},
    // Wider than the field: the stored text says it does not fit.
    {123456, "too long", 1e12, 1000.0, true, 6},
    {-12345, "\xD1" "and\xFA\xE9", -1e11, -100.0, false, 7},
    {7, "x", kInf, -kInf, true, 8},
    // Texts with letters of the upper half, cut to the field.
    {8, "\xC1rbol\xF1\xFC", 0.5, 0.5, true, 9},
    // Every field cleared.
    {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    {10, std::nullopt, 1.5, std::nullopt, std::nullopt, 10},
};

// The values of a case as the fields' setters hand them to the dataset.
std::vector<TFieldValue> valuesOf(const Case& c)
{
    auto value = [](const auto& v) -> TFieldValue {
        if (!v)
            return std::monostate{};
        return *v;
    };
    return {value(c.nodo), value(c.nombre), value(c.corx), value(c.ancho), value(c.rele), value(c.fecha)};
}

class Grid : public platform::TDataSetObserver {};

class DirectAppendTest : public DataSetTest {
protected:
    void SetUp() override
    {
        DataSetTest::SetUp();
        IndexInit();
    }

    template <class Table>
    std::unique_ptr<Table> make(const std::string& file)
    {
        auto table = std::make_unique<Table>();
        table->SetName(file.substr(0, file.find('.')));
        table->DbfFields = kFields;
        table->ShowProgress = false;
        // Stored as OEM text: the program's letters of the upper half are converted on the way.
        table->TableLanguage = tlOem;
        table->SetDbfFileName(dir.file(file));
        if constexpr (std::is_same_v<Table, TTzVFile>) {
            table->PopulateFromDisk = true;
            table->SaveToDisk = true;
        }
        return table;
    }

    // A table of either kind the direct appends take: 0 a table file, 1 a virtual table.
    std::unique_ptr<TTzCDataSet> makeOfKind(int kind, const std::string& file)
    {
        if (kind == 0)
            return make<TTzDbf>(file);
        return make<TTzVFile>(file);
    }

    static std::vector<platform::TField*> fieldsOf(platform::TDataSet& table)
    {
        std::vector<platform::TField*> fields;
        for (const std::string& name : kNames)
            fields.push_back(&table.FieldByName(name));
        return fields;
    }

    // Opens a table for a run of direct appends that no view follows; its fields, to append to.
    static std::vector<platform::TField*> openForAppends(platform::TDataSet& table)
    {
        table.Open();
        table.DisableControls();
        return fieldsOf(table);
    }

    // The record through the dataset's row, field by field, and posted.
    static void postRow(platform::TDataSet& table, const Case& c)
    {
        table.Append();
        auto set = [&](const char* name, const auto& v, auto setter) {
            platform::TField& field = table.FieldByName(name);
            if (v)
                setter(field, *v);
            else
                field.Clear();
        };
        set("NODO", c.nodo, [](platform::TField& f, int64_t v) { f.SetAsInteger(v); });
        set("NOMBRE", c.nombre, [](platform::TField& f, const std::string& v) { f.SetAsString(v); });
        set("CORX", c.corx, [](platform::TField& f, double v) { f.SetAsFloat(v); });
        set("ANCHO", c.ancho, [](platform::TField& f, double v) { f.SetAsFloat(v); });
        set("RELE", c.rele, [](platform::TField& f, bool v) { f.SetAsBoolean(v); });
        set("FECHA", c.fecha, [](platform::TField& f, double v) { f.SetAsFloat(v); });
        table.Post();
    }

    // The table's file with the date of its last update left out: the two ways may write it on
    // either side of midnight.
    std::vector<uint8_t> storedWithoutDate(const std::string& file) const
    {
        std::vector<uint8_t> bytes = bytesOf(file);
        if (bytes.size() >= 4)
            std::fill(bytes.begin() + 1, bytes.begin() + 4, 0);
        return bytes;
    }

    template <class Table>
    void expectSameFileBothWays()
    {
        {
            auto table = make<Table>("campo.dbf");
            table->Open();
            for (const Case& c : kCases)
                postRow(*table, c);
            table->Close();
        }
        {
            auto table = make<Table>("directo.dbf");
            table->Open();
            const auto fields = fieldsOf(*table);
            table->DisableControls();
            ASSERT_TRUE(table->CanAppendDirect());
            for (const Case& c : kCases)
                table->AppendDirect(fields, valuesOf(c));
            table->EnableControls();
            table->Close();
        }
        const std::vector<uint8_t> byField = storedWithoutDate("campo.dbf");
        ASSERT_GT(byField.size(), kCases.size() * 40);
        EXPECT_EQ(storedWithoutDate("directo.dbf"), byField);
    }

    // Where the dataset stands and what its row shows.
    static std::string position(platform::TDataSet& table)
    {
        std::string text = std::to_string(table.RecNo()) + (table.Bof() ? " bof" : "") + (table.Eof() ? " eof" : "");
        text += " " + std::to_string(static_cast<int>(table.State()));
        for (const std::string& name : kNames)
            text += "|" + table.FieldByName(name).AsString();
        return text;
    }
};

TEST_F(DirectAppendTest, ATableFileHoldsTheSameBytesAsFromRowsPostedFieldByField)
{
    expectSameFileBothWays<TTzDbf>();
}

TEST_F(DirectAppendTest, AVirtualFileWritesTheSameBytesAsFromRowsPostedFieldByField)
{
    expectSameFileBothWays<TTzVFile>();
}

// The stored text of the table file as another reader sees it: the direct way is checked against
// what the program means, not only against the other way.
// The fields as a program may give them: in another order, some left out (a field not given is
// stored as a cleared one), none at all, and another list from one record to the next, which must
// not leave a field of the list before behind in the next record.
TEST_F(DirectAppendTest, FieldsGivenInAnyOrderOrLeftOutAreStoredAsTheRowsPosted)
{
    struct Lists {
        const char* name;
        std::vector<std::vector<std::size_t>> fields; // places in kNames; record k takes list k % n
    };
    const std::vector<Lists> cases = {
        {"backwards", {{5, 4, 3, 2, 1, 0}}},
        {"numbers only", {{3, 0, 2}}},
        {"text and date only", {{5, 1}}},
        {"none", {{}}},
        {"all then some", {{0, 1, 2, 3, 4, 5}, {2, 0}, {4}, {1, 5, 3}}},
    };
    auto given = [](const Case& c, const std::vector<std::size_t>& list) {
        Case only;
        for (std::size_t place : list) {
            switch (place) {
            case 0: only.nodo = c.nodo; break;
            case 1: only.nombre = c.nombre; break;
            case 2: only.corx = c.corx; break;
            case 3: only.ancho = c.ancho; break;
            case 4: only.rele = c.rele; break;
            default: only.fecha = c.fecha; break;
            }
        }
        return only;
    };
    for (std::size_t n = 0; n < cases.size(); ++n) {
        SCOPED_TRACE(cases[n].name);
        const std::string byFieldFile = "campo" + std::to_string(n) + ".dbf";
        const std::string directFile = "directo" + std::to_string(n) + ".dbf";
        auto byField = make<TTzVFile>(byFieldFile);
        auto direct = make<TTzVFile>(directFile);
        byField->Open();
        direct->Open();
        const auto all = fieldsOf(*direct);
        direct->DisableControls();
        for (std::size_t k = 0; k < kCases.size(); ++k) {
            const std::vector<std::size_t>& list = cases[n].fields[k % cases[n].fields.size()];
            const std::vector<TFieldValue> allValues = valuesOf(kCases[k]);
            std::vector<platform::TField*> fields;
            std::vector<TFieldValue> values;
            for (std::size_t place : list) {
                fields.push_back(all[place]);
                values.push_back(allValues[place]);
            }
            direct->AppendDirect(fields, values);
            postRow(*byField, given(kCases[k], list));
        }
        direct->EnableControls();
        byField->Close();
        direct->Close();
        EXPECT_EQ(storedWithoutDate(directFile), storedWithoutDate(byFieldFile));
    }
}

// The fields of a dataset outlive its openings, as the program's do: opened again on a table of
// another layout, the dataset finds the same fields anew, elsewhere in its row and in the record.
TEST_F(DirectAppendTest, ATableOpenedAgainInAnotherLayoutTakesItsRecordsInThatLayout)
{
    const std::vector<std::string> reversed(kFields.rbegin(), kFields.rend());
    auto withFields = [](platform::TDataSet& table) {
        table.AddField<platform::TIntegerField>("NODO");
        table.AddField<platform::TStringField>("NOMBRE").SetSize(6);
        table.AddField<platform::TFloatField>("CORX");
        table.AddField<platform::TFloatField>("ANCHO");
        table.AddField<platform::TBooleanField>("RELE");
        table.AddField<TTzDateField>("FECHA");
    };
    auto byField = make<TTzDbf>("campo.dbf");
    withFields(*byField);
    byField->DbfFields = reversed;
    byField->Open();
    for (const Case& c : kCases)
        postRow(*byField, c);
    byField->Close();

    auto direct = make<TTzDbf>("primero.dbf");
    withFields(*direct);
    direct->Open();
    const auto fields = fieldsOf(*direct);
    direct->DisableControls();
    direct->AppendDirect(fields, valuesOf(kCases[0]));
    direct->EnableControls();
    direct->Close();
    direct->DbfFields = reversed;
    direct->SetDbfFileName(dir.file("directo.dbf"));
    direct->Open();
    ASSERT_EQ(fieldsOf(*direct), fields);
    direct->DisableControls();
    for (const Case& c : kCases)
        direct->AppendDirect(fields, valuesOf(c));
    direct->EnableControls();
    direct->Close();
    EXPECT_EQ(storedWithoutDate("directo.dbf"), storedWithoutDate("campo.dbf"));
}

// A program gives whole numbers and flags as reals: an integer field takes the nearest whole number,
// halves away from zero, and a logical is true when that number is not 0.
TEST_F(DirectAppendTest, RealsGivenToIntegerAndLogicalFieldsAreRoundedHalvesAwayFromZero)
{
    const double kNaN = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> reals = {0.0, -0.0, 1.0, -7.0, 0.5, -0.5, 1.5, -1.5, 2.5, -2.5, 0.49999999999999994,
        -0.49999999999999994, 0.4, -0.4, 4503599627370495.5, -4503599627370495.5, 9007199254740993.0,
        4611686018427387904.0, -4611686018427387904.0, 4611686018427386880.0, -4611686018427386880.0,
        4611686018427388928.0, 9.2e18, -9.2e18, 9223372036854775808.0, -9223372036854775808.0, 1e300, -1e300, kInf, -kInf, kNaN};
    auto table = make<TTzVFile>("reales.dbf");
    table->Open();
    const std::vector<platform::TField*> fields = {&table->FieldByName("NODO"), &table->FieldByName("RELE")};
    table->DisableControls();
    for (double real : reals) {
        SCOPED_TRACE(real);
        table->AppendDirect(fields, {real, real});
        const int64_t nearest = std::llround(real);
        EXPECT_EQ(table->FieldByName("NODO").AsInteger(), nearest);
        EXPECT_EQ(table->FieldByName("RELE").AsBoolean(), nearest != 0);
    }
    table->EnableControls();
    EXPECT_EQ(table->RecordCount(), static_cast<int>(reals.size()));
}

// What is not the table's to take stops the record before anything is stored: a field of another
// dataset (a programming error), a field made read-only. A list refused once is refused again, and
// the next good record goes in as ever.
TEST_F(DirectAppendTest, AFieldTheTableCannotTakeStopsTheRecordBeforeAnythingIsStored)
{
    auto table = make<TTzVFile>("casos.dbf");
    auto other = make<TTzVFile>("otra.dbf");
    table->Open();
    other->Open();
    const auto fields = fieldsOf(*table);
    table->DisableControls();
    table->AppendDirect(fields, valuesOf(kCases[0]));
    std::vector<platform::TField*> withOther = fields;
    withOther[2] = &other->FieldByName("CORX");
    for (int time = 0; time < 2; ++time)
        EXPECT_THROW(table->AppendDirect(withOther, valuesOf(kCases[1])), std::logic_error);
    table->FieldByName("RELE").SetReadOnly(true);
    EXPECT_THROW(table->AppendDirect(fields, valuesOf(kCases[1])), platform::EDatabaseError);
    table->FieldByName("RELE").SetReadOnly(false);
    table->AppendDirect(fields, valuesOf(kCases[2]));
    table->EnableControls();
    EXPECT_EQ(table->RecordCount(), 2);
    table->First();
    EXPECT_EQ(table->FieldByName("NOMBRE").AsString(), "ABCDEF");
    table->Next();
    EXPECT_EQ(table->FieldByName("NODO").AsInteger(), 0);
    EXPECT_EQ(table->FieldByName("NOMBRE").AsString(), "");
}

TEST_F(DirectAppendTest, AnotherReaderFindsTheValuesAppendedDirectly)
{
    auto table = make<TTzDbf>("directo.dbf");
    table->TableLanguage = tlAnsi;
    table->Open();
    const auto fields = fieldsOf(*table);
    table->DisableControls();
    table->AppendDirect(fields, valuesOf({42, "\xC1rbol", 1.5, -2.25, true, std::nullopt}));
    table->AppendDirect(fields, valuesOf({-7, "ab", 3.0, 1000.0, false, std::nullopt}));
    table->EnableControls();
    table->Close();
    const std::string seen = readWithPython("directo.dbf");
    EXPECT_NE(seen.find("R live 42|'\xC3\x81rbol'|1.5|-2.25|True|None\n"), std::string::npos) << seen;
    // Too wide for its field: no value, rather than another one.
    EXPECT_NE(seen.find("R live -7|'ab'|3.0|None|False|None\n"), std::string::npos) << seen;
}

// While controls are off the dataset stands on each record appended; once they are back it shows
// what posting the rows one by one shows.
TEST_F(DirectAppendTest, TheDatasetStandsWhereTheRowsPostedOneByOneLeaveIt)
{
    for (int window : {1, 5}) {
        SCOPED_TRACE(window);
        auto byField = make<TTzDbf>("campo" + std::to_string(window) + ".dbf");
        auto direct = make<TTzDbf>("directo" + std::to_string(window) + ".dbf");
        byField->Open();
        direct->Open();
        // A grid bound to the table shows several rows at once.
        Grid byFieldGrid;
        Grid directGrid;
        byFieldGrid.SetBufferCount(window);
        directGrid.SetBufferCount(window);
        byFieldGrid.SetDataSet(byField.get());
        directGrid.SetDataSet(direct.get());
        const auto fields = fieldsOf(*direct);
        byField->DisableControls();
        direct->DisableControls();
        for (std::size_t k = 0; k < 4; ++k) {
            postRow(*byField, kCases[k]);
            direct->AppendDirect(fields, valuesOf(kCases[k]));
            EXPECT_EQ(position(*direct), position(*byField));
        }
        byField->EnableControls();
        direct->EnableControls();
        EXPECT_EQ(position(*direct), position(*byField));
        EXPECT_EQ(direct->RecordCount(), 4);
        direct->Prior();
        byField->Prior();
        EXPECT_EQ(position(*direct), position(*byField));
        direct->Close();
        byField->Close();
    }
}

// The row of a record appended directly is read when something looks at it: an edit started on it
// at once, or after stepping away and back, starts from the record as stored.
TEST_F(DirectAppendTest, AnEditOfARecordJustAppendedStartsFromTheRecordStored)
{
    for (int window : {1, 5}) {
        SCOPED_TRACE(window);
        auto byField = make<TTzVFile>("campo" + std::to_string(window) + ".dbf");
        auto direct = make<TTzVFile>("directo" + std::to_string(window) + ".dbf");
        byField->Open();
        direct->Open();
        Grid byFieldGrid;
        Grid directGrid;
        byFieldGrid.SetBufferCount(window);
        directGrid.SetBufferCount(window);
        byFieldGrid.SetDataSet(byField.get());
        directGrid.SetDataSet(direct.get());
        const auto fields = fieldsOf(*direct);
        byField->DisableControls();
        direct->DisableControls();
        auto edit = [](platform::TDataSet& table, std::size_t k) {
            table.Edit();
            table.FieldByName("NOMBRE").SetAsString("e" + std::to_string(k));
            table.Post();
        };
        for (std::size_t k = 0; k < 6; ++k) {
            postRow(*byField, kCases[k]);
            direct->AppendDirect(fields, valuesOf(kCases[k]));
            if (k % 2 == 0) {
                edit(*byField, k);
                edit(*direct, k);
            } else {
                byField->Prior();
                direct->Prior();
                byField->Next();
                direct->Next();
                edit(*byField, k);
                edit(*direct, k);
            }
            EXPECT_EQ(position(*direct), position(*byField));
        }
        byField->EnableControls();
        direct->EnableControls();
        EXPECT_EQ(position(*direct), position(*byField));
        byFieldGrid.SetDataSet(nullptr);
        directGrid.SetDataSet(nullptr);
        byField->Close();
        direct->Close();
        EXPECT_EQ(storedWithoutDate("directo" + std::to_string(window) + ".dbf"),
                  storedWithoutDate("campo" + std::to_string(window) + ".dbf"));
    }
}

TEST_F(DirectAppendTest, OnlyABrowsingTableNoViewFollowsAndNoHandlerWaitsOnTakesRecordsDirectly)
{
    auto table = make<TTzVFile>("casos.dbf");
    EXPECT_FALSE(table->CanAppendDirect());
    table->Open();
    EXPECT_FALSE(table->CanAppendDirect());
    table->DisableControls();
    EXPECT_TRUE(table->CanAppendDirect());
    table->Append();
    EXPECT_FALSE(table->CanAppendDirect());
    table->Cancel();
    table->AfterPost = [](platform::TDataSet&) {};
    EXPECT_FALSE(table->CanAppendDirect());
    table->AfterPost = nullptr;
    table->BeforePost = [](platform::TDataSet&) {};
    EXPECT_TRUE(table->CanAppendDirect());
    // A file that inserts at its current record places a record where the posted row stands.
    table->SetAppendMode(INSERTION);
    EXPECT_FALSE(table->CanAppendDirect());
    table->SetAppendMode(LIFO);
    EXPECT_TRUE(table->CanAppendDirect());
    table->EnableControls();
    EXPECT_THROW(table->AppendDirect(fieldsOf(*table), valuesOf(kCases[0])), platform::EDatabaseError);
    EXPECT_EQ(table->RecordCount(), 0);
}

// BeforePost runs for every record, and what it raises stops the record.
TEST_F(DirectAppendTest, ARecordRefusedBeforeItIsPostedIsNotAppended)
{
    auto table = make<TTzDbf>("casos.dbf");
    table->Open();
    int asked = 0;
    table->BeforePost = [&](platform::TDataSet&) {
        if (++asked == 2)
            throw std::runtime_error("refused");
    };
    const auto fields = fieldsOf(*table);
    table->DisableControls();
    table->AppendDirect(fields, valuesOf(kCases[0]));
    EXPECT_THROW(table->AppendDirect(fields, valuesOf(kCases[1])), std::runtime_error);
    table->AppendDirect(fields, valuesOf(kCases[2]));
    table->EnableControls();
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(table->RecordCount(), 2);
    table->First();
    EXPECT_EQ(table->FieldByName("NODO").AsInteger(), 9999);
    table->Next();
    EXPECT_EQ(table->FieldByName("NODO").AsInteger(), 0);
}

} // namespace

// A value a program writes into the record itself, of one of the kinds it may hold.
struct Written {
    enum Kind { Number, Boolean, Text, Cleared } kind;
    double number = 0;
    bool flag = false;
    std::string text;

    void into(TTzDataSet::TDirectRecord& record, std::size_t place) const
    {
        switch (kind) {
        case Number: record.Number(place, number); break;
        case Boolean: record.Boolean(place, flag); break;
        case Text: record.Text(place, text); break;
        case Cleared: record.Cleared(place); break;
        }
    }
    // The same value as the dataset's value of its type.
    TFieldValue value() const
    {
        switch (kind) {
        case Number: return number;
        case Boolean: return flag;
        case Text: return text;
        case Cleared: return std::monostate{};
        }
        return std::monostate{};
    }
};

Written number(double v) { return {Written::Number, v, false, {}}; }
Written flag(bool v) { return {Written::Boolean, 0, v, {}}; }
Written text(std::string v) { return {Written::Text, 0, false, std::move(v)}; }
const Written kCleared{Written::Cleared, 0, false, {}};

// Every kind of value written into every field: numbers at and past the widths of the fields, halves,
// negative zero, whole numbers beyond what a double holds exactly, values that are not numbers; a
// logical, a text, a cleared value. A date takes only numbers that are dates.
std::vector<std::vector<Written>> writtenRecords()
{
    const double kNaN = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Written> anyField = {number(0.0), number(-0.0), number(0.5), number(-0.5), number(2.5),
        number(-2.5), number(0.49999999999999994), number(9999), number(10000), number(-999), number(-1000),
        number(123456.12345), number(99.99), number(99.995), number(-9.99), number(-9.995), number(1e12),
        number(4611686018427387904.0), number(9.3e18), number(-9.3e18), number(kInf), number(-kInf), number(kNaN),
        flag(true), flag(false), text(""), text("A"), text("ABCDEF"), text("too long"), text("\xD1" "and\xFA"),
        text("12.5"), kCleared};
    const std::vector<Written> date = {number(0.0), number(1), number(45000), number(73050.5), flag(true),
        text("12"), kCleared};
    // The other fields of each record hold the values of a record the program means.
    const std::vector<Written> usual = {number(42), text("nombre"), number(1.5), number(-2.25), flag(true),
        number(45000)};
    std::vector<std::vector<Written>> records;
    for (std::size_t field = 0; field < kNames.size(); ++field)
        for (const Written& w : field == 5 ? date : anyField) {
            std::vector<Written> record = usual;
            record[field] = w;
            records.push_back(record);
        }
    return records;
}

// The values a record's writes stand for, as the fields' setters hand them to the dataset.
std::vector<TFieldValue> valuesOf(const std::vector<Written>& record)
{
    std::vector<TFieldValue> values;
    for (const Written& w : record)
        values.push_back(w.value());
    return values;
}

// Appends a record the one way or the other; the name of what refused it, if anything did.
template <class Append>
std::string refusalOf(const Append& append)
{
    try {
        append();
    } catch (const std::exception& e) {
        return typeid(e).name();
    }
    return {};
}

TEST_F(DirectAppendTest, ValuesWrittenIntoTheRecordAreStoredAsTheSameValuesGiven)
{
    for (bool blank : {false, true}) {
        SCOPED_TRACE(blank);
        for (int kind = 0; kind < 2; ++kind) {
            const std::string suffix = std::to_string(blank) + std::to_string(kind) + ".dbf";
            std::unique_ptr<TTzCDataSet> given = makeOfKind(kind, "dado" + suffix);
            std::unique_ptr<TTzCDataSet> written = makeOfKind(kind, "escrito" + suffix);
            const auto givenFields = openForAppends(*given);
            const auto writtenFields = openForAppends(*written);
            int appended = 0;
            for (const std::vector<Written>& record : writtenRecords()) {
                const std::vector<TFieldValue> values = valuesOf(record);
                const std::string byValues = refusalOf([&] { given->AppendDirect(givenFields, values, blank); });
                bool taken = false;
                const std::string byWriting = refusalOf([&] {
                    taken = written->AppendDirectIfAble(writtenFields, [&](TTzDataSet::TDirectRecord& r) {
                        for (std::size_t k = 0; k < record.size(); ++k)
                            record[k].into(r, k);
                    }, blank);
                });
                EXPECT_EQ(byWriting, byValues) << appended;
                EXPECT_TRUE(taken || !byWriting.empty());
                EXPECT_EQ(position(*written), position(*given));
                ++appended;
            }
            given->EnableControls();
            written->EnableControls();
            given->Close();
            written->Close();
            const std::vector<uint8_t> stored = storedWithoutDate("dado" + suffix);
            ASSERT_GT(stored.size(), std::size_t(appended) * 30);
            EXPECT_EQ(storedWithoutDate("escrito" + suffix), stored);
        }
    }
}

// A place written straight, by what it took of the record once for the fields' plan, when its way
// takes the value's kind, stores what the values given store; the plan's number stays the same for
// the same fields and moves once they are found again for a new opening.
TEST_F(DirectAppendTest, PlacesWrittenStraightAreStoredAsTheSameValuesGiven)
{
    using Way = TTzDataSet::TDirectWay;
    for (int kind = 0; kind < 2; ++kind) {
        const std::string suffix = std::to_string(kind) + ".dbf";
        std::unique_ptr<TTzCDataSet> given = makeOfKind(kind, "dado" + suffix);
        std::unique_ptr<TTzCDataSet> written = makeOfKind(kind, "recto" + suffix);
        std::vector<uint64_t> plans;
        int appended = 0;
        for (int opening = 0; opening < 2; ++opening) {
            const auto givenFields = openForAppends(*given);
            const auto writtenFields = openForAppends(*written);
            for (const std::vector<Written>& record : writtenRecords()) {
                const std::vector<TFieldValue> values = valuesOf(record);
                const std::string byValues = refusalOf([&] { given->AppendDirect(givenFields, values, true); });
                const std::string straight = refusalOf([&] {
                    written->AppendDirectIfAble(writtenFields, [&](TTzDataSet::TDirectRecord& r) {
                        if (plans.empty() || plans.back() != r.PlanNumber())
                            plans.push_back(r.PlanNumber());
                        for (std::size_t k = 0; k < record.size(); ++k) {
                            const Written& w = record[k];
                            const TTzDataSet::TDirectRecord::TStraight place = r.Straight(k);
                            if (w.kind == Written::Number && place.Way() == Way::Integer)
                                place.Integer(w.number);
                            else if (w.kind == Written::Number && place.Way() == Way::Real)
                                place.Real(w.number);
                            else if (w.kind == Written::Boolean && place.Way() == Way::Logical)
                                place.Logical(w.flag);
                            else
                                w.into(r, k);
                        }
                    }, true);
                });
                EXPECT_EQ(straight, byValues) << appended;
                ++appended;
            }
            given->EnableControls();
            written->EnableControls();
            given->Close();
            written->Close();
        }
        EXPECT_EQ(plans.size(), 2u);
        const std::vector<uint8_t> stored = storedWithoutDate("dado" + suffix);
        ASSERT_GT(stored.size(), std::size_t(appended) * 30);
        EXPECT_EQ(storedWithoutDate("recto" + suffix), stored);
    }
}

// Where the record cannot be appended directly now, nothing is: the values are not asked for, no
// change is announced and the dataset stays as it was.
TEST_F(DirectAppendTest, ARecordThatCannotBeAppendedDirectlyNowIsNotAppendedAtAll)
{
    auto table = make<TTzVFile>("casos.dbf");
    table->Open();
    int announced = 0;
    table->BeforePost = [&](platform::TDataSet&) { ++announced; };
    const auto fields = fieldsOf(*table);
    int asked = 0;
    auto write = [&](TTzDataSet::TDirectRecord& r) {
        ++asked;
        for (std::size_t k = 0; k < fields.size(); ++k)
            r.Cleared(k);
    };
    EXPECT_FALSE(table->AppendDirectIfAble(fields, write, true));
    table->DisableControls();
    table->AfterPost = [](platform::TDataSet&) {};
    EXPECT_FALSE(table->AppendDirectIfAble(fields, write, true));
    table->AfterPost = nullptr;
    EXPECT_TRUE(table->AppendDirectIfAble(fields, write, true));
    table->EnableControls();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(table->RecordCount(), 1);
}
