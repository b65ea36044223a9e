// The project fixture comes before any Qt header: Qt's keyword macros would change its members.
#include "output/tests/gra_support.h"

#include "desktop/aplicacion.h"
#include "frame/ui/ktx_anima_dialogo.h"
#include "output/anima_avi.h"
#include "output/dibitmap.h"
#include "output/reproductor_avi.h"
#include "output/ver_animaciones.h"
#include "platform/core/avi_file.h"
#include "platform/core/ui_services.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/qt_timer_service.h"
#include "testdata/support/temp_dir.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

namespace {

// The test program's application is the programs' own, as the main window's tests in this program
// need it.
class QtAnimaEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // QApplication keeps a reference to argc and uses argv for as long as it lives, so these
        // must outlast this function.
        static int argc = 1;
        static char name[] = "output_tests";
        static char* argv[] = {name, nullptr};
        // When an application already exists app_ stays empty, and the reset in TearDown() then
        // leaves that application alone.
        if (!QApplication::instance())
            app_ = std::make_unique<shared::TAplicacion>(argc, argv);
        platform::InstallQtTimerService();
    }
    void TearDown() override
    {
        // The timer service goes before the application, in the reverse order of SetUp().
        platform::UninstallQtTimerService();
        app_.reset();
    }

private:
    std::unique_ptr<QApplication> app_;
};

// The initializer registers the environment while static objects are set up, before the tests run.
// GoogleTest takes ownership of the object, so nothing here deletes it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new QtAnimaEnvironment);

// Answers the file dialogs with a fixed choice (nothing: cancelled) and keeps the requests.
class Dialogos : public platform::FileDialogService {
public:
    std::optional<std::string> respuesta;
    std::vector<platform::FileDialogRequest> pedidos;
    std::optional<std::string> open(const platform::FileDialogRequest& r) override
    {
        pedidos.push_back(r);
        return respuesta;
    }
    std::optional<std::string> save(const platform::FileDialogRequest& r) override
    {
        pedidos.push_back(r);
        return respuesta;
    }
};

