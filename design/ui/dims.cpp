/*
 * Shows how one section of a concrete bar is designed, with its forces, steel, limits, shear
 * stresses and a drawing. The constructor only builds the widgets and leaves the value labels
 * empty. A caller hands over the record and the design through Prepara, sets the station and mode
 * fields, and then shows the dialog. Each show event runs Calcula, which designs the section again
 * and fills the labels. Painting happens later and reads the state Calcula left in Seccion,
 * Dimensiones and Esfuerzos, so those members must agree with each other when it ends.
 */
#include "design/ui/dims.h"

#include "design/concrete/detalle_seccion.h"
#include "design/ui/caja_pintura.h"
#include "platform/ui/qt_services.h"
#include "platform/ui/qt_text.h"
#include "structure/util/formatting.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>
#include <tuple>

namespace shared {

// The constructor does not store itself here, so the code that creates the window has to assign
// the pointer.
TFDimS* FDimS = nullptr;

namespace {

// Accented letters in this code are single-byte escapes such as \xF3, which QString's own
// constructor would misread as UTF-8, so texts go through this conversion. A hex escape also
// swallows any hex digit after it: a letter from a to f straight after one needs a split literal.
QString q(const std::string& s) { return platform::toQString(s); }

void Pon(QLabel* l, const std::string& texto) { l->setText(q(texto)); }

std::string Real(double x) { return shared::FormatoDosDecimales(x); }

// A dash stands for a stress that does not apply, so that its raw number is not taken for a
// result.
std::string Tension(double t, bool aplica) { return aplica ? Real(t) : std::string("-"); }

QLineEdit* CampoLectura(QWidget* padre)
{
    auto* e = new QLineEdit(padre);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(60);
    return e;
}

} // namespace

TFDimS::TFDimS(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(q("Detalle de Armaduras"));
    setModal(true);
    // No minimum of its own: the layout's, which follows the font and the texts shown, keeps every
    // label whole.
    resize(628, 440);
    Edit5 = CampoLectura(this);
    Edit1 = CampoLectura(this);
    Edit34 = CampoLectura(this);
    LHipN = new QLabel(q("Hip\xF3tesis "), this);
    // The pointer is taken by reference because the lambda creates the label and stores it in the
    // member itself.
    const auto etiqueta = [this](QLabel*& l) {
        l = new QLabel(this);
        // No fixed width: a long number widens its column rather than losing its digits.
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    };
    // These labels must exist before the layout tables further down, which copy the pointers by
    // value; a label created after them would enter the layout uninitialised.
    for (QLabel** l : {&Label72, &Label73, &Label74, &Label75, &Label76, &Label77, &Label78, &Label79, &Label80,
                       &Label81, &Label82, &Label83, &Label84, &Label85, &Label86, &Label87, &Label88, &Label89,
                       &Label90, &Label91, &Label92, &Label93, &Label94, &Label95, &Label96, &Label97, &Label98,
                       &Label99, &Label100, &Label101, &Label102})
        etiqueta(*l);
    for (QLabel** l : {&Label50, &Label61, &Label70}) {
        *l = new QLabel(this);
        (*l)->setStyleSheet("font-weight: bold;");
    }
    PBSec = new TPaintBox(this);
    PBSec->setMinimumSize(160, 160);
    // The drawing data is gathered anew at each paint, so a resize or an uncovering redraws the
    // last calculated section without designing it again.
    PBSec->OnPaint = [this](platform::TCanvas& c, int w, int h) { shared::DibujaSeccion(c, w, h, Dibujo()); };
    Button1 = new QPushButton(q("&OK"), this);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

    auto* cabecera = new QHBoxLayout;
    cabecera->addWidget(new QLabel(q("Barra"), this));
    cabecera->addWidget(Edit5);
    cabecera->addWidget(new QLabel(q("Secci\xF3n"), this));
    cabecera->addWidget(Edit1);
    cabecera->addWidget(LHipN);
    cabecera->addWidget(Edit34);
    cabecera->addStretch(1);

    auto* calculo = new QGroupBox(q("C\xE1lculo"), this);
    auto* gc = new QGridLayout(calculo);
    const std::pair<const char*, QLabel*> valores[] = {
        {"Momento [tm]", Label84}, {"Normal [t]", Label85}, {"Corte [t]", Label86},
        {"Acero Superior Fs [cm2]", Label72}, {"Acero Inferior Fi [cm2]", Label73},
        {"Acero Corte Fq [cm2/m]", Label74}, {"Def. Superior Es", Label75}, {"Def. Inferior Ei", Label76},
        {"Eje Neutro X [cm]", Label77}, {"Brazo de Palanca Z [cm]", Label78}, {"Esfuerzo Hormig\xF3n Db [t]", Label79},
        {"Coeficiente de Seguridad", Label83}, {"Area F [cm2]", Label80}, {"Baricentro G [cm]", Label81},
        {"Inercia Jx [cm4]", Label82}};
    int i = 0;
    // Fills eight rows and then moves to the next pair of columns, caption on the left and value
    // on the right. Item 7 lands in row 7, columns 0 and 1; item 8 in row 0, columns 2 and 3. The
    // order of the table is therefore the order on screen.
    for (const auto& [rotulo, l] : valores) {
        gc->addWidget(new QLabel(q(rotulo), calculo), i % 8, 2 * (i / 8));
        gc->addWidget(l, i % 8, 2 * (i / 8) + 1);
        ++i;
    }
    // Builds the box of one face, top or bottom, from labels that already exist. The inner grid
    // has no parent until addLayout attaches it, and at that point its labels become children of
    // the group box.
    const auto cara = [&](const char* titulo, QLabel* barras, QLabel* amin, QLabel* amax, QLabel* nmin,
                          QLabel* nmax) {
        auto* g = new QGroupBox(q(titulo), this);
        auto* v = new QVBoxLayout(g);
        v->addWidget(barras);
        auto* grilla = new QGridLayout;
        grilla->addWidget(new QLabel(q("M\xEDnima"), g), 0, 1);
        grilla->addWidget(new QLabel(q("M\xE1xima"), g), 0, 2);
        grilla->addWidget(new QLabel(q("Armadura"), g), 1, 0);
        grilla->addWidget(amin, 1, 1);
        grilla->addWidget(amax, 1, 2);
        grilla->addWidget(new QLabel(q("Nro de Barras"), g), 2, 0);
        grilla->addWidget(nmin, 2, 1);
        grilla->addWidget(nmax, 2, 2);
        v->addLayout(grilla);
        return g;
    };
    auto* superior = cara("Armadura Superior", Label50, Label87, Label88, Label89, Label90);
    auto* inferior = cara("Armadura Inferior", Label61, Label91, Label92, Label93, Label94);
    auto* corte = new QGroupBox(q("Armadura de Corte"), this);
    auto* vc = new QVBoxLayout(corte);
    vc->addWidget(Label70);
    auto* gq = new QGridLayout;
    gq->addWidget(new QLabel(q("M\xEDnima"), corte), 0, 1);
    gq->addWidget(new QLabel(q("M\xE1xima"), corte), 0, 2);
    gq->addWidget(new QLabel(q("Separaci\xF3n"), corte), 1, 0);
    gq->addWidget(Label95, 1, 1);
    gq->addWidget(Label96, 1, 2);
    gq->addWidget(new QLabel(q("Nro de Ramas"), corte), 2, 0);
    gq->addWidget(Label97, 2, 1);
    gq->addWidget(Label98, 2, 2);
    vc->addLayout(gq);
    auto* zona = new QGroupBox(q("Zona de Corte"), this);
    auto* gz = new QGridLayout(zona);
    const std::tuple<const char*, QLabel*, const char*> tensiones[] = {
        {"Zona", Label99, ""}, {"T", Label100, "kg/cm2"}, {"Tc", Label101, "kg/cm2"}, {"S1", Label102, "kg/cm2"}};
    int fila = 0;
    for (const auto& [rotulo, l, unidad] : tensiones) {
        gz->addWidget(new QLabel(q(rotulo), zona), fila, 0);
        gz->addWidget(l, fila, 1);
        gz->addWidget(new QLabel(q(unidad), zona), fila, 2);
        ++fila;
    }

    auto* izquierda = new QVBoxLayout;
    izquierda->addLayout(cabecera);
    izquierda->addWidget(calculo);
    auto* caras = new QHBoxLayout;
    caras->addWidget(superior);
    caras->addWidget(inferior);
    izquierda->addLayout(caras);
    auto* cortes = new QHBoxLayout;
    cortes->addWidget(corte);
    cortes->addWidget(zona);
    izquierda->addLayout(cortes);
    auto* derecha = new QVBoxLayout;
    derecha->addWidget(PBSec, 1);
    derecha->addWidget(Button1);
    auto* h = new QHBoxLayout(this);
    h->addLayout(izquierda, 3);
    h->addLayout(derecha, 2);
}

// Only the address of the design is kept, so the design must outlive every show of the dialog.
// Nothing is calculated here: the labels change at the next show.
void TFDimS::Prepara(const shared::Fila& dimh, const shared::TDimensionadoHormigon& diseno)
{
    registro_ = dimh;
    diseno_ = &diseno;
}

// Recalculates at every show, so Prepara and the public fields have to be set beforehand; changing
// them while the dialog is open has no effect on the labels.
void TFDimS::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    platform::Guarded([this] { FormShow(); });
}

