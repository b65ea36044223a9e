/*
 * Builds the dialogs that turn form choices into lines of text for the editor, plus the text
 * options dialog. In the item dialogs, showing the form resets the first-add flag and calls the
 * subclass's `Inicia`; each "&Agregar" asks `Item` for lines and passes them one by one to
 * `inserta_`, and "&FIN" ends the block and closes. Radio groups drive stacked pages by index, so
 * pages must be added in the order of the radio items. Field text is copied into the lines as
 * typed, with no parsing or range check.
 */
#include "frame/ui/kt_plantillas.h"

#include "frame/ui/aplicacion.h"
#include "platform/ui/qt_text.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace ktx {

namespace {

QString Q(const char* ansi)
{
    return platform::toQString(ansi);
}

std::string T(const QLineEdit* e)
{
    return platform::fromQString(e->text());
}

// The layout hands the new field to the page widget it belongs to, so the returned pointer does
// not own it.
QLineEdit* Campo(QFormLayout* capas, const char* etiqueta, const char* inicial)
{
    auto* e = new QLineEdit(Q(inicial));
    capas->addRow(Q(etiqueta), e);
    return e;
}

// Adds a page at the next free index of `libro`, which becomes its owner, and points `capas` at
// the new page's form, so the `Campo` calls that follow fill this page until the next `Pagina`.
QWidget* Pagina(QStackedWidget* libro, QFormLayout*& capas)
{
    auto* p = new QWidget;
    capas = new QFormLayout(p);
    libro->addWidget(p);
    return p;
}

} // namespace

// Each button's id is its position in `opciones`, and the grid fills row by row: with 2 columns,
// item 3 lands in row 1, column 1. `columnas` must not be 0, as it divides the index.
GrupoOpciones::GrupoOpciones(const QString& titulo, const QStringList& opciones, int columnas, QWidget* parent)
    : QGroupBox(titulo, parent), grupo_(new QButtonGroup(this))
{
    auto* capas = new QGridLayout(this);
    for (int i = 0; i < opciones.size(); ++i) {
        auto* b = new QRadioButton(opciones[i], this);
        grupo_->addButton(b, i);
        capas->addWidget(b, i / columnas, i % columnas);
    }
    SetItemIndex(0);
    // `idClicked` comes from clicks and not from `setChecked`, so `SetItemIndex` does not run
    // `AlElegir`; code that sets an index must update whatever depends on it itself.
    connect(grupo_, &QButtonGroup::idClicked, this, [this](int i) {
        if (AlElegir)
            frame::Protege([&] { AlElegir(i); });
    });
}

// Gives -1 when no button is checked, which is why callers that index an array clamp it with
// `std::max(0, ...)`.
int GrupoOpciones::ItemIndex() const
{
    return grupo_->checkedId();
}

// An index without a button leaves the selection as it was. The group is exclusive, so checking
// one button unchecks the previous one.
void GrupoOpciones::SetItemIndex(int i)
{
    if (QAbstractButton* b = grupo_->button(i))
        b->setChecked(true);
}

TFAgU::TFAgU(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Unidades"));
    auto* capas = new QVBoxLayout(this);
    RguF = new GrupoOpciones(QStringLiteral(" &Fuerza "), {"t", "Kg", "N", "dN"}, 4, this);
    RguL = new GrupoOpciones(QStringLiteral(" &Longitud "), {"m", "cm", "mm"}, 3, this);
    RguG = new GrupoOpciones(QStringLiteral(" &Giro "), {"grados", "radianes"}, 2, this);
    capas->addWidget(RguF);
    capas->addWidget(RguL);
    capas->addWidget(RguG);
    auto* botones = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("&Ok"), this);
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("&Cancelar"), this);
    botones->addWidget(Button1);
    botones->addWidget(Button2);
    capas->addLayout(botones);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

// The arrays run parallel to the radio items of the constructor, so both must change together. Kg,
// cm and grados, for example, give "Unidades", "F 1000   // kg", "L 100    // cm" and "G 1      //
// grados".
std::vector<std::string> TFAgU::Lineas() const
{
    static const char* const fuerzas[] = {"F 1      // t", "F 1000   // kg", "F 10000  // N", "F 1000   // dN"};
    static const char* const longitudes[] = {"L 1      // m", "L 100    // cm", "L 1000   // mm"};
    static const char* const giros[] = {"G 1      // grados", "G Pi/180 // radianes"};
    return {"Unidades", fuerzas[std::max(0, RguF->ItemIndex())], longitudes[std::max(0, RguL->ItemIndex())],
        giros[std::max(0, RguG->ItemIndex())]};
}

