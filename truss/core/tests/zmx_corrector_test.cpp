/*
 * Feeds whole truss texts to the checker and compares what comes out: the report's messages, the
 * returned project state, the load table and the model built. Many tests start from the pyramid,
 * which checks without errors, and add lines to it, so that a difference can be traced to those
 * lines. A result of 5 goes with a text that can be calculated, 2 with one that has definition or
 * logical errors. Report and model are read after the check has filled them, and a second check on
 * the same fixture overwrites them.
 */
#include "truss/core/tests/zmx_chequeo.h"
#include "truss/core/zmx_corrida.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using prueba::ChequeoZmx;
using testsupport::Numero;
using prueba::Piramide;

// A text of the pyramid followed by `extra`; the report's error lines of the text.
struct LineaMala {
    // Lines put after the pyramid's last one. The faulty line has to come last, since the expected
    // line number is taken from the size of the text.
    std::vector<std::string> extra;
    std::vector<std::string> errores; // without their line number: that of the last line
    // Not always the size of `errores`: some malformed Loop lines print one message yet count as
    // two errors.
    int definicion = 1;               // definition errors the lines count
};

// WithParamInterface and not TestWithParam, because ChequeoZmx already brings in testing::Test and
// a second copy of that base would be ambiguous.
class LineasMalas : public ChequeoZmx, public ::testing::WithParamInterface<LineaMala> { };

// The pyramid has no errors of its own, so the report must hold exactly the messages of the case,
// in their order. One message more or less fails the comparison of the vectors.
TEST_P(LineasMalas, ReportanSuMensaje)
{
    const LineaMala& caso = GetParam();
    std::vector<std::string> texto = Piramide();
    texto.insert(texto.end(), caso.extra.begin(), caso.extra.end());
    EXPECT_EQ(Corrige(texto), 2);
    std::vector<std::string> esperados;
    // With two extra lines the text has 32 + 2 = 34 lines, so each expected message starts with
    // the number 34.
    for (const auto& e : caso.errores)
        esperados.push_back(Numero(static_cast<int>(texto.size())) + e);
    EXPECT_EQ(LineasError(), esperados);
    EXPECT_EQ(ErroresDefinicion(), caso.definicion);
}

