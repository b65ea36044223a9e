#include "output/tests/gra_support.h"

#include "structure/util/formatting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using gratest::De;
using gratest::Lineas;
using platform::TCanvasOp;

// The portal: nodes 1 (0, 0), 2 (0, 4), 3 (6, 4), 4 (6, 0); columns 1 (1-2) and 3 (3-4), beam 2
// (2-3); both feet fixed. Mean bar length 14/3 m. Drawing area 580 x 384 px:
// scale = 384 / (4 + 14/3) = 44.3077 px/m, offsets 157 and -103, so that
//   x 0 -> 167, x 6 -> 433, x 3 -> 300, y 0 -> 289, y 4 -> 112, y 2 -> 200.
constexpr int X0 = 167, X6 = 433, Y0 = 289, Y4 = 112;

class DibujoPortico : public gratest::Portico {};

TEST_F(DibujoPortico, ExtentsScaleAndOffsetsByHand)
{
    EXPECT_DOUBLE_EQ(dibujo->LargoMedio, 14.0 / 3);
    Pinta();
    EXPECT_FALSE(dibujo->Vista.NadaQueDibujar);
    EXPECT_NEAR(dibujo->Vista.Escala, 384 / (4 + 14.0 / 3), 1e-9);
    EXPECT_EQ(dibujo->Vista.OffsetX, 157);
    EXPECT_EQ(dibujo->Vista.OffsetY, -103);
    EXPECT_EQ(dibujo->PixelX(0), X0);
    EXPECT_EQ(dibujo->PixelX(6), X6);
    EXPECT_EQ(dibujo->PixelY(0), Y0);
    EXPECT_EQ(dibujo->PixelY(4), Y4);
    // Node loads: the largest is the 1 t at node 2, so 0.5 x 14/3 m per t. Bar loads: the largest
    // is 2 t/m on the beam, so 0.5 x 14/3 / 2 m per t/m.
    EXPECT_NEAR(dibujo->EscalaCargaNodo, 0.5 * 14.0 / 3, 1e-6);
    EXPECT_NEAR(dibujo->EscalaCargaBarra, 0.5 * 14.0 / 3 / 2, 1e-6);
    EXPECT_NEAR(dibujo->MaximoCarga, 2.0, 1e-6);
}

TEST_F(DibujoPortico, StructurePassDrawsBackgroundTwoFixedSupportsAndThreeBars)
{
    Pinta();
    const auto relleno = De(lienzo, TCanvasOp::FillRect);
    ASSERT_EQ(relleno.size(), 1u);
    EXPECT_EQ(relleno[0].Args, (std::vector<int>{0, 0, 600, 400}));
    EXPECT_EQ(relleno[0].Brush.Color, 0xFFFFFFu);
    EXPECT_TRUE(De(lienzo, TCanvasOp::Ellipse).empty()); // RadioNodo 0: rigid nodes leave no mark
    EXPECT_TRUE(De(lienzo, TCanvasOp::TextOut).empty());
    const auto lineas = Lineas(lienzo);
    ASSERT_EQ(lineas.size(), 6u * 2 + 3);
    // Wall of the left foot: a column rises from it, so a horizontal line hatched below.
    const int s = 8, h = 4;
    const gratest::LineaPx pared[] = {
        {X0 - s, Y0, X0 + s, Y0, {}},        {X0 - s, Y0, X0 - s - h, Y0 + h, {}},
        {X0 - h, Y0, X0 - s, Y0 + h, {}},    {X0, Y0, X0 - h, Y0 + h, {}},
        {X0 + h, Y0, X0, Y0 + h, {}},        {X0 + s, Y0, X0 + h, Y0 + h, {}},
    };
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(lineas[k].x1, pared[k].x1) << k;
        EXPECT_EQ(lineas[k].y1, pared[k].y1) << k;
        EXPECT_EQ(lineas[k].x2, pared[k].x2) << k;
        EXPECT_EQ(lineas[k].y2, pared[k].y2) << k;
        EXPECT_EQ(lineas[k].pen.Color, 0x0000FFu) << k;
    }
    EXPECT_EQ(lineas[6].x1, X6 - s);
    EXPECT_EQ(lineas[6].y1, Y0);
    // The bars, in black.
    const int barras[3][4] = {{X0, Y0, X0, Y4}, {X0, Y4, X6, Y4}, {X6, Y4, X6, Y0}};
    for (int b = 0; b < 3; ++b) {
        const auto& l = lineas[12 + b];
        EXPECT_EQ((std::vector<int>{l.x1, l.y1, l.x2, l.y2}),
                  (std::vector<int>{barras[b][0], barras[b][1], barras[b][2], barras[b][3]}));
        EXPECT_EQ(l.pen.Color, 0u);
        EXPECT_EQ(l.pen.Width, 1);
    }
}

