/*
 * Feeds small project texts to the grid corrector and compares the state it returns, its report
 * lines and the model it fills. Corrige takes the text one string per line, DeLinea picks the
 * report lines of one source line by its 1-based number, and ErroresLogicos gives the errors found
 * over the project as a whole. The state is 2 when errors were found; the generator tests expect 5
 * for a text without errors. A call to Corrige is expected to start from an empty model, so one
 * test can check several texts in a row.
 */
#include "grid/core/gvx_corrector.h"

#include "grid/core/tests/corrector_grid.h"

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using gvxtest::ChequeoGvx;
using gvxtest::M;
using testsupport::Numero;

// An L of two bars, 1 from (0,0) to (4,0) and 2 from (4,0) to (4,3), for cases whose last line
// needs nodes or bars that exist.
const std::vector<std::string> Base { "Nodos", "1 0 0", "2 4 0", "3 4 3", "Barras", "1 1 2", "2 2 3" };

// Takes its first argument by value, so the shared Base stays as it is and each case extends its
// own copy.
std::vector<std::string> Con(std::vector<std::string> antes, std::initializer_list<std::string> mas)
{
    antes.insert(antes.end(), mas);
    return antes;
}

struct LineaMala {
    // Context for the bad line: it opens the section and defines what the line refers to. It may
    // be empty, which makes the bad line the first one.
    std::vector<std::string> antes;
    // Appended after antes, so its number in the report is antes.size() + 1.
    std::string linea;
    std::vector<std::string> informe; // report lines of the bad line, without their number
};