// Messages are compared byte for byte, with accented letters as single bytes. A literal is split
// after an escape when the next letter is a hexadecimal digit, as in "m\xF3" "dulo", because the
// escape would otherwise swallow the d. Where fields are echoed in brackets, a bad one is replaced
// by what was expected there. "Campo" counts from 1 and includes the keyword of a Loop: in "Loop I
// 1 2.5" the 2.5 is field 4.
INSTANTIATE_TEST_SUITE_P(Zmx, LineasMalas,
    ::testing::Values(
        LineaMala { { "Nodos", "6 1 2" }, { "Nodos mal definidos" } },
        LineaMala { { "Nodos", "6.5 1 2 3" }, { "[entero>0] [1] [2] [3] ", "Campo 1 \"6.5\": debe ser un n\xFAmero entero" } },
        LineaMala { { "Nodos", "6 6a 1 2" }, { "[6] [???] [1] [2] ", "Campo 2 \"6A\": la variable A no tiene valor" } },
        LineaMala { { "Nodos", "6 1 2 1E7" }, { "La coordenada Z del nodo 6 es demasiado grande" } },
        LineaMala { { "Estado", "2", "Cargas.N", "5 0 1E20 0" }, { "La fuerza Y del nodo 5 es demasiado grande" } },
        LineaMala { { "Materiales", "2 0 7.85" }, { "El m\xF3" "dulo E del material 2 debe ser mayor que cero" } },
        LineaMala { { "Nodos", "6 1 2 1.5.2" }, { "[6] [1] [2] [???] ", "Campo 4 \"1.5.2\": no se entiende desde \".2\"" } },
        LineaMala { { "Barras", "7 1" }, { "Barras mal definidas" } },
        LineaMala { { "Variables", "A" }, { "Variables mal definidas" } },
        LineaMala { { "Variables", "T 3" }, { "Variables t y m reservadas, no pueden usarse" } },
        LineaMala { { "Variables", "ABC 3" }, { "Variable incorrecta" } },
        LineaMala { { "Restricciones", "5 1 1" }, { "Restriciones mal definidas" } },
        LineaMala { { "Restricciones", "5 1 2 1" }, { "[5] [1] [0/1] [1] ", "Campo 3 \"2\": debe ser 0 o 1" } },
        LineaMala { { "Materiales", "2 1 2 3 4 5" }, { "Material mal definido" } },
        LineaMala { { "Materiales", "2 2e7 7.85 H 24000" }, { "El tipo de Material solo puede ser Acero (A)" } },
        LineaMala { { "Materiales", "2 2e7 7.85 A 0" }, { "El valor de Sigma de Fluencia debe ser mayor a cero" } },
        LineaMala { { "Secciones", "2" }, { "Secci\xF3n mal definida" } },
        LineaMala { { "Secciones", "2 1 0" }, { "Si el c\xF3" "digo =0 debe ingresar un valor de F" } },
        LineaMala { { "Secciones", "2 1 3 0.002" }, { "Si ingresa c\xF3" "digo >0, no debe ingresar F" } },
        LineaMala { { "Asigna.S", "1" }, { "Asignaci\xF3n de Secci\xF3n mal definida" } },
        LineaMala { { "Asigna.M", "1 2 3 4" }, { "Asignaci\xF3n de Secci\xF3n mal definida" } },
        LineaMala { { "Estado", "3" }, { "Los Estados deben ser >0 y <10 y correlativos" } },
        LineaMala { { "Estado", "2 2" }, { "Estado mal definido", "Los Estados deben ser >0 y <10 y correlativos" }, 2 },
        LineaMala { { "Peso.P", "+W" }, { "Peso Propio mal definido debe ser +X,+Y,+Z o -X,-Y,-Z" } },
        LineaMala { { "Peso.P", "-Z +Z" }, { "Peso Propio mal definido debe ser +X,+Y,+Z o -X,-Y,-Z" } },
        LineaMala { { "Cargas.N", "5 1 2" }, { "Cargas en Nodos mal definidas" } },
        LineaMala { { "Hipotesis", "2" }, { "Hip\xF3tesis mal definida" } },
        LineaMala { { "Unidades", "L" }, { "Unidades mal definidas" } },
        LineaMala { { "Unidades", "L 0" }, { "El factor de las Unidades debe ser >0" } },
        LineaMala { { "Unidades", "X 2" }, { "Las Unidades pueen ser F, L o G" } },
        LineaMala { { "Barras(-)", "1 2" }, { "Sacar Barras mal definido" } },
        LineaMala { { "Nodos(-)", "1 2" }, { "Sacar Nodos mal definido" } },
        LineaMala { { "Calculo", "3" }, { "P Delta mal definido" } },
        LineaMala { { "Calculo", "1 2 3" }, { "P Delta mal definido" } },
        LineaMala { { "Calculo", "2 20" }, { "La Tolerancia debe estar entre 0.1% y 10%" } },
        LineaMala { { "G.Nodos", "1 2 3" }, { "Generaci\xF3n de Nodos mal definida" } },
        LineaMala { { "G.Nodos", "1 2 0 6 0" },
            { "No puede ingresar valores igual a cero en la generaci\xF3n",
                "No puede ingresar valores igual a cero en la generaci\xF3n" },
            2 },
        LineaMala { { "G.Barras", "1 2 3" }, { "Generaci\xF3n de Barras mal definida" } },
        LineaMala { { "Dimensionamiento", "1 2 3" }, { "Dimensionamiento mal definido" } },
        LineaMala { { "Dimensionamiento", "4" }, { "La Norma a utilizar puede ser 1=ASCE 2=DIN 3=CIRSOC" } },
        LineaMala { { "Dimensionamiento", "1 13" }, { "Los v\xEDnculos extremos pueden ser 11 12 21 o 22" } },
        LineaMala { { "Uniones", "1 2" }, { "Uniones mal definidas" } },
        LineaMala { { "Uniones", "2 2400 0 10 0 1 1" }, { "La \xFAnica Union permitida es 1-Uniones Abulonadas" } },
        LineaMala { { "Uniones", "1 0 0 10 0 1 1" }, { "El valor de Tau del bul\xF3n debe ser mayor a cero" } },
        LineaMala { { "Uniones", "1 2400 0 10 0 3 1" }, { "Las caras abulonadas pueden ser 1 o 2" } },
        LineaMala { { "Uniones", "1 2400 0 10 0 1 3" }, { "Las secciones de corte pueden ser 1 o 2" } },
        LineaMala { { "Hipotesis.D", "1" }, { "Debe definir primero la Norma a utilizar" } },
        LineaMala { { "Dimensionamiento", "2", "Hipotesis.D", "1 1" },
            { "Debe ingresar un valor para cada Hip\xF3tesis definida" } },
        LineaMala { { "Dimensionamiento", "2", "Hipotesis.D", "3" }, { "Para la norma 2=DIN los factores son 1=H 2=Hz" } },
        LineaMala { { "Dimensionamiento", "3", "Hipotesis.D", "0" }, { "Los factores deben ser mayores a cero" } },
        LineaMala { { "Nodos.X" }, { "??? No se entiende" } },
        LineaMala { { "Nodos", "Loop T 1 3" },
            { "Variables t y m reservadas, no pueden usarse Loop mal definido" }, 2 },
        LineaMala { { "Nodos", "Loop I 1 2 3 4" }, { "LOOP I 1 2 3 4  Loop mal definido" }, 2 },
        LineaMala { { "Nodos", "Loop I 1 2.5" },
            { "\"LOOP\" \"I\" [1] [entero>0]  Loop mal definido", "Campo 4 \"2.5\": debe ser un n\xFAmero entero" }, 2 },
        LineaMala { { "Nodos", "Loop AB 1 3" },
            { "\"LOOP\" \"AB\" [1] [3]  La variable del Loop debe ser una \xFAnica letra" } },
        LineaMala { { "Nodos", "Loop I 3 1" },
            { "\"LOOP\" \"I\" [3] [1]  El valor Desde debe ser menor que el valor Hasta" } },
        LineaMala { { "Nodos", "Loop I 1 5000" },
            { "\"LOOP\" \"I\" [1] [5000]  El Loop no puede repetir una l\xEDnea m\xE1s de 4000 veces" } }));

