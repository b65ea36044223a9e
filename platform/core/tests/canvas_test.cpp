/*
 * Checks the canvases and the bitmap class they draw on. The recording canvas is tested through
 * its Calls list, where a call is kept with its arguments and the pen, brush and font of that
 * moment. The bitmap canvas is tested through the pixels left in its target, and it keeps the call
 * list too. The expected pixels follow from rectangles whose right and bottom edges are exclusive
 * and from small palettes with easily told colours.
 */
#include "platform/core/canvas.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(RecordingCanvas, KeepsEveryCallWithItsDrawingState)
{
    TRecordingCanvas canvas;
    canvas.Pen.Color = RGB(255, 0, 0);
    canvas.Pen.Width = 3;
    canvas.MoveTo(1, 2);
    canvas.LineTo(10, 20);
    canvas.Brush.Style = TBrushStyle::bsClear;
    canvas.Rectangle(0, 0, 5, 5);
    canvas.Polygon({{0, 0}, {4, 0}, {2, 3}});
    canvas.Ellipse(1, 1, 9, 7);
    canvas.Arc(0, 0, 10, 10, 10, 5, 0, 5);
    canvas.Font.Orientation = 900;
    canvas.TextAlign = taCenter | taBaseline;
    // The literal is split because a hex escape takes in all the hex digits after it, and the "c"
    // of "cleo" is one.
    canvas.TextOut(50, 60, "N\xFA" "cleo");
    ASSERT_EQ(canvas.Calls.size(), 7u);
    EXPECT_EQ(canvas.Calls[1].Op, TCanvasOp::LineTo);
    // A LineTo is stored with its starting point, here the (1, 2) left by MoveTo, so it can be
    // redrawn by itself.
    EXPECT_EQ(canvas.Calls[1].Args, (std::vector<int>{1, 2, 10, 20}));
    EXPECT_EQ(canvas.Calls[1].Pen.Width, 3);
    // The brush was cleared after this call; a solid brush here shows that the record holds a copy
    // of the state, not a reference to the canvas.
    EXPECT_EQ(canvas.Calls[1].Brush.Style, TBrushStyle::bsSolid);
    EXPECT_EQ(canvas.Calls[2].Brush.Style, TBrushStyle::bsClear);
    EXPECT_EQ(canvas.Calls[3].Points, (std::vector<TPoint>{{0, 0}, {4, 0}, {2, 3}}));
    EXPECT_EQ(canvas.Calls[5].Args, (std::vector<int>{0, 0, 10, 10, 10, 5, 0, 5}));
    EXPECT_EQ(canvas.Calls[6].Text, "N\xFA" "cleo");
    EXPECT_EQ(canvas.Calls[6].Font.Orientation, 900);
    EXPECT_EQ(canvas.Calls[6].TextAlign, unsigned(taCenter | taBaseline));
    EXPECT_EQ(canvas.PenPos(), (TPoint{10, 20}));
}

TEST(RecordingCanvas, FixedTextMetric)
{
    TRecordingCanvas canvas;
    canvas.Font.Size = 10;
    // The metric depends only on the font numbers, not on installed fonts: 6 units a character at
    // size 10, 5 at size 8, 9 at height 20 and 3 at height 7.
    EXPECT_EQ(canvas.TextWidth("abcd"), 24);
    EXPECT_EQ(canvas.TextHeight("abcd"), 14);
    canvas.Font.Size = 8;
    EXPECT_EQ(canvas.TextWidth("abc"), 15);
    canvas.Font.Height = 20; // a height rules over the size
    EXPECT_EQ(canvas.TextWidth("abc"), 27);
    EXPECT_EQ(canvas.TextHeight("abc"), 20);
    canvas.Font.Height = 7;
    EXPECT_EQ(canvas.TextWidth("ab"), 6);
}

