#include "engine/dbf/tz_dbf.h"

#include "engine/dbf/tz_common.h"
#include "engine/dbf/tz_date.h"
#include "engine/dbf/tz_error.h"
#include "engine/dbf/tz_hooks.h"
#include "engine/dbf/tz_record_layout.h"
#include "engine/dbf/tz_text.h"
#include "platform/core/code_page.h"
#include "platform/core/dos_error.h"
#include "platform/core/file_io.h"
#include "platform/core/file_paths.h"
#include "platform/core/parallel_jobs.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <type_traits>

namespace tz {

OpenMode TzOpenMode;

namespace {

const char* const kNotDbase = " is not a dBASE database.";

// What a table held exclusively keeps in memory: appended records not yet written, and records
// read ahead for a scan.
constexpr size_t kExclusiveBuffer = 65536;
// The bytes GetDbfRecords reads at a time.
constexpr size_t kReadBlockBytes = size_t(1) << 20;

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

bool isLevel7(uint8_t version)
{
    return version == 0x04 || version == 0x8C;
}

std::string nameAndExtension(const std::string& path)
{
    FileNameParts parts = SplitFileName(path);
    return parts.name + parts.ext;
}

std::string twoDigits(int v)
{
    return std::string(1, static_cast<char>('0' + v / 10 % 10)) + static_cast<char>('0' + v % 10);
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

std::string fieldName(const uint8_t* bytes, size_t room)
{
    size_t n = 0;
    while (n < room && n < 10 && bytes[n] != 0)
        ++n;
    return UpperText(std::string(reinterpret_cast<const char*>(bytes), n));
}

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

bool isValidType(char type)
{
    return type == 'C' || type == 'D' || type == 'F' || type == 'L' || type == 'M' || type == 'N';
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
    table.fields.push_back({name, type, length, decimals, static_cast<uint16_t>(std::min<uint32_t>(offset, 0xFFFF))});
    offset += length;
    return true;
}

// The checks a damaged header would otherwise turn into reads outside the record.
bool checkGeometry(DbfTable& table, uint32_t fieldBytes, uint64_t fileSize)
{
    const std::string name = nameAndExtension(table.fileName);
    if (table.recordLength != fieldBytes + 1) {
        refuseOpen(table, 210, name + kNotDbase + " (" + "Record length does not match the fields" + ") [Use/OpenDbf]");
        return false;
    }
    // With the count taken from the file size the stored one does not matter.
    uint64_t counted = TzAutoFixCount ? 0 : uint64_t(std::max(table.recordCount, 0));
    uint64_t needed = table.headerLength + counted * table.recordLength;
    if ((!TzAutoFixCount && table.recordCount < 0) || needed > fileSize) {
        refuseOpen(table, 210, name + kNotDbase + " (" + "Record count exceeds the file size" + ") [Use/OpenDbf]");
        return false;
    }
    return true;
}

bool openDbase2(DbfTable& table, uint64_t fileSize)
{
    const uint8_t* h = table.header.data();
    table.recordCount = readLe16(h + 1);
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

bool openDbase3(DbfTable& table, uint64_t fileSize)
{
    const uint8_t* h = table.header.data();
    const bool level7 = isLevel7(table.version());
    const size_t stride = level7 ? kLevel7DescriptorSize : kDbfDescriptorSize;
    table.memo = (table.version() & 0x80) != 0;
    table.headerLength = readLe16(h + 8);
    table.recordLength = readLe16(h + 10);
    const size_t prolog = level7 ? kLevel7PrologSize : kDbfPrologSize;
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
    table.recordCount = count > uint32_t(std::numeric_limits<int32_t>::max()) ? -1 : static_cast<int32_t>(count);
    table.state = DbfOpen;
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

// Whether the bytes are only characters both code pages share, which the conversion between them
// leaves as they are.
bool sharedCharactersOnly(const uint8_t* bytes, size_t count)
{
    return platform::firstNonAscii(std::string_view(reinterpret_cast<const char*>(bytes), count)) == count;
}

// Whether the record after its deletion byte holds only characters both code pages share.
bool sharedCharactersOnly(const DbfTable& table)
{
    return table.raw.size() < 2 || sharedCharactersOnly(table.raw.data() + 1, table.raw.size() - 1);
}

// The `length` bytes of a record read at `record` with its characters after the deletion byte
// converted from the table's code page, where they lie.
void oemToAnsiForReading(const DbfTable& table, uint8_t* record, size_t length)
{
    if (table.oemText && length > 1 && !sharedCharactersOnly(record + 1, length - 1))
        platform::oemToAnsiInPlace(record + 1, length - 1);
}

void convertForReading(DbfTable& table)
{
    if (table.raw.size() < 2)
        return;
    if (table.readConversion)
        table.readConversion(table.raw.data() + 1, table.raw.size() - 1);
    oemToAnsiForReading(table, table.raw.data(), table.raw.size());
}

// Puts a record read at `bytes` into the raw record, as read: copied eight bytes at a time,
// which tells on the way whether it holds only characters both code pages share.
void takeRecord(DbfTable& table, const uint8_t* bytes)
{
    if (bytes == table.raw.data() || table.raw.size() < 2 || table.readConversion) {
        if (bytes != table.raw.data())
            std::memcpy(table.raw.data(), bytes, table.raw.size());
        convertForReading(table);
        return;
    }
    uint8_t* raw = table.raw.data();
    const size_t n = table.raw.size();
    raw[0] = bytes[0];
    uint64_t any = 0;
    size_t i = 1;
    for (; i + sizeof any <= n; i += sizeof any) {
        uint64_t word = 0;
        std::memcpy(&word, bytes + i, sizeof word);
        std::memcpy(raw + i, &word, sizeof word);
        any |= word;
    }
    for (; i < n; ++i) {
        raw[i] = bytes[i];
        any |= bytes[i];
    }
    if (table.oemText && (any & 0x8080808080808080ull) != 0)
        platform::oemToAnsiInPlace(raw + 1, n - 1);
}

// A record of `length` bytes as it goes to the file (its bytes after the deletion byte converted).
void convertRecordForWriting(const DbfTable& table, uint8_t* record, size_t length)
{
    if (length < 2)
        return;
    if (table.oemText)
        platform::ansiToOemInPlace(record + 1, length - 1);
    if (table.writeConversion)
        table.writeConversion(record + 1, length - 1);
}

void convertForWriting(DbfTable& table)
{
    convertRecordForWriting(table, table.raw.data(), table.raw.size());
}

// Whether writing the record and reading it back through the conversions leaves it as it is
// without converting it: no routines of the caller's, and only characters both code pages share
// (which a record known to hold only such characters is not searched for).
bool convertsToItself(const DbfTable& table, bool sharedOnly = false)
{
    if (table.readConversion || table.writeConversion)
        return false;
    return !table.oemText || sharedOnly || sharedCharactersOnly(table);
}

uint64_t recordOffset(const DbfTable& table, int32_t n)
{
    return table.headerLength + uint64_t(n - 1) * table.recordLength;
}

void requestVirtual(DbfTable& table, VFileRequest request, int32_t record, int32_t extra)
{
    auto& services = TzVirtualFileServices();
    if (services.request && table.area)
        services.request(*table.area, request, record, extra);
}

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
    return table.file.writeAt(recordOffset(table, table.recordCount + 1), &mark, 1);
}

std::string withoutBlanks(const uint8_t* p, size_t n)
{
    std::string text;
    for (size_t i = 0; i < n; ++i)
        if (p[i] != ' ')
            text += static_cast<char>(p[i]);
    return text;
}

int64_t readInteger(const std::string& text)
{
    int64_t value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc::result_out_of_range)
        return !text.empty() && text[0] == '-' ? std::numeric_limits<int64_t>::min()
                                               : std::numeric_limits<int64_t>::max();
    return ec == std::errc() ? value : 0;
}

double readReal(const std::string& text)
{
    double value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && std::isfinite(value) ? value : 0;
}

// The text of a number field without its outer blanks, when it holds nothing else: an optional
// minus, digits and at most one point (at least one digit), at most 15 digits in all, as the
// engine itself writes numbers. Such a text is the whole number `digits` divided by 10^`scale`.
struct PlainNumber {
    bool plain = false;
    bool negative = false;
    int64_t digits = 0;
    int scale = 0;
};

// A field whose number did not fit holds asterisks, which read as no number at all.
bool overflowMark(const uint8_t* p, size_t n)
{
    size_t first = 0;
    while (first < n && p[first] == ' ')
        ++first;
    return first < n && p[first] == '*';
}

// One pass over the field: blanks, an optional minus, digits with at most one point among them,
// blanks. Digits past the fifteenth make the text not plain, so their wrapping sum is never used.
PlainNumber plainNumber(const uint8_t* p, size_t n)
{
    PlainNumber number;
    const uint8_t* const end = p + n;
    while (p != end && *p == ' ')
        ++p;
    if (p != end && *p == '-') {
        number.negative = true;
        ++p;
    }
    const uint8_t* const start = p;
    const uint8_t* point = nullptr;
    uint64_t digits = 0;
    for (; p != end; ++p) {
        const unsigned digit = static_cast<unsigned>(*p) - '0';
        if (digit <= 9)
            digits = digits * 10 + digit;
        else if (*p == '.' && !point)
            point = p;
        else
            break;
    }
    const uint8_t* const stop = p;
    while (p != end && *p == ' ')
        ++p;
    const size_t count = static_cast<size_t>(stop - start) - (point ? 1 : 0);
    if (p != end || count == 0 || count > 15)
        return number;
    number.plain = true;
    number.digits = static_cast<int64_t>(digits);
    number.scale = point ? static_cast<int>(stop - point - 1) : 0;
    return number;
}

constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The value of a plain number text: its digits (at most 15) with `scale` of them after the point.
double plainValue(int64_t digits, int scale, bool negative)
{
    const double whole = static_cast<double>(digits);
    const double value = scale == 0 ? whole : whole / kPowersOfTen[scale];
    return negative ? -value : value;
}

// The value of a stored number field, as reading its text without blanks gives it. A plain text
// is converted exactly: both its digits and the power of ten are exact doubles, and their
// quotient is the correctly rounded value of the decimal text, which the text reader gives too.
// A text that is not plain, or plain with other than `decimals` digits after its point, clears
// `atDecimals`.
double storedReal(const uint8_t* p, size_t n, uint8_t decimals, bool& atDecimals)
{
    const PlainNumber number = plainNumber(p, n);
    if (!number.plain) {
        atDecimals = false;
        return overflowMark(p, n) ? 0 : readReal(withoutBlanks(p, n));
    }
    atDecimals = atDecimals && number.scale == decimals;
    return plainValue(number.digits, number.scale, number.negative);
}

int64_t storedInteger(const uint8_t* p, size_t n)
{
    const PlainNumber number = plainNumber(p, n);
    if (!number.plain || number.scale > 0)
        return overflowMark(p, n) ? 0 : readInteger(withoutBlanks(p, n));
    return number.negative ? -number.digits : number.digits;
}

// A stored yyyymmdd as a date text in the current style.
std::string storedDateToText(const uint8_t* p, size_t n)
{
    std::string stored(reinterpret_cast<const char*>(p), std::min<size_t>(n, 8));
    if (stored.size() < 8 || stored.find_first_not_of(' ') == std::string::npos)
        return BlankDate(TzDateStyle);
    std::string year = TzCentury ? stored.substr(0, 4) : stored.substr(2, 2);
    std::string month = stored.substr(4, 2);
    std::string day = stored.substr(6, 2);
    switch (TzDateStyle) {
    case American:
        return month + "/" + day + "/" + year;
    case Ansi:
        return year + "." + month + "." + day;
    case Italian:
        return day + "-" + month + "-" + year;
    case British:
        return day + "/" + month + "/" + year;
    default:
        return day + "." + month + "." + year;
    }
}

bool isBlankDatePattern(const std::string& text)
{
    static const char* const patterns[] = {"",         "        ",   "          ", "  /  /  ", "  /  /    ",
                                           "  -  -  ", "  -  -    ", "  .  .  ",   "  .  .    ", "    .  .  "};
    for (const char* p : patterns)
        if (text == p)
            return true;
    return false;
}

// A date text of the record buffer as the stored yyyymmdd (8 blanks for no date).
std::string dateTextToStored(std::string text)
{
    const size_t styleLength = TzCentury ? 10 : 8;
    if (text.size() != styleLength && !CheckDate(text))
        return std::string(8, ' ');
    if (isBlankDatePattern(text) || text.size() < 8)
        return std::string(8, ' ');
    std::string year, month, day;
    if (TzDateStyle == American) {
        month = text.substr(0, 2);
        day = text.substr(3, 2);
        year = text.substr(6);
    } else if (TzDateStyle == Ansi) {
        size_t yearLength = text.size() - 6;
        year = text.substr(0, yearLength);
        month = text.substr(yearLength + 1, 2);
        day = text.substr(yearLength + 4, 2);
    } else {
        day = text.substr(0, 2);
        month = text.substr(3, 2);
        year = text.substr(6);
    }
    if (year.size() < 4)
        year = twoDigits(CenturyOf(year) / 100 % 100) + year;
    return (year + month + day + "        ").substr(0, 8);
}

void putText(uint8_t* raw, const DbfField& f, std::string_view text)
{
    std::memset(raw + f.offset, ' ', f.length);
    std::memcpy(raw + f.offset, text.data(), std::min<size_t>(text.size(), f.length));
}

void putRightAligned(uint8_t* raw, const DbfField& f, std::string_view text)
{
    std::memset(raw + f.offset, ' ', f.length);
    size_t n = std::min<size_t>(text.size(), f.length);
    std::memcpy(raw + f.offset + f.length - n, text.data(), n);
}

// A number of at most 15 significant digits as a whole number of units of its last decimal,
// rounded as NumberFieldText rounds it, and its sign (also of a number that rounds to zero).
struct RoundedUnits {
    uint64_t units = 0;
    bool negative = false;
    bool known = false; // false when the product lies too near a half unit to be sure of its rounding
};

// Asked once for every number written: made in place, the call would cost a fifth of its work.
inline RoundedUnits roundedUnits(double value, uint8_t decimals)
{
    RoundedUnits rounded;
    if (decimals > 15)
        return rounded;
    const double scaled = std::fabs(value) * kPowersOfTen[decimals];
    if (!(scaled < 1e15))
        return rounded;
    // The product is off by at most one rounding: a whole number and its fraction are exact, and
    // the nearest whole number is the exact product's unless the fraction is within that error of
    // a half. The product is below 1e15 and not negative, so converting it to an integer floors it
    // (a signed one: the conversion the processor makes in one step).
    const int64_t truncated = static_cast<int64_t>(scaled);
    const double whole = static_cast<double>(truncated);
    const double fraction = scaled - whole;
    if (std::fabs(fraction - 0.5) <= scaled * 0x1p-51 + 0x1p-60)
        return rounded;
    rounded.units = static_cast<uint64_t>(truncated) + (fraction > 0.5 ? 1 : 0);
    rounded.negative = std::signbit(value);
    rounded.known = true;
    return rounded;
}

// A number's text is made from where it ends: its digits eight at a time in a word, the word that
// holds the point with the point put in, all stored as whole words. Those stores reach before the
// text, up to kTextReach bytes before its end (three words of digits and the point), over bytes
// that are either spare room or written again afterwards.
constexpr size_t kTextReach = 25;
constexpr uint64_t kHundredMillion = 100000000;
constexpr uint64_t kZeroDigits = 0x3030303030303030ull;
constexpr size_t kNoWord = ~size_t{0};

// The texts of the numbers 0 to 9999 with zeros in front, four characters each in a word.
constexpr auto kFourDigits = [] {
    std::array<uint32_t, 10000> texts{};
    for (uint32_t v = 0; v < texts.size(); ++v)
        texts[v] = ('0' + v / 1000) | ('0' + v / 100 % 10) << 8 | ('0' + v / 10 % 10) << 16 | ('0' + v % 10) << 24;
    return texts;
}();

// The words below hold characters in the order they have in memory: the first in the lowest byte.
static_assert(std::endian::native == std::endian::little);

// The eight digits of v < 10^8, zeros in front, as the characters of a word.
uint64_t eightDigits(uint64_t v)
{
    return kFourDigits[v / 10000] | uint64_t{kFourDigits[v % 10000]} << 32;
}

// The count of zeros in front among eight digits (8 when all are zero).
size_t zerosInFront(uint64_t digits)
{
    return static_cast<size_t>(std::countr_zero(digits ^ kZeroDigits)) / 8;
}

void putWord(uint8_t* at, uint64_t word)
{
    std::memcpy(at, &word, sizeof word);
}

// A point among eight digits with 1 to 8 of them after it: the digits in front of it, which move
// one place ahead, and the point in the place they free (in front of the word when all eight are
// after it).
struct PointPlace {
    uint64_t before = 0;
    uint64_t point = 0;
    uint8_t pointInFront = 0;
};

constexpr auto kPointPlaces = [] {
    std::array<PointPlace, 9> places{};
    for (size_t after = 1; after < places.size(); ++after) {
        const size_t before = 8 - after;
        places[after].before = before == 0 ? 0 : ~uint64_t{0} >> 8 * after;
        places[after].point = before == 0 ? 0 : uint64_t{'.'} << 8 * (before - 1);
        places[after].pointInFront = before == 0 ? '.' : 0;
    }
    return places;
}();

// Eight digits with the point among them, nine characters ending just before `end`.
void putWordWithPoint(uint8_t* end, uint64_t digits, const PointPlace& place)
{
    const uint64_t before = digits & place.before;
    end[-9] = static_cast<uint8_t>(before) | place.pointInFront;
    putWord(end - 8, before >> 8 | (digits & ~place.before) | place.point);
}

// The length of the text of a number of `count` digits with that many decimals and sign.
size_t numberTextSize(size_t count, unsigned decimals, bool negative)
{
    return (negative ? 1 : 0) + count + (decimals > 0 ? 1 : 0);
}

// Puts the minus, or a blank, in front of the text of a number of `count` digits that ends just
// before `end`, and answers `count`.
size_t putSignBefore(uint8_t* end, size_t count, unsigned decimals, bool negative)
{
    end[-static_cast<std::ptrdiff_t>(numberTextSize(count, decimals, false)) - 1] = negative ? '-' : ' ';
    return count;
}

// putUnitsText for any units: the words of eight digits go from the last, the one that holds the
// point with the point put in, those in front of it one place ahead.
size_t putLongUnitsText(uint8_t* end, uint64_t units, unsigned decimals, bool negative)
{
    // The words as far as the whole digit in front of the point are written even when zeros.
    const size_t pointWord = decimals > 0 ? (decimals - 1) / 8 : kNoWord;
    const size_t wordsWritten = decimals / 8 + 1;
    uint8_t* at = end;
    size_t digits = 0;
    size_t word = 0;
    do {
        const uint64_t text = eightDigits(units % kHundredMillion);
        units /= kHundredMillion;
        if (text != kZeroDigits)
            digits = 8 * word + 8 - zerosInFront(text);
        if (word == pointWord) {
            putWordWithPoint(at, text, kPointPlaces[decimals - 8 * word]);
            at -= 9;
        } else {
            putWord(at - 8, text);
            at -= 8;
        }
        ++word;
    } while (units != 0 || word < wordsWritten);
    return putSignBefore(end, std::max<size_t>(digits, decimals + 1), decimals, negative);
}

// Writes the text of the units at that many decimals (the whole digits, at least one, and the
// point and decimals) so that it ends just before `end`, and a minus or a blank just before it,
// with the bytes before those left to be blanked, and answers the count of its digits. With
// decimals (at most 15) the units are below 10^16. Most numbers are one word of digits, with the
// point among them: made here without a loop.
size_t putUnitsText(uint8_t* end, uint64_t units, unsigned decimals, bool negative)
{
    if (units >= kHundredMillion || decimals >= 8)
        return putLongUnitsText(end, units, decimals, negative);
    const uint64_t text = eightDigits(units);
    if (decimals > 0)
        putWordWithPoint(end, text, kPointPlaces[decimals]);
    else
        putWord(end - 8, text);
    return putSignBefore(end, std::max<size_t>(8 - zerosInFront(text), decimals + 1), decimals, negative);
}

// Blanks over the first `count` bytes of a field: a few words stored, some of them overlapping,
// cost less than a call or a store per byte.
void putBlanks(uint8_t* field, size_t count)
{
    constexpr uint64_t kBlankWord = 0x2020202020202020ull;
    if (count >= sizeof kBlankWord) {
        for (size_t at = 0; at + sizeof kBlankWord <= count; at += sizeof kBlankWord)
            std::memcpy(field + at, &kBlankWord, sizeof kBlankWord);
        std::memcpy(field + count - sizeof kBlankWord, &kBlankWord, sizeof kBlankWord);
    } else if (count >= sizeof(uint32_t)) {
        const uint32_t blanks = static_cast<uint32_t>(kBlankWord);
        std::memcpy(field, &blanks, sizeof blanks);
        std::memcpy(field + count - sizeof blanks, &blanks, sizeof blanks);
    } else if (count >= sizeof(uint16_t)) {
        const uint16_t blanks = static_cast<uint16_t>(kBlankWord);
        std::memcpy(field, &blanks, sizeof blanks);
        std::memcpy(field + count - sizeof blanks, &blanks, sizeof blanks);
    } else if (count > 0) {
        field[0] = ' ';
    }
}

// Copies a few bytes as words, the last of them overlapping, as putBlanks stores them.
void copyFew(uint8_t* to, const uint8_t* from, size_t count)
{
    if (count >= sizeof(uint64_t)) {
        uint64_t word = 0;
        for (size_t at = 0; at + sizeof word <= count; at += sizeof word) {
            std::memcpy(&word, from + at, sizeof word);
            std::memcpy(to + at, &word, sizeof word);
        }
        std::memcpy(&word, from + count - sizeof word, sizeof word);
        std::memcpy(to + count - sizeof word, &word, sizeof word);
    } else if (count >= sizeof(uint32_t)) {
        uint32_t first = 0;
        uint32_t last = 0;
        std::memcpy(&first, from, sizeof first);
        std::memcpy(&last, from + count - sizeof last, sizeof last);
        std::memcpy(to, &first, sizeof first);
        std::memcpy(to + count - sizeof last, &last, sizeof last);
    } else {
        for (size_t at = 0; at < count; ++at)
            to[at] = from[at];
    }
}

// Where a number's text may be made. Alone: only inside its field, the text made apart and copied
// in. Reaching: right where it goes, with stores up to kTextReach bytes before the field's end,
// which must lie inside the record and be written again afterwards.
enum class Placement { Alone, Reaching };

// Writes the units as the text of their number at that many decimals right-aligned in the field
// with blanks in front, and answers the count of its digits; 0 when the text is longer than the
// field, which then holds what is to be overwritten (left as it was when placed alone).
template <Placement Place>
size_t putUnitsRightAligned(uint8_t* field, size_t length, uint64_t units, unsigned decimals, bool negative)
{
    uint8_t room[kTextReach];
    uint8_t* const end = Place == Placement::Reaching ? field + length : room + sizeof room;
    const size_t count = putUnitsText(end, units, decimals, negative);
    const size_t size = numberTextSize(count, decimals, negative);
    if (size > length)
        return 0;
    putBlanks(field, length - size);
    if constexpr (Place == Placement::Alone)
        copyFew(field + length - size, end - size, size);
    return count;
}

// The most digits a number text may have to be read back as its digits over a power of ten.
constexpr size_t kPlainDigits = 15;

// A number too wide for its field is stored as asterisks, which read back as zero (the same
// all-zero bits as a double and as an int64_t).
void markOverflow(uint8_t* raw, const DbfField& f, WrittenNumber& written)
{
    std::memset(raw + f.offset, '*', f.length);
    written.bits = 0;
    written.known = true;
}

// The texts of NumberFieldText and IntegerFieldText, written into a field without a string
// between. When tracking, each notes the value the field reads back as (storedReal's,
// storedInteger's) when it knows it without reading: a text of at most 15 digits made from its
// units is a plain number.
template <bool Track, Placement Place>
void putNumber(uint8_t* raw, const DbfField& f, double value, WrittenNumber& written)
{
    written.known = false;
    const RoundedUnits rounded = roundedUnits(value, f.decimals);
    if (rounded.known) {
        const size_t digits =
            putUnitsRightAligned<Place>(raw + f.offset, f.length, rounded.units, f.decimals, rounded.negative);
        if (digits == 0) {
            markOverflow(raw, f, written);
        } else if (Track && digits <= kPlainDigits) {
            const double back = plainValue(static_cast<int64_t>(rounded.units), f.decimals, rounded.negative);
            std::memcpy(&written.bits, &back, sizeof back);
            written.known = true;
        }
        return;
    }
    char buffer[400];
    if (std::isfinite(value) && std::fabs(value) < 1e300) {
        auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, f.decimals);
        if (ec == std::errc() && static_cast<size_t>(ptr - buffer) <= f.length) {
            putRightAligned(raw, f, std::string_view(buffer, static_cast<size_t>(ptr - buffer)));
            return;
        }
    }
    markOverflow(raw, f, written);
}

template <bool Track, Placement Place>
void putInteger(uint8_t* raw, const DbfField& f, int64_t value, WrittenNumber& written)
{
    written.known = false;
    const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    const size_t digits = putUnitsRightAligned<Place>(raw + f.offset, f.length, magnitude, 0, value < 0);
    if (digits == 0) {
        markOverflow(raw, f, written);
    } else if (Track && digits <= kPlainDigits) {
        std::memcpy(&written.bits, &value, sizeof value);
        written.known = true;
    }
}

// Whether the record holds the very bytes RecordBufferToRawAndBack last wrote. Asked once per record
// rather than once per number field: a record read from elsewhere differs somewhere, and its
// numbers are read from their texts, which give the same values.
bool holdsWrittenRecord(const DbfTable& table)
{
    return !table.writtenRaw.empty() && table.writtenRaw.size() == table.raw.size() &&
           std::memcmp(table.raw.data(), table.writtenRaw.data(), table.raw.size()) == 0;
}

// The value RecordBufferToRawAndBack knew field `index` to read back as, in its record-buffer form;
// none when it did not know it. Asked only while the record still holds what it wrote.
const uint64_t* writtenNumber(const DbfTable& table, size_t index)
{
    if (index >= table.writtenNumbers.size() || !table.writtenNumbers[index].known)
        return nullptr;
    return &table.writtenNumbers[index].bits;
}

void forgetWrittenNumbers(DbfTable& table)
{
    table.writtenRaw.clear();
    table.writtenNumbers.clear();
}

// Field f of the raw record in its record-buffer form at `out`, given the value it is known to
// read back as when there is one; answers the size it takes in the record buffer. A number with
// decimals that is not a plain text of exactly its field's decimals clears `atDecimals`.
size_t readField(const DbfField& f, const uint8_t* raw, const uint64_t* known, uint8_t* out, bool& atDecimals)
{
    const uint8_t* in = raw + f.offset;
    switch (f.type) {
    case 'C':
        out[0] = f.length;
        std::memcpy(out + 1, in, f.length);
        return FieldBufferSize('C', f.length, 0);
    case 'D': {
        std::string text = storedDateToText(in, f.length);
        out[0] = static_cast<uint8_t>(text.size());
        std::memcpy(out + 1, text.data(), text.size());
        return FieldBufferSize('D', f.length, 0);
    }
    case 'N':
    case 'F':
        if (known) {
            atDecimals = atDecimals && f.decimals == 0;
            std::memcpy(out, known, sizeof *known);
            return sizeof *known;
        }
        if (f.decimals > 0) {
            double value = storedReal(in, f.length, f.decimals, atDecimals);
            std::memcpy(out, &value, sizeof value);
            return kRealFieldSize;
        } else {
            int64_t value = storedInteger(in, f.length);
            std::memcpy(out, &value, sizeof value);
            return kIntegerFieldSize;
        }
    case 'L':
        out[0] = f.length > 0 && (in[0] == 'T' || in[0] == 't' || in[0] == 'Y' || in[0] == 'y') ? 1 : 0;
        return kLogicalFieldSize;
    case 'M': {
        std::string text = TrimLeft(std::string(reinterpret_cast<const char*>(in), f.length));
        int64_t block = readInteger(text.substr(0, text.find(' ')));
        auto value = static_cast<int32_t>(std::clamp<int64_t>(block, std::numeric_limits<int32_t>::min(),
                                                              std::numeric_limits<int32_t>::max()));
        std::memcpy(out, &value, sizeof value);
        return kMemoFieldSize;
    }
    default:
        return 0;
    }
}

// The raw record at `raw` in its record-buffer form at `buffer`; `asWritten` when the table's raw
// record holds what RecordBufferToRawAndBack last wrote, whose numbers are then known unread.
// Answers whether every number with decimals was stored as a plain text of exactly its field's
// decimals: each then reads as the value rounding it to them gives.
bool recordBufferOf(const DbfTable& table, const uint8_t* raw, bool asWritten, uint8_t* buffer)
{
    buffer[0] = raw[0] == '*' ? 1 : 0;
    uint8_t* out = buffer + 1;
    bool atDecimals = true;
    const size_t fieldCount = table.fields.size();
    for (size_t index = 0; index < fieldCount; ++index)
        out += readField(table.fields[index], raw, asWritten ? writtenNumber(table, index) : nullptr, out, atDecimals);
    return atDecimals;
}

// Field f of the record buffer at `in` stored in the raw record, noting in `written` the value it
// reads back as when that is known without reading it; answers the size it takes in the buffer.
template <bool Track, Placement Place = Placement::Alone>
size_t writeField(uint8_t* raw, const DbfField& f, const uint8_t* in, WrittenNumber& written)
{
    switch (f.type) {
    case 'C':
        putText(raw, f, std::string_view(reinterpret_cast<const char*>(in + 1), std::min(in[0], f.length)));
        return FieldBufferSize('C', f.length, 0);
    case 'D': {
        size_t length = std::min<size_t>(in[0], kDateTextMax);
        putText(raw, f, dateTextToStored(std::string(reinterpret_cast<const char*>(in + 1), length)));
        return FieldBufferSize('D', f.length, 0);
    }
    case 'N':
    case 'F':
        if (f.decimals > 0) {
            double value = 0;
            std::memcpy(&value, in, sizeof value);
            putNumber<Track, Place>(raw, f, value, written);
            return kRealFieldSize;
        } else {
            int64_t value = 0;
            std::memcpy(&value, in, sizeof value);
            putInteger<Track, Place>(raw, f, value, written);
            return kIntegerFieldSize;
        }
    case 'L':
        if (f.length > 0)
            raw[f.offset] = in[0] ? 'T' : 'F';
        return kLogicalFieldSize;
    case 'M': {
        int32_t block = 0;
        std::memcpy(&block, in, sizeof block);
        WrittenNumber notRead; // a memo block number is read back otherwise
        putInteger<false, Place>(raw, f, block, notRead);
        return kMemoFieldSize;
    }
    default:
        return 0;
    }
}

// Field f of the record just written in its record-buffer form at `out`, `number` telling that it
// is a number field: a number whose value read back is known (most fields) is put at once, without
// a call.
void putReadBack(const DbfField& f, bool number, const uint8_t* raw, const WrittenNumber& written, uint8_t* out)
{
    if (number && written.known) {
        std::memcpy(out, &written.bits, sizeof written.bits);
        return;
    }
    bool atDecimals = true; // a record just written is not walked in blocks: not asked
    readField(f, raw, written.known ? &written.bits : nullptr, out, atDecimals);
}

// The fields numbered in `blank` of the raw record hold blanks: a few fields of many records,
// stored as words without a call for each.
void blankFields(DbfTable& table, const std::vector<uint8_t>& blank)
{
    for (uint8_t n : blank)
        BlankField(table, table.raw.data(), n);
}

// The raw record kept as written, over the one kept before: after the first record of a table
// the copy takes the room it has, with a plain copy of the bytes.
void keepWrittenRecord(DbfTable& table)
{
    if (table.writtenRaw.size() != table.raw.size())
        table.writtenRaw.resize(table.raw.size());
    if (!table.raw.empty())
        std::memcpy(table.writtenRaw.data(), table.raw.data(), table.raw.size());
}

// The record buffer stored in the raw record, and read back into the buffer itself, as
// RawToRecordBuffer would read it, with what each number reads back as kept for it.
void writeRecord(DbfTable& table, uint8_t* buffer, const std::vector<uint8_t>* blank)
{
    if (!table.writer)
        table.writer = std::make_unique<RecordBufferWriter>(table);
    table.writer->ToRawAndBack(buffer, table.raw.data(), buffer, table.writtenNumbers);
    if (blank)
        blankFields(table, *blank);
    keepWrittenRecord(table);
}

// The record buffer stored in the raw record with nothing kept of what its numbers read back as:
// a record written and not read again (a table written whole) saves the keeping.
void writeRecordOnly(DbfTable& table, const uint8_t* buffer)
{
    forgetWrittenNumbers(table);
    RecordBufferToRawAt(table, buffer, table.raw.data());
}

} // namespace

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
    uint64_t fileSize = 0;
    table.file.size(fileSize);
    bool opened = table.version() == 0x02 ? openDbase2(table, fileSize) : openDbase3(table, fileSize);
    if (!opened)
        return;
    if (TzAutoFixCount)
        table.recordCount = static_cast<int32_t>(
            std::min<uint64_t>((fileSize - table.headerLength) / table.recordLength, std::numeric_limits<int32_t>::max()));
    table.raw.assign(table.recordLength, ' ');
    // No other open can reach a file held exclusively, so what it reads and appends may wait in
    // memory; a shared file is read and written at once, for the others to see.
    if (table.openMode.share == platform::FileShare::Exclusive)
        table.file.setBuffering(kExclusiveBuffer);
    const bool empty = table.recordCount < 1;
    table.currentRecord = empty ? 0 : 1;
    table.eof = table.bof = empty;
}

