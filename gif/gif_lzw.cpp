#include "gif/gif_lzw.h"

#include "gif/gif_image.h"

#include <algorithm>
#include <cstring>
#include <istream>
#include <ostream>

namespace gif {

namespace {

constexpr int TableSize = 4096;
constexpr int StackSize = 8192;

// Reads one frame's codes. All tables live in the object, which lives on the caller's stack.
class TLZWDecoder {
public:
    TLZWDecoder(std::istream& stream, const TDecoderNotice& notice) : stream_(stream), notice_(notice) {}

    // Reads the code-size byte; false when the stream has none left.
    bool Start();
    // The next pixel value, or -1 (data exhausted) / -2 (end code).
    int ReadPixelValue();
    void SkipRemainingBlocks();

private:
    int ReadCode();
    bool Refill();
    int DecodeNext();
    void ResetTable();
    void Push(int value);

    std::istream& stream_;
    const TDecoderNotice& notice_;
    int initialSize_ = 0;
    int codeSize_ = 0;
    int clearCode_ = 0;
    int endCode_ = 0;
    int nextFree_ = 0;
    int sizeLimit_ = 0;
    std::uint16_t prefix_[TableSize];
    std::uint16_t suffix_[TableSize];
    std::uint16_t stack_[StackSize];
    int stackTop_ = 0;
    int firstValue_ = 0;
    int previousCode_ = 0;
    std::uint8_t buffer_[258] = {};
    long bitPosition_ = 0;
    long validBits_ = 0;
    int validBytes_ = 2;
    bool finished_ = false;
    bool start_ = true;
};

bool TLZWDecoder::Start()
{
    int size = stream_.get();
    if (size == std::char_traits<char>::eof()) {
        stream_.clear();
        return false;
    }
    initialSize_ = size;
    // A clear code beyond the 12-bit table cannot be decoded: the frame keeps its zeros.
    if (initialSize_ >= 12) {
        notice_("ClearCode too large");
        SkipRemainingBlocks();
        return false;
    }
    codeSize_ = initialSize_ + 1;
    clearCode_ = 1 << initialSize_;
    endCode_ = clearCode_ + 1;
    nextFree_ = clearCode_ + 2;
    sizeLimit_ = 2 * clearCode_;
    ResetTable();
    return true;
}

void TLZWDecoder::SkipRemainingBlocks()
{
    if (finished_)
        return;
    finished_ = true;
    for (;;) {
        int length = stream_.get();
        if (length == std::char_traits<char>::eof() || length == 0)
            break;
        stream_.ignore(length);
        if (stream_.gcount() < length)
            break;
    }
    stream_.clear();
}

bool TLZWDecoder::Refill()
{
    if (finished_) {
        if (bitPosition_ >= validBits_)
            notice_("Decoder bit buffer under-run");
        return false;
    }
    int length = stream_.get();
    if (length == std::char_traits<char>::eof()) {
        stream_.clear();
        return false;
    }
    buffer_[0] = buffer_[validBytes_ - 2];
    buffer_[1] = buffer_[validBytes_ - 1];
    if (length == 0)
        finished_ = true;
    stream_.read(reinterpret_cast<char*>(buffer_ + 2), length);
    if (stream_.gcount() < length) {
        notice_("Premature end of data");
        length = int(stream_.gcount());
        stream_.clear();
    }
    validBytes_ = length + 2;
    bitPosition_ = bitPosition_ - validBits_ + 16;
    validBits_ = long(validBytes_) * 8;
    return true;
}

int TLZWDecoder::ReadCode()
{
    if (start_) {
        start_ = false;
        return clearCode_;
    }
    if (bitPosition_ + codeSize_ >= validBits_ && !Refill())
        return -1;
    // A refill carries at most one code's bits over, so the code lies within the valid bytes.
    if (bitPosition_ + codeSize_ > validBits_)
        return -1;
    long index = bitPosition_ / 8;
    int shift = int(bitPosition_ % 8);
    std::uint32_t raw = buffer_[index];
    if (shift + codeSize_ > 8)
        raw |= std::uint32_t(buffer_[index + 1]) << 8;
    if (shift + codeSize_ > 16)
        raw |= std::uint32_t(buffer_[index + 2]) << 16;
    bitPosition_ += codeSize_;
    return int((raw >> shift) & ((1u << codeSize_) - 1));
}

void TLZWDecoder::ResetTable()
{
    for (int i = 0; i < clearCode_; ++i) {
        prefix_[i] = 0;
        suffix_[i] = std::uint16_t(i);
    }
    for (int i = clearCode_; i < TableSize; ++i) {
        prefix_[i] = 0;
        suffix_[i] = 0;
    }
    codeSize_ = initialSize_ + 1;
    sizeLimit_ = 2 * clearCode_;
    nextFree_ = clearCode_ + 2;
    stackTop_ = 0;
}

void TLZWDecoder::Push(int value)
{
    // A chain longer than the table can only come from entries whose prefixes loop.
    if (stackTop_ >= StackSize)
        throw GIFException("Circular decoder table entry");
    stack_[stackTop_++] = std::uint16_t(value);
}

int TLZWDecoder::DecodeNext()
{
    int code = ReadCode();
    if (code < 0)
        return code;
    if (code == clearCode_) {
        ResetTable();
        do
            code = ReadCode();
        while (code == clearCode_);
        if (code < 0)
            return code;
        if (code == endCode_) {
            SkipRemainingBlocks();
            return -2;
        }
        firstValue_ = code;
        previousCode_ = code;
        return code;
    }
    if (code == endCode_) {
        SkipRemainingBlocks();
        return -2;
    }
    int incoming = code;
    if (code >= nextFree_) {
        Push(firstValue_);
        code = previousCode_;
    }
    while (code >= clearCode_) {
        Push(suffix_[code]);
        if (prefix_[code] == code)
            throw GIFException("Circular decoder table entry");
        code = prefix_[code];
    }
    firstValue_ = suffix_[code];
    Push(firstValue_);
    if (nextFree_ < TableSize) {
        prefix_[nextFree_] = std::uint16_t(previousCode_);
        suffix_[nextFree_] = std::uint16_t(firstValue_);
        ++nextFree_;
        if (nextFree_ >= sizeLimit_ && sizeLimit_ < TableSize) {
            sizeLimit_ *= 2;
            ++codeSize_;
        }
    }
    previousCode_ = incoming;
    return stack_[--stackTop_];
}

int TLZWDecoder::ReadPixelValue()
{
    if (stackTop_ > 0)
        return stack_[--stackTop_];
    return DecodeNext();
}

// The upper bound of the pixels that the rest of the stream can produce: every code takes at least
// one bit more than the initial code size, and the k-th code of a table yields at most k + 1 pixels.
std::uint64_t MostPixelsFrom(std::istream& stream, int initialSize)
{
    auto here = stream.tellg();
    stream.seekg(0, std::ios::end);
    auto end = stream.tellg();
    stream.seekg(here);
    if (here < 0 || end < 0)
        return 0;
    std::uint64_t codes = std::uint64_t(end - here) * 8 / std::uint64_t(initialSize + 1);
    return std::min(codes * (codes + 1) / 2, codes * TableSize);
}

} // namespace

void DecodeImageData(std::istream& stream, int width, int height, bool interlaced, std::uint8_t* pixels,
                     const TDecoderNotice& notice)
{
    std::size_t count = std::size_t(width) * std::size_t(height);
    if (count)
        std::memset(pixels, 0, count);
    auto decoder = std::make_unique<TLZWDecoder>(stream, notice);
    if (!decoder->Start())
        return;
    bool ended = false;
    if (!interlaced) {
        for (std::size_t i = 0; i < count; ++i) {
            int value = decoder->ReadPixelValue();
            if (value < 0) {
                ended = true;
                break;
            }
            pixels[i] = std::uint8_t(value);
        }
    } else {
        static const int passStart[4] = {0, 4, 2, 1};
        static const int passStep[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4 && !ended; ++pass) {
            for (int row = passStart[pass]; row < height && !ended; row += passStep[pass]) {
                std::uint8_t* line = pixels + std::size_t(row) * width;
                for (int x = 0; x < width; ++x) {
                    int value = decoder->ReadPixelValue();
                    if (value < 0) {
                        ended = true;
                        break;
                    }
                    line[x] = std::uint8_t(value);
                }
            }
        }
    }
    // With every pixel filled, one more value consumes the end code and skips what is left up to the
    // terminator; an early end has already left the stream there. Data for more pixels than the frame
    // holds is skipped as well, so that the next block is read from its start.
    if (!ended && decoder->ReadPixelValue() >= 0)
        decoder->SkipRemainingBlocks();
}

void DecodePixels(TGIFSubImage& frame, std::istream& stream)
{
    std::uint64_t count = std::uint64_t(frame.Width) * frame.Height;
    int initialSize = stream.peek();
    if (initialSize == std::char_traits<char>::eof())
        stream.clear();
    // A frame the data cannot fill is not allocated: its data is skipped.
    if (count > MostPixelsFrom(stream, std::clamp(initialSize, 0, 11))) {
        frame.Notice(1, "Premature end of data");
        frame.Width = 0;
        frame.Height = 0;
        frame.AllocatePixels();
        stream.get();
        TDecoderNotice quiet = [](const std::string&) {};
        TLZWDecoder(stream, quiet).SkipRemainingBlocks();
        return;
    }
    if (count > MaxFramePixels)
        throw GIFException(TooLargeMessage);
    frame.AllocatePixels();
    DecodeImageData(stream, frame.Width, frame.Height, frame.Interlaced(), frame.Pixels.data(),
                    [&frame](const std::string& message) { frame.Notice(1, message); });
}


// ---- sub-block packer ----

TGIFWriter::~TGIFWriter()
{
    if (pending_)
        FlushBlock();
    WriteHeld();
}

void TGIFWriter::FlushBlock()
{
    block_[0] = std::uint8_t(fill_ - 1);
    block_ += fill_;
    fill_ = 1;
    pending_ = false;
    if (blocks_ + sizeof blocks_ - block_ < 256)
        WriteHeld();
}

void TGIFWriter::WriteHeld()
{
    stream_.write(reinterpret_cast<const char*>(blocks_), block_ - blocks_);
    block_ = blocks_;
}

long TGIFWriter::Write(const std::uint8_t* buffer, long count)
{
    pending_ = true;
    for (long done = 0; done < count;) {
        const long piece = std::min<long>(count - done, 256 - fill_);
        std::memcpy(block_ + fill_, buffer + done, std::size_t(piece));
        fill_ += int(piece);
        done += piece;
        if (fill_ == 256)
            FlushBlock();
    }
    return count;
}


// ---- hash table ----

void THashTable::Reset()
{
    std::memset(cells_, 0xFF, sizeof cells_);
}

int THashTable::NextIndex(int index)
{
    return (index + 1) & (Size - 1);
}

std::uint32_t THashTable::Lookup(std::uint32_t key, int& emptyCell) const
{
    int index = FirstIndex(key);
    for (;;) {
        std::uint32_t upper = cells_[index] >> 12;
        if (upper == 0xFFFFF) {
            emptyCell = index;
            return Absent;
        }
        if (upper == key)
            return cells_[index] & 0xFFF;
        index = NextIndex(index);
    }
}

// ---- encoders ----

void TGIFEncoder::Encode(std::ostream& stream, int bits, const std::uint8_t* pixels, bool interlaced, int height,
                         int width)
{
    if (bits < 2)
        bits = 2;
    bitCount_ = bits;
    initialBitSize_ = bits + 1;
    stream.put(char(bits));
    bitSize_ = initialBitSize_;
    maxCode_ = (1 << bitSize_) - 1;
    clearCode_ = 1 << bits;
    endCode_ = clearCode_ + 1;
    firstFreeCode_ = clearCode_ + 2;
    bucket_ = 0;
    bucketBits_ = 0;
    width_ = width;
    height_ = height;
    interlaced_ = interlaced;
    pixels_ = pixels;
    cursor_ = pixels;
    pixelsLeft_ = interlaced ? long(width) : long(width) * height;
    row_ = 0;
    pass_ = 0;
    {
        TGIFWriter writer(stream);
        writer_ = &writer;
        if (pixels && width > 0 && height > 0)
            EncodeData();
        EmitCode(endCode_);
        writer_ = nullptr;
    }
    stream.put(0);
}

bool TGIFEncoder::NextRow()
{
    if (!interlaced_)
        return false;
    pixelsLeft_ = width_;
    // Passes: rows 0, 8, ...; 4, 12, ...; 2, 6, ...; 1, 3, ... A pass without rows is passed over.
    static const int passStart[4] = {0, 4, 2, 1};
    static const int passStep[4] = {8, 8, 4, 2};
    row_ += passStep[pass_];
    while (row_ >= height_) {
        if (++pass_ > 3)
            return false;
        row_ = passStart[pass_];
    }
    cursor_ = pixels_ + std::size_t(row_) * width_;
    return true;
}

void TGIFEncoder::EmitCode(int code)
{
    if (bucketBits_ > 0)
        bucket_ = (bucket_ & ((1u << bucketBits_) - 1)) | (std::uint32_t(code) << bucketBits_);
    else
        bucket_ = std::uint32_t(code);
    bucketBits_ += bitSize_;
    while (bucketBits_ >= 8) {
        writer_->WriteByte(std::uint8_t(bucket_));
        bucket_ >>= 8;
        bucketBits_ -= 8;
    }
    if (code == endCode_) {
        while (bucketBits_ > 0) {
            writer_->WriteByte(std::uint8_t(bucket_));
            bucket_ >>= 8;
            bucketBits_ -= 8;
        }
    }
}

void TGIFEncoder::EmitClear()
{
    clearPending_ = true;
    EmitCode(clearCode_);
}

namespace {

// The bytes of one frame's LZW codes on their way to the sub-block packer, a buffer at a time.
// The encoder keeps the bucket of bits it packs in a local and stores whole 32-bit words here.
class CodeBytes {
public:
    static constexpr int Capacity = 4096;

