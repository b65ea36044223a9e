/*
 * Opens, closes and creates dBASE tables and keeps their headers up to date. OpenDbf reads the
 * first 32 bytes, lets the version byte choose between two header readers, and both decode fields
 * through addField and finish in checkGeometry. The table's state carries what is still owed to
 * the file: DbfChanged asks for a new header, DbfAppended for an end mark too, and WriteDbfChanges
 * or CloseDbf settles it. CreateDbf uses the same mechanism by closing its new table in state
 * DbfAppended. Failures are reported through SetError or SetFileError.
 */
#include "engine/dbf/tz_dbf.h"

#include "engine/dbf/tz_common.h"
#include "engine/dbf/tz_dbf_internal.h"
#include "engine/dbf/tz_error.h"
#include "engine/dbf/tz_hooks.h"
#include "engine/dbf/tz_text.h"
#include "platform/core/file_io.h"
#include "platform/core/file_paths.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>

namespace tz {

OpenMode TzOpenMode;

namespace {

const char* const kNotDbase = " is not a dBASE database.";

// What a table held exclusively keeps in memory: appended records not yet written, and records
// read ahead for a scan.
constexpr size_t kExclusiveBuffer = 65536;

// Assembled byte by byte, so the result depends neither on the byte order of the machine nor on
// the alignment of p.
uint16_t readLe16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t readLe32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

void writeLe16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void writeLe32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

bool isAcceptedVersion(uint8_t version)
{
    switch (version) {
    case 0x02:
    case 0x03:
    case 0x04:
    case 0x83:
    case 0x8B:
    case 0x8C:
    case 0xF5:
        return true;
    default:
        return false;
    }
}

// These versions have a longer prolog and wider descriptors, with the name in 32 bytes instead of
// 11, so the offsets in openDbase3 depend on this answer.
bool isLevel7(uint8_t version)
{
    return version == 0x04 || version == 0x8C;
}

std::string nameAndExtension(const std::string& path)
{
    FileNameParts parts = SplitFileName(path);
    return parts.name + parts.ext;
}

// The fields go, and with them what was worked out for writing records of them.
void clearFields(DbfTable& table)
{
    table.fields.clear();
    table.writer.reset();
}

// Closes the file, frees the buffers and reports: a failed open leaves a reusable descriptor.
void refuseOpen(DbfTable& table, uint16_t code, const std::string& message)
{
    table.file.close();
    clearFields(table);
    table.raw.clear();
    table.state = DbfClosed;
    SetFileError(code, table.fileName, message);
}

// Ends at the first zero byte, after ten characters or at the end of the room, whichever comes
// first, so a longer level 7 name is cut to ten.
std::string fieldName(const uint8_t* bytes, size_t room)
{
    size_t n = 0;
    while (n < room && n < 10 && bytes[n] != 0)
        ++n;
    return UpperText(std::string(reinterpret_cast<const char*>(bytes), n));
}

// B, G and P fields are handled as memo fields from here on, so the original letter is not kept in
// the field list.
char fieldType(uint8_t letter)
{
    switch (letter) {
    case 'B':
    case 'G':
    case 'P':
    case 'b':
    case 'g':
    case 'p':
        return 'M';
    default:
        return static_cast<char>(letter);
    }
}

// Appends one decoded descriptor; false (and 211 reported) for an invalid type letter.
bool addField(DbfTable& table, const std::string& name, uint8_t typeLetter, uint8_t length, uint8_t decimals,
              uint32_t& offset)
{
    char type = fieldType(typeLetter);
    if (!isValidType(type)) {
        refuseOpen(table, 211,
                   "Field: " + name + " [" + std::string(1, static_cast<char>(typeLetter)) + "] in " + table.fileName +
                       " is not a valid field type");
        return false;
    }
    // The stored offset is capped to fit 16 bits, but the running sum is not. A table that reaches
    // the cap is refused by checkGeometry, since its 16-bit record length cannot equal the sum.
    table.fields.push_back({name, type, length, decimals, static_cast<uint16_t>(std::min<uint32_t>(offset, 0xFFFF))});
    offset += length;
    return true;
}

// The checks a damaged header would otherwise turn into reads outside the record.
bool checkGeometry(DbfTable& table, uint32_t fieldBytes, uint64_t fileSize)
{
    const std::string name = nameAndExtension(table.fileName);
    // The one extra byte is the deletion mark in front of the fields, which is also why field
    // offsets start at 1. The test makes the record length at least 1, so OpenDbf can divide by
    // it.
    if (table.recordLength != fieldBytes + 1) {
        refuseOpen(table, 210, name + kNotDbase + " (" + "Record length does not match the fields" + ") [Use/OpenDbf]");
        return false;
    }
    // With the count taken from the file size the stored one does not matter.
    uint64_t counted = TzAutoFixCount ? 0 : uint64_t(std::max(table.recordCount, 0));
    // Computed in 64 bits so that a large count cannot wrap round. A 97-byte header and 10 records
    // of 21 bytes need 307 bytes; the end mark is not asked for. With TzAutoFixCount the header
    // alone must still fit, or the subtraction in OpenDbf would go below zero.
    uint64_t needed = table.headerLength + counted * table.recordLength;
    if ((!TzAutoFixCount && table.recordCount < 0) || needed > fileSize) {
        refuseOpen(table, 210, name + kNotDbase + " (" + "Record count exceeds the file size" + ") [Use/OpenDbf]");
        return false;
    }
    return true;
}

// Here the count takes only 16 bits and the date is stored as month, day, year. The header has a
// fixed size with room for 32 descriptors of 16 bytes each.
bool openDbase2(DbfTable& table, uint64_t fileSize)
{
    const uint8_t* h = table.header.data();
    table.recordCount = readLe16(h + 1);
    // The year byte counts from 1900, so 124 gives 2024.
    table.updateDate = std::to_string(1900 + h[5]) + twoDigits(h[3]) + twoDigits(h[4]);
    table.recordLength = readLe16(h + 6);
    table.headerLength = kDbase2HeaderSize;
    table.memo = false;
    if (fileSize < kDbase2HeaderSize) {
        refuseOpen(table, 210, table.fileName + kNotDbase + "(" + "Header is less than 521 bytes" + ") [Use/OpenDBF]");
        return false;
    }
    table.state = DbfOpen;
    // The 32 slots and the byte after them, where the terminator of a full header stands.
    uint8_t slots[513];
    size_t got = 0;
    uint16_t err = table.file.readAt(8, slots, sizeof slots, got);
    if (err || got < sizeof slots) {
        refuseOpen(table, err ? err : 100, "Error reading " + table.fileName + " [Use/OpenDbf]");
        return false;
    }
    uint32_t offset = 1;
    size_t slot = 0;
    // The bound keeps the loop inside the slots. With all 32 in use it stops at slot 32, whose
    // first byte is index 512, the last one read.
    for (; slot < 32 && slots[slot * 16] != kFieldTerminator; ++slot) {
        const uint8_t* d = slots + slot * 16;
        if (!addField(table, fieldName(d, 11), d[11], d[12], d[15], offset))
            return false;
    }
    if (slots[slot * 16] != kFieldTerminator || table.fields.empty()) {
        refuseOpen(table, 210,
                   nameAndExtension(table.fileName) + kNotDbase + "(" + "Number of fields is out of range" +
                       ") [Use/OpenDbf]");
        return false;
    }
    return checkGeometry(table, offset - 1, fileSize);
}

// The header length in the file decides how much is read and how many descriptors can fit; the
// terminator may end the list sooner.
bool openDbase3(DbfTable& table, uint64_t fileSize)
{
    const uint8_t* h = table.header.data();
    const bool level7 = isLevel7(table.version());
    const size_t stride = level7 ? kLevel7DescriptorSize : kDbfDescriptorSize;
    table.memo = (table.version() & 0x80) != 0;
    table.headerLength = readLe16(h + 8);
    table.recordLength = readLe16(h + 10);
    const size_t prolog = level7 ? kLevel7PrologSize : kDbfPrologSize;
    // An upper bound for the number of fields: a 97-byte header gives (97 - 32) / 32 = 2. It is
    // computed in signed numbers because a damaged header may state fewer than 32 bytes, which
    // must come out as refused rather than as a huge count.
    long estimated = (static_cast<long>(table.headerLength) - static_cast<long>(kDbfPrologSize)) /
                     static_cast<long>(stride);
    if (estimated <= 0 || estimated > static_cast<long>(kMaxFields) || table.headerLength < prolog) {
        refuseOpen(table, 210,
                   nameAndExtension(table.fileName) + kNotDbase + " (" + "Number of fields is out of range" +
                       ") [Use/OpenDbf]");
        return false;
    }
    table.updateDate = std::to_string(1900 + h[1]) + twoDigits(h[2]) + twoDigits(h[3]);
    uint32_t count = readLe32(h + 4);
    // A count that does not fit becomes -1, which checkGeometry refuses unless the count is to be
    // taken from the file size.
    table.recordCount = count > uint32_t(std::numeric_limits<int32_t>::max()) ? -1 : static_cast<int32_t>(count);
    table.state = DbfOpen;
    // Holds everything after the 32 bytes already read; for level 7 the rest of the longer prolog
    // comes first, and skip steps over it.
    std::vector<uint8_t> area(table.headerLength - kDbfPrologSize);
    size_t got = 0;
    uint16_t err = table.file.readAt(kDbfPrologSize, area.data(), area.size(), got);
    if (err || got < area.size()) {
        refuseOpen(table, err ? err : 100, "Error reading " + table.fileName + " [Use/OpenDbf]");
        return false;
    }
    const size_t skip = prolog - kDbfPrologSize;
    uint32_t offset = 1;
    for (long k = 0; k < estimated; ++k) {
        size_t at = skip + size_t(k) * stride;
        // The estimate ignores the longer level 7 prolog and may be too high, so the position is
        // tested before the byte is read. A descriptor that the header cuts short is not decoded.
        if (at >= area.size() || area[at] == kFieldTerminator)
            break;
        if (at + stride > area.size())
            break;
        const uint8_t* d = area.data() + at;
        bool added = level7 ? addField(table, fieldName(d, 32), d[32], d[33], d[34], offset)
                            : addField(table, fieldName(d, 11), d[11], d[16], d[17], offset);
        if (!added)
            return false;
    }
    if (table.fields.empty()) {
        refuseOpen(table, 222, "Error reading " + table.fileName + " [Use/OpenDbf]");
        return false;
    }
    return checkGeometry(table, offset - 1, fileSize);
}

// Stamps today's date and the current count into the header bytes kept in memory and writes only
// the first 8 or 32 bytes. The field descriptors in the file are not touched.
uint16_t writeHeaderImage(DbfTable& table)
{
    LocalDateParts today = LocalDate();
    uint8_t* h = table.header.data();
    if (table.version() == 0x02) {
        writeLe16(h + 1, static_cast<uint16_t>(table.recordCount));
        h[3] = static_cast<uint8_t>(today.month);
        h[4] = static_cast<uint8_t>(today.day);
        h[5] = static_cast<uint8_t>(today.year - 1900);
        return table.file.writeAt(0, h, 8);
    }
    h[1] = static_cast<uint8_t>(today.year - 1900);
    h[2] = static_cast<uint8_t>(today.month);
    h[3] = static_cast<uint8_t>(today.day);
    writeLe32(h + 4, static_cast<uint32_t>(table.recordCount));
    return table.file.writeAt(0, h, kDbfPrologSize);
}

uint16_t writeEndMark(DbfTable& table)
{
    const uint8_t mark = kEndOfFile;
    // The mark goes to the offset where the next record would start, so it depends on recordCount
    // being final.
    return table.file.writeAt(recordOffset(table, table.recordCount + 1), &mark, 1);
}

} // namespace

// The caller sets fileName beforehand and reads the outcome from state: DbfOpen on success,
// DbfClosed on failure. The open mode is copied from TzOpenMode, so later changes there do not
// affect this table.
void OpenDbf(DbfTable& table)
{
    table.fileName = DefaultExtension(table.fileName, "DBF");
    table.openMode = TzOpenMode;
    clearFields(table);
    table.raw.clear();
    forgetWrittenNumbers(table);
    table.state = DbfClosed;
    if (uint16_t err = table.file.open(table.fileName, table.openMode.access, table.openMode.share)) {
        SetFileError(err, table.fileName, "Failure to open " + table.fileName + " [USE/OpenDbf]");
        return;
    }
    size_t got = 0;
    uint16_t err = table.file.readAt(0, table.header.data(), kDbfPrologSize, got);
    if (err || got < kDbfPrologSize) {
        refuseOpen(table, 210, table.fileName + kNotDbase + " (" + "Prolog is less than 32 bytes" + ") [USE/OpenDBF]");
        return;
    }
    if (!isAcceptedVersion(table.version())) {
        refuseOpen(table, 210, table.fileName + kNotDbase + "(" + "Invalid version byte" + ")+ [USE/OpenDBF]");
        return;
    }
    // Starts at 0 so that, if the size is not filled in, the checks against it refuse the table.
    uint64_t fileSize = 0;
    table.file.size(fileSize);
    bool opened = table.version() == 0x02 ? openDbase2(table, fileSize) : openDbase3(table, fileSize);
    if (!opened)
        return;
    // Whole records only: 308 bytes less a 97-byte header leave 211, which is 10 records of 21
    // bytes, and the odd byte of the end mark drops out.
    if (TzAutoFixCount)
        table.recordCount = static_cast<int32_t>(
            std::min<uint64_t>((fileSize - table.headerLength) / table.recordLength, std::numeric_limits<int32_t>::max()));
    table.raw.assign(table.recordLength, ' ');
    // No other open can reach a file held exclusively, so what it reads and appends may wait in
    // memory; a shared file is read and written at once, for the others to see.
    if (table.openMode.share == platform::FileShare::Exclusive)
        table.file.setBuffering(kExclusiveBuffer);
    // An empty table stands on record 0 with both eof and bof set; otherwise the first record is
    // current.
    const bool empty = table.recordCount < 1;
    table.currentRecord = empty ? 0 : 1;
    table.eof = table.bof = empty;
}

// Writes at once whatever the state and leaves the state alone, so a pending end mark still gets
// written later.
void WriteDbfHeader(DbfTable& table)
{
    if (uint16_t err = writeHeaderImage(table)) {
        countOnlyWhatTheFileHolds(table);
        SetFileError(err, table.fileName, "File:  " + table.fileName + " [WriteDbfHeader]");
    }
}

// Writes the header, then the end mark, then what the file object still holds back, and stops at
// the first error. False has two meanings: with TzErrorCode 0 nothing was pending, otherwise
// writing failed.
bool WriteDbfChanges(DbfTable& table)
{
    TzErrorCode = 0;
    if (table.state != DbfChanged && table.state != DbfAppended)
        return false;
    uint16_t err = writeHeaderImage(table);
    if (!err && table.state == DbfAppended)
        err = writeEndMark(table);
    if (!err)
        err = table.file.writeHeld();
    // Reset even after a failure, so the next call does not repeat the attempt unless the table
    // changes again.
    table.state = DbfOpen;
    if (err) {
        countOnlyWhatTheFileHolds(table);
        SetFileError(err, table.fileName, "File:  " + table.fileName + " [WriteDbfHeader]");
    }
    return err == 0;
}

// Flushes only after changes were written without error; a table with nothing pending causes no
// flush.
void FlushDbfHeader(DbfTable& table)
{
    if (!WriteDbfChanges(table))
        return;
    if (uint16_t flushErr = FlushFile(table.file))
        SetFileError(flushErr, table.fileName, "Unable to flush file [FlushFile]");
}

uint16_t FlushFile(platform::SharedFile& file)
{
    return file.flush();
}

void CloseDbf(DbfTable& table)
{
    TzErrorCode = 0;
    // A virtual table has no file of its own, so its provider is told to close and the header
    // steps are skipped.
    if (table.isVirtual) {
        requestVirtual(table, VFileRequest::Close, 0, 0);
        table.state = DbfClosed;
        return;
    }
    uint16_t err = 0;
    if (table.file.isOpen() && (table.state == DbfChanged || table.state == DbfAppended)) {
        err = writeHeaderImage(table);
        if (!err && table.state == DbfAppended)
            err = writeEndMark(table);
    }
    // The file is closed even when writing the header failed, and the earlier error is the one
    // reported. The descriptor ends up closed either way and keeps its fileName.
    uint16_t closeErr = table.file.close();
    if (!err)
        err = closeErr;
    table.state = DbfClosed;
    table.raw.clear();
    clearFields(table);
    forgetWrittenNumbers(table);
    if (err)
        SetFileError(err, table.fileName, "File:  " + table.fileName + " [CloseDbf(" + table.fileName + ")]");
}

// Builds the whole header in memory, writes it in one go and leaves the new table closed. The
// field list is changed in place: names are trimmed, cut to ten characters and put in upper case,
// and D, L and M fields get their fixed lengths. The caller must open the table to use it.
void CreateDbf(DbfTable& table, const std::string& fileName, std::vector<FieldDefinition>& fields)
{
    table = DbfTable();
    TzErrorCode = 0;
    // Starts at 1 for the deletion mark: a C field of 10 and an M field give 1 + 10 + 10 = 21.
    uint32_t recordLength = 1;
    bool failed = fields.empty() || fields.size() > kMaxFields;
    bool memo = false;
    // Prolog, descriptors and one terminator byte: two fields take 32 + 64 + 1 = 97 bytes. Zero
    // filling leaves the unused bytes and the ends of short names at zero.
    std::vector<uint8_t> image(kDbfPrologSize + fields.size() * kDbfDescriptorSize + 1, 0);
    for (size_t i = 0; i < fields.size(); ++i) {
        FieldDefinition& f = fields[i];
        f.name = UpperText(TrimLeft(TrimRight(std::string_view(f.name).substr(0, 10))));
        if (f.name.empty()) {
            SetError(220, "Empty field name [CreateDbf(" + platform::displayPath(fileName) + ")]");
            return;
        }
        f.type = CharUpper(f.type);
        switch (f.type) {
        case 'C':
        case 'F':
        case 'N':
            // A bad definition is only noted here, so the loop goes on and an empty name further
            // down is reported in its place.
            failed = failed || f.length == 0;
            break;
        case 'D':
            f.length = 8;
            break;
        case 'L':
            f.length = 1;
            break;
        case 'M':
            f.length = 10;
            memo = true;
            break;
        default:
            failed = true;
            break;
        }
        if (f.type != 'N' && f.type != 'F')
            f.decimals = 0;
        recordLength += f.length;
        uint8_t* d = image.data() + kDbfPrologSize + i * kDbfDescriptorSize;
        std::memcpy(d, f.name.data(), f.name.size());
        d[11] = static_cast<uint8_t>(f.type);
        d[16] = f.length;
        d[17] = f.decimals;
    }
    if (failed) {
        SetError(211, "Invalid dBASE field definition [CreateDBF]");
        return;
    }
    image[0] = memo ? TzMemoType : 0x03;
    writeLe16(image.data() + 8, static_cast<uint16_t>(image.size()));
    writeLe16(image.data() + 10, static_cast<uint16_t>(recordLength));
    image.back() = kFieldTerminator;

    table.fileName = Trim(DefaultExtension(fileName, "DBF"));
    uint16_t err = table.file.create(table.fileName);
    if (!err)
        err = table.file.writeAt(0, image.data(), image.size());
    if (err) {
        table.file.close();
        // A file without its whole header is no table: it is not left behind to be opened.
        platform::RemoveFile(platform::resolvePath(table.fileName));
        SetFileError(err, table.fileName, "Error writing " + fileName + ". [CreateDbf]");
        return;
    }
    table.headerLength = static_cast<uint16_t>(image.size());
    table.recordLength = static_cast<uint16_t>(recordLength);
    table.recordCount = 0;
    // Nothing was appended, but this state makes CloseDbf stamp the date and write the end mark
    // right after the header. For that it needs the lengths, the zero count and the prolog copied
    // into table.header below.
    table.state = DbfAppended;
    std::copy_n(image.begin(), kDbfPrologSize, table.header.begin());
    LocalDateParts today = LocalDate();
    table.updateDate = std::to_string(today.year) + twoDigits(today.month) + twoDigits(today.day);
    CloseDbf(table);
    // The memo file is made only once the table itself was closed without error. It shares the
    // table's name and differs in the extension.
    if (memo && TzErrorCode == 0)
        NewMemoFile(ForceExtension(table.fileName, MemoExtension(TzMemoType)), TzMemoType, TzMemoBlockSize,
                    "CreateDbf()");
}

// An unknown type byte is replaced by the default TzMemoType before the extension is chosen.
std::string MemoExtension(uint8_t memoType)
{
    if (!isAcceptedVersion(memoType))
        memoType = TzMemoType;
    return memoType == 0xF5 ? "FPT" : "DBT";
}

// Writes just the opening block of a memo file, in one of three layouts chosen by memoType. The
// label names the calling operation and serves only the error messages.
void NewMemoFile(const std::string& fileName, uint8_t memoType, uint16_t blockSize, const std::string& label)
{
    std::string name = DefaultExtension(fileName, MemoExtension(memoType));
    platform::SharedFile file;
    if (uint16_t err = file.create(name)) {
        SetFileError(err, name, "Cannot create memo file " + name + " [" + label + "]");
        return;
    }
    std::vector<uint8_t> image;
    if (memoType == 0x83) {
        image.assign(513, 0);
        writeLe32(image.data(), 1);
        image[512] = kEndOfFile;
    } else if (memoType == 0xF5) {
        image.assign(512, 0);
        // The number of blocks that cover the 512-byte header, rounded up: size 512 gives 1, size
        // 64 gives 511 / 64 + 1 = 8. A block size of 0 would divide by zero, so it gives 1.
        uint32_t next = blockSize ? 511u / blockSize + 1 : 1;
        // This layout stores its numbers with the high byte first, unlike the other two, so
        // writeLe32 cannot be used.
        for (int i = 0; i < 4; ++i)
            image[i] = static_cast<uint8_t>(next >> (8 * (3 - i)));
        image[6] = static_cast<uint8_t>(blockSize >> 8);
        image[7] = static_cast<uint8_t>(blockSize);
    } else {
        image.assign(24, 0);
        writeLe32(image.data(), 1);
        // At most eight characters of the file name fit here; a shorter one is followed by the
        // zeros already in the image.
        std::string base = SplitFileName(name).name.substr(0, 8);
        std::memcpy(image.data() + 8, base.data(), base.size());
        image[18] = 0x02;
        image[19] = 0x01;
        writeLe16(image.data() + 20, blockSize);
    }
    // The file is closed whether or not the write succeeded, and a write error takes precedence
    // over one from closing.
    uint16_t err = file.writeAt(0, image.data(), image.size());
    uint16_t closeErr = file.close();
    if (err || closeErr)
        SetFileError(err ? err : closeErr, name, name + " [" + label + "]");
}
} // namespace tz
