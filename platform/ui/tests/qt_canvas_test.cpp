#include "platform/ui/qt_canvas.h"
#include "testdata/support/qt_application.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

const auto* const environment = testsupport::kQtApplication<>;

using platform::TQtCanvas;

QImage WhiteImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

bool Dark(const QImage& image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 128;
}

// Whether any dark pixel lies in the rectangle [x1, x2) x [y1, y2).
bool AnyDark(const QImage& image, int x1, int y1, int x2, int y2)
{
    for (int y = std::max(0, y1); y < std::min(image.height(), y2); ++y)
        for (int x = std::max(0, x1); x < std::min(image.width(), x2); ++x)
            if (Dark(image, x, y))
                return true;
    return false;
}

TEST(QtCanvas, FillsRectanglesUpToTheirRightAndBottomEdges)
{
    QImage image = WhiteImage(40, 40);
    {
        QPainter painter(&image);
        TQtCanvas canvas(&image, &painter);
        canvas.Brush.Color = platform::RGB(255, 0, 0);
        canvas.FillRect({10, 10, 20, 20});
        canvas.MoveTo(0, 30);
        canvas.LineTo(39, 30);
    }
    EXPECT_EQ(image.pixel(10, 10), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(19, 19), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(20, 20), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(9, 10), qRgb(255, 255, 255));
    EXPECT_TRUE(Dark(image, 20, 30));
}

TEST(QtCanvas, TextAlignmentAndTurnedText)
{
    QImage image = WhiteImage(300, 200);
    {
        QPainter painter(&image);
        TQtCanvas canvas(&image, &painter);
        canvas.Brush.Style = platform::TBrushStyle::bsClear;
        canvas.Font.Name = "Courier New";
        canvas.Font.Height = 20;
        canvas.TextAlign = platform::taRight | platform::taTop;
        canvas.TextOut(150, 10, "WWW");
        canvas.TextAlign = platform::taLeft | platform::taTop;
        canvas.Font.Orientation = 900;
        canvas.TextOut(250, 190, "WWW");
    }
    // Right-aligned: the text ends at x = 150 and hangs below y = 10.
    EXPECT_TRUE(AnyDark(image, 100, 10, 150, 35));
    EXPECT_FALSE(AnyDark(image, 152, 0, 240, 60));
    EXPECT_FALSE(AnyDark(image, 0, 0, 300, 9));
    // Turned by 90 degrees: it runs upwards from the point, its top towards the left, so that
    // with the point at its top the letters lie to the right of the point.
    EXPECT_TRUE(AnyDark(image, 250, 130, 275, 190));
    EXPECT_FALSE(AnyDark(image, 200, 100, 249, 200));
    EXPECT_FALSE(AnyDark(image, 240, 191, 300, 200));
}

TEST(QtCanvas, SolidBrushGivesTextAnOpaqueBackground)
{
    QImage image = WhiteImage(100, 50);
    {
        QPainter painter(&image);
        TQtCanvas canvas(&image, &painter);
        canvas.Brush.Color = platform::RGB(0, 255, 0);
        canvas.Font.Height = 20;
        canvas.TextOut(10, 10, "  ");
    }
    EXPECT_EQ(image.pixel(12, 15), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(5, 5), qRgb(255, 255, 255));
}

TEST(QtCanvas, ArcRunsCounterClockwiseFromStartToEnd)
{
    QImage image = WhiteImage(101, 101);
    {
        QPainter painter(&image);
        TQtCanvas canvas(&image, &painter);
        canvas.Pen.Width = 3;
        // From the ray towards 3 o'clock to the ray towards 12 o'clock: the upper right quarter.
        canvas.Arc(0, 0, 100, 100, 100, 50, 50, 0);
    }
    EXPECT_TRUE(AnyDark(image, 80, 10, 90, 20));
    EXPECT_FALSE(AnyDark(image, 10, 80, 20, 90));
    EXPECT_FALSE(AnyDark(image, 80, 80, 90, 90));
}

// One step of a drawing: what it sets on the canvas and draws with it.
using Paso = std::function<void(TQtCanvas&)>;

// The steps drawn on one canvas, with `entre` run on the painter before each of them.
QImage DibujaEnUnLienzo(const std::vector<Paso>& pasos, const std::function<void(QPainter&, std::size_t)>& entre)
{
    QImage image = WhiteImage(120, 80);
    QPainter painter(&image);
    TQtCanvas canvas(&image, &painter);
    for (std::size_t i = 0; i < pasos.size(); ++i) {
        entre(painter, i);
        pasos[i](canvas);
    }
    return image;
}

