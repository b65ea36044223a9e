/*
 * Drives the steel design window: a grid of bars above a panel showing the current bar's fields,
 * picture and verdicts. The program's class fills the panel and passes it to Arma, then
 * IniciaVista opens the view on the first bar. After that, an edit, a button or a move between
 * records ends in MuestraCampos for the bound fields and MuestraActual for the picture and
 * verdicts. The work on profiles is done by eleccion_, whose Ocupado and Verificando flags hold
 * back refreshes while it runs.
 */
#include "design/ui/dima_ventana.h"

#include "platform/ui/data_navigator.h"
#include "platform/core/ui_services.h"
#include "platform/ui/qt_services.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/window_place.h"
#include "structure/util/project_context.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace shared {

namespace {

// Scrolls with its bars only: the arrow keys of the panel's edits go on to the window, which moves
// to the previous or next bar.
class PanelDesplazable : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

protected:
    void keyPressEvent(QKeyEvent* event) override { event->ignore(); }
};

} // namespace

TFDimAcero::TFDimAcero(EleccionPerfiles& eleccion, TablaTrabajo& dima, const std::vector<Rotulo>& veredictos,
                       QWidget* parent)
    : QWidget(parent), eleccion_(eleccion)
{
    setWindowTitle(platform::toQString("Dimensionamiento en Acero"));
    // Closing deletes the window, so it must be created with new and not used after close.
    setAttribute(Qt::WA_DeleteOnClose);
    DBGDimA = new platform::TDBGridQMX(this);
    DBGDimA->Archivo = "DIMA.PAR";
    DBGDimA->Carpeta = DirPrograma;
    DBGDimA->SetDataSet(&dima.DataSet());
    std::vector<const char*> campos;
    for (const Rotulo& r : veredictos) {
        Veredictos.push_back(CreaVeredicto(this, r.campo, r.texto));
        // The same field names serve the verdict labels and the grid's failing-bar test, so a
        // verdict added to the list reaches both.
        campos.push_back(r.campo);
    }
    // The grid's current delegate is fetched before being replaced and goes on painting the
    // ordinary cells.
    DBGDimA->setItemDelegate(new DelegadoVeredictos(*DBGDimA, DBGDimA->itemDelegate(), campos));

    Img = new QLabel(this);
    LSinImagen = new QLabel(platform::toQString("NO HAY IMAGEN DISPONIBLE"), this);
    DBText1 = new QLabel(this);
    LErr = new QLabel(platform::toQString("ERROR en el Dimensionamiento"), this);
    LErr->setStyleSheet("color: #ff0000; font-weight: bold;");
    LErrTexto = new QLabel(this);
    LErrTexto->setStyleSheet("color: #ff0000;");
    LErrTexto->setWordWrap(true);
    LErrTexto->hide();
    BtCBarra = BotonProtegido(this, "Barra", [this] { BtCBarraClick(); });
    BtCGrupo = BotonProtegido(this, "Grupo", [this] { BtCGrupoClick(); });
    BtABarra = BotonProtegido(this, "Barra", [this] { BtABarraClick(); });
    BtAGrupo = BotonProtegido(this, "Grupo", [this] { BtAGrupoClick(); });
    BtPlanilla = BotonProtegido(this, "&Imprimir Planillas", [this] { BtPlanillaClick(); });
    DBNavigator1 = new platform::TNavegador(this);
    DBNavigator1->DataSet = &dima.DataSet();
    DBNavigator1->BPrimero->setToolTip(platform::toQString("Primera Barra"));
    DBNavigator1->BAnterior->setToolTip(platform::toQString("Anterior"));
    DBNavigator1->BSiguiente->setToolTip(platform::toQString("Siguiente"));
    DBNavigator1->BUltimo->setToolTip(platform::toQString("Ultima Barra"));
}

// Cuts the ties to data that can outlive the window: the change link is emptied through its
// pointer, and the grid, a child destroyed later by QWidget, lets go of the dataset.
TFDimAcero::~TFDimAcero()
{
    if (alCambiarDatos_)
        *alCambiarDatos_ = nullptr;
    LimpiaGlobal();
    DBGDimA->SetDataSet(nullptr);
}

// Reached from both FormClose and the destructor, so the callable must stand a second call. In the
// destructor the derived part is already gone: a virtual call would not reach it, and the callable
// must not use its members.
void TFDimAcero::LimpiaGlobal()
{
    if (limpiaGlobal_)
        limpiaGlobal_();
}

