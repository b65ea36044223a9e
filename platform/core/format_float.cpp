/*
 * Turns doubles and integers into text and back without using the C locale. For output, a value is
 * expanded into its exact decimal digits, rounded once as a digit string, and only then laid out,
 * either by a parsed picture or by the general rules of FloatToStrGeneral. A picture is split into
 * sections, the chosen section becomes a list of tokens, and a fixed or a scientific renderer
 * walks that list. Reading goes through std::from_chars and raises EConvertError unless the whole
 * trimmed text is a number. The display settings are the one piece of shared state; the rest works
 * on its arguments alone.
 */
#include "platform/core/format_float.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace platform {

namespace {

// The one display settings object, built on first use, so that initializers in other source files
// may call it in any order.
TFormatSettings& MutableDisplaySettings()
{
    static TFormatSettings settings;
    return settings;
}

// The exact decimal expansion of the value (a double has at most 767 significant digits) and
// the position of the decimal point in it: value = 0.<digits> * 10^pointPos. Rounding the
// exact digits once avoids the double rounding of a shorter text (79486426.670868725 is
// really ...7249999...).
struct DecimalDigits {
    std::string digits;
    // May be negative or lie beyond the digits: 0.001953125 is "1953125" with -2, and 1500 is "15"
    // with 4.
    int pointPos = 0;
};

// More than a double's expansion ever has, with room to spare.
constexpr int kMostSignificantDigits = 771;

// The raw result of Scientific. Unlike DecimalDigits it keeps trailing zeros, because
// LeadingExactDigits must see them to tell whether a carry took place.
struct ScientificText {
    std::string digits; // every digit written, the point left out
    int pointPos = 0;
};

// Prints with std::to_chars, which rounds to the nearest, and takes the text apart. 1234.5 with 6
// digits prints as "1.23450e+03" and gives "123450" with pointPos 4.
ScientificText Scientific(double absValue, int significantDigits)
{
    // At most 771 digits are asked for; with the point and an exponent such as "e-308" they fit,
    // so the error code of to_chars is not looked at.
    char buf[800];
    auto res = std::to_chars(buf, buf + sizeof buf, absValue, std::chars_format::scientific,
                             significantDigits - 1);
    std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
    std::size_t e = text.find('e');
    ScientificText t;
    for (char c : text.substr(0, e))
        if (c != '.')
            t.digits += c;
    int exponent = 0;
    std::string_view expText = text.substr(e + 1);
    // std::from_chars accepts a leading "-" but not a "+", which to_chars writes before positive
    // exponents.
    if (!expText.empty() && expText.front() == '+')
        expText.remove_prefix(1);
    std::from_chars(expText.data(), expText.data() + expText.size(), exponent);
    // Scientific notation puts the point after the first digit, while pointPos counts from before
    // it; hence the added one.
    t.pointPos = exponent + 1;
    return t;
}

void DropTrailingZeros(std::string& digits)
{
    // For a text of zeros alone, npos + 1 wraps to 0 and the whole string goes; callers handle the
    // value zero beforehand.
    digits.erase(digits.find_last_not_of('0') + 1);
}

DecimalDigits ExactDigits(double absValue)
{
    // Zero needs its own answer, since dropping its trailing zeros would leave no digit at all.
    if (absValue == 0)
        return {"0", 1};
    ScientificText t = Scientific(absValue, kMostSignificantDigits);
    DropTrailingZeros(t.digits);
    return {std::move(t.digits), t.pointPos};
}

// How many digits the exact expansion has after the decimal point: the value's lowest bit is
// 2^-n, and 2^-n written in decimal ends n places after the point (in a 5).
int FractionDigits(double absValue)
{
    // For 0.375, frexp gives 0.75 and exponent -1; the 53-bit mantissa is 3 * 2^51 with 51
    // trailing zero bits, so the result is 53 + 1 - 51 = 3. Whole numbers come out as zero or less
    // and are clamped to 0.
    int exponent = 0;
    const double fraction = std::frexp(absValue, &exponent);
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    return std::max(0, 53 - exponent - std::countr_zero(mantissa));
}

// The exact expansion as far as its first `count` digits go, which is all a rounding to
// count - 1 digits reads: a text of a few digits more, rounded to the nearest, comes far cheaper
// than the whole expansion. Its first `count` digits are the exact ones when the text holds the
// whole expansion, or when a digit after them is not zero: rounding up turns the nines it
// carries through into zeros, so a carry reaching into them would have left zeros behind.
DecimalDigits LeadingExactDigits(double absValue, int count)
{
    constexpr int kDigitsBeyond = 4;
    const int kept = std::max(count, 1);
    // Near the full length a short text saves nothing, and zero must not reach FractionDigits,
    // whose bit count needs a nonzero mantissa.
    if (absValue == 0 || kept + kDigitsBeyond >= kMostSignificantDigits)
        return ExactDigits(absValue);
    ScientificText t = Scientific(absValue, kept + kDigitsBeyond);
    // Integer digits plus fraction digits give the length of the whole expansion. If that fits the
    // text, nothing was rounded and all its digits are exact.
    if (t.pointPos + FractionDigits(absValue) > kept + kDigitsBeyond) {
        const std::string_view beyond = std::string_view(t.digits).substr(static_cast<std::size_t>(kept));
        // 0.3 shows why: its seven-digit text is "3000000", yet the exact value begins
        // 0.29999999999999998. Zeros alone cannot tell a carry from true zeros, so the full
        // expansion is read.
        if (beyond.find_first_not_of('0') == std::string_view::npos)
            return ExactDigits(absValue);
        // The digits beyond were only good for the carry test; the last of them may be rounded and
        // must not reach the caller.
        t.digits.resize(static_cast<std::size_t>(kept));
    }
    DropTrailingZeros(t.digits);
    return {std::move(t.digits), t.pointPos};
}

// Keeps the first `keep` digits, rounding half away from zero as the class library's number
// formatting did (0.125 with two decimals gives 0.13).
void RoundDigits(DecimalDigits& d, int keep)
{
    // The value is below a tenth of the last place kept, so it rounds to zero: 0.002 to one
    // decimal has pointPos -2 and keep -1.
    if (keep < 0) {
        d.digits = "0";
        d.pointPos = 1;
        return;
    }
    if (keep >= static_cast<int>(d.digits.size()))
        return;
    // One digit decides, which holds because the digits are exact: a 5 here means half or more. A
    // keep of 0 works too: 0.06 to one decimal looks at the 6 and becomes "1" with pointPos 0,
    // which is 0.1.
    bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        int i = keep - 1;
        for (; i >= 0; --i) {
            char& c = d.digits[static_cast<std::size_t>(i)];
            if (c == '9') {
                c = '0';
            } else {
                ++c;
                break;
            }
        }
        // The carry ran through every digit: 99.5 to no decimals goes from "99" to "00" and then
        // "100", with pointPos raised from 2 to 3. The string is now one digit longer than `keep`.
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.pointPos;
        }
    }
    // No digit was kept and none carried in; the value is written as zero in the same form
    // ExactDigits uses.
    if (d.digits.empty()) {
        d.digits = "0";
        d.pointPos = 1;
    }
}