// A checker keeps the room of one line for the next and of one check for the next: a text with
// errors, checked again after another text, reports the same lines and leaves the same model as
// its first check did.
TEST_F(ChequeoZmx, UnTextoCorregidoOtraVezDaLoMismoQueLaPrimera)
{
    std::vector<std::string> conErrores = Piramide();
    // Position 6 is just after the heading and the five nodes, so these lines are still read as
    // nodes. They mix commas, tabs, comments, an empty line and lines of very different length, to
    // leave varied contents in whatever the checker keeps between lines.
    conErrores.insert(conErrores.begin() + 6,
        { "6,   1,500.5 ,  2.5, 1 // una coordenada con miles y comas que separan campos",
            "7\t3\t3\t1", "8 1,2 0 0", "9 0 0 a", "*", "",
            "10 100000000000000000000 0 0 // un comentario largo que llena la linea con texto de sobra" });
    // The unknown keyword sits between two Barras blocks, so the checker also has to pick up again
    // after a heading it does not understand.
    conErrores.insert(conErrores.end(), { "Barras", "11 1 77", "12 6 7 1.5", "13 5 5", "Nodos.X", "Barras", "14" });
    // Flattens the model into one vector: the three counts, then the nodes, then the bars.
    // Widening a float or an integer index to double loses nothing, so equal vectors mean equal
    // stored values, without a tolerance.
    const auto modeloDe = [this] {
        std::vector<double> valores { double(modelo.NumNodos), double(modelo.NumBarras), double(modelo.NumApoyos) };
        for (int i = 1; i <= modelo.NumNodos; ++i)
            valores.insert(valores.end(), { double(modelo.NodoNro[i]), modelo.NodoX[i], modelo.NodoY[i], modelo.NodoZ[i] });
        for (int b = 1; b <= modelo.NumBarras; ++b)
            valores.insert(valores.end(), { double(modelo.BarraNro[b]), double(modelo.BarraI[b]), double(modelo.BarraJ[b]),
                                              double(modelo.BarraSec[b]), double(modelo.BarraMat[b]), modelo.BarraDimr[b] });
        return valores;
    };
    // Pairs each message with whether it has the error style, so a message that keeps its text but
    // changes from error to plain output is noticed too.
    const auto textos = [this] {
        std::vector<std::pair<std::string, bool>> t;
        for (const auto& m : informe.mensajes)
            t.emplace_back(m.texto, m.estilo == shared::EstiloError);
        return t;
    };
    ASSERT_EQ(Corrige(conErrores), 2);
    // These are copies, taken before the next check, because both lambdas read the fixture's
    // current report and model.
    const auto primeros = textos();
    const auto primerModelo = modeloDe();
    // Guards against an empty comparison: two reports without errors would also be equal to each
    // other.
    ASSERT_GE(LineasError().size(), 6u);
    // The clean text in between is what makes the test bite: it leaves other contents behind, and
    // its result of 5 shows that no error of the first check was carried over.
    ASSERT_EQ(Corrige(Piramide()), 5);
    ASSERT_EQ(Corrige(conErrores), 2);
    EXPECT_EQ(textos(), primeros);
    EXPECT_EQ(modeloDe(), primerModelo);
}

