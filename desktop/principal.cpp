#include "desktop/principal.h"

#include "desktop/aplicacion.h"
#include "desktop/generador.h"
#include "engine/dataset/tz_cdataset.h"
#include "output/ver_animaciones.h"
#include "platform/core/file_io.h"
#include "platform/core/file_paths.h"
#include "platform/core/ini_file.h"
#include "platform/core/message_box.h"
#include "platform/ui/dataset_table_model.h"
#include "platform/ui/qt_services.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/window_place.h"
#include "structure/util/actualiza_version.h"
#include "structure/util/archivo_proyecto.h"
#include "structure/util/project_context.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

#include <filesystem>
#include <functional>
#include <stdexcept>

namespace shared {

namespace {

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

// Where the project dialogs open: the project's folder, or the projects folder beside the program
// when the project names no folder that is there.
std::string CarpetaDeProyectos()
{
    std::error_code ec;
    if (!DirProyecto.empty() && std::filesystem::is_directory(platform::systemPath(DirProyecto), ec))
        return DirProyecto;
    return DirPrograma + "Proyectos\\";
}

// The project of a file chosen in a project dialog, its folder in full: the working folder may
// change while it is open, its meaning does not.
void TomaProyectoElegido(const std::string& ruta)
{
    TomaArchivoProyecto(ruta);
    CompletaDirProyecto();
}

// The extension of the program's project text without its dot ("KTX").
std::string Extension()
{
    return ThisProgram.textExtension.substr(1);
}

std::string FiltroGuardar()
{
    const std::string e = Extension();
    return "Proyectos " + e + " (*." + e + ")|*." + e;
}

// A project that could not be opened: why, and what the window does then, in the user's words.
class ProyectoNoAbierto : public std::runtime_error, public platform::UserFault {
public:
    using std::runtime_error::runtime_error;
    std::string UserText() const override { return what(); }
};

} // namespace

TFMain::TFMain(DescripcionPrincipal descripcion) : descripcion_(std::move(descripcion))
{
    Areas = new QMdiArea(this);
    // Windows larger than the area scroll inside it instead of widening the main window.
    Areas->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Areas->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(Areas);
    SBMain = statusBar();
    for (std::size_t i = 0; i < Paneles.size(); ++i) {
        Paneles[i] = new QLabel(SBMain);
        Paneles[i]->setMinimumWidth(descripcion_.anchosPaneles[i]);
        Paneles[i]->setFrameShape(QFrame::StyledPanel);
        SBMain->addWidget(Paneles[i], i + 1 == Paneles.size() ? 1 : 0);
    }
    CreaAcciones();
    CreaMenus();
    CreaBarras();
    RegistraVentanas();
    // The files a check or a run removed or replaced are freed once the program waits for the
    // user, not while the user waits for it.
    if (QAbstractEventDispatcher* despachador = QAbstractEventDispatcher::instance())
        connect(despachador, &QAbstractEventDispatcher::aboutToBlock, this, [] { platform::LetGoKeptFiles(); });
    const QScreen* pantalla = screen();
    resize(pantalla ? QSize(1024, 700).boundedTo(pantalla->availableGeometry().size()) : QSize(1024, 700));
}

// Nobody sees the windows of the MDI area while a calculation runs behind the progress box, yet
// the message loop the box runs between steps would paint them again, and have their grids read
// every table the run rewrites, at each step: they are painted once, and their grids read the
// tables once, when the run is over or a message is about to tell the user about it.
// The views, which show the tables, are paused outright and painted whole afterwards. The rest of
// the window (the editor, the frames) only has its painting held back: what the run changed there
// is painted afterwards, and nothing else, where turning the whole area's updates back on would
// paint all of it again.
class TFMain::PausaVistas : public QObject {
public:
    PausaVistas(QWidget& ventana, QMdiArea& area, const QMdiSubWindow* editor) : ventana_(ventana)
    {
        for (QMdiSubWindow* sub : area.subWindowList())
            if (sub != editor && sub->updatesEnabled()) {
                sub->setUpdatesEnabled(false);
                vistas_.emplace_back(sub);
            }
        ventana_.installEventFilter(this);
    }
    ~PausaVistas() override
    {
        ventana_.removeEventFilter(this);
        for (const QPointer<QMdiSubWindow>& vista : vistas_)
            if (vista)
                vista->setUpdatesEnabled(true);
        if (retenido_)
            QCoreApplication::postEvent(&ventana_, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    }
    PausaVistas(const PausaVistas&) = delete;
    PausaVistas& operator=(const PausaVistas&) = delete;

protected:
    // Whatever is due to be painted in the window is painted on this one event; held back, it is
    // posted again once the pause is over.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &ventana_ || event->type() != QEvent::UpdateRequest)
            return false;
        retenido_ = true;
        return true;
    }

private:
    platform::TDataSetTableModel::RecargasRetenidas recargas_;
    QWidget& ventana_;
    std::vector<QPointer<QMdiSubWindow>> vistas_;
    bool retenido_ = false;
};

TFMain::~TFMain()
{
    if (FEdt) {
        FEdt->Descarta();
        FEdt = nullptr;
    }
}

void TFMain::CreaAcciones()
{
    auto accion = [this](const std::string& caption, const std::string& hint, QKeySequence tecla,
                      std::function<void()> efecto, bool habilitada = true) {
        auto* a = new QAction(platform::toQString(caption), this);
        a->setStatusTip(platform::toQString(hint));
        a->setToolTip(platform::toQString(hint.empty() ? caption : hint).remove(QLatin1Char('&')));
        if (!tecla.isEmpty()) {
            a->setShortcut(tecla);
            addAction(a);
        }
        a->setEnabled(habilitada);
        if (efecto)
            connect(a, &QAction::triggered, this, [this, efecto] {
                if (!platform::Guarded(efecto))
                    MuestraEstadoTrasFalla();
            });
        return a;
    };
    // A design action of the program, enabled once its window is connected.
    auto diseno = [&](const std::optional<AccionPrograma>& d, std::function<void()> efecto) -> QAction* {
        if (!d)
            return nullptr;
        return accion(d->caption, d->hint, d->tecla ? QKeySequence(d->tecla) : QKeySequence(), std::move(efecto), false);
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
    ENod = accion("&Nodos (F3)", "Ver Nodos (F3)", sin, [this] { AlternaVentana(ENod); }, false);
    EBar = accion("&Barras (F4)", "Ver Barras (F4)", sin, [this] { AlternaVentana(EBar); }, false);
    EApo = accion("&Restricciones (F5)", "Ver Restricciones (F5)", sin, [this] { AlternaVentana(EApo); }, false);
    EGra = accion("&Graficar (F6)", "Ver Gr\xE1" "fico (F6)", sin, [this] { AlternaVentana(EGra); }, false);
    EMat = accion("&Materiales (F7)", "Ver Materiales (F7)", sin, [this] { AlternaVentana(EMat); }, false);
    ESec = accion("&Secciones (F8)", "Ver Secciones (F8)", sin, [this] { AlternaVentana(ESec); }, false);
    if (descripcion_.cargasBarras)
        ECar = accion("&Cargas en Barras (F9)", "Ver Cargas en Barras (F9)", sin, [this] { AlternaVentana(ECar); },
                      false);
    ECaN = accion("Car&gas en Nodos (F10)", "Ver Cargas en Nodos (F10)", sin, [this] { AlternaVentana(ECaN); },
                  false);
    for (QAction* a : {ENod, EBar, EApo, EGra, EMat, ESec, ECar, ECaN})
        if (a)
            a->setCheckable(true);
    CCal = accion("&Calcular", "Calcular la Estructura", QKeySequence(Qt::Key_F11), [this] { CCalExecute(); });
    DiHor = diseno(descripcion_.hormigon, [this] { dimensionado_.Hormigon(); });
    ADimA = diseno(descripcion_.acero, [this] { dimensionado_.Acero(); });
    AcPer = diseno(descripcion_.perfiles, [this] { dimensionado_.Perfiles(); });
    EdBul = diseno(descripcion_.bulones, [this] { dimensionado_.Bulones(); });
    for (QAction* a : {DiHor, ADimA})
        if (a)
            a->setCheckable(true);
    WCas = accion("&Cascada", "", sin, [this] { Areas->cascadeSubWindows(); });
    WMos = accion("&Mosaico", "", sin, [this] { Areas->tileSubWindows(); });
    WCer = accion("Cerrar &Todas", "", sin, [this] { CierraVentanas(); });
    CvTexto = accion("", "", QKeySequence(Qt::Key_F2), [this] { CvTextoExecute(); });
    CvNodos = accion("", "", QKeySequence(Qt::Key_F3), [this] { AlFrente(ENod); }, false);
    CvBarras = accion("", "", QKeySequence(Qt::Key_F4), [this] { AlFrente(EBar); }, false);
    CvRest = accion("", "", QKeySequence(Qt::Key_F5), [this] { AlFrente(EApo); }, false);
    CvGrafico = accion("", "", QKeySequence(Qt::Key_F6), [this] { AlFrente(EGra); }, false);
    CvMat = accion("", "", QKeySequence(Qt::Key_F7), [this] { AlFrente(EMat); }, false);
    CvSec = accion("", "", QKeySequence(Qt::Key_F8), [this] { AlFrente(ESec); }, false);
    // F9 raises the node-load view and F10 the bar-load view, whatever the captions say; without
    // bar loads F10 does nothing.
    CvCarN = accion("", "", QKeySequence(Qt::Key_F9), [this] { AlFrente(ECaN); }, false);
    CvCarB = accion("", "", QKeySequence(Qt::Key_F10), [this] { AlFrente(ECar); }, false);
    AcVan = accion("Ver &Animaciones", "Ver Animaciones", sin, [this] { AcVanExecute(); });
    AcAyuda = accion("Ayuda &General", "Ver la Ayuda general", sin, [this] { AcAyudaExecute(); });
    AcKTx = accion("Acerca del &" + descripcion_.textos.Sigla, "", sin, [this] { AcKTxExecute(); });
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
    if (ECar)
        ver->addAction(ECar);
    ver->addAction(ECaN);
    barra->addMenu(platform::toQString("&C\xE1lculo"))->addAction(CCal);
    // "&Dimensionamiento": concrete, steel, then the tables of the steel design, each group apart.
    QMenu* dim = barra->addMenu(QStringLiteral("&Dimensionamiento"));
    for (const std::vector<QAction*>& grupo : {std::vector<QAction*>{DiHor}, {ADimA}, {AcPer, EdBul}})
        for (QAction* a : grupo)
            if (a) {
                if (a == grupo.front() && !dim->isEmpty())
                    dim->addSeparator();
                dim->addAction(a);
            }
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
    TBIng->installEventFilter(this);
    Areas->installEventFilter(this);
    QStyle* s = style();
    AcNuevo->setIcon(s->standardIcon(QStyle::SP_FileIcon));
    AcAbrir->setIcon(s->standardIcon(QStyle::SP_DialogOpenButton));
    AcGuardar->setIcon(s->standardIcon(QStyle::SP_DialogSaveButton));
    const std::pair<QAction*, const char*> iconos[] = {{AcImprimir, "Imp"}, {EEdt, "T"}, {ENod, "N"}, {EBar, "B"},
        {EApo, "R"}, {EGra, "G"}, {EMat, "M"}, {ESec, "S"}, {ECar, "CB"}, {ECaN, "CN"}, {CCal, "Cal"}, {DiHor, "H"},
        {ADimA, "A"}};
    for (const auto& [a, letras] : iconos)
        if (a)
            a->setIcon(IconoLetras(QString::fromLatin1(letras)));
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
    if (ECar)
        TBIng->addAction(ECar);
    TBIng->addAction(ECaN);
    TBIng->addSeparator();
    TBIng->addAction(CCal);
    TBIng->addSeparator();
    for (QAction* a : {DiHor, ADimA})
        if (a)
            TBIng->addAction(a);
    SigueRaton(EEdt);
}

template <class Vista> void TFMain::Registra(QAction* accion, Vista*& global)
{
    ventanas_.push_back({accion, [&global] { return static_cast<QWidget*>(global); }, [this, &global, accion] {
                             auto* v = new Vista(CreaDatosVistas());
                             global = v;
                             v->AlCerrar = [accion] { accion->setChecked(false); };
                             return static_cast<QWidget*>(v);
                         }});
}

// The windows the view actions open: the data views, whose globals they set, and the drawing
// window, which the program makes.
void TFMain::RegistraVentanas()
{
    Registra(ENod, FNod);
    Registra(EBar, FBar);
    Registra(EApo, FApo);
    Registra(EMat, FMat);
    Registra(ESec, FSec);
    Registra(ECaN, FCan);
    if (ECar)
        Registra(ECar, FCar);
    ventanas_.push_back({EGra, [this] { return Grafico(); }, [this] {
                             return CreaGrafico([this] { EGra->setChecked(false); });
                         }});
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
    // A button's hint goes with the mouse, also when the button was not told it left (a button
    // disabled meanwhile, a window system that reports only where the mouse arrived): the bar
    // shows the project again once the mouse is off the toolbar or over the windows.
    if ((watched == TBIng && event->type() == QEvent::Leave) || (watched == Areas && event->type() == QEvent::Enter))
        SBMain->clearMessage();
    if (event->type() == QEvent::MouseMove) {
        if (FEdt && watched == TBIng->widgetForAction(EEdt)) {
            Areas->setActiveSubWindow(FEdt);
            FEdt->RTexto->setFocus();
        }
        for (const Ventana& v : ventanas_)
            if (watched == TBIng->widgetForAction(v.accion))
                Enfoca(v.abierta());
        if (dimensionado_.Abierta)
            for (QAction* a : {DiHor, ADimA})
                if (a && watched == TBIng->widgetForAction(a))
                    Enfoca(dimensionado_.Abierta(a));
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFMain::Enfoca(QWidget* ventana)
{
    if (!ventana)
        return;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(ventana->parentWidget()))
        Areas->setActiveSubWindow(sub);
    ventana->setFocus();
}

const TFMain::Ventana* TFMain::VentanaDe(QAction* accion) const
{
    for (const Ventana& v : ventanas_)
        if (v.accion == accion)
            return &v;
    return nullptr;
}

QWidget* TFMain::VistaDe(QAction* accion) const
{
    const Ventana* v = VentanaDe(accion);
    return v ? v->abierta() : nullptr;
}

void TFMain::HabilitaVistas()
{
    vistas_ = true;
    std::vector<QAction*> acciones{ENod, EBar, EApo, EMat, ESec, ECaN, CvNodos, CvBarras, CvRest, CvMat, CvSec, CvCarN};
    if (ECar)
        acciones.insert(acciones.end(), {ECar, CvCarB});
    acciones.insert(acciones.end(), {EGra, CvGrafico, AcImprimir});
    for (QAction* a : acciones)
        a->setEnabled(true);
    for (const Ventana& v : ventanas_)
        if (v.accion->isEnabled())
            SigueRaton(v.accion);
}

void TFMain::ConectaDimensionado(EnlacesDimensionado enlaces)
{
    dimensionado_ = std::move(enlaces);
    // The design windows work on the project's tables.
    for (std::function<void()>* accion : {&dimensionado_.Hormigon, &dimensionado_.Acero, &dimensionado_.Perfiles,
             &dimensionado_.Bulones})
        if (*accion)
            *accion = [this, efecto = std::move(*accion)] {
                AseguraProyecto();
                efecto();
            };
    if (dimensionado_.SeccionesPerfiles)
        dimensionado_.SeccionesPerfiles = [this, efecto = std::move(dimensionado_.SeccionesPerfiles)](TFEdt& editor) {
            AseguraProyecto();
            efecto(editor);
        };
    const std::pair<QAction*, const std::function<void()>*> acciones[] = {{DiHor, &dimensionado_.Hormigon},
        {ADimA, &dimensionado_.Acero}, {AcPer, &dimensionado_.Perfiles}, {EdBul, &dimensionado_.Bulones}};
    for (const auto& [a, efecto] : acciones)
        if (a)
            a->setEnabled(static_cast<bool>(*efecto));
    for (QAction* a : {DiHor, ADimA})
        if (a && a->isEnabled())
            SigueRaton(a);
    // The editor's steel sections follow the link; an editor outliving the design windows (the
    // program ending) finds the link gone and does nothing.
    for (EntradaEditor& e : descripcion_.plantillas.entradas) {
        if (e.nombre != "AgSeccionesA")
            continue;
        e.efecto = nullptr;
        if (dimensionado_.SeccionesPerfiles)
            e.efecto = [this](TFEdt& editor) {
                if (dimensionado_.SeccionesPerfiles)
                    dimensionado_.SeccionesPerfiles(editor);
            };
    }
}

void TFMain::AbreVentana(QAction* accion)
{
    const Ventana* v = VentanaDe(accion);
    if (!v || !vistas_ || !HayCalculo())
        return;
    // The action shows whether its window is open, also when the project or the window could not
    // be opened.
    struct Marca {
        QAction* accion;
        const Ventana* v;
        ~Marca() { accion->setChecked(v->abierta() != nullptr); }
    } marca{accion, v};
    AseguraProyecto();
    if (shared::EstadoProyecto == 0)
        Corrige();
    if (v->abierta())
        return;
    QMdiSubWindow* sub = nullptr;
    {
        platform::HourglassCursor espera;
        QWidget* ventana = v->crea();
        if (!ventana)
            return;
        sub = Areas->addSubWindow(ventana);
        sub->setAttribute(Qt::WA_DeleteOnClose);
    }
    sub->show();
    platform::ShowNormallyInArea(*sub);
}

void TFMain::CierraVentana(QAction* accion)
{
    if (!accion)
        return;
    if (QWidget* ventana = VistaDe(accion)) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(ventana->parentWidget()))
            sub->close();
        else
            ventana->close();
    }
    accion->setChecked(VistaDe(accion) != nullptr);
}

void TFMain::AlternaVentana(QAction* accion)
{
    if (VistaDe(accion))
        CierraVentana(accion);
    else
        AbreVentana(accion);
}

void TFMain::AlFrente(QAction* accion)
{
    if (QWidget* ventana = VistaDe(accion))
        Enfoca(ventana);
    else
        AbreVentana(accion);
}

void TFMain::AbreNodos() { AbreVentana(ENod); }
void TFMain::CierraNodos() { CierraVentana(ENod); }
void TFMain::AbreBarras() { AbreVentana(EBar); }
void TFMain::CierraBarras() { CierraVentana(EBar); }
void TFMain::AbreRestricciones() { AbreVentana(EApo); }
void TFMain::CierraRestricciones() { CierraVentana(EApo); }
void TFMain::AbreCargasBarras() { AbreVentana(ECar); }
void TFMain::CierraCargasBarras() { CierraVentana(ECar); }
void TFMain::AbreMateriales() { AbreVentana(EMat); }
void TFMain::CierraMateriales() { CierraVentana(EMat); }
void TFMain::AbreSecciones() { AbreVentana(ESec); }
void TFMain::CierraSecciones() { CierraVentana(ESec); }
void TFMain::AbreCargasNodos() { AbreVentana(ECaN); }
void TFMain::CierraCargasNodos() { CierraVentana(ECaN); }
void TFMain::AbreGrafico() { AbreVentana(EGra); }
void TFMain::CierraGrafico() { CierraVentana(EGra); }

void TFMain::NodoElegido(int nodo)
{
    if (!FNod || !vistas_)
        return;
    if (auto* nod = dynamic_cast<tz::TTzCDataSet*>(&CreaDatosVistas()->Tabla(TablaVista::NOD)->DataSet()))
        nod->Go(nodo);
    FNod->FiltraResultados();
}

void TFMain::BarraElegida(int barra)
{
    if (FBar && vistas_) {
        // The bar view shows its current bar even when the table could not go to the picked one.
        try {
            if (auto* bar = dynamic_cast<tz::TTzCDataSet*>(&CreaDatosVistas()->Tabla(TablaVista::BAR)->DataSet()))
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
    platform::Guarded([this] { CambiaProyecto([this] { FormShow(); }); });
    TomaTeclado();
}

void TFMain::TomaTeclado()
{
    // Where no window manager makes a window active, no window is until the user clicks one, and
    // keys typed meanwhile, Alt+X among them, reach none: the program asks for the activation
    // itself, as a window manager gives it a window that opens.
    activateWindow();
    if (FEdt) {
        Areas->setActiveSubWindow(FEdt);
        FEdt->RTexto->setFocus(Qt::ActiveWindowFocusReason);
    }
}

void TFMain::FormShow()
{
    Cerrando = 0;
    ActualizaVersion();
    CreaCalculo();
    Ocupado.Suelta();
    AbreProyectoOAvisa();
    AbreTexto();
    MuestraEstado();
    setWindowTitle(platform::toQString(descripcion_.caption));
    if (AlMostrarse)
        AlMostrarse();
}

void TFMain::closeEvent(QCloseEvent* event)
{
    platform::Guarded([&] { FormClose(event); });
}

void TFMain::FormClose(QCloseEvent* event)
{
    event->ignore();
    if (!HayCalculo()) {
        event->accept();
        return;
    }
    if (cambiandoProyecto_) {
        cierrePendiente_ = true;
        return;
    }
    TomaOcupado toma(Ocupado);
    if (!toma.Tomado())
        return;
    {
        const QScopedValueRollback<bool> saliendo(saliendo_, true);
        CierraVentanas();
    }
    if (FEdt)
        return;
    GuardaIni();
    shared::EstadoProyecto = CierraProyectoDatos(shared::EstadoProyecto);
    LiberaCalculo();
    event->accept();
}

void TFMain::AbreProyecto()
{
    TomaOcupado toma(Ocupado);
    try {
        // A project that could not be opened is uncalculated.
        shared::EstadoProyecto = 0;
        shared::EstadoProyecto = AbreProyectoDatos();
    } catch (const std::exception& e) {
        // The data module has let go of what the opening took; a failure that is no ordinary fault
        // of the disk or of a file goes on as it is.
        const std::string porque = platform::UserTextOf(e);
        if (porque.empty())
            throw;
        throw ProyectoNoAbierto(porque + " El proyecto " + platform::displayPath(ArchivoTextoProyecto())
                                + " no se abri\xF3: se muestra su texto, y se abrir\xE1 al corregirlo o calcularlo.");
    }
    // The settings name the project open now: a program started meanwhile without a project opens
    // this one (only for reading while this program holds it), never a new one of its own.
    GuardaIni();
}

void TFMain::AbreProyectoOAvisa()
{
    try {
        AbreProyecto();
    } catch (const ProyectoNoAbierto& e) {
        platform::messageBoxService().show(e.UserText(), "", platform::MbOk | platform::MbIconWarning);
    }
}

void TFMain::AseguraProyecto()
{
    if (!HayCalculo() || !ProyectoSinAbrir())
        return;
    AbreProyecto();
    MuestraEstado();
}

void TFMain::CierraProyecto()
{
    TomaOcupado toma(Ocupado);
    shared::EstadoProyecto = CierraProyectoDatos(shared::EstadoProyecto);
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
    muestraEstado({});
}

void TFMain::MuestraResultados()
{
    // The results of the run are all in their tables: the views show them while the disk confirms
    // the tables, rather than once it has.
    if (pausa_ && shared::EstadoProyecto >= EstadoCalculado)
        muestraEstado([this] { MuestraVistasCalculadas(); });
    else
        muestraEstado({});
}

void TFMain::muestraEstado(const std::function<void()>& mientrasSincroniza)
{
    // Stored first: a calculated state that cannot be stored drops, and the panel says so.
    shared::EstadoProyecto = GuardaEstadoDatos(shared::EstadoProyecto, mientrasSincroniza);
    SBMain->clearMessage();
    Paneles[0]->setText(platform::toQString(NombreProyecto));
    Paneles[1]->setText(platform::toQString(TextoEstadoProyecto(shared::EstadoProyecto)));
    QString cuenta;
    if (shared::EstadoProyecto > 0 && HayCalculo()) {
        const CuentasModelo c = Cuentas();
        cuenta = QStringLiteral("%1 Nodos   %2 Barras").arg(c.nodos).arg(c.barras);
    }
    Paneles[2]->setText(cuenta);
    if (shared::EstadoProyecto < EstadoCalculado && descripcion_.vistasSoloCalculado && HayVistaDeDatos()) {
        const uint8_t antes = Cerrando;
        Cerrando = 1;
        CierraVistasDeDatos();
        Cerrando = antes;
    }
    // The design windows show the results of one design of one model: below the dimensioned
    // states neither holds any more.
    if (shared::EstadoProyecto < 20 && dimensionado_.Cierra)
        dimensionado_.Cierra();
    // Stored last: a state that cannot be stored is still the one shown. A state the disk already
    // holds is not written again.
    shared::EstadoProyecto = GuardaEstadoDatos(shared::EstadoProyecto);
}

void TFMain::EditorCerrado()
{
    EEdt->setChecked(false);
}

void TFMain::MuestraEstadoTrasFalla()
{
    if (HayCalculo())
        platform::Guarded([this] { MuestraEstado(); });
}

void TFMain::Corrige()
{
    if (!FEdt)
        AbreTexto();
    platform::processMessages();
    if (!FEdt)
        return;
    Areas->setActiveSubWindow(FEdt);
    // Focus already in the editor stays where it is: set on the editor's frame, it would only
    // pass through the frame and back to the same place, and have the editor painted whole again.
    const QWidget* foco = QApplication::focusWidget();
    if (foco != FEdt && !FEdt->isAncestorOf(foco))
        FEdt->setFocus();
    FEdt->Compila(enCalculo_);
}

bool TFMain::HayVistaDeDatos() const
{
    for (QAction* vista : {EBar, ENod, EApo, ECar, EMat, ESec, ECaN})
        if (vista && VistaDe(vista))
            return true;
    return false;
}

void TFMain::CierraVistasDeDatos()
{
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
}

void TFMain::CierraVentanas()
{
    Cerrando = 1;
    if (dimensionado_.Cierra)
        dimensionado_.Cierra();
    CierraGrafico();
    platform::processMessages();
    CierraVistasDeDatos();
    CierraTexto();
    platform::processMessages();
    Cerrando = 0;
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
    platform::IniFile ini(ArchivoIni());
    // A key that holds its value already is not written again.
    const std::pair<const char*, const std::string*> claves[] = {{"Nombre", &NombreProyecto}, {"Directorio", &DirProyecto}};
    for (const auto& [clave, valor] : claves)
        if (ini.ReadString("Proyecto", clave, "?") != *valor)
            ini.WriteString("Proyecto", clave, *valor);
}

void TFMain::AcNuevoExecute()
{
    if (Ocupado.Activo())
        return;
    CierraVentanas();
    platform::FileDialogRequest pide;
    pide.title = "Crear Proyecto";
    pide.filter = FiltroGuardar();
    pide.defaultExt = Extension();
    pide.initialDir = CarpetaDeProyectos();
    pide.confirmOverwrite = true;
    if (!FEdt) {
        if (const auto ruta = platform::fileDialogService().save(pide)) {
            CierraProyecto();
            TomaProyectoElegido(*ruta);
            std::string error;
            if (!ExisteArchivo(ArchivoTextoProyecto()) && !CreaTextoProyecto(&error))
                Mensaje(error);
            MuestraModal<TFGen>(this, descripcion_.generador);
            AbreProyectoOAvisa();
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
    pide.title = descripcion_.textos.Sigla;
    pide.filter = FiltroGuardar() + "|" + descripcion_.versionAnterior + " (*.TXT)|*.TXT";
    pide.filterIndex = 1;
    pide.initialDir = CarpetaDeProyectos();
    if (!FEdt) {
        if (const auto ruta = platform::fileDialogService().open(pide)) {
            CierraProyecto();
            const bool anterior = EsTextoAnterior(*ruta);
            TomaProyectoElegido(*ruta);
            std::string error;
            if (!ExisteArchivo(ArchivoTextoProyecto()) && !CreaTextoProyecto(&error))
                Mensaje(error);
            if (anterior)
                MuestraModal<TFVie>(this, descripcion_.convertidor);
            AbreProyectoOAvisa();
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
    pide.filter = FiltroGuardar();
    pide.defaultExt = Extension();
    pide.initialDir = CarpetaDeProyectos();
    pide.confirmOverwrite = true;
    if (const auto ruta = platform::fileDialogService().save(pide)) {
        CierraVentanas();
        if (FEdt) {
            MuestraEstado();
            return;
        }
        CierraProyecto();
        const std::string anterior = ArchivoTextoProyecto();
        const std::string dir = DirProyecto;
        const std::string nombre = NombreProyecto;
        TomaProyectoElegido(*ruta);
        std::string error;
        if (!CopiaTexto(anterior, ArchivoTextoProyecto(), &error)) {
            Mensaje(error);
            DirProyecto = dir;
            NombreProyecto = nombre;
            AbreProyectoOAvisa();
        } else {
            AbreProyectoOAvisa();
            shared::EstadoProyecto = 0;
        }
        AbreTexto();
    }
    MuestraEstado();
}

void TFMain::BloqueaTexto(bool bloquea)
{
    if (FEdt)
        FEdt->RTexto->setReadOnly(bloquea || ProyectoSoloLectura());
    for (QAction* a : {AcNuevo, AcAbrir, AcGuardar, CCal})
        a->setEnabled(!bloquea);
}

void TFMain::CCalExecute()
{
    if (Ocupado.Activo() || !HayCalculo())
        return;
    AseguraProyecto();
    struct Fin {
        TFMain& w;
        ~Fin()
        {
            w.CierraProgreso();
            w.pausa_.reset();
            w.enCalculo_ = false;
            w.BloqueaTexto(false);
        }
    } fin{*this};
    enCalculo_ = true;
    vistasCalculadas_ = false;
    BloqueaTexto(true);
    pausa_ = std::make_unique<PausaVistas>(*this, *Areas, FEdt);
    EjecutaCalculo(*CalculoDeLaCorrida(), *this, CajaProgreso(), Ocupado);
    if (!vistasCalculadas_)
        RefrescaVistas();
}

void TFMain::MuestraVistasCalculadas()
{
    vistasCalculadas_ = true;
    platform::Guarded([this] {
        // The run emptied and refilled the tables the open views show, which drops their result
        // filters: filtered again while still paused, their grids read only the rows they show.
        RefrescaVistas();
        pausa_.reset();
        // Painted now; what the user does meanwhile waits for the run to end. The first pass runs
        // the grids' delayed layouts, which ask for their geometry again: the second lays them out
        // and paints them, which would otherwise wait for the run's end.
        for (int pasada = 0; pasada < 2; ++pasada)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
}

void TFMain::AcImprimirExecute()
{
    if (!vistas_ || !HayCalculo())
        return;
    AseguraProyecto();
    if (shared::EstadoProyecto == 0)
        Corrige();
    Imprime();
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
    const std::string archivo = DirPrograma + descripcion_.textos.Sigla + "HELP.HLP";
    if (!platform::helpService().show(archivo, 0))
        Mensaje("La ayuda no est\xE1 instalada: no se encuentra el archivo " + platform::displayPath(archivo));
}

void TFMain::AcVanExecute()
{
    MuestraModal<TFVAni>(this);
}

void TFMain::AcKTxExecute()
{
    MuestraModal<TFAcer>(this, descripcion_.textos);
}

int TFMain::EstadoProyecto() const
{
    return shared::EstadoProyecto;
}

void TFMain::FijaEstadoProyecto(int estado)
{
    shared::EstadoProyecto = estado;
}

void TFMain::Mensaje(const std::string& texto)
{
    // The user reads it over the windows as the run has left them, without the box the run's
    // check may have left up.
    if (enCalculo_)
        CierraProgreso();
    pausa_.reset();
    platform::messageBoxService().show(texto, "", platform::MbOk);
}

platform::ProgressBox& TFMain::CajaProgreso() const
{
    return progreso_ ? *progreso_ : platform::progressBox();
}

void TFMain::CierraProgreso()
{
    CajaProgreso().Cierra();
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

} // namespace shared
