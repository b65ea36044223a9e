/*
 * Checks what ActualizaVersion deletes, keeps and asks when the version in VERSION.TXT is current,
 * older, missing or unreadable. The fixture tests lay out files in a temporary folder, point the
 * global folders at it and compare the complete set of files left afterwards, so a wrong deletion
 * and a wrong survivor both show. The message box is replaced by one that records the question and
 * gives a preset answer, which must be set before the update runs. LeeVersion is tested alone and
 * also serves to confirm the version written.
 */
#include "frame/util/actualiza_version.h"

#include "frame/util/project_context.h"
#include "platform/core/message_box.h"
#include "testdata/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <set>
#include <vector>

namespace {

// Answers at once with respuesta and keeps the text of each question in order. The answer starts
// as No, under which the older archives are kept.
class Respuestas : public platform::MessageBoxService {
public:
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
    testsupport::TempDir dir;
    Respuestas respuestas;

    void SetUp() override
    {
        std::filesystem::create_directory(dir.path() / "Proyectos");
        // Both folder names end in a slash, the form in which TomaArchivoProyecto also leaves
        // DirProyecto.
        frame::DirPrograma = dir.str() + "/";
        frame::DirProyecto = dir.str() + "/Proyectos/";
        platform::setMessageBoxService(&respuestas);
    }
    // The service is a member of the fixture, so the global pointer to it must be cleared before
    // the fixture goes.
    void TearDown() override { platform::setMessageBoxService(nullptr); }

    // Replaces a file that already exists but makes no folders. Binary mode keeps "\r\n" exactly
    // as given, and the temporary stream closes the file before the call returns.
    void Crea(const std::string& relativo, const std::string& contenido = "x")
    {
        std::ofstream(dir.path() / relativo, std::ios::binary) << contenido;
    }
    // Regular files only, so the Proyectos folder itself is not listed, and a set because the
    // order of a directory walk is not fixed.
    std::set<std::string> Quedan() const
    {
        std::set<std::string> nombres;
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path()))
            if (e.is_regular_file())
                nombres.insert(std::filesystem::relative(e.path(), dir.path()).string());
        return nombres;
    }
    // For KTX these fall into three groups: GRILLA.PAR, IMPRE.DBF and CARCARG.NDX go without a
    // question, CASA.KRW goes only on a Yes, and ACEROKTX.DBF and CASA.KTX stay.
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

// The whole line has to be a number, blanks around it aside: " 1999 " gives 1999, while "20a1"
// gives nothing rather than 20.
TEST(LeeVersion, FirstLineAsAWholeNumber)
{
    testsupport::TempDir dir;
    const CasoVersion casos[] = {
        {"2001\r\n", 2001}, {"2000", 2000}, {" 1999 \r\n", 1999}, {"abc\r\n", std::nullopt},
        {"20a1", std::nullopt}, {"", std::nullopt}, {nullptr, std::nullopt},
    };
    for (const auto& c : casos) {
        // Clears the file of the previous case, so that the nullptr case really finds none.
        std::filesystem::remove(dir.file("VERSION.TXT"));
        if (c.contenido)
            std::ofstream(dir.file("VERSION.TXT"), std::ios::binary) << c.contenido;
        EXPECT_EQ(frame::LeeVersion(dir.file("VERSION.TXT")), c.leida) << (c.contenido ? c.contenido : "(none)");
    }
}

TEST_F(ActualizaVersionTest, CurrentVersionDeletesNothing)
{
    ConArchivosAnteriores();
    Crea("VERSION.TXT", "2001\r\n");
    // Taken after VERSION.TXT is written, so the comparison covers that file too.
    const auto antes = Quedan();
    frame::ActualizaVersion();
    EXPECT_EQ(Quedan(), antes);
    EXPECT_TRUE(respuestas.preguntas.empty());
}

// An archive alone does not mark a folder as old: without VERSION.TXT and without the older
// support files, CASA.KRW raises no question and the version is simply written.
TEST_F(ActualizaVersionTest, FreshInstallWithoutVersionKeepsTheUsersArchives)
{
    Crea("ACEROKTX.DBF");
    Crea("Proyectos/CASA.KRW");
    Crea("Proyectos/CASA.KTX");
    frame::ActualizaVersion();
    EXPECT_EQ(Quedan(), (std::set<std::string>{"ACEROKTX.DBF", "Proyectos/CASA.KRW", "Proyectos/CASA.KTX",
                            "VERSION.TXT"}));
    EXPECT_TRUE(respuestas.preguntas.empty());
    EXPECT_EQ(frame::LeeVersion(dir.file("VERSION.TXT")), 2001);
}

