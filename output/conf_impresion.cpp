/*
 * Builds a dialog of four tabs over one record of the print settings table and moves that record
 * between the table and the controls. Edits and check boxes are registered under the name of their
 * field, so loading and saving are loops over two maps. FormShow reads the record and fills the
 * controls, Registro collects them back, and FormClose passes the result through ValidaAlturas and
 * stores it. The radio groups have no field of their own: a click only writes a factor and a label
 * into two edits. A colour goes into the record as soon as it is chosen.
 */
#include "output/conf_impresion.h"

#include "output/opciones_impresion.h"
#include "platform/ui/qt_services.h"
#include "platform/ui/qt_text.h"
#include "structure/util/nombres_color.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <charconv>

namespace shared {

using platform::toQString;

// Clicks reach the dialog by a direct call and not by a signal, so the class needs no Q_OBJECT. It
// holds the dialog by reference and must not outlive it.
class TShape : public QFrame {
public:
    TShape(TFConP& dialogo, const char* titulo) : dialogo_(dialogo)
    {
        setFrameShape(QFrame::Box);
        setFixedSize(40, 20);
        setToolTip(toQString(titulo));
        // Without this a child widget does not paint its Window colour, and Pinta would have no
        // visible effect.
        setAutoFillBackground(true);
    }
    void Pinta(platform::TColor color)
    {
        color_ = color;
        QPalette p = palette();
        p.setColor(QPalette::Window,
                   QColor(platform::GetRValue(color), platform::GetGValue(color), platform::GetBValue(color)));
        setPalette(p);
    }
    platform::TColor Color() const { return color_; }

protected:
    void mouseReleaseEvent(QMouseEvent*) override
    {
        platform::Guarded([this] { dialogo_.ShapeMouseUp(this); });
    }

private:
    TFConP& dialogo_;
    platform::TColor color_ = 0;
};

namespace {

std::string TextoNumero(double valor)
{
    char texto[32];
    // to_chars gives the shortest text that from_chars reads back as the same double, with a point
    // in any locale. 32 characters are enough for that form, so the error code is not looked at.
    const auto r = std::to_chars(texto, texto + sizeof texto, valor);
    return std::string(texto, r.ptr);
}

struct Unidad {
    double factor;
    const char* rotulo;
};

// Factor and label of item `item` of a radio group of force (0), length (1) or rotation (2).
std::optional<Unidad> UnidadElegida(int tipo, int item)
{
    static const Unidad fuerzas[] = {{1, "t"}, {1000, "Kg"}};
    static const Unidad longitudes[] = {{1, "m"}, {100, "cm"}, {1000, "mm"}};
    // The last button of a group, "Otra", is past these limits (item 2 for force, 3 for length, 2
    // for rotation) and falls through to nullopt, which leaves factor and label to the user.
    if (tipo == 0 && item >= 0 && item < 2)
        return fuerzas[item];
    if (tipo == 1 && item >= 0 && item < 3)
        return longitudes[item];
    if (tipo == 2 && item == 0)
        return Unidad{1, "rad"};
    if (tipo == 2 && item == 1)
        return Unidad{FactorGrados(), "g"};
    return std::nullopt;
}

// Puts the controls side by side in a new row widget. Adding them to its layout makes the row
// their parent, so labels created without one are freed together with it.
QWidget* EnLinea(QWidget* padre, const std::vector<QWidget*>& controles)
{
    auto* fila = new QWidget(padre);
    auto* l = new QHBoxLayout(fila);
    l->setContentsMargins(0, 0, 0, 0);
    for (QWidget* c : controles)
        l->addWidget(c);
    l->addStretch();
    return fila;
}

QLabel* Rotulo(const char* texto) { return new QLabel(toQString(texto)); }

} // namespace

int GrupoRadio::ItemIndex() const
{
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i]->isChecked())
            return static_cast<int>(i);
    return -1;
}

// An index out of range is ignored. setChecked does not emit clicked, so choosing an item from
// code never runs UnidadClick and leaves the factor and label edits alone.
void GrupoRadio::SetItemIndex(int index)
{
    if (index >= 0 && index < static_cast<int>(items.size()))
        items[static_cast<std::size_t>(index)]->setChecked(true);
}

