/*
 * Pins down the exact results of the helpers that trim, parse, count, pad and format text, odd
 * input included. Number parsing and formatting depend on two globals, the decimal and the
 * thousands character, so the tests that rely on them set both before checking. RemoveKeyword and
 * NormaliseNumberText change their argument in place, so each table case is copied into a string
 * first. A few results are checked again under a process locale with a decimal comma, which must
 * not leak into them.
 */
#include "engine/dbf/tz_text.h"

#include "engine/dbf/tests/comma_locale.h"
#include "engine/dbf/tests/date_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tz {
namespace {

class NumberTextTest : public DateSettingsTest {
protected:
    static void decimals(char decimal, char thousands)
    {
        TzDecimalChar = decimal;
        TzThousandsChar = thousands;
    }
};

TEST_F(NumberTextTest, RemoveKeywordTakesOnlyWholeWords)
{
    std::string command = "nodos.dbf exclusive alias TzNod";
    EXPECT_TRUE(RemoveKeyword(" EXCLUSIVE", command));
    EXPECT_EQ(command, "nodos.dbf alias TzNod"); // the name keeps its case
    command = "X EXCLUSIVE2";
    EXPECT_FALSE(RemoveKeyword(" EXCLUSIVE", command));
    EXPECT_EQ(command, "X EXCLUSIVE2");
    struct Case {
        const char* text;
        bool removed;
        const char* rest;
    };
    // A letter, digit, underscore, backslash or the byte 0xE1 after the match makes it part of a
    // longer word; a full stop does not. In "A EXCLUSIVEX EXCLUSIVE." the search must go on past
    // the failed first hit. Outer blanks are trimmed even when nothing is removed.
    const Case cases[] = {
        {"A EXCLUSIVE EXCLUSIVE", true, "A"},
        {"A EXCLUSIVEX", false, "A EXCLUSIVEX"},
        {"A EXCLUSIVE_", false, "A EXCLUSIVE_"},
        {"A EXCLUSIVE\\", false, "A EXCLUSIVE\\"},
        {"A EXCLUSIVE\xE1", false, "A EXCLUSIVE\xE1"},
        {"A EXCLUSIVEX EXCLUSIVE.", true, "A EXCLUSIVEX."},
        {"EXCLUSIVE A", false, "EXCLUSIVE A"}, // the leading blank stands for the test before it
        {"  a  ", false, "a"},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(RemoveKeyword(" EXCLUSIVE", text), c.removed) << c.text;
        EXPECT_EQ(text, c.rest) << c.text;
    }
    std::string text = "  x  ";
    EXPECT_FALSE(RemoveKeyword("", text));
    EXPECT_EQ(text, "x");
}

TEST_F(NumberTextTest, TextToSmallInt)
{
    decimals(',', '.');
    EXPECT_EQ(TextToSmallInt(" +1.234"), 1234);
    // Values beyond 16 bits stop at the nearest limit instead of wrapping, even with more digits
    // than a 64-bit integer can hold.
    EXPECT_EQ(TextToSmallInt("70000"), 32767);
    EXPECT_EQ(TextToSmallInt("-70000"), -32768);
    EXPECT_EQ(TextToSmallInt("99999999999999999999999"), 32767);
    EXPECT_EQ(TextToSmallInt(""), 0);
    EXPECT_EQ(TextToSmallInt("$12 34"), 12);
    EXPECT_EQ(TextToSmallInt("abc"), 0);
    decimals('.', ',');
    EXPECT_EQ(TextToSmallInt("1,234"), 1234);
    EXPECT_EQ(TextToSmallInt(" 10, 2"), 10);
}

TEST_F(NumberTextTest, NormaliseNumberText)
{
    struct Case {
        char decimal;
        const char* in;
        const char* out;
    };
    // The same text depends on the decimal character: "$ -1.234,5" loses its dot under ',' and
    // gives -1234.5, but loses its comma under '.' and gives -1.2345. A sign without digits gives
    // an empty text, and an exponent is cut off.
    const Case cases[] = {
        {',', "$ -1.234,5", "-1234.5"}, {'.', "$ -1.234,5", "-1.2345"}, {',', "-,5", "-0.5"},
        {'.', ".5", "0.5"},             {'.', "12.", "12"},             {'.', "1-2", "1"},
        {'.', " - ", ""},               {'.', "", ""},                  {'.', "+ +7 x", "7"},
        {'.', "--3", "-3"},             {',', "1,5e3", "1.5"},
    };
    for (const auto& c : cases) {
        decimals(c.decimal, c.decimal == ',' ? '.' : ',');
        std::string text = c.in;
        NormaliseNumberText(text);
        EXPECT_EQ(text, c.out) << c.in;
    }
    decimals('.', ',');
    EXPECT_EQ(TextToLong("-12.9"), -12);
    EXPECT_EQ(TextToLong("99999999999"), 2147483647);
    EXPECT_EQ(TextToLong(""), 0);
}

TEST_F(NumberTextTest, FormatReal)
{
    decimals(',', '.');
    EXPECT_EQ(FormatReal(10, 2, 3.14159), "      3,14");
    decimals('.', ',');
    EXPECT_EQ(FormatReal(10, 2, 3.14159), "      3.14");
    EXPECT_EQ(FormatReal(3, 0, 12345.6), "12346");
    // The width is capped at 30, so asking for 100 gives 30 characters.
    EXPECT_EQ(FormatReal(100, 1, 1.0).size(), 30u);
    EXPECT_EQ(FormatReal(5, 2, -0.005), "-0.01");
    // 1e300 has 301 digits before the point; the point and two decimals make 304.
    EXPECT_EQ(FormatReal(0, 2, 1e300).size(), 304u); // no fixed buffer to overrun
    EXPECT_EQ(FormatReal(6, 2, NAN), "   NAN");
}

TEST_F(NumberTextTest, FormatRealIgnoresTheProcessLocale)
{
    CommaLocale comma;
    KTX_REQUIRE_COMMA_LOCALE(comma);
    decimals('.', ',');
    EXPECT_EQ(FormatReal(8, 3, 2.5), "   2.500");
    EXPECT_EQ(TextToSmallInt("1,234"), 1234);
    std::string text = "2.75";
    NormaliseNumberText(text);
    EXPECT_EQ(text, "2.75");
}

TEST_F(NumberTextTest, SubstringsAndSmallTexts)
{
    EXPECT_EQ(CountOccurrences(",", "nodo, N, 4, 0"), 3);
    EXPECT_EQ(CountOccurrences("aa", "aaaa"), 2);
    EXPECT_EQ(CountOccurrences("aa", "aaa"), 1);
    EXPECT_EQ(CountOccurrences("", "aaa"), 0);
    // Unlike CountOccurrences, which steps over a whole match, Occurrence moves on by one
    // character. "aa" is thus found in "aaaa" at the 1-based positions 1, 2 and 3, and 0 means no
    // such match.
    EXPECT_EQ(Occurrence(2, "aa", "aaaa"), 2);
    EXPECT_EQ(Occurrence(3, "aa", "aaaa"), 3);
    EXPECT_EQ(Occurrence(4, "aa", "aaaa"), 0);
    EXPECT_EQ(Occurrence(1, "x", ""), 0);
    EXPECT_EQ(ReplicateChar('|', 3), "|||");
    EXPECT_EQ(ReplicateChar('|', -1), "");
    EXPECT_EQ(IntToText(42, 5), "   42");
    EXPECT_EQ(IfElseText(false, "a", "b"), "b");
    EXPECT_EQ(UpperText("a\xF1\xE9z"), "A\xD1\xC9Z");
    EXPECT_EQ(CharLower('\xD1'), '\xF1');
    EXPECT_TRUE(StartsWithLetter("\xF1u"));
    EXPECT_FALSE(StartsWithLetter("1a"));
    EXPECT_FALSE(StartsWithLetter(""));
}

// Whole numbers right-aligned in their width, never cut: against the number's own digits padded
// here.
TEST_F(NumberTextTest, WholeNumbersAreRightAlignedAndNeverCut)
{
    const long long values[] = {0, 7, -7, 42, 1234, -1234, 99999, 1000000, std::numeric_limits<long long>::max(),
        std::numeric_limits<long long>::min()};
    for (long long v : values)
        for (int width : {-1, 0, 1, 4, 5, 12, 25}) {
            const std::string digits = std::to_string(v);
            // The cast keeps the comparison signed. Against the unsigned size a width of -1 would
            // count as huge, and the padding length would wrap around.
            const std::string padded =
                std::string(width > static_cast<int>(digits.size()) ? width - digits.size() : 0, ' ') + digits;
            EXPECT_EQ(IntToText(v, width), padded) << v << " " << width;
        }
}

} // namespace
} // namespace tz
