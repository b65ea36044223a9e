#include "engine/dbf/tz_dbf.h"

#include "engine/dbf/tz_common.h"
#include "engine/dbf/tz_date.h"
#include "engine/dbf/tz_dbf_internal.h"
#include "engine/dbf/tz_record_layout.h"
#include "engine/dbf/tz_text.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <type_traits>

namespace tz {

namespace {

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

// The text of a number as the engine writes it fills the end of its field, blanks in front:
// such a text is read a word of eight characters at a time, without a branch on each character
// (where the blanks end and the digits start varies from one record to the next, and a branch
// guessed wrong costs more than reading the character). The words hold the characters in memory
// order, the first in the lowest byte.
constexpr uint64_t kBlankWord = 0x2020202020202020ull;
constexpr uint64_t kZeroDigits = 0x3030303030303030ull;
constexpr uint64_t kTensUpToEight[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

uint64_t loadWord(const uint8_t* p)
{
    uint64_t word = 0;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// The lowest `count` bytes of a word (0 to 8).
uint64_t lowBytes(size_t count)
{
    return count >= 8 ? ~uint64_t{0} : (uint64_t{1} << 8 * count) - 1;
}

// The word with its lowest `count` bytes (the first characters) made those of `fill`.
uint64_t withFirstBytes(uint64_t word, size_t count, uint64_t fill)
{
    return (word & ~lowBytes(count)) | (fill & lowBytes(count));
}

bool eightDigitsOnly(uint64_t word)
{
    return ((word & 0xF0F0F0F0F0F0F0F0ull) | (((word + 0x0606060606060606ull) & 0xF0F0F0F0F0F0F0F0ull) >> 4))
           == 0x3333333333333333ull;
}

// The value of eight digit characters, the first the most significant.
uint64_t eightDigitsValue(uint64_t word)
{
    word -= kZeroDigits;
    word = word * 10 + (word >> 8);
    return ((word & 0x000000FF000000FFull) * (100 + (1000000ull << 32))
            + ((word >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))
           >> 32;
}

// The first byte of the field that is not a blank (its end when all are).
const uint8_t* afterBlanks(const uint8_t* p, const uint8_t* end)
{
    for (; end - p >= 8; p += 8)
        if (const uint64_t other = loadWord(p) ^ kBlankWord)
            return p + std::countr_zero(other) / 8;
    while (p != end && *p == ' ')
        ++p;
    return p;
}

// plainNumber of a text as the engine writes it in a field of `decimals` (1 to 7) and at least
// nine bytes more: blanks, an optional minus, one to eight digits, the point and `decimals`
// digits to the end of the field, at most 15 digits in all. False, nothing said, for any other
// text, which plainNumber reads; of a text both read they say the same.
bool plainAtDecimals(const uint8_t* p, size_t n, uint8_t decimals, PlainNumber& number)
{
    if (decimals == 0 || decimals > 7 || n < size_t{decimals} + 9)
        return false;
    const uint8_t* const end = p + n;
    const uint8_t* const point = end - decimals - 1;
    const uint8_t* start = afterBlanks(p, end);
    const bool negative = start != end && *start == '-';
    start += negative ? 1 : 0;
    const auto whole = static_cast<size_t>(point - start);
    if (point <= start || whole > 8 || *point != '.' || whole + decimals > 15)
        return false;
    // The words that end with the whole digits and with the decimals, the characters in front of
    // them (blanks, the minus, the point, the whole digits) made zeros.
    const uint64_t wholeWord = withFirstBytes(loadWord(point - 8), 8 - whole, kZeroDigits);
    const uint64_t decimalWord = withFirstBytes(loadWord(end - 8), 8 - decimals, kZeroDigits);
    if (!eightDigitsOnly(wholeWord) || !eightDigitsOnly(decimalWord))
        return false;
    number.plain = true;
    number.negative = negative;
    number.digits = static_cast<int64_t>(eightDigitsValue(wholeWord) * kTensUpToEight[decimals] + eightDigitsValue(decimalWord));
    number.scale = decimals;
    return true;
}

// plainNumber of a whole number's text as the engine writes it in a field of at most eight bytes:
// blanks, an optional minus and one to eight digits to the end of the field. `word` holds the
// eight bytes that end with the field's last, `before` of them in front of the field. False,
// nothing said, for any other text, which plainNumber reads; of a text both read they say the
// same. Read without a branch on each character, as plainAtDecimals reads a number with decimals.
bool plainWholeInWord(uint64_t word, size_t before, PlainNumber& number)
{
    word = withFirstBytes(word, before, kBlankWord);
    const uint64_t other = word ^ kBlankWord;
    if (other == 0)
        return false;
    size_t start = static_cast<size_t>(std::countr_zero(other)) / 8;
    const bool negative = static_cast<uint8_t>(word >> 8 * start) == '-';
    start += negative ? 1 : 0;
    if (start >= 8)
        return false;
    const uint64_t digits = withFirstBytes(word, start, kZeroDigits);
    if (!eightDigitsOnly(digits))
        return false;
    number.plain = true;
    number.negative = negative;
    number.digits = static_cast<int64_t>(eightDigitsValue(digits));
    number.scale = 0;
    return true;
}

// plainNumber of the whole-number field of `n` bytes at `p`, inside a record of `recordLength`
// bytes at `record`: a field of at most eight bytes in a record of at least eight is read a word
// at a time when it holds a number as the engine writes it.
PlainNumber plainWholeNumber(const uint8_t* p, size_t n, const uint8_t* record, size_t recordLength)
{
    PlainNumber number;
    if (n <= 8 && recordLength >= 8) {
        const size_t end = static_cast<size_t>(p - record) + n;
        // The eight bytes ending with the field's last; where the record holds fewer before it,
        // its first eight, moved so that the field's last byte is the word's last.
        const uint64_t word = end >= 8 ? loadWord(record + end - 8) : loadWord(record) << 8 * (8 - end);
        if (plainWholeInWord(word, 8 - n, number))
            return number;
    }
    return plainNumber(p, n);
}

// The value of a stored number field, as reading its text without blanks gives it. A plain text
// is converted exactly: both its digits and the power of ten are exact doubles, and their
// quotient is the correctly rounded value of the decimal text, which the text reader gives too.
// A text that is not plain, or plain with other than `decimals` digits after its point, clears
// `atDecimals`.
double storedReal(const uint8_t* p, size_t n, uint8_t decimals, bool& atDecimals)
{
    PlainNumber number;
    if (!plainAtDecimals(p, n, decimals, number))
        number = plainNumber(p, n);
    if (!number.plain) {
        atDecimals = false;
        return overflowMark(p, n) ? 0 : readReal(withoutBlanks(p, n));
    }
    atDecimals = atDecimals && number.scale == decimals;
    return plainValue(number.digits, number.scale, number.negative);
}

int64_t storedInteger(const uint8_t* p, size_t n, const uint8_t* record, size_t recordLength)
{
    const PlainNumber number = plainWholeNumber(p, n, record, recordLength);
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

// Field f of the raw record (of `recordLength` bytes, 0 when not known) in its record-buffer form
// at `out`, given the value it is known to read back as when there is one; answers the size it
// takes in the record buffer. A number with decimals that is not a plain text of exactly its
// field's decimals clears `atDecimals`.
size_t readField(const DbfField& f, const uint8_t* raw, size_t recordLength, const uint64_t* known, uint8_t* out,
                 bool& atDecimals)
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
            int64_t value = storedInteger(in, f.length, raw, recordLength);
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
    readField(f, raw, 0, written.known ? &written.bits : nullptr, out, atDecimals);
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

bool recordBufferOf(const DbfTable& table, const uint8_t* raw, bool asWritten, uint8_t* buffer)
{
    buffer[0] = raw[0] == '*' ? 1 : 0;
    uint8_t* out = buffer + 1;
    bool atDecimals = true;
    const size_t fieldCount = table.fields.size();
    for (size_t index = 0; index < fieldCount; ++index)
        out += readField(table.fields[index], raw, table.recordLength, asWritten ? writtenNumber(table, index) : nullptr, out, atDecimals);
    return atDecimals;
}

void forgetWrittenNumbers(DbfTable& table)
{
    table.writtenRaw.clear();
    table.writtenNumbers.clear();
}

void BlankField(const DbfTable& table, uint8_t* raw, uint8_t n)
{
    if (n < 1 || n > table.fields.size())
        return;
    const DbfField& f = table.fields[n - 1];
    putBlanks(raw + f.offset, f.length);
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
