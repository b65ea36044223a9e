/*
 * Drives an in-memory dataset through navigation, editing, bookmarks, calculated fields and
 * observer handling, and checks the current row, the stored rows and the order of notifications.
 * Dataset events and observer calls go into one shared log, so a single exact list shows how the
 * two interleave; tests clear it just before the step they examine. Window size comes from the
 * attached observer's buffer count, and the navigation and editing fixtures repeat their tests for
 * several sizes because results must not depend on it. Expected values follow from the generated
 * rows, where NODO counts up from 1.
 */
#include "platform/core/dataset.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/tests/mem_dataset.h"

namespace platform {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing::Column;
using testing::TMemDataSet;

using Log = std::vector<std::string>;

// The order matters: tests reach into stored rows by position, with 0 for NODO, 1 for NAME and 2
// for CORX.
std::vector<Column> NodeColumns()
{
    return {{"NODO", TFieldType::ftInteger, 0},
            {"NAME", TFieldType::ftString, 10},
            {"CORX", TFieldType::ftFloat, 0},
            {"RELE", TFieldType::ftBoolean, 0}};
}

// Row i = 3 becomes 3, "N3", 4.5, false. As i starts at 1, the row with NODO n sits at storage
// index n - 1.
void AddNodes(TMemDataSet& ds, int count)
{
    for (int i = 1; i <= count; ++i)
        ds.AddRow({std::int64_t{i}, "N" + std::to_string(i), i * 1.5, i % 2 == 0});
}

// Replaces the handlers set on the dataset. They keep a reference to the log, which must therefore
// live as long as they can fire. Call it after Open to keep the opening events out.
void LogEvents(TDataSet& ds, Log& log)
{
    auto on = [&log](const char* name) { return [&log, name](TDataSet&) { log.push_back(name); }; };
    ds.BeforeOpen = on("BeforeOpen");
    ds.AfterOpen = on("AfterOpen");
    ds.BeforeClose = on("BeforeClose");
    ds.AfterClose = on("AfterClose");
    ds.BeforeInsert = on("BeforeInsert");
    ds.AfterInsert = on("AfterInsert");
    ds.BeforeEdit = on("BeforeEdit");
    ds.AfterEdit = on("AfterEdit");
    ds.BeforePost = on("BeforePost");
    ds.AfterPost = on("AfterPost");
    ds.BeforeCancel = on("BeforeCancel");
    ds.AfterCancel = on("AfterCancel");
    ds.BeforeDelete = on("BeforeDelete");
    ds.AfterDelete = on("AfterDelete");
    ds.BeforeScroll = on("BeforeScroll");
    ds.AfterScroll = on("AfterScroll");
    ds.BeforeRefresh = on("BeforeRefresh");
    ds.AfterRefresh = on("AfterRefresh");
    ds.OnNewRecord = on("OnNewRecord");
}

// Prefixes its entries with "obs:" to tell them from the dataset's own events in the same log. The
// log is held by reference and must outlive the recorder.
class Recorder : public TDataSetObserver {
public:
    explicit Recorder(Log& log) : log_(log) {}

protected:
    void ActiveChanged() override { log_.push_back("obs:active"); }
    void StateChanged() override { log_.push_back("obs:state"); }
    void DataSetChanged() override { log_.push_back("obs:changed"); }
    void DataSetScrolled(int distance) override { log_.push_back("obs:scrolled " + std::to_string(distance)); }
    void RecordChanged(TField* field) override
    {
        // A null field means that the record as a whole changed; it is logged as "-".
        log_.push_back("obs:record " + (field ? field->FieldName() : std::string("-")));
    }
    void LayoutChanged() override { log_.push_back("obs:layout"); }
    void UpdateData() override { log_.push_back("obs:update"); }

private:
    Log& log_;
};

std::int64_t Nodo(const TDataSet& ds)
{
    return ds.FieldByName("NODO").AsInteger();
}

// The NODO of every row, walking from the first row on.
std::vector<std::int64_t> WalkForward(TDataSet& ds)
{
    std::vector<std::int64_t> seen;
    // Next sets Eof only when it tries to pass the last row, so that row is still collected, and
    // once only. On an empty dataset Eof is true at once and the result is empty.
    for (ds.First(); !ds.Eof(); ds.Next())
        seen.push_back(Nodo(ds));
    return seen;
}

std::vector<std::int64_t> WalkBackward(TDataSet& ds)
{
    std::vector<std::int64_t> seen;
    // Mirror of the forward walk: Bof comes from the failed step before the first row, so the rows
    // are returned last to first.
    for (ds.Last(); !ds.Bof(); ds.Prior())
        seen.push_back(Nodo(ds));
    return seen;
}

// The NODO of every buffered row, as a grid reads them.
std::vector<std::int64_t> Window(TDataSet& ds)
{
    std::vector<std::int64_t> rows;
    for (int i = 0; i < ds.BufferedRowCount(); ++i) {
        // Makes buffered row i the one that fields read from, until the end of this loop pass
        // gives the active row back.
        TBufferedRowScope row(ds, i);
        rows.push_back(Nodo(ds));
    }
    return rows;
}

// ---------------------------------------------------------------------------------------------
// Navigation over windows of several sizes

class Navigation : public ::testing::TestWithParam<int> {
protected:
    Navigation() : grid(log)
    {
        AddNodes(ds, 7);
        // The size is set before attaching and opening, so the dataset already knows the wanted
        // window when it reads its first rows.
        grid.SetBufferCount(GetParam());
        grid.SetDataSet(&ds);
        ds.Open();
    }
    // Members are destroyed in reverse order: the grid goes before the dataset it observes, and
    // the log that it writes to goes last.
    Log log;
    TMemDataSet ds{NodeColumns()};
    Recorder grid;
};

TEST_P(Navigation, OpensOnTheFirstRowWithBofSet)
{
    EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);
    EXPECT_TRUE(ds.Bof());
    EXPECT_FALSE(ds.Eof());
    EXPECT_FALSE(ds.IsEmpty());
    EXPECT_EQ(Nodo(ds), 1);
    EXPECT_EQ(ds.BufferedRowCount(), std::min(GetParam(), 7));
}

