/*
 * Exercises TTzDbf, the dataset over a table file and its indexes, against real files in the
 * fixture's directory. Tests build a closed table with make, set its options, open it and drive it
 * through dataset calls, then check what the dataset shows, where the engine stands or the bytes
 * on disk, the last often through the separate Python reader. Locks and index use by other
 * programs come from a forked process, and disk failures from injected file faults. Engine calls
 * such as RecNo or IndexCacheBytes are preceded by a Select of the table's work area.
 */
#include "engine/dataset/tests/dataset_fixture.h"

#include "engine/dataset/tz_dbf_dataset.h"
#include "engine/dbf/tz_files.h"
#include "engine/dbf/tz_lock.h"
#include "engine/dbf/tz_navigate.h"
#include "engine/dbf/tz_record.h"
#include "engine/index/tz_index_open.h"
#include "platform/core/file_io.h"
#include "platform/core/shared_file.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <optional>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

using namespace tz;
using platform::TDataSetState;

namespace {

// A record takes 24 bytes: the deletion flag, then 4 for NODO, 6 for NOMBRE, 12 for CORX and 1 for
// RELE. The tests that cut fields out of the raw file rely on these widths and this order.
const std::vector<std::string> kNodeFields = {"nodo, N, 4, 0", "nombre, C, 6, 0", "corx, N, 12, 5", "rele, L, 1, 0"};

// Another program that does something with the tables (its `hold` answers whether it could) and
// keeps what it holds until released.
class OtherProcess {
public:
    // The constructor returns only once the child has answered, so a test can count on the hold
    // being in place, or learn from held() that it is not. Two pipes carry the exchange: one byte
    // up with the answer, one byte down to end the wait.
    explicit OtherProcess(const std::function<bool()>& hold)
    {
        int toParent[2];
        int toChild[2];
        if (pipe(toParent) != 0 || pipe(toChild) != 0)
            throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ == 0) {
            // The answer stays 'n' when hold throws, so a failure in the child reaches the parent
            // as held() == false.
            char c = 'n';
            try {
                c = hold() ? 'y' : 'n';
            } catch (...) {
            }
            (void)!write(toParent[1], &c, 1);
            (void)!read(toChild[0], &c, 1);
            // _exit ends the child without unwinding the stack or running exit handlers, so the
            // copies of the fixture and of the test framework it got from fork neither clean up
            // the shared directory nor report results.
            _exit(0);
        }
        // The parent gives up its own write end before reading. If the child dies without
        // answering, the read then meets the end of the pipe and leaves c at 'n' instead of
        // blocking for good.
        close(toParent[1]);
        close(toChild[0]);
        release_ = toChild[1];
        char c = 'n';
        (void)!read(toParent[0], &c, 1);
        close(toParent[0]);
        held_ = c == 'y';
    }
    ~OtherProcess() { release(); }
    bool held() const { return held_; }
    // Returns after the child has ended, so the files and locks it had are gone by the time the
    // caller goes on. It can be called repeatedly: pid_ is zeroed the first time, and the
    // destructor's later call does nothing.
    void release()
    {
        if (pid_ <= 0)
            return;
        // The byte is what wakes the child. It has a copy of the write end too, so closing the
        // parent's end alone would not end its read.
        char c = 'x';
        (void)!write(release_, &c, 1);
        close(release_);
        waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }

private:
    pid_t pid_ = 0;
    int release_ = -1;
    bool held_ = false;
};

// Another program holding every record lock and the append lock of a table.
class LockHolder : public OtherProcess {
public:
    explicit LockHolder(const std::string& table)
        : OtherProcess([table] {
              // Static, so that the file object outlives the lambda: the locks have to last while
              // the child waits to be released, well after hold has returned.
              static platform::SharedFile file;
              return file.open(table, platform::FileAccess::ReadWrite, platform::FileShare::DenyNone) == 0 &&
                     file.lockRegion(LockBase, 1 << 20) == 0;
          })
    {
    }
};

// Fixture for one table, nodos.dbf, with helpers that each work through a dataset of their own. A
// change made by a helper therefore reaches the test's table through the file alone.
class DbfDataSetTest : public DataSetTest {
protected:
    void SetUp() override
    {
        DataSetTest::SetUp();
        IndexInit();
    }
    // The table comes back closed, with no index listed, so that a test can still set IndexList,
    // CreateIndex, exclusivity or events before Open. DbfFields is what a missing file is created
    // from.
    std::unique_ptr<TTzDbf> make(const std::string& file = "nodos.dbf", const std::string& name = "Nodos")
    {
        auto table = std::make_unique<TTzDbf>();
        table->SetName(name);
        table->DbfFields = kNodeFields;
        table->ShowProgress = false;
        table->TableLanguage = tlAnsi;
        table->SetDbfFileName(dir.file(file));
        return table;
    }
    // RELE is not set, and file dumps show it as False. Post leaves the dataset on the new record.
    static void add(TTzDbf& table, int64_t node, const std::string& name, double x = 0)
    {
        table.Append();
        table.FieldByName("NODO").SetAsInteger(node);
        table.FieldByName("NOMBRE").SetAsString(name);
        table.FieldByName("CORX").SetAsFloat(x);
        table.Post();
    }
    // Reads the rows in the order the dataset gives them, so it shows the effect of an index or a
    // filter. It moves the dataset and leaves it at Eof; a test that cares about the position has
    // to set it again.
    static std::vector<std::string> names(TTzDbf& table)
    {
        std::vector<std::string> result;
        for (table.First(); !table.Eof(); table.Next())
            result.push_back(table.FieldByName("NOMBRE").AsString());
        return result;
    }
    // nodos.ndx, on the names, made over the table as it stands.
    void buildNameIndex()
    {
        auto table = make();
        table->IndexList = {"1,nodos.ndx,NOMBRE"};
        table->Open();
    }
    // A record added, or records deleted and packed away, with no index open: nodos.ndx does not
    // know of the change.
    void addWithoutIndex(int64_t node, const std::string& name)
    {
        auto table = make();
        table->Open();
        add(*table, node, name);
    }
    void dropWithoutIndex(std::initializer_list<int32_t> recNos)
    {
        auto table = make();
        table->Open();
        // Delete only marks a record, so the numbers in the list stay valid throughout the loop.
        // Pack takes the marked ones out and renumbers the rest, which is why it comes once, at
        // the end.
        for (int32_t recNo : recNos) {
            table->Go(recNo);
            table->Delete();
        }
        table->Pack();
    }
    // A table with three nodes named 30, 12 and 20 in that record order.
    void writeNodes()
    {
        // Record order is 30, 12, 20 and key order is 12, 20, 30, that is records 2, 3 and 1. The
        // two orders differ at each place, so a list of names tells which one the table is
        // following.
        auto table = make();
        table->Open();
        add(*table, 1, "30", 1.5);
        add(*table, 2, "12", 2.5);
        add(*table, 3, "20", 3.5);
    }
    static const char* kHeader;
};

