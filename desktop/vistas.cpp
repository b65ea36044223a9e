/*
 * Builds seven read-only Qt windows over a structural model's tables and keeps them in step with
 * the current record and the project state. The base view turns Qt's show, MDI activation and
 * close events into the Form handlers, where the derived views do their table work. Control also
 * enters from the data side: a moved record reaches its view through a Refresca function, and the
 * view then filters its result table or refills its edits. The views share the data module's
 * tables, cursors and filters included, so a change of record or filter made by one view is seen
 * by other readers of that table.
 */
#include "desktop/vistas.h"

#include "platform/core/format_float.h"
#include "platform/core/ui_services.h"
#include "platform/ui/qt_services.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/whole_text_edit.h"
#include "structure/util/project_context.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <numbers>
#include <stdexcept>

namespace shared {

// These pointers do not own the views, and the constructors do not set them. A view is deleted by
// its own close, so FormClose and the destructor both clear the pointer, each only if it still
// names that view.
TFNod* FNod = nullptr;
TFBar* FBar = nullptr;
TFApo* FApo = nullptr;
TFCar* FCar = nullptr;
TFMat* FMat = nullptr;
TFSec* FSec = nullptr;
TFCan* FCan = nullptr;

namespace {

bool cerrando() { return Cerrando == 1; }
// State 9 still counts as not calculated and state 10 is the first that does. Result grids are
// shown and filtered only from there on.
bool calculado() { return EstadoProyecto > 9; }

std::string formato(const char* picture, double valor)
{
    return platform::FormatFloat(picture, valor, platform::DisplayFormatSettings());
}

std::string entero(std::int64_t n) { return std::to_string(n); }

QString q(const std::string& texto) { return platform::toQString(texto); }

// Names the grid's layout file and folder but loads nothing: a view calls CargaFormato in FormShow
// and GuardaFormato in FormClose.
platform::TDBGridQMX* grilla(QWidget* padre, const char* archivo)
{
    auto* g = new platform::TDBGridQMX(padre);
    g->Archivo = archivo;
    g->Carpeta = DirPrograma;
    return g;
}

QLineEdit* edicion(QWidget* padre)
{
    auto* e = new platform::WholeTextEdit(padre);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    return e;
}

// A line of a form: caption, read-only edit, unit.
QLineEdit* filaEdicion(QFormLayout* form, const char* caption, const char* unidad = nullptr)
{
    // Created without a parent because addRow hands it to the widget the form layout is installed
    // on, which then owns and deletes it.
    auto* fila = new QWidget;
    auto* h = new QHBoxLayout(fila);
    h->setContentsMargins(0, 0, 0, 0);
    QLineEdit* e = edicion(fila);
    h->addWidget(e);
    if (unidad)
        h->addWidget(new QLabel(q(unidad), fila));
    form->addRow(q(caption), fila);
    return e;
}

// The navigator is item 0 of the row's layout, and TFCan counts on that to insert its combo box
// beside it. A null label is allowed, for a view that shows its texts elsewhere.
QWidget* cabecera(QWidget* padre, QLabel* etiqueta, platform::TNavegador* navegador)
{
    auto* fila = new QWidget(padre);
    auto* h = new QHBoxLayout(fila);
    h->setContentsMargins(2, 2, 2, 2);
    h->addWidget(navegador);
    h->addSpacing(12);
    if (etiqueta)
        h->addWidget(etiqueta);
    h->addStretch(1);
    return fila;
}

} // namespace

// Station k counts tenths of the bar: L = 4.5 and k = 3 give 4.5 * 3 / 10 = 1.35, so "1.35m".
std::string TituloEstacion(double L, int k) { return formato("0.00", L * k / 10.0) + "m"; }

// ---- Navigator -------------------------------------------------------------------------------

// ---- Common part -----------------------------------------------------------------------------

TFVista::TFVista(std::shared_ptr<DatosVistas> datos, const char* caption, QWidget* parent)
    : QWidget(parent), Navegador(new platform::TNavegador(this)), datos_(std::move(datos))
{
    // Closing a view destroys it, so pointers to it must be cleared while it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(q(caption));
}

// States other than 1 and 2 leave the title bare; "Nodos" in state 1 becomes "Nodos (Modificado)".
void TFVista::PoneTitulo(const std::string& titulo)
{
    std::string caption = titulo;
    if (EstadoProyecto == 1)
        caption += " (Modificado)";
    else if (EstadoProyecto == 2)
        caption += " (Corregido con Errores)";
    setWindowTitle(q(caption));
}

// Turns the null that DatosVistas gives for an absent table into an exception. The view
// constructors already ask for their tables, so building TFCar for a program without BACE throws
// at once instead of failing later on a null reference.
TablaTrabajo& TFVista::Tabla(TablaVista t) const
{
    TablaTrabajo* tabla = datos_->Tabla(t);
    if (!tabla)
        throw std::logic_error("a view over a table its program does not have");
    return *tabla;
}

// currentSubWindow keeps its answer while another application has the focus, which activeSubWindow
// would not. The test needs the view to be the direct child of its QMdiSubWindow; under any other
// parent, visibility decides.
bool TFVista::EsActiva() const
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        return sub->mdiArea() && sub->mdiArea()->currentSubWindow() == sub;
    return isVisible();
}