TEST_P(Navigation, WalksEveryRowFromBothEnds)
{
    EXPECT_THAT(WalkForward(ds), ElementsAre(1, 2, 3, 4, 5, 6, 7));
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(Nodo(ds), 7) << "Eof stays on the last row";
    EXPECT_THAT(WalkBackward(ds), ElementsAre(7, 6, 5, 4, 3, 2, 1));
    EXPECT_TRUE(ds.Bof());
    EXPECT_EQ(Nodo(ds), 1);
}

TEST_P(Navigation, EofAndBofFollowTheAttemptsToMovePastTheEnds)
{
    ds.Last();
    EXPECT_TRUE(ds.Eof());
    EXPECT_FALSE(ds.Bof());
    ds.Prior();
    EXPECT_FALSE(ds.Eof());
    EXPECT_EQ(Nodo(ds), 6);
    // From row 6 this lands on row 7 with Eof still false; the second Next has nowhere to go and
    // sets it.
    ds.Next();
    EXPECT_FALSE(ds.Eof()) << "reaching the last row is not Eof";
    ds.Next();
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(Nodo(ds), 7);
    ds.First();
    ds.Prior();
    EXPECT_TRUE(ds.Bof());
    EXPECT_EQ(Nodo(ds), 1);
}

TEST_P(Navigation, MoveByReportsHowFarItWent)
{
    EXPECT_EQ(ds.MoveBy(3), 3);
    EXPECT_EQ(Nodo(ds), 4);
    // Three rows remain after row 4, so the result is 3 and not 10, and falling short sets Eof.
    // The move by -10 from row 5 likewise yields -4 and Bof.
    EXPECT_EQ(ds.MoveBy(10), 3);
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(Nodo(ds), 7);
    EXPECT_EQ(ds.MoveBy(-2), -2);
    EXPECT_EQ(Nodo(ds), 5);
    EXPECT_EQ(ds.MoveBy(-10), -4);
    EXPECT_TRUE(ds.Bof());
    EXPECT_EQ(ds.MoveBy(0), 0);
    EXPECT_EQ(Nodo(ds), 1);
}

TEST_P(Navigation, TheWindowHoldsConsecutiveRowsAroundTheActiveOne)
{
    const int size = std::min(GetParam(), 7);
    // The checks come before the move, so steps 0 to 6 look at rows 1 to 7.
    for (int step = 0; step < 7; ++step) {
        std::vector<std::int64_t> rows = Window(ds);
        ASSERT_EQ(static_cast<int>(rows.size()), size);
        for (std::size_t i = 1; i < rows.size(); ++i)
            EXPECT_EQ(rows[i], rows[i - 1] + 1);
        EXPECT_EQ(rows[static_cast<std::size_t>(ds.ActiveRecord())], Nodo(ds));
        ds.Next();
    }
    ds.Last();
    EXPECT_EQ(Window(ds).back(), 7);
    // Last puts the active row at the bottom of the window: size 3 shows 5, 6, 7 with index 2.
    EXPECT_EQ(ds.ActiveRecord(), size - 1);
}

TEST_P(Navigation, ObserversHearScrollsAndWindowChanges)
{
    log.clear();
    ds.Next();
    // A one-row window moves by a row; a larger one moves its active row inside it.
    EXPECT_THAT(log, ElementsAre(GetParam() == 1 ? "obs:scrolled 1" : "obs:scrolled 0"));
    log.clear();
    // A jump to the end is reported as a changed window rather than a scroll distance, even when
    // all seven rows are already buffered.
    ds.Last();
    EXPECT_THAT(log, ElementsAre("obs:changed"));
}

// Against seven rows these are a single-row window, a partial one, an exact fit and one larger
// than the data.
INSTANTIATE_TEST_SUITE_P(WindowSizes, Navigation, ::testing::Values(1, 3, 7, 10));

