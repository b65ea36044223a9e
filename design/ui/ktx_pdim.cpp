/*
 * Runs the options dialog of the steel report: titles, margins, units, font and output choice.
 * Showing it loads the options record from the table into registro_, and the edits are filled from
 * that copy. Before a report, a unit change or closing, post() reads the edits back into the copy
 * and writes it to the table. The report object then runs, and the record is loaded and shown
 * again. The edits are tied to the record by field name alone, and the name also decides whether a
 * value is an integer, a real number or text.
 */
#include "design/ui/ktx_pdim.h"

#include "frame/data/ktx_dm1.h"
#include "frame/ui/aplicacion.h"
#include "frame/util/project_context.h"
#include "output/opciones_impresion.h"
#include "platform/core/ui_services.h"
#include "platform/core/printer.h"
#include "platform/ui/qt_printer.h"
#include "platform/ui/qt_text.h"

#include <QCheckBox>
#include <QDate>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <charconv>

namespace ktx {

namespace {

QString q(const std::string& s) { return platform::toQString(s); }

// The action is copied into the connection, so a temporary lambda may be passed. With padre as
// context object, the connection ends when padre is destroyed.
QPushButton* boton(QWidget* padre, const char* texto, const std::function<void()>& accion)
{
    auto* b = new QPushButton(q(texto), padre);
    QObject::connect(b, &QPushButton::clicked, padre, [accion] { frame::Protege(accion); });
    return b;
}

// The margins "mai", "mat", "mad" and "mab" match here; the other fields in use start with another
// letter.
bool esEntero(const std::string& campo) { return campo.size() == 3 && campo[0] == 'm'; }
// The unit factors such as "u1f" match. Their unit names such as "u1sf" have four characters, so
// they fail the length test and are handled as text.
bool esNumero(const std::string& campo) { return campo.size() == 3 && campo[0] == 'u' && campo[2] != 's'; }

} // namespace

TFPDim::TFPDim(TDM1& dm, TKantra& modelo, QWidget* parent)
    : QDialog(parent), imp_(dm.Tabla(TablaKtx::IMP)), informe_(Impresora, dm, modelo)
{
    setWindowTitle(q("Dimensionamiento en Acero"));
    // Registering the edit under its field name is all it takes for muestraRegistro to fill it and
    // leeControles to read it. A name may be used once only, since a second edit would take the
    // first one's place in the map.
    auto edit = [this](const char* campo) {
        auto* e = new QLineEdit(this);
        edits_[campo] = e;
        return e;
    };
    CBV = new QCheckBox(q("&Todas las Barras"), this);
    CBC = new QCheckBox(q("Barras determinantes de c/&Grupo"), this);
    DBEdit12 = edit("cl1");
    DBEdit1 = edit("ca1");
    DBEdit2 = edit("pi1");
    DBEdit3 = edit("ho1");
    CBFecha = new QCheckBox(q("Imprime Fecha"), this);
    EFecha = new QLineEdit(this);
    CBHoja = new QCheckBox(q("Imprime Nro de Hoja"), this);
    DBEdit4 = edit("mai");
    DBEdit5 = edit("mat");
    DBEdit6 = edit("mad");
    DBEdit7 = edit("mab");
    // The system dialog opens only when the active printer is the Qt one. The measures are
    // recalculated in either case, even after a cancel, because the dialog's result is not looked
    // at.
    BitBtn1 = boton(this, "&Configurar", [this] {
        if (auto* qt = dynamic_cast<platform::TQtPrinter*>(&platform::Printer())) {
            QPrintDialog dialogo(&qt->qprinter(), this);
            dialogo.exec();
        }
        Impresora.CalculaMedidas();
    });
    BitBtn2 = boton(this, "Tipo de Letra", [this] {
        QFont actual(q(Impresora.Fuente.Name), Impresora.Fuente.Size);
        bool ok = false;
        const QFont elegida = QFontDialog::getFont(&ok, actual, this, QString(), QFontDialog::MonospacedFonts);
        if (!ok)
            return;
        // Starting from a copy of the current font keeps its other attributes; only name and size
        // come from the dialog.
        platform::TFont fuente = Impresora.Fuente;
        fuente.Name = platform::fromQString(elegida.family());
        fuente.Size = elegida.pointSize();
        Impresora.FijaFuente(fuente);
    });

    // Each row pairs a unit choice with the edits for its factor and its unit name. Stresses and
    // moments have a force row and a length row, the normal force only a force row.
    PCUnidades = new QTabWidget(this);
    auto* ts1 = new QWidget(PCUnidades);
    auto* g1 = new QGridLayout(ts1);
    RGf1 = grupoUnidad(ts1, "u1f", false);
    RGL1 = grupoUnidad(ts1, "u1l", true);
    g1->addWidget(RGf1, 0, 0);
    g1->addWidget(edit("u1f"), 0, 1);
    g1->addWidget(edit("u1sf"), 0, 2);
    g1->addWidget(RGL1, 1, 0);
    g1->addWidget(edit("u1l"), 1, 1);
    g1->addWidget(edit("u1sl"), 1, 2);
    PCUnidades->addTab(ts1, q("Tensiones"));
    auto* ts2 = new QWidget(PCUnidades);
    auto* g2 = new QGridLayout(ts2);
    RGf2 = grupoUnidad(ts2, "u2f", false);
    g2->addWidget(RGf2, 0, 0);
    g2->addWidget(edit("u2f"), 0, 1);
    g2->addWidget(edit("u2sf"), 0, 2);
    PCUnidades->addTab(ts2, q("Normal"));
    auto* ts3 = new QWidget(PCUnidades);
    auto* g3 = new QGridLayout(ts3);
    RGf3 = grupoUnidad(ts3, "u3f", false);
    RGl3 = grupoUnidad(ts3, "u3l", true);
    g3->addWidget(RGf3, 0, 0);
    g3->addWidget(edit("u3f"), 0, 1);
    g3->addWidget(edit("u3sf"), 0, 2);
    g3->addWidget(RGl3, 1, 0);
    g3->addWidget(edit("u3l"), 1, 1);
    g3->addWidget(edit("u3sl"), 1, 2);
    PCUnidades->addTab(ts3, q("Momento"));

    Button2 = boton(this, "&Pantalla", [this] { Imprime(1, false); });
    BitBtn3 = boton(this, "&Impresora", [this] { Imprime(0, false); });
    BtArchivo = boton(this, "&Texto", [this] { BtArchivoClick(); });
    BtWk1 = boton(this, "P&lanilla de c\xE1lculo", [this] { BtWk1Click(); });
    Button1 = boton(this, "&FIN", [this] { close(); });
    SB = new QStatusBar(this);
    informe_.MuestraEstado = [this](const std::string& t) { SB->showMessage(q(t)); };

    auto* datos = new QGridLayout;
    int fila = 0;
    datos->addWidget(CBV, fila, 0, 1, 2);
    datos->addWidget(CBC, fila++, 2, 1, 2);
    const std::pair<const char*, QLineEdit*> rotulos[] = {
        {"TITULO", DBEdit12}, {"Encabezado", DBEdit1}, {"Pie", DBEdit2}};
    for (const auto& [rotulo, e] : rotulos) {
        datos->addWidget(new QLabel(q(rotulo), this), fila, 0);
        datos->addWidget(e, fila++, 1, 1, 3);
    }
    datos->addWidget(CBFecha, fila, 0);
    datos->addWidget(EFecha, fila, 1);
    datos->addWidget(CBHoja, fila, 2);
    datos->addWidget(DBEdit3, fila++, 3);
    auto* margenes = new QGroupBox(q(" Impresora "), this);
    auto* gm = new QGridLayout(margenes);
    const std::pair<const char*, QLineEdit*> bordes[] = {
        {"Izquierdo", DBEdit4}, {"Superior", DBEdit5}, {"Derecho", DBEdit6}, {"Inferior", DBEdit7}};
    int k = 0;
    // Two label and edit pairs go in each grid row: k = 3 ("Inferior") gives row 1, label in
    // column 2 and edit in column 3.
    for (const auto& [rotulo, e] : bordes) {
        gm->addWidget(new QLabel(q(rotulo), margenes), k / 2, (k % 2) * 2);
        gm->addWidget(e, k / 2, (k % 2) * 2 + 1);
        ++k;
    }
    gm->addWidget(BitBtn1, 2, 0, 1, 2);
    gm->addWidget(BitBtn2, 2, 2, 1, 2);
    auto* imprimir = new QGroupBox(q(" Imprimir "), this);
    auto* hi = new QHBoxLayout(imprimir);
    hi->addWidget(Button2);
    hi->addWidget(BitBtn3);
    hi->addWidget(BtArchivo);
    auto* abajo = new QHBoxLayout;
    abajo->addWidget(imprimir);
    abajo->addWidget(BtWk1);
    abajo->addStretch(1);
    abajo->addWidget(Button1);
    auto* v = new QVBoxLayout(this);
    v->addLayout(datos);
    v->addWidget(margenes);
    v->addWidget(PCUnidades);
    v->addLayout(abajo);
    v->addWidget(SB);
}

TFPDim::~TFPDim() = default;

// Builds the three choices and records which factor field the group changes and whether it is a
// length, which UnidadClick looks up by group pointer. It listens to clicked, which setChecked
// does not emit, so preselecting a button in CreaOpciones changes no units.
QGroupBox* TFPDim::grupoUnidad(QWidget* padre, const char* campo, bool longitud)
{
    auto* g = new QGroupBox(q("Cambiar a .. "), padre);
    auto* h = new QHBoxLayout(g);
    const char* items[3] = {longitud ? "m" : "t", longitud ? "cm" : "Kg", "Otra"};
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(q(items[i]), g);
        h->addWidget(r);
        connect(r, &QRadioButton::clicked, this, [this, g, i] { frame::Protege([this, g, i] { UnidadClick(g, i); }); });
    }
    grupos_[g] = campo;
    esLongitud_[g] = longitud;
    return g;
}

