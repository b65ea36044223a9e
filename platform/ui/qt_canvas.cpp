/*
 * Draws the core canvas's shapes, texts and pictures with a QPainter. Free functions turn colours,
 * pens, brushes, fonts and bitmaps into their Qt kinds. The shape, text and bitmap calls first run
 * Prepare, which brings the painter's pen, brush and font in line with the canvas's settings and
 * tells whether there is a painter to draw on. Text measuring needs only the device and leaves the
 * painter alone.
 */
#include "platform/ui/qt_canvas.h"

#include "platform/core/graphic.h"
#include "platform/ui/qt_text.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

#include <cmath>
#include <numbers>

namespace platform {

QColor toQColor(TColor color)
{
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

namespace {

Qt::PenStyle toQPenStyle(TPenStyle style)
{
    switch (style) {
    case TPenStyle::psSolid: return Qt::SolidLine;
    case TPenStyle::psDash: return Qt::DashLine;
    case TPenStyle::psDot: return Qt::DotLine;
    case TPenStyle::psDashDot: return Qt::DashDotLine;
    case TPenStyle::psDashDotDot: return Qt::DashDotDotLine;
    case TPenStyle::psClear: return Qt::NoPen;
    }
    return Qt::SolidLine;
}

Qt::BrushStyle toQBrushStyle(TBrushStyle style)
{
    switch (style) {
    case TBrushStyle::bsSolid: return Qt::SolidPattern;
    case TBrushStyle::bsClear: return Qt::NoBrush;
    case TBrushStyle::bsHorizontal: return Qt::HorPattern;
    case TBrushStyle::bsVertical: return Qt::VerPattern;
    case TBrushStyle::bsFDiagonal: return Qt::FDiagPattern;
    case TBrushStyle::bsBDiagonal: return Qt::BDiagPattern;
    case TBrushStyle::bsCross: return Qt::CrossPattern;
    case TBrushStyle::bsDiagCross: return Qt::DiagCrossPattern;
    }
    return Qt::SolidPattern;
}

QPolygon toQPolygon(const std::vector<TPoint>& points)
{
    QPolygon polygon;
    for (const auto& p : points)
        polygon << QPoint(p.X, p.Y);
    return polygon;
}

// The box of two corners in either order, up to (not including) its right and bottom edges.
QRect BoxOf(int x1, int y1, int x2, int y2)
{
    // QRect takes both corners as inside, hence the -1: x values 10 and 4 give columns 4 to 9, a
    // width of 6. Equal values give an empty box.
    return QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2) - 1, std::max(y1, y2) - 1));
}

// The angle of a ray from the centre, counter-clockwise from 3 o'clock as the screen shows it, in
// sixteenths of a degree.
int RayAngle(double cx, double cy, int x, int y)
{
    // Screen y grows downwards, so its difference is negated. With the centre at (50, 50), the
    // point (50, 10) gives atan2(40, 0), 90 degrees, returned as 1440.
    const double radians = std::atan2(-(y - cy), x - cx);
    return int(std::lround(radians * 180.0 / std::numbers::pi * 16.0));
}

QPen toQPen(const TPen& pen)
{
    QPen qpen(toQColor(pen.Color));
    qpen.setWidth(pen.Width);
    qpen.setStyle(toQPenStyle(pen.Style));
    return qpen;
}

QBrush toQBrush(const TBrush& brush)
{
    return QBrush(toQColor(brush.Color), toQBrushStyle(brush.Style));
}

// Puts the canvas's setting on the painter unless the painter still holds what was put for the
// same setting; `held` reads what the painter holds, `put` gives it a new one.
template <class Setting, class Held, class Make, class Read, class Give>
void PutOn(std::optional<std::pair<Setting, Held>>& last, const Setting& setting, Make make, Read held, Give put)
{
    // Reading the painter back catches a new painter set on the canvas, or one changed by other
    // code, even though the canvas's own setting is the same.
    if (last && last->first == setting && held() == last->second)
        return;
    put(make(setting));
    // What the painter holds is kept, not what was made: a painter resolves a font against its
    // device, so the two may differ and the comparison above would fail each time.
    last.emplace(setting, held());
}

} // namespace

