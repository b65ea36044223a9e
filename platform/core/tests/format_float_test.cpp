/*
 * Checks the texts written for numbers and dates and the values read back from texts, first with
 * tables of expected results and then with computed ones. One computed check compares random
 * values with std::to_chars; the other redoes the rounding on strings of decimal digits. There a
 * value goes through ExpansionOf to get its exact digits, RoundedHalfUp cuts them, and
 * FixedOracle, GeneralOracle or ScientificOracle lays them out as text. The display settings are
 * shared by the whole process, so the test that changes them also puts the defaults back.
 */
#include "platform/core/format_float.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "platform/core/tdatetime.h"

namespace platform {
namespace {

TFormatSettings Spanish()
{
    TFormatSettings s;
    s.DecimalSeparator = ',';
    s.ThousandSeparator = '.';
    return s;
}

struct PictureCase {
    const char* picture;
    double value;
    const char* expected;
};

class FormatFloatPictures : public ::testing::TestWithParam<PictureCase> {};

TEST_P(FormatFloatPictures, WritesTheValueAsThePictureSays)
{
    const PictureCase& c = GetParam();
    EXPECT_EQ(FormatFloat(c.picture, c.value), c.expected) << c.picture << " " << c.value;
}

// A few rows show the order of steps. 999999.6 is rounded to 1000000 before the commas go in,
// which is why it gains a group. With two digits before the point, 1234.5 becomes 12.345 times
// 10^2, and the dropped 5 rounds it up to 12.35E+02. An empty second section sends negatives back
// to the first one with a minus sign, and the third section is also chosen for 0.001, which two
// decimals turn into zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatFloatPictures,
    ::testing::Values(
        // The masks of the data module and the views.
        PictureCase{"0.00", 1234.567, "1234.57"},
        PictureCase{"0.00", -1.5, "-1.50"},
        PictureCase{"0.00", 5.0 * 3 / 10, "1.50"},
        PictureCase{"0.", 12.7, "13"},
        PictureCase{"0.", 0.4, "0"},
        PictureCase{"0.", 2100000.0, "2100000"},
        PictureCase{"0.0", 89.95, "90.0"},
        PictureCase{"0.000", -0.0125, "-0.013"},
        PictureCase{"0.0000", 0.00012345, "0.0001"},
        PictureCase{"0.00000", 0.0000117, "0.00001"},
        PictureCase{"0.00000000", 1.23456789012e-5, "0.00001235"},
        // Half away from zero on the exact decimal expansion of the double.
        PictureCase{"0.00", 0.125, "0.13"},
        PictureCase{"0.00", -0.125, "-0.13"},
        PictureCase{"0.00", 1.005, "1.00"}, // 1.00499999999999989...
        PictureCase{"0.", 2.5, "3"},
        PictureCase{"0.00", 9.995, "9.99"}, // 9.99499999999999921...
        PictureCase{"0.00", 9.996, "10.00"},
        PictureCase{"0.00000000", 79486426.670868725, "79486426.67086872"}, // rounded once
        // A value that rounds to zero carries no sign.
        PictureCase{"0.00", -0.001, "0.00"},
        // Thousands.
        PictureCase{"#,##0.00", 1234567.891, "1,234,567.89"},
        PictureCase{"#,##0.00", 12.5, "12.50"},
        PictureCase{"#,##0.00", 0.0, "0.00"},
        PictureCase{"#,##0.00", -1234.5, "-1,234.50"},
        PictureCase{"#,##0", 999999.6, "1,000,000"},
        // Optional and forced digits.
        PictureCase{"#.##", 0.5, ".5"},
        PictureCase{"#.##", 0.0, ""},
        PictureCase{"#.##", 12.0, "12"},
        PictureCase{"00.0", 5.0, "05.0"},
        PictureCase{"000", 7.0, "007"},
        PictureCase{".00", 12.5, "12.50"},
        PictureCase{"0", 1e20, "100000000000000000000"},
        // Literals and quoted text.
        PictureCase{"0.00 m", 5.0, "5.00 m"},
        PictureCase{"\"L=\"0.0", 2.25, "L=2.3"},
        PictureCase{"'x'0", 3.0, "x3"},
        // Sections.
        PictureCase{"0.00;(0.00)", -3.5, "(3.50)"},
        PictureCase{"0.00;(0.00)", 3.5, "3.50"},
        PictureCase{"0.00;-0.00;'cero'", 0.0, "cero"},
        PictureCase{"0.00;;'cero'", 0.001, "cero"},
        PictureCase{"0.00;;'cero'", -2.0, "-2.00"},
        // Scientific.
        PictureCase{"0.00E+00", 1234.5, "1.23E+03"},
        PictureCase{"0.00E-00", 0.00012345, "1.23E-04"},
        PictureCase{"0.00E-00", 1234.5, "1.23E03"},
        PictureCase{"0.0E+0", 1234.5, "1.2E+3"},
        PictureCase{"00.00E+00", 1234.5, "12.35E+02"},
        PictureCase{"0.00E+00", 0.0, "0.00E+00"},
        // No picture: the general text.
        PictureCase{"", 0.1, "0.1"}));

TEST(FormatFloat, DisplaySettingsChangeOnlyTheSeparators)
{
    EXPECT_EQ(FormatFloat("0.00", 1234.5, Spanish()), "1234,50");
    EXPECT_EQ(FormatFloat("#,##0.00", 1234.5, Spanish()), "1.234,50");
    EXPECT_EQ(FormatFloat("0.", 1234.5, Spanish()), "1235");
}

TEST(FormatFloat, DisplaySettingsAreProcessWideAndStartFixed)
{
    EXPECT_EQ(DisplayFormatSettings().DecimalSeparator, '.');
    SetDisplayFormatSettings(Spanish());
    EXPECT_EQ(DisplayFormatSettings().DecimalSeparator, ',');
    // The explicit-settings default is never the display one.
    EXPECT_EQ(FormatFloat("0.0", 1.5), "1.5");
    // Puts the defaults back for the tests that run after this one. The checks above are EXPECT
    // and not ASSERT, so a failed one still reaches this line.
    SetDisplayFormatSettings(TFormatSettings{});
}

struct GeneralCase {
    double value;
    // Counts significant digits, not decimals: 1.23456789 with 5 gives 1.2346.
    int precision;
    const char* expected;
};

class FloatToStrGeneralCases : public ::testing::TestWithParam<GeneralCase> {};

TEST_P(FloatToStrGeneralCases, WritesTheShortestText)
{
    const GeneralCase& c = GetParam();
    EXPECT_EQ(FloatToStrGeneral(c.value, c.precision), c.expected) << c.value;
}

// The rows pin where plain text turns into an exponent. At 15 digits 1e14 still fits with its 15
// integer digits, while 1e15 needs 16 and is written 1E15; on the small side 0.00001 stays plain
// and 0.000001 becomes 1E-6. The sum 0.1 + 0.2 is slightly above 0.3, a difference that 15 digits
// drop.
INSTANTIATE_TEST_SUITE_P(
    Cases, FloatToStrGeneralCases,
    ::testing::Values(GeneralCase{0.0, 15, "0"}, GeneralCase{0.1, 15, "0.1"},
                      GeneralCase{1.0 / 3, 15, "0.333333333333333"},
                      GeneralCase{123456.789, 15, "123456.789"}, GeneralCase{-2.5, 15, "-2.5"},
                      GeneralCase{1.5e20, 15, "1.5E20"}, GeneralCase{1e-7, 15, "1E-7"},
                      GeneralCase{1e15, 15, "1E15"}, GeneralCase{1e14, 15, "100000000000000"},
                      GeneralCase{0.00001, 15, "0.00001"}, GeneralCase{0.000001, 15, "1E-6"},
                      GeneralCase{1.23456789, 5, "1.2346"}, GeneralCase{99999.5, 5, "1E5"},
                      GeneralCase{12.5, 12, "12.5"}, GeneralCase{0.1 + 0.2, 15, "0.3"}));

TEST(FloatToStr, UsesTheGivenDecimalSeparator)
{
    EXPECT_EQ(FloatToStr(-0.25, Spanish()), "-0,25");
    EXPECT_EQ(FloatToStr(std::nan("")), "NAN");
    EXPECT_EQ(FloatToStr(-INFINITY), "-INF");
}

TEST(StrToFloat, ReadsWholeTextsOnly)
{
    EXPECT_DOUBLE_EQ(StrToFloat(" 1.5 "), 1.5);
    EXPECT_DOUBLE_EQ(StrToFloat("-2e3"), -2000.0);
    EXPECT_DOUBLE_EQ(StrToFloat("+3"), 3.0);
    EXPECT_DOUBLE_EQ(StrToFloat("1,5", Spanish()), 1.5);
    // The point is the thousands separator of these settings, and the text is refused rather than
    // read as 15.
    EXPECT_THROW(StrToFloat("1.5", Spanish()), EConvertError);
    EXPECT_THROW(StrToFloat("1,5"), EConvertError);
    EXPECT_THROW(StrToFloat(""), EConvertError);
    EXPECT_THROW(StrToFloat("abc"), EConvertError);
    EXPECT_THROW(StrToFloat("1.5x"), EConvertError);
    // EXPECT_THROW checks only the type, so the message needs a catch block. FAIL is reached when
    // nothing is thrown.
    try {
        StrToFloat("x1");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'x1' is not a valid floating point value");
    }
}

TEST(StrToInt64, ReadsWholeTextsOnly)
{
    EXPECT_EQ(StrToInt64("42"), 42);
    EXPECT_EQ(StrToInt64(" -7 "), -7);
    EXPECT_EQ(StrToInt64("9223372036854775807"), INT64_MAX);
    EXPECT_THROW(StrToInt64("9223372036854775808"), EConvertError);
    EXPECT_THROW(StrToInt64("1.0"), EConvertError);
    EXPECT_THROW(StrToInt64(""), EConvertError);
    EXPECT_THROW(StrToInt64("+"), EConvertError);
}

TEST(Dates, DayNumbersMatchTheCalendar)
{
    // Day numbers computed independently (python's date arithmetic from 1899-12-30).
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
    EXPECT_EQ(EncodeDate(1899, 12, 29), -1);
    EXPECT_EQ(EncodeDate(1900, 1, 1), 2);
    EXPECT_EQ(EncodeDate(2000, 1, 1), 36526);
    EXPECT_EQ(EncodeDate(2000, 2, 29), 36585);
    EXPECT_EQ(EncodeDate(2026, 12, 12), 46368);
    EXPECT_EQ(EncodeDate(1, 1, 1), -693593);
    EXPECT_EQ(EncodeDate(9999, 12, 31), 2958465);
    // 1900 is divisible by 100 but not by 400 and so has no 29 February, unlike 2000 above.
    EXPECT_THROW(EncodeDate(1900, 2, 29), EConvertError);
    EXPECT_THROW(EncodeDate(2000, 13, 1), EConvertError);
    EXPECT_THROW(EncodeDate(0, 1, 1), EConvertError);
    // Goes from number to date and back, including both ends of the range. The fraction is
    // dropped: 46368.75 decodes to the date of day 46368.
    for (double day : {-693593.0, -1.0, 0.0, 36585.0, 46368.75, 2958465.0}) {
        const TDate d = DecodeDate(day);
        EXPECT_EQ(EncodeDate(d.Year, d.Month, d.Day), std::floor(day));
    }
}

TEST(Dates, TextFollowsTheShortDateFormat)
{
    EXPECT_EQ(DateToStr(36526), "01/01/2000");
    TFormatSettings iso;
    // The slash in the format stands for the date separator, so the text comes out with dashes
    // although the format has none.
    iso.ShortDateFormat = "yyyy/mm/dd";
    iso.DateSeparator = '-';
    EXPECT_EQ(DateToStr(36585, iso), "2000-02-29");
    TFormatSettings shortYear;
    shortYear.ShortDateFormat = "d/m/yy";
    EXPECT_EQ(DateToStr(36585, shortYear), "29/2/00");

    EXPECT_EQ(StrToDate("1/2/2000"), EncodeDate(2000, 2, 1));
    EXPECT_EQ(StrToDate(" 29/02/2000 "), 36585);
    EXPECT_EQ(StrToDate("2000-02-29", iso), 36585);
    // Two-digit years get a century: 99 is read as 1999 and 49 as 2049.
    EXPECT_EQ(StrToDate("01/01/99"), EncodeDate(1999, 1, 1));
    EXPECT_EQ(StrToDate("01/01/49"), EncodeDate(2049, 1, 1));
    EXPECT_THROW(StrToDate("31/02/2000"), EConvertError);
    EXPECT_THROW(StrToDate("01/2000"), EConvertError);
    EXPECT_THROW(StrToDate(""), EConvertError);
    EXPECT_THROW(StrToDate("1/2/3/4"), EConvertError);
}

} // namespace
} // namespace platform

