#include "output/tests/informe_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace {

using informetest::Busca;
using informetest::Celda;
using informetest::Celdas;
using informetest::Fila;
using informetest::Numero;
using informetest::Volcado;

class InformeWk1 : public informetest::Informe {
protected:
    std::vector<std::string> Csv(const std::string& nombre) { return informetest::Csv(carpeta.path(), nombre); }
};

TEST_F(InformeWk1, TheExampleSheetHoldsTheReportTablesAsCells)
{
    Calculado();
    const ktx::TKantra& m = modelo();
    shared::OpcionesImpresion o = Opciones();
    o.FMA = true;
    informe->ExportaWk1(o, carpeta.file(shared::NombreSinExtension("PORTICO.WK1")));
    ASSERT_TRUE(existe("PORTICO.WK1"));
    const auto filas = Csv("PORTICO");
    ASSERT_GT(filas.size(), 100u) << "the spreadsheet program did not convert the sheet";
    EXPECT_EQ(Celdas(filas[1])[0], "Proyecto : PORTICO");
    EXPECT_EQ(Celdas(filas[5])[0], "GEOMETRIA");
    // Nodes: the frame's corners in m.
    const int nodos = Fila(filas, {"", "Nodo", "-X-", "-Y-", "Articulado"});
    ASSERT_GT(nodos, 0) << Volcado(filas);
    const double x[] = {0, 0, 6, 6}, y[] = {0, 4, 4, 0};
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(Numero(filas, nodos + n, 1), n);
        EXPECT_EQ(Numero(filas, nodos + n, 2), x[n - 1]);
        EXPECT_EQ(Numero(filas, nodos + n, 3), y[n - 1]);
        EXPECT_EQ(Celdas(filas[static_cast<std::size_t>(nodos + n)])[4], "--");
    }
    // The beam: 6 m, E 2 100 000 t/m2, a 20 x 50 cm section.
    const int viga = Fila(filas, {"", "2", "--", "--"});
    ASSERT_GT(viga, nodos);
    EXPECT_DOUBLE_EQ(Numero(filas, viga, 4), 6.0);
    EXPECT_NEAR(Numero(filas, viga, 5), 2.1e6, 1e-3);
    EXPECT_NEAR(Numero(filas, viga, 6), 0.1, 1e-7);
    EXPECT_NEAR(Numero(filas, viga, 7), 0.2 * 0.125 / 12, 1e-9);
    EXPECT_GT(Fila(filas, {"", "4", "X", "X", "X", "0", "0", "0", "0", "0", "0"}), viga);
    // Loads: the wind on the left column reversed in hypothesis 3 (state factor -1).
    const int h3 = Fila(filas, {"", "Hip\xF3tesis 3"});
    ASSERT_GT(h3, viga) << Volcado(filas);
    const int viento = Fila(filas, {"", "1", "1"}, h3);
    ASSERT_GT(viento, h3);
    EXPECT_DOUBLE_EQ(Numero(filas, viento, 4), 4.0);
    EXPECT_NEAR(Numero(filas, viento, 5), 0.5, 1e-9);
    EXPECT_NEAR(Numero(filas, viento, 7), 0.0, 1e-6);
    const int nodo2 = Fila(filas, {"", "2"}, Fila(filas, {"", "Nodo", "F-X"}, h3));
    EXPECT_DOUBLE_EQ(Numero(filas, nodo2, 2), -1.0);
    // Results: ten hypothesis columns always; the sums of the reactions by hand.
    const int resultados =
        Fila(filas, {"", "Nodo", "Cor", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "Min", "Max"});
    ASSERT_GT(resultados, h3);
    const int suma = Fila(filas, {"", "Suma", "Y"}, resultados);
    ASSERT_GT(suma, resultados) << Volcado(filas);
    const double sumas[3][3] = {{0, -3, 3}, {12, 12, 12}, {-36, -44, -28}};
    for (int c = 0; c < 3; ++c)
        for (int h = 1; h <= 3; ++h)
            EXPECT_NEAR(Numero(filas, suma - 1 + c, 2 + h), sumas[c][h - 1], 1e-5) << c << " " << h;
    EXPECT_EQ(Celdas(filas[static_cast<std::size_t>(suma + 1)])[2], "M");
    // Node 2 moves in cm (U3L 100): hypothesis 2 and the envelope in columns 13 and 14, each as
    // the table of displacements keeps it, to the micrometre.
    const auto enTabla = [](double metros) { return std::round(metros * 1e6) / 1e6 * 100; };
    const int nodoDos = Fila(filas, {"", "2", "Y"}, resultados);
    EXPECT_NEAR(Numero(filas, nodoDos - 1, 4), enTabla(m.ResNodo(2, 2).DX()), 1e-9);
    EXPECT_NEAR(Numero(filas, nodoDos - 1, 14), enTabla(m.ResNodo(5, 2).DX()), 1e-9);
    // Internal forces: the beam's span line of the moment table.
    const int momento = Fila(filas, {"", "Momento"}, suma);
    const int tramo = Fila(filas, {"", "2", "-t-"}, momento);
    ASSERT_GT(tramo, momento) << Volcado(filas);
    const int columnas[] = {3, 4, 5, 13, 14};
    for (int s = 1; s <= 5; ++s) {
        double vi = 0, vt = 0, vj = 0;
        m.ValoresMomento(s, 2, vi, vt, vj);
        EXPECT_NEAR(Numero(filas, tramo, columnas[s - 1]), vt, 1e-5) << s;
        EXPECT_NEAR(Numero(filas, tramo - 1, columnas[s - 1]), vi, 1e-5) << s;
    }
    EXPECT_EQ(Celdas(filas[static_cast<std::size_t>(tramo - 1)])[2], "2");
    EXPECT_EQ(Celdas(filas[static_cast<std::size_t>(tramo + 1)])[2], "3");
    EXPECT_GT(Fila(filas, {"", "Barra", "", "1", "2"}, suma), suma) << "the maximum deflection's header";
    EXPECT_EQ(Celdas(filas.back())[0], "KTX Kantra Windows");
}

