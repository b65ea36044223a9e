// The space truss's animation frames on a recording canvas, its drawing window offscreen and its
// animation dialog writing an AVI file that ffprobe reads back.
#include "truss/ui/tests/zmx_gra_prueba.h"

#include "output/tests/gra_ventana_prueba.h"

#include "desktop/aplicacion.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/qt_timer_service.h"
#include "testdata/support/files.h"
#include "testdata/support/qt_application.h"
#include "testdata/support/textos_ventana.h"
#include "truss/ui/zmx_anima.h"
#include "truss/ui/zmx_gra.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <cmath>

namespace {

const auto* const environment = testsupport::kQtApplication<shared::TAplicacion>;

using gratest::Lineas;
using platform::TPoint;
using zmgratest::CaidaApice;
using zmgratest::Cerca;

shared::InicioAnimacion Inicio(int hipotesis)
{
    shared::InicioAnimacion inicio = gratest::Inicio3D(hipotesis);
    inicio.CargasNodo = true;
    inicio.ColoresAxil = true;
    return inicio;
}

class CuadrosCercha : public zmgratest::Cercha {
protected:
    std::unique_ptr<zmx::TAnimaZmx> anima;

    void Prepara(const shared::InicioAnimacion& inicio)
    {
        anima = std::make_unique<zmx::TAnimaZmx>(modelo(), *cargas, inicio);
        anima->PreparaVista(300, 200);
        lienzo.Calls.clear();
    }
    TPoint Pixel(double x, double y, double z) const { return gratest::PixelDeCuadro(*anima, x, y, z); }
};

TEST_F(CuadrosCercha, FramesShowTheUndeformedBoxAndTheTrussMovedByTheFactor)
{
    Prepara(Inicio(2));
    const shared::TVistaGrafico& v = anima->Vista();
    EXPECT_NEAR(v.XMax, 2.828427, 1e-6);
    EXPECT_NEAR(v.YMin, -1.104690, 1e-6);
    EXPECT_NEAR(v.YMax, 1.380862, 1e-6);
    EXPECT_EQ(v.Area.Arriba, shared::MargenY); // node loads shown
    // Hypothesis 2 lifts the apex by 6 t: the bars pull by 5 t and it rises half the fall of
    // hypothesis 1. Strong tension is navy in the frames.
    anima->DibujaCuadro(100, lienzo);
    const TPoint apice = Pixel(2, 0, 1.5 + 100 * CaidaApice / 2);
    std::vector<gratest::LineaPx> barras;
    for (const auto& l : Lineas(lienzo))
        if (l.pen.Color == platform::RGB(0, 0, 128))
            barras.push_back(l);
    ASSERT_EQ(barras.size(), 2u);
    EXPECT_TRUE(Cerca({barras[0].x1, barras[0].y1}, Pixel(0, 0, 0)));
    EXPECT_TRUE(Cerca({barras[0].x2, barras[0].y2}, apice));
    EXPECT_TRUE(Cerca({barras[1].x2, barras[1].y2}, apice));
}

TEST_F(CuadrosCercha, ALoadStateOfNegativeFactorIsDrawnReversedAsTheWindowDrawsIt)
{
    modelo().FactorHip[1][1] = -1;
    Prepara(Inicio(1));
    anima->DibujaCuadro(0, lienzo);
    // -12 t times -1 lifts the apex: the shaft hangs below it, 1.25 m long.
    std::vector<gratest::LineaPx> cargas;
    for (const auto& l : Lineas(lienzo))
        if (l.pen.Color == shared::ColorCargaNodo)
            cargas.push_back(l);
    ASSERT_EQ(cargas.size(), 1u);
    EXPECT_TRUE(Cerca({cargas[0].x2, cargas[0].y2}, Pixel(2, 0, 1.5 - 1.25)));
}

class CuadrosConEstabilizador : public CuadrosCercha {
protected:
    void SetUp() override
    {
        conEstabilizador = true;
        CuadrosCercha::SetUp();
    }
};

// Whatever the window shows of them ("Nodos Planos" off, as it starts), the frames draw the bar
// that holds the planar apex and the fixed support at its far end.
TEST_F(CuadrosConEstabilizador, FramesAlwaysShowWhatHoldsThePlanarNode)
{
    shared::InicioAnimacion inicio = Inicio(1);
    inicio.CargasNodo = false;
    inicio.ColoresAxil = false;
    Prepara(inicio);
    anima->DibujaCuadro(50, lienzo);
    const zmx::TKantra& m = modelo();
    ASSERT_EQ(m.NumBarras, m.NumBarrasOriginal + 1);
    EXPECT_EQ(Lineas(lienzo).size(), 4u);
    // The stabiliser's node is fixed: it stays where it is in every frame, and a support's
    // triangles start at it.
    const int nodo = m.ApoyoNodo[m.NumApoyos];
    ASSERT_GT(nodo, m.NumNodosOriginal);
    const TPoint punto = Pixel(m.NodoX[nodo], m.NodoY[nodo], m.NodoZ[nodo]);
    int triangulos = 0;
    for (const auto& trazo : gratest::Trazos(lienzo, shared::ColorApoyo))
        triangulos += !trazo.empty() && Cerca(trazo.front(), punto);
    EXPECT_EQ(triangulos, 3);
}

using VentanaCercha = gratest::VentanaPrueba<zmgratest::Cercha, zmx::TFGra, &shared::kZmx>;

TEST_F(VentanaCercha, OffersTheTrussActionsAndShowsItWithItsForces)
{
    EXPECT_EQ(ventana->windowTitle(), QString::fromUtf8("Gr\u00e1fico Calculado"));
    ASSERT_EQ(ventana->CBEstado->count(), 4);
    EXPECT_EQ(ventana->AcNor->text(), "No&rmal");
    EXPECT_EQ(ventana->AcMom, nullptr);
    EXPECT_EQ(ventana->AcCargasB, nullptr);
    // Ctrl+R stays with "&Sacar Zoom", listed first.
    EXPECT_EQ(ventana->AcZoomR->shortcut(), QKeySequence("Ctrl+R"));
    EXPECT_TRUE(ventana->AcNor->shortcut().isEmpty());
    const auto* barra = ventana->findChild<QToolBar*>();
    ASSERT_NE(barra, nullptr);
    EXPECT_EQ(barra->actions().front(), ventana->Ac3d);
    for (QAction* a : {ventana->AcVal3D, ventana->AcNodosP}) {
        EXPECT_FALSE(barra->actions().contains(a));
        EXPECT_TRUE(ventana->PopupMenu1->actions().contains(a));
    }
    // The deformed shape and the axial force go together.
    ventana->Ac3d->trigger();
    ventana->AcDef->trigger();
    ventana->AcNor->trigger();
    ventana->AcCargasN->trigger();
    ventana->AcNodos->trigger();
    ventana->AcBarras->trigger();
    EXPECT_TRUE(ventana->AcDef->isChecked());
    EXPECT_TRUE(ventana->AcNor->isChecked());
    QApplication::processEvents();
    EXPECT_TRUE(ventana->grab().toImage().save(QString(KTX_BINARY_DIR) + "/zmx_gra_cercha.png"));
    // Both bars are compressed by 10 t in hypothesis 1: strong compression, red.
    const QImage dibujo = ventana->PB->grab().toImage();
    EXPECT_EQ(QColor(dibujo.pixel(Imagen(1, 0, 0.75 - 50 * CaidaApice))), QColor(Qt::red));
}

// Lines of the legend as shown, each with its colour.
std::vector<std::pair<QColor, std::string>> LineasLeyenda(const QLabel& leyenda)
{
    QTextDocument documento;
    documento.setHtml(leyenda.text());
    std::vector<std::pair<QColor, std::string>> lineas;
    for (const QString& linea : documento.toPlainText().split(QLatin1Char('\n'))) {
        const QTextCursor c = documento.find(linea);
        QTextCursor dentro(c);
        dentro.setPosition(c.selectionStart() + 1);
        lineas.emplace_back(dentro.charFormat().foreground().color(), platform::fromQString(linea));
    }
    return lineas;
}

TEST_F(VentanaCercha, TheAxialForceColoursComeWithTheirLegend)
{
    ventana->PB->grab();
    EXPECT_FALSE(ventana->LLeyenda->isVisibleTo(ventana));
    ventana->Ac3d->trigger();
    ventana->AcNor->trigger();
    ventana->PB->grab();
    ASSERT_TRUE(ventana->LLeyenda->isVisibleTo(ventana));
    // The bars carry -10, +5 and -5 t: black within a twentieth of the range (0.75 t), the strong
    // classes beyond half of each extreme.
    const std::vector<std::pair<QColor, std::string>> esperadas{{QColor(255, 0, 0), " -5.00...-10.00 [t]"},
        {QColor(128, 0, 0), " -0.75... -5.00 [t]"}, {QColor(1, 0, 0), "  0.75... -0.75 [t]"},
        {QColor(0, 0, 128), "  0.75...  2.50 [t]"}, {QColor(0, 0, 255), "  2.50...  5.00 [t]"}};
    EXPECT_EQ(LineasLeyenda(*ventana->LLeyenda), esperadas);
    // Over the visible corner of the drawing, and not over the tool bar.
    EXPECT_EQ(ventana->LLeyenda->pos(), ventana->SB->viewport()->geometry().topLeft());
    ventana->AcNor->trigger();
    ventana->PB->grab();
    EXPECT_FALSE(ventana->LLeyenda->isVisibleTo(ventana));
}

TEST_F(VentanaCercha, TheZoomGoesUpTo25)
{
    for (int k = 0; k < 7; ++k)
        ventana->AcZoomMas->trigger();
    EXPECT_NEAR(ventana->Dibujo.Vista.Zoom, 17.0859375f, 1e-4);
    ventana->AcZoomMas->trigger();
    EXPECT_FLOAT_EQ(ventana->Dibujo.Vista.Zoom, 25);
    ventana->AcZoomMas->trigger();
    EXPECT_FLOAT_EQ(ventana->Dibujo.Vista.Zoom, 25);
    QTest::keyClick(ventana->PB, Qt::Key_R, Qt::ControlModifier);
    EXPECT_FLOAT_EQ(ventana->Dibujo.Vista.Zoom, 1);
}

TEST_F(VentanaCercha, TheReleaseSelectsTheBarThePressPicked)
{
    ventana->Ac3d->trigger();
    ventana->AcNor->trigger();
    QApplication::processEvents();
    const QPoint medio = Imagen(3, 0, 0.75);
    QTest::mousePress(ventana->PB, Qt::LeftButton, {}, medio);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->Lb->text(), "B 2");
    EXPECT_EQ(panel->LDm->text(), "N");
    EXPECT_EQ(panel->Lm1->text(), "-10.00");
    EXPECT_EQ(panel->height(), shared::AltoPanelUnaFila);
    // Released away from the bar: the bar of the press is the one selected.
    QTest::mouseRelease(ventana->PB, Qt::LeftButton, {}, Imagen(0, 0, 0));
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(barras, (std::vector<int>{2}));
    EXPECT_EQ(nodos, (std::vector<int>{1}));
}

