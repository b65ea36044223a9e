/*
 * Drives the print preview window through its own buttons while a two-page document is recorded.
 * Ending that document blocks in the modal window, so each test that shows it first queues a
 * callback, which the modal event loop then runs. The callback clicks, copies what the window
 * shows into locals and finally clicks BitBtn1, which lets the recording call return; the checks
 * on those locals follow.
 */
#include "output/impreso.h"

#include "output/impresora.h"
#include "output/tests/print_support.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using printtest::Describe;

namespace {

class Ventana : public printtest::PrintTest {};

TEST_F(Ventana, ShowsNavigatesZoomsAndPrintsTheShownSheet)
{
    // Must exist before the document ends: constructing it sets FImpreso, and without a window the
    // recording call shows nothing.
    shared::TFImpreso ventana;
    EXPECT_EQ(shared::FImpreso, &ventana);
    shared::TImpresora capa;
    MedidasB(capa);

    QString titulo, sheetCount, zoomInicial, zoomMayor;
    QStringList items;
    int indice = -1;
    bool visible = false;
    // Queued before the recording call, since nothing after that call runs until the window
    // closes. The locals captured by reference outlive the callback for the same reason.
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&ventana));
        visible = ventana.isVisible();
        titulo = ventana.windowTitle();
        for (int k = 0; k < ventana.CBHojas->count(); ++k)
            items << ventana.CBHojas->itemText(k);
        sheetCount = ventana.LHojas->text();
        // repaint() paints at once, so the zoom text is read after a finished paint and not a
        // pending one.
        ventana.PBPrev->repaint();
        zoomInicial = ventana.ECx->text();
        ventana.SpeedButton3->click();
        ventana.SpeedButton3->click(); // the last sheet: stays
        ventana.PBPrev->repaint();
        indice = ventana.CBHojas->currentIndex();
        ventana.SpeedButton1->click();
        ventana.PBPrev->repaint();
        zoomMayor = ventana.ECx->text();
        ventana.BtCopia->click();
        ventana.BitBtn1->click();
    });
    printtest::RecordTwoPages(capa); // the end of the document shows the window modally

    EXPECT_TRUE(visible);
    EXPECT_EQ(titulo, QString::fromUtf8("Impresión por Pantalla"));
    EXPECT_EQ(items, (QStringList{"Hoja 1", "Hoja 2"}));
    EXPECT_EQ(sheetCount, "2");
    EXPECT_EQ(zoomInicial, "1");
    EXPECT_EQ(indice, 1);
    EXPECT_EQ(zoomMayor, "2");
    // Sheets count from 1 and the combo box from 0: index 1 is sheet 2.
    EXPECT_EQ(ventana.vista.sheet, 2);
    EXPECT_FALSE(ventana.isVisible());
    // Sheet 2 on the printer with the document's cells of 6 x 14 (not the screen's).
    ASSERT_EQ(printer.Pages.size(), 1u);
    EXPECT_EQ(Describe(printer.Pages[0]),
              (std::vector<std::string>{"TextOut 12,70 ''", "TextOut 12,70 'Hoja 2'", "LineTo 22,204,42,184",
                                        "TextOut 1002,1330 'Hoja Nro: 2'"}));
    EXPECT_FALSE(printer.Printing());
    EXPECT_EQ(ventana.vista.printAlong, nullptr);
}

// The window opens maximized, and its own size is the screen's already: where no window manager
// maximizes it, it is no strip as high as its tool panel.
TEST_F(Ventana, OpensAsLargeAsTheScreenWithOrWithoutAWindowManager)
{
    shared::TFImpreso ventana;
    shared::TImpresora capa;
    bool maximizada = false;
    QRect propia, pantalla;
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&ventana));
        maximizada = ventana.isMaximized();
        pantalla = ventana.screen()->availableGeometry();
        // What a screen without a window manager shows: the window at its own size.
        ventana.setWindowState(Qt::WindowNoState);
        // Lets the state change be handled before the geometry is read.
        QApplication::processEvents();
        propia = ventana.geometry();
        ventana.BitBtn1->click();
    });
    printtest::RecordTwoPages(capa);
    EXPECT_TRUE(maximizada);
    EXPECT_EQ(propia.size(), pantalla.size());
}

// Each click doubles or halves the zoom within 1 to 8, so five clicks each way pass both ends.
TEST_F(Ventana, ZoomStopsAtItsEnds)
{
    shared::TFImpreso ventana;
    shared::TImpresora capa;
    QStringList zooms;
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&ventana));
        for (int k = 0; k < 5; ++k) {
            ventana.SpeedButton1->click();
            ventana.PBPrev->repaint();
            zooms << ventana.ECx->text();
        }
        for (int k = 0; k < 5; ++k) {
            ventana.SpeedButton2->click();
            ventana.PBPrev->repaint();
            zooms << ventana.ECx->text();
        }
        ventana.BitBtn1->click();
    });
    printtest::RecordTwoPages(capa);
    EXPECT_EQ(zooms, (QStringList{"2", "4", "8", "8", "8", "4", "2", "1", "1", "1"}));
}

TEST_F(Ventana, WithoutAWindowNothingIsShown)
{
    {
        // The inner scope destroys the window before the recording, which resets FImpreso to null.
        shared::TFImpreso ventana;
    }
    EXPECT_EQ(shared::FImpreso, nullptr);
    shared::TImpresora capa;
    printtest::RecordTwoPages(capa); // returns at once
    SUCCEED();
}

} // namespace
