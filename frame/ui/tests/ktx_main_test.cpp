#include "desktop/tests/programa_fixture.h"

#include "desktop/aplicacion.h"
#include "desktop/generador.h"
#include "frame/core/ktx_generador.h"
#include "frame/ui/ktx_vistas.h"
#include "platform/core/file_io.h"
#include "platform/core/ini_file.h"
#include "platform/ui/qt_services.h"
#include "platform/ui/qt_text.h"
#include "structure/lang/lineas.h"
#include "structure/util/actualiza_version.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QColor>
#include <QEvent>
#include <QLabel>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

using prueba::LeeArchivo;
using prueba::ProgramaPrueba;

const char* const kCaption = "KANTRA_I Windows 2020.9 - Dimensionamiento";

TEST_F(ProgramaPrueba, StartUpOrderAndFirstShowing)
{
    // Before the loop: services with the title, splash shown, main window and progress box made.
    EXPECT_EQ(QApplication::applicationName(), "Kantra Windows");
    EXPECT_TRUE(programa->Splash().isVisible());
    EXPECT_FALSE(Principal().isVisible());
    EXPECT_FALSE(programa->Progreso().isVisible());
    EXPECT_EQ(&platform::progressBox(), static_cast<platform::ProgressBox*>(&programa->Progreso()));
    EXPECT_EQ(ktx::FEdt, nullptr);

    Muestra();
    EXPECT_TRUE(Principal().isMaximized());
    EXPECT_EQ(Principal().windowTitle(), kCaption);
    EXPECT_EQ(Paneles(), (std::vector<std::string>{"PORTICO", "Sin Corregir", ""}));
    EXPECT_EQ(AnchosPaneles(), (std::vector<int>{120, 200, 50}));
    EXPECT_EQ(shared::LeeVersion(dir.str() + "/VERSION.TXT"), shared::VersionDatos);
    EXPECT_TRUE(Principal().EEdt->isChecked());

    // The editor shows the project text line for line.
    const shared::TextoLineas texto = shared::LeeTextoProyecto((proyectos / "PORTICO.KTX").string());
    EXPECT_EQ(ktx::FEdt->Lineas(), texto.Lineas());
    EXPECT_EQ(ktx::FEdt->windowTitle(), "Editor de Texto");
    EXPECT_EQ(ktx::FEdt->Posicion->text(), "   1 :   1");
    EXPECT_TRUE(mensajes.mostrados.empty());
}

TEST_F(ProgramaPrueba, OnlyTheActionsOfTheMemberDesignAndProfilesAreDisabled)
{
    Muestra();
    ktx::TFMain& m = Principal();
    for (QAction* a : {m.DiHor, m.ADimA, m.AcPer})
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    for (QAction* a : {m.AcNuevo, m.AcAbrir, m.AcGuardar, m.AcImprimir, m.AcFin, m.EEdt, m.ENod, m.EBar, m.EApo,
             m.EGra, m.EMat, m.ESec, m.ECar, m.ECaN, m.CCal, m.WCas, m.WMos, m.WCer, m.CvTexto, m.CvNodos,
             m.CvBarras, m.CvRest, m.CvGrafico, m.CvMat, m.CvSec, m.CvCarN, m.CvCarB, m.AcVan, m.AcAyuda, m.AcKTx})
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
    EXPECT_EQ(m.CCal->shortcut(), QKeySequence(Qt::Key_F11));
    EXPECT_EQ(m.CvTexto->shortcut(), QKeySequence(Qt::Key_F2));
    EXPECT_EQ(m.AcFin->shortcut(), QKeySequence(Qt::ALT | Qt::Key_X));
    EXPECT_EQ(m.CCal->statusTip(), "Calcular la Estructura");
    EXPECT_EQ(m.EGra->statusTip(), platform::toQString("Ver Gr\xE1" "fico (F6)"));
}

