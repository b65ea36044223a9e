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

// The walk that looks at every folder on its way: each part is the entry of its folder named so,
// exactly or else ignoring case, until a part matches nothing and the rest is kept as given.
std::string folderByFolder(const std::string& native)
{
    namespace fs = std::filesystem;
    const fs::path given(native);
    fs::path walked = given.root_path();
    bool matching = true;
    for (const fs::path& part : given.relative_path()) {
        std::string name = part.string();
        if (matching && name != "." && name != "..") {
            std::error_code ec;
            std::string found;
            if (fs::exists(walked / name, ec)) {
                found = name;
            } else {
                for (fs::directory_iterator it(walked, ec), end; !ec && it != end; it.increment(ec)) {
                    const std::string entry = it->path().filename().string();
                    const bool sameName = sameNameIgnoringCase(fromNativePath(entry), fromNativePath(name));
                    if (sameName && (found.empty() || entry < found))
                        found = entry;
                }
            }
            matching = !found.empty();
            if (matching)
                name = found;
        }
        walked /= name;
    }
    return walked.string();
}

TEST(FilePaths, ResolvesAsAWalkThroughEveryFolderWould)
{
    testsupport::TempDir dir;
    namespace fs = std::filesystem;
    fs::create_directories(dir.path() / "Obras" / "A\xC3\xB1o");
    std::ofstream(dir.path() / "Obras" / "Casa.KTX") << "x";
    std::ofstream(dir.path() / "Obras" / "A\xC3\xB1o" / "Puente.GVX") << "x";
    fs::create_directory_symlink(dir.path() / "Obras", dir.path() / "Enlace");
    fs::create_symlink(dir.path() / "nada", dir.path() / "Roto");
    // Names that match one another ignoring case: the least of them is taken.
    fs::create_directory(dir.path() / "Dos");
    for (const char* name : {"casa.KTX", "Casa.ktx", "A\xC3\x91O.dbf", "a\xC3\xB1o.DBF", "casa.KTX.bak", "asa.KTX"})
        std::ofstream(dir.path() / "Dos" / name) << "x";
    const std::string base = fromNativePath(dir.str());
    for (const std::string tail :
         {"/Obras/Casa.KTX", "/OBRAS/CASA.KTX", "/Obras/casa.ktx", "/obras/Casa.KTX", "/Obras/Nueva.KTX",
          "/obras/Nueva.KTX", "/Nueva/Casa.KTX", "/NUEVA/casa.ktx", "//Obras///Casa.KTX", "/Obras/", "/obras/",
          "/Obras/./Casa.KTX", "/Obras/../Obras/Casa.KTX", "/OBRAS/../obras/casa.ktx", "/Obras/Casa.KTX/x",
          "/Obras/Casa.KTX/", "/Enlace/Casa.KTX", "/enlace/casa.ktx", "/Enlace/../Obras/Casa.KTX", "/Roto",
          "/roto", "/Roto/x", "\\Obras\\A\xF1o\\Puente.GVX", "\\OBRAS\\a\xF1O\\puente.gvx",
          "/Obras/A\xF1o/Nuevo.GVX", "/obras/A\xD1O/Nuevo.GVX", "/Obras/A\xF1o/Nueva/Puente.GVX", "/dos/CASA.KTX",
          "/DOS/cASA.kTX", "/dos/A\xF1O.DBF", "/Dos/\xE1\xF1o.dbf", "/dos/casa.ktx.BAK", "/dos/CASA.KT"}) {
        SCOPED_TRACE(tail);
        EXPECT_EQ(resolvePath(base + tail), folderByFolder(toNativePath(base + tail)));
    }
}

// A folder read once answers for each name what resolvePath answers for the name in that folder,
// and finds a file as a walk through the folder in its own order would.
TEST(FolderListing, AnswersAsLookingAtTheFolderForEachName)
{
    namespace fs = std::filesystem;
    testsupport::TempDir dir;
    for (const char* name : {"casa.KTX", "Casa.ktx", "A\xC3\x91O.dbf", "a\xC3\xB1o.DBF", "casa.KTX.bak", "asa.KTX",
                             "CASA_NOD.DBF", "casa_bar.dbf"})
        std::ofstream(dir.path() / name) << "x";
    fs::create_directory(dir.path() / "Carpeta.DBF");
    fs::create_symlink(dir.path() / "casa_bar.dbf", dir.path() / "Enlace.DBF");
    const FolderListing listing(dir.path());
    const std::string base = fromNativePath(dir.str()) + "/";
    for (const std::string name : {"CASA.KTX", "cASA.kTX", "casa.KTX", "Casa.ktx", "A\xF1O.DBF", "\xE1\xF1o.dbf",
                                   "casa.ktx.BAK", "CASA.KT", "CASA_NOD.DBF", "casa_nod.dbf", "CASA_BAR.DBF",
                                   "CASA_PRO.DBF", "carpeta.dbf", "enlace.dbf", "Nueva.KTX"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(listing.Resolve(name).string(), resolvePath(base + name));
        fs::path walked;
        std::error_code ec;
        for (fs::directory_iterator it(dir.path(), ec), end; !ec && it != end && walked.empty(); it.increment(ec))
            if (it->is_regular_file(ec) && sameNameIgnoringCase(fromNativePath(it->path().filename().string()), name))
                walked = it->path();
        EXPECT_EQ(listing.FindFile(name), walked);
    }
    EXPECT_TRUE(listing.FindFile("CARPETA.DBF").empty());
    EXPECT_EQ(listing.FindFile("ENLACE.dbf"), dir.path() / "Enlace.DBF");
    // What the folder held when it was read: a file made since is not seen.
    std::ofstream(dir.path() / "nueva.ktx") << "x";
    EXPECT_EQ(listing.Resolve("NUEVA.KTX"), dir.path() / "NUEVA.KTX");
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

// A path in a message reads as the system names it: its own separator between folders, the
// letters still the core's CP1252 (the message is converted as a whole when shown).
TEST(FilePaths, DisplayedPathsUseTheSystemsSeparator)
{
    EXPECT_EQ(displayPath("\\home\\ana\\Proyectos\\A\xF1o.KTX"), "/home/ana/Proyectos/A\xF1o.KTX");
    EXPECT_EQ(displayPath("/tmp/obra\\PORTICO_NOD.DBF"), "/tmp/obra/PORTICO_NOD.DBF");
    EXPECT_EQ(displayPath("PORTICO.WK1"), "PORTICO.WK1");
    EXPECT_EQ(displayPath(programPath(std::filesystem::path("/tmp/a b/KTXHELP.HLP"))), "/tmp/a b/KTXHELP.HLP");
}

} // namespace
} // namespace platform
