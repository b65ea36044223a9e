// GVX as a whole, in a fresh program folder: start-up, the editor with its templates, the check and
// calculation from the main window, the views of the results, the archive on close and the reopening;
// and the names, folders and busy flag that the program must not get wrong.

#include "desktop/aplicacion.h"
#include "desktop/generador.h"
#include "grid/ui/gvx_agrega.h"
#include "grid/ui/gvx_gra.h"
#include "grid/ui/gvx_pri.h"
#include "grid/ui/tests/gvx_prueba.h"
#include "output/tests/pdf_informe.h"
#include "output/gra_panel.h"
#include "platform/core/canvas.h"
#include "platform/core/graphic.h"
#include "platform/core/ini_file.h"
#include "structure/lang/lineas.h"
#include "structure/util/actualiza_version.h"
#include "testdata/support/qt_application.h"
#include "testdata/support/textos_ventana.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testsupport::TextoCelda;

const auto* const environment = testsupport::kQtApplication<shared::TAplicacion>;

using Gvx = prueba::ProgramaEn<prueba::PruebaGvx>;

TEST_F(Gvx, StartsInItsFolderWithItsTitleTextAndStatus)
{
    EXPECT_EQ(QApplication::applicationName(), "Gevra Windows");
    ASSERT_TRUE(programa->HaySplash());
    EXPECT_TRUE(programa->Splash().isVisible());
    EXPECT_EQ(shared::FEdt, nullptr);
    Muestra();
    // The first showing frees the splash window.
    EXPECT_FALSE(programa->HaySplash());
    EXPECT_TRUE(Principal().isMaximized());
    EXPECT_EQ(Principal().windowTitle(), "GVX - GEVRA Windows 2020.9 - Dimensionamiento");
    EXPECT_EQ(Paneles(), (std::vector<std::string>{"LOSA", "Sin Corregir", ""}));
    EXPECT_EQ(AnchosPaneles(), (std::vector<int>{120, 120, 50}));
    EXPECT_EQ(platform::TPicture::FileFormatDescription("GIF"), "GIF Image");
    EXPECT_EQ(shared::LeeVersion(dir.str() + "/VERSION.TXT"), shared::VersionDatos);
    EXPECT_EQ(Edt().Lineas(), shared::LeeTextoProyecto((proyectos / "LOSA.GVX").string()).Lineas());
    EXPECT_EQ(Edt().windowTitle(), "Editor de Texto");
    EXPECT_TRUE(Principal().EEdt->isChecked());
    EXPECT_TRUE(mensajes.mostrados.empty());
}

TEST_F(Gvx, ItsActionsAndMenus)
{
    Muestra();
    gvx::TFMain& m = Principal();
    // The grid has bar loads and concrete design, no steel.
    EXPECT_EQ(m.ADimA, nullptr);
    EXPECT_EQ(m.AcPer, nullptr);
    EXPECT_EQ(m.EdBul, nullptr);
    for (QAction* a : {m.AcNuevo, m.AcAbrir, m.AcGuardar, m.AcImprimir, m.AcFin, m.EEdt, m.ENod, m.EBar, m.EApo,
             m.EGra, m.EMat, m.ESec, m.ECar, m.ECaN, m.CCal, m.DiHor, m.WCas, m.WMos, m.WCer, m.CvTexto, m.CvNodos,
             m.CvBarras, m.CvRest, m.CvGrafico, m.CvMat, m.CvSec, m.CvCarN, m.CvCarB, m.AcVan, m.AcAyuda, m.AcKTx})
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
    EXPECT_EQ(m.DiHor->text(), platform::toQString("&Hormig\xF3n"));
    EXPECT_EQ(m.DiHor->statusTip(), platform::toQString("Dimensionamiento en Hormig\xF3n Armado"));
    EXPECT_EQ(m.DiHor->shortcut(), QKeySequence(Qt::Key_F12));
    EXPECT_EQ(m.AcKTx->text(), "Acerca del &GVX");
    QMenu* dimensionamiento = nullptr;
    for (QAction* a : m.menuBar()->actions())
        if (a->text() == "&Dimensionamiento")
            dimensionamiento = a->menu();
    ASSERT_NE(dimensionamiento, nullptr);
    EXPECT_EQ(dimensionamiento->actions(), QList<QAction*>{m.DiHor});

    // Help names the program's own file.
    m.AcAyuda->trigger();
    ASSERT_EQ(mensajes.Textos().size(), 1u);
    EXPECT_NE(mensajes.Textos()[0].find("GVXHELP.HLP"), std::string::npos);
}

