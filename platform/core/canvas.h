#pragma once

// The drawing surface every window, printed page and picture draws on, and a recording canvas that
// keeps the calls (what drawing tests compare). TBitmapCanvas records as well and paints the bitmap
// operations onto a bitmap's pixels.

#include "platform/core/graphic.h"

#include <algorithm>
#include <string>
#include <vector>

namespace platform {

enum class TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear };
enum class TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross,
                         bsDiagCross };

struct TPen {
    TColor Color = clBlack;
    int Width = 1;
    TPenStyle Style = TPenStyle::psSolid;
    bool operator==(const TPen&) const = default;
};

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = TBrushStyle::bsSolid;
    bool operator==(const TBrush&) const = default;
};

struct TFont {
    std::string Name = "Arial";
    int Size = 10; // points
    // Pixels from the top of the tallest letter to the bottom of the lowest; when not 0 it rules
    // over Size (fonts made to a height on the device, as drawings and previews make them).
    int Height = 0;
    TColor Color = clBlack;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    int Orientation = 0; // tenths of a degree, counter-clockwise
    bool operator==(const TFont&) const = default;
};

// Where TextOut's point lies on the text: one horizontal and one vertical choice, or-ed.
enum TTextAlign : unsigned {
    taLeft = 0x00,
    taRight = 0x02,
    taCenter = 0x06,
    taTop = 0x00,
    taBottom = 0x08,
    taBaseline = 0x18,
};

class TCanvas {
public:
    TCanvas() = default;
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;
    virtual ~TCanvas() = default;

    TPen Pen;
    TBrush Brush;
    TFont Font;
    unsigned TextAlign = taLeft | taTop;

    TPoint PenPos() const { return penPos_; }

    virtual void MoveTo(int x, int y);
    virtual void LineTo(int x, int y) = 0;
    virtual void Rectangle(int x1, int y1, int x2, int y2) = 0;
    virtual void FillRect(const TRect& rect) = 0;
    virtual void Polygon(const std::vector<TPoint>& points) = 0;
    virtual void Polyline(const std::vector<TPoint>& points) = 0;
    virtual void Ellipse(int x1, int y1, int x2, int y2) = 0;
    // The arc of the ellipse bounded by (x1, y1)-(x2, y2), counter-clockwise from the ray towards
    // (x3, y3) to the ray towards (x4, y4).
    virtual void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) = 0;
    // Text at (x, y) placed by TextAlign and turned by Font.Orientation.
    virtual void TextOut(int x, int y, const std::string& text) = 0;
    virtual int TextWidth(const std::string& text) = 0;
    virtual int TextHeight(const std::string& text) = 0;
    // A graphic at its own size with its top left corner at (x, y).
    virtual void Draw(int x, int y, TGraphic& graphic) = 0;
    // A graphic stretched over a rectangle.
    virtual void StretchDraw(const TRect& rect, TGraphic& graphic) = 0;
    // Part of a bitmap stretched over a rectangle; where the mask (a bitmap of the source's size) holds
    // a non-zero value, the canvas keeps what it shows.
    virtual void StretchDrawMasked(const TRect& rect, const TBitmap& source, const TRect& sourceRect,
                                   const TBitmap& mask) = 0;
    // Tells whoever watches the canvas that its content changed behind its back.
    virtual void Changed() {}
    // Copies what the canvas shows inside a rectangle onto a whole bitmap, stretched to its size;
    // false (and the bitmap untouched) for a canvas that cannot be read back.
    virtual bool CopyToBitmap(const TRect&, TBitmap&) const { return false; }

    // Whether the canvas still reaches its device: a window's canvas loses it when its paint ends,
    // and whoever keeps drawing on it later must stop.
    virtual bool HandleAllocated() const { return handleAllocated_; }
    void ReleaseHandle() { handleAllocated_ = false; }

protected:
    TPoint penPos_;

private:
    bool handleAllocated_ = true;
};

enum class TCanvasOp { MoveTo, LineTo, Rectangle, FillRect, Polygon, Polyline, Ellipse, Arc, TextOut, Draw,
                       StretchDraw, StretchDrawMasked, Changed };

// One recorded call with the drawing state it was made with.
struct TCanvasCall {
    TCanvasOp Op;
    std::vector<int> Args;
    std::vector<TPoint> Points;
    std::string Text;
    TPen Pen;
    TBrush Brush;
    TFont Font;
    unsigned TextAlign = 0;
    const void* Graphic = nullptr;
};

class TRecordingCanvas : public TCanvas {
public:
    std::vector<TCanvasCall> Calls;

    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void Rectangle(int x1, int y1, int x2, int y2) override;
    void FillRect(const TRect& rect) override;
    void Polygon(const std::vector<TPoint>& points) override;
    void Polyline(const std::vector<TPoint>& points) override;
    void Ellipse(int x1, int y1, int x2, int y2) override;
    void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
    void TextOut(int x, int y, const std::string& text) override;
    // A fixed metric, so that layouts are the same on every machine: every character is
    // (Size × 6 + 5) div 10 wide and a line is (Size × 4 + 2) div 3 high; a font given by its
    // Height is Height high and (Height × 9 + 10) div 20 wide (the same proportion).
    int TextWidth(const std::string& text) override;
    int TextHeight(const std::string& text) override;
    void Draw(int x, int y, TGraphic& graphic) override;
    void StretchDraw(const TRect& rect, TGraphic& graphic) override;
    void StretchDrawMasked(const TRect& rect, const TBitmap& source, const TRect& sourceRect,
                           const TBitmap& mask) override;
    void Changed() override;

protected:
    TCanvasCall& Record(TCanvasOp op, std::vector<int> args);
};

// Records every call and paints rectangles filled with the brush and every bitmap operation onto a
// bitmap (lines, shapes and text are only recorded).
class TBitmapCanvas : public TRecordingCanvas {
public:
    explicit TBitmapCanvas(TBitmap& target) : target_(target) {}

    void FillRect(const TRect& rect) override;
    void Draw(int x, int y, TGraphic& graphic) override;
    void StretchDraw(const TRect& rect, TGraphic& graphic) override;
    void StretchDrawMasked(const TRect& rect, const TBitmap& source, const TRect& sourceRect,
                           const TBitmap& mask) override;
    bool CopyToBitmap(const TRect& rect, TBitmap& destination) const override;

private:
    void PaintGraphic(const TRect& rect, TGraphic& graphic);

    TBitmap& target_;
};

} // namespace platform