TEST_F(ChequeoZmx, UnKeywordDesconocidoNoSeExplicaDosVeces)
{
    // The echo of an unknown keyword is its own line before the message: check the exact lines.
    std::vector<std::string> texto = Piramide();
    texto.push_back("Nodos.X");
    Corrige(texto);
    // The two entries are the echo and the message. A third would mean the keyword was explained
    // again.
    EXPECT_EQ(DeLinea(static_cast<int>(texto.size())).size(), 2u);
}

TEST_F(ChequeoZmx, ElErrorDelModeloSeAgregaALaLinea)
{
    std::vector<std::string> texto = Piramide();
    texto.insert(texto.end(), { "Barras", "9 1 77" });
    EXPECT_EQ(Corrige(texto), 2);
    // A separate model is driven into the same error, a bar to the absent node 77, so the expected
    // wording comes from the model itself and is not repeated here.
    zmx::TKantra otro;
    otro.AgregaNodo(1, 0, 0, 0);
    otro.AgregaBarra(9, 1, 77, 1, 0);
    // Without an error in this model its text would say nothing about the one expected below.
    ASSERT_NE(otro.Error.flag, 0);
    // The line is number 34: 32 of the pyramid, the heading and the bar. The echoed fields come
    // first and the model's text is joined to them in the same message.
    EXPECT_EQ(LineasError(), std::vector<std::string> { Numero(34) + "[9] [1] [77]  " + otro.TextoError() });
}

