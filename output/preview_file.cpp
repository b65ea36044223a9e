/*
 * Converts preview records to fixed-size byte images and back, and moves them through a C stream
 * that keeps one position for both reading and writing. Read and Write work at that position and
 * advance it, Seek and Append place it, and RecordCount leaves it where it was. A file must be
 * created or opened before any record call, otherwise the call raises an invalid handle error. The
 * text export is separate: Assign, Rewrite, any number of WriteLine calls, then Close.
 */
#include "output/preview_file.h"

#include "platform/core/dos_error.h"
#include "platform/core/file_paths.h"
#include "platform/core/in_out_error.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace shared {

std::string ArchivoPreview;
TextOutputFile ArchivoTexto;

namespace {

// Shifting the unsigned value fixes the byte order whatever the machine: 258 is stored as 2, 1, 0,
// 0.
void PutI32(uint8_t* at, int32_t value)
{
    const auto bits = uint32_t(value);
    for (int k = 0; k < 4; ++k)
        at[k] = uint8_t(bits >> (8 * k));
}

int32_t GetI32(const uint8_t* at)
{
    uint32_t bits = 0;
    for (int k = 0; k < 4; ++k)
        bits |= uint32_t(at[k]) << (8 * k);
    return int32_t(bits);
}

void PutF64(uint8_t* at, double value)
{
    uint64_t bits = 0;
    // Copying the bytes is the defined way to get at a double's bits; a pointer cast would break
    // the aliasing rules.
    std::memcpy(&bits, &value, sizeof bits);
    for (int k = 0; k < 8; ++k)
        at[k] = uint8_t(bits >> (8 * k));
}

double GetF64(const uint8_t* at)
{
    uint64_t bits = 0;
    for (int k = 0; k < 8; ++k)
        bits |= uint64_t(at[k]) << (8 * k);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Byte offsets of the fields: four integers fill 8 to 23, eight doubles 24 to 87, and the text 92
// to 347, which leaves the last 4 of the 352 bytes. Changing one makes existing files unreadable.
constexpr size_t kPage = 0;
constexpr size_t kCommand = 4;
constexpr size_t kA = 8;
constexpr size_t kReals = 24;
constexpr size_t kColor = 88;
constexpr size_t kText = 92;

std::FILE* OpenFile(const std::string& name, const char* mode)
{
    // Cleared so that a value left by an earlier call is not taken for the cause of this failure.
    errno = 0;
    std::FILE* file = std::fopen(platform::systemPath(name).c_str(), mode);
    if (!file)
        platform::RaiseInOutError(name);
    return file;
}

} // namespace

RegPreviewBytes EncodeRegPreview(const TRegPreview& record)
{
    // The zero fill matters: the bytes after the text and the last 4 are never written below.
    RegPreviewBytes bytes{};
    PutI32(&bytes[kPage], record.page);
    PutI32(&bytes[kCommand], int32_t(record.command));
    const int32_t integers[4] = {record.a, record.b, record.c, record.d};
    for (int k = 0; k < 4; ++k)
        PutI32(&bytes[kA + 4 * k], integers[k]);
    for (int k = 0; k < 8; ++k)
        PutF64(&bytes[kReals + 8 * k], record.reals[k]);
    PutI32(&bytes[kColor], record.color);
    // The cut keeps the length within its single byte: 300 characters are stored as 255.
    const size_t length = std::min(record.text.size(), kPreviewTextLength);
    bytes[kText] = uint8_t(length);
    std::memcpy(&bytes[kText + 1], record.text.data(), length);
    return bytes;
}

TRegPreview DecodeRegPreview(const RegPreviewBytes& bytes)
{
    TRegPreview record;
    record.page = GetI32(&bytes[kPage]);
    // The number is not checked against the listed commands, so a damaged file can yield a value
    // outside them.
    record.command = ComandoPreview(GetI32(&bytes[kCommand]));
    record.a = GetI32(&bytes[kA]);
    record.b = GetI32(&bytes[kA + 4]);
    record.c = GetI32(&bytes[kA + 8]);
    record.d = GetI32(&bytes[kA + 12]);
    for (int k = 0; k < 8; ++k)
        record.reals[k] = GetF64(&bytes[kReals + 8 * k]);
    record.color = GetI32(&bytes[kColor]);
    // A length byte cannot exceed 255, so the copy stays inside the record whatever the file
    // holds.
    record.text.assign(reinterpret_cast<const char*>(&bytes[kText + 1]), bytes[kText]);
    return record;
}

PreviewFile::~PreviewFile()
{
    Close();
}

void PreviewFile::Create(const std::string& name)
{
    Close();
    // This mode empties an existing file. The name is stored only after the open succeeds, since a
    // failure leaves through an exception.
    file_ = OpenFile(name, "w+b");
    name_ = name;
}

void PreviewFile::Open(const std::string& name)
{
    Close();
    file_ = OpenFile(name, "rb");
    name_ = name;
}

// May be called repeatedly. The name is kept, so later errors can still tell which file they
// concern.
void PreviewFile::Close()
{
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
}

void PreviewFile::Fail(uint16_t dosError) const
{
    throw platform::EInOutError(dosError, name_);
}

int64_t PreviewFile::RecordCount()
{
    if (!file_)
        Fail(platform::DosInvalidHandle);
    // The position is remembered and put back, because AtEnd calls this in the middle of a reading
    // loop.
    const long position = std::ftell(file_);
    if (position < 0 || std::fseek(file_, 0, SEEK_END) != 0)
        Fail(platform::DosSeekError);
    const long size = std::ftell(file_);
    if (size < 0 || std::fseek(file_, position, SEEK_SET) != 0)
        Fail(platform::DosSeekError);
    // The division drops a cut record: 1000 bytes hold 2 whole records.
    return int64_t(size) / int64_t(kRegPreviewSize);
}

// Record 3 starts at byte 1056. A place past the end is accepted here, and it is the next Read
// that fails.
void PreviewFile::Seek(int64_t record)
{
    if (!file_)
        Fail(platform::DosInvalidHandle);
    if (record < 0 || std::fseek(file_, long(record * int64_t(kRegPreviewSize)), SEEK_SET) != 0)
        Fail(platform::DosSeekError);
}

TRegPreview PreviewFile::Read()
{
    if (!file_)
        Fail(platform::DosInvalidHandle);
    RegPreviewBytes bytes{};
    if (std::fread(bytes.data(), 1, bytes.size(), file_) != bytes.size())
        Fail(platform::DosReadError);
    return DecodeRegPreview(bytes);
}

// Replaces the record at the current position, or extends the file when that is its end.
void PreviewFile::Write(const TRegPreview& record)
{
    if (!file_)
        Fail(platform::DosInvalidHandle);
    const RegPreviewBytes bytes = EncodeRegPreview(record);
    // A read before a write on the same stream needs a positioning call in between.
    if (std::fseek(file_, 0, SEEK_CUR) != 0)
        Fail(platform::DosSeekError);
    // Flushing each record brings a refused write to light here, not at some later call.
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size() || std::fflush(file_) != 0)
        Fail(platform::DosDiskFull);
}

void PreviewFile::Append(const TRegPreview& record)
{
    if (!file_)
        Fail(platform::DosInvalidHandle);
    if (std::fseek(file_, 0, SEEK_END) != 0)
        Fail(platform::DosSeekError);
    Write(record);
}

bool PreviewFile::AtEnd()
{
    if (!file_)
        Fail(platform::DosInvalidHandle);
    const long position = std::ftell(file_);
    if (position < 0)
        Fail(platform::DosSeekError);
    // With 1000 bytes, position 704 gives 2 >= 2, so a loop stops before the cut record instead of
    // failing in Read.
    return int64_t(position) / int64_t(kRegPreviewSize) >= RecordCount();
}

void TextOutputFile::Rewrite()
{
    file_.Create(name_);
}

void TextOutputFile::WriteLine(const std::string& line)
{
    if (!file_.IsOpen())
        throw platform::EInOutError(platform::DosInvalidHandle, name_);
    file_.Write(line);
    file_.Write("\r\n");
}

// Does nothing when no text is open, so it can be called without an earlier Rewrite.
void TextOutputFile::Close()
{
    if (file_.IsOpen())
        file_.Commit();
}

} // namespace shared
