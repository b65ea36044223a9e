/*
 * Starts a program's context in a temporary folder and checks the globals, the settings file and
 * the project text that result. A test lays out the folders and settings it needs, then calls
 * Start or StartGvx, which return an empty string on success or a Spanish message for the user.
 * The outcome is read from globals such as NombreProyecto, DirProyecto and EstadoProyecto. These
 * outlive a test, so some tests give them other values first to prove that they are reset. The
 * folders in those globals are written with backslashes, while the disk is checked through
 * std::filesystem paths.
 */
#include "structure/util/project_context.h"

#include "platform/core/file_io.h"
#include "platform/core/file_paths.h"
#include "platform/core/ini_file.h"
#include "testdata/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>

namespace {

// Binary mode keeps "\r\n" as two characters, so line ends are compared too. A file that cannot be
// opened reads as an empty string and shows up as a mismatch with the expected text, not as an
// exception.
std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole file. The unnamed stream is closed at the end of the statement, so the next
// call can read all the bytes. It makes no folders and reports no failure, so the folder has to
// exist beforehand.
void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// A program folder of its own for every test; the working folder is restored afterwards.
class ProjectContextTest : public ::testing::Test {
protected:
    void SetUp() override { savedWorkingFolder = std::filesystem::current_path(); }
    // Runs before dir is destroyed, so the process no longer stands in the temporary folder when
    // that member goes away.
    void TearDown() override { std::filesystem::current_path(savedWorkingFolder); }

    // Runs the start as the KTX program, with the temporary folder as its program folder. The
    // arguments are the command line without the program's own name; with none, the project comes
    // from the settings file.
    std::string Start(const std::vector<std::string>& arguments = {})
    {
        return shared::IniciaContexto(shared::kKtx, programFolder(), arguments);
    }
    // Ends in a backslash, so the tests can append "Proyectos\\" or a file name directly.
    std::string programFolder() const { return platform::programPath(dir.path()) + "\\"; }
    std::filesystem::path ini() const { return dir.path() / "KTX.INI"; }
    std::filesystem::path projects() const { return dir.path() / "Proyectos"; }

