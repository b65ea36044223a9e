/*
 * Builds two modal dialogs, one that generates the text of a new project and one that asks before
 * converting the current project. Everything particular to a program, such as labels, ranges, the
 * sketch and the functions that write or convert, arrives in the data object handed to each
 * constructor. In the generator, BtSigueClick drives the three pages of NbGen: type, general data,
 * then one length per row. LeeDatos leaves its results in members that ArmaGrillas uses to fill
 * the tables, LeeAnchos reads the tables back, and GeneraProyecto passes it all on, so those calls
 * must keep that order. The buttons' handlers and both FormShow methods run inside
 * platform::Guarded.
 */
#include "desktop/generador.h"

#include "platform/core/message_box.h"
#include "platform/ui/qt_services.h"
#include "platform/ui/qt_text.h"
#include "structure/util/formatting.h"
#include "structure/util/project_context.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPolygonF>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <utility>

namespace shared {

namespace {

const char* const kTituloGenerador = "Generador de Estructuras";

QString Q(const std::string& texto)
{
    return platform::toQString(texto);
}

// Subtracts the widget's own half size from the screen's centre to get its top left corner: on a
// 1920 x 1080 screen at the origin, a 400 x 300 dialog goes to (959 - 199, 539 - 149) = (760,
// 390). Without a primary screen the widget stays where it is.
void CentraEnPantalla(QWidget* w)
{
    if (QScreen* screen = QApplication::primaryScreen())
        w->move(screen->geometry().center() - w->rect().center());
}

// The sketch of the program's structure shown while it is chosen, in an oblique view (depth drawn
// up and to the right at half scale), fitted to the widget, the supports as small triangles.
class FiguraEstructura : public QWidget {
public:
    FiguraEstructura(Boceto boceto, QWidget* parent = nullptr) : QWidget(parent), boceto_(std::move(boceto))
    {
        setObjectName(QStringLiteral("FiguraEstructura"));
        setMinimumSize(160, 160);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The limits below start from the first bar, so an empty list must leave here; supports
        // without bars are not drawn either.
        if (boceto_.barras.empty())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // x runs to the right, z up, and depth y adds to both: the point (2, 4, 3) lands at (2 +
        // 2, 3 + 1.6) = (4, 4.6).
        auto oblicua = [](const Boceto::Punto& q) { return QPointF(q.x + 0.5 * q.y, q.z + 0.4 * q.y); };
        // Starting from a real bar end, and not from zero, keeps a structure far from the origin
        // from being fitted together with the empty space before it.
        const QPointF origen = oblicua(boceto_.barras.front().first);
        double x0 = origen.x(), x1 = origen.x(), y0 = origen.y(), y1 = origen.y();
        // Only the ends of bars widen the limits; the supports take no part in the fit.
        for (const auto& [a, b] : boceto_.barras)
            for (const QPointF q : {oblicua(a), oblicua(b)}) {
                x0 = std::min(x0, q.x());
                x1 = std::max(x1, q.x());
                y0 = std::min(y0, q.y());
                y1 = std::max(y1, q.y());
            }
        const QRectF limites(QPointF(x0, y0), QPointF(x1, y1));
        // The bottom margin is 10 pixels larger than the others because the support triangles hang
        // 8 pixels below their points.
        const QRectF area = QRectF(rect()).adjusted(20, 20, -20, -30);
        // One scale for both directions keeps the proportions. In a 160 x 160 widget the area is
        // 120 x 110, so limits of 10 x 5 give min(12, 22) = 12. The 1e-9 floor avoids dividing by
        // zero when the sketch has no width or no height, as with a single vertical bar.
        const double escala = std::min(area.width() / std::max(limites.width(), 1e-9),
                                       area.height() / std::max(limites.height(), 1e-9));
        const QPointF centro = area.center();
        auto pixel = [&](const Boceto::Punto& q) {
            const QPointF o = oblicua(q) - limites.center();
            // The vertical offset is subtracted because widget coordinates grow downwards while
            // the sketch's grow upwards.
            return QPointF(centro.x() + o.x() * escala, centro.y() - o.y() * escala);
        };
        p.setPen(QPen(Qt::black, 2));
        for (const auto& [a, b] : boceto_.barras)
            p.drawLine(pixel(a), pixel(b));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        for (const Boceto::Punto& q : boceto_.apoyos) {
            const QPointF v = pixel(q);
            // The apex touches the support's point and the base lies below it, 10 pixels wide.
            p.drawPolygon(QPolygonF({v, v + QPointF(-5, 8), v + QPointF(5, 8)}));
        }
    }

private:
    Boceto boceto_;
};

QTableWidget* GrillaAnchos(QWidget* parent)
{
    auto* grilla = new QTableWidget(0, 2, parent);
    grilla->verticalHeader()->hide();
    grilla->horizontalHeader()->setStretchLastSection(true);
    return grilla;
}

// Rebuilds the table from nothing, so lengths typed in it before are lost. clear() also drops the
// headers, which is why they are set again after it. The default goes in as formatted text, and
// that text, not the number `ancho`, is what LeeGrilla later reads.
void LlenaGrilla(QTableWidget* grilla, const std::string (&cabecera)[2], int filas, double ancho)
{
    grilla->clear();
    grilla->setRowCount(filas);
    grilla->setHorizontalHeaderLabels({ Q(cabecera[0]), Q(cabecera[1]) });
    const QString texto = Q(FormatoDosDecimales(ancho));
    for (int fila = 0; fila < filas; ++fila) {
        auto* numero = new QTableWidgetItem(QString::number(fila + 1));
        // The row number is only a label: LeeGrilla works from the row's index and never reads
        // this column.
        numero->setFlags(numero->flags() & ~Qt::ItemIsEditable);
        grilla->setItem(fila, 0, numero);
        grilla->setItem(fila, 1, new QTableWidgetItem(texto));
    }
}

} // namespace

// The allowed range lives in minimo_ and maximo_, apart from QSpinBox's own. The arrows obey it
// through stepBy and stepEnabled, while a typed number outside it stays in the box until
// TFGen::LeeCuenta checks it.
CuentaTramos::CuentaTramos(int minimo, int maximo, QWidget* parent)
    : QSpinBox(parent), minimo_(minimo), maximo_(maximo)
{
    // The box holds any whole number typed: it would put one of its range in place of any other.
    setRange(INT_MIN, INT_MAX);
}

// Steps from whatever the box holds and brings the result into range: with a range of 1 to 20, one
// step down from a typed 500 gives 20, and one step up from -3 gives 1. The sum is done in long
// long because a typed value near INT_MAX would overflow an int.
void CuentaTramos::stepBy(int pasos)
{
    setValue(static_cast<int>(std::clamp(static_cast<long long>(value()) + pasos, static_cast<long long>(minimo_),
                                         static_cast<long long>(maximo_))));
    selectAll();
}

// Compares with the allowed range and not with QSpinBox's: at a typed 500 with a maximum of 20,
// only the step down is offered, and it leads back into range.
QAbstractSpinBox::StepEnabled CuentaTramos::stepEnabled() const
{
    StepEnabled pasos = StepNone;
    if (value() < maximo_)
        pasos |= StepUpEnabled;
    if (value() > minimo_)
        pasos |= StepDownEnabled;
    return pasos;
}

// Every text is kept as typed; only a whole number becomes the box's value. What is not one stays
// in the box until read, never replaced by the last number the box held.
QValidator::State CuentaTramos::validate(QString& texto, int&) const
{
    bool entero = false;
    texto.trimmed().toInt(&entero);
    // Invalid is not returned, since Qt would then refuse the keystroke. An empty text, "abc" or a
    // number too large for an int is Intermediate; a whole number outside the allowed range is
    // still Acceptable here.
    return entero ? QValidator::Acceptable : QValidator::Intermediate;
}

// Left empty on purpose: QSpinBox's own version may edit the text, and here the text must reach
// LeeCuenta as typed.
void CuentaTramos::fixup(QString&) const {}

// Trims as validate does, so both read the same number. toInt gives 0 for anything else, which
// validate does not mark Acceptable.
int CuentaTramos::valueFromText(const QString& texto) const
{
    return texto.trimmed().toInt();
}

// Digits alone, as the count is read, whatever the locale's separator of thousands.
QString CuentaTramos::textFromValue(int valor) const
{
    return QString::number(valor);
}

// The body must read datos_, since `datos` has been moved from. The order in which pages are added
// to NbGen fixes their indexes, 0 for the type, 1 for the data and 2 for the tables, and
// BtSigueClick relies on those numbers.
TFGen::TFGen(DatosGenerador datos, QWidget* parent) : QDialog(parent), datos_(std::move(datos))
{
    setWindowTitle(Q(kTituloGenerador));
    setModal(true);

    EProy = new QLineEdit(this);
    EProy->setReadOnly(true);
    auto* proyecto = new QHBoxLayout;
    proyecto->addWidget(new QLabel(Q("Proyecto : "), this));
    proyecto->addWidget(EProy);

    NbGen = new QStackedWidget(this);

    auto* tipos = new QGroupBox(this);
    auto* tiposLayout = new QVBoxLayout(tipos);
    RgTipos = new QButtonGroup(this);
    int id = 0;
    // The ids count from 0 in this order: 0 is the blank project and 1 the structure. Tipo returns
    // them and RgTiposClick uses them as page indexes of NBFig, so the three must change together.
    for (const std::string& texto : { std::string("Proyecto en Blanco"), datos_.tipoEstructura }) {
        auto* boton = new QRadioButton(Q(texto), tipos);
        RgTipos->addButton(boton, id++);
        tiposLayout->addWidget(boton);
    }
    tiposLayout->addStretch();
    NbGen->addWidget(tipos);

    NBDatos = new QTabWidget(this);
    auto* datosPagina = new QWidget(NBDatos);
    auto* formulario = new QFormLayout(datosPagina);
    SEVanos = new CuentaTramos(datos_.minVanos, datos_.maxVanos, datosPagina);
    SEPisos = new CuentaTramos(datos_.minPisos, datos_.maxPisos, datosPagina);
    EAnV = new QLineEdit(datosPagina);
    EAlP = new QLineEdit(datosPagina);
    formulario->addRow(Q(datos_.rotuloVanos), SEVanos);
    formulario->addRow(Q(datos_.rotuloPisos), SEPisos);
    formulario->addRow(Q(datos_.rotuloAncho), EAnV);
    formulario->addRow(Q(datos_.rotuloAlto), EAlP);
    // Entradas gets one edit per entry in the order of datos_.entradas, because LeeDatos pairs the
    // two lists by index. An entry with a group gets a box of its own, even when another entry
    // names the same group.
    for (const DatosGenerador::Entrada& entrada : datos_.entradas) {
        auto* edit = new QLineEdit(Q(entrada.inicial), datosPagina);
        if (entrada.grupo.empty()) {
            formulario->addRow(Q(entrada.rotulo), edit);
        } else {
            auto* grupo = new QGroupBox(Q(entrada.grupo), datosPagina);
            auto* grupoLayout = new QFormLayout(grupo);
            grupoLayout->addRow(Q(entrada.rotulo), edit);
            formulario->addRow(grupo);
        }
        Entradas.push_back(edit);
    }
    NBDatos->addTab(datosPagina, Q(datos_.paginaDatos));
    SEVanos->setValue(datos_.vanosInicial);
    SEPisos->setValue(datos_.pisosInicial);
    EAnV->setText(Q(datos_.anchoInicial));
    EAlP->setText(Q(datos_.altoInicial));
    NbGen->addWidget(NBDatos);

    // Both tables have no rows until ArmaGrillas gives them one per counted unit.
    auto* grillas = new QWidget(this);
    auto* grillasLayout = new QHBoxLayout(grillas);
    SGVanos = GrillaAnchos(grillas);
    SGPisos = GrillaAnchos(grillas);
    grillasLayout->addWidget(SGVanos);
    grillasLayout->addWidget(SGPisos);
    NbGen->addWidget(grillas);

    // Page 0 is blank and page 1 holds the sketch, matching the ids of RgTipos.
    NBFig = new QStackedWidget(this);
    NBFig->addWidget(new QWidget(NBFig));
    NBFig->addWidget(new FiguraEstructura(datos_.boceto, NBFig));

    BtSigue = new QPushButton(Q("&Fin"), this);
    // A click leaves the focus where it is: a count the spin box cannot take is then refused with
    // a word, instead of being put back by the box to its last value as the focus leaves it.
    BtSigue->setFocusPolicy(Qt::TabFocus);
    BtCancela = new QPushButton(Q("&Cancelar"), this);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(BtSigue);
    botones->addWidget(BtCancela);

    auto* cuerpo = new QHBoxLayout;
    cuerpo->addWidget(NbGen, 1);
    cuerpo->addWidget(NBFig);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(proyecto);
    layout->addLayout(cuerpo);
    layout->addLayout(botones);

    connect(RgTipos, &QButtonGroup::idClicked, this, [this](int) { platform::Guarded([this] { RgTiposClick(); }); });
    connect(BtSigue, &QPushButton::clicked, this, [this] { platform::Guarded([this] { BtSigueClick(); }); });
    connect(BtCancela, &QPushButton::clicked, this, [this] { platform::Guarded([this] { BtCancelaClick(); }); });
}

// FormShow runs at each show event, which returns the dialog to its first page and to the blank
// type; counts and lengths already typed stay in their boxes.
void TFGen::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    CentraEnPantalla(this);
    platform::Guarded([this] { FormShow(); });
}

