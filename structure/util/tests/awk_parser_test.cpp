/*
 * Drives TAwkParser with a separator in FS and a line through SetLine, then reads the split back
 * through NF, Field, FieldStart and FieldLength. Field(0) is the line without its comment and in
 * its own letter case, while fields 1 to NF come out in capitals. The table cases cover splitting
 * on blanks and on a chosen separator; the single tests cover reuse of one parser, positions, and
 * the limit of 255 fields.
 */
#include "structure/util/awk_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The counter is an int because NF can reach 255: an 8-bit counter would wrap from 255 to 0 and
// the loop would never end.
std::vector<std::string> Fields(const shared::TAwkParser& parser)
{
    std::vector<std::string> fields;
    for (int n = 1; n <= parser.NF; ++n)
        fields.push_back(parser.Field(static_cast<uint8_t>(n)));
    return fields;
}

using Strings = std::vector<std::string>;

struct SplitCase {
    std::string fs;
    std::string line;
    std::string stored; // Field(0)
    Strings fields;
};

// gtest finds this by argument type when it names a failing case, so it must stay in the namespace
// of SplitCase.
void PrintTo(const SplitCase& c, std::ostream* os)
{
    *os << "FS \"" << c.fs << "\" line \"" << c.line << '"';
}

class SplitterCases : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitterCases, SplitsAsAwkDoes)
{
    const SplitCase& c = GetParam();
    shared::TAwkParser parser;
    parser.FS = c.fs;
    parser.SetLine(c.line);
    EXPECT_EQ(parser.Field(0), c.stored);
    EXPECT_EQ(Fields(parser), c.fields);
    // Asking for a field past the last gives an empty string. The sum fits in 8 bits, as no case
    // here has more than four fields.
    EXPECT_EQ(parser.Field(static_cast<uint8_t>(parser.NF + 1)), "");
}

// With an empty FS, runs of spaces separate and those at the ends make no field: "  a   b  " gives
// A and B. A tab does not separate. Text from "//" on is dropped, while a single "/" stays in its
// field. Only plain letters are capitalised; the bytes E1 and F1 keep their value.
INSTANTIATE_TEST_SUITE_P(
    Blanks, SplitterCases,
    ::testing::Values(SplitCase{"", "1 2.5 x // comment", "1 2.5 x ", {"1", "2.5", "X"}},
                      SplitCase{"", "", "", {}},
                      SplitCase{"", "     ", "     ", {}},
                      SplitCase{"", "// only a comment", "", {}},
                      SplitCase{"", "Nodos", "Nodos", {"NODOS"}},
                      SplitCase{"", "  a   b  ", "  a   b  ", {"A", "B"}},
                      SplitCase{"", "a/b 1//2 3", "a/b 1", {"A/B", "1"}},
                      SplitCase{"", "C\xE1lculo x\xF1", "C\xE1lculo x\xF1", {"C\xE1LCULO", "X\xF1"}},
                      SplitCase{"", "a\tb c", "a\tb c", {"A\tB", "C"}}),
    [](const auto& info) { return std::to_string(info.index); });

// With a separator set, every occurrence counts, so "a,,b," has four fields, two of them empty.
// Only the first character of FS is used (";x" splits on ";"), except that a caret with a letter
// or "[" names a control character: "^I" or "^i" is the tab, "^[" is escape. A caret alone or
// before "1" is the caret itself.
INSTANTIATE_TEST_SUITE_P(
    Separator, SplitterCases,
    ::testing::Values(SplitCase{",", "a,,b,", "a,,b,", {"A", "", "B", ""}},
                      SplitCase{",", ",a", ",a", {"", "A"}},
                      SplitCase{",", ",", ",", {"", ""}},
                      SplitCase{",", "a b,c", "a b,c", {"A B", "C"}},
                      SplitCase{";x", "1;2", "1;2", {"1", "2"}},
                      SplitCase{"^I", "a\tb\t\tc", "a\tb\t\tc", {"A", "B", "", "C"}},
                      SplitCase{"^i", "a\tb", "a\tb", {"A", "B"}},
                      SplitCase{"^[", "a\x1B" "b", "a\x1B" "b", {"A", "B"}},
                      SplitCase{"^", "a^b", "a^b", {"A", "B"}},
                      SplitCase{"^1", "a^b", "a^b", {"A", "B"}}),
    [](const auto& info) { return std::to_string(info.index); });

// Going from four fields to one must also reset the unused slots; index 1 of FieldStart belongs to
// field 2.
TEST(Splitter, FieldsOfAnEarlierLineDoNotSurvive)
{
    shared::TAwkParser parser;
    parser.SetLine("1 2 3 4");
    parser.SetLine("5");
    EXPECT_EQ(parser.NF, 1);
    EXPECT_EQ(parser.Field(2), "");
    EXPECT_EQ(parser.FieldStart[1], 0);
}

// In "  ab c" the first field starts at character 3 with length 2 and the second at character 6.
// The arrays count from 0, the positions they hold from 1.
TEST(Splitter, StartsAndLengthsAreOneBasedPositionsInTheLine)
{
    shared::TAwkParser parser;
    parser.SetLine("  ab c");
    ASSERT_EQ(parser.NF, 2);
    EXPECT_EQ(parser.FieldStart[0], 3);
    EXPECT_EQ(parser.FieldLength[0], 2);
    EXPECT_EQ(parser.FieldStart[1], 6);
    EXPECT_EQ(parser.FieldLength[1], 1);
}

// Field n of the line reads as the number n, which shows at once whether the right fields were
// kept.
std::string ManyFields(int count, const std::string& separator)
{
    std::string line;
    for (int i = 1; i <= count; ++i)
        line += (i > 1 ? separator : "") + std::to_string(i);
    return line;
}

// A line can hold more fields than the splitter reports: it keeps the first 255 and never
// writes beyond its slots (the sanitizers watch the arrays).
TEST(Splitter, ALineOfMoreThan255FieldsIsCut)
{
    shared::TAwkParser parser;
    // The counts stand on both sides of the limit: 254 leaves field 255 empty, 255 fills it, and
    // from 256 on the surplus is dropped.
    for (int count : {254, 255, 256, 300, 1000}) {
        parser.SetLine(ManyFields(count, " "));
        EXPECT_EQ(parser.NF, std::min(count, 255)) << count;
        EXPECT_EQ(parser.Field(255), count >= 255 ? "255" : "") << count;
        EXPECT_EQ(parser.Field(1), "1");
    }
    // Blanks after the last field open no new one, so this line has exactly 255 fields.
    parser.SetLine(ManyFields(255, " ") + "   ");
    EXPECT_EQ(parser.NF, 255);
    parser.FS = ",";
    // Here the closing comma opens an empty field 256, which is dropped without disturbing field
    // 255.
    parser.SetLine(ManyFields(255, ",") + ",");
    EXPECT_EQ(parser.NF, 255);
    EXPECT_EQ(parser.Field(255), "255");
    // 600 commas delimit 601 empty fields, of which 255 are reported.
    parser.SetLine(std::string(600, ','));
    EXPECT_EQ(parser.NF, 255);
    EXPECT_EQ(parser.Field(255), "");
}

} // namespace