void TFPDim::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    frame::Protege([this] { FormShow(); });
}

// Accepting, rejecting and closing a visible dialog all arrive here, so the edits are stored
// however the user leaves; there is no way to discard them.
void TFPDim::done(int result)
{
    frame::Protege([this] { post(); });
    QDialog::done(result);
}

void TFPDim::FormShow()
{
    informe_.PreparaImpresora();
    CreaOpciones();
}

void TFPDim::CreaOpciones()
{
    registro_ = RegistroOpcionesAcero(imp_);
    muestraRegistro();
    // Index 2 is "Otra", the choice that leaves factor and unit name as they are, so the stored
    // units stay valid until the user picks another. This relies on grupoUnidad creating three
    // buttons in that order.
    for (const auto& [g, campo] : grupos_)
        g->findChildren<QRadioButton*>().at(2)->setChecked(true);
    PCUnidades->setCurrentIndex(0);
    // These marks and the date are not part of the record, so they return to these defaults each
    // time the window is shown.
    CBV->setChecked(true);
    CBC->setChecked(true);
    CBFecha->setChecked(true);
    CBHoja->setChecked(true);
    EFecha->setText(QDate::currentDate().toString("dd/MM/yyyy"));
}

// Needs registro_ already loaded. It overwrites whatever is typed in the edits, so callers that
// must keep typed values post first.
void TFPDim::muestraRegistro()
{
    for (const auto& [campo, e] : edits_) {
        if (esEntero(campo))
            e->setText(q(std::to_string(registro_->Ent(campo))));
        else if (esNumero(campo))
            e->setText(QString::number(registro_->Num(campo), 'g', 10));
        else
            e->setText(q(registro_->Txt(campo)));
    }
}