// With no button checked, checkedId() is -1 and the answer is 0, the blank project.
int TFGen::Tipo() const
{
    return RgTipos->checkedId() == 1 ? 1 : 0;
}

// setChecked does not emit idClicked, so the handler is called by hand to bring the figure and the
// button's caption into step. `tipo` must be 0 or 1, the only ids the group has.
void TFGen::EligeTipo(int tipo)
{
    RgTipos->button(tipo)->setChecked(true);
    RgTiposClick();
}

void TFGen::FormShow()
{
    EProy->setText(Q(NombreProyecto));
    NbGen->setCurrentIndex(0);
    EligeTipo(0);
    BtSigue->setText(Q("&Fin"));
}

// A blank project needs no more pages, so its button already finishes; a structure still has two
// to go through.
void TFGen::RgTiposClick()
{
    const int tipo = Tipo();
    NBFig->setCurrentIndex(tipo);
    BtSigue->setText(Q(tipo == 0 ? "&Fin" : "&Siguiente"));
}

// Each click either moves one page on, generates, or stays on the page after a refusal. A blank
// project generates straight from page 0, with no field read; a structure goes 0, 1, 2 and
// generates from 2 once LeeAnchos accepts the tables.
void TFGen::BtSigueClick()
{
    const int pagina = NbGen->currentIndex();
    if (Tipo() == 0 || pagina == 2) {
        if (Tipo() != 0 && !LeeAnchos())
            return;
        // accept() comes after the generation, so an exception thrown there skips it and the
        // dialog is not closed as accepted.
        GeneraProyecto();
        accept();
        return;
    }
    if (pagina == 0) {
        NbGen->setCurrentIndex(1);
        return;
    }
    // This check must come before value() is used below: a box showing "abc" still has its last
    // number as value, and only LeeCuenta looks at the text itself.
    if (!LeeDatos())
        return;
    // Refused before the width grids are built: a structure the model cannot hold is never written.
    const std::string rechazo = datos_.capacidad(SEVanos->value(), SEPisos->value());
    if (!rechazo.empty()) {
        platform::messageBoxService().show(rechazo, kTituloGenerador, platform::MbOk | platform::MbIconWarning);
        return;
    }
    NbGen->setCurrentIndex(2);
    ArmaGrillas();
    BtSigue->setText(Q("&Fin"));
}

