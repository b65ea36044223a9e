/*
 * Checks the translation between the program's path strings, with backslashes and code page 1252,
 * and the UTF-8 paths of the file system. The tests on real folders build their base with
 * programPath and append names in the program's form, so they depend on both directions. The
 * no-such names match nothing on disk, which leaves the conversion alone to be seen.
 */
#include "platform/core/file_paths.h"

#include "testdata/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

TEST(SystemPath, BackslashesBecomeFolderSeparators)
{
    EXPECT_EQ(platform::systemPath("\\no-such-root-ktx\\Proyectos\\casa.KTX"),
              std::filesystem::path("/no-such-root-ktx/Proyectos/casa.KTX"));
    EXPECT_EQ(platform::systemPath("no-such-ktx/a\\b.txt"), std::filesystem::path("no-such-ktx/a/b.txt"));
    EXPECT_EQ(platform::systemPath("\\no-such-root-ktx\\"), std::filesystem::path("/no-such-root-ktx/"));
}

TEST(SystemPath, Cp1252NamesBecomeUtf8)
{
    // In code page 1252, F1 is ñ and 80 is the euro sign, two and three bytes in UTF-8. The
    // literal is split because the hex escape would otherwise take the next letter as a digit.
    EXPECT_EQ(platform::systemPath("no-such-ktx\\Se\xF1" "al \x80.KTX").string(), "no-such-ktx/Se\xC3\xB1" "al \xE2\x82\xAC.KTX");
}

TEST(SystemPath, MissingComponentsAreFoundIgnoringCase)
{
    testsupport::TempDir dir;
    std::filesystem::create_directory(dir.path() / "Obras");
    std::ofstream(dir.path() / "Obras" / "casa.ktx") << "x";
    std::ofstream(dir.path() / "Obras" / "Ca\xC3\xB1" "ada.ktx") << "x";
    std::string base = platform::programPath(dir.path());
    EXPECT_EQ(platform::systemPath(base + "\\OBRAS\\CASA.KTX"), dir.path() / "Obras" / "casa.ktx");
    // D1 is the capital Ñ while the file on disk has the small one, so ignoring case has to reach
    // beyond ASCII.
    EXPECT_EQ(platform::systemPath(base + "\\obras\\CA\xD1" "ADA.KTX"), dir.path() / "Obras" / "Ca\xC3\xB1" "ada.ktx");
    // A name that matches nothing stays as written.
    EXPECT_EQ(platform::systemPath(base + "\\OBRAS\\Nuevo.KTX"), dir.path() / "Obras" / "Nuevo.KTX");
    EXPECT_EQ(platform::systemPath(base + "\\Otra\\casa.ktx"), dir.path() / "Otra" / "casa.ktx");
}

TEST(SystemPath, ExactNameWinsOverOtherCases)
{
    testsupport::TempDir dir;
    // These are two files only where the file system tells case apart.
    std::ofstream(dir.path() / "CASA.KTX") << "a";
    std::ofstream(dir.path() / "casa.ktx") << "b";
    std::string base = platform::programPath(dir.path());
    EXPECT_EQ(platform::systemPath(base + "\\casa.ktx"), dir.path() / "casa.ktx");
    EXPECT_EQ(platform::systemPath(base + "\\CASA.KTX"), dir.path() / "CASA.KTX");
    // Neither file matches exactly; the one expected comes first in byte order.
    EXPECT_EQ(platform::systemPath(base + "\\Casa.Ktx"), dir.path() / "CASA.KTX");
}

TEST(SystemPath, ProgramPathUsesBackslashesAndCp1252)
{
    EXPECT_EQ(platform::programPath("/home/a\xC3\xB1o/x.KTX"), "\\home\\a\xF1o\\x.KTX");
    // The three bytes E4 B8 AD are one character that code page 1252 lacks, and FF is never valid
    // in UTF-8; each becomes one question mark.
    EXPECT_EQ(platform::programPath("/x/\xE4\xB8\xAD/\xFF"), "\\x\\?\\?");
}

TEST(SystemPath, SameNameIgnoringCase)
{
    EXPECT_TRUE(platform::sameNameIgnoringCase("Proyecto", "PROYECTO"));
    EXPECT_TRUE(platform::sameNameIgnoringCase("C\xE1lculo", "C\xC1LCULO"));
    EXPECT_FALSE(platform::sameNameIgnoringCase("Proyecto", "Proyectos"));
    EXPECT_FALSE(platform::sameNameIgnoringCase("a", "b"));
}

} // namespace
