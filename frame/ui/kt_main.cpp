#include "frame/ui/kt_main.h"

#include "engine/dataset/tz_cdataset.h"
#include "frame/lang/ktx_convertidor.h"
#include "frame/lang/ktx_generador.h"
#include "frame/ui/aplicacion.h"
#include "frame/ui/generador.h"
#include "frame/ui/kt_edt.h"
#include "frame/ui/kt_vistas.h"
#include "frame/util/actualiza_version.h"
#include "frame/util/archivo_proyecto.h"
#include "frame/util/project_context.h"
#include "output/ktx_pri.h"
#include "platform/core/file_paths.h"
#include "platform/core/ini_file.h"
#include "platform/core/message_box.h"
#include "platform/ui/qt_text.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

#include <filesystem>
#include <functional>
#include <stdexcept>

namespace ktx {

const frame::TextosPrograma TextosKtx{"KTX", "KANTRA WINDOWS", "KTX Kantra Windows", "2020.9"};

TFMain* FMain = nullptr;
TFGra* FGra = nullptr;

namespace {

const char* const kCaption = "KANTRA_I Windows 2020.9 - Dimensionamiento";
const char* const kFiltroGuardar = "Proyectos KTX (*.KTX)|*.KTX";
const char* const kFiltroAbrir = "Proyectos KTX (*.KTX)|*.KTX|Kantra_I (*.TXT)|*.TXT";

// A toolbar picture: the button's letters on a framed square.
QIcon IconoLetras(const QString& letras)
{
    QPixmap p(24, 24);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setPen(QPen(Qt::darkBlue, 1));
    g.drawRect(1, 1, 21, 21);
    QFont f = QApplication::font();
    f.setPixelSize(letras.size() > 2 ? 8 : 11);
    f.setBold(true);
    g.setFont(f);
    g.drawText(p.rect(), Qt::AlignCenter, letras);
    return QIcon(p);
}

bool ExisteArchivo(const std::string& archivo)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(platform::systemPath(archivo), ec);
}

} // namespace

// The drawing window is made with the program's value panel and reports its picks.
template <> void TFMain::AbreVista<TFGra>(TFGra*& global, QAction* accion);

TFMain::TFMain()
{
    FMain = this;
    Areas = new QMdiArea(this);
    setCentralWidget(Areas);
    SBMain = statusBar();
    const int anchos[] = {120, 200, 50};
    for (std::size_t i = 0; i < Paneles.size(); ++i) {
        Paneles[i] = new QLabel(SBMain);
        Paneles[i]->setMinimumWidth(anchos[i]);
        Paneles[i]->setFrameShape(QFrame::StyledPanel);
        SBMain->addWidget(Paneles[i], i + 1 == Paneles.size() ? 1 : 0);
    }
    CreaAcciones();
    CreaMenus();
    CreaBarras();
    resize(1024, 700);
}

TFMain::~TFMain()
{
    if (FEdt) {
        FEdt->Descarta();
        FEdt = nullptr;
    }
    // The drawing window goes with the MDI area, without closing.
    FGra = nullptr;
    if (FMain == this)
        FMain = nullptr;
}

template <class Dialogo, class... Args> void TFMain::MuestraModal(Args&&... args)
{
    std::unique_ptr<Dialogo> dialogo;
    {
        platform::HourglassCursor espera;
        dialogo = std::make_unique<Dialogo>(std::forward<Args>(args)..., this);
    }
    dialogo->exec();
}

void TFMain::Conecta(AlmacenProyecto& datos, platform::ProgressBox& progreso)
{
    datos_ = &datos;
    progreso_ = &progreso;
}

AlmacenProyecto& TFMain::Datos() const
{
    if (!datos_)
        throw std::logic_error("main window without its data module");
    return *datos_;
}