TEST_F(ChequeoZmx, LaPiramideQuedaSinErroresConSuResumen)
{
    EXPECT_EQ(Corrige(Piramide()), 5);
    EXPECT_EQ(shared::EstadoProyecto, 5);
    const std::vector<std::string> esperado {
        "",
        "",
        "RESUMEN",
        "Nodos              : 5",
        "Barras             : 4",
        "Nodos Restringidos : 4",
        "",
        "0 - Errores en la definici\xF3n",
        "0 - Errores l\xF3gicos",
        "",
        "SIN ERRORES, Puede calcular la estructura",
    };
    EXPECT_EQ(Resumen(), esperado);
    // The fixture's callback adds one to `copias` at each call, so a check without errors must
    // call it exactly once.
    EXPECT_EQ(copias, 1);
    EXPECT_EQ(modelo.NumNodosOriginal, 5);
    // The single load line "5 0 0 -10" must become one row of the table, with its sign kept.
    ASSERT_EQ(tablas.CANE.size(), 1u);
    EXPECT_EQ(tablas.CANE[0].CARZ, -10);
}

TEST_F(ChequeoZmx, LosErroresLogicosDelResumen)
{
    // Bar 2 joins node 2 to itself. It is missing from the list below, which asks for a section
    // and a material for bar 1 alone.
    EXPECT_EQ(Corrige(std::vector<std::string> { "Nodos", "1 0 0 0", "2 1 0 0", "Barras", "1 1 2", "2 2 2" }), 2);
    const std::vector<std::string> resumen = Resumen();
    // Skips the leading blank and takes eight entries: the seven numbered errors and the blank
    // that closes them. An eighth error would appear in place of that blank.
    const std::vector<std::string> logicos(resumen.begin() + 1, resumen.begin() + 9);
    const std::vector<std::string> esperado {
        "   1.El Nodo 1 Esta mal sustentado",
        "   2.El Nodo 2 Esta mal sustentado",
        "   3.La Barra 1 NO tiene una secci\xF3n asignada",
        "   4.La Barra 1 NO tiene un Material asignado",
        "   5.Debe haber alg\xFAn nodo restringido",
        "   6.No hay Hip\xF3tesis definidas",
        "   7.No se defini\xF3 el tipo de CAlCULO",
        "",
    };
    EXPECT_EQ(logicos, esperado);
}

TEST_F(ChequeoZmx, ElNodoPlanoRecibeSuEstabilizador)
{
    // Node 4 hangs from three supports by bars that all lie in the plane z = 0.
    const std::vector<std::string> texto { "Nodos", "1 0 0 0", "2 4 0 0", "3 2 4 0", "4 2 1 0", "Barras", "1 1 4",
        "2 2 4", "3 3 4", "Restricciones", "1 1 1 1", "2 1 1 1", "3 1 1 1", "Materiales", "1 2.1e7 7.85", "Secciones",
        "1 0.001", "Asigna.S", "1 3 1", "Asigna.M", "1 3 1", "Estado", "1", "Cargas.N", "4 0 -1 0", "Hipotesis",
        "1 1", "Calculo", "1" };
    // Bars in the plane z = 0 give node 4 no stiffness along Z. The checker adds a bar to a new
    // restrained node, which is why the totals go from 4, 3 and 3 to 5, 4 and 4, and the text
    // still passes with 5.
    EXPECT_EQ(Corrige(texto), 5);
    const std::vector<std::string> resumen = Resumen();
    const std::vector<std::string> esperado {
        "",
        "",
        "RESUMEN",
        "Nodos              : 4",
        "Barras             : 3",
        "Nodos Restringidos : 3",
        "",
        "",
        "NODOS PLANOS",
        "",
        "Se agreg\xF3 al Nodo 4 la Barra 4",
        "",
        "RESUMEN NODOS PLANOS",
        "Nodos Agregados    : 1",
        "Barras Agregadas   : 1",
        "",
        "Total con Nodos Planos",
        "Nodos              : 5",
        "Barras             : 4",
        "Nodos Restringidos : 4",
        "",
        "0 - Errores en la definici\xF3n",
        "0 - Errores l\xF3gicos",
        "",
        "SIN ERRORES, Puede calcular la estructura",
    };
    EXPECT_EQ(resumen, esperado);
    // The summary has 25 lines, so 15 back from the end is its eleventh, the one announcing the
    // added bar. Adding or removing a line after that one shifts this offset.
    EXPECT_EQ(informe.mensajes[informe.mensajes.size() - 15].estilo,
        (shared::EstiloMensaje { shared::ColorMensaje::AzulMarino, true, false }));
    // The original node count stays at the 4 nodes of the text, while the bar count below includes
    // the stabiliser.
    EXPECT_EQ(modelo.NumNodosOriginal, 4);
    EXPECT_EQ(modelo.NumBarras, 4);
}

