/*
 * Checks that an OutputFile replaces a file as a whole or leaves it untouched. Bytes go in between
 * Create and Commit, and until Commit a reader of the name still gets the old contents; Discard or
 * a failed step leaves them there for good. The tests look at the folder's listing as well as the
 * file, so a leftover working file fails them too. Failures arrive as EWriteError with a Spanish
 * message and the errno, provoked either by a FaultPlan or by a folder that is not there.
 */
#include "platform/core/output_file.h"

#include "platform/core/file_paths.h"
#include "platform/core/in_out_error.h"
#include "testdata/support/files.h"
#include "testdata/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::FaultPlan;
using platform::FileStep;
using platform::OutputFile;
using platform::ScopedFileFaults;
using testsupport::TempDir;

TEST(OutputFile, WritesItsBytesInPlaceOnlyWhenCommitted)
{
    TempDir dir;
    testsupport::writeFile(dir.file("HOJA.WK1"), "anterior");
    OutputFile out;
    out.Create(dir.file("HOJA.WK1"));
    const std::string grande(200 * 1024, 'x'); // more than one gathered write
    out.Write("nuevo ");
    out.Write(grande);
    // By now 6 + 204800 bytes have been handed over, more than is gathered in memory, so this also
    // shows that bytes already sent out do not go to the final name.
    EXPECT_EQ(testsupport::readFile(dir.file("HOJA.WK1")), "anterior");
    out.Commit();
    EXPECT_FALSE(out.IsOpen());
    EXPECT_EQ(testsupport::readFile(dir.file("HOJA.WK1")), "nuevo " + grande);
    EXPECT_EQ(testsupport::fileNamesIn(dir.path()), std::vector<std::string>{"HOJA.WK1"});
    // The same object is used again after Commit, which closed it.
    out.Create(dir.file("HOJA.WK1"));
    out.Write("abandonado");
    out.Discard();
    EXPECT_EQ(testsupport::readFile(dir.file("HOJA.WK1")), "nuevo " + grande);
    EXPECT_EQ(testsupport::fileNamesIn(dir.path()), std::vector<std::string>{"HOJA.WK1"});
}

// Whatever step the disk refuses, the user reads why in Spanish under the name they gave, keeps
// the file they had and finds nothing else in the folder.
TEST(OutputFile, AFailedStepIsASpanishErrorAndKeepsTheOldFile)
{
    struct Case {
        FileStep step;
        int err;
        const char* motivo;
    };
    // The space after \xE1 matters: a hex escape takes in every hex digit that follows it.
    for (const Case& c : {Case{FileStep::Create, EACCES, "no hay permiso para escribir en la carpeta"},
                          Case{FileStep::Write, ENOSPC, "el disco est\xE1 lleno"},
                          Case{FileStep::Sync, EIO, "error de entrada/salida del disco"},
                          Case{FileStep::Rename, ENOENT, "la carpeta no existe"}}) {
        TempDir dir;
        testsupport::writeFile(dir.file("INFORME.TXT"), "anterior");
        FaultPlan plan;
        // Refuses the first step of this kind only; the steps before it run for real.
        plan.FailAt(1, c.err, static_cast<unsigned>(c.step));
        ScopedFileFaults seam(plan);
        try {
            // Declared inside the try, so it is already destroyed when the folder is listed below.
            OutputFile out;
            out.Create(dir.file("INFORME.TXT"));
            out.Write("nuevo");
            out.Commit();
            ADD_FAILURE() << "no error for step " << static_cast<unsigned>(c.step);
        } catch (const platform::EWriteError& e) {
            EXPECT_EQ(std::string(e.what()), "No se pudo grabar " + dir.file("INFORME.TXT") + ": " + c.motivo);
            EXPECT_EQ(e.Errno, c.err);
        }
        // Shows that the error came from the planned fault and not from some other failure.
        EXPECT_TRUE(plan.Struck());
        EXPECT_EQ(testsupport::readFile(dir.file("INFORME.TXT")), "anterior");
        EXPECT_EQ(testsupport::fileNamesIn(dir.path()), std::vector<std::string>{"INFORME.TXT"});
    }
}

TEST(OutputFile, AFolderThatDoesNotExistIsSaidSo)
{
    TempDir dir;
    OutputFile out;
    try {
        out.Create(dir.file("NO/EXISTE/A.DXF"));
        ADD_FAILURE() << "created in a missing folder";
    } catch (const platform::EWriteError& e) {
        EXPECT_NE(std::string(e.what()).find(": la carpeta no existe"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(out.IsOpen());
    // After a failed Create the object stays closed, and writing to it throws instead of dropping
    // the bytes.
    EXPECT_THROW(out.Write("x"), platform::EInOutError);
}

// A file named as the programs name it ("\" between folders) is told as the system names it.
TEST(OutputFile, TheMessageNamesTheFileAsTheSystemDoes)
{
    TempDir dir;
    OutputFile out;
    try {
        out.Create(platform::programPath(dir.path()) + "\\NO\\A.DXF");
        ADD_FAILURE() << "created in a missing folder";
    } catch (const platform::EWriteError& e) {
        EXPECT_EQ(std::string(e.what()), "No se pudo grabar " + dir.str() + "/NO/A.DXF: la carpeta no existe");
    }
    try {
        out.Write("x");
        ADD_FAILURE() << "wrote to a closed file";
    } catch (const platform::EInOutError& e) {
        EXPECT_EQ(std::string(e.what()).find('\\'), std::string::npos) << e.what();
    }
}

} // namespace
