/*
 * Checks the conversions between the ANSI page (1252), the OEM page (850), page 437 and UTF-8.
 * Where the system's iconv knows a character, its answer is the reference; the helpers iconvByte
 * and iconvAcceptsUtf8 wrap it for one byte and for a whole text. Cases in which iconv has no
 * answer are covered by round trips or by written-out expectations, since the library must still
 * return something for them.
 */
#include "platform/core/code_page.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>

namespace platform {
namespace {

// Converts one byte between two code pages with the system's converter; -1 when it has none.
int iconvByte(const char* from, const char* to, uint8_t byte)
{
    // iconv_open takes the target page first. A result of -2 means that the pair of pages is not
    // available, which the tests check once up front, while -1 means that this one character has
    // no counterpart.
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
    // Exactly one output byte counts as a counterpart, so 7 of the 8 bytes must be left over.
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
    // The exact count keeps the loop from passing with nearly everything skipped.
    EXPECT_EQ(shared, 225);
}

// The worksheet's labels: every character both pages have is the system converter's byte; the
// accented capitals code page 437 lacks keep their letter, other characters it lacks become "?".
TEST(CodePage, WorksheetLabelsTakeTheSystemsCodePage437)
{
    ASSERT_NE(iconvByte("CP1252", "CP437", 'A'), -2) << "iconv lacks CP437";
    int shared = 0;
    for (int c = 0; c < 256; ++c) {
        const int pc = iconvByte("CP1252", "CP437", static_cast<uint8_t>(c));
        if (pc < 0)
            continue;
        ++shared;
        // The string is built from a count and a character so that byte 0 is converted too, rather
        // than ending the text.
        EXPECT_EQ(static_cast<uint8_t>(ansiToPc437(std::string(1, static_cast<char>(c)))[0]), pc) << "ANSI " << c;
    }
    EXPECT_GT(shared, 150);
    const struct {
        std::string ansi, pc;
    } casos[] = {
        {"Hip\xF3tesis", "Hip\xA2tesis"},
        {"\xC1rea \xCDndice \xD3rbita \xDAltimo", "Area Indice Orbita Ultimo"},
        {"\xBF" "A\xF1o? \xA1S\xED! \xC9l", "\xA8" "A\xA4o? \xADS\xA1! \x90l"},
        {"\x93" "entre comillas\x94 \x96 fin", "\"entre comillas\" - fin"},
        {"\x80 \xA9", "? ?"},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(ansiToPc437(caso.ansi), caso.pc) << caso.ansi;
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
    // 256 different images mean that the mapping is a permutation: bytes without a counterpart in
    // the other page still get a value of their own, and nothing is lost on the way back.
    EXPECT_EQ(oemImages.size(), 256u);
}

TEST(CodePage, SpanishLettersInBothPages)
{
    EXPECT_EQ(ansiToOem("\xF1\xD1\xE1\xE9\xED\xF3\xFA\xBA\xAA"), "\xA4\xA5\xA0\x82\xA1\xA2\xA3\xA7\xA6");
    EXPECT_EQ(oemToAnsi("\xA4"), "\xF1");
    // The euro sign 0x80 does not exist in page 850, yet it must return unchanged. The in-place
    // calls can work in the same buffer because a byte always becomes one byte.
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
        // iconv may refuse the few bytes that page 1252 leaves undefined, such as 0x81; for those
        // only the round trip above is required.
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
    // An invalid lead byte and the stray byte after it count separately, hence two marks, while a
    // well-formed character of four bytes gives just one.
    EXPECT_EQ(utf8ToAnsi("\xC0\x80"), "??");      // overlong form
    EXPECT_EQ(utf8ToAnsi("\xF0\x9F\x98\x80x"), "?x");
}

TEST(CodePage, CharactersWithoutAnAnsiFormAreListed)
{
    std::vector<char32_t> missing;
    EXPECT_EQ(utf8ToAnsi("a\xE2\x89\xA4" "b\xC3\xA1\xF0\x9F\x98\x80", missing), "a?b\xE1?");
    // Only the characters replaced by "?" are listed, in text order; the accented a between them
    // has an ANSI form and is left out.
    EXPECT_EQ(missing, (std::vector<char32_t>{0x2264, 0x1F600}));
}

// Whether the system's converter takes the bytes as UTF-8.
bool iconvAcceptsUtf8(const std::string& bytes)
{
    iconv_t cd = iconv_open("UTF-32LE", "UTF-8");
    std::string copy = bytes;
    char* in = copy.data();
    size_t inLeft = copy.size();
    // No character needs more than 4 output bytes for one input byte, so the conversion cannot
    // fail for lack of room.
    std::string out(4 * copy.size() + 4, '\0');
    char* outPtr = out.data();
    size_t outLeft = out.size();
    const size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    return r != static_cast<size_t>(-1) && inLeft == 0;
}

TEST(CodePage, MultibyteUtf8IsValidUtf8WithABytePastAscii)
{
    struct Case {
        const char* bytes;
        bool utf8;
    };
    // The refused texts include plain ASCII, lone ANSI bytes, an overlong form (C0 AF), a
    // surrogate (ED A0 80), a cut sequence and a value past 10FFFF. One bad byte spoils a text
    // that is otherwise valid.
    for (const Case& c : {Case{"", false}, Case{"Nodos 1 0 0", false}, Case{"C\xC3\xA1lculo", true},
             Case{"C\xE1lculo", false}, Case{"\xEF\xBB\xBFNodos", true}, Case{"\xEF\xBF\xBD", true},
             Case{"\xF0\x9F\x98\x80", true}, Case{"\xC0\xAF", false}, Case{"\xED\xA0\x80", false},
             Case{"\xE2\x89", false}, Case{"\xF4\x90\x80\x80", false}, Case{"C\xC3\xA1lculo C\xE1lculo", false}})
        EXPECT_EQ(isMultibyteUtf8(c.bytes), c.utf8) << c.bytes;

    // Short runs of bytes, most of them past ASCII, against the system's converter.
    std::mt19937 random(26);
    // Short runs from 0x60 up make valid sequences turn up often enough by chance. The fixed seed
    // repeats the same runs, so a failing k can be found again.
    std::uniform_int_distribution<int> length(1, 6);
    std::uniform_int_distribution<int> byte(0x60, 0xFF);
    for (int k = 0; k < 20000; ++k) {
        std::string bytes;
        for (int n = length(random); n > 0; --n)
            bytes += static_cast<char>(byte(random));
        const bool pastAscii =
            std::any_of(bytes.begin(), bytes.end(), [](char b) { return static_cast<uint8_t>(b) >= 0x80; });
        EXPECT_EQ(isMultibyteUtf8(bytes), iconvAcceptsUtf8(bytes) && pastAscii) << k;
    }
}

} // namespace
} // namespace platform
