#include "platform/core/zip_engine.h"

#include <gtest/gtest.h>

namespace {

struct MatchCase {
    const char* pattern;
    const char* name;
    bool matches;
};

TEST(WildcardMatch, FileSpecificationsAsTheSystemReadsThem)
{
    const MatchCase cases[] = {
        {"*.*", "CASA_PRO.DBF", true},
        {"*.*", "README", false},
        {"*", "README", true},
        {"casa_*.dbf", "CASA_NOD.DBF", true},
        {"CASA_???.DBF", "CASA_NOD.DBF", true},
        {"CASA_???.DBF", "CASA_CANE.DBF", false},
        {"*_CANE.DBF", "CASA_CANE.DBF", true},
        {"*A*B", "xAyyB", true},
        {"*A*B", "xAyyBz", false},
        {"", "", true},
        {"", "x", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::WildcardMatch(c.pattern, c.name), c.matches) << c.pattern << " / " << c.name;
}

TEST(BareName, DropsFoldersOfEitherSeparator)
{
    EXPECT_EQ(platform::BareName("C:\\Obras\\CASA.KRW"), "CASA.KRW");
    EXPECT_EQ(platform::BareName("/tmp/x/CASA.KRW"), "CASA.KRW");
    EXPECT_EQ(platform::BareName("CASA.KRW"), "CASA.KRW");
}

} // namespace