// The field lines the Python reader prints ahead of the records. Expected dumps are this text
// followed by one R line per record, deleted ones included.
const char* DbfDataSetTest::kHeader = "F NODO N 4 0\nF NOMBRE C 6 0\nF CORX N 12 5\nF RELE L 1 0\n";

// The extension is added only to a name without a dot: "nodos" becomes "nodos.DBF", while "nodos."
// counts as having an extension, an empty one, and stays as it is.
TEST_F(DbfDataSetTest, TheFileNameSetterTrimsAndAddsTheExtension)
{
    TTzDbf table;
    table.SetDbfFileName("  nodos ");
    EXPECT_EQ(table.DbfFileName(), "nodos.DBF");
    table.SetDbfFileName("nodos.");
    EXPECT_EQ(table.DbfFileName(), "nodos.");
    table.SetDbfFileName("barras.dbf");
    EXPECT_EQ(table.DbfFileName(), "barras.dbf");

    auto open = make();
    open->Open();
    // The new name also lacks an extension and no such file exists, so reopening goes through both
    // the completion of the name and the creation of the table.
    open->SetDbfFileName(dir.file("otros"));
    EXPECT_TRUE(open->Active()) << "an open table is opened again on the new file";
    EXPECT_TRUE(std::filesystem::exists(dir.file("otros.DBF")));
    open->SetDbfFileName("");
    EXPECT_FALSE(open->Active());
}

TEST_F(DbfDataSetTest, AMissingTableIsCreatedWithItsIndexesAndEditsReachTheFile)
{
    auto table = make();
    table->IndexList = {"1,nodos.ndx,NOMBRE"};
    std::vector<std::string> built;
    table->OnAfterMakeIndex = [&](const std::string& file) { built.push_back(file); };
    table->Open();
    // The event is given the file as the index line has it, not the full path where it is built.
    EXPECT_EQ(built, std::vector<std::string>{"nodos.ndx"});
    EXPECT_TRUE(FileExists(dir.file("nodos.ndx")));
    EXPECT_FALSE(table->IsSequenced());
    add(*table, 1, "12", 1.5);
    add(*table, 2, "20", 2.5);
    add(*table, 3, "30", 3.5);
    EXPECT_TRUE(table->FindExact("20")) << "appended records have their keys";
    // The first row in key order is "12", record 1, and the last is "30", record 3. The edit and
    // the deletion below land on those two.
    table->First();
    table->Edit();
    table->FieldByName("CORX").SetAsFloat(-4.25);
    table->FieldByName("RELE").SetAsBoolean(true);
    table->Post();
    table->Last();
    table->Delete();
    table->Close();
    // A deleted record stays in the file with its mark until a pack, so three records are
    // expected, the third as deleted.
    EXPECT_EQ(readWithPython("nodos.dbf"), std::string(kHeader) + "R live 1|'12'|-4.25|True\n"
                                                                  "R live 2|'20'|2.5|False\n"
                                                                  "R deleted 3|'30'|3.5|False\n");
}

// Two ways for a missing table to stay missing. A field line without commas makes the creation
// fail, which shows a message and is followed by the open error; with CreateIfNotFound off, good
// field lines do not help and Open throws as well.
TEST_F(DbfDataSetTest, ATableThatCannotBeCreatedIsReportedAndNotOpened)
{
    auto table = make();
    table->DbfFields = {"nodo N 4 0"};
    try {
        table->Open();
        FAIL() << "opened a table that does not exist";
    } catch (const ETzError& error) {
        EXPECT_EQ(error.code(), 2);
    }
    EXPECT_EQ(messages.shown, std::vector<std::string>{"Could not create '" + dir.file("nodos.dbf") + "'"});
    EXPECT_FALSE(table->Active());
    table->CreateIfNotFound = false;
    table->DbfFields = kNodeFields;
    EXPECT_THROW(table->Open(), ETzError);
    EXPECT_FALSE(FileExists(dir.file("nodos.dbf")));
}

// Only the first two commas separate, because the key expression may hold commas of its own, as in
// str(grupo,2). Blanks around the order and the file name are dropped, and an order that is not a
// number is a conversion error.
TEST_F(DbfDataSetTest, IndexLinesSplitAtTheirFirstTwoCommas)
{
    const TIndexItem item = ParseIndexLine("1,acerogn.ndx,str(grupo,2)+str(nomb,2)");
    EXPECT_EQ(item.order, 1);
    EXPECT_EQ(item.file, "acerogn.ndx");
    EXPECT_EQ(item.expression, "str(grupo,2)+str(nomb,2)");
    EXPECT_EQ(ParseIndexLine(" 2 , carcarg.ndx , carg").order, 2);
    EXPECT_EQ(ParseIndexLine(" 2 , carcarg.ndx , carg").file, "carcarg.ndx");
    EXPECT_THROW(ParseIndexLine("x,carcarg.ndx,carg"), platform::EConvertError);
}

TEST_F(DbfDataSetTest, IndexesAreRebuiltAsCreateIndexSays)
{
    writeNodes();
    // With staleIndex the index holds three keys and the table four records. ciNotFound accepts
    // even that, since the file exists; ciVerifyHeader rebuilds it but leaves a matching index
    // alone; ciAlways rebuilds a good one.
    struct Case {
        TCreateIndexType mode;
        bool staleIndex; // the index was built before a record was added
        bool rebuilt;
    };
    const Case cases[] = {
        {ciNotFound, true, false}, {ciVerifyHeader, true, true}, {ciVerifyHeader, false, false},
        {ciAlways, false, true},   {ciNever, false, false},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(dir.file("nodos.ndx"));
        buildNameIndex();
        if (c.staleIndex)
            addWithoutIndex(9, "99");
        auto table = make();
        table->IndexList = {"1,nodos.ndx,NOMBRE"};
        table->CreateIndex = c.mode;
        int makes = 0;
        // The event comes before a build, so counting its calls counts the builds. The flag is
        // left untouched, which lets the build go ahead.
        table->OnBeforeMakeIndex = [&](const std::string&, bool&) { ++makes; };
        table->Open();
        EXPECT_EQ(makes, c.rebuilt ? 1 : 0) << c.mode;
        table->Close();
        // Takes the fourth record out again, so that each case starts from the same three.
        if (c.staleIndex)
            dropWithoutIndex({4});
    }
}

