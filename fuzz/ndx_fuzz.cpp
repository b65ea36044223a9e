// Opens arbitrary bytes as an index file and walks it every way: first to last, last to first,
// and searches for a few keys. Every damage must end in an engine error, never a crash or a walk
// without end.
#include "engine/dbf/tz_error.h"
#include "engine/index/tz_index_node.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = "/tmp/ndx_fuzz_" + std::to_string(getpid()) + ".ndx";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    tz::SetAutoHandling(false);
    {
        tz::IndexDesc index;
        std::string expression;
        if (tz::LoadIndexFile(index, path, platform::FileAccess::ReadOnly, platform::FileShare::DenyNone,
                              expression)) {
            const uint64_t limit = uint64_t{index.Head.PageCount()} * index.MaxKeys() + 1;
            uint64_t steps = 0;
            for (bool more = tz::FirstEntry(index); more && steps < limit; more = tz::NextEntry(index))
                ++steps;
            steps = 0;
            for (bool more = tz::LastEntry(index); more && steps < limit; more = tz::PriorEntry(index))
                ++steps;
            for (uint8_t fill : {0x00, 0x41, 0xFF}) {
                std::string key(index.KeyLength(), static_cast<char>(fill));
                tz::SeekKeyIn(index, reinterpret_cast<const uint8_t*>(key.data()), fill == 0x41);
            }
        }
    }
    tz::ResetErrorState();
    std::remove(path.c_str());
    return 0;
}
