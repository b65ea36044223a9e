/*
 * Checks the ZMX text writers and the converter of old projects, comparing the text they return
 * and also running one generated truss through checking and calculation. Generated lines are
 * either cut into sections by a small helper or handed to the checking fixture, whose model then
 * feeds the calculation. The tests that write project files set the shared program, directory,
 * name and state first, because those globals decide which file is written. They work in a
 * temporary directory and put the program back at the end.
 */
#include "structure/util/project_context.h"
#include "testdata/support/entorno_prueba.h"
#include "testdata/support/temp_dir.h"
#include "truss/core/tests/zmx_chequeo.h"
#include "truss/core/zmx_corrida.h"
#include "truss/core/zmx_generador.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using prueba::ChequeoZmx;

// The data lines of a section of a generated text: from its keyword to the next keyword, without
// comments and empty lines.
std::vector<std::string> Datos(const std::vector<std::string>& texto, const std::string& clave)
{
    std::vector<std::string> datos;
    // The match is on the whole line, so a trailing blank counts: "Restricciones " is found only
    // if asked for with its blank. An absent keyword gives an empty list, the same result as a
    // section without data.
    auto i = std::find(texto.begin(), texto.end(), clave);
    if (i == texto.end())
        return datos;
    for (++i; i != texto.end(); ++i) {
        if (i->empty() || (*i)[0] == '*')
            continue;
        // Data lines start with a blank, so any other character in column 1 is taken as the next
        // keyword and ends the section.
        if ((*i)[0] != ' ')
            break;
        datos.push_back(*i);
    }
    return datos;
}

TEST(GeneradorZmx, EsteroDeCincoPorCinco)
{
    const std::vector<std::string> texto = zmx::EscribeEstero(std::vector<double>(5, 5.0), std::vector<double>(5, 5.0), 2.0, 2.0);
    const std::vector<std::string> nodos = Datos(texto, "Nodos");
    // Five bays each way give 6 x 6 nodes in one layer and 5 x 5 at the bay centres in the other:
    // 36 + 25 = 61.
    ASSERT_EQ(nodos.size(), 61u);
    EXPECT_EQ(nodos[0], "     2     0.00     0.00     0.0000*F1");
    // Node numbers go in steps of two, so the seventh is 14. The factor is the parabola 4 t (1 -
    // t) over the 25 m span: at 2.5 m, t = 0.1 and 4 x 0.1 x 0.9 = 0.36. The Z term lifts the node
    // to the upper layer.
    EXPECT_EQ(nodos[6], "    14     2.50     2.50     0.3600*F1+Z");
    const std::vector<std::string> barras = Datos(texto, "Barras");
    ASSERT_EQ(barras.size(), 200u);
    std::vector<int> numeros;
    for (const auto& b : barras)
        numeros.push_back(std::stoi(b));
    // Sorting makes the check independent of the order in which bars are written; it still catches
    // a gap, a duplicate or an odd number between 2 and 400.
    std::sort(numeros.begin(), numeros.end());
    for (int k = 0; k < 200; ++k)
        ASSERT_EQ(numeros[static_cast<std::size_t>(k)], 2 * (k + 1));
    EXPECT_EQ(Datos(texto, "Restricciones ").size(), 22u);
    EXPECT_EQ(Datos(texto, "Asigna.M"), std::vector<std::string> { "     2          400             1 " });
    EXPECT_EQ(Datos(texto, "Variables").size(), 0u); // its lines start at column 1
    EXPECT_NE(std::find(texto.begin(), texto.end(), "F1     2.00         // Flecha en X"), texto.end());
    EXPECT_NE(std::find(texto.begin(), texto.end(), "Z      2.00         // Altura Z"), texto.end());
}

// The fixture is built anew for each test, so the model filled by one check does not reach the
// next.
class GeneradoZmx : public ChequeoZmx { };

