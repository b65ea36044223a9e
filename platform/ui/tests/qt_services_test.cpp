#include "platform/ui/qt_services.h"

#include "platform/core/code_page.h"
#include "platform/core/file_paths.h"
#include "platform/core/message_box.h"
#include "platform/core/timer_service.h"
#include "platform/core/ui_services.h"
#include "platform/ui/qt_printer.h"
#include "platform/ui/qt_spanish.h"
#include "platform/ui/qt_text.h"
#include "testdata/support/estado_vectorial.h"
#include "testdata/support/temp_dir.h"
#include "testdata/support/textos_ventana.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QTranslator>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <utility>

namespace {

// What runs from the event loop (painting among it) may leave the wide vector registers in use;
// the numeric work that goes on once messages were let through must not pay for it, whichever
// way they were let through.
TEST(QtServices, LettingMessagesThroughLeavesTheWideVectorsClear)
{
    if (!testsupport::VeEstadoVectorial())
        GTEST_SKIP() << "the processor does not report which register states are in use";
    platform::InstallQtServices("Prueba");
    const std::pair<const char*, std::function<void()>> vias[] = {
        {"processMessages", [] { platform::processMessages(); }},
        {"ProcessMessages", [] { platform::timerService().ProcessMessages(); }},
    };
    for (const auto& [via, deja] : vias) {
        bool corrio = false;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [&corrio] {
                testsupport::EnsuciaMitadesAltas();
                corrio = testsupport::MitadesAltasEnUso();
            },
            Qt::QueuedConnection);
        deja();
        ASSERT_TRUE(corrio) << via;
        EXPECT_FALSE(testsupport::MitadesAltasEnUso()) << via;
    }
    platform::UninstallQtServices();
}

TEST(QtText, Cp1252RoundTripsThroughQt)
{
    std::string all;
    for (int c = 1; c < 256; ++c)
        all.push_back(static_cast<char>(c));
    EXPECT_EQ(platform::fromQString(platform::toQString(all)), all);
    EXPECT_EQ(platform::toQString("C\xC1LCULO \x80"), QString::fromUtf8("CÁLCULO €"));
    EXPECT_EQ(platform::fromQString(QString::fromUtf8("Año ñ")), "A\xF1o \xF1");
    // Each character in a text of Latin-1 ones and in a text with a character only the code page
    // has, against the code page's table.
    for (int c = 1; c < 256; ++c) {
        for (const std::string& resto : {std::string("\xE9z"), std::string("\x80z")}) {
            const std::string texto = std::string("a") + static_cast<char>(c) + resto;
            QString esperado;
            for (char b : texto)
                esperado.append(QChar(platform::ansiToUnicode(static_cast<uint8_t>(b))));
            EXPECT_EQ(platform::toQString(texto), esperado) << c;
        }
    }
}

// The user reads a file name as the system writes it, and what the user types names the same
// file for the core.
TEST(QtText, PathsAreShownWithTheSystemsSeparator)
{
    const std::string core = "\\home\\ana\\A\xF1o\\PORTICO_H1.AVI";
    EXPECT_EQ(platform::toQPath(core), QString::fromUtf8("/home/ana/Año/PORTICO_H1.AVI"));
    EXPECT_EQ(platform::systemPath(platform::fromQString(platform::toQPath(core))), platform::systemPath(core));
    EXPECT_EQ(platform::toQPath("LOSA.WK1"), QStringLiteral("LOSA.WK1"));
}

TEST(QtFileFilters, DialogFiltersMatchBothLetterCases)
{
    QStringList filters = platform::qtFileFilters("Proyectos KTX (*.KTX)|*.KTX|Kantra_I (*.TXT)|*.TXT");
    ASSERT_EQ(filters.size(), 2);
    // A description that shows its pattern shows it once, with the other letter case beside it.
    EXPECT_EQ(filters[0], "Proyectos KTX (*.KTX *.ktx)");
    EXPECT_EQ(filters[1], "Kantra_I (*.TXT *.txt)");
    EXPECT_EQ(platform::qtFileFilters("Animacions (AVI)|*.AVI")[0], "Animacions (AVI) (*.AVI *.avi)");
    EXPECT_EQ(platform::qtFileFilters("Todos|*.*")[0], "Todos (*.*)");
    EXPECT_EQ(platform::qtFileFilters("Textos|*.txt;*.Prn")[0], "Textos (*.txt *.TXT *.Prn *.prn *.PRN)");
}

