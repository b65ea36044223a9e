/*
 * Gathers an export's bytes in memory and passes them in larger blocks to an AtomicFile. Create
 * must come first: Write, Flush and Commit throw without an open file. A failed open, write or
 * commit drops the file and the bytes gathered, so the export has to start again at Create.
 */
#include "platform/core/output_file.h"

#include "platform/core/dos_error.h"
#include "platform/core/file_paths.h"
#include "platform/core/in_out_error.h"

namespace platform {

namespace {

// Small records are gathered into writes of this size.
constexpr std::size_t kFlushSize = 64 * 1024;

} // namespace

void OutputFile::Create(const std::string& name)
{
    Discard();
    name_ = name;
    auto file = std::make_unique<AtomicFile>(resolvePath(name));
    if (int err = file->Open())
        fail(err);
    // Kept only once open, so IsOpen stays false after a failed Create.
    file_ = std::move(file);
}

void OutputFile::Write(std::string_view bytes)
{
    if (!file_)
        throw EInOutError(DosInvalidHandle, name_);
    pending_.append(bytes);
    if (pending_.size() >= kFlushSize)
        Flush();
}

void OutputFile::Flush()
{
    if (!file_)
        throw EInOutError(DosInvalidHandle, name_);
    if (pending_.empty())
        return;
    if (int err = file_->Write(pending_))
        fail(err);
    pending_.clear();
}

void OutputFile::Commit()
{
    if (!file_)
        throw EInOutError(DosInvalidHandle, name_);
    Flush();
    if (int err = file_->Commit())
        fail(err);
    file_.reset();
}

void OutputFile::Discard()
{
    file_.reset();
    pending_.clear();
}

void OutputFile::fail(int err)
{
    // name_ outlives Discard, and the exception needs it.
    Discard();
    throw EWriteError(name_, err);
}

} // namespace platform
