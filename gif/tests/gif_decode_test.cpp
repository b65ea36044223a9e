// Files made by other encoders decode to what giflib reports.

#include "gif/gif_image.h"
#include "gif/tests/gif_support.h"
#include "testdata/support/temp_dir.h"

#include <gtest/gtest.h>

using namespace giftest;

namespace {

// Loads the corpus files and compares the resulting pictures with giflib's reading of the same
// bytes. MapBytes flattens both kinds of colour table to plain bytes, and ExpectSameAsLibGif walks
// our frames and giflib's images side by side. The parameterised tests run that comparison on a
// fresh load and again after a save and reload. The remaining tests check known values in single
// files, so that a mistake shared with giflib would still show.
std::filesystem::path Corpus(const std::string& name)
{
    return testsupport::testdataDir() / "gif" / name;
}

std::vector<std::uint8_t> MapBytes(const gif::TGIFColorMap& map)
{
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < map.Count(); ++i) {
        bytes.push_back(map.Entries()[i].Red);
        bytes.push_back(map.Entries()[i].Green);
        bytes.push_back(map.Entries()[i].Blue);
    }
    return bytes;
}

std::vector<std::uint8_t> MapBytes(const ColorMapObject* map)
{
    std::vector<std::uint8_t> bytes;
    // giflib has a null map where there is no table. Testing it in the loop condition yields an
    // empty vector, which equals that of our own map without entries.
    for (int i = 0; map && i < map->ColorCount; ++i) {
        bytes.push_back(map->Colors[i].Red);
        bytes.push_back(map->Colors[i].Green);
        bytes.push_back(map->Colors[i].Blue);
    }
    return bytes;
}

// Every frame with an image matches giflib's image of the same number; the extensions that precede
// it match giflib's blocks of that image, and those after the last image giflib's trailing blocks.
void ExpectSameAsLibGif(gif::TGifPicture& picture, const std::string& bytes, bool written = false)
{
    LibGif lib(bytes);
    ASSERT_EQ(lib.Error, 0);
    EXPECT_EQ(picture.Header().ScreenWidth, lib->SWidth);
    EXPECT_EQ(picture.Header().ScreenHeight, lib->SHeight);
    EXPECT_EQ(picture.Header().BackgroundIndex, lib->SBackGroundColor);
    EXPECT_EQ(MapBytes(picture.Header().ColorMap()), MapBytes(lib->SColorMap));
    // Counts giflib's images separately from our frames, because a frame without pixels has no
    // image on the giflib side.
    int image = 0;
    for (int i = 0; i < picture.Frames().ItemCount(); ++i) {
        gif::TGIFSubImage* frame = picture.Frames().Items(i);
        if (frame->IsEmpty()) {
            // Extensions after the last image end up in an empty frame here, while giflib keeps
            // them on the file itself.
            EXPECT_EQ(Blocks(*frame), LibGif::Blocks(lib->ExtensionBlockCount, lib->ExtensionBlocks));
            continue;
        }
        // Stops before the index runs past giflib's array if we produced more images than it did;
        // the comparison after the loop catches too few.
        ASSERT_LT(image, lib->ImageCount);
        const SavedImage& saved = lib->SavedImages[image];
        SCOPED_TRACE("image " + std::to_string(image));
        EXPECT_EQ(frame->Left, saved.ImageDesc.Left);
        EXPECT_EQ(frame->Top, saved.ImageDesc.Top);
        EXPECT_EQ(frame->Width, saved.ImageDesc.Width);
        EXPECT_EQ(frame->Height, saved.ImageDesc.Height);
        // A frame with its own table is written without interlacing.
        if (!written || frame->ColorMap().Count() == 0) {
            EXPECT_EQ(frame->Interlaced(), bool(saved.ImageDesc.Interlace));
        }
        EXPECT_EQ(MapBytes(frame->ColorMap()), MapBytes(saved.ImageDesc.ColorMap));
        EXPECT_EQ(frame->Pixels, lib.Pixels(image));
        EXPECT_EQ(Blocks(*frame), LibGif::Blocks(saved.ExtensionBlockCount, saved.ExtensionBlocks));
        ++image;
    }
    EXPECT_EQ(image, lib->ImageCount);
}

