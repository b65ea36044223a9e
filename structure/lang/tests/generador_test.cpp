/*
 * Checks the texts generated for blank projects and rectangular frames, the file they are written
 * to, the readers for typed numbers and the sketches of each structure. The frame tests pass the
 * generated lines to Corrige, which builds the model, and go on to Calcula only when it returns 5.
 * Nodes run from left to right and then level by level, and columns come before beams; the index
 * formulas in the tests rest on that order. GeneraProyecto takes its target from the globals in
 * shared, so its fixture sets them before each test.
 */
#include "frame/core/ktx_generador.h"

#include "platform/core/file_io.h"
#include "structure/lang/lineas.h"
#include "structure/lang/tests/corrector_fixture.h"
#include "structure/lang/tests/proyecto_prueba.h"
#include "structure/lang/texto_generado.h"
#include "structure/util/project_context.h"
#include "testdata/support/files.h"
#include "testdata/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using testsupport::Numero;
using langtest::ProyectoCalculado;

// Builds a frame of equal spans and equal storeys from their counts. A count of 0 gives an empty
// list, which EscribePortico refuses; a negative count must not be passed, because the cast would
// turn it into a huge size.
std::vector<std::string> Portico(int vanos, int pisos, double ancho = 5.0, double altura = 3.0)
{
    return ktx::EscribePortico(std::vector<double>(static_cast<std::size_t>(vanos), ancho),
        std::vector<double>(static_cast<std::size_t>(pisos), altura));
}

// The data lines of the section that `clave` opens, up to the next keyword.
std::vector<std::string> Seccion(const std::vector<std::string>& texto, const std::string& clave)
{
    std::vector<std::string> datos;
    // The whole line must equal the keyword, trailing blank included, which is why callers pass
    // "Restricciones " with one. A keyword that isn't found gives an empty list, the same result
    // as a section without data.
    auto it = std::find(texto.begin(), texto.end(), clave);
    if (it == texto.end())
        return datos;
    for (++it; it != texto.end(); ++it) {
        if (it->empty() || it->front() == '*')
            continue;
        // Data lines are indented, so the first line that starts with another character, and is
        // neither empty nor a star comment, ends the section.
        if (it->front() != ' ')
            break;
        datos.push_back(*it);
    }
    return datos;
}

TEST(EscribeBlanco, EverySectionKeywordChecksWithoutDefinitionErrors)
{
    const std::vector<std::string> blanco = ktx::EscribeBlanco();
    // Each keyword must appear exactly once as a whole line, so both a missing section and a
    // doubled one fail here.
    for (const char* clave : { "Nodos", "Barras", "Restricciones ", "Materiales", "Secciones", "Asigna.M", "Asigna.S",
             "Cargas", "Estado", "Cargas.B", "Cargas.N", "Hipotesis", "C\xE1lculo" })
        EXPECT_EQ(std::count(blanco.begin(), blanco.end(), clave), 1) << clave;
    EXPECT_EQ(blanco.back(), "  1");

    ProyectoCalculado p;
    EXPECT_EQ(p.Corrige(blanco), 2); // nothing to calculate yet
    const std::vector<std::string> errores = p.Errores();
    // The full list is compared, in order: the blank text lacks just a support and a hypothesis,
    // and the last entry is the closing notice without a number.
    EXPECT_EQ(errores,
        (std::vector<std::string> { Numero(1) + "Debe haber alg\xFAn nodo restringido",
            Numero(2) + "No hay Hip\xF3tesis definidas",
            "Debe corregir los Errores para calcular la estructura" }));
    const auto& textos = p.informe.Textos();
    EXPECT_NE(std::find(textos.begin(), textos.end(), "0 - Errores en la definici\xF3n"), textos.end());
}

