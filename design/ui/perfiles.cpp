/*
 * Shows the steel profiles by type, edits them, and lets another part of the program pick one or
 * insert section lines; a second dialog copies profiles from other types. The work on the data is
 * done by Perfiles, which may hold a draft profile beside the table's current row. Tag chooses the
 * mode and with it the button page. propio_ marks table moves made by the dialog itself, so that
 * they are not taken for the user leaving the draft. After the tabs are rebuilt the view is on
 * type 1, so callers then go to the type they want.
 */
#include "design/ui/perfiles.h"

#include "design/steel/eleccion_perfiles.h"
#include "design/ui/acero_ui.h"

#include "platform/ui/data_navigator.h"
#include "platform/core/field.h"
#include "platform/core/format_float.h"
#include "platform/core/message_box.h"
#include "platform/core/ui_services.h"
#include "platform/ui/qt_services.h"
#include "platform/ui/qt_text.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>


namespace shared {

namespace {

QString q(const std::string& s) { return platform::toQString(s); }

// Makes the widgets children of the page, so that the stack shows and hides them with it; the
// stretch keeps them to the left.
QWidget* pagina(QWidget* padre, std::initializer_list<QWidget*> hijos)
{
    auto* p = new QWidget(padre);
    auto* h = new QHBoxLayout(p);
    for (QWidget* w : hijos) {
        w->setParent(p);
        h->addWidget(w);
    }
    h->addStretch(1);
    return p;
}

} // namespace

TFPer::TFPer(shared::TablaTrabajo& ace, const DisposicionPerfiles& disposicion, const FormatoPerfiles& formato,
             QWidget* parent)
    : QDialog(parent), Perfiles(ace, formato), ace_(ace)
{
    setWindowTitle(q("Perfiles de Acero"));
    DBGAcer = new platform::TDBGridQMX(this);
    DBGAcer->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGAcer->SetDataSet(&this->ace());
    TsG = new QTabBar(this);
    Img = new QLabel(this);
    LSinImagen = new QLabel(q("NO HAY IMAGEN DISPONIBLE"), this);
    DBText1 = new QLabel(this);
    ENomb = new QLineEdit(this);
    ENomb->setReadOnly(true);
    EDesc = new QLineEdit(this);
    RPerfil = new QRadioButton(q("Perfil"), this);
    RTubo = new QRadioButton(q("Tubo"), this);
    Navegador = new platform::TNavegador(this);
    Navegador->DataSet = &this->ace();

    auto edicion = [this](const DisposicionPerfiles::Campo& c) {
        auto* e = new QLineEdit(this);
        // Filling, locking and saving go through this map by column name, so a column added to the
        // layout needs no further code here.
        Ediciones[c.campo] = e;
        return e;
    };
    auto* datos = new QFormLayout;
    datos->addRow(q("TIPO"), DBText1);
    // The literal is split because "d" is a hex digit and would be read as part of the escape.
    datos->addRow(q("&C\xF3" "digo"), ENomb);
    datos->addRow(q("&Descripci\xF3n"), EDesc);
    for (const auto& c : disposicion.datos)
        datos->addRow(q(c.rotulo), edicion(c));
    std::vector<QGroupBox*> grupos;
    for (const auto& g : disposicion.grupos) {
        auto* grupo = new QGroupBox(q(g.titulo), this);
        auto* fg = new QFormLayout(grupo);
        for (const auto& c : g.campos)
            fg->addRow(q(c.rotulo), edicion(c));
        grupos.push_back(grupo);
    }
    // at() throws when the layout has no "f" column, so each layout must include it.
    EF = Ediciones.at("f");
    auto* pandeo = new QGroupBox(q("&Tabla Pandeo"), this);
    auto* fp = new QVBoxLayout(pandeo);
    fp->addWidget(RPerfil);
    fp->addWidget(RTubo);

    // The order of the pages is the meaning of Tag: 0 edits the table, 1 inserts section lines, 2
    // chooses a profile.
    NTag = new QStackedWidget(this);
    BtPerfil = shared::BotonProtegido(this, "&Perfil", [this] { BtPerfilClick(); });
    BtTipo = shared::BotonProtegido(this, "&Tipo", [this] { BtTipoClick(); });
    BtBorrar = shared::BotonProtegido(this, "B&orrar Perfil", [this] { BtBorrarClick(); });
    BtOtros = shared::BotonProtegido(this, "&Agregar Perfil de otro Tipo", [this] { BtOtrosClick(); });
    BtCerrar0 = shared::BotonProtegido(this, "&Cerrar", [this] { close(); });
    auto* nuevo = new QGroupBox(q("Nuevo"), this);
    auto* hn = new QHBoxLayout(nuevo);
    hn->addWidget(BtPerfil);
    hn->addWidget(BtTipo);
    NTag->addWidget(pagina(NTag, {nuevo, BtBorrar, BtOtros, BtCerrar0}));
    SeNro = new QSpinBox(this);
    SeNro->setRange(1, 100);
    SeNro->setValue(1);
    BtAgregar = shared::BotonProtegido(this, "&Agregar", [this] { BtAgregarClick(); });
    BtCerrar1 = shared::BotonProtegido(this, "&Cerrar", [this] { BtCerrar1Click(); });
    NTag->addWidget(pagina(NTag, {new QLabel(q("Nro de Secci\xF3n :")), SeNro, BtAgregar, BtCerrar1}));
    BtCancelar = shared::BotonProtegido(this, "&Cancelar", [this] { BtCancelarClick(); });
    BtOK = shared::BotonProtegido(this, "&OK", [this] { BtOKClick(); });
    NTag->addWidget(pagina(NTag, {BtCancelar, BtOK}));

    auto* panel = new QVBoxLayout;
    panel->addWidget(Img);
    panel->addWidget(LSinImagen);
    panel->addLayout(datos);
    for (QGroupBox* g : grupos)
        panel->addWidget(g);
    panel->addWidget(pandeo);
    panel->addWidget(Navegador);
    panel->addStretch(1);
    auto* medio = new QHBoxLayout;
    medio->addWidget(DBGAcer, 1);
    medio->addLayout(panel);
    auto* v = new QVBoxLayout(this);
    v->addWidget(TsG);
    v->addLayout(medio, 1);
    v->addWidget(NTag);
    resize(760, 520);

    connect(TsG, &QTabBar::tabBarClicked, this, [this](int i) {
        if (!mostrando_)
            platform::Guarded([this, i] {
                dejaNuevo();
                // Tabs count from 0 and types from 1.
                MuestraGrupo(i + 1);
            });
    });
    // The description is not in Ediciones and is added by hand. The code edit is left out, as it
    // is read-only.
    std::vector<std::pair<QLineEdit*, std::string>> campos{{EDesc, "desc"}};
    for (const auto& [campo, e] : Ediciones)
        campos.emplace_back(e, campo);
    for (const std::pair<QLineEdit*, std::string>& par : campos) {
        QLineEdit* e = par.first;
        // The column name is captured by value: campos ends with the constructor, while
        // guardaCampo receives a pointer into the text.
        connect(e, &QLineEdit::editingFinished, this, [this, e, c = par.second] {
            platform::Guarded([this, e, c] { guardaCampo(c.c_str(), e->text()); });
        });
    }
    // clicked comes from the user and not from setChecked, so muestraCampos can set the buttons
    // without saving anything.
    connect(RPerfil, &QRadioButton::clicked, this, [this] { platform::Guarded([this] { guardaCampo("stip", "1"); }); });
    connect(RTubo, &QRadioButton::clicked, this, [this] { platform::Guarded([this] { guardaCampo("stip", "2"); }); });
    fuente_.SetDataSet(&this->ace());
    // The user moving to another profile (grid, navigator) leaves the draft.
    fuente_.OnDataChange = [this](platform::TField*) {
        // Without the test of propio_, a move made by the dialog's own code would discard the
        // draft it has just created.
        if (!propio_ && Perfiles.HayNuevo())
            platform::Guarded([this] { dejaNuevo(); });
        muestraCampos();
    };
    // A replaceable step. BtOtrosClick passes a local dialog, so a replacement must be finished
    // with it when it returns.
    MuestraOtros = [](TFPerA& d) { d.exec(); };
}

TFPer::~TFPer()
{
    // The table is not owned by the dialog; both listeners are detached before the widgets they
    // update go away.
    fuente_.SetDataSet(nullptr);
    DBGAcer->SetDataSet(nullptr);
}

platform::TDataSet& TFPer::ace() { return ace_.DataSet(); }

void TFPer::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    platform::Guarded([this] { FormShow(); });
}