// Runs the event loop until the condition holds, for at most five seconds.
bool Espera(const std::function<bool()>& condicion)
{
    QElapsedTimer reloj;
    reloj.start();
    // processEvents() returns as soon as nothing is pending, so the condition is polled far more
    // often than a frame changes. That lets a test wait for one particular frame, which lasts 100
    // ms at 10 frames per second.
    while (!condicion() && reloj.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    // No event runs between the loop's last test and this one, so a condition that held for a
    // moment is still reported as true.
    return condicion();
}

class DialogoAnimacion : public gratest::Portico {
protected:
    // Built on the model and the loads of the base fixture, so it has to be destroyed before the
    // base TearDown().
    std::unique_ptr<ktx::TFAnima> dialogo;
    Dialogos dialogos;

    void SetUp() override
    {
        gratest::Portico::SetUp();
        platform::setFileDialogService(&dialogos);
        ktx::InicioAnimacion inicio;
        // The hypothesis number also appears in the proposed file name, here PORTICO_H2.AVI.
        inicio.Hipotesis = 2;
        inicio.Amplitud = 100;
        inicio.Zoom = 1;
        inicio.CargasNodo = inicio.CargasBarra = true;
        dialogo = std::make_unique<ktx::TFAnima>(modelo(), *cargas, inicio);
        dialogo->show();
        QApplication::processEvents();
    }

    void TearDown() override
    {
        // A pump set by a test captures that test's local variables by reference, and they are
        // gone by now; it is dropped before the dialog's destruction could call it.
        platform::setMessagePump(nullptr);
        dialogo.reset();
        platform::setFileDialogService(nullptr);
        gratest::Portico::TearDown();
    }

    // The name in the edit box, which may differ from ArchivoAvi() until a file has been
    // generated.
    std::string Archivo() const { return platform::fromQString(dialogo->EArch->text()); }
};

TEST_F(DialogoAnimacion, OpensOnTheUndeformedStructureWithTheHypothesisFile)
{
    EXPECT_EQ(ktx::FAnima, dialogo.get());
    EXPECT_EQ(dialogo->windowTitle(), QString::fromUtf8("Animaci\u00f3n"));
    EXPECT_EQ(Archivo(), shared::DirProyecto + "PORTICO_H2.AVI");
    EXPECT_EQ(dialogo->SeNroC->value(), 20);
    EXPECT_EQ(dialogo->SeNroC->minimum(), 5);
    EXPECT_EQ(dialogo->SeNroC->maximum(), 40);
    EXPECT_EQ(dialogo->SeF->value(), 5);
    EXPECT_EQ(dialogo->SeF->maximum(), 15);
    EXPECT_EQ(dialogo->NIg->currentIndex(), 0);
    EXPECT_FALSE(dialogo->VideoVisible());
    ASSERT_FALSE(dialogo->Imagen().isNull());
    // The picture is made to the size of its widget, and the generated frames take their size from
    // the picture.
    EXPECT_EQ(dialogo->Imagen().size(), dialogo->IgOr->size());
    // The right column of the undeformed structure (no load on it) in the deformed-shape colour.
    const int y = dialogo->Anima.PixelY(2), x = dialogo->Anima.PixelX(6);
    // The point (6, 2) lies halfway up the right column, which runs from (6, 0) to (6, 4).
    EXPECT_EQ(dialogo->Imagen().pixelColor(x, y), QColor(Qt::red));
}

TEST_F(DialogoAnimacion, GeneratesWritesAndPlaysTheFramesInALoop)
{
    dialogo->BtGenera->click();
    ASSERT_EQ(dialogo->Cuadros().size(), 20u);
    // Labels count from 0, so the frame at index 11 is the twelfth and is labelled 11.
    EXPECT_EQ(dialogo->Cuadros()[11].Etiqueta, "11");
    for (const auto& c : dialogo->Cuadros())
        EXPECT_EQ(c.Imagen->GetWidth(), dialogo->Imagen().width());
    EXPECT_EQ(dialogo->ArchivoAvi(), shared::DirProyecto + "PORTICO_H2.AVI");
    platform::AviReader avi;
    ASSERT_TRUE(avi.Open(dialogo->ArchivoAvi()));
    EXPECT_EQ(avi.FrameCount(), 20u);
    // The rate in the file is twice the value of SeF: the initial 5 gives 10 here, and 15 gives 30
    // in the test that ends with four frames.
    EXPECT_EQ(avi.Info().rate, 10u);
    EXPECT_TRUE(dialogo->VideoVisible());
    EXPECT_FALSE(dialogo->BucleDetenido());
    EXPECT_EQ(dialogo->NIg->currentIndex(), 1);
    EXPECT_TRUE(dialogo->MPAvi->Reproduciendo());
    EXPECT_EQ(dialogo->MPAvi->MilisegundosPorCuadro(), 100); // 10 frames per second
    EXPECT_TRUE(dialogo->StB->currentMessage().isEmpty());
    // The loop comes back to the first frame after the last.
    ASSERT_TRUE(Espera([&] { return dialogo->MPAvi->Cuadro() == 19; }));
    // Frame 0 seen after frame 19 can only come from a new pass. One pass takes 20 x 100 ms = 2 s,
    // well within the five seconds of Espera().
    ASSERT_TRUE(Espera([&] { return dialogo->MPAvi->Cuadro() == 0; }));
    EXPECT_TRUE(dialogo->MPAvi->Reproduciendo());
    ASSERT_TRUE(Espera([&] { return dialogo->MPAvi->Cuadro() == 10; }));
    EXPECT_TRUE(dialogo->grab().toImage().save(QString(KTX_BINARY_DIR) + "/ktx_anima_portico.png"));
    // The middle frame is the full deformation: the picture the player shows is that frame.
    const QImage mostrado = dialogo->MPAvi->Imagen(10);
    // The same frame is read straight from the file and turned into a bitmap, so that the player's
    // picture is measured against what was written.
    const auto leido = shared::BitmapDeDIB(avi.Format(), avi.Frame(10));
    ASSERT_TRUE(leido);
    EXPECT_EQ(mostrado.size(), QSize(leido->GetWidth(), leido->GetHeight()));
    // Stop: the loop ends at the end of the run.
    dialogo->MPAvi->BtDetener->click();
    EXPECT_TRUE(dialogo->BucleDetenido());
    EXPECT_FALSE(dialogo->MPAvi->Reproduciendo());
    dialogo->MPAvi->BtReproducir->click();
    // Playing again clears the mark set by the stop button, so the loop is in force once more.
    EXPECT_FALSE(dialogo->BucleDetenido());
    // "&FIN" returns to the picture and closes.
    dialogo->Button1->click();
    EXPECT_FALSE(dialogo->VideoVisible());
    EXPECT_FALSE(dialogo->isVisible());
    // Closing also releases the generated frames.
    EXPECT_TRUE(dialogo->Cuadros().empty());
}

TEST_F(DialogoAnimacion, FiveFramesRequestedGiveFour)
{
    // The lowest number the box accepts. The number of frames made need not equal the number asked
    // for: 20 gives 20, but 5 gives 4.
    dialogo->SeNroC->setValue(5);
    dialogo->SeF->setValue(15);
    dialogo->BtGenera->click();
    ASSERT_EQ(dialogo->Cuadros().size(), 4u);
    platform::AviReader avi;
    ASSERT_TRUE(avi.Open(dialogo->ArchivoAvi()));
    EXPECT_EQ(avi.FrameCount(), 4u);
    EXPECT_EQ(avi.Info().rate, 30u);
}

TEST_F(DialogoAnimacion, GenerationDoesNotReenterNorLoseItsFramesToAResize)
{
    int llamadas = 0;
    // The pump is called from inside the generation, so this code runs while BtGenera's click has
    // not yet returned.
    platform::setMessagePump([&] {
        // Counted before the test below: should the pump be entered again from inside this block,
        // it would see 4 or more and not repeat the block.
        ++llamadas;
        if (llamadas == 3) {
            // While frames are made: a second "Generar", a resize and a click on "&FIN".
            dialogo->BtGeneraClick();
            // The resize comes with two thirds or more of the frames' work still open to it, and
            // processing events lets the layout react before the generation goes on.
            dialogo->resize(dialogo->width() + 60, dialogo->height() + 40);
            QApplication::processEvents();
        }
    });
    // Read before the generation starts: the frames must keep this size even though the window
    // grows by 60 x 40 pixels on the way.
    const QSize tamano = dialogo->Imagen().size();
    dialogo->BtGenera->click();
    platform::setMessagePump(nullptr);
    ASSERT_EQ(dialogo->Cuadros().size(), 20u);
    for (const auto& c : dialogo->Cuadros()) {
        EXPECT_EQ(c.Imagen->GetWidth(), tamano.width());
        EXPECT_EQ(c.Imagen->GetHeight(), tamano.height());
    }
    platform::AviReader avi;
    ASSERT_TRUE(avi.Open(dialogo->ArchivoAvi()));
    // Still 20, so the second request made from the pump neither added frames nor started the
    // series again.
    EXPECT_EQ(avi.FrameCount(), 20u);
    EXPECT_TRUE(dialogo->BtGenera->isEnabled());
    // The busy mark is lifted and the button enabled again at the end; otherwise no further
    // animation could be generated.
    EXPECT_FALSE(dialogo->Generando());
}

TEST_F(DialogoAnimacion, ClosingWhileGeneratingStopsAndClosesAfterTheStep)
{
    int llamadas = 0;
    platform::setMessagePump([&] {
        // On the second call the generation is under way, so the click can only ask for the end;
        // the running step has to finish first.
        if (++llamadas == 2)
            dialogo->Button1->click();
    });
    // Returns once the generation has given up, so the results can be checked without waiting for
    // events.
    dialogo->BtGenera->click();
    platform::setMessagePump(nullptr);
    EXPECT_FALSE(dialogo->isVisible());
    EXPECT_TRUE(dialogo->Cuadros().empty());
    // An abandoned generation leaves no file, not even one with the frames made so far.
    EXPECT_FALSE(std::filesystem::exists(shared::DirProyecto + "PORTICO_H2.AVI"));
}

TEST_F(DialogoAnimacion, AFileThatCannotBeWrittenIsReportedAndNothingIsPlayed)
{
    // A first good run leaves a file open in the player, so the failure that follows has something
    // to undo.
    dialogo->BtGenera->click();
    ASSERT_TRUE(dialogo->VideoVisible());
    // Emptied so that the count below covers the failed run alone.
    mensajes.textos.clear();
    // The folder no_existe is not there, so the file cannot be created.
    const std::string malo = shared::DirProyecto + "no_existe/PORTICO_H2.AVI";
    dialogo->EArch->setText(platform::toQString(malo));
    dialogo->BtGenera->click();
    ASSERT_EQ(mensajes.textos.size(), 1u);
    // The message is a single-byte string, in which \xF3 is the accented o; the path is appended
    // as it was typed.
    EXPECT_EQ(mensajes.textos[0], "No se pudo grabar el archivo de animaci\xF3n " + malo);
    EXPECT_FALSE(dialogo->VideoVisible());
    // The file of the first run must be closed too, or the player would go on showing an animation
    // that is not the one asked for.
    EXPECT_FALSE(dialogo->MPAvi->Abierto());
    EXPECT_FALSE(dialogo->MPAvi->Reproduciendo());
    EXPECT_EQ(dialogo->NIg->currentIndex(), 0);
}

TEST_F(DialogoAnimacion, TheChooserGivesTheNameTheAviExtension)
{
    const std::string carpeta = shared::DirProyecto;
    dialogos.respuesta = carpeta + "anim.bak";
    dialogo->BtArch->click();
    ASSERT_EQ(dialogos.pedidos.size(), 1u);
    EXPECT_EQ(dialogos.pedidos[0].filter, "Animacions (AVI)|*.AVI");
    EXPECT_EQ(dialogos.pedidos[0].defaultExt, "AVI");
    EXPECT_EQ(dialogos.pedidos[0].initialDir, carpeta);
    // The proposed name is split from the edit box: the folder goes to initialDir and only the
    // name comes here.
    EXPECT_EQ(dialogos.pedidos[0].fileName, "PORTICO_H2.AVI");
    // An extension other than AVI is replaced: anim.bak becomes anim.AVI.
    EXPECT_EQ(Archivo(), carpeta + "anim.AVI");
    dialogos.respuesta = carpeta + "anim";
    dialogo->BtArch->click();
    // A name without an extension is taken as it is; nothing is added here or when the file is
    // written below.
    EXPECT_EQ(Archivo(), carpeta + "anim");
    dialogos.respuesta.reset();
    dialogo->BtArch->click();
    // Cancelled, so the name chosen before stays.
    EXPECT_EQ(Archivo(), carpeta + "anim");
    dialogo->SeNroC->setValue(6);
    dialogo->BtGenera->click();
    EXPECT_EQ(dialogo->ArchivoAvi(), carpeta + "anim");
    EXPECT_TRUE(std::filesystem::exists(carpeta + "anim"));
}

// Four files of 247 x 160 pixels in the viewer, each frame filled with a colour of its own.
class VisorAnimaciones : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    Dialogos dialogos;
    std::unique_ptr<shared::TFVAni> visor;
    std::vector<std::string> archivos;

    void SetUp() override
    {
        platform::setFileDialogService(&dialogos);
        platform::setMessageBoxService(&mensajes);
        // Writes P_H1.AVI to P_H4.AVI. File f is filled with colour 9 + f of the palette, entries
        // 9 to 12, which the test of the four players reads back from the screen as red, green,
        // yellow and blue.
        for (int f = 0; f < 4; ++f) {
            std::vector<shared::Cuadro> cuadros;
            for (int k = 0; k < 4; ++k) {
                shared::Cuadro c{std::to_string(k), std::make_unique<platform::TBitmap>()};
                c.Imagen->SetPixelFormat(platform::TPixelFormat::pf24bit);
                // A row of 247 pixels takes 247 x 3 = 741 bytes and is padded to 744 in a DIB, so
                // a reader that forgot the padding would skew the picture.
                c.Imagen->SetSize(247, 160);
                for (int y = 0; y < 160; ++y)
                    for (int x = 0; x < 247; ++x)
                        c.Imagen->SetPixel(x, y, shared::Colores16()[std::size_t(9 + f)]);
                // A frame owns its bitmap through a unique_ptr, so it can be moved but not copied.
                cuadros.push_back(std::move(c));
            }
            archivos.push_back(dir.file("P_H" + std::to_string(f + 1) + ".AVI"));
            ASSERT_TRUE(shared::GrabaAvi(cuadros, archivos.back(), 15));
        }
        visor = std::make_unique<shared::TFVAni>();
        visor->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The viewer closes while both services are still registered. They are then withdrawn
        // before the members they point to are destroyed.
        visor.reset();
        platform::setMessageBoxService(nullptr);
        platform::setFileDialogService(nullptr);
    }

    datatest::MensajesAnotados mensajes;
};

