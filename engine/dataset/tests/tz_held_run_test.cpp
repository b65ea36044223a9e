#include "engine/dataset/tests/dataset_fixture.h"

#include "engine/dataset/tz_dbf_dataset.h"
#include "engine/dbf/tz_error.h"
#include "engine/dbf/tz_navigate.h"
#include "engine/dbf/tz_workarea.h"
#include "platform/core/file_io.h"
#include "platform/core/file_paths.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace tz;
using platform::TFieldValue;

// A run of records appended to a table file held alone is held and written at once when it ends;
// the oracle is the same records appended one by one (AppendDirectIfAble): the bytes of the file,
// the count, where the dataset and the engine stand, what the row shows before and after views
// follow the table again, and the records read back. A write that fails stores none of the run's
// records and tells the caller, and the table on disk stays whole.
namespace {

const std::vector<std::string> kFields = {"nodo, N, 4, 0", "nombre, C, 6, 0", "corx, N, 12, 5", "rele, L, 1, 0",
                                          "fecha, D, 8, 0"};
const std::vector<std::string> kNames = {"NODO", "NOMBRE", "CORX", "RELE", "FECHA"};

// Texts of both halves of the code page, one cut to the field, and an empty one.
const char* const kTexts[] = {"", "ab", "\xD1" "and\xFA\xE9", "\xC1rbol\xF1\xFC\xE1", "x y"};

// Record k: numbers with more decimals than their field keeps, too wide for it in every even
// record (which read back otherwise than given), texts, logicals and dates, each field cleared now
// and then; a cleared number is stored as blanks.
std::vector<TFieldValue> recordNumber(int k)
{
    auto unless = [](bool cleared, TFieldValue v) { return cleared ? TFieldValue(std::monostate{}) : v; };
    return {unless(k % 7 == 3, double(k % 2 == 0 ? 10000 + k : (k * 37) % 1999 - 999)), unless(k % 9 == 8, std::string(kTexts[k % 5])),
            unless(k % 5 == 4, k * -1.000015 - 0.0000031), unless(k % 11 == 5, k % 3 == 0), unless(k % 4 == 1, 45000.0 + k)};
}

std::function<void(TTzDataSet::TDirectRecord&)> writing(const std::vector<TFieldValue>& values)
{
    return [&values](TTzDataSet::TDirectRecord& record) {
        for (size_t k = 0; k < values.size(); ++k)
            record.Value(k, values[k]);
    };
}

// What the two ways leave behind: the dataset and the engine after the run, with views still away
// and once they follow again, the records read back and the file's bytes.
struct Outcome {
    std::string whileAway;
    std::string afterwards;
    std::vector<std::string> records;
    std::vector<uint8_t> bytes;
    int beforePosts = 0;

    bool operator==(const Outcome&) const = default;
};

class HeldRunTest : public DataSetTest {
protected:
    std::unique_ptr<TTzDbf> make(const std::string& file, TTzTableLanguage language)
    {
        auto table = std::make_unique<TTzDbf>();
        table->SetName(file.substr(0, file.find('.')));
        table->DbfFields = kFields;
        table->ShowProgress = false;
        table->TableLanguage = language;
        table->CreateIfNotFound = true;
        table->SetExclusive(true);
        table->SetDbfFileName(dir.file(file));
        table->BeforePost = [this](platform::TDataSet&) { ++beforePosts; };
        return table;
    }

    static std::vector<platform::TField*> fieldsOf(platform::TDataSet& table)
    {
        std::vector<platform::TField*> fields;
        for (const std::string& name : kNames)
            fields.push_back(&table.FieldByName(name));
        return fields;
    }

    // Records first..end-1 appended one by one, no view following the table.
    static void appendOneByOne(TTzDbf& table, int first, int end)
    {
        const auto fields = fieldsOf(table);
        for (int k = first; k < end; ++k) {
            const std::vector<TFieldValue> values = recordNumber(k);
            ASSERT_TRUE(table.AppendDirectIfAble(fields, writing(values), true));
        }
    }

    // Records first..end-1 given to a run, which the run holds.
    static void give(TTzDataSet::TAppendRun& run, TTzDbf& table, int first, int end)
    {
        const auto fields = fieldsOf(table);
        for (int k = first; k < end; ++k) {
            const std::vector<TFieldValue> values = recordNumber(k);
            ASSERT_TRUE(run.AppendIfAble(fields, writing(values), true));
        }
    }

