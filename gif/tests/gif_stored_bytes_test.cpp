// The bytes the encoders write for fixed pictures, pinned by their fingerprints, so that work on
// the encoders' speed cannot change a file they write; giflib reads every one back as well.

#include "gif/gif_image.h"
#include "gif/gif_lzw.h"
#include "gif/tests/gif_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

using namespace giftest;

namespace {

// FNV-1a in 64 bits: the xor comes before the multiplication, and the unsigned product wraps at
// 2^64 by design. Reading each byte as unsigned char keeps values above 0x7F from being
// sign-extended into the hash.
uint64_t Fingerprint(const std::string& bytes)
{
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char b : bytes) {
        hash ^= b;
        hash *= 1099511628211ull;
    }
    return hash;
}

// Shading with noise, as a picture reduced to few colours looks, and long runs of one colour, as
// a drawing looks.
std::vector<std::uint8_t> Picture(int width, int height, int bits, bool drawing)
{
    std::vector<std::uint8_t> pixels(std::size_t(width) * height);
    // The seed is fixed and the generator is unsigned arithmetic that wraps, so the noise is the
    // same on each run; the pinned fingerprints depend on it.
    std::uint32_t noise = 777;
    const int colours = 1 << bits;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            noise = noise * 1103515245u + 12345u;
            // A drawing has cells of 37 by 23 pixels in five steps. With 16 colours, x = 74 and y
            // = 23 give (2 + 1) % 5 = 3, so 3 * 16 / 5 = 9.6, stored as 9, or 10 where the noise
            // adds a speck.
            double v = drawing ? ((x / 37 + y / 23) % 5) * colours / 5.0 + ((noise >> 16) % 97 == 0 ? 1 : 0)
                               : colours / 2.0 + colours / 3.0 * std::sin(x / 13.0) * std::cos(y / 9.0) +
                                     double((noise >> 16) % 3);
            // The clamp keeps the index inside the table: with two colours a speck on the highest
            // step gives 1.6 + 1 = 2.6, which becomes 2 and must be cut to 1.
            pixels[std::size_t(y) * width + x] = std::uint8_t(std::clamp(int(v), 0, colours - 1));
        }
    return pixels;
}

struct StoredCase {
    const char* Name;
    int Bits;
    bool Drawing;
    bool Interlaced;
    std::uint8_t Encoding;
    const char* Fingerprint;
};

class GifStoredBytesTest : public ::testing::TestWithParam<StoredCase> {};

TEST_P(GifStoredBytesTest, EncoderWritesTheSameBytes)
{
    const StoredCase c = GetParam();
    const int width = 613, height = 401;
    const auto pixels = Picture(width, height, c.Bits, c.Drawing);
    gif::TGifPicture picture;
    picture.Encoding = c.Encoding;
    auto frame = MakeFrame(picture, width, height, c.Bits, pixels, true);
    frame->SetInterlaced(c.Interlaced);
    picture.AddFrame(std::move(frame));
    const std::string bytes = Save(picture);

    // giflib decodes the file before the fingerprint is compared, so a failure shows whether the
    // picture itself broke or just its encoding changed.
    LibGif lib(bytes);
    ASSERT_EQ(lib.Error, 0);
    EXPECT_EQ(lib.Pixels(0), pixels);
    // Sixteen hex digits and the terminating zero need 17 characters.
    char text[20];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(Fingerprint(bytes)));
    EXPECT_EQ(std::string(text), c.Fingerprint) << bytes.size() << " bytes";
}

// A fingerprint covers the whole file, header and colour table included, so changing Picture or
// MakeFrame alters these values as surely as changing an encoder.
INSTANTIATE_TEST_SUITE_P(
    Pictures, GifStoredBytesTest,
    ::testing::Values(StoredCase{"ShadingLzw", 8, false, false, gif::geLZW, "3aeb661b25a61f12"},
                      StoredCase{"ShadingLzwInterlaced", 8, false, true, gif::geLZW, "e48a583b422001c2"},
                      StoredCase{"DrawingLzw", 4, true, false, gif::geLZW, "7e0bfb89f0a6b3b6"},
                      StoredCase{"TwoColoursLzw", 1, true, false, gif::geLZW, "ca71e0046192b6dd"},
                      StoredCase{"ShadingRle", 8, false, false, gif::geRLE, "032d66a1750225c5"},
                      StoredCase{"DrawingRle", 4, true, true, gif::geRLE, "f296ba5c1a3c526c"},
                      StoredCase{"TwoColoursRle", 1, true, false, gif::geRLE, "30f5e6442f214fcf"}),
    [](const ::testing::TestParamInfo<StoredCase>& info) { return std::string(info.param.Name); });

} // namespace
