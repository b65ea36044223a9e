// The project fixture comes before any Qt header: Qt's keyword macros would change its members.
#include "output/tests/gra_support.h"

#include "desktop/aplicacion.h"
#include "frame/ui/ktx_gra.h"

#include "platform/core/ini_file.h"
#include "structure/util/formatting.h"
#include "testdata/support/qt_application.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Naming the variable template instantiates it for TAplicacion; the widgets built by the tests
// need a live Qt application object.
const auto* const environment = testsupport::kQtApplication<shared::TAplicacion>;

// Opens a graph window on the frame of gratest::Portico and records what it reports through its
// callbacks in nodos, barras, animaciones and cierres. The panel is owned here and lent to the
// window, so it has to outlive it; the window is a raw pointer because closing it makes it free
// itself.
class VentanaGrafico : public gratest::Portico {
protected:
    std::unique_ptr<ktx::TFGraD> panel;
    ktx::TFGra* ventana = nullptr;
    std::vector<int> nodos, barras;
    int cierres = 0;
    std::vector<ktx::InicioAnimacion> animaciones;

    void SetUp() override
    {
        // The base goes first: modelo() and cargas, handed to the window below, come from it.
        gratest::Portico::SetUp();
        shared::ThisProgram = shared::kKtx;
        panel = std::make_unique<ktx::TFGraD>();
        ktx::EnlacesGrafico enlaces;
        enlaces.NodoElegido = [this](int n) { nodos.push_back(n); };
        enlaces.BarraElegida = [this](int b) { barras.push_back(b); };
        enlaces.Anima = [this](const ktx::InicioAnimacion& a) { animaciones.push_back(a); };
        enlaces.AlCerrar = [this] { ++cierres; };
        ventana = new ktx::TFGra(modelo(), *cargas, *panel, enlaces);
        ventana->show();
        // Lets the pending show and layout events run, so that the tests find the final sizes.
        QApplication::processEvents();
    }

    void TearDown() override
    {
        // Null after Cierra, or when a test has deleted the window itself. The window goes before
        // the panel and the base because it refers to what they hold.
        if (ventana)
            delete ventana;
        panel.reset();
        gratest::Portico::TearDown();
    }

    void Cierra()
    {
        ventana->close();
        // Without this, TearDown would delete the window a second time.
        ventana = nullptr; // it frees itself
        QApplication::processEvents();
    }
};

TEST_F(VentanaGrafico, ShowsTheCalculatedFrameAndSavesAScreenshot)
{
    EXPECT_EQ(ventana->windowTitle(), QString::fromUtf8("Gr\u00e1fico Calculado"));
    ASSERT_EQ(ventana->CBEstado->count(), 4);
    EXPECT_EQ(ventana->CBEstado->itemText(0), QString::fromUtf8("Hip\u00f3tesis 1"));
    EXPECT_EQ(ventana->CBEstado->itemText(3), "Envolvente");
    // The settings defaults: 600 x 400 px at (30, 50).
    EXPECT_EQ(ventana->width(), 600);
    EXPECT_EQ(ventana->height(), 400);
    EXPECT_EQ(ventana->PB->width(), ventana->SB->width());
    ventana->AcNodos->trigger();
    ventana->AcBarras->trigger();
    ventana->AcCargasB->trigger();
    ventana->AcCargasN->trigger();
    ventana->AcMom->trigger();
    ventana->CBEstado->setCurrentIndex(1);
    // The handler is called by hand, so the test does not depend on whether setting the index from
    // code sets it off.
    ventana->CBEstadoChange();
    QApplication::processEvents();
    const QImage imagen = ventana->grab().toImage();
    EXPECT_TRUE(imagen.save(QString(KTX_BINARY_DIR) + "/ktx_gra_portico.png"));
    // The beam (y 4 m) is a black line across the middle of the paint box.
    const QImage dibujo = ventana->PB->grab().toImage();
    // Dibujo gives pixels of the paint box, so the beam is looked up in an image of PB and not of
    // the whole window.
    const int y = ventana->Dibujo.PixelY(4), x = ventana->Dibujo.PixelX(1.5);
    EXPECT_EQ(QColor(dibujo.pixel(x, y)), QColor(Qt::black));
    // The moment diagram is drawn in red somewhere below the beam's middle.
    bool rojo = false;
    // Walks down one column from just under the beam and stops at the first pure red pixel; a
    // blended shade would not count.
    for (int yy = y + 1; yy < dibujo.height() && !rojo; ++yy)
        rojo = QColor(dibujo.pixel(ventana->Dibujo.PixelX(3), yy)) == QColor(Qt::red);
    EXPECT_TRUE(rojo);
}

