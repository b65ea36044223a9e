/*
 * Builds the steel design window and runs its bar checks. The constructor creates the editors,
 * ties each one to a column of the steel table and lays them out from left to right. A check goes
 * through Dimensiona, and then the error and field displays are refreshed. The check of all bars
 * runs in the base window, and this code adds a single message naming the bars that have no
 * profile.
 */
#include "frame/ui/ktx_dima.h"

#include "frame/ui/ktx_pdim.h"
#include "frame/ui/ktx_per.h"
#include "platform/core/message_box.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/whole_text_edit.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <vector>

namespace ktx {

TFDimA* FDimA = nullptr;

namespace {

// The accented letters in the labels are single bytes such as \xF3, which are not UTF-8, so the
// text is converted here and not by QString's own constructor.
QString q(const std::string& s) { return platform::toQString(s); }

} // namespace

// A base class is built before the members, so Dimensiona does not exist yet when the base
// receives it; the base constructor may bind a reference to it but must not use it.
TFDimA::TFDimA(TDM1& dm, TKantra& modelo, QWidget* parent)
    : shared::TFDimAcero(Dimensiona, dm.Tabla(TablaKtx::DIMA), {{"vec", "COMPRESION"}, {"vef", "TENSIONES"}}, parent)
    , Dimensiona(dm, modelo)
{
    // The indexes follow the order of the verdict list given to the base above: 0 is the vec
    // column and 1 is vef. A change of that order must be repeated here.
    LVeC = Veredictos[0].rotulo;
    IVeCS = Veredictos[0].si;
    IVeCN = Veredictos[0].no;
    LVeT = Veredictos[1].rotulo;
    IVeTS = Veredictos[1].si;
    IVeTN = Veredictos[1].no;
    auto* panel = new QWidget(this);
    DBEdit19 = new platform::WholeTextEdit(panel);
    DBEdit1 = shared::EdicionNumero(panel, false);
    DBEdit2 = shared::EdicionNumero(panel, false);
    DBEdit3 = shared::EdicionNumero(panel, true);
    DBEdit4 = shared::EdicionNumero(panel, true);
    DBEdit6 = shared::EdicionNumero(panel, false);
    DBEdit8 = shared::EdicionNumero(panel, false);
    DBEdit13 = shared::EdicionNumero(panel, true);
    DBEdit5 = shared::EdicionNumero(panel, true);
    DBEdit10 = shared::EdicionNumero(panel, true);
    DBEdit11 = shared::EdicionNumero(panel, true);
    DBEdit12 = shared::EdicionNumero(panel, true);
    DBEdit20 = shared::EdicionNumero(panel, true);
    DBCheckBox1 = new QCheckBox(q("Invertida"), panel);
    // Each editor is paired with its table column; a new editor needs a pair here as well as a
    // place in the layout below.
    const std::pair<QLineEdit*, const char*> campos[] = {
        {DBEdit19, "desb"}, {DBEdit1, "l"},   {DBEdit2, "l2"},   {DBEdit3, "lr"},   {DBEdit4, "klr"},
        {DBEdit6, "nc"},    {DBEdit8, "mc"},  {DBEdit13, "hc"},  {DBEdit5, "smc"},  {DBEdit10, "smt"},
        {DBEdit11, "sac"},  {DBEdit12, "sat"}, {DBEdit20, "csmin"}};
    // Whether a field can be edited is taken from the widget's own read-only flag, so the choice
    // made at its creation is not stated twice.
    for (const auto& [e, c] : campos)
        Campos.Edicion(e, c, !e->isReadOnly());
    Campos.Casilla(DBCheckBox1, "inv");

    auto* barra = new QFormLayout;
    barra->addRow(q("Barra"), DBEdit19);
    barra->addRow(LErr);
    barra->addRow(LErrTexto);
    barra->addRow(RejillaVeredictos());
    auto* pandeo = new QFormLayout;
    pandeo->addRow(q("L&1 [m]"), DBEdit1);
    pandeo->addRow(q("L&2 [m]"), DBEdit2);
    pandeo->addRow(q("L/r"), DBEdit3);
    pandeo->addRow(q("w"), DBEdit4);
    auto* solicitaciones = new QGroupBox(q("Solicitaciones"), panel);
    auto* fs = new QFormLayout(solicitaciones);
    fs->addRow(q("N [t]"), DBEdit6);
    fs->addRow(q("M [tm]"), DBEdit8);
    fs->addRow(q("Hip\xF3tesis"), DBEdit13);
    auto* tensiones = new QGroupBox(q("Tensi\xF3n [t/m2]"), panel);
    auto* gt = new QGridLayout(tensiones);
    gt->addWidget(new QLabel(q("C\xE1lculo"), tensiones), 0, 1);
    gt->addWidget(new QLabel(q("Admisible"), tensiones), 0, 2);
    gt->addWidget(new QLabel(q("(-)"), tensiones), 1, 0);
    gt->addWidget(DBEdit5, 1, 1);
    gt->addWidget(DBEdit11, 1, 2);
    gt->addWidget(new QLabel(q("(+)"), tensiones), 2, 0);
    gt->addWidget(DBEdit10, 2, 1);
    gt->addWidget(DBEdit12, 2, 2);
    // The label spans columns 0 and 1, which leaves the value in column 2, under the admissible
    // stresses.
    gt->addWidget(new QLabel(q("Coef. Seguridad M\xEDnimo"), tensiones), 3, 0, 1, 2);
    gt->addWidget(DBEdit20, 3, 2);

    auto* hp = new QHBoxLayout(panel);
    hp->addLayout(ColumnaImagen());
    hp->addLayout(barra);
    auto* col = new QVBoxLayout;
    col->addLayout(pandeo);
    col->addWidget(DBCheckBox1);
    hp->addLayout(col);
    hp->addWidget(solicitaciones);
    hp->addWidget(tensiones);
    hp->addLayout(BotonesPerfil(panel));
    Arma(panel);
    resize(980, 560);

    EnlazaDialogos<TFPer, TFPDim>(dm, modelo);
    LimpiaAlCerrar(FDimA);
}

void TFDimA::VerificaBarra(int tipo, int codigo, bool casoGuardado)
{
    // The check comes first because the two displays that follow show what it has left behind.
    Dimensiona.VerificaBarra(tipo, codigo, casoGuardado);
    MuestraError();
    MuestraCampos();
}

void TFDimA::VerificaTodas()
{
    shared::TFDimAcero::VerificaTodas();
    // Asked after the base has checked the bars, and reported in one message for all of them; an
    // empty list shows nothing.
    const std::vector<int> sinPerfil = Dimensiona.BarrasSinPerfil();
    if (!sinPerfil.empty())
        platform::messageBoxService().show(AvisoBarrasSinPerfil(sinPerfil), "",
                                           platform::MbOk | platform::MbIconWarning);
}

// The type and code are read from the current row, and true replaces the default casoGuardado of
// false.
void TFDimA::VerificaEditada() { VerificaBarra(Entero("sg"), Entero("sc"), true); }

} // namespace ktx