class GifCorpusTest : public ::testing::TestWithParam<const char*> {};

TEST_P(GifCorpusTest, DecodesAsGiflibDoes)
{
    std::string bytes = ReadFile(Corpus(GetParam()));
    ASSERT_FALSE(bytes.empty());
    gif::TGifPicture picture;
    std::vector<std::string> notices;
    picture.OnNotice = [&](const void*, int, const std::string& m) { notices.push_back(m); };
    Load(picture, bytes);
    // The streamed part is evaluated on failure alone, so front() is not called on an empty
    // vector.
    EXPECT_TRUE(notices.empty()) << notices.front();
    ExpectSameAsLibGif(picture, bytes);
}

TEST_P(GifCorpusTest, LoadSaveLoadIsTheIdentity)
{
    std::string bytes = ReadFile(Corpus(GetParam()));
    gif::TGifPicture first;
    Load(first, bytes);
    std::string saved = Save(first);
    gif::TGifPicture second;
    Load(second, saved);
    // Everything giflib sees in the original it sees in our copy, extensions included.
    ExpectSameAsLibGif(second, bytes, true);
    ASSERT_EQ(second.Frames().ItemCount(), first.Frames().ItemCount());
    for (int i = 0; i < first.Frames().ItemCount(); ++i) {
        EXPECT_EQ(second.Frames().Items(i)->Pixels, first.Frames().Items(i)->Pixels);
        EXPECT_EQ(Blocks(*second.Frames().Items(i)), Blocks(*first.Frames().Items(i)));
    }
    // The first save may differ from the corpus file, for instance in interlacing, but saving the
    // reloaded picture must repeat it byte for byte, so nothing drifts over repeated saves.
    EXPECT_EQ(Save(second), saved);
}

// A name added here runs through both parameterised tests, so the file has to load without a
// notice and agree with giflib in its extensions too.
INSTANTIATE_TEST_SUITE_P(Corpus, GifCorpusTest,
                         ::testing::Values("build_bits1.gif", "pil_bits1.gif", "pil_bits2.gif", "pil_bits3.gif",
                                           "pil_bits4.gif", "pil_bits5.gif", "pil_bits6.gif", "pil_bits7.gif",
                                           "pil_bits8.gif", "pil_interlaced.gif", "pil_anim.gif",
                                           "sicle_disposal.gif", "sicle_optimized.gif", "build_extensions.gif"));

// The values the corpus script put in, read back through our model.
TEST(GifCorpusValues, BitDepthsOfTheTables)
{
    // Full tables are expected: depth 5 means exactly 32 entries. The one-bit file follows
    // separately, with its pixels spelled out.
    for (int bits = 2; bits <= 8; ++bits) {
        gif::TGifPicture picture;
        Load(picture, ReadFile(Corpus("pil_bits" + std::to_string(bits) + ".gif")));
        EXPECT_EQ(picture.Header().ColorMap().BitCount(), bits);
        EXPECT_EQ(picture.Header().ColorMap().Count(), 1 << bits);
    }
    gif::TGifPicture one;
    Load(one, ReadFile(Corpus("build_bits1.gif")));
    EXPECT_EQ(one.Header().ColorMap().Count(), 2);
    EXPECT_EQ(one.Frames().Items(0)->Pixels,
              (std::vector<std::uint8_t>{0, 1, 1, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 0, 0, 1, 0,
                                         0, 0, 0, 0, 0, 0, 0, 0, 1}));
}

