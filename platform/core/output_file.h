#pragma once

// A file an export writes under a name the user chose (a text report, a worksheet, a drawing, a
// detailing file, an animation). It is written beside that name and put in its place only when it
// is complete, so an export that fails half way leaves the file the user had (or none), never
// half of a new one. Every failure raises EWriteError, which names the file as the user gave it
// and says why in Spanish.

#include "platform/core/file_io.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Starts a new version of the file `name` (as the programs name files); one already started
    // is dropped first.
    void Create(const std::string& name);
    void Write(std::string_view bytes);
    void Write(const void* data, std::size_t size)
    {
        Write(std::string_view(static_cast<const char*>(data), size));
    }
    // Writes what is gathered: an export of several files flushes them all before it puts any
    // in place, so that a full disk leaves none of them changed.
    void Flush();
    // Puts the complete file in place of the one the user had.
    void Commit();
    // Drops what was written; the file under the user's name stays as it was.
    void Discard();

    bool IsOpen() const { return file_ != nullptr; }
    const std::string& Name() const { return name_; }

private:
    [[noreturn]] void fail(int err);

    std::string name_;
    std::unique_ptr<AtomicFile> file_;
    std::string pending_;
};

} // namespace platform