namespace {

// The errors of reading records, one text for the reads of one record and of a run of them.
void SetRecordNumberError(const DbfTable& table, int32_t n)
{
    SetFileError(212, table.fileName, "Invalid record number = " + std::to_string(n).substr(0, 6) + " (" + table.fileName +
                      ")  [GetDbfRecord]");
}

void SetRecordReadError(const DbfTable& table, uint16_t err)
{
    SetFileError(err, table.fileName, "File:  " + table.fileName + "  [GetDbfRecord]");
}

} // namespace

void GetDbfRecord(DbfTable& table, int32_t n)
{
    if (n < 1 || n > table.recordCount) {
        SetRecordNumberError(table, n);
        return;
    }
    table.eof = table.bof = false;
    if (table.isVirtual) {
        requestVirtual(table, VFileRequest::Read, n, 0);
        return;
    }
    size_t got = 0;
    const uint8_t* bytes = nullptr;
    uint16_t err = table.file.readInPlace(recordOffset(table, n), table.raw.data(), table.recordLength, bytes, got);
    if (!err && got < table.recordLength)
        err = 213;
    if (err) {
        SetRecordReadError(table, err);
        return;
    }
    table.currentRecord = n;
    takeRecord(table, bytes);
}

namespace {

// Records a job takes at a time, and the fewest records worth a job of their own.
constexpr size_t kRecordsPerRun = 64;
constexpr size_t kRecordsPerJob = 256;

// Records first..last of a table on disk read a block of about a megabyte at a time: `take(bytes,
// n, whole)` is given the `whole` records of each block, the first of them numbered n, and answers
// whether to go on. A read that fails sets the engine's error once the records before it are taken.
void readRecordBlocks(DbfTable& table, int32_t first, int32_t last,
                      const std::function<bool(uint8_t* bytes, int32_t n, int32_t whole)>& take)
{
    const size_t length = table.recordLength;
    if (table.isVirtual || length == 0 || first < 1 || last > table.recordCount) {
        SetRecordNumberError(table, first < 1 ? first : last);
        return;
    }
    const int32_t perBlock = static_cast<int32_t>(std::max<size_t>(1, kReadBlockBytes / length));
    std::vector<uint8_t> block;
    for (int32_t n = first; n <= last;) {
        const int32_t count = std::min(perBlock, last - n + 1);
        block.resize(size_t(count) * length);
        size_t got = 0;
        uint16_t err = table.file.readAt(recordOffset(table, n), block.data(), block.size(), got);
        const int32_t whole = static_cast<int32_t>(got / length);
        if (whole > 0 && !take(block.data(), n, whole))
            return;
        n += whole;
        if (!err && whole < count)
            err = 213;
        if (err) {
            SetRecordReadError(table, err);
            return;
        }
    }
}

// The record read at `bytes` as RawToRecordBuffer makes it at `buffer`, its characters converted
// for reading where they lie; answers as recordBufferOf. Touches nothing else, so that records are
// made on several threads.
bool readRecordBuffer(const DbfTable& table, uint8_t* bytes, uint8_t* buffer)
{
    oemToAnsiForReading(table, bytes, table.recordLength);
    return recordBufferOf(table, bytes, false, buffer);
}

// The `count` records read at `records` made record buffers `bufferSize` bytes apart at `buffers`,
// and for each whether its numbers were read at their decimals (recordBufferOf) in `atDecimals`.
// A conversion of the caller's may not be called from several threads at once: those records are
// made one after another through the table's raw record, and are not told read at their decimals.
void readRecordBuffers(DbfTable& table, uint8_t* records, size_t count, uint8_t* buffers, size_t bufferSize,
                       uint8_t* atDecimals)
{
    const size_t length = table.recordLength;
    if (table.readConversion) {
        for (size_t k = 0; k < count; ++k) {
            takeRecord(table, records + k * length);
            RawToRecordBuffer(table, buffers + k * bufferSize);
            atDecimals[k] = 0;
        }
        return;
    }
    platform::RunInRuns(count, kRecordsPerRun, platform::JobsFor(count, kRecordsPerJob),
                        [&](size_t, size_t first, size_t end) {
                            for (size_t k = first; k < end; ++k)
                                atDecimals[k] = readRecordBuffer(table, records + k * length, buffers + k * bufferSize);
                        });
}

} // namespace

