// The table engine's message window in the program: a yellow window of its own, on top of the
// others, while the program's progress box that is open around the work stays open.

#include "engine/dataset/tz_dbf_dataset.h"
#include "frame/ui/aplicacion.h"
#include "frame/ui/info_r.h"
#include "frame/ui/programa.h"
#include "platform/core/ui_services.h"
#include "platform/ui/qt_services.h"
#include "platform/ui/qt_text.h"
#include "testdata/support/qt_application.h"
#include "testdata/support/temp_dir.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Qt needs a QApplication before the first widget is made, and the test below makes a TFInfoR
// itself.
const auto* const environment = testsupport::kQtApplication<frame::TAplicacion>;

const std::vector<std::string> kCampos = {"nodo, N, 4, 0", "nombre, C, 6, 0"};

// One sighting of a yellow window during the work, with the state of the program's progress box at
// that same moment.
struct Visto {
    std::string titulo;
    bool encima;
    bool cajaVisible;
};

TEST(VentanaMensajesMotor, UnIndiceSeConstruyeEnSuVentanaYLaCajaDeProgresoSigueAbierta)
{
    testsupport::TempDir dir;
    platform::InstallQtServices("KTX");
    frame::MotorTablas motor;
    frame::TFInfoR caja;
    platform::setProgressBox(&caja);
    {
        tz::TTzDbf nodos;
        nodos.SetName("Nodos");
        nodos.DbfFields = kCampos;
        nodos.ShowProgress = false;
        nodos.SetDbfFileName(dir.file("nodos.dbf"));
        nodos.Open();
        // The names go in out of order, so the record order (30 first) and the index order (12
        // first) give different answers to First().
        for (const char* nombre : {"30", "12", "20"}) {
            nodos.Append();
            nodos.FieldByName("NOMBRE").SetAsString(nombre);
            nodos.Post();
        }
    }
    // What is on the screen each time the engine lets the message loop run.
    std::vector<Visto> vistos;
    // The window can only be seen from inside the pump, since it has closed again by the time
    // Open() returns.
    platform::setMessagePump([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->palette().color(QPalette::Window) == QColor(Qt::yellow))
                vistos.push_back({platform::fromQString(w->windowTitle()),
                                  bool(w->windowFlags() & Qt::WindowStaysOnTopHint), caja.isVisible()});
        QCoreApplication::processEvents();
    });
    {
        platform::ProgressScope calculo("Calculando ..");
        tz::TTzDbf tabla;
        tabla.SetName("Nodos");
        tabla.DbfFields = kCampos;
        tabla.ShowProgress = true;
        // The first opening listed no index, so nodos.ndx is not there yet and this Open() has to
        // build it, which is what brings up the window.
        tabla.IndexList = {"1,nodos.ndx,NOMBRE"};
        tabla.SetDbfFileName(dir.file("nodos.dbf"));
        tabla.Open();
        EXPECT_TRUE(caja.isVisible()) << "the engine's window leaves the program's box open";
        tabla.First();
        EXPECT_EQ(tabla.FieldByName("NOMBRE").AsString(), "12");
    }
    // The scope has ended with the block above, and only that may close the box.
    EXPECT_FALSE(caja.isVisible());
    // Without a sighting the loop below would pass with nothing checked.
    ASSERT_FALSE(vistos.empty());
    for (const Visto& v : vistos) {
        EXPECT_EQ(v.titulo, "Indexing nodos.ndx...");
        EXPECT_TRUE(v.encima);
        EXPECT_TRUE(v.cajaVisible);
    }
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible() && w->palette().color(QPalette::Window) == QColor(Qt::yellow))
            << "the window closes when the index is built";

    // The box is a local of this test, so the global pointer to it is withdrawn before it is
    // destroyed.
    platform::setProgressBox(nullptr);
    platform::UninstallQtServices();
}

} // namespace