QFont toQFont(const TFont& font)
{
    QFont qfont(toQString(font.Name));
    // Names the machine lacks (a typewriter face such as "Courier New") fall back to a face of their kind.
    if (font.Name.find("Courier") != std::string::npos)
        qfont.setStyleHint(QFont::TypeWriter);
    // A height wins over a size, and its sign is dropped: -13 and 13 both give 13 pixels. Only a
    // height of 0 uses the point size, held at 1 or more because Qt refuses smaller ones. The
    // font's orientation is not carried here; TextOut turns the painter instead.
    if (font.Height != 0)
        qfont.setPixelSize(std::abs(font.Height));
    else
        qfont.setPointSize(std::max(1, font.Size));
    qfont.setBold(font.Bold);
    qfont.setItalic(font.Italic);
    qfont.setUnderline(font.Underline);
    return qfont;
}

QImage toQImage(const TBitmap& bitmap)
{
    // The format has no alpha, so the picture is opaque; StretchDrawMasked converts it before
    // making pixels transparent.
    QImage image(bitmap.GetWidth(), bitmap.GetHeight(), QImage::Format_RGB32);
    for (int y = 0; y < bitmap.GetHeight(); ++y)
        for (int x = 0; x < bitmap.GetWidth(); ++x) {
            const TColor c = bitmap.Pixel(x, y);
            image.setPixel(x, y, qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
        }
    return image;
}

TQtCanvas::TQtCanvas(QPaintDevice* device, QPainter* painter) : device_(device), painter_(painter)
{
}

bool TQtCanvas::Prepare()
{
    // A painter may be set and not yet begun, or already ended; setting a pen on it would fail, so
    // it counts as no painter.
    if (!painter_ || !painter_->isActive())
        return false;
    QPainter& p = *painter_;
    PutOn(pen_, Pen, toQPen, [&]() -> const QPen& { return p.pen(); }, [&](const QPen& q) { p.setPen(q); });
    PutOn(brush_, Brush, toQBrush, [&]() -> const QBrush& { return p.brush(); },
        [&](const QBrush& q) { p.setBrush(q); });
    PutOn(font_, Font, toQFont, [&]() -> const QFont& { return p.font(); }, [&](const QFont& q) { p.setFont(q); });
    return true;
}

void TQtCanvas::LineTo(int x, int y)
{
    if (Prepare())
        painter_->drawLine(penPos_.X, penPos_.Y, x, y);
    // The position moves even when nothing was drawn, so the next line starts where this one
    // should have ended.
    penPos_ = {x, y};
}

void TQtCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    if (Prepare())
        painter_->drawRect(BoxOf(x1, y1, x2, y2));
}

void TQtCanvas::FillRect(const TRect& rect)
{
    // Fills with the current brush and draws no outline, unlike Rectangle; a clear brush leaves
    // the area as it was.
    if (Prepare())
        painter_->fillRect(BoxOf(rect.Left, rect.Top, rect.Right, rect.Bottom), painter_->brush());
}

void TQtCanvas::Polygon(const std::vector<TPoint>& points)
{
    if (Prepare())
        painter_->drawPolygon(toQPolygon(points));
}

void TQtCanvas::Polyline(const std::vector<TPoint>& points)
{
    if (Prepare())
        painter_->drawPolyline(toQPolygon(points));
    // The next LineTo goes on from the last point; an empty list leaves the position alone.
    if (!points.empty())
        penPos_ = points.back();
}

void TQtCanvas::Ellipse(int x1, int y1, int x2, int y2)
{
    if (Prepare())
        painter_->drawEllipse(BoxOf(x1, y1, x2, y2));
}

void TQtCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    if (!Prepare())
        return;
    const double cx = (x1 + x2) / 2.0;
    const double cy = (y1 + y2) / 2.0;
    const int start = RayAngle(cx, cy, x3, y3);
    // From 3 o'clock (0) to 12 o'clock (1440) the span is 1440, a quarter turn. The other way
    // round it is -1440, and one full turn of 5760 added makes it 4320, three quarters.
    int span = RayAngle(cx, cy, x4, y4) - start;
    // Counter-clockwise from the start ray to the end ray; the same ray twice is the whole ellipse.
    while (span <= 0)
        span += 360 * 16;
    painter_->drawArc(BoxOf(x1, y1, x2, y2), start, span);
}