void GetDbfRecords(DbfTable& table, int32_t first, int32_t last, const std::function<void()>& visit)
{
    const size_t length = table.recordLength;
    readRecordBlocks(table, first, last, [&](uint8_t* bytes, int32_t n, int32_t whole) {
        for (int32_t k = 0; k < whole; ++k) {
            table.eof = table.bof = false;
            table.currentRecord = n + k;
            takeRecord(table, bytes + size_t(k) * length);
            visit();
            if (TzErrorCode != 0)
                return false;
        }
        return true;
    });
}

void GetDbfRecordBuffers(DbfTable& table, int32_t first, int32_t last, size_t bufferSize,
                         const std::function<void(const RecordBuffers& block)>& visit)
{
    std::vector<uint8_t> buffers;
    std::vector<uint8_t> atDecimals;
    readRecordBlocks(table, first, last, [&](uint8_t* bytes, int32_t, int32_t whole) {
        buffers.resize(size_t(whole) * bufferSize);
        atDecimals.resize(size_t(whole));
        readRecordBuffers(table, bytes, size_t(whole), buffers.data(), bufferSize, atDecimals.data());
        visit(RecordBuffers{buffers.data(), atDecimals.data(), whole});
        return TzErrorCode == 0;
    });
}

namespace {

// A write the disk refused may have taken with it the writes the file held back before it
// (SharedFile::writeHeld), records appended among them: the table then counts only the records
// its file holds, so that neither a read nor a later header goes past them.
void countOnlyWhatTheFileHolds(DbfTable& table)
{
    uint64_t size = 0;
    if (table.recordLength == 0 || table.file.size(size) != 0)
        return;
    const uint64_t held = size <= table.headerLength ? 0 : (size - table.headerLength) / table.recordLength;
    if (held >= static_cast<uint64_t>(table.recordCount))
        return;
    table.recordCount = static_cast<int32_t>(held);
    table.currentRecord = std::min(table.currentRecord, table.recordCount + 1);
}

// PutDbfRecord, told whether the record is already known to convert to itself.
void putRecord(DbfTable& table, int32_t n, int32_t extra, bool knownToConvertToItself)
{
    const bool append = n > table.recordCount;
    const int32_t target = append ? table.recordCount + 1 : n;
    if (table.isVirtual) {
        requestVirtual(table, VFileRequest::Write, target, extra);
        return;
    }
    const bool plain = knownToConvertToItself || convertsToItself(table);
    if (!plain)
        convertForWriting(table);
    uint16_t err = table.file.writeAt(recordOffset(table, target), table.raw.data(), table.recordLength);
    if (!plain)
        convertForReading(table);
    // A record that did not reach the file is not counted: the header never claims it.
    if (append && !err) {
        table.recordCount = target;
        table.currentRecord = target;
    }
    if (append)
        table.state = DbfAppended;
    else if (table.state != DbfAppended)
        table.state = DbfChanged;
    if (!err && TzFlushWrites) {
        if (append)
            FlushDbfHeader(table);
        else
            err = FlushFile(table.file);
    }
    if (err) {
        countOnlyWhatTheFileHolds(table);
        SetFileError(err, table.fileName, "File:  " + table.fileName + " [Replace/Append/PutDbfRecord]");
    }
}

} // namespace