// Qt sends a show event each time the window reappears, for example after being hidden, but the
// view is set up only on the first one. FormShow runs first, then FormActivate, and the area's
// activation signal is connected last.
void TFVista::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (mostrada_)
        return;
    // Set before the handlers run, so that a show event arriving during them does not start the
    // setup again.
    mostrada_ = true;
    platform::Guarded([&] { FormShow(); });
    // Records the activation done here by hand, so that a later signal naming this same window
    // does not run FormActivate a second time.
    activa_ = true;
    if (!cerrando())
        platform::Guarded([&] { FormActivate(); });
    siguePrincipal();
}

// A view inside an MDI area runs its activation handlers as the area activates and leaves it.
void TFVista::siguePrincipal()
{
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!sub || !sub->mdiArea())
        return;
    // The signal carries null when no subwindow is active, which counts as leaving this view.
    // Passing this as the context object ends the connection when the view is destroyed.
    connect(sub->mdiArea(), &QMdiArea::subWindowActivated, this, [this, sub](QMdiSubWindow* activada) {
        const bool ahora = activada == sub;
        // The area announces every activation, including moves between two other windows; only a
        // change for this view goes on.
        if (ahora == activa_)
            return;
        // Updated before the closing test, so the flag follows the area even when the handlers are
        // skipped.
        activa_ = ahora;
        if (cerrando())
            return;
        platform::Guarded([&] {
            if (ahora)
                FormActivate();
            else
                FormDeactivate();
        });
    });
}

void TFVista::closeEvent(QCloseEvent* event)
{
    // A widget can receive more than one close event; the flag makes FormClose and AlCerrar run
    // once. FormClose goes first because it needs the tables and grids, and because AlCerrar
    // expects the global to be cleared already.
    if (!cerrada_) {
        cerrada_ = true;
        platform::Guarded([&] { FormClose(); });
        if (AlCerrar)
            AlCerrar();
    }
    QWidget::closeEvent(event);
}

// ---- Nodes -----------------------------------------------------------------------------------

TFNod::TFNod(std::shared_ptr<DatosVistas> datos, QWidget* parent) : TFVista(std::move(datos), "Nodos", parent)
{
    LNn = new QLabel(this);
    auto* division = new QSplitter(Qt::Vertical, this);
    DBGNod = grilla(division, "NOD.PAR");
    DBGNodR = grilla(division, "NODR.PAR");
    DBGNod->SetDataSet(&Datos(TablaVista::NOD));
    DBGNodR->SetDataSet(&Datos(TablaVista::DEN));
    // The navigator and the upper grid share the NOD data set, so moving in either one moves the
    // same record and, through the data module's hook, refilters the lower grid.
    Navegador->DataSet = &Datos(TablaVista::NOD);
    auto* v = new QVBoxLayout(this);
    v->addWidget(cabecera(this, LNn, Navegador));
    v->addWidget(division, 1);
    resize(360, 420);
}

TFNod::~TFNod()
{
    // Covers a view destroyed without a close event, as when its parent is deleted. The comparison
    // keeps an old view from clearing the pointer to a newer one.
    if (FNod == this)
        FNod = nullptr;
}

void TFNod::MuestraTitulo()
{
    PoneTitulo("Nodos");
    LNn->setText(q(entero(datos_->NumNodos()) + " Nodos"));
    DBGNodR->setVisible(calculado());
}

// Narrows DEN to the current node, for example "NODO=7", and goes to the first row left. Before a
// calculation the table is left as it stands.
void TFNod::FiltraResultados()
{
    if (cerrando() || !calculado())
        return;
    Tabla(TablaVista::DEN).Filtra("NODO=" + entero(Datos(TablaVista::NOD).FieldByName("NODO").AsInteger()));
    Datos(TablaVista::DEN).First();
}

void TFNod::FormShow()
{
    platform::HourglassCursor espera;
    // The node is chosen and DEN filtered before the layouts are loaded, so the lower grid has one
    // node's rows to read while it sets itself up.
    Datos(TablaVista::NOD).First();
    FiltraResultados();
    DBGNodR->RestauraVentana = false;
    DBGNodR->CargaFormato();
    DBGNod->CargaFormato();
    DBGNod->setFocus();
}

void TFNod::FormActivate()
{
    // Runs on each return to the view, because RefrescaNodo passes over it while another window is
    // active and the node may have moved meanwhile.
    MuestraTitulo();
    FiltraResultados();
}

