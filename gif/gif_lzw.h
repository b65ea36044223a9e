#pragma once

// GIF image data: the LZW decoder, the LZW and run-length encoders and the sub-block packer.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace gif {

class TGIFSubImage;

using TDecoderNotice = std::function<void(const std::string& message)>;

// Decodes the image data that follows a frame's descriptor (code-size byte, sub-blocks, terminator)
// into width × height palette indices (zero where the data runs short) and leaves the stream after
// the terminator. Damaged data gives notices; a table that loops raises GIFException.
void DecodeImageData(std::istream& stream, int width, int height, bool interlaced, std::uint8_t* pixels,
                     const TDecoderNotice& notice);

// Allocates the frame's pixels and decodes its image data.
void DecodePixels(TGIFSubImage& frame, std::istream& stream);

// Packs bytes into data sub-blocks of at most 255 bytes. Finished blocks are held and go to the
// stream sixteen at a time, in one write.
class TGIFWriter {
public:
    explicit TGIFWriter(std::ostream& stream) : stream_(stream) {}
    TGIFWriter(const TGIFWriter&) = delete;
    TGIFWriter& operator=(const TGIFWriter&) = delete;
    // Flushes the last partial block and writes every block held.
    ~TGIFWriter();

    long Write(const std::uint8_t* buffer, long count);
    // Write of one byte, made for every byte of the codes.
    void WriteByte(std::uint8_t value)
    {
        pending_ = true;
        block_[fill_++] = value;
        if (fill_ == 256)
            FlushBlock();
    }
    // Closes the block being filled with its length byte.
    void FlushBlock();

private:
    static constexpr int BlocksHeld = 16;
    void WriteHeld();

    std::ostream& stream_;
    std::uint8_t blocks_[BlocksHeld * 256] = {};
    std::uint8_t* block_ = blocks_; // the block being filled
    int fill_ = 1;
    bool pending_ = false;
};

// Open-addressing table from (prefix code × 256 + pixel) to code. Every pixel the encoder takes
// makes one lookup, so the table has a power of two of cells (at most 3837 of its 8192 are ever
// used between clears): the first cell is a mask of the key folded onto itself and the next cell
// on a collision is the one after, with no division on the way. What the encoder writes does not
// depend on where the table keeps a string.
class THashTable {
public:
    static constexpr int Size = 8192;
    static constexpr std::uint32_t Absent = 0xFFFF;

    THashTable() { Reset(); }
    void Reset();
    // The key's code, or Absent with the empty cell where the key goes, so that the encoder puts
    // it there without walking the probe path again.
    std::uint32_t Lookup(std::uint32_t key, int& emptyCell) const;
    void InsertAt(int emptyCell, std::uint32_t key, std::uint32_t code)
    {
        cells_[emptyCell] = (key << 12) | (code & 0xFFF);
    }

private:
    static int FirstIndex(std::uint32_t key) { return int((key ^ (key >> 12)) & (Size - 1)); }
    static int NextIndex(int index);

    std::uint32_t cells_[Size];
};

class TGIFEncoder {
public:
    TGIFEncoder() = default;
    TGIFEncoder(const TGIFEncoder&) = delete;
    TGIFEncoder& operator=(const TGIFEncoder&) = delete;
    virtual ~TGIFEncoder() = default;

    // Writes the code-size byte, the codes in sub-blocks and the terminator. bits is the colour bit
    // count of the frame (below 256).
    void Encode(std::ostream& stream, int bits, const std::uint8_t* pixels, bool interlaced, int height,
                int width);

protected:
    virtual void EmitCode(int code);
    virtual void EmitClear();
    virtual void EncodeData() = 0;

    // The pixel under the cursor; NextPixel moves to the next in walk order and answers whether one is left.
    std::uint8_t CurrentPixel() const { return *cursor_; }
    bool NextPixel()
    {
        ++cursor_;
        return --pixelsLeft_ > 0 || NextRow();
    }

    int bitCount_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool interlaced_ = false;
    const std::uint8_t* pixels_ = nullptr;
    TGIFWriter* writer_ = nullptr;
    std::uint32_t bucket_ = 0;
    int bucketBits_ = 0;
    bool clearPending_ = false;
    int initialBitSize_ = 0;
    int bitSize_ = 0;
    int maxCode_ = 0;
    int clearCode_ = 0;
    int endCode_ = 0;
    int firstFreeCode_ = 0;
    const std::uint8_t* cursor_ = nullptr;
    long pixelsLeft_ = 0;
    int row_ = 0;
    int pass_ = 0;

private:
    // At the end of the pixels, or of a row of an interlaced frame: moves to the next row.
    bool NextRow();
};

// LZW output: the strings of pixels met so far are looked up in a THashTable, which starts again
// with a clear code when the codes run out. The codes are emitted inside EncodeData, without the
// virtual EmitCode, so that the whole loop works in registers.
class TLZWEncoder final : public TGIFEncoder {
protected:
    void EncodeData() override;
};

// Run-length output readable by any GIF decoder: runs of one value are sent as codes that the
// decoder's growing table makes stand for ever longer runs.
class TRLEEncoder final : public TGIFEncoder {
public:
    static int IntegerRoot(int x);
    static int StaircaseCost(long count, int n);

protected:
    void EmitClear() override;
    void EncodeData() override;

private:
    void PutCode(int code);
    void OpenClearLimit();
    void CloseClearLimit();
    void RunAfterClear(long count);
    void RunClearOrPlain(long count);
    void RunFromTable(long count);
    void EndRun(long count);

    int runValue_ = -1;
    long runCount_ = 0;
    int repeatValue_ = -1;
    long repeatSpan_ = 0;
    long codesOut_ = 0;
    long clearThreshold_ = 0;
    long widenThreshold_ = 0;
    int widenStart_ = 0;
    int clearStart_ = 0;
    int codeBudget_ = 0;
};

} // namespace gif