TEST_F(ChequeoGvx, EachBadLineReportsItsMessageOnItsLine)
{
    // The messages use a one-byte encoding, where \xF3 is an accented o. A hex escape takes in all
    // the hex digits that follow it, so the word "módulo" below is split into two literals before
    // its d; joined, the d would become part of the escape.
    const std::string errNum = "(1)La numeraci\xF3n debe ser creciente";
    const std::vector<LineaMala> casos {
        { { "Nodos" }, "1 0", { M(1) } },
        { { "Nodos" }, "1 0 0 2", { "[1] [0] [0] [0/1] ", "Campo 4 \"2\": debe ser 0 o 1" } },
        { { "Nodos" }, "1 6a 0", { "[1] [???] [0] ", "Campo 2 \"6A\": la variable A no tiene valor" } },
        { { "Nodos" }, "1 7% 0", { "[1] [???] [0] ", "Campo 2 \"7%\": el signo \"%\" no se conoce" } },
        { { "Unidades", "L 100", "Nodos" }, "1 1E8 0",
            { "[1] [100000000] [0] ", "La coordenada X del nodo 1 es demasiado grande" } },
        { Con(Base, { "Estado", "1", "Cargas.N" }), "2 1E20 0 0",
            { "[2] [1E20] [0] [0] ", "La fuerza Z del nodo 2 es demasiado grande" } },
        { { "Materiales" }, "1 0 90000 0",
            { "[1] [0] [90000] [0] ", "El m\xF3" "dulo E del material 1 debe ser mayor que cero" } },
        { { "Materiales" }, "1 2E6 -1 0", { "[1] [2000000] [-1] [0] ", "El m\xF3" "dulo G del material 1 no puede ser negativo" } },
        { { "Nodos", "2 0 0" }, "1 5 5", { "[1] [5] [5]  " + errNum } },
        { { "Nodos", "1 0 0" }, "2 0.0005 0", { "[2] [0.0005] [0]  (2)Coordenadas coincidentes con nodo 1" } },
        { { "Barras" }, "1 1 2 0", { M(2) } },
        { { "Nodos", "1 0 0", "2 4 0", "Barras" }, "1 1 3", { "[1] [1] [3]  (4)El Nodo j NO Existe" } },
        { Con(Base, { "Barras" }), "3 1 2", { "[3] [1] [2]  (3)Barra igual a Barra 1" } },
        { { "Restricciones" }, "1 1 1", { M(7) } },
        { { "Restricciones" }, "1 1 1 1 0 0", { M(7) } },
        { { "Restricciones" }, "1 1 1 1 0 0 0 0 0", { M(7) } },
        { { "Nodos", "1 0 0", "Restricciones" }, "2 1 1 1", { "[2] [1] [1] [1]  (7)El Nodo debe existir" } },
        { { "Nodos", "1 0 0", "Restricciones" }, "1 1 1 1 0 1E20 0",
            { "[1] [1] [1] [1] [0] [1E20] [0] ", "El giro impuesto YZ del nodo 1 es demasiado grande" } },
        { { "Nodos", "1 0 0", "Restricciones" }, "1 3 1 1 1 0 0 1E20",
            { "[1] [3] [1] [1] [1] [0] [0] [1E20] ", "El giro impuesto XZ del nodo 1 es demasiado grande" } },
        { { "Nodos", "1 0 0", "Restricciones" }, "1 1 1 1 0 0 0 1E20 0 0",
            { "[1] [1] [1] [1] [0] [0] [0] [1E20] [0] [0] ", "El resorte Z del nodo 1 es demasiado grande" } },
        { { "Nodos", "1 0 0", "Restricciones" }, "1 0 0 0",
            { "[1] [0] [0] [0]  (8)Las restricciones no pueden ser todas 0(cero)" } },
        { { "Nodos", "1 0 0", "Restricciones" }, "1 0 1 1 0.01 0 0",
            { "[1] [0] [1] [1] [0.01] [0] [0]  (9)El nodo debe estar Restringido en la direcci\xF3n del Cedimiento" } },
        { { "Materiales" }, "1 2E6 8E5 1E-5 H", { M(8) } },
        { { "Materiales" }, "1 2E6 8E5 1E-5 X 1 1", { "[1] [2000000] [800000] [1E-5] \"X\" [1] [1] ", M(34) } },
        { { "Materiales" }, "1 2E6 8E5 1E-5 H 0 4200", { "[1] [2000000] [800000] [1E-5] \"H\" [0] [4200] ", M(35) } },
        { { "Materiales" }, "1 2E6 8E5 1E-5 H 140 4200 1.5",
            { "[1] [2000000] [800000] [1E-5] \"H\" [140] [4200] [1.5] ", M(39) } },
        { { "Materiales" }, "2 2E6 8E5 1E-5",
            { "[2] [2000000] [800000] [1E-5]  (10)El n\xFAmero de Material debe ser >0 y correlativo" } },
        { { "Secciones" }, "1 0.002", { M(9) } },
        { { "Secciones" }, "1 R 0.2 0.4 0.37", { M(9) } },
        { { "Secciones" }, "1 X 0.2 0.4", { "[1] \"X\" [0.2] [0.4] ", M(36) } },
        { { "Secciones" }, "1 0 0.001", { "[1] [0] [0.001] ", M(40) } },
        { { "Secciones" }, "1 R 0.04 0.4", { "[1] \"R\" [0.04] [0.4] ", M(37) } },
        { { "Secciones" }, "1 T 0.6 0.15 0.7 0.8", { "[1] \"T\" [0.6] [0.15] [0.7] [0.8] ", M(38) } },
        { { "Secciones" }, "2 0.002 0.001",
            { "[2] [0.002] [0.001]  (11)El n\xFAmero de Secci\xF3n debe ser >0 y correlativo" } },
        { { "Asigna.S" }, "1", { M(10) } },
        { Con(Base, { "Asigna.S" }), "1 2 5", { "[1] [2] [5]  (14)La Secci\xF3n no ha sido definida" } },
        { Con(Base, { "Asigna.M" }), "2 1 1", { "[2] [1] [1]  (12)La Barra Hasta debe ser mayor que la Desde" } },
        { Con(Base, { "Asigna.M" }), "9 1", { "[9] [1]  (13)La Barra a Asignar NO existe" } },
        { { "Cargas" }, "1 1", { M(11) } },
        { { "Cargas" }, "1 2 0 50 1 -Z", { M(11) } },
        { { "Cargas" }, "1 1 2 50 -Z", { "[1] [1] [2] [50] [-1] ", M(12) } },
        { { "Cargas" }, "1 2 0 1 -Z", { "[1] [2] [0] [1] [-1] ", M(13) } },
        { { "Cargas" }, "1 3 50 -Z", { "[1] [3] [50] [-1] ", M(14) } },
        { { "Cargas" }, "1 4 50 XZ", { "[1] [4] [50] [1] ", M(15) } },
        { { "Cargas" }, "1 5 10 20 0", { "[1] [5] [10] [20] [0] ", M(16) } },
        { { "Cargas" }, "1 7 10 20", { "[1] [7] [10] [20] ", M(17) } },
        { { "Cargas" }, "1 3 120 2 -Z", { "[1] [3] [120] [2] [-1] ", M(27) } },
        { { "Cargas" }, "1 2 60 40 1 1 +Z", { "[1] [2] [60] [40] [1] [1] [1] ", M(27) } },
        { { "Cargas" }, "1 1 -2 +Z", { "[1] [1] [-2] [1] ", M(28) } },
        { { "Cargas" }, "3 4 50 -3 XZ", { "[3] [4] [50] [-3] [1] ", M(32) } },
        { { "Estado" }, "1 2", { M(18), M(22) } },
        { { "Estado" }, "2", { "[2] ", M(22) } },
        { { "Estado" }, "10", { "[10] ", M(22) } },
        { Con(Base, { "Cargas.B" }), "1 1", { "[1] [1] ", M(20) } },
        { Con(Base, { "Cargas.B" }), "1", { M(10), M(20) } },
        { Con(Base, { "Estado", "1", "Cargas.B" }), "1 7", { "[1] [7]  (16)La carga no ha sido definida" } },
        { Con(Base, { "Cargas.N" }), "2 1 2 3", { "[2] [1] [2] [3] ", M(20) } },
        { Con(Base, { "Cargas.N" }), "1 2", { M(26), M(20) } },
        { Con(Base, { "Estado", "1", "Cargas.N" }), "3 1 1 2 3",
            { "[3] [1] [1] [2] [3]  (18)El Nodo Hasta debe ser mayor que el Desde" } },
        { { "Hipotesis" }, "1", { M(21) } },
        { { "Hipotesis" }, "1 1 1 1 1 1 1 1 1 1 1", { M(21) } },
        { { "Hipotesis" }, "2 1", { "[2] [1]  (17)Nro de Hip\xF3tesis debe ser >0,<11 y correlativo" } },
        { { "Unidades" }, "F", { M(23) } },
        { { "Unidades" }, "F 0", { "\"F\" [0] ", M(24) } },
        { { "Unidades" }, "X 10", { "\"X\" [10] ", M(25) } },
        { { "Barras(-)" }, "1 2", { M(29) } },
        { { "Nodos(-)" }, "1 2", { M(30) } },
        { Con(Base, { "Nodos(-)" }), "2", { "[2]  (19)No puede sacarse el Nodo, la Barra =1 lo utiliza" } },
        { { "Variables" }, "A", { M(3) } },
        { { "Variables" }, "T 5", { "\"T\" [5] ", M(31) } },
        { { "Nodos" }, "LOOP IJ 1 5", { "\"LOOP\" \"IJ\" [1] [5]  " + M(5) } },
        { { "Nodos" }, "LOOP I 5 1", { "\"LOOP\" \"I\" [5] [1]  " + M(6) } },
        { { "Nodos" }, "LOOP I 1 2.5",
            { "\"LOOP\" \"I\" [1] [entero>0]  " + M(33), "Campo 4 \"2.5\": debe ser un n\xFAmero entero" } },
        { { "Nodos" }, "LOOP I 1 2 3 4", { "LOOP I 1 2 3 4  " + M(33) } },
        { { "Nodos" }, "LOOP I 1 3000", { "\"LOOP\" \"I\" [1] [3000]  " + M(41) } },
        { { "Nodos" }, "LOOP I 1 1E12", { "\"LOOP\" \"I\" [1] [1000000000000]  " + M(41) } },
        { { "Nodos", "LOOP I 1 100" }, "LOOP J 1 100", { "\"LOOP\" \"J\" [1] [100]  " + M(41) } },
        { {}, "Nodoss", { "\"NODOSS\" ", M(0) } },
    };
    for (const auto& c : casos) {
        std::vector<std::string> texto = c.antes;
        texto.push_back(c.linea);
        // State 2 alone proves little, since a text without restraints or hypotheses ends in it
        // too. The comparison of the report below shows that the bad line itself was caught.
        EXPECT_EQ(Corrige(texto), 2) << c.linea;
        // The bad line is the last one, so the size of the text is its number: "Nodos" plus one
        // line gives 2.
        const int n = static_cast<int>(texto.size());
        EXPECT_EQ(DeLinea(n), c.informe) << c.linea;
        // The lines before it are all well formed.
        for (int k = 1; k < n; ++k)
            for (const auto& m : informe.mensajes) {
                // Report lines begin with their source line number as Numero formats it, which
                // ties a message to line k. Without this loop an error wrongly raised by a context
                // line would go unnoticed, since DeLinea is asked for line n only.
                if (m.texto.starts_with(Numero(k))) {
                    EXPECT_NE(m.estilo, shared::EstiloError) << c.linea << " / " << m.texto;
                }
            }
    }
}