TEST_F(Gvx, EditorTemplatesWriteTheGridsLines)
{
    Muestra();
    Edt().RTexto->setFocus();
    Texto(QStringLiteral("uno\ndos"), 2);
    // Ctrl+N is the nodes' header, not the material assignment's; Ctrl+V the variables, not a paste.
    Ctrl(Qt::Key_N);
    Ctrl(Qt::Key_V);
    Ctrl(Qt::Key_R);
    EXPECT_EQ(Lineas(), (QStringList{"uno", "Nodos", "*  Nro  Coord-X  Coord-Y", "Variables",
                            "*  Nombre  Valor_Inicial", "Restricciones",
                            "* Nodo (Nodo_Hasta) R-Z R-YZ R-XZ  (C-z) (g-yz) (g-xz)  (K-z) (K-yz) (K-xz)", "dos"}));
    EXPECT_EQ(Edt().AgSeccionesA, nullptr);
    EXPECT_NE(Edt().AgCargasB, nullptr);

    // Ctrl+C opens the loads dialog: two default uniform loads, then "&FIN".
    Texto(QStringLiteral("fin"), 1);
    bool abierto = false;
    prueba::Responde<gvx::TFAgC>([&](gvx::TFAgC* d) {
        abierto = true;
        d->BtAgregarClick();
        d->BtAgregarClick();
        d->Button1Click();
    });
    Ctrl(Qt::Key_C);
    ASSERT_TRUE(abierto);
    EXPECT_EQ(Lineas(), (QStringList{"Cargas", "*  Nro    Tipo  (l1) (l2) (q1) (q2) (sentido)",
                            "   1       1               1       +Z", "   2       1               1       +Z", "",
                            "fin"}));

    // A circular section is given by its torsion constant and inertia.
    Texto(QStringLiteral("fin"), 1);
    prueba::Responde<gvx::TFAgS>([](gvx::TFAgS* d) {
        d->RgS->SetItemIndex(1);
        d->RgSClick();
        d->BtAgregarClick();
        d->Button1Click();
    });
    Edt().AgSecciones->trigger();
    EXPECT_EQ(Lineas().mid(5, 3), (QStringList{"    1      Pi/2*0.25^4      Pi/4*0.25^4", "", "fin"}));
}

