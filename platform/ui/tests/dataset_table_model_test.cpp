/*
 * Checks a table model against an in-memory dataset of five rows that can hide some of them
 * through a predicate. Each test builds the dataset, hands the model its raw pointer with
 * SetDataSet and calls Recarga to read the rows, then moves, edits or filters the dataset and
 * compares what the model reports. The dataset is declared before the model, so it is destroyed
 * after it. Changes to records or fields are checked after processEvents has run, while moves of
 * the record and Close are checked at once. Counters for scrolls, walks from the top and header
 * signals show how much work the model caused, not just its result.
 */
#include "platform/ui/dataset_table_model.h"

#include "platform/core/tests/mem_dataset.h"
#include "platform/ui/qt_text.h"
#include "testdata/support/qt_application.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using platform::TFieldType;
using platform::testing::Row;

// Nothing below reads this pointer; naming the variable template here is what instantiates it for
// this test program.
const auto* const environment = testsupport::kQtApplication<>;

// Rows the dataset does not show (a filter, deleted records) still count in RecordCount, as they
// do in the table engine.
class FilteredDataSet : public platform::testing::TMemDataSet {
public:
    using TMemDataSet::TMemDataSet;
    // Starts by letting every row through. Assigning another predicate does not move the record,
    // so tests call First or Last afterwards to land on a row that is shown.
    std::function<bool(const Row&)> shows = [](const Row&) { return true; };
    int scrolls = 0;
    // How many times the dataset was looked for from its top.
    int tops = 0;

protected:
    void InternalFirst() override
    {
        ++tops;
        TMemDataSet::InternalFirst();
    }
    // Repeats the base read in the same direction until it meets a shown row or the base stops
    // returning grOK. With only odd NODO shown, a step forward from row 1 reads row 2, rejects it
    // and returns row 3. The row is looked up only after grOK, when the cursor stands on a record.
    platform::TGetResult GetRecord(platform::TRecordBuffer buffer, platform::TGetMode mode, bool doCheck) override
    {
        for (;;) {
            platform::TGetResult r = TMemDataSet::GetRecord(buffer, mode, doCheck);
            if (r != platform::TGetResult::grOK || shows(Rows()[static_cast<std::size_t>(Cursor())]))
                return r;
            // gmCurrent does not advance, so looping on a hidden row would read the same one
            // forever.
            if (mode == platform::TGetMode::gmCurrent)
                return platform::TGetResult::grError;
        }
    }
    void DoAfterScroll() override { ++scrolls; }
};

// Row i holds NODO i, DESC 10*i and CORX 1.5*i, so row 3 is 3, 30, 4.5. NODO is hidden, which
// makes DESC column 0 and CORX column 1 of the model.
std::unique_ptr<FilteredDataSet> nodes()
{
    auto ds = std::make_unique<FilteredDataSet>(std::vector<platform::testing::Column>{
        {"NODO", TFieldType::ftInteger}, {"DESC", TFieldType::ftInteger}, {"CORX", TFieldType::ftFloat}});
    ds->AddField<platform::TIntegerField>("NODO").SetVisible(false);
    ds->AddField<platform::TIntegerField>("DESC").SetDisplayLabel("Nro");
    auto& x = ds->AddField<platform::TFloatField>("CORX");
    x.SetDisplayLabel("X [m]");
    x.SetDisplayFormat("0.00");
    for (int i = 1; i <= 5; ++i)
        ds->AddRow(Row{std::int64_t{i}, std::int64_t{10 * i}, 1.5 * i});
    ds->Open();
    return ds;
}

QString cell(const platform::TDataSetTableModel& m, int row, int column)
{
    return m.data(m.index(row, column)).toString();
}

// The times a model has read its rows: every reading tells the views its columns again.
class Readings {
public:
    explicit Readings(const platform::TDataSetTableModel& m)
    {
        QObject::connect(&m, &QAbstractItemModel::headerDataChanged, &context_,
                         [this](Qt::Orientation o, int, int) { count += o == Qt::Horizontal; });
    }
    int count = 0;

private:
    // Receiver of the connection: its destruction disconnects the lambda, which captures this.
    // Being declared after count, it goes first.
    QObject context_;
};

void appendNode(platform::TDataSet& ds, int node)
{
    ds.Append();
    ds.FieldByName("NODO").SetAsInteger(node);
    ds.FieldByName("DESC").SetAsInteger(10 * node);
    ds.FieldByName("CORX").SetAsFloat(1.5 * node);
    ds.Post();
}

