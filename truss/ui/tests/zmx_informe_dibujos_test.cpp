// The truss's printed drawings, read from the recorded document and compared with the parallel
// projection worked out here from the print's view point (250, 250, 150).

#include "truss/ui/tests/informe_reticulado.h"

#include "output/tests/registros_preview.h"
#include "structure/util/formatting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using shared::ComandoPreview;
using shared::TRegPreview;
using informetest::Entre;
using informetest::HayLinea;
using zminformetest::InformeReticulado;

// The drawing coordinates of a model point seen from (250, 250, 150) towards the origin.
struct Plano {
    double x, y;
};
Plano Proyecta(double X, double Y, double Z)
{
    const double dx = 250, dy = 250, dz = 150;
    const double b = std::hypot(dx, dy), a = std::sqrt(dx * dx + dy * dy + dz * dz);
    const double c1 = dx / b, c2 = dy / b, c3 = -b / a, c4 = -dz / a;
    return {X * c2 + Y * c1, (X * c1 - Y * c2) * c4 - Z * c3};
}

bool HayLinea3D(const std::vector<TRegPreview>& r, double X1, double Y1, double Z1, double X2, double Y2, double Z2)
{
    const Plano p = Proyecta(X1, Y1, Z1), q = Proyecta(X2, Y2, Z2);
    return HayLinea(r, p.x, p.y, q.x, q.y, 1e-6);
}

using DibujosReticulado = InformeReticulado;


TEST_F(DibujosReticulado, TheTrussFitsItsBlockAtTheNextMultipleOf25)
{
    Calculado();
    informe->LeeOpciones(Opciones());
    impresora->CalculaMedidas();
    impresora->IniciaDoc(1);
    // The box of the two bars, X 0..4, Y 0, Z 0..1.5, projected: its widest image.
    double xmin = 1e9, xmax = -1e9, ymin = 1e9, ymax = -1e9;
    for (double X : {0.0, 4.0})
        for (double Z : {0.0, 1.5}) {
            const Plano p = Proyecta(X, 0, Z);
            xmin = std::min(xmin, p.x);
            xmax = std::max(xmax, p.x);
            ymin = std::min(ymin, p.y);
            ymax = std::max(ymax, p.y);
        }
    struct Caso {
        int c2, l2, fija;
    };
    for (const Caso& c : {Caso{80, 60, 0}, Caso{30, 20, 0}, Caso{80, 60, 10}, Caso{80, 60, 500}}) {
        informe->AreaDibujo(1, 10, c.c2, c.l2, 0, c.fija);
        const double ancho = impresora->ColumnaAMm(c.c2) - impresora->ColumnaAMm(1);
        const double alto = impresora->LineaAMm(c.l2) - impresora->LineaAMm(10);
        const double mm = std::max((xmax - xmin) / ancho, (ymax - ymin) / alto) * 1000;
        const double n = informetest::EscalaDeBloque(mm, c.fija);
        EXPECT_EQ(informe->Escala, n) << c.c2 << " " << c.fija;
        // One metre measures 1000 / n mm on paper across and down.
        EXPECT_NEAR(informe->XMax - informe->XMin, ancho * n / 1000, 1e-9);
        EXPECT_NEAR(informe->YMax - informe->YMin, alto * n / 1000, 1e-9);
        EXPECT_NEAR((informe->XMax + informe->XMin) / 2, (xmax + xmin) / 2, 1e-9);
    }
    impresora->AbortDoc();
}

