#include "engine/dataset/tests/dataset_fixture.h"

#include "engine/dataset/tz_dbf_dataset.h"
#include "engine/dataset/tz_vfile_dataset.h"
#include "engine/dbf/tz_navigate.h"
#include "engine/dbf/tz_record.h"
#include "engine/dbf/tz_workarea.h"
#include "engine/index/tz_index_open.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace tz;

// A run of records appended to a virtual file stores them as AppendDirectIfAble one record after
// another does, which is the oracle: the records in the file's order, the file written, where the
// dataset stands; BeforePost runs before the first record only.
namespace {

const std::vector<std::string> kFields = {"nombre, C, 6, 0", "nodo, N, 5, 0", "corx, N, 12, 5", "rele, L, 1, 0"};

struct Record {
    std::string nombre;
    double nodo;
    double corx;
    bool rele;
};

// Record k: names going down and up again, so that a sorted file places them all over.
Record recordNumber(int k)
{
    return {std::string(1, static_cast<char>('a' + (k * 7) % 26)) + std::to_string(k % 3), double(k), k * -1.000015,
            k % 2 == 0};
}

class AppendRunTest : public DataSetTest {
protected:
    void SetUp() override
    {
        DataSetTest::SetUp();
        IndexInit();
    }

    std::unique_ptr<TTzVFile> make(const std::string& file, LStatusType order)
    {
        auto table = std::make_unique<TTzVFile>();
        table->SetName(file.substr(0, file.find('.')));
        table->DbfFields = kFields;
        table->ShowProgress = false;
        table->SetDbfFileName(dir.file(file));
        table->PopulateFromDisk = true;
        table->SaveToDisk = true;
        table->SetAppendMode(order);
        table->BeforePost = [this](platform::TDataSet&) { ++beforePosts; };
        return table;
    }

    static std::vector<platform::TField*> fieldsOf(platform::TDataSet& table)
    {
        return {&table.FieldByName("NOMBRE"), &table.FieldByName("NODO"), &table.FieldByName("CORX"),
                &table.FieldByName("RELE")};
    }

    static std::function<void(TTzDataSet::TDirectRecord&)> writing(const Record& r)
    {
        return [r](TTzDataSet::TDirectRecord& record) {
            record.Text(0, r.nombre);
            record.Number(1, r.nodo);
            record.Number(2, r.corx);
            record.Boolean(3, r.rele);
        };
    }

    // Records 0..n-1 appended, in one run or one by one, while no view follows the table; where the
    // engine stands before a view follows it again.
    std::string append(TTzVFile& table, int n, bool inRun)
    {
        const auto fields = fieldsOf(table);
        table.DisableControls();
        {
            TTzDataSet::TAppendRun run(table);
            for (int k = 0; k < n; ++k) {
                const bool taken = inRun ? run.AppendIfAble(fields, writing(recordNumber(k)), true)
                                         : table.AppendDirectIfAble(fields, writing(recordNumber(k)), true);
                EXPECT_TRUE(taken);
            }
        }
        const std::string ends = engineEnds(table);
        table.EnableControls();
        return ends;
    }

    // Where the dataset stands and what its row shows.
    static std::string position(platform::TDataSet& table)
    {
        std::string text = std::to_string(table.RecNo()) + (table.Bof() ? " bof" : "") + (table.Eof() ? " eof" : "");
        text += " " + std::to_string(static_cast<int>(table.State()));
        for (platform::TField* field : fieldsOf(table))
            text += "|" + field->AsString();
        return text;
    }

    // The table's file, if any, with the date of its last update left out: the two ways may write
    // it on either side of midnight.
    std::vector<uint8_t> storedWithoutDate(const std::string& file) const
    {
        std::vector<uint8_t> bytes = bytesOf(file);
        if (bytes.size() >= 4)
            std::fill(bytes.begin() + 1, bytes.begin() + 4, 0);
        return bytes;
    }

    // Whether the engine stands at the start or the end of the table's records.
    static std::string engineEnds(TTzVFile& table)
    {
        Select(table.WorkAreaNo());
        return std::string(dBOF() ? "bof" : "") + (dEOF() ? " eof" : "");
    }

    static std::vector<std::string> records(platform::TDataSet& table)
    {
        std::vector<std::string> read;
        for (table.First(); !table.Eof(); table.Next())
            read.push_back(position(table));
        return read;
    }