void TFNod::FormClose()
{
    Tabla(TablaVista::DEN).Filtra("");
    DBGNod->GuardaFormato();
    DBGNodR->GuardaFormato();
    if (FNod == this)
        FNod = nullptr;
}

// ---- Bars ------------------------------------------------------------------------------------

TFBar::TFBar(std::shared_ptr<DatosVistas> datos, QWidget* parent) : TFVista(std::move(datos), "Barras", parent)
{
    LBn = new QLabel(this);
    LBnro = new QLabel(this);
    LBl = new QLabel(this);
    auto* panel = new QWidget(this);
    auto* form = new QFormLayout(panel);
    // ediciones_ keeps the order of EdicionesBarra; MuestraBarra pairs the two by index, so
    // neither may be reordered alone. An empty unit becomes null, which leaves out the unit label.
    for (const EdicionBarra& e : datos_->EdicionesBarra())
        ediciones_.push_back(filaEdicion(form, e.etiqueta.c_str(), e.unidad.empty() ? nullptr : e.unidad.c_str()));
    // Names the first three edits at most. With two edits Ej stays null, and a fourth would be
    // reachable only through ediciones_.
    QLineEdit** nombradas[] = {&Ee, &Ef, &Ej};
    for (std::size_t i = 0; i < ediciones_.size() && i < std::size(nombradas); ++i)
        *nombradas[i] = ediciones_[i];
    auto* division = new QSplitter(Qt::Vertical, this);
    DBGBar = grilla(division, "BAR.PAR");
    auto* abajo = new QWidget(division);
    auto* va = new QVBoxLayout(abajo);
    va->setContentsMargins(0, 0, 0, 0);
    auto* fichaBarra = new QHBoxLayout;
    fichaBarra->addWidget(LBnro);
    fichaBarra->addWidget(LBl);
    fichaBarra->addWidget(panel);
    fichaBarra->addStretch(1);
    va->addLayout(fichaBarra);
    if (!datos_->ResultadosBarra().empty()) {
        RGTipoR = new QGroupBox(abajo);
        auto* radios = new QHBoxLayout(RGTipoR);
        for (const ResultadoBarra& r : datos_->ResultadosBarra()) {
            // A button's place in ItemsTipoR is also its kind's index in ResultadosBarra. Sharing
            // the parent RGTipoR makes the buttons exclusive.
            auto* item = new QRadioButton(q(r.caption), RGTipoR);
            ItemsTipoR.push_back(item);
            radios->addWidget(item);
            // clicked is sent for the user's choice and not for setChecked, so SeleccionaTipoR
            // changes the kind without redrawing the bar.
            connect(item, &QRadioButton::clicked, this, [this] { platform::Guarded([&] { MuestraBarra(); }); });
        }
        va->addWidget(RGTipoR);
        DBGBarR = grilla(abajo, "BARR.PAR");
        va->addWidget(DBGBarR, 1);
        // The grid reads its rows as soon as it is given the table: filtered first, it reads the
        // rows of the bar the view opens on instead of those of every bar.
        Datos(TablaVista::BAR).First();
        // A kind must be checked before filtering: with none, TipoR gives -1 and FiltraResultados
        // returns without touching SBN.
        SeleccionaTipoR(0);
        FiltraResultados();
        DBGBarR->SetDataSet(&Datos(TablaVista::SBN));
    } else {
        va->addStretch(1);
    }
    DBGBar->SetDataSet(&Datos(TablaVista::BAR));
    Navegador->DataSet = &Datos(TablaVista::BAR);
    auto* v = new QVBoxLayout(this);
    v->addWidget(cabecera(this, LBn, Navegador));
    v->addWidget(division, 1);
    resize(620, 520);
}

TFBar::~TFBar()
{
    if (FBar == this)
        FBar = nullptr;
}

int TFBar::TipoR() const
{
    for (std::size_t i = 0; i < ItemsTipoR.size(); ++i)
        if (ItemsTipoR[i]->isChecked())
            return static_cast<int>(i);
    return -1;
}

// An index out of range is ignored. Without kinds of results the list is empty, so FormShow can
// ask for item 0 unconditionally.
void TFBar::SeleccionaTipoR(int item)
{
    if (item >= 0 && item < static_cast<int>(ItemsTipoR.size()))
        ItemsTipoR[static_cast<std::size_t>(item)]->setChecked(true);
}

void TFBar::MuestraTitulo()
{
    PoneTitulo("Barras");
    LBn->setText(q(entero(datos_->NumBarras()) + " Barras"));
    // RGTipoR is created together with DBGBarR, so one null test covers both.
    if (DBGBarR) {
        DBGBarR->setVisible(calculado());
        RGTipoR->setVisible(calculado());
    }
}

