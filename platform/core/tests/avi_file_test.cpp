/*
 * Sends small 16-colour frames through an AVI file and checks what comes out. writeAnimation
 * builds the file from bitmapFormat and framePixels, whose formulas give the colour of a pixel, so
 * the tests compute their expected values instead of storing pictures. The file is then judged by
 * ffprobe and ffmpeg or read back with AviReader. The writer's calls go in the order Open,
 * CreateStream, SetFormat, Write, Close, and the last test departs from it.
 */
#include "platform/core/avi_file.h"

#include "testdata/support/files.h"
#include "testdata/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::readFile;
using testsupport::runCommand;
using testsupport::writeFile;

using platform::AviReader;
using platform::AviStreamInfo;
using platform::AviWriter;

constexpr int kWidth = 6, kHeight = 4;
// Bitmap rows are padded to whole 32-bit words: 6 pixels of 4 bits are 24 bits, (24 + 31) / 32 = 1
// word, so the fourth byte of a row is padding and an image takes 16 bytes.
constexpr uint32_t kRowBytes = ((kWidth * 4 + 31) / 32) * 4;  // 4 bytes
constexpr uint32_t kImageSize = kRowBytes * kHeight;

// The 16 colours of the frames: entry i is (16 i, 255 - 16 i, 8 i).
std::vector<uint8_t> bitmapFormat()
{
    // A 40-byte header and 16 palette entries of 4 bytes make 104 bytes; what is not set below
    // stays zero.
    std::vector<uint8_t> f(40 + 16 * 4, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            f[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    put32(0, 40);
    put32(4, kWidth);
    put32(8, kHeight);
    f[12] = 1;   // planes
    f[14] = 4;   // bits per pixel
    put32(20, kImageSize);
    put32(32, 16);  // colours used
    for (int i = 0; i < 16; ++i) {
        f[40 + 4 * i + 0] = static_cast<uint8_t>(8 * i);        // blue
        f[40 + 4 * i + 1] = static_cast<uint8_t>(255 - 16 * i); // green
        f[40 + 4 * i + 2] = static_cast<uint8_t>(16 * i);       // red
    }
    return f;
}

// Frame k: pixel (x, y) of the picture (y from the top) has colour (x + y + k) mod 16. Rows are
// stored bottom-up, two pixels a byte, high nibble first.
std::vector<uint8_t> framePixels(int k)
{
    std::vector<uint8_t> p(kImageSize, 0);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            uint8_t c = static_cast<uint8_t>((x + y + k) % 16);
            // Picture row 0 is stored last, at byte 12. In frame 1 the pixels (2, 0) and (3, 0)
            // have colours 3 and 4 and share byte 13, which becomes 0x34; the OR relies on the
            // buffer starting at zero.
            uint8_t& b = p[(kHeight - 1 - y) * kRowBytes + x / 2];
            b |= (x % 2 == 0) ? static_cast<uint8_t>(c << 4) : c;
        }
    return p;
}

// The ASSERT macros need a void function and leave only this helper, so the calling test runs on
// after a failure here.
void writeAnimation(const std::string& path, int frames, uint32_t rate)
{
    AviWriter avi;
    ASSERT_TRUE(avi.Open(path));
    AviStreamInfo info;
    info.rate = rate;
    info.suggestedBufferSize = kImageSize;
    info.right = kWidth;
    info.bottom = kHeight;
    ASSERT_TRUE(avi.CreateStream(info));
    ASSERT_TRUE(avi.SetFormat(bitmapFormat()));
    for (int k = 0; k < frames; ++k) {
        auto pixels = framePixels(k);
        ASSERT_EQ(avi.Write(k, pixels.data(), kImageSize, platform::kAviKeyFrame), 0);
    }
    ASSERT_TRUE(avi.Close());
}

TEST(AviFile, AMediaProberReadsTheStream)
{
    testsupport::TempDir dir;
    std::string path = dir.file("PORTICO_H1.AVI");
    writeAnimation(path, 20, 10);
    std::string probe = runCommand("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                            "stream=codec_type,width,height,r_frame_rate,nb_read_frames "
                            "-of default=noprint_wrappers=1 '" + path + "'");
    EXPECT_NE(probe.find("codec_type=video"), std::string::npos) << probe;
    EXPECT_NE(probe.find("width=6"), std::string::npos) << probe;
    EXPECT_NE(probe.find("height=4"), std::string::npos) << probe;
    EXPECT_NE(probe.find("r_frame_rate=10/1"), std::string::npos) << probe;
    EXPECT_NE(probe.find("nb_read_frames=20"), std::string::npos) << probe;
}

TEST(AviFile, ADecoderShowsTheColoursOfEveryPixel)
{
    testsupport::TempDir dir;
    std::string path = dir.file("A.AVI");
    writeAnimation(path, 3, 2);
    std::string rgb = runCommand("ffmpeg -v error -i '" + path + "' -f rawvideo -pix_fmt rgb24 -");
    ASSERT_EQ(rgb.size(), 3u * kWidth * kHeight * 3);
    for (int k = 0; k < 3; ++k)
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                int c = (x + y + k) % 16;
                // The raw output holds frame after frame, rows from the top, 3 bytes a pixel.
                // Pixel (3, 2) of frame 1 is at ((4 + 2) * 6 + 3) * 3 = 117 and has colour 6,
                // which is (96, 159, 48).
                size_t at = ((static_cast<size_t>(k) * kHeight + y) * kWidth + x) * 3;
                ASSERT_EQ(static_cast<uint8_t>(rgb[at]), 16 * c) << k << " " << x << " " << y;
                ASSERT_EQ(static_cast<uint8_t>(rgb[at + 1]), 255 - 16 * c);
                ASSERT_EQ(static_cast<uint8_t>(rgb[at + 2]), 8 * c);
            }
}

