/*
 * Runs the concrete dimensioning window: a grid of bars, a drawing of the section, and a panel
 * that shows the current bar either at stations along its length or at three editable positions.
 * The data module's change event leads to MuestraSecciones, which loads the bar's section and
 * designs it again for the page in view. The designs share one section object, Seccion(), so the
 * results of one must be read before the next runs. Code that writes the table raises Ocupado
 * meanwhile, which keeps that event from refreshing the window halfway through a write.
 */
#include "design/ui/dimh_ventana.h"

#include "design/ui/acero_ui.h"
#include "design/ui/caja_pintura.h"
#include "design/ui/delegado_falla.h"
#include "design/ui/dimg.h"
#include "design/ui/dims.h"
#include "design/ui/pvc.h"
#include "platform/ui/data_navigator.h"
#include "platform/core/field.h"
#include "platform/ui/qt_services.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/window_place.h"
#include "structure/util/formatting.h"
#include "structure/util/project_context.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace shared {

namespace {

QString q(const std::string& s) { return platform::toQString(s); }

const std::string kDiametro = "\xF8";
const char* const kCaption = "Dimensionamiento en Hormig\xF3n";

// Sets a flag for the length of a scope, however it ends.
class Bandera {
public:
    explicit Bandera(uint8_t& b) : b_(b) { b_ = 1; }
    // Ends at 0, not at the value found on entry, so two guards on the same flag must not be
    // nested: the inner one would lower it while the outer still needs it.
    ~Bandera() { b_ = 0; }
    Bandera(const Bandera&) = delete;
    Bandera& operator=(const Bandera&) = delete;

private:
    uint8_t& b_;
};

QPushButton* Boton(QWidget* padre, const char* texto, const char* ayuda, const std::function<void()>& accion)
{
    QPushButton* b = shared::BotonProtegido(padre, texto, accion);
    b->setToolTip(q(ayuda));
    return b;
}

// What a cell keeps on either side of its text.
constexpr int kMargenCelda = 8;

// A column's width before it shows any value: the titles' narrower than the stations'.
int AnchoInicial(int columna) { return columna == 0 ? 52 : 58; }

// Column 0 holds the row titles and the rest the stations, so a station's number is also its
// column index. The title cells are enabled but cannot be selected, and no cell can be edited by
// hand.
QTableWidget* Grilla(QWidget* padre, int filas, std::initializer_list<std::pair<int, const char*>> titulos)
{
    auto* g = new QTableWidget(filas, 12, padre);
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionMode(QAbstractItemView::ContiguousSelection);
    for (int f = 0; f < filas; ++f)
        g->setRowHeight(f, 20);
    for (int c = 0; c < 12; ++c)
        g->setColumnWidth(c, AnchoInicial(c));
    for (const auto& [fila, texto] : titulos) {
        auto* item = new QTableWidgetItem(q(texto));
        item->setFlags(Qt::ItemIsEnabled);
        g->setItem(fila, 0, item);
    }
    new platform::WholeColumns(*g);
    return g;
}

// A cell right-aligned; the steel-area row in bold; "N.V." in bold maroon on yellow.
void Celda(QTableWidget* g, int fila, int columna, const std::string& texto, bool area = false)
{
    auto* item = new QTableWidgetItem(q(texto));
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const bool falla = texto == "N.V.";
    if (area || falla) {
        QFont f = g->font();
        f.setBold(true);
        item->setFont(f);
    }
    if (falla) {
        item->setForeground(QColor(128, 0, 0));
        item->setBackground(QColor(255, 255, 0));
    }
    // The table takes the item over and deletes the one it replaces. Refilling with fresh items
    // means that bold type or a yellow ground from the previous bar does not linger.
    g->setItem(fila, columna, item);
}

QLabel* Rotulo(QWidget* padre, const char* nombre, const char* estilo = "")
{
    auto* l = new QLabel(padre);
    l->setObjectName(nombre);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(28);
    l->setStyleSheet(estilo);
    return l;
}

QLineEdit* Edicion(QWidget* padre, int ancho, const char* estilo = "")
{
    auto* e = new QLineEdit(padre);
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(ancho);
    e->setStyleSheet(estilo);
    return e;
}

const char* const kNegro = "color: #000000;";
const char* const kRojo = "color: #ff0000;";
const char* const kAzul = "color: #000080;";

// The style goes in along with the text because the labels are reused from bar to bar: one that
// showed a red "NV" has to come back in black.
void Pinta(QLabel* l, const std::string& texto, const char* estilo)
{
    l->setText(q(texto));
    l->setStyleSheet(estilo);
}

} // namespace