// Every number of the sheet is written as its table field holds it: with the report's units those
// of the model, no number shows more decimals than its field keeps, so no noise of the arithmetic
// reaches the sheet: the area of the 20 x 30 cm section is 0.06, and the loads across the bars
// that the wind and the beam's load do not have are 0.
TEST_F(InformeWk1, EveryNumberKeepsThePrecisionOfItsTableField)
{
    Calculado();
    shared::OpcionesImpresion o = EnUnidadesDelModelo();
    o.E11 = o.FMA = o.S11 = true;
    informe->ExportaWk1(o, carpeta.file("PRECISION"));
    const auto filas = Csv("PRECISION");
    ASSERT_GT(filas.size(), 100u) << "the spreadsheet program did not convert the sheet";
    const int barras = Fila(filas, {"", "Barra", "Ai", "Aj", "L", "E", "F", "J"});
    ASSERT_GT(barras, 0) << Volcado(filas);
    EXPECT_EQ(Celda(filas, Fila(filas, {"", "1", "--", "--"}, barras), 6), "0.06");
    int cargas = 0;
    for (const auto& [desde, hasta] : informetest::FilasDeTablas(filas, {"", "Barra", "Cod."}))
        for (int f = desde; f < hasta; ++f, ++cargas) {
            EXPECT_EQ(Celda(filas, f, 7), "0") << Volcado(filas);
            EXPECT_EQ(Celda(filas, f, 8), "0") << Volcado(filas);
        }
    EXPECT_EQ(cargas, 5);

    using informetest::Columnas;
    using informetest::FueraDePrecision;
    EXPECT_EQ(FueraDePrecision(filas, {"", "Nodo", "-X-", "-Y-"}, Columnas(2, 3, 5)), std::vector<std::string>{});
    EXPECT_EQ(FueraDePrecision(filas, {"", "Barra", "Ai", "Aj"}, {{4, 5}, {5, 2}, {6, 8}, {7, 11}}),
              std::vector<std::string>{});
    EXPECT_EQ(FueraDePrecision(filas, {"", "Nodo", "R-X"}, Columnas(5, 10, 5)), std::vector<std::string>{});
    EXPECT_EQ(FueraDePrecision(filas, {"", "Barra", "Cod."}, Columnas(3, 8, 5)), std::vector<std::string>{});
    EXPECT_EQ(FueraDePrecision(filas, {"", "Nodo", "F-X"}, Columnas(2, 4, 4)), std::vector<std::string>{});
    // The result sections: the values of the result tables, the stations' abscissas.
    std::vector<std::pair<int, int>> resultados = Columnas(3, 14, 6);
    resultados.emplace_back(2, 5);
    const int desde = Fila(filas, {"DESPLAZAMIENTOS Y REACCIONES"});
    ASSERT_GT(desde, barras);
    EXPECT_EQ(informetest::MasDecimales(filas, desde, static_cast<int>(filas.size()), resultados),
              std::vector<std::string>{});
}

