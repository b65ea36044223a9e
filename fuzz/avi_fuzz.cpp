// Reads arbitrary bytes as an AVI file.
#include "platform/core/avi_file.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The process id keeps fuzzers running side by side off each other's file.
    static const std::string path = "/tmp/avi_fuzz_" + std::to_string(getpid()) + ".avi";
    {
        // The block closes the stream, so all the bytes are on disk before the reader opens the
        // file.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    platform::AviReader reader;
    if (reader.Open(path)) {
        for (uint32_t i = 0; i < reader.FrameCount(); ++i)
            (void)reader.Frame(i).size();
    }
    std::remove(path.c_str());
    return 0;
}
