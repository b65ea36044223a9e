/*
 * Edits the bolts table in a grid over a live dataset, where a row being inserted is shown before
 * it is stored. ModeloBulones adds that row to the stored ones and turns grid rows into stored
 * rows; TFBul makes the dataset's current record follow the grid's current row. Inserta puts the
 * dataset in insert state, StateChanged marks the new row, and entries reach the fields through
 * setData. Closing runs FormClose, which settles a pending insert before it calls
 * CierraEdicionBulones.
 */
#include "truss/ui/zmx_bul.h"

#include "design/ui/acero_ui.h"
#include "desktop/vistas.h"
#include "platform/core/field.h"
#include "platform/core/message_box.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/dataset_table_model.h"
#include "platform/ui/qt_services.h"
#include "platform/ui/qt_text.h"
#include "truss/data/zmx_bulones.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zmx {

// The stored rows as the dataset model reads them, with the row being inserted shown in its place
// while the table is in insert state, and every cell editable: an edit puts its row's record into
// edit (the row being inserted stays in insert) and sets the field's text.
class ModeloBulones : public platform::TDataSetTableModel {
public:
    using TDataSetTableModel::TDataSetTableModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        const int n = TDataSetTableModel::rowCount(parent);
        return parent.isValid() ? n : n + (insertada_ >= 0 ? 1 : 0);
    }

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override
    {
        if (!index.isValid())
            return {};
        // The row being inserted has no stored counterpart, so its cells come straight from the
        // dataset's fields, and roles other than text give nothing.
        if (index.row() == insertada_) {
            platform::TField* field = FieldOfColumn(index.column());
            if (role == Qt::DisplayRole || role == Qt::EditRole)
                return field ? platform::toQString(field->DisplayText()) : QVariant();
            return {};
        }
        return TDataSetTableModel::data(this->index(almacenada(index.row()), index.column()), role);
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return TDataSetTableModel::flags(index) | Qt::ItemIsEditable;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override
    {
        if (!index.isValid() || role != Qt::EditRole)
            return false;
        // Turns true only after SetText has returned, so the view is told the edit failed when
        // there is no dataset or no field.
        bool hecho = false;
        platform::Guarded([&] {
            platform::TDataSet* ds = DataSet();
            platform::TField* field = FieldOfColumn(index.column());
            if (!ds || !field)
                return;
            // The record has to be current before Edit and SetText, since both act on the current
            // record. The row being inserted already is.
            if (index.row() != insertada_)
                Elige(index.row());
            if (ds->State() == platform::TDataSetState::dsBrowse)
                ds->Edit();
            field->SetText(platform::fromQString(value.toString()));
            hecho = true;
        });
        return hecho;
    }

    // Makes the record of a row of the grid the current one.
    void Elige(int fila)
    {
        // Without an insert insertada_ is -1, the same as the row of an invalid index, so a grid
        // that loses its current cell moves nothing.
        if (fila != insertada_)
            MoveToRow(almacenada(fila));
    }
    int Insertada() const { return insertada_; }

protected:
    void StateChanged() override
    {
        TDataSetTableModel::StateChanged();
        platform::TDataSet* ds = DataSet();
        const bool insertando = ds && ds->State() == platform::TDataSetState::dsInsert;
        // Only entering or leaving the insert state changes the number of rows; a change between
        // browse and edit needs no reset and keeps the grid's selection.
        if (insertando == (insertada_ >= 0))
            return;
        beginResetModel();
        // The new row takes the place of the current record and pushes it down one. A negative
        // current row is raised to 0, because a negative value here means that no row is being
        // inserted.
        insertada_ = insertando ? std::max(CurrentRow(), 0) : -1;
        endResetModel();
    }

    void RecordChanged(platform::TField* field) override
    {
        // While a row is being inserted the changed field belongs to it, so just that grid row is
        // announced.
        if (insertada_ < 0) {
            TDataSetTableModel::RecordChanged(field);
            return;
        }
        Q_EMIT dataChanged(index(insertada_, 0), index(insertada_, std::max(0, columnCount() - 1)));
    }

private:
    // Grid rows below the inserted one lie one further down than their stored rows. With
    // insertada_ = 2, grid rows 0 and 1 are stored rows 0 and 1, and grid row 3 is stored row 2.
    // Callers must deal with row 2 itself first.
    int almacenada(int fila) const { return insertada_ >= 0 && fila > insertada_ ? fila - 1 : fila; }

    int insertada_ = -1;
};

