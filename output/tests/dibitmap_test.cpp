/*
 * Tests the conversion of bitmaps into device independent bitmaps and back, against values worked
 * out by hand. ObtieneDIB fills two buffers, one with the header and its colour table and one with
 * the pixel rows, and BitmapDeDIB reads that same pair. The number of colours passed picks the
 * depth: 2, 16 and 256 give 1, 4 and 8 bits, while 0 goes by the bitmap's own format. Sizes come
 * up throughout because rows are padded to 4 bytes and each table entry takes 4.
 */
#include "output/dibitmap.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using shared::TBitmapInfoHeader;
using platform::RGB;
using platform::TBitmap;
using platform::TPixelFormat;

// The tests set only some pixels and count on the rest of a new bitmap being black.
std::unique_ptr<TBitmap> Bitmap(int ancho, int alto, TPixelFormat formato)
{
    auto b = std::make_unique<TBitmap>();
    b->SetPixelFormat(formato);
    b->SetSize(ancho, alto);
    return b;
}

struct CasoCabecera {
    TPixelFormat formato;
    // 0 leaves the depth to the format of the bitmap.
    int colores;
    int bits;
    // Also 0 for the 4 and 8 bit formats when no count is passed, although their full table still
    // counts in the header size.
    unsigned usados;
    unsigned imagen; // of 247 x 160 pixels
    // 40 bytes and 4 per colour: 48 for 2 colours, 104 for 16, 1064 for 256.
    int cabecera;    // with the colour table
};

class Cabecera : public ::testing::TestWithParam<CasoCabecera> {};

TEST_P(Cabecera, FieldsAndSizesOfA247By160Bitmap)
{
    const CasoCabecera c = GetParam();
    const auto pb = Bitmap(247, 160, c.formato);
    TBitmap& b = *pb;
    TBitmapInfoHeader h;
    shared::PreparaCabeceraDIB(b, h, c.colores);
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, 247);
    EXPECT_EQ(h.biHeight, 160);
    EXPECT_EQ(h.biPlanes, 1);
    EXPECT_EQ(h.biBitCount, c.bits);
    EXPECT_EQ(h.biCompression, 0u);
    EXPECT_EQ(h.biSizeImage, c.imagen);
    EXPECT_EQ(h.biXPelsPerMeter, 0);
    EXPECT_EQ(h.biYPelsPerMeter, 0);
    EXPECT_EQ(h.biClrUsed, c.usados);
    EXPECT_EQ(h.biClrImportant, 0u);
    int tamCabecera = 0, tamImagen = 0;
    // MedidasDIB must agree with the header prepared above, since the two sizes say how much room
    // the header and the pixels take.
    shared::MedidasDIB(b, tamCabecera, tamImagen, c.colores);
    EXPECT_EQ(tamCabecera, c.cabecera);
    EXPECT_EQ(tamImagen, int(c.imagen));
}

// Rows padded to 32-bit words: 247 pixels take 124 bytes at 4 bits, 248 at 8, 32 at 1, 744 at 24.
INSTANTIATE_TEST_SUITE_P(
    Colores, Cabecera,
    ::testing::Values(CasoCabecera{TPixelFormat::pf24bit, 16, 4, 16, 19840, 104},
                      CasoCabecera{TPixelFormat::pf24bit, 256, 8, 256, 39680, 1064},
                      CasoCabecera{TPixelFormat::pf24bit, 2, 1, 2, 5120, 48},
                      CasoCabecera{TPixelFormat::pf32bit, 0, 24, 0, 119040, 40},
                      CasoCabecera{TPixelFormat::pf16bit, 0, 24, 0, 119040, 40},
                      CasoCabecera{TPixelFormat::pf24bit, 0, 24, 0, 119040, 40},
                      CasoCabecera{TPixelFormat::pf8bit, 0, 8, 0, 39680, 1064},
                      CasoCabecera{TPixelFormat::pf4bit, 0, 4, 0, 19840, 104}));

TEST(DIBitmap, AnUnknownColourCountKeepsTheBitsTheHeaderHad)
{
    const auto pb = Bitmap(10, 3, TPixelFormat::pf24bit);
    TBitmap& b = *pb;
    TBitmapInfoHeader h;
    // A count of 3 picks no depth, so the 8 bits set here stay: a row of 10 pixels is padded to 12
    // bytes, and the count itself goes into biClrUsed.
    h.biBitCount = 8;
    shared::PreparaCabeceraDIB(b, h, 3);
    EXPECT_EQ(h.biBitCount, 8);
    EXPECT_EQ(h.biSizeImage, 12u * 3);
    EXPECT_EQ(h.biClrUsed, 3u);
    // 32 bits are not kept: the header falls back to 24, which has no table, so the count of 7 is
    // dropped.
    h.biBitCount = 32;
    shared::PreparaCabeceraDIB(b, h, 7);
    EXPECT_EQ(h.biBitCount, 24);
    EXPECT_EQ(h.biClrUsed, 0u);
}