namespace platform {
namespace {

// The standard library's exact fixed-point text is the oracle for every value that is not a
// tie between two roundings (ties go away from zero here, to even there).
TEST(FormatFloat, MatchesTheExactDecimalExpansionOutsideTies)
{
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-8, 12);
    std::uniform_int_distribution<int> decimals(0, 8);
    int compared = 0;
    for (int i = 0; i < 20000; ++i) {
        const double value = std::ldexp(mantissa(random), exponent(random) * 3);
        const int dec = decimals(random);
        char exact[512];
        // Sixty digits more than the picture shows are written so that the tail can tell a tie
        // from a near tie. At two decimals 0.125 leaves a 5 followed by zeros and is skipped,
        // while 1.005 leaves 4999... and is compared.
        auto end = std::to_chars(exact, exact + sizeof exact, value, std::chars_format::fixed, dec + 60).ptr;
        std::string tail(std::find(exact, end, '.') + 1 + dec, end);
        if (tail.find_first_not_of('0', 1) == std::string::npos && tail[0] == '5')
            continue; // a tie
        char expected[512];
        end = std::to_chars(expected, expected + sizeof expected, value, std::chars_format::fixed, dec).ptr;
        std::string want(expected, end);
        if (want.find_first_of("123456789") == std::string::npos && want[0] == '-')
            want.erase(0, 1); // zero is written without a sign
        const std::string picture = dec == 0 ? "0" : "0." + std::string(static_cast<std::size_t>(dec), '0');
        ASSERT_EQ(FormatFloat(picture, value), want) << picture << " " << value;
        ++compared;
    }
    // Guards the skip above: a tie test that matched too much would let the loop pass with little
    // compared.
    EXPECT_GT(compared, 19000);
}

// Masks are typed by users and kept in layout files: any text must format without harm.
TEST(FormatFloat, AnyPictureFormatsWithoutHarm)
{
    // Mixes the characters that mean something in a picture with plain ones, so unclosed quotes,
    // extra sections and stray exponents turn up.
    const std::string alphabet = "0#.,Ee+-;'\"x ";
    const double values[] = {0.0, -0.0, 5e-324, 1e308, -1e308, 123.456, -2.5e-7, 0.5, NAN, INFINITY};
    std::mt19937 random(11);
    for (int i = 0; i < 20000; ++i) {
        std::string picture;
        for (int n = static_cast<int>(random() % 26); n > 0; --n)
            picture += alphabet[random() % alphabet.size()];
        for (double value : values)
            EXPECT_NO_THROW(FormatFloat(picture, value)) << picture;
    }
}

} // namespace
} // namespace platform

