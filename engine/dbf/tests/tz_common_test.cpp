/*
 * Pins the text, file name, clock and code page helpers to literal results or to the system's own
 * calls. The tests share no state and can run in any order.
 */
#include "engine/dbf/tz_common.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tz {
namespace {

TEST(Common, TrimRemovesBlanksAndControlCharacters)
{
    EXPECT_EQ(Trim(" \t\x01 abc \r\n"), "abc");
    EXPECT_EQ(TrimLeft("  a b  "), "a b  ");
    EXPECT_EQ(TrimRight("  a b  "), "  a b");
    EXPECT_EQ(Trim("\xE1 "), "\xE1"); // a CP1252 letter is not a control character
    EXPECT_EQ(Trim("   "), "");
}

TEST(Common, FileNamePieces)
{
    struct Case {
        const char* path;
        const char* dir;
        const char* name;
        const char* ext;
    };
    // Only a dot after the last separator starts an extension, and the last such dot wins:
    // "Casa.v2.ktx" splits into "Casa.v2" and ".ktx", while the dot in "dir.x/nodos" stays in the
    // folder. The separator stays with the folder and the dot with the extension.
    const Case cases[] = {
        {"C:\\OBRAS\\IMPRE.DBF", "C:\\OBRAS\\", "IMPRE", ".DBF"},
        {"/home/ana/Casa.v2.ktx", "/home/ana/", "Casa.v2", ".ktx"},
        {"nodos", "", "nodos", ""},
        {"dir.x/nodos", "dir.x/", "nodos", ""},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        FileNameParts parts = SplitFileName(c.path);
        EXPECT_EQ(parts.dir, c.dir) << c.path;
        EXPECT_EQ(parts.name, c.name) << c.path;
        EXPECT_EQ(parts.ext, c.ext) << c.path;
    }
}

TEST(Common, ExtensionsKeepTheCaseOfThePath)
{
    // DefaultExtension adds its extension only where the path has none, so ".X" survives, and it
    // drops trailing blanks first. ForceExtension replaces whatever is there.
    EXPECT_EQ(DefaultExtension("Proyectos/Casa", "DBF"), "Proyectos/Casa.DBF");
    EXPECT_EQ(DefaultExtension("Proyectos/Casa.dbf", "DBF"), "Proyectos/Casa.dbf");
    EXPECT_EQ(DefaultExtension("Proyectos/Casa.X", "DBF"), "Proyectos/Casa.X");
    EXPECT_EQ(DefaultExtension("Casa  ", "DBF"), "Casa.DBF");
    EXPECT_EQ(ForceExtension("dir.v/Casa.dbf", "NDX"), "dir.v/Casa.NDX");
    EXPECT_EQ(ForceExtension("Casa", "DBT"), "Casa.DBT");
    EXPECT_EQ(StripExtension("a\\b\\Casa.dbf"), "a\\b\\Casa");
}

TEST(Common, FullFileNameIsAbsoluteWithSlashes)
{
    std::string cwd = std::filesystem::current_path().string();
    EXPECT_EQ(FullFileName("Sub\\Casa.DBF"), cwd + "/Sub/Casa.DBF");
    EXPECT_EQ(FullFileName("./Casa.DBF"), cwd + "/Casa.DBF");
    EXPECT_EQ(FullFileName("/tmp/X.dbf"), "/tmp/X.dbf");
}

TEST(Common, ClockTicksAdvanceAtEighteenPerSecond)
{
    uint32_t t = ClockTicks();
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    double expected = (static_cast<double>(ts.tv_sec) + ts.tv_nsec / 1e9) * 18.20648193;
    // The two clock readings happen at slightly different moments and ticks are whole numbers,
    // hence the tolerance of 2. An uptime of 100 seconds is about 1820 ticks.
    EXPECT_NEAR(static_cast<double>(t), expected, 2.0);
}

TEST(Common, LocalDateIsToday)
{
    LocalDateParts today = LocalDate();
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    EXPECT_EQ(today.year, local.tm_year + 1900);
    EXPECT_EQ(today.month, local.tm_mon + 1);
    EXPECT_EQ(today.day, local.tm_mday);
    // Sunday is 0 here, as in tm_wday, whereas DayOfWeek for date texts counts it as 1.
    EXPECT_EQ(today.dayOfWeek, local.tm_wday);
}

TEST(Common, OemStringsRoundTrip)
{
    // The letter n with tilde is F1 in CP1252 and A4 in the OEM code page.
    EXPECT_EQ(AnsiToOemStr("Ni\xF1o"), "Ni\xA4o");
    EXPECT_EQ(OemToAnsiStr("Ni\xA4o"), "Ni\xF1o");
}

} // namespace
} // namespace tz