// Redraws what depends on the current bar: the panel first, then the load view if open, then the
// results. It is called on a moved bar, a clicked kind, the first show and each activation.
void TFBar::MuestraBarra()
{
    if (cerrando())
        return;
    platform::TDataSet& bar = Datos(TablaVista::BAR);
    if (bar.IsEmpty())
        return;
    const std::int64_t barra = bar.FieldByName("BARR").AsInteger();
    LBnro->setText(q("Barra : " + bar.FieldByName("DESC").AsString()));
    // A bar number outside the model has length 0 and shows as "0.00 m".
    const double L = datos_->LongBarra(static_cast<int>(barra));
    LBl->setText(q(formato("0.00", L) + " m"));
    const std::string material = entero(bar.FieldByName("MATE").AsInteger());
    const std::string seccion = entero(bar.FieldByName("SECC").AsInteger());
    const auto& ediciones = datos_->EdicionesBarra();
    for (std::size_t i = 0; i < ediciones.size(); ++i) {
        const EdicionBarra& e = ediciones[i];
        const auto fila = Tabla(e.tabla).Busca(e.tabla == TablaVista::MAT ? material : seccion);
        ediciones_[i]->setText(fila ? q(formato(e.formato.c_str(), fila->Num(e.campo))) : QStringLiteral("??"));
    }
    // Stands before the calculation test because bar loads exist without results, so the load view
    // follows the bar in any project state.
    if (FCar)
        FCar->UbicaBarra(static_cast<std::int32_t>(barra));
    if (!calculado() || !DBGBarR)
        return;
    // The rows are narrowed before the titles change, since a new title makes the grid read its
    // rows again.
    FiltraResultados();
    platform::TDataSet& sbn = Datos(TablaVista::SBN);
    // Eleven stations, both ends included: k = 0 names PT01 and k = 10 names PT11. For L = 6 the
    // title of PT06 (k = 5) is "3.00m".
    for (int k = 0; k <= 10; ++k) {
        char nombre[8];
        std::snprintf(nombre, sizeof nombre, "PT%02d", k + 1);
        // A new title has the grid read its rows again: one that stays is not set.
        platform::TField& estacion = sbn.FieldByName(nombre);
        const std::string titulo = TituloEstacion(L, k);
        if (estacion.DisplayLabel() != titulo)
            estacion.SetDisplayLabel(titulo);
    }
    // The grid's walk of the bar's results leaves them on their first row, which a move to the
    // first row and a walk after it would both look for from the top of the table.
    DBGBarR->Modelo().RecargaEnElPrimero();
}

// The results of the current bar in the chosen kind; left as they are before a calculation or
// without a kind chosen.
void TFBar::FiltraResultados()
{
    platform::TDataSet& bar = Datos(TablaVista::BAR);
    const int tipo = TipoR();
    if (!calculado() || !DBGBarR || tipo < 0 || bar.IsEmpty())
        return;
    const std::int64_t barra = bar.FieldByName("BARR").AsInteger();
    // For bar 7 and a kind whose flag is F the filter reads "BARR=7 .AND.  F=.T.". The index is in
    // range because there is one button per kind.
    const std::string filtro = "BARR=" + entero(barra) + " .AND.  " +
                               datos_->ResultadosBarra()[static_cast<std::size_t>(tipo)].bandera + "=.T.";
    // The record range goes along with the filter when the data module knows where the bar's
    // results lie; otherwise a default VentanaRegistros is passed.
    Tabla(TablaVista::SBN).FiltraEntre(filtro, datos_->RegistrosResultadosBarra(barra).value_or(VentanaRegistros{}));
}

// The result grid's layout reloads its rows: the filter on the first bar comes before it.
void TFBar::FormShow()
{
    platform::HourglassCursor espera;
    Datos(TablaVista::BAR).First();
    SeleccionaTipoR(0);
    FiltraResultados();
    if (DBGBarR) {
        DBGBarR->RestauraVentana = false;
        DBGBarR->CargaFormato();
    }
    DBGBar->CargaFormato();
    DBGBar->setFocus();
    MuestraBarra();
}

void TFBar::FormActivate()
{
    // The title step also shows or hides the result grid and its kinds, so the project state is
    // applied before the bar's data are filled in.
    MuestraTitulo();
    MuestraBarra();
}

void TFBar::FormClose()
{
    if (DBGBarR)
        DBGBarR->GuardaFormato();
    DBGBar->GuardaFormato();
    if (FBar == this)
        FBar = nullptr;
}

// ---- Restrictions ----------------------------------------------------------------------------