TEST(DataSet, AnEmptyDataSetIsBofAndEofEverywhere)
{
    TMemDataSet ds(NodeColumns());
    ds.Open();
    EXPECT_TRUE(ds.IsEmpty());
    EXPECT_TRUE(ds.Bof());
    EXPECT_TRUE(ds.Eof());
    // Moves on an empty dataset neither throw nor clear the flags.
    ds.Next();
    ds.Last();
    ds.Prior();
    ds.First();
    EXPECT_TRUE(ds.Bof() && ds.Eof() && ds.IsEmpty());
    // Without a row, fields can still be read: they are null, and a null string field reads as "".
    EXPECT_TRUE(ds.FieldByName("NODO").IsNull());
    EXPECT_EQ(ds.FieldByName("NAME").AsString(), "");
    EXPECT_TRUE(ds.GetBookmark().empty());
    EXPECT_THROW(ds.Delete(), EDatabaseError);
    ds.Edit();
    EXPECT_EQ(ds.State(), TDataSetState::dsInsert) << "editing an empty dataset inserts";
    ds.FieldByName("NODO").SetAsInteger(9);
    ds.Post();
    EXPECT_EQ(ds.Rows().size(), 1u);
    EXPECT_EQ(Nodo(ds), 9);
    EXPECT_FALSE(ds.IsEmpty());
}

TEST(DataSet, OpenAndCloseFireTheirEventsInOrder)
{
    Log log;
    TMemDataSet ds(NodeColumns());
    AddNodes(ds, 2);
    Recorder observer(log);
    // The log is not cleared before Open, so the exact list below also requires that attaching to
    // a closed dataset reports nothing.
    observer.SetDataSet(&ds);
    LogEvents(ds, log);
    ds.Open();
    EXPECT_THAT(log, ElementsAre("BeforeOpen", "obs:active", "AfterOpen", "AfterScroll"));
    log.clear();
    ds.Close();
    EXPECT_THAT(log, ElementsAre("BeforeClose", "obs:active", "AfterClose"));
    EXPECT_FALSE(ds.Active());
    EXPECT_EQ(ds.FieldCount(), 0) << "default fields go with the closing";
    // Once closed, moving, resyncing, refreshing and inserting throw, while asking for a bookmark
    // or the window size quietly gives an empty result.
    EXPECT_THROW(ds.Next(), EDatabaseError);
    EXPECT_THROW(ds.Resync(TResyncMode::rmNone), EDatabaseError);
    EXPECT_THROW(ds.Refresh(), EDatabaseError);
    EXPECT_THROW(ds.Insert(), EDatabaseError);
    EXPECT_TRUE(ds.GetBookmark().empty());
    EXPECT_EQ(ds.BufferedRowCount(), 0);
}

TEST(DataSet, OpeningAnEmptyDataSetFiresNoScroll)
{
    Log log;
    TMemDataSet ds(NodeColumns());
    LogEvents(ds, log);
    ds.Open();
    // No row becomes current, so AfterScroll is missing here, unlike when a filled dataset opens.
    EXPECT_THAT(log, ElementsAre("BeforeOpen", "AfterOpen"));
}

// ---------------------------------------------------------------------------------------------
// Editing

class Editing : public ::testing::TestWithParam<int> {
protected:
    Editing() : observer(log)
    {
        AddNodes(ds, 5);
        observer.SetBufferCount(GetParam());
        observer.SetDataSet(&ds);
        ds.Open();
        // Handlers are attached after Open, and the observer's opening entries are cleared, so
        // each test starts with an empty log.
        LogEvents(ds, log);
        log.clear();
    }
    // Reads the storage directly, past the dataset's buffers, so a test can tell what was really
    // written from what the dataset shows. std::get throws if column 0 holds another type.
    std::vector<std::int64_t> StoredNodos() const
    {
        std::vector<std::int64_t> nodos;
        for (const auto& row : ds.Rows())
            nodos.push_back(std::get<std::int64_t>(row[0]));
        return nodos;
    }
    int StoredIndex(std::int64_t nodo) const
    {
        const std::vector<std::int64_t> nodos = StoredNodos();
        // A value that is not stored yields the number of rows, one past the last valid index.
        return static_cast<int>(std::find(nodos.begin(), nodos.end(), nodo) - nodos.begin());
    }
    Log log;
    TMemDataSet ds{NodeColumns()};
    Recorder observer;
};

TEST_P(Editing, EditAndPostStoreTheRowWithEventsInOrder)
{
    ds.MoveBy(2);
    log.clear();
    ds.Edit();
    EXPECT_EQ(ds.State(), TDataSetState::dsEdit);
    ds.FieldByName("NAME").SetAsString("Changed");
    EXPECT_TRUE(ds.Modified());
    ds.Post();
    // Edit reports the state and then the whole record; the write names its field. Post calls
    // UpdateData before BeforePost, so observers can hand in pending input before the handler
    // runs. No scroll events appear, since the row stays current.
    EXPECT_THAT(log, ElementsAre("BeforeEdit", "obs:state", "obs:record -", "AfterEdit",
                                 "obs:record NAME", "obs:update", "BeforePost", "obs:state",
                                 "obs:changed", "AfterPost"));
    EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(std::get<std::string>(ds.StoredRow(2)[1]), "Changed");
    EXPECT_EQ(Nodo(ds), 3);
    EXPECT_EQ(ds.FieldByName("NAME").AsString(), "Changed");
}

TEST_P(Editing, CancelRestoresTheRow)
{
    ds.Next();
    ds.Edit();
    ds.FieldByName("NAME").SetAsString("Lost");
    log.clear();
    ds.Cancel();
    // Dropping an edit stays on the same row, so there is no scroll pair here, unlike a cancelled
    // insert.
    EXPECT_THAT(log, ElementsAre("BeforeCancel", "obs:state", "obs:changed", "AfterCancel"));
    EXPECT_EQ(ds.FieldByName("NAME").AsString(), "N2");
    EXPECT_EQ(std::get<std::string>(ds.StoredRow(1)[1]), "N2");
}

