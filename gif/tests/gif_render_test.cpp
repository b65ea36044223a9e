// Bitmaps into frames, frames into bitmaps, and frames drawn on a canvas.

#include "gif/gif_image.h"
#include "gif/gif_reduce.h"
#include "gif/tests/gif_support.h"

#include <gtest/gtest.h>

#include <set>

using namespace giftest;
using platform::RGB;
using platform::TBitmap;
using platform::TPixelFormat;

namespace {

// The indices are given row by row without padding, and must hold width * height values. Each
// pixel takes a whole byte in the scan line, for the 1-bit and 4-bit formats too.
std::unique_ptr<TBitmap> Paletted(TPixelFormat format, int width, int height, platform::TPaletteData palette,
                                  const std::vector<std::uint8_t>& indices)
{
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(format);
    // An empty palette is not set at all, which lets a caller test a bitmap that has only its
    // format.
    if (!palette.empty())
        bitmap->SetPalette(platform::CreatePalette(std::move(palette)));
    bitmap->SetSize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap->ScanLine(y)[x] = indices[std::size_t(y * width + x)];
    return bitmap;
}

// Entry i is the grey 10 * i, cut to a byte, so from 26 on the values wrap: 260 becomes 4. With
// 256 entries the greys repeat after 128, so entries 0 and 128 are both black.
platform::TPaletteData Greys(int n)
{
    platform::TPaletteData entries;
    for (int i = 0; i < n; ++i)
        entries.push_back({std::uint8_t(i * 10), std::uint8_t(i * 10), std::uint8_t(i * 10), 0});
    return entries;
}

TEST(GifFromBitmap, PalettedBitmapsKeepTheirIndicesAndPalette)
{
    // The table takes the size of the palette, even an odd one such as 5. Without a palette, the
    // 4-bit format gives 16 entries. The 256-entry case contains repeated greys, so its count also
    // shows that equal colours are not merged.
    const struct {
        TPixelFormat Format;
        int PaletteSize;
        int TableSize;
    } cases[] = {{TPixelFormat::pf1bit, 2, 2},  {TPixelFormat::pf4bit, 16, 16}, {TPixelFormat::pf4bit, 5, 5},
                 {TPixelFormat::pf4bit, 0, 16}, {TPixelFormat::pf8bit, 256, 256}, {TPixelFormat::pf8bit, 40, 40}};
    for (const auto& c : cases) {
        int values = c.PaletteSize ? c.PaletteSize : 16;
        std::vector<std::uint8_t> indices;
        // Steps of three modulo the palette size keep the values in range without simply counting
        // up: for size 5 they run 0, 3, 1, 4, 2.
        for (int i = 0; i < 7 * 5; ++i)
            indices.push_back(std::uint8_t((i * 3) % values));
        auto bitmap = Paletted(c.Format, 7, 5, Greys(c.PaletteSize), indices);
        gif::TGifPicture picture;
        picture.AddFrame(*bitmap);
        gif::TGIFSubImage* frame = picture.Frames().Items(0);
        EXPECT_EQ(frame->Width, 7);
        EXPECT_EQ(frame->Height, 5);
        EXPECT_EQ(frame->ColorMap().Count(), c.TableSize);
        EXPECT_EQ(frame->Pixels, indices);
        // The colours of a table made without a palette are left open, so only the bitmaps that
        // have one are checked.
        if (c.PaletteSize > 1) {
            EXPECT_EQ(frame->ColorMap().ColorAt(1), RGB(10, 10, 10));
        }
    }
}

TEST(GifFromBitmap, TrueColourWithWebReductionTakesTheWebPalette)
{
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(TPixelFormat::pf24bit);
    bitmap->SetSize(3, 2);
    bitmap->SetPixel(0, 0, RGB(255, 0, 0));
    bitmap->SetPixel(1, 0, RGB(0, 26, 255));
    gif::TGifPicture picture;
    picture.AddFrame(*bitmap);
    gif::TGIFSubImage* frame = picture.Frames().Items(0);
    ASSERT_EQ(frame->ColorMap().Count(), 216);
    platform::HPALETTE web = gif::WebPalette();
    for (int i = 0; i < 216; ++i)
        EXPECT_EQ(frame->ColorMap().ColorAt(i), RGB((*web)[i].peRed, (*web)[i].peGreen, (*web)[i].peBlue));
    // The index is red * 36 + green * 6 + blue, each as a step from 0 to 5. Red gives 5 * 36 =
    // 180. For (0, 26, 255) the green of 26 falls to step 0, although 51 is one closer, so the
    // result is 5 and not 11. The four pixels that were never set come out as 0.
    EXPECT_EQ(frame->Pixels, (std::vector<std::uint8_t>{180, 5, 0, 0, 0, 0}));
}

// The pixel format is left as a new bitmap has it, which is what sets these bitmaps apart from the
// others here. The colour callback is a plain function pointer, so a lambda passed in cannot
// capture.
std::unique_ptr<TBitmap> DeviceBitmap(int width, int height, platform::TColor (*color)(int, int))
{
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetSize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap->SetPixel(x, y, color(x, y));
    return bitmap;
}

TEST(GifFromBitmap, DeviceBitmapBuildsItsTableInOrderOfAppearance)
{
    // The factor 7 shares no divisor with 11, so the first eleven pixels of row 0 already show all
    // eleven reds, in the mixed order 0, 140, 60, 200 and so on. The largest, 10 * 20 = 200, fits
    // a byte.
    auto bitmap = DeviceBitmap(12, 3, [](int x, int y) { return RGB(std::uint8_t((x * 7 + y) % 11 * 20), 0, 9); });
    gif::TGifPicture picture;
    picture.AddFrame(*bitmap);
    gif::TGIFSubImage* frame = picture.Frames().Items(0);
    EXPECT_EQ(frame->ColorMap().Count(), 11);
    // Each pixel is looked up through the table, so the check holds for whatever order the entries
    // have; only entry 0 is tied to the first pixel.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ(frame->ColorMap().ColorAt(frame->Pixels[std::size_t(y * 12 + x)]), bitmap->Pixel(x, y));
    EXPECT_EQ(frame->ColorMap().ColorAt(0), bitmap->Pixel(0, 0));
}

TEST(GifFromBitmap, WidthBeyondTheFormatIsCut)
{
    std::vector<std::uint8_t> indices(70000 * 2);
    // The value depends on the column alone, so both rows are alike and each starts again at 0.
    for (std::size_t i = 0; i < indices.size(); ++i)
        indices[i] = std::uint8_t(i % 70000 % 7);
    auto bitmap = Paletted(TPixelFormat::pf8bit, 70000, 2, Greys(7), indices);
    gif::TGifPicture picture;
    picture.AddFrame(*bitmap);
    gif::TGIFSubImage* frame = picture.Frames().Items(0);
    // 65535 is the largest width that 16 bits can hold; the other 4465 columns of each row are
    // dropped.
    EXPECT_EQ(frame->Width, 65535);
    EXPECT_EQ(frame->Height, 2);
    EXPECT_EQ(frame->Pixels[65534], 65534 % 7);
    // Position 65535 is now the start of the second row, hence 0. Had the pixels been copied on
    // without skipping the cut columns, column 65535 of the first row would stand here, with the
    // value 1.
    EXPECT_EQ(frame->Pixels[65535], 0);
    EXPECT_EQ(frame->Pixels[65536], 1);
}

TEST(GifFromBitmap, DeviceBitmapWith300ColoursOverflows)
{
    // Red is the column and green the row, so all 30 * 10 = 300 pixels differ, more than the 256
    // colours a table can hold.
    auto bitmap = DeviceBitmap(30, 10, [](int x, int y) { return RGB(std::uint8_t(x), std::uint8_t(y), 1); });
    gif::TGifPicture picture;
    try {
        picture.AddFrame(*bitmap);
        FAIL();
    } catch (const gif::GIFException& e) {
        EXPECT_STREQ(e.what(), "Color table overflow");
    }
}

// A 4 × 3 image with a global table black, red, green, blue; index 3 transparent.
std::unique_ptr<gif::TGifPicture> TransparentImage(int transparentIndex, std::uint16_t options)
{
    auto picture = std::make_unique<gif::TGifPicture>();
    picture->PaintOptions = options;
    // The order of adding fixes the indices that the pixels below refer to.
    for (platform::TColor c : {RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)})
        picture->Header().ColorMap().Add(c);
    auto frame = std::make_unique<gif::TGIFSubImage>(picture.get());
    frame->Width = 4;
    frame->Height = 3;
    frame->Pixels = {3, 1, 1, 3, 2, 3, 3, 2, 0, 0, 3, 3};
    // The extension is built with a pointer to its frame, so this has to happen before the frame
    // is moved into the picture.
    auto gce = std::make_unique<gif::TGIFGraphicControlExtension>(frame.get());
    gce->SetTransparentColorIndex(transparentIndex);
    gce->SetTransparent(true);
    frame->Extensions().Add(std::move(gce));
    // The picture owns the frame from here on, and the local pointer is empty; callers reach the
    // frame through Frames().
    picture->AddFrame(std::move(frame));
    return picture;
}

