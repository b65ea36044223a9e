// The table engine's message window in the program: a yellow window of its own, on top of the
// others, while the program's progress box that is open around the work stays open.

#include "desktop/aplicacion.h"
#include "desktop/info_r.h"
#include "desktop/programa.h"
#include "engine/dataset/tz_dbf_dataset.h"
#include "engine/dbf/tz_message_window.h"
#include "platform/core/ui_services.h"
#include "platform/ui/qt_services.h"
#include "platform/ui/qt_text.h"
#include "testdata/support/qt_application.h"
#include "testdata/support/temp_dir.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives the table engine's yellow message window under a real Qt application and checks it from
// outside, through the application's top-level widgets. One test builds an index inside an open
// progress scope and samples the screen from the message pump, because the window is gone again by
// the time the table is open. The other sends texts straight to the window and follows its size,
// position and flags. Both install the Qt services before using the engine and uninstall them at
// the end.
const auto* const environment = testsupport::kQtApplication<shared::TAplicacion>;

// Shared by the table that writes the file and the one that reopens it, so both describe the same
// record layout.
const std::vector<std::string> kCampos = {"nodo, N, 4, 0", "nombre, C, 6, 0"};

// The engine's message windows on the screen: visible yellow top-level windows.
std::vector<QWidget*> VentanasAmarillas()
{
    // The engine gives the tests no handle to its window, so colour and visibility are what tell
    // it from the form and the progress box.
    std::vector<QWidget*> ventanas;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->palette().color(QPalette::Window) == QColor(Qt::yellow))
            ventanas.push_back(w);
    return ventanas;
}

// One sample of a yellow window, copied out as plain values so that it can be checked after the
// window has closed.
struct Visto {
    std::string titulo;
    bool encima;
    bool cajaVisible;
};

TEST(VentanaMensajesMotor, UnIndiceSeConstruyeEnSuVentanaYLaCajaDeProgresoSigueAbierta)
{
    testsupport::TempDir dir;
    platform::InstallQtServices("KTX");
    shared::MotorTablas motor;
    shared::TFInfoR caja;
    platform::setProgressBox(&caja);
    {
        // Written without an index and closed at the end of this block, so the later opening finds
        // the records on disk but has to build nodos.ndx.
        tz::TTzDbf nodos;
        nodos.SetName("Nodos");
        nodos.DbfFields = kCampos;
        nodos.ShowProgress = false;
        nodos.SetDbfFileName(dir.file("nodos.dbf"));
        nodos.Open();
        // Deliberately out of order: the first record stored is 30, so reading 12 first later
        // proves that the index is in use.
        for (const char* nombre : {"30", "12", "20"}) {
            nodos.Append();
            nodos.FieldByName("NOMBRE").SetAsString(nombre);
            nodos.Post();
        }
    }
    // What is on the screen each time the engine lets the message loop run.
    std::vector<Visto> vistos;
    // Samples before handing over to Qt, so each entry shows the screen as the engine left it. The
    // lambda holds vistos and caja by reference.
    platform::setMessagePump([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->palette().color(QPalette::Window) == QColor(Qt::yellow))
                vistos.push_back({platform::fromQString(w->windowTitle()),
                                  bool(w->windowFlags() & Qt::WindowStaysOnTopHint), caja.isVisible()});
        QCoreApplication::processEvents();
    });
    {
        // Declared before the table, so it outlives it: the box has to stay visible through the
        // whole opening and hide only when this block ends.
        platform::ProgressScope calculo("Calculando ..");
        tz::TTzDbf tabla;
        tabla.SetName("Nodos");
        tabla.DbfFields = kCampos;
        tabla.ShowProgress = true;
        tabla.IndexList = {"1,nodos.ndx,NOMBRE"};
        tabla.SetDbfFileName(dir.file("nodos.dbf"));
        tabla.Open();
        EXPECT_TRUE(caja.isVisible()) << "the engine's window leaves the program's box open";
        tabla.First();
        EXPECT_EQ(tabla.FieldByName("NOMBRE").AsString(), "12");
    }
    EXPECT_FALSE(caja.isVisible());
    // Without a sample the loop below would pass while checking nothing.
    ASSERT_FALSE(vistos.empty());
    for (const Visto& v : vistos) {
        EXPECT_EQ(v.titulo, "Indexing nodos.ndx...");
        EXPECT_TRUE(v.encima);
        EXPECT_TRUE(v.cajaVisible);
    }
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible() && w->palette().color(QPalette::Window) == QColor(Qt::yellow))
            << "the window closes when the index is built";

    // The box is a local of this test, so it is unregistered before it is destroyed.
    platform::setProgressBox(nullptr);
    platform::UninstallQtServices();
}

TEST(VentanaMensajesMotor, CreceConSuTextoNuncaEncogeYQuedaEncimaCentradaSobreElFormulario)
{
    platform::InstallQtServices("KTX");
    QWidget formulario;
    formulario.setGeometry(120, 90, 700, 500);
    formulario.show();
    QApplication::setActiveWindow(&formulario);
    // Activation is asynchronous in Qt, and the centring checks below need this form to be the
    // active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&formulario));
    {
        tz::TTzMsg mensaje;
        EXPECT_TRUE(VentanasAmarillas().empty()) << "hidden until the first text";

        // Each text with the window's size it leaves: the text's own size plus a margin of 30
        // where it is the largest so far, else the size it had.
        mensaje.ShowText("Leyendo");
        std::vector<QWidget*> ventanas = VentanasAmarillas();
        ASSERT_EQ(ventanas.size(), 1u);
        QWidget* ventana = ventanas.front();
        const QLabel* panel = ventana->findChild<QLabel*>();
        ASSERT_NE(panel, nullptr);
        // Measured with the label's own font, so the expected sizes follow whatever font the
        // platform supplies.
        const QFontMetrics medidas(panel->font());
        const auto medida = [&](const char* texto) {
            return medidas.boundingRect(QRect(), 0, QString::fromLatin1(texto)).size() + QSize(30, 30);
        };
        QSize esperado = medida("Leyendo");
        EXPECT_EQ(ventana->size(), esperado);
        // In turn: a wider text, a shorter one that must not shrink the window, one that is
        // narrower but taller, and an empty one.
        for (const char* texto : {"Escribiendo las tablas del proyecto en el disco", "Listo", "Dos\nrenglones", ""}) {
            SCOPED_TRACE(texto);
            mensaje.ShowText(texto);
            // Width and height grow separately: 300x45 followed by a text needing 100x60 gives
            // 300x60. The empty text leaves the expected size alone.
            if (*texto)
                esperado = esperado.expandedTo(medida(texto));
            ASSERT_EQ(VentanasAmarillas(), ventanas) << "always the same window";
            EXPECT_EQ(ventana->size(), esperado);
            EXPECT_EQ(QRect(ventana->pos(), ventana->size()).center(), formulario.frameGeometry().center());
            EXPECT_TRUE(ventana->windowFlags() & Qt::WindowStaysOnTopHint);
            EXPECT_TRUE(ventana->windowFlags() & Qt::FramelessWindowHint);
        }
        EXPECT_EQ(platform::fromQString(panel->text()), "Dos\nrenglones") << "an empty text keeps the last one";
        EXPECT_GT(esperado.width(), medida("Leyendo").width());
        EXPECT_GT(esperado.height(), medida("Leyendo").height());
    }
    EXPECT_TRUE(VentanasAmarillas().empty()) << "the window closes with its owner";
    platform::UninstallQtServices();
}

} // namespace