TFApo::TFApo(std::shared_ptr<DatosVistas> datos, QWidget* parent) : TFVista(std::move(datos), "Apoyos", parent)
{
    LRn = new QLabel(this);
    auto* division = new QSplitter(Qt::Vertical, this);
    DBGApo = grilla(division, "APO.PAR");
    // Holds both the reaction grid and the sums, so MuestraTitulo hides or shows the two together.
    PanelR = new QWidget(division);
    auto* h = new QHBoxLayout(PanelR);
    h->setContentsMargins(0, 0, 0, 0);
    DBGApoR = grilla(PanelR, "APOR.PAR");
    // One column of row titles and three of sums; the single row is for the headings until
    // SumaReacciones sets the real count.
    SGSum = new QTableWidget(1, 4, PanelR);
    SGSum->horizontalHeader()->hide();
    SGSum->verticalHeader()->hide();
    SGSum->horizontalHeader()->setDefaultSectionSize(68);
    SGSum->verticalHeader()->setMinimumSectionSize(18);
    SGSum->verticalHeader()->setDefaultSectionSize(18);
    SGSum->setSelectionBehavior(QAbstractItemView::SelectRows);
    SGSum->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The four sums are read whole: the grid is as wide as its columns and the reactions take
    // the rest.
    SGSum->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    SGSum->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    new platform::WholeColumns(*SGSum);
    h->addWidget(DBGApoR, 1);
    h->addWidget(SGSum);
    DBGApo->SetDataSet(&Datos(TablaVista::APO));
    DBGApoR->SetDataSet(&Datos(TablaVista::APOR));
    Navegador->DataSet = &Datos(TablaVista::APO);
    auto* v = new QVBoxLayout(this);
    v->addWidget(cabecera(this, LRn, Navegador));
    v->addWidget(division, 1);
    resize(720, 460);
}

TFApo::~TFApo()
{
    if (FApo == this)
        FApo = nullptr;
}

void TFApo::MuestraTitulo()
{
    PoneTitulo("Restricciones");
    LRn->setText(q(entero(datos_->NumApoyos()) + " Restricciones"));
    PanelR->setVisible(calculado());
}

void TFApo::FiltraReacciones()
{
    if (cerrando() || !calculado())
        return;
    // Selects the reactions of the current restriction, for example "APOY=4". The sums beside them
    // cover the whole model and are not touched here.
    Tabla(TablaVista::APOR).Filtra("APOY=" + entero(Datos(TablaVista::APO).FieldByName("APOY").AsInteger()));
    Datos(TablaVista::APOR).First();
}

void TFApo::SumaReacciones()
{
    // Sumas may be asked only of a calculated project with at least one restriction, so both
    // conditions are tested before the call.
    if (!calculado() || datos_->NumApoyos() == 0) {
        SGSum->hide();
        return;
    }
    SGSum->show();
    const SumasReacciones sumas = datos_->Sumas();
    // One extra row for the headings: with 3 hypotheses the table has 4 rows, and the sums at
    // index 0 go to row 1, titled "H1".
    SGSum->setRowCount(static_cast<int>(sumas.filas.size()) + 1);
    auto pon = [&](int fila, int columna, const std::string& texto) {
        // The table takes ownership in setItem and deletes the item it replaces, so refilling on
        // each activation leaves nothing behind.
        auto* item = new QTableWidgetItem(q(texto));
        // The table's own headers are hidden, so row 0 and column 0 are painted in the button
        // colour to stand in for them.
        if (fila == 0 || columna == 0)
            item->setBackground(SGSum->palette().button());
        else
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        SGSum->setItem(fila, columna, item);
    };
    pon(0, 0, "Sumas");
    for (int c = 0; c < 3; ++c)
        pon(0, c + 1, sumas.columnas[static_cast<std::size_t>(c)]);
    for (std::size_t h = 0; h < sumas.filas.size(); ++h) {
        const int fila = static_cast<int>(h) + 1;
        pon(fila, 0, "H" + entero(fila));
        for (int c = 0; c < 3; ++c)
            pon(fila, c + 1, formato("0.00", sumas.filas[h][static_cast<std::size_t>(c)]));
    }
    // The row titles' column 50 wide and the sums' columns 68, or as wide as their texts need
    // ("Sumas" under a larger font, a moment's title naming its node and plane).
    for (int c = 0; c < SGSum->columnCount(); ++c) {
        SGSum->resizeColumnToContents(c);
        const int ancho = c == 0 ? 50 : SGSum->horizontalHeader()->defaultSectionSize();
        // With a minimum of 68, a sum needing 40 pixels keeps 68 and one needing 80 gets 80.
        SGSum->setColumnWidth(c, std::max(SGSum->columnWidth(c), ancho));
    }
}

void TFApo::FormShow()
{
    platform::HourglassCursor espera;
    DBGApoR->RestauraVentana = false;
    DBGApoR->CargaFormato();
    DBGApo->CargaFormato();
    Datos(TablaVista::APO).First();
    FiltraReacciones();
    DBGApo->setFocus();
}

void TFApo::FormActivate()
{
    // The sums are refilled here and not when the restriction moves, as they change with a
    // calculation and not with the current record.
    SumaReacciones();
    MuestraTitulo();
    FiltraReacciones();
}