void TFMain::CreaAcciones()
{
    auto accion = [this](const char* caption, const char* hint, QKeySequence tecla, std::function<void()> efecto,
                      bool habilitada = true) {
        auto* a = new QAction(platform::toQString(caption), this);
        a->setStatusTip(platform::toQString(hint));
        a->setToolTip(platform::toQString(*hint ? hint : caption).remove(QLatin1Char('&')));
        if (!tecla.isEmpty()) {
            a->setShortcut(tecla);
            addAction(a);
        }
        a->setEnabled(habilitada);
        if (efecto)
            connect(a, &QAction::triggered, this, [efecto] { frame::Protege(efecto); });
        return a;
    };
    const QKeySequence sin;
    AcNuevo = accion("&Nuevo ..", "Crea un Nuevo Proyecto", sin,
                     [this] { CambiaProyecto([this] { AcNuevoExecute(); }); });
    AcAbrir = accion("&Abrir", "Abrir un Proyecto", sin, [this] { CambiaProyecto([this] { AcAbrirExecute(); }); });
    AcGuardar = accion("&Guardar Como ...", "Graba el Proyecto con otro Nombre", sin,
                       [this] { CambiaProyecto([this] { AcGuardarExecute(); }); });
    AcImprimir = accion("&Imprimir", "Imprime el Proyecto", sin, [this] { AcImprimirExecute(); }, false);
    AcFin = accion("&Fin", "", QKeySequence(Qt::ALT | Qt::Key_X), [this] { close(); });
    EEdt = accion("&Texto (F2)", "Ver Texto (F2)", sin, [this] { EEdtExecute(); });
    EEdt->setCheckable(true);
    ENod = accion("&Nodos (F3)", "Ver Nodos (F3)", sin, [this] { AlternaVista(FNod, ENod); }, false);
    EBar = accion("&Barras (F4)", "Ver Barras (F4)", sin, [this] { AlternaVista(FBar, EBar); }, false);
    EApo = accion("&Restricciones (F5)", "Ver Restricciones (F5)", sin, [this] { AlternaVista(FApo, EApo); }, false);
    EGra = accion("&Graficar (F6)", "Ver Gr\xE1" "fico (F6)", sin, [this] { AlternaVista(FGra, EGra); }, false);
    EMat = accion("&Materiales (F7)", "Ver Materiales (F7)", sin, [this] { AlternaVista(FMat, EMat); }, false);
    ESec = accion("&Secciones (F8)", "Ver Secciones (F8)", sin, [this] { AlternaVista(FSec, ESec); }, false);
    ECar = accion("&Cargas en Barras (F9)", "Ver Cargas en Barras (F9)", sin, [this] { AlternaVista(FCar, ECar); },
                  false);
    ECaN = accion("Car&gas en Nodos (F10)", "Ver Cargas en Nodos (F10)", sin, [this] { AlternaVista(FCan, ECaN); },
                  false);
    for (QAction* a : {ENod, EBar, EApo, EGra, EMat, ESec, ECar, ECaN})
        a->setCheckable(true);
    CCal = accion("&Calcular", "Calcular la Estructura", QKeySequence(Qt::Key_F11), [this] { CCalExecute(); });
    DiHor = accion("&Hormig\xF3n", "Dimensionamiento en Hormig\xF3n", QKeySequence(Qt::Key_F12),
                   [this] { dimensionado_.Hormigon(); }, false);
    ADimA = accion("&Acero", "Dimensionamiento en Acero", sin, [this] { dimensionado_.Acero(); }, false);
    AcPer = accion("Editar &Perfiles", "Edici\xF3n de Perfiles de Acero", sin, [this] { dimensionado_.Perfiles(); },
                   false);
    DiHor->setCheckable(true);
    ADimA->setCheckable(true);
    WCas = accion("&Cascada", "", sin, [this] { Areas->cascadeSubWindows(); });
    WMos = accion("&Mosaico", "", sin, [this] { Areas->tileSubWindows(); });
    WCer = accion("Cerrar &Todas", "", sin, [this] { CierraVentanas(); });
    CvTexto = accion("", "", QKeySequence(Qt::Key_F2), [this] { CvTextoExecute(); });
    CvNodos = accion("", "", QKeySequence(Qt::Key_F3), [this] { AlFrente(FNod, ENod); }, false);
    CvBarras = accion("", "", QKeySequence(Qt::Key_F4), [this] { AlFrente(FBar, EBar); }, false);
    CvRest = accion("", "", QKeySequence(Qt::Key_F5), [this] { AlFrente(FApo, EApo); }, false);
    CvGrafico = accion("", "", QKeySequence(Qt::Key_F6), [this] { AlFrente(FGra, EGra); }, false);
    CvMat = accion("", "", QKeySequence(Qt::Key_F7), [this] { AlFrente(FMat, EMat); }, false);
    CvSec = accion("", "", QKeySequence(Qt::Key_F8), [this] { AlFrente(FSec, ESec); }, false);
    // F9 raises the node-load view and F10 the bar-load view, whatever the captions say.
    CvCarN = accion("", "", QKeySequence(Qt::Key_F9), [this] { AlFrente(FCan, ECaN); }, false);
    CvCarB = accion("", "", QKeySequence(Qt::Key_F10), [this] { AlFrente(FCar, ECar); }, false);
    AcVan = accion("Ver &Animaciones", "Ver Animaciones", sin, nullptr, false);
    AcAyuda = accion("Ayuda &General", "Ver la Ayuda general", sin, [this] { AcAyudaExecute(); });
    AcKTx = accion("Acerca del &KTX", "", sin, [this] { AcKTxExecute(); });
}

