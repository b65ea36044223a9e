/*
 * Checks the canvas calls that the frame drawing issues for loads, supports, springs, hinges and
 * nodes, and which bar or node a pixel selects. The tests hand a model held in memory and
 * CargasFijas to TDibujoKtx and, where something is drawn, read the calls back from a recording
 * canvas. The load tests share Viga, whose Pinta fits the view anew before drawing, so they ask
 * PixelX and PixelY for pixels after it. The support and bar selection tests fix scale and offsets
 * by hand and use literal pixels. World Y grows upwards, pixel Y downwards.
 */
#include "output/tests/gra_support.h"

#include <gtest/gtest.h>

#include <numbers>
#include <vector>

namespace {

using gratest::De;
using gratest::Lineas;
using platform::TCanvasOp;
using platform::TPoint;

// Load tables held in memory.
class CargasFijas : public ktx::CargasGrafico {
public:
    std::vector<ktx::DefinicionCarga> definiciones;
    std::vector<ktx::CargaNodo> nodos;

    // Gives a copy of the first definition with that number; a duplicate further on is never
    // returned.
    std::optional<ktx::DefinicionCarga> BuscaCarga(int numero) override
    {
        for (const auto& d : definiciones)
            if (d.Numero == numero)
                return d;
        return std::nullopt;
    }
    void RecorreDefiniciones(const std::function<void(const ktx::DefinicionCarga&)>& visita) override
    {
        for (const auto& d : definiciones)
            visita(d);
    }
    void RecorreCargasNodo(const std::function<void(const ktx::CargaNodo&)>& visita) override
    {
        for (const auto& n : nodos)
            visita(n);
    }
};

// A beam of 10 m from (0, 0) to (10, 0) with one hypothesis taking state 1 with factor f, and a
// free node at (5, -5); drawn on 600 x 400 px.
class Viga : public ::testing::Test {
protected:
    ktx::TKantra m;
    CargasFijas cargas;
    platform::TRecordingCanvas lienzo;
    // Must stay declared after m and cargas, since members are built in declaration order. It
    // keeps referring to both, so nodes and loads added later are drawn too.
    ktx::TDibujoKtx dibujo{m, cargas};

    void SetUp() override
    {
        gratest::DefaultsDeDibujo();
        m.AgregaNodo(1, 0, 0, 0);
        m.AgregaNodo(2, 10, 0, 0);
        m.AgregaNodo(3, 5, -5, 0);
        m.AgregaBarra(1, 1, 2, 0, 0, 0);
        ASSERT_EQ(m.Error.code, 0);
        m.NumHipotesis = 1;
        dibujo.Lienzo = &lienzo;
        dibujo.AnchoLienzo = 600;
        dibujo.AltoLienzo = 400;
        dibujo.Opciones.CargasB = true;
    }

    // The loads are drawn multiplied by this factor, sign included, so -1 turns an arrow round.
    void Factor(float f) { m.FactorHip[1][1] = f; }

    // Defines a load and applies it to the bar. Positions are percentages of the length: on 10 m a
    // point load sits at 5 m and a uniform one runs from 5 m to 10 m.
    void Carga(int numero, int tipo, double q)
    {
        ktx::DefinicionCarga d;
        d.Numero = numero;
        d.Tipo = tipo;
        d.Lon1 = 50;
        d.Lon2 = 100;
        d.Vqu1 = d.Vqu2 = q;
        cargas.definiciones.push_back(d);
        // Item is filled from index 1, so Num is raised first and is then the index of the new
        // entry.
        m.CargasBarra.Num++;
        m.CargasBarra.Item[m.CargasBarra.Num] = {1, 1, static_cast<std::uint16_t>(numero)};
    }

