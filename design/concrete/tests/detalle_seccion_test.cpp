#include "design/concrete/detalle_seccion.h"
#include "design/concrete/dibujo_seccion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using platform::TCanvasCall;
using platform::TCanvasOp;

TEST(TextosSeccion, BarsAndStirrupsAsTheDetailWindowWritesThem)
{
    EXPECT_EQ(shared::TextoBarras(2, 12, 1, 10, false, 3.047), "2\xF8" "12 + 1\xF8" "10 [3.05 cm2]");
    EXPECT_EQ(shared::TextoBarras(3, 16, 0, 0, false, 6.03), "3\xF8" "16 [6.03 cm2]");
    EXPECT_EQ(shared::TextoBarras(6, 20, 2, 12, true, 18.85), "6\xF8" "20 (en capas) [18.85 cm2]");
    // 0.6^2 x 2 x 3.14 / 4 x 100 / 10 = 5.652.
    EXPECT_EQ(shared::TextoEstribos(2, 6, 10), "2\xF8" "6 c/10.0 [5.65 cm2/m]");
    EXPECT_EQ(shared::TextoEstribos(4, 8, 12.5), "4\xF8" "8 c/12.5 [16.08 cm2/m]");
}

TEST(TextosSeccion, TheSafetyFactorFollowsTheStrainOfTheSteelInTension)
{
    struct Caso {
        double momento, Ei, Es, factor;
    };
    const Caso casos[] = {
        {5, 5, -3.5, 1.75}, {5, 3, -3.5, 1.75}, {5, 1.5, -3.5, 1.925}, {5, 0, -2, 2.1}, {0, -1, 4, 2.1},
        // A negative moment stretches the top steel.
        {-5, -3.5, 1.5, 1.925}, {-5, 4, 0, 2.1},
    };
    for (const Caso& c : casos)
        EXPECT_DOUBLE_EQ(shared::CoeficienteSeguridad(c.momento, c.Ei, c.Es), c.factor) << c.momento << " " << c.Ei;
    EXPECT_EQ(shared::ProfundidadUtil(false, 1, 50, 0, 47, 3), 47);
    EXPECT_EQ(shared::ProfundidadUtil(false, -1, 50, 0, 47, 3), 47);
    EXPECT_EQ(shared::ProfundidadUtil(false, -1, 50, 0, 45, 4), 46);
    EXPECT_EQ(shared::ProfundidadUtil(true, -1, 10, 60, 57, 3), 57);
}

std::vector<TCanvasCall> De(const std::vector<TCanvasCall>& llamadas, TCanvasOp op)
{
    std::vector<TCanvasCall> r;
    std::copy_if(llamadas.begin(), llamadas.end(), std::back_inserter(r), [op](const auto& c) { return c.Op == op; });
    return r;
}

// 20 x 50 cm in a box of 200 x 300 pixels: 5.6 pixels a cm (280 / 50), the section 112 pixels wide
// centred in the 180 available: x = round(5.6 x + 10) + 34, y = round(-5.6 y + 290).
shared::SeccionDibujo Viga()
{
    shared::SeccionDibujo s;
    s.b = 20;
    s.d = 50;
    s.h = 47;
    s.c = 3;
    s.sup = {true, 3, 16, 0, 0, false};
    s.inf = {true, 2, 12, 1, 10, false};
    s.diamEstribo = 6;
    return s;
}

TEST(DibujaSeccion, ARectangleWithItsBarsAndStirrupAtScale)
{
    platform::TRecordingCanvas lienzo;
    shared::DibujaSeccion(lienzo, 200, 300, Viga());
    const auto rellenos = De(lienzo.Calls, TCanvasOp::FillRect);
    ASSERT_EQ(rellenos.size(), 1u);
    EXPECT_EQ(rellenos[0].Args, (std::vector<int>{0, 0, 200, 300}));
    EXPECT_EQ(rellenos[0].Brush.Color, platform::clWhite);
    // The outline from (44, 290) round to (156, 10).
    const auto lineas = De(lienzo.Calls, TCanvasOp::LineTo);
    ASSERT_GE(lineas.size(), 4u);
    EXPECT_EQ(lineas[0].Args, (std::vector<int>{44, 290, 156, 290}));
    EXPECT_EQ(lineas[1].Args, (std::vector<int>{156, 290, 156, 10}));
    EXPECT_EQ(lineas[2].Args, (std::vector<int>{156, 10, 44, 10}));
    EXPECT_EQ(lineas[3].Args, (std::vector<int>{44, 10, 44, 290}));
    // Three top bars of 16 mm at x = 3, 10, 17 cm and y = 47 cm; two bottom bars of 12 mm at x = 3
    // and 17 and one of 10 mm between them, at y = 3 cm.
    const auto barras = De(lienzo.Calls, TCanvasOp::Ellipse);
    ASSERT_EQ(barras.size(), 6u);
    EXPECT_EQ(barras[0].Args, (std::vector<int>{56, 22, 65, 31}));
    const auto centro = [](const TCanvasCall& c) {
        return std::vector<int>{(c.Args[0] + c.Args[2]) / 2, (c.Args[1] + c.Args[3]) / 2};
    };
    EXPECT_EQ(centro(barras[1]), (std::vector<int>{100, 26}));
    EXPECT_EQ(centro(barras[2]), (std::vector<int>{139, 26}));
    EXPECT_EQ(centro(barras[3]), (std::vector<int>{60, 273}));
    EXPECT_EQ(centro(barras[5]), (std::vector<int>{100, 273}));
    EXPECT_EQ(barras[5].Args[2] - barras[5].Args[0], 6);
    for (const TCanvasCall& b : barras)
        EXPECT_EQ(b.Brush.Color, platform::clWhite);
    // The stirrup: 0.8 + 0.3 cm outside the bar centres, silver, 3 pixels wide (0.6 cm), four
    // quarter arcs of 0.8 cm.
    const auto arcos = De(lienzo.Calls, TCanvasOp::Arc);
    ASSERT_EQ(arcos.size(), 4u);
    for (const TCanvasCall& a : arcos) {
        EXPECT_EQ(a.Pen.Color, platform::RGB(192, 192, 192));
        EXPECT_EQ(a.Pen.Width, 3);
    }
    const TCanvasCall& lado = lineas[4];
    EXPECT_EQ(lado.Pen.Width, 3);
    // The top side at 47 + 1.1 cm, from x = 1.9 + 0.8 to 18.1 - 0.8.
    EXPECT_EQ(lado.Args, (std::vector<int>{59, 21, 141, 21}));
    EXPECT_EQ(lienzo.Pen.Width, 1);
    EXPECT_EQ(lienzo.Pen.Color, platform::clBlack);
}

