#include "output/ktx_gra.h"

#include "frame/util/project_context.h"
#include "platform/core/message_box.h"
#include "platform/core/ui_services.h"
#include "platform/ui/qt_canvas.h"
#include "platform/ui/qt_services.h"
#include "platform/ui/qt_text.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QImage>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSvgGenerator>
#include <QToolBar>
#include <QVBoxLayout>

namespace ktx {

namespace {

// The drawing surface: it hands its painting and its mouse buttons to the window.
class TPaintBox : public QWidget {
public:
    explicit TPaintBox(TFGra& ventana) : ventana_(ventana) { setAttribute(Qt::WA_OpaquePaintEvent); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        platform::TQtCanvas lienzo(this, &painter);
        platform::Guarded([&] { ventana_.PBPaint(lienzo); });
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        const QPoint p = e->position().toPoint();
        platform::Guarded([&] { ventana_.PBMouseDown(e->button(), p.x(), p.y()); });
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        const QPoint p = e->position().toPoint();
        platform::Guarded([&] { ventana_.PBMouseUp(p.x(), p.y()); });
    }

private:
    TFGra& ventana_;
};

QString Q(const char* texto) { return platform::toQString(texto); }

} // namespace

TFGra::TFGra(const TKantra& modelo, CargasGrafico& cargas, TFGraD& panel, EnlacesGrafico enlaces, QWidget* parent)
    : QWidget(parent), Dibujo(modelo, cargas), m_(modelo), panel_(panel), enlaces_(std::move(enlaces))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Q("Gr\xE1" "fico"));
    Dibujo.Vista.Zoom = 1;

    AcZoomMas = Accion("&Zoom (+)", "Zoom (+)", QKeySequence("Ctrl+Z"), false);
    AcZoomMen = Accion("Z&oom (-)", "Zoom (-)", QKeySequence("Ctrl+Y"), false);
    AcZoomR = Accion("&Sacar Zoom", "Sin Zoom", QKeySequence("Ctrl+R"), false);
    AcNodos = Accion("&Nodos", "N\xFAmeros de Nodos", QKeySequence("Ctrl+N"), true);
    AcBarras = Accion("&Barras", "N\xFAmeros de Barras", QKeySequence("Ctrl+B"), true);
    AcSec = Accion("&Secciones", "Ver Secciones de Barras", QKeySequence("Ctrl+S"), true);
    AcCargasB = Accion("&Cargas en Barras", "Cargas en Barras", QKeySequence("Ctrl+C"), true);
    AcCargasN = Accion("Cargas en N&odos", "Cargas en Nodos", QKeySequence("Ctrl+O"), true);
    AcDef = Accion("&Deformada", "Deformada", QKeySequence("Ctrl+D"), true);
    AcMom = Accion("&Momentos", "Diagrama de Momentos", QKeySequence("Ctrl+M"), true);
    AcNor = Accion("Norma&l", "Diagrama de Normales", QKeySequence("Ctrl+L"), true);
    AcCor = Accion("Cor&te", "Diagrama de Corte", QKeySequence("Ctrl+T"), true);
    AcGir = Accion("&Giros", "Diagrama de Giros", QKeySequence("Ctrl+G"), true);
    AcAnima = Accion("&Animaci\xF3n", "Generar Animaci\xF3n", QKeySequence("Ctrl+A"), false);
    AcCopiaClip = Accion("Copia al PortaPapeles", "Copia el dibujo al PortaPapeles", QKeySequence("Ctrl+Ins"), false);

    // At most one of the five result buttons is down; the actions are their check marks.
    grupoResultados_ = new QActionGroup(this);
    grupoResultados_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (QAction* a : {AcDef, AcMom, AcNor, AcCor, AcGir})
        grupoResultados_->addAction(a);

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

    auto* barra = new QToolBar(this);
    barra->addActions({AcZoomMas, AcZoomMen, AcZoomR});
    barra->addSeparator();
    barra->addActions({AcNodos, AcBarras});
    barra->addWidget(CBEstado);
    barra->addActions({AcSec, AcCargasB, AcCargasN});
    barra->addWidget(SEEscE);
    barra->addActions({AcDef, AcMom, AcNor, AcCor, AcGir});
    barra->addWidget(SEEscD);
    barra->addActions({AcAnima, AcCopiaClip});

    SB = new QScrollArea(this);
    SB->setFrameShape(QFrame::NoFrame);
    SB->setWidgetResizable(false);
    SB->horizontalScrollBar()->setSingleStep(48);
    SB->verticalScrollBar()->setSingleStep(29);
    SB->installEventFilter(this);
    PB = new TPaintBox(*this);
    SB->setWidget(PB);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->addActions({AcZoomMas, AcZoomMen, AcZoomR});
    PopupMenu1->addSeparator();
    PopupMenu1->addActions({AcNodos, AcBarras});
    PopupMenu1->addSeparator();
    PopupMenu1->addActions({AcSec, AcCargasB, AcCargasN});
    PopupMenu1->addSeparator();
    PopupMenu1->addActions({AcDef, AcMom, AcNor, AcCor, AcGir});
    PopupMenu1->addSeparator();
    PopupMenu1->addActions({AcAnima, AcCopiaClip});
    PB->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(PB, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(PB->mapToGlobal(p)); });

    auto* capas = new QVBoxLayout(this);
    capas->setContentsMargins(0, 0, 0, 0);
    capas->setSpacing(0);
    capas->addWidget(barra);
    capas->addWidget(SB, 1);

    auto guardado = [](std::function<void()> f) { return [f] { platform::Guarded(f); }; };
    connect(AcZoomMas, &QAction::triggered, this, guardado([this] { AcZoomMasExecute(); }));
    connect(AcZoomMen, &QAction::triggered, this, guardado([this] { AcZoomMenExecute(); }));
    connect(AcZoomR, &QAction::triggered, this, guardado([this] { AcZoomRExecute(); }));
    for (QAction* a : {AcNodos, AcBarras, AcSec, AcCargasB, AcCargasN, AcDef, AcMom, AcNor, AcCor, AcGir})
        connect(a, &QAction::triggered, this, [this] { Invalida(); });
    connect(AcAnima, &QAction::triggered, this, guardado([this] { AcAnimaExecute(); }));
    connect(AcCopiaClip, &QAction::triggered, this, guardado([this] { AcCopiaClipExecute(); }));
    connect(CBEstado, &QComboBox::activated, this, guardado([this] { CBEstadoChange(); }));
    connect(SEEscD, &QSpinBox::valueChanged, this, guardado([this] { SEEscDChange(); }));
    connect(SEEscE, &QSpinBox::valueChanged, this, guardado([this] { SEEscEChange(); }));
}