// An index rebuilt as the table opens is the one it keeps: the records come in its order, and
// records added afterwards take their places in it, whether it was built afresh, rebuilt in
// place of a stale one, or left to the copy the program refused to rebuild.
TEST_F(DbfDataSetTest, TheIndexAnOpeningRebuildsIsTheOneInUse)
{
    writeNodes();
    struct Case {
        TCreateIndexType mode;
        bool refused; // OnBeforeMakeIndex refuses the rebuild
    };
    for (const Case c : {Case{ciAlways, false}, Case{ciVerifyHeader, false}, Case{ciAlways, true}}) {
        std::filesystem::remove(dir.file("nodos.ndx"));
        buildNameIndex();
        // "05" sorts before the other names, so its presence at the head of the list shows at once
        // whether the rebuilt index or the old one is in use.
        addWithoutIndex(9, "05");
        auto table = make();
        table->IndexList = {"1,nodos.ndx,NOMBRE"};
        table->CreateIndex = c.mode;
        table->OnBeforeMakeIndex = [&](const std::string&, bool& canMake) { canMake = !c.refused; };
        table->Open();
        // Refused, the index kept is the one built before "05" was added.
        const std::vector<std::string> opened = c.refused ? std::vector<std::string>{"12", "20", "30"}
                                                          : std::vector<std::string>{"05", "12", "20", "30"};
        EXPECT_EQ(names(*table), opened) << c.mode << c.refused;
        add(*table, 10, "15");
        std::vector<std::string> added = opened;
        // "15" belongs just before "20" in both situations: 05, 12, 15, 20, 30 after a rebuild and
        // 12, 15, 20, 30 with the old index, which still lacks "05".
        added.insert(std::find(added.begin(), added.end(), "20"), "15");
        EXPECT_EQ(names(*table), added) << c.mode << c.refused;
        table->Close();
        auto reopened = make();
        reopened->IndexList = {"1,nodos.ndx,NOMBRE"};
        // With ciNever the second dataset has to take the index as it lies on disk, so the same
        // list here means the added key was written to that file and not to some other copy.
        reopened->CreateIndex = ciNever;
        reopened->Open();
        EXPECT_EQ(names(*reopened), added) << c.mode << c.refused;
        reopened->Close();
        // Records 4 and 5 are the "05" and "15" of this round; without them the table is back to
        // three records for the next case.
        dropWithoutIndex({5, 4});
    }
}

TEST_F(DbfDataSetTest, AnIndexBuildShowsInTheEnginesWindowAndLeavesTheProgramsBoxOpen)
{
    writeNodes();
    // Stands for a box the program has opened around the opening of its tables. It is still in
    // scope at the checks, so a closed count of 0 means the index build did not close it, and the
    // single caption means it did not write in it either.
    platform::ProgressScope programBox("Abriendo");
    auto table = make();
    table->ShowProgress = true;
    table->IndexList = {"1,nodos.ndx,NOMBRE"};
    table->Open();
    EXPECT_EQ(windows.captions(), std::vector<std::string>{"Indexing nodos.ndx..."});
    ASSERT_EQ(windows.windows.size(), 1u);
    EXPECT_FALSE(windows.windows[0]->open);
    EXPECT_EQ(progress.captions, std::vector<std::string>{"Abriendo"});
    EXPECT_EQ(progress.closed, 0);
    EXPECT_EQ(names(*table), (std::vector<std::string>{"12", "20", "30"}));
}

TEST_F(DbfDataSetTest, IndexesInUseByAnotherProgramAreNotRebuilt)
{
    writeNodes();
    buildNameIndex();
    // Declared outside the lambda so that in the child the table stays open after hold returns.
    // The fork copies it: the child fills its own pointer, and the one in this process stays null.
    std::unique_ptr<TTzDbf> kept;
    OtherProcess other([&] {
        kept = make();
        kept->IndexList = {"1,nodos.ndx,NOMBRE"};
        kept->Open();
        return kept->Active();
    });
    ASSERT_TRUE(other.held());
    auto table = make();
    table->IndexList = {"1,nodos.ndx,NOMBRE"};
    table->CreateIndex = ciAlways;
    int makes = 0;
    table->OnBeforeMakeIndex = [&](const std::string&, bool&) { ++makes; };
    table->Open();
    // Even ciAlways gives way while another program has the index open. The table opens on the
    // existing index, and the same dataset rebuilds it on the next opening, once the other process
    // has ended.
    EXPECT_EQ(makes, 0);
    table->Close();
    other.release();
    table->Open();
    EXPECT_EQ(makes, 1);
}

// An index can be missing at opening in two ways: ciNever does not build it, and under ciNotFound
// the event refuses the build. In both cases Open throws instead of going on in record order.
TEST_F(DbfDataSetTest, AnIndexThatCannotBeOpenedIsAnError)
{
    writeNodes();
    auto table = make();
    table->IndexList = {"1,nodos.ndx,NOMBRE"};
    table->CreateIndex = ciNever;
    try {
        table->Open();
        FAIL() << "opened without its index";
    } catch (const ETzError& error) {
        EXPECT_EQ(error.code(), 2);
    }
    EXPECT_FALSE(table->Active());

    table->CreateIndex = ciNotFound;
    table->OnBeforeMakeIndex = [](const std::string&, bool& canMake) { canMake = false; };
    EXPECT_THROW(table->Open(), ETzError);
    EXPECT_FALSE(FileExists(dir.file("nodos.ndx")));
    // A failed opening has to give back the work area it had taken, or repeated failures would use
    // up the areas open to callers.
    for (uint8_t n = 1; n <= kCallerAreas; ++n)
        EXPECT_EQ(AreaAt(n), nullptr) << "work area " << int(n) << " left open";
}

TEST_F(DbfDataSetTest, AnIndexOfAnotherTableWithTheSameCountIsRebuilt)
{
    writeNodes();
    {
        auto other = make("otros.dbf", "Otros");
        other->IndexList = {"1,nodos.ndx,NOMBRE"};
        other->Open();
        for (int n = 1; n <= 3; ++n)
            add(*other, n, "x" + std::to_string(n));
        other->Close();
        // The first index of this name is thrown away and made again through its full path, over
        // the three records x1, x2 and x3. It then holds as many keys as nodos.dbf has records, so
        // comparing the counts alone would accept it.
        std::filesystem::remove(dir.file("nodos.ndx"));
        other->IndexList = {"1," + dir.file("nodos.ndx") + ",NOMBRE"};
        other->Open();
    }
    auto table = make();
    table->IndexList = {"1,nodos.ndx,NOMBRE"};
    table->CreateIndex = ciVerifyHeader;
    int makes = 0;
    table->OnBeforeMakeIndex = [&](const std::string&, bool&) { ++makes; };
    table->Open();
    EXPECT_EQ(makes, 1);
    // Finding "12" and missing "x1" shows that the keys now come from this table.
    EXPECT_TRUE(table->FindExact("12"));
    EXPECT_FALSE(table->FindExact("x1"));
}

TEST_F(DbfDataSetTest, FindSeeksTheControllingIndex)
{
    writeNodes();
    auto table = make();
    table->IndexList = {"1,nodos.ndx,NOMBRE"};
    table->Open();
    table->Last();
    // The last row in key order is "30", which is node 1. A search that fails is expected to leave
    // the dataset there, not at the end of the file.
    const int64_t last = table->FieldByName("NODO").AsInteger();
    table->First();
    // Find accepts the beginning of a key, so "1" stops at "12"; FindExact wants the whole name
    // and refuses the same "1".
    EXPECT_TRUE(table->Find("1"));
    EXPECT_EQ(table->FieldByName("NOMBRE").AsString(), "12");
    // GetField gives the text as the record holds it, padded to the field's six places, while
    // AsString drops the trailing blanks.
    EXPECT_EQ(table->GetField("NOMBRE"), "12    ");
    EXPECT_FALSE(table->FindExact("1"));
    EXPECT_EQ(table->FieldByName("NODO").AsInteger(), last) << "not found: the last record";
    EXPECT_TRUE(table->FindExact("20"));
    EXPECT_EQ(table->FieldByName("NODO").AsInteger(), 3);
    table->First();
    EXPECT_FALSE(table->Find("9"));
    EXPECT_EQ(table->FieldByName("NODO").AsInteger(), last);
}