void TQtCanvas::TextOut(int x, int y, const std::string& text)
{
    if (!Prepare())
        return;
    const QString qtext = toQString(text);
    const QFontMetrics metrics(painter_->font(), device_);
    const int width = metrics.horizontalAdvance(qtext);
    int dx = 0;
    // Centring is compared whole and tested first, so that a value sharing only some of its bits
    // is not taken for it.
    if ((TextAlign & taCenter) == taCenter)
        dx = -width / 2;
    else if (TextAlign & taRight)
        dx = -width;
    // The distance from y down to the text's baseline. With an ascent of 12 and a descent of 3 it
    // is 12 when y is the top, 0 when y is the baseline and -3 when y is the bottom.
    int baseline = metrics.ascent();
    if ((TextAlign & taBaseline) == taBaseline)
        baseline = 0;
    else if (TextAlign & taBottom)
        baseline = -metrics.descent();
    // The move, the turn and the text's pen must not outlast this call: later shapes use the same
    // painter. Moving first makes (x, y) the point the text turns about.
    painter_->save();
    painter_->translate(x, y);
    // Orientation is in tenths of a degree counter-clockwise, while QPainter turns clockwise: 900
    // becomes -90.
    if (Font.Orientation != 0)
        painter_->rotate(-Font.Orientation / 10.0);
    // Painted after the turn, so the background lies under the text at any angle.
    if (Brush.Style == TBrushStyle::bsSolid)
        painter_->fillRect(QRect(dx, baseline - metrics.ascent(), width, metrics.height()), toQColor(Brush.Color));
    painter_->setPen(toQColor(Font.Color));
    painter_->drawText(dx, baseline, qtext);
    painter_->restore();
}

int TQtCanvas::TextWidth(const std::string& text)
{
    // The font is made from the canvas's setting, not read from the painter, so the width is right
    // before any drawing has put it there.
    return QFontMetrics(toQFont(Font), device_).horizontalAdvance(toQString(text));
}

int TQtCanvas::TextHeight(const std::string&)
{
    // The font's line height, whatever the text: an empty string is as tall as a full one.
    return QFontMetrics(toQFont(Font), device_).height();
}

void TQtCanvas::Draw(int x, int y, TGraphic& graphic)
{
    StretchDraw({x, y, x + graphic.GetWidth(), y + graphic.GetHeight()}, graphic);
}

void TQtCanvas::StretchDraw(const TRect& rect, TGraphic& graphic)
{
    // Bitmaps are painted here; any other graphic is handed this canvas and draws itself through
    // it.
    if (auto bitmap = dynamic_cast<TBitmap*>(&graphic)) {
        if (Prepare())
            painter_->drawImage(QRect(rect.Left, rect.Top, rect.Width(), rect.Height()), toQImage(*bitmap));
        return;
    }
    graphic.Draw(*this, rect);
}

void TQtCanvas::StretchDrawMasked(const TRect& rect, const TBitmap& source, const TRect& sourceRect,
                                  const TBitmap& mask)
{
    if (!Prepare())
        return;
    // Any mask value other than 0 makes the source pixel at the same place transparent. A paletted
    // mask is judged by its palette index, not by the colour behind it. The mask is laid over the
    // whole source, not over sourceRect, and source pixels beyond its edges stay opaque.
    QImage image = toQImage(source).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < std::min(image.height(), mask.GetHeight()); ++y)
        for (int x = 0; x < std::min(image.width(), mask.GetWidth()); ++x)
            if ((mask.IsPaletted() ? mask.ScanLine(y)[x] : mask.Pixel(x, y)) != 0)
                image.setPixel(x, y, qRgba(0, 0, 0, 0));
    painter_->drawImage(QRect(rect.Left, rect.Top, rect.Width(), rect.Height()), image,
                        QRect(sourceRect.Left, sourceRect.Top, sourceRect.Width(), sourceRect.Height()));
}

} // namespace platform
