// The grid's drawing window offscreen: its actions, the 3-D view and its view point, picking with
// the value panel, the animation launch; and the view-point dialog with its preview.
#include "grid/ui/tests/gvx_gra_prueba.h"
#include "output/tests/gra_ventana_prueba.h"

#include "desktop/aplicacion.h"
#include "grid/ui/gvx_anima.h"
#include "grid/ui/gvx_gra.h"
#include "output/val3d.h"
#include "output/vista_previa3d.h"
#include "platform/ui/qt_text.h"
#include "testdata/support/qt_application.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

const auto* const environment = testsupport::kQtApplication<shared::TAplicacion>;

using VentanaGrilla = gratest::VentanaPrueba<gvxgratest::Losa, gvx::TFGra, &shared::kGvx>;

TEST_F(VentanaGrilla, OffersTheGridsActionsAndShowsItIn3D)
{
    EXPECT_EQ(ventana->windowTitle(), QString::fromUtf8("Gr\u00e1fico Calculado"));
    ASSERT_EQ(ventana->CBEstado->count(), 3);
    EXPECT_EQ(ventana->CBEstado->itemText(2), "Envolvente");
    EXPECT_EQ(ventana->AcMom->text(), "&Momento Flexor");
    EXPECT_EQ(ventana->AcNor->text(), QString::fromUtf8("&Torsi\u00f3n"));
    EXPECT_EQ(ventana->AcNor->toolTip(), QString::fromUtf8("Diagrama de Torsi\u00f3n"));
    EXPECT_EQ(ventana->AcCor->shortcut(), QKeySequence("Ctrl+Q"));
    EXPECT_EQ(ventana->Ac3d->shortcut(), QKeySequence("Ctrl+3"));
    // "3D" leads the tool bar; "Valores 3D" sits in the menu only, right after it.
    const auto* barra = ventana->findChild<QToolBar*>();
    ASSERT_NE(barra, nullptr);
    EXPECT_EQ(barra->actions().front(), ventana->Ac3d);
    EXPECT_FALSE(barra->actions().contains(ventana->AcVal3D));
    const QList<QAction*> menu = ventana->PopupMenu1->actions();
    ASSERT_GE(menu.size(), 3);
    EXPECT_EQ(menu[0], ventana->Ac3d);
    EXPECT_EQ(menu[1], ventana->AcVal3D);
    EXPECT_EQ(menu[2], ventana->AcZoomMas);
    EXPECT_EQ(ventana->AcNodosP, nullptr);

    ventana->Ac3d->trigger();
    ventana->AcNodos->trigger();
    ventana->AcCargasB->trigger();
    ventana->AcCargasN->trigger();
    ventana->AcDef->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(ventana->Dibujo.Opciones.TresD);
    EXPECT_TRUE(ventana->grab().toImage().save(QString(KTX_BINARY_DIR) + "/gvx_gra_losa.png"));
    // Bar 15000 runs along y = 3: its middle is drawn in the line colour.
    const QImage dibujo = ventana->PB->grab().toImage();
    const QPoint medio = Imagen(2, 3, 0);
    EXPECT_EQ(QColor(dibujo.pixel(medio)), QColor(Qt::black));
}

TEST_F(VentanaGrilla, TheThreeDToggleRecentresAtZoomOneAndAnActivationKeepsTheZoom)
{
    ventana->AcZoomMas->trigger();
    ventana->AcZoomMas->trigger();
    ventana->AcZoomMas->trigger();
    EXPECT_FLOAT_EQ(ventana->Dibujo.Vista.Zoom, 3.375f);
    ventana->Ac3d->trigger();
    EXPECT_FLOAT_EQ(ventana->Dibujo.Vista.Zoom, 1.0f);
    EXPECT_TRUE(ventana->Dibujo.Opciones.TresD);
    // Zoomed in the 3-D view, the window is activated again: the model did not change, so the
    // zoom and the scroll stay.
    ventana->AcZoomMas->trigger();
    ventana->ActualizaEstado();
    EXPECT_FLOAT_EQ(ventana->Dibujo.Vista.Zoom, 1.5f);
    // A moved node does reset the view.
    modelo().NodoX[2] = 5;
    ventana->ActualizaEstado();
    EXPECT_FLOAT_EQ(ventana->Dibujo.Vista.Zoom, 1.0f);
}