TEST_F(DbfDataSetTest, RowsFollowTheControllingIndex)
{
    writeNodes();
    auto table = make();
    table->IndexList = {"1,nodos.ndx,NOMBRE"};
    table->Open();
    EXPECT_EQ(names(*table), (std::vector<std::string>{"12", "20", "30"}));
    table->Last();
    EXPECT_EQ(table->FieldByName("NOMBRE").AsString(), "30");
    table->Prior();
    EXPECT_EQ(table->FieldByName("NOMBRE").AsString(), "20");
    // Checks the engine's own record beside the dataset's row: "20" is node 3, written
    // right-aligned in four places.
    EXPECT_EQ(table->GetField("NODO"), "   3");
    table->First();
    EXPECT_FALSE(table->Find("9"));
    EXPECT_EQ(table->FieldByName("NOMBRE").AsString(), "30") << "not found: the last record in key order";
    add(*table, 4, "15");
    EXPECT_EQ(names(*table), (std::vector<std::string>{"12", "15", "20", "30"}));
    // The second row is "15", just added. Renamed "99", it has to leave its place between "12" and
    // "20" and turn up last, which shows that the edit moved its key.
    table->First();
    table->Next();
    table->Edit();
    table->FieldByName("NOMBRE").SetAsString("99");
    table->Post();
    EXPECT_EQ(names(*table), (std::vector<std::string>{"12", "20", "30", "99"}));
}

// Only NOMBRE is the key of the open index. NODO 2 is record 2, "12", and CORX 1.5 is record 1,
// "30"; neither value could be found by seeking it among the names.
TEST_F(DbfDataSetTest, LocateUsesTheIndexOnlyForItsOwnKey)
{
    writeNodes();
    auto table = make();
    table->IndexList = {"1,nodos.ndx,NOMBRE"};
    table->Open();
    EXPECT_TRUE(table->Locate("NOMBRE", {std::string("20")}, {}));
    EXPECT_EQ(table->FieldByName("NODO").AsInteger(), 3);
    // Another field is searched record by record, not sought in the index of NOMBRE.
    EXPECT_TRUE(table->Locate("NODO", {int64_t(2)}, {}));
    EXPECT_EQ(table->FieldByName("NOMBRE").AsString(), "12");
    EXPECT_TRUE(table->Locate("CORX", {1.5}, {}));
    EXPECT_EQ(table->FieldByName("NOMBRE").AsString(), "30");
    EXPECT_FALSE(table->Locate("NODO", {int64_t(7)}, {}));
}

TEST_F(DbfDataSetTest, DirectOperationsMoveTheRowTheUserSees)
{
    writeNodes();
    auto table = make();
    table->Open();
    table->Go(3);
    EXPECT_EQ(table->FieldByName("NOMBRE").AsString(), "20");
    EXPECT_EQ(table->RecNo(), 3);
    table->Edit();
    table->FieldByName("NOMBRE").SetAsString("nuevo");
    // Go moves the engine directly while an edit is pending. The edit is dropped, not posted: the
    // later lists still show "20" where "nuevo" had been typed.
    table->Go(1);
    EXPECT_EQ(table->State(), TDataSetState::dsBrowse) << "a direct move cancels the edit";
    EXPECT_EQ(table->FieldByName("NOMBRE").AsString(), "30");
    table->SetFilterTo("CORX > 2");
    table->First();
    EXPECT_EQ(names(*table), (std::vector<std::string>{"12", "20"}));
    // The filter passes records 2 and 3, with CORX 2.5 and 3.5, but both counts go on giving the
    // records in the table.
    EXPECT_EQ(table->RecCount(), 3);
    EXPECT_EQ(table->RecordCount(), 3);
    table->SetFilterTo("");
    table->First();
    // The record that goes is "30", the first one. The pack moves the others down and leaves the
    // dataset on a live row, "12".
    table->Delete();
    EXPECT_TRUE(table->Pack());
    EXPECT_EQ(table->RecCount(), 2);
    EXPECT_EQ(table->FieldByName("NOMBRE").AsString(), "12");
    EXPECT_EQ(names(*table), (std::vector<std::string>{"12", "20"}));
}

TEST_F(DbfDataSetTest, NavigationAndBookmarksOverATable)
{
    writeNodes();
    auto table = make();
    table->HideDeletedRecs = true;
    table->Open();
    table->Go(2);
    table->Delete();
    table->First();
    EXPECT_EQ(table->FieldByName("NODO").AsInteger(), 1);
    const platform::TBookmark first = table->GetBookmark();
    table->Next();
    EXPECT_EQ(table->FieldByName("NODO").AsInteger(), 3) << "a deleted record is skipped";
    const platform::TBookmark third = table->GetBookmark();
    table->Next();
    EXPECT_TRUE(table->Eof());
    table->Prior();
    table->Prior();
    EXPECT_EQ(table->FieldByName("NODO").AsInteger(), 1);
    EXPECT_EQ(table->CompareBookmarks(first, third), -1);
    EXPECT_EQ(table->CompareBookmarks(third, first), 1);
    EXPECT_EQ(table->CompareBookmarks(third, third), 0);
    // Bookmarks made by hand, with the record number in their first element. Record 2 exists but
    // is hidden, and 9 lies beyond the three records of the table.
    EXPECT_FALSE(table->BookmarkValid(platform::TBookmark{2, 0, 0, 0})) << "deleted and hidden";
    EXPECT_FALSE(table->BookmarkValid(platform::TBookmark{9, 0, 0, 0}));
    table->GotoBookmark(third);
    EXPECT_EQ(table->FieldByName("NOMBRE").AsString(), "20");
}

// With five rows buffered the engine may have read further than the row the user is on. Since
// GetField reads the engine's record, it agrees with the active row only if the engine is brought
// back to it after each move.
TEST_F(DbfDataSetTest, UnderAGridTheEngineStandsOnTheActiveRow)
{
    auto table = make();
    table->Open();
    for (int64_t node = 1; node <= 12; ++node)
        add(*table, node, "n" + std::to_string(node));
    platform::TDataSource grid;
    grid.SetDataSet(table.get());
    grid.SetBufferCount(5);
    table->First();
    EXPECT_EQ(table->BufferedRowCount(), 5);
    // Goes from row 1 to row 4, inside the five buffered rows; the next move, six rows on to 10,
    // has to scroll the buffer.
    table->MoveBy(3);
    EXPECT_EQ(table->RecNo(), 4);
    EXPECT_EQ(table->GetField("NODO"), "   4");
    table->MoveBy(6);
    EXPECT_EQ(table->GetField("NODO"), "  10");
    table->Last();
    table->Prior();
    table->Prior();
    EXPECT_EQ(table->RecNo(), 10);
    EXPECT_EQ(table->GetField("NODO"), "  10");
    table->Edit();
    table->FieldByName("NOMBRE").SetAsString("diez");
    table->Post();
    EXPECT_EQ(table->GetField("NOMBRE"), "diez  ");
    table->Go(2);
    EXPECT_EQ(table->FieldByName("NODO").AsInteger(), 2);
    table->Next();
    EXPECT_EQ(table->GetField("NODO"), "   3");
    grid.SetDataSet(nullptr);
}

