/*
 * Shows the steel bars in a grid above a panel with the values of the current one, and passes
 * edits, profile changes and automatic selections on to Dimensiona. When the table changes, the
 * data module's callback refills the panel, unless a calculation is in progress. In the other
 * direction, leaving an edit stores the panel in the record, checks the bar again and refreshes
 * the verdict. IniciaVista is the step that clears the calculation flags, loads the grid's format
 * and goes to the first bar. The window deletes itself on closing and must withdraw its callback
 * from the data module, which it only borrows.
 */
#include "design/ui/ktx_dima.h"

#include "design/ui/ktx_pdim.h"
#include "design/ui/ktx_per.h"
#include "frame/ui/aplicacion.h"
#include "frame/ui/kt_vistas.h"
#include "frame/util/project_context.h"
#include "platform/core/field.h"
#include "platform/core/file_paths.h"
#include "platform/core/ui_services.h"
#include "platform/ui/qt_text.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include <filesystem>
#include <string>
#include <vector>

namespace ktx {

// Cleared by FormClose and by the destructor, in both cases only while it still points to the
// window concerned.
TFDimA* FDimA = nullptr;

namespace {

QString q(const std::string& s) { return platform::toQString(s); }

QPushButton* boton(QWidget* padre, const char* texto, const std::function<void()>& accion)
{
    auto* b = new QPushButton(q(texto), padre);
    // padre is the context of the connection, so Qt drops it when the window is destroyed and the
    // captured action cannot run afterwards.
    QObject::connect(b, &QPushButton::clicked, padre, [accion] { frame::Protege(accion); });
    return b;
}

QLineEdit* edicion(QWidget* padre, bool soloLectura)
{
    auto* e = new QLineEdit(padre);
    e->setReadOnly(soloLectura);
    e->setAlignment(Qt::AlignRight);
    return e;
}

QLabel* icono(QWidget* padre, QStyle::StandardPixmap cual)
{
    auto* l = new QLabel(padre);
    l->setPixmap(padre->style()->standardIcon(cual).pixmap(16, 16));
    return l;
}

// A bar that fails either check shows its number and profile in bold red on yellow; every other
// cell is drawn as the grid's layout says.
class DelegadoDimA : public QStyledItemDelegate {
public:
    // The grid is the Qt parent and so deletes this delegate; base is borrowed and must stay alive
    // as long as cells are painted.
    DelegadoDimA(frame::TDBGridQMX& grilla, QAbstractItemDelegate* base)
        : QStyledItemDelegate(&grilla), grilla_(grilla), base_(base)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The normal cell is painted first and a failing one is then covered, so selection and
        // layout remain the base delegate's work for the others.
        base_->paint(painter, option, index);
        const platform::TField* field = grilla_.Modelo().FieldOfColumn(index.column());
        if (!field)
            return;
        const bool numero = platform::sameNameIgnoringCase(field->FieldName(), "desc");
        const bool perfil = platform::sameNameIgnoringCase(field->FieldName(), "cperf");
        if ((!numero && !perfil) || !noVerifica(index))
            return;
        const QRect& celda = option.rect;
        // The view uses the same painter for other cells, so the font and pen set here have to be
        // undone by restore().
        painter->save();
        painter->fillRect(celda, QColor(255, 255, 0));
        QFont fuente = grilla_.font();
        fuente.setBold(true);
        painter->setFont(fuente);
        painter->setPen(QColor(255, 0, 0));
        // In a cell 100 wide starting at x = 50, the text begins at 54 and has 92 to fit in.
        const QRect texto(celda.left() + 4, celda.top() + 2, celda.width() - 8, celda.height() - 2);
        painter->drawText(texto, (numero ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
    }

private:
    // Reads the displayed texts of the painted row and not the record, because the row being
    // painted need not be the current one. A check whose column is not in the grid cannot mark the
    // bar.
    bool noVerifica(const QModelIndex& index) const
    {
        platform::TDataSet* ds = grilla_.DataSet();
        if (!ds)
            return false;
        for (const char* nombre : {"vec", "vef"}) {
            const int columna = grilla_.Modelo().ColumnOfField(ds->FindField(nombre));
            if (columna >= 0 && index.sibling(index.row(), columna).data(Qt::DisplayRole).toString() == "NO")
                return true;
        }
        return false;
    }

    frame::TDBGridQMX& grilla_;
    QAbstractItemDelegate* base_;
};

void colorea(QLabel* l, bool bien)
{
    // 0x8000 green, 255 red, as Windows colour values.
    l->setStyleSheet(bien ? "color: #008000;" : "color: #ff0000;");
}

} // namespace

TFDimA::TFDimA(TDM1& dm, TKantra& modelo, QWidget* parent)
    : QWidget(parent), Dimensiona(dm, modelo), dm_(dm), modelo_(modelo)
{
    setWindowTitle(q("Dimensionamiento en Acero"));
    setAttribute(Qt::WA_DeleteOnClose);
    DBGDimA = new frame::TDBGridQMX(this);
    DBGDimA->Archivo = "DIMA.PAR";
    DBGDimA->SetDataSet(&dima());
    // The argument is evaluated before the new delegate is installed, so it is the grid's previous
    // one. The view does not delete that one when it is replaced, so the new delegate can go on
    // painting through it.
    DBGDimA->setItemDelegate(new DelegadoDimA(*DBGDimA, DBGDimA->itemDelegate()));

    Img = new QLabel(this);
    LSinImagen = new QLabel(q("NO HAY IMAGEN DISPONIBLE"), this);
    DBText1 = new QLabel(this);
    DBEdit19 = edicion(this, false);
    DBEdit19->setAlignment(Qt::AlignLeft);
    LErr = new QLabel(q("ERROR en el Dimensionamiento"), this);
    LErr->setStyleSheet("color: #ff0000; font-weight: bold;");
    LVeC = new QLabel(q("COMPRESION"), this);
    LVeT = new QLabel(q("TENSIONES"), this);
    IVeCS = icono(this, QStyle::SP_DialogApplyButton);
    IVeCN = icono(this, QStyle::SP_DialogCancelButton);
    IVeTS = icono(this, QStyle::SP_DialogApplyButton);
    IVeTN = icono(this, QStyle::SP_DialogCancelButton);
    DBEdit1 = edicion(this, false);
    DBEdit2 = edicion(this, false);
    DBEdit3 = edicion(this, true);
    DBEdit4 = edicion(this, true);
    DBEdit6 = edicion(this, false);
    DBEdit8 = edicion(this, false);
    DBEdit13 = edicion(this, true);
    DBEdit5 = edicion(this, true);
    DBEdit10 = edicion(this, true);
    DBEdit11 = edicion(this, true);
    DBEdit12 = edicion(this, true);
    DBEdit20 = edicion(this, true);
    DBCheckBox1 = new QCheckBox(q("Invertida"), this);
    BtCBarra = boton(this, "Barra", [this] { BtCBarraClick(); });
    BtCGrupo = boton(this, "Grupo", [this] { BtCGrupoClick(); });
    BtABarra = boton(this, "Barra", [this] { BtABarraClick(); });
    BtAGrupo = boton(this, "Grupo", [this] { BtAGrupoClick(); });
    BtPlanilla = boton(this, "&Imprimir Planillas", [this] { BtPlanillaClick(); });
    DBNavigator1 = new TNavegador(this);
    DBNavigator1->DataSet = &dima();
    DBNavigator1->BPrimero->setToolTip(q("Primera Barra"));
    DBNavigator1->BAnterior->setToolTip(q("Anterior"));
    DBNavigator1->BSiguiente->setToolTip(q("Siguiente"));
    DBNavigator1->BUltimo->setToolTip(q("Ultima Barra"));

    auto* imagen = new QVBoxLayout;
    imagen->addWidget(Img);
    imagen->addWidget(LSinImagen);
    imagen->addWidget(DBText1);
    auto* barra = new QFormLayout;
    barra->addRow(q("Barra"), DBEdit19);
    barra->addRow(LErr);
    auto* verdicto = new QGridLayout;
    verdicto->addWidget(LVeC, 0, 0);
    verdicto->addWidget(IVeCS, 0, 1);
    verdicto->addWidget(IVeCN, 0, 2);
    verdicto->addWidget(LVeT, 1, 0);
    verdicto->addWidget(IVeTS, 1, 1);
    verdicto->addWidget(IVeTN, 1, 2);
    barra->addRow(verdicto);
    auto* pandeo = new QFormLayout;
    pandeo->addRow(q("L&1 [m]"), DBEdit1);
    pandeo->addRow(q("L&2 [m]"), DBEdit2);
    pandeo->addRow(q("L/r"), DBEdit3);
    pandeo->addRow(q("w"), DBEdit4);
    auto* solicitaciones = new QGroupBox(q("Solicitaciones"), this);
    auto* fs = new QFormLayout(solicitaciones);
    fs->addRow(q("N [t]"), DBEdit6);
    fs->addRow(q("M [tm]"), DBEdit8);
    fs->addRow(q("Hip\xF3tesis"), DBEdit13);
    auto* tensiones = new QGroupBox(q("Tensi\xF3n [t/m2]"), this);
    auto* gt = new QGridLayout(tensiones);
    gt->addWidget(new QLabel(q("C\xE1lculo"), tensiones), 0, 1);
    gt->addWidget(new QLabel(q("Admisible"), tensiones), 0, 2);
    gt->addWidget(new QLabel(q("(-)"), tensiones), 1, 0);
    gt->addWidget(DBEdit5, 1, 1);
    gt->addWidget(DBEdit11, 1, 2);
    gt->addWidget(new QLabel(q("(+)"), tensiones), 2, 0);
    gt->addWidget(DBEdit10, 2, 1);
    gt->addWidget(DBEdit12, 2, 2);
    gt->addWidget(new QLabel(q("Coef. Seguridad M\xEDnimo"), tensiones), 3, 0, 1, 2);
    gt->addWidget(DBEdit20, 3, 2);
    auto* cambiar = new QGroupBox(q(" Cambiar &Perfil "), this);
    auto* hc = new QHBoxLayout(cambiar);
    hc->addWidget(BtCBarra);
    hc->addWidget(BtCGrupo);
    auto* automatica = new QGroupBox(q(" Selecci\xF3n &Autom\xE1tica"), this);
    auto* ha = new QHBoxLayout(automatica);
    ha->addWidget(BtABarra);
    ha->addWidget(BtAGrupo);

    auto* panel = new QWidget(this);
    auto* hp = new QHBoxLayout(panel);
    hp->addLayout(imagen);
    hp->addLayout(barra);
    auto* col = new QVBoxLayout;
    col->addLayout(pandeo);
    col->addWidget(DBCheckBox1);
    hp->addLayout(col);
    hp->addWidget(solicitaciones);
    hp->addWidget(tensiones);
    auto* botones = new QVBoxLayout;
    botones->addWidget(cambiar);
    botones->addWidget(automatica);
    hp->addLayout(botones);
    auto* division = new QSplitter(Qt::Vertical, this);
    division->addWidget(DBGDimA);
    division->addWidget(panel);
    auto* abajo = new QHBoxLayout;
    abajo->addWidget(BtPlanilla);
    abajo->addStretch(1);
    abajo->addWidget(DBNavigator1);
    auto* v = new QVBoxLayout(this);
    v->addWidget(division, 1);
    v->addLayout(abajo);
    resize(980, 560);

    // editingFinished comes with Enter or loss of focus, not with setText, so filling the panel
    // from the record does not start a check. The five edits share one handler because
    // guardaCampos stores them together.
    for (QLineEdit* e : {DBEdit1, DBEdit2, DBEdit6, DBEdit8, DBEdit19})
        connect(e, &QLineEdit::editingFinished, this, [this] { frame::Protege([this] { DBEdit1Exit(); }); });
    // clicked is emitted for the user's action and not for setChecked, so muestraCampos can set
    // the box without starting a check.
    connect(DBCheckBox1, &QCheckBox::clicked, this, [this] { frame::Protege([this] { DBEdit1Exit(); }); });

    // The dialog is local and modal: its group and code are copied into the pair before it is
    // destroyed. The callers take a value of zero or less in either as no choice.
    EligePerfil = [this](int grupo, int codigo) {
        TFPer elige(dm_, this);
        elige.Tag = 2;
        elige.Grupo = grupo;
        elige.Codigo = codigo;
        elige.exec();
        return std::make_pair(static_cast<int>(elige.Grupo), static_cast<int>(elige.Codigo));
    };
    MuestraPlanilla = [this] {
        TFPDim planilla(dm_, modelo_, this);
        planilla.exec();
    };
    // The callback captures this window but lives in the data module, so the destructor has to
    // remove it.
    dm_.DsDimADataChange = [this] { alCambiarDatos(); };
}

TFDimA::~TFDimA()
{
    // Removed first, so that nothing done to the table from here on calls into a window being
    // destroyed.
    dm_.DsDimADataChange = nullptr;
    DBGDimA->SetDataSet(nullptr);
    if (FDimA == this)
        FDimA = nullptr;
}

platform::TDataSet& TFDimA::dima() { return dm_.Tabla(TablaKtx::DIMA).DataSet(); }

int TFDimA::campo(const char* nombre) { return static_cast<int>(dima().FieldByName(nombre).AsInteger()); }

void TFDimA::alCambiarDatos()
{
    // Calculations move through and write to the table, so refreshing the panel at each of those
    // changes is suppressed until they end.
    if (frame::Cerrando || Dimensiona.Verificando || Dimensiona.Ocupado)
        return;
    muestraCampos();
    if (isVisible())
        MuestraActual();
}

void TFDimA::muestraCampos()
{
    platform::TDataSet& d = dima();
    const std::pair<QLineEdit*, const char*> campos[] = {
        {DBEdit19, "desb"}, {DBEdit1, "l"},   {DBEdit2, "l2"},   {DBEdit3, "lr"},   {DBEdit4, "klr"},
        {DBEdit6, "nc"},    {DBEdit8, "mc"},  {DBEdit13, "hc"},  {DBEdit5, "smc"},  {DBEdit10, "smt"},
        {DBEdit11, "sac"},  {DBEdit12, "sat"}, {DBEdit20, "csmin"}};
    // With a closed or empty table the edits are cleared and the box is unchecked, and no field is
    // read.
    const bool hay = d.Active() && !d.IsEmpty();
    for (const auto& [e, c] : campos)
        e->setText(hay ? q(d.FieldByName(c).Text()) : QString());
    DBText1->setText(hay ? q(d.FieldByName("cperf").AsString()) : QString());
    DBCheckBox1->setChecked(hay && d.FieldByName("inv").AsBoolean());
}

void TFDimA::guardaCampos()
{
    platform::TDataSet& d = dima();
    if (d.IsEmpty())
        return;
    const std::pair<QLineEdit*, const char*> campos[] = {
        {DBEdit19, "desb"}, {DBEdit1, "l"}, {DBEdit2, "l2"}, {DBEdit6, "nc"}, {DBEdit8, "mc"}};
    // Read before editing: putting the record into edit refreshes the edits from it.
    const bool invertida = DBCheckBox1->isChecked();
    std::vector<std::pair<const char*, std::string>> textos;
    // The comparison uses the same Text() that filled the edits, so leaving an edit untouched
    // neither edits nor posts the record.
    bool cambio = invertida != d.FieldByName("inv").AsBoolean();
    for (const auto& [e, c] : campos) {
        textos.emplace_back(c, platform::fromQString(e->text()));
        cambio = cambio || textos.back().second != d.FieldByName(c).Text();
    }
    if (!cambio)
        return;
    d.Edit();
    // Once one value has changed, all five texts are written back from the copies, since the edits
    // themselves may have been refilled by Edit().
    for (const auto& [c, texto] : textos)
        d.FieldByName(c).SetText(texto);
    d.FieldByName("inv").SetAsBoolean(invertida);
    d.Post();
}

void TFDimA::IniciaVista()
{
    // Both flags must be zero before First(), because alCambiarDatos ignores changes while either
    // is set, and MuestraActual does nothing while Ocupado is.
    Dimensiona.Ocupado = 0;
    Dimensiona.Verificando = 0;
    platform::HourglassCursor espera;
    DBGDimA->CargaFormato();
    dima().First();
    DBGDimA->setFocus();
    LErr->hide();
    muestraCampos();
    MuestraActual();
}

void TFDimA::VerificaTodas()
{
    platform::HourglassCursor espera;
    Dimensiona.VerificaTodas();
    // The label reflects the error value that Dimensiona.Seccion holds when the run is over.
    LErr->setVisible(Dimensiona.Seccion.Error > 0);
    muestraCampos();
}

void TFDimA::VerificaBarra(int tipo, int codigo, bool casoGuardado)
{
    Dimensiona.VerificaBarra(tipo, codigo, casoGuardado);
    LErr->setVisible(Dimensiona.Seccion.Error > 0);
    muestraCampos();
}

void TFDimA::MuestraActual()
{
    if (frame::Cerrando || Dimensiona.Ocupado)
        return;
    platform::TDataSet& d = dima();
    if (!d.Active() || d.IsEmpty())
        return;
    // The picture depends on sg: 3 looks for TIPO3.BMP in the program's directory. If the file is
    // absent or cannot be loaded, the text label takes its place.
    const std::string archivo = frame::DirPrograma + "TIPO" + std::to_string(campo("sg")) + ".BMP";
    QPixmap imagen;
    const bool hay = std::filesystem::exists(platform::systemPath(archivo)) &&
                     imagen.load(QString::fromStdString(platform::systemPath(archivo).string()));
    Img->setPixmap(hay ? imagen : QPixmap());
    Img->setVisible(hay);
    LSinImagen->setVisible(!hay);
    // vec drives the compression line and vef the stress line; in each, colour and icon change
    // together, and exactly one of the two icons is shown.
    const bool vec = d.FieldByName("vec").AsBoolean();
    const bool vef = d.FieldByName("vef").AsBoolean();
    colorea(LVeC, vec);
    colorea(LVeT, vef);
    IVeCS->setVisible(vec);
    IVeCN->setVisible(!vec);
    IVeTS->setVisible(vef);
    IVeTN->setVisible(!vef);
}

void TFDimA::DBEdit1Exit()
{
    // Saving comes first because the check is to work on the values just typed. If a check is
    // already running the method stops after saving, which prevents a second one inside it.
    guardaCampos();
    if (Dimensiona.Verificando)
        return;
    VerificaBarra(campo("sg"), campo("sc"), true);
    MuestraActual();
}

void TFDimA::BtCBarraClick()
{
    const auto [tipo, codigo] = EligePerfil(campo("sg"), campo("sc"));
    // Without a valid choice the bar keeps its profile, and the panel is merely refreshed.
    if (tipo > 0 && codigo > 0) {
        Dimensiona.CambiaPerfil(tipo, codigo);
        LErr->setVisible(Dimensiona.Seccion.Error > 0);
    }
    muestraCampos();
    MuestraActual();
}

void TFDimA::BtCGrupoClick()
{
    const auto [tipo, codigo] = EligePerfil(campo("sg"), campo("sc"));
    // The current bar's bs tells Dimensiona which group receives the profile.
    if (tipo > 0 && codigo > 0)
        Dimensiona.AsignaPerfilGrupo(campo("bs"), tipo, codigo);
    muestraCampos();
    MuestraActual();
}

void TFDimA::BtABarraClick()
{
    const int tipo = campo("sg");
    // OrdenaPerfiles is called before the selection and with the same sg, so that the choice is
    // made on the list prepared for that type.
    Dimensiona.OrdenaPerfiles(tipo);
    Dimensiona.SeleccionAutomatica(tipo);
    muestraCampos();
    MuestraActual();
}

void TFDimA::BtAGrupoClick()
{
    platform::TDataSet& d = dima();
    // The bookmark is taken before the group is processed, so that the user returns to the same
    // bar even if the selection leaves the table on another. An empty bookmark is not followed.
    const platform::TBookmark marca = d.GetBookmark();
    const int tipo = campo("sg");
    Dimensiona.OrdenaPerfiles(tipo);
    Dimensiona.SeleccionGrupo(tipo, campo("bs"));
    if (!marca.empty())
        d.GotoBookmark(marca);
    muestraCampos();
    MuestraActual();
}

void TFDimA::BtPlanillaClick() { MuestraPlanilla(); }

void TFDimA::FormClose()
{
    // cerrado_ lets the closing work run once, even if the method is called both directly and
    // through closeEvent.
    if (cerrado_)
        return;
    cerrado_ = true;
    DBGDimA->GuardaFormato();
    // The global pointer is cleared before AlCerrar runs, so the handler already finds the window
    // gone from it.
    if (FDimA == this)
        FDimA = nullptr;
    if (AlCerrar)
        AlCerrar();
}

void TFDimA::closeEvent(QCloseEvent* event)
{
    frame::Protege([this] { FormClose(); });
    // Accepting the event lets the window close, and WA_DeleteOnClose then destroys it.
    event->accept();
}

void TFDimA::keyPressEvent(QKeyEvent* event)
{
    // A single-line edit has no use for Up and Down and lets them through to the window, which
    // uses them to change bars while the focus stays in the same edit.
    const bool enEdicion = focusWidget() && qobject_cast<QLineEdit*>(focusWidget());
    if (enEdicion && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        frame::Protege([this, event] {
            // The edits are stored before the move, because arriving at another record refills
            // them and would lose what was typed.
            guardaCampos();
            if (event->key() == Qt::Key_Up)
                dima().Prior();
            else
                dima().Next();
        });
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace ktx