TEST_F(Gvx, F11CalculatesAndTheViewsShowTheResults)
{
    Muestra();
    Calcula();
    EXPECT_EQ(Paneles(), (std::vector<std::string>{"LOSA", "Calculado", "6 Nodos   7 Barras"}));
    EXPECT_FALSE(Principal().Ocupado.Activo());
    EXPECT_TRUE(Edt().RHint->TextoCompleto().contains("SIN ERRORES"));
    EXPECT_EQ(Principal().Areas->activeSubWindow(), shared::FEdt);
    // F11 on a calculated project changes nothing.
    Principal().CCal->trigger();
    EXPECT_EQ(shared::EstadoProyecto, 10);

    Principal().ENod->trigger();
    Principal().EBar->trigger();
    Principal().EApo->trigger();
    QCoreApplication::processEvents();
    ASSERT_NE(shared::FNod, nullptr);
    ASSERT_NE(shared::FBar, nullptr);
    ASSERT_NE(shared::FApo, nullptr);
    // Three hypotheses and the two envelope rows of node 1.
    EXPECT_EQ(shared::FNod->DBGNod->Modelo().rowCount(), 6);
    EXPECT_EQ(shared::FNod->DBGNodR->Modelo().rowCount(), 5);

    // Bar 1 is a 20 x 40 cm section of 3 m: J = b d^3 / 12, Jt = k s^3 l with k of s/l = 1/2.
    shared::TFBar& bar = *shared::FBar;
    EXPECT_EQ(bar.LBnro->text(), "Barra : 1");
    EXPECT_EQ(bar.LBl->text(), "3.00 m");
    EXPECT_EQ(bar.Ee->text(), "2100000");
    EXPECT_EQ(bar.Ef->text(), "0.00074333");
    EXPECT_EQ(bar.Ej->text(), "0.00106667");
    ASSERT_EQ(bar.ItemsTipoR.size(), 3u);
    EXPECT_EQ(bar.ItemsTipoR[1]->text(), "Mt[t]");
    EXPECT_EQ(bar.DBGBarR->Modelo().rowCount(), 5);
    bar.ItemsTipoR[1]->click();
    EXPECT_EQ(bar.DBGBarR->Modelo().rowCount(), 5);
    EXPECT_EQ(platform::fromQString(bar.DBGBarR->Modelo().headerData(
                  bar.DBGBarR->Modelo().ColumnOfField(bar.DBGBarR->DataSet()->FindField("PT11")), Qt::Horizontal)
                                        .toString()),
        "3.00m");

    // The sums of the reactions balance the loads (kg and cm in the text): hypothesis 1 is 2 t/m
    // on the three 3 m bars along Y at x = 0, 4 and 8 m; hypothesis 2 adds 1.5 t down at (2, 3)
    // and 0.5 t up at node 5 (4, 3); hypothesis 3 is 1.2 times the first state and 1.6 times the
    // second. A vertical load F at (x, y) has the moments y F in plane YZ and x F in plane XZ about
    // node 1, and the reactions' sums are their opposites.
    shared::TFApo& apo = *shared::FApo;
    apo.FormActivate();
    ASSERT_TRUE(apo.SGSum->isVisible());
    ASSERT_EQ(apo.SGSum->rowCount(), 4);
    EXPECT_EQ(TextoCelda(apo.SGSum, 0, 1), "Z [t]");
    EXPECT_EQ(TextoCelda(apo.SGSum, 0, 2), "M-YZ1 [tm]");
    EXPECT_EQ(TextoCelda(apo.SGSum, 0, 3), "M-XZ1 [tm]");
    const char* const esperadas[3][3] = {{"18.00", "27.00", "72.00"}, {"19.00", "30.00", "73.00"},
        {"23.20", "37.20", "88.00"}};
    for (int h = 1; h <= 3; ++h)
        for (int c = 1; c <= 3; ++c)
            EXPECT_EQ(TextoCelda(apo.SGSum, h, c), esperadas[h - 1][c - 1]) << "H" << h << " column " << c;
    EXPECT_TRUE(mensajes.mostrados.empty());

    Principal().CierraNodos();
    Principal().CierraBarras();
    Principal().CierraRestricciones();
    Principal().CvTexto->trigger();
    Principal().SBMain->clearMessage();
    QCoreApplication::processEvents();
    Principal().resize(1024, 700);
    EXPECT_TRUE(Principal().grab().save(QStringLiteral(KTX_BINARY_DIR "/gvx_principal.png")));
}

// F11 on a changed text with any data view open calculates the project.
TEST_F(Gvx, F11WithAnyDataViewOpenCalculatesAChangedText)
{
    Muestra();
    ASSERT_NO_FATAL_FAILURE(CalculaConCadaVistaAbierta());
}