void PutDbfRecord(DbfTable& table, int32_t n, int32_t extra)
{
    putRecord(table, n, extra, false);
}

void AppendDbfRecord(DbfTable& table, bool knownToConvertToItself)
{
    putRecord(table, table.recordCount + 1, 0, knownToConvertToItself);
}

void AppendDbfRecords(DbfTable& table, uint8_t* records, int32_t count, bool sharedOnly)
{
    if (count < 1)
        return;
    const size_t length = table.recordLength;
    // Characters both code pages share are written as they are: a block of them alone is not
    // converted, and converting a record of them leaves it as it was.
    if (table.writeConversion ||
        (table.oemText && !sharedOnly && !sharedCharactersOnly(records, size_t(count) * length)))
        for (int32_t k = 0; k < count; ++k)
            convertRecordForWriting(table, records + size_t(k) * length, length);
    const int32_t first = table.recordCount + 1;
    uint16_t err = table.file.writeAt(recordOffset(table, first), records, size_t(count) * length);
    // Records that did not reach the file are not counted: the header never claims them.
    if (!err) {
        table.recordCount = first + count - 1;
        table.currentRecord = table.recordCount;
    }
    table.state = DbfAppended;
    if (!err && TzFlushWrites)
        FlushDbfHeader(table);
    if (err) {
        countOnlyWhatTheFileHolds(table);
        SetFileError(err, table.fileName, "File:  " + table.fileName + " [Replace/Append/PutDbfRecord]");
    }
}