TEST_P(Editing, InsertPutsTheNewRowBeforeTheCurrentOne)
{
    ds.MoveBy(2);
    log.clear();
    ds.Insert();
    // OnNewRecord runs after the state change but before observers hear of the new row, so
    // defaults set in the handler are in place when they read it.
    EXPECT_THAT(log, ElementsAre("BeforeInsert", "BeforeScroll", "obs:state", "OnNewRecord",
                                 "obs:changed", "AfterInsert", "AfterScroll"));
    EXPECT_TRUE(ds.FieldByName("NODO").IsNull());
    ds.FieldByName("NODO").SetAsInteger(30);
    ds.Post();
    EXPECT_THAT(StoredNodos(), ElementsAre(1, 2, 30, 3, 4, 5));
    EXPECT_EQ(Nodo(ds), 30);
    EXPECT_THAT(WalkForward(ds), ElementsAre(1, 2, 30, 3, 4, 5));
}

TEST_P(Editing, CancelledInsertReturnsToTheRowThatWasCurrent)
{
    ds.MoveBy(3);
    ds.Insert();
    ds.FieldByName("NODO").SetAsInteger(99);
    log.clear();
    ds.Cancel();
    // Cancelling leaves the new row for the old one, which counts as a scroll and fires
    // BeforeScroll and AfterScroll.
    EXPECT_THAT(log, ElementsAre("BeforeCancel", "BeforeScroll", "obs:state", "obs:changed",
                                 "AfterCancel", "AfterScroll"));
    EXPECT_EQ(Nodo(ds), 4);
    EXPECT_THAT(StoredNodos(), ElementsAre(1, 2, 3, 4, 5));
    // Shows that the real position was restored as well as the displayed row: the next one after 4
    // must be 5.
    ds.Next();
    EXPECT_EQ(Nodo(ds), 5);
}

TEST_P(Editing, AppendAddsAtTheEnd)
{
    log.clear();
    ds.Append();
    EXPECT_THAT(log, ElementsAre("BeforeInsert", "BeforeScroll", "obs:state", "OnNewRecord",
                                 "obs:changed", "AfterInsert", "AfterScroll"));
    ds.FieldByName("NODO").SetAsInteger(6);
    ds.Post();
    EXPECT_THAT(StoredNodos(), ElementsAre(1, 2, 3, 4, 5, 6));
    EXPECT_EQ(Nodo(ds), 6);
    // Posting leaves the new last row current without Eof; it takes this failed step to set it.
    ds.Next();
    EXPECT_TRUE(ds.Eof());
    ds.Append();
    ds.Cancel();
    EXPECT_EQ(Nodo(ds), 6) << "a cancelled append leaves the last row current";
}

TEST_P(Editing, DeleteMovesToTheNextRowOrThePreviousAtTheEnd)
{
    ds.Next();
    log.clear();
    ds.Delete();
    EXPECT_THAT(log, ElementsAre("BeforeDelete", "BeforeScroll", "obs:changed", "AfterDelete", "AfterScroll"));
    // Row 3 moves up into the place of the deleted row 2. At the end nothing follows row 5, so row
    // 4 becomes current instead.
    EXPECT_EQ(Nodo(ds), 3);
    ds.Last();
    ds.Delete();
    EXPECT_EQ(Nodo(ds), 4);
    EXPECT_THAT(StoredNodos(), ElementsAre(1, 3, 4));
    // Runs from the end backwards, removing 4, 3 and 1, until no row is left.
    while (!ds.IsEmpty())
        ds.Delete();
    EXPECT_TRUE(ds.Bof() && ds.Eof());
    EXPECT_TRUE(ds.Rows().empty());
}

TEST_P(Editing, DeleteDuringAnInsertOnlyCancelsIt)
{
    ds.Insert();
    // The new row was never stored, so this must drop the insert and leave the five stored rows
    // alone.
    ds.Delete();
    EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(ds.Rows().size(), 5u);
}

TEST_P(Editing, MovingAwayPostsAModifiedRowAndDropsAnUntouchedInsert)
{
    ds.Edit();
    ds.FieldByName("CORX").SetAsFloat(-2.25);
    // Moving away posts the pending change first: CORX is stored in row 0, and only then does row
    // 2 become current.
    ds.Next();
    EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(std::get<double>(ds.StoredRow(0)[2]), -2.25);
    EXPECT_EQ(Nodo(ds), 2);

    ds.OnNewRecord = [](TDataSet& d) { d.FieldByName("NODO").SetAsInteger(77); };
    ds.Insert();
    EXPECT_FALSE(ds.Modified()) << "defaults set on a new row do not count as a change";
    // As the insert counts as unmodified, First discards it. Had the default of 77 counted as a
    // change, a sixth row would have been posted.
    ds.First();
    EXPECT_EQ(ds.Rows().size(), 5u);
}

