/*
 * Checks how a project path is split into the global DirProyecto and NombreProyecto, and how
 * CopiaTexto copies a project text with uniform line ends. The copy tests write source and target
 * with plain streams, run the copy while a FaultPlan is installed, and read the target back byte
 * by byte with Lee. Preparation and checks stand outside the life of ScopedFileFaults, so only the
 * copy meets the planned fault.
 */
#include "structure/util/archivo_proyecto.h"

#include "platform/core/file_io.h"
#include "structure/util/project_context.h"
#include "testdata/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Binary mode keeps CR and LF as they are on disk. A missing file reads as an empty string, which
// matches none of the expected texts.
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

// Only the program's own extension or TXT is dropped, in either case of letters; "obra.v2" and
// "N.Kt" stay whole. ".KTX" also stays, as dropping it would leave no name. The folder comes out
// with backslashes and a closing one, or empty when the path has none.
TEST(TomaArchivoProyecto, KeepsTheWholeNameButTheTextExtension)
{
    // Set here because the identity is global and another test may have changed it; the expected
    // names hold for kKtx.
    shared::ThisProgram = shared::kKtx;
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
        EXPECT_EQ(shared::EsTextoAnterior(c.ruta), c.esTxt) << c.ruta;
        shared::TomaArchivoProyecto(c.ruta);
        EXPECT_EQ(shared::DirProyecto, c.carpeta) << c.ruta;
        EXPECT_EQ(shared::NombreProyecto, c.nombre) << c.ruta;
    }
}

// The source ends its lines in four ways: LF, CR LF, a lone CR and nothing at all. Each comes out
// as CR LF, and the byte E1 passes unchanged.
TEST(CopiaTexto, CopiesLinesWithCrLf)
{
    testsupport::TempDir dir;
    std::ofstream(dir.file("A.KTX"), std::ios::binary) << "* KTX\nNodos\r\n1 0 0\r2 0 \xE1";
    ASSERT_TRUE(shared::CopiaTexto(dir.file("A.KTX"), dir.file("B.KTX")));
    EXPECT_EQ(Lee(dir.file("B.KTX")), "* KTX\r\nNodos\r\n1 0 0\r\n2 0 \xE1\r\n");
}

// With one path for both sides, the text has to be read in full before the target is replaced;
// emptying the target first would lose it.
TEST(CopiaTexto, OntoItselfKeepsTheText)
{
    testsupport::TempDir dir;
    std::ofstream(dir.file("A.KTX"), std::ios::binary) << "* KTX\r\nNodos\r\n";
    ASSERT_TRUE(shared::CopiaTexto(dir.file("A.KTX"), dir.file("A.KTX")));
    EXPECT_EQ(Lee(dir.file("A.KTX")), "* KTX\r\nNodos\r\n");
}

TEST(CopiaTexto, MissingSourceIsAFailureAndWritesNothing)
{
    testsupport::TempDir dir;
    std::string error;
    EXPECT_FALSE(shared::CopiaTexto(dir.file("NO.KTX"), dir.file("B.KTX"), &error));
    EXPECT_FALSE(std::filesystem::exists(dir.file("B.KTX")));
    EXPECT_EQ(error, "No se pudo leer el texto del proyecto " + dir.file("NO.KTX"));
}

// A full disk while the copy is written: the target keeps its old text whole, no temporary file is
// left beside it, and the user reads why and what to do.
TEST(CopiaTexto, OnAFullDiskTheTargetKeepsItsOldText)
{
    testsupport::TempDir dir;
    std::ofstream(dir.file("A.KTX"), std::ios::binary) << "* KTX\r\nNodos\r\n1 0 0\r\n";
    // Differs from the source, so an untouched target can be told from a copied one.
    const std::string viejo = "* KTX\r\nCalculo\r\n  1\r\n";
    std::ofstream(dir.file("B.KTX"), std::ios::binary) << viejo;
    platform::FaultPlan disco;
    // The fault is limited to write steps, so the copy gets as far as creating its output before
    // the disk proves full.
    disco.FailFrom(1, ENOSPC, static_cast<unsigned>(platform::FileStep::Write));
    std::string error;
    {
        platform::ScopedFileFaults fallas(disco);
        EXPECT_FALSE(shared::CopiaTexto(dir.file("A.KTX"), dir.file("B.KTX"), &error));
    }
    // Shows that the planned fault was really met, so the refusal above has no other cause.
    EXPECT_TRUE(disco.Struck());
    EXPECT_EQ(Lee(dir.file("B.KTX")), viejo);
    // The accented letter is a single byte, E1, as in the project texts. The blank after it ends
    // the hexadecimal escape.
    EXPECT_EQ(error, "No se pudo copiar el texto del proyecto en " + dir.file("B.KTX") +
                         ": el disco est\xE1 lleno. Libere espacio en el disco y vuelva a intentarlo.");
    // Two entries, A.KTX and B.KTX; a temporary file left behind would make three.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

// The process killed at any step of the copy: the target holds either its old text or the whole
// new one, never a part.
TEST(CopiaTexto, KilledAtAnyStepTheTargetIsOldOrNewNeverCut)
{
    testsupport::TempDir dir;
    // Already has CR LF at the end of each line, so a complete copy equals it byte for byte.
    const std::string nuevo = "* KTX\r\nNodos\r\n1 0 0\r\n2 5 0\r\n";
    const std::string viejo = "* KTX\r\nHipotesis\r\n1 1.0\r\nCalculo\r\n  1\r\n";
    std::ofstream(dir.file("A.KTX"), std::ios::binary) << nuevo;
    // Plans no fault and only counts the steps of a successful copy; the loop below then cuts the
    // copy at each of them.
    platform::FaultPlan cuenta;
    {
        std::ofstream(dir.file("B.KTX"), std::ios::binary) << viejo;
        platform::ScopedFileFaults fallas(cuenta);
        ASSERT_TRUE(shared::CopiaTexto(dir.file("A.KTX"), dir.file("B.KTX")));
    }
    // Stops the test here if the count is too low: with no steps counted, the loop would make no
    // round and prove nothing.
    ASSERT_GE(cuenta.Steps(), 4); // create, write, sync, rename at least
    for (int paso = 1; paso <= cuenta.Steps(); ++paso) {
        // The old text is written again each time, because a round cut late may already have put
        // the new one in place.
        std::ofstream(dir.file("B.KTX"), std::ios::binary | std::ios::trunc) << viejo;
        platform::FaultPlan corte;
        corte.CrashAt(paso);
        {
            platform::ScopedFileFaults fallas(corte);
            // The result is ignored, since a killed process reports to nobody; what counts is the
            // text left on disk.
            shared::CopiaTexto(dir.file("A.KTX"), dir.file("B.KTX"));
        }
        const std::string queda = Lee(dir.file("B.KTX"));
        EXPECT_TRUE(queda == viejo || queda == nuevo) << "paso " << paso << ": " << queda;
    }
}

} // namespace