// A flat lattice in z = 0, two rows of five nodes held at its corners: each of the six inner nodes
// gets a stabiliser in turn, those after the first ones too, numbered after the text's nodes and bars.
TEST_F(ChequeoZmx, CadaNodoPlanoDeUnaRedRecibeSuEstabilizador)
{
    std::vector<std::string> texto { "Nodos" };
    // Nodes 1 to 5 lie on y = 0 and 6 to 10 on y = 1, so node i + 5 is directly above node i.
    for (int i = 0; i < 5; ++i) {
        texto.push_back(std::to_string(1 + i) + " " + std::to_string(i) + " 0 0");
        texto.push_back(std::to_string(6 + i) + " " + std::to_string(i) + " 1 0");
    }
    texto.push_back("Barras");
    int barra = 0;
    // Numbers bars consecutively from 1, which lets the checks below use a bar's number as its
    // index.
    auto agrega = [&](int i, int j) {
        texto.push_back(std::to_string(++barra) + " " + std::to_string(i) + " " + std::to_string(j));
    };
    // Each of the four panels gets a lower chord, an upper chord and a diagonal; for i = 1 these
    // are 1-2, 6-7 and 1-7. The loop after it adds the five posts, so there are 4 * 3 + 5 = 17
    // bars.
    for (int i = 1; i <= 4; ++i) {
        agrega(i, i + 1);
        agrega(i + 5, i + 6);
        agrega(i, i + 6);
    }
    for (int i = 1; i <= 5; ++i)
        agrega(i, i + 5);
    // The text assigns section and material to bars 1 to 17, and the first stabiliser is expected
    // as 18, so both depend on this count.
    ASSERT_EQ(barra, 17);
    texto.insert(texto.end(), { "Restricciones", "1 1 1 1", "5 1 1 1", "6 1 1 1", "10 1 1 1", "Materiales",
        "1 2.1e7 7.85", "Secciones", "1 0.001", "Asigna.S", "1 17 1", "Asigna.M", "1 17 1", "Estado", "1",
        "Cargas.N", "3 0 -1 0", "Hipotesis", "1 1", "Calculo", "1" });
    EXPECT_EQ(Corrige(texto), 5);
    // Collected in report order, so the comparison also fixes the sequence in which the nodes are
    // treated.
    std::vector<std::string> agregados;
    for (const auto& m : informe.mensajes)
        if (m.texto.starts_with("Se agreg"))
            agregados.push_back(m.texto);
    const std::vector<std::string> esperados { "Se agreg\xF3 al Nodo 2 la Barra 18",
        "Se agreg\xF3 al Nodo 3 la Barra 19", "Se agreg\xF3 al Nodo 4 la Barra 20", "Se agreg\xF3 al Nodo 7 la Barra 21",
        "Se agreg\xF3 al Nodo 8 la Barra 22", "Se agreg\xF3 al Nodo 9 la Barra 23" };
    EXPECT_EQ(agregados, esperados);
    // Ten nodes and six new ones, 17 bars and six new ones.
    ASSERT_EQ(modelo.NumNodos, 16);
    ASSERT_EQ(modelo.NumBarras, 23);
    const int tocados[] = { 2, 3, 4, 7, 8, 9 };
    for (int k = 0; k < 6; ++k) {
        // Stabiliser k takes bar 18 + k and node 11 + k. For k = 3 that is bar 21, from node 7 to
        // node 14.
        const int b = 18 + k, nuevo = 11 + k;
        EXPECT_EQ(modelo.BarraI[b], tocados[k]) << b;
        EXPECT_EQ(modelo.BarraJ[b], nuevo) << b;
        EXPECT_NEAR(modelo.LongBarra(b), 1.0, 1e-6) << b;
        // Together with a length of 1, a height of 1 means the bar stands perpendicular to the
        // plane. The absolute value leaves open on which side.
        EXPECT_NEAR(std::fabs(modelo.NodoZ[nuevo]), 1.0, 1e-6) << b;
    }
}

