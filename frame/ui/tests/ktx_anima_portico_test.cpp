/*
 * Checks the frames of the deformed-shape animation against geometry worked out from the node
 * coordinates and the calculated displacements. Prepara() builds the animation for one hypothesis
 * and fixes its view; DibujaCuadro() then draws the frame of a given factor on a recording canvas,
 * whose calls the tests pick out by operation. The recording grows with each drawing, so it is
 * cleared before a frame is examined. Desplazado() gives the pixel where a displaced node belongs,
 * and Cerca() compares pixels.
 */
#include "output/tests/gra_support.h"

#include "frame/ui/ktx_anima.h"
#include "output/anima_avi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using gratest::De;
using platform::TCanvasOp;
using platform::TPoint;

// The animation of the calculated example portal (nodes 1 (0, 0), 2 (0, 4), 3 (6, 4), 4 (6, 0),
// both feet fixed) on a picture of 247 x 160 px.
class AnimaPortico : public gratest::Portico {
protected:
    std::unique_ptr<ktx::TAnimaKtx> anima;

    // Has to run before anything else uses anima. The window from (1, -1) to (5, 3) is passed each
    // time, but at zoom 1 the view follows the deformed structure and ignores it.
    void Prepara(int hipotesis, int amplitud, bool conCargas, float zoom = 1)
    {
        ktx::InicioAnimacion inicio;
        inicio.Hipotesis = hipotesis;
        inicio.Amplitud = amplitud;
        inicio.Zoom = zoom;
        inicio.CargasNodo = inicio.CargasBarra = conCargas;
        inicio.XMin = 1;
        inicio.XMax = 5;
        inicio.YMin = -1;
        inicio.YMax = 3;
        anima = std::make_unique<ktx::TAnimaKtx>(modelo(), *cargas, inicio);
        anima->PreparaVista(247, 160);
    }

    // Scales the node's displacement by the frame's factor in model units and only then converts
    // to pixels, so rounding happens once. A factor of 0 gives the node at rest.
    TPoint Desplazado(int nodo, int a)
    {
        const ktx::TResNodo& d = modelo().ResNodo(anima->Inicio.Hipotesis, nodo);
        return {anima->PixelX(modelo().NodoX[nodo] + a * d.DX()), anima->PixelY(modelo().NodoY[nodo] + a * d.DY())};
    }
};

// Allows one pixel on each axis, since the drawing and the expected value may round differently.
bool Cerca(TPoint p, TPoint q) { return std::abs(p.X - q.X) <= 1 && std::abs(p.Y - q.Y) <= 1; }

TEST_F(AnimaPortico, AtZoomOneTheExtentsHoldTheFullDeformationAndAOneMetreMargin)
{
    Prepara(2, 100, false);
    const ktx::TResNodo& d2 = modelo().ResNodo(2, 2);
    const ktx::TResNodo& d3 = modelo().ResNodo(2, 3);
    // The wind sways the frame towards +X: the right column's top widens the extents.
    ASSERT_GT(d3.DX(), 1e-4);
    const auto& v = anima->Vista();
    EXPECT_NEAR(v.XMin, 0, 1e-12);
    // The displacement is taken at the full amplitude of 100, so no frame of the series leaves the
    // picture.
    EXPECT_NEAR(v.XMax, 6 + 100 * d3.DX(), 1e-6);
    EXPECT_NEAR(v.YMin, 0, 1e-12); // the fixed feet move by rounding noise at most
    EXPECT_NEAR(v.YMax, std::max({4.0, 4 + 100 * d2.DY(), 4 + 100 * d3.DY()}), 1e-6);
    // No load shown: area from 0 to the top, bottom margin 8.
    EXPECT_EQ(v.Area.Arriba, 0);
    EXPECT_EQ(v.Area.Abajo, 152);
    EXPECT_EQ(v.Area.Derecha, 247);
    // The 2 added is the margin of one metre on both sides, and 152 is the picture's height of 160
    // less the bottom margin of 8. The smaller scale is the one that fits in both directions.
    const double sx = 247 / (v.XMax - v.XMin + 2), sy = 152 / (v.YMax - v.YMin + 2);
    EXPECT_NEAR(v.Escala, std::min(sx, sy), 1e-9);
    // Centred: the middle of the extents is the middle of the area.
    EXPECT_NEAR(anima->PixelX((v.XMin + v.XMax) / 2), 247 / 2.0, 1);
    EXPECT_NEAR(anima->PixelY((v.YMin + v.YMax) / 2), 152 / 2.0, 1);
    // Mean bar length 14/3 m; the largest node load 1 t.
    EXPECT_NEAR(anima->Simbolos.EscalaCargaNodo, 0.5 * 14.0 / 3, 1e-6);
}