TEST(TDataSetTableModel, ShowsVisibleFieldsWithTheirLabelsAndFormats)
{
    auto ds = nodes();
    platform::TDataSetTableModel m;
    m.SetDataSet(ds.get());
    m.Recarga();
    ASSERT_EQ(m.columnCount(), 2);
    EXPECT_EQ(m.headerData(0, Qt::Horizontal).toString(), "Nro");
    EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), "X [m]");
    ASSERT_EQ(m.rowCount(), 5);
    EXPECT_EQ(cell(m, 0, 0), "10");
    // Third row: 1.5 * 3 = 4.5, written with the "0.00" format.
    EXPECT_EQ(cell(m, 2, 1), "4.50");
    EXPECT_EQ(m.CurrentRow(), 0);
}

TEST(TDataSetTableModel, ListsOnlyTheRowsTheDataSetShowsAndKeepsItsRecord)
{
    auto ds = nodes();
    // Leaves NODO 1, 3 and 5. First lands on 1 and Next skips 2, so the record is on DESC 30
    // before the model reads anything.
    ds->shows = [](const Row& r) { return std::get<std::int64_t>(r[0]) % 2 == 1; };
    ds->First();
    ds->Next();
    ASSERT_EQ(ds->FieldByName("DESC").AsInteger(), 30);
    // The count still includes the two hidden rows, so it cannot serve as the model's row count.
    ASSERT_EQ(ds->RecordCount(), 5);
    platform::TDataSetTableModel m;
    m.SetDataSet(ds.get());
    m.Recarga();
    ASSERT_EQ(m.rowCount(), 3);
    EXPECT_EQ(cell(m, 2, 0), "50");
    EXPECT_EQ(ds->FieldByName("DESC").AsInteger(), 30);
    // Among the shown rows 10, 30, 50 the record is the second, hence index 1 and not its position
    // 2 in the dataset.
    EXPECT_EQ(m.CurrentRow(), 1);
}

TEST(TDataSetTableModel, ReadingCellsNeverMovesTheRecord)
{
    auto ds = nodes();
    platform::TDataSetTableModel m;
    m.SetDataSet(ds.get());
    m.Recarga();
    ds->Last();
    // Taken after Last, so that only scrolls caused by reading cells could change it.
    const int scrolls = ds->scrolls;
    for (int r = 0; r < m.rowCount(); ++r)
        for (int c = 0; c < m.columnCount(); ++c)
            cell(m, r, c);
    EXPECT_EQ(ds->scrolls, scrolls);
    EXPECT_EQ(ds->FieldByName("DESC").AsInteger(), 50);
    EXPECT_EQ(m.CurrentRow(), 4);
}

TEST(TDataSetTableModel, FollowsTheDataSetsChangesAndMoves)
{
    auto ds = nodes();
    platform::TDataSetTableModel m;
    m.SetDataSet(ds.get());
    m.Recarga();
    ds->Next();
    EXPECT_EQ(m.CurrentRow(), 1);

    ds->Append();
    ds->FieldByName("NODO").SetAsInteger(6);
    ds->FieldByName("DESC").SetAsInteger(60);
    ds->FieldByName("CORX").SetAsFloat(9);
    ds->Post();
    QCoreApplication::processEvents();
    ASSERT_EQ(m.rowCount(), 6);
    EXPECT_EQ(cell(m, 5, 1), "9.00");
    EXPECT_EQ(m.CurrentRow(), 5);

    ds->First();
    ds->Edit();
    ds->FieldByName("CORX").SetAsFloat(-2.25);
    // The edit is not posted yet: the model shows the pending value of the record being edited.
    EXPECT_EQ(cell(m, 0, 1), "-2.25");
    ds->Post();
    ds->Delete();
    QCoreApplication::processEvents();
    EXPECT_EQ(m.rowCount(), 5);
    EXPECT_EQ(cell(m, 0, 0), "20");

    ds->Close();
    // No event loop runs in between: closing has to empty the model at once.
    EXPECT_EQ(m.rowCount(), 0);
    EXPECT_EQ(m.CurrentRow(), -1);
}

TEST(TDataSetTableModel, MovingToARowMovesTheDataSet)
{
    auto ds = nodes();
    platform::TDataSetTableModel m;
    m.SetDataSet(ds.get());
    m.Recarga();
    // Neither a row nor the -1 that stands for no current row, so a signal that never came would
    // show.
    int followed = -2;
    QObject::connect(&m, &platform::TDataSetTableModel::currentRowChanged, [&](int row) { followed = row; });
    m.MoveToRow(3);
    EXPECT_EQ(ds->FieldByName("DESC").AsInteger(), 40);
    EXPECT_EQ(followed, 3);
}

