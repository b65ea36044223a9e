#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "structure/lang/tests/corrector_fixture.h"

namespace {

using langtest::ChequeoKtx;
using testsupport::Numero;

TEST_F(ChequeoKtx, VariablesEnterWithTheirSignAndEveryDigit)
{
    Corrige({ "Variables", "A 2", "N -3", "J 1.0667e-3", "R 0.5", "Nodos",
        "1 3A 0",      // an implicit product: 6, not 32
        "2 N^2 0",     // the sign is squared: 9, not -9
        "3 2*PI*R 0",  // PI stays the constant: 2 pi R
        "4 A*1E5 0",   // 1E5 is a number, not a variable E5
        "5 A*100CM 1", // CM stays the unit
        "Secciones", "1 0.08 J" });
    ASSERT_EQ(modelo.NumNodos, 5);
    EXPECT_FLOAT_EQ(modelo.NodoX[1], 6.0f);
    EXPECT_FLOAT_EQ(modelo.NodoX[2], 9.0f);
    EXPECT_FLOAT_EQ(modelo.NodoX[3], static_cast<float>(std::numbers::pi));
    EXPECT_FLOAT_EQ(modelo.NodoX[4], 2e5f);
    EXPECT_FLOAT_EQ(modelo.NodoX[5], 2.0f);
    EXPECT_FLOAT_EQ(modelo.Secciones.Sec[1].J, 1.0667e-3f);
    EXPECT_EQ(DeLinea(13), (std::vector<std::string> { "[1] [0.08] [0.0010667] " }));
}

TEST_F(ChequeoKtx, EvaluaValorMarksAndSubstitutes)
{
    Corrige({ "Variables", "A 2", "B7 -1.5" });
    struct Caso {
        const char* texto;
        double valor;
        const char* marcado;
    };
    for (const Caso& c : {
             Caso { "2.5", 2.5, "2.5" },
             Caso { "3A", 6, "3$A0" },
             Caso { "B7*2", -3, "$B7*2" },
             Caso { "B7^2", 2.25, "$B7^2" },
             Caso { "-A^2", -4, "-$A0^2" },
             Caso { "(A)3", 6, "($A0)3" },
             Caso { "2PI", 2 * std::numbers::pi, "2PI" },
             Caso { "5CM", 0.05, "5CM" },
             Caso { "3a", 6, "3$A0" },
         }) {
        int error = -1;
        std::string marcado;
        EXPECT_NEAR(corrector.EvaluaValor(c.texto, error, marcado), c.valor, 1e-12) << c.texto;
        EXPECT_EQ(error, 0) << c.texto;
        EXPECT_EQ(marcado, c.marcado) << c.texto;
    }
    int error = 0;
    std::string marcado;
    // A variable never given a value is no zero: the field fails.
    EXPECT_EQ(corrector.EvaluaValor("Q", error, marcado), 0.0);
    EXPECT_EQ(error, shared::ErrorSinValor);
    EXPECT_EQ(marcado, "$Q0");
    EXPECT_EQ(corrector.EvaluaValor("6Q", error, marcado), 0.0);
    EXPECT_EQ(error, shared::ErrorSinValor);
    EXPECT_EQ(corrector.EvaluaValor("$A", error, marcado), 0.0);
    EXPECT_NE(error, 0);
    EXPECT_EQ(corrector.EvaluaValor("ABC", error, marcado), 0.0);
    EXPECT_NE(error, 0);
    EXPECT_EQ(corrector.EvaluaValor("2EA", error, marcado), 0.0);
    EXPECT_NE(error, 0);
}

TEST_F(ChequeoKtx, TheSameTextAlwaysGivesTheSameModel)
{
    Corrige({ "Variables", "Q 5", "Nodos", "1 Q 0" });
    EXPECT_FLOAT_EQ(modelo.NodoX[1], 5.0f);
    // The VARIABLES line is gone: the value of the previous check is not there any more.
    EXPECT_EQ(Corrige({ "Nodos", "1 Q 0" }), 2);
    EXPECT_EQ(modelo.NumNodos, 0);
    EXPECT_FALSE(corrector.TablaVariables().Dada("Q"));
    EXPECT_EQ(DeLinea(2), (std::vector<std::string> { "[1] [???] [0] ", "Campo 2 \"Q\": la variable Q no tiene valor" }));
}

TEST_F(ChequeoKtx, UnitsStartAfreshAtEveryCheck)
{
    Corrige({ "Unidades", "L 100", "Nodos", "1 250 0" });
    EXPECT_FLOAT_EQ(modelo.NodoX[1], 2.5f);
    Corrige({ "Nodos", "1 250 0" });
    EXPECT_FLOAT_EQ(modelo.NodoX[1], 250.0f);
}

TEST_F(ChequeoKtx, LoopsExpandTheNextDataLine)
{
    Corrige({ "Nodos", "LOOP I 1 5", "* a comment keeps the loop", "I I 0", "6 0 9" });
    ASSERT_EQ(modelo.NumNodos, 6);
    EXPECT_FLOAT_EQ(modelo.NodoX[5], 5.0f);
    EXPECT_EQ(DeLinea(4).size(), 5u);
    EXPECT_EQ(corrector.TablaVariables().Valor("I"), 5.0);

    // Two loops, J fastest.
    Corrige({ "Nodos", "LOOP I 1 3", "LOOP J 1 2", "I*10+J I J" });
    ASSERT_EQ(modelo.NumNodos, 6);
    EXPECT_EQ(modelo.NodoNro[1], 11);
    EXPECT_EQ(modelo.NodoNro[2], 12);
    EXPECT_EQ(modelo.NodoNro[6], 32);
    EXPECT_FLOAT_EQ(modelo.NodoY[6], 2.0f);

    // A third LOOP line is a data line of the section: it takes the two loops for itself.
    Corrige({ "Nodos", "LOOP I 1 3", "LOOP J 1 2", "LOOP K 1 2", "I*10+J I J" });
    std::vector<std::string> tercera;
    for (int vuelta = 0; vuelta < 6; ++vuelta)
        tercera.insert(tercera.end(),
            { "[entero>0] [???] [1] [0/1] ", "Campo 1 \"LOOP\": el nombre \"LOOP\" no se conoce",
                "Campo 2 \"K\": la variable K no tiene valor", "Campo 4 \"2\": debe ser 0 o 1" });
    EXPECT_EQ(DeLinea(4), tercera);
    ASSERT_EQ(modelo.NumNodos, 1);
    EXPECT_EQ(modelo.NodoNro[1], 32);

    // Negative bounds, then a plain line; a step; a wrong loop registers nothing.
    Corrige({ "Nodos", "LOOP I -3 -1", "I+4 I 0", "9 0 5", "LOOP K 10 14 2", "K K 1", "LOOP I 5 1", "20 3 3" });
    ASSERT_EQ(modelo.NumNodos, 8);
    EXPECT_EQ(modelo.NodoNro[3], 3);
    EXPECT_EQ(modelo.NodoNro[4], 9);
    EXPECT_EQ(modelo.NodoNro[5], 10);
    EXPECT_EQ(modelo.NodoNro[6], 12);
    EXPECT_EQ(modelo.NodoNro[7], 14);
    EXPECT_EQ(modelo.NodoNro[8], 20);

    // A keyword line cancels a pending loop: the data line is read once, and I has no value.
    Corrige({ "LOOP I 1 3", "Nodos", "I I 0" });
    EXPECT_EQ(modelo.NumNodos, 0);
    EXPECT_EQ(DeLinea(3).at(1), "Campo 1 \"I\": la variable I no tiene valor");
}

TEST_F(ChequeoKtx, LoopDigitsNameVariables)
{
    Corrige({ "Variables", "LOOP I 1 3", "X<I> I*2", "Nodos", "1 X2 X3", "2 X<1+1> 0" });
    EXPECT_FLOAT_EQ(modelo.NodoX[1], 4.0f);
    EXPECT_FLOAT_EQ(modelo.NodoY[1], 6.0f);
    EXPECT_FLOAT_EQ(modelo.NodoX[2], 4.0f);
}

TEST_F(ChequeoKtx, HugeLoopsAreRefusedNotRun)
{
    const int estado = Corrige({ "Nodos", "LOOP I 1 2000000000", "LOOP J 1 2000000000", "I J 0" });
    EXPECT_EQ(estado, 2);
    // The line was read once, with no loop pending: its loop letters have no value.
    EXPECT_EQ(modelo.NumNodos, 0);
    EXPECT_EQ(DeLinea(4),
        (std::vector<std::string> { "[entero>0] [???] [0] ", "Campo 1 \"I\": la variable I no tiene valor",
            "Campo 2 \"J\": la variable J no tiene valor" }));
    // The largest loop the model can use still runs.
    Corrige({ "Variables", "LOOP I 1 2000", "A I" });
    EXPECT_EQ(corrector.TablaVariables().Valor("A"), 2000.0);
}

TEST_F(ChequeoKtx, CommentsBlanksTabsAndCase)
{
    Corrige({ "* a comment", "", "   ", "// only a comment", "nOdOs   // keyword with a comment", "1\t0\t0",
        " *x", "2 0 1,000 // thousands", "Barras", "1 1 2", "C\xC1LCULO", "1", "C\xE1lculo", "2", "Calculo", "1" });
    EXPECT_EQ(DeLinea(1), (std::vector<std::string> { "" }));
    EXPECT_EQ(DeLinea(3), (std::vector<std::string> { "" }));
    EXPECT_EQ(DeLinea(4), (std::vector<std::string> { "" }));
    EXPECT_EQ(DeLinea(5), (std::vector<std::string> { "\"NODOS\" " }));
    EXPECT_EQ(DeLinea(6), (std::vector<std::string> { "[1] [0] [0] " }));
    // Not a comment: the "*" is not in column 1.
    EXPECT_EQ(DeLinea(7), (std::vector<std::string> { "Nodos mal definidos" }));
    EXPECT_EQ(DeLinea(8), (std::vector<std::string> { "[2] [0] [1000] " }));
    EXPECT_FLOAT_EQ(modelo.NodoY[2], 1000.0f);
    EXPECT_EQ(DeLinea(11), (std::vector<std::string> { "\"C\xC1LCULO\" " }));
    EXPECT_EQ(DeLinea(13), (std::vector<std::string> { "\"C\xE1LCULO\" " }));
    EXPECT_EQ(DeLinea(14), (std::vector<std::string> { "[2] " }));
    EXPECT_EQ(modelo.MaxIteraciones, 0);
    EXPECT_EQ(informe.colores.at(4).comentario, 8u);
    EXPECT_EQ(informe.colores.at(3).clase, shared::ClaseLinea::Comentario);
}

TEST_F(ChequeoKtx, DataBeforeAnyKeywordAndAfterAnUnknownOneIsIgnored)
{
    Corrige({ "1 2 3", "Nodoss", "1 0 0", "Nodos", "1 0 0" });
    EXPECT_TRUE(DeLinea(1).empty());
    EXPECT_TRUE(DeLinea(3).empty());
    EXPECT_EQ(modelo.NumNodos, 1);
}

TEST_F(ChequeoKtx, WithoutLineReportsOnlyTheSummaryIsWritten)
{
    corrector.SoloERR = false;
    corrector.UsaColores = false;
    ASSERT_EQ(Corrige({ "Nodos", "1 0", "1 0 0" }), 2);
    EXPECT_TRUE(informe.colores.empty());
    const std::vector<std::string> esperado = { "", Numero(1) + "El Nodo 1 No pertenece a ninguna Barra",
        Numero(2) + "Debe haber alg\xFAn nodo restringido", Numero(3) + "No hay Hip\xF3tesis definidas",
        Numero(4) + "No se defini\xF3 el tipo de CAlCULO", "", "RESUMEN", "Nodos              : 1",
        "Barras             : 0", "Nodos Restringidos : 0", "", "1 - Errores en la definici\xF3n",
        "4 - Errores l\xF3gicos", "", "Debe corregir los Errores para calcular la estructura", " ",
        "Para ver las l\xEDneas con Error, deber\xE1 activar",
        "la opci\xF3n correspondiente desde el Men\xFA/Otros/Opciones de Texto", " " };
    EXPECT_EQ(informe.Textos(), esperado);
}

TEST_F(ChequeoKtx, LogicalErrorsOfTheSummary)
{
    ASSERT_EQ(Corrige({ "Nodos", "1 0 0", "2 0 4", "3 9 9", "Barras", "1 1 2", "2 2 2", "Materiales", "1 2E6 0",
                  "Secciones", "1 R 0.2 0.4", "Asigna.S", "1 1", "Asigna.M", "2 1" }),
        2);
    const std::vector<std::string> esperado = { Numero(1) + "El Nodo 3 No pertenece a ninguna Barra",
        Numero(2) + "La Barra 1 NO tiene un Material asignado", Numero(3) + "La Barra 2 Tiene longitud cero",
        Numero(4) + "La Barra 2 NO tiene una secci\xF3n asignada", Numero(5) + "Debe haber alg\xFAn nodo restringido",
        Numero(6) + "No hay Hip\xF3tesis definidas", Numero(7) + "No se defini\xF3 el tipo de CAlCULO" };
    EXPECT_EQ(ErroresLogicos(), esperado);
    const auto textos = informe.Textos();
    EXPECT_NE(std::find(textos.begin(), textos.end(), "0 - Errores en la definici\xF3n"), textos.end());
    EXPECT_NE(std::find(textos.begin(), textos.end(), "7 - Errores l\xF3gicos"), textos.end());
    for (const auto& m : informe.mensajes) {
        if (m.texto == esperado[0]) {
            EXPECT_EQ(m.estilo, (shared::EstiloMensaje { shared::ColorMensaje::Rojo, true, false }));
        }
    }
}

// The logical errors that name a node outside every bar, without their numbers.
std::vector<std::string> NodosSinBarra(const std::vector<std::string>& errores)
{
    std::vector<std::string> nodos;
    for (const std::string& e : errores)
        if (e.find("No pertenece a ninguna Barra") != std::string::npos)
            nodos.push_back(e.substr(Numero(1).size()));
    return nodos;
}

// A node belongs to a bar by either end, and bars taken out no longer hold their nodes; nodes taken
// out are no longer listed.
TEST_F(ChequeoKtx, NodesOutsideEveryBarAreListedInNodeOrder)
{
    struct Caso {
        const char* nombre;
        std::vector<std::string> barras;
        std::vector<std::string> sacadas;
        std::vector<std::string> nodosSacados;
        std::vector<std::string> esperado;
    };
    const auto fuera = [](std::initializer_list<int> nodos) {
        std::vector<std::string> textos;
        for (const int n : nodos)
            textos.push_back("El Nodo " + std::to_string(n) + " No pertenece a ninguna Barra");
        return textos;
    };
    const std::vector<Caso> casos = {
        { "sin barras", {}, {}, {}, fuera({ 10, 20, 30, 40, 50 }) },
        { "por cada extremo", { "1 20 40" }, {}, {}, fuera({ 10, 30, 50 }) },
        { "del primero al ultimo", { "1 10 50" }, {}, {}, fuera({ 20, 30, 40 }) },
        { "todos", { "1 10 20", "2 30 40", "3 40 50" }, {}, {}, {} },
        { "barra sacada", { "1 10 20", "2 20 30", "3 40 50" }, { "3" }, {}, fuera({ 40, 50 }) },
        { "nodo sacado", { "1 10 20", "2 20 30" }, {}, { "50" }, fuera({ 40 }) },
        { "barra de un solo nodo", { "1 30 30" }, {}, {}, fuera({ 10, 20, 40, 50 }) },
    };
    for (const Caso& c : casos) {
        std::vector<std::string> texto = { "Nodos", "10 0 0", "20 1 0", "30 2 0", "40 3 0", "50 4 0", "Barras" };
        texto.insert(texto.end(), c.barras.begin(), c.barras.end());
        texto.push_back("Barras(-)");
        texto.insert(texto.end(), c.sacadas.begin(), c.sacadas.end());
        texto.push_back("Nodos(-)");
        texto.insert(texto.end(), c.nodosSacados.begin(), c.nodosSacados.end());
        Corrige(texto);
        EXPECT_EQ(NodosSinBarra(ErroresLogicos()), c.esperado) << c.nombre;
    }
}

// A large model whose bars leave a scattered set of nodes out: the nodes listed are those that no
// bar end names, found here by asking every bar about every node.
TEST_F(ChequeoKtx, NodesOutsideEveryBarOfALargeModel)
{
    constexpr int Nodos = 300;
    std::vector<std::string> texto = { "Nodos" };
    for (int n = 1; n <= Nodos; ++n)
        texto.push_back(std::to_string(n) + " " + std::to_string(n) + " 0");
    texto.push_back("Barras");
    std::vector<std::pair<int, int>> barras;
    unsigned semilla = 12345;
    const auto azar = [&semilla] {
        semilla = semilla * 1103515245u + 12345u;
        return static_cast<int>((semilla >> 16) % Nodos) + 1;
    };
    // A bar goes from its lower node to its higher one, and no two join the same nodes.
    while (barras.size() < 200) {
        const int a = azar(), b = azar();
        const std::pair<int, int> barra { std::min(a, b), std::max(a, b) };
        if (std::find(barras.begin(), barras.end(), barra) != barras.end())
            continue;
        barras.push_back(barra);
        texto.push_back(std::to_string(barras.size()) + " " + std::to_string(barra.first) + " "
            + std::to_string(barra.second));
    }
    Corrige(texto);
    std::vector<std::string> esperado;
    for (int n = 1; n <= Nodos; ++n) {
        const bool enBarra = std::any_of(
            barras.begin(), barras.end(), [n](const auto& b) { return b.first == n || b.second == n; });
        if (!enBarra)
            esperado.push_back("El Nodo " + std::to_string(n) + " No pertenece a ninguna Barra");
    }
    ASSERT_GT(esperado.size(), 10u);
    EXPECT_EQ(NodosSinBarra(ErroresLogicos()), esperado);
}

// The editor finds the lines in error from its report: every report line in error names its text
// line, and no other report line (the summary's numbered logical errors included) names one.
TEST_F(ChequeoKtx, EveryReportLineInErrorNamesItsTextLine)
{
    ASSERT_EQ(Corrige({ "Nodos", "1 0 0", "2 0 4", "3 0 ?", "Barras", "1 1 2 // viga", "2 2 9" }), 2);
    std::vector<std::size_t> lineas;
    for (const auto& m : informe.mensajes)
        if (const auto l = shared::LineaConError(m.texto, m.estilo))
            lineas.push_back(*l);
    // Line 4 is reported, then the field that failed in it; line 7 names a node that is not there.
    EXPECT_EQ(lineas, (std::vector<std::size_t> { 4, 4, 7 }));
    EXPECT_FALSE(ErroresLogicos().empty());
}

TEST(LineaConError, ReadsTheNumberOfAReportLineInErrorOnly)
{
    struct Caso {
        std::string texto;
        shared::EstiloMensaje estilo;
        std::optional<std::size_t> linea;
    };
    const shared::EstiloMensaje logico { shared::ColorMensaje::Rojo, true, false };
    const Caso casos[] = {
        { shared::NumeroLinea(4) + "Campo 3 \"?\": no es un n\xFAmero", shared::EstiloError, 4 },
        { shared::NumeroLinea(12345) + "??? No se entiende", shared::EstiloError, 12345 },
        { shared::NumeroLinea(4) + "Nodos", shared::EstiloNormal, std::nullopt },
        { shared::NumeroLinea(1) + "Debe haber alg\xFAn nodo restringido", logico, std::nullopt },
        { "Texto convertido de UTF-8: 3.5", shared::EstiloError, std::nullopt },
        { "  12 .x", shared::EstiloError, std::nullopt },
        { "   0.x", shared::EstiloError, std::nullopt },
        { "", shared::EstiloError, std::nullopt },
    };
    for (const Caso& c : casos)
        EXPECT_EQ(shared::LineaConError(c.texto, c.estilo), c.linea) << c.texto;
    EXPECT_EQ(shared::NumeroLinea(7), "   7.");
}

// The number of a report line is printf's "%4zu." of it, at every width it may take.
TEST(NumeroLinea, IsTheLineNumberRightAlignedInFourThenAPoint)
{
    for (const std::size_t n : { std::size_t { 0 }, std::size_t { 1 }, std::size_t { 9 }, std::size_t { 10 },
             std::size_t { 999 }, std::size_t { 1000 }, std::size_t { 9999 }, std::size_t { 10000 },
             std::size_t { 123456 }, std::numeric_limits<std::size_t>::max() }) {
        char esperado[32];
        std::snprintf(esperado, sizeof esperado, "%4zu.", n);
        EXPECT_EQ(shared::NumeroLinea(n), esperado) << n;
        std::string linea = "Campo";
        shared::AgregaNumeroLinea(linea, n);
        EXPECT_EQ(linea, std::string("Campo") + esperado) << n;
    }
}

TEST_F(ChequeoKtx, AnExceptionNeverLeavesTheOldState)
{
    ASSERT_EQ(Corrige({ "Nodos" }), 2);
    ASSERT_EQ(corrector.Corregir(ocupado, shared::LeeTextoProyecto(std::string(KTX_SOURCE_DIR) + "/examples/PORTICO.KTX"),
                  informe),
        5);
    tablas.fallaAlVaciar = true;
    const int antes = copias;
    EXPECT_THROW(corrector.Corregir(ocupado, shared::TextoLineas(std::vector<std::string> { "Nodos", "1 0 0" }), informe),
        std::runtime_error);
    EXPECT_EQ(shared::EstadoProyecto, 2);
    EXPECT_EQ(copias, antes + 1); // the tables still follow the model
    EXPECT_FALSE(informe.abierto);
    EXPECT_FALSE(ocupado.Activo());
}

TEST_F(ChequeoKtx, AFailedCopyIsNoCheckedProject)
{
    ktx::Corrector fallido(modelo, [] { throw std::runtime_error("tabla bloqueada"); }, ktx::CapacidadKtx());
    EXPECT_THROW(fallido.Corregir(ocupado, shared::LeeTextoProyecto(std::string(KTX_SOURCE_DIR) + "/examples/PORTICO.KTX"),
                     informe),
        std::runtime_error);
    EXPECT_EQ(shared::EstadoProyecto, 2);
    EXPECT_FALSE(ocupado.Activo());
}

TEST_F(ChequeoKtx, NoCheckWhileACalculationOrACheckRuns)
{
    Corrige({ "Nodos", "1 0 0" });
    {
        const shared::TomaOcupado calculo(ocupado); // a calculation is running
        ASSERT_TRUE(calculo.Tomado());
        shared::EstadoProyecto = 5;
        const auto estado = corrector.Corregir(ocupado, shared::TextoLineas(std::vector<std::string> { "Nodos" }), informe);
        EXPECT_FALSE(estado.has_value());
        EXPECT_EQ(modelo.NumNodos, 1); // untouched
        EXPECT_EQ(shared::EstadoProyecto, 5);
        // The run itself checks the text while it holds the flag.
        EXPECT_EQ(corrector.CorregirEnCalculo(ocupado, shared::TextoLineas(std::vector<std::string> { "Nodos" }), informe),
            2);
        EXPECT_TRUE(ocupado.Activo());
    }
    EXPECT_FALSE(ocupado.Activo());
    EXPECT_THROW(corrector.CorregirEnCalculo(ocupado, shared::TextoLineas(), informe), std::logic_error);

    // A second check started from inside a running one (its copy step lets the window's events run)
    // is refused.
    std::optional<int> anidado = 0;
    ktx::Corrector reentrante(
        modelo,
        [&] {
            anidado = corrector.Corregir(ocupado, shared::TextoLineas(std::vector<std::string> { "Nodos" }), informe);
        },
        ktx::CapacidadKtx());
    shared::InformeMemoria otro;
    EXPECT_EQ(reentrante.Corregir(ocupado, shared::TextoLineas(std::vector<std::string> { "Nodos", "1 0 0" }), otro), 2);
    EXPECT_FALSE(anidado.has_value());
    EXPECT_EQ(modelo.NumNodos, 1);
    EXPECT_FALSE(ocupado.Activo());
}

} // namespace
