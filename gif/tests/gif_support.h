/*
 * Lets a test put the same GIF through the project's classes and through giflib and compare the
 * results. LibGif keeps a copy of the bytes and giflib pulls them from it through ReadMemory,
 * which moves the position in a MemorySource. Save and Load go through string streams, so a round
 * trip needs no file on disk. Both Blocks functions end in the same Block list, which compares
 * with ==, and MakeFrame builds the input frames.
 */
#pragma once

// What the GIF tests share: giflib as the independent decoder, and the extension blocks of both
// sides in giflib's form (the first sub-block under the extension's label, the others as
// continuation blocks).

#include "gif/gif_image.h"

#include <gif_lib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace giftest {

// Equality takes in the label and the bytes, so two lists match only if the blocks are cut at the
// same places and come in the same order.
struct Block {
    int Function;
    std::vector<std::uint8_t> Bytes;
    bool operator==(const Block&) const = default;
};

// Binary mode keeps line ends as they are. A file that cannot be opened gives an empty string, not
// an error.
inline std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Does not own Bytes: the string must outlive the source. At stays at or below the string's size,
// which the subtraction in ReadMemory relies on.
struct MemorySource {
    const std::string* Bytes;
    std::size_t At = 0;
};

// giflib's read callback. It hands out what is left when less than count remains, so 100 bytes
// asked with 30 left give 30, and then 0; giflib takes the short count as a failed read.
inline int ReadMemory(GifFileType* gif, GifByteType* buffer, int count)
{
    auto* source = static_cast<MemorySource*>(gif->UserData);
    int n = int(std::min<std::size_t>(std::size_t(count), source->Bytes->size() - source->At));
    std::memcpy(buffer, source->Bytes->data() + source->At, std::size_t(n));
    source->At += std::size_t(n);
    return n;
}

// A file decoded whole by giflib; Error is giflib's error code, 0 when it read the file.
class LibGif {
public:
    // The bytes are copied and source_ points at the copy, so a temporary such as the result of
    // Save may be passed in. If opening fails, gif_ is null and DGifOpen has set Error; if
    // decoding fails, gif_ stays open for the destructor and the code comes from the file object.
    explicit LibGif(const std::string& bytes) : bytes_(bytes), source_{&bytes_}
    {
        gif_ = DGifOpen(&source_, ReadMemory, &Error);
        if (gif_ && DGifSlurp(gif_) != GIF_OK)
            Error = gif_->Error;
    }
    ~LibGif()
    {
        if (gif_)
            DGifCloseFile(gif_, nullptr);
    }
    // A copy would close the same giflib handle twice, and its source would still point into the
    // first object's string.
    LibGif(const LibGif&) = delete;
    LibGif& operator=(const LibGif&) = delete;

    GifFileType* operator->() const { return gif_; }
    int Error = 0;

    // Needs a file that decoded and an image index that exists, so tests assert that Error is 0
    // first. The pixels are copied and stay valid after giflib frees its own.
    std::vector<std::uint8_t> Pixels(int image) const
    {
        const SavedImage& saved = gif_->SavedImages[image];
        std::size_t n = std::size_t(saved.ImageDesc.Width) * std::size_t(saved.ImageDesc.Height);
        return std::vector<std::uint8_t>(saved.RasterBits, saved.RasterBits + n);
    }

    static std::vector<Block> Blocks(int count, const ExtensionBlock* blocks)
    {
        std::vector<Block> result;
        for (int i = 0; i < count; ++i)
            result.push_back({blocks[i].Function, std::vector<std::uint8_t>(blocks[i].Bytes,
                                                                             blocks[i].Bytes + blocks[i].ByteCount)});
        return result;
    }

private:
    std::string bytes_;
    MemorySource source_;
    GifFileType* gif_ = nullptr;
};

inline std::vector<std::uint8_t> Bytes(const std::string& s)
{
    return std::vector<std::uint8_t>(s.begin(), s.end());
}