TEST_F(Gvx, ClosingPacksTheArchiveAndTheNextStartReopensItCalculated)
{
    // Another project's tables share the folder: they are not this project's to delete.
    std::ofstream(proyectos / "OTRA_NOD.DBF", std::ios::binary) << "x";
    Muestra();
    Calcula();
    const double rz = Principal().Calculo->Modelo->Reacciones.RZ(1, 1);
    Principal().close();
    ASSERT_FALSE(Principal().isVisible());
    const std::set<std::string> esperadas = Archivados();
    EXPECT_TRUE(esperadas.count("LOSA_APOR.DBF"));
    EXPECT_EQ(prueba::ListaZip(proyectos / "LOSA.GRW"), esperadas);
    EXPECT_EQ(prueba::Archivos(proyectos), (std::set<std::string>{"LOSA.GVX", "LOSA.GRW", "OTRA_NOD.DBF"}));
    const platform::IniFile ini(dir.str() + "/GVX.INI");
    EXPECT_EQ(ini.ReadString("Proyecto", "Nombre", ""), "LOSA");
    EXPECT_EQ(ini.ReadString("EDT", "ClEstado", ""), "clBlue");

    Inicia({});
    Muestra();
    EXPECT_EQ(shared::EstadoProyecto, 10);
    EXPECT_EQ(Paneles(), (std::vector<std::string>{"LOSA", "Calculado", "6 Nodos   7 Barras"}));
    EXPECT_NEAR(Principal().Calculo->Modelo->Reacciones.RZ(1, 1), rz, 1e-6);
    Principal().CvRest->trigger();
    QCoreApplication::processEvents();
    ASSERT_NE(shared::FApo, nullptr);
    EXPECT_EQ(shared::FApo->DBGApoR->Modelo().rowCount(), 5);
    EXPECT_TRUE(mensajes.mostrados.empty());
}

// The rotations along the bars are not kept in the project's tables. In a reopened grid the
// "&Giros" diagram draws nothing rather than zeros as if they were results, and the drawing and
// the value panel say in Spanish that it shows once checked and calculated (F11 alone leaves a
// calculated project as it is); checked and calculated again, it is drawn and the panel shows its
// values.
TEST_F(Gvx, AReopenedGridsRotationsShowOnceCalculatedAgain)
{
    Muestra();
    Calcula();
    Principal().close();
    Inicia({});
    Muestra();
    ASSERT_EQ(shared::EstadoProyecto, 10);
    Principal().EGra->trigger();
    QCoreApplication::processEvents();
    ASSERT_NE(gvx::FGra, nullptr);
    gvx::TFGra& grafico = *gvx::FGra;
    // What a paint draws: each call's kind, numbers, points and pen colour.
    using Trazo = std::tuple<platform::TCanvasOp, std::vector<int>, std::vector<std::pair<int, int>>, std::uint32_t>;
    const auto pinta = [&] {
        platform::TRecordingCanvas lienzo;
        grafico.PBPaint(lienzo);
        std::vector<Trazo> trazos;
        for (const platform::TCanvasCall& c : lienzo.Calls) {
            std::vector<std::pair<int, int>> puntos;
            for (const platform::TPoint& q : c.Points)
                puntos.emplace_back(q.X, q.Y);
            trazos.emplace_back(c.Op, c.Args, puntos, c.Pen.Color);
        }
        return trazos;
    };
    const std::vector<Trazo> sinDiagrama = pinta();
    const QString aviso = platform::toQString(shared::AvisoDiagramaSinValores);
    EXPECT_FALSE(grafico.LLeyenda->isVisibleTo(&grafico));

    grafico.AcGir->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(pinta(), sinDiagrama);
    EXPECT_TRUE(grafico.LLeyenda->isVisibleTo(&grafico));
    EXPECT_TRUE(grafico.LLeyenda->text().contains(aviso.toHtmlEscaped())) << grafico.LLeyenda->text().toStdString();
    // The press on the middle of bar 1 opens the panel with the notice, no values.
    const gvx::TKantra& m = *Principal().Calculo->Modelo;
    const auto medio = [&](int b) {
        return QPoint(grafico.Dibujo.PixelX((m.NodoX[m.BarraI[b]] + m.NodoX[m.BarraJ[b]]) / 2.0),
                      grafico.Dibujo.PixelY((m.NodoY[m.BarraI[b]] + m.NodoY[m.BarraJ[b]]) / 2.0));
    };
    shared::TFGraD& panel = *shared::FGraD;
    grafico.PBMouseDown(Qt::LeftButton, medio(1).x(), medio(1).y());
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.Lb->text(), "B " + QString::number(m.BarraNro[1]));
    EXPECT_TRUE(panel.LAviso->isVisibleTo(&panel));
    EXPECT_EQ(panel.LAviso->text(), aviso);
    for (const QLabel* valor : {panel.LDi, panel.Li1, panel.Lm1, panel.Lj1, panel.Li2})
        EXPECT_FALSE(valor->isVisibleTo(&panel)) << valor->objectName().toStdString();
    EXPECT_EQ(testsupport::TextosCortados(panel), std::vector<std::string>{});
    grafico.PBMouseUp(medio(1).x(), medio(1).y());

    Edt().AcCompilar->trigger();
    ASSERT_EQ(shared::EstadoProyecto, 5) << Ultimo();
    Calcula();
    QCoreApplication::processEvents();
    ASSERT_EQ(gvx::FGra, &grafico);
    EXPECT_NE(pinta(), sinDiagrama);
    EXPECT_FALSE(grafico.LLeyenda->isVisibleTo(&grafico));
    grafico.PBMouseDown(Qt::LeftButton, medio(1).x(), medio(1).y());
    EXPECT_FALSE(panel.LAviso->isVisibleTo(&panel));
    EXPECT_EQ(panel.LDi->text(), "Gi");
    EXPECT_TRUE(panel.Li1->isVisibleTo(&panel));
    grafico.PBMouseUp(medio(1).x(), medio(1).y());
    EXPECT_TRUE(mensajes.mostrados.empty()) << Ultimo();
}