void TFMain::CreaMenus()
{
    QMenuBar* barra = menuBar();
    QMenu* proyectos = barra->addMenu(QStringLiteral("&Proyectos"));
    proyectos->addActions({AcNuevo, AcAbrir, AcGuardar});
    proyectos->addSeparator();
    proyectos->addAction(AcImprimir);
    proyectos->addSeparator();
    proyectos->addAction(AcFin);
    QMenu* ver = barra->addMenu(QStringLiteral("&Ver"));
    ver->addAction(EEdt);
    ver->addSeparator();
    ver->addActions({ENod, EBar, EApo});
    ver->addSeparator();
    ver->addAction(EGra);
    ver->addSeparator();
    ver->addActions({EMat, ESec});
    ver->addSeparator();
    ver->addActions({ECar, ECaN});
    barra->addMenu(platform::toQString("&C\xE1lculo"))->addAction(CCal);
    QMenu* dim = barra->addMenu(QStringLiteral("&Dimensionamiento"));
    dim->addAction(DiHor);
    dim->addSeparator();
    dim->addAction(ADimA);
    dim->addSeparator();
    dim->addAction(AcPer);
    MenuVentanas = barra->addMenu(QStringLiteral("Ven&tanas"));
    connect(MenuVentanas, &QMenu::aboutToShow, this, [this] { ArmaMenuVentanas(); });
    ArmaMenuVentanas();
    barra->addMenu(QStringLiteral("&Opciones"))->addAction(AcVan);
    QMenu* ayuda = barra->addMenu(QStringLiteral("&Ayuda"));
    ayuda->addAction(AcAyuda);
    ayuda->addSeparator();
    ayuda->addAction(AcKTx);
}

// "Ven&tanas": the arrangement actions, then one entry per open child window.
void TFMain::ArmaMenuVentanas()
{
    MenuVentanas->clear();
    MenuVentanas->addActions({WCas, WMos, WCer});
    const auto ventanas = Areas->subWindowList();
    if (!ventanas.isEmpty())
        MenuVentanas->addSeparator();
    for (QMdiSubWindow* v : ventanas) {
        QAction* a = MenuVentanas->addAction(v->windowTitle());
        a->setCheckable(true);
        a->setChecked(v == Areas->activeSubWindow());
        connect(a, &QAction::triggered, this, [this, v] { Areas->setActiveSubWindow(v); });
    }
}