// Dimensiona must be bound before diseno is moved from. Members are initialised in the order of
// their declaration, so it has to be declared ahead of diseno_. The move hands over ownership
// without moving the object, and the reference stays good.
TFDimH::TFDimH(const DatosHormigon& datos, std::unique_ptr<TDimensionadoHormigon> diseno, QWidget* parent)
    : QWidget(parent), Dimensiona(*diseno), datos_(datos), diseno_(std::move(diseno))
{
    setWindowTitle(q(kCaption));
    // Qt deletes the window once its close is accepted, so it must be created with new and
    // pointers to it end there.
    setAttribute(Qt::WA_DeleteOnClose);

    DBGDimH = new platform::TDBGridQMX(this);
    DBGDimH->Archivo = "DIMH.PAR";
    DBGDimH->Carpeta = DirPrograma;
    DBGDimH->SetDataSet(&dimh());
    // A bar that is not verified shows its number and verdict in bold red on yellow.
    DBGDimH->setItemDelegate(new shared::DelegadoFalla(*DBGDimH, DBGDimH->itemDelegate(), {{"desc", Qt::AlignRight}, {"veri", Qt::AlignRight}},
                                               [](platform::TDataSet& d) {
                                                   return d.FieldByName("veri").AsInteger() < 1;
                                               }));
    DBGDimH->installEventFilter(this);

    PBSec = new TPaintBox(this);
    PBSec->setMinimumWidth(60);
    PBSec->OnPaint = [this](platform::TCanvas& c, int w, int h) { shared::DibujaSeccion(c, w, h, Dibujo()); };

    SGSup = Grilla(this, 6, {{1, "M [tm]"}, {2, "N [t]"}, {3, "cm2"}, {4, "\xF8"}, {5, "+"}});
    SgInf = Grilla(this, 5, {{0, "M [tm]"}, {1, "N [t]"}, {2, "cm2"}, {3, "\xF8"}, {4, "+"}});
    SGq = Grilla(this, 4, {{0, "Q [t]"}, {1, "cm2/m"}, {2, "\xF8"}, {3, "c/"}});
    for (QTableWidget* g : {SGSup, SgInf, SGq}) {
        g->installEventFilter(this);
        // A click in one grid selects the same station in all three; despite its name,
        // SGSupDblClick serves the single click.
        connect(g, &QTableWidget::cellClicked, this,
                [this](int, int c) { platform::Guarded([this, c] { SGSupDblClick(c); }); });
    }
    // The first click of a double click has already sent cellClicked, so the station is current in
    // the three grids when its detail opens.
    connect(SGSup, &QTableWidget::cellDoubleClicked, this, [this] { platform::Guarded([this] { BSecSClick(); }); });
    connect(SgInf, &QTableWidget::cellDoubleClicked, this, [this] { platform::Guarded([this] { BSecIClick(); }); });
    connect(SGq, &QTableWidget::cellDoubleClicked, this, [this] { platform::Guarded([this] { SGqDblClick(); }); });
    auto* once = new QWidget(this);
    auto* vOnce = new QVBoxLayout(once);
    vOnce->setContentsMargins(0, 0, 0, 0);
    for (QTableWidget* g : {SGSup, SgInf, SGq}) {
        // Follows the 20-pixel rows set in Grilla: the six rows of SGSup give 124 pixels. The two
        // numbers must change together.
        g->setFixedHeight(g->rowCount() * 20 + 4);
        vOnce->addWidget(g);
    }
    vOnce->addStretch(1);

    // Page "3": the bar's number, description and class, and its three positions.
    auto* tres = new QWidget(this);
    DBEdit2 = Edicion(tres, 60);
    DBEdit2->setReadOnly(true);
    DBEdit1 = new QLineEdit(tres);
    DBEdit1->installEventFilter(this);
    // ediciones_ ties an edit to its field. muestraEdiciones, guardaEdicion and the vertical arrow
    // keys all work from it, so an edit missing here would be neither filled nor saved by them.
    ediciones_.emplace_back(DBEdit1, "nomb");
    // editingFinished comes on Enter as well as on leaving, so the same text can arrive twice;
    // guardaEdicion ignores a text equal to the field's.
    connect(DBEdit1, &QLineEdit::editingFinished, this, [this] { platform::Guarded([this] { guardaEdicion(DBEdit1); }); });
    CBViga = new QCheckBox(q("&Viga"), tres);
    CBColumna = new QCheckBox(q("&Columna"), tres);
    // clicked, unlike toggled, is not emitted by setChecked, so ticking the boxes from the record
    // does not start a new design.
    connect(CBViga, &QCheckBox::clicked, this, [this] { platform::Guarded([this] { CBVigaClick(); }); });
    connect(CBColumna, &QCheckBox::clicked, this, [this] { platform::Guarded([this] { CBColumnaClick(); }); });
    auto* panel5 = new QHBoxLayout;
    panel5->addWidget(new QLabel(q("Barra"), tres));
    panel5->addWidget(DBEdit2);
    panel5->addWidget(new QLabel(q("D&esc"), tres));
    panel5->addWidget(DBEdit1, 1);
    panel5->addWidget(CBViga);
    panel5->addWidget(CBColumna);

    struct Nombres {
        // The suffix that completes the field names of a position: "m" with "i" gives the field
        // "mi", "n1" with "t" gives "n1t".
        const char* x;
        const char* boton;
        std::array<const char*, 11> rotulos; // n1, d1, n2, d2, area, guardada, ramas, diametro, separacion, fq, guardado
    };
    const Nombres nombres[] = {
        {"i", "Nodo &I",
         {"Label44", "Label45", "Label47", "Label46", "Label48", "Label49", "Label50", "Label51", "Label52", "Label56",
          "Label57"}},
        {"t", "&Tramo",
         {"Label9", "Label58", "Label59", "Label60", "Label61", "Label62", "Label66", "Label67", "Label65", "Label63",
          "Label64"}},
        {"j", "Nodo &J",
         {"Label24", "Label68", "Label69", "Label70", "Label71", "Label72", "Label76", "Label77", "Label75", "Label73",
          "Label74"}},
    };
    auto* posiciones = new QHBoxLayout;
    // k is the position's number throughout the window: 0 for node I, 1 for the span, 2 for node
    // J. The buttons and the focus handler pass it on to find the suffix again.
    for (int k = 0; k < 3; ++k) {
        const Nombres& n = nombres[k];
        Posicion& p = Posiciones[static_cast<std::size_t>(k)];
        p.x = n.x;
        p.panel = new QWidget(tres);
        p.panel->setObjectName(k == 0 ? "PNodoI" : k == 1 ? "PTramo" : "PNodoJ");
        QWidget* w = p.panel;
        p.boton = Boton(w, n.boton, "", [this, k] { BtPosicionClick(k); });
        p.M = Edicion(w, 70);
        p.N = Edicion(w, 70);
        p.Q = Edicion(w, 70);
        p.n1 = Rotulo(w, n.rotulos[0]);
        p.d1 = Rotulo(w, n.rotulos[1]);
        p.n2 = Rotulo(w, n.rotulos[2]);
        p.d2 = Rotulo(w, n.rotulos[3]);
        p.area = Rotulo(w, n.rotulos[4], "font-weight: bold;");
        p.areaGuardada = Rotulo(w, n.rotulos[5], kAzul);
        p.ramas = Rotulo(w, n.rotulos[6]);
        p.diametro = Rotulo(w, n.rotulos[7]);
        p.separacion = Rotulo(w, n.rotulos[8]);
        p.fq = Rotulo(w, n.rotulos[9], "font-weight: bold;");
        p.fqGuardado = Rotulo(w, n.rotulos[10], kAzul);
        p.N1 = Edicion(w, 32, kAzul);
        p.D1 = Edicion(w, 32, kAzul);
        p.N2 = Edicion(w, 32, kAzul);
        p.D2 = Edicion(w, 32, kAzul);
        p.NQ = Edicion(w, 32, kAzul);
        p.DQ = Edicion(w, 32, kAzul);
        p.CQ = Edicion(w, 44, kAzul);
        // The forces feed the design: once a change is saved, DBEditIExit designs the three
        // positions again.
        for (const std::pair<QLineEdit*, const char*>& par : {std::pair{p.M, "m"}, std::pair{p.N, "n"}, std::pair{p.Q, "q"}}) {
            QLineEdit* e = par.first;
            ediciones_.emplace_back(e, par.second + p.x);
            connect(e, &QLineEdit::editingFinished, this, [this, e] {
                platform::Guarded([this, e] {
                    guardaEdicion(e);
                    DBEditIExit();
                });
            });
        }
        // These edits hold the bars stored in the record. Saving one just brings the stored areas
        // up to date through DBEditFiExit; no design is run.
        for (const std::pair<QLineEdit*, const char*>& par :
             {std::pair{p.N1, "n1"}, std::pair{p.D1, "d1"}, std::pair{p.N2, "n2"}, std::pair{p.D2, "d2"},
              std::pair{p.NQ, "nq"}, std::pair{p.DQ, "dq"}, std::pair{p.CQ, "cq"}}) {
            QLineEdit* e = par.first;
            ediciones_.emplace_back(e, par.second + p.x);
            connect(e, &QLineEdit::editingFinished, this, [this, e] {
                platform::Guarded([this, e] {
                    guardaEdicion(e);
                    DBEditFiExit();
                });
            });
        }
        // The filter gives these edits two things: entering one redraws the section for its
        // position, and the up and down arrows move to the neighbouring bar.
        for (QLineEdit* e : {p.M, p.N, p.Q, p.N1, p.D1, p.N2, p.D2, p.NQ, p.DQ, p.CQ})
            e->installEventFilter(this);

        auto* g = new QGridLayout(w);
        g->addWidget(p.boton, 0, 0, 1, 8);
        int fila = 1;
        for (auto [e, rotulo, unidad] : {std::tuple{p.M, "M", "tm"}, std::tuple{p.N, "N", "t"},
                                         std::tuple{p.Q, "Q", "t"}}) {
            g->addWidget(new QLabel(q(rotulo), w), fila, 0);
            g->addWidget(e, fila, 1, 1, 4);
            g->addWidget(new QLabel(q(unidad), w), fila, 5);
            ++fila;
        }
        // Lays out one row and advances fila, which it holds by reference, so the order of the
        // calls is the order of the rows. Without d, columns 5 and 6 stay empty and the total
        // still falls in column 7, in line with the other rows.
        const auto fila4 = [&](QWidget* a, QWidget* b, QWidget* c, QWidget* d, QWidget* total, const char* unidad,
                               const char* s1, const char* s2) {
            g->addWidget(a, fila, 0);
            g->addWidget(new QLabel(q(kDiametro), w), fila, 1);
            g->addWidget(b, fila, 2);
            g->addWidget(new QLabel(q(s1), w), fila, 3);
            g->addWidget(c, fila, 4);
            if (d) {
                g->addWidget(new QLabel(q(s2), w), fila, 5);
                g->addWidget(d, fila, 6);
            }
            g->addWidget(total, fila, 7);
            g->addWidget(new QLabel(q(unidad), w), fila, 8);
            ++fila;
        };
        fila4(p.n1, p.d1, p.n2, p.d2, p.area, "cm2", "+", kDiametro.c_str());
        fila4(p.N1, p.D1, p.N2, p.D2, p.areaGuardada, "cm2", "+", kDiametro.c_str());
        fila4(p.ramas, p.diametro, p.separacion, nullptr, p.fq, "cm2/m", "c/", "");
        fila4(p.NQ, p.DQ, p.CQ, nullptr, p.fqGuardado, "cm2/m", "c/", "");
        posiciones->addWidget(w);
    }
    PNodoI = Posiciones[0].panel;
    PTramo = Posiciones[1].panel;
    PNodoJ = Posiciones[2].panel;
    DBCheckBox1 = new QCheckBox(q("Fijar la Armadura de la Barra"), PTramo);
    // Row 8 is the first free one: the button takes row 0, the forces rows 1 to 3 and the four
    // calls of fila4 rows 4 to 7.
    static_cast<QGridLayout*>(PTramo->layout())->addWidget(DBCheckBox1, 8, 0, 1, 9);
    connect(DBCheckBox1, &QCheckBox::clicked, this, [this](bool fija) {
        platform::Guarded([this, fija] {
            // A value equal to the stored one writes nothing. Clearing the mark lets
            // MuestraTresSecciones put the designed bars in the record again the next time it
            // runs.
            if (!hayRegistro() || dimh().FieldByName("modi").AsBoolean() == fija)
                return;
            Bandera ocupado(Dimensiona.Ocupado);
            shared::EnActual(tabla(), [fija](shared::Fila& f) { f.Pon("modi", fija); });
        });
    });
    for (const auto& [e, campo] : ediciones_)
        e->setProperty(platform::kDataFieldProperty, QString::fromStdString(campo));
    DBEdit2->setProperty(platform::kDataFieldProperty, QStringLiteral("desc"));
    auto* vTres = new QVBoxLayout(tres);
    vTres->addLayout(panel5);
    vTres->addLayout(posiciones);
    vTres->addStretch(1);

    Nb11o3 = new QStackedWidget(this);
    Nb11o3->addWidget(once);
    Nb11o3->addWidget(tres);

    BtDim = Boton(this, "&Dimensiones", "Modifica dimensiones de la Barra", [this] { BtDimClick(); });
    DBNavigator1 = new platform::TNavegador(this);
    DBNavigator1->DataSet = &dimh();
    DBNavigator1->BPrimero->setToolTip(q("Primera Barra"));
    DBNavigator1->BAnterior->setToolTip(q("Anterior"));
    DBNavigator1->BSiguiente->setToolTip(q("Siguiente"));
    DBNavigator1->BUltimo->setToolTip(q("Ultima Barra"));
    BSecS = Boton(this, "&S", "Detalle de la Secci\xF3n Superior", [this] { BSecSClick(); });
    BSecI = Boton(this, "&I", "Detalle de la Secci\xF3n Inferior", [this] { BSecIClick(); });
    CB11 = new QCheckBox(q("&11"), this);
    CB11->setToolTip(q("Ver 11 Secciones"));
    CB3 = new QCheckBox(q("&3"), this);
    CB3->setToolTip(q("Ver/Editar 3 Secciones"));
    connect(CB11, &QCheckBox::clicked, this, [this] { platform::Guarded([this] { CB11Click(); }); });
    connect(CB3, &QCheckBox::clicked, this, [this] { platform::Guarded([this] { CB3Click(); }); });
    BtPlanilla = Boton(this, "Imprimir &Planillas", "", [this] { BtPlanillaClick(); });

    auto* filaBotones = new QWidget(this);
    auto* botones = new QHBoxLayout(filaBotones);
    botones->setContentsMargins(0, 0, 0, 0);
    botones->addWidget(BtDim);
    botones->addWidget(DBNavigator1);
    botones->addWidget(BSecS);
    botones->addWidget(BSecI);
    botones->addWidget(CB11);
    botones->addWidget(CB3);
    botones->addStretch(1);
    botones->addWidget(BtPlanilla);
    auto* derecha = new QWidget(this);
    auto* vd = new QVBoxLayout(derecha);
    vd->setContentsMargins(0, 0, 0, 0);
    auto* division = new QSplitter(Qt::Vertical, derecha);
    division->addWidget(DBGDimH);
    division->addWidget(Nb11o3);
    division->setStretchFactor(0, 1);
    vd->addWidget(division, 1);
    // A window narrower than the row of buttons scrolls it sideways; the buttons keep their captions.
    vd->addWidget(platform::ScrollingStrip(filaBotones, derecha));
    auto* lados = new QSplitter(Qt::Horizontal, this);
    lados->addWidget(PBSec);
    lados->addWidget(derecha);
    lados->setSizes({180, 820});
    // A wider window widens the grids, whose columns need the room; the section keeps its width.
    lados->setStretchFactor(0, 0);
    lados->setStretchFactor(1, 1);
    auto* v = new QVBoxLayout(this);
    v->addWidget(lados);
    resize(1000, 600);

    // The dialogs are reached through these hooks, called from detalle, BtDimClick and
    // BtPlanillaClick, so a replacement can answer in their place without opening a modal window.
    MuestraDetalle = [] {
        if (FDimS)
            FDimS->exec();
    };
    PideDimensiones = [] { return FDimG && FDimG->exec() == QDialog::Accepted; };
    MuestraPlanillas = [](shared::TFPvc& planillas) { planillas.exec(); };
    // The window follows the table while it is open, visible and not writing. cerrado_ is needed
    // because the object lives on for a while between FormClose and its deletion.
    datos_.DsDimHDataChange = [this] {
        if (!cerrado_ && esActiva() && !Dimensiona.Ocupado)
            MuestraSecciones();
    };
}

