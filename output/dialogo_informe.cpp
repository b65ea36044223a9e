/*
 * Shows the print dialog of a report, keeps its options in the print settings table and starts the
 * output to screen, printer, text file or spreadsheet. The table is the meeting point: Post writes
 * the controls to it, and printing, exporting and the settings dialog read it from there, so each
 * of these actions calls Post first. FormShow loads the record and enables the sections according
 * to the state of the project; closing stores the record once more. The report object is made
 * once, in the constructor, and shared by the actions.
 */
#include "output/dialogo_informe.h"

#include "output/conf_impresion.h"
#include "output/opciones_impresion.h"
#include "platform/core/message_box.h"
#include "platform/core/ui_services.h"
#include "platform/ui/qt_services.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/whole_text_edit.h"
#include "structure/util/project_context.h"

#include <QCheckBox>
#include <QDate>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include <charconv>
#include <memory>

namespace shared {

using platform::fromQString;
using platform::toQString;

namespace {

QPushButton* Boton(QWidget* padre, const char* texto) { return new QPushButton(toQString(texto), padre); }

} // namespace

DialogoInforme::DialogoInforme(TablaTrabajo& imp, const ProgramaInforme& programa, const CreaInforme& crea,
                               QWidget* parent)
    : QDialog(parent), imp_(imp), programa_(programa), informe_(crea(Impresora))
{
    setWindowTitle(toQString(std::string(programa.sigla) + " Impresi\xF3n"));
    auto* l = new QVBoxLayout(this);

    auto* arriba = new QHBoxLayout;
    GroupBox2 = new QGroupBox(toQString(" &Secciones a Listar "), this);
    auto* secciones = new QVBoxLayout(GroupBox2);
    DBC1 = new QCheckBox(toQString("Geometr\xED" "a"), GroupBox2);
    DBC2 = new QCheckBox(toQString("Cargas"), GroupBox2);
    DBC3 = new QCheckBox(toQString("Desplazamientos y Reacciones"), GroupBox2);
    DBC4 = new QCheckBox(toQString("Solicitaciones"), GroupBox2);
    for (QCheckBox* c : {DBC1, DBC2, DBC3, DBC4})
        secciones->addWidget(c);
    LAtt = new QLabel(toQString("Estructura SIN CALCULAR"), GroupBox2);
    secciones->addWidget(LAtt);
    // This list drives both MuestraRegistro and LeeControles; a box missing from it is neither
    // loaded nor stored, as is the case of CBFecha and CBHoja.
    checks_ = {{"im1", DBC1}, {"im2", DBC2}, {"im3", DBC3}, {"im4", DBC4}};
    arriba->addWidget(GroupBox2);

    auto* panel3 = new QWidget(this);
    auto* g = new QGridLayout(panel3);
    DBEdit1 = new platform::WholeTextEdit(panel3);
    CBFecha = new QCheckBox(toQString("Imprime Fecha"), panel3);
    EFecha = new platform::WholeTextEdit(panel3);
    DBEdit2 = new platform::WholeTextEdit(panel3);
    CBHoja = new QCheckBox(toQString("Imprime Nro de Hoja"), panel3);
    DBEdit3 = new platform::WholeTextEdit(panel3);
    g->addWidget(new QLabel(toQString("Encabezado")), 0, 0);
    g->addWidget(DBEdit1, 0, 1);
    g->addWidget(CBFecha, 1, 0);
    g->addWidget(EFecha, 1, 1);
    g->addWidget(new QLabel(toQString("Pie")), 2, 0);
    g->addWidget(DBEdit2, 2, 1);
    g->addWidget(CBHoja, 3, 0);
    g->addWidget(DBEdit3, 3, 1);
    arriba->addWidget(panel3);
    l->addLayout(arriba);

    auto* medio = new QHBoxLayout;
    auto* groupBox3 = new QGroupBox(toQString(" Impresora "), this);
    auto* impresora = new QVBoxLayout(groupBox3);
    BitBtn1 = Boton(groupBox3, "&Configurar");
    impresora->addWidget(BitBtn1);
    auto* groupBox1 = new QGroupBox(toQString("&M\xE1rgenes [mm]"), groupBox3);
    auto* m = new QGridLayout(groupBox1);
    DBEdit4 = new QLineEdit(groupBox1);
    DBEdit5 = new QLineEdit(groupBox1);
    DBEdit6 = new QLineEdit(groupBox1);
    DBEdit7 = new QLineEdit(groupBox1);
    m->addWidget(new QLabel(toQString("Izquierdo")), 0, 0);
    m->addWidget(DBEdit4, 0, 1);
    m->addWidget(new QLabel(toQString("Superior")), 0, 2);
    m->addWidget(DBEdit5, 0, 3);
    m->addWidget(new QLabel(toQString("Derecho")), 1, 0);
    m->addWidget(DBEdit6, 1, 1);
    m->addWidget(new QLabel(toQString("Inferior")), 1, 2);
    m->addWidget(DBEdit7, 1, 3);
    impresora->addWidget(groupBox1);
    medio->addWidget(groupBox3);
    // Names of three letters starting with "m" are the margins and are handled as integers; the
    // others are texts. A new field with such a name would be taken for a number.
    edits_ = {{"ca1", DBEdit1}, {"pi1", DBEdit2}, {"ho1", DBEdit3}, {"mai", DBEdit4},
              {"mat", DBEdit5}, {"mad", DBEdit6}, {"mab", DBEdit7}};

    auto* groupBox4 = new QGroupBox(toQString(" Par\xE1metros del Listado "), this);
    auto* parametros = new QVBoxLayout(groupBox4);
    BitBtn2 = Boton(groupBox4, "Tipo de Letra");
    BtConfigura = Boton(groupBox4, "Con&figurar Par\xE1metros");
    Button3 = Boton(groupBox4, "&Restaurar valores originales");
    for (QPushButton* b : {BitBtn2, BtConfigura, Button3})
        parametros->addWidget(b);
    medio->addWidget(groupBox4);
    l->addLayout(medio);

    auto* abajo = new QHBoxLayout;
    botones_ = abajo;
    Button1 = Boton(this, "&Pantalla");
    BitBtn3 = Boton(this, "&Impresora");
    BtArchivo = Boton(this, "&Archivo Texto");
    BtWk1 = Boton(this, "Planilla de &C\xE1lculo");
    Button2 = Boton(this, "&FIN");
    for (QPushButton* b : {Button1, BitBtn3, BtArchivo, BtWk1, Button2})
        abajo->addWidget(b);
    l->addLayout(abajo);
    SB = new QStatusBar(this);
    l->addWidget(SB);

    auto enlaza = [this](QPushButton* b, void (DialogoInforme::*accion)()) {
        connect(b, &QPushButton::clicked, this, [this, accion] { platform::Guarded([&] { (this->*accion)(); }); });
    };
    enlaza(Button1, &DialogoInforme::Button1Click);
    enlaza(BitBtn3, &DialogoInforme::BitBtn3Click);
    enlaza(BtArchivo, &DialogoInforme::BtArchivoClick);
    enlaza(BtWk1, &DialogoInforme::BtWk1Click);
    enlaza(BitBtn1, &DialogoInforme::BitBtn1Click);
    enlaza(BitBtn2, &DialogoInforme::BitBtn2Click);
    enlaza(BtConfigura, &DialogoInforme::BtConfiguraClick);
    enlaza(Button3, &DialogoInforme::Button3Click);
    enlaza(Button2, &DialogoInforme::Button2Click);
    informe_->MuestraEstado = [this](const std::string& texto) { SB->showMessage(toQString(texto)); };
}

DialogoInforme::~DialogoInforme() = default;

void DialogoInforme::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    platform::Guarded([this] { FormShow(); });
}

