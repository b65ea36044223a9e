/*
 * Runs the truss module end to end on the example TORRE.ZMX and on projects made in a temporary
 * directory. The first test guards the bytes of the example; the next checks and solves it with
 * the same model object and compares the reactions with loads worked out independently. The
 * ContextoZmx tests start the program's context and look at what it leaves in the global variables
 * and on disk. As those globals outlive a test, each test calls IniciaContextoZmx before it reads
 * them.
 */
#include "structure/util/project_context.h"
#include "testdata/support/entorno_prueba.h"
#include "testdata/support/temp_dir.h"
#include "truss/core/tests/zmx_chequeo.h"
#include "truss/core/zmx_corrida.h"
#include "truss/core/zmx_vars.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using prueba::ChequeoZmx;

std::string Ejemplo() { return std::string(KTX_SOURCE_DIR) + "/examples/TORRE.ZMX"; }

TEST(TorreZmx, ElEjemploEsCp1252ConCrLf)
{
    // Binary mode keeps the line ends as they are on disk; in text mode Windows would turn CR LF
    // into a bare LF.
    std::ifstream in(Ejemplo(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    // E1 is the accented a in CP1252; in UTF-8 the letter would take two bytes and the search
    // would fail.
    EXPECT_NE(bytes.find("C\xE1lculo\r\n"), std::string::npos);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            // A line feed as the very first byte has nothing before it, so this must stop the test
            // ahead of the look at i - 1.
            ASSERT_GT(i, 0u);
            ASSERT_EQ(bytes[i - 1], '\r') << i;
        }
    }
}

class Torre : public ChequeoZmx { };

// The example checks clean, and its calculation balances: in every hypothesis the reactions carry
// the self weight (worked out here from the geometry) and the loads written in the text.
TEST_F(Torre, CorrigeYCalcula)
{
    // The 5 that a clean check returns is also the state the calculation starts from further down.
    ASSERT_EQ(Corrige(shared::LeeTextoProyecto(Ejemplo())), 5);
    const std::vector<std::string> resumen = Resumen();
    const std::vector<std::string> cuentas(resumen.begin() + 2, resumen.begin() + 6);
    EXPECT_EQ(cuentas, (std::vector<std::string> { "RESUMEN", "Nodos              : 8", "Barras             : 13",
                           "Nodos Restringidos : 4" }));
    EXPECT_EQ(resumen.back(), "SIN ERRORES, Puede calcular la estructura");
    EXPECT_EQ(modelo.NumHipotesis, 3);
    EXPECT_FLOAT_EQ(modelo.Materiales.E[1], 2.1e7f);
    EXPECT_FLOAT_EQ(modelo.Secciones.F[1], 0.00125f);
    // Nodes and bars are stored by index, so the user's numbers 8 and 13 go through BuscaNodo and
    // BuscaBarra first.
    EXPECT_FLOAT_EQ(modelo.NodoZ[modelo.BuscaNodo(8)], 4.0f);
    EXPECT_FLOAT_EQ(modelo.BarraDimr[modelo.BuscaBarra(13)], 0.8f);

    // Self weight from the coordinates of the text (cm) by hand.
    const double A = 3.0, H = 4.0;
    // The base is a square of side 3 and the head, 4 above it, a centred square from 0.75 to 2.25,
    // of side 1.5.
    const double base[4][2] = { { 0, 0 }, { A, 0 }, { A, A }, { 0, A } };
    const double cabeza[4][2] = { { A / 4, A / 4 }, { 3 * A / 4, A / 4 }, { 3 * A / 4, 3 * A / 4 }, { A / 4, 3 * A / 4 } };
    auto largo = [](double x1, double y1, double z1, double x2, double y2, double z2) {
        return std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1) + (z2 - z1) * (z2 - z1));
    };
    // Four legs of 4.138, four head bars of 1.5, four face diagonals of 4.650 and one head
    // diagonal of 2.121 make the 13 bars and 43.275 m in all; at 7.85 t/m3 and 0.00125 m2 they
    // weigh about 0.425 t.
    double total = 0;
    for (int i = 0; i < 4; ++i) {
        total += largo(base[i][0], base[i][1], 0, cabeza[i][0], cabeza[i][1], H);
        total += largo(cabeza[i][0], cabeza[i][1], H, cabeza[(i + 1) % 4][0], cabeza[(i + 1) % 4][1], H);
        total += largo(base[i][0], base[i][1], 0, cabeza[(i + 1) % 4][0], cabeza[(i + 1) % 4][1], H);
    }
    total += largo(cabeza[0][0], cabeza[0][1], H, cabeza[2][0], cabeza[2][1], H);
    const double peso = 7.85 * 0.00125 * total;
    // Loads per state: (FX, FZ) in tonnes.
    const double estado[2][2] = { { 0, -peso - 4 * 2.0 }, { 2 * 1.5, 0 } };
    // One row per hypothesis, one factor per state. Hypothesis 3 is 0.9 x state 1 + 1.5 x state 2:
    // FX = 1.5 x 3 = 4.5 and FZ = 0.9 x -8.425 = -7.58, so its reactions must add up to -4.5 and
    // 7.58.
    const double factores[3][2] = { { 1, 0 }, { 1, 1 }, { 0.9, 1.5 } };

    testsupport::EntornoPrueba entorno;
    entorno.estado = 5;
    // State 5 marks the project as checked, so a call to this hook means that the calculation
    // ignored the state.
    entorno.alVerificar = [] { FAIL() << "a checked project is not checked again"; };
    shared::Ocupado ocupadoCalculo;
    shared::EjecutaCalculo(*zmx::ProgramaDeCalculo(calculo, tablas), entorno, progreso, ocupadoCalculo);
    ASSERT_EQ(calculo.Error, 0) << (entorno.mensajes.empty() ? "" : entorno.mensajes.front());
    // A finished calculation moves the state on from 5 to 10.
    EXPECT_EQ(entorno.estado, 10);
    for (int h = 1; h <= 3; ++h) {
        double rx = 0, ry = 0, rz = 0;
        for (int r = 1; r <= modelo.NumApoyos; ++r) {
            rx += modelo.Reacciones.RX(h, r);
            ry += modelo.Reacciones.RY(h, r);
            rz += modelo.Reacciones.RZ(h, r);
        }
        const double fx = factores[h - 1][0] * estado[0][0] + factores[h - 1][1] * estado[1][0];
        const double fz = factores[h - 1][0] * estado[0][1] + factores[h - 1][1] * estado[1][1];
        EXPECT_NEAR(rx, -fx, 1e-4) << h;
        // No load acts along Y, so the reactions there may be nonzero one by one but must cancel
        // out.
        EXPECT_NEAR(ry, 0, 1e-4) << h;
        EXPECT_NEAR(rz, -fz, 1e-4) << h;
    }
}

