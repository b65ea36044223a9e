#include "desktop/aplicacion.h"
#include "platform/core/file_paths.h"
#include "platform/core/ui_services.h"
#include "platform/ui/qt_services.h"
#include "testdata/support/qt_application.h"
#include "testdata/support/temp_dir.h"

#include <QDateTime>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLocale>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

const auto* const environment = testsupport::kQtApplication<shared::TAplicacion>;

// Whatever the user's locale (the tests run in "C"), what the programs show is Spanish: Qt's
// default locale and the system's as Qt takes it, so the numbers in its controls and the dates a
// file dialog lists ("16/12/26 10:00", never "16 Dec 2026"). What they write keeps the point.
TEST(Aplicacion, ShowsDatesAndNumbersInSpanishAndWritesNumbersWithAPoint)
{
    EXPECT_EQ(QLocale().language(), QLocale::Spanish);
    EXPECT_EQ(QLocale::system().language(), QLocale::Spanish);
    QDoubleSpinBox numero;
    numero.setValue(2.5);
    EXPECT_EQ(numero.text(), "2,50");

    testsupport::TempDir dir;
    const std::filesystem::path archivo = dir.path() / "PORTICO.KTX";
    std::ofstream(archivo) << "* KTX-PORTICO\r\n";
    QFile fecha(QString::fromStdString(archivo.string()));
    ASSERT_TRUE(fecha.open(QIODevice::ReadWrite));
    ASSERT_TRUE(fecha.setFileTime(QDateTime(QDate(2026, 12, 16), QTime(10, 0)), QFileDevice::FileModificationTime));
    fecha.close();

    QFileDialog dialogo;
    dialogo.setAcceptMode(QFileDialog::AcceptOpen);
    platform::FileDialogRequest pedido;
    pedido.title = "KTX";
    pedido.filter = "Proyectos KTX (*.KTX)|*.KTX";
    pedido.initialDir = platform::programPath(dir.path()) + "\\";
    platform::SetUpFileDialog(dialogo, pedido);
    dialogo.setViewMode(QFileDialog::Detail);
    auto* modelo = dialogo.findChild<QFileSystemModel*>();
    ASSERT_NE(modelo, nullptr);
    QSignalSpy cargado(modelo, &QFileSystemModel::directoryLoaded);
    dialogo.show();
    ASSERT_TRUE(cargado.count() > 0 || cargado.wait(10000));
    EXPECT_EQ(dialogo.locale().language(), QLocale::Spanish);
    const QModelIndex indice = modelo->index(QString::fromStdString(archivo.string()));
    ASSERT_TRUE(indice.isValid());
    EXPECT_EQ(modelo->data(indice.siblingAtColumn(3)).toString(), "16/12/26 10:00");
    dialogo.reject();

    // The C library, which the application took from the same environment, keeps the point.
    char texto[16];
    std::snprintf(texto, sizeof texto, "%.2f", 2.5);
    EXPECT_STREQ(texto, "2.50");
    EXPECT_STREQ(std::localeconv()->decimal_point, ".");
}

// A window's fonts are measured ahead once the message loop first waits, as they are then: the
// editor sets its pane's font only after making the pane. A window gone by then has none measured.
TEST(Aplicacion, PreparesTheFontsAWindowHasWhenTheLoopFirstWaits)
{
    QFont fuente(QStringLiteral("DejaVu Sans"));
    std::vector<std::string> medidas;
    const auto pide = [&] {
        medidas.push_back(fuente.family().toStdString());
        return std::vector<QFont>{fuente};
    };
    QObject ventana;
    shared::PreparaFuentes(ventana, pide);
    fuente.setFamily(QStringLiteral("Courier New"));
    EXPECT_TRUE(medidas.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(medidas, std::vector<std::string>{"Courier New"});

    auto cerrada = std::make_unique<QObject>();
    shared::PreparaFuentes(*cerrada, pide);
    cerrada.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(medidas.size(), 1u);
}

} // namespace