    testsupport::TempDir dir;
    std::filesystem::path savedWorkingFolder;
};

// The creation time is checked by its shape alone, since its value changes from run to run.
// regex_match has to cover the whole text, so a third line or a bare "\n" fails. A failed
// ASSERT_TRUE leaves only this helper; the calling test goes on.
void ExpectNewProjectText(const std::filesystem::path& path)
{
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    std::string text = ReadBytes(path);
    EXPECT_TRUE(std::regex_match(text, std::regex("\\* KTX-PORTICO\r\n"
                                                  "\\* Creado : \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d\r\n")))
        << text;
}

TEST_F(ProjectContextTest, FirstStartWithoutIniOpensProjectNuevo)
{
    // Any value but 0 serves here: the check for 0 below then proves that the start sets the
    // state.
    shared::EstadoProyecto = 10;
    EXPECT_EQ(Start(), "");
    EXPECT_EQ(shared::DirPrograma, programFolder());
    EXPECT_EQ(shared::NombreProyecto, "Nuevo");
    EXPECT_EQ(shared::DirProyecto, programFolder() + "Proyectos\\");
    EXPECT_EQ(shared::EstadoProyecto, 0);
    EXPECT_EQ(ReadBytes(ini()), "[Proyecto]\r\nNombre=Nuevo\r\nDirectorio=" + programFolder() + "Proyectos\\\r\n");
    ExpectNewProjectText(projects() / "Nuevo.KTX");
    EXPECT_EQ(shared::ArchivoIni(), programFolder() + "KTX.INI");
    EXPECT_EQ(shared::ArchivoTextoProyecto(), programFolder() + "Proyectos\\Nuevo.KTX");
}

TEST_F(ProjectContextTest, MissingSectionIsWrittenAndTheRestKept)
{
    // The file exists but has no [Proyecto] section: the defaults are appended after what is
    // there, and [EDT] stays byte for byte.
    WriteBytes(ini(), "[EDT]\r\ntop=10\r\n");
    EXPECT_EQ(Start(), "");
    EXPECT_EQ(shared::NombreProyecto, "Nuevo");
    EXPECT_EQ(ReadBytes(ini()),
              "[EDT]\r\ntop=10\r\n[Proyecto]\r\nNombre=Nuevo\r\nDirectorio=" + programFolder() + "Proyectos\\\r\n");
    ExpectNewProjectText(projects() / "Nuevo.KTX");
}

TEST_F(ProjectContextTest, ProjectOfTheIniOpensAndItsTextIsNeverOverwritten)
{
    std::filesystem::create_directory(dir.path() / "Obras");
    WriteBytes(dir.path() / "Obras" / "Casa.KTX", "* mine\r\nNODOS\r\n");
    WriteBytes(ini(), "[Proyecto]\r\nNombre=Casa\r\nDirectorio=" + programFolder() + "Obras\\\r\n");
    // Kept to show that a start which finds both name and folder in the settings leaves that file
    // as it was.
    std::string before = ReadBytes(ini());
    EXPECT_EQ(Start(), "");
    EXPECT_EQ(shared::NombreProyecto, "Casa");
    EXPECT_EQ(shared::DirProyecto, programFolder() + "Obras\\");
    EXPECT_EQ(ReadBytes(dir.path() / "Obras" / "Casa.KTX"), "* mine\r\nNODOS\r\n");
    EXPECT_EQ(ReadBytes(ini()), before);
}

TEST_F(ProjectContextTest, ProjectTextInAnotherCaseIsFoundNotReplaced)
{
    std::filesystem::create_directory(projects());
    WriteBytes(projects() / "casa.ktx", "* written on another system\r\n");
    // Name and folder are in capitals here, while the disk has "casa.ktx" in "Proyectos".
    // NombreProyecto keeps the spelling of the settings and the file keeps its own.
    WriteBytes(ini(), "[Proyecto]\r\nNombre=CASA\r\nDirectorio=" + programFolder() + "PROYECTOS\\\r\n");
    EXPECT_EQ(Start(), "");
    EXPECT_EQ(shared::NombreProyecto, "CASA");
    EXPECT_EQ(ReadBytes(projects() / "casa.ktx"), "* written on another system\r\n");
    // This can only hold where the file system tells capitals from small letters; elsewhere both
    // names would be the same file.
    EXPECT_FALSE(std::filesystem::exists(projects() / "CASA.KTX"));
    EXPECT_EQ(platform::systemPath(shared::ArchivoTextoProyecto()), projects() / "casa.ktx");
}

TEST_F(ProjectContextTest, ProjectFolderThatDoesNotExistYetIsCreated)
{
    // Two levels are missing, "Nuevas" and "Obra 1" inside it, so the whole chain has to be
    // created. The blank in the name must survive the settings file as well.
    std::string folder = programFolder() + "Nuevas\\Obra 1\\";
    WriteBytes(ini(), "[Proyecto]\r\nNombre=Puente\r\nDirectorio=" + folder + "\r\n");
    EXPECT_EQ(Start(), "");
    EXPECT_EQ(shared::DirProyecto, folder);
    ExpectNewProjectText(dir.path() / "Nuevas" / "Obra 1" / "Puente.KTX");
}

TEST_F(ProjectContextTest, ProjectFolderWithoutItsFinalSeparatorStillHoldsTheText)
{
    // Without the added backslash, folder and name would join to "ObrasPuente.KTX" in the program
    // folder.
    WriteBytes(ini(), "[Proyecto]\r\nNombre=Puente\r\nDirectorio=" + programFolder() + "Obras\r\n");
    EXPECT_EQ(Start(), "");
    EXPECT_EQ(shared::DirProyecto, programFolder() + "Obras\\");
    ExpectNewProjectText(dir.path() / "Obras" / "Puente.KTX");
}

TEST_F(ProjectContextTest, ProjectFolderThatCannotBeCreatedIsReportedInSpanish)
{
    // A plain file stands where the first folder should be, so creating "archivo/sub" fails
    // whatever rights the user running the test has.
    WriteBytes(dir.path() / "archivo", "not a folder");
    std::string folder = programFolder() + "archivo\\sub\\";
    WriteBytes(ini(), "[Proyecto]\r\nNombre=Puente\r\nDirectorio=" + folder + "\r\n");
    std::string message;
    // The assignment is made inside the macro so that the message is still at hand for the check
    // below.
    ASSERT_NO_THROW(message = Start());
    // The folder as the system names it.
    EXPECT_EQ(message, "No se pudo crear la carpeta del proyecto " + dir.str() + "/archivo/sub/");
    // The start goes on after the failure: name, state and drawing defaults are set although there
    // is no folder for the text.
    EXPECT_EQ(shared::NombreProyecto, "Puente");
    EXPECT_EQ(shared::EstadoProyecto, 0);
    EXPECT_EQ(shared::EscalaD, 100);
}

// The working folder at the start, in full: the project stays there whatever folder is made the
// working one afterwards.
TEST_F(ProjectContextTest, NameWithoutFolderMeansTheWorkingFolder)
{
    std::filesystem::create_directory(dir.path() / "work");
    std::filesystem::current_path(dir.path() / "work");
    // Only the name is given. The folder does not fall back to "Proyectos", as it does when the
    // name is missing too.
    WriteBytes(ini(), "[Proyecto]\r\nNombre=Suelto\r\n");
    EXPECT_EQ(Start(), "");
    EXPECT_EQ(shared::NombreProyecto, "Suelto");
    EXPECT_EQ(shared::DirProyecto, programFolder() + "work\\");
    ExpectNewProjectText(dir.path() / "work" / "Suelto.KTX");
}

// A folder the settings give in part (by hand, or as an earlier release wrote it after a start by a
// relative path) is the one inside the program folder, where the settings file lies, from whatever
// folder the program is started: its project opens there, and nothing is made where it started.
TEST_F(ProjectContextTest, AFolderTheSettingsGiveInPartIsInTheProgramFolder)
{
    std::filesystem::create_directories(projects());
    WriteBytes(projects() / "PORTICO.KTX", "* mine\r\n");
    std::filesystem::create_directory(dir.path() / "otra");
    // Four spellings of one folder. Taken from "otra", the working folder, "Proyectos\\" would be
    // made as "otra/Proyectos", which the is_empty check would catch.
    for (const char* carpeta : {"Proyectos\\", "Proyectos", ".\\Proyectos\\", "otra\\..\\Proyectos\\"}) {
        SCOPED_TRACE(carpeta);
        WriteBytes(ini(), std::string("[Proyecto]\r\nNombre=PORTICO\r\nDirectorio=") + carpeta + "\r\n");
        std::filesystem::current_path(dir.path() / "otra");
        EXPECT_EQ(Start(), "");
        EXPECT_EQ(shared::NombreProyecto, "PORTICO");
        EXPECT_EQ(shared::DirProyecto, programFolder() + "Proyectos\\");
        EXPECT_EQ(ReadBytes(projects() / "PORTICO.KTX"), "* mine\r\n");
        EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "otra"));
    }
}