TFDimH::~TFDimH()
{
    // The event's lambda holds this, so it must go before the window does. The grid and navigator
    // let go of the dataset here, while they still exist: the QWidget destructor deletes the
    // children after this body.
    datos_.DsDimHDataChange = nullptr;
    DBGDimH->SetDataSet(nullptr);
    DBNavigator1->DataSet = nullptr;
}

TablaTrabajo& TFDimH::tabla() { return datos_.tablas.dimh; }

platform::TDataSet& TFDimH::dimh() { return tabla().DataSet(); }

bool TFDimH::hayRegistro() { return dimh().Active() && !dimh().IsEmpty(); }

bool TFDimH::esActiva() const { return isVisible(); }

// Designs the section of f for one set of M, N and Q and leaves the results in Seccion(), where
// the next call overwrites them. CargaSeccion comes first because the design works on that same
// section. The callers here read the outcome from its fields rather than from the returned flag.
bool TFDimH::disena(const shared::Fila& f, double M, double N, double Q)
{
    Dimensiona.CargaSeccion(f);
    return shared::DisenaSeccion(Seccion(), f.Txt("tipo"), M, N, Q, shared::Estribos::Siempre);
}

void TFDimH::DimensionaTodas()
{
    Dimensiona.DimensionaTodas(tabla());
}