// Closing, accepting and rejecting a QDialog all pass through here, so the clean-up in FormClose
// runs whichever way the user leaves.
void TFPer::done(int r)
{
    platform::Guarded([this] { FormClose(); });
    QDialog::done(r);
}

void TFPer::FormShow()
{
    // Lets FormClose work again when the same dialog is shown a second time.
    cerrado_ = false;
    Perfiles.Empaqueta();
    CargaTabs();
    if (Tag != 0)
        Perfiles.DescartaNuevo();
    NTag->setCurrentIndex(Tag);
    // Makes the next insertion write the headings first.
    Primera = 1;
    const bool soloLectura = Tag != 0;
    EDesc->setReadOnly(soloLectura);
    for (const auto& [campo, e] : Ediciones)
        e->setReadOnly(soloLectura);
    RPerfil->setEnabled(!soloLectura);
    RTubo->setEnabled(!soloLectura);
    // Has to follow CargaTabs, which would otherwise put the view back on type 1.
    if (Tag == 2)
        Ubica(Grupo, Codigo);
}

void TFPer::CargaTabs()
{
    platform::HourglassCursor espera;
    shared::BanderaActiva propio(propio_);
    const int n = Perfiles.CargaTabs();
    // Keeps the tab handler quiet while the tabs are taken out and put back.
    mostrando_ = true;
    while (TsG->count() > 0)
        TsG->removeTab(0);
    for (int k = 1; k <= n; ++k)
        TsG->addTab(QString::number(k));
    TsG->setCurrentIndex(0);
    mostrando_ = false;
    MuestraGrupo(1);
}

