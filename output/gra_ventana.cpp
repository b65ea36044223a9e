/*
 * Joins the Qt widgets of the drawing window to a drawing object that does the geometry and the
 * painting. Showing the window loads its settings, places it and resets the view; an activation
 * goes through ActualizaEstado, which rebuilds the hypothesis list, enables what the project state
 * allows and ends by applying the zoom. Display handlers change state and ask for a repaint;
 * PBPaint then copies the check marks into the drawing's options and lends it a canvas. A mouse
 * press asks the drawing what lies under it, and the release hides the value panel and reports the
 * picked node or bar through the links.
 */
#include "output/gra_ventana.h"

#include "output/val3d.h"
#include "platform/core/message_box.h"
#include "platform/core/ui_services.h"
#include "platform/ui/qt_canvas.h"
#include "platform/ui/qt_services.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/window_place.h"
#include "structure/util/project_context.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSpinBox>
#include <QSvgGenerator>
#include <QToolBar>
#include <QVBoxLayout>

#include <stdexcept>

namespace shared {

namespace {

// The drawing surface: it hands its painting and its mouse buttons to the window.
class TPaintBox : public QWidget {
public:
    // With this attribute Qt does not clear the background before painting, so PBPaint has to
    // cover the whole surface.
    explicit TPaintBox(TFGraBase& ventana) : ventana_(ventana) { setAttribute(Qt::WA_OpaquePaintEvent); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        platform::TQtCanvas lienzo(this, &painter);
        platform::Guarded([&] { ventana_.PBPaint(lienzo); });
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        // The point is relative to the whole paint box, scrolled-out part included, and not to
        // what is visible.
        const QPoint p = e->position().toPoint();
        platform::Guarded([&] { ventana_.PBMouseDown(e->button(), p.x(), p.y()); });
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // Qt sends the release to the widget that got the press, so this point can lie outside the
        // paint box.
        const QPoint p = e->position().toPoint();
        platform::Guarded([&] { ventana_.PBMouseUp(p.x(), p.y()); });
    }

private:
    TFGraBase& ventana_;
};

// Captions hold accented letters as one-byte escapes such as \xFA, which QString's own constructor
// would read as UTF-8; hence the conversion by the platform.
QString Q(const char* texto) { return platform::toQString(texto); }

} // namespace

// The three definitions passed in must carry the ids AcMom, AcNor and AcCor: the tool bar, the
// menu and the exclusive list name the actions by those ids and would otherwise find empty places.
DisenoGrafico DisenoPlano(const DefinicionAccion& momento, const DefinicionAccion& normal,
                          const DefinicionAccion& corte, bool tresD, const char* mensajeAnimacion)
{
    using A = AccionGrafico;
    using W = ControlGrafico;
    DisenoGrafico d;
    d.Acciones = {
        {A::AcZoomMas, "&Zoom (+)", "Zoom (+)", "Ctrl+Z", false},
        {A::AcZoomMen, "Z&oom (-)", "Zoom (-)", "Ctrl+Y", false},
        {A::AcZoomR, "&Sacar Zoom", "Sin Zoom", "Ctrl+R", false},
        {A::AcNodos, "&Nodos", "N\xFAmeros de Nodos", "Ctrl+N", true},
        {A::AcBarras, "&Barras", "N\xFAmeros de Barras", "Ctrl+B", true},
        {A::AcSec, "&Secciones", "Ver Secciones de Barras", "Ctrl+S", true},
        {A::AcCargasB, "&Cargas en Barras", "Cargas en Barras", "Ctrl+C", true},
        {A::AcCargasN, "Cargas en N&odos", "Cargas en Nodos", "Ctrl+O", true},
        {A::AcDef, "&Deformada", "Deformada", "Ctrl+D", true},
        momento,
        normal,
        corte,
        {A::AcGir, "&Giros", "Diagrama de Giros", "Ctrl+G", true},
        {A::AcAnima, "&Animaci\xF3n", "Generar Animaci\xF3n", "Ctrl+A", false},
        {A::AcCopiaClip, "Copia al PortaPapeles", "Copia el dibujo al PortaPapeles", "Ctrl+Ins", false},
    };
    d.BarraHerramientas = {A::AcZoomMas, A::AcZoomMen, A::AcZoomR, W::Separador, A::AcNodos, A::AcBarras,
                           W::CBEstado, A::AcSec, A::AcCargasB, A::AcCargasN, W::SEEscE, A::AcDef, A::AcMom,
                           A::AcNor, A::AcCor, A::AcGir, W::SEEscD, A::AcAnima, A::AcCopiaClip};
    d.Menu = {A::AcZoomMas, A::AcZoomMen, A::AcZoomR, W::Separador, A::AcNodos, A::AcBarras, W::Separador,
              A::AcSec, A::AcCargasB, A::AcCargasN, W::Separador, A::AcDef, A::AcMom, A::AcNor, A::AcCor,
              A::AcGir, W::Separador, A::AcAnima, A::AcCopiaClip};
    // Without a 3-D view the places of Ac3d and AcVal3D stay nil, which the handlers test for.
    // With one, the toggle goes on both bars but the view-point dialog only in the menu.
    if (tresD) {
        d.Acciones.insert(d.Acciones.begin(), {{A::Ac3d, "3D", "2d/3d", "Ctrl+3", true},
                                               {A::AcVal3D, "Valores 3D", "", "", false}});
        d.BarraHerramientas.insert(d.BarraHerramientas.begin(), A::Ac3d);
        d.Menu.insert(d.Menu.begin(), {A::Ac3d, A::AcVal3D});
    }
    d.Exclusivas = {A::AcDef, A::AcMom, A::AcNor, A::AcCor, A::AcGir};
    d.MensajeAnimacion = mensajeAnimacion;
    return d;
}

// `dibujo` must not be used in this constructor: in TFGraDe it is a member of the derived class
// and is built after this base. `diseno` is kept by reference too, so the design has to outlive
// the window.
TFGraBase::TFGraBase(TDibujoGrafico& dibujo, TFGraD& panel, EnlacesGrafico enlaces, const DisenoGrafico& diseno,
                     QWidget* parent)
    : QWidget(parent), dibujo_(dibujo), panel_(panel), enlaces_(std::move(enlaces)), diseno_(diseno)
{
    // Qt deletes the window after an accepted close, so the AlCerrar link is the opener's moment
    // to drop its pointer.
    setAttribute(Qt::WA_DeleteOnClose);
    // The literal is split because a hex escape takes all the hex digits that follow: \xE1 and the
    // f of "fico" would be read as one number.
    setWindowTitle(Q("Gr\xE1" "fico"));
    MuestraVal3D = [](TFVal3D& d) { d.exec(); };
    // Has to come before the bars are filled, since they take their actions from the places this
    // fills.
    CreaAcciones();

    CBEstado = new QComboBox(this);
    CBEstado->setToolTip(Q("Hip\xF3tesis a visualizar"));
    CBEstado->setMinimumContentsLength(12);
    SEEscE = new QSpinBox(this);
    SEEscE->setToolTip(Q("Escala Deformada"));
    SEEscE->setRange(0, 1000);
    SEEscE->setSingleStep(25);
    SEEscE->setValue(50);
    SEEscD = new QSpinBox(this);
    SEEscD->setToolTip(Q("Escala Diagramas y Cargas"));
    SEEscD->setRange(1, 20);
    SEEscD->setValue(5);

    // Gives nil for a separator, which the loop over the tool bar turns into one.
    auto control = [this](ControlGrafico c) -> QWidget* {
        switch (c) {
        case ControlGrafico::CBEstado: return CBEstado;
        case ControlGrafico::SEEscE: return SEEscE;
        case ControlGrafico::SEEscD: return SEEscD;
        case ControlGrafico::Separador: break;
        }
        return nullptr;
    };
    auto* barra = new QToolBar(this);
    for (const ElementoGrafico& e : diseno_.BarraHerramientas) {
        if (const auto* a = std::get_if<AccionGrafico>(&e))
            barra->addAction(Ranura(*a));
        else if (QWidget* w = control(std::get<ControlGrafico>(e)))
            barra->addWidget(w);
        else
            barra->addSeparator();
    }
    PopupMenu1 = new QMenu(this);
    // The menu holds no widgets, so an entry that is not an action becomes a separator, whichever
    // control it names.
    for (const ElementoGrafico& e : diseno_.Menu) {
        if (const auto* a = std::get_if<AccionGrafico>(&e))
            PopupMenu1->addAction(Ranura(*a));
        else
            PopupMenu1->addSeparator();
    }

    SB = new QScrollArea(this);
    SB->setFrameShape(QFrame::NoFrame);
    // AplicaZoom sets the paint box's size; a resizable widget would be stretched to the viewport
    // instead.
    SB->setWidgetResizable(false);
    SB->horizontalScrollBar()->setSingleStep(48);
    SB->verticalScrollBar()->setSingleStep(29);
    // The filter watches the scroll box and not its viewport. Turning the scroll bars on or off in
    // AplicaZoom resizes the viewport but not the box, so applying the zoom does not set itself
    // off again.
    SB->installEventFilter(this);
    PB = new TPaintBox(*this);
    SB->setWidget(PB);
    PB->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(PB, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(PB->mapToGlobal(p)); });
    // A sibling of the viewport, not a child of the paint box: scrolling leaves it in place.
    LLeyenda = new QLabel(SB);
    LLeyenda->setObjectName(QStringLiteral("LLeyenda"));
    // Clicks on the legend go through to the drawing, so a bar beneath it can still be picked.
    LLeyenda->setAttribute(Qt::WA_TransparentForMouseEvents);
    LLeyenda->setAutoFillBackground(true);
    LLeyenda->setFrameShape(QFrame::Box);
    LLeyenda->setMargin(4);
    LLeyenda->setTextFormat(Qt::RichText);
    LLeyenda->hide();

