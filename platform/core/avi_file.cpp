/*
 * Builds an AVI file with a single video stream in memory, and parses such a file back. The
 * writer's calls must come in the order Open, CreateStream, SetFormat, Write, Close, and a call
 * that comes too early is refused. Samples gather in movi_ and their places in index_. Close then
 * works out the headers, whose sizes and counts are known only at that point, and writes
 * everything in one pass. The reader loads the whole file, walks its nested chunks and finally
 * matches the index flags to the frames by position.
 */
#include "platform/core/avi_file.h"

#include "platform/core/file_paths.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace platform {

namespace {

constexpr uint32_t kAvifHasIndex = 0x10;
// Fourteen 32-bit fields. The fields written in headers() must add up to exactly this size.
constexpr uint32_t kMainHeaderSize = 56;
constexpr uint32_t kStreamHeaderSize = 56;
constexpr char kFrameChunk[4] = {'0', '0', 'd', 'b'};
// Bounds the recursion of the reader's walk; a list nested deeper is stepped over unread.
constexpr int kMaxListDepth = 4;

class Bytes {
public:
    // Takes exactly four bytes and needs no terminator, so kFrameChunk and the stream type array
    // can be passed as they are.
    void fourcc(const char* c) { data_.insert(data_.end(), c, c + 4); }
    // RIFF numbers are stored low byte first, whatever the machine's own order: 0x01E0 goes out as
    // E0 01.
    void u16(uint16_t v)
    {
        data_.push_back(static_cast<uint8_t>(v));
        data_.push_back(static_cast<uint8_t>(v >> 8));
    }
    void u32(uint32_t v)
    {
        u16(static_cast<uint16_t>(v));
        u16(static_cast<uint16_t>(v >> 16));
    }
    void raw(const std::vector<uint8_t>& v) { data_.insert(data_.end(), v.begin(), v.end()); }
    // Evenness is judged on the whole buffer, so it pads the last chunk rightly only while
    // everything before that chunk has an even length.
    void padToEven()
    {
        if (data_.size() % 2)
            data_.push_back(0);
    }
    const std::vector<uint8_t>& data() const { return data_; }
    size_t size() const { return data_.size(); }

private:
    std::vector<uint8_t> data_;
};

uint32_t le32(const uint8_t* p)
{
    // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would run
    // into the sign bit.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16)
           | (static_cast<uint32_t>(p[3]) << 24);
}

uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

bool isFourcc(const uint8_t* p, const char* c) { return std::memcmp(p, c, 4) == 0; }

// The room a chunk's data takes in the file, as RIFF chunks start at even offsets: 5 gives 6, 6
// stays 6.
uint32_t padded(uint32_t size) { return size + (size & 1); }

} // namespace

AviWriter::AviWriter() = default;

AviWriter::~AviWriter() = default;

bool AviWriter::Open(const std::string& ansiPath)
{
    file_ = std::make_unique<AtomicFile>(resolvePath(ansiPath));
    error_ = file_->Open();
    // A non-null file_ is the mark of an open writer that the other calls test, so a failed open
    // must not leave one behind.
    if (error_)
        file_.reset();
    return file_ != nullptr;
}

bool AviWriter::CreateStream(const AviStreamInfo& info)
{
    // headers() divides by both rate and scale, so a zero in either is refused here.
    if (!file_ || haveStream_ || info.rate == 0 || info.scale == 0)
        return false;
    info_ = info;
    width_ = static_cast<uint32_t>(info.right - info.left);
    height_ = static_cast<uint32_t>(info.bottom - info.top);
    haveStream_ = true;
    return true;
}

bool AviWriter::SetFormat(const std::vector<uint8_t>& format)
{
    // A non-empty format_ also serves as the sign that the format is set, which is why an empty
    // one is refused.
    if (!haveStream_ || !format_.empty() || format.empty())
        return false;
    format_ = format;
    return true;
}

