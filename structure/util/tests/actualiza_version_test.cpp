/*
 * Runs ActualizaVersion on a temporary program folder and judges it by the files left on disk and
 * the questions asked. The fixture points the global DirPrograma and DirProyecto at that folder
 * and installs a message box that records instead of showing. A test lays out files with Crea,
 * calls ActualizaVersion, then compares the names from Quedan and reads the marker back with
 * LeeVersion. The program identity is also global, so the last test, which changes it, must set it
 * again before it ends.
 */
#include "structure/util/actualiza_version.h"

#include "platform/core/file_io.h"
#include "platform/core/message_box.h"
#include "structure/util/project_context.h"
#include "testdata/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <optional>
#include <set>
#include <vector>

namespace {

// Takes the place of the user: keeps the text of each message shown and answers with whatever
// respuesta holds at that moment.
class Respuestas : public platform::MessageBoxService {
public:
    // No is the default, so a deletion offered in a test that sets no answer is refused.
    int respuesta = platform::IdNo;
    std::vector<std::string> preguntas;
    int show(const std::string& text, const std::string&, uint16_t) override
    {
        preguntas.push_back(text);
        return respuesta;
    }
};

// A program folder with a project folder inside, as a user's install holds them.
class ActualizaVersionTest : public ::testing::Test {
protected:
    // gtest builds a new fixture object for each test, so every test starts with its own folder
    // and an empty list of questions.
    testsupport::TempDir dir;
    Respuestas respuestas;

    void SetUp() override
    {
        // Must exist before Crea is given a name under Proyectos, because an ofstream creates
        // files but not folders.
        std::filesystem::create_directory(dir.path() / "Proyectos");
        shared::DirPrograma = dir.str() + "/";
        shared::DirProyecto = dir.str() + "/Proyectos/";
        // The service is handed over as a pointer to a fixture member. TearDown clears it while
        // the fixture still exists, so no later code reaches a destroyed object.
        platform::setMessageBoxService(&respuestas);
    }
    void TearDown() override { platform::setMessageBoxService(nullptr); }

    // An existing file of the same name is overwritten. The stream is a temporary, so the file is
    // closed and complete when the statement ends.
    void Crea(const std::string& relativo, const std::string& contenido = "x")
    {
        std::ofstream(dir.path() / relativo, std::ios::binary) << contenido;
    }
    // Lists regular files at any depth by their path from the program folder, e.g.
    // "Proyectos/CASA.KRW". The Proyectos folder itself is not listed, and a set makes the order
    // of the directory walk irrelevant.
    std::set<std::string> Quedan() const
    {
        std::set<std::string> nombres;
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path()))
            if (e.is_regular_file())
                nombres.insert(std::filesystem::relative(e.path(), dir.path()).string());
        return nombres;
    }
    // Mixes files that an update removes (GRILLA.PAR, IMPRE.DBF, CARCARG.NDX) with three that must
    // outlive it: ACEROKTX.DBF and the two CASA files.
    void ConArchivosAnteriores()
    {
        Crea("GRILLA.PAR");
        Crea("IMPRE.DBF");
        Crea("ACEROKTX.DBF");
        Crea("CARCARG.NDX");
        Crea("Proyectos/CASA.KRW");
        Crea("Proyectos/CASA.KTX");
    }
};

struct CasoVersion {
    const char* contenido; // nullptr: no VERSION.TXT
    std::optional<int> leida;
};

// Blanks around the number are accepted, so " 1999 " reads as 1999, but "20a1" gives no value
// rather than the 20 it starts with.
TEST(LeeVersion, FirstLineAsAWholeNumber)
{
    testsupport::TempDir dir;
    const CasoVersion casos[] = {
        {"2001\r\n", 2001}, {"2000", 2000}, {" 1999 \r\n", 1999}, {"abc\r\n", std::nullopt},
        {"20a1", std::nullopt}, {"", std::nullopt}, {nullptr, std::nullopt},
    };
    for (const auto& c : casos) {
        // Clears the file of the previous case; otherwise the nullptr case would read old contents
        // instead of finding no file.
        std::filesystem::remove(dir.file("VERSION.TXT"));
        if (c.contenido)
            std::ofstream(dir.file("VERSION.TXT"), std::ios::binary) << c.contenido;
        EXPECT_EQ(shared::LeeVersion(dir.file("VERSION.TXT")), c.leida) << (c.contenido ? c.contenido : "(none)");
    }
}

TEST_F(ActualizaVersionTest, CurrentVersionDeletesNothing)
{
    ConArchivosAnteriores();
    Crea("VERSION.TXT", "2001\r\n");
    // Taken after the marker is written, so VERSION.TXT belongs to both sides of the comparison.
    const auto antes = Quedan();
    shared::ActualizaVersion();
    EXPECT_EQ(Quedan(), antes);
    EXPECT_TRUE(respuestas.preguntas.empty());
}

TEST_F(ActualizaVersionTest, FreshInstallWithoutVersionKeepsTheUsersArchives)
{
    Crea("ACEROKTX.DBF");
    Crea("Proyectos/CASA.KRW");
    Crea("Proyectos/CASA.KTX");
    shared::ActualizaVersion();
    EXPECT_EQ(Quedan(), (std::set<std::string>{"ACEROKTX.DBF", "Proyectos/CASA.KRW", "Proyectos/CASA.KTX",
                            "VERSION.TXT"}));
    EXPECT_TRUE(respuestas.preguntas.empty());
    EXPECT_EQ(shared::LeeVersion(dir.file("VERSION.TXT")), 2001);
}

