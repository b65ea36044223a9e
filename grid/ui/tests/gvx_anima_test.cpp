// The grid's frames on a recording canvas, and its animation dialog writing an AVI file that
// ffprobe reads back.
#include "grid/ui/tests/gvx_gra_prueba.h"

#include "desktop/aplicacion.h"
#include "grid/ui/gvx_anima.h"
#include "platform/core/ui_services.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/qt_timer_service.h"
#include "testdata/support/files.h"
#include "testdata/support/qt_application.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Referring to the template here instantiates it for this program's application class; widgets
// such as the dialog below need a live QApplication.
const auto* const environment = testsupport::kQtApplication<shared::TAplicacion>;

using gratest::De;
using gvxgratest::Cerca;
using gvxgratest::ImagenX;
using gvxgratest::ImagenY;
using platform::TCanvasOp;
using platform::TPoint;

class AnimaGrilla : public gvxgratest::Losa {
protected:
    // Null until Prepara runs, so a test can first edit the model; Pixel and W both read through
    // it.
    std::unique_ptr<gvx::TAnimaGvx> anima;

    shared::InicioAnimacion Inicio(int hipotesis, bool conCargas) const
    {
        shared::InicioAnimacion inicio = gratest::Inicio3D(hipotesis);
        inicio.CargasNodo = inicio.CargasBarra = conCargas;
        return inicio;
    }

    // Vista, Pixel and W are meaningful only after this call. Changes to the model or its loads go
    // before it, as the load test does.
    void Prepara(int hipotesis, bool conCargas)
    {
        anima = std::make_unique<gvx::TAnimaGvx>(modelo(), *cargas, Inicio(hipotesis, conCargas));
        anima->PreparaVista(300, 200);
    }

    // z is taken as already amplified: callers multiply the deflection by the frame's factor
    // themselves.
    TPoint Pixel(double x, double y, double z) const { return gratest::PixelDeCuadro(*anima, x, y, z); }

    // The node's deflection as calculated, without amplification, for the hypothesis the animation
    // was started with.
    double W(int nodo) { return modelo().ResNodo(anima->Inicio.Hipotesis, nodo).W(); }
};

TEST_F(AnimaGrilla, TheFrameWindowIsTheImageOfEveryNodeAtFullAmplitude)
{
    Prepara(1, false);
    double xMin = 1e9, xMax = -1e9, yMin = 1e9, yMax = -1e9;
    // Plan coordinates in the model's node order, which counts from 1: node 3, labelled 30, is
    // nodos[2] = (4, 3).
    const double nodos[4][2] = {{0, 0}, {4, 0}, {4, 3}, {0, 3}};
    for (int n = 1; n <= 4; ++n) {
        const double z = 100 * W(n);
        xMin = std::min(xMin, ImagenX(nodos[n - 1][0], nodos[n - 1][1], z));
        xMax = std::max(xMax, ImagenX(nodos[n - 1][0], nodos[n - 1][1], z));
        yMin = std::min(yMin, ImagenY(nodos[n - 1][0], nodos[n - 1][1], z));
        yMax = std::max(yMax, ImagenY(nodos[n - 1][0], nodos[n - 1][1], z));
    }
    // Node 2 (4, 0) is free to deflect: it lowers the frame's bottom edge below the plan's image.
    ASSERT_LT(W(2), -1e-5);
    const shared::TVistaGrafico& v = anima->Vista();
    EXPECT_NEAR(v.XMin, xMin, 1e-5);
    EXPECT_NEAR(v.XMax, xMax, 1e-5);
    EXPECT_NEAR(v.YMin, yMin, 1e-5);
    EXPECT_NEAR(v.YMax, yMax, 1e-5);
    // The assertion above makes the amplified drop of node 2 more than 100 x 1e-5 = 0.001, which
    // gives the 1e-4 margin something to measure.
    EXPECT_LT(v.YMin, ImagenY(4, 0, 0) - 1e-4);
    // Without loads the frame starts at the top edge.
    EXPECT_EQ(v.Area.Arriba, 0);
    // 200 is the height Prepara passes to PreparaVista; the margin is taken off the bottom only.
    EXPECT_EQ(v.Area.Abajo, 200 - shared::MargenY);
}