TFConP::TFConP(TablaTrabajo& imp, QWidget* parent, const ProgramaInforme& programa)
    : QDialog(parent), imp_(imp), programa_(programa)
{
    setWindowTitle(toQString("Configurar Impresi\xF3n"));
    EligeColor = [this](platform::TColor actual) -> std::optional<platform::TColor> {
        const QColor elegido = QColorDialog::getColor(
            QColor(platform::GetRValue(actual), platform::GetGValue(actual), platform::GetBValue(actual)), this);
        // getColor returns an invalid QColor on cancel, turned here into nullopt so that
        // ShapeMouseUp can leave the sample and the record as they were.
        if (!elegido.isValid())
            return std::nullopt;
        return platform::RGB(std::uint8_t(elegido.red()), std::uint8_t(elegido.green()), std::uint8_t(elegido.blue()));
    };
    auto* l = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    l->addWidget(PageControl1);

    // Geometry.
    RGf1 = Radio("&Fuerza", {"t", "Kg", "Otra"}, "u1f", "u1sf", 0);
    RGL1 = Radio("&Longitud", {"m", "cm", "mm", "Otra"}, "u1l", "u1sl", 1);
    RGG1 = Radio("&Giro", {"rad", "g", "Otra"}, "u1g", "u1sg", 2);
    Sh1 = new TShape(*this, "Color Apoyos");
    // Ties the sample to its field: FormShow takes the colour to paint from there, and
    // ShapeMouseUp stores the new one there.
    camposColor_[Sh1] = "cl1";
    {
        // The literal is split because a hexadecimal escape takes in every hex digit after it:
        // joined, the "f" of "fico" would become part of the number, which no longer fits a char.
        auto* opciones = new QGroupBox(toQString(" Opciones Gr\xE1" "fico "));
        auto* v = new QVBoxLayout(opciones);
        v->addWidget(EnLinea(opciones, {Rotulo("Color Apoyos"), Sh1}));
        v->addWidget(Check("di1", "&Dibujar Estructura"));
        v->addWidget(EnLinea(opciones, {Rotulo("Escala 1:"), Edit("d1e"), Rotulo("(0 Autom\xE1tica)")}));
        v->addWidget(EnLinea(opciones, {Rotulo("Altura (en l\xEDneas): "), Edit("d1l"), Rotulo("(0 toda la hoja)")}));
        auto* pagina = new QWidget;
        auto* h = new QHBoxLayout(pagina);
        auto* unidades = new QGroupBox(toQString(" Unidades Tabla "));
        auto* g = new QGridLayout(unidades);
        g->addWidget(Rotulo("Factor"), 0, 1);
        g->addWidget(Rotulo("Unidad"), 0, 2);
        const GrupoRadio* grupos[] = {&RGf1, &RGL1, &RGG1};
        const char* campos[][2] = {{"u1f", "u1sf"}, {"u1l", "u1sl"}, {"u1g", "u1sg"}};
        for (int k = 0; k < 3; ++k) {
            g->addWidget(grupos[k]->caja, k + 1, 0);
            g->addWidget(Edit(campos[k][0]), k + 1, 1);
            g->addWidget(Edit(campos[k][1]), k + 1, 2);
        }
        h->addWidget(unidades);
        h->addWidget(opciones);
        PageControl1->addTab(pagina, toQString("Geometr\xED" "a"));
    }

    // Loads.
    RGF2 = Radio("&Fuerza", {"t", "Kg", "Otra"}, "u2f", "u2sf", 0);
    RGL2 = Radio("&Longitud", {"m", "cm", "mm", "Otra"}, "u2l", "u2sl", 1);
    RGG2 = Radio("&Giro", {"rad", "g", "Otra"}, "u2g", "u2sg", 2);
    SHCb = new TShape(*this, "Cargas en Barras");
    SHCn = new TShape(*this, "Cargas en Nodos");
    camposColor_[SHCb] = "clb";
    camposColor_[SHCn] = "clo";
    {
        auto* opciones = new QGroupBox(toQString(" Opciones Gr\xE1" "fico "));
        auto* v = new QVBoxLayout(opciones);
        v->addWidget(EnLinea(opciones, {Rotulo("Cargas en Barras"), SHCb, Rotulo("Cargas en Nodos"), SHCn}));
        v->addWidget(Check("di2", "&Dibujar Cargas"));
        v->addWidget(EnLinea(opciones, {Rotulo("Escala 1:"), Edit("d2e"), Rotulo("(0 Autom\xE1tica)")}));
        v->addWidget(EnLinea(opciones, {Rotulo("Altura (en l\xEDneas): "), Edit("d2l"), Rotulo("(0 toda la hoja)")}));
        auto* escalas = new QGroupBox(toQString("Escala Cargas (por m)"));
        auto* e = new QVBoxLayout(escalas);
        e->addWidget(EnLinea(escalas, {Rotulo("Distribu\xED" "das"), Edit("fcd"), Rotulo("t/m")}));
        e->addWidget(EnLinea(escalas, {Rotulo("Concentradas"), Edit("fcn"), Rotulo("t")}));
        e->addWidget(Rotulo("(0 Autom\xE1ticas)"));
        v->addWidget(escalas);
        PageControl1->addTab(PaginaUnidades(2, opciones), "Cargas");
    }

    // Displacements and reactions.
    RGF3 = Radio("&Fuerza", {"t", "Kg", "Otra"}, "u3f", "u3sf", 0);
    RGL3 = Radio("&Longitud", {"m", "cm", "mm", "Otra"}, "u3l", "u3sl", 1);
    RGG3 = Radio("&Giro", {"rad", "g", "Otra"}, "u3g", "u3sg", 2);
    RGL5 = Radio("&Longitud", {"m", "cm", "mm", "Otra"}, "u5l", "u5sl", 1);
    {
        auto* pagina = new QWidget;
        auto* h = new QHBoxLayout(pagina);
        auto* unidades = new QGroupBox(toQString(" Unidades Tabla "));
        auto* g = new QGridLayout(unidades);
        g->addWidget(Rotulo("Desplazamientos"), 0, 0);
        g->addWidget(Rotulo("Factor"), 0, 1);
        g->addWidget(Rotulo("Unidad"), 0, 2);
        g->addWidget(RGL3.caja, 1, 0);
        g->addWidget(Edit("u3l"), 1, 1);
        g->addWidget(Edit("u3sl"), 1, 2);
        g->addWidget(RGG3.caja, 2, 0);
        g->addWidget(Edit("u3g"), 2, 1);
        g->addWidget(Edit("u3sg"), 2, 2);
        g->addWidget(Rotulo("Reacciones"), 3, 0);
        g->addWidget(RGF3.caja, 4, 0);
        g->addWidget(Edit("u3f"), 4, 1);
        g->addWidget(Edit("u3sf"), 4, 2);
        g->addWidget(RGL5.caja, 5, 0);
        g->addWidget(Edit("u5l"), 5, 1);
        g->addWidget(Edit("u5sl"), 5, 2);
        auto* opciones = new QGroupBox(toQString(" Opciones Gr\xE1" "fico "));
        auto* v = new QVBoxLayout(opciones);
        v->addWidget(Check("di3", "&Dibujar Deformada"));
        v->addWidget(EnLinea(opciones, {Rotulo("Escala 1:"), Edit("d3e"), Rotulo("(0 Autom\xE1tica)")}));
        v->addWidget(EnLinea(opciones, {Rotulo("Altura (en l\xEDneas): "), Edit("d3l"), Rotulo("(0 toda la hoja)")}));
        v->addWidget(EnLinea(opciones, {Rotulo("Factor Deformada :"), Edit("fde")}));
        // For a program without these details the two boxes are never made, so Registro does not
        // touch e11 and fma and the record keeps the values it was read with.
        if (programa_.detalles) {
            auto* detalle = new QGroupBox(toQString(" Detalle "));
            auto* d = new QVBoxLayout(detalle);
            d->addWidget(Check("e11", "El\xE1stica completa"));
            d->addWidget(Check("fma", "Flecha m\xE1xima"));
            v->addWidget(detalle);
        }
        h->addWidget(unidades);
        h->addWidget(opciones);
        PageControl1->addTab(pagina, "Desplazamientos y Reacciones");
    }

    // Internal forces.
    RGF4 = Radio("&Fuerza", {"t", "Kg", "Otra"}, "u4f", "u4sf", 0);
    RGL4 = Radio("&Longitud", {"m", "cm", "mm", "Otra"}, "u4l", "u4sl", 1);
    RGG4 = Radio("&Giro", {"rad", "g", "Otra"}, "u4g", "u4sg", 2);
    SHcs = new TShape(*this, "Color Diagramas");
    camposColor_[SHcs] = "cls";
    {
        auto* opciones = new QGroupBox(toQString(" Opciones Gr\xE1" "fico "));
        auto* v = new QVBoxLayout(opciones);
        v->addWidget(EnLinea(opciones, {Check("dmo", "Momento"), Check("dco", "Corte"), Check("dno", "Normal")}));
        v->addWidget(Check("dev", "Solo las envolventes"));
        v->addWidget(EnLinea(opciones, {Rotulo("Color Diagramas"), SHcs}));
        v->addWidget(EnLinea(opciones, {Rotulo("Escala 1:"), Edit("d4e"), Rotulo("(0 Autom\xE1tica)")}));
        v->addWidget(EnLinea(opciones, {Rotulo("Altura (en l\xEDneas): "), Edit("d4l"), Rotulo("(0 toda la hoja)")}));
        auto* escalas = new QGroupBox(toQString("Escala (por m)"));
        auto* e = new QVBoxLayout(escalas);
        e->addWidget(EnLinea(escalas, {Rotulo("Momento"), Edit("fsm"), Rotulo("tm")}));
        e->addWidget(EnLinea(escalas, {Rotulo("Normal"), Edit("fsn"), Rotulo("t")}));
        e->addWidget(EnLinea(escalas, {Rotulo("Corte"), Edit("fsc"), Rotulo("t")}));
        e->addWidget(Rotulo("(0 Autom\xE1ticas)"));
        v->addWidget(escalas);
        if (programa_.detalles) {
            auto* detalle = new QGroupBox(toQString(" Detalle "));
            auto* d = new QVBoxLayout(detalle);
            d->addWidget(Check("s11", "Solicitaciones en 11 Puntos"));
            v->addWidget(detalle);
        }
        PageControl1->addTab(PaginaUnidades(4, opciones), "Solicitaciones");
    }

    Button1 = new QPushButton(toQString("&FIN"), this);
    l->addWidget(Button1, 0, Qt::AlignRight);
    connect(Button1, &QPushButton::clicked, this, [this] { platform::Guarded([this] { Button1Click(); }); });
}