TEST_F(ProgramaPrueba, F11ChecksAndCalculatesTheExample)
{
    Muestra();
    Principal().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Principal()));
    QTest::keyClick(&Principal(), Qt::Key_F11);
    EXPECT_EQ(shared::EstadoProyecto, 10);
    EXPECT_EQ(Paneles(), (std::vector<std::string>{"PORTICO", "Calculado", "4 Nodos   3 Barras"}));
    EXPECT_FALSE(Principal().Ocupado.Activo());
    EXPECT_FALSE(programa->Progreso().isVisible());
    EXPECT_TRUE(mensajes.mostrados.empty());
    EXPECT_TRUE(ktx::FEdt->RHint->isVisible());
    EXPECT_TRUE(ktx::FEdt->RHint->TextoCompleto().contains("SIN ERRORES, Puede calcular la estructura"));
    EXPECT_EQ(Principal().Areas->activeSubWindow(), ktx::FEdt);
    EXPECT_FALSE(ktx::FEdt->RTexto->isReadOnly());
    EXPECT_EQ(Principal().Calculo->Modelo->ResReservados.slots, 5);

    // A second F11 on a calculated project changes nothing.
    Principal().CCal->trigger();
    EXPECT_EQ(shared::EstadoProyecto, 10);

    Principal().SBMain->clearMessage();
    Principal().resize(1024, 700);
    const QString imagen = QStringLiteral(KTX_BINARY_DIR "/ktx_principal.png");
    EXPECT_TRUE(Principal().grab().save(imagen));
}

// The old table files a run removed or replaced stay held, so that freeing them costs the run
// nothing, until the window's event loop is about to wait for the user.
TEST_F(ProgramaPrueba, TheFilesARunReplacedAreLetGoOnceTheWindowWaits)
{
    Muestra();
    platform::LetGoKeptFiles();
    Principal().CCal->trigger();
    ASSERT_EQ(shared::EstadoProyecto, 10);
    QApplication::processEvents();
    EXPECT_GT(platform::KeptFiles(), 0u);
    Q_EMIT QAbstractEventDispatcher::instance()->aboutToBlock();
    EXPECT_EQ(platform::KeptFiles(), 0u);
}

// F11 from the main window: the progress box shows while it runs and is left at the run's last step,
// and the text comes back coloured line by line by the check, comments in their own colour; its
// last line as soon as it is scrolled into sight.
TEST_F(ProgramaPrueba, CalculationShowsItsProgressAndColoursTheText)
{
    Muestra();
    struct CuentaApariciones : QObject {
        int veces = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            veces += e->type() == QEvent::Show;
            return false;
        }
    } apariciones;
    programa->Progreso().installEventFilter(&apariciones);
    const QTextDocument& texto = *ktx::FEdt->RTexto->document();
    auto color = [&](int linea, int columna) {
        const QTextBlock b = texto.findBlockByNumber(linea);
        for (const QTextLayout::FormatRange& r : b.layout()->formats())
            if (columna >= r.start && columna < r.start + r.length)
                return r.format.foreground().color();
        return QColor();
    };
    ASSERT_EQ(texto.findBlockByNumber(5).text(), "Unidades");
    ASSERT_EQ(texto.findBlockByNumber(6).text(), "F  1000        // fuerzas en kg");
    EXPECT_EQ(color(6, 0), QColor());

    Principal().CCal->trigger();
    ASSERT_EQ(shared::EstadoProyecto, 10);
    // Once: the check leaves it up for the calculation, which takes it over, rather than have it
    // hidden and shown again a moment later with the window under it painted in between.
    EXPECT_EQ(apariciones.veces, 1);
    EXPECT_EQ(programa->Progreso().windowTitle(), "Calculando ...");
    EXPECT_FALSE(programa->Progreso().isVisible());
    EXPECT_EQ(programa->Progreso().LInfo1->text(), "Guardando Resultados");
    EXPECT_EQ(color(0, 0), ktx::FEdt->ClCome);
    EXPECT_EQ(color(5, 0), ktx::FEdt->ClEstado);
    EXPECT_EQ(color(6, 0), ktx::FEdt->ClTexto);
    EXPECT_EQ(color(6, 15), ktx::FEdt->ClCome);
    const QTextBlock ultima = texto.lastBlock().previous();
    QPlainTextEdit& control = *ktx::FEdt->RTexto;
    control.verticalScrollBar()->setValue(control.verticalScrollBar()->maximum());
    control.viewport()->repaint();
    EXPECT_TRUE(color(ultima.blockNumber(), 0).isValid()) << ultima.text().toStdString();
    EXPECT_FALSE(ktx::FEdt->RTexto->document()->isUndoAvailable());
}