TEST_F(AnimaGrilla, FactorZeroDrawsTheUndeflectedGridAndFullFactorItsStations)
{
    Prepara(1, false);
    for (int a : {0, 100}) {
        // The canvas accumulates calls. Without this the second pass would still hold the first
        // one's eight polylines, and the count and indices below would be wrong.
        lienzo.Calls.clear();
        anima->DibujaCuadro(a, lienzo);
        const auto trazos = De(lienzo, TCanvasOp::Polyline);
        // Five support figures, then the three bars.
        ASSERT_EQ(trazos.size(), 8u);
        // The first figure starts at node 1, which is held, so the same point is expected at both
        // factors.
        EXPECT_TRUE(Cerca(trazos[0].Points[0], Pixel(0, 0, 0)));
        const gvx::TResBarra& r = modelo().ResBarra(1, 2);
        // Bar 2 runs from (4, 0) to (4, 3), so its 11 stations are 0.3 apart: station 4 lies at y
        // = 0.9. Its polyline is index 6, after the five supports (0 to 4) and bar 1 (5).
        std::vector<TPoint> barra2;
        for (int k = 1; k <= 11; ++k)
            barra2.push_back(Pixel(4, 0.3 * (k - 1), a * r.at(gvx::GrupoFlecha, k)));
        EXPECT_TRUE(Cerca(trazos[6].Points, barra2)) << a;
        // Node 30's support follows its settlement and deflection.
        EXPECT_TRUE(Cerca(trazos[4].Points[0], Pixel(4, 3, a * W(3)))) << a;
    }
}

TEST_F(AnimaGrilla, APointOnTheDeflectedBarLiesBetweenTheStationsThatBracketIt)
{
    std::array<shared::Punto3D, 11> s;
    for (int k = 0; k < 11; ++k)
        s[k] = {double(k), 2.0 * k, double(k * k)};
    struct Caso {
        double p, x, z;
    };
    // The position is a percentage of the bar. 35 falls halfway between stations 3 and 4, so z =
    // (9 + 16) / 2 = 12.5, a straight interpolation and not the parabola's 12.25. 120 is held at
    // the last station.
    for (const Caso& c : {Caso{35, 3.5, 12.5}, Caso{0, 0, 0}, Caso{100, 10, 100}, Caso{120, 10, 100}}) {
        const shared::Punto3D q = gvx::TAnimaGvx::PuntoDeformado(s, c.p);
        EXPECT_DOUBLE_EQ(q.X, c.x) << c.p;
        EXPECT_DOUBLE_EQ(q.Y, 2 * c.x) << c.p;
        EXPECT_DOUBLE_EQ(q.Z, c.z) << c.p;
    }
}

TEST_F(AnimaGrilla, LoadsRideOnTheDeflectedGridTheLaterDistributedLoadFirst)
{
    // A second uniform load on bar 1 in load state 1, entered after the others.
    gvx::TKantra& m = modelo();
    // Defined before Prepara builds the animation; the 3 is the load number that AsignaCargas then
    // puts on bar 1.
    m.DefineCarga(3, 1, 0, 100, -1, -1, 2 * std::numbers::pi, true);
    m.AsignaCargas(1, 1, 1, 3);
    ASSERT_EQ(m.Error.code, 0) << m.TextoError();
    Prepara(1, true);
    anima->DibujaCuadro(100, lienzo);
    std::vector<platform::TCanvasCall> rellenos;
    for (const auto& c : De(lienzo, TCanvasOp::Polygon))
        if (c.Brush.Color == shared::ColorRelleno)
            rellenos.push_back(c);
    // Guards the fixed indices 0 and 3 used below.
    ASSERT_EQ(rellenos.size(), 4u);
    // The last entry (1 t/m on bar 1) comes first; bar 1's own 2 t/m comes last, twice as tall.
    const double Sb = anima->Simbolos.EscalaCargaBarra;
    // Deflection of bar 1's first station at amplitude 100: the base on which both load heights
    // are stacked.
    const double z0 = 100 * m.ResBarra(1, 1).at(gvx::GrupoFlecha, 1);
    EXPECT_TRUE(Cerca(rellenos[0].Points[1], Pixel(0, 0, z0 + Sb)));
    EXPECT_TRUE(Cerca(rellenos[3].Points[1], Pixel(0, 0, z0 + 2 * Sb)));
    // Node 30's force hangs over its deflected position.
    const double Sn = anima->Simbolos.EscalaCargaNodo;
    // One matching line is enough: it must start at the deflected node and end Sn above it, the
    // length of a 1 t force.
    bool fuerza = false;
    for (const auto& l : gratest::Lineas(lienzo))
        fuerza = fuerza
            || (l.pen.Color == shared::ColorCargaNodo && Cerca({l.x1, l.y1}, Pixel(4, 3, 100 * W(3)))
                && Cerca({l.x2, l.y2}, Pixel(4, 3, 100 * W(3) + Sn)));
    EXPECT_TRUE(fuerza);
}

class DialogoAnimaGrilla : public gvxgratest::Losa {
protected:
    std::unique_ptr<gvx::TFAnima> dialogo;

    void SetUp() override
    {
        gvxgratest::Losa::SetUp();
        // Installed before the dialog is built, and removed only after it is destroyed.
        platform::InstallQtTimerService();
        shared::InicioAnimacion inicio = gratest::Inicio3D(1);
        inicio.CargasNodo = true;
        dialogo = std::make_unique<gvx::TFAnima>(modelo(), *cargas, inicio);
        dialogo->show();
        QApplication::processEvents();
    }

