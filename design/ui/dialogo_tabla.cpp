/*
 * Runs the settings dialog of a report: it loads one record into the controls, writes edits back
 * to the table and starts the report on the chosen output. Edicion and Casilla register controls
 * by field name, and those maps drive both MuestraRegistro and leeControles. registro_ is the
 * working copy between the two; it is filled when the dialog is shown and stored by Guarda when it
 * closes or a unit is chosen. The derived dialog supplies the record, the table and the report
 * itself.
 */
#include "design/ui/dialogo_tabla.h"

#include "design/ui/acero_ui.h"
#include "output/opciones_impresion.h"
#include "platform/ui/qt_services.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/whole_text_edit.h"

#include <QCheckBox>
#include <QDate>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>

#include <charconv>

namespace shared {

namespace {

QString q(const std::string& s) { return platform::toQString(s); }

// The field's name decides its type: "mai" is an integer, "ca1" falls through to text.
bool esEntero(const std::string& campo) { return campo.size() == 3 && campo[0] == 'm'; }
// Three letters starting with "u" and not ending in "s" mean a factor. The unit name UnidadClick
// derives from such a field has four letters, so it is handled as text.
bool esNumero(const std::string& campo) { return campo.size() == 3 && campo[0] == 'u' && campo[2] != 's'; }

} // namespace

// Creates the common controls without placing them; the derived dialog lays them out, partly
// through the Grupo methods and FilasDeDatos.
TFDialogoTabla::TFDialogoTabla(QWidget* parent) : QDialog(parent)
{
    CBV = new QCheckBox(this);
    CBC = new QCheckBox(this);
    DBEdit1 = Edicion("ca1");
    DBEdit2 = Edicion("pi1");
    DBEdit3 = Edicion("ho1");
    CBFecha = new QCheckBox(q("Imprime Fecha"), this);
    EFecha = new platform::WholeTextEdit(this);
    CBHoja = new QCheckBox(q("Imprime Nro de Hoja"), this);
    DBEdit4 = Edicion("mai");
    DBEdit5 = Edicion("mat");
    DBEdit6 = Edicion("mad");
    DBEdit7 = Edicion("mab");
    BitBtn1 = BotonProtegido(this, "&Configurar", [this] {
        ConfiguraImpresora();
        Impresora.CalculaMedidas();
    });
    BitBtn2 = BotonProtegido(this, "Tipo de Letra", [this] {
        QFont actual(q(Impresora.Fuente.Name), Impresora.Fuente.Size);
        bool ok = false;
        const QFont elegida = QFontDialog::getFont(&ok, actual, this, QString(), QFontDialog::MonospacedFonts);
        if (!ok)
            return;
        // Starts from a copy of the current font, so only its name and size change.
        platform::TFont fuente = Impresora.Fuente;
        fuente.Name = platform::fromQString(elegida.family());
        fuente.Size = elegida.pointSize();
        Impresora.FijaFuente(fuente);
    });
    Button2 = BotonProtegido(this, "&Pantalla", [this] { Imprime(1, false); });
    BitBtn3 = BotonProtegido(this, "&Impresora", [this] { Imprime(0, false); });
    BtArchivo = BotonProtegido(this, "&Texto", [this] { BtArchivoClick(); });
    Button1 = BotonProtegido(this, "&FIN", [this] { close(); });
    SB = new QStatusBar(this);
}

TFDialogoTabla::~TFDialogoTabla() = default;

QLabel* TFDialogoTabla::Rotulo(const char* texto) { return new QLabel(q(texto), this); }

// `fila` is advanced past the rows used: starting at 0 with two entries, the data take rows 0 and
// 1, the switches row 2, and the caller continues at 3.
void TFDialogoTabla::FilasDeDatos(QGridLayout* g, int& fila, const std::vector<std::pair<QWidget*, QLineEdit*>>& filas)
{
    for (const auto& [rotulo, e] : filas) {
        g->addWidget(rotulo, fila, 0);
        g->addWidget(e, fila++, 1, 1, 3);
    }
    g->addWidget(CBFecha, fila, 0);
    g->addWidget(EFecha, fila, 1);
    g->addWidget(CBHoja, fila, 2);
    g->addWidget(DBEdit3, fila++, 3);
}

QGroupBox* TFDialogoTabla::GrupoImpresora()
{
    auto* margenes = new QGroupBox(q(" Impresora "), this);
    auto* gm = new QGridLayout(margenes);
    auto* rotulo = new QLabel(q("&M\xE1rgenes [mm]"), margenes);
    rotulo->setBuddy(DBEdit4);
    gm->addWidget(rotulo, 0, 0, 1, 4);
    const std::pair<const char*, QLineEdit*> bordes[] = {
        {"Izquierdo", DBEdit4}, {"Superior", DBEdit5}, {"Derecho", DBEdit6}, {"Inferior", DBEdit7}};
    int k = 0;
    for (const auto& [borde, e] : bordes) {
        // Two margins per row: k = 2 gives row 2, caption in column 0 and edit in column 1; k = 3
        // gives row 2, columns 2 and 3.
        gm->addWidget(new QLabel(q(borde), margenes), 1 + k / 2, (k % 2) * 2);
        gm->addWidget(e, 1 + k / 2, (k % 2) * 2 + 1);
        ++k;
    }
    gm->addWidget(BitBtn1, 3, 0, 1, 2);
    gm->addWidget(BitBtn2, 3, 2, 1, 2);
    return margenes;
}

QGroupBox* TFDialogoTabla::GrupoImprimir()
{
    auto* imprimir = new QGroupBox(q(" Imprimir "), this);
    auto* hi = new QHBoxLayout(imprimir);
    hi->addWidget(Button2);
    hi->addWidget(BitBtn3);
    hi->addWidget(BtArchivo);
    return imprimir;
}

QLineEdit* TFDialogoTabla::Edicion(const char* campo)
{
    auto* e = new platform::WholeTextEdit(this);
    // One edit per field: a second edit for the same name replaces the first, which would then be
    // neither filled nor read.
    edits_[campo] = e;
    return e;
}

QCheckBox* TFDialogoTabla::Casilla(const char* campo, const char* texto)
{
    auto* c = new QCheckBox(q(texto), this);
    casillas_[campo] = c;
    return c;
}

QGroupBox* TFDialogoTabla::GrupoUnidad(QWidget* padre, const char* campo, bool longitud, const char* titulo)
{
    auto* g = new QGroupBox(q(titulo), padre);
    auto* h = new QHBoxLayout(g);
    const char* items[3] = {longitud ? "m" : "t", longitud ? "cm" : "Kg", "Otra"};
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(q(items[i]), g);
        h->addWidget(r);
        // `clicked` comes from the user and not from setChecked, so CreaOpciones can preset a
        // button without changing the record's units.
        connect(r, &QRadioButton::clicked, this, [this, g, i] { platform::Guarded([this, g, i] { UnidadClick(g, i); }); });
    }
    grupos_[g] = campo;
    esLongitud_[g] = longitud;
    return g;
}