TEST_F(VentanaGrafico, ZoomActionsResizeThePaintBoxAndResetHidesTheScrollBars)
{
    const QSize caja = ventana->SB->size();
    ventana->AcZoomMas->trigger();
    EXPECT_FLOAT_EQ(ventana->Dibujo.Vista.Zoom, 1.5f);
    // The width is truncated: a box 601 px wide gives 901.5 and so 901.
    EXPECT_EQ(ventana->PB->width(), int(caja.width() * 1.5));
    EXPECT_EQ(ventana->SB->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    ventana->AcZoomR->trigger();
    EXPECT_FLOAT_EQ(ventana->Dibujo.Vista.Zoom, 1.0f);
    EXPECT_EQ(ventana->SB->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(ventana->SB->horizontalScrollBar()->value(), 0);
}

TEST_F(VentanaGrafico, EnvelopeDisablesLoadsAndTheDeformedShape)
{
    // Both are switched on beforehand so that the envelope has something to undo.
    ventana->AcCargasB->trigger();
    ventana->AcDef->trigger();
    ventana->CBEstado->setCurrentIndex(3);
    ventana->CBEstadoChange();
    EXPECT_TRUE(ventana->Dibujo.Envolvente);
    EXPECT_FALSE(ventana->AcCargasB->isChecked());
    EXPECT_FALSE(ventana->AcCargasB->isEnabled());
    EXPECT_FALSE(ventana->AcDef->isEnabled());
    ventana->CBEstado->setCurrentIndex(0);
    ventana->CBEstadoChange();
    EXPECT_TRUE(ventana->AcDef->isEnabled());
}

TEST_F(VentanaGrafico, ResultButtonsAreOneGroup)
{
    ventana->AcMom->trigger();
    ventana->AcCor->trigger();
    EXPECT_FALSE(ventana->AcMom->isChecked());
    EXPECT_TRUE(ventana->AcCor->isChecked());
}

TEST_F(VentanaGrafico, ClickOnABarShowsItsValuesAndReleaseSelectsNodeAndBar)
{
    ventana->AcMom->trigger();
    QApplication::processEvents();
    // Bars are selected by the distance to their midpoint, so the click aims at the middle of the
    // beam, (3, 4). The panel stays up only while the button is held.
    const QPoint medio(ventana->Dibujo.PixelX(3), ventana->Dibujo.PixelY(4));
    QTest::mousePress(ventana->PB, Qt::LeftButton, {}, medio);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->Lb->text(), "B 2");
    EXPECT_EQ(panel->LDm->text(), "Mm");
    EXPECT_EQ(panel->height(), ktx::AltoPanelUnaFila);
    QTest::mouseRelease(ventana->PB, Qt::LeftButton, {}, medio);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(nodos, (std::vector<int>{2}));
    EXPECT_EQ(barras, (std::vector<int>{2}));
}

// The value panel keeps every label whole with values of every length, at the default font and
// at 125 %, and is never smaller than its least size; a second row makes it higher.
TEST(PanelValores, NoLabelIsCutAtTheDefaultFontOrAt125Percent)
{
    shared::PanelValores valores;
    valores.Lb = "B 9999";
    valores.Ll = "12345.67m";
    valores.LDi = "Mi";
    valores.LDm = "Mm";
    valores.LDj = "Mj";
    valores.Li1 = "-12345.67";
    valores.Lm1 = "1.00";
    valores.Lj1 = "-0.01";
    valores.lu1 = "tm";
    valores.Li2 = "-99999.99";
    valores.Lm2 = "0.00";
    valores.Lj2 = "123.45";
    valores.lu2 = "tm";
    for (const double escala : {1.0, 1.25}) {
        // Must live as long as the panels of this pass, which are built and measured under its
        // font scale.
        const testsupport::EscalaFuente fuente(escala);
        int alturas[2] = {};
        for (const bool dosFilas : {false, true}) {
            shared::TFGraD panel;
            valores.DosFilas = dosFilas;
            panel.MuestraValores(valores);
            panel.show();
            EXPECT_EQ(testsupport::EtiquetasCortadas(panel), std::vector<std::string>{}) << escala << dosFilas;
            for (const QLabel* l : panel.findChildren<QLabel*>())
                if (l->isVisibleTo(&panel))
                    EXPECT_TRUE(panel.rect().contains(l->geometry())) << l->objectName().toStdString() << escala;
            EXPECT_GE(panel.width(), shared::AnchoPanel);
            EXPECT_GE(panel.height(), dosFilas ? shared::AltoPanelDosFilas : shared::AltoPanelUnaFila);
            alturas[dosFilas] = panel.height();
        }
        EXPECT_GT(alturas[1], alturas[0]) << escala;
    }
}

TEST_F(VentanaGrafico, WithTheEnvelopeThePanelShowsTwoRows)
{
    ventana->AcMom->trigger();
    ventana->CBEstado->setCurrentIndex(3);
    ventana->CBEstadoChange();
    QApplication::processEvents();
    const QPoint medio(ventana->Dibujo.PixelX(3), ventana->Dibujo.PixelY(4));
    QTest::mousePress(ventana->PB, Qt::LeftButton, {}, medio);
    // As high as the font needs, never lower than its least height.
    EXPECT_GE(panel->height(), ktx::AltoPanelDosFilas);
    EXPECT_EQ(testsupport::EtiquetasCortadas(*panel), std::vector<std::string>{});
    EXPECT_TRUE(panel->Li2->isVisibleTo(panel.get()));
    double vi, vm, vj;
    // State 5 lies past the three hypotheses and feeds the second row of the envelope. The call
    // fills three values, but only the middle one is compared, as text with two decimals.
    modelo().ValoresMomento(5, 2, vi, vm, vj);
    EXPECT_EQ(panel->Lm2->text().toStdString(), shared::FormatoDosDecimales(vm));
    // Hides the panel first; otherwise the check after the right click would find it still open.
    QTest::mouseRelease(ventana->PB, Qt::LeftButton, {}, medio);
    // A right click shows nothing.
    QTest::mousePress(ventana->PB, Qt::RightButton, {}, medio);
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(VentanaGrafico, AnimationNeedsTheDeformedShape)
{
    mensajes.textos.clear();
    ventana->AcAnima->trigger();
    ASSERT_EQ(mensajes.textos.size(), 1u);
    // The message is compared as single-byte text, in which F3 is the accented o, whereas the
    // window titles are given as UTF-8.
    EXPECT_EQ(mensajes.textos[0], "Debe graficar la Deformada para hacer la Animaci\xF3n");
    EXPECT_TRUE(animaciones.empty());
    ventana->AcDef->trigger();
    ventana->AcAnima->trigger();
    ASSERT_EQ(animaciones.size(), 1u);
    EXPECT_EQ(animaciones[0].Hipotesis, 1);
}

TEST_F(VentanaGrafico, ClipboardGetsAPictureOfThePaintBox)
{
    ventana->AcCopiaClip->trigger();
    // The clipboard keeps ownership of this object, so it is not deleted here.
    const QMimeData* datos = QApplication::clipboard()->mimeData();
    ASSERT_NE(datos, nullptr);
    EXPECT_TRUE(datos->hasFormat("image/svg+xml"));
    const QByteArray svg = datos->data("image/svg+xml");
    EXPECT_TRUE(svg.contains("<svg"));
    const QImage imagen = qvariant_cast<QImage>(datos->imageData());
    EXPECT_EQ(imagen.size(), ventana->PB->size());
    // The screen's drawing area is back as it was.
    EXPECT_EQ(ventana->Dibujo.Vista.Area.Derecha, ventana->PB->width() - shared::MargenX);
}

TEST_F(VentanaGrafico, ClosingWritesTheSettings)
{
    ventana->SEEscD->setValue(9);
    EXPECT_EQ(shared::EscalaD, 9);
    Cierra();
    EXPECT_EQ(cierres, 1);
    platform::IniFile ini(shared::ArchivoIni());
    // The fallback values passed here differ from the expected ones, so a key that was never
    // written fails the check.
    EXPECT_EQ(ini.ReadInteger("GRA", "EscalaD", 0), 9);
    EXPECT_EQ(ini.ReadInteger("GRA", "EscalaE", 0), 100);
    EXPECT_EQ(ini.ReadString("GRA", "FontN", ""), "Small Fonts");
    EXPECT_EQ(ini.ReadString("GRA", "FontC", ""), "clBlack");
    EXPECT_EQ(ini.ReadInteger("GRA", "width", 0), 600);
}

TEST_F(VentanaGrafico, InsideAMultipleDocumentAreaActivationRefreshesAndClosingTheFrameClosesTheWindow)
{
    // This test needs a window inside the area instead of the fixture's top-level one. The pointer
    // is cleared so that TearDown leaves it alone.
    delete ventana;
    ventana = nullptr;
    QMdiArea area;
    area.resize(900, 700);
    area.show();
    ktx::EnlacesGrafico enlaces;
    enlaces.AlCerrar = [this] { ++cierres; };
    auto* grafico = new ktx::TFGra(modelo(), *cargas, *panel, enlaces);
    // addSubWindow wraps the window in a frame that belongs to area. As a local, area is gone,
    // with whatever it still holds, before TearDown frees the panel.
    QMdiSubWindow* marco = area.addSubWindow(grafico);
    grafico->show();
    QApplication::processEvents();
    // Inside the area the configured position and size go to the frame, not to the window in it.
    EXPECT_EQ(marco->geometry(), QRect(30, 50, 600, 400));
    auto* otra = area.addSubWindow(new QWidget);
    otra->show();
    // Another window has to become active first, so that activating marco is a real change and the
    // window takes in the new EstadoProyecto.
    area.setActiveSubWindow(otra);
    shared::EstadoProyecto = 1;
    area.setActiveSubWindow(marco);
    QApplication::processEvents();
    EXPECT_EQ(grafico->windowTitle(), QString::fromUtf8("Gr\u00e1fico (Modificado)"));
    EXPECT_FALSE(grafico->AcMom->isEnabled());
    marco->close();
    QApplication::processEvents();
    // The window deleted at the start would have counted in cierres too, so 1 also requires that a
    // plain delete does not report a closing.
    EXPECT_EQ(cierres, 1);
}

TEST(ConfiguracionGrafico, ScalesOutsideTheSpinRangesAreReplacedWhenRead)
{
    testsupport::TempDir carpeta;
    platform::IniFile ini(carpeta.str() + "/KTX.INI");
    ini.WriteInteger("GRA", "EscalaD", 0);
    ini.WriteInteger("GRA", "EscalaE", -4);
    ini.WriteString("GRA", "FontC", "clMaroon");
    const ktx::ConfiguracionGrafico c = ktx::LeeConfiguracion(ini);
    // The stored 0 and -4 give way to 7 and 100. Both scales are checked in the shared variables,
    // the other settings in the returned structure.
    EXPECT_EQ(shared::EscalaD, 7);
    EXPECT_EQ(shared::EscalaE, 100);
    // Colours carry red in the low byte, so dark red is 0x000080.
    EXPECT_EQ(c.FontC, 0x000080u);
    // FontN and Top are not in the file, so these are the defaults.
    EXPECT_EQ(c.FontN, "Small Fonts");
    EXPECT_EQ(c.Top, 50);
}

} // namespace
