// The grid's worksheet, read back by the spreadsheet program.

#include "grid/ui/tests/informe_grilla.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace {

using gvx::TablaGvx;
using gvxinformetest::InformeGrilla;
using informetest::Celda;
using informetest::Celdas;
using informetest::Fila;
using informetest::Numero;
using informetest::Volcado;

class HojaGrilla : public InformeGrilla {
protected:
    std::vector<std::string> Exporta(const shared::OpcionesImpresion& o, const std::string& nombre)
    {
        informe->ExportaWk1(o, carpeta.str() + "/" + nombre);
        return informetest::Csv(carpeta.path(), nombre);
    }
    // A row whose second cell starts with the text (the spreadsheet may show an accented letter
    // as it pleases).
    static int FilaQueEmpieza(const std::vector<std::string>& filas, const std::string& inicio, int desde = 0)
    {
        for (int i = desde; i < static_cast<int>(filas.size()); ++i)
            if (Celda(filas, i, 1).rfind(inicio, 0) == 0)
                return i;
        return -1;
    }
};

TEST_F(HojaGrilla, TheSheetHoldsTheGridsTablesWithTheirUnits)
{
    Calculado();
    // A torsion moment of 4 tm on bar 1 in state 2 (times 1.6 in hypothesis 2).
    shared::Fila carga(dm->Tabla(TablaGvx::CAR).Esquema());
    carga.Pon("carg", 71).Pon("tipo", 4).Pon("long", 1.0).Pon("lon1", 25.0).Pon("vqu1", 4.0).Pon("angu", -1.0);
    dm->Tabla(TablaGvx::CAR).Agrega(carga);
    gvx::TKantra& m = modelo();
    m.CargasBarra.Num++;
    m.CargasBarra.Item[m.CargasBarra.Num] = {1, 2, 71};
    shared::OpcionesImpresion o = Opciones();
    o.U5.L = 100;
    const auto filas = Exporta(o, "LOSA");
    ASSERT_GT(filas.size(), 100u) << "the spreadsheet program did not convert the sheet";
    EXPECT_EQ(Celda(filas, 1, 0), "Proyecto : LOSA");
    EXPECT_EQ(Celda(filas, 5, 0), "GEOMETRIA");
    const int nodos = Fila(filas, {"", "Nodo", "-X-", "-Y-"});
    ASSERT_GT(nodos, 0) << Volcado(filas);
    const double nro[] = {1, 2, 30, 12000}, x[] = {0, 4, 4, 0}, y[] = {0, 0, 3, 3};
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(Numero(filas, nodos + n, 1), nro[n - 1]);
        EXPECT_EQ(Numero(filas, nodos + n, 2), x[n - 1]);
        EXPECT_EQ(Numero(filas, nodos + n, 3), y[n - 1]);
    }
    const int barras = Fila(filas, {"", "Barra", "L", "E", "G", "Jt", "J"});
    ASSERT_GT(barras, nodos);
    EXPECT_EQ(Numero(filas, barras + 3, 1), 15000);
    EXPECT_DOUBLE_EQ(Numero(filas, barras + 3, 2), 4.0);
    EXPECT_NEAR(Numero(filas, barras + 3, 3), 2e6, 1e-6);
    EXPECT_NEAR(Numero(filas, barras + 3, 4), 8e5, 1e-6);
    EXPECT_NEAR(Numero(filas, barras + 3, 5), 0.003, 1e-9);
    EXPECT_NEAR(Numero(filas, barras + 3, 6), 0.004, 1e-9);
    const int apoyos =
        Fila(filas, {"", "Nodo", "R-Z", "R-YZ", "R-XZ", "Cor-Z", "Cor-YZ", "Cor-XZ", "KApo-Z", "KAPo-YZ", "KApo-XZ"});
    ASSERT_GT(apoyos, barras) << Volcado(filas);
    // Values as the model keeps them, in single precision.
    const auto restriccion = Celdas(filas[static_cast<std::size_t>(apoyos + 3)]);
    EXPECT_EQ(std::vector<std::string>(restriccion.begin(), restriccion.begin() + 5),
              (std::vector<std::string>{"", "30", "X", "-", "-"}));
    EXPECT_NEAR(Numero(filas, apoyos + 3, 5), -0.002, 1e-9);
    for (int c = 6; c <= 10; ++c)
        EXPECT_EQ(Numero(filas, apoyos + 3, c), 0) << c;

    // Loads: the bar loads of hypothesis 2, the point load at mid-span of bar 2 and the torsion
    // moment in the qN2 column.
    const int h2 = FilaQueEmpieza(filas, "Hip", FilaQueEmpieza(filas, "Hip", apoyos) + 1);
    ASSERT_GT(h2, apoyos) << Volcado(filas);
    EXPECT_EQ(Fila(filas, {"", "Barra", "Cod.", "L1", "L2", "qN1", "qN2"}, h2), h2 + 3);
    const int puntual = Fila(filas, {"", "2", "3"}, h2);
    ASSERT_GT(puntual, h2);
    EXPECT_DOUBLE_EQ(Numero(filas, puntual, 3), 1.5);
    EXPECT_NEAR(Numero(filas, puntual, 5), -8.0, 1e-6);
    const int torsor = Fila(filas, {"", "1", "4"}, h2);
    ASSERT_GT(torsor, h2);
    EXPECT_DOUBLE_EQ(Numero(filas, torsor, 5), 0.0);
    EXPECT_NEAR(Numero(filas, torsor, 6), 6.4, 1e-6);
    const int cargasNodo = Fila(filas, {"", "Nodo", "F-Z", "M-YZ", "M-XZ"}, h2);
    ASSERT_GT(cargasNodo, torsor);
    EXPECT_EQ(Numero(filas, cargasNodo + 1, 1), 2);
    EXPECT_NEAR(Numero(filas, cargasNodo + 1, 2), -4.8, 1e-6);
    EXPECT_NEAR(Numero(filas, cargasNodo + 1, 3), 0.8, 1e-6);
    EXPECT_EQ(Numero(filas, cargasNodo + 1, 4), 0);

    // Results: the ruler of ten hypotheses, the sums by hand (moments in t cm).
    const int resultados =
        Fila(filas, {"", "Nodo", "Cor", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "Min", "Max"});
    ASSERT_GT(resultados, cargasNodo);
    const int suma = Fila(filas, {"", "Suma", "YZ"}, resultados);
    ASSERT_GT(suma, resultados) << Volcado(filas);
    const double sumas[3][2] = {{23, 40.4}, {3600, 5440}, {5975, 12290}};
    for (int c = 0; c < 3; ++c)
        for (int h = 1; h <= 2; ++h)
            EXPECT_NEAR(Numero(filas, suma - 1 + c, 2 + h), sumas[c][h - 1], 1e-6) << c << " " << h;
    EXPECT_EQ(Celda(filas, suma + 1, 13), "") << "the sums have no envelope";
    // Node 2's deflection in cm, its envelope in columns 13 and 14, each as the table of
    // displacements keeps it, to the micrometre.
    const auto enTabla = [](double metros) { return std::round(metros * 1e6) / 1e6 * 100; };
    const int nodo2 = Fila(filas, {"", "", "Z"}, resultados + 4);
    EXPECT_NEAR(Numero(filas, nodo2, 3), enTabla(m.ResNodo(1, 2).W()), 1e-9);
    EXPECT_NEAR(Numero(filas, nodo2, 13), enTabla(m.ResNodo(3, 2).W()), 1e-9);
    EXPECT_NEAR(Numero(filas, nodo2, 14), enTabla(m.ResNodo(4, 2).W()), 1e-9);

    // Internal forces: the three tables, the torsion moment of bar 1 at end i.
    const int flexion = FilaQueEmpieza(filas, "Momento Flexi", suma);
    const int corte = Fila(filas, {"", "Corte"}, flexion);
    const int torsion = FilaQueEmpieza(filas, "Momento Torsi", corte);
    ASSERT_TRUE(flexion > suma && corte > flexion && torsion > corte) << Volcado(filas);
    EXPECT_EQ(Fila(filas, {"", "Barra", "Nodo", "1", "2"}, torsion), torsion + 1);
    double ti = 0, tt = 0, tj = 0;
    m.ValoresNormal(2, 1, ti, tt, tj);
    EXPECT_EQ(Celdas(filas[static_cast<std::size_t>(torsion + 2)])[2], "1");
    EXPECT_NEAR(Numero(filas, torsion + 2, 4), ti, 1e-6);
    EXPECT_EQ(Celdas(filas.back())[0], "GVX Gevra Windows");
}

