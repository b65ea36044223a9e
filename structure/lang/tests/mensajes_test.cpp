/*
 * Feeds the checker one faulty text after another and compares what it reports for the last line,
 * the state it returns and the error count in its summary. A single table of faulty lines serves
 * two tests: the first runs its rows through the checker, the second just reads their message
 * numbers to see that the message list is covered. A final test takes one text with several faults
 * and looks at the styles and at how the faults add up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frame/core/ktx_lenguaje.h"
#include "structure/lang/tests/corrector_fixture.h"

namespace {

using langtest::ChequeoKtx;
using testsupport::Numero;

// at() throws for a number past the end of the message list, and the cast turns a negative number
// into a huge index that throws too, so a row cannot be built on a message that does not exist.
std::string M(int numero) { return ktx::MensajesCorreccion().at(static_cast<std::size_t>(numero)); }

// One row of the table. The lines in antes open the section and set up what the last line needs to
// fail for the intended reason.
struct LineaMala {
    // -1 marks a fault whose text is written out in the row instead of being taken from the
    // message list. The number serves coverage and failure output; the comparison itself uses
    // informe.
    int mensaje;                     // the message the line must give
    std::vector<std::string> antes;  // lines before it
    std::string linea;               // the line itself, the last of the text
    std::vector<std::string> informe; // its report lines, without their number
};

// Expected echoes show values as read, not as typed: 3E6 comes back as [3000000], 0.40 as [0.4]
// and the direction -Y as [180], in degrees. Accented letters are single bytes such as \xD3; the
// character after such an escape must not be a hexadecimal digit, or it would be taken into the
// escape.
std::vector<LineaMala> Casos()
{
    // A line with the wrong number of fields gives its message without an echo; one that fails on
    // its values is echoed first. In the rows for messages 5, 6 and the excessive loop, echo and
    // message form one string, hence the two spaces between them, while LOOP M gives two separate
    // entries.
    return {
        { 0, {}, "Nodoss", { "\"NODOSS\" ", M(0) } },
        { 0, {}, "Hip\xD3tesis", { "\"HIP\xD3TESIS\" ", M(0) } },
        { 0, { "Nodos(-)" }, "CNO+1", { "\"CNO+1\" ", M(0) } },
        { 1, { "Nodos" }, "1 0", { M(1) } },
        { 1, { "Nodos" }, "1 0 0 0 0 0 0 0 0 0 0 0", { M(1) } },
        { 2, { "Barras" }, "1 1", { M(2) } },
        { 3, { "Variables" }, "A", { M(3) } },
        { 4, { "Variables" }, "ABC 1", { "\"ABC\" [1] ", M(4) } },
        { 4, { "Variables" }, "PI 3", { "\"PI\" [3] ", M(4) } },
        { 5, {}, "LOOP IJ 1 5", { "\"LOOP\" \"IJ\" [1] [5]  " + M(5) } },
        { 6, {}, "LOOP I 5 1", { "\"LOOP\" \"I\" [5] [1]  " + M(6) } },
        { 7, { "Restricciones" }, "1 1 1", { M(7) } },
        { 8, { "Materiales" }, "1 2", { M(8) } },
        { 9, { "Secciones" }, "1 2", { M(9) } },
        { 10, { "Asigna.S" }, "1", { M(10) } },
        { 10, { "Asigna.M" }, "1 2 3 4", { M(10) } },
        { 11, { "Cargas" }, "1 1 2", { M(11) } },
        { 12, { "Cargas" }, "1 1 2 0 5", { "[1] [1] [2] [0] [5] ", M(12) } },
        { 13, { "Cargas" }, "1 2 10 90 1", { "[1] [2] [10] [90] [1] ", M(13) } },
        { 14, { "Cargas" }, "1 3 50 4", { "[1] [3] [50] [4] ", M(14) } },
        { 15, { "Cargas" }, "1 4 50 2 0", { "[1] [4] [50] [2] [0] ", M(15) } },
        { 16, { "Cargas" }, "1 5 10 20 0", { "[1] [5] [10] [20] [0] ", M(16) } },
        { 17, { "Cargas" }, "1 6 1 0", { "[1] [6] [1] [0] ", M(17) } },
        { 18, { "Estado" }, "1 2", { M(18), M(22) } },
        { 20, { "Cargas.B" }, "1 1", { "[1] [1] ", M(20) } },
        { 20, { "Cargas.B" }, "1", { M(10), M(20) } },
        { 20, { "Cargas.N" }, "1 0 0 0", { "[1] [0] [0] [0] ", M(20) } },
        { 21, { "Hipotesis" }, "1", { M(21) } },
        { 21, { "Hipotesis.A" }, "1 1 1 1 1 1 1 1 1 1 1 1", { M(21) } },
        { 22, { "Estado", "1", "Estado" }, "3", { "[3] ", M(22) } },
        { 22, { "Estado" }, "10", { "[10] ", M(22) } },
        { 23, { "Unidades" }, "L", { M(23) } },
        { 24, { "Unidades" }, "F 0", { "\"F\" [0] ", M(24) } },
        { 24, { "Unidades" }, "F -1", { "\"F\" [-1] ", M(24) } },
        { 25, { "Unidades" }, "X 5", { "\"X\" [5] ", M(25) } },
        { 26, { "Estado", "1", "Cargas.N" }, "1 2", { M(26) } },
        { 27, { "Cargas" }, "1 2 90 10 1 2 0", { "[1] [2] [90] [10] [1] [2] [0] ", M(27) } },
        { 27, { "Cargas" }, "1 3 120 1 0", { "[1] [3] [120] [1] [0] ", M(27) } },
        { 27, { "Cargas" }, "1 2 50 50 1 2 0", { "[1] [2] [50] [50] [1] [2] [0] ", M(27) } },
        { 28, { "Cargas" }, "1 1 -2 -Y", { "[1] [1] [-2] [180] ", M(28) } },
        { 29, { "Barras(-)" }, "1 2", { M(29) } },
        { 30, { "Nodos(-)" }, "1 2", { M(30) } },
        { 31, { "Variables" }, "T 1", { "\"T\" [1] ", M(31) } },
        { 31, {}, "LOOP M 1 5", { "\"LOOP\" \"M\" [1] [5] ", M(31) } },
        { 32, { "Cargas" }, "1 1 0 -Y", { "[1] [1] [0] [180] ", M(32) } },
        { 33, { "Calculo" }, "1 2 3 4", { M(33) } },
        { 34, { "Calculo" }, "2 0.05", { "[2] [0.05] ", M(34) } },
        { 35, {}, "LOOP I 1 2 3 4", { M(35) } },
        { 36, { "Calculo" }, "3", { "[3] ", M(36) } },
        { 37, { "Secciones" }, "1 X 0.2 0.4", { "[1] \"X\" [0.2] [0.4] ", M(37) } },
        { 38, { "Secciones" }, "1 R 0.04 0.40", { "[1] \"R\" [0.04] [0.4] ", M(38) } },
        { 39, { "Secciones" }, "1 T 0.20 0.15 0.60 0.80 0.77 0.03",
            { "[1] \"T\" [0.2] [0.15] [0.6] [0.8] [0.77] [0.03] ", M(39) } },
        { 40, { "Materiales" }, "1 3E6 0.00001 X 175 4200", { "[1] [3000000] [1E-5] \"X\" [175] [4200] ", M(40) } },
        { 41, { "Materiales" }, "1 3E6 0.00001 H 175", { "[1] [3000000] [1E-5] \"H\" [175] ", M(41) } },
        { 42, { "Sismo" }, "1 2", { M(42) } },
        { 43, { "Hipotesis", "1 1", "2 1", "Sismo" }, "3 0.1 1 1 1 1", { "[3] [0.1] [1] [1] [1] [1] ", M(43) } },
        { 44, { "Calculo" }, "2 1 3.5", { "[2] [1] [3.5] ", M(44) } },
        { 45, { "Materiales" }, "1 3E6 0.00001 H 175 4200 1.5",
            { "[1] [3000000] [1E-5] \"H\" [175] [4200] [1.5] ", M(45) } },
        { 46, { "Secciones" }, "1 0 0.001", { "[1] [0] [0.001] ", M(46) } },
        { 47, { "Materiales" }, "1 21E6 0.00001 A 0", { "[1] [21000000] [1E-5] \"A\" [0] ", M(47) } },
        { 48, { "Secciones" }, "1 0 0 3 0", { "[1] [0] [0] [3] [0] ", M(48) } },
        { 49, { "Secciones" }, "1 0.01 0 3 5", { "[1] [0.01] [0] [3] [5] ", M(49) } },
        { 51, { "Hipotesis", "1 1", "Hipotesis.A" }, "3 1", { "[3] [1] ", M(51) } },
        { 59, { "Hipotesis", "1 1", "Hipotesis.A" }, "1 1 1", { "[1] [1] [1] ", M(59) } },
        { 60, { "Hipotesis", "1 1", "Hipotesis.A" }, "1 1.5", { "[1] [1.5] ", M(60) } },
        { 61, { "Hipotesis", "1 1", "Hipotesis.A" }, "2 0", { "[2] [0] ", M(61) } },
        { ktx::MsgLoopExcesivo, {}, "LOOP I 1 3000", { "\"LOOP\" \"I\" [1] [3000]  " + M(ktx::MsgLoopExcesivo) } },
        { ktx::MsgLoopExcesivo, { "LOOP I 1 100" }, "LOOP J 1 100",
            { "\"LOOP\" \"J\" [1] [100]  " + M(ktx::MsgLoopExcesivo) } },
        { ktx::MsgLoopExcesivo, {}, "LOOP I 1 1E12", { "\"LOOP\" \"I\" [1] [1000000000000]  " + M(ktx::MsgLoopExcesivo) } },
        // Faults the model finds, appended to the line's report.
        { -1, { "Nodos", "1 0 0" }, "2 0 0", { "[2] [0] [0]  (2)Coordenadas coincidentes con nodo 1" } },
        { -1, { "Nodos", "1 0 0", "2 0 4", "Barras", "1 1 2", "Nodos(-)" }, "2",
            { "[2]  (19)No puede sacarse el Nodo, la Barra =1 lo utiliza" } },
        { -1, { "Barras" }, "1 1 2", { "[1] [1] [2]  (5)El Nodo i NO Existe" } },
        { -1, { "Asigna.S" }, "1 1", { "[1] [1]  (13)La Barra a Asignar NO existe" } },
        { -1, { "Estado", "1", "Cargas.B" }, "1 1", { "[1] [1]  (13)La Barra a Asignar NO existe" } },
    };
}

TEST_F(ChequeoKtx, EveryMessageALineCanCause)
{
    // The rows share one fixture, so they pass only if a check is not disturbed by what the
    // previous text left in the model.
    for (const LineaMala& c : Casos()) {
        std::vector<std::string> lineas = c.antes;
        lineas.push_back(c.linea);
        const int estado = Corrige(lineas);
        const int numero = static_cast<int>(lineas.size());
        // The whole list is compared in order, so an extra message fails as well as a missing one.
        // "1 2" under Estado, for instance, must give messages 18 and 22.
        EXPECT_EQ(DeLinea(numero), c.informe) << "message " << c.mensaje << ": " << c.linea;
        // 2 is the state of a text with errors; the correct example in portico_test.cpp ends in 5.
        EXPECT_EQ(estado, 2) << c.linea;
        // The error lines are counted: none of the cases leaves a definition error count of 0.
        const auto textos = informe.Textos();
        EXPECT_EQ(std::find(textos.begin(), textos.end(), "0 - Errores en la definici\xF3n"), textos.end())
            << "no error counted for " << c.linea;
    }
}

TEST_F(ChequeoKtx, EveryReportedMessageHasACase)
{
    // Sized from the message list itself, so a message added there fails this test until it gets a
    // row or joins the exceptions below.
    std::vector<bool> visto(ktx::MensajesCorreccion().size(), false);
    // Rows with -1 must be skipped: as an index, -1 would become a huge number, and operator[]
    // does not check it.
    for (const LineaMala& c : Casos())
        if (c.mensaje >= 0)
            visto[static_cast<std::size_t>(c.mensaje)] = true;
    // Messages 19, 50, 52 to 58 belong to other programs' sections; 62 cannot be reached, since a
    // six-field steel line is told apart by its "I".
    for (int n : { 19, 50, 52, 53, 54, 55, 56, 57, 58, 62 })
        visto[static_cast<std::size_t>(n)] = true;
    for (std::size_t n = 0; n < visto.size(); ++n)
        EXPECT_TRUE(visto[n]) << "message " << n;
}

TEST_F(ChequeoKtx, ErrorLinesAreRedBoldUnderlinedAndCounted)
{
    ASSERT_EQ(Corrige({ "Nodos", "1 0", "1 X Y 2", "Estado", "1 2" }), 2);
    for (const auto& m : informe.mensajes) {
        // The expected text starts with the line number from Numero, whereas DeLinea is compared
        // with texts that leave it out.
        if (m.texto == Numero(2) + M(1) || m.texto == Numero(5) + M(18)) {
            EXPECT_EQ(m.estilo, shared::EstiloError) << m.texto;
        }
        if (m.texto == Numero(1) + "\"NODOS\" ") {
            EXPECT_EQ(m.estilo, shared::EstiloNormal);
        }
    }
    EXPECT_EQ(DeLinea(3),
        (std::vector<std::string> { "[1] [???] [???] [0/1] ", "Campo 2 \"X\": la variable X no tiene valor",
            "Campo 3 \"Y\": la variable Y no tiene valor", "Campo 4 \"2\": debe ser 0 o 1" }));
    const auto textos = informe.Textos();
    // Lines 2, 3 and 5 (twice).
    EXPECT_NE(std::find(textos.begin(), textos.end(), "4 - Errores en la definici\xF3n"), textos.end());
}

} // namespace