TEST_F(VentanaGrilla, TheViewPointDialogStartsFromTheViewAndItsValuesStayHoweverItCloses)
{
    ventana->AcZoomMas->trigger();
    bool visto = false;
    ventana->MuestraVal3D = [&](shared::TFVal3D& d) {
        visto = true;
        EXPECT_EQ(shared::FVal3D, &d);
        EXPECT_EQ(d.windowTitle(), "Punto de Vista 3D");
        EXPECT_EQ(d.SeXd->value(), 250);
        EXPECT_EQ(d.SeYd->value(), 250);
        EXPECT_EQ(d.Sezd->value(), 150);
        EXPECT_DOUBLE_EQ(d.Caja.X, 4);
        EXPECT_DOUBLE_EQ(d.Caja.Z, 3.5 / 4);
        d.Button3->click(); // "Plano XZ"
        EXPECT_TRUE(d.grab().toImage().save(QString(KTX_BINARY_DIR) + "/gvx_val3d.png"));
    };
    // Opened in the plan view: the plan stays, at zoom 1; the new view point waits for "3D".
    ventana->AcVal3D->trigger();
    EXPECT_TRUE(visto);
    EXPECT_EQ(shared::FVal3D, nullptr);
    EXPECT_FLOAT_EQ(ventana->Dibujo.Vista.Zoom, 1.0f);
    EXPECT_FALSE(ventana->Dibujo.Opciones.TresD);
    EXPECT_DOUBLE_EQ(ventana->Dibujo.PuntoDeVista.X, 0);
    EXPECT_DOUBLE_EQ(ventana->Dibujo.PuntoDeVista.Y, 250);
    EXPECT_DOUBLE_EQ(ventana->Dibujo.PuntoDeVista.Z, 0);
    ventana->Ac3d->trigger();
    // An elevation on XZ: drawing x = x.
    EXPECT_DOUBLE_EQ(ventana->Dibujo.Vista.XMin, 0);
    EXPECT_DOUBLE_EQ(ventana->Dibujo.Vista.XMax, 4);
}

TEST_F(VentanaGrilla, ThePressShowsTheTorsionOfABarAndTheReleaseSelectsIt)
{
    ventana->Ac3d->trigger();
    ventana->AcNor->trigger();
    QApplication::processEvents();
    const QPoint medio = Imagen(2, 0, 0);
    QTest::mousePress(ventana->PB, Qt::LeftButton, {}, medio);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->Lb->text(), "B 1");
    EXPECT_EQ(panel->LDi->text(), "Ti");
    EXPECT_EQ(panel->lu1->text(), "tm");
    QTest::mouseRelease(ventana->PB, Qt::LeftButton, {}, medio);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(barras, (std::vector<int>{1}));
    ASSERT_EQ(nodos.size(), 1u);
}

TEST_F(VentanaGrilla, TheAnimationNeedsTheDeflectionInThreeD)
{
    mensajes.textos.clear();
    ventana->AcDef->trigger();
    ventana->AcAnima->trigger();
    ASSERT_EQ(mensajes.textos.size(), 1u);
    EXPECT_EQ(mensajes.textos[0], "Debe graficar la Deformada en 3D para hacer la Animaci\xF3n");
    EXPECT_TRUE(animaciones.empty());
    ventana->Ac3d->trigger();
    ventana->AcAnima->trigger();
    ASSERT_EQ(animaciones.size(), 1u);
    EXPECT_EQ(animaciones[0].Hipotesis, 1);
    EXPECT_EQ(animaciones[0].Amplitud, shared::EscalaE);
    EXPECT_NEAR(animaciones[0].Vista3D.c1, gvxgratest::C1, 1e-6);
    EXPECT_NEAR(animaciones[0].Vista3D.c4, gvxgratest::C4, 1e-6);
}