TEST(BitmapCanvas, FillsAndStretchesBitmaps)
{
    TBitmap target;
    target.SetPixelFormat(TPixelFormat::pf24bit);
    target.SetSize(6, 4);
    TBitmapCanvas canvas(target);
    canvas.Brush.Color = RGB(1, 2, 3);
    // The rectangle reaches past the bitmap on all four sides and must be clipped to its 6 x 4
    // pixels.
    canvas.FillRect({-5, -5, 50, 50});
    EXPECT_EQ(target.Pixel(5, 3), RGB(1, 2, 3));

    TBitmap source;
    source.SetPixelFormat(TPixelFormat::pf8bit);
    source.SetPalette(CreatePalette({{10, 0, 0, 0}, {20, 0, 0, 0}}));
    source.SetSize(2, 1);
    source.ScanLine(0)[1] = 1;
    // Two source pixels over a 4 x 2 area give 2 x 2 blocks: columns 2 and 3 show palette entry 0,
    // columns 4 and 5 entry 1. Column 1 and row 2 lie outside and keep the fill.
    canvas.StretchDraw({2, 0, 6, 2}, source);
    EXPECT_EQ(target.Pixel(1, 0), RGB(1, 2, 3));
    EXPECT_EQ(target.Pixel(2, 0), RGB(10, 0, 0));
    EXPECT_EQ(target.Pixel(3, 1), RGB(10, 0, 0));
    EXPECT_EQ(target.Pixel(4, 1), RGB(20, 0, 0));
    EXPECT_EQ(target.Pixel(5, 0), RGB(20, 0, 0));
    EXPECT_EQ(target.Pixel(5, 2), RGB(1, 2, 3));

    TBitmap mask;
    mask.SetPixelFormat(TPixelFormat::pf1bit);
    mask.SetSize(2, 1);
    // A mask pixel of 1 holds the source back and 0 lets it through, so the left half of the
    // target stays black and the right half takes the second source pixel.
    mask.ScanLine(0)[0] = 1;
    canvas.Brush.Color = RGB(0, 0, 0);
    canvas.FillRect({0, 0, 6, 4});
    canvas.StretchDrawMasked({0, 0, 4, 4}, source, {0, 0, 2, 1}, mask);
    EXPECT_EQ(target.Pixel(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(target.Pixel(3, 3), RGB(20, 0, 0));
    EXPECT_EQ(canvas.Calls.back().Op, TCanvasOp::StretchDrawMasked);
}

TEST(BitmapCanvas, CopiesARectangleBackOntoABitmap)
{
    TBitmap target;
    target.SetPixelFormat(TPixelFormat::pf24bit);
    target.SetSize(4, 2);
    target.SetPixel(2, 0, RGB(1, 2, 3));
    target.SetPixel(3, 1, RGB(4, 5, 6));
    TBitmapCanvas canvas(target);
    TBitmap copy;
    copy.SetPixelFormat(TPixelFormat::pf24bit);
    copy.SetSize(4, 4);
    ASSERT_TRUE(canvas.CopyToBitmap({2, 0, 4, 2}, copy));
    // Each source pixel becomes a 2 x 2 block.
    EXPECT_EQ(copy.Pixel(0, 0), RGB(1, 2, 3));
    EXPECT_EQ(copy.Pixel(1, 1), RGB(1, 2, 3));
    EXPECT_EQ(copy.Pixel(2, 0), clBlack);
    EXPECT_EQ(copy.Pixel(3, 3), RGB(4, 5, 6));

    TRecordingCanvas recording;
    // The recording canvas has no pixels to give: it answers false and leaves the bitmap as it
    // was.
    EXPECT_FALSE(recording.CopyToBitmap({0, 0, 1, 1}, copy));
    EXPECT_EQ(copy.Pixel(3, 3), RGB(4, 5, 6));
}

TEST(Canvas, ReleasedHandleStaysReleased)
{
    TRecordingCanvas canvas;
    EXPECT_TRUE(canvas.HandleAllocated());
    canvas.ReleaseHandle();
    EXPECT_FALSE(canvas.HandleAllocated());
}

TEST(Bitmap, PixelFormatsConvertThroughThePalette)
{
    TBitmap bitmap;
    bitmap.SetPixelFormat(TPixelFormat::pf8bit);
    bitmap.SetPalette(CreatePalette({{0, 0, 0, 0}, {250, 250, 250, 0}, {200, 0, 0, 0}}));
    bitmap.SetSize(2, 2);
    bitmap.ScanLine(0)[0] = 2;
    // Index 7 is past the three palette entries and reads as black instead of failing.
    bitmap.ScanLine(1)[1] = 7;
    EXPECT_EQ(bitmap.Pixel(1, 1), RGB(0, 0, 0));
    bitmap.SetPixelFormat(TPixelFormat::pf24bit);
    EXPECT_EQ(bitmap.Pixel(0, 0), RGB(200, 0, 0));
    // This colour is not in the palette. Going back to 8 bits takes the nearest entry, 1, which is
    // off by only 10, 5 and 5.
    bitmap.SetPixel(1, 0, RGB(240, 255, 255));
    bitmap.SetPixelFormat(TPixelFormat::pf8bit);
    EXPECT_EQ(bitmap.ScanLine(0)[0], 2);
    EXPECT_EQ(bitmap.ScanLine(0)[1], 1);
    EXPECT_THROW(bitmap.ScanLine(2), EInvalidGraphicOperation);
    EXPECT_EQ(bitmap.Pixel(-1, 0), clNone);
}

} // namespace
