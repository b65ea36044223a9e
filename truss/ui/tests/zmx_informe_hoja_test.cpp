// The truss's worksheet, read back by the spreadsheet program.

#include "truss/ui/tests/informe_reticulado.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using informetest::Celda;
using informetest::Celdas;
using informetest::Fila;
using informetest::Numero;
using informetest::Volcado;
using zminformetest::InformeReticulado;

// Adds the worksheet round trip to the truss report fixture: each test exports a sheet and checks
// the rows that come back as comma-separated text.
class HojaReticulado : public InformeReticulado {
protected:
    // Writes the sheet with the given options and returns its rows as CSV lines, indexed from 0.
    // It uses `informe`, so the tests call Calculado() or Informe() first.
    std::vector<std::string> Exporta(const shared::OpcionesImpresion& o, const std::string& nombre)
    {
        informe->ExportaWk1(o, archivo(nombre));
        return informetest::Csv(proyecto, nombre);
    }
};

TEST_F(HojaReticulado, TheSheetHoldsTheTrussTablesWithTheirUnits)
{
    Calculado();
    shared::OpcionesImpresion o = Opciones();
    // Only the fourth unit set changes, so the axial forces come out in kg while the reaction sums
    // further down stay in t.
    o.U4.F = 1000;
    const auto filas = Exporta(o, "TORRE");
    // Fatal on purpose: the checks below index rows such as filas[20] directly.
    ASSERT_GT(filas.size(), 50u) << "the spreadsheet program did not convert the sheet";
    EXPECT_EQ(Celda(filas, 1, 0), "Proyecto : TORRE");
    EXPECT_EQ(Celda(filas, 5, 0), "GEOMETRIA");
    EXPECT_EQ(Celda(filas, 10, 1), "Fuerza   : t");
    EXPECT_EQ(Celda(filas, 11, 1), "Longitud : m");
    const int nodos = Fila(filas, {"", "Nodo", "-X-", "-Y-", "-Z-"});
    ASSERT_EQ(nodos, 17) << Volcado(filas);
    // The nodes follow their heading one per row, so node 3 stands at 17 + 3 = 20.
    const auto nodo3 = Celdas(filas[20]);
    EXPECT_EQ(std::vector<std::string>(nodo3.begin(), nodo3.begin() + 5),
              (std::vector<std::string>{"", "3", "2", "0", "1.5"}));
    const int barras = Fila(filas, {"", "Barra", "i", "j", "L", "E", "F"});
    ASSERT_EQ(barras, nodos + 7);
    EXPECT_EQ(Celda(filas, barras + 2, 1), "2");
    EXPECT_EQ(Celda(filas, barras + 2, 2), "2");
    EXPECT_EQ(Celda(filas, barras + 2, 3), "3");
    // Bar 2 runs from node 2 to the apex, 2 m across and 1.5 m up: sqrt(4 + 2.25) = 2.5.
    EXPECT_DOUBLE_EQ(Numero(filas, barras + 2, 4), 2.5);
    EXPECT_NEAR(Numero(filas, barras + 2, 5), 2.1e7, 1e-6);
    EXPECT_NEAR(Numero(filas, barras + 2, 6), 0.001, 1e-9);
    const int apoyos =
        Fila(filas, {"", "Nodo", "R-X", "R-Y", "R-Z", "Cor-X", "Cor-Y", "Cor-Z", "KApo-X", "KAPo-Y", "KApo-Z"});
    ASSERT_EQ(apoyos, barras + 6);
    // The "X" in the R-Y column marks a restraint, not an axis: the apex is held along Y only.
    const auto apice3 = Celdas(filas[static_cast<std::size_t>(apoyos + 3)]);
    EXPECT_EQ(std::vector<std::string>(apice3.begin(), apice3.begin() + 11),
              (std::vector<std::string>{"", "3", "-", "X", "-", "0", "0", "0", "0", "0", "0"}));

    // Loads: each hypothesis with its node loads; hypothesis 3 lists both states.
    const int cargas = Fila(filas, {"CARGAS"});
    ASSERT_GT(cargas, apoyos);
    int cabecera3 = cargas;
    // Each hypothesis repeats the same heading, so every search starts one row past the last
    // match; the third match belongs to hypothesis 3.
    for (int k = 0; k < 3; ++k)
        cabecera3 = Fila(filas, {"", "Nodo", "F-X", "F-Y", "F-Z"}, cabecera3 + 1);
    ASSERT_GT(cabecera3, cargas) << Volcado(filas);
    EXPECT_DOUBLE_EQ(Numero(filas, cabecera3 + 1, 4), -12.0);
    EXPECT_DOUBLE_EQ(Numero(filas, cabecera3 + 2, 4), 6.0);

    // Results: the apex in cm, the reactions and their sums, the axial forces in kg.
    const int desplazamientos = Fila(filas, {"DESPLAZAMIENTOS Y REACCIONES"});
    ASSERT_GT(desplazamientos, cabecera3);
    EXPECT_EQ(Celda(filas, desplazamientos + 1, 0), "CALCULO EN PRIMER ORDEN");
    const int ruler = Fila(filas, {"", "Nodo", "Cor", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "Min", "Max"},
                           desplazamientos);
    ASSERT_EQ(ruler, desplazamientos + 12);
    // The apex's deflection by hand, in cm as the table of displacements keeps it: to the
    // micrometre.
    const auto enTabla = [](double cm) { return std::round(cm * 1e4) / 1e4; };
    // Under 12 t each bar carries 12 / 1.2 = 10 t; its shortening over the sine 0.6 gives w =
    // -0.19841 cm, which the table keeps as -0.1984.
    const double w = -10 * 2.5 / 21000 / 0.6 * 100;
    // One row past the heading, eight rows for nodes 1 and 2, then two more over the apex's X and
    // Y rows to its Z row.
    const int apice = ruler + 1 + 8 + 2;
    EXPECT_EQ(Celda(filas, apice, 2), "Z");
    EXPECT_NEAR(Numero(filas, apice, 3), enTabla(w), 1e-9);
    EXPECT_NEAR(Numero(filas, apice, 4), enTabla(-w / 2), 1e-9);
    // Columns 13 and 14 are Min and Max: hypothesis 1 gives the lowest value, and hypothesis 2,
    // with half the load upwards, the highest.
    EXPECT_NEAR(Numero(filas, apice, 13), enTabla(w), 1e-9);
    EXPECT_NEAR(Numero(filas, apice, 14), enTabla(-w / 2), 1e-9);
    const int suma = Fila(filas, {"", "Suma", "Y"}, ruler);
    ASSERT_GT(suma, apice);
    // The label "Suma" stands on the Y row, so the Z sum is one row below. Hypothesis 3 adds both
    // states: 12 - 6 = 6 t.
    EXPECT_DOUBLE_EQ(Numero(filas, suma + 1, 3), 12.0);
    EXPECT_DOUBLE_EQ(Numero(filas, suma + 1, 5), 6.0);
    const int normal = Fila(filas, {"", "Normal"}, suma);
    ASSERT_GT(normal, suma);
    EXPECT_EQ(Fila(filas, {"", "Barra", "Nodo", "1"}, normal), normal + 1);
    // Hypothesis 3 is -10000 + 5000 = -5000 kg. The seven empty cells are hypotheses 4 to 10,
    // which must stay blank rather than show zeros.
    EXPECT_EQ(Celdas(filas[static_cast<std::size_t>(normal + 2)]),
              (std::vector<std::string>{"", "1", "", "-10000", "5000", "-5000", "", "", "", "", "", "", "", "-10000",
                                        "5000"}));
    EXPECT_EQ(Celdas(filas.back())[0], "ZMX Zimra Windows");
}