// The generated truss checks clean, and its calculation carries the self weight down: the vertical
// reactions add up to the weight of 200 bars of 5 cm x 5 cm steel, their lengths worked out here.
TEST_F(GeneradoZmx, ElEsteroSeCorrigeYSeCalcula)
{
    const std::vector<double> x { 4.0, 6.0, 5.0 };
    const std::vector<double> y { 5.0, 3.0 };
    ASSERT_EQ(Corrige(zmx::EscribeEstero(x, y, 1.5, 1.0)), 5);
    EXPECT_EQ(modelo.NumNodos, 4 * 3 + 3 * 2);
    // Eight bars per bay, since the edges cancel out: the lower grid has 3 x 3 + 4 x 2 = 17, the
    // upper 2 x 2 + 3 x 1 = 7 and the diagonals 4 x 6 = 24, 48 in all.
    EXPECT_EQ(modelo.NumBarras, 8 * 3 * 2);
    // Only the edge nodes of the 4 x 3 grid are supported: two rows of 4 and one more node at each
    // end of the middle row.
    EXPECT_EQ(modelo.NumApoyos, 2 * 4 + 2 * 1);
    double largo = 0;
    for (int b = 1; b <= modelo.NumBarras; ++b)
        largo += modelo.LongBarra(b);
    const double peso = 7.8 * 0.0025 * largo;
    prueba::ProgresoRegistrado p;
    testsupport::EntornoPrueba entorno;
    shared::Ocupado o;
    shared::EjecutaCalculo(*zmx::ProgramaDeCalculo(calculo, tablas), entorno, p, o);
    ASSERT_EQ(calculo.Error, 0);
    double rz = 0;
    for (int r = 1; r <= modelo.NumApoyos; ++r)
        rz += modelo.Reacciones.RZ(1, r);
    EXPECT_NEAR(rz, peso, 1e-3 * peso);
}

TEST_F(GeneradoZmx, ElProyectoEnBlancoPideApoyosEHipotesis)
{
    EXPECT_EQ(Corrige(zmx::EscribeBlanco()), 2);
    EXPECT_EQ(ErroresDefinicion(), 0);
    const std::vector<std::string> r = Resumen();
    // The accented letters are single bytes written as hexadecimal escapes. Such an escape takes
    // in every hexadecimal digit after it, so a letter from a to f right behind one would need the
    // literal split.
    EXPECT_NE(std::find(r.begin(), r.end(), "   1.Debe haber alg\xFAn nodo restringido"), r.end());
    EXPECT_NE(std::find(r.begin(), r.end(), "   2.No hay Hip\xF3tesis definidas"), r.end());
}

TEST(GeneradorZmx, EscribeLaCabeceraYElTexto)
{
    testsupport::TempDir dir;
    shared::ThisProgram = shared::kZmx;
    shared::DirProyecto = dir.path().string() + "/";
    shared::NombreProyecto = "Domo";
    // A nonzero state beforehand lets the final check for 0 show that generating the project
    // resets it.
    shared::EstadoProyecto = 5;
    zmx::GeneraProyecto({ "Nodos" });
    // Binary mode keeps the carriage returns, which the expected bytes include.
    std::ifstream in(dir.path() / "Domo.ZMX", std::ios::binary);
    // The parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.rfind("* ZMX-RETICUALDOS ESPACIALES\r\n* Generado : ", 0), 0u);
    EXPECT_NE(bytes.find("\r\n* " + std::string(36, '-') + "\r\nNodos\r\n"), std::string::npos);
    EXPECT_EQ(shared::EstadoProyecto, 0);
    shared::ThisProgram = shared::kKtx;
}

// The block number tells which section the line is in, before and after conversion. In the cases
// below 1 follows Variables, 2 Nodos, 3 Barras and 4 Restricciones, while 0 is outside them.
struct CasoConversion {
    int bloque;
    std::string linea;
    std::string resultado;
    int bloqueDespues;
};

class ConvertLineZmx : public ::testing::TestWithParam<CasoConversion> { };

TEST_P(ConvertLineZmx, Convierte)
{
    const CasoConversion& c = GetParam();
    // A local copy is needed because the converter updates the block through its argument and the
    // parameter is const.
    int bloque = c.bloque;
    EXPECT_EQ(zmx::ConvertLine(c.linea, bloque), c.resultado);
    EXPECT_EQ(bloque, c.bloqueDespues);
}

