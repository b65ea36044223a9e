/*
 * Builds the steel dimensioning window and runs its checks. The constructor binds each edit to a
 * field of the DIMA table by name and lays the edits out in groups for slenderness, forces and the
 * bolted connection. An edited value goes through VerificaEditada to VerificaBarra, which has
 * Dimensiona check the current bar and then shows the fields again. The bolt list must be loaded
 * before the view starts or all bars are checked, so both overrides load it before calling the
 * base.
 */
#include "truss/ui/zmx_dima.h"

#include "platform/ui/qt_text.h"
#include "truss/ui/zmx_pdim.h"
#include "truss/ui/zmx_per.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zmx {

TFDimA* FDimA = nullptr;

namespace {

// The captions hold accented letters as single bytes, such as \xE1, which QString's own
// constructor would read as UTF-8; they have to pass through toQString.
QString q(const char* s) { return platform::toQString(s); }

} // namespace

// The base is constructed before the member Dimensiona, so the base constructor may keep the
// reference but must not use the object yet.
TFDimA::TFDimA(TDM1& dm, TKantra& modelo, QWidget* parent)
    : shared::TFDimAcero(Dimensiona, dm.Tabla(TablaZmx::DIMA),
                        {{"vec", "COMPRESION"}, {"vet", "TRACCION"}, {"veu", "UNIONES"}}, parent)
    , Dimensiona(dm, modelo)
{
    setMinimumSize(572, 400);
    auto* panel = new QWidget(this);
    // Makes an edit and binds it to a field in one step, so that its read-only state and its
    // binding agree: editable design data takes true, calculated results false.
    auto edicion = [&](const char* campo, bool editable) {
        QLineEdit* e = shared::EdicionNumero(panel, !editable);
        e->setMinimumWidth(72);
        Campos.Edicion(e, campo, editable);
        return e;
    };
    // The edits are created on the panel; the layouts of the group boxes below take them over as
    // their own children.
    EDesb = edicion("desb", true);
    EDesb->setAlignment(Qt::AlignLeft);
    EDesb->setMinimumWidth(160);
    EL = edicion("l", true);
    EL2 = edicion("l2", true);
    ELr = edicion("lr", false);
    EKlr = edicion("klr", false);
    EClr = edicion("clr", false);
    ENn = edicion("nn", true);
    ENp = edicion("np", true);
    ECc = edicion("cc", false);
    ECt = edicion("ct", false);
    ECsmin = edicion("csmin", false);
    EUnbu = edicion("unbu", true);
    EUdbu = edicion("udbu", true);
    ESecc = edicion("secc", true);
    ECarb = edicion("carb", true);
    EVext = edicion("vext", true);
    ETaub = edicion("taub", true);
    EUcc = edicion("ucc", false);
    EUca = edicion("uca", false);
    EFn = edicion("fn", false);
    CBLm = new QCheckBox(q("Calcula con &Jm"), panel);
    CBDimb = new QCheckBox(q("Dimensiona Bulones autom\xE1ticamente"), panel);
    Campos.Casilla(CBLm, "lm");
    Campos.Casilla(CBDimb, "dimb");

    QVBoxLayout* perfil = ColumnaImagen();
    auto* barra = new QFormLayout;
    // The description goes under its caption where the row would widen the panel past the window.
    barra->setRowWrapPolicy(QFormLayout::WrapLongRows);
    barra->addRow(q("Descripci\xF3n Barra :"), EDesb);
    barra->addRow(LErr);
    barra->addRow(LErrTexto);
    barra->addRow(RejillaVeredictos());
    perfil->addLayout(barra);

    auto* esbeltez = new QGroupBox(panel);
    auto* fe = new QFormLayout(esbeltez);
    fe->addRow(q("L&1 [m]"), EL);
    fe->addRow(q("L&2 [m]"), EL2);
    fe->addRow(CBLm);
    fe->addRow(q("L/r"), ELr);
    fe->addRow(q("Kl/r"), EKlr);
    fe->addRow(q("curva"), EClr);

    auto* esfuerzos = new QGroupBox(panel);
    auto* ge = new QGridLayout(esfuerzos);
    auto rotulo = [esfuerzos](const char* texto, QLineEdit* de) {
        auto* l = new QLabel(q(texto), esfuerzos);
        // The buddy receives the focus when the caption's & shortcut is pressed; captions without
        // an & have no shortcut.
        l->setBuddy(de);
        return l;
    };
    ge->addWidget(new QLabel(q("Solicitaci\xF3n"), esfuerzos), 0, 1);
    ge->addWidget(new QLabel(q("Capacidad"), esfuerzos), 0, 2);
    ge->addWidget(rotulo("&N(-) [t]", ENn), 1, 0);
    ge->addWidget(ENn, 1, 1);
    ge->addWidget(ECc, 1, 2);
    ge->addWidget(rotulo("N(+)[t]", ENp), 2, 0);
    ge->addWidget(ENp, 2, 1);
    ge->addWidget(ECt, 2, 2);
    ge->addWidget(new QLabel(q("Coef. Seguridad"), esfuerzos), 3, 0, 1, 2);
    ge->addWidget(ECsmin, 3, 2);

    auto* union_ = new QGroupBox(panel);
    // Has no parent yet; addLayout below hands it to the enclosing layout, which then owns it.
    auto* datosUnion = new QFormLayout;
    datosUnion->addRow(q("B&ulones"), EUnbu);
    datosUnion->addRow(q("&Di\xE1metro [cm]"), EUdbu);
    datosUnion->addRow(q("&Secciones de Corte"), ESecc);
    datosUnion->addRow(q("&Caras Abulonadas"), ECarb);
    datosUnion->addRow(q("&V\xEDnculos Extremos"), EVext);
    datosUnion->addRow(q("&Tau [t/m2]"), ETaub);
    datosUnion->addRow(CBDimb);
    auto* capacidad = new QGroupBox(q("Capacidad de la uni\xF3n [t]"), union_);
    auto* fc = new QFormLayout(capacidad);
    fc->addRow(q("Corte"), EUcc);
    fc->addRow(q("Aplastamiento"), EUca);
    auto* resultados = new QVBoxLayout;
    resultados->addWidget(capacidad);
    auto* neta = new QFormLayout;
    neta->addRow(q("F neta [cm2]"), EFn);
    resultados->addLayout(neta);
    resultados->addStretch(1);
    LUnion = new QLabel(union_);
    LUnion->setStyleSheet("color: #ff0000;");
    LUnion->setWordWrap(true);
    // Stays hidden until MuestraAvisos has a reason to show.
    LUnion->hide();
    auto* hu = new QHBoxLayout;
    hu->addLayout(datosUnion);
    hu->addLayout(resultados);
    auto* vu = new QVBoxLayout(union_);
    vu->addLayout(hu);
    vu->addWidget(LUnion);

    QVBoxLayout* botones = BotonesPerfil(panel);
    botones->addStretch(1);

    auto* hp = new QHBoxLayout(panel);
    hp->addLayout(perfil);
    hp->addWidget(esbeltez);
    hp->addWidget(esfuerzos);
    hp->addWidget(union_);
    hp->addLayout(botones);
    Arma(panel);
    resize(1320, 640);

    EnlazaDialogos<TFPer, TFPDim>(dm, modelo);
    // Takes the global pointer itself, which has to be null again once the window has closed.
    LimpiaAlCerrar(FDimA);
}

