/*
 * Writes small sheets into a temporary folder and checks them in two ways: byte by byte against
 * records built independently, and as cells read back by a spreadsheet program. The writer keeps
 * its open sheet in module-level state, so a test must call Wk1Abre, then the cell functions, then
 * Wk1Cierra before it reads the file. Sheets are named without extension; the file on disk has
 * ".WK1" added.
 */
#include "output/wk1_writer.h"

#include "platform/core/in_out_error.h"
#include "testdata/support/files.h"
#include "testdata/support/informe_lectura.h"
#include "testdata/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <utility>

namespace {

using testsupport::readFile;
using testsupport::runCommand;
using testsupport::writeFile;

using namespace shared;

// The values take different paths through the writer: the empty label is stored as "-", 12 and
// -32768 fit a 16-bit integer record, and 40000 goes past 32767 and becomes a floating-point
// record. A change here must be matched in kExpectedByPython and in the expected CSV rows.
void writeSample(const std::string& name)
{
    Wk1Abre(name);
    Wk1AnchoColumna(0, 12);
    Wk1RotuloIzquierda(0, 0, "Nodo");
    Wk1RotuloCentro(1, 0, "");
    Wk1RotuloDerecha(2, 0, "Desplaz");
    Wk1Entero(0, 1, 12);
    Wk1Entero(0, 2, -32768);
    Wk1Entero(0, 3, 40000);
    Wk1Numero(1, 1, 3.14159);
    Wk1Numero(2, 1, -0.5);
    Wk1Cierra();
}

// The same sheet laid out by a separate program from the record table of the format.
const char* kExpectedByPython = R"PY(
import struct, sys
out = bytearray()
def rec(op, body): out.extend(struct.pack('<HH', op, len(body)) + body)
rec(0, struct.pack('<H', 0x0406))
rec(8, struct.pack('<HB', 0, 12))
def label(c, r, prefix, text): rec(15, struct.pack('<BHH', 0xFF, c, r) + prefix + text + b'\0')
label(0, 0, b"'", b'Nodo')
label(1, 0, b'^', b'-')
label(2, 0, b'"', b'Desplaz')
rec(13, struct.pack('<BHHh', 0xFF, 0, 1, 12))
rec(13, struct.pack('<BHHh', 0xFF, 0, 2, -32768))
rec(14, struct.pack('<BHHd', 0x80, 0, 3, 40000.0))
rec(14, struct.pack('<BHHd', 0x82, 1, 1, 3.14159))
rec(14, struct.pack('<BHHd', 0x82, 2, 1, -0.5))
rec(1, b'')
sys.stdout.buffer.write(out)
)PY";

TEST(Wk1Writer, RecordsByteForByte)
{
    testsupport::TempDir dir;
    writeSample(dir.file("HOJA"));
    // The temporary stream is destroyed at the end of the statement, so the script is flushed and
    // closed before python reads it.
    std::ofstream(dir.file("expected.py")) << kExpectedByPython;
    std::string expected = runCommand("/usr/bin/python3 '" + dir.file("expected.py") + "'");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(readFile(dir.file("HOJA.WK1")), expected);
}

TEST(Wk1Writer, ASpreadsheetProgramReadsTheCells)
{
    testsupport::TempDir dir;
    writeSample(dir.file("HOJA"));
    const std::string csv = informetest::ConvierteACsv(dir.path(), "HOJA");
    ASSERT_FALSE(csv.empty()) << "the spreadsheet program did not convert the sheet";
    std::istringstream lines(csv);
    std::string row0, row1, row2, row3;
    std::getline(lines, row0);
    std::getline(lines, row1);
    std::getline(lines, row2);
    std::getline(lines, row3);
    EXPECT_EQ(row0, "Nodo,-,Desplaz");
    EXPECT_EQ(row1, "12,3.14159,-0.5");
    // The sheet is three columns wide, so a row with a value in column 0 alone ends in two empty
    // fields.
    EXPECT_EQ(row2, "-32768,,");
    EXPECT_EQ(row3, "40000,,");
}