TEST_F(InformeWk1, ASheetLongerThanTheFormatHoldsIsRefusedWithoutAFile)
{
    dm->AbreTablas();
    ktx::TKantra& m = modelo();
    for (int n = 1; n <= 800; ++n)
        m.AgregaNodo(n, n, 0, 0);
    for (int b = 1; b < 800; ++b)
        m.AgregaBarra(b, b, b + 1, 0, 0, 0);
    m.NumHipotesis = 1;
    ASSERT_TRUE(m.ReservaResultados());
    shared::EstadoProyecto = 10;
    informe = std::make_unique<ktx::InformeKtx>(*impresora, m, dm->Tabla(ktx::TablaKtx::CAR),
                                                dm->Tabla(ktx::TablaKtx::CANE));
    informe->NumHipotesis = 1;
    shared::OpcionesImpresion o = Opciones();
    o.IM2 = false;
    o.S11 = true;
    mensajes.textos.clear();
    informe->ExportaWk1(o, carpeta.file("LARGA"));
    EXPECT_FALSE(existe("LARGA.WK1"));
    ASSERT_EQ(mensajes.textos.size(), 1u);
    EXPECT_EQ(mensajes.textos[0].substr(0, 21), "La planilla tendr\xED" "a 3");
    // Without the internal forces the same model fits, and so is written.
    o.IM4 = false;
    mensajes.textos.clear();
    informe->ExportaWk1(o, carpeta.file("LARGA"));
    EXPECT_TRUE(mensajes.textos.empty());
    EXPECT_TRUE(existe("LARGA.WK1"));
    dm->CierraTablas();
}

TEST_F(InformeWk1, NothingToReportWritesNoFile)
{
    Calculado();
    shared::OpcionesImpresion o = Opciones();
    o.IM1 = o.IM2 = o.IM3 = o.IM4 = false;
    mensajes.textos.clear();
    informe->ExportaWk1(o, carpeta.file("NADA"));
    EXPECT_EQ(mensajes.textos, std::vector<std::string>{"No hay nada para imprimir"});
    EXPECT_FALSE(existe("NADA.WK1"));
}

// A number as its table field holds it, in a unit of any size: the field's precision in the
// model's unit is kept in the report's, and noise of the arithmetic is gone.
TEST(ValorHoja, TheNumberAsItsFieldHoldsIt)
{
    struct Caso {
        double valor;
        int decimales;
        double factor;
        double esperado;
    };
    const Caso casos[] = {
        {0.059999998658895493, 8, 1, 0.06},
        {0.30000000000000004, 8, 1, 0.3},
        {-7.1795861e-9, 5, 1, 0.0},
        {-7.1795861e-6, 5, 1000, 0.0},       // tonnes kept to 5 decimals are kilograms to 2
        {12345.678, 4, 1000, 12345.7},
        {1.2345678, 6, 100, 1.2346},
        {0.000021534, 6, 0.0174533, 0.00002153}, // a smaller unit keeps more decimals
        {2101234.5, 2, 1000, 2101230.0},     // a unit larger than the field's precision
        {-42.0, 0, 1, -42.0},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(shared::ValorHoja({c.valor, c.decimales, c.factor}), c.esperado) << c.valor;
    EXPECT_FALSE(std::signbit(shared::ValorHoja({-7.1795861e-9, 5, 1})));
    EXPECT_TRUE(std::isnan(shared::ValorHoja({std::nan(""), 5, 1})));
    EXPECT_EQ(shared::ValorHoja({1e300, 8, 1}), 1e300);
}

} // namespace