// The headers with the counts of the samples written so far, up to the "movi" list's type.
std::vector<uint8_t> AviWriter::headers() const
{
    uint32_t frames = static_cast<uint32_t>(index_.size());
    uint32_t moviBytes = 4 + static_cast<uint32_t>(movi_.size());
    uint32_t strfSize = static_cast<uint32_t>(format_.size());
    // Sizes are worked out from the innermost list outwards. Each 8 is a child's id and size
    // field, each 4 a list's type. A 40-byte format gives strl 4 + 64 + 48 = 116 and hdrl 4 + 64 +
    // 124 = 192.
    uint32_t strlSize = 4 + (8 + kStreamHeaderSize) + (8 + padded(strfSize));
    uint32_t hdrlSize = 4 + (8 + kMainHeaderSize) + (8 + strlSize);
    uint32_t idx1Size = index_.empty() ? 0 : 8 + 16 * frames;
    uint32_t riffSize = 4 + (8 + hdrlSize) + (8 + moviBytes) + idx1Size;

    Bytes h;
    h.fourcc("RIFF");
    h.u32(riffSize);
    h.fourcc("AVI ");
    h.fourcc("LIST");
    h.u32(hdrlSize);
    h.fourcc("hdrl");
    h.fourcc("avih");
    h.u32(kMainHeaderSize);
    // Microseconds per frame, cut to a whole number: rate 15 and scale 1 give 66666. The product
    // is taken in 64 bits so that a large scale cannot overflow it.
    h.u32(static_cast<uint32_t>(1000000ull * info_.scale / info_.rate));
    h.u32(static_cast<uint32_t>(static_cast<uint64_t>(info_.suggestedBufferSize) * info_.rate / info_.scale));
    h.u32(0);
    h.u32(kAvifHasIndex);
    h.u32(frames);
    h.u32(0);
    h.u32(1);
    h.u32(info_.suggestedBufferSize);
    h.u32(width_);
    h.u32(height_);
    for (int i = 0; i < 4; ++i)
        h.u32(0);
    h.fourcc("LIST");
    h.u32(strlSize);
    h.fourcc("strl");
    h.fourcc("strh");
    h.u32(kStreamHeaderSize);
    h.fourcc(info_.type.data());
    h.u32(info_.handler);
    h.u32(0);  // flags
    h.u16(0);  // priority
    h.u16(0);  // language
    h.u32(0);  // initial frames
    h.u32(info_.scale);
    h.u32(info_.rate);
    h.u32(0);  // start
    h.u32(frames);
    h.u32(info_.suggestedBufferSize);
    h.u32(0);  // quality
    h.u32(0);  // sample size
    h.u16(static_cast<uint16_t>(info_.left));
    h.u16(static_cast<uint16_t>(info_.top));
    h.u16(static_cast<uint16_t>(info_.right));
    h.u16(static_cast<uint16_t>(info_.bottom));
    h.fourcc("strf");
    // The size field holds the unpadded length; the pad byte counts only in the enclosing lists.
    h.u32(strfSize);
    h.raw(format_);
    h.padToEven();
    h.fourcc("LIST");
    // Covers the type written next and the bytes of movi_, which Close writes straight after this
    // buffer.
    h.u32(moviBytes);
    h.fourcc("movi");
    return h.data();
}

int AviWriter::Write(int32_t start, const uint8_t* data, uint32_t size, uint32_t flags)
{
    // A sample's position must equal the number already written, so there can be no gaps, repeats
    // or reordering.
    if (!file_ || format_.empty() || start != static_cast<int32_t>(index_.size()))
        return -1;
    // Index offsets count from the "movi" type, so the first sample is at 4. If it has 5 bytes, it
    // takes 8 + 5 + 1 and the next is at 18.
    const uint32_t offset = 4 + static_cast<uint32_t>(movi_.size());
    Bytes chunk;
    chunk.fourcc(kFrameChunk);
    chunk.u32(size);
    movi_.insert(movi_.end(), chunk.data().begin(), chunk.data().end());
    movi_.insert(movi_.end(), data, data + size);
    if (size % 2)
        movi_.push_back(0);
    index_.push_back({flags, offset, size});
    return 0;
}