// The digits rounded to `decimals` places. How many digits that keeps depends on where the
// point falls, which the first digits tell: most values have few integer digits.
DecimalDigits RoundToDecimals(double absValue, int decimals)
{
    constexpr int kIntegerDigitsFirstRead = 17;
    // Enough for 17 integer digits, the decimals and the one digit that decides the rounding.
    const int firstRead = decimals + kIntegerDigitsFirstRead + 1;
    DecimalDigits d = LeadingExactDigits(absValue, firstRead);
    // A larger value needs a second, longer read: 1E20 has pointPos 21, so two decimals take 24
    // digits where the first read covered 20.
    if (d.pointPos + decimals + 1 > firstRead)
        d = LeadingExactDigits(absValue, d.pointPos + decimals + 1);
    RoundDigits(d, d.pointPos + decimals);
    return d;
}

// Integer digits (no leading zeros; empty for zero) and exactly `decimals` fraction digits.
void SplitFixed(double absValue, int decimals, std::string& intPart, std::string& fracPart)
{
    DecimalDigits d = RoundToDecimals(absValue, decimals);
    std::string all = d.digits;
    int pointPos = d.pointPos;
    if (pointPos < 0) {
        all.insert(0, static_cast<std::size_t>(-pointPos), '0');
        pointPos = 0;
    }
    if (static_cast<int>(all.size()) < pointPos + decimals)
        all.append(static_cast<std::size_t>(pointPos + decimals) - all.size(), '0');
    intPart = all.substr(0, static_cast<std::size_t>(pointPos));
    fracPart = all.substr(static_cast<std::size_t>(pointPos), static_cast<std::size_t>(decimals));
    // The integer part of zero is dropped entirely, so that a "#" shows nothing for it;
    // RenderFixed puts back the zeros a "0" asks for.
    std::size_t firstNonZero = intPart.find_first_not_of('0');
    intPart = firstNonZero == std::string::npos ? std::string() : intPart.substr(firstNonZero);
}

