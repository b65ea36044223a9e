// The DXF drawings of the truss read back by a small reader written for the test: the file's
// frame, one LINE per bar of the project text on its own layer, its ends at the nodes.

#include "testdata/support/estado_proyecto.h"
#include "truss/data/tests/zmx_proyecto.h"
#include "truss/data/zmx_dxf.h"

#include "platform/core/file_io.h"
#include "platform/core/in_out_error.h"
#include "testdata/support/files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <string>
#include <vector>

namespace {

struct LineaDxf {
    std::string capa;
    double x1 = 0, y1 = 0, z1 = 0, x2 = 0, y2 = 0, z2 = 0;
};

// The pairs of group code and value of a DXF text, each line ended by CR LF; the LINE entities of
// its ENTITIES section. Anything out of the expected frame fails the test.
struct Dxf {
    std::vector<std::pair<std::string, std::string>> items;
    std::vector<LineaDxf> lineas;
    bool crlf = true;

    explicit Dxf(const std::string& texto)
    {
        std::vector<std::string> renglones;
        std::size_t desde = 0;
        while (desde < texto.size()) {
            const std::size_t fin = texto.find('\n', desde);
            if (fin == std::string::npos) {
                crlf = false;
                break;
            }
            if (fin == desde || texto[fin - 1] != '\r')
                crlf = false;
            renglones.push_back(texto.substr(desde, fin - desde - (fin > desde ? 1 : 0)));
            desde = fin + 1;
        }
        for (std::size_t i = 0; i + 1 < renglones.size(); i += 2)
            items.emplace_back(renglones[i], renglones[i + 1]);
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i] != std::pair<std::string, std::string>{"0", "LINE"})
                continue;
            LineaDxf l;
            for (std::size_t k = i + 1; k < items.size() && items[k].first != "0"; ++k) {
                const std::string& c = items[k].first;
                const std::string& v = items[k].second;
                if (c == "8")
                    l.capa = v;
                double* destino = c == "10" ? &l.x1 : c == "20" ? &l.y1 : c == "30" ? &l.z1 : c == "11" ? &l.x2
                                : c == "21" ? &l.y2 : c == "31" ? &l.z2 : nullptr;
                if (destino)
                    *destino = std::stod(v);
            }
            lineas.push_back(l);
        }
    }
};

class DxfReticulado : public zmtest::Proyecto {
protected:
    Dxf Lee(const std::string& nombre) { return Dxf(testsupport::readFile(proyecto / nombre)); }
};

TEST_F(DxfReticulado, EveryBarIsALineBetweenItsNodesOnALayerOfItsOwn)
{
    testsupport::AbreProyecto(*dm);
    DosBarras();
    // Bar 2 renumbered to 50: its layer still names its index.
    modelo().BarraNro[2] = 50;
    zmx::EscribeDxf(modelo(), archivo("OBRA.DXF"), 0, 1);
    const std::string texto = testsupport::readFile(proyecto / "OBRA.DXF");
    const Dxf d(texto);
    EXPECT_TRUE(d.crlf);
    ASSERT_GE(d.items.size(), 4u);
    EXPECT_EQ(d.items[0], (std::pair<std::string, std::string>{"0", "SECTION"}));
    EXPECT_EQ(d.items[1], (std::pair<std::string, std::string>{"2", "ENTITIES"}));
    EXPECT_EQ(d.items[d.items.size() - 2], (std::pair<std::string, std::string>{"0", "ENDSEC"}));
    EXPECT_EQ(d.items.back(), (std::pair<std::string, std::string>{"0", "EOF"}));
    EXPECT_EQ(d.items.size(), 4 + 2 * 8u);
    ASSERT_EQ(d.lineas.size(), 2u);
    EXPECT_EQ(d.lineas[0].capa, "Barra1");
    EXPECT_EQ(d.lineas[1].capa, "Barra2");
    const zmx::TKantra& m = modelo();
    for (int b = 1; b <= 2; ++b) {
        const LineaDxf& l = d.lineas[static_cast<std::size_t>(b - 1)];
        const int i = m.BarraI[b], j = m.BarraJ[b];
        EXPECT_DOUBLE_EQ(l.x1, m.NodoX[i]);
        EXPECT_DOUBLE_EQ(l.y1, m.NodoY[i]);
        EXPECT_DOUBLE_EQ(l.z1, m.NodoZ[i]);
        EXPECT_DOUBLE_EQ(l.x2, m.NodoX[j]);
        EXPECT_DOUBLE_EQ(l.y2, m.NodoY[j]);
        EXPECT_DOUBLE_EQ(l.z2, m.NodoZ[j]);
    }
    // Fixed notation, 8 decimals in 14 characters, group codes without blanks.
    EXPECT_NE(texto.find("10\r\n    0.00000000\r\n"), std::string::npos);
    EXPECT_NE(texto.find("31\r\n    1.50000000\r\n"), std::string::npos);
}

