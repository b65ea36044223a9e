/*
 * Checks the two ways of producing a grid project text: generating it from span widths or as a
 * blank form, and converting a file of the older format. Generated grids are passed to the
 * corrector, so the text and the model read from it are tested together. The tests that write
 * files set the shared project globals to a temporary folder first, because the generator and the
 * converter take the folder and the name from there and reset the project state to 0 on success.
 */
#include "grid/core/gvx_convertidor.h"
#include "grid/core/gvx_generador.h"

#include "grid/core/tests/corrector_grid.h"
#include "platform/core/file_paths.h"
#include "structure/util/project_context.h"
#include "testdata/support/temp_dir.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using gvxtest::ChequeoGvx;

// n spans of the same width; n spans make n + 1 lines of nodes.
std::vector<double> Iguales(int n, double ancho) { return std::vector<double>(static_cast<std::size_t>(n), ancho); }

// Returns the n lines after the first line equal to clave. The match is exact, trailing blanks
// included, and at least n lines must follow it. A missing key fails the test and gives an empty
// vector, which the caller must not index.
std::vector<std::string> Desde(const std::vector<std::string>& l, const std::string& clave, int n)
{
    const auto it = std::find(l.begin(), l.end(), clave);
    EXPECT_NE(it, l.end()) << clave;
    if (it == l.end())
        return {};
    return std::vector<std::string>(it + 1, it + 1 + n);
}

TEST_F(ChequeoGvx, DefaultGridIsWrittenAndChecksWithoutErrors)
{
    // Three spans along X and ten along Y give 4 * 11 = 44 nodes, numbered along X first, so node
    // 44 is at (15, 30). Bars number 4 * 10 along Y plus 11 * 3 along X, 73 in all.
    const auto l = gvx::EscribeEmparrillado(Iguales(3, 5.0), Iguales(10, 3.0));
    EXPECT_EQ(Desde(l, "Nodos", 3), (std::vector<std::string> { "*  Nro  Coord-X  Coord-Y",
                                        "     1     0.00     0.00", "     2     5.00     0.00" }));
    EXPECT_NE(std::find(l.begin(), l.end(), "    44    15.00    30.00"), l.end());
    // After the heading at index 0, the bottom and top rows come in pairs, 1 and 41 up to 4 and
    // 44, in entries 1 to 8. The two ends of each inner row follow: 5 and 8, then 9 and 12.
    const auto apoyos = Desde(l, "Restricciones ", 13);
    EXPECT_EQ(apoyos[1], "      1    1    1    1");
    EXPECT_EQ(apoyos[2], "     41    1    1    1");
    EXPECT_EQ(apoyos[8], "     44    1    1    1");
    EXPECT_EQ(apoyos[9], "      5    1    1    1");
    EXPECT_EQ(apoyos[12], "     12    1    1    1");
    EXPECT_EQ(Desde(l, "Asigna.M", 2)[1], "     1          73         1");
    // The formulas hold no blanks, so each one is a single field for the corrector to evaluate,
    // and the text after // is a comment.
    EXPECT_EQ(Desde(l, "Secciones", 2)[1], "    1        0.228*0.2^3*0.4   0.2*0.4^3/12    // 20x40cm.");

    EXPECT_EQ(Corrige(l), 5);
    EXPECT_EQ(modelo.NumNodos, 44);
    EXPECT_EQ(modelo.NumBarras, 73);
    // Four nodes on each of the two outer rows, plus both ends of the nine inner rows: 26
    // supports, with no corner counted twice.
    EXPECT_EQ(modelo.NumApoyos, 2 * 4 + 2 * 9);
    // Bars 1..40 run along Y, 41..73 along X.
    EXPECT_FLOAT_EQ(modelo.LongBarra(40), 3.0f);
    EXPECT_FLOAT_EQ(modelo.LongBarra(41), 5.0f);
    EXPECT_NEAR(modelo.Secciones.Sec[1].Jt, 0.228 * 0.008 * 0.4, 1e-9);
    EXPECT_NEAR(modelo.Secciones.Sec[1].J, 0.2 * 0.064 / 12, 1e-9);
    EXPECT_FLOAT_EQ(modelo.Materiales.Mat[1].E, 3e6f);
    EXPECT_FLOAT_EQ(modelo.Materiales.Mat[1].G, 1.5e6f);
}