void TFDimH::CargaTodas()
{
    Dimensiona.CargaTodas(tabla());
}

void TFDimH::IniciaVista()
{
    Dimensiona.Ocupado = 0;
    // At 0 these flags make cambiaVista and cambiaTipo return at once, so the boxes can be set
    // below without switching page or redesigning the bar; at 1 they let the user's clicks
    // through.
    GuardaVista = GuardaTipo = 0;
    Nb11o3->setCurrentIndex(0);
    CB11->setChecked(true);
    CB3->setChecked(false);
    GuardaVista = GuardaTipo = 1;
    DBGDimH->CargaFormato();
    dimh().First();
    DBGDimH->setFocus();
    SGSup->setFocus();
    // The window opens on station 2, a tenth of the way along the bar.
    SGSupDblClick(2);
    BSecS->setVisible(true);
    BSecI->setVisible(true);
    setWindowTitle(q(std::string(kCaption) + (Dimensiona.Sismica ? " (Zona S\xEDsmica)" : "")));
    MuestraSecciones();
}

// Brings the panel in line with the current record. The page in view decides the work: the
// stations page designs the whole length, the other one the three positions. A call made while
// Ocupado is set is dropped, not deferred, so code that writes must call again once the flag is
// down.
void TFDimH::MuestraSecciones()
{
    if (shared::Cerrando || Dimensiona.Ocupado || !hayRegistro())
        return;
    const shared::Fila f = tabla().Actual();
    Dimensiona.CargaSeccion(f);
    muestraEdiciones();
    if (Nb11o3->currentIndex() == 0) {
        muestraOnce(f);
        DibujaSeccion();
        return;
    }
    GuardaTipo = 0;
    CBViga->setChecked(f.Txt("vico") == "V");
    // Whatever vico holds other than "V" counts as a column.
    CBColumna->setChecked(!CBViga->isChecked());
    GuardaTipo = 1;
    // A column is shown by its span position alone; a beam has its two ends as well.
    PNodoI->setVisible(CBViga->isChecked());
    PNodoJ->setVisible(CBViga->isChecked());
    // MuestraTresSecciones may write the designed bars to the record, so it must not run in the
    // middle of an edit of that record.
    if (dimh().State() == platform::TDataSetState::dsBrowse) {
        MuestraTresSecciones();
        // Read again, since the call above may have changed the record. The span's forces then
        // serve the drawing until an edit of another position takes the focus.
        const shared::Fila g = tabla().Actual();
        EsfuerzoPanel = {g.Num("mt"), g.Num("nt"), g.Num("qt")};
        DibujaSeccion();
    }
}