    auto* capas = new QVBoxLayout(this);
    capas->setContentsMargins(0, 0, 0, 0);
    capas->setSpacing(0);
    capas->addWidget(platform::ScrollingToolBar(barra, this));
    capas->addWidget(SB, 1);

    auto guardado = [](std::function<void()> f) { return [f] { platform::Guarded(f); }; };
    // Skips the actions this design lacks, so one list of connections serves every design. It
    // listens to triggered and not to toggled: the setChecked calls made while updating the state
    // therefore run no handler.
    auto conecta = [&](QAction* a, std::function<void()> f) {
        if (a)
            connect(a, &QAction::triggered, this, guardado(std::move(f)));
    };
    conecta(AcZoomMas, [this] { AcZoomMasExecute(); });
    conecta(AcZoomMen, [this] { AcZoomMenExecute(); });
    conecta(AcZoomR, [this] { AcZoomRExecute(); });
    conecta(Ac3d, [this] { Ac3dExecute(); });
    conecta(AcVal3D, [this] { AcVal3DExecute(); });
    conecta(AcAnima, [this] { AcAnimaExecute(); });
    conecta(AcCopiaClip, [this] { AcCopiaClipExecute(); });
    // These need no handler of their own: the repaint reads their check marks again.
    for (QAction* a : {AcNodos, AcBarras, AcNodosP, AcSec, AcCargasB, AcCargasN, AcDef, AcMom, AcNor, AcCor, AcGir})
        conecta(a, [this] { Invalida(); });
    // Activated comes from the user's choice alone, so emptying and refilling the list in
    // ActualizaEstado does not call CBEstadoChange. The spin boxes below differ: valueChanged also
    // follows a setValue, which is why they are connected after their starting values are set.
    connect(CBEstado, &QComboBox::activated, this, guardado([this] { CBEstadoChange(); }));
    connect(SEEscD, &QSpinBox::valueChanged, this, guardado([this] { SEEscDChange(); }));
    connect(SEEscE, &QSpinBox::valueChanged, this, guardado([this] { SEEscEChange(); }));
}