// The smallest frame, spelled out line by line. Nodes 1 and 2 are the feet and 3 and 4 the top;
// bars 1 and 2 are the columns, each from foot to top, and bar 3 is the beam. The exact strings
// also fix the column widths and the two decimals of the coordinates.
TEST(EscribePortico, OneSpanOneStorey)
{
    const std::vector<std::string> texto = ktx::EscribePortico({ 6.0 }, { 4.0 });
    EXPECT_EQ(Seccion(texto, "Nodos"),
        (std::vector<std::string> { "     1     0.00     0.00", "     2     6.00     0.00", "     3     0.00     4.00",
            "     4     6.00     4.00" }));
    EXPECT_EQ(Seccion(texto, "Barras"),
        (std::vector<std::string> { "     1        1        3", "     2        2        4", "     3        3        4" }));
    EXPECT_EQ(Seccion(texto, "Restricciones "),
        (std::vector<std::string> { "      1    1    1    1", "      2    1    1    1" }));
    EXPECT_EQ(Seccion(texto, "Asigna.M"), (std::vector<std::string> { "     1          3      1" }));
    EXPECT_EQ(Seccion(texto, "Asigna.S"), (std::vector<std::string> { "     1          3      1" }));
    EXPECT_EQ(Seccion(texto, "Hipotesis"), (std::vector<std::string> { "   1    1 " }));
}

// A horizontal force at the top of the frame must come back whole through the fixed feet, and
// the sway must follow the force: the generated geometry, supports, material and section make a
// structure the calculation can solve.
TEST(EscribePortico, OneSpanFrameCalculatesAndBalancesASideLoad)
{
    std::vector<std::string> texto = ktx::EscribePortico({ 6.0 }, { 4.0 });
    const auto cargasN = std::find(texto.begin(), texto.end(), "Cargas.N");
    ASSERT_NE(cargasN, texto.end());
    // Inserting at cargasN + 2 puts the row after the line that follows the keyword, so that line
    // stays directly under it. The row loads node 3, the top left corner, with 2.5 in X. The
    // insertion may invalidate cargasN, so it isn't used afterwards.
    texto.insert(cargasN + 2, "    3   2.5   0   0");

    ProyectoCalculado p;
    ASSERT_EQ(p.Corrige(texto), 5) << ::testing::PrintToString(p.Errores());
    ASSERT_EQ(p.Calcula(texto), ktx::EstadoCalculado) << ::testing::PrintToString(p.entorno.mensajes);
    // Must hold before the sums below, which read supports 1 and 2 by index.
    ASSERT_EQ(p.m.NumApoyos, 2);
    EXPECT_NEAR(p.m.Reacciones.RX(1, 1) + p.m.Reacciones.RX(1, 2), -2.5, 1e-9);
    // The side load tends to overturn the frame, so one foot pushes up and the other pulls down;
    // with no vertical load the two must cancel.
    EXPECT_NEAR(p.m.Reacciones.RY(1, 1) + p.m.Reacciones.RY(1, 2), 0.0, 1e-9);
    EXPECT_GT(p.m.ResNodo(1, 3).DX(), 0.0);
    EXPECT_GT(p.m.ResNodo(1, 4).DX(), 0.0);
}

// With v spans and p storeys there are (v+1)(p+1) nodes and p(2v+1) bars, that is (v+1)p columns
// and vp beams. For 3 by 10 this gives 4*11 = 44 nodes and 10*7 = 70 bars. The 25 by 19 case gives
// 969 bars, close below the limit of 1000.
TEST(EscribePortico, SizesCheckAndCalculate)
{
    struct Caso {
        int vanos, pisos, nodos, barras;
    };
    for (const Caso& c : { Caso { 3, 10, 44, 70 }, Caso { 1, 1, 4, 3 }, Caso { 1, 60, 122, 180 },
             Caso { 25, 1, 52, 51 }, Caso { 25, 19, 520, 969 } }) {
        SCOPED_TRACE(std::to_string(c.vanos) + " x " + std::to_string(c.pisos));
        const std::vector<std::string> texto = Portico(c.vanos, c.pisos);
        ProyectoCalculado p;
        ASSERT_EQ(p.Corrige(texto), 5) << ::testing::PrintToString(p.Errores());
        EXPECT_EQ(p.m.NumNodos, c.nodos);
        EXPECT_EQ(p.m.NumBarras, c.barras);
        EXPECT_EQ(p.m.NumApoyos, c.vanos + 1);
        // The last node is the top right corner, so its coordinates are the total width and the
        // total height; an error in any span or storey would add up there.
        const int ultimo = p.m.NumNodos;
        EXPECT_EQ(p.m.NodoNro[ultimo], c.nodos);
        EXPECT_NEAR(p.m.NodoX[ultimo], 5.0 * c.vanos, 1e-6);
        EXPECT_NEAR(p.m.NodoY[ultimo], 3.0 * c.pisos, 1e-6);
        EXPECT_EQ(p.Calcula(texto), ktx::EstadoCalculado) << ::testing::PrintToString(p.entorno.mensajes);
    }
}