void TFMain::CreaBarras()
{
    TBIng = addToolBar(QStringLiteral("TBIng"));
    TBIng->setMovable(false);
    QStyle* s = style();
    AcNuevo->setIcon(s->standardIcon(QStyle::SP_FileIcon));
    AcAbrir->setIcon(s->standardIcon(QStyle::SP_DialogOpenButton));
    AcGuardar->setIcon(s->standardIcon(QStyle::SP_DialogSaveButton));
    AcImprimir->setIcon(IconoLetras(QStringLiteral("Imp")));
    EEdt->setIcon(IconoLetras(QStringLiteral("T")));
    ENod->setIcon(IconoLetras(QStringLiteral("N")));
    EBar->setIcon(IconoLetras(QStringLiteral("B")));
    EApo->setIcon(IconoLetras(QStringLiteral("R")));
    EGra->setIcon(IconoLetras(QStringLiteral("G")));
    EMat->setIcon(IconoLetras(QStringLiteral("M")));
    ESec->setIcon(IconoLetras(QStringLiteral("S")));
    ECar->setIcon(IconoLetras(QStringLiteral("CB")));
    ECaN->setIcon(IconoLetras(QStringLiteral("CN")));
    CCal->setIcon(IconoLetras(QStringLiteral("Cal")));
    DiHor->setIcon(IconoLetras(QStringLiteral("H")));
    ADimA->setIcon(IconoLetras(QStringLiteral("A")));
    TBIng->addActions({AcNuevo, AcAbrir, AcGuardar, AcImprimir});
    TBIng->addSeparator();
    TBIng->addAction(EEdt);
    TBIng->addSeparator();
    TBIng->addActions({ENod, EBar, EApo});
    TBIng->addSeparator();
    TBIng->addAction(EGra);
    TBIng->addSeparator();
    TBIng->addActions({EMat, ESec});
    TBIng->addSeparator();
    TBIng->addActions({ECar, ECaN});
    TBIng->addSeparator();
    TBIng->addAction(CCal);
    TBIng->addSeparator();
    TBIng->addActions({DiHor, ADimA});
    SigueRaton(EEdt);
}

// A button reports the mouse moving over it without a button held only when it tracks the mouse.
void TFMain::SigueRaton(QAction* accion)
{
    QWidget* boton = TBIng->widgetForAction(accion);
    boton->setMouseTracking(true);
    boton->installEventFilter(this);
}

// The mouse over the button of an open window brings that window to the front.
bool TFMain::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove) {
        if (FEdt && watched == TBIng->widgetForAction(EEdt)) {
            Areas->setActiveSubWindow(FEdt);
            FEdt->RTexto->setFocus();
        }
        for (QAction* a : {ENod, EBar, EApo, EGra, EMat, ESec, ECar, ECaN})
            if (watched == TBIng->widgetForAction(a))
                if (QWidget* vista = VistaDe(a)) {
                    if (auto* sub = qobject_cast<QMdiSubWindow*>(vista->parentWidget()))
                        Areas->setActiveSubWindow(sub);
                    vista->setFocus();
                }
    }
    return QMainWindow::eventFilter(watched, event);
}

QWidget* TFMain::VistaDe(QAction* accion) const
{
    if (accion == ENod) return FNod;
    if (accion == EBar) return FBar;
    if (accion == EApo) return FApo;
    if (accion == EGra) return FGra;
    if (accion == EMat) return FMat;
    if (accion == ESec) return FSec;
    if (accion == ECar) return FCar;
    if (accion == ECaN) return FCan;
    return nullptr;
}

