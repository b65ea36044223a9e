// Reading and writing the blocks of a GIF file.

#include "gif/gif_image.h"

#include "gif/gif_lzw.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>

namespace gif {

namespace {

// Turns GIF blocks into header, frame and extension objects and writes them back through small
// little-endian helpers. Loading relies on one byte of lookahead: the frame list reads a block's
// first byte, steps back, and lets a frame take the extensions in front of its image, then the
// descriptor, colour table and pixels. Extension objects are built through class records, found by
// label and, for application blocks, by identifier. The stream must be seekable, because both
// lookahead and class lookup rewind it. On saving, packed flag bytes are rebuilt from the current
// tables just before they are written.
constexpr int EndOfStream = std::char_traits<char>::eof();

// A short read leaves the stream in a failed state in which later seeks would fail too. Clearing
// it before the throw lets a caller that catches the exception go on using the stream.
void ReadExact(std::istream& stream, void* buffer, std::streamsize count)
{
    stream.read(static_cast<char*>(buffer), count);
    if (stream.gcount() < count) {
        stream.clear();
        throw GIFException("Premature end of data");
    }
}

std::uint8_t ReadByte(std::istream& stream)
{
    std::uint8_t b;
    ReadExact(stream, &b, 1);
    return b;
}

// The next byte, or EndOfStream with the stream still usable.
int NextByte(std::istream& stream)
{
    int b = stream.get();
    if (b == EndOfStream)
        stream.clear();
    return b;
}

// Undoes one NextByte so that the next reader sees the same byte. After NextByte has returned
// EndOfStream it would bring back the last real byte instead, so the callers here return first in
// that case.
void StepBack(std::istream& stream)
{
    stream.clear();
    stream.seekg(-1, std::ios::cur);
}

std::uint16_t ReadWord(std::istream& stream)
{
    std::uint8_t b[2];
    ReadExact(stream, b, 2);
    return std::uint16_t(b[0] | (b[1] << 8));
}

void WriteByte(std::ostream& stream, std::uint8_t value)
{
    stream.put(char(value));
}

void WriteWord(std::ostream& stream, std::uint16_t value)
{
    WriteByte(stream, std::uint8_t(value));
    WriteByte(stream, std::uint8_t(value >> 8));
}

// Keeps one string per length-prefixed block and stops at a zero length. The end of the stream
// between blocks counts as a terminator, while an end inside a block throws from ReadExact.
void ReadTextBlocks(std::istream& stream, std::vector<std::string>& lines)
{
    lines.clear();
    for (;;) {
        int length = NextByte(stream);
        if (length == EndOfStream || length == 0)
            break;
        std::string line(std::size_t(length), '\0');
        ReadExact(stream, line.data(), length);
        lines.push_back(std::move(line));
    }
}

void WriteTextBlocks(std::ostream& stream, const std::vector<std::string>& lines)
{
    for (const std::string& line : lines) {
        // A block length has to fit one byte, so a 300-byte line goes out as 255 and 45 bytes and
        // comes back as two lines. An empty line writes nothing, since a zero length would end the
        // list early.
        for (std::size_t at = 0; at < line.size(); at += 255) {
            std::size_t n = std::min<std::size_t>(255, line.size() - at);
            WriteByte(stream, std::uint8_t(n));
            stream.write(line.data() + at, std::streamsize(n));
        }
    }
    WriteByte(stream, 0);
}

template <class T>
std::unique_ptr<TGIFExtension> Make(TGIFSubImage* frame)
{
    return std::make_unique<T>(frame);
}

const TGIFExtensionClass* ResolveSelf(const TGIFExtensionClass* self, std::istream&)
{
    return self;
}

// Built on first use and holding just addresses, so the order in which the static ClassInfo
// objects are initialised does not matter. The search runs from the back, so an entry appended
// later overrides an earlier one with the same label.
std::vector<std::pair<std::uint8_t, const TGIFExtensionClass*>>& ExtensionRegistry()
{
    static std::vector<std::pair<std::uint8_t, const TGIFExtensionClass*>> registry{
        {0x01, &TGIFTextExtension::ClassInfo},
        {0xF9, &TGIFGraphicControlExtension::ClassInfo},
        {0xFE, &TGIFCommentExtension::ClassInfo},
        {0xFF, &TGIFApplicationExtension::ClassInfo},
    };
    return registry;
}

TGIFApplicationIdentifier Identifier(const char (&text)[12])
{
    TGIFApplicationIdentifier id;
    std::memcpy(id.data(), text, 11);
    return id;
}

std::vector<std::pair<TGIFApplicationIdentifier, const TGIFExtensionClass*>>& AppExtensionRegistry()
{
    static std::vector<std::pair<TGIFApplicationIdentifier, const TGIFExtensionClass*>> registry{
        {Identifier("NETSCAPE2.0"), &TGIFAppExtNSLoop::ClassInfo},
        {Identifier("ANIMEXTS1.0"), &TGIFAppExtNSLoop::ClassInfo},
    };
    return registry;
}

// Chooses the class of an application block from its size byte and identifier, with the stream
// just after the label. Size 11 searches the registered identifiers and falls back to the unknown
// class, size 10 goes to the unknown class directly, and other sizes return self, whose loading
// then throws. The position may be left inside the block, because FindExtensionClass rewinds.
const TGIFExtensionClass* ResolveApplication(const TGIFExtensionClass* self, std::istream& stream)
{
    auto start = stream.tellg();
    int size = NextByte(stream);
    TGIFApplicationIdentifier id{};
    if (size == 10) {
        stream.read(id.data(), 10);
        if (stream.gcount() < 10) {
            stream.clear();
            return nullptr;
        }
        return &TGIFUnknownAppExtension::ClassInfo;
    }
    if (size == 11) {
        stream.read(id.data(), 11);
        if (stream.gcount() == 11) {
            auto& registry = AppExtensionRegistry();
            for (auto it = registry.rbegin(); it != registry.rend(); ++it)
                if (it->first == id)
                    return it->second;
        }
        stream.clear();
        return &TGIFUnknownAppExtension::ClassInfo;
    }
    stream.clear();
    stream.seekg(start);
    return self;
}

} // namespace

// ---- items ----

void TGIFItem::Notice(int severity, const std::string& message)
{
    if (image_)
        image_->Notice(this, severity, message);
}

// ---- header ----

TGIFHeader::TGIFHeader(TGifPicture* image) : TGIFItem(image), colorMap_(*this) {}

void TGIFHeader::LoadFromStream(std::istream& stream)
{
    auto start = stream.tellg();
    char signature[6];
    ReadExact(stream, signature, 6);
    auto isGif = [&] {
        return std::toupper(static_cast<unsigned char>(signature[0])) == 'G' &&
               std::toupper(static_cast<unsigned char>(signature[1])) == 'I' &&
               std::toupper(static_cast<unsigned char>(signature[2])) == 'F';
    };
    // The second try allows for four extra bytes in front of the signature. The test ignores
    // letter case and covers three characters; the version digits are read but not checked.
    if (!isGif()) {
        stream.clear();
        stream.seekg(start);
        stream.seekg(4, std::ios::cur);
        ReadExact(stream, signature, 6);
        if (!isGif())
            throw GIFException("Invalid GIF signature");
    }
    ScreenWidth = ReadWord(stream);
    ScreenHeight = ReadWord(stream);
    PackedFields = ReadByte(stream);
    BackgroundIndex = ReadByte(stream);
    AspectRatio = ReadByte(stream);
    if (PackedFields & 0x80) {
        // The low three bits give the table size as a power of two: 0 means 2 entries, 7 means
        // 256. Bit 0x08 marks a sorted global table, whereas a frame uses 0x20 for that.
        colorMap_.LoadEntries(stream, 2 << (PackedFields & 7));
        colorMap_.SetSorted(PackedFields & 0x08);
    } else {
        colorMap_.Clear();
    }
}

// Rebuilds PackedFields from the tables as they are now. Bits 4 to 6 take the colour resolution
// from the deepest of the global table and the frames; without a global table the low bits carry
// the deepest frame instead. An unsorted global table of 256 colours gives 0x80 | 0x07 | 0x70,
// which is 0xF7.
void TGIFHeader::Prepare()
{
    int resolution = std::max(colorMap_.BitCount() - 1, 0);
    int localBits = 0;
    if (Image())
        for (int i = 0; i < Image()->Frames().ItemCount(); ++i) {
            int bits = Image()->Frames().Items(i)->BitCount();
            resolution = std::max(resolution, bits - 1);
            localBits = std::max(localBits, bits);
        }
    std::uint8_t packed = 0;
    if (colorMap_.Count() > 0) {
        packed |= 0x80;
        if (colorMap_.Sorted())
            packed |= 0x08;
        packed |= std::uint8_t((colorMap_.BitCount() - 1) & 7);
    } else {
        packed |= std::uint8_t(std::max(localBits - 1, 0) & 7);
    }
    packed |= std::uint8_t((resolution & 7) << 4);
    PackedFields = packed;
}

void TGIFHeader::SaveToStream(std::ostream& stream)
{
    // Version 1 writes GIF87a and other non-zero values write GIF89a. Zero, which a header without
    // an image also gets, is refused before a byte goes out.
    int version = Image() ? Image()->Version() : 0;
    if (version == 0)
        throw GIFException("Unsupported GIF version");
    stream.write(version == 1 ? "GIF87a" : "GIF89a", 6);
    Prepare();
    WriteWord(stream, ScreenWidth);
    WriteWord(stream, ScreenHeight);
    WriteByte(stream, PackedFields);
    WriteByte(stream, BackgroundIndex);
    WriteByte(stream, AspectRatio);
    if (PackedFields & 0x80)
        colorMap_.SaveEntries(stream);
}

void TGIFHeader::Assign(const TGIFHeader& source)
{
    colorMap_.Assign(source.colorMap_);
    ScreenWidth = source.ScreenWidth;
    ScreenHeight = source.ScreenHeight;
    PackedFields = source.PackedFields;
    BackgroundIndex = source.BackgroundIndex;
    AspectRatio = source.AspectRatio;
}

// ---- trailer ----

void TGIFTrailer::LoadFromStream(std::istream& stream)
{
    int b = NextByte(stream);
    if (b != EndOfStream && b != 0x3B)
        Notice(1, "Invalid Image trailer");
}

void TGIFTrailer::SaveToStream(std::ostream& stream)
{
    WriteByte(stream, 0x3B);
}

// ---- extensions ----

TGIFExtension::TGIFExtension(TGIFSubImage* frame) : TGIFItem(frame ? frame->Image() : nullptr), frame_(frame) {}

// Reads the introducer and label itself, which is why the extension list steps back before calling
// it. The label check stops a class paired with the wrong block before LoadBody interprets the
// bytes.
void TGIFExtension::LoadFromStream(std::istream& stream)
{
    std::uint8_t head[2];
    ReadExact(stream, head, 2);
    if (head[0] != 0x21)
        throw GIFException("Invalid extension introducer");
    if (head[1] != ExtensionLabel())
        throw GIFException("Internal error: Extension Instance does not match Extension Label");
    LoadBody(stream);
}

void TGIFExtension::SaveToStream(std::ostream& stream)
{
    WriteByte(stream, 0x21);
    WriteByte(stream, ExtensionLabel());
    SaveBody(stream);
}

const TGIFExtensionClass TGIFGraphicControlExtension::ClassInfo{0xF9, &Make<TGIFGraphicControlExtension>, &ResolveSelf};
const TGIFExtensionClass TGIFTextExtension::ClassInfo{0x01, &Make<TGIFTextExtension>,
                                                      &ResolveSelf};
const TGIFExtensionClass TGIFCommentExtension::ClassInfo{0xFE,
                                                         &Make<TGIFCommentExtension>, &ResolveSelf};
// This record has the one resolver that reads further into the stream. The loop and unknown
// classes share label 0xFF but resolve to themselves, so the lookup ends at them.
const TGIFExtensionClass TGIFApplicationExtension::ClassInfo{0xFF, &Make<TGIFApplicationExtension>, &ResolveApplication};
const TGIFExtensionClass TGIFAppExtNSLoop::ClassInfo{0xFF, &Make<TGIFAppExtNSLoop>,
                                                     &ResolveSelf};
const TGIFExtensionClass TGIFUnknownAppExtension::ClassInfo{0xFF,
                                                            &Make<TGIFUnknownAppExtension>, &ResolveSelf};

TGIFGraphicControlExtension::TGIFGraphicControlExtension(TGIFSubImage* frame) : TGIFExtension(frame)
{
    // The first control extension created for a frame becomes its active one, and later ones leave
    // the pointer alone. The pointer does not own the object, so the destructor has to reset it.
    if (frame && !frame->ControlExtension)
        frame->ControlExtension = this;
}

TGIFGraphicControlExtension::~TGIFGraphicControlExtension()
{
    if (!Frame())
        return;
    if (Transparent())
        Frame()->Transparent = false;
    if (Frame()->ControlExtension == this)
        Frame()->ControlExtension = nullptr;
}

void TGIFGraphicControlExtension::SetTransparent(bool value)
{
    PackedFields = std::uint8_t((PackedFields & ~1) | (value ? 1 : 0));
    if (Frame() && Frame()->ControlExtension == this)
        Frame()->Transparent = value;
}

void TGIFGraphicControlExtension::SetTransparentColorIndex(int index)
{
    if (Frame()) {
        // The index is checked against the table in use now, so fill the table before setting the
        // index. With an empty table, or without a frame, the low byte is stored unchecked.
        const TGIFColorMap& table = Frame()->ActiveColorMap();
        if (table.Count() > 0 && index >= table.Count()) {
            Notice(1, "Invalid color index");
            index = 0;
        }
    }
    transparentIndex_ = std::uint8_t(index);
}

void TGIFGraphicControlExtension::LoadBody(std::istream& stream)
{
    std::uint8_t b[6];
    ReadExact(stream, b, 6);
    BlockSize = b[0];
    PackedFields = b[1];
    Delay = std::uint16_t(b[2] | (b[3] << 8));
    transparentIndex_ = b[4];
    Terminator = b[5];
    if (Transparent() && Frame())
        Frame()->Transparent = true;
}

void TGIFGraphicControlExtension::SaveBody(std::ostream& stream)
{
    WriteByte(stream, BlockSize);
    WriteByte(stream, PackedFields);
    WriteWord(stream, Delay);
    WriteByte(stream, transparentIndex_);
    WriteByte(stream, Terminator);
}

void TGIFTextExtension::LoadBody(std::istream& stream)
{
    std::uint8_t b[13];
    ReadExact(stream, b, 13);
    BlockSize = b[0];
    Left = std::uint16_t(b[1] | (b[2] << 8));
    Top = std::uint16_t(b[3] | (b[4] << 8));
    GridWidth = std::uint16_t(b[5] | (b[6] << 8));
    GridHeight = std::uint16_t(b[7] | (b[8] << 8));
    CellWidth = b[9];
    CellHeight = b[10];
    ForegroundIndex = b[11];
    BackgroundIndex = b[12];
    ReadTextBlocks(stream, Text);
}

void TGIFTextExtension::SaveBody(std::ostream& stream)
{
    WriteByte(stream, BlockSize);
    WriteWord(stream, Left);
    WriteWord(stream, Top);
    WriteWord(stream, GridWidth);
    WriteWord(stream, GridHeight);
    WriteByte(stream, CellWidth);
    WriteByte(stream, CellHeight);
    WriteByte(stream, ForegroundIndex);
    WriteByte(stream, BackgroundIndex);
    WriteTextBlocks(stream, Text);
}

void TGIFCommentExtension::LoadBody(std::istream& stream)
{
    ReadTextBlocks(stream, Text);
}

void TGIFCommentExtension::SaveBody(std::ostream& stream)
{
    WriteTextBlocks(stream, Text);
}

void TGIFApplicationExtension::LoadBody(std::istream& stream)
{
    int size = ReadByte(stream);
    if (size < 10)
        throw GIFException("Unsupported Application Extension block size");
    if (size == 10)
        Identifier.fill(0);
    ReadExact(stream, Identifier.data(), 11);
    stream.seekg(size - 11, std::ios::cur);
    LoadData(stream);
}

void TGIFApplicationExtension::SaveBody(std::ostream& stream)
{
    WriteByte(stream, 11);
    stream.write(Identifier.data(), 11);
    SaveData(stream);
}

// This class only stands for blocks whose size fits no known layout; it has no data to read or write.
void TGIFApplicationExtension::LoadData(std::istream&)
{
    throw GIFException("Unsupported Application Extension block size");
}

void TGIFApplicationExtension::SaveData(std::ostream& stream)
{
    WriteByte(stream, 0);
}

TGIFAppExtNSLoop::TGIFAppExtNSLoop(TGIFSubImage* frame) : TGIFApplicationExtension(frame)
{
    // Names a loop block created in memory. For a block read from a stream LoadBody overwrites
    // this, so ANIMEXTS1.0 keeps its own name when saved.
    std::memcpy(Identifier.data(), "NETSCAPE2.0", 11);
}

void TGIFAppExtNSLoop::LoadData(std::istream& stream)
{
    // Expects one sub-block of three bytes, an id of 1 and a 16-bit count, then the terminator.
    // The || operator fixes the order: size first, then id.
    if (ReadByte(stream) != 3 || ReadByte(stream) != 1)
        throw GIFException("Invalid GIF data");
    Loops = ReadWord(stream);
    if (ReadByte(stream) != 0)
        throw GIFException("Invalid GIF data");
}

void TGIFAppExtNSLoop::SaveData(std::ostream& stream)
{
    WriteByte(stream, 3);
    WriteByte(stream, 1);
    WriteWord(stream, Loops);
    WriteByte(stream, 0);
}

void TGIFUnknownAppExtension::LoadData(std::istream& stream)
{
    Blocks.clear();
    for (;;) {
        int size = NextByte(stream);
        if (size == EndOfStream || size == 0)
            break;
        std::vector<std::uint8_t> block(static_cast<std::size_t>(size));
        ReadExact(stream, block.data(), size);
        Blocks.push_back(std::move(block));
    }
}

void TGIFUnknownAppExtension::SaveData(std::ostream& stream)
{
    // Blocks must hold 1 to 255 bytes, because the length goes into one byte and a zero would read
    // back as the end of the list. Blocks filled by LoadData meet this.
    for (const auto& block : Blocks) {
        WriteByte(stream, std::uint8_t(block.size()));
        stream.write(reinterpret_cast<const char*>(block.data()), std::streamsize(block.size()));
    }
    WriteByte(stream, 0);
}

// Finds the class for the extension whose label is the next byte and restores the stream position.
// It starts from the label's class and lets it resolve further until a class answers with itself,
// so 0xFF with NETSCAPE2.0 leads from the application class to the loop class. Null means the end
// of the stream, an unlisted label, or a resolver that gave up.
const TGIFExtensionClass* FindExtensionClass(std::istream& stream)
{
    auto start = stream.tellg();
    int label = NextByte(stream);
    const TGIFExtensionClass* found = nullptr;
    if (label != EndOfStream) {
        auto& registry = ExtensionRegistry();
        for (auto it = registry.rbegin(); it != registry.rend() && !found; ++it)
            if (it->first == label)
                found = it->second;
        while (found) {
            const TGIFExtensionClass* resolved = found->ResolveClass(found, stream);
            if (resolved == found)
                break;
            found = resolved;
        }
    }
    stream.clear();
    stream.seekg(start);
    return found;
}

TGIFExtensionList::TGIFExtensionList(TGIFSubImage& frame) : TGIFList<TGIFExtension>(frame.Image()) {}

// Reads extensions up to an image separator or trailer and leaves that byte unread for the frame.
// Create receives the parent so that a graphic control extension can attach itself while being
// built. An extension joins the list after it has loaded; if loading throws, it is destroyed and
// detaches itself.
void TGIFExtensionList::LoadFromStream(std::istream& stream, TGIFSubImage& parent)
{
    int b = NextByte(stream);
    if (b == EndOfStream)
        return;
    while (b != 0x2C && b != 0x3B) {
        if (b != 0x21) {
            Notice(1, "Invalid extension introducer");
            break;
        }
        const TGIFExtensionClass* cls = FindExtensionClass(stream);
        if (!cls)
            throw GIFException("Unknown extension type");
        StepBack(stream);
        std::unique_ptr<TGIFExtension> extension = cls->Create(&parent);
        extension->LoadFromStream(stream);
        Add(std::move(extension));
        b = NextByte(stream);
        if (b == EndOfStream)
            return;
    }
    StepBack(stream);
}

// ---- frames ----

TGIFSubImage::TGIFSubImage(TGifPicture* image) : TGIFItem(image), colorMap_(*this), extensions_(*this) {}

TGIFSubImage::~TGIFSubImage()
{
    // Extension destructors write to ControlExtension and Transparent of this frame, so they have
    // to run here, while its members still exist, whatever order the members are destroyed in.
    extensions_.Clear();
}

int TGIFSubImage::Version() const
{
    if (colorMap_.Sorted() || extensions_.ItemCount() > 0)
        return 2;
    return 1;
}

void TGIFSubImage::LoadFromStream(std::istream& stream)
{
    Clear();
    extensions_.LoadFromStream(stream, *this);
    int b = stream.peek();
    if (b == EndOfStream) {
        stream.clear();
        return;
    }
    // No image follows the extensions. The frame stays empty and carries just those extensions,
    // which is how blocks after the last image survive a save.
    if (b == 0x3B || b == 0)
        return;
    std::uint8_t d[10];
    ReadExact(stream, d, 10);
    Separator = d[0];
    Left = std::uint16_t(d[1] | (d[2] << 8));
    Top = std::uint16_t(d[3] | (d[4] << 8));
    Width = std::uint16_t(d[5] | (d[6] << 8));
    Height = std::uint16_t(d[7] | (d[8] << 8));
    PackedFields = d[9];
    if (Width == 0 || Height == 0) {
        if (Image()) {
            Width = Image()->Header().ScreenWidth;
            Height = Image()->Header().ScreenHeight;
        }
        Notice(1, "Image exceeds Logical Screen size");
    }
    if (PackedFields & 0x80) {
        colorMap_.LoadEntries(stream, 2 << (PackedFields & 7));
        colorMap_.SetSorted(PackedFields & 0x20);
    }
    DecodePixels(*this, stream);
}

void TGIFSubImage::LoadFromFile(const std::string& fileName)
{
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        throw GIFException("Cannot open file \"" + fileName + "\"");
    LoadFromStream(in);
}

// Without a local table the size and sort bits are cleared and the interlace bit 0x40 survives;
// with one the byte is built anew and interlacing is dropped. A sorted table of 16 colours gives 3
// | 0x80 | 0x20, which is 0xA3.
void TGIFSubImage::Prepare()
{
    if (colorMap_.Count() == 0) {
        PackedFields &= 0x58;
    } else {
        PackedFields = std::uint8_t(((colorMap_.BitCount() - 1) & 7) | 0x80 | (colorMap_.Sorted() ? 0x20 : 0));
    }
}

void TGIFSubImage::SaveToStream(std::ostream& stream)
{
    extensions_.SaveToStream(stream);
    if (IsEmpty())
        return;
    CoverDescriptor();
    // Has to precede both the descriptor and the encoder: it may clear the interlace bit, and the
    // pixel order must agree with the flag written.
    Prepare();
    WriteByte(stream, Separator);
    WriteWord(stream, Left);
    WriteWord(stream, Top);
    WriteWord(stream, Width);
    WriteWord(stream, Height);
    WriteByte(stream, PackedFields);
    if (colorMap_.Count() > 0)
        colorMap_.SaveEntries(stream);
    // The code size comes from the local table, or else from the deepest of the global table and
    // the frames. Then it grows to cover stray pixels: a value of 200 with a 2-bit table raises it
    // to 8, as 1 << 7 is just 128.
    int bits = colorMap_.BitCount();
    if (bits == 0 && Image()) {
        bits = Image()->Header().ColorMap().BitCount();
        for (int i = 0; i < Image()->Frames().ItemCount(); ++i)
            bits = std::max(bits, Image()->Frames().Items(i)->BitCount());
    }
    // Pixel values beyond the tables would collide with the control codes: the code size covers them.
    int largest = Pixels.empty() ? 0 : *std::max_element(Pixels.begin(), Pixels.end());
    while (bits < 8 && largest >= (1 << bits))
        ++bits;
    std::unique_ptr<TGIFEncoder> encoder;
    if (Image() && Image()->Encoding == geRLE)
        encoder = std::make_unique<TRLEEncoder>();
    else
        encoder = std::make_unique<TLZWEncoder>();
    encoder->Encode(stream, bits, Pixels.data(), Interlaced(), Height, Width);
}

// Reads frames until the trailer, skipping zero bytes between blocks. An unknown block byte gives
// a notice and ends loading, and the frames read so far stay in the list. The trailer byte is put
// back so that TGIFTrailer can read it.
void TGIFFrameList::LoadFromStream(std::istream& stream, TGifPicture& parent)
{
    auto nextBlock = [&stream] {
        int b;
        do
            b = NextByte(stream);
        while (b == 0);
        return b;
    };
    std::streamoff size = 0;
    {
        auto here = stream.tellg();
        stream.seekg(0, std::ios::end);
        size = stream.tellg();
        stream.seekg(here);
    }
    int b = nextBlock();
    if (b == EndOfStream)
        return;
    while (b != 0x3B) {
        StepBack(stream);
        if (b != 0x21 && b != 0x2C) {
            Notice(1, "Unknown GIF block type");
            return;
        }
        auto frame = std::make_unique<TGIFSubImage>(&parent);
        frame->LoadFromStream(stream);
        std::streamoff position = stream.tellg();
        parent.Progress(&parent, platform::TProgressStage::psRunning,
                        size > 0 ? int(position * 100 / size) : 100, false, {}, "Loading...");
        Add(std::move(frame));
        b = nextBlock();
        if (b == EndOfStream)
            return;
    }
    StepBack(stream);
}

} // namespace gif