// Every number of the sheet is written as its table field holds it: with the report's units those
// of the model, no number shows more decimals than its field keeps.
TEST_F(HojaGrilla, EveryNumberKeepsThePrecisionOfItsTableField)
{
    Calculado();
    const auto filas = Exporta(EnUnidadesDelModelo(), "PRECISION");
    ASSERT_GT(filas.size(), 100u) << "the spreadsheet program did not convert the sheet";
    using informetest::Columnas;
    using informetest::FueraDePrecision;
    using Fuera = std::vector<std::string>;
    EXPECT_EQ(FueraDePrecision(filas, {"", "Nodo", "-X-", "-Y-"}, Columnas(2, 3, 5)), Fuera{});
    EXPECT_EQ(FueraDePrecision(filas, {"", "Barra", "L", "E", "G"}, {{2, 5}, {3, 2}, {4, 2}, {5, 8}, {6, 8}}), Fuera{});
    EXPECT_EQ(FueraDePrecision(filas, {"", "Nodo", "R-Z"}, Columnas(5, 10, 5)), Fuera{});
    EXPECT_EQ(FueraDePrecision(filas, {"", "Barra", "Cod."}, Columnas(3, 6, 5)), Fuera{});
    EXPECT_EQ(FueraDePrecision(filas, {"", "Nodo", "F-Z"}, Columnas(2, 4, 4)), Fuera{});
    const int desde = Fila(filas, {"DESPLAZAMIENTOS Y REACCIONES"});
    ASSERT_GT(desde, 0) << Volcado(filas);
    EXPECT_EQ(informetest::MasDecimales(filas, desde, static_cast<int>(filas.size()), Columnas(3, 14, 6)), Fuera{});
}