void TakeRecordAsRead(DbfTable& table, const uint8_t* bytes)
{
    takeRecord(table, bytes);
}

void BlankField(const DbfTable& table, uint8_t* raw, uint8_t n)
{
    if (n < 1 || n > table.fields.size())
        return;
    const DbfField& f = table.fields[n - 1];
    putBlanks(raw + f.offset, f.length);
}

void PutDeleteFlag(DbfTable& table, int32_t n)
{
    if (uint16_t err = table.file.writeAt(recordOffset(table, n), table.raw.data(), 1)) {
        countOnlyWhatTheFileHolds(table);
        SetFileError(err, table.fileName, "File:  " + table.fileName + " [DeleteRec/RecallRec]");
        return;
    }
    if (table.state != DbfAppended)
        table.state = DbfChanged;
}

void WriteDbfHeader(DbfTable& table)
{
    if (uint16_t err = writeHeaderImage(table)) {
        countOnlyWhatTheFileHolds(table);
        SetFileError(err, table.fileName, "File:  " + table.fileName + " [WriteDbfHeader]");
    }
}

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
    table.state = DbfOpen;
    if (err) {
        countOnlyWhatTheFileHolds(table);
        SetFileError(err, table.fileName, "File:  " + table.fileName + " [WriteDbfHeader]");
    }
    return err == 0;
}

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

