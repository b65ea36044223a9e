#include "design/ui/pdim_dialogo.h"

#include "design/ui/acero_ui.h"
#include "frame/ui/aplicacion.h"
#include "frame/util/project_context.h"
#include "output/opciones_impresion.h"
#include "platform/core/printer.h"
#include "platform/core/ui_services.h"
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
#include <QVBoxLayout>

#include <charconv>

namespace frame {

namespace {

QString q(const std::string& s) { return platform::toQString(s); }

bool esEntero(const std::string& campo) { return campo.size() == 3 && campo[0] == 'm'; }
bool esNumero(const std::string& campo) { return campo.size() == 3 && campo[0] == 'u' && campo[2] != 's'; }

} // namespace

TFPDimAcero::TFPDimAcero(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(q("Dimensionamiento en Acero"));
    CBV = new QCheckBox(q("&Todas las Barras"), this);
    CBC = new QCheckBox(q("Barras determinantes de c/&Grupo"), this);
    DBEdit12 = Edicion("cl1");
    DBEdit1 = Edicion("ca1");
    DBEdit2 = Edicion("pi1");
    DBEdit3 = Edicion("ho1");
    CBFecha = new QCheckBox(q("Imprime Fecha"), this);
    EFecha = new QLineEdit(this);
    CBHoja = new QCheckBox(q("Imprime Nro de Hoja"), this);
    DBEdit4 = Edicion("mai");
    DBEdit5 = Edicion("mat");
    DBEdit6 = Edicion("mad");
    DBEdit7 = Edicion("mab");
    BitBtn1 = BotonProtegido(this, "&Configurar", [this] {
        if (auto* qt = dynamic_cast<platform::TQtPrinter*>(&platform::Printer())) {
            QPrintDialog dialogo(&qt->qprinter(), this);
            dialogo.exec();
        }
        Impresora.CalculaMedidas();
    });
    BitBtn2 = BotonProtegido(this, "Tipo de Letra", [this] {
        QFont actual(q(Impresora.Fuente.Name), Impresora.Fuente.Size);
        bool ok = false;
        const QFont elegida = QFontDialog::getFont(&ok, actual, this, QString(), QFontDialog::MonospacedFonts);
        if (!ok)
            return;
        platform::TFont fuente = Impresora.Fuente;
        fuente.Name = platform::fromQString(elegida.family());
        fuente.Size = elegida.pointSize();
        Impresora.FijaFuente(fuente);
    });
    Button2 = BotonProtegido(this, "&Pantalla", [this] { Imprime(1, false); });
    BitBtn3 = BotonProtegido(this, "&Impresora", [this] { Imprime(0, false); });
    BtArchivo = BotonProtegido(this, "&Texto", [this] { BtArchivoClick(); });
    BtWk1 = BotonProtegido(this, "P&lanilla de c\xE1lculo", [this] { BtWk1Click(); });
    Button1 = BotonProtegido(this, "&FIN", [this] { close(); });
    SB = new QStatusBar(this);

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
    extras_ = new QVBoxLayout;
    auto* v = new QVBoxLayout(this);
    v->addLayout(datos);
    v->addWidget(margenes);
    v->addLayout(extras_);
    v->addLayout(abajo);
    v->addWidget(SB);
}

TFPDimAcero::~TFPDimAcero() = default;

void TFPDimAcero::UsaInforme(InformeTablaAcero& informe)
{
    informe_ = &informe;
    informe.MuestraEstado = [this](const std::string& t) { SB->showMessage(q(t)); };
}

QLineEdit* TFPDimAcero::Edicion(const char* campo)
{
    auto* e = new QLineEdit(this);
    edits_[campo] = e;
    return e;
}

QCheckBox* TFPDimAcero::Casilla(const char* campo, const char* texto)
{
    auto* c = new QCheckBox(q(texto), this);
    casillas_[campo] = c;
    return c;
}

QGroupBox* TFPDimAcero::GrupoUnidad(QWidget* padre, const char* campo, bool longitud)
{
    auto* g = new QGroupBox(q("Cambiar a .. "), padre);
    auto* h = new QHBoxLayout(g);
    const char* items[3] = {longitud ? "m" : "t", longitud ? "cm" : "Kg", "Otra"};
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(q(items[i]), g);
        h->addWidget(r);
        connect(r, &QRadioButton::clicked, this, [this, g, i] { Protege([this, g, i] { UnidadClick(g, i); }); });
    }
    grupos_[g] = campo;
    esLongitud_[g] = longitud;
    return g;
}

