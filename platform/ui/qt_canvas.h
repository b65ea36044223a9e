#pragma once

// The canvas on a QPainter: windows, bitmaps, printed pages (PDF) and SVG pictures all draw
// through it. Without a painter it only measures text on its device (a printer before its
// document begins), and drawing calls do nothing.

#include "platform/core/canvas.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPen>

#include <optional>
#include <utility>

class QPainter;
class QPaintDevice;

namespace platform {

// A font as the device shows it: points at the device's resolution, or a height in device pixels.
QFont toQFont(const TFont& font);
QImage toQImage(const TBitmap& bitmap);
QColor toQColor(TColor color);

class TQtCanvas : public TCanvas {
public:
    explicit TQtCanvas(QPaintDevice* device, QPainter* painter = nullptr);

    void SetPainter(QPainter* painter) { painter_ = painter; }

    void LineTo(int x, int y) override;
    void Rectangle(int x1, int y1, int x2, int y2) override;
    void FillRect(const TRect& rect) override;
    void Polygon(const std::vector<TPoint>& points) override;
    void Polyline(const std::vector<TPoint>& points) override;
    void Ellipse(int x1, int y1, int x2, int y2) override;
    void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
    // With a solid brush the text's box is filled with the brush colour first (an opaque background).
    void TextOut(int x, int y, const std::string& text) override;
    int TextWidth(const std::string& text) override;
    int TextHeight(const std::string& text) override;
    void Draw(int x, int y, TGraphic& graphic) override;
    void StretchDraw(const TRect& rect, TGraphic& graphic) override;
    void StretchDrawMasked(const TRect& rect, const TBitmap& source, const TRect& sourceRect,
                           const TBitmap& mask) override;

private:
    // The pen, brush and font of the canvas on the painter; false without a painter.
    bool Prepare();

    QPaintDevice* device_;
    QPainter* painter_;
    // The pen, brush and font last put on the painter: the canvas's setting and what the painter
    // holds for it. A drawing changes them far less often than it draws, and a font made anew for
    // every line costs more than the line: each is made again only when the canvas's setting
    // changed or the painter no longer holds what was put.
    std::optional<std::pair<TPen, QPen>> pen_;
    std::optional<std::pair<TBrush, QBrush>> brush_;
    std::optional<std::pair<TFont, QFont>> font_;
};

} // namespace platform