void TFGen::BtCancelaClick()
{
    reject();
}

// The focus is set after the message box has closed, so that the user returns to the field that
// was refused.
void TFGen::Rechaza(const std::string& motivo, QWidget* campo)
{
    platform::messageBoxService().show(motivo, kTituloGenerador, platform::MbOk | platform::MbIconWarning);
    campo->setFocus();
}

// Reads the box's text and not its value, so that what is not a whole number is refused too. An
// empty reason means the count was accepted. `valor` is only there for LeeEntero; the callers take
// the number from value() afterwards.
bool TFGen::LeeCuenta(CuentaTramos* cuenta, const std::string& rotulo)
{
    int valor = 0;
    const std::string motivo = LeeEntero(NombreCampo(rotulo), platform::fromQString(cuenta->text()), cuenta->Minimo(),
                                         cuenta->Maximo(), valor);
    if (motivo.empty())
        return true;
    Rechaza(motivo, cuenta);
    cuenta->selectAll();
    return false;
}

// On success the number is left in `valor`. On a refusal the whole text is selected, so that
// typing replaces it.
bool TFGen::LeeEdit(QLineEdit* edit, const std::string& rotulo, RangoDecimal rango, double& valor)
{
    const std::string motivo = LeeDecimal(NombreCampo(rotulo), platform::fromQString(edit->text()), rango, valor);
    if (motivo.empty())
        return true;
    Rechaza(motivo, edit);
    edit->selectAll();
    return false;
}