TEST_F(DxfReticulado, ADeformedDrawingMovesTheEndsByTheFactorTimesTheDisplacements)
{
    testsupport::AbreProyecto(*dm);
    DosBarras();
    Calcula();
    const zmx::TKantra& m = modelo();
    zmx::EscribeDxf(m, archivo("OBRA_1.DXF"), 200, 1);
    const Dxf d = Lee("OBRA_1.DXF");
    ASSERT_EQ(d.lineas.size(), 2u);
    // The apex (node 3, end j of both bars) drops by 10 x 2.5 / E A / 0.6.
    const double w = -10 * 2.5 / 21000 / 0.6;
    EXPECT_NEAR(d.lineas[0].z2, 1.5 + 200 * w, 1e-7);
    EXPECT_NEAR(d.lineas[1].z2, 1.5 + 200 * w, 1e-7);
    EXPECT_NEAR(d.lineas[0].x2, 2.0, 1e-7);
    EXPECT_NEAR(d.lineas[0].z1, 0.0, 1e-7);
    // Factor 0 writes the undeformed truss.
    zmx::EscribeDxf(m, archivo("CERO.DXF"), 0, 1);
    zmx::EscribeDxf(m, archivo("OTRA.DXF"), 0, 2);
    EXPECT_EQ(testsupport::readFile(proyecto / "CERO.DXF"), testsupport::readFile(proyecto / "OTRA.DXF"));
}

TEST_F(DxfReticulado, BarsAddedForPlanarNodesAreNotWritten)
{
    testsupport::AbreProyecto(*dm);
    DosBarras();
    zmx::TKantra& m = modelo();
    m.AgregaBarra(9, 1, 2, 1, 0);
    Ok();
    ASSERT_EQ(m.NumBarras, 3);
    ASSERT_EQ(m.NumBarrasOriginal, 2);
    zmx::EscribeDxf(m, archivo("OBRA.DXF"), 0, 1);
    EXPECT_EQ(Lee("OBRA.DXF").lineas.size(), 2u);
    const zmx::TKantra vacio;
    zmx::EscribeDxf(vacio, archivo("VACIA.DXF"), 0, 1);
    EXPECT_EQ(testsupport::readFile(proyecto / "VACIA.DXF"), "0\r\nSECTION\r\n2\r\nENTITIES\r\n0\r\nENDSEC\r\n0\r\nEOF\r\n");
}

TEST_F(DxfReticulado, AFileThatCannotBeMadeRaisesTheFileError)
{
    testsupport::AbreProyecto(*dm);
    DosBarras();
    EXPECT_THROW(zmx::EscribeDxf(modelo(), archivo("no/existe/OBRA.DXF"), 0, 1), platform::EInOutError);
}

// A disk that fills up half way: the drawing the user had stays whole and the error says why.
TEST_F(DxfReticulado, AFullDiskKeepsTheEarlierDrawing)
{
    testsupport::AbreProyecto(*dm);
    DosBarras();
    zmx::EscribeDxf(modelo(), archivo("OBRA.DXF"), 0, 1);
    const std::string anterior = testsupport::readFile(proyecto / "OBRA.DXF");
    modelo().NodoX[2] += 1;
    platform::FaultPlan plan;
    plan.OnlyFilesContaining("OBRA.DXF");
    plan.FailFrom(1, ENOSPC, static_cast<unsigned>(platform::FileStep::Write));
    platform::ScopedFileFaults disco(plan);
    try {
        zmx::EscribeDxf(modelo(), archivo("OBRA.DXF"), 0, 1);
        ADD_FAILURE() << "the drawing reported no error";
    } catch (const platform::EWriteError& e) {
        EXPECT_NE(std::string(e.what()).find("No se pudo grabar "), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("OBRA.DXF: el disco est\xE1 lleno"), std::string::npos) << e.what();
    }
    EXPECT_EQ(testsupport::readFile(proyecto / "OBRA.DXF"), anterior);
}

} // namespace