// The thousands comma has no token, as it only sets a flag on the section.
enum class TokenKind { Digit, Point, Exponent, Literal };

// ParseSection fills it with positional braces, so the order of the fields matters.
struct Token {
    TokenKind kind;
    char placeholder = 0;   // '0' or '#'
    std::string text;       // literal text
    bool alwaysSign = false; // "E+": the exponent's sign is always written
    // Least width of the exponent, padded with zeros; a longer exponent is written in full.
    int expDigits = 0;
};

// One section of a picture, ready to render. Both required counts are at most the placeholder
// counts beside them; the digits between the two are shown only when significant.
struct Section {
    std::vector<Token> tokens;
    int intPlaceholders = 0;
    int requiredIntDigits = 0; // placeholders from the first integer "0" to the point
    int decPlaceholders = 0;
    int requiredDecDigits = 0; // decimals up to the last "0" after the point
    bool thousands = false;
    bool scientific = false;
    bool hasPlaceholders = false;
};

// Cuts the picture at each ";" outside quotes. The quotes stay in the text, since ParseSection
// needs them again, and an unclosed quote runs to the end in both functions. Empty sections are
// kept, so that FormatFloat can tell a missing or empty one and use the first instead.
std::vector<std::string> SplitSections(std::string_view picture)
{
    // Starting with one section lets the caller read the first without a check.
    std::vector<std::string> sections(1);
    char quote = 0;
    for (char c : picture) {
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == ';') {
            sections.emplace_back();
            continue;
        }
        sections.back() += c;
    }
    return sections;
}

// Reads one section from left to right. "#,##0.0#" gives 4 integer placeholders with 1 required, 2
// decimal ones with 1 required, and thousands set.
Section ParseSection(std::string_view text)
{
    Section s;
    bool afterPoint = false;
    int firstIntZero = -1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '0' || c == '#') {
            s.hasPlaceholders = true;
            s.tokens.push_back({TokenKind::Digit, c, {}, false, 0});
            if (afterPoint) {
                ++s.decPlaceholders;
                if (c == '0')
                    s.requiredDecDigits = s.decPlaceholders;
            } else {
                // Only the first integer "0" counts: every place to its right is required as well,
                // so "0##" writes 5 as "005".
                if (c == '0' && firstIntZero < 0)
                    firstIntZero = s.intPlaceholders;
                ++s.intPlaceholders;
            }
        } else if (c == '.') {
            // Later points are dropped; they become neither a second separator nor a literal.
            if (!afterPoint) {
                afterPoint = true;
                s.tokens.push_back({TokenKind::Point, 0, {}, false, 0});
            }
        } else if (c == ',') {
            if (!afterPoint)
                s.thousands = true;
        } else if ((c == 'E' || c == 'e') && i + 1 < text.size()
                   && (text[i + 1] == '+' || text[i + 1] == '-') && !s.scientific) {
            Token t{TokenKind::Exponent, 0, std::string(1, c), text[i + 1] == '+', 0};
            i += 2;
            // At most four zeros belong to the exponent; a further one is read as a digit
            // placeholder.
            while (i < text.size() && text[i] == '0' && t.expDigits < 4) {
                ++t.expDigits;
                ++i;
            }
            // Steps back to the last character used, because the loop's own increment follows.
            --i;
            s.scientific = true;
            s.tokens.push_back(t);
        } else if (c == '"' || c == '\'') {
            std::size_t end = text.find(c, i + 1);
            // An unclosed quote takes the rest of the section as literal text.
            if (end == std::string_view::npos)
                end = text.size();
            s.tokens.push_back({TokenKind::Literal, 0, std::string(text.substr(i + 1, end - i - 1)), false, 0});
            i = end;
        } else {
            s.tokens.push_back({TokenKind::Literal, 0, std::string(1, c), false, 0});
        }
    }
    if (firstIntZero >= 0)
        s.requiredIntDigits = s.intPlaceholders - firstIntZero;
    return s;
}