TEST(EscribePortico, DefaultFrameColumnsCarryTheirLowerNode)
{
    const std::vector<std::string> texto = Portico(3, 10);
    ProyectoCalculado p;
    ASSERT_EQ(p.Corrige(texto), 5);
    // The frame has 4 column lines and 10 storeys, hence 40 columns. Each level has 4 nodes, so
    // column b starts at node b and ends at b + 4; column 40 joins nodes 40 and 44. BarraI and
    // BarraJ hold positions in the node table, and NodoNro turns a position into the node's
    // number.
    for (int b = 1; b <= 40; ++b) { // columns
        EXPECT_EQ(p.m.NodoNro[p.m.BarraI[b]], b);
        EXPECT_EQ(p.m.NodoNro[p.m.BarraJ[b]], b + 4);
    }
    for (int b = 41; b <= 70; ++b) { // beams
        // A beam has both ends at one height and runs from left to right, so the difference in X
        // is the positive span of 5.
        const int i = p.m.BarraI[b], j = p.m.BarraJ[b];
        EXPECT_NEAR(p.m.NodoY[i], p.m.NodoY[j], 1e-9) << b;
        EXPECT_NEAR(p.m.NodoX[j] - p.m.NodoX[i], 5.0, 1e-6) << b;
    }
    const int tope = p.m.NumNodos;
    // The top level holds the last four nodes, so tope - 3 is its left end, at 10 storeys of 3.
    EXPECT_NEAR(p.m.NodoY[tope - 3], 30.0, 1e-6);
}

TEST(EscribePortico, AWiderSecondSpanMovesTheLinesBeyondIt)
{
    ProyectoCalculado p;
    ASSERT_EQ(p.Corrige(ktx::EscribePortico({ 5.0, 6.0, 5.0 }, std::vector<double>(10, 3.0))), 5);
    // The running sums of the spans 5, 6 and 5. Only the lines to the right of the wider span
    // move, and they must move on every level.
    const double esperadas[] = { 0.0, 5.0, 11.0, 16.0 };
    for (int k = 0; k <= 10; ++k)
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(p.m.NodoX[1 + i + 4 * k], esperadas[i], 1e-6);
}

// The message and the exception have to agree: where CapacidadPortico returns a text,
// EscribePortico throws. A frame of 25 by 20 has 546 nodes but 20*51 = 1020 bars, so the bars
// alone rule it out. One of 499 by 1 has 1000 nodes and 999 bars and is refused all the same, so
// those two limits are not the only condition. A count of 0 is refused as well.
TEST(EscribePortico, SizesBeyondTheModelAreRefusedInSpanish)
{
    struct Caso {
        int vanos, pisos;
        bool cabe;
    };
    for (const Caso& c : { Caso { 25, 60, false }, Caso { 25, 20, false }, Caso { 25, 19, true }, Caso { 1, 60, true },
             Caso { 3, 10, true }, Caso { 15, 60, false }, Caso { 499, 1, false }, Caso { 0, 3, false }, Caso { 3, 0, false } }) {
        SCOPED_TRACE(std::to_string(c.vanos) + " x " + std::to_string(c.pisos));
        const std::string mensaje = ktx::CapacidadPortico(c.vanos, c.pisos);
        EXPECT_EQ(mensaje.empty(), c.cabe) << mensaje;
        if (c.cabe)
            continue;
        EXPECT_THROW(Portico(c.vanos, c.pisos), std::length_error);
    }
    EXPECT_EQ(ktx::CapacidadPortico(25, 60),
        "Un p\xF3rtico de 25 vanos y 60 pisos tiene 1586 nodos y 3060 barras; la estructura admite hasta 1000 "
        "nodos y 1000 barras");
}