TEST_F(DbfDataSetTest, AReadOnlyTableRefusesEdits)
{
    writeNodes();
    auto table = make();
    table->ReadOnly = true;
    table->Open();
    EXPECT_THROW(table->Edit(), platform::EDatabaseError);
    EXPECT_EQ(names(*table).size(), 3u);
}

TEST_F(DbfDataSetTest, ExclusiveReopensTheTable)
{
    writeNodes();
    auto table = make();
    table->Open();
    table->SetExclusive(true);
    EXPECT_TRUE(table->Active());
    EXPECT_TRUE(table->Exclusive());
    // The change of mode closes and reopens the table, so its area is asked for again before
    // looking at the engine's flag.
    Select(table->WorkAreaNo());
    EXPECT_TRUE(CurrentWorkArea()->exclusive);
    add(*table, 4, "40");
    EXPECT_EQ(table->RecCount(), 4);
}

TEST_F(DbfDataSetTest, TheIndexCacheAskedForServesOnlyAnExclusiveTable)
{
    struct Case {
        bool exclusive;
        size_t asked;
        size_t bytes;
    };
    // An exclusive table that asks for nothing gets the default, 256 * 512 = 131072 bytes is
    // granted as asked, and 1000 becomes 2048. A shared table gets no cache whatever it asks for,
    // since another program may change the index file under it.
    for (const Case& c : {Case{true, 0, kDefaultIndexCache}, Case{true, 256 * 512, 256 * 512}, Case{true, 1000, 2048},
                          Case{false, 256 * 512, 0}}) {
        SCOPED_TRACE(std::to_string(c.exclusive) + " " + std::to_string(c.asked));
        auto table = make();
        table->IndexList = {"1,nodos.ndx,NOMBRE"};
        table->SetExclusive(c.exclusive);
        table->IndexCacheSize = c.asked;
        table->Open();
        Select(table->WorkAreaNo());
        EXPECT_EQ(IndexCacheBytes(), c.bytes);
        table->SetIndexToLFN("nodos.ndx", 1);
        Select(table->WorkAreaNo());
        EXPECT_EQ(IndexCacheBytes(), c.bytes) << "an index opened again keeps the size";
        table->Close();
    }
}

// Keys that go in all over the tree, many of them equal (a load per bar and state, states one
// after the other): the index of a table held exclusively with its tree in memory is the same file,
// byte for byte, as the index written by a table that reads every node from the file, and it
// orders the records as a sort does.
TEST_F(DbfDataSetTest, AnIndexKeptInMemoryIsWrittenAsOneReadFromTheFile)
{
    // 37 and 150 have no common factor, so for each state bar * 37 % 150 goes once through the
    // values 0 to 149, in a scattered order: 37, 74, 111, 148, 35 and so on. Four states make 600
    // records with each key four times.
    std::vector<std::string> keys;
    for (int state = 1; state <= 4; ++state)
        for (int bar = 1; bar <= 150; ++bar)
            keys.push_back(std::to_string((bar * 37) % 150));
    // Both runs start without files and add the same keys in the same order. That is what makes a
    // byte by byte comparison meaningful, as the shape of the tree depends on the order of
    // insertion.
    auto build = [&](bool exclusive) {
        std::filesystem::remove(dir.file("nodos.dbf"));
        std::filesystem::remove(dir.file("nodos.ndx"));
        auto table = make();
        table->IndexList = {"1,nodos.ndx,NOMBRE"};
        table->SetExclusive(exclusive);
        table->IndexCacheSize = exclusive ? 256 * 512 : 0;
        table->Open();
        for (size_t i = 0; i < keys.size(); ++i)
            add(*table, static_cast<int64_t>(i + 1), keys[i]);
        std::vector<std::string> ordered = names(*table);
        table->Close();
        return std::make_pair(bytesOf("nodos.ndx"), ordered);
    };
    const auto [fromFile, orderFromFile] = build(false);
    const auto [inMemory, orderInMemory] = build(true);
    EXPECT_GT(inMemory.size(), 8u * 512) << "a tree larger than the engine's default cache";
    EXPECT_EQ(inMemory, fromFile);
    // The names are text, so the expected order is that of strings, "10" before "2", and not the
    // order of the numbers.
    std::vector<std::string> sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(orderInMemory, sorted);
    EXPECT_EQ(orderFromFile, sorted);
}

// A row appended after the record just posted stands past the end of the table, and a cancelled
// one gives the last record back, whether the table is shared, held exclusively or in key order.
TEST_F(DbfDataSetTest, AnAppendedRowStandsPastTheEndAndACancelGivesTheLastRecordBack)
{
    // Shared, exclusive and indexed tables are tried apart because the engine may hold different
    // state for each after a post.
    struct Case {
        bool exclusive;
        bool indexed;
    };
    for (const Case& c : {Case{false, false}, Case{true, false}, Case{true, true}}) {
        SCOPED_TRACE(std::to_string(c.exclusive) + std::to_string(c.indexed));
        std::filesystem::remove(dir.file("nodos.dbf"));
        std::filesystem::remove(dir.file("nodos.ndx"));
        writeNodes();
        auto table = make();
        if (c.indexed)
            table->IndexList = {"1,nodos.ndx,NOMBRE"};
        table->SetExclusive(c.exclusive);
        table->Open();
        add(*table, 4, "40", 4.5);
        // Comes straight after a post, with no move between. With four records stored, the engine
        // has to stand at the end, on number 5, and the cancel has to bring it back to 4.
        table->Append();
        Select(table->WorkAreaNo());
        EXPECT_TRUE(tz::dEOF());
        EXPECT_EQ(tz::RecNo(), 5);
        table->Cancel();
        EXPECT_EQ(table->FieldByName("NOMBRE").AsString(), "40");
        Select(table->WorkAreaNo());
        EXPECT_EQ(tz::RecNo(), 4);
        // "40", "50" and "60" sort after the first names, so the last record is also the last in
        // key order and the same expectations serve the indexed case.
        add(*table, 5, "50", 5.5);
        add(*table, 6, "60", 6.5);
        EXPECT_EQ(table->RecCount(), 6);
        EXPECT_EQ(table->FieldByName("CORX").AsFloat(), 6.5);
        table->Close();
        // Six records and no blank one between "40" and "50": the cancelled row left nothing in
        // the file.
        EXPECT_EQ(readWithPython("nodos.dbf"), std::string(kHeader) + "R live 1|'30'|1.5|False\n"
                                                                      "R live 2|'12'|2.5|False\n"
                                                                      "R live 3|'20'|3.5|False\n"
                                                                      "R live 4|'40'|4.5|False\n"
                                                                      "R live 5|'50'|5.5|False\n"
                                                                      "R live 6|'60'|6.5|False\n");
    }
}

