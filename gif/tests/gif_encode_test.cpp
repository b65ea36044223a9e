// Our encoders' output read back by giflib and Pillow.

#include "gif/gif_image.h"
#include "gif/gif_lzw.h"
#include "gif/tests/gif_support.h"
#include "testdata/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <sstream>

using namespace giftest;

namespace {

std::vector<std::uint8_t> Noise(int count, int bits, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(count));
    for (auto& p : pixels)
        p = std::uint8_t(rng() % (1u << bits));
    return pixels;
}

// Runs of random lengths (1 to 300) of random values: what the run-length encoder is made for.
std::vector<std::uint8_t> Runs(int count, int bits, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> pixels;
    while (int(pixels.size()) < count) {
        int length = 1 + int(rng() % (rng() % 4 == 0 ? 300 : 6));
        std::uint8_t value = std::uint8_t(rng() % (1u << bits));
        for (int i = 0; i < length && int(pixels.size()) < count; ++i)
            pixels.push_back(value);
    }
    return pixels;
}

std::string EncodeOne(int width, int height, int bits, const std::vector<std::uint8_t>& pixels, std::uint8_t encoding,
                      bool interlaced)
{
    gif::TGifPicture picture;
    picture.Encoding = encoding;
    auto frame = MakeFrame(picture, width, height, bits, pixels, true);
    frame->SetInterlaced(interlaced);
    picture.AddFrame(std::move(frame));
    return Save(picture);
}

struct EncodeCase {
    int Bits;
    std::uint8_t Encoding;
    bool Interlaced;
};

class GifEncodeTest : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(GifEncodeTest, GiflibReadsTheSameIndices)
{
    const EncodeCase c = GetParam();
    for (unsigned seed = 1; seed <= 3; ++seed) {
        for (auto pixels : {Noise(37 * 23, c.Bits, seed), Runs(37 * 23, c.Bits, seed)}) {
            std::string bytes = EncodeOne(37, 23, c.Bits, pixels, c.Encoding, c.Interlaced);
            LibGif lib(bytes);
            ASSERT_EQ(lib.Error, 0);
            ASSERT_EQ(lib->ImageCount, 1);
            EXPECT_EQ(lib->SColorMap->ColorCount, 1 << c.Bits);
            EXPECT_EQ(bool(lib->SavedImages[0].ImageDesc.Interlace), c.Interlaced);
            EXPECT_EQ(lib.Pixels(0), pixels);
            EXPECT_EQ(bytes.substr(0, 6), "GIF87a");
        }
    }
}

std::vector<EncodeCase> AllCases()
{
    std::vector<EncodeCase> cases;
    for (int bits = 1; bits <= 8; ++bits)
        for (std::uint8_t encoding : {gif::geLZW, gif::geRLE})
            for (bool interlaced : {false, true})
                cases.push_back({bits, encoding, interlaced});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryDepth, GifEncodeTest, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<EncodeCase>& info) {
                             return "bits" + std::to_string(info.param.Bits) +
                                    (info.param.Encoding == gif::geLZW ? "_lzw" : "_rle") +
                                    (info.param.Interlaced ? "_interlaced" : "");
                         });

// Large noise fills the string table many times over: the encoder must clear it and keep codes
// within 12 bits.
TEST(GifEncode, LargeNoisyFramesForceTableClears)
{
    for (std::uint8_t encoding : {gif::geLZW, gif::geRLE}) {
        for (int bits : {2, 8}) {
            auto pixels = Noise(640 * 400, bits, 99);
            std::string bytes = EncodeOne(640, 400, bits, pixels, encoding, false);
            LibGif lib(bytes);
            ASSERT_EQ(lib.Error, 0);
            EXPECT_EQ(lib.Pixels(0), pixels);
        }
    }
}

TEST(GifEncode, LongRunsOfOneValue)
{
    for (std::uint8_t encoding : {gif::geLZW, gif::geRLE}) {
        for (int bits : {1, 4, 8}) {
            std::vector<std::uint8_t> pixels(700 * 500, std::uint8_t((1 << bits) - 1));
            std::string bytes = EncodeOne(700, 500, bits, pixels, encoding, false);
            LibGif lib(bytes);
            ASSERT_EQ(lib.Error, 0);
            EXPECT_EQ(lib.Pixels(0), pixels);
        }
    }
}

