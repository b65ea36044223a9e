#include "truss/ui/tests/zmx_gra_prueba.h"

#include "structure/util/formatting.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using gratest::De;
using gratest::Lineas;
using platform::TCanvasOp;
using platform::TPoint;
using zmgratest::CaidaApice;
using zmgratest::Cerca;

const platform::TColor Rojo = platform::RGB(255, 0, 0), Granate = platform::RGB(128, 0, 0),
                       Azul = platform::RGB(0, 0, 255), Marino = platform::RGB(0, 0, 128);

class DibujoCercha : public zmgratest::Cercha {
protected:
    std::vector<std::vector<TPoint>> Trazos(std::uint32_t color) const { return gratest::Trazos(lienzo, color); }
    std::vector<gratest::LineaPx> LineasDe(std::uint32_t color) const { return gratest::LineasDe(lienzo, color); }

    bool Es(const gratest::LineaPx& l, TPoint a, TPoint b) const
    {
        return Cerca({l.x1, l.y1}, a) && Cerca({l.x2, l.y2}, b);
    }
};

TEST_F(DibujoCercha, TheViewShowsTheProjectedBoxAndPaintsTheFartherBarFirst)
{
    // Box 0..4 x 0..0 x 0..1.5: x = 0.707107 (X + Y) up to 2.828427; y from -0.2761724 x 4 at
    // (4, 0, 0) to 0.9205746 x 1.5 at (0, 0, 1.5).
    const shared::TVistaGrafico& v = dibujo->Vista;
    EXPECT_NEAR(v.XMin, 0, 1e-9);
    EXPECT_NEAR(v.XMax, 2.828427, 1e-6);
    EXPECT_NEAR(v.YMin, -1.104690, 1e-6);
    EXPECT_NEAR(v.YMax, 1.380862, 1e-6);
    EXPECT_DOUBLE_EQ(dibujo->LargoMedio, 2.5);
    EXPECT_FALSE(dibujo->CambioExtremos());
    // The eye stands at (250, -250, 150): bar 1's middle (1, 0, 0.75) lies farther than bar 2's.
    EXPECT_EQ(dibujo->Orden(), (std::vector<int>{1, 2}));
    modelo().NodoX[3] = 2.5f; // inside the box
    EXPECT_FALSE(dibujo->CambioExtremos());
    modelo().NodoZ[3] = 1.6f;
    EXPECT_TRUE(dibujo->CambioExtremos());
}

TEST_F(DibujoCercha, SupportsAreOneTriangleForEveryRestrainedDirection)
{
    // s = 30 % of 2.5 m, h = 0.375 m. Nodes 1 and 2 hold X, Y and Z; the apex Y only.
    const double h = 0.375;
    Pinta();
    auto trazos = Trazos(shared::ColorApoyo);
    ASSERT_EQ(trazos.size(), 7u);
    EXPECT_TRUE(Cerca(trazos[0], {Pixel(0, 0, 0), Pixel(-h, -h, 0), Pixel(-h, h, 0), Pixel(0, 0, 0)}));
    EXPECT_TRUE(Cerca(trazos[1], {Pixel(0, 0, 0), Pixel(-h, -h, 0), Pixel(h, -h, 0), Pixel(0, 0, 0)}));
    EXPECT_TRUE(Cerca(trazos[2], {Pixel(0, 0, 0), Pixel(-h, 0, -h), Pixel(h, 0, -h), Pixel(0, 0, 0)}));
    EXPECT_TRUE(Cerca(trazos[6], {Pixel(2, 0, 1.5), Pixel(2 - h, -h, 1.5), Pixel(2 + h, -h, 1.5), Pixel(2, 0, 1.5)}));
    // In the plan every triangle hangs below its node.
    Vista(false);
    Pinta();
    trazos = Trazos(shared::ColorApoyo);
    ASSERT_EQ(trazos.size(), 7u);
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(Cerca(trazos[std::size_t(k)], {Pixel(0, 0, 0), Pixel(-h, -h, 0), Pixel(h, -h, 0), Pixel(0, 0, 0)}));
}