void TFApo::FormClose()
{
    Tabla(TablaVista::APOR).Filtra("");
    DBGApoR->GuardaFormato();
    DBGApo->GuardaFormato();
    if (FApo == this)
        FApo = nullptr;
}

// ---- Bar loads -------------------------------------------------------------------------------

TFCar::TFCar(std::shared_ptr<DatosVistas> datos, QWidget* parent) : TFVista(std::move(datos), "Cargas en Barras", parent)
{
    LBn = new QLabel(this);
    LBl = new QLabel(this);
    NBTipo = new QTabWidget(this);
    // Every load type's tab in sight: the window is never narrower than the tabs.
    NBTipo->setUsesScrollButtons(false);
    // Pages are added in load type order after "Error", so a tab's index equals its type: 0 for
    // the error page, 1 to 5 for the types. MuestraCarga selects pages by that number.
    auto pagina = [&](const char* titulo) {
        auto* p = new QWidget(NBTipo);
        NBTipo->addTab(p, q(titulo));
        return new QFormLayout(p);
    };
    QFormLayout* error = pagina("Error");
    error->addRow(new QLabel(q("?")));
    QFormLayout* t1 = pagina("Tipo 1");
    E1q = filaEdicion(t1, "q", "t/m");
    E1Ang = filaEdicion(t1, "Ang.", "\xB0");
    QFormLayout* t2 = pagina("Tipo 2");
    E2q1 = filaEdicion(t2, "q1", "t/m");
    E2q2 = filaEdicion(t2, "q2", "t/m");
    E2l1 = filaEdicion(t2, "l1", "m");
    E2l2 = filaEdicion(t2, "l2", "m");
    E2Ang = filaEdicion(t2, "Ang.", "\xB0");
    QFormLayout* t3 = pagina("Tipo 3");
    E3p = filaEdicion(t3, "p", "t");
    E3l = filaEdicion(t3, "l", "m");
    E3Ang = filaEdicion(t3, "Ang.", "\xB0");
    QFormLayout* t4 = pagina("Tipo 4");
    E4m = filaEdicion(t4, "M", "tm");
    E4l = filaEdicion(t4, "l", "m");
    QFormLayout* t5 = pagina("Tipo 5");
    t5->addRow(new QLabel(q("Carga de temperatura")));
    E5i = filaEdicion(t5, "dT Inferior");
    E5s = filaEdicion(t5, "dT Superior");
    DBGBac = grilla(this, "BAC.PAR");
    DBGBac->SetDataSet(&Datos(TablaVista::BACE));
    Navegador->DataSet = &Datos(TablaVista::BACE);
    auto* v = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    barra->addWidget(LBn);
    barra->addWidget(LBl);
    barra->addStretch(1);
    // No label in the header, because the bar's name and length stand under the grid, next to the
    // load they belong to.
    v->addWidget(cabecera(this, nullptr, Navegador));
    v->addWidget(DBGBac, 1);
    v->addLayout(barra);
    v->addWidget(NBTipo);
    resize(420, 480);
}

TFCar::~TFCar()
{
    if (FCar == this)
        FCar = nullptr;
}

void TFCar::MuestraTitulo() { PoneTitulo("Cargas en Barras"); }

void TFCar::MuestraCarga()
{
    if (cerrando())
        return;
    // Cleared first, so an empty table does not leave the last bar's name and length on screen.
    LBn->clear();
    LBl->clear();
    platform::TDataSet& bace = Datos(TablaVista::BACE);
    if (bace.IsEmpty()) {
        NBTipo->setCurrentIndex(0);
        return;
    }
    const std::int64_t barra = bace.FieldByName("BARR").AsInteger();
    const double L = datos_->LongBarra(static_cast<int>(barra));
    LBn->setText(q(bace.FieldByName("DESC").AsString()));
    LBl->setText(q(formato("0.00", L) + " m"));
    // BACE only links a bar to a load; the values are in the CAR record found by its CARG number.
    // When that record is missing, the error page appears with the bar's name and length already
    // filled in.
    auto car = Tabla(TablaVista::CAR).Busca(entero(bace.FieldByName("CARG").AsInteger()));
    if (!car) {
        NBTipo->setCurrentIndex(0);
        return;
    }
    const int tipo = car->Ent("tipo");
    // Types outside 1 to 5 fall back to the error page, and the switch below then writes nothing.
    NBTipo->setCurrentIndex(tipo >= 1 && tipo <= 5 ? tipo : 0);
    auto valor = [&](QLineEdit* e, double v) { e->setText(q(formato("0.00", v))); };
    // The positions are stored as percentages of the bar's length: lon1 = 25 on a 6 m bar gives 25
    // * 6 / 100 = 1.5 m.
    const double l1 = car->Num("lon1") * L / 100.0;
    const double l2 = car->Num("lon2") * L / 100.0;
    // The angle is stored in radians and shown in degrees: pi / 2 becomes "90.0".
    const QString angulo = q(formato("0.0", car->Num("angu") * 180.0 / std::numbers::pi));
    // The same fields mean different things by type: vqu1 is a load per metre in types 1 and 2, a
    // force in 3, a moment in 4 and the lower temperature change in 5.
    switch (tipo) {
    case 1:
        valor(E1q, car->Num("vqu1"));
        E1Ang->setText(angulo);
        break;
    case 2:
        valor(E2q1, car->Num("vqu1"));
        valor(E2q2, car->Num("vqu2"));
        valor(E2l1, l1);
        valor(E2l2, l2);
        E2Ang->setText(angulo);
        break;
    case 3:
        valor(E3p, car->Num("vqu1"));
        valor(E3l, l1);
        E3Ang->setText(angulo);
        break;
    case 4:
        valor(E4m, car->Num("vqu1"));
        valor(E4l, l1);
        break;
    case 5:
        valor(E5i, car->Num("vqu1"));
        valor(E5s, car->Num("vqu2"));
        break;
    default:
        break;
    }
}