// Converted fields are padded to ten columns, and a bar keeps just its first three. A line that
// does not suit its block is commented out and leaves the block as it was, but the loads heading
// also sets it to 0, so that the lines below it are not read as nodes.
INSTANTIATE_TEST_SUITE_P(Zmx, ConvertLineZmx,
    ::testing::Values(
        CasoConversion { 2, "  #12   3.50  0.00  2.00", "12        3.50      0.00      2.00      ", 2 },
        CasoConversion { 3, "5 1 2 7 9", "5         1         2         ", 3 },
        CasoConversion { 3, "grupos 1 2", "// grupos 1 2", 3 },
        CasoConversion { 1, "ancho 3.5", "ANCHO     3.5       ", 1 },
        CasoConversion { 4, "7 1 1 0", "7         1         1         0         ", 4 },
        CasoConversion { 4, "NODOS 1 1 0", "// NODOS 1 1 0", 4 },
        CasoConversion { 0, "12 3.50 0.00 2.00", "// 12 3.50 0.00 2.00", 0 },
        CasoConversion { 2, "carga 5 0 -1 0 1", "// carga 5 0 -1 0 1", 2 },
        CasoConversion { 0, "DESDE I 1 HASTA 10", "Loop I 1 10", 0 },
        CasoConversion { 0, "Numero de variables", "Variables", 1 },
        CasoConversion { 0, "NUMERO DE NODOS 12", "Nodos", 2 },
        CasoConversion { 0, "NUMERO DE NODOS RESTRINGIDOS 4", "// NUMERO DE NODOS RESTRINGIDOS 4", 0 },
        CasoConversion { 2, "NUMERO DE BARRAS", "Barras", 3 },
        CasoConversion { 3, "NODOS RESTRINGIDOS", "Restricciones", 4 },
        CasoConversion { 2, "DEFINICION DE CARGAS", "// DEFINICION DE CARGAS", 0 },
        CasoConversion { 2, "* comentario #1", "* comentario 1", 2 },
        CasoConversion { 2, "", "", 2 },
        CasoConversion { 2, "   ", "   ", 2 }));

} // namespace

namespace {

TEST(ConvertidorZmx, ConvierteElArchivoAntiguo)
{
    testsupport::TempDir dir;
    shared::ThisProgram = shared::kZmx;
    shared::DirProyecto = dir.path().string() + "/";
    shared::NombreProyecto = "Viejo";
    ASSERT_TRUE(shared::CreaTextoProyecto());
    // The stream is a temporary, closed at the end of this statement, so the whole file is on disk
    // before the conversion reads it.
    std::ofstream(dir.path() / "Viejo.TXT", std::ios::binary)
        << "NUMERO DE NODOS 2\r\n# 1  0 0 0\r\n2 3.5 0 1\r\nDEFINICION DE CARGAS\r\n2 0 0 -1\r\n";
    shared::EstadoProyecto = 5;
    EXPECT_TRUE(zmx::ConvierteProyecto());
    EXPECT_EQ(shared::EstadoProyecto, 0);
    const std::vector<std::string> texto = shared::LeeLineas(shared::ArchivoTextoProyecto());
    ASSERT_EQ(texto.size(), 8u);
    EXPECT_EQ(texto[0], "* ZMX-Reticulados Espaciales");
    EXPECT_EQ(texto[1].rfind("* Convertido de Zimra-III : ", 0), 0u);
    EXPECT_EQ(texto[2], "* " + std::string(42, '-'));
    EXPECT_EQ(texto[3], "Nodos");
    EXPECT_EQ(texto[4], "1         0         0         0         ");
    EXPECT_EQ(texto[5], "2         3.5       0         1         ");
    EXPECT_EQ(texto[6], "// DEFINICION DE CARGAS");
    // The loads heading left no block open, so this line is kept as a comment although its numbers
    // would pass for a node.
    EXPECT_EQ(texto[7], "// 2 0 0 -1");
    shared::ThisProgram = shared::kKtx;
}

} // namespace

namespace {

TEST(GeneradorZmx, ElDialogoLlevaAlturaYFlecha)
{
    const shared::DatosGenerador d = zmx::GeneradorEstero();
    ASSERT_EQ(d.entradas.size(), 2u);
    EXPECT_EQ(d.entradas[0].rotulo, "Altura Z :");
    EXPECT_EQ(d.entradas[1].grupo, " Parab\xF3lica ");
    EXPECT_EQ(d.minVanos, 2);
    EXPECT_EQ(d.maxPisos, 50);
    EXPECT_EQ(d.capacidad(50, 50), "");
    // The values follow the order of the dialog's entries, height then sag. They differ so that
    // swapping them would fail the next two checks.
    const std::vector<std::string> texto = d.estructura({ 5, 5 }, { 5, 5 }, { 1.25, 0.5 });
    EXPECT_NE(std::find(texto.begin(), texto.end(), "Z      1.25         // Altura Z"), texto.end());
    EXPECT_NE(std::find(texto.begin(), texto.end(), "F1     0.50         // Flecha en X"), texto.end());
    // The dialog pictures a double-layer truss, not a frame.
    EXPECT_EQ(d.boceto.barras.size(), shared::BocetoEstero().barras.size());
    EXPECT_EQ(d.boceto.apoyos.size(), shared::BocetoEstero().apoyos.size());
}

} // namespace