TEST_F(VisorAnimaciones, PlaysFourFilesTwoByTwo)
{
    EXPECT_EQ(shared::FVAni, visor.get());
    EXPECT_EQ(visor->windowTitle(), "Animaciones");
    EXPECT_EQ(visor->BtAgregar->text(), QString::fromUtf8("&Abrir Animaci\u00f3n"));
    // The four players exist from the start and stay hidden until a file is opened in them.
    for (auto* mp : visor->MP)
        EXPECT_FALSE(mp->isVisible());
    visor->AbreAnimacion(archivos[0]);
    EXPECT_EQ(visor->BtAgregar->text(), QString::fromUtf8("&Agregar Animaci\u00f3n"));
    // The window fits the video exactly, plus 41 pixels of height for the controls.
    EXPECT_EQ(visor->size(), QSize(247, 160 + 41));
    visor->AbreAnimacion(archivos[1]);
    EXPECT_EQ(visor->size(), QSize(494, 160 + 41));
    visor->AbreAnimacion(archivos[2]);
    // The third file starts a second row: the width stays at 2 x 247 = 494 and the height becomes
    // 160 + 160 + 41 = 361.
    EXPECT_EQ(visor->size(), QSize(494, 160 + 160 + 41));
    EXPECT_TRUE(visor->BtAgregar->isVisible());
    visor->AbreAnimacion(archivos[3]);
    // With the four places taken no further file can be added, so the button goes.
    EXPECT_FALSE(visor->BtAgregar->isVisible());
    EXPECT_EQ(visor->Abiertos(), 4);
    // Filled by rows: player k stands in column k % 2 and row k / 2, so player 2 starts at (0,
    // 160).
    const QRect esperados[] = {{0, 0, 247, 160}, {247, 0, 247, 160}, {0, 160, 247, 160}, {247, 160, 247, 160}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(visor->MP[k]->geometry(), esperados[k]) << k;
        EXPECT_TRUE(visor->MP[k]->isVisible());
        EXPECT_TRUE(visor->MP[k]->Reproduciendo());
    }
    // Each player loops on its own.
    ASSERT_TRUE(Espera([&] { return visor->MP[3]->Cuadro() == 3; }));
    ASSERT_TRUE(Espera([&] { return visor->MP[3]->Cuadro() == 0; }));
    EXPECT_TRUE(visor->MP[3]->Reproduciendo());
    QApplication::processEvents();
    const QImage pantalla = visor->grab().toImage();
    EXPECT_TRUE(pantalla.save(QString(KTX_BINARY_DIR) + "/ver_animaciones.png"));
    // Red, green, yellow, blue from the top left, as the files were written.
    EXPECT_EQ(pantalla.pixelColor(100, 80), QColor(Qt::red));
    // The same inner point (100, 80) is probed in the players: 347 is 247 + 100 and 240 is 160 +
    // 80.
    EXPECT_EQ(pantalla.pixelColor(347, 80), QColor(Qt::green));
    EXPECT_EQ(pantalla.pixelColor(100, 240), QColor(Qt::yellow));
    EXPECT_EQ(pantalla.pixelColor(347, 240), QColor(Qt::blue));
    visor->Button2->click();
    EXPECT_TRUE(visor->Detenido());
    EXPECT_FALSE(visor->isVisible());
    // Closing has to stop the players as well as hide the window.
    for (auto* mp : visor->MP)
        EXPECT_FALSE(mp->Reproduciendo());
}