TEST_F(ChequeoGvx, AppendedErrorsCountTwice)
{
    // The bound 2.5 is not a whole number, which puts M(33) after the echo and a message about
    // field 4 below it.
    Corrige({ "Nodos", "LOOP I 1 2.5" });
    const auto textos = informe.Textos();
    EXPECT_NE(std::find(textos.begin(), textos.end(), "2 - Errores en la definici\xF3n"), textos.end());
    // In the table above a loop with too many fields gets a single report line, yet the total here
    // is again 2, so the total is not a count of report lines.
    Corrige({ "Nodos", "LOOP I 1 2 3 4 5 6" });
    const auto seis = informe.Textos();
    EXPECT_NE(std::find(seis.begin(), seis.end(), "2 - Errores en la definici\xF3n"), seis.end());
}

TEST_F(ChequeoGvx, EmptyTextGivesTwoLogicalErrors)
{
    // No line can be at fault here; the state comes from the checks on the whole project, which
    // run on an empty text as well.
    EXPECT_EQ(Corrige(std::vector<std::string>{}), 2);
    EXPECT_EQ(ErroresLogicos(), (std::vector<std::string> { "   1.Debe haber alg\xFAn nodo restringido",
                                    "   2.No hay Hip\xF3tesis definidas" }));
    // The copy is made once even though the check ends in errors.
    EXPECT_EQ(copias, 1);
}