    // Where the dataset and the engine stand, and what the row shows, its real number to the bit.
    static std::string position(TTzDbf& table)
    {
        std::string text = std::to_string(table.RecNo()) + " of " + std::to_string(table.RecCount()) +
                           (table.Bof() ? " bof" : "") + (table.Eof() ? " eof" : "");
        text += " " + std::to_string(static_cast<int>(table.State()));
        for (platform::TField* field : fieldsOf(table))
            text += "|" + field->AsString();
        char corx[32];
        std::snprintf(corx, sizeof corx, "%a", table.FieldByName("CORX").AsFloat());
        text += "|" + std::string(corx);
        Select(table.WorkAreaNo());
        return text + " engine " + std::to_string(RecNo()) + (dBOF() ? " bof" : "") + (dEOF() ? " eof" : "");
    }

    static std::vector<std::string> records(TTzDbf& table)
    {
        std::vector<std::string> read;
        for (table.First(); !table.Eof(); table.Next())
            read.push_back(position(table));
        return read;
    }

    std::vector<uint8_t> storedWithoutDate(const std::string& file) const
    {
        std::vector<uint8_t> bytes = bytesOf(file);
        if (bytes.size() >= 4)
            std::fill(bytes.begin() + 1, bytes.begin() + 4, 0);
        return bytes;
    }

    // A table with `before` records of its own, then records before..before+n-1 appended by `append`
    // while no view follows it.
    Outcome fill(const std::string& file, TTzTableLanguage language, int before, int n,
                 const std::function<void(TTzDbf&, int, int)>& append)
    {
        auto table = make(file, language);
        table->Open();
        table->DisableControls();
        appendOneByOne(*table, 0, before);
        beforePosts = 0;
        append(*table, before, before + n);
        Outcome o;
        o.beforePosts = beforePosts;
        o.whileAway = position(*table);
        table->EnableControls();
        o.afterwards = position(*table);
        o.records = records(*table);
        table->Close();
        o.bytes = storedWithoutDate(file);
        return o;
    }

    // A table of `before` records, closed so that they are on the disk, opened again to take a run.
    std::unique_ptr<TTzDbf> openWithRecords(const std::string& file, int before)
    {
        auto table = make(file, tlOem);
        table->Open();
        table->DisableControls();
        appendOneByOne(*table, 0, before);
        table->Close();
        table->Open();
        table->DisableControls();
        return table;
    }

    // A disk that refuses every write to the file, as a full one does.
    platform::FaultPlan fullDiskFor(const std::string& file) const
    {
        platform::FaultPlan disk;
        disk.OnlyFilesContaining(platform::toNativePath(dir.file(file)));
        disk.FailFrom(1, ENOSPC, static_cast<unsigned>(platform::FileStep::Write));
        return disk;
    }

    // The table once closed and opened again: what an independent reader sees of it, and the records
    // the dataset reads back.
    void expectWholeWith(TTzDbf& table, const std::string& file, int count)
    {
        table.Close();
        const std::string seen = readWithPython(file, "cp850");
        size_t live = 0;
        for (size_t at = seen.find("\nR live "); at != std::string::npos; at = seen.find("\nR live ", at + 1))
            ++live;
        EXPECT_EQ(live, size_t(count));
        EXPECT_EQ(seen.find("R deleted"), std::string::npos);
        table.Open();
        EXPECT_EQ(table.RecCount(), count);
        EXPECT_EQ(records(table).size(), size_t(count));
        table.Close();
    }