TEST(EscribePortico, NumbersUseAPointInACommaLocale)
{
    // A null result means the locale is not available and nothing was changed, so skipping here
    // needs no reset.
    const char* anterior = std::setlocale(LC_ALL, "es_ES.UTF-8");
    if (!anterior)
        GTEST_SKIP() << "es_ES.UTF-8 is not installed";
    char coma[16];
    // A control value: it shows that the C library really prints a decimal comma at this moment,
    // without which the test would prove nothing.
    std::snprintf(coma, sizeof coma, "%.2f", 2.5);
    const std::vector<std::string> texto = ktx::EscribePortico({ 5.25 }, { 3.5 });
    // Goes back to the C locale before the first check, since a failed ASSERT leaves the test at
    // once and would pass the comma on to later tests.
    std::setlocale(LC_ALL, "C");
    EXPECT_STREQ(coma, "2,50"); // the locale is in force while the text is written
    EXPECT_EQ(Seccion(texto, "Nodos").back(), "     4     5.25     3.50");
    ProyectoCalculado p;
    ASSERT_EQ(p.Corrige(texto), 5);
    EXPECT_NEAR(p.m.NodoX[4], 5.25, 1e-6);
    EXPECT_NEAR(p.m.NodoY[4], 3.5, 1e-6);
}

// Gives each test an empty folder and a project called Obra in it. The state starts at 5, so a
// reset to 0 and an untouched state can be told apart.
class GeneraProyectoTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    void SetUp() override
    {
        shared::ThisProgram = shared::kKtx;
        shared::DirProyecto = dir.str() + "/";
        shared::NombreProyecto = "Obra";
        shared::EstadoProyecto = 5;
    }
};