TEST_F(VisorAnimaciones, AnInvalidFileIsReportedAndItsSlotReused)
{
    visor->AbreAnimacion(archivos[0]);
    const std::string invalido = dir.file("ROTO.AVI");
    {
        // The file begins like an AVI but holds no valid structure, so it has to be refused on its
        // contents rather than on its name.
        std::FILE* f = std::fopen(invalido.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("RIFF....AVI nada", f);
        std::fclose(f);
    }
    visor->AbreAnimacion(invalido);
    EXPECT_EQ(visor->Abiertos(), 1);
    ASSERT_EQ(mensajes.textos.size(), 1u);
    // One text serves both for a file that is already open and for one that cannot be read.
    EXPECT_EQ(mensajes.textos[0], "El archivo ya est\xE1 abierto, o es inv\xE1lido");
    EXPECT_FALSE(visor->MP[1]->isVisible());
    // A file that does not exist takes no place either.
    visor->AbreAnimacion(dir.file("FALTA.AVI"));
    EXPECT_EQ(visor->Abiertos(), 1);
    visor->AbreAnimacion(archivos[1]);
    EXPECT_EQ(visor->Abiertos(), 2);
    // The good file lands in place 1, directly right of the first, so the two failures before it
    // left no gap.
    EXPECT_EQ(visor->MP[1]->geometry(), QRect(247, 0, 247, 160));
}

TEST_F(VisorAnimaciones, TheOpenDialogStartsInTheProjectFolderAndCancellingChangesNothing)
{
    // Set after the viewer was built, so the folder has to be read when the button is pressed. The
    // name carries its closing slash.
    shared::DirProyecto = dir.str() + "/";
    // No answer has been set yet, which the dialog service reports as cancelled.
    visor->BtAgregar->click();
    ASSERT_EQ(dialogos.pedidos.size(), 1u);
    EXPECT_EQ(dialogos.pedidos[0].initialDir, shared::DirProyecto);
    EXPECT_EQ(dialogos.pedidos[0].filter, "Animcaciones (AVI)|*.AVI");
    EXPECT_EQ(dialogos.pedidos[0].fileName, "");
    EXPECT_EQ(visor->Abiertos(), 0);
    dialogos.respuesta = archivos[2];
    visor->BtAgregar->click();
    EXPECT_EQ(visor->Abiertos(), 1);
    EXPECT_TRUE(visor->MP[0]->Reproduciendo());
}

} // namespace