TEST_F(VentanaGrilla, WithoutALinkTheAnimationOpensTheGridsDialog)
{
    Abre(false);
    ventana->Ac3d->trigger();
    ventana->AcDef->trigger();
    int hipotesis = 0;
    QTimer::singleShot(0, [&] {
        ASSERT_NE(gvx::FAnima, nullptr);
        hipotesis = gvx::FAnima->Anima.Inicio.Hipotesis;
        gvx::FAnima->close();
    });
    ventana->AcAnima->trigger();
    EXPECT_EQ(hipotesis, 1);
    EXPECT_EQ(gvx::FAnima, nullptr);
}

TEST(VistaPunto3D, PresetsAndTheRuleThatKeepsTheViewOffTheVertical)
{
    shared::TFVal3D d;
    d.Button4Click();
    EXPECT_EQ(d.Punto().X, 250);
    EXPECT_EQ(d.Punto().Y, 0);
    d.SeXd->setValue(0); // X and Y both 0: Y becomes 10
    EXPECT_EQ(d.SeYd->value(), 10);
    d.SeYd->setValue(0);
    EXPECT_EQ(d.SeYd->value(), 10);
    d.Button2Click();
    EXPECT_EQ(d.Punto().X, 250);
    EXPECT_EQ(d.Punto().Y, 250);
    EXPECT_EQ(d.Punto().Z, 150);
    d.Button3Click();
    EXPECT_EQ(d.Punto().X, 0);
    EXPECT_EQ(d.Punto().Y, 250);
    EXPECT_EQ(d.Punto().Z, 0);
}

TEST(VistaPunto3D, ThePreviewOfAnElevationOnXZ)
{
    // "Plano XZ" over a model of 20 m x 10 m: horizontal range 0..20, vertical 0..3.75; the width
    // rules: 165 / 20 = 8.25 px per m, offsets 0 and -61.
    shared::CajaVistaPrevia caja;
    caja.X = 20;
    caja.Y = 10;
    caja.Z = 3.75;
    caja.AltoTapa = 3.75 / 2;
    shared::Proyeccion3D p;
    p.FijaVista3D({0, 250, 0});
    const auto e = shared::EncuadraVistaPrevia(p, caja, 165, 153);
    ASSERT_TRUE(e);
    EXPECT_DOUBLE_EQ(e->Escala, 8.25);
    EXPECT_EQ(e->OffsetX, 0);
    EXPECT_EQ(e->OffsetY, -61);
    platform::TRecordingCanvas c;
    shared::DibujaVistaPrevia(c, 165, 153, {0, 250, 0}, caja);
    const auto lineas = gratest::Lineas(c);
    ASSERT_EQ(lineas.size(), 3u + 12u);
    EXPECT_EQ((std::array{lineas[0].x1, lineas[0].y1, lineas[0].x2, lineas[0].y2}), (std::array{0, 92, 165, 92}));
    EXPECT_EQ((std::array{lineas[2].x2, lineas[2].y2}), (std::array{0, 61})); // the Z axis
    const auto letras = gratest::De(c, platform::TCanvasOp::TextOut);
    ASSERT_EQ(letras.size(), 3u);
    EXPECT_EQ(letras[2].Text, "Z");
    EXPECT_EQ((std::array{letras[2].Args[0], letras[2].Args[1]}), (std::array{0, 61}));
    // A model with no extent has no preview but its background.
    platform::TRecordingCanvas vacio;
    shared::DibujaVistaPrevia(vacio, 165, 153, {250, 250, 150}, shared::CajaVistaPrevia{});
    EXPECT_EQ(vacio.Calls.size(), 1u);
}

} // namespace