// Returns the member itself by reference, so that CreaAcciones can fill it and the bars can read
// it. A new enumerator needs its case here, or creating its action throws.
QAction*& TFGraBase::Ranura(AccionGrafico id)
{
    switch (id) {
    case AccionGrafico::Ac3d: return Ac3d;
    case AccionGrafico::AcVal3D: return AcVal3D;
    case AccionGrafico::AcZoomMas: return AcZoomMas;
    case AccionGrafico::AcZoomMen: return AcZoomMen;
    case AccionGrafico::AcZoomR: return AcZoomR;
    case AccionGrafico::AcNodos: return AcNodos;
    case AccionGrafico::AcBarras: return AcBarras;
    case AccionGrafico::AcNodosP: return AcNodosP;
    case AccionGrafico::AcSec: return AcSec;
    case AccionGrafico::AcCargasB: return AcCargasB;
    case AccionGrafico::AcCargasN: return AcCargasN;
    case AccionGrafico::AcDef: return AcDef;
    case AccionGrafico::AcMom: return AcMom;
    case AccionGrafico::AcNor: return AcNor;
    case AccionGrafico::AcCor: return AcCor;
    case AccionGrafico::AcGir: return AcGir;
    case AccionGrafico::AcAnima: return AcAnima;
    case AccionGrafico::AcCopiaClip: return AcCopiaClip;
    }
    throw std::logic_error("drawing window action without a place");
}