namespace platform {
namespace {

// Every digit of the value: the C library writes fixed texts exactly, and a double has at most
// 1074 digits after the point.
struct Expansion {
    std::string digits; // significant digits, no trailing zeros
    // For 12.5 the digits are 125 and pointPos is 2; for 0.0625 they are 625 and -1. Zero is kept
    // as the digit 0 with pointPos 1, so it has one integer place like other one-digit numbers.
    int pointPos = 0;   // value = 0.<digits> * 10^pointPos
};

// The value must be finite and without a minus sign, which would otherwise be taken for the first
// digit.
Expansion ExpansionOf(double absValue)
{
    // The largest double has 309 integer digits; with the point, 1100 decimals and the end mark
    // that makes 1411 characters.
    std::vector<char> text(1500);
    std::snprintf(text.data(), text.size(), "%.1100f", absValue);
    const std::string fixed(text.data());
    const std::size_t point = fixed.find('.');
    std::string all = fixed.substr(0, point) + fixed.substr(point + 1);
    const std::size_t first = all.find_first_not_of('0');
    if (first == std::string::npos)
        return {"0", 1};
    Expansion e;
    e.pointPos = static_cast<int>(point) - static_cast<int>(first);
    e.digits = all.substr(first);
    e.digits.erase(e.digits.find_last_not_of('0') + 1);
    return e;
}

// The first `keep` digits, half away from zero.
Expansion RoundedHalfUp(Expansion e, int keep)
{
    // A negative count means the value is below a tenth of the last place shown, so it cannot
    // reach the half. A count of 0 goes on, because the first digit still decides: 0.7 without
    // decimals becomes 1.
    if (keep < 0)
        return {"0", 1};
    if (keep >= static_cast<int>(e.digits.size()))
        return e;
    // One digit is enough to decide because the digits are exact and not rounded before: a 5 is
    // either the tie or above it, and both go up.
    const bool up = e.digits[static_cast<std::size_t>(keep)] >= '5';
    e.digits.resize(static_cast<std::size_t>(keep));
    // The extra zero gives a carry somewhere to go and stops the loop below. Rounding 9.996 to
    // three digits turns 0999 into 1000, then pointPos grows by one and two decimals show 10.00.
    e.digits.insert(0, "0");
    if (up) {
        std::size_t i = e.digits.size() - 1;
        while (e.digits[i] == '9')
            e.digits[i--] = '0';
        ++e.digits[i];
    }
    if (e.digits[0] == '0')
        e.digits.erase(0, 1);
    else
        ++e.pointPos;
    e.digits.erase(e.digits.find_last_not_of('0') + 1);
    // Happens when no digit was kept and the first dropped one is below 5, as for 0.001 at two
    // decimals.
    if (e.digits.empty())
        return {"0", 1};
    return e;
}

// Places outside the stored digits read as zero, on both sides: 0.0625 at four decimals asks for
// place -1 first and gets the zero after the point.
std::string Digit(const Expansion& e, int i)
{
    return i >= 0 && i < static_cast<int>(e.digits.size()) ? e.digits.substr(static_cast<std::size_t>(i), 1) : "0";
}

// What "0.<decimals zeros>" shows.
std::string FixedOracle(const Expansion& exact, bool negative, int decimals)
{
    // Decimals are turned into a digit count by adding the places before the point: 1234.567 at
    // two decimals keeps 4 + 2 = 6 digits.
    const Expansion e = RoundedHalfUp(exact, exact.pointPos + decimals);
    std::string text;
    for (int i = 0; i < e.pointPos; ++i)
        text += Digit(e, i);
    if (text.empty())
        text = "0";
    if (decimals > 0)
        text += '.';
    for (int i = 0; i < decimals; ++i)
        text += Digit(e, e.pointPos + i);
    if (negative && text.find_first_of("123456789") != std::string::npos)
        text.insert(0, "-");
    return text;
}

// What FloatToStrGeneral writes with `precision` digits.
std::string GeneralOracle(const Expansion& exact, bool negative, int precision)
{
    const Expansion e = RoundedHalfUp(exact, precision);
    // Taken after rounding, so a carry can tip the choice below: 99999.5 at 5 digits has exponent
    // 5 here, not 4, and is written 1E5.
    const int exponent = e.pointPos - 1;
    std::string text = negative ? "-" : "";
    if (exponent >= precision || exponent < -5) {
        text += e.digits.substr(0, 1);
        if (e.digits.size() > 1)
            text += "." + e.digits.substr(1);
        return text + "E" + std::to_string(exponent);
    }
    if (e.pointPos <= 0)
        return text + "0." + std::string(static_cast<std::size_t>(-e.pointPos), '0') + e.digits;
    for (int i = 0; i < e.pointPos; ++i)
        text += Digit(e, i);
    if (static_cast<int>(e.digits.size()) > e.pointPos)
        text += "." + e.digits.substr(static_cast<std::size_t>(e.pointPos));
    return text;
}

// What "0.0000E+00" shows.
std::string ScientificOracle(const Expansion& exact, bool negative)
{
    // One digit before the point and four after it. Significant digits are kept, so a nonzero
    // value never becomes zero and the sign needs no second look.
    const Expansion e = RoundedHalfUp(exact, 5);
    const int exponent = e.pointPos - 1;
    std::string text = negative ? "-" : "";
    text += Digit(e, 0) + ".";
    for (int i = 1; i < 5; ++i)
        text += Digit(e, i);
    char exp[16];
    // Two digits are the least, not the most: 1e308 is written with E+308.
    std::snprintf(exp, sizeof exp, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return text + exp;
}

// Values whose digits after the ones kept run on in zeros or nines, or end right there: there
// a text of only a few digits more rounds differently from the exact value.
std::vector<double> ValuesNearRoundingEdges()
{
    std::vector<double> values = {0.125, 2.5, 1.005, 9.995, 0.3, 0.1, 1.0 / 3, 2.0 / 3, 1e-7,
                                  123456.789, 79486426.670868725, 1e15, 1e22, 1e23, 5e-324,
                                  1.7976931348623157e308, 0.5, 4.35, 1234.5675, 0.000015};
    for (int n = -9; n <= 16; ++n) {
        double up = std::pow(10.0, n);
        double down = up;
        // Adds the power of ten and its three nearest doubles on either side; the power itself
        // goes in twice.
        for (int step = 0; step < 4; ++step) {
            values.push_back(up);
            values.push_back(down);
            up = std::nextafter(up, INFINITY);
            down = std::nextafter(down, 0.0);
        }
        // Halves at the n-th decimal, and the doubles around them.
        const double half = 7 * std::pow(10.0, -n) + 0.5 * std::pow(10.0, -n - 1);
        values.push_back(half);
        values.push_back(std::nextafter(half, INFINITY));
        values.push_back(std::nextafter(half, 0.0));
    }
    // Mantissas with long runs of zero or one bits: decimal runs of zeros or nines.
    for (int a = 1; a <= 52; a += 3)
        for (int e = -40; e <= 60; e += 7) {
            values.push_back(std::ldexp(1.0 + std::ldexp(1.0, -a), e));
            values.push_back(std::ldexp(2.0 - std::ldexp(1.0, -a), e));
        }
    std::mt19937_64 random(43);
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-60, 60);
    for (int i = 0; i < 1000; ++i)
        values.push_back(std::ldexp(mantissa(random), exponent(random)));
    // Taken before the loop, which appends to the same vector and would otherwise never reach its
    // end.
    const std::size_t positive = values.size();
    for (std::size_t i = 0; i < positive; ++i)
        values.push_back(-values[i]);
    return values;
}

TEST(FormatFloat, RoundsTheExactValueHalfAwayFromZeroNearEveryRoundingEdge)
{
    for (double value : ValuesNearRoundingEdges()) {
        const Expansion exact = ExpansionOf(std::fabs(value));
        const bool negative = value < 0;
        // Twenty decimals go past the digits that a shortest text shows, so the exact expansion is
        // checked as well: 0.1 must come out as 0.10000000000000000555.
        for (int decimals = 0; decimals <= 20; ++decimals) {
            const std::string picture = decimals == 0 ? "0" : "0." + std::string(static_cast<std::size_t>(decimals), '0');
            ASSERT_EQ(FormatFloat(picture, value), FixedOracle(exact, negative, decimals)) << picture << " " << value;
        }
        for (int precision = 1; precision <= 17; ++precision)
            ASSERT_EQ(FloatToStrGeneral(value, precision), GeneralOracle(exact, negative, precision))
                << precision << " " << value;
        ASSERT_EQ(FormatFloat("0.0000E+00", value), ScientificOracle(exact, negative)) << value;
    }
}

} // namespace
} // namespace platform
