// Colour tables, lookups, the quantizer and the dither engines.

#include "gif/gif_image.h"
#include "gif/gif_reduce.h"
#include "gif/tests/gif_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace giftest;
using platform::RGB;

namespace {

// Checks colour tables, palette lookups, the quantizer and bitmap reduction against small cases
// worked out by hand. The table tests fill the header or frame map of a fresh picture and compare
// counts, indices and bytes. The reduction tests build synthetic bitmaps with TrueColour, reduce
// them and read back the palette indices; one also passes the saved picture through giflib as an
// independent decoder. Pseudo-random colours come from a fixed seed, so runs repeat.
TEST(GifColorMap, ReserveSizes)
{
    // Requests up to 16 give 16, larger ones go to the next multiple of 32, so 33 gives 64 and 200
    // gives 224, with a cap of 256. A zero in the first column also checks that a new map starts
    // without capacity.
    const int cases[][3] = {
        // capacity before, n, capacity after
        {0, 0, 16}, {0, 1, 16}, {0, 16, 16}, {0, 17, 32}, {0, 33, 64}, {0, 200, 224},
        {0, 256, 256}, {0, 300, 256}, {32, 17, 32}, {32, 31, 32}, {32, 32, 32}, {224, 225, 256},
    };
    for (const auto& c : cases) {
        gif::TGifPicture picture;
        gif::TGIFColorMap& map = picture.Header().ColorMap();
        if (c[0] > 0)
            map.Reserve(c[0]);
        ASSERT_EQ(map.Capacity(), c[0]);
        map.Reserve(c[1]);
        EXPECT_EQ(map.Capacity(), c[2]) << c[0] << " " << c[1];
    }
}

TEST(GifColorMap, AddFindsExistingColoursAndOverflowsAt257)
{
    gif::TGifPicture picture;
    gif::TGIFColorMap& map = picture.Header().ColorMap();
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(map.Add(RGB(std::uint8_t(i), 1, 2)), i);
    // The table is full here, so this passes just because the search for an equal colour comes
    // before the overflow check.
    EXPECT_EQ(map.Add(RGB(77, 1, 2)), 77);
    EXPECT_EQ(map.Count(), 256);
    EXPECT_EQ(map.Capacity(), 256);
    try {
        // Black is new, since the entries all have green 1 and blue 2. The throw must leave the
        // 256 entries in place.
        map.Add(RGB(0, 0, 0));
        FAIL();
    } catch (const gif::GIFException& e) {
        EXPECT_STREQ(e.what(), "Color table overflow");
    }
    EXPECT_EQ(map.Count(), 256);
}

TEST(GifColorMap, LookupOrderDependsOnSorting)
{
    gif::TGifPicture picture;
    gif::TGIFColorMap& map = picture.Header().ColorMap();
    // Two equal entries arrive through a file (Add would not duplicate them).
    const std::uint8_t quads[] = {9, 9, 9, 0, 3, 2, 1, 0, 9, 9, 9, 0, 3, 2, 1, 0};
    // The quads run blue, green, red, spare, so 3, 2, 1, 0 is RGB(1, 2, 3), at indices 1 and 3.
    // Unsorted, the last equal entry wins; once the map is marked sorted the first one does.
    map.ImportQuads(quads, 4);
    EXPECT_EQ(map.IndexOf(RGB(1, 2, 3)), 3);
    EXPECT_EQ(map.IndexOf(RGB(9, 9, 9)), 2);
    EXPECT_EQ(map.IndexOf(RGB(4, 4, 4)), -1);
    map.SetSorted(true);
    EXPECT_EQ(map.IndexOf(RGB(1, 2, 3)), 1);
    EXPECT_EQ(map.IndexOf(RGB(9, 9, 9)), 0);
    EXPECT_EQ(map.ColorAt(1), RGB(1, 2, 3));
}

TEST(GifColorMap, BitCountAndWrittenSize)
{
    // A table is written padded with black to a power of two, and to at least two entries unless
    // it is empty. Five colours need 3 bits, so 8 entries or 24 bytes go out, and entries 5 to 7
    // are zero.
    const int cases[][3] = {
        // entries, bit count, entries written
        {0, 0, 0}, {1, 1, 2}, {2, 1, 2}, {3, 2, 4}, {5, 3, 8}, {16, 4, 16}, {17, 5, 32}, {129, 8, 256}, {256, 8, 256},
    };
    for (const auto& c : cases) {
        gif::TGifPicture picture;
        gif::TGIFColorMap& map = picture.Header().ColorMap();
        for (int i = 0; i < c[0]; ++i)
            map.Add(RGB(std::uint8_t(i), 200, 100));
        EXPECT_EQ(map.BitCount(), c[1]) << c[0];
        std::ostringstream out;
        map.SaveEntries(out);
        ASSERT_EQ(int(out.str().size()), 3 * c[2]) << c[0];
        for (int i = c[0]; i < c[2]; ++i)
            EXPECT_EQ(out.str().substr(std::size_t(3 * i), 3), std::string(3, '\0'));
    }
}

TEST(GifColorMap, IndexOutsideTheTableGivesANotice)
{
    gif::TGifPicture picture;
    std::vector<std::string> notices;
    picture.OnNotice = [&](const void*, int, const std::string& m) { notices.push_back(m); };
    gif::TGIFColorMap& map = picture.Header().ColorMap();
    map.Add(RGB(5, 6, 7));
    EXPECT_EQ(map.ColorAt(3), platform::clBlack);
    EXPECT_EQ(map.ColorAt(-1), platform::clBlack);
    EXPECT_EQ(notices, (std::vector<std::string>{"Invalid color index", "Invalid color index"}));
}

TEST(GifColorMap, ShortFileTable)
{
    gif::TGifPicture picture;
    std::istringstream in(std::string(10, 'x'));
    EXPECT_THROW(picture.Header().ColorMap().LoadEntries(in, 4), gif::GIFException);
}

TEST(GifColorMap, SortByUseRemapsPixelsAndTransparentIndex)
{
    gif::TGifPicture picture;
    // Entry 2 is used most, then 0, then 3; entry 1 never.
    auto frame = MakeFrame(picture, 3, 3, 2, {2, 2, 2, 2, 0, 0, 3, 2, 0});
    // Building the extension with the frame attaches it as ControlExtension, so the setters
    // already act on the frame before the list takes ownership.
    auto gce = std::make_unique<gif::TGIFGraphicControlExtension>(frame.get());
    gce->SetTransparentColorIndex(3);
    gce->SetTransparent(true);
    frame->Extensions().Add(std::move(gce));
    gif::TGIFColor before[4];
    for (int i = 0; i < 4; ++i)
        before[i] = frame->ColorMap().Entries()[i];
    gif::TGIFSubImage* f = frame.get();
    picture.AddFrame(std::move(frame));
    // Pixel value 2 occurs five times, 0 three times and 3 once, so they become 0, 1 and 2. Entry
    // 1 is dropped, and the transparent index has to follow its colour from 3 to 2.
    EXPECT_TRUE(f->ColorMap().SortByUse());
    EXPECT_TRUE(f->ColorMap().Sorted());
    EXPECT_EQ(f->ColorMap().Count(), 3);
    EXPECT_EQ(f->Pixels, (std::vector<std::uint8_t>{0, 0, 0, 0, 1, 1, 2, 0, 1}));
    EXPECT_EQ(f->ColorMap().Entries()[0], before[2]);
    EXPECT_EQ(f->ColorMap().Entries()[1], before[0]);
    EXPECT_EQ(f->ColorMap().Entries()[2], before[3]);
    EXPECT_EQ(f->ControlExtension->TransparentColorIndex(), 2);
}

TEST(GifColorMap, SortByUseKeepsPixelsBeyondTheTable)
{
    gif::TGifPicture picture;
    // One bit gives two entries. Index 1 occurs four times and 0 once, so they swap, while 200,
    // 255 and 7 lie past the table and must come through unchanged.
    auto frame = MakeFrame(picture, 4, 2, 1, {1, 1, 200, 255, 0, 1, 7, 1});
    gif::TGIFSubImage* f = frame.get();
    picture.AddFrame(std::move(frame));
    EXPECT_TRUE(f->ColorMap().SortByUse());
    EXPECT_EQ(f->Pixels, (std::vector<std::uint8_t>{0, 0, 200, 255, 1, 0, 7, 0}));
}

TEST(GifColorMap, GlobalSortDropsEntriesOnlyForASingleFrame)
{
    // With one frame the unused entries 0 and 2 go away; with two frames the table keeps its four
    // entries. The pixels are remapped both times: 3 becomes 0 and 1 stays 1.
    for (int frames : {1, 2}) {
        gif::TGifPicture picture;
        for (int i = 0; i < frames; ++i)
            picture.AddFrame(MakeFrame(picture, 2, 2, 2, {3, 3, 1, 3}, true));
        EXPECT_TRUE(picture.Header().ColorMap().SortByUse());
        EXPECT_EQ(picture.Header().ColorMap().Count(), frames == 1 ? 2 : 4);
        EXPECT_EQ(picture.Frames().Items(0)->Pixels, (std::vector<std::uint8_t>{0, 0, 1, 0}));
    }
    gif::TGifPicture allUsed;
    allUsed.AddFrame(MakeFrame(allUsed, 2, 2, 2, {0, 1, 2, 3}, true));
    EXPECT_TRUE(allUsed.Header().ColorMap().SortByUse());
    EXPECT_EQ(allUsed.Header().ColorMap().Count(), 4);
    gif::TGifPicture none;
    none.Header().ColorMap().Add(RGB(1, 1, 1));
    none.Header().ColorMap().Add(RGB(2, 2, 2));
    EXPECT_FALSE(none.Header().ColorMap().SortByUse());
}

TEST(GifWebPalette, EntriesAndLookup)
{
    platform::HPALETTE web = gif::WebPalette();
    ASSERT_EQ(web->size(), 216u);
    EXPECT_EQ((*web)[0], (platform::TPaletteEntry{0, 0, 0, 0}));
    EXPECT_EQ((*web)[215], (platform::TPaletteEntry{255, 255, 255, 0}));
    EXPECT_EQ((*web)[2 * 36 + 3 * 6 + 4], (platform::TPaletteEntry{102, 153, 204, 0}));
    gif::TNetscapeColorLookup lookup(web);
    EXPECT_EQ(lookup.Colors(), 216);
    // Levels step by 51 and the index is 36 * red + 6 * green + blue. The cases pin the
    // thresholds: 47 falls to level 0, 48 rises to level 1 and 99 to level 2. This is not the
    // nearest level, as 26 is closer to 51 but gives 0.
    const int cases[][4] = {{0, 25, 26, 0}, {0, 26, 255, 5}, {47, 48, 99, 0 * 36 + 1 * 6 + 2}, {255, 0, 0, 180}};
    for (const auto& c : cases) {
        int r, g, b;
        EXPECT_EQ(lookup.Lookup(c[0], c[1], c[2], r, g, b), c[3]);
        EXPECT_EQ(r % 51 + g % 51 + b % 51, 0);
    }
}

TEST(GifFastLookup, NearestEntryFirstWinsAndIsRemembered)
{
    platform::HPALETTE palette =
        platform::CreatePalette({{0, 0, 0, 0}, {200, 0, 0, 0}, {0, 0, 0, 0}, {100, 100, 100, 0}});
    gif::TFastColorLookup lookup(palette);
    EXPECT_EQ(lookup.Colors(), 4);
    int r, g, b;
    EXPECT_EQ(lookup.Lookup(0, 0, 0, r, g, b), 0);
    EXPECT_EQ(lookup.Lookup(190, 10, 0, r, g, b), 1);
    EXPECT_EQ(r, 200);
    EXPECT_EQ(lookup.Lookup(90, 110, 100, r, g, b), 3);
    // Same 5-bit cell: the same answer without a search.
    EXPECT_EQ(lookup.Lookup(94, 111, 103, r, g, b), 3);
}

TEST(GifQuantizer, KeepsAtMostTheMaximumOfColours)
{
    for (int maximum : {1, 8, 16, 236}) {
        gif::TColorQuantizer quantizer(maximum, 8);
        std::uint32_t seed = 1;
        for (int i = 0; i < 20000; ++i) {
            seed = seed * 1664525u + 1013904223u;
            quantizer.AddColor(int(seed >> 24), int((seed >> 16) & 255), int((seed >> 8) & 255));
            // The limit has to hold after each added colour, not just at the end, so merging must
            // happen inside AddColor.
            ASSERT_LE(quantizer.LeafCount(), maximum);
        }
        EXPECT_EQ(int(quantizer.PaletteColors().size()), quantizer.LeafCount());
    }
    // Ten distinct colours fit under the limit of 16, so none may be merged and repeats must not
    // add leaves. The entries run blue first, which is why q[0] is 7 and q[2] is the red.
    gif::TColorQuantizer exact(16, 8);
    for (int i = 0; i < 10; ++i)
        for (int k = 0; k < 5; ++k)
            exact.AddColor(i * 20, 255 - i * 20, 7);
    auto colors = exact.PaletteColors();
    ASSERT_EQ(colors.size(), 10u);
    std::set<int> reds;
    for (const auto& q : colors) {
        reds.insert(q[2]);
        EXPECT_EQ(q[0], 7);
    }
    EXPECT_EQ(reds.size(), 10u);
}

std::unique_ptr<platform::TBitmap> TrueColour(int width, int height, platform::TColor (*color)(int, int))
{
    auto bitmap = std::make_unique<platform::TBitmap>();
    bitmap->SetPixelFormat(platform::TPixelFormat::pf24bit);
    bitmap->SetSize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap->SetPixel(x, y, color(x, y));
    return bitmap;
}

platform::TColor Photo(int x, int y)
{
    // Red stays within 28 to 228 and green within 38 to 218, so the byte casts do not wrap. Blue
    // is a sawtooth, which adds sharp edges to the smooth gradients.
    double r = 128 + 100 * std::sin(x / 7.0) * std::cos(y / 11.0);
    double g = 128 + 90 * std::cos((x + y) / 13.0);
    double b = (x * 3 + y * 5) % 256;
    return RGB(std::uint8_t(r), std::uint8_t(g), std::uint8_t(b));
}

std::set<int> IndicesUsed(const platform::TBitmap& bitmap)
{
    std::set<int> used;
    // Reads one palette index per byte, so the bitmap must be in an 8-bit format.
    for (int y = 0; y < bitmap.GetHeight(); ++y)
        for (int x = 0; x < bitmap.GetWidth(); ++x)
            used.insert(bitmap.ScanLine(y)[x]);
    return used;
}

TEST(GifReduce, FlatGreyIsOneColourUnlessDithered)
{
    auto grey = TrueColour(40, 30, [](int, int) { return RGB(128, 128, 128); });
    auto plain = gif::ReduceBitmapColors(*grey, gif::rmWebPalette, gif::dmNearest);
    EXPECT_EQ(IndicesUsed(*plain), std::set<int>{2 * 36 + 2 * 6 + 2});
    // Grey 128 needs levels 102 and 153 in nearly equal shares, since (128 - 102) / 51 is about
    // 0.51. Spreading the error must therefore mix entries 86 and 129 and no others.
    auto dithered = gif::ReduceBitmapColors(*grey, gif::rmWebPalette, gif::dmFloydSteinberg);
    std::set<int> used = IndicesUsed(*dithered);
    EXPECT_EQ(used, (std::set<int>{2 * 36 + 2 * 6 + 2, 3 * 36 + 3 * 6 + 3}));
    // The mixture keeps the mean grey: 128 lies between 102 and 153.
    double sum = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            sum += platform::GetRValue(dithered->Pixel(x, y));
    EXPECT_NEAR(sum / 1200, 128, 2);
}

TEST(GifReduce, OptimizedPaletteHoldsTheSystemColoursAndTheImage)
{
    auto photo = TrueColour(64, 48, Photo);
    for (int dither : {gif::dmNearest, gif::dmFloydSteinberg}) {
        auto reduced = gif::ReduceBitmapColors(*photo, gif::rmOptimizedPalette, dither);
        ASSERT_EQ(reduced->Palette()->size(), 256u);
        EXPECT_EQ((*reduced->Palette())[0], (platform::TPaletteEntry{0, 0, 0, 0}));
        EXPECT_EQ((*reduced->Palette())[255], (platform::TPaletteEntry{255, 255, 255, 0}));
        // Nearest-colour reduction stays close to the original.
        if (dither == gif::dmNearest) {
            // Dithered output is left out of this check, because error carried over from
            // neighbours may move a single pixel well away from its own colour.
            for (int y = 0; y < 48; y += 5)
                for (int x = 0; x < 64; x += 5) {
                    platform::TColor a = photo->Pixel(x, y), b = reduced->Pixel(x, y);
                    EXPECT_LE(std::abs(platform::GetRValue(a) - platform::GetRValue(b)) +
                                  std::abs(platform::GetGValue(a) - platform::GetGValue(b)) +
                                  std::abs(platform::GetBValue(a) - platform::GetBValue(b)),
                              60);
                }
        }
    }
}

TEST(GifReduce, UnknownModesLeaveTheBitmapBlank)
{
    auto photo = TrueColour(8, 8, Photo);
    EXPECT_EQ(IndicesUsed(*gif::ReduceBitmapColors(*photo, 3, 0)), std::set<int>{0});
    EXPECT_EQ(IndicesUsed(*gif::ReduceBitmapColors(*photo, 1, 2)), std::set<int>{0});
}

// A true-colour picture reduced, dithered, encoded by us and decoded by giflib.
TEST(GifReduce, ReducedPhotoSurvivesGiflib)
{
    auto photo = TrueColour(120, 90, Photo);
    for (int reduction : {gif::rmWebPalette, gif::rmOptimizedPalette}) {
        gif::TGifPicture picture;
        picture.ReductionMode = std::uint8_t(reduction);
        picture.DitherKind = gif::dmFloydSteinberg;
        picture.AddFrame(*photo);
        gif::TGIFSubImage* frame = picture.Frames().Items(0);
        EXPECT_EQ(frame->ColorMap().Count(), reduction == gif::rmWebPalette ? 216 : 256);
        for (std::uint8_t p : frame->Pixels)
            ASSERT_LT(p, frame->ColorMap().Count());
        LibGif lib(Save(picture));
        ASSERT_EQ(lib.Error, 0);
        EXPECT_EQ(lib.Pixels(0), frame->Pixels);
    }
}

TEST(GifFloydSteinberg, EngineWalksSerpentine)
{
    platform::HPALETTE web = gif::WebPalette();
    gif::TNetscapeColorLookup lookup(web);
    gif::TFloydSteinbergEngine engine(3, lookup);
    std::vector<int> columns;
    for (int row = 0; row < 3; ++row) {
        // The column leaves the row at 3 when moving right and at -1 when moving left, so the loop
        // tests both bounds. NextLine turns the direction round.
        while (engine.Column() >= 0 && engine.Column() < 3) {
            columns.push_back(engine.Column());
            engine.Dither(128, 128, 128);
        }
        engine.NextLine();
    }
    EXPECT_EQ(columns, (std::vector<int>{0, 1, 2, 2, 1, 0, 0, 1, 2}));
}

} // namespace