void TFDimH::muestraOnce(const shared::Fila& f)
{
    const int barra = f.Ent("barr");
    // A face takes five rows from fila on: M, N, steel area, first group of bars and second group.
    // When the face fails, "N.V." stands in place of the first group and the last row stays blank,
    // as it does when there is no second group.
    const auto cara = [](QTableWidget* g, int fila, int c, const shared::CaraEstacion& e) {
        Celda(g, fila, c, shared::FormatoDosDecimales(e.M));
        Celda(g, fila + 1, c, shared::FormatoDosDecimales(e.N));
        Celda(g, fila + 2, c, shared::FormatoDosDecimales(e.F), true);
        Celda(g, fila + 3, c, e.Verifica ? shared::TextoBarras(e.N1, e.D1) : "N.V.");
        Celda(g, fila + 4, c, e.Verifica && e.N2 > 0 ? shared::TextoBarras(e.N2, e.D2) : "");
    };
    for (int c = 1; c <= shared::EstacionesBarra; ++c) {
        // The first station is at 0 and each next one a tenth of the length further: with long 5,
        // column 4 stands at 5 * 3 / 10 = 1.5 m.
        Celda(SGSup, 0, c, shared::FormatoDosDecimales(f.Num("long") * (c - 1) / 10) + "m.");
        const shared::DisenoEstacion d =
            shared::DisenaEstacion(Seccion(), f, Dimensiona.Modelo(), Dimensiona.Envolvente(barra, c));
        // The top face starts at row 1 because row 0 of SGSup carries the distances; SgInf has no
        // such row and starts at 0.
        cara(SGSup, 1, c, d.Sup);
        cara(SgInf, 0, c, d.Inf);
        Celda(SGq, 0, c, shared::FormatoDosDecimales(d.Corte.Q));
        Celda(SGq, 1, c, shared::FormatoDosDecimales(d.Corte.Fq), true);
        Celda(SGq, 2, c, d.Corte.Verifica ? shared::TextoBarras(d.Corte.Ramas, d.Corte.Diametro) : "N.V.");
        Celda(SGq, 3, c, d.Corte.Verifica ? shared::FormatoUnDecimal(d.Corte.Separacion) + "cm" : "");
    }
    // The three grids stand one above the other: a column is as wide as its widest text in any.
    for (int c = 0; c < SGSup->columnCount(); ++c) {
        // Starting from the initial width lets the columns narrow again after a bar with longer
        // texts.
        int ancho = AnchoInicial(c);
        for (QTableWidget* g : {SGSup, SgInf, SGq})
            for (int f = 0; f < g->rowCount(); ++f)
                if (const QTableWidgetItem* item = g->item(f, c))
                    ancho = std::max(ancho, g->fontMetrics().horizontalAdvance(item->text()) + kMargenCelda);
        for (QTableWidget* g : {SGSup, SgInf, SGq})
            g->setColumnWidth(c, ancho);
    }
}

// Designs the three positions with the forces stored in the record and shows the calculated steel
// beside the stored one. It may write to the table, so it lowers nothing it did not raise: a call
// during another write returns at once.
void TFDimH::MuestraTresSecciones()
{
    if (Dimensiona.Ocupado || !hayRegistro())
        return;
    Bandera llenando(LlenandoPanel);
    for (const Posicion& p : Posiciones) {
        // Read anew on each turn, because the previous position may have stored its bars in the
        // record.
        const shared::Fila f = tabla().Actual();
        const shared::TSecH& s = Seccion();
        disena(f, f.Num("m" + p.x), f.Num("n" + p.x), f.Num("q" + p.x));
        // One failing face is enough to mark the position "NV", even though the bars shown are
        // those of the governing face.
        const bool verifica = s.ErrorSup == 0 && s.ErrorInf == 0;
        const bool sup = shared::GobiernaSuperior(s);
        // Without the mark in modi the record takes over the designed bars for this position; with
        // it, the stored ones stay as they are and can be compared with the calculated ones.
        if (!f.Log("modi")) {
            Bandera ocupado(Dimensiona.Ocupado);
            shared::EnActual(tabla(), [&](shared::Fila& g) { shared::AdoptaArmadura(g, p.x, s); });
        }
        // Emptied first because the branches below fill just the labels that apply: without a
        // second group, n2 and d2 must not keep the previous bar's numbers.
        for (QLabel* l : {p.n1, p.d1, p.n2, p.d2, p.ramas, p.diametro, p.separacion})
            Pinta(l, "", kNegro);
        Pinta(p.area, shared::FormatoDosDecimales(sup ? s.Fs : s.Fi), "font-weight: bold;");
        Pinta(p.fq, shared::FormatoDosDecimales(s.Fq), "font-weight: bold;");
        if (verifica) {
            const int32_t n2 = sup ? s.N2Sup : s.N2Inf;
            Pinta(p.n1, std::to_string(sup ? s.N1Sup : s.N1Inf), kNegro);
            Pinta(p.d1, std::to_string(sup ? s.D1Sup : s.D1Inf), kNegro);
            if (n2 > 0) {
                Pinta(p.n2, std::to_string(n2), kNegro);
                Pinta(p.d2, std::to_string(sup ? s.D2Sup : s.D2Inf), kNegro);
            }
        } else {
            Pinta(p.n1, "NV", kRojo);
        }
        // The stirrups have their own verdict, apart from the bars: a position can show its bars
        // and still read "NV" here when Ramas is below 1.
        if (s.Ramas < 1) {
            Pinta(p.ramas, "NV", kRojo);
        } else {
            Pinta(p.ramas, std::to_string(s.Ramas), kNegro);
            Pinta(p.diametro, std::to_string(s.DiamEstribo), kNegro);
            Pinta(p.separacion, shared::FormatoUnDecimal(s.Separacion), kNegro);
        }
    }
    // Read after the loop, so the stored areas and the edits show what the loop has just written.
    const shared::Fila f = tabla().Actual();
    muestraGuardadas(f);
    muestraEdiciones();
}

