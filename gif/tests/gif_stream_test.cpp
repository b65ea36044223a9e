// Byte-level behaviour of the reader and writer, damaged and hostile input included.

#include "gif/gif_image.h"
#include "gif/tests/gif_support.h"

#include <gtest/gtest.h>

using namespace giftest;

namespace {

// Low byte first, as GIF stores its 16-bit numbers: 300 = 0x012C gives 2C 01. Bits above the
// sixteenth are dropped.
std::string Word(int v)
{
    return {char(v & 0xFF), char((v >> 8) & 0xFF)};
}

// A logical screen with a global table of 2^bits entries (entry i = (i, i, i)).
std::string Header(int width, int height, int bits, const std::string& signature = "GIF89a")
{
    // 0x80 says that a global table follows, and the low three bits hold bits - 1. For bits = 2
    // the packed byte is 0x81 and four entries of three bytes follow, so the header is 6 + 7 + 12
    // = 25 bytes long.
    std::string s = signature + Word(width) + Word(height) + char(0x80 | (bits - 1)) + '\0' + '\0';
    for (int i = 0; i < (1 << bits); ++i)
        s += std::string(3, char(i));
    return s;
}

// With packed left at 0 the frame has no table of its own and is not interlaced, so it uses the
// table that Header writes.
std::string Descriptor(int left, int top, int width, int height, int packed = 0)
{
    return "," + Word(left) + Word(top) + Word(width) + Word(height) + char(packed);
}

// Codes packed least significant bit first, each with its own width.
std::string Pack(const std::vector<std::pair<int, int>>& codes)
{
    // New codes enter above the bits still waiting, and whole bytes leave from the bottom. {4,3},
    // {1,3}, {2,3} add up to 4 + 8 + 128 = 0x8C with a ninth bit 0, so the result is 8C 00. At
    // most seven bits wait between codes, so a 12-bit code fits the bucket easily.
    std::string bytes;
    std::uint32_t bucket = 0;
    int bits = 0;
    for (auto [code, size] : codes) {
        bucket |= std::uint32_t(code) << bits;
        bits += size;
        while (bits >= 8) {
            bytes += char(bucket & 0xFF);
            bucket >>= 8;
            bits -= 8;
        }
    }
    // The last byte is filled up with zero bits, which a decoder can read as further codes when
    // there is no end code; some damaged cases below depend on that.
    if (bits > 0)
        bytes += char(bucket & 0xFF);
    return bytes;
}

// A sub-block's length is one byte, so 300 bytes become 255 and 45, each behind its length. The
// closing zero is written even for empty data, which then is that zero alone.
std::string SubBlocks(const std::string& data)
{
    std::string s;
    for (std::size_t at = 0; at < data.size(); at += 255) {
        std::string part = data.substr(at, 255);
        s += char(part.size()) + part;
    }
    return s + '\0';
}

// 2 × 2 pixels 1, 2, 3, 0 in code size 2: clear, the four values, end.
std::string SmallImageData()
{
    // Code size 2 makes 4 the clear code, 5 the end code and 6 the first free entry. The values 2
    // and 3 fill entries 6 and 7, after which the table needs 4-bit codes; hence the last value
    // and the end code are four bits wide.
    return '\x02' + SubBlocks(Pack({{4, 3}, {1, 3}, {2, 3}, {3, 3}, {0, 4}, {5, 4}}));
}

// The first argument lands between the global table and the descriptor, the second between the
// image data and the trailer, so a test can place an extension on either side of the frame.
std::string SmallFile(const std::string& between = "", const std::string& afterImage = "")
{
    return Header(2, 2, 2) + between + Descriptor(0, 0, 2, 2) + SmallImageData() + afterImage + ';';
}

// Loads in the constructor and keeps what came of it: notices for damage the reader gets over,
// Error for a GIFException that stopped it. Other exceptions pass through and fail the test. The
// handler captures this, so the object must stay where it was built.
struct Loaded {
    gif::TGifPicture Picture;
    std::vector<std::string> Notices;
    std::string Error;
    explicit Loaded(const std::string& bytes)
    {
        Picture.OnNotice = [this](const void*, int, const std::string& m) { Notices.push_back(m); };
        try {
            Load(Picture, bytes);
        } catch (const gif::GIFException& e) {
            Error = e.what();
        }
    }
};

const std::vector<std::uint8_t> SmallPixels{1, 2, 3, 0};

// Four stray bytes before the signature are accepted, while three or five are not. The letters may
// be lower case and the version may be anything. The 15-byte header ends two bytes into the colour
// table, which starts at byte 13.
TEST(GifReadHeader, SignatureCases)
{
    const struct {
        std::string Bytes;
        std::string Error;
    } cases[] = {
        {SmallFile(), ""},
        {"ABCD" + SmallFile(), ""},
        {"ABC" + SmallFile(), "Invalid GIF signature"},
        {"ABCDE" + SmallFile(), "Invalid GIF signature"},
        {"gif" + SmallFile().substr(3), ""},
        {"GIFxyz" + SmallFile().substr(6), ""},
        {"GIF8", "Premature end of data"},
        {Header(2, 2, 2).substr(0, 15), "Premature end of data"},
    };
    for (const auto& c : cases) {
        Loaded loaded(c.Bytes);
        EXPECT_EQ(loaded.Error, c.Error) << c.Bytes;
        if (c.Error.empty()) {
            EXPECT_EQ(loaded.Picture.Frames().Items(0)->Pixels, SmallPixels);
        }
    }
}

TEST(GifReadFrames, ZeroBytesBetweenBlocksAreSkipped)
{
    // Zeros stand both before the descriptor and before the trailer, since the reader looks for a
    // block's first byte in both places; neither run may raise the notice for an unknown block.
    std::string bytes = Header(2, 2, 2) + std::string(3, '\0') + Descriptor(0, 0, 2, 2) + SmallImageData() +
                        std::string(2, '\0') + ';';
    Loaded loaded(bytes);
    EXPECT_EQ(loaded.Error, "");
    EXPECT_TRUE(loaded.Notices.empty());
    ASSERT_EQ(loaded.Picture.Frames().ItemCount(), 1);
}

// Damage after a complete image must not cost the frame already read. A missing trailer, a lone
// extension mark and bytes behind the trailer raise no notice at all; an unknown block raises two,
// in this order.
TEST(GifReadFrames, NoticesForDamagedStructure)
{
    const struct {
        std::string Bytes;
        std::vector<std::string> Notices;
        int Frames;
    } cases[] = {
        {SmallFile().substr(0, SmallFile().size() - 1), {}, 1},                     // no trailer
        {SmallFile().substr(0, SmallFile().size() - 1) + "!", {}, 1},                // cut extension after image
        // The trailer is looked for where the unknown block begins.
        {Header(2, 2, 2) + Descriptor(0, 0, 2, 2) + SmallImageData() + "X",
         {"Unknown GIF block type", "Invalid Image trailer"}, 1},
        {SmallFile() + "junk", {}, 1},
    };
    for (const auto& c : cases) {
        Loaded loaded(c.Bytes);
        EXPECT_EQ(loaded.Notices, c.Notices);
        EXPECT_EQ(loaded.Picture.Frames().ItemCount(), c.Frames);
    }
}

TEST(GifReadFrames, FrameOfWidthZeroTakesTheScreenSize)
{
    // Just the width is zero, yet the height of 5 gives way to the screen's 2 as well. The four
    // values of the data then fill the 2 × 2 frame exactly.
    std::string bytes = Header(2, 2, 2) + Descriptor(0, 0, 0, 5) + SmallImageData() + ';';
    Loaded loaded(bytes);
    ASSERT_EQ(loaded.Error, "");
    EXPECT_EQ(loaded.Notices, std::vector<std::string>{"Image exceeds Logical Screen size"});
    gif::TGIFSubImage* frame = loaded.Picture.Frames().Items(0);
    EXPECT_EQ(frame->Width, 2);
    EXPECT_EQ(frame->Height, 2);
    EXPECT_EQ(frame->Pixels, SmallPixels);
}

// Unlike damage to image data, a malformed extension ends the load with an exception. Literals are
// split behind a length byte where a hex digit follows, because \x05 directly before ABCDE would
// be read as one long escape.
TEST(GifReadExtensions, Errors)
{
    const struct {
        std::string Extension;
        std::string Error;
    } cases[] = {
        {"!\x77\x00", "Unknown extension type"},
        {"!\xFF\x05" "ABCDE\x00", "Unsupported Application Extension block size"},
        {"!\xFF\x0B" "NETSCAPE2.0\x05\x01\x00\x00\x00\x00\x00", "Invalid GIF data"},
        {"!\xFF\x0B" "NETSCAPE2.0\x03\x02\x00\x00\x00", "Invalid GIF data"},
        {"!\xFF\x0C" "ACMEAPPL1.0X\x00", "Unsupported Application Extension block size"},
        {std::string("!\xF9\x04\x01\x00", 5), "Premature end of data"},
    };
    for (const auto& c : cases) {
        Loaded loaded(Header(2, 2, 2) + c.Extension);
        EXPECT_EQ(loaded.Error, c.Error) << c.Extension;
    }
}

TEST(GifReadExtensions, TrailingCommentIsKeptAndWrittenBeforeTheTrailer)
{
    std::string comment = std::string("!\xFE\x05") + "after" + '\0';
    Loaded loaded(SmallFile("", comment));
    // An extension behind the last image has no image to belong to, so the reader holds it in a
    // second frame. On saving, it must be the last nine bytes before the trailer.
    ASSERT_EQ(loaded.Picture.Frames().ItemCount(), 2);
    std::string saved = Save(loaded.Picture);
    EXPECT_EQ(saved.substr(saved.size() - comment.size() - 1), comment + ";");
}

TEST(GifReadExtensions, UnregisteredApplicationBlockSurvives)
{
    // The data sits in two sub-blocks, of three bytes and of one. Searching the saved file for the
    // whole extension proves that they are not joined into a single block of four.
    std::string app = std::string("!\xFF\x0B") + "ACMEAPPL1.0" + "\x03xyz\x01q" + '\0';
    Loaded loaded(SmallFile(app));
    ASSERT_EQ(loaded.Error, "");
    std::string saved = Save(loaded.Picture);
    EXPECT_NE(saved.find(app), std::string::npos);
}

TEST(GifWriteExtensions, LoopBlockBytes)
{
    gif::TGifPicture picture;
    auto frame = MakeFrame(picture, 2, 2, 2, SmallPixels, true);
    frame->Extensions().Add(std::make_unique<gif::TGIFAppExtNSLoop>(frame.get()));
    picture.AddFrame(std::move(frame));
    std::string saved = Save(picture);
    // The sub-block is three bytes long: a 1, then the loop count low byte first, here 0 for a new
    // extension. The explicit length 5 is needed because a plain literal would end at its first
    // zero byte.
    std::string expected = std::string("\x21\xFF\x0B") + "NETSCAPE2.0" + std::string("\x03\x01\x00\x00\x00", 5);
    EXPECT_NE(saved.find(expected), std::string::npos);
}

TEST(GifWriteExtensions, LongCommentLineIsSplitIntoSubBlocks)
{
    gif::TGifPicture picture;
    auto frame = MakeFrame(picture, 2, 2, 2, SmallPixels, true);
    auto comment = std::make_unique<gif::TGIFCommentExtension>(frame.get());
    comment->Text = {std::string(300, 'c')};
    frame->Extensions().Add(std::move(comment));
    picture.AddFrame(std::move(frame));
    std::string saved = Save(picture);
    // 0xFF and 0x2D are the two sub-block lengths, 255 and 45. The text is added as separate
    // strings since 'c' is a hex digit and would otherwise extend the escape.
    EXPECT_NE(saved.find(std::string("\x21\xFE\xFF") + std::string(255, 'c') + "\x2D" + std::string(45, 'c') + '\0'),
              std::string::npos);
    gif::TGifPicture back;
    Load(back, saved);
    auto* read = dynamic_cast<gif::TGIFCommentExtension*>(back.Frames().Items(0)->Extensions().Items(0));
    ASSERT_NE(read, nullptr);
    // Reading makes one line of each sub-block, so a line longer than 255 characters comes back
    // split rather than as it was set.
    EXPECT_EQ(read->Text, (std::vector<std::string>{std::string(255, 'c'), std::string(45, 'c')}));
}

TEST(GifControlExtension, TransparentIndexIsCheckedAgainstTheTable)
{
    gif::TGifPicture picture;
    std::vector<std::string> notices;
    picture.OnNotice = [&](const void*, int, const std::string& m) { notices.push_back(m); };
    auto frame = MakeFrame(picture, 2, 2, 2, SmallPixels);
    auto gce = std::make_unique<gif::TGIFGraphicControlExtension>(frame.get());
    // The extension registers itself with its frame on construction, before anything adds it to
    // the extension list.
    EXPECT_EQ(frame->ControlExtension, gce.get());
    gce->SetTransparentColorIndex(3);
    EXPECT_EQ(gce->TransparentColorIndex(), 3);
    // The table has four entries, so 3 is the last valid index; 4 raises the notice and leaves 0
    // instead of the earlier 3.
    gce->SetTransparentColorIndex(4);
    EXPECT_EQ(gce->TransparentColorIndex(), 0);
    EXPECT_EQ(notices, std::vector<std::string>{"Invalid color index"});
    gce->SetTransparent(true);
    EXPECT_TRUE(frame->Transparent);
    // Destroying the extension undoes its registration: the frame loses both the pointer and its
    // transparent state. The frame must therefore still exist at this point.
    gce.reset();
    EXPECT_FALSE(frame->Transparent);
    EXPECT_EQ(frame->ControlExtension, nullptr);
}

// ---- image data ----

std::string FileWithData(int width, int height, const std::string& data, int bits = 2)
{
    return Header(width, height, bits) + Descriptor(0, 0, width, height) + data + ';';
}

// Damaged image data must end in a notice or in nothing, never in an exception, and the frame
// stays with unread pixels at 0. Code sizes 12 and 200 are refused because a clear code of 2^12 no
// longer fits in GIF's 12-bit codes.
TEST(GifDecodeData, DamagedData)
{
    const struct {
        const char* Name;
        std::string Data;
        std::vector<std::uint8_t> Pixels;
        std::vector<std::string> Notices;
    } cases[] = {
        {"several clears first", '\x02' + SubBlocks(Pack({{4, 3}, {4, 3}, {4, 3}, {1, 3}, {2, 3}, {3, 3}, {0, 4}, {5, 4}})),
         SmallPixels, {}},
        // The look for the end code runs past the last bit.
        {"no end code", '\x02' + SubBlocks(Pack({{4, 3}, {1, 3}, {2, 3}, {3, 3}, {0, 4}})), SmallPixels,
         {"Decoder bit buffer under-run"}},
        {"cut after two pixels", '\x02' + SubBlocks(Pack({{4, 3}, {1, 3}, {2, 3}})), {1, 2, 0, 0},
         {"Decoder bit buffer under-run"}},
        {"end code early", '\x02' + SubBlocks(Pack({{4, 3}, {1, 3}, {5, 3}})), {1, 0, 0, 0}, {}},
        {"sub-block longer than the file", std::string("\x02\x09") + Pack({{4, 3}, {1, 3}, {2, 3}}), {1, 2, 0, 0},
         {"Premature end of data"}},
        {"code size 12", std::string("\x0C\x02\xFF\xFF\x00", 5), {0, 0, 0, 0}, {"ClearCode too large"}},
        {"code size 200", std::string("\xC8\x02\xFF\xFF\x00", 5), {0, 0, 0, 0}, {"ClearCode too large"}},
        {"code above next free", '\x02' + SubBlocks(Pack({{4, 3}, {1, 3}, {7, 3}, {5, 4}})), {1, 1, 1, 0}, {}},
    };
    for (const auto& c : cases) {
        std::string bytes = FileWithData(2, 2, c.Data);
        // FileWithData would append the trailer, and the sub-block, which claims nine bytes but
        // has two, would take it in as image data.
        if (std::string(c.Name) == "sub-block longer than the file")
            bytes = Header(2, 2, 2) + Descriptor(0, 0, 2, 2) + c.Data;
        Loaded loaded(bytes);
        EXPECT_EQ(loaded.Error, "") << c.Name;
        ASSERT_EQ(loaded.Picture.Frames().ItemCount(), 1) << c.Name;
        EXPECT_EQ(loaded.Picture.Frames().Items(0)->Pixels, c.Pixels) << c.Name;
        EXPECT_EQ(loaded.Notices, c.Notices) << c.Name;
    }
}

// The refused code size must not leave the reader in the middle of the data: it has to pass the
// sub-block FF FF and its closing zero to find the next descriptor.
TEST(GifDecodeData, DataAfterADamagedFrameStillLoads)
{
    std::string bytes = Header(2, 2, 2) + Descriptor(0, 0, 2, 2) + std::string("\x0C\x02\xFF\xFF\x00", 5) +
                        Descriptor(0, 0, 2, 2) + SmallImageData() + ';';
    Loaded loaded(bytes);
    EXPECT_EQ(loaded.Error, "");
    EXPECT_EQ(loaded.Notices, std::vector<std::string>{"ClearCode too large"});
    ASSERT_EQ(loaded.Picture.Frames().ItemCount(), 2);
    EXPECT_EQ(loaded.Picture.Frames().Items(1)->Pixels, SmallPixels);
}

// Entries 6 and 7 made each other's prefix: following the chain would never end.
TEST(GifDecodeData, PrefixLoopIsAnError)
{
    // After the clear, code 7 is read first and entry 6 is then built on it; the next code, 7,
    // builds entry 7 on code 6. From there 7 leads to 6 and 6 back to 7.
    std::string data = '\x02' + SubBlocks(Pack({{4, 3}, {7, 3}, {6, 3}, {7, 3}, {6, 4}, {5, 4}}));
    Loaded loaded(FileWithData(4, 4, data));
    EXPECT_EQ(loaded.Error, "Circular decoder table entry");
}

TEST(GifDecodeData, EntryThatIsItsOwnPrefixIsAnError)
{
    // The first code after the clear is 6 (undefined), so entry 6 becomes (6, ...).
    std::string data = '\x02' + SubBlocks(Pack({{4, 3}, {6, 3}, {6, 3}, {6, 3}, {5, 4}}));
    Loaded loaded(FileWithData(4, 4, data));
    EXPECT_EQ(loaded.Error, "Circular decoder table entry");
}

TEST(GifDecodeData, HugeScreenWithEmptyFrameAllocatesNothing)
{
    // The empty frame takes the screen's size, 65535 × 65535, or over four thousand million pixels
    // of one byte each, from a file of a few dozen bytes. Pixels must stay empty instead of being
    // allocated at that size.
    std::string bytes = Header(65535, 65535, 2) + Descriptor(0, 0, 0, 0) + SmallImageData() + ';';
    Loaded loaded(bytes);
    EXPECT_EQ(loaded.Error, "");
    ASSERT_EQ(loaded.Picture.Frames().ItemCount(), 1);
    EXPECT_TRUE(loaded.Picture.Frames().Items(0)->Pixels.empty());
    EXPECT_EQ(loaded.Notices,
              (std::vector<std::string>{"Image exceeds Logical Screen size", "Premature end of data"}));
}

TEST(GifDecodeData, HugeFrameCutAfterItsDescriptorAllocatesNothing)
{
    // The descriptor itself asks for 65535 × 65534 = 4294770690 pixels, more than a signed 32-bit
    // number holds, and the file ends before any image data. The frame is still listed, without
    // pixels.
    Loaded loaded(Header(4, 4, 2) + Descriptor(0, 0, 65535, 65534));
    EXPECT_EQ(loaded.Error, "");
    ASSERT_EQ(loaded.Picture.Frames().ItemCount(), 1);
    EXPECT_TRUE(loaded.Picture.Frames().Items(0)->Pixels.empty());
    EXPECT_EQ(loaded.Notices, std::vector<std::string>{"Premature end of data"});
}

TEST(GifDecodeData, FramesOutsideTheScreenLoadAndDraw)
{
    // The first frame starts at column 65000 of a screen four wide, so drawing it must write
    // nothing into the bitmap. The second covers columns and rows 1 to 2.
    std::string bytes = Header(4, 4, 2) + Descriptor(65000, 3, 2, 2) + SmallImageData() +
                        Descriptor(1, 1, 2, 2) + SmallImageData() + ';';
    Loaded loaded(bytes);
    ASSERT_EQ(loaded.Error, "");
    ASSERT_EQ(loaded.Picture.Frames().ItemCount(), 2);
    platform::TBitmap target;
    target.SetPixelFormat(platform::TPixelFormat::pf24bit);
    target.SetSize(4, 4);
    platform::TBitmapCanvas canvas(target);
    loaded.Picture.PaintOptions = 0;
    for (int i = 0; i < 2; ++i)
        loaded.Picture.Frames().Items(i)->DrawFrame(canvas, {0, 0, 4, 4}, false, false);
    // The second frame's first pixel is index 1, which Header's table turns into (1, 1, 1). Pixel
    // (3, 3) lies outside both frames and keeps the background.
    EXPECT_EQ(target.Pixel(1, 1), platform::RGB(1, 1, 1));
    EXPECT_EQ(target.Pixel(3, 3), platform::clBlack);
}

TEST(GifDecodeData, DataForMorePixelsThanTheFrameIsSkipped)
{
    // Six values for a frame of four, then the next frame.
    std::string longer = '\x02' + SubBlocks(Pack({{4, 3}, {1, 3}, {2, 3}, {3, 3}, {0, 4}, {1, 4}, {2, 4}, {5, 4}}));
    std::string bytes = Header(2, 2, 2) + Descriptor(0, 0, 2, 2) + longer + Descriptor(0, 0, 2, 2) +
                        SmallImageData() + ';';
    Loaded loaded(bytes);
    EXPECT_EQ(loaded.Error, "");
    EXPECT_TRUE(loaded.Notices.empty());
    ASSERT_EQ(loaded.Picture.Frames().ItemCount(), 2);
    EXPECT_EQ(loaded.Picture.Frames().Items(0)->Pixels, SmallPixels);
    EXPECT_EQ(loaded.Picture.Frames().Items(1)->Pixels, SmallPixels);
}

TEST(GifDecodeData, FrameBeyondTheLargestIsRefused)
{
    // 8192 × 8193 is 67117056 pixels. The 20000 bytes of data make this differ from the two cases
    // above, where a huge frame with little or no data behind it gives a notice; here the size
    // itself raises an exception.
    std::string data = '\x02' + SubBlocks(std::string(20000, '\0'));
    Loaded loaded(Header(8192, 8193, 2) + Descriptor(0, 0, 8192, 8193) + data + ';');
    EXPECT_EQ(loaded.Error, "Image too large");
}

TEST(GifWriteFrames, PixelsShorterThanTheDescriptorAreWrittenAsZeros)
{
    gif::TGifPicture picture;
    picture.AddFrame(MakeFrame(picture, 2, 2, 2, SmallPixels, true));
    // The height is raised after the pixels were set, so six are due and four exist; the writer
    // has to supply the missing row instead of reading past the vector.
    picture.Frames().Items(0)->Height = 3;
    LibGif lib(Save(picture));
    ASSERT_EQ(lib.Error, 0);
    EXPECT_EQ(lib.Pixels(0), (std::vector<std::uint8_t>{1, 2, 3, 0, 0, 0}));
}

TEST(GifDecodeData, TwelveBitCodesDecode)
{
    // Code size 8 widens to 12 bits; a frame of 5000 distinct-ish values walks the whole table.
    gif::TGifPicture picture;
    std::vector<std::uint8_t> pixels(100 * 80);
    // 7919 and 251 have no common factor, so the indices go through 0 to 250 before they repeat,
    // and stay inside the table of 256.
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = std::uint8_t((i * 7919) % 251);
    picture.AddFrame(MakeFrame(picture, 100, 80, 8, pixels, true));
    gif::TGifPicture back;
    Load(back, Save(picture));
    EXPECT_EQ(back.Frames().Items(0)->Pixels, pixels);
}

// A full string table without a clear code: literal codes until all 4096 entries are taken, then
// more literals and two references to entries at 12 bits (entry 258 holds the first two values,
// entry 4095 those of literals 3837 and 3838). The code width follows the table as in any decoder:
// it grows after the code that takes the entry 2^width, never beyond 12 bits.
TEST(GifDecodeData, FullTableWithoutAClearKeepsDecoding)
{
    constexpr int Literals = 4996;
    auto value = [](int k) { return int((k * 37 + k / 256) % 256); };
    std::vector<std::pair<int, int>> codes{{256, 9}};
    int width = 9;
    // 256 is the clear code and 257 the end code, which leaves 258 as the first free entry.
    int nextFree = 258;
    // Follows the decoder's table: a code is packed at the width in force before it adds its
    // entry, and the first code after the clear adds none. Literal 254 brings nextFree to 512, so
    // literal 255 is the first with 10 bits. Once nextFree is 4096, the test stops before the
    // increment and the width stays at 12.
    auto emit = [&](int code, bool first) {
        codes.push_back({code, width});
        if (!first && nextFree < 4096 && ++nextFree == (1 << width) && width < 12)
            ++width;
    };
    std::vector<std::uint8_t> expected;
    for (int k = 0; k < Literals; ++k) {
        emit(value(k), k == 0);
        expected.push_back(std::uint8_t(value(k)));
    }
    ASSERT_EQ(width, 12);
    emit(258, false);
    emit(4095, false);
    codes.push_back({257, width});
    // Literal k fills entry 257 + k, which holds values k - 1 and k; so entry 258 stands for 0 and
    // 1, and entry 4095 for 3837 and 3838. With the 4996 literals that makes the frame's 5000
    // pixels.
    for (int k : {0, 1, 3837, 3838})
        expected.push_back(std::uint8_t(value(k)));
    ASSERT_EQ(expected.size(), 5000u);

    std::string bytes = Header(100, 50, 8) + Descriptor(0, 0, 100, 50) + '\x08' + SubBlocks(Pack(codes)) + ';';
    // giflib decodes the hand-built stream first, so a mistake in the codes above is not taken for
    // one in the reader.
    LibGif lib(bytes);
    ASSERT_EQ(lib.Error, 0);
    ASSERT_EQ(lib.Pixels(0), expected);
    Loaded loaded(bytes);
    EXPECT_EQ(loaded.Error, "");
    EXPECT_TRUE(loaded.Notices.empty());
    ASSERT_EQ(loaded.Picture.Frames().ItemCount(), 1);
    EXPECT_EQ(loaded.Picture.Frames().Items(0)->Pixels, expected);
}

} // namespace