class ContextoZmx : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    // ThisProgram is global: putting kKtx back keeps one test's program from reaching the next.
    void TearDown() override { shared::ThisProgram = shared::kKtx; }
    std::string Carpeta() const { return dir.path().string() + "/"; }
    std::string Lee(const std::filesystem::path& p) const
    {
        std::ifstream in(p, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
};

// With no project argument the start creates the project Nuevo, its text and ZMX.INI. An empty
// returned string means that there was no error.
TEST_F(ContextoZmx, PrimerInicioEscribeZmxIniYElTextoNuevo)
{
    EXPECT_EQ(zmx::IniciaContextoZmx(Carpeta(), {}), "");
    EXPECT_EQ(shared::NombreProyecto, "Nuevo");
    const std::string ini = Lee(dir.path() / "ZMX.INI");
    // rfind from position 0 can only match at the very start, so this compares the beginning and
    // leaves the directory, which changes with each run, out.
    EXPECT_EQ(ini.rfind("[Proyecto]\r\nNombre=Nuevo\r\nDirectorio=", 0), 0u);
    const std::string texto = Lee(dir.path() / "Proyectos" / "Nuevo.ZMX");
    EXPECT_EQ(texto.rfind("* ZMX-Reticulados Espaciales\r\n* Creado : ", 0), 0u);
    EXPECT_EQ(shared::TamanoApoyo, 30);
    EXPECT_DOUBLE_EQ(zmx::ToleranciaPlanos, 0.001);
    EXPECT_EQ(shared::TextoEstadoProyecto(20), "Dimensionado");
    EXPECT_EQ(shared::TextoEstadoProyecto(100), "??");
}

// Only the last extension is taken off the name, an existing text is left untouched, and opening a
// project by argument writes no ZMX.INI.
TEST_F(ContextoZmx, ElNombreConPuntosSeConserva)
{
    std::filesystem::create_directory(dir.path() / "obras");
    std::ofstream(dir.path() / "obras" / "obra.v2.ZMX", std::ios::binary) << "* v2\r\n";
    EXPECT_EQ(zmx::IniciaContextoZmx(Carpeta(), { (dir.path() / "obras" / "obra.v2.ZMX").string() }), "");
    EXPECT_EQ(shared::NombreProyecto, "obra.v2");
    EXPECT_EQ(Lee(dir.path() / "obras" / "obra.v2.ZMX"), "* v2\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "ZMX.INI"));
}

TEST_F(ContextoZmx, LaToleranciaDePlanosVieneDeLaSeccionNP)
{
    zmx::IniciaContextoZmx(Carpeta(), {});
    // The key holds the tolerance times 100,000, so 250 reads as 0.0025. The section is appended
    // to the file that the start has just written.
    std::ofstream(dir.path() / "ZMX.INI", std::ios::binary | std::ios::app) << "[NP]\r\nDelta*100,000=250\r\n";
    zmx::LeeToleranciaPlanos();
    EXPECT_DOUBLE_EQ(zmx::ToleranciaPlanos, 0.0025);
    zmx::ToleranciaPlanos = 0.000123456;
    ASSERT_TRUE(zmx::GuardaToleranciaPlanos());
    zmx::LeeToleranciaPlanos();
    // 0.000123456 x 100,000 = 12.3456 is saved as 12, so only 0.00012 comes back.
    EXPECT_DOUBLE_EQ(zmx::ToleranciaPlanos, 0.00012);
}

// Two defaults exist: the start leaves 0.001, while reading the tolerance without its key gives
// 0.01.
TEST_F(ContextoZmx, SinLaClaveLaToleranciaDelEditorEsUnCentesimo)
{
    zmx::IniciaContextoZmx(Carpeta(), {});
    EXPECT_DOUBLE_EQ(zmx::ToleranciaPlanos, 0.001);
    zmx::LeeToleranciaPlanos();
    EXPECT_DOUBLE_EQ(zmx::ToleranciaPlanos, 0.01);
}

} // namespace