QVBoxLayout* TFDimAcero::ColumnaImagen()
{
    auto* imagen = new QVBoxLayout;
    imagen->addWidget(Img);
    imagen->addWidget(LSinImagen);
    imagen->addWidget(DBText1);
    return imagen;
}

QGridLayout* TFDimAcero::RejillaVeredictos()
{
    auto* rejilla = new QGridLayout;
    for (std::size_t i = 0; i < Veredictos.size(); ++i) {
        rejilla->addWidget(Veredictos[i].rotulo, static_cast<int>(i), 0);
        rejilla->addWidget(Veredictos[i].si, static_cast<int>(i), 1);
        rejilla->addWidget(Veredictos[i].no, static_cast<int>(i), 2);
    }
    return rejilla;
}

// The buttons are labelled just "Barra" and "Grupo" in both boxes; the box titles tell changing a
// profile from automatic selection.
QVBoxLayout* TFDimAcero::BotonesPerfil(QWidget* panel)
{
    auto* cambiar = new QGroupBox(platform::toQString(" Cambiar &Perfil "), panel);
    auto* hc = new QHBoxLayout(cambiar);
    hc->addWidget(BtCBarra);
    hc->addWidget(BtCGrupo);
    auto* automatica = new QGroupBox(platform::toQString(" Selecci\xF3n &Autom\xE1tica"), panel);
    auto* ha = new QHBoxLayout(automatica);
    ha->addWidget(BtABarra);
    ha->addWidget(BtAGrupo);
    auto* botones = new QVBoxLayout;
    botones->addWidget(cambiar);
    botones->addWidget(automatica);
    return botones;
}

// Call it once, after the panel is filled: only the edits and check boxes already inside it are
// connected below.
void TFDimAcero::Arma(QWidget* panel)
{
    auto* division = new QSplitter(Qt::Vertical, this);
    division->addWidget(DBGDimA);
    // The panel keeps the room its captions and values need: a window narrower than that scrolls
    // it, and nothing of it is cut.
    auto* desplazable = new PanelDesplazable(this);
    desplazable->setFrameShape(QFrame::NoFrame);
    desplazable->setWidgetResizable(true);
    desplazable->setWidget(panel);
    division->addWidget(desplazable);
    panel_ = desplazable;
    auto* abajo = new QHBoxLayout;
    abajo->addWidget(BtPlanilla);
    abajo->addStretch(1);
    abajo->addWidget(DBNavigator1);
    auto* v = new QVBoxLayout(this);
    v->addWidget(division, 1);
    v->addLayout(abajo);
    // Read-only edits show results and need no handler. editingFinished comes on Enter or on
    // losing focus, so a check does not run at each keystroke.
    for (QLineEdit* e : panel->findChildren<QLineEdit*>())
        if (!e->isReadOnly())
            connect(e, &QLineEdit::editingFinished, this, [this] { platform::Guarded([this] { DBEdit1Exit(); }); });
    // `clicked` is not sent by setChecked, so refreshing the boxes in MuestraCampos does not start
    // another check.
    for (QCheckBox* c : panel->findChildren<QCheckBox*>())
        connect(c, &QCheckBox::clicked, this, [this] { platform::Guarded([this] { DBEdit1Exit(); }); });
}

// Ignored while closing or while eleccion_ is at work, so records visited then do not refresh the
// window one by one; the callers refresh it once at the end.
void TFDimAcero::AlCambiarDatos()
{
    if (Cerrando || eleccion_.Verificando || eleccion_.Ocupado)
        return;
    MuestraCampos();
    if (isVisible())
        MuestraActual();
}

void TFDimAcero::MuestraCampos()
{
    Campos.Muestra(Dima());
    platform::TDataSet& d = Dima();
    // This label is not registered in Campos, so it is filled here and emptied when there is no
    // record.
    DBText1->setText(d.Active() && !d.IsEmpty() ? platform::toQString(d.FieldByName("cperf").AsString()) : QString());
}

void TFDimAcero::MuestraError()
{
    const bool error = ErrorEnCheck();
    LErr->setVisible(error);
    // The text is asked for only when there is an error; an empty one hides the detail label and
    // leaves just the general message.
    const std::string texto = error ? TextoError() : std::string();
    LErrTexto->setText(platform::toQString(texto));
    LErrTexto->setVisible(!texto.empty());
}

void TFDimAcero::IniciaVista()
{
    // Cleared first: a flag left nonzero would make AlCambiarDatos and MuestraActual return
    // without showing anything.
    eleccion_.Ocupado = 0;
    eleccion_.Verificando = 0;
    platform::HourglassCursor espera;
    DBGDimA->CargaFormato();
    // At the place it had, and as wide as its panel needs where the area has room.
    if (panel_)
        platform::WidenToShowWhole(*panel_);
    // Moves to the first bar before the fields are shown, so the panel and the grid start on the
    // same record.
    Dima().First();
    DBGDimA->setFocus();
    LErr->hide();
    LErrTexto->hide();
    MuestraCampos();
    MuestraActual();
}

