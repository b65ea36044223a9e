#include "platform/core/code_page.h"
#include "structure/lang/lineas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "testdata/support/sorteo.h"
#include "testdata/support/temp_dir.h"

namespace {

TEST(TextoLineas, LineEndsAndTabs)
{
    const shared::TextoLineas t(std::string("a\tb\r\nc\nd\re\r\n\r\nf"));
    EXPECT_EQ(t.Lineas(), (std::vector<std::string> { "a b", "c", "d", "e", "", "f" }));
    EXPECT_EQ(shared::TextoLineas(std::string("x\r\n")).NumLineas(), 1u);
    EXPECT_EQ(shared::TextoLineas(std::string("")).NumLineas(), 0u);
    EXPECT_EQ(shared::TextoLineas(std::vector<std::string> { "1\t2" }).Linea(0), "1 2");
}

// The lines of any mix of line ends, tabs and text are those a reader of one byte at a time cuts.
TEST(TextoLineas, CutsAsAByteAtATimeReaderDoes)
{
    const auto unoAUno = [](const std::string& bytes) {
        std::vector<std::string> lineas;
        std::string linea;
        bool pendiente = false;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const char c = bytes[i];
            if (c == '\r' || c == '\n') {
                lineas.push_back(linea);
                linea.clear();
                pendiente = false;
                if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                    ++i;
                continue;
            }
            linea.push_back(c == '\t' ? ' ' : c);
            pendiente = true;
        }
        if (pendiente)
            lineas.push_back(linea);
        return lineas;
    };
    const std::string letras = "a\t\r\n 1";
    std::uint32_t semilla = 12345;
    for (int caso = 0; caso < 3000; ++caso) {
        std::string bytes;
        const int largo = caso % 40;
        for (int k = 0; k < largo; ++k) {
            semilla = semilla * 1664525u + 1013904223u;
            bytes.push_back(letras[(semilla >> 16) % letras.size()]);
        }
        EXPECT_EQ(shared::TextoLineas(bytes).Lineas(), unoAUno(bytes)) << caso;
    }
}

// A reader that keeps one line's room for the next gets every line whole, none of the longer one
// before it left over.
// A text made of lines gives them back as they were, each tab a blank, by any of its readers;
// a line beyond its last is refused.
TEST(TextoLineas, GivesBackTheLinesItWasMadeOf)
{
    testsupport::Sorteo siguiente(8128);
    const std::string letras = "ab \t\xE1*";
    for (int caso = 0; caso < 300; ++caso) {
        std::vector<std::string> lineas(siguiente() % 12);
        for (std::string& linea : lineas)
            for (std::size_t n = siguiente() % (caso % 5 == 0 ? 60 : 6); n > 0; --n)
                linea += letras[siguiente() % letras.size()];
        std::vector<std::string> esperadas = lineas;
        for (std::string& linea : esperadas)
            std::replace(linea.begin(), linea.end(), '\t', ' ');
        const shared::TextoLineas texto(lineas);
        ASSERT_EQ(texto.NumLineas(), esperadas.size());
        EXPECT_EQ(texto.Lineas(), esperadas);
        std::string copia = "lo que la l\xEDnea anterior dej\xF3";
        for (std::size_t i = 0; i < esperadas.size(); ++i) {
            EXPECT_EQ(texto.Linea(i), esperadas[i]);
            texto.CopiaLinea(i, copia);
            EXPECT_EQ(copia, esperadas[i]);
        }
        EXPECT_THROW(texto.Linea(esperadas.size()), std::out_of_range);
        EXPECT_THROW(texto.CopiaLinea(esperadas.size(), copia), std::out_of_range);
    }
}

// A text is taken for UTF-8 exactly when the code page's test says so of the whole text: texts of
// ASCII with bytes of the code page or UTF-8 sequences, whole or broken, anywhere in them.
TEST(TextoLineas, TakenForUtf8AsTheWholeTextSays)
{
    const std::vector<std::string> piezas { "a", "1 2", "\r\n", "\xE1", "\xC3\xA1", "\xE2\x82\xAC", "\xC3",
        "\xA1", "\xF0\x9F\x98\x80", "\xEF\xBF\xBD", "\xEF\xBB\xBF" };
    testsupport::Sorteo siguiente(496);
    for (int caso = 0; caso < 3000; ++caso) {
        std::string bytes(siguiente() % 40, 'x');
        for (std::size_t n = siguiente() % 4; n > 0; --n) {
            const std::string& pieza = piezas[siguiente() % piezas.size()];
            bytes.insert(siguiente() % (bytes.size() + 1), pieza);
        }
        shared::ConversionTexto conversion;
        shared::DecodificaTexto(bytes, conversion);
        EXPECT_EQ(conversion.desdeUtf8, platform::isMultibyteUtf8(bytes)) << caso;
    }
}

// A source that can only give a line as a copy of it, as a text kept elsewhere than in memory.
struct SoloLinea : shared::FuenteLineas {
    const shared::TextoLineas& t;
    explicit SoloLinea(const shared::TextoLineas& texto) : t(texto) {}
    std::size_t NumLineas() const override { return t.NumLineas(); }
    std::string Linea(std::size_t i) const override { return t.Linea(i); }
};

