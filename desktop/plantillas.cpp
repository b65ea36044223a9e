/*
 * Builds the small dialogs that help write a project's text: a radio group read by index, a units
 * dialog, the frame of the dialogs that insert items one by one, a materials dialog on that frame,
 * and the text options. The dialogs change no text themselves: the units are handed over by
 * Lineas, and item lines go out through the inserta_ callback as each button is pressed. An item
 * dialog resets itself at each show, then every add calls the derived class's Item with the
 * first-add flag and the current number, and the closing button finishes the section. Button
 * handlers of the item dialogs run inside platform::Guarded.
 */
#include "desktop/plantillas.h"

#include "platform/ui/qt_services.h"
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

#include <algorithm>

namespace shared {

namespace {

// Captions hold CP1252 bytes, such as \xF3 in the concrete caption, so they pass through this
// conversion; plain ASCII ones can use QStringLiteral.
QString Q(const char* ansi)
{
    return platform::toQString(ansi);
}

} // namespace

// Pages are appended, so in a notebook that starts empty the order of the calls gives the page
// indexes. The notebook owns the page, and the page its layout.
QFormLayout* PaginaValores(QStackedWidget* libro)
{
    auto* p = new QWidget;
    auto* capas = new QFormLayout(p);
    libro->addWidget(p);
    return capas;
}

QLineEdit* CampoValor(QFormLayout* pagina, const char* etiqueta, const char* inicial)
{
    auto* e = new QLineEdit(Q(inicial));
    pagina->addRow(Q(etiqueta), e);
    return e;
}

std::string TextoCampo(const QLineEdit* campo)
{
    return platform::fromQString(campo->text());
}

// Each button's id in the group is its place in opciones, which is what ItemIndex returns. The
// grid fills row by row: with columnas 3, option 4 goes to row 1, column 1. columnas must not be
// 0, since it divides.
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
    // idClicked comes from the user's clicks, not from setChecked, so SetItemIndex does not run
    // AlElegir. The callback is tested at the click, so it may be set after construction.
    connect(grupo_, &QButtonGroup::idClicked, this, [this](int i) {
        if (AlElegir)
            platform::Guarded([&] { AlElegir(i); });
    });
}

// Gives -1 when no button is checked, which is why callers that index with it clamp it to 0.
int GrupoOpciones::ItemIndex() const
{
    return grupo_->checkedId();
}

// An index without a button leaves the choice as it was.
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

// The three tables run parallel to the options given in the constructor, so both must change
// together. Choices 1, 1, 1 (Kg, cm, radianes) give "F 1000   // kg", "L 100    // cm" and "G
// Pi/180 // radianes" after the heading.
std::vector<std::string> TFAgU::Lineas() const
{
    static const char* const fuerzas[] = {"F 1      // t", "F 1000   // kg", "F 10000  // N", "F 1000   // dN"};
    static const char* const longitudes[] = {"L 1      // m", "L 100    // cm", "L 1000   // mm"};
    static const char* const giros[] = {"G 1      // grados", "G Pi/180 // radianes"};
    return {"Unidades", fuerzas[std::max(0, RguF->ItemIndex())], longitudes[std::max(0, RguL->ItemIndex())],
        giros[std::max(0, RguG->ItemIndex())]};
}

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
    // Left without a layout: the derived class fills it, either with FilaDeTipos or with a layout
    // of its own, but not both, as a widget takes only one.
    Cuerpo = new QWidget(this);
    capas->addWidget(Cuerpo, 1);
    auto* botones = new QHBoxLayout;
    BtAgregar = new QPushButton(QStringLiteral("&Agregar"), this);
    BtAgregar->setDefault(true);
    Button1 = new QPushButton(QStringLiteral("&FIN"), this);
    botones->addWidget(BtAgregar);
    botones->addWidget(Button1);
    capas->addLayout(botones);
    connect(BtAgregar, &QPushButton::clicked, this, [this] { platform::Guarded([this] { BtAgregarClick(); }); });
    connect(Button1, &QPushButton::clicked, this, [this] { platform::Guarded([this] { Button1Click(); }); });
}