TEST_F(ChequeoGvx, OneSpanGridAndAnEditedSpan)
{
    // The smallest grid has no inner rows, so its four corners are the only supports. Nodes 1 and
    // 2 lie at Y = 0 and nodes 3 and 4 at Y = 2, which makes bar 1 run from 1 to 3 along Y and bar
    // 3 from 1 to 2 along X.
    const auto l = gvx::EscribeEmparrillado({ 4.0 }, { 2.0 });
    EXPECT_EQ(Corrige(l), 5);
    EXPECT_EQ(modelo.NumNodos, 4);
    EXPECT_EQ(modelo.NumBarras, 4);
    EXPECT_EQ(modelo.NumApoyos, 4);
    EXPECT_EQ(modelo.BarraI[1], 1);
    EXPECT_EQ(modelo.BarraJ[1], 3);
    EXPECT_EQ(modelo.BarraI[3], 1);
    EXPECT_EQ(modelo.BarraJ[3], 2);

    // Unequal spans add up: 5 + 7.5 puts node 3 at 12.5, and another 5 puts node 4 at 17.5.
    EXPECT_EQ(Corrige(gvx::EscribeEmparrillado({ 5.0, 7.5, 5.0 }, { 3.0 })), 5);
    EXPECT_FLOAT_EQ(modelo.NodoX[3], 12.5f);
    EXPECT_FLOAT_EQ(modelo.NodoX[4], 17.5f);
}

TEST_F(ChequeoGvx, BlankProjectHoldsEveryKeywordOnce)
{
    const auto l = gvx::EscribeBlanco();
    for (const auto& clave : gvx::LenguajeGvx().claves) {
        // These keywords are left out of the count, so the test says nothing about whether the
        // blank text holds them.
        if (clave.clave == "VARIABLES" || clave.clave == "UNIDADES" || clave.clave.ends_with("(-)"))
            continue;
        // The lambda takes a copy, which it can trim and put in upper case to match the keyword
        // list; the text itself has headings such as "Restricciones " with a trailing blank.
        const auto n = std::count_if(l.begin(), l.end(), [&](std::string s) {
            while (!s.empty() && s.back() == ' ')
                s.pop_back();
            // The unsigned char parameter matters for accented letters, whose codes can be
            // negative as char, and toupper is undefined for such values.
            std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
            return s == clave.clave;
        });
        EXPECT_EQ(n, 1) << clave.clave;
    }
    // A blank form has its headings but no data, so it ends in state 2 with as many logical errors
    // as an empty text.
    EXPECT_EQ(Corrige(l), 2);
    EXPECT_EQ(ErroresLogicos().size(), 2u);
}

TEST(GeneradorGvx, GridsBeyondTheModelAreRefused)
{
    EXPECT_EQ(gvx::CapacidadEmparrillado(3, 10), "");
    // 25 by 60 spans would need 26 * 61 = 1586 nodes and 3085 bars. The capacity check answers
    // with a message, empty when the grid fits, while the writer throws.
    EXPECT_NE(gvx::CapacidadEmparrillado(25, 60), "");
    EXPECT_THROW(gvx::EscribeEmparrillado(Iguales(25, 1.0), Iguales(60, 1.0)), std::length_error);
}