TEST_F(DibujoPortico, NodeAndBarNumbersAreWrittenBesideTheirPoints)
{
    dibujo->Opciones.Nodos = true;
    dibujo->Opciones.Barras = true;
    Pinta();
    const auto textos = De(lienzo, TCanvasOp::TextOut);
    ASSERT_EQ(textos.size(), 7u);
    struct Texto {
        const char* texto;
        int x, y;
        unsigned alineacion;
    };
    const unsigned derecha = platform::taRight | platform::taBottom;
    const unsigned centro = platform::taCenter | platform::taBottom;
    const Texto esperados[] = {
        {"1", X0 - 3, 200 - 3, derecha}, {"2", 300 - 3, Y4 - 3, centro}, {"3", X6 - 3, 200 - 3, derecha},
        {"1", X0 - 3, Y0 - 3, derecha},  {"2", X0 - 3, Y4 - 3, derecha}, {"3", X6 - 3, Y4 - 3, derecha},
        {"4", X6 - 3, Y0 - 3, derecha},
    };
    for (std::size_t k = 0; k < textos.size(); ++k) {
        EXPECT_EQ(textos[k].Text, esperados[k].texto) << k;
        EXPECT_EQ(textos[k].Args, (std::vector<int>{esperados[k].x, esperados[k].y})) << k;
        EXPECT_EQ(textos[k].TextAlign, esperados[k].alineacion) << k;
        EXPECT_EQ(textos[k].Font.Name, "Small Fonts");
        EXPECT_EQ(textos[k].Font.Size, 6);
    }
}

TEST_F(DibujoPortico, SectionBandsAreAsDeepAsTheRectangleOfTheSectionsAreaAndInertia)
{
    dibujo->Opciones.Secciones = true;
    Pinta();
    const auto bandas = De(lienzo, TCanvasOp::Polygon);
    ASSERT_EQ(bandas.size(), 3u);
    // Columns 20 x 30 cm: sqrt(12 J / F) = 0.30 m, 0.15 m on each side: x -0.15 -> 160, 0.15 -> 174.
    EXPECT_EQ(bandas[0].Points,
              (std::vector<platform::TPoint>{{160, Y0}, {160, Y4}, {174, Y4}, {174, Y0}}));
    EXPECT_EQ(bandas[0].Brush.Color, 0x008000u);
    // Beam 20 x 50 cm: 0.25 m above and below y 4: 4.25 -> 101, 3.75 -> 123.
    EXPECT_EQ(bandas[1].Points,
              (std::vector<platform::TPoint>{{X0, 101}, {X6, 101}, {X6, 123}, {X0, 123}}));
    EXPECT_TRUE(Lineas(lienzo).size() == 12u); // only the supports; no bar lines
}