// A bar that was never checked has no bearing stress; its connection says nothing yet.
void TFDimA::MuestraAvisos()
{
    platform::TDataSet& d = Dima();
    auto num = [&d](const char* campo) { return d.FieldByName(campo).AsFloat(); };
    // The larger of the two axial forces, by size, is the one the connection is judged by:
    // compression nn = -12 and tension np = 8 give 12. With sapl at zero the text stays empty and
    // the label is hidden.
    const std::string motivo =
        num("sapl") > 0 ? TextoUnion(Entero("utip"), d.FieldByName("veu").AsBoolean(), Entero("unbu"), num("ucc"),
                                     num("uca"), std::max(std::abs(num("nn")), num("np")))
                        : std::string();
    LUnion->setText(q(motivo.c_str()));
    LUnion->setVisible(!motivo.empty());
}

void TFDimA::IniciaVista()
{
    Dimensiona.CargaBulones();
    shared::TFDimAcero::IniciaVista();
}

void TFDimA::VerificaTodas()
{
    Dimensiona.CargaBulones();
    shared::TFDimAcero::VerificaTodas();
}

void TFDimA::VerificaBarra()
{
    // The error label is renewed only when the check reports true; the fields are shown again in
    // either case.
    if (Dimensiona.VerificaBarra())
        MuestraError();
    MuestraCampos();
}

} // namespace zmx
