#include "platform/ui/window_place.h"

#include "testdata/support/qt_application.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRect>
#include <QToolBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

const auto* const environment = testsupport::kQtApplication<>;

// Worked by hand for a room of 800 x 600 at (0, 0).
TEST(WindowPlace, AStoredPlaceIsMovedAndShrunkIntoTheRoom)
{
    const QRect room(0, 0, 800, 600);
    struct Case {
        QRect stored, expected;
    };
    const Case cases[] = {
        {{30, 50, 600, 400}, {30, 50, 600, 400}},   // fits: kept
        {{3000, -200, 600, 400}, {200, 0, 600, 400}}, // off the room: its size kept, moved in
        {{500, 400, 600, 400}, {200, 200, 600, 400}}, // overhanging: moved back in
        {{10, 10, 5000, 4000}, {0, 0, 800, 600}},     // larger than the room: the room
        {{-20, 30, 1270, 25}, {0, 30, 800, 25}},       // a cascaded strip: as wide as the room
        {{40, 40, 0, -5}, {40, 40, 1, 1}},             // a damaged size: still a window
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::FitInto(c.stored, room), c.expected) << c.stored.x() << "," << c.stored.y();
    EXPECT_EQ(platform::FitInto({0, 0, 300, 200}, QRect(100, 50, 400, 300)), QRect(100, 50, 300, 200));
}

// A maximized neighbour does not make the next window maximized nor let it keep a place outside.
TEST(WindowPlace, AChildIsPlacedNormallySizedInsideItsArea)
{
    QMdiArea area;
    area.resize(640, 480);
    area.show();
    QMdiSubWindow* grande = area.addSubWindow(new QWidget);
    grande->showMaximized();
    QMdiSubWindow* nueva = area.addSubWindow(new QWidget);
    nueva->show();
    platform::PlaceWindow(*nueva, QRect(900, 30, 300, 200));
    EXPECT_FALSE(nueva->isMaximized());
    EXPECT_EQ(nueva->geometry(), QRect(area.viewport()->width() - 300, 30, 300, 200));
}

// A long tool bar in its strip lets its window be narrow.
TEST(WindowPlace, AToolBarInItsStripDoesNotSetTheWindowsWidth)
{
    QWidget ventana;
    auto* barra = new QToolBar;
    for (int k = 0; k < 40; ++k)
        barra->addAction(QStringLiteral("Acci\u00f3n %1").arg(k));
    auto* capas = new QVBoxLayout(&ventana);
    capas->addWidget(platform::ScrollingToolBar(barra, &ventana));
    ventana.resize(300, 200);
    ventana.show();
    EXPECT_GT(barra->sizeHint().width(), 1000);
    EXPECT_LT(ventana.minimumSizeHint().width(), 300);
    EXPECT_GE(barra->parentWidget()->parentWidget()->height(), barra->sizeHint().height());
}

} // namespace
