// ZMX as a whole, in a fresh program folder: start-up, the editor with its templates and options,
// the check and calculation from the main window, the views of the results, the archive on close
// and the reopening; and the names, folders and busy flag that the program must not get wrong.

#include "desktop/aplicacion.h"
#include "desktop/generador.h"
#include "desktop/tests/programa_prueba.h"
#include "desktop/vistas.h"
#include "platform/core/graphic.h"
#include "platform/core/ini_file.h"
#include "structure/lang/lineas.h"
#include "structure/util/actualiza_version.h"
#include "testdata/support/qt_application.h"
#include "truss/core/zmx_vars.h"
#include "truss/data/zmx_esquemas.h"
#include "truss/ui/zmx_agrega.h"
#include "truss/ui/zmx_per.h"
#include "truss/ui/zmx_pri.h"
#include "truss/ui/zmx_programa.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>

#include <cmath>
#include <cstdio>
#include <set>

namespace {

namespace fs = std::filesystem;

const auto* const environment = testsupport::kQtApplication<shared::TAplicacion>;

struct PruebaZmx {
    using Programa = zmx::ProgramaZmx;
    static constexpr const char* Ejemplo = "TORRE.ZMX";
    static std::string IniciaContexto(const std::string& dir, const std::vector<std::string>& argumentos)
    {
        return zmx::IniciaContextoZmx(dir, argumentos);
    }
    static const auto& Esquemas() { return zmx::EsquemasZmx(); }
};

std::string DosDecimales(double v)
{
    char texto[32];
    std::snprintf(texto, sizeof texto, "%.2f", v);
    return texto;
}

// The weight of the example tower's 13 bars (t): legs from the corners of the 3 m base to the
// corners of the 1.5 m head 4 m above, the head's square and one of its diagonals, a diagonal in
// each face; 12.5 cm2 of steel of 7.85 t/m3.
double PesoTorre()
{
    struct P {
        double x, y, z;
    };
    const P n[] = {{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {0, 3, 0}, {0.75, 0.75, 4}, {2.25, 0.75, 4}, {2.25, 2.25, 4},
        {0.75, 2.25, 4}};
    const int barras[][2] = {{1, 5}, {2, 6}, {3, 7}, {4, 8}, {5, 6}, {6, 7}, {7, 8}, {5, 8}, {1, 6}, {2, 7}, {3, 8},
        {4, 5}, {5, 7}};
    double largo = 0;
    for (const auto& b : barras) {
        const P& i = n[b[0] - 1];
        const P& j = n[b[1] - 1];
        largo += std::sqrt((j.x - i.x) * (j.x - i.x) + (j.y - i.y) * (j.y - i.y) + (j.z - i.z) * (j.z - i.z));
    }
    return largo * 12.5e-4 * 7.85;
}

using Zmx = prueba::ProgramaEn<PruebaZmx>;

TEST_F(Zmx, StartsInItsFolderWithItsTitleTextAndStatus)
{
    EXPECT_EQ(QApplication::applicationName(), "Zimra Windows");
    ASSERT_TRUE(programa->HaySplash());
    EXPECT_EQ(shared::FEdt, nullptr);
    Muestra();
    EXPECT_FALSE(programa->HaySplash());
    EXPECT_TRUE(Principal().isMaximized());
    EXPECT_EQ(Principal().windowTitle(), "ZMX - Zimra Windows 2020.9 - Dimensionamiento");
    EXPECT_EQ(Paneles(), (std::vector<std::string>{"TORRE", "Sin Corregir", ""}));
    EXPECT_EQ(AnchosPaneles(), (std::vector<int>{120, 120, 50}));
    EXPECT_EQ(platform::TPicture::FileFormatDescription("GIF"), "GIF Image");
    EXPECT_EQ(shared::LeeVersion(dir.str() + "/VERSION.TXT"), shared::VersionDatos);
    EXPECT_EQ(Edt().Lineas(), shared::LeeTextoProyecto((proyectos / "TORRE.ZMX").string()).Lineas());
    EXPECT_TRUE(mensajes.mostrados.empty());
}

TEST_F(Zmx, ItsActionsAndMenusWithThoseNotYetBuiltDisabled)
{
    Muestra();
    zmx::TFMain& m = Principal();
    // No bar loads and no concrete.
    EXPECT_EQ(m.ECar, nullptr);
    EXPECT_EQ(m.DiHor, nullptr);
    for (QAction* a : {m.CvCarB})
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    for (QAction* a : {m.ENod, m.EBar, m.EApo, m.EMat, m.ESec, m.ECaN, m.CCal, m.CvNodos, m.CvCarN, m.AcKTx, m.ADimA,
             m.AcPer, m.EdBul, m.EGra, m.CvGrafico, m.AcVan, m.AcImprimir})
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
    EXPECT_EQ(m.ADimA->shortcut(), QKeySequence(Qt::Key_F12));
    EXPECT_EQ(m.ADimA->statusTip(), "Dimensionamiento en Acero");
    EXPECT_EQ(m.AcPer->text(), "&Editar Perfiles");
    EXPECT_EQ(m.EdBul->statusTip(), "Editar Tabla de Bulones");
    EXPECT_EQ(m.AcKTx->text(), "Acerca del &ZMX");
    QMenu* dimensionamiento = nullptr;
    QMenu* ver = nullptr;
    for (QAction* a : m.menuBar()->actions()) {
        if (a->text() == "&Dimensionamiento")
            dimensionamiento = a->menu();
        if (a->text() == "&Ver")
            ver = a->menu();
    }
    ASSERT_NE(dimensionamiento, nullptr);
    ASSERT_EQ(dimensionamiento->actions().size(), 4);
    EXPECT_EQ(dimensionamiento->actions()[0], m.ADimA);
    EXPECT_TRUE(dimensionamiento->actions()[1]->isSeparator());
    EXPECT_EQ(dimensionamiento->actions()[2], m.AcPer);
    EXPECT_EQ(dimensionamiento->actions()[3], m.EdBul);
    ASSERT_NE(ver, nullptr);
    EXPECT_EQ(ver->actions().last(), m.ECaN);
}

TEST_F(Zmx, EditorTemplatesOptionsAndTab)
{
    // The planar-node tolerance lives with the editor's options in section NP.
    programa.reset();
    platform::IniFile(dir.str() + "/ZMX.INI").WriteInteger("NP", "Delta*100,000", 2500);
    Inicia({(proyectos / "TORRE.ZMX").string()});
    Muestra();
    EXPECT_DOUBLE_EQ(zmx::ToleranciaPlanos, 0.025);

    // The template keys come before the text control's: Ctrl+V, Ctrl+X and Ctrl+Z insert, they
    // neither paste, cut nor undo.
    Edt().RTexto->setFocus();
    Texto(QStringLiteral("uno\ndos"), 2);
    Ctrl(Qt::Key_V);
    Ctrl(Qt::Key_X);
    Ctrl(Qt::Key_Z);
    Ctrl(Qt::Key_P);
    EXPECT_EQ(Lineas(), (QStringList{"uno", "Variables", "*  Nombre  Valor_Inicial", "Dimensionamiento",
                            platform::toQString("*  Norma    V\xEDnculos.Extremos"), "     1              11",
                            "Hipotesis.D", "*  H1    H2    H3    H4   H5    H6   H7   H8   H9  H10", "Peso.P",
                            "*  +/-X,Y,Z", "dos"}));
    // Ctrl+S opens the profile table in its insert mode; closing it with nothing added leaves the
    // section's header.
    Texto(QStringLiteral("uno"), 1);
    bool perfiles = false;
    prueba::Responde<zmx::TFPer>([&](zmx::TFPer* per) {
        perfiles = per->Tag == 1;
        per->BtCerrar1Click();
    });
    Ctrl(Qt::Key_S);
    EXPECT_TRUE(perfiles);
    EXPECT_EQ(Lineas(), (QStringList{"Secciones", "*  Nro       F", "uno"}));
    EXPECT_NE(Edt().AgGNodos, nullptr);
    EXPECT_EQ(Edt().AgCargasB, nullptr);

    // Two steel materials and one of concrete, numbered 1, 2, 3.
    Texto(QStringLiteral("fin"), 1);
    prueba::Responde<zmx::TFAgM>([](zmx::TFAgM* d) {
        d->BtAgregarClick();
        d->BtAgregarClick();
        d->RgM->SetItemIndex(0);
        d->BtAgregarClick();
        d->Button1Click();
    });
    Ctrl(Qt::Key_M);
    EXPECT_EQ(Lineas(), (QStringList{"Materiales", "*  Nro     E               Pe        Tipo   Sfl",
                            "    1  2,100,000kg/cm^2    7.8t/m^3    A   2,400kg/cm^2",
                            "    2  2,100,000kg/cm^2    7.8t/m^3    A   2,400kg/cm^2",
                            "    3    300,000kg/cm^2    2.4t/m^3", "", "fin"}));

    // TAB goes to the start of the next field of the line above.
    Texto(QStringLiteral("*  Nro  Coord-X  Coord-Y  Coord-Z\n  1"), 2, 4);
    QTest::keyClick(Edt().RTexto, Qt::Key_Tab);
    EXPECT_EQ(Lineas()[1], "  1      ");
    EXPECT_EQ(Edt().Columna, 9);

    // F8 goes to the line the check found in error, from below it round to the top.
    Texto(QStringLiteral("Nodos\n1 0 0 0\n2 0 0 ?\n* fin"), 4, 1);
    Ctrl(Qt::Key_A);
    QTest::keyClick(Edt().RTexto, Qt::Key_F8);
    EXPECT_EQ(Edt().Linea, 3);

    zmx::ToleranciaPlanos = 0.0125;
    Principal().CierraTexto();
    EXPECT_EQ(platform::IniFile(dir.str() + "/ZMX.INI").ReadInteger("NP", "Delta*100,000", 0), 1250);
}

TEST_F(Zmx, F11CalculatesAndTheViewsShowTheResults)
{
    Muestra();
    Calcula();
    EXPECT_EQ(Paneles(), (std::vector<std::string>{"TORRE", "Calculado", "8 Nodos   13 Barras"}));
    EXPECT_FALSE(Principal().Ocupado.Activo());
    EXPECT_TRUE(Edt().RHint->TextoCompleto().contains("SIN ERRORES"));
    EXPECT_EQ(Principal().Areas->activeSubWindow(), shared::FEdt);

    Principal().ENod->trigger();
    Principal().EBar->trigger();
    Principal().EApo->trigger();
    QCoreApplication::processEvents();
    ASSERT_NE(shared::FNod, nullptr);
    ASSERT_NE(shared::FBar, nullptr);
    ASSERT_NE(shared::FApo, nullptr);
    EXPECT_EQ(shared::FNod->DBGNodR->Modelo().rowCount(), 5);

    // The bar table carries the forces itself: no result grid. Bar 1 is a leg of the tower.
    shared::TFBar& bar = *shared::FBar;
    EXPECT_EQ(bar.DBGBarR, nullptr);
    EXPECT_EQ(bar.Ej, nullptr);
    EXPECT_EQ(bar.DBGBar->Modelo().rowCount(), 13);
    EXPECT_EQ(bar.LBnro->text(), "Barra : 1");
    EXPECT_EQ(bar.LBl->text(), "4.14 m");
    EXPECT_EQ(bar.Ee->text(), "21000000");

    // The reactions balance the loads: hypothesis 1 the weight of the bars and 2 t down at each of
    // the four head nodes; hypothesis 2 adds 1.5 t along X at two of them; hypothesis 3 is 0.9
    // times the first and 1.5 times the second load state.
    shared::TFApo& apo = *shared::FApo;
    apo.FormActivate();
    ASSERT_TRUE(apo.SGSum->isVisible());
    ASSERT_EQ(apo.SGSum->rowCount(), 4);
    EXPECT_EQ(testsupport::TextoCelda(apo.SGSum, 0, 1), "X [t]");
    EXPECT_EQ(testsupport::TextoCelda(apo.SGSum, 0, 2), "Y [t]");
    EXPECT_EQ(testsupport::TextoCelda(apo.SGSum, 0, 3), "Z [t]");
    const double vertical = 8 + PesoTorre();
    const double esperadas[3][3] = {{0, 0, vertical}, {-3, 0, vertical}, {-4.5, 0, 0.9 * vertical}};
    for (int h = 1; h <= 3; ++h)
        for (int c = 1; c <= 3; ++c) {
            const std::string celda = testsupport::TextoCelda(apo.SGSum, h, c);
            EXPECT_NEAR(std::stod(celda), esperadas[h - 1][c - 1], 0.005 + 1e-9) << "H" << h << " column " << c;
            EXPECT_EQ(celda, DosDecimales(std::stod(celda)));
        }
    // No load has a component along Y.
    for (int h = 1; h <= 3; ++h)
        EXPECT_EQ(testsupport::TextoCelda(apo.SGSum, h, 2), "0.00") << "H" << h;
    EXPECT_TRUE(mensajes.mostrados.empty());
    // The sums grid: columns 68 wide after the first of 50, rows 18 high, selected whole.
    EXPECT_EQ(apo.SGSum->columnWidth(0), 50);
    for (int c = 1; c <= 3; ++c)
        EXPECT_EQ(apo.SGSum->columnWidth(c), 68) << c;
    for (int f = 0; f < apo.SGSum->rowCount(); ++f)
        EXPECT_EQ(apo.SGSum->rowHeight(f), 18) << f;
    EXPECT_EQ(apo.SGSum->selectionBehavior(), QAbstractItemView::SelectRows);
    // Every view's navigator says what its buttons do.
    for (shared::TFVista* vista : {static_cast<shared::TFVista*>(shared::FNod), static_cast<shared::TFVista*>(&bar),
             static_cast<shared::TFVista*>(&apo)}) {
        const platform::TNavegador& n = *vista->Navegador;
        EXPECT_EQ(n.BPrimero->toolTip(), "Primero");
        EXPECT_EQ(n.BAnterior->toolTip(), "Anterior");
        EXPECT_EQ(n.BSiguiente->toolTip(), "Siguiente");
        EXPECT_EQ(n.BUltimo->toolTip(), "Ultimo");
    }

    // An edit takes the project below "Calculado": the data views close.
    Edt().RTexto->appendPlainText(QStringLiteral("* otra linea"));
    QCoreApplication::processEvents();
    EXPECT_EQ(shared::EstadoProyecto, 1);
    EXPECT_EQ(shared::FNod, nullptr);
    EXPECT_EQ(shared::FBar, nullptr);
    EXPECT_EQ(shared::FApo, nullptr);
    EXPECT_FALSE(Principal().ENod->isChecked());
    EXPECT_EQ(Paneles()[1], "Modificado");

    // F11 checks the edited text again and calculates.
    Principal().CCal->trigger();
    EXPECT_EQ(shared::EstadoProyecto, 10);
    Principal().CvTexto->trigger();
    Principal().SBMain->clearMessage();
    QCoreApplication::processEvents();
    Principal().resize(1024, 700);
    EXPECT_TRUE(Principal().grab().save(QStringLiteral(KTX_BINARY_DIR "/zmx_principal.png")));
}

// F11 on a changed text with any data view open calculates the project.
TEST_F(Zmx, F11WithAnyDataViewOpenCalculatesAChangedText)
{
    Muestra();
    ASSERT_NO_FATAL_FAILURE(CalculaConCadaVistaAbierta());
}

// "&Imprimir" opens the report of the calculated tower, with the truss's defaults.
TEST_F(Zmx, ImprimirOpensTheTrussReport)
{
    Muestra();
    Calcula();
    bool informe = false;
    prueba::RespondeModal<zmx::TFPri>([&](zmx::TFPri* p) {
        informe = true;
        EXPECT_EQ(p->Informe().NumHipotesis, 3);
        EXPECT_EQ(p->DBEdit2->text(), "ZMX Zimra Windows");
        EXPECT_TRUE(p->DBC4->isEnabled());
        p->reject();
    });
    Principal().AcImprimir->trigger();
    EXPECT_TRUE(informe);
    EXPECT_TRUE(mensajes.mostrados.empty());
}

TEST_F(Zmx, ClosingPacksTheArchiveAndTheNextStartReopensItCalculated)
{
    std::ofstream(proyectos / "OTRA_BAR.DBF", std::ios::binary) << "x";
    Muestra();
    Calcula();
    const double rz = Principal().Calculo->Modelo->Reacciones.RZ(1, 1);
    Principal().close();
    ASSERT_FALSE(Principal().isVisible());
    const std::set<std::string> esperadas = Archivados();
    EXPECT_TRUE(esperadas.count("TORRE_APOR.DBF"));
    EXPECT_EQ(prueba::ListaZip(proyectos / "TORRE.ZRW"), esperadas);
    EXPECT_EQ(prueba::Archivos(proyectos), (std::set<std::string>{"TORRE.ZMX", "TORRE.ZRW", "OTRA_BAR.DBF"}));
    EXPECT_EQ(platform::IniFile(dir.str() + "/ZMX.INI").ReadString("Proyecto", "Nombre", ""), "TORRE");

    Inicia({});
    Muestra();
    EXPECT_EQ(shared::EstadoProyecto, 10);
    EXPECT_EQ(Paneles(), (std::vector<std::string>{"TORRE", "Calculado", "8 Nodos   13 Barras"}));
    EXPECT_NEAR(Principal().Calculo->Modelo->Reacciones.RZ(1, 1), rz, 1e-6);
    Principal().CvBarras->trigger();
    QCoreApplication::processEvents();
    ASSERT_NE(shared::FBar, nullptr);
    EXPECT_EQ(shared::FBar->DBGBar->Modelo().rowCount(), 13);
    EXPECT_TRUE(mensajes.mostrados.empty());
}

// A check that fails on the way (the text cannot be saved) leaves the window free for the next
// command: the busy flag is not left set.
TEST_F(Zmx, CalculatingOnAFullDiskIsToldAndLeavesNoCalculation)
{
    Muestra();
    ASSERT_NO_FATAL_FAILURE(CalculaConDiscoLleno());
}

TEST_F(Zmx, ResultsTheDiskCannotPutInPlaceAreToldWithTheViewsOpen)
{
    Muestra();
    ASSERT_NO_FATAL_FAILURE(CalculaSinGuardarConLasVistasAbiertas());
}

TEST_F(Zmx, AFullDiskFromAnyStepOfOpeningACalculatedProjectIsToldInSpanishAndTheProgramGoesOn)
{
    ASSERT_NO_FATAL_FAILURE(AbreConDiscoLleno(true, true));
}

TEST_F(Zmx, AFullDiskAtAnyOneStepOfOpeningACalculatedProjectIsToldInSpanishAndTheProgramGoesOn)
{
    ASSERT_NO_FATAL_FAILURE(AbreConDiscoLleno(true, false));
}

TEST_F(Zmx, AFullDiskFromAnyStepOfOpeningAnUncalculatedProjectIsToldInSpanishAndTheProgramGoesOn)
{
    ASSERT_NO_FATAL_FAILURE(AbreConDiscoLleno(false, true));
}

TEST_F(Zmx, AFullDiskAtAnyOneStepOfOpeningAnUncalculatedProjectIsToldInSpanishAndTheProgramGoesOn)
{
    ASSERT_NO_FATAL_FAILURE(AbreConDiscoLleno(false, false));
}

TEST_F(Zmx, AViewAskedForAfterAFailedOpeningOpensTheProjectOnceThereIsSpace)
{
    ASSERT_NO_FATAL_FAILURE(VistaTrasAperturaFallida());
}

TEST_F(Zmx, ClosingWithATextTheDiskRefusesAsksWhetherToLeaveWithoutIt)
{
    ASSERT_NO_FATAL_FAILURE(SaleSinPoderGrabarElTexto());
}

TEST_F(Zmx, AFailedCheckLeavesTheWindowFreeToCalculate)
{
    Muestra();
    ASSERT_NO_FATAL_FAILURE(CalculaSinPoderGrabar());
    Principal().CCal->trigger();
    EXPECT_EQ(shared::EstadoProyecto, 10);
}

// A check that leaves the project uncalculated with no data view open has nothing to close: the
// state is shown without letting the windows paint in the middle of the run.
TEST_F(Zmx, AStateBelowCalculatedWithNoViewOpenLetsNoWindowPaint)
{
    Muestra();
    Principal().CCal->trigger();
    ASSERT_EQ(shared::EstadoProyecto, 10);
    int pasadas = 0;
    platform::setMessagePump([&] { ++pasadas; });
    shared::EstadoProyecto = 5;
    Principal().MuestraEstado();
    platform::setMessagePump(nullptr);
    EXPECT_EQ(pasadas, 0);
    // With a view open it is closed, as an uncalculated truss shows none.
    Principal().CCal->trigger();
    Principal().ENod->trigger();
    ASSERT_TRUE(Principal().ENod->isChecked());
    shared::EstadoProyecto = 5;
    Principal().MuestraEstado();
    EXPECT_FALSE(Principal().ENod->isChecked());
}

// Names keep their dots: "obra.v2.ZMX" is the project "obra.v2", a name that starts with its only
// dot stays whole.
TEST_F(Zmx, ProjectNamesKeepTheirDots)
{
    Muestra();
    dialogos.respuestas = {(proyectos / "obra.v2.ZMX").string()};
    prueba::Responde<shared::TFGen>([](shared::TFGen* g) { g->BtCancelaClick(); });
    Principal().AcNuevo->trigger();
    EXPECT_EQ(shared::NombreProyecto, "obra.v2");
    EXPECT_TRUE(fs::exists(proyectos / "obra.v2.ZMX"));
    ASSERT_FALSE(dialogos.pedidos.empty());
    EXPECT_EQ(dialogos.pedidos.back().filter, "Proyectos ZMX (*.ZMX)|*.ZMX");
    EXPECT_EQ(Edt().Lineas().at(0), "* ZMX-Reticulados Espaciales");

    dialogos.respuestas = {(proyectos / "obra.v2.ZMX").string()};
    Principal().AcAbrir->trigger();
    EXPECT_EQ(shared::NombreProyecto, "obra.v2");
    EXPECT_EQ(dialogos.pedidos.back().filter, "Proyectos ZMX (*.ZMX)|*.ZMX|Zimra-III (*.TXT)|*.TXT");
    EXPECT_EQ(dialogos.pedidos.back().title, "ZMX");
    Principal().close();
    programa.reset();

    Inicia({(proyectos / ".ZMX").string()});
    EXPECT_EQ(shared::NombreProyecto, ".ZMX");
}

// An older data folder keeps its steel profiles and bolts, and the user's archives; nothing is asked.
TEST_F(Zmx, TheDataUpgradeKeepsTheSteelTablesAndEveryArchive)
{
    programa.reset();
    // Tables named like the steel tables (the program's own are made whole when missing).
    for (const char* archivo : {"ACERO2.DBF", "MISBULONES.DBF", "VIEJA.DBF", "BAR.PAR"})
        std::ofstream(dir.path() / archivo, std::ios::binary) << "x";
    std::ofstream(proyectos / "CASA.ZRW", std::ios::binary) << "x";
    Inicia({(proyectos / "TORRE.ZMX").string()});
    Muestra();
    EXPECT_TRUE(fs::exists(dir.path() / "ACERO2.DBF"));
    EXPECT_TRUE(fs::exists(dir.path() / "MISBULONES.DBF"));
    EXPECT_FALSE(fs::exists(dir.path() / "VIEJA.DBF"));
    EXPECT_FALSE(fs::exists(dir.path() / "BAR.PAR"));
    EXPECT_TRUE(fs::exists(proyectos / "CASA.ZRW"));
    EXPECT_TRUE(mensajes.mostrados.empty()) << mensajes.mostrados.back().texto;
}

} // namespace