TEST_F(HojaGrilla, AProjectNotCalculatedWritesGeometryAndLoadsOnly)
{
    Corrige();
    Informe();
    const auto filas = Exporta(Opciones(), "SINCALCULO");
    ASSERT_FALSE(filas.empty());
    EXPECT_GT(Fila(filas, {"CARGAS"}), 0);
    EXPECT_EQ(Fila(filas, {"DESPLAZAMIENTOS Y REACCIONES"}), -1);
    EXPECT_EQ(Fila(filas, {"SOLICITACIONES"}), -1);
}

TEST_F(HojaGrilla, ASheetLongerThanTheFormatHoldsIsRefusedWithoutAFile)
{
    gvx::TKantra& m = modelo();
    m.Limpia();
    for (int n = 1; n <= 701; ++n)
        m.AgregaNodo(n, n, 0, 0);
    for (int b = 1; b <= 700; ++b)
        m.AgregaBarra(b, b, b + 1, 0, 0);
    Sin(m);
    ASSERT_TRUE(m.ReservaResultados());
    shared::EstadoProyecto = 10;
    Informe();
    // Three tables of four rows for each of the 700 bars: past the 8192 rows of the format.
    shared::OpcionesImpresion o = Opciones();
    o.IM2 = false;
    mensajes.textos.clear();
    informe->ExportaWk1(o, carpeta.str() + "/LARGA");
    EXPECT_FALSE(existe("LARGA.WK1"));
    ASSERT_EQ(mensajes.textos.size(), 1u);
    EXPECT_EQ(mensajes.textos[0].substr(0, 18), "La planilla tendr\xED");
    o.IM4 = false;
    mensajes.textos.clear();
    informe->ExportaWk1(o, carpeta.str() + "/LARGA");
    EXPECT_TRUE(mensajes.textos.empty());
    EXPECT_TRUE(existe("LARGA.WK1"));
}

} // namespace
