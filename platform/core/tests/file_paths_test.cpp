#include "platform/core/file_paths.h"

#include "testdata/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace platform {
namespace {

TEST(FilePaths, ExistingNamesAreFoundWhateverTheirCase)
{
    testsupport::TempDir dir;
    std::filesystem::create_directory(dir.path() / "Proyectos");
    std::ofstream(dir.path() / "Proyectos" / "casa.ktx") << "x";
    std::ofstream(dir.path() / "Proyectos" / "A\xC3\xB1o.DBF") << "x"; // "Año.DBF" in UTF-8
    std::string base = fromNativePath(dir.str());
    EXPECT_EQ(resolvePath(base + "\\PROYECTOS\\CASA.KTX"), dir.str() + "/Proyectos/casa.ktx");
    EXPECT_EQ(resolvePath(base + "/proyectos/a\xF1o.dbf"), dir.str() + "/Proyectos/A\xC3\xB1o.DBF");
    // A new name keeps the case it was given, below the folder that was found.
    EXPECT_EQ(resolvePath(base + "/PROYECTOS/IMPRE.DBF"), dir.str() + "/Proyectos/IMPRE.DBF");
    EXPECT_EQ(resolvePath(base + "/Nuevo/Casa.KTX"), dir.str() + "/Nuevo/Casa.KTX");
}

TEST(FilePaths, ExactMatchWinsOverOtherCases)
{
    testsupport::TempDir dir;
    std::ofstream(dir.path() / "CASA.KTX") << "x";
    std::ofstream(dir.path() / "casa.ktx") << "x";
    EXPECT_EQ(resolvePath(dir.str() + "/casa.ktx"), dir.str() + "/casa.ktx");
    EXPECT_EQ(resolvePath(dir.str() + "/CASA.KTX"), dir.str() + "/CASA.KTX");
    EXPECT_EQ(resolvePath(dir.str() + "/Casa.Ktx"), dir.str() + "/CASA.KTX");
}

TEST(FilePaths, WildcardListing)
{
    testsupport::TempDir dir;
    for (const char* name : {"nodos.dbf", "BARRAS.DBF", "carcarg.ndx", "x.dbf.bak", ".hidden.dbf", "noext"})
        std::ofstream(dir.path() / name) << "x";
    std::filesystem::create_directory(dir.path() / "dir.dbf");
    auto dbf = listMatching(dir.str() + "/*.DBF");
    EXPECT_EQ(dbf, (std::vector<std::string>{dir.str() + "/BARRAS.DBF", dir.str() + "/nodos.dbf"}));
    EXPECT_EQ(listMatching(dir.str() + "/*.*").size(), 5u);
    EXPECT_EQ(listMatching(dir.str() + "/?ODOS.*").size(), 1u);
    EXPECT_TRUE(listMatching(dir.str() + "/*.xyz").empty());
}

TEST(FilePaths, NativeFormUsesSlashesAndUtf8)
{
    EXPECT_EQ(toNativePath("C\\Obras\\A\xF1o.KTX"), "C/Obras/A\xC3\xB1o.KTX");
    EXPECT_EQ(fromNativePath("A\xC3\xB1o"), "A\xF1o");
    EXPECT_TRUE(hasWildcards("*.DBF"));
    EXPECT_FALSE(hasWildcards("A.DBF"));
}

} // namespace
} // namespace platform