TEST_F(DibujosReticulado, AutomaticFactorsTakeTheLargestLoadAndAxialForce)
{
    Calculado();
    informe->LeeOpciones(Opciones());
    // 12 t against a quarter of the 2.5 m bars: 19.2, to 19; 10 t of axial force: 16, past ten
    // to the nearest ten.
    informe->FactoresCargas();
    informe->FactoresDiagramas();
    EXPECT_EQ(informe->FactorConcentradas, 19.0);
    EXPECT_EQ(informe->FactorNormal, 20.0);
    // 771.25 t makes F = 1234, which rounds to 1230; no loads at all make the factor 1.
    zmx::TKantra& m = modelo();
    m.ResBarra(4, 1).N() = -771.25;
    informe->FactorNormal = 0;
    informe->FactoresDiagramas();
    EXPECT_EQ(informe->FactorNormal, 1230.0);
    dm->Tabla(zmx::TablaZmx::CANE).Vacia();
    informe->FactorConcentradas = 0;
    informe->FactoresCargas();
    EXPECT_EQ(informe->FactorConcentradas, 1.0);
}

TEST_F(DibujosReticulado, TheStructureIsDrawnInTheProjectionWithItsSupports)
{
    Calculado();
    // A bar added to hold a planar node is not part of the drawing.
    modelo().AgregaBarra(9, 1, 2, 1, 0);
    Ok();
    const auto r = Entre(Documento(Solo({1})), "Estructura", "Escala 1:");
    ASSERT_FALSE(r.empty());
    EXPECT_TRUE(HayLinea3D(r, 0, 0, 0, 2, 0, 1.5));
    EXPECT_TRUE(HayLinea3D(r, 4, 0, 0, 2, 0, 1.5));
    EXPECT_FALSE(HayLinea3D(r, 0, 0, 0, 4, 0, 0)) << "the planar node's bar";
    // Node 1 is fixed: a triangle along X, one along Y, one below it, their apex at the node;
    // node 3 is held along Y only.
    const double h = (informe->XMax - informe->XMin) * 30 / 1000 / 2;
    EXPECT_TRUE(HayLinea3D(r, 0, 0, 0, -h, -h, 0));
    EXPECT_TRUE(HayLinea3D(r, -h, -h, 0, -h, h, 0));
    EXPECT_TRUE(HayLinea3D(r, -h, 0, -h, h, 0, -h));
    EXPECT_TRUE(HayLinea3D(r, 2 - h, -h, 1.5, 2 + h, -h, 1.5));
    EXPECT_FALSE(HayLinea3D(r, 2 - h, 0, 1.5 - h, 2 + h, 0, 1.5 - h));
    const auto apoyo = std::find_if(r.begin(), r.end(),
                                    [](const TRegPreview& x) { return x.command == ComandoPreview::ColorLapiz; });
    ASSERT_NE(apoyo, r.end());
    EXPECT_EQ(apoyo->color, 0xFF0000u) << "the supports in the settings' blue";
}

TEST_F(DibujosReticulado, ALoadArrowEndsAtItsNodeAndTheDeformedBlockHoldsTheMovedNodes)
{
    Calculado();
    shared::OpcionesImpresion o = Solo({3});
    o.FDE = 100;
    const auto todo = Documento(o);
    const auto r = Entre(todo, "Desplazamientos Hip\xF3tesis 1", "Escala 1:");
    ASSERT_FALSE(r.empty());
    // The apex drops w under 12 t; drawn 100 times: the bars end there, and the load's arrow,
    // 12 / 19 m long, runs down to it from above.
    const double w = modelo().ResNodo(1, 3).DZ();
    const double z = 1.5 + 100 * w;
    EXPECT_TRUE(HayLinea3D(r, 0, 0, 0, 2, 0, z));
    EXPECT_TRUE(HayLinea3D(r, 2, 0, z, 2, 0, z + 12.0 / 19));
    const Plano apice = Proyecta(2, 0, z);
    const auto punta = std::find_if(r.begin(), r.end(), [&](const TRegPreview& x) {
        return x.command == ComandoPreview::Triangulo && std::fabs(x.reals[0] - apice.x) < 1e-6
               && std::fabs(x.reals[1] - apice.y) < 1e-6;
    });
    EXPECT_NE(punta, r.end());
    const auto ventana = std::find_if(r.begin(), r.end(), [](const TRegPreview& x) {
        return x.command == ComandoPreview::Ventana;
    });
    ASSERT_NE(ventana, r.end());
    EXPECT_LE(ventana->reals[1], apice.y);
    EXPECT_GE(ventana->reals[3], Proyecta(2, 0, 1.5).y);
    const std::string factor = "Factor Deformada   : " + shared::FormatoReal("4.0", 100);
    EXPECT_NE(std::find_if(todo.begin(), todo.end(), [&](const TRegPreview& x) { return x.text == factor; }), todo.end());
}

