#include "platform/core/code_page.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <set>
#include <string>

namespace platform {
namespace {

// Converts one byte between two code pages with the system's converter; -1 when it has none.
int iconvByte(const char* from, const char* to, uint8_t byte)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return -2;
    char in[1] = {static_cast<char>(byte)};
    char out[8];
    char* inPtr = in;
    char* outPtr = out;
    size_t inLeft = 1, outLeft = sizeof out;
    size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (r == static_cast<size_t>(-1) || outLeft != sizeof out - 1)
        return -1;
    return static_cast<uint8_t>(out[0]);
}

TEST(CodePage, SharedCharactersAgreeWithTheSystemConverter)
{
    ASSERT_NE(iconvByte("CP1252", "CP850", 'A'), -2) << "iconv lacks CP1252 or CP850";
    int shared = 0;
    for (int c = 0; c < 256; ++c) {
        int oem = iconvByte("CP1252", "CP850", static_cast<uint8_t>(c));
        if (oem < 0)
            continue;
        ++shared;
        EXPECT_EQ(ansiToOem(static_cast<uint8_t>(c)), oem) << "ANSI " << c;
        EXPECT_EQ(oemToAnsi(static_cast<uint8_t>(oem)), c) << "OEM " << oem;
    }
    EXPECT_EQ(shared, 225);
}

TEST(CodePage, EveryByteSurvivesTheRoundTripBothWays)
{
    std::set<int> oemImages;
    for (int c = 0; c < 256; ++c) {
        auto b = static_cast<uint8_t>(c);
        oemImages.insert(ansiToOem(b));
        EXPECT_EQ(oemToAnsi(ansiToOem(b)), b);
        EXPECT_EQ(ansiToOem(oemToAnsi(b)), b);
    }
    EXPECT_EQ(oemImages.size(), 256u);
}

TEST(CodePage, SpanishLettersInBothPages)
{
    EXPECT_EQ(ansiToOem("\xF1\xD1\xE1\xE9\xED\xF3\xFA\xBA\xAA"), "\xA4\xA5\xA0\x82\xA1\xA2\xA3\xA7\xA6");
    EXPECT_EQ(oemToAnsi("\xA4"), "\xF1");
    std::string record = "*Ma\xF1" "ana \x80";
    std::string copy = record;
    ansiToOemInPlace(reinterpret_cast<uint8_t*>(copy.data()), copy.size());
    oemToAnsiInPlace(reinterpret_cast<uint8_t*>(copy.data()), copy.size());
    EXPECT_EQ(copy, record);
}

TEST(CodePage, Utf8OfEveryAnsiByteAgreesWithTheSystemConverter)
{
    for (int c = 1; c < 256; ++c) {
        std::string ansi(1, static_cast<char>(c));
        std::string utf8 = ansiToUtf8(ansi);
        EXPECT_EQ(utf8ToAnsi(utf8), ansi) << c;
        iconv_t cd = iconv_open("UTF-8", "CP1252");
        ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
        char out[8];
        char* inPtr = ansi.data();
        char* outPtr = out;
        size_t inLeft = 1, outLeft = sizeof out;
        bool converted = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1);
        iconv_close(cd);
        if (converted) {
            EXPECT_EQ(utf8, std::string(out, sizeof out - outLeft)) << c;
        }
    }
}

TEST(CodePage, Utf8TextWithoutAnAnsiFormBecomesQuestionMarks)
{
    EXPECT_EQ(utf8ToAnsi("Espa\xC3\xB1" "a \xE2\x82\xAC"), "Espa\xF1" "a \x80");
    EXPECT_EQ(utf8ToAnsi("\xE2\x94\x80"), "?");  // box drawing, not in CP1252
    EXPECT_EQ(utf8ToAnsi("a\xC3"), "a?");         // cut sequence
    EXPECT_EQ(utf8ToAnsi("\xC0\x80"), "??");      // overlong form
    EXPECT_EQ(utf8ToAnsi("\xF0\x9F\x98\x80x"), "?x");
}

} // namespace
} // namespace platform