void TFMain::ConectaVistas(TDM1& dm)
{
    dm_ = &dm;
    cargasGrafico_ = std::make_unique<CargasDM1>(dm);
    EnlazaVistas(dm);
    for (QAction* a : {ENod, EBar, EApo, EGra, EMat, ESec, ECar, ECaN, CvNodos, CvBarras, CvRest, CvGrafico, CvMat,
                       CvSec, CvCarN, CvCarB, AcImprimir})
        a->setEnabled(true);
    for (QAction* a : {ENod, EBar, EApo, EGra, EMat, ESec, ECar, ECaN})
        SigueRaton(a);
}

void TFMain::ConectaDimensionado(EnlacesDimensionado enlaces)
{
    dimensionado_ = std::move(enlaces);
    for (QAction* a : {DiHor, ADimA, AcPer})
        a->setEnabled(true);
}

template <class Vista> void TFMain::AbreVista(Vista*& global, QAction* accion)
{
    if (!dm_ || !Calculo)
        return;
    if (frame::EstadoProyecto == 0)
        Corrige();
    if (global)
        return;
    QMdiSubWindow* sub = nullptr;
    {
        platform::HourglassCursor espera;
        global = new Vista(*dm_, *Calculo->Modelo);
        global->AlCerrar = [accion] { accion->setChecked(false); };
        sub = Areas->addSubWindow(global);
        sub->setAttribute(Qt::WA_DeleteOnClose);
    }
    sub->show();
    accion->setChecked(true);
}

template <> void TFMain::AbreVista<TFGra>(TFGra*& global, QAction* accion)
{
    if (!dm_ || !Calculo)
        return;
    if (!FGraD)
        throw std::logic_error("drawing window without its value panel");
    if (frame::EstadoProyecto == 0)
        Corrige();
    if (global)
        return;
    QMdiSubWindow* sub = nullptr;
    {
        platform::HourglassCursor espera;
        EnlacesGrafico enlaces;
        enlaces.NodoElegido = [this](int nodo) { NodoElegido(nodo); };
        enlaces.BarraElegida = [this](int barra) { BarraElegida(barra); };
        enlaces.AlCerrar = [&global, accion] {
            global = nullptr;
            accion->setChecked(false);
        };
        global = new TFGra(*Calculo->Modelo, *cargasGrafico_, *FGraD, std::move(enlaces));
        // The animation is not part of this program yet.
        global->AcAnima->setEnabled(false);
        sub = Areas->addSubWindow(global);
        sub->setAttribute(Qt::WA_DeleteOnClose);
    }
    sub->show();
    accion->setChecked(true);
}

template <class Vista> void TFMain::CierraVista(Vista*& global, QAction* accion)
{
    if (global) {
        auto* sub = qobject_cast<QMdiSubWindow*>(global->parentWidget());
        if (sub)
            sub->close();
        else
            global->close();
    }
    accion->setChecked(global != nullptr);
}

template <class Vista> void TFMain::AlternaVista(Vista*& global, QAction* accion)
{
    if (global)
        CierraVista(global, accion);
    else
        AbreVista(global, accion);
}

template <class Vista> void TFMain::AlFrente(Vista*& global, QAction* accion)
{
    if (!global) {
        AbreVista(global, accion);
        return;
    }
    if (auto* sub = qobject_cast<QMdiSubWindow*>(global->parentWidget()))
        Areas->setActiveSubWindow(sub);
    global->setFocus();
}

void TFMain::AbreNodos() { AbreVista(FNod, ENod); }
void TFMain::CierraNodos() { CierraVista(FNod, ENod); }
void TFMain::AbreBarras() { AbreVista(FBar, EBar); }
void TFMain::CierraBarras() { CierraVista(FBar, EBar); }
void TFMain::AbreRestricciones() { AbreVista(FApo, EApo); }
void TFMain::CierraRestricciones() { CierraVista(FApo, EApo); }
void TFMain::AbreCargasBarras() { AbreVista(FCar, ECar); }
void TFMain::CierraCargasBarras() { CierraVista(FCar, ECar); }
void TFMain::AbreMateriales() { AbreVista(FMat, EMat); }
void TFMain::CierraMateriales() { CierraVista(FMat, EMat); }
void TFMain::AbreSecciones() { AbreVista(FSec, ESec); }
void TFMain::CierraSecciones() { CierraVista(FSec, ESec); }
void TFMain::AbreCargasNodos() { AbreVista(FCan, ECaN); }
void TFMain::CierraCargasNodos() { CierraVista(FCan, ECaN); }