// Every number of the sheet is written as its table field holds it: with the report's units those
// of the model, no number shows more decimals than its field keeps.
TEST_F(HojaReticulado, EveryNumberKeepsThePrecisionOfItsTableField)
{
    Calculado();
    const auto filas = Exporta(EnUnidadesDelModelo(), "PRECISION");
    ASSERT_GT(filas.size(), 40u) << "the spreadsheet program did not convert the sheet";
    using informetest::Columnas;
    using informetest::FueraDePrecision;
    using informetest::MasDecimales;
    using Fuera = std::vector<std::string>;
    EXPECT_EQ(FueraDePrecision(filas, {"", "Nodo", "-X-", "-Y-", "-Z-"}, Columnas(2, 4, 5)), Fuera{});
    // Column and decimals in pairs, since length, E and area each keep a different precision.
    EXPECT_EQ(FueraDePrecision(filas, {"", "Barra", "i", "j"}, {{4, 5}, {5, 2}, {6, 8}}), Fuera{});
    EXPECT_EQ(FueraDePrecision(filas, {"", "Nodo", "R-X"}, Columnas(5, 10, 5)), Fuera{});
    EXPECT_EQ(FueraDePrecision(filas, {"", "Nodo", "F-X"}, Columnas(2, 4, 4)), Fuera{});
    // The displacements and reactions, then the axial forces, which the bars' table keeps.
    const int desplazamientos = Fila(filas, {"DESPLAZAMIENTOS Y REACCIONES"});
    const int solicitaciones = Fila(filas, {"SOLICITACIONES"});
    ASSERT_GT(desplazamientos, 0) << Volcado(filas);
    ASSERT_GT(solicitaciones, desplazamientos) << Volcado(filas);
    // Columns 3 to 14 are the ten hypotheses plus Min and Max. The two section titles bound the
    // rows, because displacements keep six decimals and axial forces five.
    EXPECT_EQ(MasDecimales(filas, desplazamientos, solicitaciones, Columnas(3, 14, 6)), Fuera{});
    EXPECT_EQ(MasDecimales(filas, solicitaciones, static_cast<int>(filas.size()), Columnas(3, 14, 5)), Fuera{});
}

TEST_F(HojaReticulado, AHypothesisWithoutLoadsWritesItsHeadingOnly)
{
    DosBarras();
    // Both load states get factor 0, so hypothesis 4 exists but has no loads to list.
    modelo().AgregaHipotesis(4, {0, 0});
    Ok();
    Calcula();
    Informe();
    const auto filas = Exporta(Solo({2}), "CARGAS");
    ASSERT_FALSE(filas.empty());
    int cabeceras = 0;
    // Column 2 holds "F-X" only in a load table's heading, so this counts one per hypothesis, the
    // empty fourth included.
    for (int i = 0; i < static_cast<int>(filas.size()); ++i)
        cabeceras += Celda(filas, i, 2) == "F-X";
    EXPECT_EQ(cabeceras, 4);
    // After the fourth heading only the footer follows.
    int ultima = -1;
    for (int i = 0; i < static_cast<int>(filas.size()); ++i)
        if (Celda(filas, i, 2) == "F-X")
            ultima = i;
    // The bound leaves out the last row, the footer. A row with nothing but commas, or nothing at
    // all, counts as blank.
    for (int i = ultima + 1; i + 1 < static_cast<int>(filas.size()); ++i)
        EXPECT_EQ(filas[static_cast<std::size_t>(i)].find_first_not_of(','), std::string::npos) << i;
}

} // namespace