void TFDimH::muestraGuardadas(const shared::Fila& f)
{
    for (const Posicion& p : Posiciones) {
        // Joins the field's stem to the position's suffix, so "d1" at node J reads "d1j". The
        // stirrup spacing is left out of this helper and read with Num, since it can have
        // decimals.
        const auto n = [&](const char* campo) { return f.Ent(campo + p.x); };
        p.areaGuardada->setText(
            q(shared::FormatoDosDecimales(shared::TSecH::AreaBarras(n("n1"), n("d1"), n("n2"), n("d2")))));
        p.fqGuardado->setText(
            q(shared::FormatoDosDecimales(shared::TSecH::AreaEstribos(n("nq"), n("dq"), f.Num("cq" + p.x)))));
    }
}

void TFDimH::muestraEdiciones()
{
    if (!hayRegistro())
        return;
    platform::TDataSet& d = dimh();
    // setText does not emit editingFinished, so filling the edits does not save them back.
    for (const auto& [e, campo] : ediciones_)
        e->setText(q(d.FieldByName(campo).Text()));
    DBEdit2->setText(q(d.FieldByName("desc").Text()));
    DBCheckBox1->setChecked(d.FieldByName("modi").AsBoolean());
}

// Stores the text of one edit in its field as a complete edit and post. Edits not listed in
// ediciones_ are ignored.
void TFDimH::guardaEdicion(QLineEdit* e)
{
    if (!hayRegistro())
        return;
    const auto enlace = std::find_if(ediciones_.begin(), ediciones_.end(), [e](const auto& p) { return p.first == e; });
    if (enlace == ediciones_.end())
        return;
    platform::TDataSet& d = dimh();
    platform::TField& campo = d.FieldByName(enlace->second);
    const std::string texto = platform::fromQString(e->text().trimmed());
    // Leaving an untouched edit must not open and post the record.
    if (texto == campo.Text())
        return;
    Bandera ocupado(Dimensiona.Ocupado);
    d.Edit();
    try {
        campo.SetText(texto);
        d.Post();
    } catch (...) {
        // When the field rejects the text or the post fails, the edit is undone and the box gets
        // the stored text back. The error goes on to the caller, which skips the new design or the
        // move to another bar that would have followed.
        d.Cancel();
        e->setText(q(campo.Text()));
        throw;
    }
}

// Gathers what the section picture needs and designs the section afresh for it, so each repaint
// overwrites the results held in Seccion(). Without a record the picture data stays as first
// constructed.
shared::SeccionDibujo TFDimH::Dibujo()
{
    shared::SeccionDibujo d;
    if (!hayRegistro())
        return d;
    const shared::Fila f = tabla().Actual();
    d.esT = f.Txt("tipo") == "T";
    // The record holds metres and the drawing takes cm: 0.2 becomes 20.
    d.b = 100 * f.Num("par1");
    d.d = 100 * f.Num("par2");
    d.b0 = 100 * f.Num("par3");
    d.d0 = 100 * f.Num("par4");
    d.h = 100 * f.Num("par5");
    // On the three-position page both faces use the forces of one position. On the stations page
    // each face takes the envelope of the current column of its own grid.
    std::array<double, 3> sup = EsfuerzoPanel, inf = EsfuerzoPanel;
    if (Nb11o3->currentIndex() == 0) {
        const int barra = f.Ent("barr");
        // currentColumn is -1 when there is no current cell and 0 on the titles; both fall back to
        // station 1.
        const shared::TEnvolventeEstacion& a = Dimensiona.Envolvente(barra, std::max(SGSup->currentColumn(), 1));
        const shared::TEnvolventeEstacion& b = Dimensiona.Envolvente(barra, std::max(SgInf->currentColumn(), 1));
        sup = {a.MSup, a.NSup, a.QCorte};
        inf = {b.MInf, b.NInf, b.QCorte};
    }
    const shared::TSecH& s = Seccion();
    disena(f, sup[0], sup[1], sup[2]);
    // s refers to the shared section, so the top face has to be taken out before the second design
    // replaces it.
    d.sup = shared::CaraSuperior(s);
    int32_t diametro = s.Ramas >= 1 ? s.DiamEstribo : 0;
    disena(f, inf[0], inf[1], inf[2]);
    d.inf = shared::CaraInferior(s);
    if (s.Ramas >= 1)
        diametro = std::max(diametro, s.DiamEstribo);
    // The larger diameter of the two designs is drawn: 6 and 8 give 8. If the second design has no
    // stirrups the value is 0, whatever the first one gave.
    d.diamEstribo = s.Ramas >= 1 ? diametro : 0;
    // The depth of the top steel the designs used (derived by them when the record has none).
    d.c = s.Hp;
    return d;
}