// Reached by Button2, Escape and the window's close button alike, so the options are stored
// whichever way the dialog is left.
void DialogoInforme::done(int result)
{
    platform::Guarded([this] { FormClose(); });
    QDialog::done(result);
}

void DialogoInforme::FormShow()
{
    informe_->NadaQueImprimir = 0;
    informe_->FuenteInicial();
    CreaOpciones();
    // Must come before the line for DBC2, which offers the loads only when there is at least one
    // hypothesis.
    informe_->NumHipotesis = informe_->HipotesisModelo();
    DBC1->setEnabled(true);
    DBC2->setEnabled(informe_->NumHipotesis > 0);
    // Results can be listed from state 10 on: at 9 both boxes are disabled and LAtt is visible, at
    // 10 it is the reverse. A disabled box keeps its tick, and LeeControles still stores it.
    DBC3->setEnabled(EstadoProyecto > 9);
    DBC4->setEnabled(EstadoProyecto > 9);
    LAtt->setVisible(EstadoProyecto < 10);
}

void DialogoInforme::FormClose() { Post(); }

void DialogoInforme::CreaOpciones()
{
    registro_ = RegistroOpciones(imp_, programa_);
    MuestraRegistro();
    // These two ticks and the date have no field in the record, so each load puts back both ticks
    // and today's date, also after Button3Click.
    CBFecha->setChecked(true);
    CBHoja->setChecked(true);
    EFecha->setText(QDate::currentDate().toString("dd/MM/yyyy"));
    informe_->ValoresIniciales();
}

void DialogoInforme::MuestraRegistro()
{
    for (const auto& [campo, check] : checks_)
        check->setChecked(registro_->Log(campo));
    for (const auto& [campo, edit] : edits_)
        edit->setText(toQString(campo.size() == 3 && campo[0] == 'm' ? std::to_string(registro_->Ent(campo))
                                                                       : registro_->Txt(campo)));
}

