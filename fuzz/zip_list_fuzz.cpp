// Lists the directory of arbitrary bytes taken as a project archive.
#include "structure/util/zip_archiver.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = "/tmp/zip_list_fuzz_" + std::to_string(getpid()) + ".krw";
    {
        // The inner scope closes the stream, so the bytes are flushed to the file before the
        // archiver opens the path.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    shared::TZipArchiver zip;
    zip.Unattended = true;
    // Damaged input may end in EZipStreamError; any other exception escapes and stops the run.
    try {
        zip.SetZipFilename(path);
    } catch (const shared::EZipStreamError&) {
    }
    std::remove(path.c_str());
    return 0;
}
