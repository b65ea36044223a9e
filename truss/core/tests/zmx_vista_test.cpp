#include "truss/core/zmx_vista.h"

#include "truss/core/tests/zmx_prueba.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using shared::Proyeccion3D;
using shared::Punto3D;

Proyeccion3D Desde(Punto3D p)
{
    Proyeccion3D v;
    v.FijaVista3D(p);
    return v;
}

class VistaTruss : public ::testing::Test {
protected:
    prueba::TablasMemoria tablas;
    zmx::TKantra m{&tablas};

    void Nodo(int nro, double x, double y, double z)
    {
        m.AgregaNodo(nro, x, y, z);
        ASSERT_EQ(m.Error.code, 0) << m.TextoError();
    }
    void Barra(int nro, int i, int j)
    {
        m.AgregaBarra(nro, i, j, 0, 0);
        ASSERT_EQ(m.Error.code, 0) << m.TextoError();
    }
    // A triangle of bars 3 m, 4 m and 5 m in the plane z = 0 and a mast of 2 m at its corner.
    void Triangulo()
    {
        Nodo(1, 0, 0, 0);
        Nodo(2, 3, 0, 0);
        Nodo(3, 0, 4, 0);
        Nodo(4, 0, 0, 2);
        Barra(1, 1, 2);
        Barra(2, 1, 3);
        Barra(3, 2, 3);
        Barra(4, 1, 4);
    }
    zmx::PosicionNodo Fijos() const
    {
        return [this](int n) { return Punto3D{m.NodoX[n], m.NodoY[n], m.NodoZ[n]}; };
    }
};

TEST_F(VistaTruss, TheProjectedExtentsAreThoseOfTheWholeBox)
{
    Triangulo();
    // Box 0..3 x 0..4 x 0..2 from (250, 250, 150): x = 0.707107 (X + Y) from 0 to 4.949747;
    // y = -0.2761724 X + 0.2761724 Y + 0.9205746 Z from -0.828517 at (3, 0, 0) to 2.945839 at (0, 4, 2).
    const Proyeccion3D v = Desde(shared::PuntoVistaInicial);
    const zmx::ExtremosDibujo e = zmx::ExtremosProyectados(m, &v);
    EXPECT_NEAR(e.XMin, 0, 1e-6);
    EXPECT_NEAR(e.XMax, 4.949747, 1e-6);
    EXPECT_NEAR(e.YMin, -0.828517, 1e-6);
    EXPECT_NEAR(e.YMax, 2.945839, 1e-6);
    const zmx::ExtremosDibujo plano = zmx::ExtremosProyectados(m, nullptr);
    EXPECT_EQ(plano.XMax, 3);
    EXPECT_EQ(plano.YMax, 4);
}

TEST_F(VistaTruss, BarsArePaintedFarthestFirstAndEqualDistancesKeepTheirOrder)
{
    // From (0, 10, 0) the eye stands at (0, -10, 0): midpoints at 5, 7 and 7 m.
    Nodo(1, -1, -5, 0);
    Nodo(2, 1, -5, 0);
    Nodo(3, -1, -3, 0);
    Nodo(4, 1, -3, 0);
    Nodo(5, 7, -10, -1);
    Nodo(6, 7, -10, 1);
    Barra(1, 1, 2);
    Barra(2, 3, 4);
    Barra(3, 5, 6);
    EXPECT_EQ(zmx::OrdenaBarras(m, 3, {0, 10, 0}), (std::vector<int>{2, 3, 1}));
    // Only the first bars are ordered when the others are not drawn.
    EXPECT_EQ(zmx::OrdenaBarras(m, 2, {0, 10, 0}), (std::vector<int>{2, 1}));
}

TEST_F(VistaTruss, ThePickFindsTheBarUnderTheCursorAndTheNearestNode)
{
    Triangulo();
    const Proyeccion3D v = Desde(shared::PuntoVistaInicial);
    const Punto3D medios[] = {{1.5, 0, 0}, {0, 2, 0}, {1.5, 2, 0}, {0, 0, 1}};
    for (int b = 1; b <= 4; ++b) {
        const Punto3D& p = medios[b - 1];
        EXPECT_EQ(zmx::BarraCercana(m, &v, v.X(p.X, p.Y, p.Z), v.Y(p.X, p.Y, p.Z), 4, Fijos()), b) << b;
    }
    // The nearest node has no limit. The line of sight through (0, 0, 9) passes 7 m from the
    // masthead at its first sample (X = 0 is the model's least X); the other nodes lie farther.
    EXPECT_EQ(zmx::NodoCercano(m, &v, v.X(0.2, 3.5, 0), v.Y(0.2, 3.5, 0), 4), 3);
    EXPECT_EQ(zmx::NodoCercano(m, &v, v.X(0, 0, 9), v.Y(0, 0, 9), 4), 4);
}

