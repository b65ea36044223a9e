#pragma once

// The rows of a dataset as a Qt table: one column per visible field, in the fields' order, one
// row per record the dataset shows (its filter and hidden deleted records respected).
//
// The rows are read by walking the dataset with its controls disabled and putting the current
// record back afterwards, so that nothing that follows the dataset sees the walk. Qt reads the
// texts kept from that walk: painting never moves the dataset's current record, which would fire
// the data-change handlers of the views. The walk runs again, once, after the dataset reports a
// change of its rows (at the next turn of the event loop, so that a table filled record by record
// is walked once) or at once through Recarga.

#include "platform/core/dataset.h"

#include <QAbstractTableModel>
#include <QPointer>

#include <functional>
#include <string>
#include <vector>

namespace platform {

class TDataSetTableModel : public QAbstractTableModel, public TDataSetObserver {
    Q_OBJECT
public:
    explicit TDataSetTableModel(QObject* parent = nullptr);
    ~TDataSetTableModel() override;

    // Reads the rows now.
    void Recarga();
    // Reads the rows now and makes the first of them the dataset's current record: one walk of
    // the dataset, where moving it to its first record and reading its rows after would walk a
    // filtered table from its top twice.
    void RecargaEnElPrimero();

    // While one lives, no model reads its rows again on a change of its dataset: a model whose
    // dataset changed meanwhile reads them once, when the last one ends. A long operation that rewrites the tables and runs the message loop between
    // its steps would otherwise have every open grid read every table it rewrites, for no one to
    // see.
    class RecargasRetenidas {
    public:
        RecargasRetenidas();
        ~RecargasRetenidas();
        RecargasRetenidas(const RecargasRetenidas&) = delete;
        RecargasRetenidas& operator=(const RecargasRetenidas&) = delete;
    };

    // The field shown in a column (nullptr outside the columns) and the column of a field (-1
    // when hidden or not of this dataset).
    TField* FieldOfColumn(int column) const;
    int ColumnOfField(const TField* field) const;

    // The row of the dataset's current record, -1 when it has none.
    int CurrentRow() const { return current_; }
    // What the row header shows on the current row, and on no other.
    static QString MarcaFilaActual();
    // Makes the record of a row the dataset's current record.
    void MoveToRow(int row);

    // The display text of a cell as the core holds it (CP1252).
    std::string CellText(int row, int column) const;

    // A value of every row taken from its record while the rows are read, so that a view can
    // tell rows apart by fields it does not show; data() answers it for RowTagRole.
    static constexpr int RowTagRole = Qt::UserRole + 1;
    void SetRowTag(std::function<int(TDataSet&)> tag);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    // The dataset's current record now stands on another row (-1: none).
    void currentRowChanged(int row);

protected:
    void ActiveChanged() override;
    void StateChanged() override;
    void DataSetChanged() override;
    void DataSetScrolled(int distance) override;
    void RecordChanged(TField* field) override;
    void LayoutChanged() override;

private:
    struct Row {
        TBookmark bookmark;
        std::vector<std::string> texts;
        int tag = 0;
    };

    // Where the dataset's record stands after the rows are read.
    enum class Landing { Current, First };

    void scheduleReload();
    void runPendingReload();
    void readHeldRows() noexcept;
    void reload(Landing landing);
    bool canWalk() const;
    std::vector<TField*> visibleFields() const;
    std::vector<Row> readRows(const std::vector<TField*>& columns, Landing landing, TBookmark& current);
    void takeRows(std::vector<TField*> columns, std::vector<Row> rows);
    void followCurrent(const TBookmark& current, bool rowsReread = false);
    void followDataSetCursor();

    std::function<int(TDataSet&)> rowTag_;
    std::vector<TField*> columns_;
    std::vector<Row> rows_;
    int current_ = -1;
    // While the rows read anew replace the old ones.
    bool takingRows_ = false;
    bool loading_ = false;
    bool reloadPending_ = false;

    static int heldReloads_;
    static std::vector<QPointer<TDataSetTableModel>> heldModels_;
};

} // namespace platform