TEST_F(DibujoPortico, LoadsOfAHypothesisAreDrawnWithTheFactorsOfTheirStates)
{
    // Hypothesis 2 takes states 1 (2 t/m down on the beam) and 2 (0.5 t/m wind towards +X on the
    // left column, 1 t towards +X at node 2) with factor 1; hypothesis 3 takes state 2 with -1.
    dibujo->Opciones.CargasB = true;
    dibujo->Opciones.CargasN = true;
    dibujo->Hipotesis = 2;
    Pinta();
    auto poligonos = De(lienzo, TCanvasOp::Polygon);
    ASSERT_EQ(poligonos.size(), 3u); // two distributed loads and the head of the node load
    // The beam load, in the fill colour, 2 t/m x 7/6 m per t/m = 2.333 m above the beam: y 6.333 -> 8.
    const auto& viga = poligonos[0].Points.size() == 4 && poligonos[0].Points[0].X == X0 && poligonos[0].Points[0].Y == Y4
        ? poligonos[0]
        : poligonos[1];
    EXPECT_EQ(viga.Points, (std::vector<platform::TPoint>{{X0, Y4}, {X0, 8}, {X6, 8}, {X6, Y4}}));
    EXPECT_EQ(viga.Brush.Color, 0xFFFF00u);
    // The wind: 0.5 x 7/6 = 0.583 m on the left of the column (x -0.583 -> 141), pushing towards +X.
    const auto& viento = &viga == &poligonos[0] ? poligonos[1] : poligonos[0];
    EXPECT_EQ(viento.Points, (std::vector<platform::TPoint>{{X0, Y0}, {141, Y0}, {141, Y4}, {X0, Y4}}));
    // The node load: 1 t x 7/3 m per t, shaft from x -2.333 (64) to the node, head pointing to +X.
    const auto lineas = Lineas(lienzo);
    const auto carga = std::find_if(lineas.begin(), lineas.end(),
                                    [](const gratest::LineaPx& l) { return l.pen.Color == 0xFF0000u; });
    ASSERT_NE(carga, lineas.end());
    EXPECT_EQ((std::vector<int>{carga->x1, carga->y1, carga->x2, carga->y2}), (std::vector<int>{X0, Y4, 64, Y4}));
    EXPECT_EQ(poligonos[2].Points[0], (platform::TPoint{X0, Y4}));
    EXPECT_LT(poligonos[2].Points[1].X, X0);

    dibujo->Hipotesis = 3;
    Pinta();
    poligonos = De(lienzo, TCanvasOp::Polygon);
    ASSERT_EQ(poligonos.size(), 3u);
    // Reversed: the wind on the right of the column (0.583 -> 193), the node load from the right.
    EXPECT_TRUE(std::any_of(poligonos.begin(), poligonos.end(), [](const platform::TCanvasCall& p) {
        return p.Points == std::vector<platform::TPoint>{{X0, Y0}, {193, Y0}, {193, Y4}, {X0, Y4}};
    }));
    const auto lineas3 = Lineas(lienzo);
    const auto carga3 = std::find_if(lineas3.begin(), lineas3.end(),
                                     [](const gratest::LineaPx& l) { return l.pen.Color == 0xFF0000u; });
    ASSERT_NE(carga3, lineas3.end());
    EXPECT_EQ(carga3->x2, 270);
    EXPECT_GT(poligonos[2].Points[1].X, X0);
}

TEST_F(DibujoPortico, MomentDiagramOrdinateAtMidSpanIsTheMomentTimesItsFactor)
{
    dibujo->Opciones.Momentos = true;
    dibujo->Hipotesis = 1;
    Pinta();
    const ktx::TKantra& m = modelo();
    // Hypothesis 1: 2 t/m on the beam of a fixed-base portal. With k = (I beam / I column) x
    // (h / L) = (2.0833e-3 / 4.5e-4) x (4 / 6) = 3.086, the corner moments are q L^2 / (6 (k + 2))
    // = 2.359 tm and the mid-span moment q L^2 / 8 - 2.359 = 6.641 tm (axial shortening ignored).
    const double medio = m.ResBarra(1, 2).at(ktx::GrupoMomento, 6);
    EXPECT_NEAR(std::fabs(medio), 6.641, 0.03);
    EXPECT_NEAR(std::fabs(m.ResBarra(1, 2).at(ktx::GrupoMomento, 1)), 2.359, 0.03);
    // The factor makes the largest envelope moment 0.5 mean bar lengths long.
    double maximo = 0;
    for (int s = m.HipEnvolventeMin(); s <= m.HipEnvolventeMax(); ++s)
        for (int b = 1; b <= 3; ++b)
            for (int k = 1; k <= 11; ++k)
                maximo = std::max(maximo, std::fabs(m.ResBarra(s, b).at(ktx::GrupoMomento, k)));
    EXPECT_NEAR(dibujo->FactorMomento * maximo, 0.5 * 14.0 / 3, 1e-9);
    // Each bar: 11 ordinates and 10 chords, in the moment colour, after the 15 lines of the first pass.
    const auto lineas = Lineas(lienzo);
    ASSERT_EQ(lineas.size(), 15u + 3 * 21);
    // Bar 2 is the second bar: its ordinates are lines 15 + 21 + 0, 2, 4 ... (ordinate, chord, ...).
    const auto& ordenadaMedio = lineas[15 + 21 + 2 * 5 - 1];
    EXPECT_EQ(ordenadaMedio.x1, 300);
    EXPECT_EQ(ordenadaMedio.y1, Y4);
    EXPECT_EQ(ordenadaMedio.x2, 300);
    EXPECT_EQ(ordenadaMedio.y2, dibujo->PixelY(4 - medio * dibujo->FactorMomento));
    EXPECT_EQ(ordenadaMedio.pen.Color, 0x0000FFu);
    // A positive (sagging) mid-span moment hangs below the beam.
    EXPECT_GT(medio, 0);
    EXPECT_GT(ordenadaMedio.y2, Y4);
}