Fila DialogoInforme::LeeControles()
{
    if (!registro_)
        registro_ = RegistroOpciones(imp_, programa_);
    for (const auto& [campo, check] : checks_)
        registro_->Pon(campo, check->isChecked());
    for (const auto& [campo, edit] : edits_) {
        const std::string texto = fromQString(edit->text().trimmed());
        if (campo.size() == 3 && campo[0] == 'm') {
            int valor = 0;
            const auto r = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
            // A margin is stored only when the whole text is an integer: "15" is, "12.5" stops at
            // the point, and then the old value stays in the record.
            if (r.ec == std::errc() && r.ptr == texto.data() + texto.size())
                registro_->Pon(campo, valor);
        } else {
            registro_->Pon(campo, texto);
        }
    }
    return *registro_;
}

void DialogoInforme::Post()
{
    // Before the first show there is no record, and the controls hold nothing worth storing.
    if (registro_)
        GuardaOpciones(imp_, LeeControles());
}

// Stores the controls before LeeOpciones reads the table, or the report would use the options of
// the last save. destino is 1 for the screen and also for the text file, which texto 1 tells
// apart; 0 goes to the printer. The date and sheet number switches are handed over directly, as
// they are not in the record.
void DialogoInforme::Imprime(uint8_t destino, uint8_t texto)
{
    Post();
    informe_->ImprimeFecha = CBFecha->isChecked();
    informe_->ImprimeHoja = CBHoja->isChecked();
    informe_->Fecha = fromQString(EFecha->text());
    informe_->Imprime(destino, texto, LeeOpciones(), ArchivoSalida);
}

void DialogoInforme::Button1Click() { Imprime(1, 0); }

void DialogoInforme::BitBtn3Click() { Imprime(0, 0); }

void DialogoInforme::BtArchivoClick()
{
    const std::optional<std::string> elegido = PideArchivoSalida("Archivo de Texto", "Archivos ASCII|*.TXT", "TXT");
    if (!elegido)
        return;
    ArchivoSalida = *elegido;
    Imprime(1, 1);
}

void DialogoInforme::BtWk1Click()
{
    const std::optional<std::string> elegido = PideArchivoSalida("Planilla de C\xE1lculo", "Archivos WK1|*.WK1", "WK1");
    if (!elegido)
        return;
    // The export gets the name without its extension, unlike the text file, which gets the chosen
    // name whole.
    ArchivoSalida = NombreSinExtension(*elegido);
    Post();
    informe_->ExportaWk1(LeeOpciones(), ArchivoSalida);
}

void DialogoInforme::BitBtn1Click()
{
    ConfiguraImpresora();
    // The printer settings may have changed, so the measures are worked out again.
    Impresora.CalculaMedidas();
}

void DialogoInforme::BitBtn2Click()
{
    QFont actual(toQString(Impresora.Fuente.Name), Impresora.Fuente.Size);
    bool ok = false;
    const QFont elegida = QFontDialog::getFont(&ok, actual, this, QString(), QFontDialog::MonospacedFonts);
    if (!ok)
        return;
    // Starts from the current font so that attributes other than name and size carry over.
    platform::TFont fuente = Impresora.Fuente;
    fuente.Name = fromQString(elegida.family());
    fuente.Size = elegida.pointSize();
    Impresora.FijaFuente(fuente);
}

void DialogoInforme::BtConfiguraClick()
{
    // TFConP edits the same record, so the values on screen must be in the table before it loads.
    Post();
    std::unique_ptr<TFConP> dialogo;
    {
        platform::HourglassCursor reloj;
        dialogo = std::make_unique<TFConP>(imp_, this, programa_);
    }
    dialogo->exec();
    // Loads what TFConP stored on closing. With the old registro_ the next Post would write the
    // earlier units and colours back over it.
    registro_ = RegistroOpciones(imp_, programa_);
    MuestraRegistro();
}

void DialogoInforme::Button3Click()
{
    if (platform::messageBoxService().show("Restaura las opciones de Impresi\xF3n a los valores Originales ?", "",
                                           platform::MbOkCancel)
        != platform::IdOk)
        return;
    Post();
    RestauraOpciones(imp_, programa_);
    // Reloads registro_ and the controls, or the Post on closing would undo the restored values.
    CreaOpciones();
}

void DialogoInforme::Button2Click() { close(); }

// Reads the table, not the controls, so a caller that wants the values on screen calls Post first.
OpcionesImpresion DialogoInforme::LeeOpciones() { return LeeOpcionesImpresion(RegistroOpciones(imp_, programa_)); }

void DialogoInforme::AgregaBoton(QPushButton* boton, const std::function<void()>& accion)
{
    // Inserting at the index of Button2 keeps that button last, and the layout makes the dialog
    // the parent of the new one.
    botones_->insertWidget(botones_->indexOf(Button2), boton);
    connect(boton, &QPushButton::clicked, this, [accion] { platform::Guarded(accion); });
}

} // namespace shared