// The steps drawn each on a canvas of its own, which puts every setting it has on the painter.
QImage DibujaCadaPasoEnSuLienzo(const std::vector<Paso>& pasos)
{
    QImage image = WhiteImage(120, 80);
    QPainter painter(&image);
    // What the steps before have set, drawing nothing.
    TQtCanvas antes(&image);
    for (const Paso& paso : pasos) {
        TQtCanvas canvas(&image, &painter);
        canvas.Pen = antes.Pen;
        canvas.Brush = antes.Brush;
        canvas.Font = antes.Font;
        canvas.MoveTo(antes.PenPos().X, antes.PenPos().Y);
        paso(canvas);
        paso(antes);
    }
    return image;
}

// A canvas that keeps the pen, brush and font it put on its painter draws what a canvas putting them
// for every call draws: settings changed and changed back, texts between lines, and a painter given
// other ones behind the canvas's back.
TEST(QtCanvas, KeptSettingsDrawWhatSettingsPutForEveryCallDraw)
{
    using platform::RGB;
    const std::vector<Paso> pasos{
        [](TQtCanvas& c) { c.MoveTo(2, 2); c.LineTo(100, 10); },
        [](TQtCanvas& c) { c.LineTo(20, 60); },
        [](TQtCanvas& c) { c.Pen.Color = RGB(255, 0, 0); c.Pen.Width = 3; c.LineTo(110, 70); },
        [](TQtCanvas& c) { c.Brush.Color = RGB(0, 0, 255); c.Rectangle(5, 40, 30, 70); },
        [](TQtCanvas& c) { c.Font.Height = 14; c.Font.Color = RGB(0, 128, 0); c.TextOut(40, 20, "M=12.5"); },
        [](TQtCanvas& c) { c.LineTo(60, 5); },
        [](TQtCanvas& c) {
            c.Pen = {platform::clBlack, 1, platform::TPenStyle::psDash};
            c.LineTo(115, 40);
        },
        [](TQtCanvas& c) { c.Brush.Style = platform::TBrushStyle::bsClear; c.Ellipse(70, 30, 110, 75); },
        [](TQtCanvas& c) { c.Font.Bold = true; c.Font.Orientation = 900; c.TextOut(15, 75, "N"); },
        [](TQtCanvas& c) { c.Pen.Style = platform::TPenStyle::psSolid; c.Polyline({{0, 79}, {50, 50}, {119, 79}}); },
        [](TQtCanvas& c) {
            c.Brush = {RGB(255, 255, 0), platform::TBrushStyle::bsSolid};
            c.FillRect({80, 2, 100, 12});
        },
        [](TQtCanvas& c) { c.Polygon({{30, 30}, {45, 20}, {50, 40}}); },
    };
    const QImage esperada = DibujaCadaPasoEnSuLienzo(pasos);
    EXPECT_EQ(DibujaEnUnLienzo(pasos, [](QPainter&, std::size_t) {}), esperada);
    // Whatever the painter was given meanwhile, the canvas's next call draws with its own settings.
    EXPECT_EQ(DibujaEnUnLienzo(pasos,
                  [](QPainter& painter, std::size_t i) {
                      painter.setPen(QPen(i % 2 ? Qt::magenta : Qt::cyan, 5));
                      painter.setBrush(i % 3 ? Qt::green : Qt::gray);
                      QFont f = painter.font();
                      f.setPixelSize(30 + static_cast<int>(i));
                      f.setItalic(true);
                      painter.setFont(f);
                  }),
        esperada);
}

TEST(QtCanvas, MeasuresTextWithoutAPainterAndDrawsNothing)
{
    QImage image = WhiteImage(50, 50);
    TQtCanvas canvas(&image);
    canvas.Font.Name = "Courier New";
    canvas.Font.Size = 10;
    const int one = canvas.TextWidth("B");
    EXPECT_GT(one, 0);
    EXPECT_NEAR(canvas.TextWidth("BBBB"), 4 * one, 2); // a typewriter face
    EXPECT_GT(canvas.TextHeight("B"), 0);
    canvas.Font.Height = 40;
    EXPECT_GT(canvas.TextWidth("B"), one);
    canvas.MoveTo(0, 0);
    canvas.LineTo(49, 49);
    EXPECT_EQ(canvas.PenPos(), (platform::TPoint{49, 49}));
    EXPECT_FALSE(AnyDark(image, 0, 0, 50, 50));
}

TEST(QtCanvas, FontsByPointsOrByPixelHeight)
{
    platform::TFont font;
    font.Name = "Courier New";
    font.Size = 8;
    QFont byPoints = platform::toQFont(font);
    EXPECT_EQ(byPoints.pointSize(), 8);
    // Whatever face stands in for the typewriter name, every character takes one cell; some
    // machines' stand-ins are fixed in width without saying so, so the widths are what is measured.
    const QFontMetrics metrics(byPoints);
    EXPECT_EQ(metrics.horizontalAdvance(QLatin1Char('i')), metrics.horizontalAdvance(QLatin1Char('W')));
    font.Height = 17;
    font.Bold = true;
    QFont byHeight = platform::toQFont(font);
    EXPECT_EQ(byHeight.pixelSize(), 17);
    EXPECT_TRUE(byHeight.bold());
}

} // namespace