// Refreshes the error labels and the bound fields only; the picture and verdict icons are left to
// MuestraActual.
void TFDimAcero::VerificaTodas()
{
    platform::HourglassCursor espera;
    eleccion_.VerificaTodas();
    MuestraError();
    MuestraCampos();
}

void TFDimAcero::MuestraActual()
{
    if (Cerrando || eleccion_.Ocupado)
        return;
    platform::TDataSet& d = Dima();
    // The fields read below need a current record; with an empty table the last picture and
    // verdicts stay.
    if (!d.Active() || d.IsEmpty())
        return;
    MuestraImagenTipo(Img, LSinImagen, Entero("sg"));
    for (const Veredicto& v : Veredictos)
        v.Muestra(d.FieldByName(v.campo).AsBoolean());
    MuestraAvisos();
}

void TFDimAcero::DBEdit1Exit()
{
    // Stored before the check, so the check finds the typed values in the record. The result is
    // not used: the check runs even if nothing changed.
    Campos.Guarda(Dima());
    // Stops a second check from starting inside one already running, for instance when focus
    // leaves an edit meanwhile.
    if (eleccion_.Verificando)
        return;
    VerificaEditada();
    MuestraCampos();
    MuestraActual();
}

void TFDimAcero::BtCBarraClick()
{
    const auto [tipo, codigo] = EligePerfil(Entero("sg"), Entero("sc"));
    // Both numbers must be positive to count as a choice: a pair such as 3 and 0 leaves the bar
    // unchanged, and the panel is still refreshed.
    if (tipo > 0 && codigo > 0) {
        eleccion_.CambiaPerfil(tipo, codigo);
        MuestraError();
    }
    MuestraCampos();
    MuestraActual();
}

void TFDimAcero::BtCGrupoClick()
{
    const auto [tipo, codigo] = EligePerfil(Entero("sg"), Entero("sc"));
    // Same choice as for one bar, but applied to the group given by the current bar's "bs".
    if (tipo > 0 && codigo > 0)
        eleccion_.AsignaPerfilGrupo(Entero("bs"), tipo, codigo);
    MuestraCampos();
    MuestraActual();
}

void TFDimAcero::BtABarraClick()
{
    const int tipo = Entero("sg");
    // The profiles of this type are ordered before the selection runs; BtAGrupoClick keeps the
    // same sequence.
    eleccion_.OrdenaPerfiles(tipo);
    eleccion_.SeleccionAutomatica(tipo);
    MuestraCampos();
    MuestraActual();
}

void TFDimAcero::BtAGrupoClick()
{
    // Both values are read before the selection starts, so it works with the bar the user was on
    // even if the dataset moves meanwhile.
    const int tipo = Entero("sg");
    const int seccion = Entero("bs");
    eleccion_.OrdenaPerfiles(tipo);
    EnElRegistro(Dima(), [&] { eleccion_.SeleccionGrupo(tipo, seccion); });
    MuestraCampos();
    MuestraActual();
}

void TFDimAcero::BtPlanillaClick() { MuestraPlanilla(); }

void TFDimAcero::FormClose()
{
    if (cerrado_)
        return;
    // Set before the work, so a further close event, even one caused by AlCerrar, neither saves
    // the grid layout nor calls AlCerrar again.
    cerrado_ = true;
    DBGDimA->GuardaFormato();
    LimpiaGlobal();
    if (AlCerrar)
        AlCerrar();
}

// The close is accepted in every case; Qt then deletes the window because of WA_DeleteOnClose.
void TFDimAcero::closeEvent(QCloseEvent* event)
{
    platform::Guarded([this] { FormClose(); });
    event->accept();
}

void TFDimAcero::keyPressEvent(QKeyEvent* event)
{
    // Only a focused line edit turns Up and Down into moves between bars; other keys and other
    // focus take the normal path.
    const bool enEdicion = focusWidget() && qobject_cast<QLineEdit*>(focusWidget());
    if (enEdicion && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        platform::Guarded([this, event] {
            // Saved before moving, because Guarda writes to the current record: after the move the
            // typed values would land in the neighbouring bar or be replaced by its own.
            Campos.Guarda(Dima());
            if (event->key() == Qt::Key_Up)
                Dima().Prior();
            else
                Dima().Next();
        });
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace shared