TEST_F(ActualizaVersionTest, OlderVersionDeletesItsFilesAndAsksBeforeTheArchives)
{
    for (int respuesta : {platform::IdNo, platform::IdYes}) {
        // Both rounds share one folder, so the files deleted by the first are put back.
        // VERSION.TXT must return to 2000 as well, since the first round leaves it at 2001 and the
        // second would then delete nothing.
        ConArchivosAnteriores();
        Crea("VERSION.TXT", "2000\r\n");
        respuestas.respuesta = respuesta;
        respuestas.preguntas.clear();
        frame::ActualizaVersion();
        std::set<std::string> esperado{"ACEROKTX.DBF", "Proyectos/CASA.KTX", "VERSION.TXT"};
        // The answer decides only about the .KRW archive; the other deletions are the same for
        // both.
        if (respuesta == platform::IdNo)
            esperado.insert("Proyectos/CASA.KRW");
        EXPECT_EQ(Quedan(), esperado);
        EXPECT_EQ(respuestas.preguntas.size(), 1u);
        EXPECT_EQ(frame::LeeVersion(dir.file("VERSION.TXT")), 2001);
    }
}

TEST_F(ActualizaVersionTest, UnreadableVersionWithOlderFilesCountsAsOlder)
{
    ConArchivosAnteriores();
    // No number can be read here, so the older files beside it decide: the support files go and
    // the archive is asked about.
    Crea("VERSION.TXT", "\xFF\xFE garbage");
    respuestas.respuesta = platform::IdNo;
    frame::ActualizaVersion();
    EXPECT_EQ(Quedan(), (std::set<std::string>{"ACEROKTX.DBF", "Proyectos/CASA.KRW", "Proyectos/CASA.KTX",
                            "VERSION.TXT"}));
    EXPECT_EQ(respuestas.preguntas.size(), 1u);
}

} // namespace

// Each program keeps its own tables and asks about its own archives; the others' archives are not
// its business.
TEST_F(ActualizaVersionTest, EachProgramKeepsItsTablesAndAsksAboutItsArchives)
{
    struct Caso {
        const frame::ProgramIdentity* programa;
        // Listed without VERSION.TXT, which is added to the expected set for each program below.
        std::set<std::string> quedan;
    };
    // On a Yes each program loses only its own archive (.KRW, .GRW or .ZRW in this order). Of the
    // two tables KTX keeps ACERO.DBF, GVX neither and ZMX both.
    const Caso casos[] = {
        {&frame::kKtx, {"ACERO.DBF", "Proyectos/CASA.GRW", "Proyectos/CASA.ZRW"}},
        {&frame::kGvx, {"Proyectos/CASA.KRW", "Proyectos/CASA.ZRW"}},
        {&frame::kZmx, {"ACERO.DBF", "BULONES.DBF", "Proyectos/CASA.KRW", "Proyectos/CASA.GRW"}},
    };
    for (const Caso& c : casos) {
        frame::ThisProgram = *c.programa;
        for (const char* archivo : {"ACERO.DBF", "BULONES.DBF", "IMPRE.DBF", "GRILLA.PAR", "Proyectos/CASA.KRW",
                 "Proyectos/CASA.GRW", "Proyectos/CASA.ZRW"})
            Crea(archivo);
        Crea("VERSION.TXT", "2000\r\n");
        respuestas.respuesta = platform::IdYes;
        respuestas.preguntas.clear();
        frame::ActualizaVersion();
        std::set<std::string> esperado = c.quedan;
        esperado.insert("VERSION.TXT");
        EXPECT_EQ(Quedan(), esperado) << c.programa->iniName;
        // Must stop the test on failure, because the next check reads the first question.
        ASSERT_EQ(respuestas.preguntas.size(), 1u) << c.programa->iniName;
        EXPECT_NE(respuestas.preguntas[0].find("(*" + c.programa->archiveExtension + ")"), std::string::npos);
        // Empties the folder so that one program's survivors are not counted for the next.
        // Proyectos itself has to stay, as Crea makes no folders.
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path()))
            if (e.is_regular_file())
                std::filesystem::remove(e.path());
    }
    // ThisProgram is global, so KTX is put back for whatever runs later in the same process.
    frame::ThisProgram = frame::kKtx;
}