TEST_P(Editing, TheWindowFollowsInsertsAndDeletes)
{
    ds.Next();
    ds.Insert();
    ds.FieldByName("NODO").SetAsInteger(15);
    ds.Post();
    std::vector<std::int64_t> rows = Window(ds);
    EXPECT_EQ(rows[static_cast<std::size_t>(ds.ActiveRecord())], 15);
    // Order is compared by storage position, not by value: storage now holds 1, 15, 2, 3, 4, 5,
    // where NODO no longer ascends.
    for (std::size_t i = 1; i < rows.size(); ++i)
        EXPECT_LT(StoredIndex(rows[i - 1]), StoredIndex(rows[i]));
    ds.Delete();
    rows = Window(ds);
    EXPECT_EQ(rows[static_cast<std::size_t>(ds.ActiveRecord())], 2);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, Editing, ::testing::Values(1, 3, 10));

TEST(DataSet, WritingOutsideEditIsRefused)
{
    TMemDataSet ds(NodeColumns());
    // The dataset's name becomes the prefix of its error messages, which are compared in full
    // below.
    ds.SetName("TzNod");
    AddNodes(ds, 2);
    ds.Open();
    try {
        ds.FieldByName("NAME").SetAsString("x");
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "TzNod: Dataset not in edit or insert mode");
    }
    EXPECT_THROW(ds.Post(), EDatabaseError);
    ds.FieldByName("NAME").SetReadOnly(true);
    // Edit mode is entered first so that the field's own read-only flag is what refuses the write,
    // not the dataset's state.
    ds.Edit();
    try {
        ds.FieldByName("NAME").SetAsString("x");
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "TzNod: Field 'NAME' cannot be modified");
    }
    ds.Cancel();
    // Locks the dataset as a whole: each call is refused before it changes the state or the rows.
    ds.readOnly = true;
    EXPECT_THROW(ds.Edit(), EDatabaseError);
    EXPECT_THROW(ds.Append(), EDatabaseError);
    EXPECT_THROW(ds.Delete(), EDatabaseError);
    EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(ds.Rows().size(), 2u);
}

TEST(DataSet, AFailingBeforePostKeepsTheEdit)
{
    TMemDataSet ds(NodeColumns());
    AddNodes(ds, 2);
    ds.Open();
    // The exception leaves Post before anything is stored, and the dataset stays in dsEdit, so the
    // caller can correct the value or cancel.
    ds.BeforePost = [](TDataSet&) { throw EDatabaseError("refused"); };
    ds.Edit();
    ds.FieldByName("NAME").SetAsString("x");
    EXPECT_THROW(ds.Post(), EDatabaseError);
    EXPECT_EQ(ds.State(), TDataSetState::dsEdit);
    ds.Cancel();
    EXPECT_EQ(ds.FieldByName("NAME").AsString(), "N1");
}

TEST(DataSet, RefreshReadsTheStorageAgainOnTheSameRow)
{
    Log log;
    TMemDataSet ds(NodeColumns());
    AddNodes(ds, 4);
    ds.Open();
    ds.MoveBy(2);
    // Changes the storage behind the dataset's back. The buffered row keeps showing "N3" until
    // Refresh reads it again.
    ds.StoredRow(2)[1] = std::string("Outside");
    EXPECT_EQ(ds.FieldByName("NAME").AsString(), "N3");
    LogEvents(ds, log);
    ds.Refresh();
    EXPECT_THAT(log, ElementsAre("BeforeRefresh", "AfterRefresh"));
    EXPECT_EQ(ds.FieldByName("NAME").AsString(), "Outside");
    EXPECT_EQ(Nodo(ds), 3);
}

// ---------------------------------------------------------------------------------------------
// Bookmarks

TEST(DataSet, BookmarksFindTheirRowsAgain)
{
    Log log;
    TMemDataSet ds(NodeColumns());
    AddNodes(ds, 6);
    ds.Open();
    ds.MoveBy(2);
    TBookmark third = ds.GetBookmark();
    ASSERT_EQ(third.size(), 4u);
    ds.Last();
    TBookmark last = ds.GetBookmark();
    // Comparison follows row order: -1 when the first bookmark's row comes earlier, 1 when it
    // comes later, 0 for the same row.
    EXPECT_EQ(ds.CompareBookmarks(third, last), -1);
    EXPECT_EQ(ds.CompareBookmarks(last, third), 1);
    EXPECT_EQ(ds.CompareBookmarks(third, third), 0);

    LogEvents(ds, log);
    ds.GotoBookmark(third);
    EXPECT_THAT(log, ElementsAre("BeforeScroll", "AfterScroll"));
    EXPECT_EQ(Nodo(ds), 3);

    ds.First();
    // The new row goes in front of row 1 and shifts the others by one, so a bookmark that merely
    // held a position would now lead to row 2.
    ds.Insert();
    ds.FieldByName("NODO").SetAsInteger(0);
    ds.Post();
    ds.GotoBookmark(third);
    EXPECT_EQ(Nodo(ds), 3) << "a bookmark survives rows inserted before it";

    ds.Delete();
    EXPECT_FALSE(ds.BookmarkValid(third));
    EXPECT_THROW(ds.GotoBookmark(third), EDatabaseError);
    // Has two elements where a real bookmark has four, and is refused with an exception, unlike an
    // empty one.
    EXPECT_THROW(ds.GotoBookmark(TBookmark{1, 2}), EDatabaseError);

    // Empties the caller's variable, which makes the later jump a no-op instead of an error.
    ds.FreeBookmark(last);
    EXPECT_TRUE(last.empty());
    const std::int64_t before = Nodo(ds);
    ds.GotoBookmark(last);
    EXPECT_EQ(Nodo(ds), before) << "an empty bookmark goes nowhere";
}