// Whatever the marker says, an archive is the user's: the files of an older release go, the
// archives stay, and nothing is asked.
TEST_F(ActualizaVersionTest, NoMarkerEverDeletesOrOffersToDeleteAnArchive)
{
    // The cast gives the null entry the same type as the decayed string literals; a bare nullptr
    // would leave the list without one common element type.
    for (const char* marcador : {static_cast<const char*>(nullptr), "2000\r\n", "1999", "\xFF\xFE garbage", ""}) {
        SCOPED_TRACE(marcador ? marcador : "(none)");
        // Needed in every round, since the update of the round before has deleted part of these
        // files.
        ConArchivosAnteriores();
        std::filesystem::remove(dir.path() / "VERSION.TXT");
        if (marcador)
            Crea("VERSION.TXT", marcador);
        // With Yes as the answer, an offer to delete an archive would be carried out and show up
        // as a missing name below.
        respuestas.respuesta = platform::IdYes;
        respuestas.preguntas.clear();
        shared::ActualizaVersion();
        EXPECT_EQ(Quedan(), (std::set<std::string>{"ACEROKTX.DBF", "Proyectos/CASA.KRW", "Proyectos/CASA.KTX",
                                "VERSION.TXT"}));
        // The streamed text is evaluated only when the check fails, so front() is never called on
        // an empty list.
        EXPECT_TRUE(respuestas.preguntas.empty()) << respuestas.preguntas.front();
        EXPECT_EQ(shared::LeeVersion(dir.file("VERSION.TXT")), 2001);
    }
}

// The marker goes through the file seam, into a new file put in place whole: whichever step of its
// writing fails or is the last a killed program makes, the marker is the old one or the new one.
TEST_F(ActualizaVersionTest, TheMarkerIsReplacedWholeOrNotAtAll)
{
    // A first run with no fault planned counts the file steps; the loop then strikes each of them
    // in turn. The same name filter is used in both, so step n means the same operation.
    int pasos = 0;
    {
        Crea("VERSION.TXT", "2000\r\n");
        platform::FaultPlan cuenta;
        cuenta.OnlyFilesContaining("VERSION.TXT");
        platform::ScopedFileFaults instalado(cuenta);
        shared::ActualizaVersion();
        pasos = cuenta.Steps();
    }
    EXPECT_GE(pasos, 4) << "create, write, sync and rename";
    // Steps count from 1. Four steps, for example, make eight rounds: each step once failed and
    // once killed.
    for (int n = 1; n <= pasos; ++n) {
        for (bool muerto : {false, true}) {
            SCOPED_TRACE(std::to_string(n) + (muerto ? " killed" : " failed"));
            // Removes whatever a cut-off round left beside the marker, so that each round starts
            // from the old marker alone.
            for (const auto& e : std::filesystem::directory_iterator(dir.path()))
                if (e.is_regular_file())
                    std::filesystem::remove(e.path());
            Crea("VERSION.TXT", "2000\r\n");
            {
                platform::FaultPlan plan;
                plan.OnlyFilesContaining("VERSION.TXT");
                if (muerto)
                    plan.CrashAt(n);
                else
                    plan.FailAt(n, ENOSPC);
                platform::ScopedFileFaults instalado(plan);
                shared::ActualizaVersion();
            }
            // Read once the plan has gone out of scope. A missing or cut marker gives no value,
            // which equals neither 2000 nor 2001 and so fails the check; it prints as -1.
            const std::optional<int> version = shared::LeeVersion(dir.file("VERSION.TXT"));
            EXPECT_TRUE(version == 2000 || version == 2001) << (version ? *version : -1);
        }
    }
}

} // namespace

// Each program keeps its own tables; no program touches an archive, its own or another's.
TEST_F(ActualizaVersionTest, EachProgramKeepsItsTablesAndEveryArchive)
{
    // quedan holds just the tables this program keeps; the archives and the marker, common to all
    // three, are added to the expected set later.
    struct Caso {
        const shared::ProgramIdentity* programa;
        std::set<std::string> quedan;
    };
    const std::set<std::string> archivos{"Proyectos/CASA.KRW", "Proyectos/CASA.GRW", "Proyectos/CASA.ZRW"};
    const Caso casos[] = {
        {&shared::kKtx, {"ACERO.DBF"}},
        {&shared::kGvx, {}},
        {&shared::kZmx, {"ACERO.DBF", "BULONES.DBF"}},
    };
    for (const Caso& c : casos) {
        shared::ThisProgram = *c.programa;
        for (const char* archivo : {"ACERO.DBF", "BULONES.DBF", "IMPRE.DBF", "GRILLA.PAR"})
            Crea(archivo);
        for (const std::string& archivo : archivos)
            Crea(archivo);
        Crea("VERSION.TXT", "2000\r\n");
        respuestas.respuesta = platform::IdYes;
        respuestas.preguntas.clear();
        shared::ActualizaVersion();
        // For kKtx this grows to five names: ACERO.DBF, the three archives and VERSION.TXT.
        // IMPRE.DBF and GRILLA.PAR are in no expected set, so they must go for each program.
        std::set<std::string> esperado = c.quedan;
        esperado.insert(archivos.begin(), archivos.end());
        esperado.insert("VERSION.TXT");
        EXPECT_EQ(Quedan(), esperado) << c.programa->iniName;
        EXPECT_TRUE(respuestas.preguntas.empty()) << c.programa->iniName;
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path()))
            if (e.is_regular_file())
                std::filesystem::remove(e.path());
    }
    // Tests that run later in the same process read this global. The checks above are EXPECTs,
    // which do not leave the function, so this line is reached even after a failed one.
    shared::ThisProgram = shared::kKtx;
}
