/*
 * Compares key values and builds short key texts without shared state. Case and letter tests use
 * the plain ASCII ranges, so accented bytes pass through UpperAscii unchanged and SoundexCode
 * skips them after the first position.
 */
#include "engine/dbf/tz_keys.h"

#include <algorithm>

namespace tz {

int CompareBytes(const void* a, const void* b, size_t n)
{
    const auto* x = static_cast<const uint8_t*>(a);
    const auto* y = static_cast<const uint8_t*>(b);
    for (size_t i = 0; i < n; ++i)
        if (x[i] != y[i])
            return static_cast<int>(x[i]) - static_cast<int>(y[i]);
    return 0;
}

int CompareDoubles(double a, double b)
{
    if (a == b)
        return 0;
    return a > b ? 1 : -1;
}

namespace {

// The argument must lie in 'A' to 'Z' because it indexes the table directly; SoundexCode asks
// isCapital first.
char soundexDigit(char capital)
{
    //                         ABCDEFGHIJKLMNOPQRSTUVWXYZ
    static const char codes[] = "01230120022455012623010202";
    return codes[capital - 'A'];
}

bool isCapital(char c)
{
    return c >= 'A' && c <= 'Z';
}

} // namespace

std::string SoundexCode(std::string_view text)
{
    std::string upper = UpperAscii(text.substr(0, 100));
    std::string code = "0000";
    if (upper.empty())
        return code;
    code[0] = upper[0];
    char previous = isCapital(upper[0]) ? soundexDigit(upper[0]) : '0';
    size_t filled = 1;
    for (size_t i = 1; i < upper.size() && filled < 4; ++i) {
        if (!isCapital(upper[i]))
            continue;
        char digit = soundexDigit(upper[i]);
        if (digit != previous && digit != '0')
            code[filled++] = digit;
        // A digit of '0' is remembered too, so a vowel separates equal codes: "Jackson" takes 2
        // for C, drops K and S as repeats, then takes 5 for N, giving "J250".
        previous = digit;
    }
    return code;
}

std::string ZeroPad(uint16_t value, size_t width)
{
    // A number wider than the field is kept whole: 7 at width 3 gives "007", 1234 gives "1234".
    std::string digits = std::to_string(value);
    if (digits.size() < width)
        digits.insert(0, width - digits.size(), '0');
    return digits;
}

void SwapBlocks(uint8_t* buffer, size_t firstLength, size_t secondLength)
{
    if (firstLength == 0 || secondLength == 0)
        return;
    // Three reversals swap the blocks without a second buffer: AB|CDE becomes BA|CDE, then BA|EDC,
    // and reversed as a whole CDEAB.
    std::reverse(buffer, buffer + firstLength);
    std::reverse(buffer + firstLength, buffer + firstLength + secondLength);
    std::reverse(buffer, buffer + firstLength + secondLength);
}

std::string UpperAscii(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

} // namespace tz
