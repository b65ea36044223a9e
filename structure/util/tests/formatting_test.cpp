/*
 * Checks the helpers that turn quantities into text: steel areas, number formats, character
 * replacement, column padding, and a test for a readable file. The number formats get the most
 * care, because their output must not depend on the locale and must round halves away from zero.
 * That rounding is compared with fixed cases and then with a Python script run on a few hundred
 * generated values. Tests that switch the locale build all their strings first and set it back
 * before comparing.
 */
#include "structure/util/formatting.h"

#include "testdata/support/temp_dir.h"

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>

namespace {

TEST(AreaAcero, BarsOfTwoDiametersAddUp)
{
    // 4 bars of 12 mm: 4 x 1.1310 cm2; 2 of 10 mm: 2 x 0.7854 cm2.
    EXPECT_NEAR(shared::AreaAcero(4, 12, 2, 10), 6.0947, 5e-5);
    // A bar of 12 mm has pi*12*12/4 = 113.1 mm2, or 1.131 cm2, so diameters go in as millimetres
    // and areas come out in cm2.
    EXPECT_NEAR(shared::AreaAcero(4, 12, 2, 10), 4.523893421169302 + 1.5707963267948966, 1e-14);
    EXPECT_NEAR(shared::AreaAcero(3, 16, 0, 0), 6.031857894892403, 1e-14);
    EXPECT_EQ(shared::AreaAcero(0, 20, 0, 8), 0.0);
}

// The spacing is in centimetres: five bars of 10 mm are 3.927 cm2, and 100/20 = 5 such groups per
// metre make 19.635. A zero, negative or nearly zero spacing gives 0 instead of a division.
TEST(AreaAcero, PerMetreFollowsTheSpacing)
{
    EXPECT_NEAR(shared::AreaAceroPorMetro(5, 10, 20), 19.6350, 5e-5);
    EXPECT_NEAR(shared::AreaAceroPorMetro(1, 8, 15), 0.5026548245743669 * 100.0 / 15.0, 1e-13);
    EXPECT_EQ(shared::AreaAceroPorMetro(5, 10, 0), 0.0);
    EXPECT_EQ(shared::AreaAceroPorMetro(5, 10, 0.0001), 0.0);
    EXPECT_EQ(shared::AreaAceroPorMetro(5, 10, -3), 0.0);
}

// The first figure is the length of the whole mask, point included; the second counts the
// characters after the first point. "#.#.#" therefore gives 5 and 3, and a mask without a point
// has 0 decimals.
TEST(MascaraAFormato, LengthAndDecimalsOfTheMask)
{
    EXPECT_EQ(shared::MascaraAFormato("###.##"), "6.2");
    EXPECT_EQ(shared::MascaraAFormato("####"), "4.0");
    EXPECT_EQ(shared::MascaraAFormato(""), "0.0");
    EXPECT_EQ(shared::MascaraAFormato(".###"), "4.3");
    EXPECT_EQ(shared::MascaraAFormato("#."), "2.0");
    EXPECT_EQ(shared::MascaraAFormato("#.#.#"), "5.3");
}

TEST(CharacterHelpers, RemoveAndReplace)
{
    EXPECT_EQ(shared::SacaComas("1,234,567.5"), "1234567.5");
    EXPECT_EQ(shared::SacaComas(",,,"), "");
    EXPECT_EQ(shared::SacaNumerales("##.#"), ".");
    EXPECT_EQ(shared::SacaCaracter('a', "banana"), "bnn");
    // A character above 127 is negative where char is signed; it must still be found and removed
    // as one byte.
    EXPECT_EQ(shared::SacaCaracter('\xF1', "a\xF1o"), "ao");
    EXPECT_EQ(shared::ComaAPunto("3,5"), "3.5");
    EXPECT_EQ(shared::ComaAPunto("1,2,3"), "1.2.3");
    EXPECT_EQ(shared::ComaAPunto(""), "");
}

struct IntegerCase {
    const char* spec;
    int32_t value;
    const char* expected;
};

// The form is width.digits. A negative width aligns to the left, and a width too small never cuts
// the number. The digits are filled with zeros after the sign, so "6.3" turns -7 into "  -007".
// INT32_MIN is included because its magnitude does not fit in an int32_t.
TEST(FormatoEntero, WidthAlignmentAndDigits)
{
    const IntegerCase cases[] = {
        {"5", 42, "   42"},   {"5", -42, "  -42"},      {"-5", 42, "42   "},   {"", 7, "7"},
        {"2", 12345, "12345"}, {".3", 7, "007"},         {"6.3", -7, "  -007"}, {"4", 0, "   0"},
        {"1", INT32_MIN, "-2147483648"}, {"12", INT32_MAX, "  2147483647"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shared::FormatoEntero(c.spec, c.value), c.expected) << c.spec << " " << c.value;
}

struct RealCase {
    const char* spec;
    double value;
    const char* expected;
};

// Without decimals in the form, two are written. Halves go away from zero, so 2.5 gives 3 where
// rounding to even would give 2. The stored binary value decides: 0.125 is an exact half and gives
// 0.13. A result of zero loses its minus sign, as -0.001 shows.
TEST(FormatoReal, WidthDecimalsAndRounding)
{
    const RealCase cases[] = {
        {"8.2", 3.14159, "    3.14"},
        {"8.2", -3.14159, "   -3.14"},
        {"-8.2", 2.5, "2.50    "},
        {"", 1.0, "1.00"},
        {"5", 1.0, " 1.00"},
        {".0", 2.5, "3"},
        {".0", -2.5, "-3"},
        {".1", 0.25, "0.3"},
        {".2", 0.125, "0.13"},
        {".2", 2.675, "2.67"}, // 2.675 is stored just below the half
        {".2", 9.999, "10.00"},
        {".2", -0.001, "0.00"},
        {".3", 1234567.0005, "1234567.001"},
        {"3.1", 123456.0, "123456.0"},
        {"10.4", 1e-5, "    0.0000"},
        {".2", 1e20, "100000000000000000000.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shared::FormatoReal(c.spec, c.value), c.expected) << c.spec << " " << c.value;
}

TEST(FormatoReal, PicturesOfOneAndTwoDecimals)
{
    EXPECT_EQ(shared::FormatoDosDecimales(6.094689), "6.09");
    EXPECT_EQ(shared::FormatoDosDecimales(-0.005), "-0.01");
    EXPECT_EQ(shared::FormatoDosDecimales(0.0), "0.00");
    EXPECT_EQ(shared::FormatoUnDecimal(19.63495), "19.6");
    EXPECT_EQ(shared::FormatoUnDecimal(0.05), "0.1");
    EXPECT_EQ(shared::FormatoUnDecimal(-0.04), "0.0");
}

// Both formatters reject the same texts. "99999" and "1.1000" are well formed but ask for more
// width or digits than is accepted.
TEST(FormatoReal, InvalidWidthsThrow)
{
    for (const char* spec : {"x", "5x", "8.2.1", "--5", "5.x", "99999", "1.1000"}) {
        EXPECT_THROW(shared::FormatoReal(spec, 1.0), std::invalid_argument) << spec;
        EXPECT_THROW(shared::FormatoEntero(spec, 1), std::invalid_argument) << spec;
    }
}

// Numbers are written with "." under a locale whose decimal mark is ",".
TEST(FormatoReal, PointWhateverTheLocale)
{
    if (!std::setlocale(LC_ALL, "es_ES.UTF-8"))
        GTEST_SKIP() << "es_ES.UTF-8 is not installed";
    std::string real = shared::FormatoReal("8.2", 1234.5);
    std::string two = shared::FormatoDosDecimales(0.5);
    std::string one = shared::FormatoUnDecimal(-2.25);
    std::string integer = shared::FormatoEntero("6", 123456);
    std::string mask = shared::MascaraAFormato("###.##");
    // Set back before the comparisons, so no check or later test runs under the Spanish locale.
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(real, " 1234.50");
    EXPECT_EQ(two, "0.50");
    EXPECT_EQ(one, "-2.3");
    EXPECT_EQ(integer, "123456");
    EXPECT_EQ(mask, "6.2");
}

// Python's decimal module rounds the exact binary values half away from zero: an independent
// check of the rounding over many values.
TEST(FormatoReal, AgreesWithPythonDecimalRounding)
{
    testsupport::TempDir dir;
    // A fixed seed gives the same values on each run, so a failure can be repeated.
    std::mt19937_64 rng(12345);
    std::uniform_real_distribution<double> wide(-1e6, 1e6);
    std::vector<double> values;
    for (int i = 0; i < 300; ++i) {
        double v = wide(rng);
        // One third are rounded to thousandths, many of them near a half at two decimals. One
        // third are multiples of 1/8, which binary stores exactly, so endings such as .125 and
        // .375 are true halves. The rest stay as drawn.
        values.push_back(i % 3 == 0 ? std::round(v * 1000.0) / 1000.0 : i % 3 == 1 ? std::round(v * 8.0) / 8.0 : v);
    }
    std::ofstream input(dir.file("values.txt"));
    for (double v : values) {
        char buffer[64];
        // The shortest round-trip form lets Python read back exactly the same double.
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
        input << std::string(buffer, end) << "\n";
    }
    // Closing flushes the values; otherwise the script could read an incomplete file.
    input.close();
    // Decimal(float(line)) holds the exact binary value, and ROUND_HALF_UP in this module takes
    // halves away from zero. Zero is printed apart because Decimal would keep the sign of a
    // negative value rounded to zero.
    std::ofstream(dir.file("round.py"))
        << "import sys\nfrom decimal import Decimal, ROUND_HALF_UP\n"
           "for line in open(sys.argv[1]):\n"
           "    d = Decimal(float(line)).quantize(Decimal('0.01'), rounding=ROUND_HALF_UP)\n"
           "    print('0.00' if d == 0 else str(d))\n";
    std::string command = "/usr/bin/python3 " + dir.file("round.py") + " " + dir.file("values.txt") + " > " +
                          dir.file("expected.txt");
    // A machine without Python at this path fails the test here rather than skipping it.
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream expected(dir.file("expected.txt"));
    for (double v : values) {
        std::string line;
        ASSERT_TRUE(std::getline(expected, line));
        EXPECT_EQ(shared::FormatoDosDecimales(v), line) << v;
    }
}

// A text shorter than ten characters is filled up to ten. From ten on it gets two blanks, so
// neighbouring columns never touch: nine characters become ten, but ten become twelve. An empty
// text still takes its ten blanks.
TEST(JuntaColumnas, PadsToTenOrAddsTwoBlanks)
{
    EXPECT_EQ(shared::JuntaColumnas({}), "");
    EXPECT_EQ(shared::JuntaColumnas({"123456789"}), "123456789 ");
    EXPECT_EQ(shared::JuntaColumnas({"123456789012"}), "123456789012  ");
    EXPECT_EQ(shared::JuntaColumnas({"1234567890"}), "1234567890  ");
    EXPECT_EQ(shared::JuntaColumnas({"Nudo", "", "3.50"}), std::string("Nudo      ") + "          " + "3.50      ");
}

TEST(ExisteArchivo, FilesThatCanBeRead)
{
    testsupport::TempDir dir;
    std::ofstream(dir.file("casa.krw")) << "x";
    std::ofstream(dir.file("solo.krw")) << "x";
    // Leaves only read permission, so a check that opened the file for writing could not take it
    // as present.
    std::filesystem::permissions(dir.file("solo.krw"), std::filesystem::perms::owner_read |
                                                          std::filesystem::perms::group_read);
    std::filesystem::create_directory(dir.path() / "carpeta.krw");
    // The names use a backslash and, in one case, capitals that differ from the file on disk; both
    // must still find it.
    std::string base = dir.str() + "\\";
    EXPECT_TRUE(shared::ExisteArchivo(base + "casa.krw"));
    EXPECT_TRUE(shared::ExisteArchivo(base + "CASA.KRW"));
    // A read-only archive is still there: counting it as missing would let it be replaced.
    EXPECT_TRUE(shared::ExisteArchivo(base + "solo.krw"));
    EXPECT_FALSE(shared::ExisteArchivo(base + "otra.krw"));
    EXPECT_FALSE(shared::ExisteArchivo(base + "carpeta.krw"));
    EXPECT_FALSE(shared::ExisteArchivo(""));
}

} // namespace