void TFMain::AbreGrafico() { AbreVista(FGra, EGra); }
void TFMain::CierraGrafico() { CierraVista(FGra, EGra); }

void TFMain::NodoElegido(int nodo)
{
    if (!FNod || !dm_)
        return;
    if (auto* nod = dynamic_cast<tz::TTzCDataSet*>(&dm_->Tabla(TablaKtx::NOD).DataSet()))
        nod->Go(nodo);
    FNod->FiltraResultados();
}

void TFMain::BarraElegida(int barra)
{
    if (FBar && dm_) {
        // The bar view shows its current bar even when the table could not go to the picked one.
        try {
            if (auto* bar = dynamic_cast<tz::TTzCDataSet*>(&dm_->Tabla(TablaKtx::BAR).DataSet()))
                bar->Go(barra);
        } catch (const std::exception&) {
        }
        FBar->MuestraBarra();
    }
    if (dimensionado_.BarraElegida)
        dimensionado_.BarraElegida(barra);
}

QString TFMain::TextoPanel(int i) const
{
    return Paneles.at(static_cast<std::size_t>(i))->text();
}

void TFMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (mostrado_)
        return;
    mostrado_ = true;
    frame::Protege([this] { CambiaProyecto([this] { FormShow(); }); });
}

void TFMain::FormShow()
{
    frame::Cerrando = 0;
    frame::ActualizaVersion();
    Calculo = std::make_unique<TCalculo>(&Datos().TablasDeCalculo(), progreso_);
    Calculo->Modelo->UsaTablas(&Datos().TablasModelo());
    Calculo->Modelo->ResReservados = {};
    Datos().UsaModelo(Calculo->Modelo.get());
    Ocupado.Suelta();
    AbreProyecto();
    AbreTexto();
    MuestraEstado();
    setWindowTitle(QString::fromLatin1(kCaption));
}

void TFMain::closeEvent(QCloseEvent* event)
{
    frame::Protege([&] { FormClose(event); });
}

void TFMain::FormClose(QCloseEvent* event)
{
    event->ignore();
    if (!Calculo) {
        event->accept();
        return;
    }
    if (cambiandoProyecto_) {
        cierrePendiente_ = true;
        return;
    }
    frame::TomaOcupado toma(Ocupado);
    if (!toma.Tomado())
        return;
    CierraVentanas();
    if (FEdt)
        return;
    GuardaIni();
    Datos().CierraProyecto();
    Calculo->Modelo->LiberaResultados();
    Datos().UsaModelo(nullptr);
    Calculo.reset();
    event->accept();
}

void TFMain::AbreProyecto()
{
    frame::TomaOcupado toma(Ocupado);
    Datos().AbreProyecto();
}

void TFMain::CierraProyecto()
{
    frame::TomaOcupado toma(Ocupado);
    Datos().CierraProyecto();
}

void TFMain::CambiaProyecto(const std::function<void()>& paso)
{
    const bool exterior = !cambiandoProyecto_;
    struct Marca {
        bool& b;
        bool antes;
        explicit Marca(bool& b) : b(b), antes(b) { b = true; }
        ~Marca() { b = antes; }
    } marca(cambiandoProyecto_);
    paso();
    if (exterior && cierrePendiente_) {
        cierrePendiente_ = false;
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    }
}