// update() just queues the repaint. Dibujo() therefore runs once control is back in the event
// loop, not while a method is still reading the shared section.
void TFDimH::DibujaSeccion() { PBSec->update(); }

void TFDimH::SGSupDblClick(int columna)
{
    // A click on the titles, column 0, selects station 1.
    const int c = std::clamp(columna, 1, shared::EstacionesBarra);
    // The rows selected in each grid, first and last. SGSup starts at 1 to leave out the distances
    // in its row 0.
    const std::array<std::pair<QTableWidget*, std::pair<int, int>>, 3> filas{
        {{SGSup, {1, 5}}, {SgInf, {0, 4}}, {SGq, {0, 3}}}};
    for (const auto& [g, rango] : filas) {
        g->clearSelection();
        // NoUpdate moves the current cell without touching the selection, which the next line sets
        // as a block. The drawing and the detail buttons take their station from this cell.
        g->setCurrentCell(rango.first, c, QItemSelectionModel::NoUpdate);
        g->setRangeSelected(QTableWidgetSelectionRange(rango.first, c, rango.second, c), true);
    }
    DibujaSeccion();
}

// Called in two forms: with a station, directo 0 and zero forces, or with directo 1, given forces
// and station 0, which leaves the dialog's Estacion as it was. The fields are set before Prepara,
// and Prepara runs before the dialog is shown.
void TFDimH::detalle(uint8_t directo, uint8_t superior, int estacion, const std::array<double, 3>& esfuerzos)
{
    if (!FDimS || !hayRegistro())
        return;
    FDimS->Directo = directo;
    FDimS->Superior = superior;
    if (estacion > 0)
        FDimS->Estacion = estacion;
    FDimS->Esfuerzos = esfuerzos;
    FDimS->Prepara(tabla().Actual(), Dimensiona);
    MuestraDetalle();
}

void TFDimH::BSecSClick() { detalle(0, 1, std::max(SGSup->currentColumn(), 1), {}); }

void TFDimH::BSecIClick() { detalle(0, 0, std::max(SgInf->currentColumn(), 1), {}); }

void TFDimH::SGqDblClick()
{
    if (!hayRegistro())
        return;
    // Takes the forces that the envelope keeps in its MCorte, NCorte and QCorte fields, not those
    // of either face.
    const shared::TEnvolventeEstacion& e =
        Dimensiona.Envolvente(dimh().FieldByName("barr").AsInteger(), std::max(SGq->currentColumn(), 1));
    detalle(1, 1, 0, {e.MCorte, e.NCorte, e.QCorte});
}

void TFDimH::BtPosicionClick(int posicion)
{
    if (!hayRegistro())
        return;
    const std::string& x = Posiciones.at(static_cast<std::size_t>(posicion)).x;
    const shared::Fila f = tabla().Actual();
    detalle(1, 1, 0, {f.Num("m" + x), f.Num("n" + x), f.Num("q" + x)});
}

// The two boxes work as a pair with one of them ticked. The page must be set before
// MuestraSecciones, which looks at the current page to decide what to fill.
void TFDimH::cambiaVista(bool once)
{
    if (!GuardaVista)
        return;
    GuardaVista = 0;
    CB11->setChecked(once);
    CB3->setChecked(!once);
    Nb11o3->setCurrentIndex(once ? 0 : 1);
    GuardaVista = 1;
    MuestraSecciones();
    BSecS->setVisible(once);
    BSecI->setVisible(once);
}

// Unticking a box chooses the other view: clearing CB11 passes false and opens the three
// positions, and clearing CB3 returns to the stations.
void TFDimH::CB11Click() { cambiaVista(CB11->isChecked()); }

void TFDimH::CB3Click() { cambiaVista(!CB3->isChecked()); }

void TFDimH::cambiaTipo(bool viga)
{
    if (!GuardaTipo || !hayRegistro())
        return;
    GuardaTipo = 0;
    CBViga->setChecked(viga);
    CBColumna->setChecked(!viga);
    {
        // The flag must fall at the end of this block, because MuestraSecciones below returns at
        // once while it is up.
        Bandera ocupado(Dimensiona.Ocupado);
        shared::EnActual(tabla(), [&](shared::Fila& f) {
            // The class is written before the bar is designed, so the design sees the new one.
            f.Pon("vico", viga ? "V" : "C");
            Dimensiona.DimensionaBarra(f);
        });
    }
    GuardaTipo = 1;
    PNodoI->setVisible(viga);
    PNodoJ->setVisible(viga);
    MuestraSecciones();
}

void TFDimH::CBVigaClick() { cambiaTipo(CBViga->isChecked()); }

void TFDimH::CBColumnaClick() { cambiaTipo(!CBColumna->isChecked()); }

void TFDimH::DBEditIExit() { MuestraTresSecciones(); }

void TFDimH::DBEditEnter(int posicion)
{
    if (!hayRegistro())
        return;
    const std::string& x = Posiciones.at(static_cast<std::size_t>(posicion)).x;
    const shared::Fila f = tabla().Actual();
    // The drawing reads its forces from EsfuerzoPanel, so entering an edit is enough to show that
    // edit's position.
    EsfuerzoPanel = {f.Num("m" + x), f.Num("n" + x), f.Num("q" + x)};
    DibujaSeccion();
}

void TFDimH::DBEditFiExit()
{
    if (Dimensiona.Ocupado || LlenandoPanel || !hayRegistro())
        return;
    muestraGuardadas(tabla().Actual());
}