TEST_F(VistaTruss, ABarIsPickedWithinAThirdOfItsLengthFromTheLineOfSight)
{
    // One bar of 3 m along X. The line of sight through a point z above its middle passes
    // z x sqrt(1 - 0.390567^2) = 0.920575 z from it: 0.92 m for z = 1 (within 1 m), 1.10 m for 1.2.
    Nodo(1, 0, 0, 0);
    Nodo(2, 3, 0, 0);
    Barra(1, 1, 2);
    const Proyeccion3D v = Desde(shared::PuntoVistaInicial);
    EXPECT_EQ(zmx::BarraCercana(m, &v, v.X(1.5, 0, 1.0), v.Y(1.5, 0, 1.0), 1, Fijos()), 1);
    EXPECT_EQ(zmx::BarraCercana(m, &v, v.X(1.5, 0, 1.2), v.Y(1.5, 0, 1.2), 1, Fijos()), 0);
}

TEST_F(VistaTruss, ThePickTakesTheDisplacedMidpointsAndOnlyTheBarsAsked)
{
    Triangulo();
    const Proyeccion3D v = Desde(shared::PuntoVistaInicial);
    // Bar 1 moved 2 m up: its middle is now at (1.5, 0, 2).
    auto arriba = [this](int n) { return Punto3D{m.NodoX[n], m.NodoY[n], m.NodoZ[n] + (n <= 2 ? 2.0 : 0.0)}; };
    EXPECT_EQ(zmx::BarraCercana(m, &v, v.X(1.5, 0, 2), v.Y(1.5, 0, 2), 4, arriba), 1);
    EXPECT_EQ(zmx::BarraCercana(m, &v, v.X(1.5, 0, 0), v.Y(1.5, 0, 0), 4, arriba), 0);
    // Bars and nodes beyond the count are left out.
    EXPECT_EQ(zmx::BarraCercana(m, &v, v.X(0, 0, 1), v.Y(0, 0, 1), 3, Fijos()), 0);
    EXPECT_EQ(zmx::NodoCercano(m, &v, v.X(0, 0, 2), v.Y(0, 0, 2), 3), 1);
}

TEST_F(VistaTruss, InThePlanThePickMeasuresInThePlaneXY)
{
    Triangulo();
    EXPECT_EQ(zmx::BarraCercana(m, nullptr, 1.5, 2.1, 4, Fijos()), 3);
    EXPECT_EQ(zmx::NodoCercano(m, nullptr, 2.8, 0.3, 4), 2);
}

TEST_F(VistaTruss, AViewAlongTheYAxisFindsNothingAsItsLineHasNoFormInX)
{
    Triangulo();
    const Proyeccion3D v = Desde({0, 250, 0});
    EXPECT_EQ(zmx::BarraCercana(m, &v, 1.5, 0, 4, Fijos()), 0);
    EXPECT_EQ(zmx::NodoCercano(m, &v, 0, 0, 4), 0);
}

TEST_F(VistaTruss, AxialForceClassesOfTheWindowAndOfTheFrames)
{
    Triangulo();
    m.AgregaHipotesis(1, {1});
    ASSERT_TRUE(m.ReservaResultados());
    // Envelope: smallest -100 t (bar 1), largest +60 t (bar 2); bar 4 carries -500 t but is left
    // out of the classes, as the bars added for planar nodes are.
    m.ResBarra(2, 1).N() = -100;
    m.ResBarra(3, 2).N() = 60;
    m.ResBarra(2, 4).N() = -500;
    const zmx::ClasesAxil ventana = zmx::ClasesAxil::DeVentana(m, 3);
    const zmx::ClasesAxil cuadros = zmx::ClasesAxil::DeAnimacion(m, 3);
    EXPECT_FLOAT_EQ(ventana.Umbral, 8);
    EXPECT_FLOAT_EQ(ventana.LimiteCompresion, -50);
    EXPECT_FLOAT_EQ(ventana.LimiteTraccion, 30);
    const platform::TColor negro = 0, rojo = platform::RGB(255, 0, 0), granate = platform::RGB(128, 0, 0),
                           azul = platform::RGB(0, 0, 255), marino = platform::RGB(0, 0, 128);
    struct Caso {
        double N;
        platform::TColor enVentana, enCuadros;
    };
    const Caso casos[] = {
        {0.001, negro, azul}, {-0.001, negro, granate}, {1e-9, negro, negro}, {-7.9, negro, granate},
        {-60, rojo, rojo},    {-20, granate, granate},  {40, azul, marino},   {10, marino, azul},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(ventana.Color(c.N), c.enVentana) << c.N;
        EXPECT_EQ(cuadros.Color(c.N), c.enCuadros) << c.N;
    }
    EXPECT_FLOAT_EQ(zmx::ClasesAxil::DeVentana(m, 4).LimiteCompresion, -250);
}

} // namespace