TEST(DataSet, GotoBookmarkCentresTheRowInTheWindow)
{
    Log log;
    TMemDataSet ds(NodeColumns());
    AddNodes(ds, 20);
    Recorder grid(log);
    grid.SetBufferCount(5);
    grid.SetDataSet(&ds);
    ds.Open();
    ds.MoveBy(9);
    TBookmark tenth = ds.GetBookmark();
    // Takes the window back to the top, so the jump has to build a new one: five rows around row
    // 10 are 8 to 12, with the active row at index 2.
    ds.First();
    ds.GotoBookmark(tenth);
    EXPECT_THAT(Window(ds), ElementsAre(8, 9, 10, 11, 12));
    EXPECT_EQ(ds.ActiveRecord(), 2);
}

TEST(DataSet, LocateIsTheDerivedDataSetsSearch)
{
    TMemDataSet ds(NodeColumns());
    AddNodes(ds, 5);
    ds.Open();
    // The lower-case name still finds the column NODO. A search that fails, as the next one does,
    // leaves the current row where it was.
    EXPECT_TRUE(ds.Locate("nodo", {TFieldValue{std::int64_t{4}}}, {}));
    EXPECT_EQ(Nodo(ds), 4);
    EXPECT_FALSE(ds.Locate("NODO", {TFieldValue{std::int64_t{40}}}, {}));
    EXPECT_EQ(Nodo(ds), 4);
    EXPECT_EQ(ds.RecNo(), 4);
    EXPECT_EQ(ds.RecordCount(), 5);
}

// ---------------------------------------------------------------------------------------------
// Calculated fields

class CalculatedFields : public ::testing::Test {
protected:
    CalculatedFields()
    {
        AddNodes(ds, 3);
        // Adding fields before Open makes them persistent and stops default fields from being
        // created, so NAME and RELE cannot be reached in these tests.
        ds.AddField<TIntegerField>("NODO");
        ds.AddField<TFloatField>("CORX");
        auto& label = ds.AddField<TStringField>("HIPS", TFieldKind::fkCalculated);
        label.SetSize(8);
        ds.AddField<TFloatField>("DOBLE", TFieldKind::fkCalculated);
        // Set before Open, so the first row already has its calculated values when a test starts.
        ds.OnCalcFields = [this](TDataSet& d) {
            ++calculations;
            statesSeen.push_back(d.State());
            if (d.FieldByName("NODO").AsInteger() == 2)
                return; // leaves the row's calculated fields null
            d.FieldByName("HIPS").SetAsString("H " + d.FieldByName("NODO").AsString() + " and more");
            d.FieldByName("DOBLE").SetAsFloat(2 * d.FieldByName("CORX").AsFloat());
        };
        ds.Open();
    }
    TMemDataSet ds{NodeColumns()};
    int calculations = 0;
    std::vector<TDataSetState> statesSeen;
};

TEST_F(CalculatedFields, AreComputedForEveryRowRead)
{
    EXPECT_EQ(ds.FieldByName("HIPS").FieldNo(), -1);
    EXPECT_EQ(ds.FieldByName("HIPS").AsString(), "H 1 and "); // cut to its 8 characters
    EXPECT_DOUBLE_EQ(ds.FieldByName("DOBLE").AsFloat(), 3.0);
    ds.Next();
    // The handler returns early for row 2, so without the clearing this field would still show the
    // text of another row.
    EXPECT_TRUE(ds.FieldByName("HIPS").IsNull()) << "cleared before each calculation";
    EXPECT_TRUE(ds.FieldByName("DOBLE").IsNull());
    ds.Next();
    // Row 3 has CORX 4.5, and twice that is 9.0.
    EXPECT_DOUBLE_EQ(ds.FieldByName("DOBLE").AsFloat(), 9.0);
    for (TDataSetState state : statesSeen)
        EXPECT_EQ(state, TDataSetState::dsCalcFields);
    EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);
}

TEST_F(CalculatedFields, FollowDataChangesWhileEditing)
{
    ds.Edit();
    ds.FieldByName("CORX").SetAsFloat(10);
    EXPECT_DOUBLE_EQ(ds.FieldByName("DOBLE").AsFloat(), 20.0);
    ds.Cancel();
    ds.SetAutoCalcFields(false);
    ds.Edit();
    // Taken after Edit, so a calculation done by Edit itself is not counted. With automatic
    // calculation off the write must not run the handler, and DOBLE stays at 2 * 1.5.
    const int before = calculations;
    ds.FieldByName("CORX").SetAsFloat(10);
    EXPECT_EQ(calculations, before);
    EXPECT_DOUBLE_EQ(ds.FieldByName("DOBLE").AsFloat(), 3.0);
    ds.Cancel();
}

TEST_F(CalculatedFields, DataFieldsCannotBeWrittenWhileCalculating)
{
    // During calculation a write to a stored column is refused. The exception passes out through
    // Last, which runs the handler for the rows it reads.
    ds.OnCalcFields = [](TDataSet& d) { d.FieldByName("CORX").SetAsFloat(1); };
    EXPECT_THROW(ds.Last(), EDatabaseError);
    EXPECT_EQ(ds.State(), TDataSetState::dsBrowse) << "the state comes back after a failure";
}