bool AviWriter::Close()
{
    if (!file_)
        return false;
    bool ok = !format_.empty();
    if (ok) {
        Bytes idx;
        if (!index_.empty()) {
            idx.fourcc("idx1");
            idx.u32(static_cast<uint32_t>(16 * index_.size()));
            for (const auto& e : index_) {
                idx.fourcc(kFrameChunk);
                idx.u32(e.flags);
                idx.u32(e.offset);
                idx.u32(e.size);
            }
        }
        const std::vector<uint8_t> head = headers();
        // Each step runs only if the one before succeeded, and Commit comes last, so an incomplete
        // file never replaces the existing one.
        error_ = file_->Write(head.data(), head.size());
        if (!error_)
            error_ = file_->Write(movi_.data(), movi_.size());
        if (!error_)
            error_ = file_->Write(idx.data().data(), idx.size());
        if (!error_)
            error_ = file_->Commit();
        ok = error_ == 0;
    }
    file_.reset();
    movi_.clear();
    return ok;
}

bool AviReader::Open(const std::string& ansiPath)
{
    std::ifstream in(resolvePath(ansiPath), std::ios::binary);
    if (!in)
        return false;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    frames_.clear();
    format_.clear();
    if (bytes.size() < 12 || !isFourcc(bytes.data(), "RIFF") || !isFourcc(bytes.data() + 8, "AVI "))
        return false;
    // The smaller of the real and the declared size: bytes after the RIFF chunk are ignored, and a
    // shortened file is not read past its end.
    size_t end = std::min<size_t>(bytes.size(), 8 + static_cast<size_t>(le32(bytes.data() + 4)));
    bool haveStream = false;
    std::vector<uint32_t> indexFlags;

    // Walks the chunks of [from, to), entering lists up to a depth no real file exceeds.
    auto walk = [&](auto&& self, size_t from, size_t to, int depth) -> void {
        size_t at = from;
        while (at + 8 <= to) {
            const uint8_t* p = bytes.data() + at;
            uint32_t size = le32(p + 4);
            // Comparing with the room left avoids an overflowing sum. A chunk that overruns its
            // list ends this level, but what was already read is kept.
            if (size > to - at - 8)
                return;
            if (isFourcc(p, "LIST") && size >= 4) {
                // The contents start after the id, size and list type. The type is not examined,
                // so header and sample lists are entered alike.
                if (depth < kMaxListDepth)
                    self(self, at + 12, at + 8 + size, depth + 1);
            } else if (isFourcc(p, "avih") && size >= 4) {
                microSecPerFrame_ = le32(p + 8);
            } else if (isFourcc(p, "strh") && size >= kStreamHeaderSize && isFourcc(p + 8, "vids")) {
                // These offsets mirror the order in which headers() writes the stream header.
                const uint8_t* s = p + 8;
                std::memcpy(info_.type.data(), s, 4);
                info_.handler = le32(s + 4);
                info_.scale = le32(s + 20);
                info_.rate = le32(s + 24);
                info_.suggestedBufferSize = le32(s + 36);
                info_.left = static_cast<int16_t>(le16(s + 48));
                info_.top = static_cast<int16_t>(le16(s + 50));
                info_.right = static_cast<int16_t>(le16(s + 52));
                info_.bottom = static_cast<int16_t>(le16(s + 54));
                haveStream = true;
            } else if (isFourcc(p, "strf") && format_.empty()) {
                format_.assign(p + 8, p + 8 + size);
            } else if (p[0] == '0' && p[1] == '0' && (p[2] == 'd') && (p[3] == 'b' || p[3] == 'c')) {
                frames_.push_back({0, std::vector<uint8_t>(p + 8, p + 8 + size)});
            } else if (isFourcc(p, "idx1")) {
                // Only the flags are needed, since the walk finds the frames themselves. Entries
                // of other streams are passed over.
                for (size_t e = 0; e + 16 <= size; e += 16)
                    if (p[8 + e] == '0' && p[9 + e] == '0')
                        indexFlags.push_back(le32(p + 8 + e + 4));
            }
            at += 8 + padded(size);
        }
    };
    // The lambda is handed to itself because it cannot use its own name while its type is being
    // deduced. The walk starts past the 12-byte RIFF header.
    walk(walk, 12, end, 0);
    // The n-th entry belongs to the n-th frame; frames without an entry keep flags of 0.
    for (size_t i = 0; i < frames_.size() && i < indexFlags.size(); ++i)
        frames_[i].flags = indexFlags[i];
    return haveStream;
}

} // namespace platform