void TFCar::UbicaBarra(std::int32_t n)
{
    // MuestraCarga reads the current BACE record, so this relies on Busca leaving the table on the
    // record it finds. It is called directly because RefrescaCarga passes over a load view that is
    // not active. A bar without a match leaves the panel undrawn.
    if (Tabla(TablaVista::BACE).Busca(entero(n)))
        MuestraCarga();
}

void TFCar::FormShow()
{
    platform::HourglassCursor espera;
    DBGBac->CargaFormato();
    DBGBac->setFocus();
    // Puts BACE on its first record before the panel is filled, so the grid and the edits open on
    // the same load.
    Datos(TablaVista::BACE).First();
    MuestraCarga();
}

void TFCar::FormActivate()
{
    MuestraTitulo();
    MuestraCarga();
}

void TFCar::FormClose()
{
    DBGBac->GuardaFormato();
    if (FCar == this)
        FCar = nullptr;
}

// ---- Materials and sections ------------------------------------------------------------------

TFMat::TFMat(std::shared_ptr<DatosVistas> datos, QWidget* parent) : TFVista(std::move(datos), "Materiales", parent)
{
    LMn = new QLabel(this);
    DBGMat = grilla(this, "MAT.PAR");
    DBGMat->SetDataSet(&Datos(TablaVista::MAT));
    Navegador->DataSet = &Datos(TablaVista::MAT);
    auto* v = new QVBoxLayout(this);
    v->addWidget(cabecera(this, LMn, Navegador));
    v->addWidget(DBGMat, 1);
    resize(600, 260);
}

TFMat::~TFMat()
{
    if (FMat == this)
        FMat = nullptr;
}

// The count comes from the model, not from the rows of the MAT table.
void TFMat::MuestraTitulo()
{
    PoneTitulo("Materiales");
    LMn->setText(q(entero(datos_->NumMateriales()) + " Materiales"));
}

void TFMat::FormShow()
{
    platform::HourglassCursor espera;
    DBGMat->CargaFormato();
    Datos(TablaVista::MAT).First();
    DBGMat->setFocus();
}

void TFMat::FormClose()
{
    // The layout is saved here, while the grid still exists; the view is destroyed after the
    // close.
    DBGMat->GuardaFormato();
    if (FMat == this)
        FMat = nullptr;
}

// Works as TFMat does, over SEC: one grid without a dependent result table, so activation has only
// the title and count to renew.
TFSec::TFSec(std::shared_ptr<DatosVistas> datos, QWidget* parent) : TFVista(std::move(datos), "Secciones", parent)
{
    LSn = new QLabel(this);
    DBGSec = grilla(this, "SEC.PAR");
    DBGSec->SetDataSet(&Datos(TablaVista::SEC));
    Navegador->DataSet = &Datos(TablaVista::SEC);
    auto* v = new QVBoxLayout(this);
    v->addWidget(cabecera(this, LSn, Navegador));
    v->addWidget(DBGSec, 1);
    resize(700, 260);
}

TFSec::~TFSec()
{
    if (FSec == this)
        FSec = nullptr;
}

void TFSec::MuestraTitulo()
{
    PoneTitulo("Secciones");
    LSn->setText(q(entero(datos_->NumSecciones()) + " Secciones"));
}

void TFSec::FormShow()
{
    platform::HourglassCursor espera;
    DBGSec->CargaFormato();
    Datos(TablaVista::SEC).First();
    DBGSec->setFocus();
}

void TFSec::FormClose()
{
    DBGSec->GuardaFormato();
    if (FSec == this)
        FSec = nullptr;
}

// ---- Node loads ------------------------------------------------------------------------------