TEST_F(ProjectContextTest, EmptyNameInTheIniIsTakenAsMissing)
{
    // Both keys are present but empty and must give the same defaults as a missing section; an
    // empty name taken literally would lead to a file called just ".KTX".
    WriteBytes(ini(), "[Proyecto]\r\nNombre=\r\nDirectorio=\r\n");
    EXPECT_EQ(Start(), "");
    EXPECT_EQ(shared::NombreProyecto, "Nuevo");
    EXPECT_EQ(shared::DirProyecto, programFolder() + "Proyectos\\");
    ExpectNewProjectText(projects() / "Nuevo.KTX");
}

TEST_F(ProjectContextTest, CommandLinePathWinsAndTheIniIsNotRead)
{
    std::filesystem::create_directory(dir.path() / "Obras");
    WriteBytes(dir.path() / "Obras" / "obra.v2.KTX", "* v2\r\n");
    // Names another project on purpose: had these settings been used, NombreProyecto would be
    // "Otra". The byte comparison below shows that the file is not rewritten either.
    WriteBytes(ini(), "[Proyecto]\r\nNombre=Otra\r\nDirectorio=C:\\Otra\\\r\n");
    std::string before = ReadBytes(ini());
    EXPECT_EQ(Start({(dir.path() / "Obras" / "obra.v2.KTX").string()}), "");
    // Only the last extension is cut, so "obra.v2.KTX" gives "obra.v2". Cutting at the first dot
    // would give "obra" and start a new "obra.KTX" beside the user's text.
    EXPECT_EQ(shared::NombreProyecto, "obra.v2");
    EXPECT_EQ(shared::DirProyecto, programFolder() + "Obras\\");
    EXPECT_EQ(ReadBytes(dir.path() / "Obras" / "obra.v2.KTX"), "* v2\r\n");
    EXPECT_EQ(ReadBytes(ini()), before);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "Obras" / "obra.KTX"));
}