struct CasoDiagrama {
    const char* nombre;
    bool ktx::OpcionesGrafico::*opcion;
    int grupo;
    double ktx::TDibujoKtx::*factor;
    // A value checked by hand (magnitude) at a station of a bar, for hypothesis 1.
    int barra, estacion;
    double aMano;
};

TEST_F(DibujoPortico, EachDiagramPutsItsOrdinatesAtValueTimesFactorAcrossTheBar)
{
    // Hypothesis 1 (2 t/m on the beam, symmetric): each column carries q L / 2 = 6 t of
    // compression, the beam's end shear is 6 t.
    const CasoDiagrama casos[] = {
        {"moment", &ktx::OpcionesGrafico::Momentos, ktx::GrupoMomento, &ktx::TDibujoKtx::FactorMomento, 2, 6, 6.641},
        {"normal", &ktx::OpcionesGrafico::Normal, ktx::GrupoNormal, &ktx::TDibujoKtx::FactorNormal, 1, 4, 6.0},
        {"shear", &ktx::OpcionesGrafico::Corte, ktx::GrupoCorte, &ktx::TDibujoKtx::FactorCorte, 2, 1, 6.0},
        {"rotation", &ktx::OpcionesGrafico::Giros, ktx::GrupoGiro, &ktx::TDibujoKtx::FactorGiro, 2, 6, 0.0},
    };
    const ktx::TKantra& m = modelo();
    EXPECT_LT(m.ResBarra(1, 1).at(ktx::GrupoNormal, 4), 0); // compression is negative
    for (const CasoDiagrama& c : casos) {
        dibujo->Opciones = {};
        dibujo->Opciones.*c.opcion = true;
        dibujo->Hipotesis = 1;
        Pinta();
        const double factor = (*dibujo).*c.factor;
        EXPECT_NEAR(std::fabs(m.ResBarra(1, c.barra).at(c.grupo, c.estacion)), c.aMano, 0.03) << c.nombre;
        double maximo = 0;
        for (int s = 4; s <= 5; ++s)
            for (int b = 1; b <= 3; ++b)
                for (int k = 1; k <= 11; ++k)
                    maximo = std::max(maximo, std::fabs(m.ResBarra(s, b).at(c.grupo, k)));
        EXPECT_NEAR(factor * maximo, 0.5 * 14.0 / 3, 1e-9) << c.nombre;
        const auto lineas = Lineas(lienzo);
        ASSERT_EQ(lineas.size(), 15u + 3 * 21) << c.nombre;
        for (int b = 1; b <= 3; ++b) {
            const double t = m.AnguloBarra(b);
            const double xi = m.NodoX[m.BarraI[b]], yi = m.NodoY[m.BarraI[b]];
            for (int k = 1; k <= 11; ++k) {
                const auto& o = lineas[15 + 21 * (b - 1) + (k == 1 ? 0 : 2 * (k - 1) - 1)];
                const double sx = xi + std::cos(t) * (k - 1) * 0.1 * m.LongBarra(b);
                const double sy = yi + std::sin(t) * (k - 1) * 0.1 * m.LongBarra(b);
                const double v = m.ResBarra(1, b).at(c.grupo, k) * factor;
                EXPECT_EQ(o.x1, dibujo->PixelX(sx)) << c.nombre << b << k;
                EXPECT_EQ(o.y1, dibujo->PixelY(sy)) << c.nombre << b << k;
                EXPECT_EQ(o.x2, dibujo->PixelX(sx + v * std::sin(t))) << c.nombre << b << k;
                EXPECT_EQ(o.y2, dibujo->PixelY(sy - v * std::cos(t))) << c.nombre << b << k;
                EXPECT_EQ(o.pen.Color, 0x0000FFu);
            }
        }
    }
}

TEST_F(DibujoPortico, EnvelopeDrawsTwoCurvesPerDiagramAndNoDeformedShape)
{
    dibujo->Opciones.Momentos = true;
    dibujo->Opciones.Deformada = true;
    dibujo->Hipotesis = 4;
    dibujo->Envolvente = true;
    Pinta();
    EXPECT_EQ(Lineas(lienzo).size(), 15u + 2 * 3 * 21);
    EXPECT_TRUE(De(lienzo, TCanvasOp::Polyline).empty());
}

