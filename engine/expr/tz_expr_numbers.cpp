/*
 * Converts between text and doubles. RoundDecimal joins the two directions: FormatFixed rounds on
 * the decimal digits and ReadNumber reads that text back, so a rounded value agrees with its
 * printed form. WholeNumber stands apart and narrows a double to a bounded integer.
 */
#include "engine/expr/tz_expr_numbers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace tz {

double ReadNumber(std::string_view text)
{
    size_t at = text.find_first_not_of(' ');
    if (at == std::string_view::npos)
        return 0.0;
    bool negative = false;
    // The sign is taken here because from_chars does not accept a leading plus.
    if (text[at] == '+' || text[at] == '-') {
        negative = text[at] == '-';
        ++at;
    }
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const std::string_view rest = text.substr(at);
    // Without this test from_chars would also accept "inf", "nan" or a second minus, as in "--5".
    const bool startsNumber = !rest.empty()
                              && (isDigit(rest[0]) || (rest[0] == '.' && rest.size() > 1 && isDigit(rest[1])));
    if (!startsNumber)
        return 0.0;
    double value = 0.0;
    const auto result = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (result.ec == std::errc::result_out_of_range)
        value = HUGE_VAL;
    return negative ? -value : value;
}

int64_t WholeNumber(double value)
{
    // NaN would pass through clamp unchanged, and casting it to an integer is undefined.
    if (std::isnan(value))
        return 0;
    return static_cast<int64_t>(std::trunc(std::clamp(value, -1e9, 1e9)));
}

std::string FormatFixed(double value, int decimals)
{
    if (!std::isfinite(value))
        return {};
    decimals = std::max(decimals, 0);
    std::array<char, 400> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value),
                                      std::chars_format::fixed);
    const std::string_view shortest(buffer.data(), static_cast<size_t>(result.ptr - buffer.data()));
    const size_t point = shortest.find('.');
    std::string whole(shortest.substr(0, point));
    std::string fraction(point == std::string_view::npos ? std::string_view() : shortest.substr(point + 1));
    // The first dropped digit decides: 2.675 to 2 decimals has the fraction "675", so the '5' at
    // index 2 rounds up.
    const bool roundUp = fraction.size() > static_cast<size_t>(decimals)
                         && fraction[static_cast<size_t>(decimals)] >= '5';
    fraction.resize(static_cast<size_t>(decimals), '0');
    if (roundUp) {
        // The carry runs across the point: 9.96 to 1 decimal gives "99", then "100", split again
        // into "10" and "0".
        std::string digits = whole + fraction;
        size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9')
            digits[--i] = '0';
        if (i == 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[i - 1];
        whole = digits.substr(0, digits.size() - fraction.size());
        fraction = digits.substr(digits.size() - fraction.size());
    }
    // A result of all zeros loses its minus: -0.004 to 2 decimals is "0.00".
    const bool zero = whole.find_first_not_of('0') == std::string::npos
                      && fraction.find_first_not_of('0') == std::string::npos;
    std::string text = (value < 0 && !zero) ? "-" : "";
    text += whole;
    if (decimals > 0)
        text += "." + fraction;
    return text;
}

double RoundDecimal(double value, int64_t decimals)
{
    // Infinity and NaN yield empty text and come back unchanged.
    const std::string text = FormatFixed(value, static_cast<int>(std::clamp<int64_t>(decimals, 0, 340)));
    if (text.empty())
        return value;
    return ReadNumber(text);
}

} // namespace tz