// The core names folders with "\\" and any letter case; the dialog must open in the folder the
// system knows and propose the bare name there, whichever way the request gives them.
TEST(QtFileDialogs, OpenInTheRequestedFolderNamedAsTheSystemNamesIt)
{
    testsupport::TempDir dir;
    const std::filesystem::path obras = dir.path() / "Proyectos" / "A\xC3\xB1o"; // "Año" in UTF-8
    std::filesystem::create_directories(obras);
    const std::string base = platform::programPath(dir.path()); // "\\tmp\\ktx-test-..."
    struct Case {
        std::string initialDir;
        std::string fileName;
        std::filesystem::path folder;
        QString proposed;
    };
    const Case cases[] = {
        {base + "\\Proyectos\\", "", dir.path() / "Proyectos", QString()},
        {base + "\\PROYECTOS\\a\xF1o\\", "", obras, QString()},
        {base + "/Proyectos/A\xF1o/", "", obras, QString()},
        {base + "\\Proyectos\\", base + "\\Proyectos\\A\xF1o\\PORTICO.TXT", obras, QStringLiteral("PORTICO.TXT")},
        {base + "\\Proyectos\\A\xF1o\\", "LOSA.WK1", obras, QStringLiteral("LOSA.WK1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.initialDir + " | " + c.fileName);
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        platform::FileDialogRequest request;
        request.initialDir = c.initialDir;
        request.fileName = c.fileName;
        platform::SetUpFileDialog(dialog, request);
        EXPECT_EQ(std::filesystem::path(dialog.directory().absolutePath().toStdString()), c.folder);
        if (!c.proposed.isEmpty()) {
            ASSERT_EQ(dialog.selectedFiles().size(), 1);
            EXPECT_EQ(std::filesystem::path(dialog.selectedFiles().first().toStdString()),
                      c.folder / c.proposed.toStdString());
        }
    }
}

TEST(QtFileDialogs, TheChosenFileReachesTheCoreInItsOwnNaming)
{
    EXPECT_EQ(platform::ChosenFile(QString::fromUtf8("/home/ana/Años/PORTICO.TXT")),
              "\\home\\ana\\A\xF1os\\PORTICO.TXT");
    // And back to the system it names the same file.
    EXPECT_EQ(platform::toNativePath(platform::ChosenFile(QString::fromUtf8("/home/ana/Años/PORTICO.TXT"))),
              "/home/ana/A\xC3\xB1os/PORTICO.TXT");
}

class RecordingBox : public platform::MessageBoxService {
public:
    int show(const std::string& text, const std::string& caption, uint16_t flags) override
    {
        shown.push_back(text);
        lastCaption = caption;
        lastFlags = flags;
        return platform::IdOk;
    }
    std::vector<std::string> shown;
    std::string lastCaption;
    uint16_t lastFlags = 0;
};

TEST(Guarded, NoExceptionLeavesAHandler)
{
    RecordingBox box;
    platform::setMessageBoxService(&box);
    EXPECT_FALSE(platform::Guarded([] { throw std::runtime_error("Disco lleno"); }));
    EXPECT_FALSE(platform::Guarded([] { throw 42; }));
    bool ran = false;
    EXPECT_TRUE(platform::Guarded([&] { ran = true; }));
    platform::setMessageBoxService(nullptr);
    EXPECT_TRUE(ran);
    ASSERT_EQ(box.shown.size(), 2u);
    EXPECT_EQ(box.shown[0], "Disco lleno");
    EXPECT_EQ(box.shown[1], "Error inesperado");
    EXPECT_EQ(box.lastFlags, platform::MbOk | platform::MbIconStop);
}

// A halt inside a handler (a report's dialog, the main window's) has been shown by the halt
// handler already: the guard says nothing more.
TEST(Guarded, AHaltedProgramIsNotToldOfAgain)
{
    RecordingBox box;
    platform::setMessageBoxService(&box);
    const bool terminado = platform::Guarded([] { throw platform::ProgramHalted{3}; });
    platform::setMessageBoxService(nullptr);
    EXPECT_FALSE(terminado);
    EXPECT_TRUE(box.shown.empty());
}

} // namespace

namespace {

// Save dialogs answered with a chosen name (nothing: cancelled), the requests kept.
class AnsweringDialogs : public platform::FileDialogService {
public:
    std::optional<std::string> open(const platform::FileDialogRequest&) override { return std::nullopt; }
    std::optional<std::string> save(const platform::FileDialogRequest& request) override
    {
        requests.push_back(request);
        return answer;
    }
    std::optional<std::string> answer;
    std::vector<platform::FileDialogRequest> requests;
};

std::string FileStart(const std::filesystem::path& path, std::size_t count)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes(count, '\0');
    in.read(bytes.data(), std::streamsize(count));
    bytes.resize(std::size_t(in.gcount()));
    return bytes;
}

// Without an installed printer the user names the PDF (the project's name proposed) and is told
// where the document went; nothing is written where nobody asked, nor when the user cancels.
TEST(QtPrintDestination, WithoutPrintersTheUserNamesThePdfAndIsToldWhereItWent)
{
    testsupport::TempDir dir;
    const std::filesystem::path folder = dir.path() / "Obras A\xC3\xB1o"; // "Año" in UTF-8
    std::filesystem::create_directory(folder);
    const std::string proposed = platform::programPath(folder / "PORTICO.PDF");
    AnsweringDialogs dialogs;
    RecordingBox box;
    platform::setFileDialogService(&dialogs);
    platform::setMessageBoxService(&box);
    platform::QtPrintDestination destination([] { return QStringList(); });
    platform::TQtPrinter printer(platform::programPath(dir.path() / "KTX.PDF"), true);

    EXPECT_FALSE(destination.Choose(printer, proposed));
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].fileName, proposed);
    EXPECT_EQ(dialogs.requests[0].filter, "Archivos PDF|*.PDF");
    EXPECT_EQ(dialogs.requests[0].defaultExt, "PDF");
    EXPECT_TRUE(dialogs.requests[0].confirmOverwrite);

    dialogs.answer = platform::programPath(folder / "informe.pdf");
    ASSERT_TRUE(destination.Choose(printer, proposed));
    printer.BeginDoc();
    printer.Canvas().TextOut(100, 100, "Hoja 1");
    printer.EndDoc();
    destination.Printed(printer);
    platform::setFileDialogService(nullptr);
    platform::setMessageBoxService(nullptr);

    EXPECT_EQ(FileStart(folder / "informe.pdf", 5), "%PDF-");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "KTX.PDF"));
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_NE(box.shown[0].find(platform::fromNativePath((folder / "informe.pdf").string())), std::string::npos)
        << box.shown[0];
    EXPECT_EQ(box.lastFlags, platform::MbOk | platform::MbIconInformation);
}

} // namespace

