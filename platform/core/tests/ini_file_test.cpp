/*
 * Exercises platform::IniFile on real files, checking both the values it reads and the bytes it
 * leaves on disk. WriteBytes plants a starting file, the object reads or changes it, and ReadBytes
 * fetches the result for comparison. The tests look at the file while the IniFile object is still
 * alive, so a write must have reached the disk by the time it returns. The last test hands a
 * written file to Python's configparser.
 */
#include "platform/core/ini_file.h"

#include "testdata/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// Binary mode keeps the CR of each line end. A file that cannot be opened gives an empty string,
// not an error.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    // The unnamed stream is closed at the end of this statement, so the bytes are written out
    // before an IniFile opens the path.
    std::ofstream(path, std::ios::binary) << bytes;
}

class IniFileTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    std::string path = dir.file("KTX.INI");
};

TEST_F(IniFileTest, MissingFileReadsDefaultsAndIsNotCreatedByReading)
{
    platform::IniFile ini(path);
    EXPECT_EQ(ini.ReadString("Proyecto", "Nombre", "?"), "?");
    EXPECT_EQ(ini.ReadInteger("EDT", "width", 620), 620);
    EXPECT_TRUE(ini.ReadBool("EDT", "SoloERR", true));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(IniFileTest, FirstWritesCreateTheFileWithCrLfLines)
{
    platform::IniFile ini(path);
    ASSERT_TRUE(ini.WriteString("Proyecto", "Nombre", "Nuevo"));
    ASSERT_TRUE(ini.WriteString("Proyecto", "Directorio", "C:\\KTX\\Proyectos\\"));
    ASSERT_TRUE(ini.WriteInteger("EDT", "top", -12));
    ASSERT_TRUE(ini.WriteBool("EDT", "UsaColores", true));
    ASSERT_TRUE(ini.WriteBool("EDT", "SoloERR", false));
    EXPECT_EQ(ReadBytes(path),
              "[Proyecto]\r\nNombre=Nuevo\r\nDirectorio=C:\\KTX\\Proyectos\\\r\n"
              "[EDT]\r\ntop=-12\r\nUsaColores=1\r\nSoloERR=0\r\n");
}

TEST_F(IniFileTest, SectionsAndKeysAreFoundIgnoringCase)
{
    WriteBytes(path, "[PROYECTO]\r\nNOMBRE=Casa\r\n[edt]\r\nsoloerr=0\r\n");
    platform::IniFile ini(path);
    EXPECT_EQ(ini.ReadString("Proyecto", "Nombre", "?"), "Casa");
    EXPECT_FALSE(ini.ReadBool("EDT", "SoloERR", true));
    ASSERT_TRUE(ini.WriteString("proyecto", "nombre", "Otra"));
    // The line keeps its own spelling of the key; no second key is added.
    EXPECT_EQ(ReadBytes(path), "[PROYECTO]\r\nNOMBRE=Otra\r\n[edt]\r\nsoloerr=0\r\n");
}

TEST_F(IniFileTest, ValuesAreTrimmedAndUnquotedAndEmptyValuesAreNotDefaults)
{
    // The lines end in LF alone, and the section name has blanks inside its brackets. Trimming
    // stops at the quotes: key2 loses its quotes but keeps the blank within them.
    WriteBytes(path, "; comment\n[ A ]\n  key1 =  spaced value  \nkey2=\"quoted \"\nkey3=\nkey4='x'\n");
    platform::IniFile ini(path);
    EXPECT_EQ(ini.ReadString("A", "key1", "?"), "spaced value");
    EXPECT_EQ(ini.ReadString("A", "key2", "?"), "quoted ");
    EXPECT_EQ(ini.ReadString("A", "key3", "?"), "");
    EXPECT_EQ(ini.ReadString("A", "key4", "?"), "x");
    EXPECT_EQ(ini.ReadString("A", "key5", "?"), "?");
    EXPECT_EQ(ini.ReadString("B", "key1", "?"), "?");
}

TEST_F(IniFileTest, FirstOfDuplicateSectionsAndKeysWins)
{
    WriteBytes(path, "[S]\r\nk=1\r\nk=2\r\n[S]\r\nk=3\r\n");
    platform::IniFile ini(path);
    EXPECT_EQ(ini.ReadInteger("S", "k", 0), 1);
}

TEST_F(IniFileTest, WritesKeepTheRestOfTheFileLineForLine)
{
    WriteBytes(path, "; made by hand\r\n[Proyecto]\r\nNombre=Casa\r\n\r\n[GRA]\r\nEscalaD=5\r\n");
    platform::IniFile ini(path);
    // The section ends in a blank line, and the new key must go above it, right after Nombre.
    ASSERT_TRUE(ini.WriteString("Proyecto", "Directorio", "D:\\Obras\\"));
    ASSERT_TRUE(ini.WriteInteger("GRA", "EscalaE", 100));
    ASSERT_TRUE(ini.WriteInteger("GRA", "EscalaD", 7));
    EXPECT_EQ(ReadBytes(path), "; made by hand\r\n[Proyecto]\r\nNombre=Casa\r\nDirectorio=D:\\Obras\\\r\n\r\n"
                               "[GRA]\r\nEscalaD=7\r\nEscalaE=100\r\n");
}

TEST_F(IniFileTest, Cp1252BytesPassUnchanged)
{
    platform::IniFile ini(path);
    // The literal is cut after \xF1 because a hex escape takes in all the hex digits that follow,
    // and the letters a and d are such digits.
    ASSERT_TRUE(ini.WriteString("Proyecto", "Nombre", "Puente Ca\xF1" "ada"));
    EXPECT_EQ(ini.ReadString("Proyecto", "Nombre", ""), "Puente Ca\xF1" "ada");
    EXPECT_NE(ReadBytes(path).find("Nombre=Puente Ca\xF1" "ada\r\n"), std::string::npos);
}

struct IntegerCase {
    const char* text;
    int32_t expected;
};

// Found by GoogleTest through the argument's namespace; without it a failing case would be printed
// as the raw bytes of the struct.
void PrintTo(const IntegerCase& c, std::ostream* os)
{
    *os << '"' << c.text << "\" -> " << c.expected;
}

class IniIntegerTest : public IniFileTest, public ::testing::WithParamInterface<IntegerCase> {};

TEST_P(IniIntegerTest, ReadsIntegersAsTheClassLibraryDoes)
{
    WriteBytes(path, std::string("[S]\r\nk=") + GetParam().text + "\r\n");
    EXPECT_EQ(platform::IniFile(path).ReadInteger("S", "k", -99), GetParam().expected);
}

// Decimal texts must fit in 32 signed bits, so 2147483648 is refused and the default -99 comes
// back. Hex texts may fill all 32 bits and are then taken as two's complement: $FFFFFFFF is -1,
// while $100000000 needs a 33rd bit and is refused.
INSTANTIATE_TEST_SUITE_P(Cases, IniIntegerTest,
                         ::testing::Values(IntegerCase{"0", 0}, IntegerCase{"1", 1}, IntegerCase{"-17", -17},
                                           IntegerCase{"+8", 8}, IntegerCase{"2147483647", 2147483647},
                                           IntegerCase{"-2147483648", INT32_MIN},
                                           IntegerCase{"2147483648", -99}, IntegerCase{"$FF", 255},
                                           IntegerCase{"0x10", 16}, IntegerCase{"$00FFFFFF", 0xFFFFFF},
                                           IntegerCase{"$FFFFFFFF", -1}, IntegerCase{"$100000000", -99},
                                           IntegerCase{"12abc", -99}, IntegerCase{"clBlue", -99},
                                           IntegerCase{"1.5", -99}, IntegerCase{"", -99}, IntegerCase{"-", -99}),
                         [](const auto& info) { return std::to_string(info.index); });

TEST_F(IniFileTest, BooleansAreWholeNumbers)
{
    WriteBytes(path, "[S]\r\na=1\r\nb=0\r\nc=-1\r\nd=yes\r\n");
    platform::IniFile ini(path);
    EXPECT_TRUE(ini.ReadBool("S", "a", false));
    EXPECT_FALSE(ini.ReadBool("S", "b", true));
    EXPECT_TRUE(ini.ReadBool("S", "c", false));
    // Asked with both defaults, since one answer alone could not tell a refused text from one read
    // as true or false.
    EXPECT_TRUE(ini.ReadBool("S", "d", true));
    EXPECT_FALSE(ini.ReadBool("S", "d", false));
}

TEST_F(IniFileTest, AWriteIntoAMissingFolderFailsAndCreatesNothing)
{
    platform::IniFile ini(dir.file("no/such/folder/KTX.INI"));
    EXPECT_FALSE(ini.WriteString("Proyecto", "Nombre", "Nuevo"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "no"));
}

TEST_F(IniFileTest, FileNamedInAnotherCaseIsUsed)
{
    WriteBytes(dir.file("ktx.ini"), "[Proyecto]\r\nNombre=Casa\r\n");
    platform::IniFile ini(dir.str() + "\\KTX.INI");
    EXPECT_EQ(ini.ReadString("Proyecto", "Nombre", "?"), "Casa");
    ASSERT_TRUE(ini.WriteString("Proyecto", "Nombre", "Otra"));
    // On a file system that tells case apart, a second file here would mean the write had gone to
    // the name as given.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "KTX.INI"));
    EXPECT_EQ(ReadBytes(dir.file("ktx.ini")), "[Proyecto]\r\nNombre=Otra\r\n");
}

// An independent reader of the INI format: the written file must read back the same.
TEST_F(IniFileTest, PythonReadsWhatIsWritten)
{
    platform::IniFile ini(path);
    ASSERT_TRUE(ini.WriteString("Proyecto", "Nombre", "obra.v2"));
    ASSERT_TRUE(ini.WriteInteger("EDT", "width", 620));
    ASSERT_TRUE(ini.WriteBool("EDT", "UsaColores", true));
    std::string script = dir.file("read.py");
    // The parser lowers key names but not section names, so only the keys are asked for in another
    // case.
    WriteBytes(script, "import configparser,sys\n"
                       "c=configparser.ConfigParser()\n"
                       "c.read(sys.argv[1],encoding='cp1252')\n"
                       "print(c['Proyecto']['nombre'],c['EDT'].getint('WIDTH'),c['EDT'].getboolean('usacolores'))\n");
    std::string out = dir.file("out.txt");
    std::string command = "/usr/bin/python3 '" + script + "' '" + path + "' > '" + out + "'";
    // Zero means that the shell found the interpreter and the script ended without an exception,
    // such as one for an absent key.
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(ReadBytes(out), "obra.v2 620 True\n");
}

} // namespace