// Runs at every show event, so the record is reloaded, the switches are checked again and the date
// returns to today.
void TFDialogoTabla::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    platform::Guarded([this] { FormShow(); });
}

// Accepting, rejecting and closing a visible dialog all pass through here, so the edits are stored
// whichever way it ends.
void TFDialogoTabla::done(int result)
{
    platform::Guarded([this] { Guarda(); });
    QDialog::done(result);
}

void TFDialogoTabla::FormShow()
{
    PreparaImpresora();
    CreaOpciones();
}

void TFDialogoTabla::CreaOpciones()
{
    MuestraRegistro();
    // Relies on the buttons being found in the order GrupoUnidad created them; the default 2 is
    // "Otra". ItemUnidadInicial must stay between 0 and 2.
    for (const auto& [g, campo] : grupos_)
        g->findChildren<QRadioButton*>().at(ItemUnidadInicial)->setChecked(true);
    // Runs before the switches and the date are set, so whatever the derived dialog does to those
    // five controls here is overwritten.
    AlCrearOpciones();
    CBV->setChecked(true);
    CBC->setChecked(true);
    CBFecha->setChecked(true);
    CBHoja->setChecked(true);
    EFecha->setText(QDate::currentDate().toString("dd/MM/yyyy"));
}

void TFDialogoTabla::MuestraRegistro()
{
    // Replaces the working copy with a fresh record; edits not yet passed through Guarda are lost.
    registro_ = Registro();
    for (const auto& [campo, e] : edits_) {
        if (esEntero(campo))
            e->setText(q(std::to_string(registro_->Ent(campo))));
        else if (esNumero(campo))
            e->setText(QString::number(registro_->Num(campo), 'g', 10));
        else
            e->setText(q(registro_->Txt(campo)));
    }
    for (const auto& [campo, c] : casillas_)
        c->setChecked(registro_->Log(campo));
}

