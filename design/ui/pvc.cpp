/*
 * Builds the dialog that prints the beam and column schedules, saves them as worksheets or leads
 * on to the detailing export. The constructor creates the widgets, ties the report's status
 * messages to the status bar and arranges the layout. Printing and both worksheet buttons pass
 * through opcionesDelDialogo, which brings the dialog's switches into informe_ before it writes
 * anything. Archivo is shared by these paths as the output name, while the detailing export uses
 * neither.
 */
#include "design/ui/pvc.h"

#include "design/ui/acero_ui.h"
#include "design/ui/ruv.h"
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

TFPvc::TFPvc(const TablasPlanillas& tablas, const TDimensionadoHormigon& diseno, const char* pie, QWidget* parent)
    : TFDialogoTabla(parent), informe_(Impresora, tablas, diseno, pie)
{
    setWindowTitle(q("Planilla de Vigas y Columnas"));
    // The callback captures this, which is sound because informe_ is a member and cannot outlive
    // the dialog unless it is copied out.
    informe_.MuestraEstado = [this](const std::string& t) { SB->showMessage(q(t)); };
    ItemUnidadInicial = 0;
    CBV->setText(q("Imprimir Planilla de Vigas"));
    CBC->setText(q("Imprimir Planilla de Columnas"));
    DBEdit12 = Edicion("cl1");
    DBEdit13 = Edicion("clb");
    RGf1 = GrupoUnidad(this, "u1f", false, "&Fuerza");
    DBEdit8 = Edicion("u1f");
    DBEdit9 = Edicion("u1sf");
    RGL1 = GrupoUnidad(this, "u1l", true, "&Longitud");
    DBEdit10 = Edicion("u1l");
    DBEdit11 = Edicion("u1sl");
    BtWk1 = BotonProtegido(this, "&Vigas y Columnas", [this] { BtWk1Click(); });
    Bt11 = BotonProtegido(this, "11 &Secciones", [this] { Bt11Click(); });
    BtRUV = BotonProtegido(this, "Archivos RUV", [this] { BtRUVClick(); });
    // FRuv is read at the click, not here, so this dialog can be built before the export dialog
    // exists; while FRuv is null the button does nothing.
    MuestraRuv = [] {
        if (FRuv)
            FRuv->exec();
    };

    auto* datos = new QGridLayout;
    int fila = 0;
    FilasDeDatos(datos, fila,
                 {{CBV, DBEdit12}, {CBC, DBEdit13}, {Rotulo("Encabezado"), DBEdit1}, {Rotulo("Pie"), DBEdit2}});

    auto* unidades = new QGridLayout;
    int u = 0;
    // Each pass fills two grid rows: the unit group spans both in column 0, with the factor and
    // the unit text beside it. Force takes rows 0 and 1, length rows 2 and 3.
    for (auto [grupo, factor, texto] : {std::tuple{RGf1, DBEdit8, DBEdit9}, std::tuple{RGL1, DBEdit10, DBEdit11}}) {
        unidades->addWidget(grupo, u, 0, 2, 1);
        unidades->addWidget(Rotulo("Factor"), u, 1);
        unidades->addWidget(factor, u, 2);
        unidades->addWidget(Rotulo("Unidad"), u + 1, 1);
        unidades->addWidget(texto, u + 1, 2);
        u += 2;
    }
    auto* medio = new QHBoxLayout;
    medio->addWidget(GrupoImpresora());
    medio->addLayout(unidades);

    // The hex escape ends at the "l" because that is not a hex digit; a letter from a to f or a
    // digit after it would be read as part of the escape.
    auto* planillas = new QGroupBox(q(" Guardar como Planilla de c\xE1lculo "), this);
    auto* hp = new QHBoxLayout(planillas);
    hp->addWidget(BtWk1);
    hp->addWidget(Bt11);
    auto* abajo = new QHBoxLayout;
    abajo->addWidget(GrupoImprimir());
    abajo->addWidget(planillas);
    abajo->addWidget(BtRUV);
    abajo->addStretch(1);
    abajo->addWidget(Button1);

    auto* v = new QVBoxLayout(this);
    v->addLayout(datos);
    v->addLayout(medio);
    v->addLayout(abajo);
    v->addWidget(SB);
}

// Has to run before every output, since informe_ works from its own copies of these switches and
// would otherwise keep those of the previous run.
void TFPvc::opcionesDelDialogo()
{
    Guarda();
    informe_.Vigas = CBV->isChecked();
    informe_.Columnas = CBC->isChecked();
    informe_.ImprimeFecha = CBFecha->isChecked();
    informe_.ImprimeHoja = CBHoja->isChecked();
    informe_.Fecha = platform::fromQString(EFecha->text());
}

void TFPvc::Imprime(uint8_t destino, bool texto)
{
    opcionesDelDialogo();
    informe_.ImprimePlanillas(destino, texto ? 1 : 0, Archivo);
    MuestraRegistro();
}

// A cancelled dialog returns before Archivo or the report's options are touched. Once accepted,
// the new name stays in Archivo, where a later Imprime also finds it.
bool TFPvc::pideHoja()
{
    const std::optional<std::string> elegido = PideArchivoSalida("Planilla de C\xE1lculo", "Archivos WK1|*.WK1", "WK1");
    if (!elegido)
        return false;
    Archivo = NombreSinExtension(*elegido);
    opcionesDelDialogo();
    return true;
}

void TFPvc::BtWk1Click()
{
    if (pideHoja())
        informe_.GrabaPlanilla(Archivo);
}

void TFPvc::Bt11Click()
{
    if (pideHoja())
        informe_.Graba11Secciones(Archivo);
}

void TFPvc::BtRUVClick() { MuestraRuv(); }

std::string TituloPlanillas(int vigas, int columnas)
{
    return std::to_string(vigas) + " Vigas y " + std::to_string(columnas) + " Columnas";
}

} // namespace shared