TFConP::~TFConP() = default;

// Builds a tab with the units on the left and the given options on the right. Any group but 2 gets
// the radio groups of section 4, while the field names come from the number itself: 4 gives u4f,
// u4sf, u4l and so on. The edits are created here, so a group may be laid out only once.
QWidget* TFConP::PaginaUnidades(int grupo, QWidget* opciones)
{
    const std::string u = "u" + std::to_string(grupo);
    const GrupoRadio* grupos[] = {grupo == 2 ? &RGF2 : &RGF4, grupo == 2 ? &RGL2 : &RGL4, grupo == 2 ? &RGG2 : &RGG4};
    const std::string campos[][2] = {{u + "f", u + "sf"}, {u + "l", u + "sl"}, {u + "g", u + "sg"}};
    auto* pagina = new QWidget;
    auto* h = new QHBoxLayout(pagina);
    auto* unidades = new QGroupBox(toQString(" Unidades Tabla "));
    auto* g = new QGridLayout(unidades);
    g->addWidget(Rotulo("Factor"), 0, 1);
    g->addWidget(Rotulo("Unidad"), 0, 2);
    for (int k = 0; k < 3; ++k) {
        g->addWidget(grupos[k]->caja, k + 1, 0);
        g->addWidget(Edit(campos[k][0]), k + 1, 1);
        g->addWidget(Edit(campos[k][1]), k + 1, 2);
    }
    h->addWidget(unidades);
    h->addWidget(opciones);
    return pagina;
}