// Our extensions of a frame in giflib's form.
inline std::vector<Block> Blocks(const gif::TGIFSubImage& frame)
{
    std::vector<Block> result;
    // Without a first block, the first text line carries the label: a comment of "ab" and "cd"
    // gives {0xFE, ab} and a continuation block cd. With one, as for a text extension, each line
    // is a continuation. A comment without lines adds no block.
    auto lines = [&](int label, std::vector<std::uint8_t> first, const std::vector<std::string>& text) {
        bool head = first.empty();
        if (!head)
            result.push_back({label, std::move(first)});
        for (const std::string& line : text) {
            result.push_back({head ? label : CONTINUE_EXT_FUNC_CODE, Bytes(line)});
            head = false;
        }
    };
    for (int i = 0; i < frame.Extensions().ItemCount(); ++i) {
        gif::TGIFExtension* e = frame.Extensions().Items(i);
        if (auto gce = dynamic_cast<gif::TGIFGraphicControlExtension*>(e)) {
            // The four bytes of the block as stored in a file, with the delay low byte first: 300
            // gives 2C 01.
            result.push_back({0xF9, {gce->PackedFields, std::uint8_t(gce->Delay), std::uint8_t(gce->Delay >> 8),
                                     gce->TransparentColorIndex()}});
        } else if (auto comment = dynamic_cast<gif::TGIFCommentExtension*>(e)) {
            lines(0xFE, {}, comment->Text);
        } else if (auto text = dynamic_cast<gif::TGIFTextExtension*>(e)) {
            // Four 16-bit numbers, low byte first, and four single bytes make the 12 bytes of a
            // text extension's first sub-block.
            std::vector<std::uint8_t> head{std::uint8_t(text->Left), std::uint8_t(text->Left >> 8),
                                           std::uint8_t(text->Top), std::uint8_t(text->Top >> 8),
                                           std::uint8_t(text->GridWidth), std::uint8_t(text->GridWidth >> 8),
                                           std::uint8_t(text->GridHeight), std::uint8_t(text->GridHeight >> 8),
                                           text->CellWidth, text->CellHeight, text->ForegroundIndex,
                                           text->BackgroundIndex};
            lines(0x01, head, text->Text);
        } else if (auto loop = dynamic_cast<gif::TGIFAppExtNSLoop*>(e)) {
            // The loop extension keeps its count as a number, so its data sub-block is rebuilt
            // here: a 1, then the count low byte first.
            result.push_back({0xFF, std::vector<std::uint8_t>(loop->Identifier.begin(), loop->Identifier.end())});
            result.push_back({CONTINUE_EXT_FUNC_CODE, {1, std::uint8_t(loop->Loops), std::uint8_t(loop->Loops >> 8)}});
        } else if (auto app = dynamic_cast<gif::TGIFUnknownAppExtension*>(e)) {
            result.push_back({0xFF, std::vector<std::uint8_t>(app->Identifier.begin(), app->Identifier.end())});
            for (const auto& block : app->Blocks)
                result.push_back({CONTINUE_EXT_FUNC_CODE, block});
        }
    }
    return result;
}

inline std::string Save(gif::TGifPicture& picture)
{
    std::ostringstream out;
    picture.SaveToStream(out);
    return out.str();
}

// A GIFException from the reader passes on to the caller. Notices come during the load, so
// OnNotice has to be set before the call.
inline void Load(gif::TGifPicture& picture, const std::string& bytes)
{
    std::istringstream in(bytes);
    picture.LoadFromStream(in);
}

// A frame of the given size with a table of 2^bits distinct entries, its own or (global) the image's.
inline std::unique_ptr<gif::TGIFSubImage> MakeFrame(gif::TGifPicture& picture, int width, int height, int bits,
                                                    const std::vector<std::uint8_t>& pixels, bool global = false)
{
    // The frame refers to the picture but is not added to it; the caller does that, and the
    // picture must outlive the frame.
    auto frame = std::make_unique<gif::TGIFSubImage>(&picture);
    // The casts give both branches one type, so the result is a reference to the real table. A
    // global table is replaced at once, so frames made this way for one picture share the table of
    // the last call.
    gif::TGIFColorMap& table = global ? static_cast<gif::TGIFColorMap&>(picture.Header().ColorMap())
                                      : static_cast<gif::TGIFColorMap&>(frame->ColorMap());
    table.Clear();
    for (int i = 0; i < (1 << bits); ++i) {
        // Spreads the entries over 0 to 255: two bits give 0, 85, 170 and 255. bits must be at
        // least 1, or the divisor is zero.
        int v = i * 255 / ((1 << bits) - 1);
        table.Add(platform::RGB(std::uint8_t(v), std::uint8_t(v), std::uint8_t(255 - v)));
    }
    frame->Width = std::uint16_t(width);
    frame->Height = std::uint16_t(height);
    // The pixel count is not checked against width and height, which lets a test build a frame
    // that does not match.
    frame->Pixels = pixels;
    return frame;
}

} // namespace giftest