    explicit CodeBytes(TGIFWriter& writer) : writer_(writer) {}
    std::uint8_t* Start() { return bytes_; }
    bool Full(const std::uint8_t* end) const { return end == bytes_ + Capacity; }
    void Flush(const std::uint8_t* end) { writer_.Write(bytes_, long(end - bytes_)); }

private:
    TGIFWriter& writer_;
    std::uint8_t bytes_[Capacity];
};

void PutWord(std::uint8_t* at, std::uint32_t word)
{
    for (int i = 0; i < 4; ++i)
        at[i] = std::uint8_t(word >> (8 * i));
}

} // namespace

// Everything a pixel touches lives in locals, so that the loop keeps it in registers: the codes
// are packed least significant bit first into a 64-bit bucket whose whole words go out together,
// which gives the bytes of packing one byte at a time. The bits of an incomplete byte and the code
// size go back into the encoder at the end, for the end code that Encode emits.
void TLZWEncoder::EncodeData()
{
    auto owned = std::make_unique<THashTable>();
    THashTable& table = *owned;
    CodeBytes bytes(*writer_);
    std::uint8_t* out = bytes.Start();
    std::uint64_t bucket = bucketBits_ > 0 ? bucket_ & ((1u << bucketBits_) - 1) : 0;
    int bits = bucketBits_;
    int bitSize = initialBitSize_;
    int maxCode = (1 << bitSize) - 1;
    int nextFree = clearCode_ + 2;
    auto put = [&](int code) {
        bucket |= std::uint64_t(code) << bits;
        bits += bitSize;
        if (bits >= 32) {
            PutWord(out, std::uint32_t(bucket));
            out += 4;
            bucket >>= 32;
            bits -= 32;
            if (bytes.Full(out)) {
                bytes.Flush(out);
                out = bytes.Start();
            }
        }
    };
    // After a clear code the sizes start again; after any other code they widen once the next
    // free code no longer fits.
    auto emitClear = [&] {
        put(clearCode_);
        bitSize = initialBitSize_;
        maxCode = (1 << bitSize) - 1;
        table.Reset();
        nextFree = clearCode_ + 2;
    };
    auto emit = [&](int code) {
        put(code);
        if (nextFree > maxCode) {
            ++bitSize;
            maxCode = bitSize == 12 ? 4096 : (1 << bitSize) - 1;
        }
    };
    emitClear();
    // The pixels are taken a row at a time (the whole frame when it is not interlaced), walking a
    // local pointer.
    int prefix = CurrentPixel();
    const std::uint8_t* p = cursor_ + 1;
    const std::uint8_t* end = cursor_ + pixelsLeft_;
    for (;;) {
        for (; p < end; ++p) {
            const int c = *p;
            const std::uint32_t key = std::uint32_t(prefix) * 256 + std::uint32_t(c);
            int emptyCell = 0;
            const std::uint32_t code = table.Lookup(key, emptyCell);
            if (code != THashTable::Absent) {
                prefix = int(code);
                continue;
            }
            emit(prefix);
            prefix = c;
            if (nextFree >= 4095) {
                emitClear();
            } else {
                // Emitting a code leaves the table as it was: the empty cell found is still Insert's.
                table.InsertAt(emptyCell, key, std::uint32_t(nextFree));
                ++nextFree;
            }
        }
        cursor_ = end - 1;
        pixelsLeft_ = 1;
        if (!NextPixel())
            break;
        p = cursor_;
        end = cursor_ + pixelsLeft_;
    }
    emit(prefix);
    for (; bits >= 8; bits -= 8, bucket >>= 8)
        *out++ = std::uint8_t(bucket);
    bytes.Flush(out);
    bucket_ = std::uint32_t(bucket);
    bucketBits_ = bits;
    bitSize_ = bitSize;
    maxCode_ = maxCode;
}

int TRLEEncoder::IntegerRoot(int x)
{
    if (x < 2)
        return x;
    int r = 1;
    for (int t = x; t != 0; t /= 4)
        r *= 2;
    for (;;) {
        int next = (x / r + r) / 2;
        if (next == r || next == r + 1)
            return r;
        r = next;
    }
}

int TRLEEncoder::StaircaseCost(long count, int n)
{
    int cost = 0;
    long per = long(n) * (n + 1) / 2;
    while (count >= per) {
        cost += n;
        count -= per;
    }
    if (count > 0) {
        long m = IntegerRoot(int(count));
        while (m * (m + 1) >= 2 * count)
            --m;
        while (m * (m + 1) < 2 * count)
            ++m;
        cost += int(m);
    }
    return cost;
}

void TRLEEncoder::EmitClear()
{
    widenThreshold_ = widenStart_;
    clearThreshold_ = clearStart_;
    codesOut_ = 0;
    repeatSpan_ = 0;
    TGIFEncoder::EmitClear();
    bitSize_ = initialBitSize_;
}

void TRLEEncoder::PutCode(int code)
{
    clearPending_ = false;
    EmitCode(code);
    ++codesOut_;
    if (codesOut_ >= widenThreshold_) {
        widenThreshold_ += 1L << bitSize_;
        ++bitSize_;
    }
    if (codesOut_ >= clearThreshold_)
        EmitClear();
}

void TRLEEncoder::OpenClearLimit()
{
    clearThreshold_ = codeBudget_;
}

void TRLEEncoder::CloseClearLimit()
{
    clearThreshold_ = clearStart_;
    if (codesOut_ >= clearThreshold_)
        EmitClear();
}

void TRLEEncoder::RunAfterClear(long count)
{
    OpenClearLimit();
    repeatValue_ = runValue_;
    long k = 1;
    while (count > 0) {
        if (k == 1) {
            repeatSpan_ = 1;
            PutCode(runValue_);
            count -= 1;
        } else if (count >= k) {
            repeatSpan_ = k;
            PutCode(int(firstFreeCode_ + k - 2));
            count -= k;
        } else if (count == 1) {
            ++repeatSpan_;
            PutCode(runValue_);
            break;
        } else {
            ++repeatSpan_;
            PutCode(int(firstFreeCode_ + count - 2));
            break;
        }
        k = codesOut_ == 0 ? 1 : k + 1;
    }
    CloseClearLimit();
}

void TRLEEncoder::RunClearOrPlain(long count)
{
    if (1 + StaircaseCost(count, codeBudget_) < count) {
        EmitClear();
        RunAfterClear(count);
        return;
    }
    for (long i = 0; i < count; ++i)
        PutCode(runValue_);
}

void TRLEEncoder::RunFromTable(long count)
{
    long reps = count / repeatSpan_;
    long rest = count % repeatSpan_;
    long restCost = rest > 0 ? 1 : 0;
    if (codesOut_ + reps + restCost > codeBudget_) {
        reps = codeBudget_ - codesOut_;
        rest = count - reps * repeatSpan_;
        restCost = 1 + StaircaseCost(rest, codeBudget_);
    }
    if (1 + StaircaseCost(count, codeBudget_) < reps + restCost) {
        EmitClear();
        RunAfterClear(count);
        return;
    }
    OpenClearLimit();
    for (long i = 0; i < reps; ++i)
        PutCode(int(firstFreeCode_ + repeatSpan_ - 2));
    if (rest > 0) {
        if (clearPending_)
            RunAfterClear(rest);
        else if (rest == 1)
            PutCode(runValue_);
        else
            PutCode(int(firstFreeCode_ + rest - 2));
    }
    CloseClearLimit();
}

void TRLEEncoder::EndRun(long count)
{
    if (count == 1)
        PutCode(runValue_);
    else if (clearPending_)
        RunAfterClear(count);
    else if (repeatSpan_ < 2 || repeatValue_ != runValue_)
        RunClearOrPlain(count);
    else
        RunFromTable(count);
}

void TRLEEncoder::EncodeData()
{
    widenStart_ = clearCode_ - 1;
    clearStart_ = bitCount_ <= 3 ? 9 : clearCode_ - 2;
    codeBudget_ = 4095 - (clearCode_ + 2);
    EmitClear();
    runValue_ = -1;
    runCount_ = 0;
    do {
        int p = CurrentPixel();
        if (runCount_ > 0 && p != runValue_) {
            EndRun(runCount_);
            runCount_ = 0;
        }
        if (p == runValue_) {
            ++runCount_;
        } else {
            runValue_ = p;
            runCount_ = 1;
        }
    } while (NextPixel());
    EndRun(runCount_);
}

} // namespace gif