// Numbers that do not read as numbers keep the record's value.
frame::Fila TFPDim::leeControles()
{
    if (!registro_)
        registro_ = RegistroOpcionesAcero(imp_);
    for (const auto& [campo, e] : edits_) {
        const std::string texto = platform::fromQString(e->text().trimmed());
        const char* fin = texto.data() + texto.size();
        if (esEntero(campo)) {
            int valor = 0;
            const auto r = std::from_chars(texto.data(), fin, valor);
            // The whole text has to be consumed: "12a" or "2.5" stops early and an empty edit
            // gives an error, so the old margin stays.
            if (r.ec == std::errc() && r.ptr == fin)
                registro_->Pon(campo, valor);
        } else if (esNumero(campo)) {
            double valor = 0;
            const auto r = std::from_chars(texto.data(), fin, valor);
            // Parsing does not depend on the locale: the decimal sign is a point, and "2,5" stops
            // at the comma and leaves the factor unchanged.
            if (r.ec == std::errc() && r.ptr == fin)
                registro_->Pon(campo, valor);
        } else {
            // Text is stored as typed apart from the trimmed ends, so clearing the edit clears the
            // field.
            registro_->Pon(campo, texto);
        }
    }
    return *registro_;
}

void TFPDim::post()
{
    // Without a loaded record, as when the dialog is closed before ever being shown, there is
    // nothing to write.
    if (!registro_)
        return;
    const frame::Fila f = leeControles();
    CreaOpcionesAcero(imp_);
    imp_.ReemplazaActual(f);
}