QAction* TFGra::Accion(const char* caption, const char* hint, const QKeySequence& atajo, bool marcable)
{
    auto* a = new QAction(Q(caption), this);
    a->setToolTip(Q(hint));
    a->setStatusTip(Q(hint));
    a->setShortcut(atajo);
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    a->setCheckable(marcable);
    addAction(a);
    return a;
}

void TFGra::Invalida() { PB->update(); }

// ---- Form events

void TFGra::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!mostrado_) {
        mostrado_ = true;
        // Inside a multiple-document area the window is activated by its frame, not by the desktop.
        if (auto* marco = qobject_cast<QMdiSubWindow*>(parentWidget()))
            connect(marco, &QMdiSubWindow::windowStateChanged, this,
                    [this](Qt::WindowStates antes, Qt::WindowStates ahora) {
                        if (!(antes & Qt::WindowActive) && (ahora & Qt::WindowActive))
                            platform::Guarded([this] { FormActivate(); });
                    });
        platform::Guarded([this] { FormShow(); });
    }
    platform::Guarded([this] { FormActivate(); });
}

void TFGra::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && mostrado_)
        platform::Guarded([this] { FormActivate(); });
}

void TFGra::closeEvent(QCloseEvent* e)
{
    platform::Guarded([this] { FormClose(); });
    e->accept();
}

bool TFGra::eventFilter(QObject* objeto, QEvent* e)
{
    if (objeto == SB && e->type() == QEvent::Resize)
        platform::Guarded([this] { SBResize(); });
    return QWidget::eventFilter(objeto, e);
}

void TFGra::FormShow()
{
    repintaAlActualizar_ = true;
    platform::IniFile ini(frame::ArchivoIni());
    Dibujo.Config = LeeConfiguracion(ini);
    const ConfiguracionGrafico& c = Dibujo.Config;
    QWidget* marco = parentWidget() ? parentWidget() : this;
    marco->setGeometry(c.Left, c.Top, c.Width, c.Height);
    platform::HourglassCursor espera;
    for (QAction* a : {AcBarras, AcNodos, AcCargasB, AcDef, AcMom, AcNor, AcCor, AcGir})
        a->setChecked(false);
    ReiniciaVista();
}

void TFGra::FormActivate() { ActualizaEstado(); }

void TFGra::SBResize() { AplicaZoom(); }

void TFGra::FormClose()
{
    panel_.hide();
    QWidget* marco = parentWidget() ? parentWidget() : this;
    ConfiguracionGrafico& c = Dibujo.Config;
    const bool normal = !(marco->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized));
    if (normal) {
        c.Top = marco->y();
        c.Left = marco->x();
        c.Height = marco->height();
        c.Width = marco->width();
    }
    platform::IniFile ini(frame::ArchivoIni());
    GuardaConfiguracion(ini, c, normal);
    if (enlaces_.AlCerrar)
        enlaces_.AlCerrar();
}