std::unique_ptr<TBitmap> Background(int width, int height, platform::TColor color)
{
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(TPixelFormat::pf24bit);
    bitmap->SetSize(width, height);
    platform::TBitmapCanvas canvas(*bitmap);
    canvas.Brush.Color = color;
    canvas.FillRect({0, 0, width, height});
    return bitmap;
}

// Index 3 is blue in the table, so any blue in the target would mean that a transparent pixel had
// been painted.
TEST(GifDraw, TransparentPixelsLeaveTheBackground)
{
    auto picture = TransparentImage(3, gif::poTransparent);
    auto target = Background(4, 3, platform::clWhite);
    platform::TBitmapCanvas canvas(*target);
    picture->Draw(canvas, {0, 0, 4, 3});
    const platform::TColor W = platform::clWhite, K = RGB(0, 0, 0), R = RGB(255, 0, 0), G = RGB(0, 255, 0);
    const platform::TColor expected[3][4] = {{W, R, R, W}, {G, W, W, G}, {K, K, W, W}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(target->Pixel(x, y), expected[y][x]) << x << "," << y;
    // The masked path ends by reporting a change on the canvas, whereas an opaque frame ends with
    // a StretchDraw.
    EXPECT_EQ(canvas.Calls.back().Op, platform::TCanvasOp::Changed);
}

TEST(GifDraw, TransparentStretchedTwice)
{
    auto picture = TransparentImage(3, gif::poTransparent);
    auto target = Background(8, 6, platform::clWhite);
    platform::TBitmapCanvas canvas(*target);
    // Each source pixel covers a 2 by 2 block, so target (2, 0) and (3, 1) both come from source
    // (1, 0), and (1, 5) from source (0, 2). The mask must be stretched by the same factor as the
    // colours.
    picture->Draw(canvas, {0, 0, 8, 6});
    EXPECT_EQ(target->Pixel(0, 0), platform::clWhite);
    EXPECT_EQ(target->Pixel(1, 1), platform::clWhite);
    EXPECT_EQ(target->Pixel(2, 0), RGB(255, 0, 0));
    EXPECT_EQ(target->Pixel(3, 1), RGB(255, 0, 0));
    EXPECT_EQ(target->Pixel(1, 5), RGB(0, 0, 0));
}

TEST(GifDraw, WithoutTheOptionOrAMatchingIndexTheFrameIsOpaque)
{
    // Two ways to be opaque: index 3 is used but the option is off, or the option is on but no
    // pixel has the transparent index.
    for (auto [index, options] : {std::pair{3, 0}, std::pair{1, int(gif::poTransparent)}}) {
        auto picture = TransparentImage(index, std::uint16_t(options));
        if (index == 1) {
            // Index 1 is used: make it unused so that no pixel is transparent.
            for (auto& p : picture->Frames().Items(0)->Pixels)
                if (p == 1)
                    p = 2;
        }
        auto target = Background(4, 3, platform::clWhite);
        platform::TBitmapCanvas canvas(*target);
        picture->Draw(canvas, {0, 0, 4, 3});
        // The first pixel has index 3 and now shows its blue from the table, where the transparent
        // case leaves white.
        EXPECT_EQ(target->Pixel(0, 0), RGB(0, 0, 255));
        EXPECT_EQ(canvas.Calls.back().Op, platform::TCanvasOp::StretchDraw);
        if (index == 1) {
            // An index that no pixel uses yields no mask at all, so drawing can take the plain
            // path.
            EXPECT_FALSE(picture->Frames().Items(0)->HasMask());
        }
    }
}

TEST(GifDraw, ScaledRectOfAFrameInsideTheScreen)
{
    gif::TGifPicture picture;
    picture.SetWidth(40);
    picture.SetHeight(40);
    // The frame is never added; the pointer to the picture is enough for ScaledRect to find the 40
    // by 40 screen.
    auto frame = std::make_unique<gif::TGIFSubImage>(&picture);
    frame->Left = 10;
    frame->Top = 10;
    frame->Width = 20;
    frame->Height = 20;
    EXPECT_EQ(frame->ScaledRect({0, 0, 80, 80}), (platform::TRect{20, 20, 60, 60}));
    // The axes scale separately: the width of 40 keeps factor 1 and shifts by 5, giving 15 to 35,
    // while the height of 20 halves 10 and 30 to 5 and 15.
    EXPECT_EQ(frame->ScaledRect({5, 0, 45, 20}), (platform::TRect{15, 5, 35, 15}));
    // At three quarters the edges fall on 7.5 and 22.5, and both halves go up, to 8 and 23.
    // Rounding to even would give 22 for the second.
    EXPECT_EQ(frame->ScaledRect({0, 0, 30, 30}), (platform::TRect{8, 8, 23, 23}));
}

TEST(GifDraw, TilingRepeatsTheFrameAtImageSteps)
{
    gif::TGifPicture picture;
    picture.PaintOptions = gif::poTile;
    picture.AddFrame(MakeFrame(picture, 40, 40, 1, std::vector<std::uint8_t>(1600, 1), true));
    // Only the calls are of interest here, so they are recorded and their rectangles compared.
    platform::TRecordingCanvas canvas;
    picture.Draw(canvas, {0, 0, 100, 50});
    std::vector<std::vector<int>> rects;
    for (const auto& call : canvas.Calls) {
        ASSERT_EQ(call.Op, platform::TCanvasOp::StretchDraw);
        rects.push_back(call.Args);
    }
    // Tiles go row by row in steps of 40 until the area of 100 by 50 is covered, 3 across and 2
    // down. Tiles at the edge keep their full size and reach past the area, to 120 and 80.
    EXPECT_EQ(rects, (std::vector<std::vector<int>>{{0, 0, 40, 40},
                                                    {40, 0, 80, 40},
                                                    {80, 0, 120, 40},
                                                    {0, 40, 40, 80},
                                                    {40, 40, 80, 80},
                                                    {80, 40, 120, 80}}));
}

TEST(GifRender, DitheredTransparentPixelTakesItsNearestWebColourAndSpreadsNothing)
{
    gif::TGifPicture picture;
    picture.PaintOptions = gif::poDither | gif::poTransparent;
    // Index 0 is an off-grid grey; the others lie on the web grid, so without spread error they map exactly.
    for (platform::TColor c : {RGB(20, 20, 20), RGB(51, 102, 153), RGB(255, 0, 204), RGB(0, 0, 0)})
        picture.Header().ColorMap().Add(c);
    auto frame = std::make_unique<gif::TGIFSubImage>(&picture);
    frame->Width = 3;
    frame->Height = 3;
    frame->Pixels = {1, 0, 2, 0, 1, 0, 2, 0, 1};
    auto gce = std::make_unique<gif::TGIFGraphicControlExtension>(frame.get());
    // No transparent index is set, so the extension keeps its initial one; the mask checked below
    // shows that it is 0.
    gce->SetTransparent(true);
    frame->Extensions().Add(std::move(gce));
    // Moving the unique_ptr empties it but leaves the frame at its address, so this pointer stays
    // valid as long as the picture keeps the frame.
    gif::TGIFSubImage* f = frame.get();
    picture.AddFrame(std::move(frame));
    TBitmap* rendered = f->Render();
    ASSERT_NE(rendered, nullptr);
    EXPECT_EQ(rendered->Palette()->size(), 216u);
    // Web steps are 51 apart, so (51, 102, 153) is steps 1, 2, 3 and index 51, and (255, 0, 204)
    // is steps 5, 0, 4 and index 184.
    const int a = 1 * 36 + 2 * 6 + 3, b = 5 * 36 + 0 * 6 + 4;
    // The grey of 20 is nearest to step 0 and becomes index 0. Its remaining error of 20 is
    // dropped, and the neighbours keep their exact colours.
    const std::vector<int> expected{a, 0, b, 0, a, 0, b, 0, a};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(rendered->ScanLine(y)[x], expected[std::size_t(y * 3 + x)]) << x << "," << y;
    ASSERT_NE(f->TransparencyMask(), nullptr);
    // In the mask, 1 marks a transparent pixel and 0 an opaque one.
    EXPECT_EQ(f->TransparencyMask()->ScanLine(0)[1], 1);
    EXPECT_EQ(f->TransparencyMask()->ScanLine(0)[0], 0);
}

TEST(GifRender, DitheringSpreadsTheErrorOfOpaquePixels)
{
    gif::TGifPicture picture;
    picture.PaintOptions = gif::poDither;
    picture.Header().ColorMap().Add(RGB(128, 128, 128));
    picture.Header().ColorMap().Add(RGB(129, 129, 129));
    picture.AddFrame(MakeFrame(picture, 8, 8, 1, std::vector<std::uint8_t>(64, 0), true));
    // The table is cut down to one grey after the frame was added. All 64 pixels have the value 0,
    // so they stay within it.
    picture.Header().ColorMap().Clear();
    picture.Header().ColorMap().Add(RGB(128, 128, 128));
    picture.Frames().Items(0)->SetPalette(nullptr);
    TBitmap* rendered = picture.Frames().Items(0)->Render();
    std::set<int> used;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            used.insert(rendered->ScanLine(y)[x]);
    // 128 lies between steps 2 (102) and 3 (153). Plain rounding would give a single index for the
    // even area, so finding both 86 and 129 shows that the error reaches the neighbours.
    EXPECT_EQ(used, (std::set<int>{2 * 36 + 2 * 6 + 2, 3 * 36 + 3 * 6 + 3}));
}

// Pixel values at or beyond the table: no read outside it; they show as black.
TEST(GifRender, ValuesBeyondTheTable)
{
    // The plain and the dithered path read the table separately, so both are run. White, yellow
    // and black all lie on the web grid, which lets one set of expected colours serve both.
    for (std::uint16_t options : {std::uint16_t(0), std::uint16_t(gif::poDither)}) {
        gif::TGifPicture picture;
        picture.PaintOptions = options;
        picture.Header().ColorMap().Add(RGB(255, 255, 255));
        picture.Header().ColorMap().Add(RGB(255, 255, 0));
        auto frame = std::make_unique<gif::TGIFSubImage>(&picture);
        frame->Width = 4;
        frame->Height = 1;
        // The table has two entries, so 2 is the first value beyond it and 255 the largest a byte
        // allows.
        frame->Pixels = {0, 2, 255, 1};
        gif::TGIFSubImage* f = frame.get();
        picture.AddFrame(std::move(frame));
        TBitmap* rendered = f->Render();
        ASSERT_NE(rendered, nullptr);
        EXPECT_EQ(rendered->Pixel(0, 0), RGB(255, 255, 255));
        EXPECT_EQ(rendered->Pixel(1, 0), RGB(0, 0, 0));
        EXPECT_EQ(rendered->Pixel(2, 0), RGB(0, 0, 0));
        EXPECT_EQ(rendered->Pixel(3, 0), RGB(255, 255, 0));
        // Black is only how such values are shown. The saved file, read back by an independent
        // decoder, still holds 2 and 255.
        LibGif lib(Save(picture));
        ASSERT_EQ(lib.Error, 0);
        EXPECT_EQ(lib.Pixels(0), f->Pixels);
    }
}

TEST(GifRender, ComposedBitmapOfAFrameSmallerThanTheScreen)
{
    gif::TGifPicture picture;
    picture.PaintOptions = 0;
    picture.AddFrame(MakeFrame(picture, 2, 2, 1, {1, 1, 1, 0}, true));
    // The screen has to grow first, so that the frame at (2, 1) fits exactly into its lower right
    // corner: 2 + 2 = 4 and 1 + 2 = 3.
    picture.SetWidth(4);
    picture.SetHeight(3);
    picture.Frames().Items(0)->Left = 2;
    picture.Frames().Items(0)->Top = 1;
    TBitmap* composed = picture.ComposedBitmap();
    ASSERT_NE(composed, nullptr);
    EXPECT_EQ(composed->GetWidth(), 4);
    EXPECT_EQ(composed->GetHeight(), 3);
    // Screen (2, 1) is the frame's own (0, 0) with index 1, and (3, 2) is its (1, 1) with index 0.
    EXPECT_EQ(composed->Pixel(2, 1), RGB(255, 255, 0));
    EXPECT_EQ(composed->Pixel(3, 2), RGB(0, 0, 255));
    TBitmap copy;
    // The assigned bitmap is the whole screen and not the bare frame, since (2, 1) would lie
    // outside a bitmap of 2 by 2.
    picture.AssignTo(copy);
    EXPECT_EQ(copy.Pixel(2, 1), RGB(255, 255, 0));
}

TEST(GifRender, AbortFromTheProgressHandlerLeavesNoBitmap)
{
    gif::TGifPicture picture;
    picture.PaintOptions = 0;
    picture.AddFrame(MakeFrame(picture, 2, 2, 1, {1, 1, 1, 0}, true));
    // The handler is set after the frame was added, so it is Render that meets the abort. Render
    // must absorb the exception and answer with null, as an exception leaving it would fail the
    // test.
    picture.OnProgress = [](const void*, platform::TProgressStage stage, int, bool, const platform::TRect&,
                            const std::string&) {
        if (stage == platform::TProgressStage::psRunning)
            throw platform::EAbort();
    };
    EXPECT_EQ(picture.Frames().Items(0)->Render(), nullptr);
}

} // namespace