void TFMain::MuestraEstado()
{
    Paneles[0]->setText(platform::toQString(frame::NombreProyecto));
    Paneles[1]->setText(platform::toQString(frame::TextoEstadoProyecto(frame::EstadoProyecto)));
    QString cuenta;
    if (frame::EstadoProyecto > 0 && Calculo)
        cuenta = QStringLiteral("%1 Nodos   %2 Barras").arg(Calculo->Modelo->NumNodos).arg(Calculo->Modelo->NumBarras);
    Paneles[2]->setText(cuenta);
    Datos().GuardaEstado();
    // The design windows show the results of one design of one model: below the dimensioned
    // states neither holds any more.
    if (frame::EstadoProyecto < 20 && dimensionado_.Cierra)
        dimensionado_.Cierra();
}

void TFMain::Corrige()
{
    if (!FEdt)
        AbreTexto();
    platform::processMessages();
    if (!FEdt)
        return;
    Areas->setActiveSubWindow(FEdt);
    FEdt->setFocus();
    FEdt->Compila(enCalculo_);
}

void TFMain::CierraVentanas()
{
    frame::Cerrando = 1;
    if (dimensionado_.Cierra)
        dimensionado_.Cierra();
    CierraGrafico();
    platform::processMessages();
    CierraBarras();
    CierraNodos();
    platform::processMessages();
    CierraRestricciones();
    CierraCargasBarras();
    platform::processMessages();
    CierraMateriales();
    CierraSecciones();
    CierraCargasNodos();
    platform::processMessages();
    CierraTexto();
    platform::processMessages();
    frame::Cerrando = 0;
}

void TFMain::AbreTexto()
{
    if (FEdt)
        return;
    TFEdt* editor = nullptr;
    {
        platform::HourglassCursor espera;
        editor = new TFEdt(*this);
        FEdt = editor;
        Areas->addSubWindow(editor);
    }
    editor->show();
    try {
        editor->FormShow();
    } catch (...) {
        editor->Descarta();
        throw;
    }
    EEdt->setChecked(true);
}

void TFMain::CierraTexto()
{
    if (FEdt)
        FEdt->close();
    EEdt->setChecked(FEdt != nullptr);
}

void TFMain::GuardaIni()
{
    platform::IniFile ini(frame::ArchivoIni());
    ini.WriteString("Proyecto", "Nombre", frame::NombreProyecto);
    ini.WriteString("Proyecto", "Directorio", frame::DirProyecto);
}

void TFMain::AcNuevoExecute()
{
    if (Ocupado.Activo())
        return;
    CierraVentanas();
    platform::FileDialogRequest pide;
    pide.title = "Crear Proyecto";
    pide.filter = kFiltroGuardar;
    pide.defaultExt = "KTX";
    pide.initialDir = frame::DirProyecto;
    pide.confirmOverwrite = true;
    if (!FEdt) {
        if (const auto ruta = platform::fileDialogService().save(pide)) {
            CierraProyecto();
            frame::TomaArchivoProyecto(*ruta);
            if (!ExisteArchivo(frame::ArchivoTextoProyecto()) && !frame::CreaTextoProyecto())
                Mensaje("No se pudo crear el archivo del proyecto " + frame::ArchivoTextoProyecto());
            MuestraModal<frame::TFGen>(GeneradorPortico());
            AbreProyecto();
        }
    }
    AbreTexto();
    MuestraEstado();
}

void TFMain::AcAbrirExecute()
{
    if (Ocupado.Activo())
        return;
    CierraVentanas();
    platform::FileDialogRequest pide;
    pide.title = "KTX";
    pide.filter = kFiltroAbrir;
    pide.filterIndex = 1;
    pide.initialDir = frame::DirProyecto;
    if (!FEdt) {
        if (const auto ruta = platform::fileDialogService().open(pide)) {
            CierraProyecto();
            const bool anterior = frame::EsTextoAnterior(*ruta);
            frame::TomaArchivoProyecto(*ruta);
            if (!ExisteArchivo(frame::ArchivoTextoProyecto()) && !frame::CreaTextoProyecto())
                Mensaje("No se pudo crear el archivo del proyecto " + frame::ArchivoTextoProyecto());
            if (anterior)
                MuestraModal<frame::TFVie>(ConvertidorKantra());
            AbreProyecto();
        }
    }
    AbreTexto();
    MuestraEstado();
}