TEST_F(ChequeoZmx, UnaLineaDeOnceCamposSeLeeComoLaDeDiez)
{
    std::vector<std::string> texto = Piramide();
    // Ten fields are read: the node, three restraint flags, three settlements and three springs.
    // The eleventh, 99, is ignored without an error. The zeros and the differing values show
    // whether a component lands in its neighbour's place.
    texto.insert(texto.end(), { "Restricciones", "5 1 0 1 0.01 0 0.02 10 20 30 99" });
    EXPECT_EQ(Corrige(texto), 5);
    EXPECT_EQ(modelo.NumApoyos, 5);
    EXPECT_FLOAT_EQ(modelo.Cedimientos.CZ[5], 0.02f);
    EXPECT_FLOAT_EQ(modelo.Resortes.KZ[5], 30.0f);
}

TEST_F(ChequeoZmx, DosLoopsRepitenLaLinea)
{
    std::vector<std::string> texto = Piramide();
    // The line after the loops runs 3 * 2 = 6 times and gives nodes 11, 12, 21, 22, 31 and 32.
    // COZ(5) is the Z of the apex, 3, so for I = 2 and J = 1 node 21 lies at (2, 1, 5). The
    // comment between the loops must not be taken as the repeated line.
    texto.insert(texto.end(), { "Nodos", "Loop I 1 3", "* comentario entre el loop y su linea", "Loop J 1 2",
                                  "10*I+J  I  J  COZ(5)+I" });
    EXPECT_EQ(Corrige(texto), 2); // six new nodes without bars are badly supported
    EXPECT_EQ(modelo.NumNodos, 11);
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 2; ++j) {
            const int n = modelo.BuscaNodo(static_cast<std::uint16_t>(10 * i + j));
            ASSERT_GT(n, 0) << i << j;
            EXPECT_FLOAT_EQ(modelo.NodoZ[n], 3.0f + static_cast<float>(i));
        }
    // The result of 2 above therefore comes from logical errors alone; the loops themselves were
    // read without complaint.
    EXPECT_EQ(ErroresDefinicion(), 0);
}

// In-memory tables that refuse, as the project's tables do, a node load their fields cannot hold.
class TablasEstrictas : public prueba::TablasMemoria {
public:
    void AgregaCargaNodo(int nodo, int desc, double FX, double FY, double FZ, int Estado) override
    {
        // All three components are checked before the base class is called, so a refused load
        // leaves no row behind.
        for (const auto& [campo, valor] : { std::pair { "carx", FX }, { "cary", FY }, { "carz", FZ } })
            if (!zmx::CapacidadZmx().Cabe("TzCanE", campo, valor))
                throw shared::ValorNoCabe("carga de nodo");
        prueba::TablasMemoria::AgregaCargaNodo(nodo, desc, FX, FY, FZ, Estado);
    }
};