// F6 checks the text first and opens the grid's drawing in the MDI area; "&Imprimir" shows the
// grid's report dialog.
TEST_F(Gvx, TheDrawingWindowAndTheReport)
{
    Muestra();
    EXPECT_NE(shared::FGraD, nullptr);
    TeclaPrincipal(Qt::Key_F6);
    EXPECT_EQ(shared::EstadoProyecto, 5);
    ASSERT_NE(gvx::FGra, nullptr);
    EXPECT_TRUE(Principal().EGra->isChecked());
    auto* marco = qobject_cast<QMdiSubWindow*>(gvx::FGra->parentWidget());
    ASSERT_NE(marco, nullptr);
    EXPECT_EQ(marco->mdiArea(), Principal().Areas);
    Principal().EGra->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(gvx::FGra, nullptr);
    EXPECT_FALSE(Principal().EGra->isChecked());

    Calcula();
    bool informe = false;
    prueba::RespondeModal<gvx::TFPri>([&](gvx::TFPri* p) {
        informe = true;
        p->reject();
    });
    Principal().AcImprimir->trigger();
    EXPECT_TRUE(informe);
    EXPECT_TRUE(mensajes.mostrados.empty());
}

// The example's report printed into a PDF: no ink of its drawings lies left of where the report's
// text begins (column 1, the left margin). The pages are written beside the tests to be looked at.
TEST_F(Gvx, TheReportsDrawingsStayWithinTheLeftMargin)
{
    if (!informetest::HayPdfToText())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    Muestra();
    Calcula();
    const std::filesystem::path pdf = dir.path() / "MARGEN.PDF";
    prueba::RespondeModal<gvx::TFPri>([&](gvx::TFPri* p) {
        informetest::ImprimePdf(*p, pdf);
        p->reject();
    });
    Principal().AcImprimir->trigger();
    double izquierda = 1e9;
    for (const informetest::PalabraPdf& w : informetest::PalabrasPdf(pdf))
        izquierda = std::min(izquierda, w.xMin);
    ASSERT_LT(izquierda, 1e9);
    // At 72 pixels per inch a pixel is a point, as pdftotext measures.
    const std::vector<QImage> paginas = informetest::PaginasPdf(pdf, 72);
    ASSERT_GE(paginas.size(), 2u);
    int pagina = 0;
    for (const QImage& imagen : paginas) {
        ++pagina;
        imagen.save(QStringLiteral(KTX_BINARY_DIR "/gvx_informe_%1.png").arg(pagina));
        int tinta = 0;
        for (int y = 0; y < imagen.height(); ++y)
            for (int x = 0; x + 2 < static_cast<int>(izquierda); ++x)
                tinta += qGray(imagen.pixel(x, y)) < 160;
        EXPECT_EQ(tinta, 0) << "page " << pagina << ", the text begins at " << izquierda << " pt";
    }
}