    int beforePosts = 0;
};

TEST_F(AppendRunTest, StoresEveryCountOfRecordsInEveryOrderAsTheRecordsAppendedOneByOne)
{
    for (LStatusType order : {FIFO, LIFO, ASCENDING, DESCENDING}) {
        for (int n : {0, 1, 2, 300}) {
            for (int before : {0, 3}) {
                SCOPED_TRACE(std::to_string(order) + " " + std::to_string(n) + " after " + std::to_string(before));
                auto oneByOne = make("uno.dbf", order);
                auto inRun = make("run.dbf", order);
                oneByOne->Open();
                inRun->Open();
                // Records of their own first, or none: the run comes after others or begins the file.
                append(*oneByOne, before, false);
                append(*inRun, before, false);
                beforePosts = 0;
                const std::string endsOneByOne = append(*oneByOne, n, false);
                EXPECT_EQ(beforePosts, n);
                beforePosts = 0;
                EXPECT_EQ(append(*inRun, n, true), endsOneByOne);
                EXPECT_EQ(beforePosts, std::min(n, 1));
                EXPECT_EQ(position(*inRun), position(*oneByOne));
                EXPECT_EQ(inRun->RecCount(), n + before);
                EXPECT_EQ(records(*inRun), records(*oneByOne));
                oneByOne->Close();
                inRun->Close();
                EXPECT_EQ(storedWithoutDate("run.dbf"), storedWithoutDate("uno.dbf"));
                std::remove(dir.file("uno.dbf").c_str());
                std::remove(dir.file("run.dbf").c_str());
            }
        }
    }
}

// A sorted file whose key maker fails on a record stores the records before it and stands on the
// last of them, as appending them one by one leaves it, before a view follows it again and after;
// the failure is the key maker's.
TEST_F(AppendRunTest, ARecordThatCannotBeStoredLeavesTheRecordsBeforeItAndTheDatasetOnTheLast)
{
    std::vector<std::string> positions;
    for (bool inRun : {false, true}) {
        auto table = make(inRun ? "run.dbf" : "uno.dbf", ASCENDING);
        TTzVFile* own = table.get();
        table->KeyMakerAddress = [own] {
            return KeyMaker([own] {
                const std::string name = own->GetField("NOMBRE");
                if (name.starts_with("!"))
                    throw std::runtime_error("key");
                return name;
            });
        };
        table->Open();
        const auto fields = fieldsOf(*table);
        table->DisableControls();
        {
            TTzDataSet::TAppendRun run(*table);
            for (int k = 0; k < 12; ++k) {
                Record r = recordNumber(k);
                if (k == 9)
                    r.nombre = "!";
                const auto append = [&] {
                    return inRun ? run.AppendIfAble(fields, writing(r), true)
                                 : table->AppendDirectIfAble(fields, writing(r), true);
                };
                if (k == 9) {
                    EXPECT_THROW(append(), std::runtime_error);
                    break;
                }
                EXPECT_TRUE(append());
            }
        }
        positions.push_back(position(*table) + " of " + std::to_string(table->RecCount()));
        table->EnableControls();
        positions.back() += " then " + position(*table);
        table->Close();
    }
    EXPECT_EQ(positions[1], positions[0]);
}

// A virtual file with an index open keeps its keys in step with its records: the run leaves each
// record to AppendDirectIfAble, each announced.
TEST_F(AppendRunTest, AFileWithAnIndexOpenTakesEachRecordAlone)
{
    auto table = make("indexada.dbf", FIFO);
    table->Open();
    Select(table->WorkAreaNo());
    Index_On("NOMBRE", dir.file("indexada.ntx"));
    ASSERT_EQ(TzErrorCode, 0);
    append(*table, 20, true);
    EXPECT_EQ(beforePosts, 20);
    EXPECT_EQ(table->RecCount(), 20);
    table->Close();
}

// A table file announces each record of a run as it comes and stores them in the same bytes as
// records appended one by one; its fields are checked when the run first gives them, so that a field
// the table may not write refuses the run's first record, after its announcement, with nothing stored.
TEST_F(AppendRunTest, ATableFileTakesEachRecordAloneAndARefusedFieldStopsTheRunBeforeAnythingIsStored)
{
    for (bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "writable");
        std::vector<std::vector<uint8_t>> stored;
        for (bool inRun : {false, true}) {
            const std::string file = inRun ? "run.dbf" : "uno.dbf";
            TTzDbf table;
            table.SetName(file.substr(0, file.find('.')));
            table.DbfFields = kFields;
            table.ShowProgress = false;
            table.CreateIfNotFound = true;
            table.SetExclusive(true);
            table.SetDbfFileName(dir.file(file));
            table.BeforePost = [this](platform::TDataSet&) { ++beforePosts; };
            table.Open();
            table.FieldByName("RELE").SetReadOnly(readOnly);
            const auto fields = fieldsOf(table);
            beforePosts = 0;
            table.DisableControls();
            {
                TTzDataSet::TAppendRun run(table);
                for (int k = 0; k < 40; ++k) {
                    const auto append = [&] {
                        return inRun ? run.AppendIfAble(fields, writing(recordNumber(k)), true)
                                     : table.AppendDirectIfAble(fields, writing(recordNumber(k)), true);
                    };
                    if (readOnly) {
                        EXPECT_THROW(append(), platform::EDatabaseError);
                        break;
                    }
                    EXPECT_TRUE(append());
                }
            }
            table.EnableControls();
            EXPECT_EQ(beforePosts, readOnly ? 1 : 40);
            EXPECT_EQ(table.RecCount(), readOnly ? 0 : 40);
            table.Close();
            stored.push_back(storedWithoutDate(file));
        }
        EXPECT_EQ(stored[1], stored[0]);
        std::remove(dir.file("uno.dbf").c_str());
        std::remove(dir.file("run.dbf").c_str());
    }
}

} // namespace