// Does not move the tab itself; callers that did not start from a click on a tab use seleccionaTab
// as well.
void TFPer::MuestraGrupo(int n)
{
    {
        shared::BanderaActiva propio(propio_);
        Perfiles.MuestraGrupo(n);
    }
    DBGAcer->setFocus();
    shared::MuestraImagenTipo(Img, LSinImagen, n);
    muestraCampos();
}

void TFPer::seleccionaTab(int grupo)
{
    // A type without a tab is ignored. Type 3 selects index 2.
    if (grupo >= 1 && grupo <= TsG->count()) {
        mostrando_ = true;
        TsG->setCurrentIndex(grupo - 1);
        mostrando_ = false;
    }
}

void TFPer::Ubica(int a, int b)
{
    // Type 0 means no profile chosen, as BtCancelarClick leaves it; the view then stays on the
    // first type.
    if (a <= 0)
        return;
    {
        shared::BanderaActiva propio(propio_);
        Perfiles.Ubica(a, b);
    }
    seleccionaTab(a);
    shared::MuestraImagenTipo(Img, LSinImagen, a);
    muestraCampos();
}

// Fills the edits from one of three sources: the draft, nothing when the table is closed or empty,
// or the current row. The draft comes first, because while it exists the current row is a
// different profile.
void TFPer::muestraCampos()
{
    if (Perfiles.HayNuevo()) {
        const shared::Fila& f = Perfiles.Nuevo();
        DBText1->setText(QString::number(f.Ent("grupo")));
        ENomb->setText(QString::number(f.Ent("nomb")));
        EDesc->setText(q(Perfiles.TextoNuevo("desc")));
        for (const auto& [campo, e] : Ediciones)
            e->setText(q(Perfiles.TextoNuevo(campo)));
        RPerfil->setChecked(f.Ent("stip") != 2);
        RTubo->setChecked(f.Ent("stip") == 2);
        return;
    }
    platform::TDataSet& d = ace();
    if (!d.Active() || d.IsEmpty()) {
        ENomb->clear();
        EDesc->clear();
        for (const auto& [campo, e] : Ediciones)
            e->clear();
        DBText1->clear();
        return;
    }
    auto texto = [&](const char* c) { return q(d.FieldByName(c).Text()); };
    DBText1->setText(texto("grupo"));
    ENomb->setText(texto("nomb"));
    EDesc->setText(texto("desc"));
    for (const auto& [campo, e] : Ediciones)
        e->setText(texto(campo.c_str()));
    const bool tubo = d.FieldByName("stip").AsInteger() == 2;
    RPerfil->setChecked(!tubo);
    RTubo->setChecked(tubo);
}

