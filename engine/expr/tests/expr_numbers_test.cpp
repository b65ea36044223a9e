/*
 * Checks how the expression engine formats, reads and truncates numbers. A random test builds
 * decimal texts from whole numbers, reads them into doubles and compares FormatFixed with integer
 * rounding of the same digits. Two fixed sets of cases cover parsing and the limits of the range.
 */
#include "engine/expr/tz_expr_numbers.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

namespace tz {
namespace {

// The point is inserted into the digits of a whole number, so no floating-point step touches the
// expected text. Units 5 with 3 decimals is padded to 0005 and becomes 0.005.
std::string WithDecimals(uint64_t units, int decimals)
{
    std::string digits = std::to_string(units);
    if (decimals == 0)
        return digits;
    if (digits.size() <= static_cast<size_t>(decimals))
        digits.insert(0, static_cast<size_t>(decimals) + 1 - digits.size(), '0');
    digits.insert(digits.size() - static_cast<size_t>(decimals), ".");
    return digits;
}

// Decimal numbers written with up to 12 digits, rounded half away from zero by whole-number
// arithmetic on their digits, against the formatting of the double they are read into.
TEST(ExprNumbersTest, FormatFixedRoundsTheWrittenDigitsHalfAwayFromZero)
{
    // The fixed seed gives the same numbers on each run, so a failure can be repeated.
    std::mt19937_64 rng(20261212);
    for (int i = 0; i < 20000; ++i) {
        const uint64_t units = rng() % 1000000000000ULL;
        const int scale = static_cast<int>(rng() % 7);
        const int decimals = static_cast<int>(rng() % 7);
        const bool negative = rng() % 2 == 0;
        const std::string written = (negative ? "-" : "") + WithDecimals(units, scale);
        double value = 0;
        std::from_chars(written.data(), written.data() + written.size(), value);

        uint64_t rounded = units;
        if (decimals < scale) {
            uint64_t step = 1;
            for (int k = decimals; k < scale; ++k)
                step *= 10;
            // Doubling the remainder tests for half a step in whole numbers: 2565 at scale 3 to 2
            // decimals has step 10, quotient 256 and remainder 5, which gives 257.
            rounded = units / step + (units % step * 2 >= step ? 1 : 0);
        } else {
            for (int k = scale; k < decimals; ++k)
                rounded *= 10;
        }
        // A negative number that rounds to zero is expected without its sign.
        const std::string expected = (negative && rounded != 0 ? "-" : "") + WithDecimals(rounded, decimals);
        ASSERT_EQ(FormatFixed(value, decimals), expected) << written << " to " << decimals;
    }
}

TEST(ExprNumbersTest, ReadNumberTakesTheNumberAtTheStart)
{
    struct Case {
        const char* text;
        double value;
    };
    // Reading stops at the first character that cannot continue the number, so a comma ends it,
    // and text with no number at its start gives 0.
    const Case cases[] = {
        {"", 0},        {"   ", 0},       {"12", 12},         {"  -12.50", -12.5}, {"+3", 3},   {"1.5E3", 1500},
        {"1.5e-1", 0.15}, {"12 kg", 12}, {"12,5", 12},      {".25", 0.25},       {"-.5", -0.5}, {"kg", 0},
        {"-", 0},       {".", 0},         {"inf", 0},         {"nan", 0},          {"0x10", 0}, {"1E999", HUGE_VAL},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadNumber(c.text), c.value) << c.text;
}

TEST(ExprNumbersTest, WholeNumbersAreHeldWithinRange)
{
    // The fraction is cut towards zero, huge values are held at plus or minus 1000000000, and NaN
    // becomes 0.
    EXPECT_EQ(WholeNumber(2.9), 2);
    EXPECT_EQ(WholeNumber(-2.9), -2);
    EXPECT_EQ(WholeNumber(1e300), 1000000000);
    EXPECT_EQ(WholeNumber(-1e300), -1000000000);
    EXPECT_EQ(WholeNumber(std::nan("")), 0);
    EXPECT_EQ(FormatFixed(HUGE_VAL, 2), "");
    EXPECT_EQ(FormatFixed(1e20, 0), "100000000000000000000");
    EXPECT_EQ(FormatFixed(-0.0, 1), "0.0");
    EXPECT_EQ(RoundDecimal(-0.004, 2), 0.0);
}

} // namespace
} // namespace tz