void TFDimS::FormShow()
{
    Calcula();
    setWindowTitle(q("Detalle de Armaduras"));
}

// Loads the section from the record, picks the forces, designs, and then writes the results out.
// The order matters: the design needs dimensions, material and forces in place, and the labels
// read what it leaves in Seccion. Without a record or a design it returns and leaves everything as
// it was.
void TFDimS::Calcula()
{
    if (!registro_ || !diseno_)
        return;
    const shared::Fila& f = *registro_;
    const shared::ModeloHormigon& m = diseno_->Modelo();
    Barra = f.Ent("barr");
    // Index 0 reads field par1, index 1 par2 and so on. The factor turns the stored lengths into
    // the centimetres shown here: 0.30 becomes 30.
    for (std::size_t i = 0; i < Dimensiones.size(); ++i)
        Dimensiones[i] = 100 * f.Num("par" + std::to_string(i + 1));
    shared::CargaDimensiones(Seccion, f, m);
    shared::CargaMaterial(Seccion, Barra, m);
    // With Directo at 0 the forces come from the envelope of the bar at Estacion, and Superior
    // chooses the top or bottom moment with its normal force and hypothesis; the shear is the same
    // for both. Otherwise Esfuerzos is used as the caller set it, and since no hypothesis belongs
    // to it, that field is hidden below.
    if (Directo == 0) {
        const shared::TEnvolventeEstacion& e = diseno_->Envolvente(Barra, Estacion);
        Esfuerzos = Superior ? std::array<double, 3>{e.MSup, e.NSup, e.QCorte}
                             : std::array<double, 3>{e.MInf, e.NInf, e.QCorte};
        Hipotesis = Superior ? e.HipSup : e.HipInf;
    }
    const std::string tipo = f.Txt("tipo");
    // Kept as a member because the drawing needs it at paint time, when the record is no longer
    // consulted.
    esT_ = tipo == "T";
    const auto [M, N, Q] = Esfuerzos;
    shared::DisenaSeccion(Seccion, tipo, M, N, Q, shared::Estribos::Siempre);
    // The depth of the top steel the design used (derived by it when the record had none).
    Dimensiones[5] = Seccion.Hp;

    Edit5->setText(QString::number(Barra));
    Edit1->setText(QString::number(Estacion));
    Edit34->setText(QString::number(Hipotesis));
    Edit34->setVisible(Directo == 0);
    LHipN->setVisible(Directo == 0);
    Pon(Label84, Real(M));
    Pon(Label85, Real(N));
    Pon(Label86, Real(Q));
    Pon(Label72, Real(Seccion.Fs));
    Pon(Label73, Real(Seccion.Fi));
    Pon(Label74, Real(Seccion.Fq));
    Pon(Label75, Real(Seccion.Es));
    Pon(Label76, Real(Seccion.Ei));
    // Xi and Zeta are fractions of the useful depth, so both are multiplied by it to give
    // centimetres: Xi 0.25 with a depth of 46 gives 11.5. The depth depends on the sign or size of
    // M and on Dimensiones[5], which is why this follows the update from Seccion.Hp.
    if (tipo == "R" || esT_) {
        const double util = shared::ProfundidadUtil(esT_, M, Dimensiones[1], Dimensiones[3], Dimensiones[4],
                                                   Dimensiones[5]);
        Pon(Label77, Real(Seccion.Xi * util));
        Pon(Label78, Real(Seccion.Zeta * util));
    }
    Pon(Label79, Real(Seccion.Db));
    Pon(Label83, Real(shared::CoeficienteSeguridad(M, Seccion.Ei, Seccion.Es)));
    Pon(Label80, Real(Seccion.F));
    Pon(Label81, Real(Seccion.G));
    Pon(Label82, Real(Seccion.Jx));
    // A nonzero error takes precedence over whatever bars the design left, so a failed face never
    // shows a bar list.
    const auto barras = [](QLabel* l, int32_t error, int32_t n1, int32_t d1, int32_t n2, int32_t d2, uint8_t capas,
                           double area) {
        Pon(l, error != 0 ? std::string("NO VERIFICA") : shared::TextoBarras(n1, d1, n2, d2, capas != 0, area));
    };
    barras(Label50, Seccion.ErrorSup, Seccion.N1Sup, Seccion.D1Sup, Seccion.N2Sup, Seccion.D2Sup, Seccion.CapasSup,
           Seccion.AsSup);
    barras(Label61, Seccion.ErrorInf, Seccion.N1Inf, Seccion.D1Inf, Seccion.N2Inf, Seccion.D2Inf, Seccion.CapasInf,
           Seccion.AsInf);
    Pon(Label87, Real(Seccion.AsMinSup));
    Pon(Label88, Real(Seccion.AsMaxSup));
    Pon(Label89, std::to_string(Seccion.NMinSup));
    Pon(Label90, std::to_string(Seccion.NMaxSup));
    Pon(Label91, Real(Seccion.AsMinInf));
    Pon(Label92, Real(Seccion.AsMaxInf));
    Pon(Label93, std::to_string(Seccion.NMinInf));
    Pon(Label94, std::to_string(Seccion.NMaxInf));
    // Legs alone are not enough: with Ramas 2 and Fq -1 the text is still "NO VERIFICA".
    const bool conEstribos = Seccion.Ramas > 0 && Seccion.Fq > -1;
    Pon(Label70, conEstribos ? shared::TextoEstribos(Seccion.Ramas, Seccion.DiamEstribo, Seccion.Separacion)
                             : std::string("NO VERIFICA"));
    // The limits of the stirrup choice belong to a choice of this section: none ran for a shear
    // that cannot be reinforced. The zone and the stresses are always this section's.
    const bool eligio = Seccion.Fq >= 0;
    Pon(Label95, eligio ? shared::FormatoUnDecimal(Seccion.SepMin) : "-");
    Pon(Label96, eligio ? shared::FormatoUnDecimal(Seccion.SepMax) : "-");
    Pon(Label97, eligio ? std::to_string(Seccion.RamasAncho) : "-");
    Pon(Label98, eligio ? std::to_string(Seccion.RamasMax) : "-");
    Pon(Label99, std::to_string(Seccion.Zona));
    // T and S1 are shown only below 1000, whereas Tc depends on the zone: zones up to 3 show it,
    // zone 4 gives a dash.
    Pon(Label100, Tension(Seccion.Tau0, Seccion.Tau0 < 1000));
    Pon(Label101, Tension(Seccion.TauD, Seccion.Zona <= 3));
    Pon(Label102, Tension(Seccion.TauP, Seccion.TauP < 1000));
    // Requested last, so that the repaint finds the new section, dimensions and forces.
    PBSec->update();
}

// Translates the last calculation for the drawing and calculates nothing itself. It fixes the
// meaning of the Dimensiones indexes, b, d, b0, d0, h and c in that order, which the useful depth
// call in Calcula also relies on.
shared::SeccionDibujo TFDimS::Dibujo() const
{
    shared::SeccionDibujo d;
    d.esT = esT_;
    d.b = Dimensiones[0];
    d.d = Dimensiones[1];
    d.b0 = Dimensiones[2];
    d.d0 = Dimensiones[3];
    d.h = Dimensiones[4];
    d.c = Dimensiones[5];
    d.sup = shared::CaraSuperior(Seccion);
    d.inf = shared::CaraInferior(Seccion);
    // A section without legs passes diameter 0, whatever diameter Seccion still holds.
    d.diamEstribo = Seccion.Ramas > 0 ? Seccion.DiamEstribo : 0;
    // The last value is true only for a negative moment: M = -5 gives true, M = 0 gives false.
    d.zona = shared::ZonaComprimida{Seccion.Xi, Seccion.Zeta, Esfuerzos[0] < 0};
    return d;
}

} // namespace shared