namespace {

// Qt's own texts in Spanish while a test runs; the application as it was afterwards.
class TextosQtEnCastellano : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(platform::InstallQtSpanishTexts()) << "qtbase's Spanish translation is not installed";
        platform::InstallQtServices("Prueba");
    }
    void TearDown() override
    {
        platform::UninstallQtServices();
        for (QTranslator* t : QCoreApplication::instance()->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
    }
};

// The buttons of the message box a question of the core shows, and the English words it shows; the
// button `pulsa` is clicked.
struct BotonesMostrados {
    QStringList textos;
    std::vector<std::string> ingles;
    int respuesta = -1;
};
BotonesMostrados MuestraCaja(uint16_t flags, QDialogButtonBox::StandardButton pulsa)
{
    BotonesMostrados vistos;
    QTimer::singleShot(0, [&] {
        auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(caja, nullptr);
        for (QAbstractButton* b : caja->buttons())
            vistos.textos << b->text();
        vistos.ingles = testsupport::PalabrasInglesas(*caja);
        caja->button(static_cast<QMessageBox::StandardButton>(pulsa))->click();
    });
    vistos.respuesta = platform::messageBoxService().show("Si Modifica el texto, perder\xE1 la informaci\xF3n", "",
                                                          flags | platform::MbIconWarning);
    vistos.textos.sort();
    return vistos;
}

// The message boxes of the core answer with Spanish buttons, and still tell the core which one the
// user pressed.
TEST_F(TextosQtEnCastellano, MessageBoxButtonsAreSpanish)
{
    const BotonesMostrados aceptar = MuestraCaja(platform::MbOkCancel, QDialogButtonBox::Cancel);
    EXPECT_EQ(aceptar.textos, (QStringList{"Aceptar", "Cancelar"}));
    EXPECT_EQ(aceptar.ingles, std::vector<std::string>{});
    EXPECT_EQ(aceptar.respuesta, platform::IdCancel);
    const BotonesMostrados si = MuestraCaja(platform::MbYesNo, QDialogButtonBox::Yes);
    EXPECT_EQ(si.textos, (QStringList{"&No", QString::fromUtf8("&Sí")}));
    EXPECT_EQ(si.respuesta, platform::IdYes);
    EXPECT_EQ(MuestraCaja(platform::MbOk, QDialogButtonBox::Ok).textos, QStringList{"Aceptar"});
}