void TFGraBase::CreaAcciones()
{
    // Two enabled actions with one shortcut in the same window would be ambiguous and Qt would
    // trigger neither. For example, a normal force action given Ctrl+N would get no shortcut,
    // because AcNodos is listed before it with that key.
    QSet<QString> atajos;
    for (const DefinicionAccion& d : diseno_.Acciones) {
        auto* a = new QAction(Q(d.Caption), this);
        a->setToolTip(Q(d.Hint));
        a->setStatusTip(Q(d.Hint));
        // A shortcut already taken by an action listed before stays with that one.
        const QString atajo = Q(d.Atajo);
        if (!atajo.isEmpty() && !atajos.contains(atajo)) {
            a->setShortcut(QKeySequence(atajo));
            // The key works while the focus is in this window or its children, so Ctrl+C here does
            // not take the key from other windows. The shortcut also depends on addAction below,
            // which ties the action to this widget.
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            atajos.insert(atajo);
        }
        a->setCheckable(d.Marcable);
        addAction(a);
        Ranura(d.Id) = a;
    }
    if (diseno_.Exclusivas.empty())
        return;
    grupoResultados_ = new QActionGroup(this);
    // Optional, so that clicking the checked diagram unchecks it and leaves none; a plainly
    // exclusive group would hold on to one.
    grupoResultados_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (AccionGrafico id : diseno_.Exclusivas)
        grupoResultados_->addAction(Ranura(id));
}

std::vector<QAction*> TFGraBase::Existentes(std::initializer_list<QAction*> acciones) const
{
    std::vector<QAction*> v;
    for (QAction* a : acciones)
        if (a)
            v.push_back(a);
    return v;
}

// Only queues a paint event. Several calls before the event loop runs are merged into one paint,
// so handlers may call it freely.
void TFGraBase::Invalida() { PB->update(); }

QSize TFGraBase::sizeHint() const
{
    const QSize guardado(dibujo_.Config.Width, dibujo_.Config.Height);
    const auto* marco = qobject_cast<const QMdiSubWindow*>(parentWidget());
    // Each dimension is limited on its own: a stored 1200 x 700 in an area of 1000 x 800 gives
    // 1000 x 700.
    return marco && marco->mdiArea() ? guardado.boundedTo(marco->mdiArea()->viewport()->size()) : guardado;
}

void TFGraBase::AnimacionPorOmision(std::function<void(const InicioAnimacion&)> anima)
{
    // A link given by the opener wins; this fills only an empty one.
    if (!enlaces_.Anima)
        enlaces_.Anima = std::move(anima);
}

// ---- Form events

void TFGraBase::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The settings are loaded and the view reset on the first show alone; a later show, such as
    // after being hidden, only refreshes the state and keeps the user's view.
    if (!mostrado_) {
        mostrado_ = true;
        // Inside a multiple-document area the window is activated by its frame, not by the desktop.
        if (auto* marco = qobject_cast<QMdiSubWindow*>(parentWidget()))
            connect(marco, &QMdiSubWindow::windowStateChanged, this,
                    [this](Qt::WindowStates antes, Qt::WindowStates ahora) {
                        // Reacts only to the change from inactive to active. Maximizing a frame
                        // that is already active also changes its state, but must not rebuild the
                        // list.
                        if (!(antes & Qt::WindowActive) && (ahora & Qt::WindowActive))
                            platform::Guarded([this] { FormActivate(); });
                    });
        platform::Guarded([this] { FormShow(); });
    }
    platform::Guarded([this] { FormActivate(); });
}

void TFGraBase::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    // Covers a window that stands on its own on the desktop. An activation arriving before the
    // first show is ignored, as the settings are not loaded yet.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && mostrado_)
        platform::Guarded([this] { FormActivate(); });
}

void TFGraBase::closeEvent(QCloseEvent* e)
{
    // Runs while the window still exists with its geometry, which FormClose stores. The close is
    // then accepted in any case.
    platform::Guarded([this] { FormClose(); });
    e->accept();
}

bool TFGraBase::eventFilter(QObject* objeto, QEvent* e)
{
    if (objeto == SB && e->type() == QEvent::Resize)
        platform::Guarded([this] { SBResize(); });
    return QWidget::eventFilter(objeto, e);
}