// Removes the zeros that only "#" places hold. 2.50 under "0.0#" keeps "5", and 2.00 under "0.##"
// keeps nothing, in which case the renderers leave out the separator too.
void TrimFraction(std::string& frac, int required)
{
    while (static_cast<int>(frac.size()) > required && frac.back() == '0')
        frac.pop_back();
}

std::string RenderFixed(const Section& s, double absValue, const TFormatSettings& settings)
{
    std::string intPart;
    std::string fracPart;
    SplitFixed(absValue, s.decPlaceholders, intPart, fracPart);
    TrimFraction(fracPart, s.requiredDecDigits);
    if (static_cast<int>(intPart.size()) < s.requiredIntDigits)
        intPart.insert(0, static_cast<std::size_t>(s.requiredIntDigits) - intPart.size(), '0');

    const int n = static_cast<int>(intPart.size());
    // With a positive offset the leading placeholders print nothing: 5 under "###" skips two
    // places and fills the third.
    const int offset = s.intPlaceholders - n; // negative: more digits than placeholders
    std::string out;
    auto emitDigits = [&](int from, int to) { // digits [from, to] of the integer part
        for (int d = from; d <= to; ++d) {
            out += intPart[static_cast<std::size_t>(d)];
            // Groups are counted from the right over all digits written, required zeros included:
            // 5 under "0,000" gives "0,005".
            int remaining = n - 1 - d;
            if (s.thousands && remaining > 0 && remaining % 3 == 0)
                out += settings.ThousandSeparator;
        }
    };
    // A section such as ".00" has no integer placeholders, yet the integer digits must not be
    // lost: 12.5 is written "12.50", with the digits put in just before the point.
    bool integerDone = s.intPlaceholders > 0;
    auto emitIntegerWithoutPlaceholders = [&] {
        if (!integerDone) {
            emitDigits(0, n - 1);
            integerDone = true;
        }
    };
    int intIndex = 0;
    int decIndex = 0;
    bool afterPoint = false;
    for (const Token& t : s.tokens) {
        switch (t.kind) {
        case TokenKind::Digit:
            if (!afterPoint) {
                int d = intIndex - offset;
                // The first placeholder takes all surplus digits. 1234567 under "#,##0" has offset
                // -3, so it writes "1,234," and the other three places write "567".
                if (intIndex == 0 && offset < 0)
                    emitDigits(0, d);
                else if (d >= 0)
                    emitDigits(d, d);
                ++intIndex;
            } else {
                emitIntegerWithoutPlaceholders();
                if (decIndex < static_cast<int>(fracPart.size()))
                    out += fracPart[static_cast<std::size_t>(decIndex)];
                ++decIndex;
            }
            break;
        case TokenKind::Point:
            emitIntegerWithoutPlaceholders();
            afterPoint = true;
            if (!fracPart.empty())
                out += settings.DecimalSeparator;
            break;
        case TokenKind::Exponent:
            // Not met here, since ParseSection marks a section with an exponent token as
            // scientific.
            break;
        case TokenKind::Literal:
            out += t.text;
            break;
        }
    }
    // Still has work to do only for a section with neither integer placeholders nor a point; its
    // integer digits follow the literals.
    emitIntegerWithoutPlaceholders();
    return out;
}