TEST_F(CalculatedFields, OnlyPersistentFieldsExistAndTheyStayAcrossClosing)
{
    EXPECT_EQ(ds.FieldCount(), 4);
    EXPECT_EQ(ds.FindField("NAME"), nullptr) << "columns without a persistent field are not reached";
    // Counts the dataset's columns from 1, not the order of adding: CORX was added second but is
    // the third column.
    EXPECT_EQ(ds.FieldByName("CORX").FieldNo(), 3);
    ds.FieldByName("CORX").SetDisplayLabel("X [m]");
    // Persistent fields and their settings survive the close, while their values become null;
    // default fields would be gone.
    ds.Close();
    EXPECT_EQ(ds.FieldCount(), 4);
    EXPECT_EQ(ds.FieldByName("CORX").DisplayLabel(), "X [m]");
    EXPECT_TRUE(ds.FieldByName("CORX").IsNull());
    ds.Open();
    EXPECT_DOUBLE_EQ(ds.FieldByName("CORX").AsFloat(), 1.5);
}

TEST(DataSet, PersistentFieldsMustMatchTheColumns)
{
    TMemDataSet missing(NodeColumns());
    missing.AddField<TIntegerField>("NOPE");
    EXPECT_THROW(missing.Open(), EDatabaseError);
    EXPECT_FALSE(missing.Active());

    TMemDataSet mismatch(NodeColumns());
    mismatch.SetName("TzNod");
    // A float field over an integer column: Open compares the types and refuses, rather than
    // converting.
    mismatch.AddField<TFloatField>("NODO");
    try {
        mismatch.Open();
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "TzNod: Type mismatch for field 'NODO', expecting: Float actual: Integer");
    }
    EXPECT_THROW(mismatch.AddField<TIntegerField>("nodo"), EDatabaseError) << "names are unique";
}

// ---------------------------------------------------------------------------------------------
// Observers

TEST(DataSet, DisabledControlsGetOneRefreshWhenEnabledAgain)
{
    Log log;
    TMemDataSet ds(NodeColumns());
    AddNodes(ds, 6);
    Recorder grid(log);
    grid.SetDataSet(&ds);
    ds.Open();
    log.clear();

    ds.DisableControls();
    // Disabling nests: two calls here need two EnableControls before observers hear anything
    // again.
    ds.DisableControls();
    EXPECT_TRUE(ds.ControlsDisabled());
    int count = 0;
    for (ds.First(); !ds.Eof(); ds.Next())
        ++count;
    ds.Edit();
    ds.FieldByName("NAME").SetAsString("z");
    ds.Post();
    EXPECT_EQ(count, 6);
    EXPECT_TRUE(log.empty());
    ds.EnableControls();
    EXPECT_TRUE(log.empty()) << "still disabled once";
    ds.EnableControls();
    // The whole walk and the edit collapse into one notification, sent when the last disable is
    // undone.
    EXPECT_THAT(log, ElementsAre("obs:changed"));
    EXPECT_FALSE(ds.ControlsDisabled());
    ds.EnableControls();
    EXPECT_THAT(log, ElementsAre("obs:changed")) << "an extra enable does nothing";
}

TEST(DataSet, EnablingControlsReportsAStateChangedMeanwhile)
{
    Log log;
    TMemDataSet ds(NodeColumns());
    AddNodes(ds, 2);
    Recorder grid(log);
    grid.SetDataSet(&ds);
    ds.Open();
    log.clear();
    ds.DisableControls();
    ds.Edit();
    ds.EnableControls();
    // The state went from browse to edit while controls were disabled, so it is reported first,
    // followed by the general change.
    EXPECT_THAT(log, ElementsAre("obs:state", "obs:changed"));
    ds.Cancel();

    log.clear();
    ds.DisableControls();
    ds.Close();
    ds.Open();
    ds.EnableControls();
    EXPECT_THAT(log, ElementsAre("obs:layout")) << "reopened fields mean a new layout";

    log.clear();
    ds.DisableControls();
    ds.Close();
    ds.EnableControls();
    // The dataset is now closed, so observers hear that its active state changed; after the close
    // and reopen above they heard of a new layout instead.
    EXPECT_THAT(log, ElementsAre("obs:active"));
}

TEST(DataSet, DataSourcesReportDataAndStateChanges)
{
    Log log;
    TMemDataSet ds(NodeColumns());
    AddNodes(ds, 3);
    TDataSource source;
    source.OnDataChange = [&log](TField* field) { log.push_back("data " + (field ? field->FieldName() : std::string("-"))); };
    source.OnStateChange = [&log] { log.push_back("state"); };
    source.SetDataSet(&ds);
    ds.Open();
    EXPECT_THAT(log, ElementsAre("state", "data -"));
    log.clear();
    ds.Next();
    ds.Edit();
    ds.FieldByName("CORX").SetAsFloat(4);
    ds.Post();
    // Next gives the first entry, Edit the next two, the write names CORX, and Post gives the last
    // two.
    EXPECT_THAT(log, ElementsAre("data -", "state", "data -", "data CORX", "state", "data -"));
}

