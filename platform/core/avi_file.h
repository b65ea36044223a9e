#pragma once

// AVI (RIFF) files with one uncompressed video stream of device-independent bitmaps: the writer
// the animation uses and the reader its players use. The writer follows the shape of the system's
// AVI file functions: open, create the stream, set its format, write samples, release.

#include "platform/core/file_io.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

constexpr uint32_t kAviKeyFrame = 0x10;  // sample flag of a key frame

struct AviStreamInfo {
    std::array<char, 4> type{{'v', 'i', 'd', 's'}};
    uint32_t handler = 0;
    uint32_t scale = 1;
    uint32_t rate = 1;                 // samples per second = rate / scale
    uint32_t suggestedBufferSize = 0;
    int16_t left = 0, top = 0, right = 0, bottom = 0;  // frame rectangle in pixels
};

// The file is written beside its name and replaces a file of that name only when Close succeeds;
// a writer closed without success, or not closed at all, leaves that file as it was.
class AviWriter {
public:
    AviWriter();
    ~AviWriter();
    AviWriter(const AviWriter&) = delete;
    AviWriter& operator=(const AviWriter&) = delete;

    // Starts the new file beside the named one; false when it cannot be created there.
    bool Open(const std::string& ansiPath);
    bool CreateStream(const AviStreamInfo& info);
    // The stream format: a bitmap information header with its colour table. Once, before samples.
    bool SetFormat(const std::vector<uint8_t>& format);
    // Adds one sample at position `start` (samples are written in order); 0 on success.
    int Write(int32_t start, const uint8_t* data, uint32_t size, uint32_t flags);
    // Writes the headers, the samples and the index and puts the file in place; false when that
    // fails.
    bool Close();
    // The errno of the last failure to create or write the file (0: none).
    int Error() const { return error_; }

private:
    struct IndexEntry {
        uint32_t flags, offset, size;
    };
    std::vector<uint8_t> headers() const;

    std::unique_ptr<AtomicFile> file_;
    AviStreamInfo info_;
    bool haveStream_ = false;
    std::vector<uint8_t> format_;
    std::vector<IndexEntry> index_;
    std::vector<uint8_t> movi_; // the sample chunks, after the "movi" list's type
    uint32_t width_ = 0, height_ = 0;
    int error_ = 0;
};

// Reads back what AviWriter writes (and other uncompressed single-stream video files).
class AviReader {
public:
    // False when the file is not an AVI file with a video stream.
    bool Open(const std::string& ansiPath);
    const AviStreamInfo& Info() const { return info_; }
    const std::vector<uint8_t>& Format() const { return format_; }
    uint32_t FrameCount() const { return static_cast<uint32_t>(frames_.size()); }
    uint32_t FrameFlags(uint32_t i) const { return frames_[i].flags; }
    const std::vector<uint8_t>& Frame(uint32_t i) const { return frames_[i].data; }
    uint32_t MicroSecPerFrame() const { return microSecPerFrame_; }

private:
    struct StoredFrame {
        uint32_t flags = 0;
        std::vector<uint8_t> data;
    };
    AviStreamInfo info_;
    std::vector<uint8_t> format_;
    std::vector<StoredFrame> frames_;
    uint32_t microSecPerFrame_ = 0;
};

} // namespace platform