// Scales the value so that it has as many integer digits as the picture has integer placeholders,
// at least one. 12345 gives "1.23E+04" under "0.00E+00" and "123.5E+2" under "##0.0E+0".
std::string RenderScientific(const Section& s, double absValue, const TFormatSettings& settings)
{
    const int intDigits = std::max(1, s.intPlaceholders);
    DecimalDigits d = LeadingExactDigits(absValue, intDigits + s.decPlaceholders + 1);
    int exponent = 0;
    // Zero keeps exponent 0; computed from pointPos 1, it would be -2 with three integer digits.
    if (absValue != 0) {
        RoundDigits(d, intDigits + s.decPlaceholders);
        // Taken after the rounding, which may move the point: 99.5 under "0.0E+0" becomes "100"
        // with pointPos 3, so the exponent is 2 and the text "1.0E+2".
        exponent = d.pointPos - intDigits;
    }
    std::string digits = d.digits;
    // Trailing zeros were dropped from the digits; the cuts below need the full count.
    if (static_cast<int>(digits.size()) < intDigits + s.decPlaceholders)
        digits.append(static_cast<std::size_t>(intDigits + s.decPlaceholders) - digits.size(), '0');
    std::string intPart = digits.substr(0, static_cast<std::size_t>(intDigits));
    std::string fracPart = digits.substr(static_cast<std::size_t>(intDigits),
                                         static_cast<std::size_t>(s.decPlaceholders));
    TrimFraction(fracPart, s.requiredDecDigits);

    std::string out;
    int intIndex = 0;
    int decIndex = 0;
    bool afterPoint = false;
    for (const Token& t : s.tokens) {
        switch (t.kind) {
        case TokenKind::Digit:
            if (!afterPoint) {
                if (intIndex == 0 && s.intPlaceholders == 0)
                    out += intPart;
                else if (intIndex < intDigits)
                    out += intPart[static_cast<std::size_t>(intIndex)];
                ++intIndex;
            } else {
                if (decIndex < static_cast<int>(fracPart.size()))
                    out += fracPart[static_cast<std::size_t>(decIndex)];
                ++decIndex;
            }
            break;
        case TokenKind::Point:
            // Without integer placeholders, as in ".00E+0", the leading digit is still written
            // before the point.
            if (s.intPlaceholders == 0)
                out += intPart;
            afterPoint = true;
            if (!fracPart.empty())
                out += settings.DecimalSeparator;
            break;
        case TokenKind::Exponent: {
            out += t.text;
            if (exponent < 0)
                out += '-';
            else if (t.alwaysSign)
                out += '+';
            std::string e = std::to_string(std::abs(exponent));
            if (static_cast<int>(e.size()) < t.expDigits)
                e.insert(0, static_cast<std::size_t>(t.expDigits) - e.size(), '0');
            out += e;
            break;
        }
        case TokenKind::Literal:
            out += t.text;
            break;
        }
    }
    return out;
}

// Takes a magnitude and writes no sign; FormatFloat settles the sign.
std::string RenderSection(const Section& s, double absValue, const TFormatSettings& settings)
{
    return s.scientific ? RenderScientific(s, absValue, settings) : RenderFixed(s, absValue, settings);
}

// Looks at the rendered text rather than the value, so that 0.004 under "0.00" counts as zero.
bool HasNonZeroDigit(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= '1' && c <= '9'; });
}

// Cuts the space and all control characters. The cast to unsigned keeps bytes from 128 up, which
// may be negative as plain char, from being cut. The result points into the caller's text.
std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.remove_suffix(1);
    return text;
}

} // namespace

// The reference is to the live object, so a later SetDisplayFormatSettings shows through it.
const TFormatSettings& DisplayFormatSettings()
{
    return MutableDisplaySettings();
}

void SetDisplayFormatSettings(const TFormatSettings& settings)
{
    MutableDisplaySettings() = settings;
}

std::string FormatFloat(std::string_view picture, double value, const TFormatSettings& settings)
{
    // Infinity and NaN have no digits to put into a picture; FloatToStr gives their names.
    if (picture.empty() || !std::isfinite(value))
        return FloatToStr(value, settings);
    std::vector<std::string> texts = SplitSections(picture);
    const Section first = ParseSection(texts[0]);
    const bool negative = value < 0;
    const double absValue = std::fabs(value);

    // The zero section applies to whatever the first section would show as zero, and it is tested
    // before the sign: -0.004 under "0.00;(0.00);-" gives "-".
    if (texts.size() >= 3 && !texts[2].empty()) {
        if (!HasNonZeroDigit(RenderSection(first, absValue, settings)))
            return RenderSection(ParseSection(texts[2]), 0.0, settings);
    }
    // The negative section gets the magnitude and brings its own sign: -5 under "0.00;(0.00)"
    // gives "(5.00)". When it is empty, the first section serves with a "-" in front.
    if (negative && texts.size() >= 2 && !texts[1].empty())
        return RenderSection(ParseSection(texts[1]), absValue, settings);
    std::string text = RenderSection(first, absValue, settings);
    // A value that rounds to zero is written without a sign ("0.00", not "-0.00").
    if (negative && HasNonZeroDigit(text))
        text.insert(0, 1, '-');
    return text;
}