// A check that fails on the way (the text cannot be saved) leaves the window free for the next
// command: the busy flag is not left set.
TEST_F(Gvx, CalculatingOnAFullDiskIsToldAndLeavesNoCalculation)
{
    Muestra();
    ASSERT_NO_FATAL_FAILURE(CalculaConDiscoLleno());
}

TEST_F(Gvx, ResultsTheDiskCannotPutInPlaceAreToldWithTheViewsOpen)
{
    Muestra();
    ASSERT_NO_FATAL_FAILURE(CalculaSinGuardarConLasVistasAbiertas());
}

TEST_F(Gvx, AFullDiskFromAnyStepOfOpeningACalculatedProjectIsToldInSpanishAndTheProgramGoesOn)
{
    ASSERT_NO_FATAL_FAILURE(AbreConDiscoLleno(true, true));
}

TEST_F(Gvx, AFullDiskAtAnyOneStepOfOpeningACalculatedProjectIsToldInSpanishAndTheProgramGoesOn)
{
    ASSERT_NO_FATAL_FAILURE(AbreConDiscoLleno(true, false));
}

TEST_F(Gvx, AFullDiskFromAnyStepOfOpeningAnUncalculatedProjectIsToldInSpanishAndTheProgramGoesOn)
{
    ASSERT_NO_FATAL_FAILURE(AbreConDiscoLleno(false, true));
}

TEST_F(Gvx, AFullDiskAtAnyOneStepOfOpeningAnUncalculatedProjectIsToldInSpanishAndTheProgramGoesOn)
{
    ASSERT_NO_FATAL_FAILURE(AbreConDiscoLleno(false, false));
}

TEST_F(Gvx, AViewAskedForAfterAFailedOpeningOpensTheProjectOnceThereIsSpace)
{
    ASSERT_NO_FATAL_FAILURE(VistaTrasAperturaFallida());
}

TEST_F(Gvx, ClosingWithATextTheDiskRefusesAsksWhetherToLeaveWithoutIt)
{
    ASSERT_NO_FATAL_FAILURE(SaleSinPoderGrabarElTexto());
}

TEST_F(Gvx, AFailedCheckLeavesTheWindowFreeToCalculate)
{
    Muestra();
    ASSERT_NO_FATAL_FAILURE(CalculaSinPoderGrabar());
    EXPECT_LT(shared::EstadoProyecto, 10);
    Principal().CCal->trigger();
    EXPECT_EQ(shared::EstadoProyecto, 10);
    EXPECT_TRUE(fs::is_regular_file(proyectos / "LOSA.GVX"));

    // While a command holds the window, F11 starts nothing.
    Principal().Ocupado.Toma();
    shared::EstadoProyecto = 5;
    Principal().CCal->trigger();
    EXPECT_EQ(shared::EstadoProyecto, 5);
    Principal().Ocupado.Suelta();
}

// Names with dots and in another letter case are the user's projects, whole.
TEST_F(Gvx, ProjectNamesKeepTheirDotsAndFindTheirTextInAnyCase)
{
    const std::string texto = "* GVX-EMPARRILADO\r\n* losa dos\r\n";
    std::ofstream(proyectos / "losa.2.gvx", std::ios::binary) << texto;
    Inicia({(proyectos / "losa.2.gvx").string()});
    Muestra();
    EXPECT_EQ(shared::NombreProyecto, "losa.2");
    EXPECT_EQ(Edt().Lineas(), (std::vector<std::string>{"* GVX-EMPARRILADO", "* losa dos"}));
    EXPECT_EQ(Paneles()[0], "losa.2");

    dialogos.respuestas = {(proyectos / "obra.v2.GVX").string()};
    prueba::Responde<shared::TFGen>([](shared::TFGen* g) { g->BtCancelaClick(); });
    Principal().AcNuevo->trigger();
    EXPECT_EQ(shared::NombreProyecto, "obra.v2");
    EXPECT_TRUE(fs::exists(proyectos / "obra.v2.GVX"));
    EXPECT_EQ(prueba::LeeArchivo(proyectos / "losa.2.gvx"), texto);
    EXPECT_FALSE(fs::exists(proyectos / "losa.2.GVX"));
    ASSERT_FALSE(dialogos.pedidos.empty());
    EXPECT_EQ(dialogos.pedidos.back().filter, "Proyectos GVX (*.GVX)|*.GVX");
    EXPECT_EQ(dialogos.pedidos.back().defaultExt, "GVX");
}

