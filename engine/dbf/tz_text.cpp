/*
 * Converts numbers to text and back, and supplies the string tools that command parsing needs.
 * Case mapping goes byte by byte through the platform's ANSI functions, so a position found in a
 * capitalised copy also fits the original, which RemoveKeyword relies on. TextToLong first
 * rewrites its input with NormaliseNumberText, while TextToSmallInt has a shorter clean-up of its
 * own; both then use leadingInteger and clamp the result. The shared TzDecimalChar decides which
 * character is the decimal point and which is dropped as a thousands mark; it is only read here.
 */
#include "engine/dbf/tz_text.h"

#include "engine/dbf/tz_common.h"
#include "engine/dbf/tz_date.h"
#include "platform/core/code_page.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace tz {

namespace {

// Caps the padding only: FormatReal never cuts a number that is longer than this.
constexpr int kFormatRealWidthLimit = 30;

void eraseAll(std::string& text, char c)
{
    text.erase(std::remove(text.begin(), text.end(), c), text.end());
}

void eraseFirst(std::string& text, char c)
{
    size_t at = text.find(c);
    if (at != std::string::npos)
        text.erase(at, 1);
}

void cutAtBlank(std::string& text)
{
    size_t blank = text.find(' ');
    if (blank != std::string::npos)
        text.erase(blank);
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads an optional "-" and digits; saturates at the limits of 64 bits.
long long leadingInteger(std::string_view text)
{
    bool negative = !text.empty() && text[0] == '-';
    size_t i = negative ? 1 : 0;
    long long value = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        int digit = text[i] - '0';
        // Tested before multiplying, because signed overflow is undefined. The result is the limit
        // matching the sign, and the callers clamp it further to their own range.
        if (value > (std::numeric_limits<long long>::max() - digit) / 10)
            return negative ? std::numeric_limits<long long>::min() : std::numeric_limits<long long>::max();
        value = value * 10 + digit;
    }
    // Text without leading digits, such as "" or "-", gives 0.
    return negative ? -value : value;
}

} // namespace

std::string UpperText(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = CharUpper(c);
    return out;
}

char CharUpper(char c)
{
    // The cast to uint8_t keeps characters above 127 from turning negative where char is signed.
    return static_cast<char>(platform::ansiUpper(static_cast<uint8_t>(c)));
}

char CharLower(char c)
{
    return static_cast<char>(platform::ansiLower(static_cast<uint8_t>(c)));
}

bool StartsWithLetter(std::string_view text)
{
    return !text.empty() && platform::isAnsiAlpha(static_cast<uint8_t>(text[0]));
}

std::string TrimLeftText(std::string_view text)
{
    return TrimLeft(text);
}

std::string TrimRightText(std::string_view text)
{
    return TrimRight(text);
}

std::string ReplicateChar(char c, int count)
{
    // A negative count must be caught before the cast, which would turn it into a huge size.
    return count > 0 ? std::string(static_cast<size_t>(count), c) : std::string();
}

int CountOccurrences(std::string_view sub, std::string_view text)
{
    if (sub.empty() || text.empty())
        return 0;
    int count = 0;
    // The search resumes behind the whole match, so overlapping matches count once: "aa" occurs
    // once in "aaa". Occurrence counts differently.
    for (size_t at = text.find(sub); at != std::string_view::npos; at = text.find(sub, at + sub.size()))
        ++count;
    return count;
}

int Occurrence(int n, std::string_view sub, std::string_view text)
{
    if (sub.empty() || text.empty() || n < 1)
        return 0;
    // Each occurrence found is blotted out before the next search, so overlapping ones count.
    std::string blotted(text);
    for (int k = 1;; ++k) {
        size_t at = blotted.find(sub);
        if (at == std::string::npos)
            return 0;
        if (k == n)
            return static_cast<int>(at) + 1;
        // Blotting out only the first character leaves the rest available to the next match. For
        // the second "aa" in "aaa", position 0 is blotted, the next match is at 1, and the result
        // is the 1-based position 2.
        blotted[at] = '\0';
    }
}

std::string IfElseText(bool condition, std::string_view a, std::string_view b)
{
    return std::string(condition ? a : b);
}

std::string IntToText(long long value, int width)
{
    // The longest 64-bit value takes 20 characters with its sign, so to_chars always has room.
    char digits[24];
    const size_t size = static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
    // Right-aligns the number: 42 with width 5 gets three blanks in front. A number wider than the
    // width is kept whole.
    std::string text(width > static_cast<int>(size) ? static_cast<size_t>(width) - size : 0, ' ');
    text.append(digits, size);
    return text;
}

std::string FormatReal(int width, int decimals, double value)
{
    width = std::clamp(width, 0, kFormatRealWidthLimit);
    decimals = std::max(decimals, 0);
    std::string text;
    if (std::isfinite(value)) {
        char buffer[400];
        // to_chars ignores the locale and writes '.', which is replaced further down. A double can
        // have 309 digits before the point, so the buffer fits ordinary requests; if many decimals
        // overflow it, the text becomes a single "*".
        auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
        text = result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string(1, '*');
    } else {
        text = std::isnan(value) ? "NAN" : (value > 0 ? "INF" : "-INF");
    }
    if (static_cast<int>(text.size()) < width)
        text.insert(0, static_cast<size_t>(width) - text.size(), ' ');
    if (decimals > 0 && TzDecimalChar != '.') {
        size_t point = text.find('.');
        if (point != std::string::npos)
            text[point] = TzDecimalChar;
    }
    return text;
}