void TFGraBase::FormShow()
{
    repintaAlActualizar_ = true;
    platform::IniFile ini(ArchivoIni());
    dibujo_.Config = LeeConfiguracion(ini);
    const ConfiguracionGrafico& c = dibujo_.Config;
    // Inside a multiple-document area the parent is the frame that carries position and size.
    // FormClose makes the same choice, so the stored numbers belong to the widget they are applied
    // to.
    QWidget* marco = parentWidget() ? parentWidget() : this;
    platform::PlaceWindow(*marco, QRect(c.Left, c.Top, c.Width, c.Height));
    platform::HourglassCursor espera;
    for (QAction* a : Existentes({AcBarras, AcNodos, AcNodosP, AcCargasB, AcDef, AcMom, AcNor, AcCor, AcGir, Ac3d}))
        a->setChecked(false);
    dibujo_.PuntoDeVista = PuntoVistaInicial;
    ReiniciaVista();
}

void TFGraBase::FormActivate() { ActualizaEstado(); }

void TFGraBase::SBResize() { AplicaZoom(); }

void TFGraBase::FormClose()
{
    // The panel is shared and outlives this window, so it would stay on the screen if the window
    // closed while it showed.
    panel_.hide();
    QWidget* marco = parentWidget() ? parentWidget() : this;
    ConfiguracionGrafico& c = dibujo_.Config;
    // A minimized or maximized frame does not have the size to return to, so the position read
    // from the settings is left as it was, and GuardaConfiguracion is told which case this is.
    const bool normal = !(marco->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized));
    if (normal) {
        c.Top = marco->y();
        c.Left = marco->x();
        c.Height = marco->height();
        c.Width = marco->width();
    }
    platform::IniFile ini(ArchivoIni());
    GuardaConfiguracion(ini, c, normal);
    if (enlaces_.AlCerrar)
        enlaces_.AlCerrar();
}

// ---- View

void TFGraBase::ReiniciaVista()
{
    // The options go first, so that the drawing resets with the current check marks, above all the
    // 3-D one that Ac3dExecute has just seen changed.
    LeeOpciones();
    dibujo_.ReiniciaVista();
    // If the number differs, setValue runs SEEscDChange at once: with the box at 5 and EscalaD at
    // 8, the box goes to 8 and the handler stores the scale again and asks for a repaint. The next
    // line does the same with EscalaE.
    SEEscD->setValue(EscalaD);
    SEEscE->setValue(EscalaE);
    PB->move(0, 0);
}

void TFGraBase::AplicaZoom()
{
    // Worked out from the outer size of the scroll box, which does not depend on whether the
    // scroll bars are shown.
    const ZoomAplicado z = dibujo_.Vista.AplicaZoom(SB->width(), SB->height(), MargenX, MargenY);
    const Qt::ScrollBarPolicy politica = z.BarrasVisibles ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    SB->setHorizontalScrollBarPolicy(politica);
    SB->setVerticalScrollBarPolicy(politica);
    // The size has to be set before the scroll positions: the ranges of the bars follow the paint
    // box, and a bar cuts a value outside its range. Setting the positions first would lose those
    // that only the larger drawing allows.
    PB->resize(z.Ancho, z.Alto);
    if (!z.BarrasVisibles)
        PB->move(0, 0);
    SB->horizontalScrollBar()->setValue(z.PosicionH);
    SB->verticalScrollBar()->setValue(z.PosicionV);
    dibujo_.AnchoLienzo = z.Ancho;
    dibujo_.AltoLienzo = z.Alto;
}

