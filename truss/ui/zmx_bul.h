#pragma once

// The bolts table editor "Bulones" of the truss program: the shared table BULONES.DBF in a grid
// whose cells are edited in place, with a navigator that moves, inserts a row before the current
// one and deletes the current row after asking; a change is stored when its row is left or the
// dialog closes. A row inserted and never filled in is dropped when the grid loses the focus or the
// dialog closes; one that holds entries is stored whole when the dialog closes.

#include "truss/data/zmx_dm1.h"

#include <QDialog>

class QPushButton;
class QTableView;
class QToolButton;

namespace platform {
class TDataSetTableModel;
class TNavegador;
}

namespace zmx {

class ModeloBulones;

class TFBul : public QDialog {
    Q_OBJECT
public:
    explicit TFBul(TDM1& dm, QWidget* parent = nullptr);
    ~TFBul() override;

    QTableView* DBGrid1;
    QWidget* Panel1;
    platform::TNavegador* DBNavigator1;
    QToolButton *BInsertar, *BBorrar;
    QPushButton* Button1;

    // The grid's rows: the stored bolts, and the row being inserted.
    platform::TDataSetTableModel& Modelo();

    void Button1Click();
    void Inserta();
    // Asks for confirmation and deletes the current row when the user accepts.
    void Borra();
    void FormClose();

protected:
    void done(int result) override;

private:
    void dejaGrilla();
    platform::TDataSet& bul();

    TDM1& dm_;
    ModeloBulones* modelo_;
    QMetaObject::Connection foco_;
    bool cerrado_ = false;
};

} // namespace zmx