GrupoOpciones* TFAgItems::FilaDeTipos(const QStringList& tipos, const std::function<void()>& alElegir,
                                      std::initializer_list<QStackedWidget*> libros)
{
    auto* fila = new QHBoxLayout(Cuerpo);
    auto* grupo = new GrupoOpciones(QString(), tipos, 1, Cuerpo);
    // The function is copied into the handler because the reference may not outlive this call. It
    // runs only on a click, not for the option checked at the start.
    grupo->AlElegir = [alElegir](int) { alElegir(); };
    fila->addWidget(grupo);
    for (QStackedWidget* libro : libros)
        fila->addWidget(libro, 1);
    return grupo;
}

void TFAgItems::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    platform::Guarded([this] { FormShow(); });
}

// Inicia is called here rather than in the constructor, where a virtual call would not reach the
// derived class's override.
void TFAgItems::FormShow()
{
    primera_ = true;
    Inicia();
}

// The flag and the number move on only after every line is inserted, so a failure in Item or
// inserta_ leaves both as they were. At the top of its range the spin box keeps its value: in the
// materials dialog, 10 stays 10.
void TFAgItems::BtAgregarClick()
{
    for (const std::string& l : Item(primera_, std::to_string(SeNro->value())))
        inserta_(l);
    primera_ = false;
    SeNro->setValue(SeNro->value() + 1);
}

// With nothing added, the section still gets the lines of SinItems; otherwise one last insertion
// follows the items. The dialog closes only after that, so an exception while inserting leaves it
// open.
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

TFAgMateriales::TFAgMateriales(
    InsertaTexto inserta, std::vector<std::string> sinItems, LineasDeMaterial lineas, QWidget* parent)
    : TFAgItems(QStringLiteral("Materiales"), QStringLiteral("Nro de Material :"), 10, std::move(inserta), parent),
      sinItems_(std::move(sinItems)), lineas_(std::move(lineas))
{
    auto* capas = new QVBoxLayout(Cuerpo);
    // The order of the options fixes the kind number that Item passes to lineas_.
    RgM = new GrupoOpciones(QString(),
        {Q("Hormig\xF3n (300,000 kg/cm2)"), QStringLiteral("Acero (2,100,000 kg/cm2)"),
            QStringLiteral("Madera (30,000 kg/cm2)")},
        1, Cuerpo);
    capas->addWidget(RgM);
}

std::vector<std::string> TFAgMateriales::SinItems() const
{
    return sinItems_;
}

std::vector<std::string> TFAgMateriales::Item(bool primera, const std::string& numero)
{
    return lineas_(primera, numero, std::max(0, RgM->ItemIndex()));
}

TFEdtO::TFEdtO(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Opciones del Texto"));
    // Held as a function so that the colour choice can be replaced without opening the real
    // dialog.
    CD = [this](const QColor& inicial) { return QColorDialog::getColor(inicial, this); };
    auto* capas = new QVBoxLayout(this);
    CBUsar = new QCheckBox(QStringLiteral("Usar Colores en el Texto"), this);
    capas->addWidget(CBUsar);
    auto* colores = new QFormLayout;
    // A QFrame has no clicked signal, so each square is watched through the event filter. Without
    // autoFillBackground its Window colour would not be painted.
    auto cuadro = [&](const char* etiqueta) {
        auto* c = new QFrame(this);
        c->setFixedSize(24, 24);
        c->setFrameShape(QFrame::Box);
        c->setAutoFillBackground(true);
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

// The square's palette is the only place its colour is kept; FijaColor writes the same role.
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

void TFEdtO::ShTextoMouseUp(QFrame* cuadro)
{
    const QColor elegido = CD(Color(cuadro));
    if (elegido.isValid())
        FijaColor(cuadro, elegido);
}

// A release of any mouse button over a square counts and is consumed here; other events take the
// usual path.
bool TFEdtO::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease)
        for (QFrame* c : {ShTexto, SHEstado, SHCome})
            if (watched == c) {
                platform::Guarded([&] { ShTextoMouseUp(c); });
                return true;
            }
    return QDialog::eventFilter(watched, event);
}

} // namespace shared