TEST(GeneradorGvx, GeneratedTextHasItsOwnHeader)
{
    testsupport::TempDir dir;
    shared::ThisProgram = shared::kGvx;
    // The folder has to end in a backslash, because the file name is joined straight on to it.
    shared::DirProyecto = platform::programPath(dir.path()) + "\\";
    shared::NombreProyecto = "LOSA";
    shared::EstadoProyecto = 5;
    gvx::GeneraProyecto(gvx::EscribeBlanco());
    // Binary mode keeps the \r\n line ends, which the comparisons below include.
    std::ifstream in(dir.path() / "LOSA.GVX", std::ios::binary);
    const std::string texto { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    EXPECT_TRUE(texto.starts_with("* GVX-EMPARRILLADO\r\n* Generado : ")) << texto;
    EXPECT_NE(texto.find("\r\n* ------------------------------------\r\n\r\nNodos\r\n"), std::string::npos);
    EXPECT_EQ(shared::EstadoProyecto, 0);
}

TEST(ConvertLineGvx, OlderLinesInTheGridLanguage)
{
    // estado is the section in force before the line and despues the one after it. A known heading
    // switches it, as NUMERO DE NODOS goes from 0 to 2; a heading without a counterpart becomes a
    // comment and resets it to 0. Data fields are padded to ten characters, and letter codes turn
    // into numbers: RI gives 1 0 and RIF gives 1 1.
    struct Caso {
        int estado;
        const char* linea;
        const char* resultado;
        int despues;
    };
    const Caso casos[] = {
        { 0, "NUMERO DE NODOS 12", "Nodos", 2 },
        { 2, "1 0.0 0.0", "1         0.0       0.0       ", 2 },
        { 2, "2 5.0 0.0 A", "2         5.0       0.0       1         ", 2 },
        { 0, "NUMERO DE BARRAS 3", "Barras", 3 },
        { 3, "1 1 2 RI", "1         1         2         1         0         ", 3 },
        { 3, "2 2 3 RIF", "2         2         3         1         1         ", 3 },
        { 0, "NODOS RESTRINGIDOS", "Restricciones", 4 },
        { 4, "1 1 1 1", "1         1         1         1         ", 4 },
        { 4, "NODOS CON CARGA", "// NODOS CON CARGA", 0 },
        { 0, "DESDE I 1 HASTA 10", "Loop I 1 10", 0 },
        { 1, "#A 5", "A         5         ", 1 },
        { 0, "* comentario", "* comentario", 0 },
        { 0, "CARGA UNIFORME 2", "// CARGA UNIFORME 2", 0 },
    };
    for (const auto& c : casos) {
        // ConvertLine changes its second argument, so it gets a copy and the table stays constant.
        int estado = c.estado;
        EXPECT_EQ(gvx::ConvertLine(c.linea, estado), c.resultado) << c.linea;
        EXPECT_EQ(estado, c.despues) << c.linea;
    }
}

TEST(ConvertidorGvx, MissingOlderFileLeavesTheProjectText)
{
    testsupport::TempDir dir;
    shared::ThisProgram = shared::kGvx;
    shared::DirProyecto = platform::programPath(dir.path()) + "\\";
    shared::NombreProyecto = "LOSA";
    shared::EstadoProyecto = 5;
    // Only the project text exists, not the LOSA.TXT to convert from. The exception must come
    // before the project text is overwritten or its state changed.
    std::ofstream(dir.path() / "LOSA.GVX", std::ios::binary) << "* GVX-EMPARRILADO\r\nNodos\r\n1 0 0\r\n";
    EXPECT_THROW(gvx::ConvierteProyecto(), std::runtime_error);
    std::ifstream in(dir.path() / "LOSA.GVX", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
        "* GVX-EMPARRILADO\r\nNodos\r\n1 0 0\r\n");
    EXPECT_EQ(shared::EstadoProyecto, 5);
}

TEST(ConvertidorGvx, ConvertsIntoANewProjectText)
{
    testsupport::TempDir dir;
    shared::ThisProgram = shared::kGvx;
    shared::DirProyecto = platform::programPath(dir.path()) + "\\";
    shared::NombreProyecto = "VIEJA";
    std::ofstream(dir.path() / "VIEJA.TXT", std::ios::binary) << "NUMERO DE NODOS 2\r\n1 0 0\r\n";
    EXPECT_TRUE(gvx::ConvierteProyecto());
    std::ifstream in(dir.path() / "VIEJA.GVX", std::ios::binary);
    const std::string bytes { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    const auto lineas = shared::TextoLineas(bytes).Lineas();
    // Three header lines and the two converted ones. The assertion stops the test here if the
    // count is wrong, since the lines are indexed below.
    ASSERT_EQ(lineas.size(), 5u);
    EXPECT_EQ(lineas[0], "* GVX-EMPARRILADO");
    // Only the start is compared, because the rest of the line varies from run to run.
    EXPECT_TRUE(lineas[1].starts_with("* Convertido de Gevra_I : "));
    EXPECT_EQ(lineas[2], "* " + std::string(42, '-'));
    EXPECT_EQ(lineas[3], "Nodos");
    EXPECT_EQ(lineas[4], "1         0         0         ");
    EXPECT_EQ(shared::EstadoProyecto, 0);
}

// The generator pictures a grid of beams both ways, not a frame.
TEST(GeneradorGvx, PicturesAGrid)
{
    const shared::DatosGenerador d = gvx::GeneradorEmparrillado();
    // Compares the number of bars and supports with the shared grid sketch, not their positions.
    EXPECT_EQ(d.boceto.barras.size(), shared::BocetoEmparrillado().barras.size());
    EXPECT_EQ(d.boceto.apoyos.size(), shared::BocetoEmparrillado().apoyos.size());
}

// The converter's caption names the grid program's older release, not the frame program's.
TEST(ConvertidorGvx, CaptionNamesTheGridProgram)
{
    const shared::DatosConvertidor datos = gvx::ConvertidorGevra();
    EXPECT_EQ(datos.titulo, "Conversi\xF3n Gevra_I");
    EXPECT_EQ(datos.rotulo, "Conversi\xF3n archivos Gevra_I  a Gevra Windows");
}

} // namespace
