/*
 * Exercises the line splitter, the UTF-8 conversion with its notices, and the file reader. Texts
 * are given as explicit bytes, so the results don't depend on the encoding of the source, and
 * files are written to a temporary directory.
 */
#include "frame/lang/lineas.h"

#include <gtest/gtest.h>

#include <fstream>

#include "testdata/support/temp_dir.h"

namespace {

TEST(TextoLineas, LineEndsAndTabs)
{
    // Five line ends, namely CR LF, LF, CR and two CR LF in a row, so six lines, the fifth of them
    // empty.
    const frame::TextoLineas t(std::string("a\tb\r\nc\nd\re\r\n\r\nf"));
    EXPECT_EQ(t.Lineas(), (std::vector<std::string> { "a b", "c", "d", "e", "", "f" }));
    // A closing line end opens no extra line, and a text without bytes has no lines at all.
    EXPECT_EQ(frame::TextoLineas(std::string("x\r\n")).NumLineas(), 1u);
    EXPECT_EQ(frame::TextoLineas(std::string("")).NumLineas(), 0u);
    EXPECT_EQ(frame::TextoLineas(std::vector<std::string> { "1\t2" }).Linea(0), "1 2");
}

TEST(TextoLineas, ReadsAFileAsBytes)
{
    testsupport::TempDir dir;
    {
        // Binary, so that the CR LF pairs reach the disk unchanged; the block closes the stream,
        // and so flushes it, before the file is read.
        std::ofstream f(dir.file("P.KTX"), std::ios::binary);
        f << "* KTX-PORTICO\r\nC\xE1lculo\r\n";
    }
    const auto t = frame::LeeTextoProyecto(dir.file("P.KTX"));
    ASSERT_EQ(t.NumLineas(), 2u);
    // A lone E1 byte followed by a letter is not valid UTF-8, so the line must come through
    // unconverted.
    EXPECT_EQ(t.Linea(1), "C\xE1lculo");
    EXPECT_THROW(frame::LeeTextoProyecto(dir.file("NADA.KTX")), std::runtime_error);
}

// A text another editor wrote in UTF-8 reads as the program's own text; one in the program's
// code page, or of plain ASCII, reads byte for byte as it is.
TEST(TextoLineas, Utf8TextsAreConvertedAndSaySo)
{
    // `perdidos` holds the lost characters as pairs of line, counted from 1, and code point.
    struct Caso {
        const char* bytes;
        std::vector<std::string> lineas;
        bool desdeUtf8;
        std::vector<std::pair<std::size_t, char32_t>> perdidos;
    };
    for (const Caso& c : {
             Caso { "Nodos\r\n1 0 0\r\n", { "Nodos", "1 0 0" }, false, {} },
             Caso { "C\xE1lculo\r\n1", { "C\xE1lculo", "1" }, false, {} },
             Caso { "C\xC3\xA1lculo\r\n1", { "C\xE1lculo", "1" }, true, {} },
             Caso { "\xEF\xBB\xBFNodos\n* a\xC3\xB1o", { "Nodos", "* a\xF1o" }, true, {} },
             // Not valid UTF-8 as a whole: read as it is.
             Caso { "C\xC3\xA1lculo\r\nC\xE1lculo", { "C\xC3\xA1lculo", "C\xE1lculo" }, false, {} },
             // What the code page lacks becomes "?" and is listed by line.
             Caso { "Nodos\n1 0 0 // x \xE2\x89\xA4 3\n\xE2\x82\xAC \xCE\xB1\xCE\xB2",
                 { "Nodos", "1 0 0 // x ? 3", "\x80 ??" }, true, { { 2, 0x2264 }, { 3, 0x3B1 }, { 3, 0x3B2 } } },
         }) {
        frame::ConversionTexto conversion;
        const frame::TextoLineas t = frame::DecodificaTexto(c.bytes, conversion);
        EXPECT_EQ(t.Lineas(), c.lineas) << c.bytes;
        EXPECT_EQ(conversion.desdeUtf8, c.desdeUtf8) << c.bytes;
        std::vector<std::pair<std::size_t, char32_t>> perdidos;
        for (const auto& p : conversion.perdidos)
            perdidos.emplace_back(p.linea, p.caracter);
        EXPECT_EQ(perdidos, c.perdidos) << c.bytes;
        // One general notice and one more for each lost character; none for a text that was not
        // converted.
        EXPECT_EQ(frame::AvisosConversion(conversion).size(), c.desdeUtf8 ? 1 + c.perdidos.size() : 0u) << c.bytes;
    }

    frame::ConversionTexto conversion;
    frame::DecodificaTexto("a\n\xE2\x89\xA4", conversion);
    EXPECT_EQ(frame::AvisosConversion(conversion),
        (std::vector<std::string> { "El texto estaba escrito en UTF-8: se convirti\xF3 al juego de caracteres del "
                                    "programa (Windows-1252) y as\xED se grabar\xE1.",
            "L\xEDnea 2: el car\xE1" "cter U+2264 no existe en ese juego y qued\xF3 como \"?\"" }));

    testsupport::TempDir dir;
    {
        std::ofstream f(dir.file("P.KTX"), std::ios::binary);
        f << "C\xC3\xA1lculo\r\n";
    }
    // The same conversion through the file reader, this time with the optional record passed in.
    frame::ConversionTexto leida;
    EXPECT_EQ(frame::LeeTextoProyecto(dir.file("P.KTX"), &leida).Lineas(), (std::vector<std::string> { "C\xE1lculo" }));
    EXPECT_TRUE(leida.desdeUtf8);
}

} // namespace