TEST_F(ProjectContextTest, CommandLineProjectInANewFolderGetsItsText)
{
    // Neither the folder nor the file exists. The given extension is dropped and the program's own
    // is put on, so "losa.ktx" becomes "losa.KTX" on disk.
    EXPECT_EQ(Start({(dir.path() / "Nueva" / "losa.ktx").string()}), "");
    EXPECT_EQ(shared::NombreProyecto, "losa");
    ExpectNewProjectText(dir.path() / "Nueva" / "losa.KTX");
    // A start with a project on the command line leaves no settings file behind.
    EXPECT_FALSE(std::filesystem::exists(ini()));
}

TEST_F(ProjectContextTest, CommandLineFileNameOnlyIsInTheWorkingFolder)
{
    std::filesystem::current_path(dir.path());
    EXPECT_EQ(Start({"casa.KTX"}), "");
    EXPECT_EQ(shared::DirProyecto, programFolder());
    EXPECT_EQ(shared::NombreProyecto, "casa");
    ExpectNewProjectText(dir.path() / "casa.KTX");
}

// A project named on the command line from the working folder, as a user types it in a shell: its
// folder is taken in full, "." and ".." as the system takes them, so that the project's files stay
// the ones named whatever folder is made the working one afterwards.
TEST_F(ProjectContextTest, CommandLinePathsFromTheWorkingFolderAreTakenInFull)
{
    namespace fs = std::filesystem;
    fs::create_directories(projects());
    fs::create_directories(dir.path() / "work" / "sub");
    // A relative target counts from the folder the link lies in, so "Enlace" leads to "Proyectos"
    // in the program folder whatever the working folder is.
    fs::create_directory_symlink("Proyectos", dir.path() / "Enlace");
    // A link in the working folder to a folder elsewhere: its ".." leads out of where it points.
    fs::create_directory_symlink(dir.path() / "work" / "sub", dir.path() / "Atajo");
    WriteBytes(projects() / "PORTICO.KTX", "* mine\r\n");
    WriteBytes(dir.path() / "work" / "PORTICO.KTX", "* work\r\n");
    struct Case {
        const char* working; // in the program folder
        const char* argument;
        std::string folder;
        const char* text;
    };
    // A link is kept by its own name, so "Enlace/PORTICO.KTX" gives the folder "Enlace\\". A ".."
    // after a link is taken from its target: "Atajo" points to "work/sub", so "Atajo/.." is "work"
    // and not the program folder, and the text found there is "* work".
    const Case cases[] = {
        {"", "Proyectos/PORTICO.KTX", programFolder() + "Proyectos\\", "* mine\r\n"},
        {"", "./Proyectos/PORTICO.KTX", programFolder() + "Proyectos\\", "* mine\r\n"},
        {"", "Proyectos\\PORTICO.KTX", programFolder() + "Proyectos\\", "* mine\r\n"},
        {"work", "../Proyectos/PORTICO.KTX", programFolder() + "Proyectos\\", "* mine\r\n"},
        {"work/sub", "../../Proyectos/./PORTICO.KTX", programFolder() + "Proyectos\\", "* mine\r\n"},
        {"", "Enlace/PORTICO.KTX", programFolder() + "Enlace\\", "* mine\r\n"},
        {"", "Atajo/../PORTICO.KTX", programFolder() + "work\\", "* work\r\n"},
        {"work", "PORTICO.KTX", programFolder() + "work\\", "* work\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        // An empty working part leaves the program folder itself.
        fs::current_path(dir.path() / c.working);
        EXPECT_EQ(Start({c.argument}), "");
        EXPECT_EQ(shared::DirProyecto, c.folder);
        EXPECT_EQ(shared::NombreProyecto, "PORTICO");
        // From here a folder kept in relative form would no longer lead to the text, so the read
        // below proves that DirProyecto is a full path.
        fs::current_path("/");
        EXPECT_EQ(ReadBytes(platform::systemPath(shared::ArchivoTextoProyecto())), c.text);
    }
    // The empty iterator marks the end, so this counts the folder's entries: just PORTICO.KTX,
    // with no second text made by one of the starts.
    EXPECT_EQ(std::distance(fs::directory_iterator(projects()), {}), 1);
}

// Two folders whose names differ only in letters CP1252 lacks ("\u0141\u00F3d\u017A \u03A9" and
// "\u0106\u00F3d\u0119 \u0416"), each with a project of one name. The programs would read both
// names alike, "?\xF3d? ?": a path into either is refused and told with the name as the programs
// read it; the settings' project opens instead, and neither project is touched. The name so read
// finds neither folder.
TEST_F(ProjectContextTest, FoldersThatDifferOnlyInLettersBeyondTheCodePageAreNeverTakenForOneAnother)
{
    namespace fs = std::filesystem;
    // The literals are split before "d" because a \x escape takes in every hex digit that follows,
    // and "d" is one: "\xB3d" would be read as a single escape.
    const fs::path lodz = dir.path() / "\xC5\x81\xC3\xB3" "d\xC5\xBA \xCE\xA9" / "Obra";
    const fs::path code = dir.path() / "\xC4\x86\xC3\xB3" "d\xC4\x99 \xD0\x96" / "Obra";
    // The text holds the name of its own folder, so a project opened or overwritten in place of
    // the other would show.
    for (const fs::path& obra : {lodz, code}) {
        fs::create_directories(obra);
        WriteBytes(obra / "PORTICO.KTX", "* " + obra.parent_path().filename().string() + "\r\n");
    }
    EXPECT_FALSE(platform::isRepresentable(lodz));
    EXPECT_FALSE(platform::isRepresentable(code));
    // The n with a tilde exists in CP1252, so an accent by itself does not rule a path out.
    EXPECT_TRUE(platform::isRepresentable(dir.path() / "A\xC3\xB1o" / "Obra"));
    const std::string leido = programFolder() + "?\xF3" "d? ?\\Obra\\PORTICO.KTX";
    // No folder on disk is really called by the "?" name, so resolvePath gives the same result as
    // the plain conversion; "?" does not act as a wildcard for either folder.
    EXPECT_EQ(platform::resolvePath(leido), platform::toNativePath(leido));
    fs::current_path(dir.path());
    // The same project named in full and from the working folder; the message has to show the full
    // path both times.
    for (const std::string& argumento : {(lodz / "PORTICO.KTX").string(), std::string("\xC5\x81\xC3\xB3" "d\xC5\xBA \xCE\xA9/Obra/PORTICO.KTX")}) {
        SCOPED_TRACE(argumento);
        EXPECT_EQ(Start({argumento}),
            "No se puede abrir el proyecto " + dir.str() + "/?\xF3" "d? ?/Obra/PORTICO.KTX: su nombre o el de una de sus "
            "carpetas tiene letras que el programa no puede usar (se ven como \"?\"). Cambie esas letras o use otra carpeta.");
        // After the refusal the settings decide. The first pass finds none and creates "Nuevo";
        // the second opens it again.
        EXPECT_EQ(shared::NombreProyecto, "Nuevo");
        EXPECT_EQ(shared::DirProyecto, programFolder() + "Proyectos\\");
        for (const fs::path& obra : {lodz, code}) {
            EXPECT_EQ(std::distance(fs::directory_iterator(obra), {}), 1);
            EXPECT_EQ(ReadBytes(obra / "PORTICO.KTX"), "* " + obra.parent_path().filename().string() + "\r\n");
        }
    }
}

struct PathCase {
    const char* path;
    const char* folder;
    const char* name;
};

TEST(TomaParametro, SplitsFolderAndName)
{
    // The split works on the text alone, so none of these paths has to exist. "/" is turned into
    // "\\", and only a dot in the last part counts: "C:\\Mis.Obras\\N.KTX" gives "N". A dot at the
    // start of the name begins no extension, so ".KTX" stays whole. A path that ends in a
    // separator gives an empty name.
    const PathCase cases[] = {
        {"C:\\Obras\\casa.nueva.KTX", "C:\\Obras\\", "casa.nueva"},
        {"C:\\Obras\\casa.KTX", "C:\\Obras\\", "casa"},
        {"casa.KTX", "", "casa"},
        {"casa", "", "casa"},
        {".KTX", "", ".KTX"},
        {"\\obras\\.KTX", "\\obras\\", ".KTX"},
        {"/home/u/obras/puente.ktx", "\\home\\u\\obras\\", "puente"},
        {"obras/sub\\x.y.z", "obras\\sub\\", "x.y"},
        {"C:\\Mis.Obras\\N.KTX", "C:\\Mis.Obras\\", "N"},
        {"C:\\Obras\\", "C:\\Obras\\", ""},
    };
    for (const auto& c : cases) {
        shared::TomaParametro(c.path);
        EXPECT_EQ(shared::DirProyecto, c.folder) << c.path;
        EXPECT_EQ(shared::NombreProyecto, c.name) << c.path;
    }
}

TEST_F(ProjectContextTest, CreaTextoProyectoOverwritesAndResetsTheState)
{
    // Gives DirProyecto and NombreProyecto their values; CreaTextoProyecto takes no path and
    // writes to the file these globals name.
    Start();
    WriteBytes(projects() / "Nuevo.KTX", "old text\r\n");
    shared::EstadoProyecto = 10;
    // Unlike a start, which keeps an existing text, this call replaces it.
    EXPECT_TRUE(shared::CreaTextoProyecto());
    EXPECT_EQ(shared::EstadoProyecto, 0);
    ExpectNewProjectText(projects() / "Nuevo.KTX");
    // The folder does not exist, so the call returns false, yet the state goes back to 0 all the
    // same.
    shared::DirProyecto = programFolder() + "no\\such\\";
    shared::EstadoProyecto = 5;
    EXPECT_FALSE(shared::CreaTextoProyecto());
    EXPECT_EQ(shared::EstadoProyecto, 0);
}

// A new text written over an old one on a full disk: the old text stays whole and the user reads,
// in Spanish, what happened and what to do.
TEST_F(ProjectContextTest, CreaTextoProyectoOnAFullDiskKeepsTheOldText)
{
    Start();
    const std::string viejo = "* KTX-PORTICO\r\nHipotesis\r\n1 1.0\r\nCalculo\r\n  1\r\n";
    WriteBytes(projects() / "Nuevo.KTX", viejo);
    platform::FaultPlan disco;
    // Makes a write step fail with ENOSPC, the system's code for a full disk, without having to
    // fill one.
    disco.FailAt(1, ENOSPC, static_cast<unsigned>(platform::FileStep::Write));
    std::string error;
    {
        platform::ScopedFileFaults fallas(disco);
        EXPECT_FALSE(shared::CreaTextoProyecto(&error));
    }
    EXPECT_EQ(ReadBytes(projects() / "Nuevo.KTX"), viejo);
    EXPECT_EQ(error, "No se pudo crear el archivo del proyecto " + (projects() / "Nuevo.KTX").string() +
                         ": el disco est\xE1 lleno. Libere espacio en el disco y vuelva a intentarlo.");
    // A single entry means that no half-written or temporary file stays beside the old text.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(projects()), {}), 1);
}

TEST_F(ProjectContextTest, DrawingDefaultsAndGlobalsAfterStart)
{
    // Neither value is what a start gives, so the checks for 0 below prove that both are reset.
    shared::Cerrando = 1;
    shared::EscalaE = 77;
    Start();
    EXPECT_EQ(shared::Cerrando, 0);
    // The comparison is exact, so ToleranciaNodos has to be a double: 0.001 kept as a float is a
    // slightly different number. The zoom step below, 1.5, has an exact float value.
    EXPECT_EQ(shared::ToleranciaNodos, 0.001);
    EXPECT_EQ(shared::ColorLinea, 0u);
    EXPECT_EQ(shared::ColorFondo, 0xFFFFFFu);
    EXPECT_EQ(shared::RadioArticulacion, 3);
    EXPECT_EQ(shared::RadioNodo, 0);
    EXPECT_EQ(shared::MargenX, 10);
    EXPECT_EQ(shared::MargenY, 8);
    EXPECT_EQ(shared::TamanoApoyo, 8);
    EXPECT_EQ(shared::ColorApoyo, 255u);
    EXPECT_EQ(shared::ColorCargaBarra, 0x8000u);
    EXPECT_EQ(shared::ColorCargaNodo, 0xFF0000u);
    EXPECT_EQ(shared::ColorRelleno, 0xFFFF00u);
    EXPECT_EQ(shared::ColorSeccion1, 0x8000u);
    EXPECT_EQ(shared::ColorSeccion2, 128u);
    for (uint32_t colour : {shared::ColorMomento, shared::ColorNormal, shared::ColorCorte, shared::ColorDeformada,
                            shared::ColorGiro})
        EXPECT_EQ(colour, 255u);
    EXPECT_EQ(shared::LargoFlecha, 25);
    EXPECT_EQ(shared::AnchoFlecha, 8);
    EXPECT_EQ(shared::EscalaD, 100);
    EXPECT_EQ(shared::EscalaE, 0);
    EXPECT_EQ(shared::PasoZoom, 1.5f);
    EXPECT_EQ(shared::AnchoLineaBarra, 1);
}

TEST(TextoEstadoProyecto, StatusBarTexts)
{
    EXPECT_EQ(shared::TextoEstadoProyecto(0), "Sin Corregir");
    EXPECT_EQ(shared::TextoEstadoProyecto(1), "Modificado");
    EXPECT_EQ(shared::TextoEstadoProyecto(2), "Corregido con Errores");
    EXPECT_EQ(shared::TextoEstadoProyecto(5), "Corregido sin Errores");
    EXPECT_EQ(shared::TextoEstadoProyecto(10), "Calculado");
    EXPECT_EQ(shared::TextoEstadoProyecto(20), "Dimensionado en Hormig\xF3n");
    EXPECT_EQ(shared::TextoEstadoProyecto(100), "Dimensionado en Acero");
    // 120 is 20 + 100, and its text joins those of the two states.
    EXPECT_EQ(shared::TextoEstadoProyecto(120), "Dimensionado en Hormig\xF3n y Acero");
    for (int other : {-1, 3, 4, 9, 11, 121})
        EXPECT_EQ(shared::TextoEstadoProyecto(other), "??") << other;
}

class ProgramFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        // An unset variable and an empty one are kept apart, so TearDown can remove the variable
        // and not leave it empty. The text is copied because a later setenv may make the pointer
        // from getenv invalid.
        hadXdg = xdg != nullptr;
        if (xdg)
            savedXdg = xdg;
    }
    void TearDown() override
    {
        if (hadXdg)
            setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }
    testsupport::TempDir dir;
    bool hadXdg = false;
    std::string savedXdg;
};