TEST_F(DibujoCercha, SpringsAreFourStrokeZigzags)
{
    lienzo.Calls.clear();
    const double a = 0.75 / 3, c = 0.75 / 5;
    dibujo->DibujaResortes({2, 0, 1.5}, 0, 0, 300);
    auto trazos = Trazos(shared::ColorApoyo);
    ASSERT_EQ(trazos.size(), 1u);
    EXPECT_TRUE(Cerca(trazos[0], {Pixel(2, 0, 1.5), Pixel(2 + a, 0, 1.5 - c), Pixel(2 - a, 0, 1.5 - 2 * c),
                                  Pixel(2 + a, 0, 1.5 - 3 * c), Pixel(2 - a, 0, 1.5 - 4 * c)}));
    lienzo.Calls.clear();
    dibujo->DibujaResortes({2, 0, 1.5}, 10, -10, 0);
    trazos = Trazos(shared::ColorApoyo);
    ASSERT_EQ(trazos.size(), 1u);
    EXPECT_TRUE(Cerca(trazos[0][1], Pixel(2 - c, -a, 1.5)));
}

TEST_F(DibujoCercha, NodeLoadsEndAtTheNodeAndPointTheWayTheyAct)
{
    // The largest load is 12 t: Sn = 0.5 x 2.5 / 12. Hypothesis 1 pushes the apex down by 12 t:
    // a shaft of 1.25 m above it and a head in the plane XZ, 0.3125 m long and 0.2 m wide.
    dibujo->Opciones.CargasN = true;
    Pinta();
    EXPECT_DOUBLE_EQ(dibujo->EscalaCargaNodo, 0.5 * 2.5 / 12);
    auto lineas = LineasDe(shared::ColorCargaNodo);
    ASSERT_EQ(lineas.size(), 1u);
    EXPECT_TRUE(Es(lineas[0], Pixel(2, 0, 1.5), Pixel(2, 0, 2.75)));
    std::vector<TPoint> punta;
    for (const auto& p : De(lienzo, TCanvasOp::Polygon))
        if (p.Brush.Color == shared::ColorCargaNodo)
            punta = p.Points;
    EXPECT_TRUE(Cerca(punta, {Pixel(2, 0, 1.5), Pixel(2.1, 0, 1.8125), Pixel(1.9, 0, 1.8125)}));
    // Hypothesis 3 takes both states: the 6 t lifting the apex hangs below it.
    dibujo->Hipotesis = 3;
    Pinta();
    lineas = LineasDe(shared::ColorCargaNodo);
    ASSERT_EQ(lineas.size(), 2u);
    EXPECT_TRUE(Es(lineas[1], Pixel(2, 0, 1.5), Pixel(2, 0, 1.5 - 0.625)));
}

TEST_F(DibujoCercha, TheAxialForceColoursTheBarsByItsClass)
{
    // Envelope -10 .. +5 t: black below 0.75 t, strong compression beyond -5 t, strong tension
    // beyond 2.5 t. Hypothesis 1 compresses both bars by 10 t, hypothesis 2 pulls them by 5 t;
    // hypothesis 3 is given -3 t and -0.5 t here.
    modelo().ResBarra(3, 1).N() = -3;
    modelo().ResBarra(3, 2).N() = -0.5;
    dibujo->Opciones.Normal = true;
    const struct {
        int hipotesis;
        platform::TColor barra1, barra2;
    } casos[] = {{1, Rojo, Rojo}, {2, Azul, Azul}, {3, Granate, platform::clBlack}};
    for (const auto& c : casos) {
        dibujo->Hipotesis = c.hipotesis;
        Pinta();
        const auto barras = Lineas(lienzo);
        ASSERT_EQ(barras.size(), 2u);
        EXPECT_EQ(barras[0].pen.Color, c.barra1) << c.hipotesis;
        EXPECT_EQ(barras[1].pen.Color, c.barra2) << c.hipotesis;
    }
    EXPECT_FLOAT_EQ(dibujo->Clases.Umbral, 0.75f);
}