TEST(DataSet, GridsReadTheirWindowAndSeeItScroll)
{
    Log log;
    TMemDataSet ds(NodeColumns());
    AddNodes(ds, 10);
    Recorder grid(log);
    grid.SetBufferCount(4);
    grid.SetDataSet(&ds);
    ds.Open();
    EXPECT_THAT(Window(ds), ElementsAre(1, 2, 3, 4));
    log.clear();
    // Row 4 is still inside the window 1 to 4, so it does not move and the distance is 0. The
    // following Next pushes it down by one row.
    ds.MoveBy(3);
    EXPECT_THAT(log, ElementsAre("obs:scrolled 0"));
    EXPECT_EQ(ds.ActiveRecord(), 3);
    log.clear();
    ds.Next();
    EXPECT_THAT(log, ElementsAre("obs:scrolled 1"));
    EXPECT_THAT(Window(ds), ElementsAre(2, 3, 4, 5));
    ds.Last();
    EXPECT_THAT(Window(ds), ElementsAre(7, 8, 9, 10));
    EXPECT_EQ(Nodo(ds), 10) << "the scope gives the active row back";
    // Four rows are buffered, so valid indexes are 0 to 3.
    EXPECT_THROW(TBufferedRowScope(ds, 4), std::out_of_range);

    // A smaller wish keeps the active row inside the window.
    log.clear();
    grid.SetBufferCount(2);
    EXPECT_THAT(log, ElementsAre("obs:changed"));
    EXPECT_THAT(Window(ds), ElementsAre(9, 10));
    EXPECT_EQ(Nodo(ds), 10);
    // Nothing follows row 10, so the window grows upwards to 5 through 10.
    grid.SetBufferCount(6);
    EXPECT_THAT(Window(ds), ElementsAre(5, 6, 7, 8, 9, 10));
    // Checks that resizing kept the dataset's own position in step with the window: one back from
    // 10 must be 9.
    ds.Prior();
    EXPECT_EQ(Nodo(ds), 9);
}

TEST(DataSet, AnObserverAttachedToAnOpenDataSetIsToldAndGetsItsWindow)
{
    Log log;
    TMemDataSet ds(NodeColumns());
    AddNodes(ds, 5);
    ds.Open();
    ds.Next();
    Recorder grid(log);
    grid.SetBufferCount(3);
    grid.SetDataSet(&ds);
    // Attaching to an open dataset is announced as a change of activity, followed by a change for
    // the window of three rows. Row 2 stays current and the window extends below it.
    EXPECT_THAT(log, ElementsAre("obs:active", "obs:changed"));
    EXPECT_THAT(Window(ds), ElementsAre(2, 3, 4));
    EXPECT_EQ(Nodo(ds), 2);
}

TEST(DataSet, ObserversAndDataSetsMayDieInEitherOrder)
{
    Log log;
    // Held by pointer so that it can outlive the dataset in the inner scope and be destroyed on
    // its own afterwards.
    auto observer = std::make_unique<Recorder>(log);
    {
        TMemDataSet ds(NodeColumns());
        AddNodes(ds, 3);
        observer->SetDataSet(&ds);
        ds.Open();
        {
            Recorder shortLived(log);
            shortLived.SetDataSet(&ds);
        }
        // The short-lived observer is gone by now and must have detached itself, or this move
        // would call into a destroyed object.
        ds.Next();
    }
    // The dying dataset cleared the observer's pointer, so destroying the observer next does not
    // reach for it.
    EXPECT_EQ(observer->DataSet(), nullptr);
    observer.reset();

    TMemDataSet ds(NodeColumns());
    AddNodes(ds, 3);
    ds.Open();
    {
        Recorder temporary(log);
        temporary.SetBufferCount(3);
        temporary.SetDataSet(&ds);
        log.clear();
        temporary.SetDataSet(nullptr);
        EXPECT_THAT(log, ElementsAre("obs:active"));
    }
    ds.Next();
    EXPECT_EQ(Nodo(ds), 2);
}

TEST(DataSet, MovingAFieldChangesTheLayout)
{
    Log log;
    TMemDataSet ds(NodeColumns());
    AddNodes(ds, 1);
    Recorder grid(log);
    grid.SetDataSet(&ds);
    ds.Open();
    log.clear();
    ds.FieldByName("RELE").SetIndex(0);
    EXPECT_EQ(ds.Fields(0).FieldName(), "RELE");
    EXPECT_EQ(ds.Fields(1).FieldName(), "NODO");
    EXPECT_EQ(ds.FieldByName("NODO").Index(), 1);
    ds.FieldByName("CORX").SetVisible(false);
    ds.FieldByName("CORX").SetDisplayLabel("X");
    ds.FieldByName("CORX").SetDisplayWidth(12);
    // The display format belongs to the float field type, hence the cast. It is unchecked and
    // relies on CORX being a float column.
    static_cast<TFloatField&>(ds.FieldByName("CORX")).SetDisplayFormat("0.00");
    // Moving, hiding, relabelling and resizing a field each change the layout, while a new display
    // format only changes how values look.
    EXPECT_THAT(log, ElementsAre("obs:layout", "obs:layout", "obs:layout", "obs:layout", "obs:changed"));
    // An index past the end is clamped: with four fields, 99 puts NODO at 3.
    ds.FieldByName("NODO").SetIndex(99);
    EXPECT_EQ(ds.Fields(3).FieldName(), "NODO");
}

} // namespace
} // namespace platform