TEST(TextoLineas, CopiaLineaGivesTheLineWhateverTheRoomHeld)
{
    const shared::TextoLineas t(std::string("una linea bastante larga para no caber\r\ncorta\r\n\r\nfin"));
    const SoloLinea soloLinea(t);
    for (const shared::FuenteLineas* fuente : { static_cast<const shared::FuenteLineas*>(&t),
             static_cast<const shared::FuenteLineas*>(&soloLinea) }) {
        std::string destino = "lo que hubiera antes en el espacio de la linea";
        for (std::size_t i = 0; i < fuente->NumLineas(); ++i) {
            fuente->CopiaLinea(i, destino);
            EXPECT_EQ(destino, t.Linea(i)) << i;
        }
    }
}

// A line is seen as the source keeps it, or in the room given when the source can only copy it:
// either way it is the line, whatever the room held, and only the room of the second is written.
TEST(TextoLineas, VistaLineaGivesTheLineWhateverTheRoomHeld)
{
    const shared::TextoLineas t(std::string("una linea bastante larga para no caber\r\ncorta\r\n\r\nfin"));
    const SoloLinea soloLinea(t);
    const std::string antes = "lo que hubiera antes en el espacio de la linea";
    for (const shared::FuenteLineas* fuente : { static_cast<const shared::FuenteLineas*>(&t),
             static_cast<const shared::FuenteLineas*>(&soloLinea) }) {
        std::string copia = antes;
        for (std::size_t i = 0; i < fuente->NumLineas(); ++i) {
            EXPECT_EQ(fuente->VistaLinea(i, copia), t.Linea(i)) << i;
            EXPECT_EQ(copia, fuente == &t ? antes : t.Linea(i)) << i;
        }
    }
    std::string copia;
    EXPECT_THROW(t.VistaLinea(t.NumLineas(), copia), std::out_of_range);
}

TEST(TextoLineas, ReadsAFileAsBytes)
{
    testsupport::TempDir dir;
    {
        std::ofstream f(dir.file("P.KTX"), std::ios::binary);
        f << "* KTX-PORTICO\r\nC\xE1lculo\r\n";
    }
    const auto t = shared::LeeTextoProyecto(dir.file("P.KTX"));
    ASSERT_EQ(t.NumLineas(), 2u);
    EXPECT_EQ(t.Linea(1), "C\xE1lculo");
    EXPECT_THROW(shared::LeeTextoProyecto(dir.file("NADA.KTX")), std::runtime_error);
}

// An empty file has no lines; a long one reads byte for byte, across the blocks it is read in.
TEST(TextoLineas, ReadsEmptyAndLongFilesWhole)
{
    testsupport::TempDir dir;
    { std::ofstream f(dir.file("V.KTX"), std::ios::binary); }
    EXPECT_EQ(shared::LeeTextoProyecto(dir.file("V.KTX")).NumLineas(), 0u);
    std::string bytes;
    for (int k = 0; k < 20000; ++k)
        bytes += std::to_string(k) + "\t" + std::string(static_cast<std::size_t>(k % 17), 'x') + (k % 3 ? "\r\n" : "\n");
    {
        std::ofstream f(dir.file("L.KTX"), std::ios::binary);
        f << bytes;
    }
    EXPECT_EQ(shared::LeeTextoProyecto(dir.file("L.KTX")).Lineas(), shared::TextoLineas(bytes).Lineas());
    EXPECT_EQ(shared::LeeTextoProyecto(dir.file("L.KTX")).NumLineas(), 20000u);
}

// A text another editor wrote in UTF-8 reads as the program's own text; one in the program's
// code page, or of plain ASCII, reads byte for byte as it is.
TEST(TextoLineas, Utf8TextsAreConvertedAndSaySo)
{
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
        shared::ConversionTexto conversion;
        const shared::TextoLineas t = shared::DecodificaTexto(c.bytes, conversion);
        EXPECT_EQ(t.Lineas(), c.lineas) << c.bytes;
        EXPECT_EQ(conversion.desdeUtf8, c.desdeUtf8) << c.bytes;
        std::vector<std::pair<std::size_t, char32_t>> perdidos;
        for (const auto& p : conversion.perdidos)
            perdidos.emplace_back(p.linea, p.caracter);
        EXPECT_EQ(perdidos, c.perdidos) << c.bytes;
        EXPECT_EQ(shared::AvisosConversion(conversion).size(), c.desdeUtf8 ? 1 + c.perdidos.size() : 0u) << c.bytes;
    }

    shared::ConversionTexto conversion;
    shared::DecodificaTexto("a\n\xE2\x89\xA4", conversion);
    EXPECT_EQ(shared::AvisosConversion(conversion),
        (std::vector<std::string> { "El texto estaba escrito en UTF-8: se convirti\xF3 al juego de caracteres del "
                                    "programa (Windows-1252) y as\xED se grabar\xE1.",
            "L\xEDnea 2: el car\xE1" "cter U+2264 no existe en ese juego y qued\xF3 como \"?\"" }));

    testsupport::TempDir dir;
    {
        std::ofstream f(dir.file("P.KTX"), std::ios::binary);
        f << "C\xC3\xA1lculo\r\n";
    }
    shared::ConversionTexto leida;
    EXPECT_EQ(shared::LeeTextoProyecto(dir.file("P.KTX"), &leida).Lineas(), (std::vector<std::string> { "C\xE1lculo" }));
    EXPECT_TRUE(leida.desdeUtf8);
}

} // namespace