// A question that asks for its second button as the default: No is the button Enter presses, and
// pressing it answers No. Otherwise Yes is.
TEST_F(TextosQtEnCastellano, TheSecondButtonIsTheDefaultWhenAskedFor)
{
    for (const bool segundo : {true, false}) {
        QMessageBox::StandardButton porDefecto = QMessageBox::NoButton;
        QTimer::singleShot(0, [&] {
            auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!caja)
                return;
            for (QAbstractButton* b : caja->buttons())
                if (auto* boton = qobject_cast<QPushButton*>(b); boton && boton->isDefault())
                    porDefecto = caja->standardButton(boton);
            caja->button(porDefecto == QMessageBox::NoButton ? QMessageBox::Yes : porDefecto)->click();
        });
        const int respuesta = platform::messageBoxService().show("\xBFSale del programa sin grabar el texto?", "",
            platform::MbYesNo | platform::MbIconWarning | (segundo ? platform::MbDefButton2 : 0));
        EXPECT_EQ(porDefecto, segundo ? QMessageBox::No : QMessageBox::Yes);
        EXPECT_EQ(respuesta, segundo ? platform::IdNo : platform::IdYes);
    }
}

// The open dialog of a project speaks Spanish, offers the projects by their program's name and
// lists each file with the kind we describe: a project text is no picture of another program.
TEST_F(TextosQtEnCastellano, FileDialogsSpeakSpanishAndDescribeOurFiles)
{
    testsupport::TempDir dir;
    for (const char* nombre : {"PORTICO.KTX", "PORTICO.KRW", "PORTICO.WK1", "NOTAS.XYZ"})
        std::ofstream(dir.path() / nombre) << "x";
    platform::DescribeFileKind("KTX", "Proyecto KTX");
    QFileDialog dialogo;
    dialogo.setAcceptMode(QFileDialog::AcceptOpen);
    platform::FileDialogRequest pedido;
    pedido.title = "KTX";
    pedido.filter = "Proyectos KTX (*.KTX)|*.KTX|Kantra_I (*.TXT)|*.TXT";
    pedido.initialDir = platform::programPath(dir.path()) + "\\";
    platform::SetUpFileDialog(dialogo, pedido);
    EXPECT_TRUE(dialogo.testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(dialogo.nameFilters(), (QStringList{"Proyectos KTX (*.KTX *.ktx)", "Kantra_I (*.TXT *.txt)"}));

    // Every file listed, each with its kind.
    dialogo.setNameFilter("Todos (*)");
    dialogo.setViewMode(QFileDialog::Detail);
    auto* modelo = dialogo.findChild<QFileSystemModel*>();
    ASSERT_NE(modelo, nullptr);
    QSignalSpy cargado(modelo, &QFileSystemModel::directoryLoaded);
    dialogo.show();
    ASSERT_TRUE(cargado.count() > 0 || cargado.wait(10000));
    auto tipo = [&](const char* nombre) {
        const QModelIndex i = modelo->index(QString::fromStdString((dir.path() / nombre).string()));
        return modelo->data(i.siblingAtColumn(2)).toString().toStdString();
    };
    EXPECT_EQ(tipo("PORTICO.KTX"), "Proyecto KTX");
    EXPECT_EQ(tipo("PORTICO.WK1"), "Planilla de c\xC3\xA1lculo WK1");
    EXPECT_EQ(tipo("NOTAS.XYZ"), "Archivo XYZ");
    EXPECT_EQ(platform::FileKindOf("informe.pdf").toStdString(), "Documento PDF");

    EXPECT_EQ(testsupport::PalabrasInglesas(dialogo), std::vector<std::string>{});
    const std::vector<QString> textos = testsupport::TextosDeVentana(dialogo);
    for (const char* esperado : {"Ver en:", "Tipo", "Cancelar", "Abrir"})
        EXPECT_NE(std::find(textos.begin(), textos.end(), QString::fromUtf8(esperado)), textos.end()) << esperado;
    dialogo.reject();
}

} // namespace