TEST_F(DibujoCercha, TheDeformedBarsJoinTheDisplacedNodes)
{
    ASSERT_NEAR(modelo().ResNodo(1, 3).DZ(), -CaidaApice, 1e-9);
    dibujo->Opciones.Deformada = true;
    Pinta();
    // Drawn by the second pass only, from the fixed feet to the apex lowered 100 times its fall.
    const auto lineas = LineasDe(shared::ColorDeformada);
    ASSERT_EQ(lineas.size(), 2u);
    const TPoint apice = Pixel(2, 0, 1.5 - 100 * CaidaApice);
    EXPECT_TRUE(Es(lineas[0], Pixel(0, 0, 0), apice));
    EXPECT_TRUE(Es(lineas[1], Pixel(4, 0, 0), apice));
    EXPECT_TRUE(LineasDe(shared::ColorLinea).empty());
    // The apex's support follows it.
    EXPECT_TRUE(Cerca(Trazos(shared::ColorApoyo)[6][0], apice));
    // With the axial force on, the deformed bars take its colours.
    dibujo->Opciones.Normal = true;
    Pinta();
    EXPECT_EQ(LineasDe(Rojo).size(), 2u);
}

TEST_F(DibujoCercha, SectionRibbonsCrossInTheVerticalAndTheHorizontalPlane)
{
    // 0.001 m2 gives a ribbon 0.09 m wide; bar 1 rises at sin 0.6, cos 0.8 in the plane XZ.
    dibujo->Opciones.Secciones = true;
    Pinta();
    std::vector<std::vector<TPoint>> cintas;
    for (const auto& p : De(lienzo, TCanvasOp::Polygon))
        if (p.Brush.Color == shared::ColorSeccion1)
            cintas.push_back(p.Points);
    ASSERT_EQ(cintas.size(), 4u);
    EXPECT_TRUE(Cerca(cintas[0], {Pixel(-0.027, 0, 0.036), Pixel(1.973, 0, 1.536), Pixel(2.027, 0, 1.464),
                                  Pixel(0.027, 0, -0.036)}));
    EXPECT_TRUE(Cerca(cintas[1], {Pixel(0, 0.045, 0), Pixel(2, 0.045, 1.5), Pixel(2, -0.045, 1.5),
                                  Pixel(0, -0.045, 0)}));
    // A section of 0.1 m2 is capped at 5 m; a bar without material is 0.5 m in the second colour.
    modelo().Secciones.F[1] = 0.1f;
    modelo().BarraMat[2] = 0;
    Pinta();
    std::vector<platform::TCanvasCall> poligonos = De(lienzo, TCanvasOp::Polygon);
    ASSERT_EQ(poligonos.size(), 4u);
    EXPECT_TRUE(Cerca(poligonos[1].Points[0], Pixel(0, 2.5, 0)));
    EXPECT_EQ(poligonos[2].Brush.Color, shared::ColorSeccion2);
    EXPECT_TRUE(Cerca(poligonos[3].Points[0], Pixel(4, -0.25, 0))); // bar 2 runs towards -x
}