void CreateDbf(DbfTable& table, const std::string& fileName, std::vector<FieldDefinition>& fields)
{
    table = DbfTable();
    TzErrorCode = 0;
    uint32_t recordLength = 1;
    bool failed = fields.empty() || fields.size() > kMaxFields;
    bool memo = false;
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
    table.state = DbfAppended;
    std::copy_n(image.begin(), kDbfPrologSize, table.header.begin());
    LocalDateParts today = LocalDate();
    table.updateDate = std::to_string(today.year) + twoDigits(today.month) + twoDigits(today.day);
    CloseDbf(table);
    if (memo && TzErrorCode == 0)
        NewMemoFile(ForceExtension(table.fileName, MemoExtension(TzMemoType)), TzMemoType, TzMemoBlockSize,
                    "CreateDbf()");
}

std::string MemoExtension(uint8_t memoType)
{
    if (!isAcceptedVersion(memoType))
        memoType = TzMemoType;
    return memoType == 0xF5 ? "FPT" : "DBT";
}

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
        uint32_t next = blockSize ? 511u / blockSize + 1 : 1;
        for (int i = 0; i < 4; ++i)
            image[i] = static_cast<uint8_t>(next >> (8 * (3 - i)));
        image[6] = static_cast<uint8_t>(blockSize >> 8);
        image[7] = static_cast<uint8_t>(blockSize);
    } else {
        image.assign(24, 0);
        writeLe32(image.data(), 1);
        std::string base = SplitFileName(name).name.substr(0, 8);
        std::memcpy(image.data() + 8, base.data(), base.size());
        image[18] = 0x02;
        image[19] = 0x01;
        writeLe16(image.data() + 20, blockSize);
    }
    uint16_t err = file.writeAt(0, image.data(), image.size());
    uint16_t closeErr = file.close();
    if (err || closeErr)
        SetFileError(err ? err : closeErr, name, name + " [" + label + "]");
}

