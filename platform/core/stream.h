#pragma once

// A stream of bytes with a position, as the dataset model hands out over the value of a blob
// field: read, write and seek, then Close, which is where a stream that stores its bytes
// somewhere finishes that work and reports a failure.

#include <cstdint>

namespace platform {

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream {
public:
    TStream() = default;
    TStream(const TStream&) = delete;
    TStream& operator=(const TStream&) = delete;
    virtual ~TStream() = default;

    // Up to count bytes from the position; the number read (0 at the end).
    virtual std::int64_t Read(void* buffer, std::int64_t count) = 0;
    // Count bytes at the position; the number written.
    virtual std::int64_t Write(const void* buffer, std::int64_t count) = 0;
    // The new position, never below 0.
    virtual std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) = 0;
    // Finishes the stream's work; errors are raised here rather than lost in a destructor. A
    // stream that is destroyed unclosed closes itself as best it can.
    virtual void Close() {}

    std::int64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
    // The number of bytes; the position is kept.
    std::int64_t Size()
    {
        const std::int64_t position = Position();
        const std::int64_t size = Seek(0, TSeekOrigin::soEnd);
        Seek(position, TSeekOrigin::soBeginning);
        return size;
    }
};

} // namespace platform