// Builds the common frame and leaves `Cuerpo` empty for the subclass constructor to fill. `Inicia`
// is not called here, because a virtual call in a base constructor would not reach the subclass's
// override; it waits until the dialog is shown.
TFAgItems::TFAgItems(const QString& caption, const QString& etiqueta, int maximo, InsertaTexto inserta, QWidget* parent)
    : QDialog(parent), inserta_(std::move(inserta))
{
    setWindowTitle(caption);
    auto* capas = new QVBoxLayout(this);
    auto* numero = new QHBoxLayout;
    SeNro = new QSpinBox(this);
    SeNro->setRange(1, maximo);
    numero->addWidget(new QLabel(etiqueta, this));
    numero->addWidget(SeNro);
    numero->addStretch();
    capas->addLayout(numero);
    Cuerpo = new QWidget(this);
    capas->addWidget(Cuerpo, 1);
    auto* botones = new QHBoxLayout;
    BtAgregar = new QPushButton(QStringLiteral("&Agregar"), this);
    BtAgregar->setDefault(true);
    Button1 = new QPushButton(QStringLiteral("&FIN"), this);
    botones->addWidget(BtAgregar);
    botones->addWidget(Button1);
    capas->addLayout(botones);
    connect(BtAgregar, &QPushButton::clicked, this, [this] { frame::Protege([this] { BtAgregarClick(); }); });
    connect(Button1, &QPushButton::clicked, this, [this] { frame::Protege([this] { Button1Click(); }); });
}

void TFAgItems::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    frame::Protege([this] { FormShow(); });
}

// Starts a new block at each showing, so the next add writes the section keyword again. The item
// number is not touched and goes on from where the last showing left it.
void TFAgItems::FormShow()
{
    primera_ = true;
    Inicia();
}

// The number is read before it advances, so the lines carry the value the user saw. The spin box
// keeps its value within range: after material 10, the maximum there, it stays at 10.
void TFAgItems::BtAgregarClick()
{
    for (const std::string& l : Item(primera_, std::to_string(SeNro->value())))
        inserta_(l);
    // Cleared only after every line has gone in, so an exception from `inserta_` leaves the next
    // add still counted as the first.
    primera_ = false;
    SeNro->setValue(SeNro->value() + 1);
}

// When nothing was added, the keyword and column comments go in alone as an empty section to fill
// by hand. After an add they are already in the text, and `SinItems` would repeat them.
void TFAgItems::Button1Click()
{
    if (primera_) {
        for (const std::string& l : SinItems())
            inserta_(l);
    } else {
        inserta_("");
    }
    accept();
}

namespace {

// The pieces of one material line after its number, with their padding included so that `Item`
// only has to join them, and the column comment that fits that kind of material.
struct ColumnasMaterial {
    const char *E, *cT, *Tipo, *Br, *Bs, *fin, *comentario;
};

// Indexed by the item of `RgM`: concrete first, then steel. Steel has fewer columns and therefore
// a shorter comment.
const ColumnasMaterial kMateriales[] = {
    {"    300,000kg/cm^2", "   0.00001", "    H", "    175kg/cm^2", "  4,200kg/cm^2", "    1.0         0",
        "*  Nro          E            cT    (Tipo)    (Br)    (Bs)           (CRP)      (Filo)"},
    {"  2,100,000kg/cm^2", "   0.00001", "    A", "   2,400kg/cm^2", "", "",
        "*  Nro          E            cT    (Tipo)    (SFl)"},
};

} // namespace

TFAgM::TFAgM(InsertaTexto inserta, QWidget* parent)
    : TFAgItems(QStringLiteral("Materiales"), QStringLiteral("Nro de Material :"), 10, std::move(inserta), parent)
{
    auto* capas = new QVBoxLayout(Cuerpo);
    RgM = new GrupoOpciones(QString(), {Q("Hormig\xF3n (300,000 kg/cm2)"), QStringLiteral("Acero (2,100,000 kg/cm2)")}, 1,
        Cuerpo);
    capas->addWidget(RgM);
}