TEST(GifEncode, InterlacedFramesOfOneToNineRows)
{
    for (int height = 1; height <= 9; ++height) {
        auto pixels = Noise(5 * height, 4, unsigned(height));
        for (std::uint8_t encoding : {gif::geLZW, gif::geRLE}) {
            std::string bytes = EncodeOne(5, height, 4, pixels, encoding, true);
            LibGif lib(bytes);
            ASSERT_EQ(lib.Error, 0);
            EXPECT_TRUE(lib->SavedImages[0].ImageDesc.Interlace);
            EXPECT_EQ(lib.Pixels(0), pixels) << "height " << height;
            gif::TGifPicture back;
            Load(back, bytes);
            EXPECT_EQ(back.Frames().Items(0)->Pixels, pixels);
        }
    }
}

TEST(GifEncode, FrameWithItsOwnTableIsWrittenWithoutInterlacing)
{
    gif::TGifPicture picture;
    auto pixels = Noise(7 * 9, 3, 4);
    auto frame = MakeFrame(picture, 7, 9, 3, pixels);
    frame->SetInterlaced(true);
    picture.AddFrame(std::move(frame));
    LibGif lib(Save(picture));
    ASSERT_EQ(lib.Error, 0);
    EXPECT_FALSE(lib->SavedImages[0].ImageDesc.Interlace);
    EXPECT_EQ(lib.Pixels(0), pixels);
}

TEST(GifEncode, OneColourFrameUsesCodeSizeTwo)
{
    std::ostringstream out;
    std::vector<std::uint8_t> pixels(6, 0);
    gif::TLZWEncoder().Encode(out, 1, pixels.data(), false, 2, 3);
    EXPECT_EQ(out.str().at(0), 2);
}

TEST(GifEncode, EmptyFrameIsTheEndCodeAlone)
{
    std::ostringstream out;
    gif::TLZWEncoder().Encode(out, 2, nullptr, false, 0, 0);
    // Code size 2, one sub-block holding the end code 5 in three bits, the terminator.
    EXPECT_EQ(out.str(), std::string("\x02\x01\x05\x00", 4));
}

TEST(GifEncode, VersionFollowsExtensionsAndSortedTables)
{
    gif::TGifPicture picture;
    picture.AddFrame(MakeFrame(picture, 2, 2, 1, {0, 1, 1, 0}));
    EXPECT_EQ(Save(picture).substr(0, 6), "GIF87a");
    picture.Frames().Items(0)->ColorMap().SetSorted(true);
    EXPECT_EQ(Save(picture).substr(0, 6), "GIF89a");
    picture.Frames().Items(0)->ColorMap().SetSorted(false);
    picture.Frames().Items(0)->Extensions().Add(
        std::make_unique<gif::TGIFGraphicControlExtension>(picture.Frames().Items(0)));
    std::string bytes = Save(picture);
    EXPECT_EQ(bytes.substr(0, 6), "GIF89a");
    LibGif lib(bytes);
    ASSERT_EQ(lib.Error, 0);
    EXPECT_EQ(lib->SavedImages[0].ExtensionBlockCount, 1);
}

// Pillow, a second independent reader, on our LZW and run-length output.
TEST(GifEncode, PillowReadsTheSameIndices)
{
    testsupport::TempDir dir;
    for (std::uint8_t encoding : {gif::geLZW, gif::geRLE}) {
        auto pixels = Runs(61 * 47, 8, 5);
        std::string bytes = EncodeOne(61, 47, 8, pixels, encoding, true);
        std::string file = dir.file("p.gif");
        std::ofstream(file, std::ios::binary) << bytes;
        std::string command = "cd / && /usr/bin/python3 -c \"import sys; from PIL import Image; "
                              "sys.stdout.write(Image.open(sys.argv[1]).tobytes().hex())\" " +
                              file;
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string hex;
        char buffer[4096];
        while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe))
            hex.append(buffer, n);
        ASSERT_EQ(pclose(pipe), 0);
        std::string expected;
        char two[3];
        for (std::uint8_t p : pixels) {
            std::snprintf(two, sizeof two, "%02x", p);
            expected += two;
        }
        EXPECT_EQ(hex, expected);
    }
}