// Opening an older-release file that is not there keeps the project text that is.
TEST_F(Gvx, TheConverterNeverTakesTheTextWithoutTheOlderFile)
{
    const std::string texto = "* GVX-EMPARRILADO\r\n* creado a mano\r\nNodos\r\n1 0 0\r\n";
    std::ofstream(proyectos / "VIEJO.GVX", std::ios::binary) << texto;
    Muestra();
    dialogos.respuestas = {(proyectos / "VIEJO.TXT").string()};
    prueba::Responde<shared::TFVie>([](shared::TFVie* v) { v->BtOKClick(); });
    Principal().AcAbrir->trigger();
    EXPECT_EQ(shared::NombreProyecto, "VIEJO");
    EXPECT_EQ(prueba::LeeArchivo(proyectos / "VIEJO.GVX"), texto);
    ASSERT_FALSE(mensajes.mostrados.empty());
    EXPECT_NE(mensajes.mostrados.back().texto.find("VIEJO.TXT"), std::string::npos);
    EXPECT_EQ(Edt().Lineas(), (std::vector<std::string>{"* GVX-EMPARRILADO", "* creado a mano", "Nodos", "1 0 0"}));
    ASSERT_FALSE(dialogos.pedidos.empty());
    EXPECT_EQ(dialogos.pedidos.back().filter, "Proyectos GVX (*.GVX)|*.GVX|Gevra_I (*.TXT)|*.TXT");
    EXPECT_EQ(dialogos.pedidos.back().title, "GVX");
}

// The settings name a project folder that is not there: the start makes it and the text.
TEST_F(Gvx, AMissingProjectFolderIsMadeAtStart)
{
    programa.reset();
    const fs::path carpeta = dir.path() / "No" / "Existe";
    {
        platform::IniFile ini(dir.str() + "/GVX.INI");
        ini.WriteString("Proyecto", "Nombre", "Casa");
        ini.WriteString("Proyecto", "Directorio", carpeta.string() + "/");
    }
    Inicia({});
    ASSERT_TRUE(fs::is_directory(carpeta));
    EXPECT_TRUE(fs::is_regular_file(carpeta / "Casa.GVX"));
    Muestra();
    EXPECT_EQ(Paneles()[0], "Casa");
    EXPECT_EQ(Edt().Lineas().at(0), "* GVX-EMPARRILADO");
}

// An older data folder loses its layouts and tables; the user's archives stay, and nothing is asked.
TEST_F(Gvx, TheDataUpgradeDeletesTheOlderFilesButNoArchive)
{
    programa.reset();
    std::ofstream(dir.path() / "VERSION.TXT", std::ios::binary) << "2000\r\n";
    std::ofstream(dir.path() / "BAR.PAR", std::ios::binary) << "x";
    std::ofstream(proyectos / "CASA.GRW", std::ios::binary) << "x";
    Inicia({(proyectos / "LOSA.GVX").string()});
    Muestra();
    EXPECT_FALSE(fs::exists(dir.path() / "BAR.PAR"));
    EXPECT_TRUE(fs::exists(proyectos / "CASA.GRW"));
    EXPECT_TRUE(mensajes.mostrados.empty()) << Ultimo();
    EXPECT_EQ(shared::LeeVersion(dir.str() + "/VERSION.TXT"), shared::VersionDatos);
}

} // namespace