std::vector<std::string> TFAgM::SinItems() const
{
    return {"Materiales", "*  Nro     E       cT    (Tipo)    (Br)    (Bs)    (CRP)  (Filo)"};
}

// Adding concrete, concrete, steel gives keyword, comment and line; then a line alone; then the
// steel comment and its line. The column comment is written again only when the material type
// changes, since the two types have different columns.
std::vector<std::string> TFAgM::Item(bool primera, const std::string& numero)
{
    const int tipo = std::max(0, RgM->ItemIndex());
    const ColumnasMaterial& c = kMateriales[tipo];
    std::vector<std::string> lineas;
    if (primera)
        lineas.push_back("Materiales");
    if (primera || tipo != previo_)
        lineas.push_back(c.comentario);
    lineas.push_back(std::string("    ") + numero + c.E + c.cT + c.Tipo + c.Br + c.Bs + c.fin);
    // Remembered for the next add; `Inicia` sets it back to -1, which matches no type.
    previo_ = tipo;
    return lineas;
}

// The three pages follow the order of `RgS`: rectangular, circular, T. The fields are independent:
// d starts at 0.40 with h 0.37 and h" 0.03, but editing d does not recalculate h.
TFAgS::TFAgS(InsertaTexto inserta, QWidget* parent)
    : TFAgItems(QStringLiteral("Secciones"), Q("Nro de Secci\xF3n :"), 100, std::move(inserta), parent)
{
    auto* capas = new QHBoxLayout(Cuerpo);
    RgS = new GrupoOpciones(QString(), {"Rectangular", "Circular", "Tipo T"}, 1, Cuerpo);
    RgS->AlElegir = [this](int) { RgSClick(); };
    NBs = new QStackedWidget(Cuerpo);
    capas->addWidget(RgS);
    capas->addWidget(NBs, 1);
    QFormLayout* f = nullptr;
    Pagina(NBs, f);
    E0b = Campo(f, "b", "0.20");
    E0d = Campo(f, "d", "0.40");
    E0h = Campo(f, "h", "0.37");
    E0hp = Campo(f, "h\"", "0.03");
    Pagina(NBs, f);
    E1r = Campo(f, "r", "0.25");
    Pagina(NBs, f);
    E2b = Campo(f, "b", "0.60");
    E2d = Campo(f, "d", "0.15");
    E2b0 = Campo(f, "b0", "0.20");
    E2d0 = Campo(f, "d0", "0.80");
    E2h = Campo(f, "h", "0.77");
    E2hp = Campo(f, "h\"", "0.03");
}

// The page is set explicitly because `SetItemIndex` does not fire `AlElegir`. Field values stay as
// the user left them.
void TFAgS::Inicia()
{
    RgS->SetItemIndex(0);
    NBs->setCurrentIndex(0);
}

void TFAgS::RgSClick()
{
    NBs->setCurrentIndex(std::max(0, RgS->ItemIndex()));
}

std::vector<std::string> TFAgS::SinItems() const
{
    return {"Secciones", "*  Nro       F           J", "*  Nro  Tipo(R)   b      d",
        "*  Nro  Tipo(R)   b      d      h       hp", "*  Nro  Tipo(T)   b      d      b0      d0     h       hp"};
}

// The heading goes in with the first add only. It covers all section shapes, so changing shape
// between adds needs no new comment, unlike the materials.
std::vector<std::string> TFAgS::Item(bool primera, const std::string& n)
{
    std::vector<std::string> lineas;
    if (primera)
        lineas = {"Secciones", "*  Nro       F           J ", "*  Nro  Tipo(R)   b      d",
            "*  Nro  Tipo(R)   b      d      h       hp", "*  Nro  Tipo(T)   b      d      b0      d0     h       hp"};
    switch (RgS->ItemIndex()) {
    case 1:
        // A circle has no type letter: its area and moment of inertia go into the F and J columns
        // as expressions, not computed here. With r = 0.25 they read "Pi*0.25^2" and
        // "Pi/4*0.25^4".
        lineas.push_back("    " + n + "      " + "Pi*" + T(E1r) + "^2" + "      " + "Pi/4*" + T(E1r) + "^4");
        break;
    case 2:
        lineas.push_back("    " + n + "    T      " + T(E2b) + "    " + T(E2d) + "   " + T(E2b0) + "    " + T(E2d0) +
                         "   " + T(E2h) + "    " + T(E2hp));
        break;
    default:
        lineas.push_back("    " + n + "    R      " + T(E0b) + "    " + T(E0d) + "   " + T(E0h) + "    " + T(E0hp));
        break;
    }
    return lineas;
}