// The run-length output's size, counted by hand from its codes: a pixel that differs from the one
// before costs one code, and a clear follows every 254 codes at 8 bits (every 9 at 2 bits, where
// the codes widen from 3 to 4 bits after the third), so a picture without repeats costs about 9
// bits a pixel; a run of one value costs one code per step of its staircase (1 + 2 + ... + k
// pixels in k codes), widening at the 255th and the 767th code. Sizes count the code-size byte,
// a length byte per sub-block of at most 255 bytes, and the terminator.
TEST(GifEncode, RunLengthOutputHasTheSizeOfItsCodes)
{
    auto alternating = [](int count) {
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            pixels[std::size_t(i)] = std::uint8_t(i % 2);
        return pixels;
    };
    struct Case {
        const char* Name;
        int Bits;
        int Width;
        int Height;
        std::vector<std::uint8_t> Pixels;
        std::size_t Bytes;
    };
    const Case cases[] = {
        // 2540 pixel codes, 11 clears and the end code, 9 bits each: 22968 bits, 2871 bytes in 11
        // full sub-blocks and one of 66.
        {"no repeats, 8 bits", 8, 254, 10, alternating(2540), 1 + 11 * 256 + 67 + 1},
        // Clear (3 bits); 3 codes of 3 bits and 6 of 4, clear (4 bits); the same again; end (3
        // bits): 80 bits, 10 bytes.
        {"no repeats, 2 bits", 2, 18, 1, alternating(18), 1 + 11 + 1},
        // Clear, a staircase of 10 codes (1 + 2 + ... + 10 = 55), end: 12 codes of 9 bits.
        {"one short run", 8, 11, 5, std::vector<std::uint8_t>(55, 7), 1 + 15 + 1},
        // 1 + ... + 836 = 349866 pixels and a last code for the 134 left: 837 codes, 255 of 9 bits,
        // 512 of 10 and 70 of 11, between a clear of 9 bits and a clear of 11 and the end code of
        // 9: 8214 bits, 1027 bytes in 4 full sub-blocks and one of 7.
        {"one long run", 8, 700, 500, std::vector<std::uint8_t>(350000, 200), 1 + 4 * 256 + 8 + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::ostringstream out;
        gif::TRLEEncoder().Encode(out, c.Bits, c.Pixels.data(), false, c.Height, c.Width);
        EXPECT_EQ(out.str().size(), c.Bytes);
        gif::TGifPicture picture;
        picture.Encoding = gif::geRLE;
        picture.AddFrame(MakeFrame(picture, c.Width, c.Height, c.Bits, c.Pixels, true));
        LibGif lib(Save(picture));
        ASSERT_EQ(lib.Error, 0);
        EXPECT_EQ(lib.Pixels(0), c.Pixels);
    }
}

TEST(GifEncode, RunLengthHelpers)
{
    const int roots[][2] = {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {15, 3}, {16, 4}, {99, 9}, {100, 10}, {1000000, 1000}};
    for (const auto& r : roots)
        EXPECT_EQ(gif::TRLEEncoder::IntegerRoot(r[0]), r[1]) << r[0];
    // A run of k(k+1)/2 needs k codes of one staircase; beyond a full staircase of n, another starts.
    EXPECT_EQ(gif::TRLEEncoder::StaircaseCost(1, 100), 1);
    EXPECT_EQ(gif::TRLEEncoder::StaircaseCost(3, 100), 2);
    EXPECT_EQ(gif::TRLEEncoder::StaircaseCost(4, 100), 3);
    EXPECT_EQ(gif::TRLEEncoder::StaircaseCost(55, 100), 10);
    EXPECT_EQ(gif::TRLEEncoder::StaircaseCost(10 + 1, 4), 5);
}

} // namespace