TEST_F(ProgramFolderTest, WritableExecutableFolderIsTheProgramFolder)
{
    EXPECT_EQ(shared::ElijeDirPrograma(dir.path(), "KTX"), platform::programPath(dir.path()) + "\\");
}

// A folder the programs could only name with "?" for some letters is not theirs either.
TEST_F(ProgramFolderTest, AnExecutableFolderTheProgramsCannotNameIsNotTheProgramFolder)
{
    // Has to be set before the call: the fallback then lies in the temporary folder and not in the
    // data folder of the user running the test.
    setenv("XDG_DATA_HOME", (dir.path() / "data").c_str(), 1);
    std::filesystem::create_directory(dir.path() / "\xC5\x81\xC3\xB3" "d\xC5\xBA");
    EXPECT_EQ(shared::ElijeDirPrograma(dir.path() / "\xC5\x81\xC3\xB3" "d\xC5\xBA", "KTX"),
              platform::programPath(dir.path() / "data" / "KTX") + "\\");
}

TEST_F(ProgramFolderTest, OtherwiseAFolderUnderTheUserDataFolder)
{
    setenv("XDG_DATA_HOME", (dir.path() / "data").c_str(), 1);
    std::string folder = shared::ElijeDirPrograma(dir.path() / "no-such-install", "KTX");
    EXPECT_EQ(folder, platform::programPath(dir.path() / "data" / "KTX") + "\\");
    // The fallback folder is created by the call, not just named.
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "data" / "KTX"));
}

} // namespace