void TFDimH::BtDimClick()
{
    if (!FDimG || !hayRegistro())
        return;
    const shared::Fila f = tabla().Actual();
    std::array<double, 6> v{};
    // From metres to cm, in the order par1 to par6, which is also the order Valores() returns: b,
    // d, b0, d0, h, Hp.
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = 100 * f.Num("par" + std::to_string(i + 1));
    const auto [b, d, b0, d0, h, hp] = v;
    const auto pon = [](QLineEdit* e, double x) { e->setText(q(shared::FormatoDosDecimales(x))); };
    const bool t = f.Txt("tipo") == "T";
    FDimG->PoneTipo(t ? 1 : 0);
    pon(FDimG->Erb, b);
    // The page of the other type is filled too, so that switching to it starts from the bar's
    // depth: a T with d 10 and d0 50 offers a rectangle with d 50.
    pon(FDimG->Erd, t ? d0 : d);
    pon(FDimG->Erh, h);
    pon(FDimG->Erhp, hp);
    if (t) {
        for (auto [e, x] : {std::pair{FDimG->Etb, b}, std::pair{FDimG->Etd, d}, std::pair{FDimG->Etb0, b0},
                            std::pair{FDimG->Etd0, d0}})
            pon(e, x);
    } else {
        pon(FDimG->Etb, b0);
        FDimG->Etd->setText(QStringLiteral("10.00"));
        FDimG->Etb0->setText(QStringLiteral("15.00"));
        pon(FDimG->Etd0, d);
    }
    pon(FDimG->Eth, h);
    pon(FDimG->Ethp, hp);
    if (!PideDimensiones())
        return;
    // The dialog lets no entry that is not a number through: nothing is written from one.
    const std::optional<std::array<double, 6>> nuevas = FDimG->Valores();
    if (!nuevas)
        return;
    {
        Bandera ocupado(Dimensiona.Ocupado);
        shared::EnActual(tabla(), [&](shared::Fila& g) {
            g.Pon("tipo", FDimG->Tipo() == 1 ? "T" : "R");
            // Back to metres: 35 typed is stored as 0.35. A rectangle stores zeros in par3 and
            // par4.
            for (std::size_t i = 0; i < nuevas->size(); ++i)
                g.Pon("par" + std::to_string(i + 1), (*nuevas)[i] / 100);
            // Checked once the type and the six measures are in. A section that fails, such as the
            // zeros left by BtPredimensionarClick, gets its measures and its class first, and then
            // goes through the same design as the rest.
            if (!shared::ValidaGeometria(g)) {
                Dimensiona.PredimensionaBarra(g);
                Dimensiona.ClasificaVigaColumna(g);
            }
            Dimensiona.DimensionaBarra(g);
        });
    }
    dimh().Refresh();
    MuestraSecciones();
}

void TFDimH::BtPlanillaClick()
{
    int vigas = 0, columnas = 0;
    std::unique_ptr<shared::TFPvc> planillas;
    {
        // The hourglass lasts until the end of the block, so it is gone when the modal dialog
        // opens. The beams and columns are separated before the sheets are built, and their counts
        // go into the title.
        platform::HourglassCursor espera;
        vigas = datos_.SeparaVigas();
        columnas = datos_.SeparaColumnas();
        planillas = std::make_unique<TFPvc>(datos_.tablas, Dimensiona, datos_.piePlanillas, this);
    }
    planillas->setWindowTitle(q(shared::TituloPlanillas(vigas, columnas)));
    MuestraPlanillas(*planillas);
}

void TFDimH::mueve(int paso)
{
    if (paso < 0)
        dimh().Prior();
    else
        dimh().Next();
}

bool TFDimH::eventFilter(QObject* watched, QEvent* event)
{
    // Entering an edit just changes the drawing; the event then continues to the widget, which
    // still needs it to take the focus.
    if (event->type() == QEvent::FocusIn)
        for (int k = 0; k < 3; ++k) {
            const Posicion& p = Posiciones[static_cast<std::size_t>(k)];
            for (QLineEdit* e : {p.M, p.N, p.Q, p.N1, p.D1, p.N2, p.D2, p.NQ, p.DQ, p.CQ})
                if (watched == e)
                    platform::Guarded([this, k] { DBEditEnter(k); });
        }
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const int tecla = static_cast<QKeyEvent*>(event)->key();
    const bool vertical = tecla == Qt::Key_Up || tecla == Qt::Key_Down;
    const int paso = tecla == Qt::Key_Up || tecla == Qt::Key_Left ? -1 : 1;
    // In the station grids up and down change the bar, not the row. Returning true keeps the table
    // from moving its own cell as well.
    if (vertical && (watched == SGSup || watched == SgInf || watched == SGq)) {
        DBGDimH->setFocus();
        platform::Guarded([this, paso] { mueve(paso); });
        return true;
    }
    if (vertical) {
        for (const auto& [e, campo] : ediciones_)
            if (watched == e) {
                // The text is saved before the move, which would refill the edit with the
                // neighbour's value. If saving throws, mueve is skipped and the bar stays.
                // DBEditIExit is not called here, so the bar left behind is not designed again.
                platform::Guarded([this, e = e, paso] {
                    guardaEdicion(e);
                    mueve(paso);
                });
                return true;
            }
    }
    if (watched == DBGDimH && CB11->isChecked() && (tecla == Qt::Key_Left || tecla == Qt::Key_Right)) {
        // Left and right in the grid of bars step along the stations and stop at either end: right
        // on the last station stays there.
        const int c = std::clamp(SGSup->currentColumn() + paso, 1, shared::EstacionesBarra);
        SGSup->setCurrentCell(1, c);
        SGSup->setFocus();
        DibujaSeccion();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TFDimH::FormClose()
{
    if (cerrado_)
        return;
    // Raised before the post, so that a change event coming from it does not refresh a window that
    // is closing. It also makes a second close do nothing, so AlCerrar runs once.
    cerrado_ = true;
    // An edit still open when the window closes is stored, not dropped.
    if (dimh().Active() && dimh().State() == platform::TDataSetState::dsEdit)
        dimh().Post();
    DBGDimH->GuardaFormato();
    LimpiaGlobal();
    if (AlCerrar)
        AlCerrar();
}

void TFDimH::closeEvent(QCloseEvent* event)
{
    platform::Guarded([this] { FormClose(); });
    event->accept();
}

} // namespace shared