std::string FloatToStrGeneral(double value, int precision, const TFormatSettings& settings)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    if (value == 0)
        return "0";
    // Any other precision is moved into 1 to 17.
    precision = std::clamp(precision, 1, 17);
    // One digit more than wanted is read, because RoundDigits decides on it.
    DecimalDigits d = LeadingExactDigits(std::fabs(value), precision + 1);
    RoundDigits(d, precision);
    while (d.digits.size() > 1 && d.digits.back() == '0')
        d.digits.pop_back();
    const int exponent = d.pointPos - 1;
    std::string out = value < 0 ? "-" : "";
    // With precision 15, 1E15 is written scientifically and 123456789012345 plainly; 0.00001 has
    // exponent -5 and stays plain, while 0.000001 becomes "1E-6".
    if (exponent >= precision || exponent < -5) {
        out += d.digits[0];
        if (d.digits.size() > 1) {
            out += settings.DecimalSeparator;
            out += d.digits.substr(1);
        }
        out += 'E';
        out += std::to_string(exponent);
        return out;
    }
    const int digitCount = static_cast<int>(d.digits.size());
    // Three layouts follow: the point before all digits ("15" with -1 gives "0.015"), after them
    // ("15" with 4 gives "1500"), or among them.
    if (d.pointPos <= 0) {
        out += '0';
        out += settings.DecimalSeparator;
        out.append(static_cast<std::size_t>(-d.pointPos), '0');
        out += d.digits;
    } else if (d.pointPos >= digitCount) {
        out += d.digits;
        out.append(static_cast<std::size_t>(d.pointPos - digitCount), '0');
    } else {
        out += d.digits.substr(0, static_cast<std::size_t>(d.pointPos));
        out += settings.DecimalSeparator;
        out += d.digits.substr(static_cast<std::size_t>(d.pointPos));
    }
    return out;
}

std::string FloatToStr(double value, const TFormatSettings& settings)
{
    // Fifteen digits hide the noise of binary fractions: 0.1 + 0.2 is written "0.3".
    return FloatToStrGeneral(value, 15, settings);
}

// Thousand separators are not accepted. The names FloatToStr writes for infinity and NaN can be
// read back, since from_chars knows them in any letter case.
double StrToFloat(std::string_view text, const TFormatSettings& settings)
{
    const std::string_view trimmed = TrimBlanks(text);
    std::string normal(trimmed);
    bool valid = !normal.empty();
    if (settings.DecimalSeparator != '.') {
        // When another character is the decimal separator, a "." is refused; otherwise "1.234"
        // would pass as a decimal number after the replacement below.
        valid = valid && normal.find('.') == std::string::npos;
        std::replace(normal.begin(), normal.end(), settings.DecimalSeparator, '.');
    }
    std::string_view digits = normal;
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    double value = 0;
    if (valid && !digits.empty()) {
        auto res = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                                   std::chars_format::general);
        // The number must use up the whole text, so "12abc" fails, as does a value out of range
        // such as "1E999".
        valid = res.ec == std::errc() && res.ptr == digits.data() + digits.size();
    } else {
        valid = false;
    }
    if (!valid)
        throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
    return value;
}

// Decimal digits with an optional sign; a value outside 64 bits, an empty text or anything left
// over raises EConvertError, which quotes the text untrimmed.
std::int64_t StrToInt64(std::string_view text)
{
    std::string_view digits = TrimBlanks(text);
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    std::int64_t value = 0;
    auto res = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || res.ec != std::errc() || res.ptr != digits.data() + digits.size())
        throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
    return value;
}

} // namespace platform