TEST_F(AnimaPortico, WithLoadsShownTheTopMarginIsKept)
{
    Prepara(2, 100, true);
    // The loads need room above the structure, so 8 pixels are kept there and 152 - 8 = 144 remain
    // for the drawing.
    EXPECT_EQ(anima->Vista().Area.Arriba, 8);
    EXPECT_EQ(anima->Vista().Area.Abajo, 152);
}

TEST_F(AnimaPortico, ZoomedInTheFramesShowTheWindowTheDrawingShowed)
{
    Prepara(2, 100, false, 1.5f);
    const auto& v = anima->Vista();
    EXPECT_DOUBLE_EQ(v.XMin, 1);
    EXPECT_DOUBLE_EQ(v.XMax, 5);
    EXPECT_DOUBLE_EQ(v.YMin, -1);
    EXPECT_DOUBLE_EQ(v.YMax, 3);
    // The window is 4 m each way and 6 m with the margins: 247 / 6 = 41.2 and 152 / 6 = 25.3
    // pixels per metre, so the height decides.
    EXPECT_NEAR(v.Escala, std::min(247 / 6.0, 152 / 6.0), 1e-9);
}

TEST_F(AnimaPortico, TwentyFramesMoveEveryNodeByItsDisplacementTimesTheFactor)
{
    Prepara(2, 100, false);
    const auto pasos = shared::PasosAnimacion(20, 100);
    ASSERT_EQ(pasos.size(), 20u);
    for (const auto& paso : pasos) {
        // Without this the counts below would include the frames drawn before.
        lienzo.Calls.clear();
        anima->DibujaCuadro(paso.Factor, lienzo);
        // A single fill covers the whole picture, so nothing of an earlier frame can show through.
        const auto relleno = De(lienzo, TCanvasOp::FillRect);
        ASSERT_EQ(relleno.size(), 1u);
        EXPECT_EQ(relleno[0].Args, (std::vector<int>{0, 0, 247, 160}));
        const auto barras = De(lienzo, TCanvasOp::Polyline);
        ASSERT_EQ(barras.size(), 3u) << paso.Etiqueta;
        const int a = paso.Factor;
        const std::pair<int, int> extremos[] = {{1, 2}, {2, 3}, {3, 4}};
        for (int b = 0; b < 3; ++b) {
            // Eleven points are the two ends of the bar and nine stations between them, one for
            // each tenth of its length.
            ASSERT_EQ(barras[b].Points.size(), 11u);
            EXPECT_EQ(barras[b].Pen.Color, shared::ColorDeformada);
            EXPECT_TRUE(Cerca(barras[b].Points.front(), Desplazado(extremos[b].first, a))) << paso.Etiqueta << " " << b;
            EXPECT_TRUE(Cerca(barras[b].Points.back(), Desplazado(extremos[b].second, a))) << paso.Etiqueta << " " << b;
        }
        // The fixed feet do not move: the supports stay where the structure stands.
        EXPECT_EQ(Desplazado(1, a), Desplazado(1, 0));
        EXPECT_EQ(De(lienzo, TCanvasOp::LineTo).size(), 12u); // two walls of six lines
    }
    // Frame 0 is the undeformed structure.
    lienzo.Calls.clear();
    anima->DibujaCuadro(0, lienzo);
    const auto barras = De(lienzo, TCanvasOp::Polyline);
    EXPECT_EQ(barras[1].Points.front(), (TPoint{anima->PixelX(0), anima->PixelY(4)}));
    EXPECT_EQ(barras[1].Points.back(), (TPoint{anima->PixelX(6), anima->PixelY(4)}));
    // Undeformed, the beam is level, so its inner stations must lie on the same row as its ends.
    for (const TPoint& p : barras[1].Points)
        EXPECT_EQ(p.Y, anima->PixelY(4));
}

