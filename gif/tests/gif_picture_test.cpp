// The image as a graphic of the picture framework.

#include "gif/gif_image.h"
#include "gif/tests/gif_support.h"
#include "testdata/support/temp_dir.h"

#include <gtest/gtest.h>

using namespace giftest;

namespace {

// The pixels run through the three palette indices diagonally, so none lies outside the palette:
// at (2, 3) the value is 5 % 3 = 2, the green entry.
std::unique_ptr<platform::TBitmap> PalettedBitmap(int width, int height)
{
    auto result = std::make_unique<platform::TBitmap>();
    platform::TBitmap& bitmap = *result;
    bitmap.SetPixelFormat(platform::TPixelFormat::pf8bit);
    bitmap.SetPalette(platform::CreatePalette({{0, 0, 0, 0}, {255, 0, 0, 0}, {0, 255, 0, 0}}));
    bitmap.SetSize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.ScanLine(y)[x] = std::uint8_t((x + y) % 3);
    return result;
}

// A picture without frames has a 0 by 0 screen and refuses to save. The failure surfaces as a
// missing version, and that message text is what is pinned here.
TEST(GifPicture, NewImageIsEmptyAndCannotBeSaved)
{
    gif::TGifPicture picture;
    EXPECT_TRUE(picture.GetEmpty());
    EXPECT_EQ(picture.GetWidth(), 0);
    EXPECT_EQ(picture.GetHeight(), 0);
    std::ostringstream out;
    try {
        picture.SaveToStream(out);
        FAIL();
    } catch (const gif::GIFException& e) {
        EXPECT_STREQ(e.what(), "Unsupported GIF version");
    }
}

// The first frame meets a screen of 0 by 0, so the screen grows to 100 by 50, and the order of the
// resulting notices is fixed: width, height, then the frame.
TEST(GifPicture, AddingABitmapGrowsTheScreenWithThreeNotices)
{
    gif::TGifPicture picture;
    std::vector<std::pair<const void*, std::string>> notices;
    picture.OnNotice = [&](const void* sender, int, const std::string& m) { notices.emplace_back(sender, m); };
    // The bitmap is a temporary that dies at the end of this statement, so nothing the picture
    // keeps may point into it.
    int index = picture.AddFrame(*PalettedBitmap(100, 50));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(picture.GetWidth(), 100);
    EXPECT_EQ(picture.GetHeight(), 50);
    // This has to stop the test on failure, because the lines below index the vector up to 2.
    ASSERT_EQ(notices.size(), 3u);
    // The cast to a plain const void pointer gives make_pair the same element types as the vector,
    // so the pairs can be compared.
    EXPECT_EQ(notices[0], std::make_pair(static_cast<const void*>(&picture),
                                         std::string("Image width too small for contained frames")));
    EXPECT_EQ(notices[1], std::make_pair(static_cast<const void*>(&picture),
                                         std::string("Image height too small for contained frames")));
    // The sender changes here: the first two notices come from the picture, this one from the
    // frame itself.
    EXPECT_EQ(notices[2], std::make_pair(static_cast<const void*>(picture.Frames().Items(0)),
                                         std::string("Image exceeds Logical Screen size")));
}

TEST(GifPicture, AddingAnythingButABitmapOrFrameFails)
{
    gif::TGifPicture picture;
    gif::TGifPicture other;
    EXPECT_THROW(picture.AddFrame(other), gif::GIFException);
}

TEST(GifPicture, ScreenCannotShrinkBelowAFrame)
{
    gif::TGifPicture picture;
    picture.AddFrame(*PalettedBitmap(10, 8));
    // With a 10 by 8 frame, 9 and 7 are one too small, while 10 and 8 just fit. A null Error means
    // that the setter must succeed. The rows share one picture, so the width set to 300 is still
    // in force in the last row.
    const struct {
        bool Width;
        int Value;
        const char* Error;
    } cases[] = {{true, 9, "Image width too small for contained frames"},
                 {false, 7, "Image height too small for contained frames"},
                 {true, 10, nullptr},
                 {true, 300, nullptr},
                 {false, 8, nullptr}};
    for (const auto& c : cases) {
        // The old value is kept to show that a refused setter leaves the dimension as it was.
        int before = c.Width ? picture.GetWidth() : picture.GetHeight();
        try {
            c.Width ? picture.SetWidth(c.Value) : picture.SetHeight(c.Value);
            // Reached only if the setter did not throw, so a row that names an error fails here.
            EXPECT_EQ(c.Error, nullptr);
            EXPECT_EQ(c.Width ? picture.GetWidth() : picture.GetHeight(), c.Value);
        } catch (const gif::GIFException& e) {
            ASSERT_NE(c.Error, nullptr);
            EXPECT_STREQ(e.what(), c.Error);
            EXPECT_EQ(c.Width ? picture.GetWidth() : picture.GetHeight(), before);
        }
    }
    // 65536 is one more than 16 bits can hold. It is refused by a different exception type than a
    // screen too small for its frames.
    EXPECT_THROW(picture.SetWidth(65536), std::out_of_range);
}

// The copy takes over the paint, reduction, dither and background settings, the frames and their
// extension blocks. Encoding and speed stay at what a new picture has, LZW and 100.
TEST(GifPicture, AssignCopiesFramesAndOptionsButNotEncodingOrSpeed)
{
    gif::TGifPicture source;
    Load(source, ReadFile(testsupport::testdataDir() / "gif" / "build_extensions.gif"));
    source.PaintOptions = gif::poTile;
    source.ReductionMode = gif::rmOptimizedPalette;
    source.DitherKind = gif::dmFloydSteinberg;
    // These two values differ from those of a new picture; otherwise the test could not tell a
    // skipped field from a copied one.
    source.Encoding = gif::geRLE;
    source.SpeedPercent = 50;
    source.BackColor = platform::clWhite;
    gif::TGifPicture copy;
    copy.Assign(&source);
    EXPECT_EQ(copy.PaintOptions, gif::poTile);
    EXPECT_EQ(copy.ReductionMode, gif::rmOptimizedPalette);
    EXPECT_EQ(copy.DitherKind, gif::dmFloydSteinberg);
    EXPECT_EQ(copy.BackColor, platform::clWhite);
    EXPECT_EQ(copy.Encoding, gif::geLZW);
    EXPECT_EQ(copy.SpeedPercent, 100);
    // The loop below indexes both pictures with the same counter, so a differing count must end
    // the test here.
    ASSERT_EQ(copy.Frames().ItemCount(), source.Frames().ItemCount());
    for (int i = 0; i < source.Frames().ItemCount(); ++i) {
        EXPECT_EQ(copy.Frames().Items(i)->Pixels, source.Frames().Items(i)->Pixels);
        EXPECT_EQ(Blocks(*copy.Frames().Items(i)), Blocks(*source.Frames().Items(i)));
    }
    // The shortcut to the control extension must lead to the block in the copy's own list. A
    // pointer taken over from the source would have equal contents but fail this comparison of
    // addresses.
    EXPECT_EQ(copy.Frames().Items(1)->ControlExtension, copy.Frames().Items(1)->Extensions().Items(3));
    // The encoding must match before the files can be compared byte for byte. The speed still
    // differs, 50 against 100, so equal output also shows that it does not reach the file.
    source.Encoding = gif::geLZW;
    EXPECT_EQ(Save(copy), Save(source));
}

TEST(GifPicture, PaletteQueryWithoutAnyTableFails)
{
    gif::TGifPicture picture;
    // Dithering has to be off, since with it the query is answered from the web palette and would
    // not fail, as the next test shows.
    picture.PaintOptions = 0;
    auto frame = std::make_unique<gif::TGIFSubImage>(&picture);
    frame->Width = 1;
    frame->Height = 1;
    frame->Pixels = {0};
    picture.AddFrame(std::move(frame));
    try {
        picture.GetPalette();
        FAIL();
    } catch (const gif::GIFException& e) {
        EXPECT_STREQ(e.what(), "No global or local color table defined");
    }
}

TEST(GifPicture, PaletteComesFromTheGlobalTableOrTheWebPalette)
{
    gif::TGifPicture picture;
    picture.AddFrame(MakeFrame(picture, 2, 2, 2, {0, 1, 2, 3}, true));
    picture.PaintOptions = 0;
    EXPECT_EQ(picture.GetPalette()->size(), 4u);
    picture.SetPalette(nullptr);
    picture.PaintOptions = gif::poDither;
    // The web palette has six steps for each of red, green and blue: 6 * 6 * 6 = 216.
    EXPECT_EQ(picture.GetPalette()->size(), 216u);
}

TEST(GifPicture, RegisteredForFilesAndTheClipboard)
{
    unsigned format = gif::RegisterGifPicture();
    // Registering a name a second time yields the number it already has, so this compares the
    // picture's format with the one known under that name.
    EXPECT_EQ(platform::RegisterClipboardFormat("GIF Image"), format);
    EXPECT_TRUE(platform::TPicture::SupportsClipboardFormat(format));
    EXPECT_EQ(platform::TPicture::FileFormatDescription("gif"), "GIF Image");
    testsupport::TempDir dir;
    // The upper-case extension checks that the file type is found regardless of case, as it was
    // registered for "gif".
    std::string file = dir.file("COPY.GIF");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before it is loaded.
    std::ofstream(file, std::ios::binary) << ReadFile(testsupport::testdataDir() / "gif" / "pil_anim.gif");
    platform::TPicture picture;
    picture.LoadFromFile(file);
    auto* gifPicture = dynamic_cast<gif::TGifPicture*>(picture.Graphic());
    ASSERT_NE(gifPicture, nullptr);
    EXPECT_EQ(gifPicture->Frames().ItemCount(), 3);

    // Starting from an empty clipboard proves that the data found further down was put there by
    // SaveToClipboardFormat.
    platform::EmptyClipboard();
    unsigned bitmapFormat = 0;
    platform::TClipboardData data;
    platform::HPALETTE palette;
    // One call serves two readers: the bitmap is returned through the arguments, while the GIF
    // data goes to the clipboard under its own format.
    gifPicture->SaveToClipboardFormat(bitmapFormat, data, palette);
    EXPECT_EQ(bitmapFormat, platform::CF_BITMAP);
    ASSERT_TRUE(data.Bitmap);
    EXPECT_EQ(data.Bitmap->GetWidth(), 20);
    EXPECT_TRUE(platform::HasClipboardData(format));
    platform::TPicture pasted;
    pasted.LoadFromClipboardFormat(format, platform::GetClipboardData(format), nullptr);
    auto* pastedGif = dynamic_cast<gif::TGifPicture*>(pasted.Graphic());
    ASSERT_NE(pastedGif, nullptr);
    // All three frames survive the round trip, which the bitmap alone could not carry.
    EXPECT_EQ(pastedGif->Frames().ItemCount(), 3);
    // Registration and clipboard belong to the whole process, so both are cleared for the tests
    // that follow.
    gif::UnregisterGifPicture();
    EXPECT_EQ(platform::TPicture::FileFormatDescription("GIF"), "");
    platform::EmptyClipboard();
}

TEST(GifPicture, DitheringOnAPalettedDisplayOnly)
{
    gif::TGifPicture picture;
    // In each round the depth is set before registration, and the display kind is queried only
    // after it.
    for (int bits : {8, 24}) {
        platform::SetScreenBitsPerPixel(bits);
        gif::RegisterGifPicture();
        EXPECT_EQ(gif::PalettedDisplay(), bits == 8);
        EXPECT_EQ(picture.DitherApplies(), bits == 8);
        gif::UnregisterGifPicture();
    }
    // The last round left a 24-bit display, so here the option alone makes dithering apply.
    picture.PaintOptions = gif::poDither;
    EXPECT_TRUE(picture.DitherApplies());
    // The depth is process-wide state; later tests find a true-colour display.
    platform::SetScreenBitsPerPixel(32);
}

TEST(GifPicture, LoadingReportsProgress)
{
    gif::TGifPicture picture;
    std::vector<std::pair<platform::TProgressStage, int>> stages;
    picture.OnProgress = [&](const void*, platform::TProgressStage stage, int percent, bool, const platform::TRect&,
                             const std::string& message) {
        EXPECT_EQ(message, "Loading...");
        stages.emplace_back(stage, percent);
    };
    Load(picture, ReadFile(testsupport::testdataDir() / "gif" / "pil_anim.gif"));
    // The start, the end and at least three reports between them.
    ASSERT_GE(stages.size(), 5u);
    EXPECT_EQ(stages.front(), std::make_pair(platform::TProgressStage::psStarting, 0));
    EXPECT_EQ(stages.back(), std::make_pair(platform::TProgressStage::psEnding, 100));
    // Without this, the last entry could still be the 100 of the successful load.
    stages.clear();
    // The data ends right after the signature, so loading must fail. The end is still reported,
    // but with 0 percent instead of 100.
    EXPECT_THROW(Load(picture, "GIF89a"), gif::GIFException);
    EXPECT_EQ(stages.back(), std::make_pair(platform::TProgressStage::psEnding, 0));
}

} // namespace
