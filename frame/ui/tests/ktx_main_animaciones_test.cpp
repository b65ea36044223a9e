// The deformed-shape animation of the calculated example: "&Animación" of the drawing window opens
// the dialog on the hypothesis shown, which writes its frames as an AVI file in the project folder
// and plays it; "Ver &Animaciones" of the main window plays such a file and is freed when it closes.

#include "desktop/tests/programa_fixture.h"

#include "frame/ui/ktx_anima.h"
#include "frame/ui/ktx_anima_dialogo.h"
#include "output/anima_dialogo.h"
#include "output/reproductor_avi.h"
#include "output/ver_animaciones.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <filesystem>
#include <map>

namespace {

using prueba::ProgramaPrueba;

// The MD5 of every decoded frame of a video file, in order, as ffmpeg reads it.
std::vector<std::string> HuellasCuadros(const std::string& archivo)
{
    std::vector<std::string> huellas;
    for (const std::string& l : prueba::Salida("ffmpeg -v error -i '" + archivo + "' -f framemd5 - 2>&1"))
        if (!l.empty() && l[0] != '#')
            huellas.push_back(l.substr(l.rfind(' ') + 1));
    return huellas;
}

// What ffprobe says of the video stream, key by key.
std::map<std::string, std::string> Sonda(const std::string& archivo)
{
    std::map<std::string, std::string> valores;
    for (const std::string& l : prueba::Salida("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                                               "stream=codec_type,width,height,r_frame_rate,nb_read_frames -of "
                                               "default=noprint_wrappers=1 '" + archivo + "'"))
        if (const auto igual = l.find('='); igual != std::string::npos)
            valores[l.substr(0, igual)] = l.substr(igual + 1);
    return valores;
}

TEST_F(ProgramaPrueba, TheDrawingWindowAnimatesTheHypothesisItShows)
{
    Muestra();
    ktx::TFMain& m = Principal();
    m.CCal->trigger();
    ASSERT_EQ(shared::EstadoProyecto, 10);
    m.EGra->trigger();
    QCoreApplication::processEvents();
    ktx::TFGra* grafico = ktx::FGra;
    ASSERT_NE(grafico, nullptr);
    ASSERT_TRUE(grafico->AcAnima->isEnabled());

    // Without the deformed shape there is nothing to animate.
    grafico->AcAnima->trigger();
    EXPECT_EQ(mensajes.Textos(), std::vector<std::string>{"Debe graficar la Deformada para hacer la Animaci\xF3n"});
    EXPECT_EQ(ktx::FAnima, nullptr);

    // Hypothesis 2 deformed, in six frames at speed 5.
    grafico->CBEstado->setCurrentIndex(1);
    grafico->CBEstadoChange();
    grafico->AcDef->trigger();
    int hipotesis = 0, amplitud = -1, cuadros = 0, enReproductor = 0;
    bool reproduce = false;
    std::string nombre, archivo;
    QSize tamano;
    prueba::Responde<ktx::TFAnima>([&](ktx::TFAnima* d) {
        hipotesis = d->Anima.Inicio.Hipotesis;
        amplitud = d->Anima.Inicio.Amplitud;
        nombre = platform::fromQString(d->EArch->text());
        d->SeNroC->setValue(6);
        d->BtGenera->click();
        cuadros = static_cast<int>(d->Cuadros().size());
        tamano = d->Imagen().size();
        archivo = d->ArchivoAvi();
        reproduce = d->VideoVisible() && d->MPAvi->Reproduciendo();
        enReproductor = d->MPAvi->NumCuadros();
        d->Button1->click();
    });
    grafico->AcAnima->trigger();
    EXPECT_EQ(ktx::FAnima, nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(hipotesis, 2);
    EXPECT_EQ(amplitud, grafico->SEEscE->value());
    // Shown as the system names it, the project's file.
    EXPECT_EQ(nombre.find('\\'), std::string::npos) << nombre;
    EXPECT_EQ(platform::systemPath(nombre), platform::systemPath(shared::DirProyecto + "PORTICO_H2.AVI"));
    EXPECT_EQ(archivo, nombre);
    EXPECT_EQ(cuadros, 6);
    EXPECT_TRUE(reproduce);
    EXPECT_EQ(enReproductor, 6);
    EXPECT_EQ(mensajes.mostrados.size(), 1u);

    // Another reader plays the file: six frames at twice the speed, the size of the picture; the
    // structure swings out and back, each factor on the way out drawn again on the way back.
    const std::string escrito = (proyectos / "PORTICO_H2.AVI").string();
    ASSERT_TRUE(std::filesystem::exists(escrito));
    auto sonda = Sonda(escrito);
    EXPECT_EQ(sonda["codec_type"], "video");
    EXPECT_EQ(sonda["width"], std::to_string(tamano.width()));
    EXPECT_EQ(sonda["height"], std::to_string(tamano.height()));
    EXPECT_EQ(sonda["r_frame_rate"], "10/1");
    EXPECT_EQ(sonda["nb_read_frames"], "6");
    const auto huellas = HuellasCuadros(escrito);
    ASSERT_EQ(huellas.size(), 6u);
    EXPECT_EQ(huellas[1], huellas[5]);
    EXPECT_EQ(huellas[2], huellas[4]);
    EXPECT_NE(huellas[0], huellas[3]);
    EXPECT_NE(huellas[0], huellas[1]);
}

TEST_F(ProgramaPrueba, TheAnimationViewerPlaysTheFileTheAnimationWrote)
{
    Muestra();
    ktx::TFMain& m = Principal();
    ASSERT_TRUE(m.AcVan->isEnabled());
    m.CCal->trigger();
    ASSERT_EQ(shared::EstadoProyecto, 10);

    // Hypothesis 1 deformed in four frames, written where the animation writes it.
    ktx::CargasDM1 cargas(programa->Datos());
    shared::InicioAnimacion inicio;
    inicio.Hipotesis = 1;
    inicio.Amplitud = 100;
    QSize cuadro;
    std::string avi;
    {
        shared::TFAnimaDe<ktx::TAnimaKtx> anima(*m.Calculo->Modelo, cargas, inicio);
        anima.show();
        anima.SeNroC->setValue(4);
        anima.BtGeneraClick();
        ASSERT_EQ(anima.Cuadros().size(), 4u);
        cuadro = anima.Imagen().size();
        avi = anima.ArchivoAvi();
        anima.Button1Click();
    }
    ASSERT_EQ(platform::systemPath(avi), platform::systemPath(shared::DirProyecto + "PORTICO_H1.AVI"));
    ASSERT_TRUE(std::filesystem::exists(proyectos / "PORTICO_H1.AVI"));

    dialogos.respuestas = {avi};
    int abiertos = 0, cuadros = 0;
    bool reproduce = false;
    QSize video;
    prueba::Responde<shared::TFVAni>([&](shared::TFVAni* visor) {
        visor->BtAgregar->click();
        abiertos = visor->Abiertos();
        reproduce = visor->MP[0]->Reproduciendo();
        cuadros = visor->MP[0]->NumCuadros();
        video = visor->MP[0]->TamanoVideo();
        visor->Button2->click();
    });
    m.AcVan->trigger();
    EXPECT_EQ(abiertos, 1);
    EXPECT_TRUE(reproduce);
    EXPECT_EQ(cuadros, 4);
    EXPECT_EQ(video, cuadro);
    ASSERT_EQ(dialogos.pedidos.size(), 1u);
    EXPECT_EQ(dialogos.pedidos[0].initialDir, shared::DirProyecto);
    EXPECT_EQ(shared::FVAni, nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(mensajes.mostrados.empty());
}

} // namespace