// ---- View

void TFGra::ReiniciaVista()
{
    Dibujo.ReiniciaVista();
    SEEscD->setValue(frame::EscalaD);
    SEEscE->setValue(frame::EscalaE);
    PB->move(0, 0);
}

void TFGra::AplicaZoom()
{
    const frame::ZoomAplicado z = Dibujo.Vista.AplicaZoom(SB->width(), SB->height(), frame::MargenX, frame::MargenY);
    const Qt::ScrollBarPolicy politica = z.BarrasVisibles ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    SB->setHorizontalScrollBarPolicy(politica);
    SB->setVerticalScrollBarPolicy(politica);
    PB->resize(z.Ancho, z.Alto);
    if (!z.BarrasVisibles)
        PB->move(0, 0);
    SB->horizontalScrollBar()->setValue(z.PosicionH);
    SB->verticalScrollBar()->setValue(z.PosicionV);
    Dibujo.AnchoLienzo = z.Ancho;
    Dibujo.AltoLienzo = z.Alto;
}

void TFGra::ActualizaEstado()
{
    const char* titulo = "Gr\xE1" "fico";
    switch (frame::EstadoProyecto) {
    case 1: titulo = "Gr\xE1" "fico (Modificado)"; break;
    case 2: titulo = "Gr\xE1" "fico (Corregido con Errores)"; break;
    case 10: titulo = "Gr\xE1" "fico Calculado"; break;
    default: break;
    }
    setWindowTitle(Q(titulo));
    const int k = CBEstado->currentIndex() > 0 ? CBEstado->currentIndex() : 0;
    CBEstado->clear();
    for (int i = 1; i <= m_.NumHipotesis; ++i)
        CBEstado->addItem(Q(("Hip\xF3tesis " + std::to_string(i)).c_str()));
    const bool hayHipotesis = m_.NumHipotesis > 0;
    for (QAction* a : {AcCargasB, AcCargasN}) {
        a->setEnabled(hayHipotesis);
        if (!hayHipotesis)
            a->setChecked(false);
    }
    const bool calculado = frame::EstadoProyecto >= 10;
    for (QAction* a : {AcDef, AcMom, AcNor, AcCor, AcGir}) {
        a->setEnabled(calculado);
        if (!calculado)
            a->setChecked(false);
    }
    SEEscE->setEnabled(calculado);
    if (calculado && CBEstado->count() >= 2)
        CBEstado->addItem(Q("Envolvente"));
    CBEstado->setCurrentIndex(k < CBEstado->count() ? k : 0);
    Dibujo.Hipotesis = CBEstado->currentIndex() + 1;
    Dibujo.Envolvente = Dibujo.Hipotesis > m_.NumHipotesis;
    if (Dibujo.Envolvente)
        for (QAction* a : {AcCargasB, AcCargasN, AcDef}) {
            a->setChecked(false);
            a->setEnabled(false);
        }
    if (Dibujo.CambioExtremos())
        ReiniciaVista();
    AplicaZoom();
    if (repintaAlActualizar_)
        Invalida();
    repintaAlActualizar_ = true;
}

void TFGra::LeeOpciones()
{
    OpcionesGrafico& o = Dibujo.Opciones;
    o.Nodos = AcNodos->isChecked();
    o.Barras = AcBarras->isChecked();
    o.Secciones = AcSec->isChecked();
    o.CargasB = AcCargasB->isChecked();
    o.CargasN = AcCargasN->isChecked();
    o.Deformada = AcDef->isChecked();
    o.Momentos = AcMom->isChecked();
    o.Normal = AcNor->isChecked();
    o.Corte = AcCor->isChecked();
    o.Giros = AcGir->isChecked();
}

// ---- Handlers

void TFGra::PBPaint(platform::TCanvas& lienzo)
{
    LeeOpciones();
    Dibujo.Lienzo = &lienzo;
    Dibujo.AnchoLienzo = PB->width();
    Dibujo.AltoLienzo = PB->height();
    Dibujo.DibujaEstructura();
    if (frame::EstadoProyecto >= 10)
        Dibujo.DibujaResultados();
    Dibujo.Lienzo = nullptr;
    Dibujo.Vista.ScrollH = SB->horizontalScrollBar()->value();
    Dibujo.Vista.ScrollV = SB->verticalScrollBar()->value();
    Dibujo.Vista.ZoomPrevio = Dibujo.Vista.Zoom;
}