TEST_F(DbfDataSetTest, AnEditWhoseLockIsHeldElsewhereIsNeverReportedAsSaved)
{
    writeNodes();
    auto table = make();
    table->Open();
    table->First();
    const std::string before = readWithPython("nodos.dbf");
    // Taken after the table is open and on its row, so that opening and reading are not what
    // fails, only the lock the post asks for.
    LockHolder other(dir.file("nodos.dbf"));
    ASSERT_TRUE(other.held());

    table->Edit();
    table->FieldByName("NOMBRE").SetAsString("otro");
    try {
        table->Post();
        FAIL() << "posted without the record lock";
    } catch (const ETzError& error) {
        EXPECT_STREQ(error.what(), "Lock failed [Post]");
    }
    // The failed post keeps both the edit state and the typed value, so the user can try again
    // without retyping.
    EXPECT_EQ(table->State(), TDataSetState::dsEdit);
    EXPECT_EQ(table->FieldByName("NOMBRE").AsString(), "otro");
    EXPECT_EQ(readWithPython("nodos.dbf"), before);

    int asked = 0;
    table->OnRLockFailedOnPost = [&](TTzFileDataSet& sender, bool& retry) {
        EXPECT_EQ(&sender, table.get());
        // The first two calls ask for another try and the third gives up, which makes three calls
        // in all before Post throws.
        retry = ++asked < 3;
    };
    EXPECT_THROW(table->Post(), ETzError);
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(table->State(), TDataSetState::dsEdit);

    // Releases the lock from inside the event. The release waits for the other process to end, so
    // the retry that follows finds the record free and the same Post succeeds.
    table->OnRLockFailedOnPost = [&](TTzFileDataSet&, bool& retry) {
        other.release();
        retry = true;
    };
    table->Post();
    EXPECT_EQ(table->State(), TDataSetState::dsBrowse);
    EXPECT_NE(readWithPython("nodos.dbf").find("'otro'"), std::string::npos);
}

// An index that has lost the entry of a record (here its leaf names record 3 where record 1
// stood) cannot take that record's new key: the edit is refused with the engine's message and
// stays in the dataset, and neither the table nor the index is changed by it.
TEST_F(DbfDataSetTest, AnEditWhoseOldKeyTheIndexLacksIsAnErrorNotASilentLoss)
{
    writeNodes();
    {
        auto built = make();
        built->IndexList = {"1,nodos.ndx,NOMBRE", "2,nodon.ndx,NODO"};
        built->Open();
    }
    std::vector<uint8_t> bytes = bytesOf("nodon.ndx");
    // Reads a four-byte number with its low byte first, the way the index file stores the numbers
    // used here.
    auto le32 = [&](size_t at) {
        return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
               uint32_t(bytes[at + 3]) << 24;
    };
    // The header's first number is the block of the root, in blocks of 512 bytes, and the size of
    // an entry lies at bytes 18 and 19. A node begins with its count of entries in two bytes, and
    // its entries start four bytes in.
    const size_t root = le32(0) * 512;
    const size_t entrySize = bytes[18] | bytes[19] << 8;
    const size_t count = bytes[root] | bytes[root + 1] << 8;
    ASSERT_EQ(count, 3u);
    ASSERT_EQ(le32(root + 4), 0u) << "the root is the only leaf";
    bool patched = false;
    for (size_t i = 0; i < count; ++i) {
        // An entry opens with the four-byte number of its child block, zero in a leaf, followed by
        // the record number. For the first entry that is root + 8.
        const size_t record = root + 4 + i * entrySize + 4;
        if (le32(record) == 1) {
            // Changing the low byte is enough for such small numbers. The leaf then names record 3
            // twice and record 1 not at all, while the keys themselves stay in order.
            bytes[record] = 3;
            patched = true;
        }
    }
    ASSERT_TRUE(patched);
    writeBytes("nodon.ndx", bytes);
    const std::string table = readWithPython("nodos.dbf");

    auto nodes = make();
    nodes->IndexList = {"1,nodos.ndx,NOMBRE", "2,nodon.ndx,NODO"};
    // The file exists, so ciNotFound opens it as it is. A mode that rebuilt the index would mend
    // the damage before the test could meet it.
    nodes->CreateIndex = ciNotFound;
    nodes->Open();
    ASSERT_TRUE(nodes->FindExact("30"));
    ASSERT_EQ(nodes->FieldByName("NODO").AsInteger(), 1);
    nodes->Edit();
    // The edit changes the key of the damaged index alone; NOMBRE, and with it the first index,
    // keeps its key.
    nodes->FieldByName("NODO").SetAsInteger(7);
    try {
        nodes->Post();
        FAIL() << "an edit the index could not take was reported saved";
    } catch (const ETzError& error) {
        EXPECT_EQ(error.code(), 254);
        EXPECT_NE(std::string(error.what()).find("Record number 1 not found in index."), std::string::npos)
            << error.what();
    }
    EXPECT_EQ(nodes->State(), TDataSetState::dsEdit);
    EXPECT_EQ(nodes->FieldByName("NODO").AsInteger(), 7);
    EXPECT_EQ(readWithPython("nodos.dbf"), table);
    EXPECT_EQ(bytesOf("nodon.ndx"), bytes);
    // The work area is left usable: the edit given up, the table moves on.
    nodes->Cancel();
    nodes->First();
    EXPECT_EQ(names(*nodes), (std::vector<std::string>{"12", "20", "30"}));
}

// The error names the step that wanted the lock: posting a new row reports Insert, where posting
// an edit reports Post. As with edits, the refused row stays in the dataset in its insert state
// until it is cancelled.
TEST_F(DbfDataSetTest, AppendsAndDeletesWaitForTheirLocksToo)
{
    writeNodes();
    auto table = make();
    table->Open();
    LockHolder other(dir.file("nodos.dbf"));
    ASSERT_TRUE(other.held());
    table->Append();
    table->FieldByName("NODO").SetAsInteger(4);
    try {
        table->Post();
        FAIL() << "appended without the append lock";
    } catch (const ETzError& error) {
        EXPECT_STREQ(error.what(), "Lock failed [Insert]");
    }
    EXPECT_EQ(table->State(), TDataSetState::dsInsert);
    table->Cancel();
    table->First();
    try {
        table->Delete();
        FAIL() << "deleted without the record lock";
    } catch (const ETzError& error) {
        EXPECT_STREQ(error.what(), "Lock failed [Delete]");
    }
    other.release();
    EXPECT_EQ(table->RecCount(), 3);
    EXPECT_EQ(readWithPython("nodos.dbf").find("deleted"), std::string::npos);
}