// Every edit of a column ends here, for the draft or for the current row. editingFinished also
// comes when the focus merely leaves an edit, hence the comparisons that return early on an
// unchanged value.
void TFPer::guardaCampo(const char* campo, const QString& texto)
{
    if (Tag != 0)
        return;
    const std::string valor = platform::fromQString(texto);
    if (Perfiles.HayNuevo()) {
        if (Perfiles.TextoNuevo(campo) == valor)
            return;
        shared::BanderaActiva propio(propio_);
        // On true the table's own row takes over from the draft, and Ubica goes to the type and
        // code it stands on.
        if (Perfiles.PonEnNuevo(campo, valor))
            Ubica(Perfiles.Grupo(), static_cast<int>(ace().FieldByName("nomb").AsInteger()));
        muestraCampos();
        return;
    }
    platform::TDataSet& d = ace();
    // Compares with the displayed text, so that leaving an edit untouched cannot write a number
    // back as it was rounded for display.
    if (d.IsEmpty() || q(d.FieldByName(campo).Text()) == texto)
        return;
    platform::TField& f = d.FieldByName(campo);
    if (f.DataType() != platform::TFieldType::ftString &&
        !Perfiles.Admite(campo, valor.find_first_not_of(' ') == std::string::npos ? 0.0 : platform::StrToFloat(valor))) {
        // The old value is put back before the message opens. The message takes the focus and may
        // fire editingFinished again; by then the text equals the field and nothing more happens.
        muestraCampos();
        platform::messageBoxService().show(Perfiles.Formato().faltan, "", platform::MbOk | platform::MbIconWarning);
        return;
    }
    d.Edit();
    f.SetText(valor);
    d.Post();
}

// Called before each step that leaves the draft: another tab, a new profile or type, copying,
// closing. The user is told only when DescartaNuevo returns true.
void TFPer::dejaNuevo()
{
    if (Perfiles.DescartaNuevo())
        platform::messageBoxService().show("El perfil nuevo no se grab\xF3: " + Perfiles.Formato().faltan, "",
                                           platform::MbOk | platform::MbIconWarning);
}

void TFPer::BtPerfilClick()
{
    dejaNuevo();
    {
        // The flag ends with the block, before the edits are filled, so later moves by the user
        // count as his own again.
        shared::BanderaActiva propio(propio_);
        Perfiles.AgregaPerfil();
    }
    muestraCampos();
}

void TFPer::BtTipoClick()
{
    dejaNuevo();
    int nuevo = 0;
    {
        shared::BanderaActiva propio(propio_);
        nuevo = Perfiles.AgregaTipo();
    }
    // The new type needs its tab before seleccionaTab can find it. The number is kept in nuevo
    // because CargaTabs returns to type 1.
    CargaTabs();
    MuestraGrupo(nuevo);
    seleccionaTab(nuevo);
}

void TFPer::BtBorrarClick()
{
    // A draft is dropped without asking, as no stored profile is lost. The type is read first,
    // because CargaTabs changes it.
    if (Perfiles.HayNuevo()) {
        const int grupo = Perfiles.Grupo();
        Perfiles.DescartaNuevo();
        CargaTabs();
        MuestraGrupo(grupo);
        seleccionaTab(grupo);
        return;
    }
    platform::TDataSet& d = ace();
    if (d.IsEmpty())
        return;
    const std::string texto = "Confirma borrar el Perfil\n" + d.FieldByName("desc").AsString();
    if (platform::messageBoxService().show(texto, "", platform::MbOkCancel | platform::MbIconWarning) !=
        platform::IdOk)
        return;
    const int grupo = Perfiles.Grupo();
    {
        shared::BanderaActiva propio(propio_);
        Perfiles.BorraPerfil();
    }
    CargaTabs();
    MuestraGrupo(grupo);
    seleccionaTab(grupo);
}

void TFPer::BtOtrosClick()
{
    dejaNuevo();
    const int grupo = Perfiles.Grupo();
    // Rebuilds the tabs and returns to the type when the function ends, also after an exception.
    // Guarded wraps the work because it runs in a destructor.
    struct Vuelta {
        TFPer& f;
        int grupo;
        ~Vuelta()
        {
            platform::Guarded([this] {
                f.CargaTabs();
                f.MuestraGrupo(grupo);
                f.seleccionaTab(grupo);
            });
        }
    };
    TFPerA copia(Perfiles, this);
    copia.Tipo = grupo;
    shared::BanderaActiva propio(propio_);
    // Read while the type's filter is still on; it is then removed so that the profiles of the
    // other types can be reached.
    copia.UltimoCodigo = Perfiles.UltimoCodigo();
    Perfiles.QuitaFiltro();
    // Declared after propio and therefore destroyed before it, so the table moves of the return
    // still count as the dialog's own.
    Vuelta vuelta{*this, grupo};
    MuestraOtros(copia);
}