TEST(GifCorpusValues, DisposalsDelaysTransparencyAndLoop)
{
    gif::TGifPicture picture;
    Load(picture, ReadFile(Corpus("sicle_disposal.gif")));
    ASSERT_EQ(picture.Frames().ItemCount(), 4);
    // The cast shows that the lookup by identifier chose the loop class, since an unknown
    // application block would give null here. The block must also be the first extension of the
    // first frame.
    auto* loop = dynamic_cast<gif::TGIFAppExtNSLoop*>(picture.Frames().Items(0)->Extensions().Items(0));
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->Loops, 0);
    const int delays[4] = {5, 10, 15, 20};
    for (int i = 0; i < 4; ++i) {
        gif::TGIFSubImage* frame = picture.Frames().Items(i);
        ASSERT_NE(frame->ControlExtension, nullptr);
        // The frame number doubles as the expected disposal value, so a wrongly shifted bit field
        // would show. Delays count hundredths of a second: 5 is 50 ms.
        EXPECT_EQ(frame->ControlExtension->Disposal(), i);
        EXPECT_EQ(frame->ControlExtension->Delay, delays[i]);
        EXPECT_TRUE(frame->Transparent);
        EXPECT_TRUE(frame->Interlaced());
    }
    EXPECT_EQ(picture.Frames().Items(0)->ControlExtension->TransparentColorIndex(), 1);
}

TEST(GifCorpusValues, ExtensionsOfEveryKind)
{
    gif::TGifPicture picture;
    Load(picture, ReadFile(Corpus("build_extensions.gif")));
    ASSERT_EQ(picture.Frames().ItemCount(), 3);
    gif::TGIFSubImage* second = picture.Frames().Items(1);
    // Order matters as well as presence: comment, text, application block, then graphic control.
    ASSERT_EQ(second->Extensions().ItemCount(), 4);
    auto* comment = dynamic_cast<gif::TGIFCommentExtension*>(second->Extensions().Items(0));
    ASSERT_NE(comment, nullptr);
    EXPECT_EQ(comment->Text, std::vector<std::string>{"first line"});
    auto* text = dynamic_cast<gif::TGIFTextExtension*>(second->Extensions().Items(1));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GridWidth, 6);
    EXPECT_EQ(text->Text, std::vector<std::string>{"Hi there"});
    auto* app = dynamic_cast<gif::TGIFUnknownAppExtension*>(second->Extensions().Items(2));
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(std::string(app->Identifier.begin(), app->Identifier.end()), "ACMEAPPL1.0");
    EXPECT_EQ(app->Blocks, (std::vector<std::vector<std::uint8_t>>{{1, 2, 3}}));
    // ControlExtension must be the very object held in the list, not another one with equal
    // values.
    ASSERT_EQ(second->ControlExtension, second->Extensions().Items(3));
    EXPECT_EQ(second->ControlExtension->Disposal(), 2);
    EXPECT_TRUE(second->ControlExtension->UserInput());
    EXPECT_EQ(second->ControlExtension->Delay, 25);
    EXPECT_EQ(second->ControlExtension->TransparentColorIndex(), 3);
    EXPECT_TRUE(second->Interlaced());
    EXPECT_EQ(second->ColorMap().Count(), 2);
    EXPECT_EQ(second->Pixels, (std::vector<std::uint8_t>{0, 1, 0, 1, 0, 1, 0, 0, 1}));
    // The comment after the last image becomes a third frame without pixels.
    gif::TGIFSubImage* trailing = picture.Frames().Items(2);
    EXPECT_TRUE(trailing->IsEmpty());
    auto* last = dynamic_cast<gif::TGIFCommentExtension*>(trailing->Extensions().Items(0));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->Text, std::vector<std::string>{"trailing"});
}

TEST(GifCorpusValues, PillowAnimation)
{
    gif::TGifPicture picture;
    Load(picture, ReadFile(Corpus("pil_anim.gif")));
    ASSERT_EQ(picture.Frames().ItemCount(), 3);
    // The delays neither rise nor fall steadily, so control blocks attached to the wrong frame
    // would be noticed.
    const int delays[3] = {1, 25, 4};
    for (int i = 0; i < 3; ++i) {
        gif::TGIFSubImage* frame = picture.Frames().Items(i);
        ASSERT_NE(frame->ControlExtension, nullptr);
        EXPECT_EQ(frame->ControlExtension->Delay, delays[i]);
        EXPECT_EQ(frame->ControlExtension->Disposal(), i);
    }
}

} // namespace