TEST_F(AnimaPortico, LoadsAreDrawnLastOnTheDeformedStructure)
{
    Prepara(2, 100, true);
    lienzo.Calls.clear();
    anima->DibujaCuadro(100, lienzo);
    // The beam's load (state 1): a polygon from the deformed beam's first station.
    const auto poligonos = De(lienzo, TCanvasOp::Polygon);
    ASSERT_FALSE(poligonos.empty());
    const auto& carga = poligonos.front();
    EXPECT_EQ(carga.Brush.Color, shared::ColorRelleno);
    // Points 0 and 3 of the load polygon lie on the beam's ends, which have moved with nodes 2 and
    // 3.
    EXPECT_TRUE(Cerca(carga.Points[0], Desplazado(2, 100)));
    EXPECT_TRUE(Cerca(carga.Points[3], Desplazado(3, 100)));
    // The 1 t at node 2 (state 2): a line from the displaced node, drawn after the bars.
    std::size_t ultimaBarra = 0, lineaCarga = 0;
    // Looks for the last bar and the first load line. An index of 0 means not found, so a missing
    // load line also fails the comparison below.
    for (std::size_t i = 0; i < lienzo.Calls.size(); ++i) {
        const auto& c = lienzo.Calls[i];
        if (c.Op == TCanvasOp::Polyline && c.Pen.Color == shared::ColorDeformada)
            ultimaBarra = i;
        if (c.Op == TCanvasOp::LineTo && c.Pen.Color == shared::ColorCargaNodo && lineaCarga == 0)
            lineaCarga = i;
    }
    ASSERT_GT(lineaCarga, ultimaBarra);
    const auto& l = lienzo.Calls[lineaCarga];
    const TPoint n2 = Desplazado(2, 100);
    EXPECT_TRUE(Cerca({l.Args[0], l.Args[1]}, n2));
    // The force acts towards +X: its shaft lies to the left of the node.
    EXPECT_LT(l.Args[2], n2.X);
    // Args holds the start in 0 and 1 and the end in 2 and 3; equal heights show that the line is
    // horizontal.
    EXPECT_EQ(l.Args[3], l.Args[1]);
}

TEST_F(AnimaPortico, AStateWithFactorMinusOneIsDrawnReversed)
{
    Prepara(3, 100, true);
    lienzo.Calls.clear();
    anima->DibujaCuadro(50, lienzo);
    bool hallada = false;
    for (const auto& c : lienzo.Calls)
        if (c.Op == TCanvasOp::LineTo && c.Pen.Color == shared::ColorCargaNodo && !hallada) {
            hallada = true;
            // The line now ends to the right of its start at the node, the opposite side from
            // hypothesis 2, so the force acts towards -X.
            EXPECT_GT(c.Args[2], c.Args[0]);
        }
    EXPECT_TRUE(hallada);
}

TEST_F(AnimaPortico, AmplitudeZeroShowsTheUndeformedStructureInEveryFrame)
{
    Prepara(2, 0, false);
    for (const auto& paso : shared::PasosAnimacion(20, 0)) {
        lienzo.Calls.clear();
        anima->DibujaCuadro(paso.Factor, lienzo);
        const auto barras = De(lienzo, TCanvasOp::Polyline);
        ASSERT_EQ(barras.size(), 3u);
        // The top of the left column stays at (0, 4), whatever the step.
        EXPECT_EQ(barras[0].Points.back(), (TPoint{anima->PixelX(0), anima->PixelY(4)}));
    }
}

TEST_F(AnimaPortico, AHypothesisWithoutResultsGivesTheUndeformedStructure)
{
    Prepara(9, 100, false);
    EXPECT_FALSE(anima->HayResultados());
    lienzo.Calls.clear();
    anima->DibujaCuadro(100, lienzo);
    const auto barras = De(lienzo, TCanvasOp::Polyline);
    ASSERT_EQ(barras.size(), 3u);
    EXPECT_EQ(barras[1].Points.front(), (TPoint{anima->PixelX(0), anima->PixelY(4)}));
    EXPECT_EQ(barras[1].Points.back(), (TPoint{anima->PixelX(6), anima->PixelY(4)}));
    // Without displacements the extents end at the right column, x = 6.
    EXPECT_NEAR(anima->Vista().XMax, 6, 1e-12);
}

TEST_F(AnimaPortico, ALoadPositionIsInterpolatedBetweenTheDeformedStations)
{
    Prepara(2, 100, false);
    std::array<std::pair<double, double>, 11> p;
    // Station k lies at (k, k * k / 2), a curve, so that interpolation along the straight piece
    // between two stations can be told from the curve itself.
    for (int k = 0; k < 11; ++k)
        p[k] = {k * 1.0, k * k * 0.5};
    const struct {
        double porcentaje, x, y;
    } casos[] = {
        {0, 0, 0},          {100, 10, 50},   {55, 5.5, (12.5 + 18) / 2}, {10, 1, 0.5},
        {25, 2.5, (2 + 4.5) / 2}, {-10, 0, 0}, {130, 10, 50},
    };
    // At 55 % the point is halfway between stations 5 and 6: x = 5.5 and y = (12.5 + 18) / 2 =
    // 15.25. Below 0 and above 100 the nearest end is used, so 130 gives the last station.
    for (const auto& c : casos) {
        const auto [x, y] = anima->PuntoDeformado(p, c.porcentaje);
        EXPECT_NEAR(x, c.x, 1e-9) << c.porcentaje;
        EXPECT_NEAR(y, c.y, 1e-9) << c.porcentaje;
    }
}

} // namespace