TEST(AviFile, ReaderGetsBackWhatWasWritten)
{
    testsupport::TempDir dir;
    std::string path = dir.file("B.AVI");
    writeAnimation(path, 5, 30);
    AviReader reader;
    ASSERT_TRUE(reader.Open(path));
    EXPECT_EQ(reader.Info().rate, 30u);
    EXPECT_EQ(reader.Info().scale, 1u);
    EXPECT_EQ(reader.Info().right, kWidth);
    EXPECT_EQ(reader.Info().bottom, kHeight);
    EXPECT_EQ(reader.Info().suggestedBufferSize, kImageSize);
    // A second shared by 30 frames is 33333.3 microseconds, kept as a whole number.
    EXPECT_EQ(reader.MicroSecPerFrame(), 33333u);
    EXPECT_EQ(reader.Format(), bitmapFormat());
    ASSERT_EQ(reader.FrameCount(), 5u);
    for (uint32_t k = 0; k < 5; ++k) {
        EXPECT_EQ(reader.Frame(k), framePixels(static_cast<int>(k)));
        EXPECT_EQ(reader.FrameFlags(k), platform::kAviKeyFrame);
    }
}

TEST(AviFile, MisuseIsRefused)
{
    testsupport::TempDir dir;
    AviWriter avi;
    EXPECT_FALSE(avi.Open(dir.file("no/such/folder/X.AVI")));
    AviWriter second;
    ASSERT_TRUE(second.Open(dir.file("C.AVI")));
    uint8_t pixels[kImageSize] = {};
    EXPECT_NE(second.Write(0, pixels, kImageSize, 0), 0);  // no stream yet
    AviStreamInfo info;
    info.rate = 0;
    EXPECT_FALSE(second.CreateStream(info));
    info.rate = 4;
    ASSERT_TRUE(second.CreateStream(info));
    ASSERT_TRUE(second.SetFormat(bitmapFormat()));
    // A refused call leaves the writer usable: sample 0 is still accepted after sample 1 was
    // turned down, just as the stream could be created after the zero rate.
    EXPECT_NE(second.Write(1, pixels, kImageSize, 0), 0);  // samples come in order
    EXPECT_EQ(second.Write(0, pixels, kImageSize, 0), 0);
    EXPECT_TRUE(second.Close());
    AviReader reader;
    EXPECT_FALSE(reader.Open(dir.file("missing.AVI")));
}

} // namespace