// A self weight the node loads cannot hold is an error of the line that asks for it, not a
// failure of the whole check.
TEST(PesoPropioZmx, UnPesoQueNoCabeEsUnErrorDeSuLinea)
{
    // Built by hand because the fixture holds plain TablasMemoria. The tables are declared before
    // the calculation, so they are destroyed after the model that was given their address.
    prueba::ProgresoRegistrado progreso;
    TablasEstrictas tablas;
    zmx::TCalculo calculo { &progreso };
    zmx::TKantra& modelo = *calculo.Modelo;
    tablas.modelo = &modelo;
    modelo.UsaTablas(&tablas);
    zmx::Corrector corrector { modelo, [] { }, zmx::CapacidadZmx() };
    shared::Ocupado ocupado;
    shared::InformeMemoria informe;
    std::vector<std::string> texto = Piramide();
    // Material 1 gets 1E8 in place of 7.85 and section 1 gets 10000 in place of 0.001, which makes
    // the weight of the bars enormous. std::replace matches whole strings and does nothing when
    // none is equal, so both must follow the lines of Piramide().
    std::replace(texto.begin(), texto.end(), std::string("1 2.1e7 7.85 A 24000"), std::string("1 2.1e7 1E8 A 24000"));
    std::replace(texto.begin(), texto.end(), std::string("1 0.001"), std::string("1 10000"));
    texto.insert(texto.end(), { "Estado", "2", "Peso.P", "-Z" });
    // Returning 2 already shows that the exception of the tables did not leave the check. The
    // error must carry the number of the Peso.P data line, the last of the text.
    EXPECT_EQ(corrector.Corregir(ocupado, shared::TextoLineas(texto), informe), 2);
    const std::string error = Numero(static_cast<int>(texto.size()))
        + "El peso propio de las barras es demasiado grande para cargarlo en sus nodos";
    const auto textos = informe.Textos();
    EXPECT_NE(std::find(textos.begin(), textos.end(), error), textos.end());
}

// The second pass puts variables into an expression; numbers, unit words and PI stay what they are.
TEST_F(ChequeoZmx, LasVariablesEntranConSuValorExacto)
{
    std::vector<std::string> texto = Piramide();
    // A negative A tests the substitution: A^2 must give 9, so the sign has to be squared with the
    // number and not applied afterwards. The E of 1E4 stays an exponent, and 100CM amounts to 1,
    // which leaves the X of node 7 equal to R.
    texto.insert(texto.end(), { "Variables", "A -3", "R 0.123456789", "Nodos", "6 A*1E4 2*PI*R A^2", "7 R*100CM 0 0" });
    // The result is not compared, since nodes 6 and 7 have no bars and the test looks at their
    // coordinates alone.
    Corrige(texto);
    const int n6 = modelo.BuscaNodo(6), n7 = modelo.BuscaNodo(7);
    ASSERT_GT(n6, 0);
    ASSERT_GT(n7, 0);
    EXPECT_FLOAT_EQ(modelo.NodoX[n6], -3e4f);
    EXPECT_FLOAT_EQ(modelo.NodoY[n6], static_cast<float>(2 * 3.141592653589793 * 0.123456789));
    EXPECT_FLOAT_EQ(modelo.NodoZ[n6], 9.0f);
    EXPECT_FLOAT_EQ(modelo.NodoX[n7], 0.123456789f);
}

TEST_F(ChequeoZmx, UnaExcepcionNoDejaOcupado)
{
    // A second checker over the fixture's model, whose callback throws in the middle of a check.
    zmx::Corrector roto { modelo, [] { throw std::runtime_error("disco lleno"); }, zmx::CapacidadZmx() };
    EXPECT_THROW(roto.Corregir(ocupado, shared::TextoLineas(Piramide()), informe), std::runtime_error);
    // The busy mark has to be released while the exception unwinds. The state stays at 2 although
    // the text has no errors, because the check did not finish.
    EXPECT_FALSE(ocupado.Activo());
    EXPECT_EQ(shared::EstadoProyecto, 2);
    // The fixture's own checker then handles the same text on the same model and mark, which shows
    // that the interrupted check left nothing that blocks the next one.
    EXPECT_EQ(Corrige(Piramide()), 5);
}

} // namespace