TEST_F(VentanaCercha, TheAnimationNeedsTheDeformedShapeInThreeDAndTakesTheColours)
{
    mensajes.textos.clear();
    ventana->AcDef->trigger();
    ventana->AcAnima->trigger();
    ASSERT_EQ(mensajes.textos.size(), 1u);
    EXPECT_EQ(mensajes.textos[0], "Debe graficar la Deformada en 3D para hacer la Animaci\xF3n");
    ventana->Ac3d->trigger();
    ventana->AcNor->trigger();
    ventana->AcAnima->trigger();
    ASSERT_EQ(animaciones.size(), 1u);
    EXPECT_TRUE(animaciones[0].ColoresAxil);
    EXPECT_NEAR(animaciones[0].Vista3D.c3, gratest::C3, 1e-6);
}

TEST_F(VentanaCercha, TheAnimationDialogWritesAnAviFileThatAnotherReaderPlays)
{
    platform::InstallQtTimerService();
    Abre(false);
    ventana->Ac3d->trigger();
    ventana->AcDef->trigger();
    ventana->AcNor->trigger();
    std::string probe;
    QSize tamano;
    QTimer::singleShot(0, [&] {
        zmx::TFAnima* d = zmx::FAnima;
        ASSERT_NE(d, nullptr);
        d->SeNroC->setValue(10);
        d->BtGenera->click();
        EXPECT_EQ(d->Cuadros().size(), 10u);
        tamano = d->Imagen().size();
        // The frames were drawn at the size the dialog shows its picture, which its whole file
        // path did not change under them.
        EXPECT_EQ(tamano, d->IgOr->size());
        EXPECT_EQ(testsupport::TextosCortados(*d), std::vector<std::string>{});
        probe = testsupport::runCommand("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                                        "stream=codec_type,width,height,r_frame_rate,nb_read_frames -of "
                                        "default=noprint_wrappers=1 '"
                                        + d->ArchivoAvi() + "'");
        d->DetieneAvi();
        d->DibujaCuadro(100);
        QApplication::processEvents();
        EXPECT_TRUE(d->grab().toImage().save(QString(KTX_BINARY_DIR) + "/zmx_anima_cercha.png"));
        d->close();
    });
    ventana->AcAnima->trigger();
    platform::UninstallQtTimerService();
    EXPECT_EQ(zmx::FAnima, nullptr);
    EXPECT_NE(probe.find("codec_type=video"), std::string::npos) << probe;
    EXPECT_NE(probe.find("width=" + std::to_string(tamano.width())), std::string::npos) << probe;
    EXPECT_NE(probe.find("r_frame_rate=10/1"), std::string::npos) << probe;
    EXPECT_NE(probe.find("nb_read_frames=10"), std::string::npos) << probe;
}

} // namespace