void TFGraBase::ActualizaEstado()
{
    const char* titulo = "Gr\xE1" "fico";
    switch (EstadoProyecto) {
    case 1: titulo = "Gr\xE1" "fico (Modificado)"; break;
    case 2: titulo = "Gr\xE1" "fico (Corregido con Errores)"; break;
    case 10: titulo = "Gr\xE1" "fico Calculado"; break;
    default: break;
    }
    setWindowTitle(Q(titulo));
    const int numHipotesis = dibujo_.NumHipotesis();
    // The choice is saved before the list is emptied; an empty list has index -1, taken here as 0.
    const int k = CBEstado->currentIndex() > 0 ? CBEstado->currentIndex() : 0;
    CBEstado->clear();
    for (int i = 1; i <= numHipotesis; ++i)
        CBEstado->addItem(Q(("Hip\xF3tesis " + std::to_string(i)).c_str()));
    const bool hayHipotesis = numHipotesis > 0;
    for (QAction* a : Existentes({AcCargasB, AcCargasN})) {
        a->setEnabled(hayHipotesis);
        if (!hayHipotesis)
            a->setChecked(false);
    }
    // From state 10 on there are results. Below it the result actions are also unchecked, since a
    // disabled action that stayed checked would still be read by LeeOpciones.
    const bool calculado = EstadoProyecto >= 10;
    for (QAction* a : Existentes({AcDef, AcMom, AcNor, AcCor, AcGir})) {
        a->setEnabled(calculado);
        if (!calculado)
            a->setChecked(false);
    }
    SEEscE->setEnabled(calculado);
    // The envelope is the entry after the last hypothesis. With 3 hypotheses it has index 3, so
    // Hipotesis becomes 4, greater than 3, and Envolvente is set; index 2 gives hypothesis 3 and
    // no envelope.
    if (calculado && CBEstado->count() >= 2)
        CBEstado->addItem(Q("Envolvente"));
    // Keeps the user's choice if the index still exists. With the envelope of 3 hypotheses chosen
    // and the results gone, the list has 3 entries, index 3 is out of it and the first is taken.
    // With no hypotheses the index stays -1 and Hipotesis becomes 0.
    CBEstado->setCurrentIndex(k < CBEstado->count() ? k : 0);
    dibujo_.Hipotesis = CBEstado->currentIndex() + 1;
    dibujo_.Envolvente = dibujo_.Hipotesis > numHipotesis;
    // An envelope combines several hypotheses, while loads and deformed shape belong to a single
    // one.
    if (dibujo_.Envolvente)
        for (QAction* a : Existentes({AcCargasB, AcCargasN, AcDef})) {
            a->setChecked(false);
            a->setEnabled(false);
        }
    // Otherwise zoom and scroll survive the activation.
    if (dibujo_.CambioExtremos())
        ReiniciaVista();
    AplicaZoom();
    // The flag skips one repaint only: PBMouseUp clears it before hiding the panel, and it is set
    // again here after use.
    if (repintaAlActualizar_)
        Invalida();
    repintaAlActualizar_ = true;
}

void TFGraBase::LeeOpciones()
{
    // An action the program lacks counts as unchecked.
    auto marcada = [](QAction* a) { return a && a->isChecked(); };
    OpcionesGrafico& o = dibujo_.Opciones;
    o.Nodos = marcada(AcNodos);
    o.Barras = marcada(AcBarras);
    o.Secciones = marcada(AcSec);
    o.CargasB = marcada(AcCargasB);
    o.CargasN = marcada(AcCargasN);
    o.Deformada = marcada(AcDef);
    o.Momentos = marcada(AcMom);
    o.Normal = marcada(AcNor);
    o.Corte = marcada(AcCor);
    o.Giros = marcada(AcGir);
    o.TresD = marcada(Ac3d);
    o.NodosPlanos = marcada(AcNodosP);
}

// ---- Handlers

void TFGraBase::PBPaint(platform::TCanvas& lienzo)
{
    LeeOpciones();
    // The canvas lives only for this paint event, so the pointer is lent for the drawing calls and
    // cleared below.
    dibujo_.Lienzo = &lienzo;
    dibujo_.AnchoLienzo = PB->width();
    dibujo_.AltoLienzo = PB->height();
    dibujo_.DibujaEstructura();
    if (EstadoProyecto >= 10)
        dibujo_.DibujaResultados();
    // Drawn last, to lie over the structure and the results.
    if (marcada_ > 0 && !dibujo_.Vista.NadaQueDibujar)
        dibujo_.MarcaBarra(marcada_);
    dibujo_.Lienzo = nullptr;
    MuestraLeyenda();
    // Records the scroll position and zoom that this paint showed. They are the previous state for
    // the next zoom, so they are written after drawing and not when the zoom changes.
    dibujo_.Vista.ScrollH = SB->horizontalScrollBar()->value();
    dibujo_.Vista.ScrollV = SB->verticalScrollBar()->value();
    dibujo_.Vista.ZoomPrevio = dibujo_.Vista.Zoom;
}

void TFGraBase::MuestraLeyenda()
{
    // Without results the list is an empty one of the same type, which hides the label further
    // down.
    const auto lineas = EstadoProyecto >= 10 ? dibujo_.Leyenda() : decltype(dibujo_.Leyenda()) {};
    QStringList html;
    for (const auto& [color, texto] : lineas)
        html << QStringLiteral("<span style=\"color:%1\"><b>%2</b></span>")
                    .arg(platform::toQColor(color).name(), platform::toQString(texto).toHtmlEscaped());
    // The pre element keeps the spaces that line up the texts; HTML would otherwise run them
    // together. The texts are escaped above so that a < in them is shown and not read as a tag.
    const QString texto = QStringLiteral("<pre style=\"margin:0\">%1</pre>").arg(html.join(QLatin1Char('\n')));
    if (lineas.empty()) {
        LLeyenda->hide();
        return;
    }
    // This runs at each paint, so an unchanged legend is not set and measured again.
    if (LLeyenda->text() != texto) {
        LLeyenda->setText(texto);
        LLeyenda->adjustSize();
    }
    // The label is a child of the scroll box, so the viewport's corner in the box's coordinates is
    // the corner of the visible part.
    LLeyenda->move(SB->viewport()->geometry().topLeft());
    LLeyenda->show();
    LLeyenda->raise();
}

