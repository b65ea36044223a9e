/*
 * Shows a dataset as a Qt table by walking it once and keeping each record's bookmark, display
 * texts and tag, so that painting a cell does not move the dataset's cursor. Dataset notifications
 * ask for a reload, which is queued so that a burst of them costs one walk; reload then reads the
 * rows, hands them to takeRows and finds the current record among them by bookmark. The current
 * row runs both ways: the dataset's cursor sets it, and MoveToRow moves the cursor. While loading_
 * is set, the notification handlers ignore what the walk itself stirs up.
 */
#include "platform/ui/dataset_table_model.h"

#include "platform/ui/qt_text.h"

#include <QMetaObject>
#include <QScopedValueRollback>

#include <algorithm>
#include <utility>

namespace platform {

namespace {

// Left is also the fallback for a value outside the enumeration; the text is centred vertically in
// every case.
Qt::Alignment qtAlignment(TAlignment alignment)
{
    switch (alignment) {
    case TAlignment::taRightJustify: return Qt::AlignRight | Qt::AlignVCenter;
    case TAlignment::taCenter: return Qt::AlignHCenter | Qt::AlignVCenter;
    case TAlignment::taLeftJustify: break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

// Puts the dataset's controls back on however the walk ends.
class ControlsOff {
public:
    explicit ControlsOff(TDataSet& dataSet) : dataSet_(dataSet) { dataSet_.DisableControls(); }
    ~ControlsOff() { dataSet_.EnableControls(); }
    // A copy would enable the controls a second time when it is destroyed.
    ControlsOff(const ControlsOff&) = delete;
    ControlsOff& operator=(const ControlsOff&) = delete;

private:
    TDataSet& dataSet_;
};

} // namespace

TDataSetTableModel::TDataSetTableModel(QObject* parent) : QAbstractTableModel(parent) {}

TDataSetTableModel::~TDataSetTableModel() = default;

// Gives nullptr outside the columns, which data and headerData test for.
TField* TDataSetTableModel::FieldOfColumn(int column) const
{
    if (column < 0 || column >= static_cast<int>(columns_.size()))
        return nullptr;
    return columns_[static_cast<std::size_t>(column)];
}

// Gives -1 for a field that is not shown, nullptr included.
int TDataSetTableModel::ColumnOfField(const TField* field) const
{
    auto it = std::find(columns_.begin(), columns_.end(), field);
    return it == columns_.end() ? -1 : static_cast<int>(it - columns_.begin());
}

// Answers from the texts of the last read, not from the dataset; a position outside the table
// gives an empty string.
std::string TDataSetTableModel::CellText(int row, int column) const
{
    if (row < 0 || row >= static_cast<int>(rows_.size()) || column < 0 || column >= static_cast<int>(columns_.size()))
        return {};
    return rows_[static_cast<std::size_t>(row)].texts[static_cast<std::size_t>(column)];
}

int TDataSetTableModel::rowCount(const QModelIndex& parent) const
{
    // Cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TDataSetTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant TDataSetTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return toQString(CellText(index.row(), index.column()));
    if (role == RowTagRole && index.row() < static_cast<int>(rows_.size()))
        return rows_[static_cast<std::size_t>(index.row())].tag;
    // Unlike the texts, the alignment is asked of the field at each call.
    if (role == Qt::TextAlignmentRole) {
        if (const TField* field = FieldOfColumn(index.column()))
            return QVariant::fromValue(qtAlignment(field->Alignment()));
    }
    return {};
}

QString TDataSetTableModel::MarcaFilaActual() { return QStringLiteral("\u25B6"); }

QVariant TDataSetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section == current_ ? QVariant(MarcaFilaActual()) : QVariant(QString());
    if (const TField* field = FieldOfColumn(section))
        return toQString(field->DisplayLabel());
    return {};
}

// A walk moves the dataset's own cursor, so it has to wait while a record is being edited or the
// controls are already off.
bool TDataSetTableModel::canWalk() const
{
    TDataSet* ds = DataSet();
    return ds && ds->Active() && ds->State() == TDataSetState::dsBrowse && !ds->ControlsDisabled();
}

std::vector<TField*> TDataSetTableModel::visibleFields() const
{
    std::vector<TField*> fields;
    if (TDataSet* ds = DataSet())
        for (int i = 0; i < ds->FieldCount(); ++i)
            if (ds->Fields(i).Visible())
                fields.push_back(&ds->Fields(i));
    return fields;
}

std::vector<TDataSetTableModel::Row> TDataSetTableModel::readRows(const std::vector<TField*>& columns, Landing landing,
                                                                  TBookmark& current)
{
    TDataSet& ds = *DataSet();
    std::vector<Row> rows;
    // Taken before the walk, which leaves the cursor at the end, so that the user's record can be
    // found again.
    current = ds.IsEmpty() ? TBookmark{} : ds.GetBookmark();
    ControlsOff off(ds);
    for (ds.First(); !ds.Eof(); ds.Next()) {
        Row row;
        row.bookmark = ds.GetBookmark();
        row.texts.reserve(columns.size());
        for (TField* field : columns)
            row.texts.push_back(field->DisplayText());
        if (rowTag_)
            row.tag = rowTag_(ds);
        rows.push_back(std::move(row));
    }
    if (landing == Landing::First && !rows.empty())
        current = rows.front().bookmark;
    // The record may have gone since its bookmark was taken; the first one then becomes current.
    if (!current.empty() && ds.BookmarkValid(current))
        ds.GotoBookmark(current);
    else
        ds.First();
    // Read back from where the cursor really landed, since that may not be the record asked for.
    if (!ds.IsEmpty())
        current = ds.GetBookmark();
    return rows;
}

void TDataSetTableModel::Recarga()
{
    reload(Landing::Current);
}

void TDataSetTableModel::RecargaEnElPrimero()
{
    if (canWalk() && !loading_) {
        reload(Landing::First);
        return;
    }
    // In the middle of an edit or of a walk: the record moves now, the rows are read when it is
    // over.
    if (DataSet() && DataSet()->Active() && !loading_)
        DataSet()->First();
}

void TDataSetTableModel::reload(Landing landing)
{
    // Cleared first: a queued call still to come then finds nothing to do, and scheduleReload
    // below can queue a new one.
    reloadPending_ = false;
    if (loading_)
        return;
    // A closed dataset takes no walk: its rows come out empty and its current bookmark too.
    std::vector<TField*> columns = visibleFields();
    std::vector<Row> rows;
    TBookmark current;
    if (canWalk()) {
        loading_ = true;
        try {
            rows = readRows(columns, landing, current);
        } catch (...) {
            loading_ = false;
            throw;
        }
        loading_ = false;
    } else if (DataSet() && DataSet()->Active()) {
        // In the middle of an edit or a walk of someone else: read again when it is over.
        scheduleReload();
        return;
    }
    takeRows(std::move(columns), std::move(rows));
    // The rows were read anew: a row number may now stand for another record, so the views are
    // told the current row even where its number did not change.
    followCurrent(current, true);
}

// Keeps Qt's rows and columns where they stay the same, so that the views keep their column
// widths, their current column and their scroll position.
void TDataSetTableModel::takeRows(std::vector<TField*> columns, std::vector<Row> rows)
{
    // A view whose current row goes moves its current row elsewhere meanwhile: that is no choice
    // of the user's, and the record stays where it is.
    const QScopedValueRollback<bool> taking(takingRows_, true);
    // Other fields, or the same ones in another order, need a full reset; otherwise only the row
    // count is adjusted.
    if (columns != columns_) {
        beginResetModel();
        columns_ = std::move(columns);
        rows_ = std::move(rows);
        // The old number means nothing in the new rows; followCurrent looks the record up
        // afterwards.
        current_ = -1;
        endResetModel();
        return;
    }
    // Rows come and go at the end only: from 5 rows to 3, rows 3 and 4 are removed; from 3 to 5,
    // rows 3 and 4 are inserted. The contents are replaced as a whole below.
    const int oldCount = static_cast<int>(rows_.size());
    const int newCount = static_cast<int>(rows.size());
    if (newCount < oldCount) {
        beginRemoveRows(QModelIndex(), newCount, oldCount - 1);
        rows_.resize(static_cast<std::size_t>(newCount));
        endRemoveRows();
    } else if (newCount > oldCount) {
        beginInsertRows(QModelIndex(), oldCount, newCount - 1);
        rows_.resize(static_cast<std::size_t>(newCount));
        endInsertRows();
    }
    rows_ = std::move(rows);
    if (newCount > 0 && !columns_.empty())
        Q_EMIT dataChanged(index(0, 0), index(newCount - 1, static_cast<int>(columns_.size()) - 1));
    // Titles can change while the columns stay the same, so the headers are refreshed too.
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, std::max(0, static_cast<int>(columns_.size()) - 1));
}

// An empty bookmark, or one not among the rows, leaves no current row (-1).
void TDataSetTableModel::followCurrent(const TBookmark& current, bool rowsReread)
{
    int row = -1;
    if (!current.empty())
        for (std::size_t i = 0; i < rows_.size(); ++i)
            if (rows_[i].bookmark == current) {
                row = static_cast<int>(i);
                break;
            }
    const int old = current_;
    // Set before the signals, so that a view answering with MoveToRow for this same row is turned
    // away there.
    current_ = row;
    if (old != row || rowsReread) {
        Q_EMIT headerDataChanged(Qt::Vertical, 0, std::max(0, static_cast<int>(rows_.size()) - 1));
        Q_EMIT currentRowChanged(row);
    }
}

void TDataSetTableModel::followDataSetCursor()
{
    TDataSet* ds = DataSet();
    if (!ds || !ds->Active() || ds->State() != TDataSetState::dsBrowse) {
        followCurrent({});
        return;
    }
    const TBookmark current = ds->IsEmpty() ? TBookmark{} : ds->GetBookmark();
    followCurrent(current);
    // The dataset stands on a record the rows do not hold, so they are out of date.
    if (!current.empty() && current_ < 0)
        scheduleReload();
}

// Moves only the dataset; current_ follows through the dataset's scroll notification. Calls made
// while takeRows changes the rows are ignored.
void TDataSetTableModel::MoveToRow(int row)
{
    TDataSet* ds = DataSet();
    if (!ds || !ds->Active() || takingRows_ || row < 0 || row >= static_cast<int>(rows_.size()) || row == current_)
        return;
    const TBookmark& bookmark = rows_[static_cast<std::size_t>(row)].bookmark;
    if (ds->BookmarkValid(bookmark))
        ds->GotoBookmark(bookmark);
    else
        scheduleReload();
}

void TDataSetTableModel::scheduleReload()
{
    if (reloadPending_)
        return;
    reloadPending_ = true;
    // Queued, so the walk starts from the event loop and not inside the dataset's notification.
    QMetaObject::invokeMethod(this, &TDataSetTableModel::runPendingReload, Qt::QueuedConnection);
}

void TDataSetTableModel::runPendingReload()
{
    if (!reloadPending_)
        return;
    // The pending flag stays set while the model waits in the list, so further requests queue
    // nothing more.
    if (heldReloads_ > 0) {
        heldModels_.emplace_back(this);
        return;
    }
    Recarga();
}

int TDataSetTableModel::heldReloads_ = 0;
std::vector<QPointer<TDataSetTableModel>> TDataSetTableModel::heldModels_;

// Holds nest by counting: with two alive, the first to end takes the count from 2 to 1 and reads
// nothing; the second reaches 0 and reads the waiting models.
TDataSetTableModel::RecargasRetenidas::RecargasRetenidas()
{
    ++heldReloads_;
}

TDataSetTableModel::RecargasRetenidas::~RecargasRetenidas()
{
    if (--heldReloads_ > 0)
        return;
    // The rows are read now, where nothing holding them would have had them read by now; a model
    // gone with its view has nothing left to read, one read meanwhile finds nothing pending.
    for (const QPointer<TDataSetTableModel>& model : std::exchange(heldModels_, {}))
        if (model)
            model->readHeldRows();
}

// Called from a destructor, where an escaping exception would end the program.
void TDataSetTableModel::readHeldRows() noexcept
{
    try {
        runPendingReload();
    } catch (...) {
        // Nobody can be told from here: the next turn of the event loop reads again, and tells.
        reloadPending_ = false;
        scheduleReload();
    }
}

void TDataSetTableModel::ActiveChanged()
{
    if (loading_)
        return;
    if (DataSet() && DataSet()->Active()) {
        scheduleReload();
        return;
    }
    // The default fields of a closed dataset are gone: no columns either.
    takeRows({}, {});
    followCurrent({});
}

void TDataSetTableModel::StateChanged()
{
    if (loading_)
        return;
    if (DataSet() && DataSet()->State() == TDataSetState::dsBrowse)
        scheduleReload();
}

void TDataSetTableModel::DataSetChanged()
{
    if (loading_)
        return;
    // The rows are read later, but the current row is followed at once among the old ones.
    scheduleReload();
    followDataSetCursor();
}

void TDataSetTableModel::DataSetScrolled(int)
{
    if (!loading_)
        followDataSetCursor();
}

// Rewrites only the current row's texts and tag in place, without a walk, so an edit shows while
// canWalk still refuses one.
void TDataSetTableModel::RecordChanged(TField*)
{
    if (loading_ || current_ < 0)
        return;
    Row& row = rows_[static_cast<std::size_t>(current_)];
    for (std::size_t c = 0; c < columns_.size(); ++c)
        row.texts[c] = columns_[c]->DisplayText();
    if (rowTag_ && DataSet())
        row.tag = rowTag_(*DataSet());
    Q_EMIT dataChanged(index(current_, 0), index(current_, std::max(0, static_cast<int>(columns_.size()) - 1)));
}

void TDataSetTableModel::SetRowTag(std::function<int(TDataSet&)> tag)
{
    // Tags are stored with the rows as they are read, so a new function needs a new read.
    rowTag_ = std::move(tag);
    scheduleReload();
}

// The reload compares the visible fields with the columns, which is how a hidden or moved field
// reaches the views.
void TDataSetTableModel::LayoutChanged()
{
    if (!loading_)
        scheduleReload();
}

} // namespace platform