TEST(DibujaSeccion, FacesThatFailOrHaveOneBarAreNotDrawn)
{
    shared::TSecH s;
    s.ErrorSup = 1;
    s.N1Sup = 3;
    s.N1Inf = 1;
    s.D1Inf = 12;
    EXPECT_FALSE(shared::CaraSuperior(s).dibuja);
    EXPECT_FALSE(shared::CaraInferior(s).dibuja);
    s.ErrorSup = 0;
    s.CapasSup = 1;
    EXPECT_TRUE(shared::CaraSuperior(s).capas);
    shared::SeccionDibujo v = Viga();
    v.inf = shared::CaraInferior(s);
    v.sup.capas = true;
    v.sup.N1 = 6;
    platform::TRecordingCanvas lienzo;
    shared::DibujaSeccion(lienzo, 200, 300, v);
    // Two layers of three bars at 48.5 and 45.5 cm; no bottom bars.
    const auto barras = De(lienzo.Calls, TCanvasOp::Ellipse);
    ASSERT_EQ(barras.size(), 6u);
    EXPECT_EQ((barras[0].Args[1] + barras[0].Args[3]) / 2, 18);
    EXPECT_EQ((barras[3].Args[1] + barras[3].Args[3]) / 2, 35);
}

TEST(DibujaSeccion, WithoutWidthOrDepthTheBoxIsOnlyCleared)
{
    for (double b : {0.0, 20.0}) {
        shared::SeccionDibujo s = Viga();
        s.b = b;
        s.d = b > 0 ? 0 : 50;
        platform::TRecordingCanvas lienzo;
        shared::DibujaSeccion(lienzo, 200, 300, s);
        ASSERT_EQ(lienzo.Calls.size(), 1u);
        EXPECT_EQ(lienzo.Calls[0].Op, TCanvasOp::FillRect);
    }
}

TEST(DibujaSeccion, TheCompressionZoneIsHatchedWithTheResultantInIt)
{
    shared::SeccionDibujo s = Viga();
    s.zona = shared::ZonaComprimida{0.25, 0.9, false};
    platform::TRecordingCanvas lienzo;
    shared::DibujaSeccion(lienzo, 200, 300, s);
    // Xi h = 11.75 cm below the top: from y = 50 to 38.25 cm.
    const auto rectangulos = De(lienzo.Calls, TCanvasOp::Rectangle);
    ASSERT_EQ(rectangulos.size(), 1u);
    EXPECT_EQ(rectangulos[0].Args, (std::vector<int>{44, 10, 156, 76}));
    EXPECT_EQ(rectangulos[0].Brush.Style, platform::TBrushStyle::bsFDiagonal);
    EXPECT_EQ(rectangulos[0].Brush.Color, platform::RGB(192, 192, 192));
    // The resultant at 3 + 0.9 x 47 = 45.3 cm, a black dot.
    const auto puntos = De(lienzo.Calls, TCanvasOp::Ellipse);
    ASSERT_FALSE(puntos.empty());
    EXPECT_EQ(puntos[0].Brush.Color, platform::clBlack);
    EXPECT_EQ((puntos[0].Args[1] + puntos[0].Args[3]) / 2, 36);
}

TEST(DibujaSeccion, ATHasEightSidesAndItsBarsInTheWeb)
{
    // Flange 80 x 10, web 20 wide, 60 deep: 2.4 pixels a cm (192 / 80); the web from x = 30 to 50.
    shared::SeccionDibujo s;
    s.esT = true;
    s.b = 80;
    s.d = 10;
    s.b0 = 20;
    s.d0 = 60;
    s.h = 57;
    s.c = 3;
    s.inf = {true, 2, 16, 0, 0, false};
    platform::TRecordingCanvas lienzo;
    shared::DibujaSeccion(lienzo, 212, 300, s);
    EXPECT_EQ(De(lienzo.Calls, TCanvasOp::LineTo).size(), 8u);
    const auto barras = De(lienzo.Calls, TCanvasOp::Ellipse);
    ASSERT_EQ(barras.size(), 2u);
    // x = 33 and 47 cm: round(2.4 x + 10).
    EXPECT_EQ((barras[0].Args[0] + barras[0].Args[2]) / 2, 89);
    EXPECT_EQ((barras[1].Args[0] + barras[1].Args[2]) / 2, 123);
}

} // namespace
