// "Ver &Animaciones" of the main window: the viewer plays the AVI file that the deformed-shape
// animation of the calculated example wrote into the project folder, and is freed when it closes.

#include "frame/ui/tests/programa_fixture.h"

#include "output/anima_dialogo.h"
#include "output/ktx_anima.h"
#include "output/reproductor_avi.h"
#include "output/ver_animaciones.h"

#include <QAction>
#include <QPushButton>
#include <QSpinBox>

#include <filesystem>

namespace {

using prueba::ProgramaPrueba;

TEST_F(ProgramaPrueba, TheAnimationViewerPlaysTheFileTheAnimationWrote)
{
    Muestra();
    ktx::TFMain& m = Principal();
    ASSERT_TRUE(m.AcVan->isEnabled());
    m.CCal->trigger();
    ASSERT_EQ(frame::EstadoProyecto, 10);

    // Hypothesis 1 deformed in four frames, written where the animation writes it.
    ktx::CargasDM1 cargas(programa->Datos());
    frame::InicioAnimacion inicio;
    inicio.Hipotesis = 1;
    inicio.Amplitud = 100;
    QSize cuadro;
    std::string avi;
    {
        frame::TFAnimaDe<ktx::TAnimaKtx> anima(*m.Calculo->Modelo, cargas, inicio);
        anima.show();
        anima.SeNroC->setValue(4);
        anima.BtGeneraClick();
        ASSERT_EQ(anima.Cuadros().size(), 4u);
        cuadro = anima.Imagen().size();
        avi = anima.ArchivoAvi();
        anima.Button1Click();
    }
    ASSERT_EQ(avi, frame::DirProyecto + "PORTICO_H1.AVI");
    ASSERT_TRUE(std::filesystem::exists(proyectos / "PORTICO_H1.AVI"));

    dialogos.respuestas = {avi};
    int abiertos = 0, cuadros = 0;
    bool reproduce = false;
    QSize video;
    prueba::Responde<frame::TFVAni>([&](frame::TFVAni* visor) {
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
    EXPECT_EQ(dialogos.pedidos[0].initialDir, frame::DirProyecto);
    EXPECT_EQ(frame::FVAni, nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(mensajes.mostrados.empty());
}

} // namespace