// `NBc` has one page of values per load type, in the order of `RgC`. `NBa` has two: page 0 with
// direction, angle and axes, and page 1, left empty for loads without a direction.
TFAgC::TFAgC(InsertaTexto inserta, QWidget* parent)
    : TFAgItems(QStringLiteral("Cargas"), QStringLiteral("Nro de Carga :"), 2000, std::move(inserta), parent)
{
    auto* capas = new QHBoxLayout(Cuerpo);
    RgC = new GrupoOpciones(QString(), {"Uniforme", "Trapezoidal", "Fuerza", "Momento", "Delta T"}, 1, Cuerpo);
    RgC->AlElegir = [this](int) { RgCClick(); };
    NBc = new QStackedWidget(Cuerpo);
    NBa = new QStackedWidget(Cuerpo);
    capas->addWidget(RgC);
    capas->addWidget(NBc, 1);
    capas->addWidget(NBa, 1);
    QFormLayout* f = nullptr;
    Pagina(NBc, f);
    E0q = Campo(f, "q (t/m)", "1");
    Pagina(NBc, f);
    E1q1 = Campo(f, "q1 (t/m)", "1");
    E1q2 = Campo(f, "q2 (t/m)", "2");
    E1l1 = Campo(f, "l1 (%)", "10");
    E1l2 = Campo(f, "l2 (%)", "90");
    Pagina(NBc, f);
    E2p = Campo(f, "p (t)", "3");
    E2l = Campo(f, "l (%)", "50");
    Pagina(NBc, f);
    E3m = Campo(f, "m (tm)", "3");
    E3l = Campo(f, "l (%)", "50");
    Pagina(NBc, f);
    E4i = Campo(f, "dTinf (gC)", "20");
    E4s = Campo(f, "dTsup (gC)", "20");
    Pagina(NBa, f);
    RgDir = new GrupoOpciones(QString(), {"-Y", "+Y", "-X", "+X"}, 2);
    RgDir->AlElegir = [this](int) { RgDirClick(); };
    f->addRow(RgDir);
    EAng = Campo(f, "Angulo :", "180");
    RgGL = new GrupoOpciones(QString(), {"Global", "Local"}, 2);
    f->addRow(RgGL);
    Pagina(NBa, f);
}

// Sets both stacks as well as the groups, since setting an index from code does not run
// `RgCClick`.
void TFAgC::Inicia()
{
    RgC->SetItemIndex(0);
    RgDir->SetItemIndex(0);
    RgGL->SetItemIndex(0);
    NBc->setCurrentIndex(0);
    NBa->setCurrentIndex(0);
}

void TFAgC::RgCClick()
{
    const int tipo = std::max(0, RgC->ItemIndex());
    NBc->setCurrentIndex(tipo);
    // Moment and Delta T, items 3 and 4, take no direction, so the empty page hides the angle
    // fields.
    NBa->setCurrentIndex(tipo == 3 || tipo == 4 ? 1 : 0);
}

// Fills in the angle of the chosen direction, in the order of `RgDir`: "+X", item 3, writes "270".
// `Item` translates these same four texts back, so the two tables must agree.
void TFAgC::RgDirClick()
{
    static const char* const angulos[] = {"180", "0", "90", "270"};
    EAng->setText(QString::fromLatin1(angulos[std::max(0, RgDir->ItemIndex())]));
}

std::vector<std::string> TFAgC::SinItems() const
{
    return {"Cargas", "*  Nro    Tipo  (l1) (l2) (q1) (q2) (ang)"};
}