// Checks the fields in the order the form shows them and stops at the first refusal, so one click
// brings up one message at most. The two lengths go to anchoDefecto_ and altoDefecto_, which
// ArmaGrillas needs, and the other entries to entradas_.
bool TFGen::LeeDatos()
{
    if (!LeeCuenta(SEVanos, datos_.rotuloVanos) || !LeeCuenta(SEPisos, datos_.rotuloPisos))
        return false;
    if (!LeeEdit(EAnV, datos_.rotuloAncho, RangoLongitud, anchoDefecto_))
        return false;
    if (!LeeEdit(EAlP, datos_.rotuloAlto, RangoLongitud, altoDefecto_))
        return false;
    // Sized before the loop because LeeEdit writes through a reference to each element;
    // entradas_[k] belongs to datos_.entradas[k].
    entradas_.assign(Entradas.size(), 0.0);
    for (std::size_t k = 0; k < Entradas.size(); ++k)
        if (!LeeEdit(Entradas[k], datos_.entradas[k].rotulo, datos_.entradas[k].rango, entradas_[k]))
            return false;
    return true;
}

// Fills `anchos` with one length per row, at the row's index, and stops at the first one refused.
// By then the earlier rows are already stored, so the vector is complete only when this returns
// true.
bool TFGen::LeeGrilla(QTableWidget* grilla, const std::string (&cabecera)[2], std::vector<double>& anchos)
{
    anchos.assign(static_cast<std::size_t>(grilla->rowCount()), 0.0);
    for (int fila = 0; fila < grilla->rowCount(); ++fila) {
        const QTableWidgetItem* celda = grilla->item(fila, 1);
        // Names the cell in the message by its headers and its row counted from 1: headers "Vano"
        // and "Ancho" at row index 2 give "Ancho del Vano 3".
        const std::string nombre = cabecera[1] + " del " + cabecera[0] + " " + std::to_string(fila + 1);
        // A cell without an item gives a null pointer and is read as empty text.
        const std::string texto = celda ? platform::fromQString(celda->text()) : std::string();
        const std::string motivo = LeeDecimal(nombre, texto, RangoLongitud, anchos[static_cast<std::size_t>(fila)]);
        if (!motivo.empty()) {
            Rechaza(motivo, grilla);
            // Makes the refused cell the current one, since Rechaza can only give the focus to the
            // table as a whole.
            grilla->setCurrentCell(fila, 1);
            return false;
        }
    }
    return true;
}