void TFMain::AcGuardarExecute()
{
    if (Ocupado.Activo())
        return;
    platform::FileDialogRequest pide;
    pide.title = "Guardar Proyecto con otro Nombre";
    pide.filter = kFiltroGuardar;
    pide.defaultExt = "KTX";
    pide.initialDir = frame::DirProyecto;
    pide.confirmOverwrite = true;
    if (const auto ruta = platform::fileDialogService().save(pide)) {
        CierraVentanas();
        if (FEdt) {
            MuestraEstado();
            return;
        }
        CierraProyecto();
        const std::string anterior = frame::ArchivoTextoProyecto();
        const std::string dir = frame::DirProyecto;
        const std::string nombre = frame::NombreProyecto;
        frame::TomaArchivoProyecto(*ruta);
        if (!frame::CopiaTexto(anterior, frame::ArchivoTextoProyecto())) {
            Mensaje("No se pudo copiar el texto del proyecto en " + frame::ArchivoTextoProyecto());
            frame::DirProyecto = dir;
            frame::NombreProyecto = nombre;
            AbreProyecto();
        } else {
            AbreProyecto();
            frame::EstadoProyecto = 0;
        }
        AbreTexto();
    }
    MuestraEstado();
}

void TFMain::BloqueaTexto(bool bloquea)
{
    if (FEdt)
        FEdt->RTexto->setReadOnly(bloquea);
    for (QAction* a : {AcNuevo, AcAbrir, AcGuardar, CCal})
        a->setEnabled(!bloquea);
}

void TFMain::CCalExecute()
{
    if (Ocupado.Activo() || !Calculo)
        return;
    struct Fin {
        TFMain& w;
        ~Fin()
        {
            w.enCalculo_ = false;
            w.BloqueaTexto(false);
        }
    } fin{*this};
    enCalculo_ = true;
    BloqueaTexto(true);
    EjecutaCalculo(*Calculo, *this, progreso_ ? *progreso_ : platform::progressBox(), Ocupado);
}

void TFMain::AcImprimirExecute()
{
    if (!dm_ || !Calculo)
        return;
    if (frame::EstadoProyecto == 0)
        Corrige();
    MuestraModal<TFPri>(*Calculo->Modelo, dm_->Tabla(TablaKtx::IMP), dm_->Tabla(TablaKtx::CAR),
                        dm_->Tabla(TablaKtx::CANE));
}

void TFMain::EEdtExecute()
{
    if (FEdt)
        CierraTexto();
    else
        AbreTexto();
}

void TFMain::CvTextoExecute()
{
    if (!FEdt) {
        AbreTexto();
        return;
    }
    Areas->setActiveSubWindow(FEdt);
    FEdt->RTexto->setFocus();
}

void TFMain::AcAyudaExecute()
{
    const std::string archivo = frame::DirPrograma + "KTXHELP.HLP";
    if (!platform::helpService().show(archivo, 0))
        Mensaje("La ayuda no est\xE1 instalada: no se encuentra el archivo " + archivo);
}

void TFMain::AcKTxExecute()
{
    MuestraModal<frame::TFAcer>(TextosKtx);
}

int TFMain::EstadoProyecto() const
{
    return frame::EstadoProyecto;
}

void TFMain::FijaEstadoProyecto(int estado)
{
    frame::EstadoProyecto = estado;
}

void TFMain::Mensaje(const std::string& texto)
{
    platform::messageBoxService().show(texto, "", platform::MbOk);
}

void TFMain::CursorEspera(bool espera)
{
    if (espera)
        espera_.emplace();
    else
        espera_.reset();
}

void TFMain::TextoAlFrente()
{
    CvTextoExecute();
}

} // namespace ktx