TEST_F(ChequeoGvx, BarWithoutSectionNorMaterialGivesTwoNumberedErrors)
{
    // The second Nodos section carries the numbering on, 4 after 3, and node 4 touches no bar. The
    // restraint and the hypothesis keep out the two errors of the empty text, which leaves one for
    // the node and two for each of the two bars, five in all.
    Corrige(Con(Base, { "Nodos", "4 9 9", "Restricciones", "1 1 1 1", "Hipotesis", "1 1" }));
    // The order is part of the check: nodes come before bars, and within a bar the section comes
    // before the material.
    EXPECT_EQ(ErroresLogicos(),
        (std::vector<std::string> { "   1.El Nodo 4 No pertenece a ninguna Barra", "   2.La Barra 1 NO tiene una secci\xF3n asignada",
            "   3.La Barra 1 NO tiene un Material asignado", "   4.La Barra 2 NO tiene una secci\xF3n asignada",
            "   5.La Barra 2 NO tiene un Material asignado" }));
}

TEST_F(ChequeoGvx, LoopsRepeatTheNextDataLineAndMayUseTAndM)
{
    Corrige({ "Nodos", "LOOP I 1 10 4", "* a comment keeps the loop", "I I 0", "20 0 9" });
    EXPECT_EQ(modelo.NumNodos, 4);
    EXPECT_EQ(modelo.NodoNro[1], 1);
    EXPECT_EQ(modelo.NodoNro[2], 5);
    EXPECT_EQ(modelo.NodoNro[3], 9);
    EXPECT_EQ(modelo.NodoNro[4], 20);
    // The three passes are reported under the one source line they came from, which is 4 because
    // the comment line counts too.
    EXPECT_EQ(DeLinea(4), (std::vector<std::string> { "[1] [1] [0] ", "[5] [5] [0] ", "[9] [9] [0] " }));
    EXPECT_EQ(DeLinea(5), (std::vector<std::string> { "[20] [0] [9] " }));

    // T is a loop variable like any other; in a field it is first the force unit.
    Corrige({ "Nodos", "1 0 0", "Estado", "1", "Cargas.N", "LOOP T 1 3", "1 T 0 0" });
    // The Variables section refuses T with M(31), but LOOP accepts it. Three passes give three
    // entries in CANE, and T still holds its last value, 3, afterwards.
    EXPECT_EQ(DeLinea(6), (std::vector<std::string> { "\"LOOP\" \"T\" [1] [3] " }));
    EXPECT_EQ(tablas.CANE.size(), 3u);
    EXPECT_EQ(corrector.TablaVariables().Valor("T"), 3.0);

    // The first LOOP is the outer one, so K*10+J runs 11, 12, 13, 21, 22, 23. The other way round
    // it would give 11, 21, 12 and break the rule that node numbers must grow. The fourth node is
    // 21, with Y = K = 2.
    Corrige({ "Nodos", "LOOP K 1 2", "LOOP J 1 3", "K*10+J J K" });
    EXPECT_EQ(modelo.NumNodos, 6);
    EXPECT_EQ(modelo.NodoNro[4], 21);
    EXPECT_FLOAT_EQ(modelo.NodoY[4], 2.0f);

    // A loop whose end lies before its start is reported with M(6), but the data line after it is
    // still read once.
    Corrige({ "Nodos", "LOOP I 5 1", "7 0 0" });
    EXPECT_EQ(modelo.NumNodos, 1);
}

