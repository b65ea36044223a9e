/*
 * Checks a dataset whose records are kept in memory, and its traffic with a DBF file.
 * PopulateFromDisk makes Open load the file, and SaveToDisk makes Commit and Close write changed
 * records back; with neither set, the rows stay in memory. Results are read through the fields, as
 * stored text through GetField, or from the saved bytes, which a Python reader or plain code in
 * the tests decodes. A save builds a new table under the name with .$$$ added and then renames it
 * over the old one, and the failure tests strike the steps of that path. TzHalting, the halt
 * handler and the message pump belong to the whole program, so the tests that set them clear them
 * again.
 */
#include "engine/dataset/tests/dataset_fixture.h"

#include "engine/dataset/tz_date_field.h"
#include "engine/dataset/tz_dbf_dataset.h"
#include "engine/dataset/tz_vfile_dataset.h"
#include "engine/dbf/tz_files.h"
#include "engine/dbf/tz_lock.h"
#include "engine/dbf/tz_record.h"

#include "platform/core/code_page.h"
#include "platform/core/file_io.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <set>
#include <stdexcept>

using namespace tz;
using platform::TDataSetState;

namespace {

// With the deletion mark these fields make a record of 1 + 4 + 12 + 8 + 8 + 1 = 34 bytes. The
// largest bar that fits is 9999.
const std::vector<std::string> kLoadFields = {"barr, N, 4, 0", "carg, N, 12, 6", "nombre, C, 8, 0", "fecha, D, 8, 0",
                                              "rele, L, 1, 0"};
// Those fields as the independent reader lists them.
const std::string kBarcarFields = "F BARR N 4 0\nF CARG N 12 6\nF NOMBRE C 8 0\nF FECHA D 8 0\nF RELE L 1 0\n";

class VFileDataSetTest : public DataSetTest {
protected:
    // Whatever its name, the dataset points to the same barcar.dbf of the test's directory. That
    // is how one dataset writes a table and another then loads it.
    std::unique_ptr<TTzVFile> make(const std::string& name = "BarCar")
    {
        auto file = std::make_unique<TTzVFile>();
        file->SetName(name);
        file->DbfFields = kLoadFields;
        file->ShowProgress = false;
        file->TableLanguage = tlAnsi;
        file->SetDbfFileName(dir.file("barcar.dbf"));
        return file;
    }
    // FECHA and RELE are left unset, which the Python reader lists as None and False in the
    // expected lines.
    static void add(TTzVFile& file, int64_t bar, double load, const std::string& name = "")
    {
        file.Append();
        file.FieldByName("BARR").SetAsInteger(bar);
        file.FieldByName("CARG").SetAsFloat(load);
        file.FieldByName("NOMBRE").SetAsString(name);
        file.Post();
    }
    // Moves the dataset: it is left at its end, on the last row shown. A test that needs another
    // row has to go there afterwards.
    static std::vector<int64_t> bars(TTzVFile& file)
    {
        std::vector<int64_t> result;
        for (file.First(); !file.Eof(); file.Next())
            result.push_back(file.FieldByName("BARR").AsInteger());
        return result;
    }
    // A table with the load fields and the given bars, written by the engine.
    void writeTable(const std::vector<std::pair<int64_t, bool>>& rows)
    {
        auto file = make();
        file->SaveToDisk = true;
        file->Open();
        for (auto [bar, deleted] : rows) {
            // Bar 3 gets the load 1.5 and the name "B3"; the expected lines of the tests that use
            // this table rest on these rules.
            add(*file, bar, bar * 0.5, "B" + std::to_string(bar));
            // The row just posted is the current one, so this marks that very record. Deleted
            // records are shown here, so the marked record goes into the saved file as well.
            if (deleted)
                file->Delete();
        }
        file->Close();
    }
};

TEST_F(VFileDataSetTest, FieldsFollowTheirDefinitionsWithTypedAccess)
{
    auto file = make();
    file->Open();
    ASSERT_EQ(file->FieldCount(), 5);
    EXPECT_EQ(file->FieldByName("BARR").DataType(), platform::TFieldType::ftInteger);
    EXPECT_EQ(file->FieldByName("CARG").DataType(), platform::TFieldType::ftFloat);
    // The precision of the float field is the whole width of the column, 12, and not its 6
    // decimals.
    EXPECT_EQ(static_cast<platform::TFloatField&>(file->FieldByName("CARG")).Precision(), 12);
    EXPECT_EQ(file->FieldByName("NOMBRE").Size(), 8);
    EXPECT_NE(dynamic_cast<TTzDateField*>(&file->FieldByName("FECHA")), nullptr);
    EXPECT_EQ(file->FieldByName("RELE").DataType(), platform::TFieldType::ftBoolean);

    file->Append();
    file->FieldByName("BARR").SetAsInteger(12);
    file->FieldByName("CARG").SetAsFloat(3.14159);
    file->FieldByName("NOMBRE").SetAsString("viga");
    file->FieldByName("FECHA").SetAsString("24/12/2021");
    file->FieldByName("RELE").SetAsBoolean(true);
    file->Post();
    EXPECT_EQ(file->FieldByName("BARR").AsInteger(), 12);
    // A value reads back rounded to the field's decimals.
    EXPECT_DOUBLE_EQ(file->FieldByName("CARG").AsFloat(), 3.14159);
    EXPECT_EQ(file->FieldByName("NOMBRE").AsString(), "viga");
    EXPECT_EQ(file->FieldByName("FECHA").AsDateTime(), platform::EncodeDate(2021, 12, 24));
    EXPECT_EQ(file->FieldByName("FECHA").Text(), "24/12/2021");
    EXPECT_TRUE(file->FieldByName("RELE").AsBoolean());
    // GetField gives the stored text in its full width: names padded on the right to 8, numbers
    // right-aligned. 3.14159 with 6 decimals is "3.141590", 8 characters, with four blanks in
    // front to make 12.
    EXPECT_EQ(file->GetField("NOMBRE"), "viga    ");
    EXPECT_EQ(file->GetField("BARR"), "  12");
    EXPECT_EQ(file->GetField("CARG"), "    3.141590");
}

TEST_F(VFileDataSetTest, NumbersReadBackRoundedToTheirDecimals)
{
    auto file = std::make_unique<TTzVFile>();
    file->SetName("R");
    file->DbfFields = {"valor, N, 10, 2", "entero, N, 18, 0"};
    file->SetDbfFileName(dir.file("r.dbf"));
    file->Open();
    file->Append();
    file->FieldByName("VALOR").SetAsFloat(2.71828);
    // Eighteen digits are more than a double holds. Near this size doubles are 16 apart, so a
    // value passed through one would come back as 123456789012345680.
    file->FieldByName("ENTERO").SetAsInteger(123456789012345678);
    file->Post();
    EXPECT_DOUBLE_EQ(file->FieldByName("VALOR").AsFloat(), 2.72);
    EXPECT_EQ(file->FieldByName("ENTERO").AsInteger(), 123456789012345678);
}

TEST_F(VFileDataSetTest, DatesBlankAndNull)
{
    auto file = make();
    file->Open();
    file->Append();
    // The blank date mask counts as no date, and GetField gives the same ten-character mask for a
    // null date.
    file->FieldByName("FECHA").SetAsString("  /  /    ");
    EXPECT_TRUE(file->FieldByName("FECHA").IsNull());
    file->Post();
    EXPECT_TRUE(file->FieldByName("FECHA").IsNull());
    EXPECT_EQ(file->GetField("FECHA"), "  /  /    ");
    file->Edit();
    // A date with no such day is refused while the text is being set. The row is still in edit
    // after the exception, so the edit has to be cancelled.
    EXPECT_THROW(file->FieldByName("FECHA").SetAsString("31/02/2021"), platform::EConvertError);
    file->Cancel();
}

TEST_F(VFileDataSetTest, NavigationBookmarksAndCounts)
{
    auto file = make();
    file->Open();
    for (int64_t bar = 1; bar <= 5; ++bar)
        add(*file, bar, 1.0);
    EXPECT_EQ(file->RecordCount(), 5);
    file->First();
    EXPECT_TRUE(file->Bof());
    EXPECT_EQ(file->FieldByName("BARR").AsInteger(), 1);
    file->Next();
    file->Next();
    EXPECT_EQ(file->RecNo(), 3);
    const platform::TBookmark third = file->GetBookmark();
    file->Last();
    EXPECT_TRUE(file->Eof());
    EXPECT_EQ(file->FieldByName("BARR").AsInteger(), 5);
    const platform::TBookmark fifth = file->GetBookmark();
    file->Prior();
    EXPECT_EQ(file->FieldByName("BARR").AsInteger(), 4);
    file->GotoBookmark(third);
    EXPECT_EQ(file->FieldByName("BARR").AsInteger(), 3);
    // Bookmarks compare by their place in the file: -1 when the first lies before the second, 1
    // when it lies after, and 0 for two taken on the same row.
    EXPECT_EQ(file->CompareBookmarks(third, fifth), -1);
    EXPECT_EQ(file->CompareBookmarks(fifth, third), 1);
    EXPECT_EQ(file->CompareBookmarks(third, file->GetBookmark()), 0);
    EXPECT_TRUE(file->BookmarkValid(third));
    file->SetRecNo(2);
    EXPECT_EQ(file->FieldByName("BARR").AsInteger(), 2);
    EXPECT_EQ(bars(*file), (std::vector<int64_t>{1, 2, 3, 4, 5}));
    // The engine's current record follows the row the user sees.
    file->MoveBy(-2);
    EXPECT_EQ(file->GetField("BARR"), "   3");
}

TEST_F(VFileDataSetTest, EditsPostAndDeleteWithEventsInOrder)
{
    auto file = make();
    std::vector<std::string> events;
    auto note = [&](const char* name) { return [&events, name](platform::TDataSet&) { events.push_back(name); }; };
    file->BeforeInsert = note("BeforeInsert");
    file->AfterInsert = note("AfterInsert");
    file->BeforeEdit = note("BeforeEdit");
    file->AfterEdit = note("AfterEdit");
    file->BeforePost = note("BeforePost");
    file->AfterPost = note("AfterPost");
    file->BeforeDelete = note("BeforeDelete");
    file->AfterDelete = note("AfterDelete");
    file->Open();
    add(*file, 1, 1.0);
    add(*file, 2, 2.0);
    file->First();
    file->Edit();
    file->FieldByName("CARG").SetAsFloat(9.5);
    file->Post();
    file->Delete();
    // Append raises the insert events and Post raises its own pair both after an insert and after
    // an edit, so two added rows, one edit and one deletion make 14 events.
    EXPECT_EQ(events, (std::vector<std::string>{"BeforeInsert", "AfterInsert", "BeforePost", "AfterPost",
                                                "BeforeInsert", "AfterInsert", "BeforePost", "AfterPost",
                                                "BeforeEdit", "AfterEdit", "BeforePost", "AfterPost",
                                                "BeforeDelete", "AfterDelete"}));
    EXPECT_TRUE(file->Modified());
    // A deleted record stays, marked, while deleted records are shown.
    file->First();
    EXPECT_EQ(file->FieldByName("CARG").AsFloat(), 9.5);
    EXPECT_EQ(file->RecordCount(), 2);
    file->Close();
    file->HideDeletedRecs = true;
}

TEST_F(VFileDataSetTest, HiddenDeletedRecordsAreNotShown)
{
    auto file = make();
    file->HideDeletedRecs = true;
    file->Open();
    add(*file, 1, 1.0);
    add(*file, 2, 2.0);
    file->First();
    file->Delete();
    EXPECT_EQ(bars(*file), (std::vector<int64_t>{2}));
    // The count takes in the deleted record although the walk skips it. A deleted record that was
    // hidden while the file was loaded is not counted, as a later test shows.
    EXPECT_EQ(file->RecordCount(), 2);
    file->First();
    file->Delete();
    file->First();
    // Both records are still in the file, but with none of them shown the dataset is empty and at
    // its end.
    EXPECT_TRUE(file->IsEmpty());
    EXPECT_TRUE(file->Eof());
}

TEST_F(VFileDataSetTest, PostOutsideEditingDoesNothing)
{
    auto file = make();
    file->Open();
    add(*file, 1, 1.0);
    EXPECT_NO_THROW(file->Post());
    EXPECT_EQ(file->State(), TDataSetState::dsBrowse);
}

TEST_F(VFileDataSetTest, CalculatedFieldsFollowTheRow)
{
    auto file = make();
    auto& twice = file->AddField<platform::TFloatField>("DOBLE", platform::TFieldKind::fkCalculated);
    // Once a field has been added by hand, the data fields the calculation needs are added by hand
    // too. The casts to void give both branches one type, since the two calls return references to
    // different field classes.
    for (const char* name : {"BARR", "CARG"})
        name[0] == 'B' ? static_cast<void>(file->AddField<platform::TIntegerField>(name))
                       : static_cast<void>(file->AddField<platform::TFloatField>(name));
    file->OnCalcFields = [](platform::TDataSet& data) {
        data.FieldByName("DOBLE").SetAsFloat(data.FieldByName("CARG").AsFloat() * 2);
    };
    file->Open();
    file->Append();
    file->FieldByName("BARR").SetAsInteger(1);
    file->FieldByName("CARG").SetAsFloat(1.25);
    // The calculated value follows the field at once, before the row is posted: 1.25 * 2 is 2.5.
    EXPECT_DOUBLE_EQ(twice.AsFloat(), 2.5);
    file->Post();
    file->Append();
    file->FieldByName("CARG").SetAsFloat(4);
    file->Post();
    file->First();
    EXPECT_DOUBLE_EQ(twice.AsFloat(), 2.5);
    // Moving to the second row calculates again from that row's load: 4 * 2 is 8.
    file->Next();
    EXPECT_DOUBLE_EQ(twice.AsFloat(), 8.0);
}

TEST_F(VFileDataSetTest, OpeningNeedsAFileNameAndFieldLines)
{
    TTzVFile file;
    file.SetName("Vacio");
    file.DbfFields = kLoadFields;
    try {
        file.Open();
        FAIL() << "opened without a file name";
    } catch (const ETzError& error) {
        // The code tells this error from the others, and the message names the dataset by the name
        // it was given.
        EXPECT_EQ(error.code(), 1103);
        EXPECT_NE(std::string(error.what()).find("DBF file name has not been specified for Vacio"), std::string::npos);
    }
    EXPECT_FALSE(file.Active());

    file.SetDbfFileName(dir.file("v.dbf"));
    // Without commas the line cannot be taken apart into name, type, length and decimals. The next
    // list can be, but asks for a length of 0, which has an error code of its own.
    file.DbfFields = {"barr N 4 0"};
    EXPECT_ANY_THROW(file.Open());
    EXPECT_FALSE(file.Active());
    file.DbfFields = {"barr, N, 0, 0"};
    try {
        file.Open();
        FAIL() << "opened with a field of length 0";
    } catch (const ETzError& error) {
        EXPECT_EQ(error.code(), 211);
    }
    EXPECT_FALSE(file.Active());
    EXPECT_EQ(CurrentWorkArea(), nullptr) << "a failed open leaves no work area behind";
}

TEST_F(VFileDataSetTest, TwoFilesOpenedInARowGetDistinctAliases)
{
    auto first = make("A");
    auto second = make("B");
    first->Open();
    second->Open();
    // AliasName answers for the current work area, so each file's area has to be selected before
    // its alias is asked for.
    Select(first->WorkAreaNo());
    const std::string alias = AliasName();
    Select(second->WorkAreaNo());
    EXPECT_NE(alias, AliasName());
    EXPECT_EQ(alias.front(), '*');
}

TEST_F(VFileDataSetTest, ManyFilesOpenedAtOnceEachGetTheirOwnAlias)
{
    std::vector<std::unique_ptr<TTzVFile>> files;
    std::set<std::string> aliases;
    for (int i = 0; i < 20; ++i) {
        files.push_back(make("F" + std::to_string(i)));
        files.back()->Open();
        ASSERT_TRUE(files.back()->Active()) << i;
        Select(files.back()->WorkAreaNo());
        aliases.insert(AliasName());
    }
    // A set keeps equal aliases once, so 20 entries for 20 open files mean that no two share one.
    EXPECT_EQ(aliases.size(), files.size());
}

TEST_F(VFileDataSetTest, ACommitWritesEveryRecordAndLeavesTheCurrentRowAsItWas)
{
    auto file = make();
    file->SaveToDisk = true;
    file->Open();
    for (int64_t bar : {7, 8, 9})
        add(*file, bar, bar * 0.25, "B" + std::to_string(bar));
    file->First();
    file->Next();
    // A commit goes through all the records to write them, and has to return to the row it started
    // from: record 2, with its field values in place.
    file->Commit();
    EXPECT_FALSE(file->Modified());
    EXPECT_EQ(file->RecNo(), 2);
    EXPECT_EQ(file->FieldByName("BARR").AsInteger(), 8);
    EXPECT_EQ(file->FieldByName("NOMBRE").AsString(), "B8");
    EXPECT_EQ(readWithPython("barcar.dbf"), kBarcarFields +
                                           "R live 7|1.75|'B7'|None|False\n"
                                           "R live 8|2.0|'B8'|None|False\n"
                                           "R live 9|2.25|'B9'|None|False\n");
    // A change made after the commit is saved by Close, so the file now has -1.5 where the commit
    // had written 2.0.
    file->Edit();
    file->FieldByName("CARG").SetAsFloat(-1.5);
    file->Post();
    file->Close();
    EXPECT_EQ(readWithPython("barcar.dbf"), kBarcarFields +
                                           "R live 7|1.75|'B7'|None|False\n"
                                           "R live 8|-1.5|'B8'|None|False\n"
                                           "R live 9|2.25|'B9'|None|False\n");
}

TEST_F(VFileDataSetTest, AnAscendingKeyOfRightAlignedBarNumbers)
{
    auto file = make();
    file->SetAppendMode(ASCENDING);
    // The function is called to get the key maker, which in turn gives the key text of the current
    // record. Both hold the file by reference, so the file has to outlive them.
    file->KeyMakerAddress = [&file]() -> KeyMaker { return [&file] { return file->GetField("BARR"); }; };
    file->Open();
    for (int64_t bar : {12, 3, 100, 7, 3})
        add(*file, bar, 1.0);
    // Keys compare as text. The right-aligned numbers give "   3", "  12" and " 100", and since a
    // blank sorts before a digit, the order of the texts is that of the numbers. Equal bars are
    // both kept.
    EXPECT_EQ(bars(*file), (std::vector<int64_t>{3, 3, 7, 12, 100}));
    // A new mode sorts the records already there.
    file->SetAppendMode(DESCENDING);
    EXPECT_EQ(bars(*file), (std::vector<int64_t>{100, 12, 7, 3, 3}));
    // Going back to FIFO leaves the records in the order they now have, and the next one is added
    // at the end.
    file->SetAppendMode(FIFO);
    add(*file, 50, 1.0);
    EXPECT_EQ(bars(*file), (std::vector<int64_t>{100, 12, 7, 3, 3, 50}));
}

TEST_F(VFileDataSetTest, WithoutAKeyMakerTheFirstFieldsTextOrders)
{
    auto file = std::make_unique<TTzVFile>();
    file->SetName("Nombres");
    file->DbfFields = {"nombre, C, 6, 0", "valor, N, 4, 0"};
    file->SetDbfFileName(dir.file("nombres.dbf"));
    file->SetAppendMode(ASCENDING);
    file->Open();
    for (const char* name : {"pilar", "arco", "viga"}) {
        file->Append();
        file->FieldByName("NOMBRE").SetAsString(name);
        file->Post();
    }
    std::vector<std::string> names;
    for (file->First(); !file->Eof(); file->Next())
        names.push_back(file->FieldByName("NOMBRE").AsString());
    EXPECT_EQ(names, (std::vector<std::string>{"arco", "pilar", "viga"}));
}

// First stands on the first record the filter shows and Prior finds none before it, under a grid
// that buffers more rows than the filter shows, and with the records before it deleted or not.
TEST_F(VFileDataSetTest, FirstOnAFilterStandsOnItsFirstRecordWithNoneBefore)
{
    auto file = make();
    file->Open();
    // Bars 5, 7 and 9 get the load 2.0 and the other six 1.0. A filter on loads above 1.5 thus
    // shows three rows, fewer than the five the grid buffers, with four records in front of the
    // first.
    for (int64_t bar = 1; bar <= 9; ++bar)
        add(*file, bar, bar > 4 && bar % 2 ? 2.0 : 1.0);
    file->Go(2);
    file->Delete();
    platform::TDataSource grid;
    grid.SetDataSet(file.get());
    grid.SetBufferCount(5);
    for (bool hide : {false, true}) {
        file->HideDeletedRecs = hide;
        // Both filters let the same rows through, as .OR. .F. changes no result. They reach that
        // result through different expressions, and the checks have to hold for either.
        for (const char* filter : {"CARG > 1.5", "(CARG > 1.5) .OR. .F."}) {
            file->SetFilterTo(filter);
            file->First();
            EXPECT_EQ(file->FieldByName("BARR").AsInteger(), 5) << filter;
            EXPECT_TRUE(file->Bof()) << filter;
            file->Prior();
            EXPECT_EQ(file->FieldByName("BARR").AsInteger(), 5) << filter;
            std::vector<int64_t> shown;
            for (; !file->Eof(); file->Next())
                shown.push_back(file->FieldByName("BARR").AsInteger());
            EXPECT_EQ(shown, (std::vector<int64_t>{5, 7, 9})) << filter;
            file->Last();
            // Only two shown rows lie before the last one, so a move of five stops at the first
            // and reports the beginning.
            file->MoveBy(-5);
            EXPECT_TRUE(file->Bof()) << filter;
            EXPECT_EQ(file->FieldByName("BARR").AsInteger(), 5) << filter;
        }
        // Record 2 is the deleted one. It passes this filter, so it appears or not by the hiding
        // alone.
        file->SetFilterTo("BARR < 4");
        EXPECT_EQ(bars(*file), hide ? (std::vector<int64_t>{1, 3}) : (std::vector<int64_t>{1, 2, 3}));
    }
    grid.SetDataSet(nullptr);
}

TEST_F(VFileDataSetTest, FilterGoAndLocate)
{
    auto file = make();
    file->Open();
    // Loads and names by record: 1 x, 2 x, 1 y, 2 x, 1 x, 2 y. The searches below rest on this:
    // load 1 with name y is found at record 3 and nowhere else, load 2 with y only at record 6.
    for (int64_t bar = 1; bar <= 6; ++bar)
        add(*file, bar, bar % 2 ? 1.0 : 2.0, bar % 3 ? "x" : "y");
    file->SetFilterTo("CARG > 1.5");
    file->First();
    EXPECT_EQ(bars(*file), (std::vector<int64_t>{2, 4, 6}));
    // Both counts are of the records in the file. The filter, which shows three of the six, does
    // not change them.
    EXPECT_EQ(file->RecCount(), 6);
    EXPECT_EQ(file->RecordCount(), 6);
    file->SetFilterTo("");
    EXPECT_EQ(bars(*file).size(), 6u);
    file->Go(4);
    EXPECT_EQ(file->FieldByName("BARR").AsInteger(), 4);
    // Every field asked for must hold its value.
    const platform::TLocateOptions partial{false, true};
    EXPECT_TRUE(file->Locate("CARG;NOMBRE", {1.0, std::string("y")}, partial));
    EXPECT_EQ(file->FieldByName("BARR").AsInteger(), 3);
    EXPECT_FALSE(file->Locate("CARG;NOMBRE", {2.0, std::string("z")}, partial));
    EXPECT_TRUE(file->Locate("BARR", {int64_t(5)}, {}));
    EXPECT_EQ(file->FieldByName("CARG").AsFloat(), 1.0);
    // Without a partial key the whole text must match, whatever blanks pad the field.
    EXPECT_TRUE(file->Locate("NOMBRE;CARG", {std::string("y"), 2.0}, {}));
    EXPECT_EQ(file->FieldByName("BARR").AsInteger(), 6);
    // With record 6 renamed to "yy", no row has the load 2.0 and the whole name "y". The partial
    // search still finds it, because "yy" begins with "y".
    file->Edit();
    file->FieldByName("NOMBRE").SetAsString("yy");
    file->Post();
    EXPECT_FALSE(file->Locate("NOMBRE;CARG", {std::string("y"), 2.0}, {}));
    EXPECT_TRUE(file->Locate("NOMBRE;CARG", {std::string("y"), 2.0}, partial));
}

TEST_F(VFileDataSetTest, GetFieldOfAMissingFieldIsAnError)
{
    auto file = make();
    file->Open();
    add(*file, 1, 1.0);
    EXPECT_EQ(errorOf([&] { EXPECT_EQ(file->GetField("BARR_ES_LARGO"), ""); }), 220);
    // The message gives the name as it was looked up, cut to ten characters: BARR_ES_LARGO becomes
    // BARR_ES_LA.
    EXPECT_EQ(TzErrorMsg, "Field 'BARR_ES_LA' not in '" + AreaFileName() + "' [GetField]");
}

TEST_F(VFileDataSetTest, GetFieldCutsNamesToTenCharacters)
{
    auto file = std::make_unique<TTzVFile>();
    file->SetName("Largo");
    file->DbfFields = {"nombrelarg, C, 4, 0"};
    file->SetDbfFileName(dir.file("largo.dbf"));
    file->Open();
    file->Append();
    file->FieldByName("NOMBRELARG").SetAsString("abcd");
    file->Post();
    // The first ten characters, "nombrelarg", decide, and the name may be written in lower case.
    EXPECT_EQ(file->GetField("nombrelargo12"), "abcd");
}

TEST_F(VFileDataSetTest, AMoveWhileControlsAreDisabledShowsWhenTheyAreEnabled)
{
    auto file = make();
    file->Open();
    for (int64_t bar = 1; bar <= 4; ++bar)
        add(*file, bar, 1.0);
    file->First();
    file->DisableControls();
    // The move is made while the controls are disabled. Once they are enabled, the row and the
    // engine's record have to agree again, so that Next goes on from record 3.
    file->Go(3);
    file->EnableControls();
    EXPECT_EQ(file->FieldByName("BARR").AsInteger(), 3);
    file->Next();
    EXPECT_EQ(file->FieldByName("BARR").AsInteger(), 4);
}

TEST_F(VFileDataSetTest, DirectOpenCloseNeedsAnActiveDataSet)
{
    auto file = make();
    EXPECT_THROW(file->DirectOpenClose(true), ETzError);
    file->Open();
    EXPECT_NO_THROW(file->DirectOpenClose(true));
    EXPECT_TRUE(file->Active());
}

TEST_F(VFileDataSetTest, AnOemTableIsReadAndWrittenInItsCodePage)
{
    auto file = make();
    file->TableLanguage = tlOem;
    file->SaveToDisk = true;
    file->Open();
    // The literal is in two parts because a hex escape takes in every hex digit after it, and the
    // "a" of "al" would be one. The letter is 0xF1 in CP1252.
    add(*file, 1, 1.0, "Se\xF1" "al");
    file->Close();
    // The reader decodes the file as CP850 and prints UTF-8, so the CP1252 text is converted
    // before it is looked for. Finding it shows that the letter was stored in the OEM code page.
    EXPECT_NE(readWithPython("barcar.dbf", "cp850").find(platform::ansiToUtf8("'Se\xF1" "al'")), std::string::npos);
    file->PopulateFromDisk = true;
    file->Open();
    file->First();
    EXPECT_EQ(file->FieldByName("NOMBRE").AsString(), "Se\xF1" "al");
}

TEST_F(VFileDataSetTest, PopulateAndSaveAsAnIndependentReaderSeesThem)
{
    writeTable({{1, false}, {2, true}, {3, false}});
    // The reader lists the live records first and the deleted ones after them, so record 2 comes
    // last although it is the second in the file.
    EXPECT_EQ(readWithPython("barcar.dbf"), kBarcarFields +
                                           "R live 1|0.5|'B1'|None|False\n"
                                           "R live 3|1.5|'B3'|None|False\n"
                                           "R deleted 2|1.0|'B2'|None|False\n");
    auto file = make();
    file->PopulateFromDisk = true;
    file->SaveToDisk = true;
    file->Open();
    EXPECT_EQ(bars(*file), (std::vector<int64_t>{1, 2, 3}));
    // Loading is no change of its own: the file counts as modified only after a row has been
    // changed.
    EXPECT_FALSE(file->Modified());
    file->Last();
    file->Edit();
    file->FieldByName("CARG").SetAsFloat(-7.25);
    file->Post();
    file->Close();
    EXPECT_EQ(readWithPython("barcar.dbf"), kBarcarFields +
                                           "R live 1|0.5|'B1'|None|False\n"
                                           "R live 3|-7.25|'B3'|None|False\n"
                                           "R deleted 2|1.0|'B2'|None|False\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("barcar.dbf.$$$")));
}

TEST_F(VFileDataSetTest, ATableOfSeveralReadBlocksIsLoadedWholeInItsOrder)
{
    // About two megabytes of records: the load reads them a block at a time, and every record,
    // on either side of a block's end, comes in its place with its fields, the deleted ones left
    // out when they are hidden.
    // A sorted file takes them in the order of its keys.
    std::vector<std::pair<int64_t, bool>> rows;
    // 65000 records of 34 bytes are 2.2 million bytes. The remainder by 9973 keeps the bars within
    // four digits and repeats them, and each 997th record, beginning with the first, is marked
    // deleted, 66 in all.
    for (int k = 0; k < 65000; ++k)
        rows.emplace_back(k % 9973, k % 997 == 0);
    writeTable(rows);
    for (const auto [hide, sorted] : {std::pair{false, false}, std::pair{true, false}, std::pair{true, true}}) {
        SCOPED_TRACE(std::string(hide ? "deleted hidden" : "deleted shown") + (sorted ? ", sorted" : ""));
        auto file = make();
        file->PopulateFromDisk = true;
        file->HideDeletedRecs = hide;
        if (sorted) {
            file->SetAppendMode(ASCENDING);
            file->KeyMakerAddress = [&file]() -> KeyMaker { return [&file] { return file->GetField("BARR"); }; };
        }
        file->Open();
        // Hidden, the deleted records are missing from the sequence of bars.
        std::vector<int64_t> expected;
        for (auto [bar, deleted] : rows)
            if (!(hide && deleted))
                expected.push_back(bar);
        // Records with the same bar have the same name and load too, so the order among equal keys
        // cannot show and need not be stable here.
        if (sorted)
            std::sort(expected.begin(), expected.end());
        // Deleted records that are hidden at the time of loading are not taken into the file at
        // all, so the count is lower as well.
        ASSERT_EQ(file->RecordCount(), static_cast<int>(expected.size()));
        std::size_t i = 0;
        for (file->First(); !file->Eof() && i < expected.size(); file->Next(), ++i) {
            const int64_t bar = expected[i];
            ASSERT_EQ(file->FieldByName("BARR").AsInteger(), bar) << "record " << i + 1;
            ASSERT_EQ(file->FieldByName("NOMBRE").AsString(), "B" + std::to_string(bar)) << "record " << i + 1;
            ASSERT_EQ(file->FieldByName("CARG").AsFloat(), bar * 0.5) << "record " << i + 1;
        }
        // The loop stops at the shorter of the two sequences; this check catches a walk that ended
        // too soon.
        EXPECT_EQ(i, expected.size());
    }
}

// Record k of a table of every kind of field text, as its bytes: numbers plain, negative, in
// exponent form, overflowed and blank; names with characters of the table's code page; dates set
// and blank; logicals of every letter; every eleventh record deleted.
std::string oddRecord(int k)
{
    // Both helpers need a text no longer than the width, since the subtraction is unsigned and
    // would wrap. The longest bar here is "-13889", which just fills its six characters.
    const auto right = [](std::string text, std::size_t width) { return std::string(width - text.size(), ' ') + text; };
    const auto left = [](std::string text, std::size_t width) { return text + std::string(width - text.size(), ' '); };
    // The first rule that fits decides: multiples of 13 are overflowed, then multiples of 17
    // blank, then multiples of 19 negative, and the rest plain. The load below is chosen in the
    // same way.
    std::string bar = k % 13 == 0 ? "******" : k % 17 == 0 ? "" : k % 19 == 0 ? "-" + std::to_string(k) : std::to_string(k);
    char load[32];
    std::snprintf(load, sizeof load, "%.6f", k * 0.125 - 300);
    std::string carg = k % 7 == 0 ? "1.5E+02" : k % 23 == 0 ? "************" : k % 29 == 0 ? "" : load;
    // 0xA4 is in CP850 the letter that CP1252 has at 0xF1, so the loaded name has to read with
    // 0xF1.
    std::string name = k % 2 == 0 ? "Se\xA4" "al " + std::to_string(k) : "fila " + std::to_string(k);
    char date[16];
    // The day runs from 1 to 28, so each date made here exists. It is used in every third record
    // and left blank in the others.
    std::snprintf(date, sizeof date, "202112%02d", k % 28 + 1);
    return std::string(k % 11 == 5 ? "*" : " ") + right(bar, 6) + right(carg, 12) + left(name, 200) +
           (k % 3 == 0 ? std::string(date) : std::string(8, ' ')) + std::string(1, "TFYN ?"[k % 6]);
}

// An OEM table of several read blocks, made byte by byte, loaded into memory reads, record by record
// and field by field, as the same table read from the disk one record at a time; whatever threads
// read its records, each comes in its place, converted from its code page.
TEST_F(VFileDataSetTest, ALoadedTableReadsAsTheTableReadFromTheDiskRecordByRecord)
{
    const std::vector<std::string> fields = {"barr, N, 6, 0", "carg, N, 12, 6", "nombre, C, 200, 0", "fecha, D, 8, 0",
                                             "rele, L, 1, 0"};
    create("barcar.dbf", {{"barr", 'N', 6, 0}, {"carg", 'N', 12, 6}, {"nombre", 'C', 200, 0}, {"fecha", 'D', 8, 0},
                          {"rele", 'L', 1, 0}});
    // A record is 1 + 6 + 12 + 200 + 8 + 1 = 228 bytes, so 4599 of them fit in a megabyte. Three
    // times that and 101 more make 13898 records, which end inside a fourth block.
    const int records = 3 * ((1 << 20) / 228) + 101;
    std::vector<uint8_t> bytes = bytesOf("barcar.dbf");
    ASSERT_EQ(bytes.back(), 0x1A);
    // The end mark of the empty table is taken off, the records go where it stood, and the mark is
    // put back behind the last of them.
    bytes.pop_back();
    for (int k = 1; k <= records; ++k) {
        const std::string record = oddRecord(k);
        ASSERT_EQ(record.size(), 228u);
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    bytes.push_back(0x1A);
    // Bytes 4 to 7 of a DBF header hold the record count, lowest byte first. Without this the
    // table would still say it is empty.
    for (int i = 0; i < 4; ++i)
        bytes[4 + static_cast<std::size_t>(i)] = static_cast<uint8_t>(records >> (8 * i));
    writeBytes("barcar.dbf", bytes);

    for (const bool hide : {false, true}) {
        SCOPED_TRACE(hide ? "deleted hidden" : "deleted shown");
        auto loaded = make();
        loaded->DbfFields = fields;
        loaded->TableLanguage = tlOem;
        loaded->PopulateFromDisk = true;
        loaded->HideDeletedRecs = hide;
        loaded->Open();
        TTzDbf disk;
        disk.SetName("Disco");
        disk.DbfFields = fields;
        disk.ShowProgress = false;
        disk.TableLanguage = tlOem;
        disk.HideDeletedRecs = hide;
        disk.SetDbfFileName(dir.file("barcar.dbf"));
        disk.Open();
        // Records 5, 16, 27 and so on are deleted. Adding 6 before dividing by 11 counts them: up
        // to record 4 it gives 0, from record 5 it gives 1, and for all 13898 it gives 1264.
        EXPECT_EQ(loaded->RecordCount(), hide ? records - (records + 6) / 11 : records);
        int n = 0;
        // The two datasets move in step and are compared value by value. The checks after the loop
        // make sure that both ended together and that no record was left over.
        for (loaded->First(), disk.First(); !loaded->Eof() && !disk.Eof(); loaded->Next(), disk.Next(), ++n)
            for (const char* field : {"BARR", "CARG", "NOMBRE", "FECHA", "RELE"})
                ASSERT_EQ(loaded->FieldByName(field).Value(), disk.FieldByName(field).Value())
                    << "record " << n + 1 << ", " << field;
        EXPECT_TRUE(loaded->Eof() && disk.Eof());
        EXPECT_EQ(n, loaded->RecordCount());
        // What some of those texts read as, by hand.
        loaded->First();
        loaded->Next();
        EXPECT_EQ(loaded->FieldByName("NOMBRE").AsString(), "Se\xF1" "al 2");
        // Record 2 has the load 2 * 0.125 - 300 = -299.75, and its logical is the third letter of
        // the list, Y, which reads as true.
        EXPECT_EQ(loaded->FieldByName("CARG").AsFloat(), -299.75);
        EXPECT_TRUE(loaded->FieldByName("RELE").AsBoolean());
        for (int k = 2; k < 7; ++k)
            loaded->Next();
        // Five steps on from record 2 is record 7, whose text "1.5E+02" reads as 150. With deleted
        // records hidden, record 5 is skipped and the walk is on record 8, where 8 * 0.125 - 300
        // is -299.
        EXPECT_EQ(loaded->FieldByName("CARG").AsFloat(), hide ? -299.0 : 150.0);
        disk.Close();
    }
}

TEST_F(VFileDataSetTest, HiddenDeletedRecordsAreDroppedBothWays)
{
    writeTable({{1, false}, {2, true}, {3, false}});
    auto file = make();
    file->PopulateFromDisk = true;
    file->SaveToDisk = true;
    file->HideDeletedRecs = true;
    file->Open();
    // Record 2 is left out while loading. The record deleted next is left out while saving, so
    // only bar 3 reaches the file.
    EXPECT_EQ(file->RecordCount(), 2);
    file->First();
    file->Delete();
    file->Close();
    EXPECT_EQ(readWithPython("barcar.dbf"), kBarcarFields +
                                           "R live 3|1.5|'B3'|None|False\n");
}

TEST_F(VFileDataSetTest, AFileOnlyReadIsNotWrittenBack)
{
    writeTable({{1, false}});
    auto file = make();
    file->PopulateFromDisk = true;
    file->SaveToDisk = true;
    file->Open();
    // The table is taken away while the dataset is open. Had Close written anything, the file
    // would be back.
    std::filesystem::remove(dir.file("barcar.dbf"));
    file->Close();
    EXPECT_FALSE(std::filesystem::exists(dir.file("barcar.dbf")));
}

TEST_F(VFileDataSetTest, PopulatingWithoutAFileCreatesNone)
{
    auto file = make();
    file->PopulateFromDisk = true;
    file->Open();
    // A missing file is no error when loading: the dataset opens empty. As SaveToDisk is not set,
    // closing leaves no file either.
    EXPECT_TRUE(file->IsEmpty());
    file->Close();
    EXPECT_FALSE(std::filesystem::exists(dir.file("barcar.dbf")));
}

TEST_F(VFileDataSetTest, AFileOfOtherFieldsIsRefusedNotReadPastItsRecords)
{
    create("barcar.dbf", {{"barr", 'N', 4, 0}, {"carg", 'N', 12, 6}});
    auto file = make();
    file->PopulateFromDisk = true;
    try {
        file->Open();
        FAIL() << "a table of other fields was loaded";
    } catch (const ETzError& error) {
        EXPECT_EQ(error.code(), 266);
    }
    EXPECT_FALSE(file->Active());
    // The failed open must also give back the work area the load used, so each of the areas a
    // caller can have is checked.
    for (uint8_t n = 1; n <= kCallerAreas; ++n)
        EXPECT_EQ(AreaAt(n), nullptr) << "work area " << int(n) << " left open";
}

TEST_F(VFileDataSetTest, AFileOfAnotherLayoutIsRefusedWithAnErrorTheCallerCatchesNeverAHalt)
{
    // Results of twelve characters where the field list has twenty: the same record buffer size,
    // other field descriptors.
    create("barcar.dbf", {{"barr", 'N', 4, 0}, {"carg", 'N', 20, 6}, {"nombre", 'C', 8, 0}, {"fecha", 'D', 8, 0},
                          {"rele", 'L', 1, 0}});
    const auto before = bytesOf("barcar.dbf");
    tz::SetRaiseMode(false);
    std::vector<std::string> halts;
    // The handler notes the halt and throws, so that a halt would come back to this test as an
    // exception and be reported below instead of ending the program.
    platform::setHaltHandler([&](const std::string& text, const std::string&, int) {
        halts.push_back(text);
        throw std::runtime_error("halted: " + text);
    });
    auto file = make();
    file->PopulateFromDisk = true;
    file->SaveToDisk = true;
    uint16_t code = 0;
    try {
        file->Open();
    } catch (const ETzError& error) {
        code = error.code();
    } catch (const std::runtime_error&) {
    }
    platform::setHaltHandler(nullptr);
    // The message is only built when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(halts.empty()) << halts.front();
    EXPECT_EQ(code, 266);
    EXPECT_FALSE(file->Active());
    // SaveToDisk is set, yet neither the refused open nor the end of the dataset may write over a
    // table it did not load.
    file.reset();
    EXPECT_EQ(bytesOf("barcar.dbf"), before);
    // The engine goes on: the same dataset opens a table of its own fields.
    writeTable({{3, false}});
    auto again = make();
    again->PopulateFromDisk = true;
    again->Open();
    EXPECT_EQ(bars(*again), std::vector<int64_t>{3});
}

TEST_F(VFileDataSetTest, ASaveThatFailsLeavesTheTableAsItWas)
{
    writeTable({{1, false}, {2, false}});
    const auto before = bytesOf("barcar.dbf");
    auto file = make();
    file->PopulateFromDisk = true;
    file->SaveToDisk = true;
    file->Open();
    add(*file, 3, 1.0);
    // The new file cannot be made from these definitions: the save fails and says so.
    file->DbfFields = {"barr, N, 0, 0"};
    EXPECT_THROW(file->Close(), ETzError);
    EXPECT_EQ(bytesOf("barcar.dbf"), before);
    // The dataset ends up closed even though its save failed; the error does not leave it half
    // open.
    EXPECT_FALSE(file->Active());
}

TEST_F(VFileDataSetTest, ASaveThatCannotReplaceTheTableIsAnError)
{
    auto file = make();
    file->SaveToDisk = true;
    file->Open();
    add(*file, 1, 1.0);
    // A directory with a file in it stands where the table should go. The new table can be written
    // beside it, but the rename over the directory fails, and the temporary file has to be removed
    // again.
    std::filesystem::create_directory(dir.file("barcar.dbf"));
    std::ofstream(dir.file("barcar.dbf/keep")) << "x";
    EXPECT_THROW(file->Close(), ETzError);
    EXPECT_TRUE(std::filesystem::exists(dir.file("barcar.dbf/keep")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("barcar.dbf.$$$")));
}

// Every step of the save that can fail on a disk (a write of the new table, its sync, the rename
// over the old one) failed in turn, as a full disk fails it, also once a halt of the program has
// begun (the engine then neither halts nor raises): the save is an error, the old table stays as
// it was and no temporary file is left.
TEST_F(VFileDataSetTest, AStepOfTheSaveThatFailsLeavesTheOldTableWhole)
{
    writeTable({{1, false}, {2, false}, {3, false}});
    const auto before = bytesOf("barcar.dbf");
    const unsigned kinds = static_cast<unsigned>(platform::FileStep::Write) |
                           static_cast<unsigned>(platform::FileStep::Sync) |
                           static_cast<unsigned>(platform::FileStep::Rename);
    // One whole round: load, add a fourth record, save by closing. TzHalting is cleared on the way
    // out through an exception too, as it would otherwise stay set for the tests that follow.
    const auto save = [&](platform::FaultPlan& plan, bool halting) {
        auto file = make();
        file->PopulateFromDisk = true;
        file->SaveToDisk = true;
        file->Open();
        add(*file, 4, 2.0);
        // Begun after the load and the new row, so the plan sees the steps of Close alone. Being
        // declared after the file, it also ends before the file is destroyed.
        platform::ScopedFileFaults faults(plan);
        TzHalting = halting;
        try {
            file->Close();
        } catch (...) {
            TzHalting = false;
            throw;
        }
        TzHalting = false;
    };
    platform::FaultPlan count;
    count.OnlyFilesContaining("barcar");
    // Step 0 never comes, so nothing fails and the run only counts the steps of a save that
    // succeeds. That count then sets the range of the loop below.
    count.FailAt(0, 0, kinds);
    save(count, false);
    const int steps = count.Steps();
    ASSERT_GE(steps, 6); // the header, four records, the header again, a sync and the rename at least
    for (bool halting : {false, true})
        for (int step = 1; step <= steps; ++step) {
            SCOPED_TRACE("step " + std::to_string(step) + (halting ? " while halting" : ""));
            // The counting run has saved a table of four records, so the old bytes are put back
            // before each try.
            writeBytes("barcar.dbf", before);
            platform::FaultPlan full;
            full.OnlyFilesContaining("barcar");
            full.FailAt(step, ENOSPC, kinds);
            EXPECT_THROW(save(full, halting), ETzError);
            // Shows that the step was really reached. Without it an error from some other cause
            // would pass for the planned one.
            EXPECT_TRUE(full.Struck());
            EXPECT_EQ(bytesOf("barcar.dbf"), before);
            EXPECT_FALSE(std::filesystem::exists(dir.file("barcar.dbf.$$$")));
        }
}

// Once a halt has begun, the new table that cannot be opened (another holds it) is an error, not
// a table used without being open.
TEST_F(VFileDataSetTest, ANewTableThatCannotBeOpenedWhileHaltingIsAnError)
{
    writeTable({{1, false}, {2, false}});
    const auto before = bytesOf("barcar.dbf");
    auto file = make();
    file->PopulateFromDisk = true;
    file->SaveToDisk = true;
    file->Open();
    add(*file, 3, 1.0);
    // A table with the name the save uses for its new file is opened in an area of its own, so the
    // save finds that name held by another.
    std::filesystem::copy_file(dir.file("barcar.dbf"), dir.file("barcar.dbf.$$$"));
    Select(0);
    const uint8_t holder = CurrentArea();
    Use(dir.file("barcar.dbf.$$$"));
    TzHalting = true;
    EXPECT_THROW(file->Close(), ETzError);
    TzHalting = false;
    // The close may have changed the current area, so the holder's area is selected again before
    // Use("") closes the table in it.
    Select(holder);
    Use("");
    EXPECT_EQ(bytesOf("barcar.dbf"), before);
    EXPECT_FALSE(file->Active());
}

TEST_F(VFileDataSetTest, ANewNameMarksTheOpenFileForSaving)
{
    auto file = make();
    file->SaveToDisk = true;
    file->Open();
    EXPECT_FALSE(file->Modified());
    file->SetDbfFileName(dir.file("otra"));
    EXPECT_TRUE(file->Active());
    // No row has changed, but nothing has been saved under the new name yet. Without the mark,
    // Close would write no file. The name given had no extension, and .DBF was added to it.
    EXPECT_TRUE(file->Modified());
    EXPECT_EQ(file->DbfFileName(), dir.file("otra") + ".DBF");
    file->Close();
    EXPECT_TRUE(FileExists(dir.file("otra.DBF")));
}

TEST_F(VFileDataSetTest, PackRemovesDeletedRecordsAndMarksTheFileChanged)
{
    writeTable({{1, true}, {2, false}, {3, true}});
    auto file = make();
    file->PopulateFromDisk = true;
    file->Open();
    EXPECT_FALSE(file->Modified());
    EXPECT_TRUE(file->Pack());
    // Dropping records changes the file as an edit does, so a save afterwards would write it.
    EXPECT_TRUE(file->Modified());
    EXPECT_EQ(bars(*file), (std::vector<int64_t>{2}));
}

TEST_F(VFileDataSetTest, LoadingAndSavingShowProgressForLargeFiles)
{
    auto file = make();
    file->SaveToDisk = true;
    file->ShowProgress = true;
    // The program's progress box, open around the work, is left open.
    platform::ProgressScope programBox("Guardando");
    file->Open();
    for (int64_t bar = 1; bar <= 250; ++bar)
        add(*file, bar, 1.0);
    file->Close();
    // The first open had nothing to load and showed no window, so the one caption comes from the
    // save.
    EXPECT_EQ(windows.captions(), std::vector<std::string>{"Writing to disk..."});
    file->PopulateFromDisk = true;
    file->Open();
    EXPECT_EQ(windows.captions(), (std::vector<std::string>{"Writing to disk...", "Reading from disk..."}));
    for (const auto& window : windows.windows)
        EXPECT_FALSE(window->open);
    // The windows of the load and the save are apart from the program's own box: that one is still
    // the only box, and it has not been closed.
    EXPECT_EQ(progress.captions, std::vector<std::string>{"Guardando"});
    EXPECT_EQ(progress.closed, 0);
    EXPECT_EQ(file->RecordCount(), 250);
}


// A message handler that reads another table (a view repainting its grid) runs while a file waits
// for its alias, loads and saves with a progress bar: each goes on in its own work area with its
// own settings, and the other table keeps its records.
TEST_F(VFileDataSetTest, AHandlerReadingAnotherTableLeavesOpeningLoadingAndSavingInTheirOwnArea)
{
    std::vector<std::pair<int64_t, bool>> rows;
    std::vector<int64_t> live;
    // Every tenth bar is deleted, so 225 of the 250 are live and expected after a load with
    // deleted records hidden.
    for (int64_t bar = 1; bar <= 250; ++bar) {
        rows.emplace_back(bar, bar % 10 == 0);
        if (bar % 10 != 0)
            live.push_back(bar);
    }
    writeTable(rows);
    auto other = make("Other");
    other->SetDbfFileName(dir.file("other.dbf"));
    other->Open();
    add(*other, 7, 1.0);
    add(*other, 8, 2.0);
    int handled = 0;
    // Clears the pump however the test ends, also by an exception. Declared after the other table
    // and the counter, it is destroyed before them, so the handler cannot run on objects already
    // gone.
    struct PumpReset {
        ~PumpReset() { platform::setMessagePump(nullptr); }
    } reset;
    // Moving the other table makes its work area the current one in the middle of the load or
    // save, which has to return to its own area before it goes on.
    platform::setMessagePump([&] {
        ++handled;
        other->First();
    });

    auto file = make();
    file->PopulateFromDisk = true;
    file->SaveToDisk = true;
    file->ShowProgress = true;
    file->HideDeletedRecs = true;
    file->Open();
    // Without this the test could pass with the handler never run. The count after Close is
    // compared for the same reason.
    EXPECT_GT(handled, 0);
    EXPECT_EQ(file->RecordCount(), static_cast<int>(live.size()));
    EXPECT_EQ(bars(*file), live);
    EXPECT_EQ(bars(*other), (std::vector<int64_t>{7, 8}));
    file->First();
    file->Delete();
    const int before = handled;
    file->Close();
    EXPECT_GT(handled, before);
    EXPECT_EQ(bars(*other), (std::vector<int64_t>{7, 8}));

    // Every record written is one of the live ones, the first deleted since; none is left marked.
    const std::string table = readWithPython("barcar.dbf");
    size_t written = 0;
    for (size_t at = table.find("R live "); at != std::string::npos; at = table.find("R live ", at + 1))
        ++written;
    EXPECT_EQ(written, live.size() - 1);
    EXPECT_EQ(table.find("R deleted"), std::string::npos);
    // The bar after the 1 keeps this from matching bars such as 11 or 100.
    EXPECT_EQ(table.find("R live 1|"), std::string::npos);
}

// A table of several megabytes goes to the disk while it is still being written: every record must
// still land where the file's header says, in order, as a reader of the format finds them.
TEST_F(VFileDataSetTest, ATableLargerThanAWritebackSpanIsWrittenWhole)
{
    constexpr int kRecords = 9000; // 2.3 MB of 257-byte records
    auto file = make();
    file->DbfFields = {"n, N, 6, 0", "texto, C, 250, 0"};
    file->SaveToDisk = true;
    file->Open();
    // The length of the text changes from record to record, up to 208 characters of the 250, so a
    // record written in another's place would show.
    const auto text = [](int n) { return "fila " + std::to_string(n) + std::string(static_cast<std::size_t>(n % 200), 'x'); };
    for (int n = 1; n <= kRecords; ++n) {
        file->Append();
        file->FieldByName("N").SetAsInteger(n);
        file->FieldByName("TEXTO").SetAsString(text(n));
        file->Post();
    }
    file->Close();

    std::ifstream in(platform::toNativePath(dir.file("barcar.dbf")), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Puts a number together from its highest byte down, as the format stores the lowest first. A
    // position outside the file throws instead of reading past its end.
    const auto little = [&](std::size_t at, int size) {
        uint32_t v = 0;
        for (int i = size - 1; i >= 0; --i)
            v = v << 8 | static_cast<uint8_t>(bytes.at(at + static_cast<std::size_t>(i)));
        return v;
    };
    ASSERT_GT(bytes.size(), 32u);
    const uint32_t count = little(4, 4), header = little(8, 2), length = little(10, 2);
    ASSERT_EQ(count, static_cast<uint32_t>(kRecords));
    ASSERT_EQ(length, 257u);
    // Header, records and the one byte of the end mark account for the whole file, so nothing may
    // be left behind it or be missing.
    ASSERT_EQ(bytes.size(), header + std::size_t{count} * length + 1);
    EXPECT_EQ(bytes.back(), '\x1A');
    for (int n = 1; n <= kRecords; ++n) {
        std::string number = std::to_string(n);
        // A record begins with a blank when it is live; then come the number, right-aligned in six
        // characters, and the text, padded with blanks to the record's 257 bytes.
        std::string expected = " " + std::string(6 - number.size(), ' ') + number + text(n);
        expected.resize(length, ' ');
        ASSERT_EQ(bytes.substr(header + std::size_t(n - 1) * length, length), expected) << "record " << n;
    }
}

} // namespace

namespace {

// A number field's text as a second, plain formatter makes it: the fixed text with that many
// decimals, right-aligned, or asterisks when it does not fit or the value has no such text.
std::string standardNumberText(double value, std::size_t length, int decimals)
{
    // Room for the longest fixed text of a double: about 309 digits, a sign, the point and the
    // decimals.
    char text[400];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    const auto size = static_cast<std::size_t>(end - text);
    // Infinity and NaN are turned away by name, because their texts "inf" and "nan" would fit the
    // field. The width decides for the others: in 20 characters with 6 decimals 9999999999999.5
    // fits exactly, while 1e13 needs 21 and becomes asterisks.
    if (ec != std::errc() || !std::isfinite(value) || std::fabs(value) >= 1e300 || size > length)
        return std::string(length, '*');
    return std::string(length - size, ' ') + std::string(text, size);
}

// Values that try the writing of a number: the widest texts that fit and the narrowest that do
// not, negative zero and values rounding to it, halves and near halves at the last decimal, and
// values with no text at all.
const std::vector<double> kTryingValues = {0.0,
                                           -0.0,
                                           -1e-9,
                                           0.0000005,
                                           0.0000015,
                                           2.675,
                                           -2.675,
                                           999999999999.9999,
                                           -99999999999.99999,
                                           9999999999999.5,
                                           1e13,
                                           -1e12,
                                           123.456789,
                                           std::nextafter(0.0000125, 1.0),
                                           std::numeric_limits<double>::infinity(),
                                           -std::numeric_limits<double>::infinity(),
                                           std::numeric_limits<double>::quiet_NaN(),
                                           1e300};

} // namespace

// A saved table is, byte for byte, its header, every record as the plain formatter writes its
// fields, and the end mark, whatever its size: a record, a table crossing the file's memory
// buffer, one exactly filling a block of the disk writes, one crossing several of them; with
// deleted records kept and with them left out.
TEST_F(VFileDataSetTest, ASavedTableIsEveryRecordInItsStandardTextWhateverItsSize)
{
    // A record is 1 + 6 + 20 + 8 + 3 + 1 + 206 = 245 bytes, and 4279 of them fit in a megabyte.
    const int perBlock = (1 << 20) / 245;
    for (const int records : {1, 300, perBlock, 2 * perBlock + 17})
        for (const bool hideDeleted : {false, true}) {
            SCOPED_TRACE(std::to_string(records) + (hideDeleted ? " records, deleted ones hidden" : " records"));
            auto file = make();
            file->DbfFields = {"n, N, 6, 0", "v, N, 20, 6", "w, N, 8, 2", "x, N, 3, 1", "rele, L, 1, 0",
                               "texto, C, 206, 0"};
            file->SaveToDisk = true;
            // Nothing is loaded, so each pass starts empty, although the table saved by the pass
            // before is still there. Closing replaces it.
            file->Open();
            std::string expected;
            int written = 0;
            for (int n = 1; n <= records; ++n) {
                const double v = kTryingValues[static_cast<std::size_t>(n) % kTryingValues.size()];
                // This value changes every third record while the other changes with each one, so
                // the number fields meet in many combinations. The same value goes into a field of
                // 8 with 2 decimals and one of 3 with 1, where -2.675 needs four characters and
                // becomes "***".
                const double w = kTryingValues[static_cast<std::size_t>(n / 3) % kTryingValues.size()];
                const std::string text = "fila " + std::to_string(n);
                file->Append();
                file->FieldByName("N").SetAsInteger(n);
                file->FieldByName("V").SetAsFloat(v);
                file->FieldByName("W").SetAsFloat(w);
                file->FieldByName("X").SetAsFloat(w);
                file->FieldByName("RELE").SetAsBoolean(n % 2 == 0);
                file->FieldByName("TEXTO").SetAsString(text);
                file->Post();
                const bool deleted = n % 7 == 3;
                if (deleted)
                    file->Delete();
                // A hidden record is left out of the expected bytes and the count, yet it has been
                // added to the file like the others, since the hiding is switched on just before
                // the save.
                if (deleted && hideDeleted)
                    continue;
                std::string number = std::to_string(n);
                expected += std::string(deleted ? "*" : " ") + std::string(6 - number.size(), ' ') + number +
                            standardNumberText(v, 20, 6) + standardNumberText(w, 8, 2) + standardNumberText(w, 3, 1) +
                            (n % 2 == 0 ? "T" : "F") + text + std::string(206 - text.size(), ' ');
                ++written;
            }
            file->HideDeletedRecs = hideDeleted;
            file->Close();

            const auto bytes = bytesOf("barcar.dbf");
            ASSERT_GT(bytes.size(), 32u);
            const auto little = [&](std::size_t at, int size) {
                uint32_t value = 0;
                for (int i = size - 1; i >= 0; --i)
                    value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
                return value;
            };
            const uint32_t header = little(8, 2);
            ASSERT_EQ(little(4, 4), static_cast<uint32_t>(written));
            ASSERT_EQ(little(10, 2), 245u);
            ASSERT_EQ(bytes.size(), header + expected.size() + 1);
            EXPECT_EQ(bytes.back(), 0x1A);
            const std::string stored(bytes.begin() + header, bytes.end() - 1);
            // Compared in steps of one record, so that a failure names the first record that
            // differs instead of printing the whole table.
            for (std::size_t at = 0; at < expected.size(); at += 245)
                ASSERT_EQ(stored.substr(at, 245), expected.substr(at, 245)) << "record " << at / 245 + 1;
        }
}

// A write failing in the middle of a large save, at any block, also once a halt of the program
// has begun (the engine then neither halts nor raises), leaves the old table as it was and no new
// file; the table is still known to have changes, and a later save writes them whole.
TEST_F(VFileDataSetTest, AWriteFailingInTheMiddleOfALargeSaveLeavesTheOldTableWhole)
{
    writeTable({{1, false}, {2, false}});
    const auto before = bytesOf("barcar.dbf");
    // 8000 records of 1 + 4 + 12 + 250 = 267 bytes are 2,136,000 bytes. At 3927 records to a
    // megabyte block they take three blocks, the last of them short.
    const auto open = [&] {
        auto file = make();
        file->DbfFields = {"barr, N, 4, 0", "carg, N, 12, 6", "nombre, C, 250, 0"};
        file->SaveToDisk = true;
        file->Open();
        for (int64_t bar = 1; bar <= 8000; ++bar)
            add(*file, bar, static_cast<double>(bar) / 8, "B" + std::to_string(bar));
        return file;
    };
    const unsigned writes = static_cast<unsigned>(platform::FileStep::Write);
    platform::FaultPlan count;
    count.OnlyFilesContaining("barcar");
    count.FailAt(0, 0, writes);
    {
        auto file = open();
        platform::ScopedFileFaults faults(count);
        file->Commit();
        // The counting run did replace the table, so the old bytes are put back for the
        // comparisons that follow.
        writeBytes("barcar.dbf", before);
    }
    const int steps = count.Steps();
    ASSERT_GE(steps, 4); // the header and three blocks of records at least
    // One dataset goes through all the failing saves. Each failure therefore has to leave its rows
    // and its mark of change in place, or the next commit would have nothing to write.
    auto file = open();
    for (bool halting : {false, true})
        for (int step = 1; step <= steps; ++step) {
            SCOPED_TRACE("write " + std::to_string(step) + " of " + std::to_string(steps) + (halting ? " while halting" : ""));
            platform::FaultPlan full;
            full.OnlyFilesContaining("barcar");
            full.FailAt(step, EIO, writes);
            {
                platform::ScopedFileFaults faults(full);
                TzHalting = halting;
                EXPECT_THROW(file->Commit(), ETzError);
                TzHalting = false;
            }
            EXPECT_TRUE(full.Struck());
            EXPECT_EQ(bytesOf("barcar.dbf"), before);
            EXPECT_FALSE(std::filesystem::exists(dir.file("barcar.dbf.$$$")));
            EXPECT_TRUE(file->Modified());
        }
    file->Commit();
    const auto saved = bytesOf("barcar.dbf");
    ASSERT_GT(saved.size(), 8u);
    // The low two bytes of the count: 0x40 and 0x1F put together are 64 + 7936 = 8000.
    EXPECT_EQ(saved[4] | saved[5] << 8, 8000);
}

// A saved table goes to its file in one write for each block of about a megabyte, every record in
// its place: a block short of a record, a block and a record more, many blocks, and deleted
// records left out, which leave the blocks as full as the records kept fill them.
TEST_F(VFileDataSetTest, ASavedTableGoesToItsFileInOneWriteForEachBlock)
{
    const std::vector<std::string> fields = {"n, N, 6, 0", "a, C, 250, 0", "b, C, 250, 0", "c, C, 250, 0",
                                             "d, C, 250, 0"};
    // The deletion mark, the number and four texts: 1 + 6 + 4 * 250. A block of a megabyte takes
    // 1041 such records.
    constexpr std::size_t kLength = 1007;
    const int perBlock = (1 << 20) / static_cast<int>(kLength);
    const unsigned writes = static_cast<unsigned>(platform::FileStep::Write);
    // The writes of a save of that many records and the numbers of the records saved.
    const auto save = [&](int records, bool hideDeleted, std::vector<int>& saved) {
        auto file = make();
        file->DbfFields = fields;
        file->SaveToDisk = true;
        file->Open();
        for (int n = 1; n <= records; ++n) {
            file->Append();
            file->FieldByName("N").SetAsInteger(n);
            file->Post();
            if (hideDeleted && n % 3 == 0)
                file->Delete();
        }
        file->HideDeletedRecs = hideDeleted;
        platform::FaultPlan count;
        count.OnlyFilesContaining("barcar");
        count.FailAt(0, 0, writes);
        {
            // Only Close runs under the plan, so writes made while the rows were being added are
            // not counted.
            platform::ScopedFileFaults faults(count);
            file->Close();
        }
        const auto bytes = bytesOf("barcar.dbf");
        const auto header = static_cast<std::size_t>(bytes.at(8) | bytes.at(9) << 8);
        saved.clear();
        // The end mark is a single byte, too short for another record, so the loop stops in front
        // of it. The number is in bytes 1 to 6 of a record, after the deletion mark, and stoi
        // skips the blanks before it.
        for (std::size_t at = header; at + kLength <= bytes.size(); at += kLength)
            saved.push_back(std::stoi(std::string(bytes.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                                                  bytes.begin() + static_cast<std::ptrdiff_t>(at) + 7)));
        return count.Steps();
    };
    std::vector<int> saved;
    // A table of one record takes one block write. The rest of its writes are those that do not
    // depend on the size, and they are taken off the counts below.
    const int otherWrites = save(1, false, saved) - 1;
    for (const int records : {perBlock - 1, perBlock + 1, 9 * perBlock + 5})
        for (const bool hideDeleted : {false, true}) {
            SCOPED_TRACE(std::to_string(records) + (hideDeleted ? " records, deleted ones hidden" : " records"));
            std::vector<int> expected;
            for (int n = 1; n <= records; ++n)
                if (!(hideDeleted && n % 3 == 0))
                    expected.push_back(n);
            const int blockRecords = std::min(perBlock, records);
            // Division rounded up, over the records kept. Of 1042 records all need two blocks;
            // with each third one hidden 695 remain and need one. The 9374 records take ten
            // blocks, or seven for the 6250 left when hiding, so the blocks are filled by what is
            // written and not by what is read.
            const int blocks = (static_cast<int>(expected.size()) + blockRecords - 1) / blockRecords;
            EXPECT_EQ(save(records, hideDeleted, saved) - otherWrites, blocks);
            EXPECT_EQ(saved, expected);
        }
}
