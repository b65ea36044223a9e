#include "output/tests/informe_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace {

using informetest::Busca;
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
    frame::OpcionesImpresion o = Opciones();
    o.FMA = true;
    informe->ExportaWk1(o, carpeta.file(frame::NombreSinExtension("PORTICO.WK1")));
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
    const int h3 = Fila(filas, {"", "Hip?tesis 3"}) >= 0 ? Fila(filas, {"", "Hip?tesis 3"})
                                                          : Fila(filas, {"", "Hip\xF3tesis 3"});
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
    // Node 2 moves in cm (U3L 100): hypothesis 2 and the envelope in columns 13 and 14.
    const int nodoDos = Fila(filas, {"", "2", "Y"}, resultados);
    EXPECT_NEAR(Numero(filas, nodoDos - 1, 4), m.ResNodo(2, 2).DX() * 100, 1e-6);
    EXPECT_NEAR(Numero(filas, nodoDos - 1, 14), m.ResNodo(5, 2).DX() * 100, 1e-6);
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
    frame::EstadoProyecto = 10;
    informe = std::make_unique<ktx::InformeKtx>(*impresora, m, dm->Tabla(ktx::TablaKtx::CAR),
                                                dm->Tabla(ktx::TablaKtx::CANE));
    informe->NumHipotesis = 1;
    frame::OpcionesImpresion o = Opciones();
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
    frame::OpcionesImpresion o = Opciones();
    o.IM1 = o.IM2 = o.IM3 = o.IM4 = false;
    mensajes.textos.clear();
    informe->ExportaWk1(o, carpeta.file("NADA"));
    EXPECT_EQ(mensajes.textos, std::vector<std::string>{"No hay nada para imprimir"});
    EXPECT_FALSE(existe("NADA.WK1"));
}

} // namespace