    void Pinta()
    {
        // Fitted again for each painting because tests change loads and factors in between.
        // Margins 10 and 8 leave 600 - 20 = 580 by 400 - 16 = 384 px. Calls is emptied last, so it
        // holds this painting alone.
        dibujo.ReiniciaVista();
        dibujo.Vista.AplicaZoom(600, 400, 10, 8);
        lienzo.Calls.clear();
        dibujo.DibujaEstructura();
    }
};

TEST_F(Viga, LoadsThatAllPullDownwardsAreScaledByTheirLargestMagnitude)
{
    Factor(1);
    // Both values are negative: a plain maximum would give -2, while the scale has to come from
    // the magnitude 4.
    Carga(1, ktx::CargaUniforme, -2);
    Carga(2, ktx::CargaPuntual, -4);
    Pinta();
    // Mean bar length 10 m: the largest magnitude, 4 t, is drawn 0.5 x 10 m long.
    EXPECT_DOUBLE_EQ(dibujo.MaximoCarga, 4.0);
    EXPECT_DOUBLE_EQ(dibujo.EscalaCargaBarra, 0.5 * 10 / 4);
    // The fit keeps the one mean bar length of margin: 580 / (10 + 10) against 384 / (5 + 10).
    EXPECT_NEAR(dibujo.Vista.Escala, 384.0 / 15, 1e-9);
}

TEST_F(Viga, AReversedPointLoadKeepsItsHeadOnTheBarPointingTheWayTheForceActs)
{
    // Angle 0: the force acts towards +Y; the shaft lies below the bar and the head points up.
    Carga(1, ktx::CargaPuntual, 1);
    Factor(1);
    Pinta();
    auto cabeza = De(lienzo, TCanvasOp::Polygon);
    ASSERT_EQ(cabeza.size(), 1u);
    // Used after the second painting too, so the test also requires that reversing the factor
    // leaves the view where it was.
    const int y0 = dibujo.PixelY(0);
    EXPECT_EQ(cabeza[0].Points[0], (TPoint{dibujo.PixelX(5), y0}));
    EXPECT_GT(cabeza[0].Points[1].Y, y0); // the base below the tip on the screen
    auto ejes = Lineas(lienzo);
    const auto eje = std::find_if(ejes.begin(), ejes.end(), [](auto& l) { return l.pen.Color == 0x008000u; });
    ASSERT_NE(eje, ejes.end());
    EXPECT_GT(eje->y2, y0);

    // Factor -1: the force acts towards -Y; shaft above, head pointing down.
    Factor(-1);
    Pinta();
    cabeza = De(lienzo, TCanvasOp::Polygon);
    ASSERT_EQ(cabeza.size(), 1u);
    EXPECT_EQ(cabeza[0].Points[0], (TPoint{dibujo.PixelX(5), y0}));
    EXPECT_LT(cabeza[0].Points[1].Y, y0);
    // This assignment invalidates eje, which pointed into the old vector, hence the second
    // iterator.
    ejes = Lineas(lienzo);
    const auto eje2 = std::find_if(ejes.begin(), ejes.end(), [](auto& l) { return l.pen.Color == 0x008000u; });
    ASSERT_NE(eje2, ejes.end());
    EXPECT_LT(eje2->y2, y0);
}

TEST_F(Viga, StatesWithoutFactorAndTemperatureLoadsAreNotDrawnAndUnknownLoadsAreSkipped)
{
    Carga(1, ktx::CargaUniforme, 2);
    Carga(2, ktx::CargaTemperatura, 20);
    // Written by hand because Carga would also define the load: number 99 has to stay without a
    // definition, so that BuscaCarga returns nothing for it.
    m.CargasBarra.Num++;
    m.CargasBarra.Item[m.CargasBarra.Num] = {1, 1, 99};
    Factor(1e-9f);
    Pinta();
    EXPECT_TRUE(De(lienzo, TCanvasOp::Polygon).empty());
    // If the temperature load counted for the scale, its 20 would give 0.5 x 10 / 20 = 0.25 m per
    // unit and a polygon 0.25 m deep instead of 2.5 m.
    Factor(0.5f);
    Pinta();
    const auto poligonos = De(lienzo, TCanvasOp::Polygon);
    ASSERT_EQ(poligonos.size(), 1u);
    // Half of 2 t/m at 0.5 x 10 / 2 m per t/m (the temperature load takes no part in the scale):
    // 2.5 m below the bar, from 50 % to the end.
    EXPECT_EQ(poligonos[0].Points, (std::vector<TPoint>{{dibujo.PixelX(5), dibujo.PixelY(0)},
                                                        {dibujo.PixelX(5), dibujo.PixelY(-2.5)},
                                                        {dibujo.PixelX(10), dibujo.PixelY(-2.5)},
                                                        {dibujo.PixelX(10), dibujo.PixelY(0)}}));
}

TEST_F(Viga, NodeMomentsAndTheirSense)
{
    m.FactorHip[1][1] = 1;
    dibujo.Opciones.CargasN = true;
    // The last value is the moment: 2 at node 3, and at node 2 one so close to zero that neither
    // arc nor head is expected.
    cargas.nodos.push_back({3, 3, 1, 0, 0, 2});
    cargas.nodos.push_back({2, 2, 1, 0, 0, 1e-9});
    Pinta();
    // Node-load scale 0.5 x 10 / 2 m per t; radius 2 x 2.5 / 2 = 2.5 m around node 3.
    const auto arcos = De(lienzo, TCanvasOp::Arc);
    ASSERT_EQ(arcos.size(), 1u);
    const int x = dibujo.PixelX(5), y = dibujo.PixelY(-5);
    const int r = dibujo.PixelX(7.5) - x;
    // Four numbers for the box of the circle, then the start and the end of the arc: from the
    // leftmost point to (x, PixelY(-2.5)), the top of the circle on the screen.
    EXPECT_EQ(arcos[0].Args, (std::vector<int>{x - r, dibujo.PixelY(-7.5), x + r, dibujo.PixelY(-2.5), x - r, y, x,
                                               dibujo.PixelY(-2.5)}));
    EXPECT_EQ(arcos[0].Pen.Color, 0xFF0000u);
    // The head sits at the left point of the circle and points up.
    const auto cabeza = De(lienzo, TCanvasOp::Polygon);
    ASSERT_EQ(cabeza.size(), 1u);
    EXPECT_EQ(cabeza[0].Points[0], (TPoint{x - r, y}));
    EXPECT_GT(cabeza[0].Points[1].Y, y);
}

// Arguments for DibujaApoyo and the drawing expected from them, in drawing order; each entry of
// lineas is x1, y1, x2, y2.
struct CasoApoyo {
    const char* caso;
    bool vertical, atras;
    int codigo;
    std::vector<std::vector<TPoint>> polilineas;
    std::vector<std::vector<int>> lineas;
};

TEST(SimbolosApoyo, EachRestraintCodeDrawsItsParts)
{
    gratest::DefaultsDeDibujo();
    ktx::TKantra m;
    CargasFijas cargas;
    ktx::TDibujoKtx d(m, cargas);
    platform::TRecordingCanvas lienzo;
    d.Lienzo = &lienzo;
    // World (0, 0) is pixel (100, 100).
    d.Vista.Escala = 10;
    d.Vista.FijaArea(200, 200, 0, 0);
    d.Vista.OffsetX = 100;
    d.Vista.OffsetY = -100;
    // s is the height of the triangles and half their base; h is half the side of the square and
    // the step of the wall's hatching.
    const int x = 100, y = 100, s = 8, h = 4;
    const std::vector<TPoint> cuadrado{{x - h, y + h}, {x + h, y + h}, {x + h, y - h}, {x - h, y - h}, {x - h, y + h}};
    const std::vector<TPoint> trianguloAbajo{{x, y}, {x - s, y + s}, {x + s, y + s}, {x, y}};
    const std::vector<TPoint> trianguloArriba{{x, y}, {x - s, y - s}, {x + s, y - s}, {x, y}};
    const std::vector<TPoint> trianguloIzquierda{{x, y}, {x - s, y + s}, {x - s, y - s}, {x, y}};
    const std::vector<TPoint> trianguloDerecha{{x, y}, {x + s, y + s}, {x + s, y - s}, {x, y}};
    const std::vector<int> baseAbajo{x - s - 2, y + s + 2, x + s + 2, y + s + 2};
    // The codes add up 1 for the rotation, 2 for Y and 4 for X: 3 = 2 + 1 draws a triangle and the
    // square. Two codes differ: 6 draws a triangle without its base line, and 7 a hatched wall in
    // place of the symbols. With vertical and atras both set, the triangle or the hatching lies
    // above the node.
    const std::vector<CasoApoyo> casos = {
        {"nothing", false, false, 0, {}, {}},
        {"rotation", false, false, 1, {cuadrado}, {}},
        {"Y, no bar", false, false, 2, {trianguloAbajo}, {baseAbajo}},
        {"Y hanging", true, true, 3, {trianguloArriba, cuadrado}, {{x - s - 2, y - s - 2, x + s + 2, y - s - 2}}},
        {"X on the left", false, false, 4, {trianguloIzquierda}, {{x - s - 2, y + s + 2, x - s - 2, y - s - 2}}},
        {"X on the right", false, true, 5, {trianguloDerecha, cuadrado}, {{x + s + 2, y + s + 2, x + s + 2, y - s - 2}}},
        {"Y without base", true, false, 6, {trianguloAbajo}, {}},
        {"wall, bar to +X", false, false, 7, {},
         {{x, y - s, x, y + s}, {x, y - s, x - h, y - h}, {x, y - h, x - h, y}, {x, y, x - h, y + h},
          {x, y + h, x - h, y + s}, {x, y + s, x - h, y + s + h}}},
        {"wall, column hanging", true, true, 7, {},
         {{x - s, y, x + s, y}, {x - s, y, x - s - h, y - h}, {x - h, y, x - s, y - h}, {x, y, x - h, y - h},
          {x + h, y, x, y - h}, {x + s, y, x + h, y - h}}},
    };
    for (const CasoApoyo& c : casos) {
        lienzo.Calls.clear();
        d.DibujaApoyo(c.vertical, c.atras, 0, 0, c.codigo);
        const auto polilineas = De(lienzo, TCanvasOp::Polyline);
        ASSERT_EQ(polilineas.size(), c.polilineas.size()) << c.caso;
        for (std::size_t k = 0; k < polilineas.size(); ++k) {
            EXPECT_EQ(polilineas[k].Points, c.polilineas[k]) << c.caso;
            EXPECT_EQ(polilineas[k].Pen.Color, 0x0000FFu) << c.caso;
        }
        const auto lineas = Lineas(lienzo);
        ASSERT_EQ(lineas.size(), c.lineas.size()) << c.caso;
        for (std::size_t k = 0; k < lineas.size(); ++k)
            EXPECT_EQ((std::vector<int>{lineas[k].x1, lineas[k].y1, lineas[k].x2, lineas[k].y2}), c.lineas[k])
                << c.caso << " " << k;
        // The pen has to be black again after each call, also after code 0, which draws nothing.
        EXPECT_EQ(lienzo.Pen.Color, 0u) << c.caso;
    }
}

TEST(SimbolosApoyo, SpringsHingesAndNodes)
{
    gratest::DefaultsDeDibujo();
    ktx::TKantra m;
    CargasFijas cargas;
    ktx::TDibujoKtx d(m, cargas);
    platform::TRecordingCanvas lienzo;
    d.Lienzo = &lienzo;
    d.Vista.Escala = 10;
    d.Vista.FijaArea(200, 200, 0, 0);
    d.Vista.OffsetX = 100;
    d.Vista.OffsetY = -100;
    // With three springs present, two are zigzags 16 px long, one to the right and one upwards,
    // and the third is a pair of rings of radius 6 and 3.
    d.DibujaResortes(false, true, 0, 0, 1, 1, 1);
    const auto zigzag = De(lienzo, TCanvasOp::Polyline);
    ASSERT_EQ(zigzag.size(), 2u);
    EXPECT_EQ(zigzag[0].Points, (std::vector<TPoint>{{100, 100}, {104, 96}, {108, 104}, {112, 96}, {116, 100}}));
    EXPECT_EQ(zigzag[1].Points, (std::vector<TPoint>{{100, 100}, {96, 96}, {104, 92}, {96, 88}, {100, 84}}));
    const auto anillos = De(lienzo, TCanvasOp::Ellipse);
    ASSERT_EQ(anillos.size(), 2u);
    EXPECT_EQ(anillos[0].Args, (std::vector<int>{94, 94, 106, 106}));
    EXPECT_EQ(anillos[1].Args, (std::vector<int>{97, 97, 103, 103}));

    lienzo.Calls.clear();
    d.DibujaRotula(0, 0, std::numbers::pi / 2);  // towards +Y: centre 3 px up
    d.DibujaNodo(true, 0, 0);
    d.DibujaNodo(false, 0, 0);                  // RadioNodo 0: nothing
    const auto circulos = De(lienzo, TCanvasOp::Ellipse);
    ASSERT_EQ(circulos.size(), 2u);
    EXPECT_EQ(circulos[0].Args, (std::vector<int>{97, 94, 103, 100}));
    EXPECT_EQ(circulos[1].Args, (std::vector<int>{97, 97, 103, 103}));
    EXPECT_EQ(circulos[1].Brush.Color, 0xFFFFFFu);
}

TEST(DibujoVacio, ASingleNodeDrawsOnlyTheBackground)
{
    gratest::DefaultsDeDibujo();
    ktx::TKantra m;
    m.AgregaNodo(1, 2, 3, 0);
    CargasFijas cargas;
    ktx::TDibujoKtx d(m, cargas);
    platform::TRecordingCanvas lienzo;
    d.Lienzo = &lienzo;
    d.AnchoLienzo = 600;
    d.AltoLienzo = 400;
    d.ReiniciaVista();
    d.Vista.AplicaZoom(600, 400, 10, 8);
    // A single node spans neither width nor height, so there is nothing to fit; the two drawing
    // calls together may leave just one background rectangle.
    d.DibujaEstructura();
    d.DibujaResultados();
    EXPECT_TRUE(d.Vista.NadaQueDibujar);
    ASSERT_EQ(lienzo.Calls.size(), 1u);
    EXPECT_EQ(lienzo.Calls[0].Op, TCanvasOp::FillRect);
    EXPECT_EQ(d.NodoCercano(0, 0), 1);
}

TEST(Eleccion, OfEqualDistancesTheLowestIndexWins)
{
    ktx::TKantra m;
    m.AgregaNodo(1, -1, -5, 0);
    m.AgregaNodo(2, -1, 5, 0);
    m.AgregaNodo(3, 1, -5, 0);
    m.AgregaNodo(4, 1, 5, 0);
    m.AgregaBarra(1, 1, 2, 0, 0, 0);
    m.AgregaBarra(2, 3, 4, 0, 0, 0);
    ASSERT_EQ(m.Error.code, 0);
    CargasFijas cargas;
    ktx::TDibujoKtx d(m, cargas);
    // World (0, 0) is pixel (100, 100), exactly.
    d.Vista.Escala = 10;
    d.Vista.FijaArea(200, 200, 0, 0);
    d.Vista.OffsetX = 100;
    d.Vista.OffsetY = -100;
    // The midpoints of the bars are at pixels (90, 100) and (110, 100), both 10 px away, and the
    // four nodes are equally far from the origin as well.
    EXPECT_EQ(d.BarraCercana(100, 100), 1);
    EXPECT_EQ(d.NodoCercano(100, 100), 1);
    // One pixel to the right is 0.1 m: 0.9 m to the middle of bar 2 against 1.1 m to that of bar
    // 1. One pixel up as well makes node 4 at (1, 5) the nearest.
    EXPECT_EQ(d.BarraCercana(101, 100), 2);
    EXPECT_EQ(d.NodoCercano(101, 99), 4);
    // 2.5 m (a quarter of the length) from the midpoint of bar 1 is not near enough.
    EXPECT_EQ(d.BarraCercana(100 - 10 - 25, 100), 0);
    // One pixel closer is 2.4 m and counts as near, so the limit itself is excluded.
    EXPECT_EQ(d.BarraCercana(100 - 10 - 24, 100), 1);
}

TEST(DibujoVacio, ExtentsChangeOnlyBeyondTheTolerance)
{
    ktx::TKantra m;
    m.AgregaNodo(1, 0, 0, 0);
    m.AgregaNodo(2, 4, 3, 0);
    m.AgregaNodo(3, 2, 1, 0);
    CargasFijas cargas;
    ktx::TDibujoKtx d(m, cargas);
    // Records the extents, x from 0 to 4 and y from 0 to 3, with which CambioExtremos compares the
    // model afterwards.
    d.ReiniciaVista();
    EXPECT_FALSE(d.CambioExtremos());
    m.NodoX[3] = 3.5f; // inside the extents
    EXPECT_FALSE(d.CambioExtremos());
    m.NodoY[2] = 3.01f;
    EXPECT_TRUE(d.CambioExtremos());
}

} // namespace