// The second table is read only once the first has been accepted, so two messages never follow
// from one click.
bool TFGen::LeeAnchos()
{
    return LeeGrilla(SGVanos, datos_.cabeceraVanos, anchos_) && LeeGrilla(SGPisos, datos_.cabeceraPisos, altos_);
}

// Needs a successful LeeDatos first: it supplies the two default lengths and vouches for the
// counts that become the numbers of rows.
void TFGen::ArmaGrillas()
{
    LlenaGrilla(SGVanos, datos_.cabeceraVanos, SEVanos->value(), anchoDefecto_);
    LlenaGrilla(SGPisos, datos_.cabeceraPisos, SEPisos->value(), altoDefecto_);
}

// A structure takes anchos_ and altos_ from LeeAnchos and entradas_ from LeeDatos, so both must
// have succeeded; a blank project uses none of them.
void TFGen::GeneraProyecto()
{
    // The text is complete before the file is touched: a refused structure writes nothing.
    const std::vector<std::string> lineas
        = Tipo() == 0 ? datos_.blanco() : datos_.estructura(anchos_, altos_, entradas_);
    datos_.genera(lineas);
}

TFVie::TFVie(DatosConvertidor datos, QWidget* parent) : QDialog(parent), datos_(std::move(datos))
{
    setWindowTitle(Q(datos_.titulo));
    setModal(true);
    setSizeGripEnabled(false);

    // The question has no text yet: FormShow writes it, so that it names the project current when
    // the dialog is shown.
    LPregunta = new QLabel(this);
    LPregunta->setAlignment(Qt::AlignCenter);
    QFont negrita = LPregunta->font();
    negrita.setBold(true);
    LPregunta->setFont(negrita);
    auto* rotulo = new QLabel(Q(datos_.rotulo), this);
    rotulo->setAlignment(Qt::AlignCenter);
    auto* bisel = new QFrame(this);
    bisel->setFrameShape(QFrame::HLine);
    bisel->setFrameShadow(QFrame::Sunken);

    BtOK = new QPushButton(Q("&OK"), this);
    BtOK->setDefault(true);
    Button1 = new QPushButton(Q("&Cancelar"), this);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(BtOK);
    botones->addWidget(Button1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LPregunta);
    layout->addWidget(rotulo);
    layout->addWidget(bisel);
    layout->addLayout(botones);
    // Ties the dialog to its layout's size hint: it cannot be resized by hand, and it follows the
    // length of the question.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(BtOK, &QPushButton::clicked, this, [this] { platform::Guarded([this] { BtOKClick(); }); });
    connect(Button1, &QPushButton::clicked, this, [this] { platform::Guarded([this] { Button1Click(); }); });
}

void TFVie::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    CentraEnPantalla(this);
    platform::Guarded([this] { FormShow(); });
}

void TFVie::FormShow()
{
    LPregunta->setText(Q("Convierte el Proyecto " + NombreProyecto + " ?"));
}

void TFVie::BtOKClick()
{
    // Stays false if the conversion throws before assigning it, so a failure ends the dialog as
    // Rejected, the same result as Cancelar.
    bool convertido = false;
    // The dialog closes whatever the conversion did; a missing older file is reported first.
    platform::Guarded([&] { convertido = datos_.convierte(); });
    done(convertido ? Accepted : Rejected);
}

void TFVie::Button1Click()
{
    reject();
}

} // namespace shared
