/*
 * Checks how a project path is split into folder and name, and how project text is copied with
 * uniform line ends. TomaArchivoProyecto returns its result through the globals DirProyecto and
 * NombreProyecto, so each case is compared right after its call. The copies are compared byte by
 * byte.
 */
#include "frame/util/archivo_proyecto.h"

#include "frame/util/project_context.h"
#include "testdata/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

// Binary mode keeps the line ends as stored; a file that cannot be opened reads as an empty
// string.
std::string Lee(const std::string& ruta)
{
    std::ifstream in(ruta, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct CasoNombre {
    const char* ruta;
    const char* carpeta;
    const char* nombre;
    bool esTxt;
};

TEST(TomaArchivoProyecto, KeepsTheWholeNameButTheTextExtension)
{
    frame::ThisProgram = frame::kKtx;
    // Only a final .KTX or .TXT in either case is cut, so "obra.v2" and "N.Kt" stay whole, and
    // ".KTX" stays because nothing would be left. Slashes in the folder come out as backslashes.
    const CasoNombre casos[] = {
        {"C:\\Obras\\obra.ab.KTX", "C:\\Obras\\", "obra.ab", false},
        {"/home/u/Proyectos/casa.ktx", "\\home\\u\\Proyectos\\", "casa", false},
        {"/home/u/Mis.Obras/N.Kt", "\\home\\u\\Mis.Obras\\", "N.Kt", false},
        {"/p/obra.v2", "\\p\\", "obra.v2", false},
        {"/p/VIEJO.TXT", "\\p\\", "VIEJO", true},
        {"/p/viejo.txt", "\\p\\", "viejo", true},
        {"/p/.KTX", "\\p\\", ".KTX", false},
        {"solo.KTX", "", "solo", false},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(frame::EsTextoAnterior(c.ruta), c.esTxt) << c.ruta;
        frame::TomaArchivoProyecto(c.ruta);
        EXPECT_EQ(frame::DirProyecto, c.carpeta) << c.ruta;
        EXPECT_EQ(frame::NombreProyecto, c.nombre) << c.ruta;
    }
}

TEST(CopiaTexto, CopiesLinesWithCrLf)
{
    testsupport::TempDir dir;
    // Holds a lone LF, a CR LF, a lone CR and a last line with no end; each becomes CR LF, and the
    // byte E1 passes unchanged.
    std::ofstream(dir.file("A.KTX"), std::ios::binary) << "* KTX\nNodos\r\n1 0 0\r2 0 \xE1";
    ASSERT_TRUE(frame::CopiaTexto(dir.file("A.KTX"), dir.file("B.KTX")));
    EXPECT_EQ(Lee(dir.file("B.KTX")), "* KTX\r\nNodos\r\n1 0 0\r\n2 0 \xE1\r\n");
}

TEST(CopiaTexto, OntoItselfKeepsTheText)
{
    testsupport::TempDir dir;
    std::ofstream(dir.file("A.KTX"), std::ios::binary) << "* KTX\r\nNodos\r\n";
    // Works only if the source is read in full before the target is opened, which would empty it.
    ASSERT_TRUE(frame::CopiaTexto(dir.file("A.KTX"), dir.file("A.KTX")));
    EXPECT_EQ(Lee(dir.file("A.KTX")), "* KTX\r\nNodos\r\n");
}

TEST(CopiaTexto, MissingSourceIsAFailureAndWritesNothing)
{
    testsupport::TempDir dir;
    EXPECT_FALSE(frame::CopiaTexto(dir.file("NO.KTX"), dir.file("B.KTX")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("B.KTX")));
}

} // namespace