std::vector<std::string> TFAgC::Item(bool primera, const std::string& n)
{
    std::vector<std::string> lineas;
    if (primera)
        lineas = SinItems();
    // The angle field decides, not `RgDir`, so a typed angle counts. The match is on exact text:
    // "90" becomes "-X", while "45" is written as it stands.
    std::string dir = T(EAng);
    if (dir == "180")
        dir = "-Y";
    else if (dir == "0")
        dir = "+Y";
    else if (dir == "90")
        dir = "-X";
    else if (dir == "270")
        dir = "+X";
    // Local axes are marked by a suffix: "-Y" becomes "-YL" and "45" becomes "45L".
    if (RgGL->ItemIndex() == 1)
        dir += "L";
    // The number written is the radio index plus one: Trapezoidal is item 1 and writes type 2.
    // Each case pads with spaces in place of the columns its type does not use, and types 4 and 5
    // leave out the direction.
    switch (RgC->ItemIndex()) {
    case 1:
        lineas.push_back("   " + n + "       2     " + T(E1l1) + "   " + T(E1l2) + "   " + T(E1q1) + "   " + T(E1q2) +
                         "   " + dir);
        break;
    case 2:
        lineas.push_back("   " + n + "       3     " + T(E2l) + "        " + T(E2p) + "       " + dir);
        break;
    case 3:
        lineas.push_back("   " + n + "       4     " + T(E3l) + "        " + T(E3m));
        break;
    case 4:
        lineas.push_back("   " + n + "       5     " + T(E4i) + "        " + T(E4s));
        break;
    default:
        lineas.push_back("   " + n + "       1               " + T(E0q) + "       " + dir);
        break;
    }
    return lineas;
}

TFEdtO::TFEdtO(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Opciones del Texto"));
    // Kept in a replaceable function so that the colour choice can be supplied without opening the
    // standard dialog.
    CD = [this](const QColor& inicial) { return QColorDialog::getColor(inicial, this); };
    auto* capas = new QVBoxLayout(this);
    CBUsar = new QCheckBox(QStringLiteral("Usar Colores en el Texto"), this);
    capas->addWidget(CBUsar);
    auto* colores = new QFormLayout;
    // Makes one colour square. Its colour is stored nowhere but in the palette's Window role, and
    // the automatic background fill is what shows it.
    auto cuadro = [&](const char* etiqueta) {
        auto* c = new QFrame(this);
        c->setFixedSize(24, 24);
        c->setFrameShape(QFrame::Box);
        c->setAutoFillBackground(true);
        // A QFrame has no click signal, so the dialog watches its events in `eventFilter`.
        c->installEventFilter(this);
        colores->addRow(c, new QLabel(Q(etiqueta), this));
        return c;
    };
    ShTexto = cuadro("Color Texto Normal");
    SHEstado = cuadro("Color Palabras Reservadas");
    SHCome = cuadro("Color Comentarios");
    capas->addLayout(colores);
    CBHErr = new QCheckBox(QStringLiteral("Mostrar  Errores en Ventana de Mensaje"), this);
    capas->addWidget(CBHErr);
    auto* botones = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("&OK"), this);
    Button2 = new QPushButton(QStringLiteral("&Cancelar"), this);
    botones->addWidget(Button1);
    botones->addWidget(Button2);
    capas->addLayout(botones);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

QColor TFEdtO::Color(const QFrame* cuadro) const
{
    return cuadro->palette().color(QPalette::Window);
}

void TFEdtO::FijaColor(QFrame* cuadro, const QColor& color)
{
    QPalette p = cuadro->palette();
    p.setColor(QPalette::Window, color);
    cuadro->setPalette(p);
}

// An invalid colour means the user cancelled, and the square keeps its colour.
void TFEdtO::ShTextoMouseUp(QFrame* cuadro)
{
    const QColor elegido = CD(Color(cuadro));
    if (elegido.isValid())
        FijaColor(cuadro, elegido);
}

// A release on one of the three squares is consumed here; every other event goes on to QDialog.
bool TFEdtO::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease)
        for (QFrame* c : {ShTexto, SHEstado, SHCome})
            if (watched == c) {
                frame::Protege([&] { ShTextoMouseUp(c); });
                return true;
            }
    return QDialog::eventFilter(watched, event);
}

} // namespace ktx