void TFPDimAcero::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Protege([this] { FormShow(); });
}

void TFPDimAcero::done(int result)
{
    Protege([this] { post(); });
    QDialog::done(result);
}

void TFPDimAcero::FormShow()
{
    Informe().PreparaImpresora();
    CreaOpciones();
}

void TFPDimAcero::CreaOpciones()
{
    registro_ = Informe().Registro();
    muestraRegistro();
    for (const auto& [g, campo] : grupos_)
        g->findChildren<QRadioButton*>().at(2)->setChecked(true);
    AlCrearOpciones();
    CBV->setChecked(true);
    CBC->setChecked(true);
    CBFecha->setChecked(true);
    CBHoja->setChecked(true);
    EFecha->setText(QDate::currentDate().toString("dd/MM/yyyy"));
}

void TFPDimAcero::muestraRegistro()
{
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
Fila TFPDimAcero::leeControles()
{
    if (!registro_)
        registro_ = Informe().Registro();
    for (const auto& [campo, e] : edits_) {
        const std::string texto = platform::fromQString(e->text().trimmed());
        const char* fin = texto.data() + texto.size();
        if (esEntero(campo)) {
            int valor = 0;
            const auto r = std::from_chars(texto.data(), fin, valor);
            if (r.ec == std::errc() && r.ptr == fin)
                registro_->Pon(campo, valor);
        } else if (esNumero(campo)) {
            double valor = 0;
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

void TFPDimAcero::post()
{
    if (!registro_)
        return;
    const Fila f = leeControles();
    Informe().Registro();
    Informe().Imp().ReemplazaActual(f);
}

void TFPDimAcero::UnidadClick(QGroupBox* grupo, int item)
{
    if (item == 2)
        return;
    post();
    const std::string campo = grupos_.at(grupo);
    const std::string texto = campo.substr(0, 2) + "s" + campo.substr(2);
    const bool longitud = esLongitud_.at(grupo);
    registro_->Pon(campo, item == 0 ? 1.0 : longitud ? 100.0 : 1000.0);
    registro_->Pon(texto, item == 0 ? (longitud ? "m" : "t") : (longitud ? "cm" : "Kg"));
    Informe().Imp().ReemplazaActual(*registro_);
    muestraRegistro();
}

void TFPDimAcero::Imprime(uint8_t destino, bool texto)
{
    post();
    InformeTablaAcero& informe = Informe();
    informe.TodasLasBarras = CBV->isChecked();
    informe.Determinantes = CBC->isChecked();
    informe.ImprimeFecha = CBFecha->isChecked();
    informe.ImprimeHoja = CBHoja->isChecked();
    informe.Fecha = platform::fromQString(EFecha->text());
    informe.ImprimeAcero(destino, texto ? 1 : 0, Archivo);
    registro_ = informe.Registro();
    muestraRegistro();
}

// The save dialog of an output, on the project's folder and name with the extension.
std::optional<std::string> TFPDimAcero::pideArchivo(const char* titulo, const char* filtro, const char* extension)
{
    platform::FileDialogRequest pedido;
    pedido.title = titulo;
    pedido.filter = filtro;
    pedido.defaultExt = extension;
    pedido.fileName = DirProyecto + NombreProyecto + "." + extension;
    pedido.initialDir = DirProyecto;
    return platform::fileDialogService().save(pedido);
}

void TFPDimAcero::BtArchivoClick()
{
    const std::optional<std::string> elegido = pideArchivo("Archivo de Texto", "Archivos ASCII|*.TXT", "TXT");
    if (!elegido)
        return;
    Archivo = *elegido;
    Imprime(1, true);
}

void TFPDimAcero::BtWk1Click()
{
    const std::optional<std::string> elegido = pideArchivo("Planilla de C\xE1lculo", "Archivos WK1|*.WK1", "WK1");
    if (!elegido)
        return;
    Archivo = NombreSinExtension(*elegido);
    post();
    Informe().GrabaPlanilla(Archivo);
    registro_ = Informe().Registro();
    muestraRegistro();
}

} // namespace frame