TEST_F(ProgramaPrueba, TextWithErrorsIsNotCalculated)
{
    {
        std::ofstream out(proyectos / "PORTICO.KTX", std::ios::binary | std::ios::app);
        out << "Barras\r\n9 1 77\r\n";
    }
    Muestra();
    // The user reads that the text has errors without the progress box of its check.
    bool cajaAlAvisar = true;
    mensajes.alMostrar = [&] { cajaAlAvisar = programa->Progreso().isVisible(); };
    Principal().CCal->trigger();
    EXPECT_FALSE(cajaAlAvisar);
    EXPECT_FALSE(programa->Progreso().isVisible());
    EXPECT_EQ(shared::EstadoProyecto, 2);
    EXPECT_EQ(mensajes.Textos(), std::vector<std::string>{"Revise primero los Errores, antes de calcular"});
    EXPECT_EQ(Paneles()[1], "Corregido con Errores");
}

TEST_F(ProgramaPrueba, CalculatedProjectReopensAfterAnotherOne)
{
    Muestra();
    Principal().CCal->trigger();
    ASSERT_EQ(shared::EstadoProyecto, 10);
    const std::string portico = (proyectos / "PORTICO.KTX").string();

    // Another project, new, the generator cancelled: it starts uncalculated with its two header lines.
    dialogos.respuestas = {(proyectos / "obra.v2.KTX").string()};
    bool generador = false;
    prueba::Responde<shared::TFGen>([&](shared::TFGen* g) {
        generador = true;
        g->BtCancelaClick();
    });
    Principal().AcNuevo->trigger();
    EXPECT_TRUE(generador);
    EXPECT_EQ(shared::NombreProyecto, "obra.v2");
    EXPECT_EQ(Paneles(), (std::vector<std::string>{"obra.v2", "Sin Corregir", ""}));
    ASSERT_NE(ktx::FEdt, nullptr);
    EXPECT_EQ(ktx::FEdt->Lineas().size(), 2u);
    EXPECT_EQ(ktx::FEdt->Lineas()[0], "* KTX-PORTICO");
    EXPECT_EQ(dialogos.pedidos.back().title, "Crear Proyecto");

    // The example again: its calculation is still there.
    dialogos.respuestas = {portico};
    Principal().AcAbrir->trigger();
    EXPECT_EQ(shared::NombreProyecto, "PORTICO");
    EXPECT_EQ(Paneles(), (std::vector<std::string>{"PORTICO", "Calculado", "4 Nodos   3 Barras"}));
    EXPECT_EQ(dialogos.pedidos.back().filter, "Proyectos KTX (*.KTX)|*.KTX|Kantra_I (*.TXT)|*.TXT");
    EXPECT_EQ(dialogos.pedidos.back().title, "KTX");

    // Closing packs the calculation and remembers the project.
    Principal().close();
    EXPECT_FALSE(Principal().isVisible());
    EXPECT_TRUE(mensajes.mostrados.empty());
    EXPECT_TRUE(std::filesystem::exists(proyectos / "PORTICO.KRW"));
    EXPECT_FALSE(std::filesystem::exists(proyectos / "obra.v2.KRW"));
    platform::IniFile ini(dir.str() + "/KTX.INI");
    EXPECT_EQ(ini.ReadString("Proyecto", "Nombre", ""), "PORTICO");
    EXPECT_EQ(ini.ReadString("Proyecto", "Directorio", ""), shared::DirProyecto);
}