// Creates the buttons inside one box, which makes them exclude each other. The box has no parent
// yet; the caller must place it in a layout.
GrupoRadio TFConP::Radio(const char* titulo, const std::vector<const char*>& items, const std::string& factor,
                         const std::string& unidad, int tipo)
{
    GrupoRadio g;
    g.caja = new QGroupBox(toQString(titulo));
    auto* v = new QVBoxLayout(g.caja);
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(toQString(items[i]), g.caja);
        v->addWidget(b);
        g.items.push_back(b);
        const int item = static_cast<int>(i);
        // The field names are captured by value, because the connection lives on after the
        // arguments are gone.
        connect(b, &QRadioButton::clicked, this, [this, factor, unidad, tipo, item] {
            platform::Guarded([&] { UnidadClick(factor, unidad, tipo, item); });
        });
    }
    return g;
}

// Registers the edit under its field, from where MuestraRegistro and Registro reach it. A second
// call for the same field would replace the first edit in the map, which would then be neither
// filled nor read.
QLineEdit* TFConP::Edit(const std::string& campo)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(toQString(campo));
    Edits[campo] = e;
    return e;
}

QCheckBox* TFConP::Check(const std::string& campo, const char* texto)
{
    auto* c = new QCheckBox(toQString(texto), this);
    Checks[campo] = c;
    return c;
}