void TFGraBase::PBMouseDown(Qt::MouseButton boton, int X, int Y)
{
    // A mark may remain from an earlier press; it goes whichever button is pressed. Bars count
    // from 1, and 0 means none.
    if (marcada_ > 0) {
        marcada_ = 0;
        Invalida();
    }
    if (boton != Qt::LeftButton)
        return;
    // The search must work with the same options as the picture, so the check marks are read again
    // before asking.
    LeeOpciones();
    marcada_ = dibujo_.BarraMarcada(X, Y);
    if (marcada_ > 0)
        Invalida();
    const std::optional<PanelValores> valores = dibujo_.ValoresEn(X, Y);
    if (!valores)
        return;
    // The scrolled distance is taken off because X and Y count from the start of the whole
    // drawing: X = 900 with the bar at 600 gives 300 px from the window's left edge, then turned
    // into screen coordinates.
    const QPoint ancla = mapToGlobal(QPoint(X, Y))
        - QPoint(SB->horizontalScrollBar()->value(), SB->verticalScrollBar()->value());
    // Filling the panel also sizes it, so it must come before PosicionPanel, which needs the final
    // width and height.
    panel_.MuestraValores(*valores);
    const platform::TPoint esquina = PosicionPanel(valores->Horizontal, ancla.x(), ancla.y(), panel_.width(),
                                                   panel_.height());
    panel_.move(esquina.X, esquina.Y);
    panel_.show();
}

void TFGraBase::PBMouseUp(int X, int Y)
{
    if (panel_.isVisible()) {
        // Hiding the panel can activate this window again, and with it ActualizaEstado; the flag
        // spares the repaint that would follow.
        repintaAlActualizar_ = false;
        panel_.hide();
    }
    const int n = dibujo_.NodoCercano(X, Y);
    if (n > 0 && enlaces_.NodoElegido)
        enlaces_.NodoElegido(n);
    // Asked before the mark is cleared, because the choice depends on the bar marked by the press.
    const int b = dibujo_.BarraElegida(X, Y, marcada_);
    if (marcada_ > 0) {
        marcada_ = 0;
        Invalida();
    }
    if (b > 0 && enlaces_.BarraElegida)
        enlaces_.BarraElegida(b);
}

void TFGraBase::CBEstadoChange()
{
    // The same rule as in ActualizaEstado: an index past the last hypothesis is the envelope. The
    // loads need no further test here, since the user can only choose from a list that has
    // hypotheses.
    dibujo_.Hipotesis = CBEstado->currentIndex() + 1;
    dibujo_.Envolvente = dibujo_.Hipotesis > dibujo_.NumHipotesis();
    const bool calculado = EstadoProyecto >= 10;
    for (QAction* a : Existentes({AcCargasB, AcCargasN, AcDef})) {
        if (dibujo_.Envolvente)
            a->setChecked(false);
        // The deformed shape comes back only with results to show.
        a->setEnabled(!dibujo_.Envolvente && (a != AcDef || calculado));
    }
    Invalida();
}

void TFGraBase::SEEscDChange()
{
    // The scale is kept outside the window, where ReiniciaVista finds it, so resetting the view
    // does not lose it.
    EscalaD = EscalaDiagramasValida(SEEscD->value());
    Invalida();
}

void TFGraBase::SEEscEChange()
{
    EscalaE = EscalaDeformadaValida(SEEscE->value());
    Invalida();
}

void TFGraBase::AcZoomMasExecute()
{
    // The design sets the upper limit. No repaint is asked for, because Qt repaints the paint box
    // when AplicaZoom changes its size.
    dibujo_.Vista.Zoom = ZoomMas(dibujo_.Vista.Zoom, PasoZoom, diseno_.ZoomMaximo);
    AplicaZoom();
}

void TFGraBase::AcZoomMenExecute()
{
    dibujo_.Vista.Zoom = ZoomMenos(dibujo_.Vista.Zoom, PasoZoom);
    AplicaZoom();
}