size_t RecordBufferSize(const std::vector<DbfField>& fields)
{
    size_t size = 1;
    for (const auto& f : fields)
        size += FieldBufferSize(f.type, f.length, f.decimals);
    return size;
}

void RawToRecordBuffer(const DbfTable& table, uint8_t* buffer)
{
    recordBufferOf(table, table.raw.data(), holdsWrittenRecord(table), buffer);
}

void RecordBufferToRawAt(const DbfTable& table, const uint8_t* buffer, uint8_t* raw)
{
    raw[0] = buffer[0] ? '*' : ' ';
    size_t at = 1;
    WrittenNumber unused;
    for (const DbfField& f : table.fields)
        at += writeField<false>(raw, f, buffer + at, unused);
}

namespace {

// Whether a field's text is written over every byte of it.
bool writesWholeField(const DbfField& f)
{
    return isValidType(f.type) && (f.type != 'L' || f.length == 1);
}

} // namespace

RecordBufferWriter::RecordBufferWriter(const DbfTable& table) : recordLength_(table.recordLength)
{
    size_t at = 1;
    for (const DbfField& f : table.fields) {
        steps_.push_back({f, at, steps_.size(), f.type == 'N' || f.type == 'F'});
        at += FieldBufferSize(f.type, f.length, f.decimals);
    }
    std::sort(steps_.begin(), steps_.end(),
              [](const Step& a, const Step& b) { return a.field.offset > b.field.offset; });
    // A store reaching before a field lands on bytes written again only when the fields before it
    // cover every byte from the deletion flag on, and each writes all of its bytes.
    size_t next = 1;
    for (auto step = steps_.rbegin(); step != steps_.rend(); ++step) {
        if (step->field.offset != next || !writesWholeField(step->field))
            return;
        next += step->field.length;
    }
    if (next == table.recordLength) {
        rooms_.resize(2 * (kTextReach + next));
        sharedCharactersOnly_ = std::all_of(steps_.begin(), steps_.end(), [](const Step& step) {
            return step.field.type != 'C' && step.field.type != 'D';
        });
    }
}

