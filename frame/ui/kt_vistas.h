#pragma once

// The data views of the plane-frame program: read-only windows over the data module's tables
// (nodes, bars, restrictions, bar loads, materials, sections, node loads), each with one or two
// layout-keeping grids and a record navigator. Once the project is calculated they filter the
// result tables to the record under the cursor. The value panel of the drawing window lives here
// too.
//
// Each view has one global that is null while it is closed; the view clears it when it closes.
// While the main window closes all its children (`Cerrando`), no view refreshes.

#include "frame/data/ktx_dm1.h"
#include "frame/model/kantra.h"
#include "frame/ui/grid_qmx.h"
#include "output/ktx_gra_d.h"

#include <QWidget>

#include <functional>
#include <string>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTableWidget;
class QTabWidget;
class QToolButton;

namespace ktx {

// First, prior, next and last over one dataset.
class TNavegador : public QWidget {
    Q_OBJECT
public:
    explicit TNavegador(QWidget* parent = nullptr);
    platform::TDataSet* DataSet = nullptr;
    QToolButton *BPrimero, *BAnterior, *BSiguiente, *BUltimo;

private:
    void Mueve(void (platform::TDataSet::*paso)());
};

// What every view shares: the data module and the model it shows, its caption with the project
// state, its navigator, and its show, activate, deactivate and close handlers. A view inside an
// MDI area follows the area's activation; elsewhere the handlers are called by whoever holds it.
class TFVista : public QWidget {
    Q_OBJECT
public:
    TFVista(TDM1& dm, TKantra& modelo, const char* caption, QWidget* parent = nullptr);

    // Runs when the view closes, after it has cleared its global (the main window unchecks its
    // action there).
    std::function<void()> AlCerrar;

    virtual void MuestraTitulo() = 0;
    virtual void FormShow() = 0;
    virtual void FormActivate() = 0;
    virtual void FormDeactivate() {}
    virtual void FormClose() = 0;

    // Whether this view is the active window: the MDI area's current child, or, outside an MDI
    // area, any visible view.
    bool EsActiva() const;

    TNavegador* Navegador;

protected:
    // Caption := title + the state's remark.
    void PoneTitulo(const std::string& titulo);
    frame::TablaTrabajo& Tabla(TablaKtx t) const { return dm_.Tabla(t); }
    platform::TDataSet& Datos(TablaKtx t) const { return dm_.Tabla(t).DataSet(); }

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    TDM1& dm_;
    TKantra& modelo_;

private:
    void siguePrincipal();
    bool mostrada_ = false;
    bool activa_ = false;
    bool cerrada_ = false;
};

class TFNod : public TFVista {
    Q_OBJECT
public:
    TFNod(TDM1& dm, TKantra& modelo, QWidget* parent = nullptr);
    ~TFNod() override;
    frame::TDBGridQMX *DBGNod, *DBGNodR;
    QLabel* LNn;

    void MuestraTitulo() override;
    void FiltraResultados();
    void FormShow() override;
    void FormActivate() override;
    void FormClose() override;
};

class TFBar : public TFVista {
    Q_OBJECT
public:
    TFBar(TDM1& dm, TKantra& modelo, QWidget* parent = nullptr);
    ~TFBar() override;
    frame::TDBGridQMX *DBGBar, *DBGBarR;
    QLabel *LBn, *LBnro, *LBl;
    QLineEdit *Ee, *Ef, *Ej;
    QGroupBox* RGTipoR;
    QRadioButton* ItemsTipoR[4];

    // The selected item of RGTipoR, -1 when none.
    int TipoR() const;
    void SeleccionaTipoR(int item);

    void MuestraTitulo() override;
    void MuestraBarra();
    void FormShow() override;
    void FormActivate() override;
    void FormClose() override;
};

class TFApo : public TFVista {
    Q_OBJECT
public:
    TFApo(TDM1& dm, TKantra& modelo, QWidget* parent = nullptr);
    ~TFApo() override;
    frame::TDBGridQMX *DBGApo, *DBGApoR;
    QLabel* LRn;
    QWidget* PanelR;
    QTableWidget* SGSum;

    void MuestraTitulo() override;
    void FiltraReacciones();
    void SumaReacciones();
    void FormShow() override;
    void FormActivate() override;
    void FormClose() override;
};

class TFCar : public TFVista {
    Q_OBJECT
public:
    TFCar(TDM1& dm, TKantra& modelo, QWidget* parent = nullptr);
    ~TFCar() override;
    frame::TDBGridQMX* DBGBac;
    QLabel *LBn, *LBl;
    QTabWidget* NBTipo;
    QLineEdit *E1q, *E1Ang, *E2q1, *E2q2, *E2l1, *E2l2, *E2Ang, *E3p, *E3l, *E3Ang, *E4m, *E4l, *E5i, *E5s;

    void MuestraTitulo() override;
    void MuestraCarga();
    void UbicaBarra(std::int32_t n);
    void FormShow() override;
    void FormActivate() override;
    void FormClose() override;
};

class TFMat : public TFVista {
    Q_OBJECT
public:
    TFMat(TDM1& dm, TKantra& modelo, QWidget* parent = nullptr);
    ~TFMat() override;
    frame::TDBGridQMX* DBGMat;
    QLabel* LMn;

    void MuestraTitulo() override;
    void FormShow() override;
    void FormActivate() override { MuestraTitulo(); }
    void FormClose() override;
};

class TFSec : public TFVista {
    Q_OBJECT
public:
    TFSec(TDM1& dm, TKantra& modelo, QWidget* parent = nullptr);
    ~TFSec() override;
    frame::TDBGridQMX* DBGSec;
    QLabel* LSn;

    void MuestraTitulo() override;
    void FormShow() override;
    void FormActivate() override { MuestraTitulo(); }
    void FormClose() override;
};

class TFCan : public TFVista {
    Q_OBJECT
public:
    TFCan(TDM1& dm, TKantra& modelo, QWidget* parent = nullptr);
    ~TFCan() override;
    frame::TDBGridQMX* DBGCaN;
    QLabel* LCanE;
    QComboBox* CBEstado;

    void MuestraTitulo() override;
    void FiltraEstado();
    void QuitaFiltro();
    void FormShow() override;
    void FormActivate() override { MuestraTitulo(); }
    void FormDeactivate() override;
    void FormClose() override;
};

extern TFNod* FNod;
extern TFBar* FBar;
extern TFApo* FApo;
extern TFCar* FCar;
extern TFMat* FMat;
extern TFSec* FSec;
extern TFCan* FCan;

// Hooks the views to the data module: the result labels of DEN, SBN and APOR follow whether
// their view is open, and a moved NOD, BAR, APO or BACE record refreshes its view when that view
// is the active window.
void EnlazaVistas(TDM1& dm);

// The station headings of a bar of length L: "0.00m" at end i up to the full length, by tenths.
std::string TituloEstacion(double L, int k);

} // namespace ktx