TEST_F(DibujosReticulado, AxialForcesShowInTheColoursOfTheirClassesWithTheirLegend)
{
    Calculado();
    shared::AnchoLineaBarra = 1;
    shared::OpcionesImpresion o = Solo({4});
    o.DEV = false;
    const auto todo = Documento(o);
    // Envelope: -10 to 5 t; black below 0.75, red beyond -5, blue beyond 2.5.
    auto colorDeBarras = [&](const std::string& titulo) {
        const auto r = Entre(todo, titulo, "Escala 1:");
        platform::TColor color = 0;
        std::vector<platform::TColor> colores;
        for (const auto& x : r) {
            if (x.command == ComandoPreview::ColorLapiz)
                color = platform::TColor(x.color);
            if (x.command == ComandoPreview::Linea && (HayLinea3D({x}, 0, 0, 0, 2, 0, 1.5) || HayLinea3D({x}, 4, 0, 0, 2, 0, 1.5)))
                colores.push_back(color);
        }
        return colores;
    };
    const platform::TColor rojo = platform::RGB(255, 0, 0), azul = platform::RGB(0, 0, 255);
    EXPECT_EQ(colorDeBarras("Normal Hip\xF3tesis 1"), (std::vector<platform::TColor>{rojo, rojo}));
    EXPECT_EQ(colorDeBarras("Normal Hip\xF3tesis 2"), (std::vector<platform::TColor>{azul, azul}));
    EXPECT_EQ(colorDeBarras("Normal Envolvente"), (std::vector<platform::TColor>{rojo, rojo}));
    // The legend, line by line, each in its colour.
    const auto r = Entre(todo, "Normal Hip\xF3tesis 1", "Normal Hip");
    std::vector<std::pair<double, std::string>> leyenda;
    double color = 0;
    for (const auto& x : r) {
        if (x.command == ComandoPreview::Colores)
            color = x.reals[1];
        if (x.command == ComandoPreview::Texto && x.a == 40)
            leyenda.emplace_back(color, x.text);
    }
    auto rango = [](double a, double b) { return shared::FormatoReal("6.2", a) + "..." + shared::FormatoReal("6.2", b) + " [t]"; };
    const std::vector<std::pair<double, std::string>> esperada = {
        {double(rojo), rango(-5, -10)},
        {double(platform::RGB(128, 0, 0)), rango(-0.75, -5)},
        {double(platform::RGB(1, 0, 0)), rango(0.75, -0.75)},
        {double(platform::RGB(0, 0, 128)), rango(0.75, 2.5)},
        {double(azul), rango(2.5, 5)}};
    EXPECT_EQ(leyenda, esperada);
    EXPECT_EQ(shared::AnchoLineaBarra, 1) << "the bars' width comes back after the diagram";
}

TEST_F(DibujosReticulado, OnlyTheEnvelopeWithOneHypothesisMeansNoDiagram)
{
    DosBarras();
    zmx::TKantra& m = modelo();
    m.NumHipotesis = 1;
    Calcula();
    Informe();
    shared::OpcionesImpresion o = Solo({4});
    o.DEV = true;
    const auto r = Documento(o);
    EXPECT_EQ(std::count_if(r.begin(), r.end(),
                            [](const TRegPreview& x) { return x.command == ComandoPreview::Texto && x.text.rfind("Normal ", 0) == 0; }),
              0);
    o.DEV = false;
    const auto una = Documento(o);
    EXPECT_EQ(std::count_if(una.begin(), una.end(),
                            [](const TRegPreview& x) { return x.command == ComandoPreview::Texto && x.text.rfind("Normal ", 0) == 0; }),
              1);
}

} // namespace