    int beforePosts = 0;
};

struct RunCase {
    const char* name;
    TTzTableLanguage language;
    int before;
    int n;
    bool finished;
};

// Runs of one record, of two, of more than the file keeps in memory before writing, after records
// of the table's own or none, with texts converted to the OEM code page or kept, ended or dropped.
const RunCase kRunCases[] = {
    {"one record into an empty table", tlOem, 0, 1, true},
    {"two records after others", tlOem, 3, 2, true},
    {"many records after others", tlOem, 3, 5000, true},
    {"many records of ANSI texts", tlAnsi, 1, 5000, true},
    {"a run dropped before its end", tlOem, 2, 300, false},
    {"a run that gives nothing", tlOem, 2, 0, true},
};

TEST_F(HeldRunTest, ARunIsStoredAsTheRecordsAppendedOneByOne)
{
    for (const RunCase& c : kRunCases) {
        SCOPED_TRACE(c.name);
        const Outcome oneByOne = fill("uno.dbf", c.language, c.before, c.n,
                                      [](TTzDbf& table, int first, int end) { appendOneByOne(table, first, end); });
        const Outcome held = fill("run.dbf", c.language, c.before, c.n, [&](TTzDbf& table, int first, int end) {
            TTzDataSet::TAppendRun run(table);
            give(run, table, first, end);
            if (c.finished)
                run.Finish();
        });
        EXPECT_EQ(held, oneByOne);
        EXPECT_EQ(held.records.size(), size_t(c.before + c.n));
        std::remove(dir.file("uno.dbf").c_str());
        std::remove(dir.file("run.dbf").c_str());
    }
}

// Runs one after another on the same table, each ended or dropped, store what the records appended
// one by one store: a run takes nothing of what the one before it held, its blanks above all.
TEST_F(HeldRunTest, RunsOneAfterAnotherAreStoredAsTheRecordsAppendedOneByOne)
{
    const Outcome oneByOne = fill("uno.dbf", tlOem, 1, 600,
                                  [](TTzDbf& table, int first, int end) { appendOneByOne(table, first, end); });
    const Outcome held = fill("run.dbf", tlOem, 1, 600, [](TTzDbf& table, int first, int end) {
        for (int k = first; k < end; k += 150) {
            TTzDataSet::TAppendRun run(table);
            give(run, table, k, std::min(k + 150, end));
            if (k % 2 == 0)
                run.Finish();
        }
    });
    EXPECT_EQ(held, oneByOne);
}

// Nothing of the run reaches the file until it ends: a table read by another way in between holds
// the records before the run.
TEST_F(HeldRunTest, TheRecordsOfARunAreWrittenWhenItEnds)
{
    auto table = openWithRecords("run.dbf", 2);
    TTzDataSet::TAppendRun run(*table);
    give(run, *table, 2, 40);
    EXPECT_EQ(table->RecCount(), 2);
    run.Finish();
    EXPECT_EQ(table->RecCount(), 40);
    EXPECT_EQ(table->RecNo(), 40);
    table->EnableControls();
    expectWholeWith(*table, "run.dbf", 40);
}

// A full disk when the run ends: the error reaches the caller of Finish, the table counts the
// records it had, stands where it stood, and reads back whole; the disk freed, it takes records again.
TEST_F(HeldRunTest, AFailedWriteAtTheEndRaisesAndStoresNoneOfTheRun)
{
    auto table = openWithRecords("run.dbf", 3);
    const std::string before = position(*table);
    platform::FaultPlan disk = fullDiskFor("run.dbf");
    {
        platform::ScopedFileFaults faults(disk);
        TTzDataSet::TAppendRun run(*table);
        give(run, *table, 3, 5000);
        try {
            run.Finish();
            FAIL() << "the failed write went unreported";
        } catch (const ETzError& error) {
            EXPECT_EQ(error.code(), 101);
            EXPECT_EQ(error.file(), dir.file("run.dbf"));
        }
    }
    EXPECT_TRUE(disk.Struck());
    EXPECT_EQ(table->RecCount(), 3);
    EXPECT_EQ(position(*table), before);
    table->EnableControls();
    expectWholeWith(*table, "run.dbf", 3);
    table->Open();
    table->DisableControls();
    TTzDataSet::TAppendRun again(*table);
    give(again, *table, 3, 10);
    again.Finish();
    table->EnableControls();
    expectWholeWith(*table, "run.dbf", 10);
}

// A run dropped by a failure of its caller writes the records given before it; should that write
// fail as well, dropping raises nothing more, and the table counts none of them.
TEST_F(HeldRunTest, ARunDroppedByAFailureStoresTheRecordsBeforeItOrNone)
{
    for (bool diskFull : {false, true}) {
        SCOPED_TRACE(diskFull ? "full disk" : "disk with room");
        auto table = openWithRecords("run.dbf", 3);
        platform::FaultPlan disk = diskFull ? fullDiskFor("run.dbf") : platform::FaultPlan();
        {
            platform::ScopedFileFaults faults(disk);
            try {
                TTzDataSet::TAppendRun run(*table);
                give(run, *table, 3, 3000);
                throw std::runtime_error("the caller fails");
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "the caller fails");
            }
        }
        EXPECT_EQ(disk.Struck(), diskFull);
        const int count = diskFull ? 3 : 3000;
        EXPECT_EQ(table->RecCount(), count);
        table->EnableControls();
        expectWholeWith(*table, "run.dbf", count);
        std::remove(dir.file("run.dbf").c_str());
    }
}

} // namespace
