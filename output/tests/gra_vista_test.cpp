#include "output/gra_vista.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using shared::TVistaGrafico;

// A paint box of 600 x 400 px with the margins 10 and 8: drawing area x 10..590, y 8..392.
TVistaGrafico Vista(double xMin, double yMin, double xMax, double yMax)
{
    TVistaGrafico v;
    v.XMin = xMin;
    v.YMin = yMin;
    v.XMax = xMax;
    v.YMax = yMax;
    v.FijaArea(600, 400, 10, 8);
    return v;
}

struct CasoPixel {
    double escala;
    int offX, offY;
    double x, y;
    int px, py;
};

TEST(TVistaGrafico, WorldToPixelByHand)
{
    // px = round((x - XMin) * scale + 10) + offX; py = round((YMin - y) * scale + 392) + offY, with
    // XMin = YMin = 0; halves go to the even neighbour.
    const CasoPixel casos[] = {
        {50, 0, 0, 0, 0, 10, 392},
        {50, 0, 0, 6, 4, 310, 192},
        {50, 7, -3, 6, 4, 317, 189},
        {2, 0, 0, 0.25, 0.25, 10, 392},   // 10.5 -> 10, 391.5 -> 392
        {2, 0, 0, 0.75, 0.75, 12, 390},   // 11.5 -> 12, 390.5 -> 390
        {2, 0, 0, -1.25, -1.25, 8, 394},  // 7.5 -> 8, 394.5 -> 394
        {44.3, 157, -103, 3, 2, 300, 200},
    };
    for (const CasoPixel& c : casos) {
        TVistaGrafico v = Vista(0, 0, 6, 4);
        v.Escala = c.escala;
        v.OffsetX = c.offX;
        v.OffsetY = c.offY;
        EXPECT_EQ(v.PixelX(c.x), c.px) << c.x;
        EXPECT_EQ(v.PixelY(c.y), c.py) << c.y;
    }
}

TEST(TVistaGrafico, PixelToWorldIsTheInverseForEveryColumnAndRow)
{
    TVistaGrafico v = Vista(-3.5, 1.25, 7, 9);
    v.Escala = 37.3;
    v.OffsetX = 12;
    v.OffsetY = -41;
    EXPECT_DOUBLE_EQ(v.MundoX(10 + 12), -3.5);
    EXPECT_DOUBLE_EQ(v.MundoY(392 - 41), 1.25);
    for (int p = 0; p < 600; ++p)
        EXPECT_EQ(v.PixelX(v.MundoX(p)), p);
    for (int p = 0; p < 400; ++p)
        EXPECT_EQ(v.PixelY(v.MundoY(p)), p);
}

struct CasoEscala {
    const char* caso;
    double xMin, yMin, xMax, yMax, margen;
    bool nada;
    double escala;
    int offX, offY;
};

TEST(TVistaGrafico, FitScaleAndCentringByHand)
{
    // Drawing area 580 x 384 px. sx = 580 / (XMax - XMin + margin), sy = 384 / (YMax - YMin + margin),
    // the smaller wins; offsets put the middle of the extents at (300, 200).
    const CasoEscala casos[] = {
        // The portal frame: 6 x 4 m, mean bar length 14/3 m. sx = 54.375, sy = 44.3077.
        // offX = round(300 - (3 * 44.3077 + 10)) = 157; offY = round(200 - (-2 * 44.3077 + 392)) = -103.
        {"portal", 0, 0, 6, 4, 14.0 / 3, false, 384 / (4 + 14.0 / 3), 157, -103},
        // A column 4 m high: sx = 580 / 4 = 145, sy = 384 / 8 = 48.
        {"column", 2, 0, 2, 4, 4, false, 48, 290, -96},
        // A beam 20 m long: sx = 580 / 40 = 14.5, sy = 384 / 20 = 19.2.
        {"beam", 0, 0, 20, 0, 20, false, 14.5, 300 - 155, 200 - 392},
        // One node: both divisions fail.
        {"node", 1, 1, 1, 1, 0, true, 0, 0, 0},
        // A margin that is no number (a diagram scale of 0 gives 0 / 0).
        {"nan", 0, 0, 6, 4, std::nan(""), true, 0, 0, 0},
    };
    for (const CasoEscala& c : casos) {
        TVistaGrafico v = Vista(c.xMin, c.yMin, c.xMax, c.yMax);
        v.Reinicia();
        v.EscalaAjuste(c.margen);
        EXPECT_EQ(v.NadaQueDibujar, c.nada) << c.caso;
        if (c.nada)
            continue;
        EXPECT_NEAR(v.Escala, c.escala, 1e-9) << c.caso;
        EXPECT_EQ(v.OffsetX, c.offX) << c.caso;
        EXPECT_EQ(v.OffsetY, c.offY) << c.caso;
        EXPECT_EQ(v.PixelX((c.xMin + c.xMax) / 2), 300) << c.caso;
        EXPECT_EQ(v.PixelY((c.yMin + c.yMax) / 2), 200) << c.caso;
    }
}

