/*
 * Exercises the Qt message window as a caller would: it is made hidden by the service or directly,
 * measures a text, takes a layout, shows text and goes away with its owner. One window passes from
 * a borderless layout to a captioned one, so the change of frame is checked while it is in view.
 * The centring tests depend on which form is active at construction, so they settle that before
 * making the window.
 */
#include "platform/ui/qt_message_window.h"

#include "platform/ui/qt_services.h"
#include "testdata/support/qt_application.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

const auto* const environment = testsupport::kQtApplication<>;

// Insets the inner panel 4 pixels on every side: 300 x 70 gives a panel of 292 x 62 at (4, 4). The
// caption and the outer panel's visibility keep their defaults.
platform::MessageWindowLayout borderless(int width, int height)
{
    platform::MessageWindowLayout layout;
    layout.width = width;
    layout.height = height;
    layout.panelLeft = 4;
    layout.panelTop = 4;
    layout.panelWidth = width - 8;
    layout.panelHeight = height - 8;
    return layout;
}

TEST(QtMessageWindow, TheServiceIsInstalledWithTheOthers)
{
    platform::InstallQtServices("Prueba");
    std::unique_ptr<platform::MessageWindow> window = platform::messageWindowService().Create();
    EXPECT_NE(dynamic_cast<platform::TQtMessageWindow*>(window.get()), nullptr);
    // The Qt window is destroyed while the services that made it are still installed.
    window.reset();
    platform::UninstallQtServices();
    window = platform::messageWindowService().Create();
    EXPECT_EQ(dynamic_cast<platform::TQtMessageWindow*>(window.get()), nullptr);
}

TEST(QtMessageWindow, AYellowWindowOnTopCentredOverTheFormActiveWhenItWasMade)
{
    QWidget form;
    form.setGeometry(100, 80, 640, 480);
    form.show();
    QApplication::setActiveWindow(&form);
    // Activation arrives through the event loop, so it must be waited for: the window made next
    // takes the form active at that moment.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    auto window = std::make_unique<platform::TQtMessageWindow>();
    // Becomes null when the widget is destroyed, so it can still be checked after the window is
    // gone.
    QPointer<QWidget> widget = window->Widget();
    EXPECT_FALSE(widget->isVisible()) << "made hidden";
    EXPECT_TRUE(widget->isWindow());
    EXPECT_TRUE(widget->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(widget->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(widget->palette().color(QPalette::Window), QColor(Qt::yellow));

    const QFontMetrics metrics(window->InnerPanel()->font());
    const platform::MessageWindowExtent extent = window->MeasureText("Indexing nodos.ndx...");
    EXPECT_EQ(extent.width, metrics.horizontalAdvance("Indexing nodos.ndx..."));
    EXPECT_EQ(extent.height, metrics.height());

    // The other window becomes active meanwhile: the message window still centres over the first.
    QWidget other;
    other.setGeometry(0, 0, 100, 100);
    other.show();
    QApplication::setActiveWindow(&other);

    window->Place(borderless(300, 70));
    window->ShowText("||||||||");
    EXPECT_TRUE(widget->isVisible());
    EXPECT_EQ(widget->size(), QSize(300, 70));
    // QRect::center() rounds down. With no frame around it, the form's centre is (419, 319), which
    // puts a 300 x 70 window at (270, 285).
    EXPECT_EQ(QRect(widget->pos(), widget->size()).center(), form.frameGeometry().center());
    EXPECT_TRUE(window->OuterPanel()->isVisible());
    EXPECT_EQ(window->OuterPanel()->geometry(), QRect(0, 0, 300, 70));
    EXPECT_EQ(window->InnerPanel()->geometry(), QRect(4, 4, 292, 62));
    EXPECT_EQ(window->InnerPanel()->text(), "||||||||");

    platform::MessageWindowLayout captioned;
    captioned.caption = "Reading from disk...";
    captioned.width = 320;
    captioned.height = 100;
    // With a caption, the panel's size becomes the widget's own size; the remaining 6 x 28 of the
    // 320 x 100 is left for the frame and title bar.
    captioned.panelWidth = 314;
    captioned.panelHeight = 72;
    captioned.outerPanelVisible = false;
    window->Place(captioned);
    EXPECT_TRUE(widget->isVisible());
    EXPECT_EQ(widget->windowTitle(), "Reading from disk...");
    EXPECT_FALSE(widget->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(widget->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(widget->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(widget->size(), QSize(314, 72)) << "the window system adds the title bar and frame";
    EXPECT_FALSE(window->OuterPanel()->isVisible());
    EXPECT_EQ(window->InnerPanel()->geometry(), QRect(0, 0, 314, 72));

    const platform::MessageWindowFrame frame = window->DialogFrame("Reading from disk...");
    EXPECT_GT(frame.captionHeight, 0);
    EXPECT_GT(frame.captionWidth, 0);

    window.reset();
    EXPECT_TRUE(widget.isNull()) << "the window closes with its owner";
}

TEST(QtMessageWindow, WithoutAnActiveFormItCentresOverTheScreen)
{
    // Cleared before construction, because that is when the form to centre over is chosen.
    QApplication::setActiveWindow(nullptr);
    platform::TQtMessageWindow window;
    window.Place(borderless(200, 60));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(QRect(window.Widget()->pos(), window.Widget()->size()).center(), screen.center());
}

} // namespace