TFBul::TFBul(TDM1& dm, QWidget* parent) : QDialog(parent), dm_(dm)
{
    setWindowTitle(platform::toQString("Bulones"));
    QFont fuente(QStringLiteral("MS Sans Serif"));
    fuente.setPointSize(8);
    setFont(fuente);
    DBGrid1 = new QTableView(this);
    modelo_ = new ModeloBulones(DBGrid1);
    modelo_->SetDataSet(&bul());
    DBGrid1->setModel(modelo_);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setTabKeyNavigation(true);
    // Each column 15 characters wide, and never narrower than its title.
    QHeaderView* cabecera = DBGrid1->horizontalHeader();
    const int ancho = DBGrid1->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 15;
    const int margen = 2 * DBGrid1->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, cabecera) + 4;
    int columnas = 0;
    for (int c = 0; c < modelo_->columnCount(); ++c) {
        // The title and the texts of the rows present now are measured, and the wider one counts.
        // If 15 digits take 105 pixels, a text of 120 with a margin of 10 makes the column 130,
        // while one of 60 leaves it at 105.
        int necesita = cabecera->fontMetrics().horizontalAdvance(modelo_->headerData(c, Qt::Horizontal).toString());
        for (int f = 0; f < modelo_->rowCount(); ++f)
            necesita = std::max(necesita, DBGrid1->fontMetrics().horizontalAdvance(modelo_->index(f, c).data().toString()));
        cabecera->resizeSection(c, std::max(ancho, necesita + margen));
        columnas += cabecera->sectionSize(c);
    }
    cabecera->setStretchLastSection(true);
    new platform::WholeColumns(*DBGrid1);

    Panel1 = new QWidget(this);
    Panel1->setFixedHeight(41);
    DBNavigator1 = new platform::TNavegador(Panel1);
    DBNavigator1->DataSet = &bul();
    BInsertar = new QToolButton(Panel1);
    BInsertar->setText(QStringLiteral("+"));
    BInsertar->setToolTip(platform::toQString("Insertar"));
    BBorrar = new QToolButton(Panel1);
    BBorrar->setText(QStringLiteral("-"));
    BBorrar->setToolTip(platform::toQString("Borrar"));
    connect(BInsertar, &QToolButton::clicked, this, [this] { platform::Guarded([this] { Inserta(); }); });
    connect(BBorrar, &QToolButton::clicked, this, [this] { platform::Guarded([this] { Borra(); }); });
    Button1 = shared::BotonProtegido(this, "&Cerrar", [this] { Button1Click(); });
    auto* h = new QHBoxLayout(Panel1);
    h->addWidget(DBNavigator1);
    h->addWidget(BInsertar);
    h->addWidget(BBorrar);
    h->addStretch(1);
    h->addWidget(Button1);
    auto* v = new QVBoxLayout(this);
    v->addWidget(DBGrid1, 1);
    v->addWidget(Panel1);
    // The designed size, wider where the columns need it: the grid shows them whole beside the
    // row marks and the scroll bar, and the dialog is never narrower than that.
    const int grilla = columnas + DBGrid1->verticalHeader()->sizeHint().width()
        + DBGrid1->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * DBGrid1->frameWidth();
    DBGrid1->setMinimumWidth(grilla);
    setFixedHeight(268);
    resize(std::max(230, sizeHint().width()), 268);

    // Connected after setModel, which gives the view a new selection model; a connection made
    // earlier would stay with the old one.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& actual) { platform::Guarded([this, actual] { modelo_->Elige(actual.row()); }); });
    // The signal covers the whole application, so both ends are tested. Going from the grid to its
    // own cell editor does not count as leaving, nor does a change to no widget at all, as when
    // another application comes to the front.
    foco_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* antes, QWidget* ahora) {
        const auto enGrilla = [this](QWidget* w) { return w && (w == DBGrid1 || DBGrid1->isAncestorOf(w)); };
        if (enGrilla(antes) && ahora && !enGrilla(ahora))
            platform::Guarded([this] { dejaGrilla(); });
    });
}

TFBul::~TFBul()
{
    // The focus leaves the grid while the dialog's widgets go, after this object has gone.
    disconnect(foco_);
    // The model is a child of the grid and is destroyed after this body, with the child widgets;
    // it lets go of the data module's table first.
    modelo_->SetDataSet(nullptr);
}

platform::TDataSet& TFBul::bul() { return dm_.Tabla(TablaZmx::BUL).DataSet(); }

platform::TDataSetTableModel& TFBul::Modelo() { return *modelo_; }

void TFBul::Inserta()
{
    platform::TDataSet& d = bul();
    if (!d.Active())
        return;
    d.Insert();
    DBGrid1->setFocus();
    // Insertada() must be read after Insert, because StateChanged sets it when the dataset enters
    // the insert state.
    DBGrid1->setCurrentIndex(modelo_->index(modelo_->Insertada(), 0));
}

void TFBul::Borra()
{
    platform::TDataSet& d = bul();
    // An empty table still has something to remove while a row is being inserted into it.
    if (!d.Active() || (d.IsEmpty() && d.State() != platform::TDataSetState::dsInsert))
        return;
    if (platform::messageBoxService().show("\xBF" "Borrar el registro?", "", platform::MbOkCancel | platform::MbIconQuestion) !=
        platform::IdOk)
        return;
    // A row being inserted is not stored yet, so it is cancelled and no stored bolt is deleted.
    if (d.State() == platform::TDataSetState::dsInsert)
        d.Cancel();
    else
        d.Delete();
}

// A row inserted and left without any entry is no record.
void TFBul::dejaGrilla()
{
    platform::TDataSet& d = bul();
    if (d.State() == platform::TDataSetState::dsInsert && !d.Modified())
        d.Cancel();
}

void TFBul::Button1Click() { close(); }

void TFBul::done(int result)
{
    // Escape and the window's close box arrive here through reject(), as close() does, so the
    // pending row is settled however the dialog ends.
    platform::Guarded([this] { FormClose(); });
    QDialog::done(result);
}

void TFBul::FormClose()
{
    if (cerrado_)
        return;
    // Set before the work below, so that a second call finds the flag and does nothing.
    cerrado_ = true;
    platform::TDataSet& d = bul();
    if (d.State() == platform::TDataSetState::dsInsert) {
        if (d.Modified())
            d.Post();
        else
            d.Cancel();
    }
    CierraEdicionBulones(d);
}

} // namespace zmx