void TFGra::PBMouseDown(Qt::MouseButton boton, int X, int Y)
{
    if (boton != Qt::LeftButton)
        return;
    LeeOpciones();
    const std::optional<PanelValores> valores = Dibujo.ValoresEn(X, Y);
    if (!valores)
        return;
    const QPoint ancla = mapToGlobal(QPoint(X, Y))
        - QPoint(SB->horizontalScrollBar()->value(), SB->verticalScrollBar()->value());
    panel_.MuestraValores(*valores);
    const platform::TPoint esquina = PosicionPanel(valores->Horizontal, ancla.x(), ancla.y(), panel_.width(),
                                                   panel_.height());
    panel_.move(esquina.X, esquina.Y);
    panel_.show();
}

void TFGra::PBMouseUp(int X, int Y)
{
    if (panel_.isVisible()) {
        repintaAlActualizar_ = false;
        panel_.hide();
    }
    const int n = Dibujo.NodoCercano(X, Y);
    if (n > 0 && enlaces_.NodoElegido)
        enlaces_.NodoElegido(n);
    const int b = Dibujo.BarraCercana(X, Y);
    if (b > 0 && enlaces_.BarraElegida)
        enlaces_.BarraElegida(b);
}

void TFGra::CBEstadoChange()
{
    Dibujo.Hipotesis = CBEstado->currentIndex() + 1;
    Dibujo.Envolvente = Dibujo.Hipotesis > m_.NumHipotesis;
    for (QAction* a : {AcCargasB, AcCargasN, AcDef}) {
        if (Dibujo.Envolvente)
            a->setChecked(false);
        a->setEnabled(!Dibujo.Envolvente);
    }
    Invalida();
}

void TFGra::SEEscDChange()
{
    frame::EscalaD = frame::EscalaDiagramasValida(SEEscD->value());
    Invalida();
}

void TFGra::SEEscEChange()
{
    frame::EscalaE = frame::EscalaDeformadaValida(SEEscE->value());
    Invalida();
}

void TFGra::AcZoomMasExecute()
{
    Dibujo.Vista.Zoom = frame::ZoomMas(Dibujo.Vista.Zoom, frame::PasoZoom);
    AplicaZoom();
}

void TFGra::AcZoomMenExecute()
{
    Dibujo.Vista.Zoom = frame::ZoomMenos(Dibujo.Vista.Zoom, frame::PasoZoom);
    AplicaZoom();
}

void TFGra::AcZoomRExecute()
{
    Dibujo.Vista.Zoom = 1;
    AplicaZoom();
}

void TFGra::AcAnimaExecute()
{
    if (!AcDef->isChecked()) {
        platform::messageBoxService().show("Debe graficar la Deformada para hacer la Animaci\xF3n", "",
                                           platform::MbOk);
        return;
    }
    LeeOpciones();
    const InicioAnimacion inicio = Dibujo.Animacion(SB->horizontalScrollBar()->value(),
                                                    SB->verticalScrollBar()->value(), SB->width(), SB->height());
    if (enlaces_.Anima)
        enlaces_.Anima(inicio);
}

void TFGra::AcCopiaClipExecute() { CopiaMetafile(); }

void TFGra::CopiaMetafile()
{
    platform::HourglassCursor espera;
    const int ancho = PB->width(), alto = PB->height();
    QByteArray svg;
    QBuffer buffer(&svg);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generador;
    generador.setOutputDevice(&buffer);
    generador.setSize(QSize(ancho, alto));
    generador.setViewBox(QRect(0, 0, ancho, alto));
    generador.setTitle(windowTitle());
    QImage imagen(ancho, alto, QImage::Format_RGB32);
    struct Restaura {
        TFGra& v;
        ~Restaura()
        {
            v.Dibujo.Lienzo = nullptr;
            v.AplicaZoom();
        }
    } restaura{*this};
    LeeOpciones();
    Dibujo.Vista.FijaArea(ancho, alto, frame::MargenX, frame::MargenY);
    Dibujo.AnchoLienzo = ancho;
    Dibujo.AltoLienzo = alto;
    auto dibuja = [&](QPaintDevice& destino) {
        QPainter painter(&destino);
        platform::TQtCanvas lienzo(&destino, &painter);
        Dibujo.Lienzo = &lienzo;
        Dibujo.DibujaEstructura();
        if (frame::EstadoProyecto >= 10)
            Dibujo.DibujaResultados();
    };
    dibuja(generador);
    dibuja(imagen);
    auto* datos = new QMimeData;
    datos->setData("image/svg+xml", svg);
    datos->setImageData(imagen);
    QApplication::clipboard()->setMimeData(datos);
}

} // namespace ktx