TEST_F(ProgramaPrueba, ClosingTheMainWindowEndsTheLoop)
{
    QTimer::singleShot(0, [this] { Principal().close(); });
    // A guard against a loop that never ends: it would end with 99.
    QTimer guarda;
    guarda.setSingleShot(true);
    QObject::connect(&guarda, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guarda.start(60000);
    EXPECT_EQ(programa->Ejecuta(), 0);
    EXPECT_FALSE(Principal().isVisible());
}

TEST_F(ProgramaPrueba, NextRunOpensTheLastProjectCalculatedWithItsText)
{
    Muestra();
    ktx::FEdt->RTexto->appendPlainText(QStringLiteral("* nota"));
    Principal().CCal->trigger();
    ASSERT_EQ(shared::EstadoProyecto, 10);
    Principal().close();
    programa.reset();

    // Without a project on the command line the settings name the last one.
    const std::string aviso = shared::IniciaContexto(shared::kKtx, dir.str() + "/", {});
    EXPECT_EQ(aviso, "");
    programa = std::make_unique<ktx::ProgramaKtx>(aviso);
    platform::setMessageBoxService(&mensajes);
    Muestra();
    EXPECT_EQ(Paneles(), (std::vector<std::string>{"PORTICO", "Calculado", "4 Nodos   3 Barras"}));
    EXPECT_EQ(ktx::FEdt->Lineas().size(), 86u);
    EXPECT_EQ(ktx::FEdt->Lineas().back(), "* nota");
}

TEST_F(ProgramaPrueba, StatusBarShowsEveryStateAndStoresIt)
{
    Muestra();
    Principal().CCal->trigger();
    const std::pair<int, const char*> estados[] = {{0, "Sin Corregir"}, {1, "Modificado"},
        {2, "Corregido con Errores"}, {5, "Corregido sin Errores"}, {10, "Calculado"},
        {20, "Dimensionado en Hormig\xF3n"}, {100, "Dimensionado en Acero"},
        {120, "Dimensionado en Hormig\xF3n y Acero"}, {7, "??"}};
    for (const auto& [estado, texto] : estados) {
        shared::EstadoProyecto = estado;
        Principal().MuestraEstado();
        EXPECT_EQ(Paneles()[1], texto);
        EXPECT_EQ(Paneles()[2], estado > 0 ? "4 Nodos   3 Barras" : "");
        std::vector<int> guardados;
        programa->Datos().Tabla(ktx::TablaKtx::PRO).Recorre(
            [&](const shared::Fila& f) { guardados.push_back(f.Ent("par1")); });
        EXPECT_EQ(guardados, std::vector<int>{estado});
    }
}

// The state table is the project's commit record: each sync of it waits on the disk. F11 on an
// edited text stores the checked state, which the disk may hold unsynced (it already says
// uncalculated), and then the calculated state, synced once its tables are.
TEST_F(ProgramaPrueba, F11OnAnEditedTextSyncsTheStateTableOnce)
{
    Muestra();
    Principal().CCal->trigger();
    ASSERT_EQ(shared::EstadoProyecto, 10);
    ktx::FEdt->RTexto->appendPlainText(QStringLiteral("* nota"));
    ASSERT_EQ(shared::EstadoProyecto, 1);

    platform::FaultPlan sincronizaciones;
    sincronizaciones.OnlyFilesContaining("PORTICO_PRO.DBF");
    sincronizaciones.FailAt(0, 0, static_cast<unsigned>(platform::FileStep::Sync));
    {
        platform::ScopedFileFaults cuenta(sincronizaciones);
        Principal().CCal->trigger();
    }
    EXPECT_EQ(shared::EstadoProyecto, 10);
    EXPECT_EQ(Paneles()[1], "Calculado");
    EXPECT_EQ(sincronizaciones.Steps(), 1);
}

// F11 saves the text before checking it. A text the file already holds is only made sure of on
// the disk, not written again; a text that differs from the file, changed outside or edited in
// the window, is written.
TEST_F(ProgramaPrueba, F11WritesTheTextOnlyWhenTheFileDiffersFromIt)
{
    constexpr unsigned kEscrituras = static_cast<unsigned>(platform::FileStep::Create)
        | static_cast<unsigned>(platform::FileStep::Write) | static_cast<unsigned>(platform::FileStep::Rename);
    constexpr unsigned kSincronizaciones = static_cast<unsigned>(platform::FileStep::Sync);
    Muestra();
    const std::filesystem::path archivo = proyectos / "PORTICO.KTX";
    // The steps of one F11 on the text's file, of the given kinds.
    const auto pasosDeF11 = [&](unsigned clases) {
        platform::FaultPlan pasos;
        pasos.OnlyFilesContaining("PORTICO.KTX");
        pasos.FailAt(0, 0, clases);
        shared::EstadoProyecto = 0;
        {
            platform::ScopedFileFaults cuenta(pasos);
            Principal().CCal->trigger();
        }
        EXPECT_EQ(shared::EstadoProyecto, 10) << Ultimo();
        return pasos.Steps();
    };
    pasosDeF11(kEscrituras);
    const std::string guardado = LeeArchivo(archivo);
    EXPECT_EQ(pasosDeF11(kEscrituras), 0);
    EXPECT_GE(pasosDeF11(kSincronizaciones), 1);
    EXPECT_EQ(LeeArchivo(archivo), guardado);

    std::ofstream(archivo, std::ios::binary | std::ios::trunc) << guardado << "* de otro programa\r\n";
    EXPECT_GT(pasosDeF11(kEscrituras), 0);
    EXPECT_EQ(LeeArchivo(archivo), guardado);
    std::ofstream(archivo, std::ios::binary | std::ios::trunc) << guardado.substr(0, guardado.size() - 1) << "X";
    EXPECT_GT(pasosDeF11(kEscrituras), 0);
    EXPECT_EQ(LeeArchivo(archivo), guardado);

    ktx::FEdt->RTexto->appendPlainText(QStringLiteral("* nota"));
    EXPECT_GT(pasosDeF11(kEscrituras), 0);
    EXPECT_EQ(LeeArchivo(archivo), guardado + "* nota\r\n");
    EXPECT_EQ(pasosDeF11(kEscrituras), 0);
}

TEST_F(ProgramaPrueba, ProjectNamedInAnotherCaseOpensItsOwnText)
{
    Muestra();
    std::ofstream(proyectos / "casa.ktx", std::ios::binary) << "* KTX-PORTICO\r\n* casa\r\n";
    dialogos.respuestas = {(proyectos / "casa.ktx").string()};
    Principal().AcAbrir->trigger();
    EXPECT_EQ(shared::NombreProyecto, "casa");
    ASSERT_NE(ktx::FEdt, nullptr);
    EXPECT_EQ(ktx::FEdt->Lineas(), (std::vector<std::string>{"* KTX-PORTICO", "* casa"}));
    Principal().CierraTexto();
    EXPECT_FALSE(std::filesystem::exists(proyectos / "casa.KTX"));
    EXPECT_EQ(LeeArchivo(proyectos / "casa.ktx"), "* KTX-PORTICO\r\n* casa\r\n");
}

TEST_F(ProgramaPrueba, SaveAsKeepsTheWholeNameAndTheText)
{
    Muestra();
    const std::string original = LeeArchivo(proyectos / "PORTICO.KTX");

    // Under its own name: the text survives.
    dialogos.respuestas = {(proyectos / "PORTICO.KTX").string()};
    Principal().AcGuardar->trigger();
    EXPECT_EQ(LeeArchivo(proyectos / "PORTICO.KTX"), original);
    ASSERT_NE(ktx::FEdt, nullptr);
    EXPECT_EQ(ktx::FEdt->Lineas().size(), 85u);

    // Under a name with several dots: nothing of the name is lost.
    dialogos.respuestas = {(proyectos / "mi.obra.nueva.ktx").string()};
    Principal().AcGuardar->trigger();
    EXPECT_EQ(shared::NombreProyecto, "mi.obra.nueva");
    EXPECT_EQ(LeeArchivo(proyectos / "mi.obra.nueva.KTX"), original);
    EXPECT_EQ(Paneles()[0], "mi.obra.nueva");
    EXPECT_EQ(Paneles()[1], "Sin Corregir");
    EXPECT_EQ(dialogos.pedidos.back().title, "Guardar Proyecto con otro Nombre");
}

TEST_F(ProgramaPrueba, CancelledDialogsKeepTheProject)
{
    Muestra();
    Principal().AcAbrir->trigger();
    Principal().AcNuevo->trigger();
    Principal().AcGuardar->trigger();
    EXPECT_EQ(shared::NombreProyecto, "PORTICO");
    ASSERT_NE(ktx::FEdt, nullptr);
    EXPECT_EQ(ktx::FEdt->Lineas().size(), 85u);
}

TEST_F(ProgramaPrueba, NewProjectFromTheGenerator)
{
    Muestra();
    dialogos.respuestas = {(proyectos / "Nave.KTX").string()};
    prueba::Responde<shared::TFGen>([](shared::TFGen* g) {
        g->EligeTipo(0);
        g->BtSigueClick();
    });
    Principal().AcNuevo->trigger();
    EXPECT_EQ(shared::NombreProyecto, "Nave");
    EXPECT_EQ(Paneles()[1], "Sin Corregir");
    ASSERT_NE(ktx::FEdt, nullptr);
    const std::vector<std::string> lineas = ktx::FEdt->Lineas();
    const std::vector<std::string> blanco = ktx::GeneradorPortico().blanco();
    ASSERT_GE(lineas.size(), blanco.size());
    EXPECT_EQ(lineas.front(), "* KTX-PORTICO");
    EXPECT_TRUE(std::equal(blanco.begin(), blanco.end(), lineas.end() - static_cast<std::ptrdiff_t>(blanco.size())));
    EXPECT_EQ(lineas, shared::LeeTextoProyecto((proyectos / "Nave.KTX").string()).Lineas());
}

TEST_F(ProgramaPrueba, OlderReleaseTextIsConvertedIntoTheProject)
{
    Muestra();
    std::ofstream(proyectos / "VIEJO.TXT", std::ios::binary) << "NUMERO DE NODOS\r\n2\r\n1 0 0\r\n2 0 4\r\n";
    dialogos.respuestas = {(proyectos / "VIEJO.TXT").string()};
    prueba::Responde<shared::TFVie>([](shared::TFVie* v) { v->BtOKClick(); });
    Principal().AcAbrir->trigger();
    EXPECT_EQ(shared::NombreProyecto, "VIEJO");
    ASSERT_TRUE(std::filesystem::exists(proyectos / "VIEJO.KTX"));
    ASSERT_NE(ktx::FEdt, nullptr);
    EXPECT_EQ(ktx::FEdt->Lineas(), shared::LeeTextoProyecto((proyectos / "VIEJO.KTX").string()).Lineas());
    EXPECT_GT(ktx::FEdt->Lineas().size(), 2u);
    EXPECT_EQ(Paneles()[1], "Sin Corregir");
}

// No help file ships: the message names where the program looks for it, as the system names
// that place (the program folder is held as the programs name folders, with "\").
TEST_F(ProgramaPrueba, HelpShowsTheFileOrSaysThereIsNone)
{
    Muestra();
    shared::DirPrograma = platform::programPath(dir.path()) + "\\";
    Principal().AcAyuda->trigger();
    ASSERT_EQ(mensajes.mostrados.size(), 1u);
    EXPECT_EQ(mensajes.mostrados[0].texto,
              "La ayuda no est\xE1 instalada: no se encuentra el archivo " + dir.str() + "/KTXHELP.HLP");
    std::ofstream(dir.path() / "KTXHELP.HLP") << "ayuda";
    Principal().AcAyuda->trigger();
    EXPECT_EQ(ayuda.abiertos, std::vector<std::string>{shared::DirPrograma + "KTXHELP.HLP"});
    EXPECT_EQ(mensajes.mostrados.size(), 1u);
}

TEST_F(ProgramaPrueba, BusyWindowNeitherClosesNorSwitchesProjects)
{
    Muestra();
    ASSERT_TRUE(Principal().Ocupado.Toma());
    dialogos.respuestas = {(proyectos / "OTRO.KTX").string()};
    Principal().AcNuevo->trigger();
    Principal().CCal->trigger();
    Principal().close();
    EXPECT_TRUE(Principal().isVisible());
    EXPECT_EQ(shared::NombreProyecto, "PORTICO");
    EXPECT_EQ(shared::EstadoProyecto, 0);
    EXPECT_TRUE(dialogos.pedidos.empty());
    ktx::FEdt->AcCompilar->trigger();
    EXPECT_EQ(shared::EstadoProyecto, 0);
    Principal().Ocupado.Suelta();
}

TEST_F(ProgramaPrueba, CalculationHoldsTheTextAndTheProject)
{
    Muestra();
    bool soloLectura = false;
    bool ocupado = false;
    QTimer::singleShot(0, [&] {
        soloLectura = ktx::FEdt->RTexto->isReadOnly();
        ocupado = Principal().Ocupado.Activo();
        ktx::FEdt->AgNodos->trigger();
        dialogos.respuestas = {(proyectos / "OTRO.KTX").string()};
        Principal().AcNuevo->trigger();
        Principal().CCal->trigger();
        Principal().EEdt->trigger();
        Principal().WCer->trigger();
        ktx::FEdt->close();
    });
    Principal().CCal->trigger();
    ASSERT_NE(ktx::FEdt, nullptr);
    EXPECT_TRUE(Principal().EEdt->isChecked());
    EXPECT_TRUE(soloLectura);
    EXPECT_TRUE(ocupado);
    EXPECT_EQ(shared::EstadoProyecto, 10);
    EXPECT_EQ(ktx::FEdt->Lineas().size(), 85u);
    EXPECT_TRUE(dialogos.pedidos.empty());
    EXPECT_FALSE(ktx::FEdt->RTexto->isReadOnly());
    EXPECT_TRUE(Principal().AcNuevo->isEnabled());
}

TEST_F(ProgramaPrueba, HaltingErrorSavesTheEditorsText)
{
    Muestra();
    ktx::FEdt->RTexto->appendPlainText(QStringLiteral("* a\u00f1adido"));
    platform::Guarded([] { platform::haltProgram("Error # 9 (disco)", "Programa detenido", 9); });
    EXPECT_EQ(shared::CodigoDetencion(), 9);
    ASSERT_EQ(mensajes.mostrados.size(), 1u);
    EXPECT_EQ(mensajes.mostrados[0].texto, "Error # 9 (disco)");
    const std::string texto = LeeArchivo(proyectos / "PORTICO.KTX");
    EXPECT_NE(texto.find("* a\xF1" "adido\r\n"), std::string::npos);
}

// The table engine's halt ends the program as its message loop does: no closing of the window, the
// program body taken down. The text is saved, and the tables it leaves are whole dBase files that
// another reader takes: every record the header counts is in the file.
TEST_F(ProgramaPrueba, HaltLeavesTheTextSavedAndTheTablesWhole)
{
    Muestra();
    Principal().CCal->trigger();
    ASSERT_EQ(shared::EstadoProyecto, 10);
    ktx::FEdt->RTexto->appendPlainText(QStringLiteral("* antes de detenerse"));
    platform::Guarded([] { platform::haltProgram("Error # 5 (lectura)", "Program halted.", 5); });
    ASSERT_EQ(shared::CodigoDetencion(), 5);
    programa.reset();

    EXPECT_NE(LeeArchivo(proyectos / "PORTICO.KTX").find("\r\n* antes de detenerse\r\n"), std::string::npos);
    const std::pair<const char*, const char*> tablas[] = {{"NOD", "4 4 1"}, {"BAR", "3 3 1"}, {"PRO", "1 1 1"}};
    for (const auto& [sufijo, esperado] : tablas) {
        const std::filesystem::path tabla = proyectos / (std::string("PORTICO_") + sufijo + ".DBF");
        ASSERT_TRUE(std::filesystem::exists(tabla)) << sufijo;
        const std::string orden = "cd / && /usr/bin/python3 -c \"import sys, os, dbfread; t = dbfread.DBF(sys.argv[1]); "
                                  "h = t.header; print(h.numrecords, len(list(t)), "
                                  "int(h.headerlen + h.numrecords * h.recordlen <= os.path.getsize(sys.argv[1])))\" '" +
                                  tabla.string() + "'";
        FILE* salida = popen(orden.c_str(), "r");
        ASSERT_NE(salida, nullptr);
        char linea[128] = {};
        const bool leida = std::fgets(linea, sizeof linea, salida) != nullptr;
        EXPECT_EQ(pclose(salida), 0) << sufijo;
        ASSERT_TRUE(leida) << sufijo;
        EXPECT_EQ(std::string(linea), std::string(esperado) + "\n") << sufijo;
    }
}

// An object whose event handler fails: the application reports it and the event loop goes on.
// (The program's own handlers catch their exceptions themselves; this is the last guard.)
class Fallido : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User)
            throw std::runtime_error("fallo del manejador");
        return QObject::event(e);
    }
};