TEST_F(DibujoPortico, DeformedShapeMovesEachNodeByItsDisplacementTimesTheAmplification)
{
    dibujo->Opciones.Deformada = true;
    dibujo->Hipotesis = 2;
    Pinta();
    const auto curvas = De(lienzo, TCanvasOp::Polyline);
    ASSERT_EQ(curvas.size(), 3u);
    const ktx::TKantra& m = modelo();
    const ktx::TResNodo& d2 = m.ResNodo(2, 2);
    const ktx::TResNodo& d3 = m.ResNodo(2, 3);
    // The wind sways the frame towards +X: the top of the left column moves right, as a lateral
    // displacement of the column (its elastic line), not along it.
    EXPECT_GT(d2.DX(), 1e-4);
    for (const auto& c : curvas) {
        ASSERT_EQ(c.Points.size(), 11u);
        EXPECT_EQ(c.Pen.Color, 0x0000FFu);
    }
    auto cerca = [](platform::TPoint p, int x, int y) { return std::abs(p.X - x) <= 1 && std::abs(p.Y - y) <= 1; };
    const int x2 = dibujo->PixelX(0 + 100 * d2.DX()), y2 = dibujo->PixelY(4 + 100 * d2.DY());
    const int x3 = dibujo->PixelX(6 + 100 * d3.DX()), y3 = dibujo->PixelY(4 + 100 * d3.DY());
    EXPECT_TRUE(cerca(curvas[0].Points[0], X0, Y0));
    EXPECT_TRUE(cerca(curvas[0].Points[10], x2, y2)) << curvas[0].Points[10].X << " " << x2;
    EXPECT_TRUE(cerca(curvas[1].Points[0], x2, y2));
    EXPECT_TRUE(cerca(curvas[1].Points[10], x3, y3));
    EXPECT_TRUE(cerca(curvas[2].Points[0], x3, y3));
    EXPECT_TRUE(cerca(curvas[2].Points[10], X6, Y0));
}

TEST_F(DibujoPortico, PickingFindsTheNearestNodeAndTheBarWhoseMidpointIsCloseEnough)
{
    Pinta();
    struct Caso {
        int x, y;
        int nodo, barra;
    };
    const Caso casos[] = {
        {300, Y4, 3, 2},      // beam midpoint; the pixel is (3.0017, 4.0): just nearer node 3
        {X0 + 2, 200, 2, 1},  // left column midpoint; the pixel is (0.045, 2.0087): nearer node 2
        {X6, 220, 4, 3},      // right column, 0.44 m below its midpoint
        {290, 210, 1, 0},     // (2.78, 1.78): 2.2 m from the beam midpoint, beyond a quarter of its 6 m
        {590, 8, 3, 0},       // far out: the nearest node all the same
        {X0, Y0, 1, 0},       // the foot: 2 m from the column midpoint, a quarter is 1 m
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(dibujo->NodoCercano(c.x, c.y), c.nodo) << c.x << "," << c.y;
        EXPECT_EQ(dibujo->BarraCercana(c.x, c.y), c.barra) << c.x << "," << c.y;
    }
}

TEST_F(DibujoPortico, ValuePanelShowsTheMomentsOfThePickedBar)
{
    Pinta();
    dibujo->Opciones.Momentos = true;
    dibujo->Hipotesis = 1;
    auto p = dibujo->ValoresEn(300, Y4);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Lb, "B 2");
    EXPECT_EQ(p->Ll, "6.00m");
    EXPECT_EQ(p->LDi + p->LDm + p->LDj, "MiMmMj");
    EXPECT_EQ(p->lu1, "tm");
    EXPECT_FALSE(p->DosFilas);
    EXPECT_TRUE(p->Horizontal);
    double vi, vm, vj;
    modelo().ValoresMomento(1, 2, vi, vm, vj);
    EXPECT_EQ(p->Li1, shared::FormatoDosDecimales(vi));
    EXPECT_EQ(p->Lm1, shared::FormatoDosDecimales(vm));
    EXPECT_EQ(p->Lj1, shared::FormatoDosDecimales(vj));
    // Symmetric load: both ends alike, the middle about 6.64 tm (see the diagram test).
    EXPECT_EQ(p->Li1, p->Lj1);
    EXPECT_NEAR(std::stod(p->Lm1), 6.64, 0.03);
    EXPECT_EQ(p->Li2, "0.00");

    // The envelope (3 hypotheses: slots 4 and 5) on a column: two rows, panel beside the bar.
    dibujo->Hipotesis = 4;
    dibujo->Opciones.Momentos = false;
    dibujo->Opciones.Normal = true;
    p = dibujo->ValoresEn(X0, 200);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Lb, "B 1");
    EXPECT_EQ(p->Ll, "4.00m");
    EXPECT_EQ(p->LDi + p->LDm + p->LDj, "NiNmNj");
    EXPECT_EQ(p->lu2, "t");
    EXPECT_TRUE(p->DosFilas);
    EXPECT_FALSE(p->Horizontal);
    modelo().ValoresNormal(5, 1, vi, vm, vj);
    EXPECT_EQ(p->Li2, shared::FormatoDosDecimales(vi));
}