namespace {

// The plane-grid program's context: its own settings file, text extension, header and support size.
class GvxContextTest : public ProjectContextTest {
protected:
    // Uses the same temporary folder as Start but the GVX description, so a test can check that no
    // KTX file appears.
    std::string StartGvx(const std::vector<std::string>& arguments = {})
    {
        return shared::IniciaContexto(shared::kGvx, programFolder(), arguments);
    }
};

TEST_F(GvxContextTest, FirstStartWritesGvxIniAndAGridText)
{
    EXPECT_EQ(StartGvx(), "");
    EXPECT_EQ(ReadBytes(dir.path() / "GVX.INI"),
        "[Proyecto]\r\nNombre=Nuevo\r\nDirectorio=" + programFolder() + "Proyectos\\\r\n");
    const std::string text = ReadBytes(projects() / "Nuevo.GVX");
    EXPECT_TRUE(std::regex_match(text, std::regex("\\* GVX-EMPARRILADO\r\n"
                                                  "\\* Creado : \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d\r\n")))
        << text;
    EXPECT_EQ(shared::ArchivoTextoProyecto(), programFolder() + "Proyectos\\Nuevo.GVX");
    EXPECT_EQ(shared::EstadoProyecto, 0);
    // A KTX start gives 8 here, so the size depends on which program is described.
    EXPECT_EQ(shared::TamanoApoyo, 30);
    EXPECT_FALSE(std::filesystem::exists(ini()));
}

TEST_F(GvxContextTest, DottedFileNameKeepsItsNameAndItsText)
{
    std::filesystem::create_directory(dir.path() / "obras");
    // The small-letter extension has to be matched with "GVX" and the name cut at its last dot;
    // otherwise a new "losa.GVX" would appear beside the user's file.
    WriteBytes(dir.path() / "obras" / "losa.2.gvx", "* mi losa\r\n");
    EXPECT_EQ(StartGvx({(dir.path() / "obras" / "losa.2.gvx").string()}), "");
    EXPECT_EQ(shared::NombreProyecto, "losa.2");
    EXPECT_EQ(shared::DirProyecto, programFolder() + "obras\\");
    EXPECT_EQ(ReadBytes(dir.path() / "obras" / "losa.2.gvx"), "* mi losa\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "obras" / "losa.GVX"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "GVX.INI"));
}

TEST_F(GvxContextTest, MissingProjectFolderAtStartIsReportedNotThrown)
{
    WriteBytes(dir.path() / "archivo", "not a folder");
    const std::string folder = programFolder() + "archivo\\losas\\";
    WriteBytes(dir.path() / "GVX.INI", "[Proyecto]\r\nNombre=Losa\r\nDirectorio=" + folder + "\r\n");
    std::string message;
    ASSERT_NO_THROW(message = StartGvx());
    EXPECT_EQ(message, "No se pudo crear la carpeta del proyecto " + dir.str() + "/archivo/losas/");
    EXPECT_EQ(shared::EstadoProyecto, 0);
    // The support size is set although creating the folder failed.
    EXPECT_EQ(shared::TamanoApoyo, 30);
}

} // namespace