TFCan::TFCan(std::shared_ptr<DatosVistas> datos, QWidget* parent) : TFVista(std::move(datos), "Cargas en Nodos", parent)
{
    LCanE = new QLabel(this);
    CBEstado = new QComboBox(this);
    CBEstado->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    DBGCaN = grilla(this, "CAN.PAR");
    DBGCaN->SetDataSet(&Datos(TablaVista::CANE));
    Navegador->DataSet = &Datos(TablaVista::CANE);
    auto* v = new QVBoxLayout(this);
    QWidget* arriba = cabecera(this, LCanE, Navegador);
    // Index 1 puts the combo box right after the navigator, ahead of the gap and the label. The
    // cast holds because cabecera always installs a QHBoxLayout.
    static_cast<QHBoxLayout*>(arriba->layout())->insertWidget(1, CBEstado);
    v->addWidget(arriba);
    v->addWidget(DBGCaN, 1);
    // activated reports only the user's choice, so refilling the list in MuestraTitulo does not
    // filter once per change; that method calls FiltraEstado itself at the end.
    connect(CBEstado, &QComboBox::activated, this, [this](int) { platform::Guarded([&] { FiltraEstado(); }); });
    resize(480, 300);
}

TFCan::~TFCan()
{
    if (FCan == this)
        FCan = nullptr;
}

void TFCan::MuestraTitulo()
{
    PoneTitulo("Cargas en Nodos");
    // The list is rebuilt on each activation, since the number of load states may have changed,
    // and the choice returns to state 1.
    CBEstado->clear();
    for (int k = 1; k <= datos_->NumEstados(); ++k)
        CBEstado->addItem(q("Estado " + entero(k)));
    // With no load states the index is -1, and FiltraEstado then asks for state 0.
    CBEstado->setCurrentIndex(CBEstado->count() > 0 ? 0 : -1);
    FiltraEstado();
}

void TFCan::FiltraEstado()
{
    platform::TDataSet& cane = Datos(TablaVista::CANE);
    int cuenta = 0;
    // The count walks the whole filtered table; with the controls disabled the grid does not
    // follow each step.
    cane.DisableControls();
    try {
        // States are numbered from 1 and the list from 0, so the first entry filters by "ESTA=1".
        Tabla(TablaVista::CANE).Filtra("ESTA=" + entero(CBEstado->currentIndex() + 1));
        for (cane.First(); !cane.Eof(); cane.Next())
            ++cuenta;
    } catch (...) {
        // Each DisableControls needs its EnableControls: without this one, an error in the filter
        // or the walk would leave the grid frozen.
        cane.EnableControls();
        throw;
    }
    cane.EnableControls();
    // The count ends past the last row, so the cursor is brought back to the first.
    cane.First();
    LCanE->setText(q(entero(cuenta) + " Cargas"));
}

// Gives CANE back with every load and its cursor at the start, for the other users of the table
// once this view is left or closed.
void TFCan::QuitaFiltro()
{
    Tabla(TablaVista::CANE).Filtra("");
    Datos(TablaVista::CANE).First();
}

void TFCan::FormShow()
{
    // Nothing is filtered here: the activation that follows the first show fills the list of
    // states and filters by the first.
    platform::HourglassCursor espera;
    DBGCaN->CargaFormato();
    DBGCaN->setFocus();
}

void TFCan::FormDeactivate()
{
    if (!cerrando())
        QuitaFiltro();
}

void TFCan::Refresca()
{
    if (EsActiva())
        FormActivate();
}

void TFCan::FormClose()
{
    // Needed even though leaving the view already removes the filter, because a view can be closed
    // while it is still the active one.
    QuitaFiltro();
    DBGCaN->GuardaFormato();
    if (FCan == this)
        FCan = nullptr;
}

// ---- Data module hooks -----------------------------------------------------------------------

void RefrescaNodo()
{
    // Only the active view follows a moved record at once; an inactive one catches up in its next
    // FormActivate, which saves filtering for windows not in use.
    if (FNod && FNod->EsActiva())
        platform::Guarded([] { FNod->FiltraResultados(); });
}

void RefrescaBarra()
{
    // Also brings an open load view to the same bar, through UbicaBarra.
    if (FBar && FBar->EsActiva())
        platform::Guarded([] { FBar->MuestraBarra(); });
}

void RefrescaApoyo()
{
    if (FApo && FApo->EsActiva())
        platform::Guarded([] { FApo->FiltraReacciones(); });
}

void RefrescaCarga()
{
    if (FCar && FCar->EsActiva())
        platform::Guarded([] { FCar->MuestraCarga(); });
}

void RefrescaVistas()
{
    if (cerrando())
        return;
    // Inactive views are included because a run rewrites the tables under them too; TFCan alone
    // skips its refresh when it is not active. Closed views are null here and are passed over.
    const std::array<TFVista*, 7> vistas{FNod, FBar, FApo, FCar, FMat, FSec, FCan};
    for (TFVista* vista : vistas)
        if (vista)
            platform::Guarded([vista] { vista->Refresca(); });
}

} // namespace shared