TEST_F(ProgramaPrueba, NoExceptionCrossesAnEventHandler)
{
    Fallido objeto;
    QEvent evento(QEvent::User);
    EXPECT_FALSE(QCoreApplication::sendEvent(&objeto, &evento));
    EXPECT_EQ(mensajes.Textos(), std::vector<std::string>{"fallo del manejador"});
}

// F11 on a changed text with the node view open: the view shows tables the check writes again,
// and the run still calculates the project.
TEST_F(ProgramaPrueba, F11WithTheNodeViewOpenCalculatesAChangedText)
{
    Muestra();
    Principal().CCal->trigger();
    ASSERT_EQ(shared::EstadoProyecto, 10);
    Principal().ENod->trigger();
    QApplication::processEvents();
    for (int estado : {1, 0}) {
        SCOPED_TRACE(estado);
        shared::EstadoProyecto = estado;
        Principal().MuestraEstado();
        Principal().CCal->trigger();
        EXPECT_EQ(shared::EstadoProyecto, 10);
        EXPECT_TRUE(mensajes.mostrados.empty()) << Ultimo();
        mensajes.mostrados.clear();
        // The view shows the new results: the nodes, and those of its node once it is active.
        ASSERT_NE(ktx::FNod, nullptr);
        EXPECT_EQ(ktx::FNod->DBGNod->Modelo().rowCount(), 4);
        Principal().CvNodos->trigger();
        QApplication::processEvents();
        EXPECT_EQ(ktx::FNod->DBGNodR->Modelo().rowCount(), 5);
        Principal().CvTexto->trigger();
        QApplication::processEvents();
    }
}



TEST_F(ProgramaPrueba, F11WithAnyDataViewOpenCalculatesAChangedText)
{
    Muestra();
    ASSERT_NO_FATAL_FAILURE(CalculaConCadaVistaAbierta());
}
} // namespace