    void TearDown() override
    {
        // The reverse of SetUp: the dialog holds on to neither the timer service nor the grid's
        // data once those are taken down.
        dialogo.reset();
        platform::UninstallQtTimerService();
        gvxgratest::Losa::TearDown();
    }
};

TEST_F(DialogoAnimaGrilla, WritesTheFramesAsAnAviFileThatAnotherReaderPlays)
{
    EXPECT_EQ(gvx::FAnima, dialogo.get());
    EXPECT_EQ(platform::fromQString(dialogo->EArch->text()), shared::DirProyecto + "LOSA_H1.AVI");
    dialogo->SeNroC->setValue(12);
    dialogo->SeF->setValue(4);
    dialogo->BtGenera->click();
    ASSERT_EQ(dialogo->Cuadros().size(), 12u);
    EXPECT_TRUE(dialogo->VideoVisible());
    const QSize tamano = dialogo->Imagen().size();
    // With -count_frames ffprobe decodes the stream, so nb_read_frames is what a reader really
    // gets and not just a number from the header.
    const std::string probe = testsupport::runCommand(
        "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
        "stream=codec_type,width,height,r_frame_rate,nb_read_frames -of default=noprint_wrappers=1 '"
        + dialogo->ArchivoAvi() + "'");
    EXPECT_NE(probe.find("codec_type=video"), std::string::npos) << probe;
    EXPECT_NE(probe.find("width=" + std::to_string(tamano.width())), std::string::npos) << probe;
    EXPECT_NE(probe.find("height=" + std::to_string(tamano.height())), std::string::npos) << probe;
    // The setting 4 in SeF comes out as 8 frames per second, so the 12 frames last 1.5 s.
    EXPECT_NE(probe.find("r_frame_rate=8/1"), std::string::npos) << probe;
    EXPECT_NE(probe.find("nb_read_frames=12"), std::string::npos) << probe;
    // The turning frame, at the window's amplitude.
    dialogo->DetieneAvi();
    dialogo->DibujaCuadro(100);
    QApplication::processEvents();
    EXPECT_TRUE(dialogo->grab().toImage().save(QString(KTX_BINARY_DIR) + "/gvx_anima_losa.png"));
}

TEST_F(DialogoAnimaGrilla, AResizeOrASecondRequestDuringTheFramesLeavesThemWhole)
{
    // While the frames are made the message loop runs: the user resizes and asks again.
    int pasos = 0;
    platform::setMessagePump([&] {
        if (++pasos == 3) {
            // The handler is called directly because click() does nothing on a disabled button;
            // this way the request arrives whatever the button's state.
            dialogo->BtGeneraClick();
            dialogo->resize(dialogo->width() + 60, dialogo->height() + 40);
        }
        // Delivers the resize while the frames are still being made.
        QApplication::processEvents();
    });
    // Taken before generating: every frame must keep this size although the dialog grows midway.
    const QSize tamano = dialogo->Imagen().size();
    dialogo->BtGenera->click();
    // The pump captures this test's locals by reference, so it must not outlive them.
    platform::setMessagePump(nullptr);
    // The dialog's own initial frame count, since this test sets none; the repeated request
    // neither adds frames nor cuts the run short.
    ASSERT_EQ(dialogo->Cuadros().size(), 20u);
    for (const auto& c : dialogo->Cuadros()) {
        EXPECT_EQ(c.Imagen->GetWidth(), tamano.width());
        EXPECT_EQ(c.Imagen->GetHeight(), tamano.height());
    }
    EXPECT_FALSE(dialogo->Generando());
}

TEST_F(DialogoAnimaGrilla, AFileThatCannotBeWrittenIsToldAndAnOldOneIsNotPlayed)
{
    // An old animation of that name lies in a folder of that name: it cannot be replaced.
    const std::string malo = shared::DirProyecto + "VIEJA.AVI";
    // A directory cannot be opened as a file for writing, yet the path exists, so finding
    // something there must not count as having an animation to play.
    std::filesystem::create_directories(malo);
    // Drops earlier messages so that the count below covers this attempt alone.
    mensajes.textos.clear();
    dialogo->EArch->setText(platform::toQString(malo));
    dialogo->BtGenera->click();
    ASSERT_EQ(mensajes.textos.size(), 1u);
    // \xF3 is the single Latin-1 byte for "ó", the encoding these message strings use.
    EXPECT_EQ(mensajes.textos[0], "No se pudo grabar el archivo de animaci\xF3n " + malo);
    EXPECT_FALSE(dialogo->VideoVisible());
    EXPECT_EQ(dialogo->NIg->currentIndex(), 0);
}

} // namespace