TEST_F(GeneraProyectoTest, WritesTheHeaderAndTheLinesWithCrLfAndResetsTheState)
{
    testsupport::writeFile(dir.path() / "Obra.KTX", "* KTX-PORTICO\r\nNodos\r\n  1 0 0\r\n");
    ktx::GeneraProyecto(ktx::EscribeBlanco());
    EXPECT_EQ(shared::EstadoProyecto, 0);
    // The raw bytes are read besides the split lines, because the split lines no longer show how
    // each one ended.
    const std::string bytes = testsupport::readFile(dir.path() / "Obra.KTX");
    const std::vector<std::string> lineas = shared::LeeTextoProyecto((dir.path() / "Obra.KTX").string()).Lineas();
    ASSERT_EQ(lineas.size(), 3 + ktx::EscribeBlanco().size());
    EXPECT_EQ(lineas[0], "* KTX-PORTICO");
    EXPECT_EQ(lineas[1].rfind("* Generado : ", 0), 0u);
    // The date changes from run to run, so only the prefix and the length are compared, the length
    // against a sample of the same form.
    EXPECT_EQ(lineas[1].size(), std::string("* Generado : 12/12/2026 10:00:00").size());
    EXPECT_EQ(lineas[2], "* " + std::string(36, '-'));
    EXPECT_EQ(std::vector<std::string>(lineas.begin() + 3, lineas.end()), ktx::EscribeBlanco());
    // As many line feeds and carriage returns as lines means that the last line is terminated too.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), static_cast<long>(lineas.size()));
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\r'), static_cast<long>(lineas.size()));
    // Only the project text may remain in the folder; a temporary file left behind by the write
    // would make this 2.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

TEST_F(GeneraProyectoTest, AFolderThatCannotTakeTheFileLeavesTheStateAlone)
{
    // The folder falta is never created, so the file can't be opened there. The state must be
    // reset only after a successful write.
    shared::DirProyecto = dir.str() + "/falta/";
    EXPECT_THROW(ktx::GeneraProyecto(ktx::EscribeBlanco()), std::runtime_error);
    EXPECT_EQ(shared::EstadoProyecto, 5);
}

// The generated text written on a full disk: the project's old text stays whole, and the message
// says why and what to do.
TEST_F(GeneraProyectoTest, OnAFullDiskTheOldTextStaysAndTheUserIsToldWhy)
{
    const std::string viejo = "* KTX-PORTICO\r\nNodos\r\n  1 0 0\r\nCalculo\r\n  1\r\n";
    testsupport::writeFile(dir.path() / "Obra.KTX", viejo);
    platform::FaultPlan disco;
    // Makes the write step fail with ENOSPC, the system's code for a full disk, without needing
    // one.
    disco.FailAt(1, ENOSPC, static_cast<unsigned>(platform::FileStep::Write));
    platform::ScopedFileFaults fallas(disco);
    try {
        ktx::GeneraProyecto(ktx::EscribeBlanco());
        // Reached only when no exception came; FAIL then leaves the test, so the checks below run
        // only after the error was caught.
        FAIL() << "the failed write went unreported";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "No se puede crear el archivo " + shared::ArchivoTextoProyecto() +
                                             ": el disco est\xE1 lleno. Libere espacio en el disco y vuelva a intentarlo.");
    }
    // The old content must survive byte for byte, so the new text can't be written straight over
    // it, and the failed attempt must leave no second file in the folder.
    EXPECT_EQ(testsupport::readFile(dir.path() / "Obra.KTX"), viejo);
    EXPECT_EQ(shared::EstadoProyecto, 5);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

// A number typed into the generator is read or refused in words, never replaced by another; one
// beyond the field's range is refused with the range.
TEST(LeeDecimal, ReadsTheNumberOrSaysWhyNot)
{
    const shared::RangoDecimal longitud = shared::RangoLongitud;
    const shared::RangoDecimal cualquiera { -1e9, 1e9 };
    struct Caso {
        const char* texto;
        shared::RangoDecimal rango;
        std::optional<double> valor;
        const char* mensaje;
    };
    // A comma is accepted only between groups of three digits: 1,500 reads as 1500, which the
    // length range then refuses, while 6,00 is refused for its comma and answered with 6.00. The
    // limits themselves are accepted, so 0.01 and 1000 pass and 0.004 and 1000.01 don't. A value
    // too large for a double, such as 1e999, counts as no number.
    const Caso casos[] = {
        { "5.00", longitud, 5.0, nullptr },
        { " 6 ", longitud, 6.0, nullptr },
        { "+2.5", longitud, 2.5, nullptr },
        { ".5", longitud, 0.5, nullptr },
        { "1e1", longitud, 10.0, nullptr },
        { "0.01", longitud, 0.01, nullptr },
        { "1000", longitud, 1000.0, nullptr },
        { "1,000.00", longitud, 1000.0, nullptr },
        { "1,500", cualquiera, 1500.0, nullptr },
        { "2,100,000.5", cualquiera, 2100000.5, nullptr },
        { "-1.5", cualquiera, -1.5, nullptr },
        { "0", cualquiera, 0.0, nullptr },
        { "", longitud, std::nullopt, "Ancho: escriba un n\xFAmero" },
        { "   ", longitud, std::nullopt, "Ancho: escriba un n\xFAmero" },
        { "6,00", longitud, std::nullopt, "Ancho \"6,00\": la coma no separa decimales, escriba \"6.00\"" },
        { "1,2.5", longitud, std::nullopt,
            "Ancho \"1,2.5\": la coma no separa decimales ni campos, use un punto o un blanco" },
        { "abc", longitud, std::nullopt, "Ancho \"abc\": no es un n\xFAmero" },
        { "5.0x", longitud, std::nullopt, "Ancho \"5.0x\": no es un n\xFAmero" },
        { "6 00", longitud, std::nullopt, "Ancho \"6 00\": no es un n\xFAmero" },
        { "+-1", cualquiera, std::nullopt, "Ancho \"+-1\": no es un n\xFAmero" },
        { "inf", cualquiera, std::nullopt, "Ancho \"inf\": no es un n\xFAmero" },
        { "nan", cualquiera, std::nullopt, "Ancho \"nan\": no es un n\xFAmero" },
        { "1e999", cualquiera, std::nullopt, "Ancho \"1e999\": no es un n\xFAmero" },
        { "0", longitud, std::nullopt, "Ancho \"0\": escriba un n\xFAmero de 0.01 a 1000.00" },
        { "-2", longitud, std::nullopt, "Ancho \"-2\": escriba un n\xFAmero de 0.01 a 1000.00" },
        { "0.004", longitud, std::nullopt, "Ancho \"0.004\": escriba un n\xFAmero de 0.01 a 1000.00" },
        { "1000.01", longitud, std::nullopt, "Ancho \"1000.01\": escriba un n\xFAmero de 0.01 a 1000.00" },
        { "1,500", longitud, std::nullopt, "Ancho \"1,500\": escriba un n\xFAmero de 0.01 a 1000.00" },
        { "-1000.5", { -1000.0, 1000.0 }, std::nullopt, "Ancho \"-1000.5\": escriba un n\xFAmero de -1000.00 a 1000.00" },
    };
    for (const Caso& c : casos) {
        // A marker that no case reads as its value: on refusal the output must still hold 99, so
        // the caller keeps what it had.
        double valor = 99.0;
        const std::string mensaje = shared::LeeDecimal("Ancho", c.texto, c.rango, valor);
        // An empty message means success; a null pointer in the table stands for it.
        EXPECT_EQ(mensaje, c.mensaje ? c.mensaje : "") << c.texto;
        EXPECT_EQ(valor, c.valor.value_or(99.0)) << c.texto;
    }
}

// A count typed into the generator is a whole number within its range, or refused with the range
// whatever was typed.
TEST(LeeEntero, ReadsTheCountOrGivesItsRange)
{
    struct Caso {
        const char* texto;
        std::optional<int> valor;
    };
    const Caso casos[] = {
        { "1", 1 }, { "25", 25 }, { " 7 ", 7 }, { "+3", 3 }, { "007", 7 },
        { "", std::nullopt }, { "  ", std::nullopt }, { "0", std::nullopt }, { "26", std::nullopt },
        { "99", std::nullopt }, { "-3", std::nullopt }, { "+-3", std::nullopt }, { "3.0", std::nullopt },
        { "3,0", std::nullopt }, { "1e1", std::nullopt }, { "tres", std::nullopt }, { "3 4", std::nullopt },
        { "99999999999999999999", std::nullopt }, { "-", std::nullopt }, { "+", std::nullopt },
    };
    // Works on blank text too: the first erase removes everything, then find_last_not_of returns
    // npos, and npos + 1 wraps to 0, which is a valid position in the empty string.
    const auto sinBlancos = [](std::string texto) {
        texto.erase(0, texto.find_first_not_of(' '));
        texto.erase(texto.find_last_not_of(' ') + 1);
        return texto;
    };
    for (const Caso& c : casos) {
        // Lies outside the range 1 to 25, so a refused text that still wrote its number would
        // show.
        int valor = -7;
        const std::string mensaje = shared::LeeEntero("Nro de Vanos", c.texto, 1, 25, valor);
        const std::string texto = sinBlancos(c.texto);
        // The message quotes the text without its outer blanks and leaves the quotation out when
        // nothing remains. Unlike LeeDecimal, it gives the same reason for letters, decimals,
        // overflow and values out of range.
        const std::string esperado = c.valor ? ""
            : texto.empty()                  ? "Nro de Vanos: escriba un n\xFAmero entero de 1 a 25"
                                             : "Nro de Vanos \"" + texto + "\": escriba un n\xFAmero entero de 1 a 25";
        EXPECT_EQ(mensaje, esperado) << c.texto;
        EXPECT_EQ(valor, c.valor.value_or(-7)) << c.texto;
    }
}

// The generator reads a number as the check reads the same text as a node's coordinate: the
// same value, or the same reason about a comma.
TEST(LeeDecimal, ReadsAsTheCheckReadsTheField)
{
    for (const char* texto : { "6,00", "2,5", "-0,5", "1,500", "12,000", "1,234.5", "1,2.5", "1,5000", "6.00", "+2.5",
             ".5", "1E1", "6," }) {
        SCOPED_TRACE(texto);
        ProyectoCalculado p;
        // The text becomes the second field of a node row, its X coordinate, so the checker's
        // complaint about it begins with Campo 2.
        p.Corrige({ "Nodos", std::string("1 ") + texto + " 0" });
        std::string motivoCorrector;
        for (const std::string& linea : p.informe.Textos())
            if (const std::size_t campo = linea.find("Campo 2 \""); campo != std::string::npos)
                motivoCorrector = linea.substr(linea.find("\": ", campo) + 3);
        // The wide range keeps the limits from deciding, so only the reading of the digits and
        // commas is compared.
        double valor = 0.0;
        const std::string mensaje = shared::LeeDecimal("X", texto, { -1e9, 1e9 }, valor);
        if (motivoCorrector.empty()) {
            EXPECT_EQ(mensaje, "");
            ASSERT_EQ(p.m.NumNodos, 1);
            // The tolerance grows with the value: up to 1 it is 1e-6, and for 12,000 it is 0.012.
            EXPECT_NEAR(valor, p.m.NodoX[1], 1e-6 * std::max(1.0, std::fabs(valor)));
        } else {
            EXPECT_EQ(mensaje, "X \"" + std::string(texto) + "\": " + motivoCorrector);
        }
    }
}

// The colon goes together with a blank before it; a label without a colon comes back unchanged,
// brackets included.
TEST(NombreCampo, TheLabelWithoutItsColon)
{
    EXPECT_EQ(shared::NombreCampo("Ancho Vanos :"), "Ancho Vanos");
    EXPECT_EQ(shared::NombreCampo("Nro Tramos Y:"), "Nro Tramos Y");
    EXPECT_EQ(shared::NombreCampo("Flecha (X)"), "Flecha (X)");
}

// Each kind's sketch is that kind of structure: where its points lie, which way its members run,
// and what stands on the supports.
TEST(Bocetos, EachSketchIsItsKindOfStructure)
{
    using P = shared::Boceto::Punto;
    struct Caso {
        const char* nombre;
        shared::Boceto boceto;
        bool plano;       // every point in Y = 0 (a plane frame) or Z = 0 (a plane grid)
        int niveles;      // distinct heights of the points
        bool diagonales;  // some member runs between two heights and across the plan
        std::size_t apoyos;
    };
    const Caso casos[] = {
        {"portico", shared::BocetoPortico(), true, 4, false, 4},
        {"emparrillado", shared::BocetoEmparrillado(), true, 1, false, 14},
        {"estero", shared::BocetoEstero(), false, 2, true, 12},
    };
    for (const Caso& c : casos) {
        // Stops the test if there are no bars, because the minimum height taken below needs at
        // least one point.
        ASSERT_FALSE(c.boceto.barras.empty()) << c.nombre;
        std::vector<P> puntos;
        bool diagonal = false;
        for (const auto& [a, b] : c.boceto.barras) {
            puntos.push_back(a);
            puntos.push_back(b);
            // A member counts as diagonal only if its ends differ in height and also in plan, so
            // vertical columns and level beams don't count.
            diagonal = diagonal || (a.z != b.z && (a.x != b.x || a.y != b.y));
        }
        // Lying in either plane is enough to be flat: a frame stands in Y = 0 and a grid lies in Z
        // = 0.
        const bool enY0 = std::all_of(puntos.begin(), puntos.end(), [](const P& q) { return q.y == 0; });
        const bool enZ0 = std::all_of(puntos.begin(), puntos.end(), [](const P& q) { return q.z == 0; });
        EXPECT_EQ(enY0 || enZ0, c.plano) << c.nombre;
        // Heights are told apart by exact comparison, so points meant to share a level must have
        // identical Z values.
        std::vector<double> alturas;
        for (const P& q : puntos)
            if (std::find(alturas.begin(), alturas.end(), q.z) == alturas.end())
                alturas.push_back(q.z);
        EXPECT_EQ(alturas.size(), static_cast<std::size_t>(c.niveles)) << c.nombre;
        EXPECT_EQ(diagonal, c.diagonales) << c.nombre;
        EXPECT_EQ(c.boceto.apoyos.size(), c.apoyos) << c.nombre;
        // Supports stand at the lowest level, on points of the structure.
        const double base = *std::min_element(alturas.begin(), alturas.end());
        for (const P& a : c.boceto.apoyos) {
            EXPECT_EQ(a.z, base) << c.nombre;
            EXPECT_TRUE(std::any_of(puntos.begin(), puntos.end(),
                                    [&](const P& q) { return q.x == a.x && q.y == a.y && q.z == a.z; }))
                << c.nombre;
        }
    }
}

} // namespace
