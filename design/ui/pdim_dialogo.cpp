/*
 * Lays out the steel report dialog around the controls of TFDialogoTabla and passes its choices to
 * the report. UsaInforme must be called before anything is printed or saved, because Informe()
 * dereferences the pointer set there. Both outputs store the record, run the report and show the
 * record again.
 */
#include "design/ui/pdim_dialogo.h"

#include "design/ui/acero_ui.h"
#include "output/opciones_impresion.h"
#include "platform/ui/qt_text.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace shared {

namespace {

QString q(const std::string& s) { return platform::toQString(s); }

} // namespace

TFPDimAcero::TFPDimAcero(QWidget* parent) : TFDialogoTabla(parent)
{
    setWindowTitle(q("Dimensionamiento en Acero"));
    CBV->setText(q("&Todas las Barras"));
    CBC->setText(q("Barras determinantes de c/&Grupo"));
    DBEdit12 = Edicion("cl1");
    BtWk1 = BotonProtegido(this, "P&lanilla de c\xE1lculo", [this] { BtWk1Click(); });

    auto* datos = new QGridLayout;
    int fila = 0;
    datos->addWidget(CBV, fila, 0, 1, 2);
    datos->addWidget(CBC, fila++, 2, 1, 2);
    FilasDeDatos(datos, fila, {{Rotulo("TITULO"), DBEdit12}, {Rotulo("Encabezado"), DBEdit1}, {Rotulo("Pie"), DBEdit2}});
    auto* abajo = new QHBoxLayout;
    abajo->addWidget(GrupoImprimir());
    abajo->addWidget(BtWk1);
    abajo->addStretch(1);
    abajo->addWidget(Button1);
    // Stays empty here; what a derived dialog adds through Extras() appears between the printer
    // group and the bottom buttons.
    extras_ = new QVBoxLayout;
    auto* v = new QVBoxLayout(this);
    v->addLayout(datos);
    v->addWidget(GrupoImpresora());
    v->addLayout(extras_);
    v->addLayout(abajo);
    v->addWidget(SB);
}

void TFPDimAcero::UsaInforme(InformeTablaAcero& informe)
{
    // Only the address is kept, so the report must live as long as the dialog uses it. The status
    // callback in turn needs the dialog alive.
    informe_ = &informe;
    informe.MuestraEstado = [this](const std::string& t) { SB->showMessage(q(t)); };
}

void TFPDimAcero::Imprime(uint8_t destino, bool texto)
{
    Guarda();
    InformeTablaAcero& informe = Informe();
    informe.TodasLasBarras = CBV->isChecked();
    informe.Determinantes = CBC->isChecked();
    informe.ImprimeFecha = CBFecha->isChecked();
    informe.ImprimeHoja = CBHoja->isChecked();
    informe.Fecha = platform::fromQString(EFecha->text());
    informe.ImprimeAcero(destino, texto ? 1 : 0, Archivo);
    MuestraRegistro();
}

void TFPDimAcero::BtWk1Click()
{
    const std::optional<std::string> elegido = PideArchivoSalida("Planilla de C\xE1lculo", "Archivos WK1|*.WK1", "WK1");
    if (!elegido)
        return;
    // Imprime passes the same Archivo for the text file, so this choice carries over to it.
    // Cancelling leaves it unchanged.
    Archivo = NombreSinExtension(*elegido);
    Guarda();
    Informe().GrabaPlanilla(Archivo);
    MuestraRegistro();
}

} // namespace shared
