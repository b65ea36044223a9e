/*
 * Logs drawing calls together with the pen, brush, font and alignment in force, and for a bitmap
 * canvas also paints some of them. The painting overrides call the recording version first, so the
 * log is the same whether or not pixels change. Bitmap painting ends in StretchBitmap, with or
 * without a mask.
 */
#include "platform/core/canvas.h"

namespace platform {

void TCanvas::MoveTo(int x, int y)
{
    penPos_ = {x, y};
}

// The drawing state is copied, so later changes to Pen or Font leave earlier entries alone.
// Callers use the returned reference to add points, text or a graphic; it holds only until the
// next call is recorded, as Calls may then move its elements.
TCanvasCall& TRecordingCanvas::Record(TCanvasOp op, std::vector<int> args)
{
    TCanvasCall call{op, std::move(args), {}, {}, Pen, Brush, Font, TextAlign, nullptr};
    Calls.push_back(std::move(call));
    return Calls.back();
}

void TRecordingCanvas::MoveTo(int x, int y)
{
    TCanvas::MoveTo(x, y);
    Record(TCanvasOp::MoveTo, {x, y});
}

void TRecordingCanvas::LineTo(int x, int y)
{
    // The start point is recorded too, so it must be read before the pen moves: from (10, 10) to
    // (50, 10) gives 10, 10, 50, 10.
    Record(TCanvasOp::LineTo, {penPos_.X, penPos_.Y, x, y});
    penPos_ = {x, y};
}

void TRecordingCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    Record(TCanvasOp::Rectangle, {x1, y1, x2, y2});
}

void TRecordingCanvas::FillRect(const TRect& rect)
{
    Record(TCanvasOp::FillRect, {rect.Left, rect.Top, rect.Right, rect.Bottom});
}

void TRecordingCanvas::Polygon(const std::vector<TPoint>& points)
{
    Record(TCanvasOp::Polygon, {}).Points = points;
}

void TRecordingCanvas::Polyline(const std::vector<TPoint>& points)
{
    Record(TCanvasOp::Polyline, {}).Points = points;
    // The pen ends at the last point; an empty list leaves it where it was.
    if (!points.empty())
        penPos_ = points.back();
}

void TRecordingCanvas::Ellipse(int x1, int y1, int x2, int y2)
{
    Record(TCanvasOp::Ellipse, {x1, y1, x2, y2});
}

void TRecordingCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    Record(TCanvasOp::Arc, {x1, y1, x2, y2, x3, y3, x4, y4});
}

void TRecordingCanvas::TextOut(int x, int y, const std::string& text)
{
    Record(TCanvasOp::TextOut, {x, y}).Text = text;
}

int TRecordingCanvas::TextWidth(const std::string& text)
{
    // Half the divisor is added to round to the nearest pixel: Size 10 gives 65 / 10 = 6, Height
    // 16 gives 154 / 20 = 7.
    const int letter = Font.Height != 0 ? (Font.Height * 9 + 10) / 20 : (Font.Size * 6 + 5) / 10;
    return int(text.size()) * letter;
}

int TRecordingCanvas::TextHeight(const std::string&)
{
    // Adding 2 before dividing by 3 rounds up: Size 10 gives 42 / 3 = 14.
    return Font.Height != 0 ? Font.Height : (Font.Size * 4 + 2) / 3;
}

void TRecordingCanvas::Draw(int x, int y, TGraphic& graphic)
{
    // Only the graphic's address is kept, so the entry does not extend its life.
    Record(TCanvasOp::Draw, {x, y, graphic.GetWidth(), graphic.GetHeight()}).Graphic = &graphic;
}

void TRecordingCanvas::StretchDraw(const TRect& rect, TGraphic& graphic)
{
    Record(TCanvasOp::StretchDraw, {rect.Left, rect.Top, rect.Right, rect.Bottom}).Graphic = &graphic;
}

void TRecordingCanvas::StretchDrawMasked(const TRect& rect, const TBitmap& source, const TRect& sourceRect,
                                         const TBitmap&)
{
    Record(TCanvasOp::StretchDrawMasked, {rect.Left, rect.Top, rect.Right, rect.Bottom, sourceRect.Left,
                                          sourceRect.Top, sourceRect.Right, sourceRect.Bottom})
        .Graphic = &source;
}

void TRecordingCanvas::Changed()
{
    Record(TCanvasOp::Changed, {});
}

void TBitmapCanvas::FillRect(const TRect& rect)
{
    TRecordingCanvas::FillRect(rect);
    // A clear brush leaves the pixels alone, though the call is already recorded.
    if (Brush.Style == TBrushStyle::bsClear)
        return;
    // The rectangle is clipped to the bitmap; its right and bottom edges are not painted.
    for (int y = std::max(rect.Top, 0); y < std::min(rect.Bottom, target_.GetHeight()); ++y)
        for (int x = std::max(rect.Left, 0); x < std::min(rect.Right, target_.GetWidth()); ++x)
            target_.SetPixel(x, y, Brush.Color);
}

void TBitmapCanvas::Draw(int x, int y, TGraphic& graphic)
{
    TRecordingCanvas::Draw(x, y, graphic);
    PaintGraphic({x, y, x + graphic.GetWidth(), y + graphic.GetHeight()}, graphic);
}

void TBitmapCanvas::StretchDraw(const TRect& rect, TGraphic& graphic)
{
    TRecordingCanvas::StretchDraw(rect, graphic);
    PaintGraphic(rect, graphic);
}

void TBitmapCanvas::StretchDrawMasked(const TRect& rect, const TBitmap& source, const TRect& sourceRect,
                                      const TBitmap& mask)
{
    TRecordingCanvas::StretchDrawMasked(rect, source, sourceRect, mask);
    StretchBitmap(target_, rect, source, sourceRect, &mask);
}

bool TBitmapCanvas::CopyToBitmap(const TRect& rect, TBitmap& destination) const
{
    StretchBitmap(destination, {0, 0, destination.GetWidth(), destination.GetHeight()}, target_, rect, nullptr);
    return true;
}

void TBitmapCanvas::PaintGraphic(const TRect& rect, TGraphic& graphic)
{
    // A bitmap is copied directly; another graphic draws itself through this canvas, so the calls
    // it makes here are recorded after its own entry.
    if (auto bitmap = dynamic_cast<TBitmap*>(&graphic))
        StretchBitmap(target_, rect, *bitmap, {0, 0, bitmap->GetWidth(), bitmap->GetHeight()}, nullptr);
    else
        graphic.Draw(*this, rect);
}

} // namespace platform