TEST_F(ChequeoGvx, HugeRestrictionRangeWalksOnlyTheNodes)
{
    // 4000000000 does not fit a signed 32-bit integer, and stepping through the range number by
    // number would take four billion steps for three nodes.
    std::vector<std::string> texto = { "Nodos", "1 0 0", "2 1 0", "4 3 0", "Restricciones", "1 4000000000 1 1 1" };
    Corrige(texto);
    EXPECT_EQ(modelo.NumApoyos, 3);
    EXPECT_EQ(DeLinea(6), (std::vector<std::string> { "[1] [4000000000] [1] [1] [1] " }));
    // The first node of a range must exist, though the last need not. Nodes 2 and 3 lie within 1
    // to 5, yet without node 1 the line is refused and restrains nothing.
    Corrige({ "Nodos", "2 0 0", "3 1 0", "Restricciones", "1 5 1 1 1" });
    EXPECT_EQ(modelo.NumApoyos, 0);
    EXPECT_EQ(DeLinea(5), (std::vector<std::string> { "[1] [5] [1] [1] [1]  (7)El Nodo debe existir" }));
}

// A restraint range takes the nodes that exist from its first to its last, both included.
TEST_F(ChequeoGvx, RestrictionRangesTakeTheNodesWithinThem)
{
    struct Caso {
        // First and last node, put in front of three restraint codes: "1 3" makes the line "1 3 1
        // 1 1".
        const char* rango;
        int apoyos;
    };
    for (const Caso& c : { Caso { "1 1", 1 }, Caso { "1 2", 2 }, Caso { "1 3", 2 }, Caso { "1 4", 3 },
             Caso { "2 2", 1 }, Caso { "2 4", 2 }, Caso { "4 4", 1 } }) {
        // There is no node 3, so "1 3" takes nodes 1 and 2, as many as "1 2", and "2 4" takes
        // nodes 2 and 4.
        Corrige({ "Nodos", "1 0 0", "2 1 0", "4 3 0", "Restricciones", std::string(c.rango) + " 1 1 1" });
        EXPECT_EQ(modelo.NumApoyos, c.apoyos) << c.rango;
    }
}

TEST_F(ChequeoGvx, ACopyThatThrowsLeavesNoCheckedState)
{
    // A corrector of its own, on the fixture's model, whose copy step throws.
    gvx::Corrector falla(modelo, [] { throw std::runtime_error("disco lleno"); }, gvx::CapacidadGvx());
    // Starting from 5 makes the 2 below meaningful: the old state must not outlive a check that
    // was cut short.
    shared::EstadoProyecto = 5;
    EXPECT_THROW(falla.Corregir(ocupado, shared::TextoLineas(Base), informe), std::runtime_error);
    EXPECT_EQ(shared::EstadoProyecto, 2);
    // The busy flag has to be released when an exception leaves Corregir too; a flag left taken
    // keeps a calculation from running, as OcupadoNoHaceNada shows.
    EXPECT_FALSE(ocupado.Activo());
}

TEST_F(ChequeoGvx, KeywordsInAnyCaseAndShortWordsAreData)
{
    // NODO is not a keyword, so it is read as a node line with too few fields and gets M(1), as "1
    // 0" does. The section stays open, which is why the line after it still defines node 2.
    Corrige({ "nOdOs", "1 0 0", "NODO", "2 1 0" });
    EXPECT_EQ(modelo.NumNodos, 2);
    EXPECT_EQ(DeLinea(3), (std::vector<std::string> { M(1) }));
}

} // namespace