void TFPDim::UnidadClick(QGroupBox* grupo, int item)
{
    if (item == 2)
        return;
    // Typed values go into the record before the unit changes; otherwise muestraRegistro below
    // would replace them with the old ones.
    post();
    const std::string campo = grupos_.at(grupo);
    // The unit name's field is the factor's with an "s" after the second character: "u1f" gives
    // "u1" + "s" + "f" = "u1sf".
    const std::string texto = campo.substr(0, 2) + "s" + campo.substr(2);
    const bool longitud = esLongitud_.at(grupo);
    // Factors count units per ton or per metre: the first item gives 1, the second 100 for "cm" or
    // 1000 for "Kg". Choosing "Kg" on the "Normal" page thus sets u2f to 1000 and u2sf to "Kg".
    registro_->Pon(campo, item == 0 ? 1.0 : longitud ? 100.0 : 1000.0);
    registro_->Pon(texto, item == 0 ? (longitud ? "m" : "t") : (longitud ? "cm" : "Kg"));
    imp_.ReemplazaActual(*registro_);
    muestraRegistro();
}

void TFPDim::Imprime(uint8_t destino, bool texto)
{
    // The edits must reach the table before the report runs. The marks and date are not in the
    // record and are handed over directly.
    post();
    informe_.TodasLasBarras = CBV->isChecked();
    informe_.Determinantes = CBC->isChecked();
    informe_.ImprimeFecha = CBFecha->isChecked();
    informe_.ImprimeHoja = CBHoja->isChecked();
    informe_.Fecha = platform::fromQString(EFecha->text());
    informe_.ImprimeAcero(destino, texto ? 1 : 0, Archivo);
    // The record is taken from the table again, so the edits show what it holds after the report.
    registro_ = RegistroOpcionesAcero(imp_);
    muestraRegistro();
}

void TFPDim::BtArchivoClick()
{
    platform::FileDialogRequest pedido;
    pedido.title = "Archivo de Texto";
    pedido.filter = "Archivos ASCII|*.TXT";
    pedido.defaultExt = "TXT";
    // Folder and name are joined without a separator, so DirProyecto has to end with one.
    pedido.fileName = frame::DirProyecto + frame::NombreProyecto + ".TXT";
    pedido.initialDir = frame::DirProyecto;
    const std::optional<std::string> elegido = platform::fileDialogService().save(pedido);
    // A cancelled dialog leaves before Archivo changes or anything is posted.
    if (!elegido)
        return;
    Archivo = *elegido;
    Imprime(1, true);
}

void TFPDim::BtWk1Click()
{
    platform::FileDialogRequest pedido;
    pedido.title = "Planilla de C\xE1lculo";
    pedido.filter = "Archivos WK1|*.WK1";
    pedido.defaultExt = "WK1";
    pedido.fileName = frame::DirProyecto + frame::NombreProyecto + ".WK1";
    pedido.initialDir = frame::DirProyecto;
    const std::optional<std::string> elegido = platform::fileDialogService().save(pedido);
    if (!elegido)
        return;
    // GrabaPlanilla receives the chosen name without its extension, unlike the text report, which
    // gets the full name.
    Archivo = frame::NombreSinExtension(*elegido);
    post();
    informe_.GrabaPlanilla(Archivo);
    registro_ = RegistroOpcionesAcero(imp_);
    muestraRegistro();
}

} // namespace ktx