void TFPer::BtAgregarClick()
{
    if (!InsertaLinea)
        return;
    platform::TDataSet& d = ace();
    // The headings go out once per showing: the first press writes three lines, the second only
    // its section.
    if (Primera == 1) {
        InsertaLinea("Secciones");
        InsertaLinea(Perfiles.Formato().encabezado);
    }
    InsertaLinea(Perfiles.Formato().linea(SeNro->value(), static_cast<int>(d.FieldByName("grupo").AsInteger()),
                                              static_cast<int>(d.FieldByName("nomb").AsInteger()),
                                              d.FieldByName("desc").AsString()));
    Primera = 0;
    // Proposes the next section number; the box's range holds it at 100.
    SeNro->setValue(SeNro->value() + 1);
}

// With nothing inserted it still writes the headings of an empty list; otherwise a blank line ends
// the list.
void TFPer::BtCerrar1Click()
{
    if (InsertaLinea) {
        if (Primera == 1) {
            InsertaLinea("Secciones");
            InsertaLinea("*  Nro       F");
        } else {
            InsertaLinea("");
        }
    }
    close();
}

void TFPer::BtOKClick()
{
    platform::TDataSet& d = ace();
    // Read before accept(), which leads to FormClose and the removal of the filter. An empty table
    // gives 0 and 0, the same result as cancelling.
    Grupo = d.IsEmpty() ? 0 : static_cast<int32_t>(d.FieldByName("grupo").AsInteger());
    Codigo = d.IsEmpty() ? 0 : static_cast<int32_t>(d.FieldByName("nomb").AsInteger());
    accept();
}

void TFPer::BtCancelarClick()
{
    Grupo = 0;
    Codigo = 0;
    reject();
}

void TFPer::FormClose()
{
    // Works once per showing, however often it is reached.
    if (cerrado_)
        return;
    cerrado_ = true;
    dejaNuevo();
    platform::TDataSet& d = ace();
    // An edit still open is posted before the filter is removed, while the table is on the edited
    // row.
    if (d.State() == platform::TDataSetState::dsEdit || d.State() == platform::TDataSetState::dsInsert)
        d.Post();
    shared::BanderaActiva propio(propio_);
    Perfiles.QuitaFiltro();
}

// Works on the caller's editor through a reference. The caller sets Tipo and UltimoCodigo before
// showing it, as BtOtrosClick does.
TFPerA::TFPerA(EditorPerfiles& perfiles, QWidget* parent) : QDialog(parent), editor_(perfiles)
{
    setWindowTitle(q("Agrega Perfiles de otro tipo"));
    Lb1 = new QListWidget(this);
    Lb1->setSelectionMode(QAbstractItemView::MultiSelection);
    BtAgregar = shared::BotonProtegido(this, "&AGREGAR", [this] { BtAgregarClick(); });
    BtCancelar = shared::BotonProtegido(this, "&Cancelar", [this] { reject(); });
    auto* v = new QVBoxLayout(this);
    v->addWidget(new QLabel(q("Marque los Perfiles que desea agregar y luego oprima AGREGAR"), this));
    v->addWidget(Lb1, 1);
    auto* h = new QHBoxLayout;
    h->addStretch(1);
    h->addWidget(BtAgregar);
    h->addWidget(BtCancelar);
    v->addLayout(h);
    resize(420, 380);
}

void TFPerA::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    platform::Guarded([this] { FormShow(); });
}

void TFPerA::FormShow()
{
    platform::HourglassCursor espera;
    // The list and Perfiles must keep the same order, because BtAgregarClick finds a profile by
    // its row number.
    Perfiles = editor_.Otros(Tipo);
    Lb1->clear();
    for (const auto& p : Perfiles)
        Lb1->addItem(q(p.texto));
}

void TFPerA::BtAgregarClick()
{
    // Closes the dialog as accepted even when the copy throws. Being declared first it runs last,
    // after the hourglass cursor has gone.
    struct Cierra {
        TFPerA& f;
        ~Cierra() { f.accept(); }
    } cierra{*this};
    platform::HourglassCursor espera;
    std::vector<EditorPerfiles::Otro> elegidos;
    for (int i = 0; i < Lb1->count() && i < static_cast<int>(Perfiles.size()); ++i)
        if (Lb1->item(i)->isSelected())
            elegidos.push_back(Perfiles[static_cast<std::size_t>(i)]);
    // The copy starts from the last code in use, and the returned code replaces it for a further
    // copy.
    UltimoCodigo = editor_.CopiaPerfiles(Tipo, UltimoCodigo, elegidos);
}

} // namespace shared