TEST(TDataSetTableModel, ALabelChangeReachesTheHeader)
{
    auto ds = nodes();
    platform::TDataSetTableModel m;
    m.SetDataSet(ds.get());
    m.Recarga();
    ds->FieldByName("CORX").SetDisplayLabel("Abscisa");
    // Showing NODO puts it in column 0 and pushes CORX from column 1 to 2, where the new label is
    // expected.
    ds->FieldByName("NODO").SetVisible(true);
    QCoreApplication::processEvents();
    ASSERT_EQ(m.columnCount(), 3);
    EXPECT_EQ(m.headerData(2, Qt::Horizontal).toString(), "Abscisa");
    EXPECT_EQ(cell(m, 4, 0), "5");
}

// A filtered table is looked for from its top once: the walk that reads the rows leaves the
// record on the first of them.
TEST(TDataSetTableModel, ReadingFromTheFirstRowLooksForItFromTheTopOnce)
{
    auto ds = nodes();
    ds->shows = [](const Row& r) { return std::get<std::int64_t>(r[0]) % 2 == 0; };
    ds->Last();
    platform::TDataSetTableModel m;
    m.SetDataSet(ds.get());
    m.Recarga();
    QCoreApplication::processEvents();
    ASSERT_EQ(m.CurrentRow(), 1);
    // Discards the walks made by the first reading, leaving only those of RecargaEnElPrimero.
    ds->tops = 0;
    m.RecargaEnElPrimero();
    EXPECT_EQ(ds->tops, 1);
    ASSERT_EQ(m.rowCount(), 2);
    EXPECT_EQ(cell(m, 1, 0), "40");
    EXPECT_EQ(ds->FieldByName("DESC").AsInteger(), 20);
    EXPECT_EQ(m.CurrentRow(), 0);
    // Would run any reading still queued, which could add a second walk from the top.
    QCoreApplication::processEvents();
    EXPECT_EQ(ds->tops, 1);
    EXPECT_EQ(m.CurrentRow(), 0);
}

// While reloads are held, the rows stay as they were read; the model whose dataset changed reads
// them once, when the outer hold ends.
TEST(TDataSetTableModel, HeldReloadsReadTheRowsOnceAfterTheLastHold)
{
    auto ds = nodes();
    platform::TDataSetTableModel m;
    m.SetDataSet(ds.get());
    m.Recarga();
    // Lets anything queued by the first reading finish before the counter is connected.
    QCoreApplication::processEvents();
    Readings readings(m);
    {
        platform::TDataSetTableModel::RecargasRetenidas outer;
        {
            platform::TDataSetTableModel::RecargasRetenidas inner;
            appendNode(*ds, 6);
            QCoreApplication::processEvents();
        }
        ds->First();
        ds->Delete();
        QCoreApplication::processEvents();
        EXPECT_EQ(readings.count, 0);
        EXPECT_EQ(m.rowCount(), 5);
        // Node 1 is already deleted from the dataset, yet its text still comes from the rows read
        // before the hold.
        EXPECT_EQ(cell(m, 0, 0), "10");
    }
    // Checked before the event loop runs again, so the reading happens as the outer hold is
    // destroyed.
    EXPECT_EQ(readings.count, 1);
    // Five rows plus one appended minus one deleted is five again, so the cells, not the count,
    // prove the new reading: 20 to 60.
    ASSERT_EQ(m.rowCount(), 5);
    EXPECT_EQ(cell(m, 0, 0), "20");
    EXPECT_EQ(cell(m, 4, 0), "60");
    QCoreApplication::processEvents();
    EXPECT_EQ(readings.count, 1);
}

// A model read at once while held, or gone while held, is not read when the hold ends.
TEST(TDataSetTableModel, AHoldEndsWithoutReadingModelsReadMeanwhileOrGone)
{
    auto ds = nodes();
    platform::TDataSetTableModel m;
    m.SetDataSet(ds.get());
    m.Recarga();
    auto gone = std::make_unique<platform::TDataSetTableModel>();
    gone->SetDataSet(ds.get());
    gone->Recarga();
    QCoreApplication::processEvents();
    Readings readings(m);
    {
        platform::TDataSetTableModel::RecargasRetenidas hold;
        // Changes the dataset both models follow, so each has a reason to be read when the hold
        // ends.
        appendNode(*ds, 6);
        QCoreApplication::processEvents();
        gone.reset();
        // An explicit Recarga reads even during a hold, and also settles the pending reading: the
        // count stays at 1 afterwards.
        m.Recarga();
        EXPECT_EQ(readings.count, 1);
        EXPECT_EQ(m.rowCount(), 6);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(readings.count, 1);
}

} // namespace