template <class WriteStep>
void RecordBufferWriter::makeRecord(bool deleted, uint8_t* raw, WriteStep writeStep)
{
    if (rooms_.empty()) {
        for (Step& step : steps_)
            writeStep(std::integral_constant<Placement, Placement::Alone>{}, raw, step, nullptr);
        raw[0] = deleted ? '*' : ' ';
        return;
    }
    const size_t roomSize = kTextReach + recordLength_;
    uint8_t* const record = rooms_.data() + current_ * roomSize + kTextReach;
    const uint8_t* const last = madeOne_ ? rooms_.data() + (1 - current_) * roomSize + kTextReach : nullptr;
    for (Step& step : steps_)
        writeStep(std::integral_constant<Placement, Placement::Reaching>{}, record, step, last);
    record[0] = deleted ? '*' : ' ';
    std::memcpy(raw, record, recordLength_);
    current_ = 1 - current_;
    madeOne_ = true;
}

// The same bits are the same text: the text depends on the value and the field alone. A field's
// bytes in the record last made are its own text, whole: stores reaching before a field land only
// on fields written after it.
bool RecordBufferWriter::repeatsLastValue(Step& step, const uint8_t* buffer, uint8_t* record, const uint8_t* last)
{
    if (!step.number)
        return false;
    uint64_t value = 0;
    std::memcpy(&value, buffer + step.bufferOffset, sizeof value);
    if (value == step.lastValue && last) {
        copyFew(record + step.field.offset, last + step.field.offset, step.field.length);
        return true;
    }
    step.lastValue = value;
    return false;
}

// Both writers have every step they call made inside them: left to itself, the compiler would
// weigh that against the other callers of the same steps and call them, which costs a writer of
// many records more than the room their copies take.
[[gnu::flatten]] void RecordBufferWriter::ToRaw(const uint8_t* buffer, uint8_t* raw)
{
    makeRecord(buffer[0] != 0, raw, [&](auto place, uint8_t* record, Step& step, const uint8_t* last) {
        if (!repeatsLastValue(step, buffer, record, last))
            writeField<false, decltype(place)::value>(record, step.field, buffer + step.bufferOffset, step.lastNote);
    });
}

// Each field is read back into `readBack` as soon as it is written: stores reaching before a field
// land only on fields written after it, so its bytes are final, and its own place in the buffer,
// which may be `readBack`, has been taken.
[[gnu::flatten]] void RecordBufferWriter::ToRawAndBack(const uint8_t* buffer, uint8_t* raw, uint8_t* readBack,
                                                       std::vector<WrittenNumber>& written)
{
    written.resize(steps_.size());
    const bool deleted = buffer[0] != 0;
    readBack[0] = deleted ? 1 : 0;
    makeRecord(deleted, raw, [&](auto place, uint8_t* record, Step& step, const uint8_t* last) {
        if (!repeatsLastValue(step, buffer, record, last))
            writeField<true, decltype(place)::value>(record, step.field, buffer + step.bufferOffset, step.lastNote);
        WrittenNumber& note = written[step.index];
        note = step.lastNote;
        putReadBack(step.field, step.number, record, note, readBack + step.bufferOffset);
    });
}

void RecordBufferToRaw(DbfTable& table, const uint8_t* buffer)
{
    writeRecordOnly(table, buffer);
}

bool RecordBufferToRawAndBack(DbfTable& table, uint8_t* buffer, const std::vector<uint8_t>* blank)
{
    writeRecord(table, buffer, blank);
    return convertsToItself(table, table.writer->WritesSharedCharactersOnly());
}

double RoundedToDecimals(double value, uint8_t decimals)
{
    if (!std::isfinite(value))
        return value;
    const RoundedUnits rounded = roundedUnits(value, decimals);
    if (rounded.known)
        return plainValue(static_cast<int64_t>(rounded.units), decimals, rounded.negative);
    char text[400];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    if (ec != std::errc())
        return value;
    double back = value;
    std::from_chars(text, end, back);
    return back;
}

std::string NumberFieldText(double value, uint8_t length, uint8_t decimals)
{
    char buffer[400];
    if (std::isfinite(value) && std::fabs(value) < 1e300) {
        auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
        if (ec == std::errc() && static_cast<size_t>(ptr - buffer) <= length)
            return std::string(buffer, ptr);
    }
    return std::string(length, '*');
}

std::string IntegerFieldText(int64_t value, uint8_t length)
{
    std::string text = std::to_string(value);
    return text.size() <= length ? text : std::string(length, '*');
}

} // namespace tz