// The program's Spanish texts (CP1252) read back by the spreadsheet program, converted to UTF-8 so
// that no character hides behind the converter's own code page; the capitals with an acute accent,
// which the labels' code page lacks, keep their letter.
TEST(Wk1Writer, ASpreadsheetProgramReadsTheSpanishLetters)
{
    if (!informetest::HayHojaDeCalculo())
        GTEST_SKIP() << "no spreadsheet program to read the sheet back";
    testsupport::TempDir dir;
    // A hex escape takes in every hex digit that follows it, so a literal is split where the next
    // letter is one: "\xED" "da" joined together would be read as a single escape.
    const std::pair<std::string, std::string> textos[] = {
        {"Hip\xF3tesis 3", "Hip\u00f3tesis 3"},
        {"Descripci\xF3n Distribu\xED" "da \xE1ngulo \xFA\xE9", "Descripci\u00f3n Distribu\u00edda \u00e1ngulo \u00fa\u00e9"},
        {"\xBF" "A\xF1o? \xA1" "CA\xD1" "A! ping\xFC" "ino \xC9l 20\xB0", "\u00bfA\u00f1o? \u00a1CA\u00d1A! ping\u00fcino \u00c9l 20\u00b0"},
        {"\xC1rea \xCDndice \xD3rbita \xDAltimo", "Area Indice Orbita Ultimo"},
    };
    Wk1Abre(dir.file("TEXTOS"));
    // Text k goes to row k of column 0, so the CSV lines come back in the order of the array.
    for (std::size_t k = 0; k < std::size(textos); ++k)
        Wk1RotuloIzquierda(0, static_cast<uint16_t>(k), textos[k].first);
    Wk1Cierra();
    std::istringstream lines(informetest::ConvierteACsv(dir.path(), "TEXTOS", "csv:Text - txt - csv (StarCalc):44,34,76"));
    for (const auto& [escrito, leido] : textos) {
        std::string row;
        ASSERT_TRUE(std::getline(lines, row)) << "the spreadsheet program did not convert the sheet";
        EXPECT_EQ(row, leido) << escrito;
    }
}

// One label and what the file must hold for it. lengthField counts the record's body, which is
// seven bytes longer than the stored characters: "abc" gives 10.
struct LabelCase {
    std::string text;
    uint16_t lengthField;
    std::string stored;
};

TEST(Wk1Writer, LabelLengths)
{
    const LabelCase cases[] = {
        {"", 8, "-"},
        {"abc", 10, "abc"},
        {std::string(230, 'x'), 237, std::string(230, 'x')},
        {std::string(300, 'y'), 237, std::string(230, 'y')},
    };
    testsupport::TempDir dir;
    for (const auto& c : cases) {
        // Each pass reuses the same name, so the size check at the end also relies on Wk1Abre
        // starting the file afresh.
        Wk1Abre(dir.file("L"));
        Wk1RotuloIzquierda(3, 7, c.text);
        Wk1Cierra();
        std::string bytes = readFile(dir.file("L.WK1"));
        // Skips the begin record: four bytes of header and two of body.
        std::string label = bytes.substr(6);
        ASSERT_GE(label.size(), 4u);
        // The length is stored low byte first. The casts to uint8_t matter for 237, whose byte
        // would turn negative where char is signed.
        uint16_t length = static_cast<uint8_t>(label[2]) | (static_cast<uint8_t>(label[3]) << 8);
        EXPECT_EQ(length, c.lengthField);
        // The characters start after the four-byte header, the format byte, two bytes each of
        // column and row, and the alignment prefix.
        EXPECT_EQ(label.substr(4 + 6, c.stored.size()), c.stored);
        EXPECT_EQ(label[4 + 6 + c.stored.size()], '\0');
        // Begin record, label header, label body and the four bytes of the end record, with
        // nothing after them.
        EXPECT_EQ(bytes.size(), 6 + 4 + length + 4u);
    }
}

TEST(Wk1Writer, EmptySheetIsBeginAndEnd)
{
    testsupport::TempDir dir;
    Wk1Abre(dir.file("VACIA"));
    Wk1Cierra();
    // The count of 10 is needed because the literal contains zero bytes; without it the string
    // would stop at the first one and be empty.
    EXPECT_EQ(readFile(dir.file("VACIA.WK1")), std::string("\x00\x00\x02\x00\x06\x04\x01\x00\x00\x00", 10));
}

TEST(Wk1Writer, WritingWithoutAnOpenSheetRaises)
{
    testsupport::TempDir dir;
    // Opening and closing a sheet first shows that a closed sheet refuses records, even when one
    // was open before.
    Wk1Abre(dir.file("X"));
    Wk1Cierra();
    EXPECT_THROW(Wk1Numero(0, 0, 1.0), platform::EInOutError);
    EXPECT_THROW(Wk1Cierra(), platform::EInOutError);
    EXPECT_THROW(Wk1Abre(dir.file("no/such/folder/X")), platform::EInOutError);
}

} // namespace