int16_t TextToSmallInt(std::string_view input)
{
    std::string text = TrimLeft(input);
    if (!text.empty() && text[0] == '+')
        text = TrimLeft(std::string_view(text).substr(1));
    // Drops whichever of '.' and ',' is not the decimal character. With '.' as decimal character,
    // "1,234.9" becomes "1234.9"; the digit run then ends at the point and the result is 1234, cut
    // and not rounded.
    eraseAll(text, TzDecimalChar == '.' ? ',' : '.');
    eraseFirst(text, '$');
    cutAtBlank(text);
    size_t run = 0;
    while (run < text.size() && (isDigit(text[run]) || text[run] == '-'))
        ++run;
    long long value = leadingInteger(std::string_view(text).substr(0, run));
    // Out-of-range numbers stick to the nearest limit instead of wrapping: "40000" gives 32767.
    return static_cast<int16_t>(std::clamp<long long>(value, -32768, 32767));
}

// Rewrites a number as typed into plain form: optional '-', digits, and '.' as the decimal point
// whatever TzDecimalChar is. With ',' as decimal character, "$ 1.234,50" becomes "1234.50". Text
// holding no number ends up empty.
void NormaliseNumberText(std::string& text)
{
    if (text.empty())
        return;
    // Currency signs go first, so that blanks behind them become leading blanks and are removed by
    // the next step.
    eraseAll(text, '$');
    size_t start = text.find_first_not_of(" +");
    text.erase(0, start == std::string::npos ? text.size() : start);
    if (!text.empty() && text[0] == '-') {
        // The minus is taken off together with blanks and further signs, then put back directly
        // before the digits, so "- 5" becomes "-5". A lone "-" leaves the text empty.
        start = text.find_first_not_of(" +-");
        text.erase(0, start == std::string::npos ? text.size() : start);
        if (text.empty())
            return;
        // The zero has to go in before the minus returns, since the later test for a leading '.'
        // looks only at the first character: "-.5" becomes "-0.5" here.
        if (text[0] == TzDecimalChar)
            text.insert(0, "0");
        text.insert(0, "-");
    }
    if (TzDecimalChar == '.') {
        eraseAll(text, ',');
    } else {
        // Thousands points must be gone before the decimal character is turned into '.', or the
        // two could no longer be told apart.
        eraseAll(text, '.');
        size_t point = text.find(TzDecimalChar);
        if (point != std::string::npos)
            text[point] = '.';
    }
    if (!text.empty() && text[0] == '.')
        text.insert(0, "0");
    cutAtBlank(text);
    size_t run = 0;
    while (run < text.size() && (isDigit(text[run]) || text[run] == '.' || (text[run] == '-' && run == 0)))
        ++run;
    text.erase(run);
    // A point with no digits behind it is dropped, so "12." becomes "12".
    if (!text.empty() && text.back() == '.')
        text.pop_back();
}

int32_t TextToLong(std::string_view input)
{
    std::string text(input);
    NormaliseNumberText(text);
    // Reading stops at the '.', so decimals are cut towards zero: "-3.9" gives -3.
    long long value = leadingInteger(text);
    return static_cast<int32_t>(std::clamp<long long>(value, std::numeric_limits<int32_t>::min(),
                                                      std::numeric_limits<int32_t>::max()));
}

bool RemoveKeyword(std::string_view keyword, std::string& text)
{
    std::string upperKeyword = UpperText(keyword);
    bool removed = false;
    if (!upperKeyword.empty()) {
        size_t from = 0;
        for (;;) {
            // The capitalised copy is rebuilt on each pass because the text may have been
            // shortened since the last one.
            size_t at = UpperText(text).find(upperKeyword, from);
            if (at == std::string::npos)
                break;
            size_t after = at + upperKeyword.size();
            char next = after < text.size() ? text[after] : '\0';
            // A match that runs on into a longer word or a path is left alone: " EXCLUSIVE" is
            // removed from "cust exclusive" but not from "cust exclusively".
            bool partOfWord = next != '\0' && (isDigit(next) || next == '\\' || next == '_' ||
                                               platform::isAnsiAlpha(static_cast<uint8_t>(next)));
            if (partOfWord) {
                from = at + 1;
            } else {
                text.erase(at, upperKeyword.size());
                removed = true;
                // The search resumes at the cut, because joining the two sides can bring another
                // occurrence to this position.
                from = at;
            }
        }
    }
    // Outer blanks are trimmed even when no keyword was found, so callers that need a trailing
    // blank must add it again.
    size_t first = text.find_first_not_of(' ');
    size_t last = text.find_last_not_of(' ');
    text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    return removed;
}

} // namespace tz