// Numbers that do not read as numbers keep the record's value.
Fila TFDialogoTabla::leeControles()
{
    // Reading goes on top of the working copy, so fields without a control keep their values.
    if (!registro_)
        registro_ = Registro();
    for (const auto& [campo, e] : edits_) {
        const std::string texto = platform::fromQString(e->text().trimmed());
        const char* fin = texto.data() + texto.size();
        if (esEntero(campo)) {
            int valor = 0;
            const auto r = std::from_chars(texto.data(), fin, valor);
            // The whole text must be consumed: "12x" and an empty edit both leave the old value.
            if (r.ec == std::errc() && r.ptr == fin)
                registro_->Pon(campo, valor);
        } else if (esNumero(campo)) {
            double valor = 0;
            // from_chars ignores the locale and takes a point as decimal sign, matching what
            // QString::number shows; "1,5" stops at the comma and is not accepted.
            const auto r = std::from_chars(texto.data(), fin, valor);
            if (r.ec == std::errc() && r.ptr == fin)
                registro_->Pon(campo, valor);
        } else {
            registro_->Pon(campo, texto);
        }
    }
    for (const auto& [campo, c] : casillas_)
        registro_->Pon(campo, c->isChecked());
    return *registro_;
}

void TFDialogoTabla::Guarda()
{
    // Without a working copy the dialog was never filled, and storing its blank edits would wipe
    // the record.
    if (!registro_)
        return;
    const Fila f = leeControles();
    // Called for its effect only: it creates the record when missing, so there is one to replace.
    Registro();
    Imp().ReemplazaActual(f);
}

void TFDialogoTabla::UnidadClick(QGroupBox* grupo, int item)
{
    // "Otra" leaves factor and unit name as they are, for the user to type.
    if (item == 2)
        return;
    // Stores the pending edits first, because MuestraRegistro below reloads every control from the
    // record.
    Guarda();
    const std::string campo = grupos_.at(grupo);
    // The unit's name sits in a sibling field with an "s" after the second letter: "uf1" gives
    // "ufs1".
    const std::string texto = campo.substr(0, 2) + "s" + campo.substr(2);
    const bool longitud = esLongitud_.at(grupo);
    Fila f = Registro();
    // Factors count from metres or tonnes: item 0 is 1, cm is 100 and Kg is 1000.
    f.Pon(campo, item == 0 ? 1.0 : longitud ? 100.0 : 1000.0);
    f.Pon(texto, item == 0 ? (longitud ? "m" : "t") : (longitud ? "cm" : "Kg"));
    Imp().ReemplazaActual(f);
    MuestraRegistro();
}

void TFDialogoTabla::BtArchivoClick()
{
    const std::optional<std::string> elegido = PideArchivoSalida("Archivo de Texto", "Archivos ASCII|*.TXT", "TXT");
    if (!elegido)
        return;
    // Set before the report runs, since the text output goes to this file; a cancelled dialog
    // keeps the earlier name.
    Archivo = *elegido;
    Imprime(1, true);
}

} // namespace shared