TEST_F(DbfDataSetTest, AnEngineErrorInADirectOperationGoesThroughTheHaltingHandler)
{
    writeNodes();
    auto table = make();
    table->Open();
    // With raise mode off this error goes to the halt handler instead of being thrown as an
    // ETzError. The handler throws a type of the test's own, which takes control back out of the
    // engine without ending the process.
    SetRaiseMode(false);
    struct Halted {
        std::string text;
    };
    platform::setHaltHandler([](const std::string& text, const std::string&, int) { throw Halted{text}; });
    try {
        table->Find("1");
        FAIL() << "a search without an index went unreported";
    } catch (const Halted& halted) {
        EXPECT_NE(halted.text.find("[Find]"), std::string::npos) << halted.text;
    }
    // The handler and the mode are process-wide, so they are put back here for the tests that
    // follow, which expect errors to be thrown.
    platform::setHaltHandler(nullptr);
    ResetErrorState();
    SetRaiseMode(true);
}

} // namespace

namespace {

// The engine as the programs run it: automatic handling on, raise mode off, and a halt of the
// program that the test sees.
// The text a plain formatter makes of a number in a field of that width and decimals.
std::string plainFieldText(double value, int width, int decimals)
{
    // For example 1.5 in a field of 12 with 5 decimals gives five blanks and "1.50000". Negative
    // zero keeps its sign and gives "-0.00000".
    char text[64];
    std::snprintf(text, sizeof text, "%*.*f", width, decimals, value);
    return text;
}

// Records appended directly with numbers cleared and stored as blanks, beside zeros and repeated
// values in every order, to tables shared or held exclusively, with an index and without: the file
// holds each record's own texts (blanks for the cleared numbers), the index has every record in key
// order, and the dataset stands on the last record with the values it was given.
TEST_F(DbfDataSetTest, NumbersClearedAsBlanksLieInTheFileAsBlanksBesideTheTextsOfTheOthers)
{
    // The order of the values matters: each record follows one with a blank, a zero, an equal or a
    // different number, so a text left over from the record before would show up in the file.
    const std::vector<std::optional<double>> corx = {std::nullopt, 0.0,   std::nullopt, std::nullopt, 1.5,
                                                     1.5,          0.0,   0.0,          std::nullopt, -2.25,
                                                     -2.25,        -0.0,  std::nullopt, 0.0};
    for (bool exclusive : {false, true}) {
        for (bool indexed : {false, true}) {
            const std::string name = "blancos" + std::to_string(exclusive) + std::to_string(indexed);
            SCOPED_TRACE(name);
            auto table = make(name + ".dbf", "Blancos");
            if (indexed) {
                table->IndexList = {"1," + name + ".ndx,NODO"};
                table->CreateIndex = ciAlways;
            }
            table->SetExclusive(exclusive);
            table->Open();
            const std::vector<platform::TField*> fields = {&table->FieldByName("NODO"), &table->FieldByName("CORX")};
            table->DisableControls();
            // The keys go in out of order: the index is not filled at its end alone.
            for (size_t k = 0; k < corx.size(); ++k) {
                // 5 and 14 have no common factor, so the nodes are 1, 6, 11, 2, 7, 12, 3 and so on
                // up to 10, each of 1 to 14 once.
                const auto node = static_cast<int64_t>((k * 5) % corx.size() + 1);
                table->AppendDirect(fields, {node, corx[k] ? platform::TFieldValue(*corx[k]) : std::monostate{}}, true);
            }
            table->EnableControls();
            EXPECT_EQ(table->RecNo(), static_cast<int>(corx.size()));
            // For the last record, k = 13, this gives 65 % 14 + 1 = 10; its CORX is the 0.0 that
            // ends the list.
            EXPECT_EQ(table->FieldByName("NODO").AsInteger(), static_cast<int64_t>(((corx.size() - 1) * 5) % corx.size() + 1));
            EXPECT_EQ(table->FieldByName("CORX").AsFloat(), 0.0);
            std::vector<int64_t> order;
            for (table->First(); !table->Eof(); table->Next())
                order.push_back(table->FieldByName("NODO").AsInteger());
            // Key order is demanded only of the indexed table. Without an index the list is
            // compared with itself, and what counts is that all the records are read.
            std::vector<int64_t> expected = order;
            if (indexed)
                std::sort(expected.begin(), expected.end());
            EXPECT_EQ(order.size(), corx.size());
            EXPECT_EQ(order, expected);
            table->Close();

            const std::vector<uint8_t> bytes = bytesOf(name + ".dbf");
            // A DBF header keeps its own length at bytes 8 and 9 and the record length at 10 and
            // 11, low byte first.
            const size_t header = bytes[8] | bytes[9] << 8;
            const size_t length = bytes[10] | bytes[11] << 8;
            ASSERT_EQ(length, 24u);
            // Checked with ASSERT because the loop below cuts records out of the bytes and would
            // run past them in a shorter file. The file may be longer, as an end mark can follow
            // the records.
            ASSERT_GE(bytes.size(), header + corx.size() * length);
            for (size_t k = 0; k < corx.size(); ++k) {
                SCOPED_TRACE(k);
                const std::string record(bytes.begin() + header + k * length, bytes.begin() + header + (k + 1) * length);
                const auto node = static_cast<int64_t>((k * 5) % corx.size() + 1);
                EXPECT_EQ(record.substr(0, 1), " ");
                // Offsets within the record: byte 0 is the deletion flag, a blank for a live
                // record, NODO takes bytes 1 to 4 and CORX starts at 1 + 4 + 6 = 11. NOMBRE and
                // RELE were not given and are not compared.
                EXPECT_EQ(record.substr(1, 4), plainFieldText(static_cast<double>(node), 4, 0));
                EXPECT_EQ(record.substr(11, 12), corx[k] ? plainFieldText(*corx[k], 12, 5) : std::string(12, ' '));
            }
        }
    }
}

// Runs the engine with raise mode off and notes each halt. The tests here expect an ETzError the
// caller can catch; a halt would instead come out as Halted, which their handlers do not take, and
// would be left in halts.
class RunningProgramTest : public DbfDataSetTest {
protected:
    struct Halted {
        std::string text;
    };
    void SetUp() override
    {
        DbfDataSetTest::SetUp();
        SetRaiseMode(false);
        platform::setHaltHandler([this](const std::string& text, const std::string&, int) {
            halts.push_back(text);
            throw Halted{text};
        });
    }
    void TearDown() override
    {
        // The handler holds a pointer to this fixture, so it is removed before the fixture goes
        // away.
        platform::setHaltHandler(nullptr);
        DbfDataSetTest::TearDown();
    }
    std::vector<std::string> halts;
};

// A full disk while a record is posted: an error the caller catches, with the Spanish words for
// the user; the table on disk keeps its whole records (the header counts none that is not there),
// and once there is space the same table takes the record.
TEST_F(RunningProgramTest, AFullDiskWhilePostingIsAnErrorAndTheTableStaysWhole)
{
    writeNodes();
    auto table = make();
    table->IndexList = {"1,nodos.ndx,NOMBRE"};
    table->CreateIndex = ciAlways;
    table->Open();
    platform::FaultPlan disk;
    // The faults are limited to the table file, so writes to nodos.ndx still work and the index
    // could take a key whose record was never stored. The path is the native one because the match
    // is made on the names files are opened by.
    disk.OnlyFilesContaining(platform::toNativePath(dir.file("nodos.dbf")));
    disk.FailFrom(1, ENOSPC, static_cast<unsigned>(platform::FileStep::Write));
    {
        platform::ScopedFileFaults faults(disk);
        table->Append();
        table->FieldByName("NODO").SetAsInteger(4);
        table->FieldByName("NOMBRE").SetAsString("15");
        try {
            table->Post();
            FAIL() << "the failed write went unreported";
        } catch (const ETzError& error) {
            EXPECT_EQ(error.code(), 101);
            EXPECT_EQ(error.file(), dir.file("nodos.dbf"));
            // The message is in a single-byte encoding, where \xE1 is an accented a; it is not
            // UTF-8.
            EXPECT_EQ(error.UserText(), "No se pudo grabar " + dir.file("nodos.dbf") +
                                            ": el disco est\xE1 lleno. Libere espacio en el disco y vuelva a intentarlo. "
                                            "(error 101)");
        }
        // Cancelled while writing still fails, so giving up the row must not depend on the disk.
        table->Cancel();
    }
    // Shows that the fault was met; without it the checks after the block could pass with nothing
    // having failed.
    EXPECT_TRUE(disk.Struck());
    EXPECT_TRUE(halts.empty());
    EXPECT_EQ(table->RecCount(), 3);
    EXPECT_EQ(names(*table), (std::vector<std::string>{"12", "20", "30"}));
    add(*table, 4, "15");
    // "15" appears once, so the refused post left no key of its own in the index beside the one
    // added now.
    EXPECT_EQ(names(*table), (std::vector<std::string>{"12", "15", "20", "30"}));
    table->Close();
    EXPECT_EQ(readWithPython("nodos.dbf"), std::string(kHeader) + "R live 1|'30'|1.5|False\n"
                                                                  "R live 2|'12'|2.5|False\n"
                                                                  "R live 3|'20'|3.5|False\n"
                                                                  "R live 4|'15'|0.0|False\n");
}

// A table whose closing the full disk refused (its header not written) lets its work area go all the
// same, as the engine does: another table may take that area, and the first one, opened again, takes
// an area of its own instead of taking the other table's back from under it.
TEST_F(RunningProgramTest, AClosingTheDiskRefusedLetsTheWorkAreaGo)
{
    writeNodes();
    auto nodos = make();
    nodos->Open();
    // Leaves something to be written at closing, which is what the fault then refuses.
    add(*nodos, 4, "15");
    platform::FaultPlan disk;
    disk.OnlyFilesContaining(platform::toNativePath(dir.file("nodos.dbf")));
    disk.FailFrom(1, ENOSPC, static_cast<unsigned>(platform::FileStep::Write));
    {
        platform::ScopedFileFaults faults(disk);
        EXPECT_THROW(nodos->Close(), ETzError);
    }
    EXPECT_TRUE(disk.Struck());
    EXPECT_FALSE(nodos->Active());
    // Zero means the dataset has no work area. Had it kept the old number, its next opening could
    // disturb whichever table had taken that area since.
    EXPECT_EQ(nodos->WorkAreaNo(), 0);
    auto otros = make("otros.dbf", "Otros");
    otros->Open();
    add(*otros, 1, "99");
    nodos->Open();
    EXPECT_NE(nodos->WorkAreaNo(), otros->WorkAreaNo());
    EXPECT_EQ(names(*otros), (std::vector<std::string>{"99"}));
    otros->Close();
    // Read after the other table has closed, so that closing has to leave this one alone. The
    // count is compared with the table's own because the unwritten header leaves open whether "15"
    // is among the records.
    EXPECT_EQ(names(*nodos).size(), static_cast<std::size_t>(nodos->RecCount()));
    EXPECT_TRUE(halts.empty());
}

// A missing table that a folder without write permission cannot take: the error names the table
// and says why, rather than the open error that would follow, and the program goes on.
TEST_F(RunningProgramTest, ATableTheFolderCannotTakeTellsWhy)
{
    platform::FaultPlan readOnly;
    // The name is given without its extension, so the fault covers any file whose path begins this
    // way, not only nodos.dbf. Here it lasts to the end of the test.
    readOnly.OnlyFilesContaining(platform::toNativePath(dir.file("nodos")));
    readOnly.FailFrom(1, EROFS, static_cast<unsigned>(platform::FileStep::Create));
    platform::ScopedFileFaults faults(readOnly);
    auto table = make();
    table->CreateIfNotFound = true;
    try {
        table->Open();
        FAIL() << "a table that could not be created was opened";
    } catch (const ETzError& error) {
        EXPECT_EQ(error.code(), 5);
        EXPECT_EQ(error.UserText(), "No se pudo abrir o grabar " + dir.file("nodos.dbf") +
                                        ": no hay permiso para escribir en la carpeta. Elija una carpeta en la que "
                                        "pueda escribir o cambie los permisos de \xE9sta, y vuelva a intentarlo. (error 5)");
    }
    EXPECT_TRUE(halts.empty());
    // No message box either: unlike a bad field line, which shows "Could not create", this failure
    // reaches the user through the error alone.
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_FALSE(table->Active());
    EXPECT_FALSE(std::filesystem::exists(dir.file("nodos.dbf")));
}

// A file that is no table: an error the caller catches, naming the file; the file is kept.
TEST_F(RunningProgramTest, AFileThatIsNoTableIsAnErrorNotAHalt)
{
    // Fifteen bytes, less than the 32 a DBF header needs. The stream is a temporary and closes at
    // the end of the statement, so the bytes are on disk before they are read back.
    std::ofstream(dir.file("nodos.dbf"), std::ios::binary) << "no es una tabla";
    const auto before = bytesOf("nodos.dbf");
    auto table = make();
    try {
        table->Open();
        FAIL() << "a file that is no table was opened";
    } catch (const ETzError& error) {
        EXPECT_EQ(error.code(), 210);
        EXPECT_EQ(error.file(), dir.file("nodos.dbf"));
        // rfind from position 0 checks how the message begins. The literal is split after \xF1
        // because the letters "ad" that follow are hexadecimal digits and would be read as part of
        // the escape.
        EXPECT_EQ(error.UserText().rfind("El archivo " + dir.file("nodos.dbf") + " est\xE1 da\xF1" "ado", 0), 0u)
            << error.UserText();
    }
    EXPECT_TRUE(halts.empty());
    EXPECT_FALSE(table->Active());
    // CreateIfNotFound must not take an unreadable file for a missing one and write a new table
    // over it.
    EXPECT_EQ(bytesOf("nodos.dbf"), before);
    for (uint8_t n = 1; n <= kCallerAreas; ++n)
        EXPECT_EQ(AreaAt(n), nullptr) << "work area " << int(n) << " left open";
}

} // namespace