void TFGraBase::AcZoomRExecute()
{
    dibujo_.Vista.Zoom = 1;
    AplicaZoom();
}

void TFGraBase::Ac3dExecute()
{
    // The action's check mark is already turned over when this runs.
    if (dibujo_.Vista.Zoom > 1.001f) {
        // The test above leaves a margin over 1 because repeated zoom steps in floating point may
        // not end at exactly 1. The pending events are handled before the reset, so that the
        // unzoomed view is painted and recorded first.
        dibujo_.Vista.Zoom = 1;
        AplicaZoom();
        platform::processMessages();
    }
    ReiniciaVista();
    Invalida();
}

void TFGraBase::AcVal3DExecute()
{
    if (dibujo_.Vista.Zoom > 1.001f) {
        dibujo_.Vista.Zoom = 1;
        AplicaZoom();
        Invalida();
        platform::processMessages();
    }
    TFVal3D dialogo(this);
    {
        // The inner block ends the hourglass before the dialog opens, so the user does not work in
        // it with a waiting cursor.
        platform::HourglassCursor espera;
        dialogo.FijaPunto(dibujo_.PuntoDeVista);
        dialogo.Caja = dibujo_.CajaVista3D();
    }
    MuestraVal3D(dialogo);
    // MuestraVal3D returns no result, so the point is taken however the dialog ended.
    dibujo_.PuntoDeVista = dialogo.Punto();
    ReiniciaVista();
    Invalida();
}

void TFGraBase::AcAnimaExecute()
{
    // With no 3-D toggle the deformed shape is enough; with one, both must be checked. A checked
    // deformed shape also implies results and a single hypothesis, as it is unchecked in the other
    // cases.
    const bool conDeformada = AcDef && AcDef->isChecked() && (!Ac3d || Ac3d->isChecked());
    if (!conDeformada) {
        platform::messageBoxService().show(diseno_.MensajeAnimacion, "", platform::MbOk);
        return;
    }
    LeeOpciones();
    const InicioAnimacion inicio = dibujo_.Animacion(SB->horizontalScrollBar()->value(),
                                                     SB->verticalScrollBar()->value(), SB->width(), SB->height());
    if (enlaces_.Anima)
        enlaces_.Anima(inicio);
}

void TFGraBase::AcCopiaClipExecute() { CopiaMetafile(); }

void TFGraBase::CopiaMetafile()
{
    platform::HourglassCursor espera;
    // The whole paint box is copied, including what is scrolled out of sight.
    const int ancho = PB->width(), alto = PB->height();
    QByteArray svg;
    QBuffer buffer(&svg);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generador;
    generador.setOutputDevice(&buffer);
    generador.setSize(QSize(ancho, alto));
    generador.setViewBox(QRect(0, 0, ancho, alto));
    generador.setTitle(windowTitle());
    // A new QImage has undefined pixels, so the drawing must paint its background here as it does
    // in the paint box.
    QImage imagen(ancho, alto, QImage::Format_RGB32);
    // Undoes the changes to the drawing on any way out, an exception included: no pointer to a
    // dead canvas stays behind, and AplicaZoom sets again the area that FijaArea changes below.
    struct Restaura {
        TFGraBase& v;
        ~Restaura()
        {
            v.dibujo_.Lienzo = nullptr;
            v.AplicaZoom();
        }
    } restaura{*this};
    LeeOpciones();
    dibujo_.Vista.FijaArea(ancho, alto, MargenX, MargenY);
    dibujo_.AnchoLienzo = ancho;
    dibujo_.AltoLienzo = alto;
    // The painter ends when each call returns. That is what makes the SVG generator finish its
    // text, so `svg` is complete before it is put on the clipboard.
    auto dibuja = [&](QPaintDevice& destino) {
        QPainter painter(&destino);
        platform::TQtCanvas lienzo(&destino, &painter);
        dibujo_.Lienzo = &lienzo;
        dibujo_.DibujaEstructura();
        if (EstadoProyecto >= 10)
            dibujo_.DibujaResultados();
    };
    dibuja(generador);
    dibuja(imagen);
    auto* datos = new QMimeData;
    // Both forms are offered, and the program that pastes takes the one it understands. The
    // clipboard becomes the owner of `datos`, so it is not deleted here.
    datos->setData("image/svg+xml", svg);
    datos->setImageData(imagen);
    QApplication::clipboard()->setMimeData(datos);
}

} // namespace shared