TEST_F(DibujoPortico, ValuePanelShowsTheReactionsOfAPickedSupport)
{
    Pinta();
    dibujo->Opciones.Momentos = true;
    dibujo->Hipotesis = 1;
    auto p = dibujo->ValoresEn(X0, Y0);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Lb, "N 1");
    EXPECT_EQ(p->Ll, "( 0.00 , 0.00 )m");
    EXPECT_EQ(p->LDi + "|" + p->LDm + "|" + p->LDj, "Rx[t]|Ry[t]|M[tm]");
    EXPECT_EQ(p->lu1, "");
    // Half the beam load, 2 t/m x 6 m / 2, goes down each column.
    EXPECT_EQ(p->Lm1, "6.00");
    // A node without a support shows nothing.
    EXPECT_FALSE(dibujo->ValoresEn(X0, Y4 - 30));
    // Nor does a project whose results are not current.
    shared::EstadoProyecto = 5;
    EXPECT_FALSE(dibujo->ValoresEn(X0, Y0));
}

TEST_F(DibujoPortico, PanelSitsAboveAFlatBarAndBesideASteepOne)
{
    EXPECT_EQ(ktx::PosicionPanel(true, 400, 300, 162, 55), (platform::TPoint{400 - 81, 300 - 55 + 20}));
    EXPECT_EQ(ktx::PosicionPanel(false, 400, 300, 162, 71), (platform::TPoint{400 - 162 - 5, 300 - 25}));
    EXPECT_EQ(ktx::PosicionPanel(false, 100, 300, 162, 71), (platform::TPoint{105, 300 - 25}));
}

TEST_F(DibujoPortico, AnimationStartsFromTheVisibleWorldWindow)
{
    Pinta();
    dibujo->Hipotesis = 2;
    dibujo->Opciones.CargasN = true;
    const ktx::InicioAnimacion a = dibujo->Animacion(0, 0, 600, 400);
    EXPECT_DOUBLE_EQ(a.XMin, dibujo->MundoX(0));
    EXPECT_DOUBLE_EQ(a.XMax, dibujo->MundoX(600));
    EXPECT_DOUBLE_EQ(a.YMax, dibujo->MundoY(0));
    EXPECT_DOUBLE_EQ(a.YMin, dibujo->MundoY(400));
    EXPECT_NEAR((a.XMin + a.XMax) / 2, 3.0, 0.05);
    EXPECT_EQ(a.Amplitud, 100);
    EXPECT_EQ(a.Hipotesis, 2);
    EXPECT_TRUE(a.CargasNodo);
    EXPECT_FALSE(a.CargasBarra);
}

TEST_F(DibujoPortico, DesignTableRecordOfABar)
{
    // The concrete bars, column 1 and the beam, in the concrete table; the steel column in the
    // steel one.
    ASSERT_EQ(dm->ArmaDimH(), 2);
    EXPECT_EQ(ktx::RegistroDeBarra(dm->Tabla(ktx::TablaKtx::DIMH), 2), 2);
    EXPECT_EQ(ktx::RegistroDeBarra(dm->Tabla(ktx::TablaKtx::DIMH), 3), 0);
    EXPECT_EQ(ktx::RegistroDeBarra(dm->Tabla(ktx::TablaKtx::DIMH), 7), 0);
    ASSERT_EQ(dm->ArmaDimA(), 1);
    EXPECT_EQ(ktx::RegistroDeBarra(dm->Tabla(ktx::TablaKtx::DIMA), 3), 1);
    EXPECT_EQ(ktx::RegistroDeBarra(dm->Tabla(ktx::TablaKtx::DIMA), 1), 0);
}

} // namespace