TEST_F(DibujoCercha, ThePanelShowsTheAxialForceOfThePickedBarAndTheReactionsOfASupport)
{
    const TPoint medio = Pixel(3, 0, 0.75);
    EXPECT_EQ(dibujo->BarraCercana(medio.X, medio.Y), 2);
    EXPECT_EQ(dibujo->BarraMarcada(medio.X, medio.Y), 2);
    EXPECT_EQ(dibujo->BarraElegida(0, 0, 2), 2);
    // Without the axial force a picked bar shows nothing.
    EXPECT_FALSE(dibujo->ValoresEn(medio.X, medio.Y));
    dibujo->Opciones.Normal = true;
    auto p = dibujo->ValoresEn(medio.X, medio.Y);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Lb, "B 2");
    EXPECT_EQ(p->Ll, "2.50m");
    EXPECT_EQ(p->LDi + "|" + p->LDm + "|" + p->LDj, "|N|");
    EXPECT_EQ(p->Lm1, "-10.00");
    EXPECT_EQ(p->lu1, "t");
    EXPECT_FALSE(p->Horizontal);
    // The envelope: minimum and maximum.
    dibujo->Hipotesis = 4;
    dibujo->Envolvente = true;
    p = dibujo->ValoresEn(medio.X, medio.Y);
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->DosFilas);
    EXPECT_EQ(p->Lm1, "-10.00");
    EXPECT_EQ(p->Lm2, "5.00");
    // In the plan a click on node 1 lies a metre from bar 1's middle, beyond its third: the
    // support's reactions, half the 12 t each vertically.
    Vista(false);
    dibujo->Hipotesis = 1;
    dibujo->Envolvente = false;
    p = dibujo->ValoresEn(dibujo->PixelX(0), dibujo->PixelY(0));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Lb, "N 1");
    EXPECT_EQ(p->Ll, "( 0.00 , 0.00 )m");
    EXPECT_EQ(p->LDi + "|" + p->LDm + "|" + p->LDj, "Rx[t]|Ry[t]|Rz[t]");
    EXPECT_NEAR(std::fabs(modelo().Reacciones.RZ(1, 1)), 6, 1e-6);
    EXPECT_EQ(p->Lj1, shared::FormatoDosDecimales(modelo().Reacciones.RZ(1, 1)));
}

TEST_F(DibujoCercha, ThePressedBarIsMarkedThreePixelsWide)
{
    lienzo.Calls.clear();
    dibujo->MarcaBarra(2);
    const auto lineas = Lineas(lienzo);
    ASSERT_EQ(lineas.size(), 1u);
    EXPECT_EQ(lineas[0].pen.Width, 3);
    EXPECT_TRUE(Es(lineas[0], Pixel(4, 0, 0), Pixel(2, 0, 1.5)));
    EXPECT_EQ(lienzo.Pen.Width, 1);
}

class CerchaConEstabilizador : public DibujoCercha {
protected:
    void SetUp() override
    {
        conEstabilizador = true;
        DibujoCercha::SetUp();
    }
};

TEST_F(CerchaConEstabilizador, WhatHoldsThePlanarNodeIsShownOnlyOnRequest)
{
    zmx::TKantra& m = modelo();
    const int estabilizador = 4;
    const shared::Punto3D medio{(m.NodoX[3] + m.NodoX[5]) / 2.0, (m.NodoY[3] + m.NodoY[5]) / 2.0,
                               (m.NodoZ[3] + m.NodoZ[5]) / 2.0};
    ASSERT_NEAR(std::fabs(m.ResBarra(1, estabilizador).N()), 2, 1e-6);
    dibujo->Opciones.Nodos = dibujo->Opciones.Barras = true;
    for (bool mostrar : {false, true}) {
        dibujo->Opciones.NodosPlanos = mostrar;
        Pinta();
        EXPECT_EQ(LineasDe(shared::ColorLinea).size(), mostrar ? 4u : 3u) << mostrar;
        EXPECT_EQ(Trazos(shared::ColorApoyo).size(), mostrar ? 12u : 9u) << mostrar;
        EXPECT_EQ(De(lienzo, TCanvasOp::TextOut).size(), mostrar ? 9u : 7u) << mostrar; // bar and node numbers
        const TPoint p = Pixel(medio.X, medio.Y, medio.Z);
        EXPECT_EQ(dibujo->BarraCercana(p.X, p.Y) == estabilizador, mostrar);
        const TPoint nodo = Pixel(m.NodoX[5], m.NodoY[5], m.NodoZ[5]);
        EXPECT_EQ(dibujo->NodoCercano(nodo.X, nodo.Y) == 5, mostrar);
        // The classes of the axial force come from the bars shown.
        double nMax = 0;
        for (int b = 1; b <= (mostrar ? 4 : 3); ++b)
            nMax = std::max(nMax, m.ResBarra(m.HipEnvolventeMax(), b).N());
        EXPECT_FLOAT_EQ(dibujo->Clases.LimiteTraccion, float(nMax / 2)) << mostrar;
    }
}

} // namespace