struct CasoZoom {
    float zoom, previo;
    int guardadoH, guardadoV;
    int ancho, alto;
    bool barras;
    int posH, posV;
};

TEST(TVistaGrafico, ZoomSizesThePaintBoxAndKeepsTheMiddleInTheMiddle)
{
    // Scroll box 600 x 400. Position = round((saved + 300) * zoom / previous - 300), likewise with 200.
    const CasoZoom casos[] = {
        {1.0f, 2.25f, 375, 250, 600, 400, false, 0, 0},
        {1.0005f, 1.0f, 40, 40, 600, 400, false, 0, 0},
        {1.5f, 1.0f, 0, 0, 900, 600, true, 150, 100},
        {2.25f, 1.5f, 150, 100, 1350, 900, true, 375, 250},
        {1.5f, 2.25f, 375, 250, 900, 600, true, 150, 100},
        {10.0f, 7.59375f, 1000, 700, 6000, 4000, true, 1412, 985},
    };
    for (const CasoZoom& c : casos) {
        TVistaGrafico v = Vista(0, 0, 6, 4);
        v.Zoom = c.zoom;
        v.ZoomPrevio = c.previo;
        v.ScrollH = c.guardadoH;
        v.ScrollV = c.guardadoV;
        const shared::ZoomAplicado z = v.AplicaZoom(600, 400, 10, 8);
        EXPECT_EQ(z.Ancho, c.ancho) << c.zoom;
        EXPECT_EQ(z.Alto, c.alto) << c.zoom;
        EXPECT_EQ(z.BarrasVisibles, c.barras) << c.zoom;
        EXPECT_EQ(z.PosicionH, c.posH) << c.zoom;
        EXPECT_EQ(z.PosicionV, c.posV) << c.zoom;
        EXPECT_EQ(v.Area.Derecha, c.ancho - 10);
        EXPECT_EQ(v.Area.Abajo, c.alto - 8);
    }
}

TEST(TVistaGrafico, ZoomStepsUpAndDown)
{
    const float arriba[] = {1.5f, 2.25f, 3.375f, 5.0625f, 7.59375f, 10.0f, 10.0f};
    float z = 1;
    for (float esperado : arriba) {
        z = shared::ZoomMas(z, 1.5f);
        EXPECT_FLOAT_EQ(z, esperado);
    }
    const double abajo[] = {6.6667, 4.4444, 2.9630, 1.9753, 1.3169, 1.0, 1.0};
    for (double esperado : abajo) {
        z = shared::ZoomMenos(z, 1.5f);
        EXPECT_NEAR(z, esperado, 1e-4);
    }
}

TEST(TVistaGrafico, ScaleSpinValuesOutOfRangeAreReplaced)
{
    const int diagramas[][2] = {{25, 7}, {21, 7}, {20, 20}, {1, 1}, {0, 7}, {-3, 7}, {5, 5}};
    for (const auto& c : diagramas)
        EXPECT_EQ(shared::EscalaDiagramasValida(c[0]), c[1]) << c[0];
    const int deformada[][2] = {{-5, 100}, {1001, 100}, {1000, 1000}, {0, 0}, {50, 50}};
    for (const auto& c : deformada)
        EXPECT_EQ(shared::EscalaDeformadaValida(c[0]), c[1]) << c[0];
}

} // namespace