TEST(DIBitmap, StandardTableOfSixteenColours)
{
    // The order matters, because pixels of 4 bits store the position in this table. The lighter
    // grey comes first, at 7, and the darker one at 8.
    const auto& t = shared::Colores16();
    ASSERT_EQ(t.size(), 16u);
    EXPECT_EQ(t[0], RGB(0, 0, 0));
    EXPECT_EQ(t[1], RGB(0x80, 0, 0));
    EXPECT_EQ(t[7], RGB(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(t[8], RGB(0x80, 0x80, 0x80));
    EXPECT_EQ(t[9], RGB(0xFF, 0, 0));
    EXPECT_EQ(t[12], RGB(0, 0, 0xFF));
    EXPECT_EQ(t[15], RGB(0xFF, 0xFF, 0xFF));
}

struct CasoCercano {
    platform::TColor color;
    int indice;
};

// One pixel of each colour, converted at 4 bits: the index of the nearest standard colour.
TEST(DIBitmap, FourBitsTakeTheNearestStandardColour)
{
    // Mostly colours a little off the table. RGB(200, 200, 200) is 8 away from C0 in each channel
    // and 55 away from FF, so it takes index 7 and not 15.
    const CasoCercano casos[] = {
        {RGB(0, 0, 0), 0},          {RGB(0xFF, 0xFF, 0xFF), 15}, {RGB(0xFF, 0, 0), 9},
        {RGB(0, 0, 0xFF), 12},      {RGB(0x70, 0x05, 0), 1},     {RGB(200, 200, 200), 7},
        {RGB(0xF0, 0xF0, 0xF0), 15}, {RGB(0x90, 0x88, 0x88), 8}, {RGB(250, 10, 10), 9},
        {RGB(0, 0x80, 0x80), 6},    {RGB(10, 240, 250), 14},     {RGB(0xFF, 0xFF, 0x20), 11},
    };
    const int n = int(std::size(casos));
    const auto pb = Bitmap(n, 1, TPixelFormat::pf24bit);
    TBitmap& b = *pb;
    for (int x = 0; x < n; ++x)
        b.SetPixel(x, 0, casos[x].color);
    std::vector<std::uint8_t> info, pixeles;
    ASSERT_TRUE(shared::ObtieneDIB(b, nullptr, info, pixeles, 16));
    ASSERT_EQ(info.size(), 104u);
    ASSERT_EQ(pixeles.size(), 8u); // 12 pixels of 4 bits, padded to 8 bytes
    for (int x = 0; x < n; ++x) {
        // Two pixels share a byte, the left one in the high half: pixel 0 is the high half of byte
        // 0 and pixel 1 its low half.
        const int indice = x % 2 == 0 ? pixeles[x / 2] >> 4 : pixeles[x / 2] & 0x0F;
        EXPECT_EQ(indice, casos[x].indice) << x;
    }
    // The colour table as the file holds it: blue, green, red, 0.
    EXPECT_EQ(std::vector<int>(info.begin() + 40 + 4 * 9, info.begin() + 40 + 4 * 10), (std::vector<int>{0, 0, 0xFF, 0}));
    EXPECT_EQ(std::vector<int>(info.begin() + 40 + 4 * 12, info.begin() + 40 + 4 * 13), (std::vector<int>{0xFF, 0, 0, 0}));
}

TEST(DIBitmap, RowsAreStoredBottomUpAndPadded)
{
    const auto pb = Bitmap(3, 2, TPixelFormat::pf24bit);
    TBitmap& b = *pb;
    b.SetPixel(0, 0, RGB(0xFF, 0, 0));  // top row: red, black, white
    b.SetPixel(2, 0, RGB(0xFF, 0xFF, 0xFF));
    b.SetPixel(1, 1, RGB(0, 0, 0xFF)); // bottom row: black, blue, black
    std::vector<std::uint8_t> info, pixeles;
    ASSERT_TRUE(shared::ObtieneDIB(b, nullptr, info, pixeles, 16));
    // The bottom row comes first: black and blue (12) make 0C, then a black pixel and two bytes of
    // padding. In the top row, red (9) and black make 90, and white (15) makes F0.
    EXPECT_EQ(pixeles, (std::vector<std::uint8_t>{0x0C, 0x00, 0, 0, 0x90, 0xF0, 0, 0}));
    ASSERT_TRUE(shared::ObtieneDIB(b, nullptr, info, pixeles, 0));
    EXPECT_EQ(info.size(), 40u);
    // Without a table each pixel is blue, green, red. Three pixels take 9 bytes, padded to 12, so
    // the blue pixel of the bottom row begins at byte 3.
    EXPECT_EQ(pixeles, (std::vector<std::uint8_t>{0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0,
                                                   0, 0, 0xFF, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0}));
}

TEST(DIBitmap, EightBitsUseThePaletteGiven)
{
    const auto pb = Bitmap(2, 1, TPixelFormat::pf24bit);
    TBitmap& b = *pb;
    b.SetPixel(0, 0, RGB(10, 20, 30));
    b.SetPixel(1, 0, RGB(200, 100, 50));
    // Neither pixel colour is in the palette. The first is 1 away from entry 2 and the second 10
    // away from entry 1, hence the indices 2 and 1.
    const platform::HPALETTE paleta = platform::CreatePalette({{0, 0, 0, 0}, {200, 100, 60, 0}, {10, 20, 31, 0}});
    std::vector<std::uint8_t> info, pixeles;
    ASSERT_TRUE(shared::ObtieneDIB(b, paleta, info, pixeles, 256));
    // The table has room for 256 colours even though the palette holds three.
    EXPECT_EQ(info.size(), 1064u);
    EXPECT_EQ(pixeles, (std::vector<std::uint8_t>{2, 1, 0, 0}));
}

TEST(DIBitmap, NoConversionForAnEmptyBitmapOrFifteenBits)
{
    std::vector<std::uint8_t> info, pixeles;
    // A new bitmap has no size, so there is nothing to convert; the 15 bit format is refused even
    // with pixels in it.
    EXPECT_FALSE(shared::ObtieneDIB(TBitmap(), nullptr, info, pixeles, 16));
    EXPECT_FALSE(shared::ObtieneDIB(*Bitmap(2, 2, TPixelFormat::pf15bit), nullptr, info, pixeles, 0));
}

TEST(DIBitmap, ReadingBackGivesTheTableColours)
{
    const auto pb = Bitmap(5, 3, TPixelFormat::pf24bit);
    TBitmap& b = *pb;
    // The 15 pixels take table colours 0 to 14, so reducing them to 4 bits loses nothing and the
    // comparison can be exact.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            b.SetPixel(x, y, shared::Colores16()[std::size_t(x + 5 * y)]);
    // Both depths pad a row of 5 pixels, 3 bytes to 4 and 15 to 16, so the reading has to skip the
    // padding and turn the rows over again.
    for (int colores : {16, 0}) {
        std::vector<std::uint8_t> info, pixeles;
        ASSERT_TRUE(shared::ObtieneDIB(b, nullptr, info, pixeles, colores));
        const std::unique_ptr<TBitmap> leido = shared::BitmapDeDIB(info, pixeles);
        ASSERT_TRUE(leido);
        ASSERT_EQ(leido->GetWidth(), 5);
        ASSERT_EQ(leido->GetHeight(), 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(leido->Pixel(x, y), b.Pixel(x, y)) << colores << " " << x << " " << y;
    }
}

TEST(DIBitmap, ReadingRefusesShortOrCompressedData)
{
    const auto pb = Bitmap(5, 3, TPixelFormat::pf24bit);
    TBitmap& b = *pb;
    std::vector<std::uint8_t> info, pixeles;
    ASSERT_TRUE(shared::ObtieneDIB(b, nullptr, info, pixeles, 16));
    // A single byte missing from the last row is enough for a refusal.
    std::vector<std::uint8_t> corto(pixeles.begin(), pixeles.end() - 1);
    EXPECT_FALSE(shared::BitmapDeDIB(info, corto));
    // 50 bytes hold the whole header but only 10 of the 64 bytes of its colour table.
    std::vector<std::uint8_t> sinTabla(info.begin(), info.begin() + 50);
    EXPECT_FALSE(shared::BitmapDeDIB(sinTabla, pixeles));
    // Byte 16 is the low byte of biCompression. It is changed after the other checks because it
    // spoils info for good.
    info[16] = 1; // run-length compression
    EXPECT_FALSE(shared::BitmapDeDIB(info, pixeles));
    EXPECT_FALSE(shared::BitmapDeDIB({}, pixeles));
}

} // namespace