void TFConP::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    platform::Guarded([this] { FormShow(); });
}

// Button1, Escape and the window's close button all end here through reject, so each of them saves
// and there is no cancelling.
void TFConP::done(int result)
{
    platform::Guarded([this] { FormClose(); });
    QDialog::done(result);
}

void TFConP::FormShow()
{
    registro_ = RegistroOpciones(imp_, programa_);
    cerrado_ = false;
    MuestraRegistro();
    // Every group starts at its last button, "Otra", whatever unit is stored. The factor and label
    // shown are those of the record until a unit is clicked.
    for (GrupoRadio* g : {&RGf1, &RGF2, &RGF3, &RGF4, &RGL1, &RGL2, &RGL3, &RGL4, &RGL5, &RGG1, &RGG2, &RGG3, &RGG4})
        g->SetItemIndex(static_cast<int>(g->items.size()) - 1);
    for (const auto& [shape, campo] : camposColor_)
        shape->Pinta(shared::ColorDeTexto(registro_->Txt(campo)));
}

// Field types come from the record's scheme: type 'C' is shown as text, anything else as a number.
// A field not found in the scheme takes the number path too.
void TFConP::MuestraRegistro()
{
    for (const auto& [campo, edit] : Edits) {
        const Campo* c = nullptr;
        for (const Campo& k : registro_->Esquema().campos)
            if (k.nombre == campo)
                c = &k;
        edit->setText(toQString(c && c->tipo == 'C' ? registro_->Txt(campo) : TextoNumero(registro_->Num(campo))));
    }
    for (const auto& [campo, check] : Checks)
        check->setChecked(registro_->Log(campo));
}

Fila TFConP::Registro()
{
    if (!registro_)
        registro_ = RegistroOpciones(imp_, programa_);
    for (const auto& [campo, edit] : Edits) {
        const std::string texto = platform::fromQString(edit->text().trimmed());
        bool esTexto = false;
        for (const Campo& k : registro_->Esquema().campos)
            if (k.nombre == campo)
                esTexto = k.tipo == 'C';
        if (esTexto) {
            registro_->Pon(campo, texto);
            continue;
        }
        double valor = 0;
        const auto r = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
        // Only a text that is a number to its last character is stored. "2.5" passes; "2,5" stops
        // at the comma and an empty text fails, and in both cases the field keeps its previous
        // value without a message.
        if (r.ec == std::errc() && r.ptr == texto.data() + texto.size())
            registro_->Pon(campo, valor);
    }
    for (const auto& [campo, check] : Checks)
        registro_->Pon(campo, check->isChecked());
    return *registro_;
}

// Changes only the edits; the record gets the values when Registro next reads them. With tipo 0
// and item 1 the factor edit gets "1000" and the unit edit "Kg", while "Otra" keeps what was
// there.
void TFConP::UnidadClick(const std::string& campoFactor, const std::string& campoUnidad, int tipo, int item)
{
    const std::optional<Unidad> u = UnidadElegida(tipo, item);
    if (!u)
        return;
    Edits.at(campoFactor)->setText(toQString(TextoNumero(u->factor)));
    Edits.at(campoUnidad)->setText(toQString(u->rotulo));
}

void TFConP::ShapeMouseUp(TShape* shape)
{
    const std::optional<platform::TColor> color = EligeColor(shape->Color());
    if (!color)
        return;
    shape->Pinta(*color);
    // Makes sure registro_ holds a record before the colour is put into it, and takes in the other
    // controls at the same time.
    Registro();
    registro_->Pon(camposColor_.at(shape), ColorATexto(*color));
}

void TFConP::FormClose()
{
    // cerrado_ starts true and only FormShow clears it, so the record is stored once per show, and
    // closing a dialog that was never shown writes nothing.
    if (cerrado_)
        return;
    cerrado_ = true;
    Fila f = Registro();
    // This works on the copy f, so whatever it changes goes to the table and not to the edits.
    ValidaAlturas(f);
    GuardaOpciones(imp_, f);
    // Dropped so that a later Registro reads the table again instead of an old copy.
    registro_.reset();
}

void TFConP::Button1Click() { close(); }

} // namespace shared
