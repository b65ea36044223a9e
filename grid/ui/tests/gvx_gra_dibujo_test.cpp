#include "grid/ui/tests/gvx_gra_prueba.h"

#include "structure/util/formatting.h"
#include "testdata/support/estado_proyecto.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using gratest::De;
using gratest::Lineas;
using gvxgratest::C1;
using gvxgratest::C2;
using gvxgratest::C4;
using gvxgratest::Cerca;
using gvxgratest::LargoMedio;
using platform::TCanvasOp;
using platform::TPoint;

class DibujoGrilla : public gvxgratest::Losa {
protected:
    std::vector<std::vector<TPoint>> Trazos(std::uint32_t color) const { return gratest::Trazos(lienzo, color); }

    bool HayLinea(TPoint desde, TPoint hasta, std::uint32_t color) const
    {
        for (const auto& l : gratest::LineasDe(lienzo, color))
            if (Cerca({l.x1, l.y1}, desde) && Cerca({l.x2, l.y2}, hasta))
                return true;
        return false;
    }

    // The project closed and opened again: the model read back from its tables, drawn afresh.
    void Reabre()
    {
        dibujo.reset();
        cargas.reset();
        testsupport::CierraProyecto(*dm);
        Crea();
        testsupport::AbreProyecto(*dm);
        ASSERT_EQ(shared::EstadoProyecto, 10);
        cargas = std::make_unique<gvx::CargasDM1>(*dm);
        dibujo = std::make_unique<gvx::TDibujoGvx>(modelo(), *cargas);
        dibujo->Lienzo = &lienzo;
        Vista(true);
    }
};

TEST_F(DibujoGrilla, TheThreeDViewShowsTheImageOfThePlanAndJudgesAChangeOnThePlan)
{
    Vista(true);
    // Plan extents x 0..4, y 0..3: x from the image of (0, 0) to that of (4, 3), y from the image
    // of (4, 0) to that of (0, 3).
    const shared::TVistaGrafico& v = dibujo->Vista;
    EXPECT_NEAR(v.XMin, 0, 1e-9);
    EXPECT_NEAR(v.XMax, 7 * C2, 1e-6);
    EXPECT_NEAR(v.YMin, 4 * C1 * C4, 1e-6);
    EXPECT_NEAR(v.YMax, -3 * C2 * C4, 1e-6);
    EXPECT_DOUBLE_EQ(dibujo->LargoMedio, LargoMedio);
    // The projected extents differ from the plan's, yet nothing changed.
    EXPECT_FALSE(dibujo->CambioExtremos());
    modelo().NodoX[2] = 4.5f;
    EXPECT_TRUE(dibujo->CambioExtremos());
    modelo().NodoX[2] = 4.0f;
    modelo().NodoY[3] = 2.5f; // inside the extents
    EXPECT_FALSE(dibujo->CambioExtremos());
}

TEST_F(DibujoGrilla, ThePlanIsDrawnAsTheFrameDrawsIt)
{
    double sx, sy;
    dibujo->Proyecta3D(3, 4, 7, sx, sy);
    EXPECT_EQ(sx, 3);
    EXPECT_EQ(sy, 4);
    const auto p = dibujo->Desproyecta3D(dibujo->PixelX(1), dibujo->PixelY(2));
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->first, 1, 0.02);
    EXPECT_NEAR(p->second, 2, 0.02);
    EXPECT_DOUBLE_EQ(dibujo->Vista.XMax, 4);
    EXPECT_DOUBLE_EQ(dibujo->Vista.YMax, 3);
}

TEST_F(DibujoGrilla, SupportsAreWireFiguresAMeanBarLengthShareWide)
{
    // D = 30 % of 11/3 m = 1.1 m. Node 1 holds all three freedoms (code 7): a triangle below it
    // and a square of D / 3; node 30 holds Z only (code 4): the triangle alone.
    const double D = 0.3 * LargoMedio;
    for (bool tresD : {false, true}) {
        Vista(tresD);
        Pinta();
        const auto trazos = Trazos(shared::ColorApoyo);
        ASSERT_EQ(trazos.size(), 5u) << tresD; // two triangles and a square at 1 and 12000, one at 30
        auto abajo = [&](double x, double y, double dx, double v) {
            return tresD ? Pixel(x + dx, y, v) : Pixel(x + dx, y + v, 0);
        };
        const std::vector<TPoint> triangulo1{abajo(0, 0, 0, 0), abajo(0, 0, -D / 2, -D / 2), abajo(0, 0, D / 2, -D / 2),
                                            abajo(0, 0, 0, 0)};
        const std::vector<TPoint> cuadrado1{abajo(0, 0, -D / 6, -D / 6), abajo(0, 0, D / 6, -D / 6),
                                           abajo(0, 0, D / 6, D / 6), abajo(0, 0, -D / 6, D / 6),
                                           abajo(0, 0, -D / 6, -D / 6)};
        const std::vector<TPoint> triangulo30{abajo(4, 3, 0, 0), abajo(4, 3, -D / 2, -D / 2),
                                             abajo(4, 3, D / 2, -D / 2), abajo(4, 3, 0, 0)};
        EXPECT_TRUE(Cerca(trazos[0], triangulo1)) << tresD;
        EXPECT_TRUE(Cerca(trazos[1], cuadrado1)) << tresD;
        EXPECT_TRUE(Cerca(trazos[4], triangulo30)) << tresD;
    }
}

TEST_F(DibujoGrilla, SpringsAreAZigzagOrTheRestraintFigureCrossed)
{
    Vista(true);
    lienzo.Calls.clear();
    const double D = 0.3 * LargoMedio;
    dibujo->DibujaResortes(4, 0, 0, 5000, 0, 0);
    auto trazos = Trazos(shared::ColorApoyo);
    ASSERT_EQ(trazos.size(), 1u);
    EXPECT_TRUE(Cerca(trazos[0], {Pixel(4, 0, 0), Pixel(4 + D / 3, 0, -D / 5), Pixel(4 - D / 3, 0, -2 * D / 5),
                                  Pixel(4 + D / 3, 0, -3 * D / 5), Pixel(4 - D / 3, 0, -4 * D / 5)}));
    // Both rotational springs: the square with its two diagonals.
    lienzo.Calls.clear();
    dibujo->DibujaResortes(4, 0, 0, 0, 10, 10);
    trazos = Trazos(shared::ColorApoyo);
    ASSERT_EQ(trazos.size(), 3u);
    EXPECT_TRUE(Cerca(trazos[1], {Pixel(4 - D / 6, 0, -D / 6), Pixel(4 + D / 6, 0, D / 6)}));
    // Only the XZ spring: the rectangle of the XZ restraint, taller than wide.
    lienzo.Calls.clear();
    dibujo->DibujaResortes(4, 0, 0, 0, 0, 10);
    trazos = Trazos(shared::ColorApoyo);
    ASSERT_EQ(trazos.size(), 3u);
    EXPECT_TRUE(Cerca(trazos[0][2], Pixel(4 + D / 6, 0, D / 3)));
    // A negative constant draws nothing.
    lienzo.Calls.clear();
    dibujo->DibujaResortes(4, 0, 0, -5, -1, -1);
    EXPECT_TRUE(Trazos(shared::ColorApoyo).empty());
}

TEST_F(DibujoGrilla, LoadsThatAllActDownwardsAreScaledByTheirLargestMagnitude)
{
    // Bar loads -2 t/m and -5 t: the largest magnitude, 5, takes EscalaD / 10 mean bar lengths.
    // (A signed maximum would stay 0 and draw them at 1 t per half mean bar length.)
    Vista(true);
    EXPECT_DOUBLE_EQ(dibujo->EscalaCargaBarra, 0.5 * LargoMedio / 5);
    EXPECT_DOUBLE_EQ(dibujo->EscalaCargaNodo, 0.5 * LargoMedio / 3);
    // Hypothesis 2 takes load state 2 with 1.6: the -5 t at mid-length of bar 2 ((4, 0)-(4, 3))
    // is a shaft 5 x 1.6 x Sb long standing above the bar, its head on the bar pointing down.
    dibujo->Hipotesis = 2;
    dibujo->Opciones.CargasB = true;
    Pinta();
    const double t = 5 * 1.6 * dibujo->EscalaCargaBarra;
    EXPECT_TRUE(HayLinea(Pixel(4, 1.5, 0), Pixel(4, 1.5, t), shared::ColorCargaBarra));
    bool punta = false;
    for (const auto& c : De(lienzo, TCanvasOp::Polygon))
        if (c.Brush.Color == shared::ColorCargaBarra && Cerca(c.Points[0], Pixel(4, 1.5, 0)))
            punta = c.Points[1].Y < c.Points[0].Y && c.Points[2].Y < c.Points[0].Y;
    EXPECT_TRUE(punta);
    // In the plan the same load is local: across bar 2, towards -x.
    Vista(false);
    dibujo->Hipotesis = 2;
    dibujo->Opciones.CargasB = true;
    Pinta();
    EXPECT_TRUE(HayLinea(Pixel(4, 1.5, 0), Pixel(4 - t, 1.5, 0), shared::ColorCargaBarra));
}

TEST_F(DibujoGrilla, NodeLoadsOfTheHypothesisWithTheirFactors)
{
    // Hypothesis 1 = load state 1: at node 30 a force of -1 t (drawn from above down to the node)
    // and a moment of 0.25 tm in the plane XZ (a loop along x, q = 0.25 Sn / 4).
    Vista(true);
    dibujo->Opciones.CargasN = true;
    Pinta();
    const double Sn = dibujo->EscalaCargaNodo;
    EXPECT_TRUE(HayLinea(Pixel(4, 3, 0), Pixel(4, 3, Sn), shared::ColorCargaNodo));
    const double q = 0.25 * Sn / 4;
    const auto bucles = Trazos(shared::ColorCargaNodo);
    ASSERT_EQ(bucles.size(), 1u);
    EXPECT_TRUE(Cerca(bucles[0], {Pixel(4 - q, 3, 0), Pixel(4 - q, 3, -q), Pixel(4 + q, 3, -q), Pixel(4 + q, 3, q),
                                  Pixel(4, 3, q)}));
    // Node 2's loads belong to load state 2, which hypothesis 1 leaves out.
    for (const auto& l : Lineas(lienzo))
        EXPECT_FALSE(l.pen.Color == shared::ColorCargaNodo && Cerca({l.x1, l.y1}, Pixel(4, 0, 0)));
}

TEST_F(DibujoGrilla, AMomentOfFourTonneMetresAtAQuarterScaleLoopsHalfAMetre)
{
    for (bool tresD : {true, false}) {
        Vista(tresD);
        lienzo.Calls.clear();
        dibujo->EscalaCargaNodo = 0.25;
        dibujo->CargaNodoEn(2, 1, 0, 0, 4, 0, 1);
        if (tresD) {
            const auto bucles = Trazos(shared::ColorCargaNodo);
            ASSERT_EQ(bucles.size(), 1u);
            EXPECT_TRUE(Cerca(bucles[0], {Pixel(2, 0.75, 0), Pixel(2, 0.75, -0.25), Pixel(2, 1.25, -0.25),
                                          Pixel(2, 1.25, 0.25), Pixel(2, 1, 0.25)}));
        } else {
            const auto arcos = De(lienzo, TCanvasOp::Arc);
            ASSERT_EQ(arcos.size(), 1u);
            EXPECT_EQ(arcos[0].Args[0], dibujo->PixelX(1.75));
            EXPECT_EQ(arcos[0].Args[2], dibujo->PixelX(2.25));
        }
    }
}

TEST_F(DibujoGrilla, ABarMomentWithAnAngleLoopsAlongTheBar)
{
    Vista(true);
    lienzo.Calls.clear();
    dibujo->EscalaCargaBarra = 0.6;
    const double t = std::numbers::pi / 4, s = std::sqrt(0.5);
    dibujo->CargaMomentoEn({1, 1, 0}, 2, 1, 1.0, t); // m = 2 x 0.6 / 6 = 0.2
    const auto bucles = Trazos(shared::ColorCargaBarra);
    ASSERT_EQ(bucles.size(), 1u);
    EXPECT_TRUE(Cerca(bucles[0], {Pixel(1 - 0.2 * s, 1 - 0.2 * s, 0), Pixel(1 - 0.2 * s, 1 - 0.2 * s, -0.2),
                                  Pixel(1 + 0.2 * s, 1 + 0.2 * s, -0.2), Pixel(1 + 0.2 * s, 1 + 0.2 * s, 0.2),
                                  Pixel(1, 1, 0.2)}));
}

TEST_F(DibujoGrilla, SectionBoxesAreTheSquareOfTheFlexuralInertia)
{
    // Section 1, Jf = 0.001 m4: side (0.012)^(1/4) = 0.330975 m; in 3-D the band at z = 0, its
    // copy at z = -side and the side face.
    Vista(true);
    dibujo->Opciones.Secciones = true;
    Pinta();
    const double c = 0.330975 / 2;
    std::vector<std::vector<TPoint>> caras;
    for (const auto& p : De(lienzo, TCanvasOp::Polygon))
        if (p.Brush.Color == shared::ColorSeccion1)
            caras.push_back(p.Points);
    ASSERT_EQ(caras.size(), 9u); // three faces of three bars
    EXPECT_TRUE(Cerca(caras[0], {Pixel(0, c, 0), Pixel(4, c, 0), Pixel(4, -c, 0), Pixel(0, -c, 0)}));
    EXPECT_TRUE(
        Cerca(caras[1], {Pixel(0, c, -2 * c), Pixel(4, c, -2 * c), Pixel(4, -c, -2 * c), Pixel(0, -c, -2 * c)}));
    EXPECT_TRUE(Cerca(caras[2], {Pixel(0, -c, 0), Pixel(4, -c, 0), Pixel(4, -c, -2 * c), Pixel(0, -c, -2 * c)}));
    // Jf = 0.0052083 m4 is a 0.5 m square; a negative inertia a 0.1 m box in the second colour.
    modelo().Secciones.Sec[1].J = 0.0052083f;
    modelo().Secciones.Sec[2].J = -1;
    Vista(false);
    dibujo->Opciones.Secciones = true;
    Pinta();
    const auto bandas = De(lienzo, TCanvasOp::Polygon);
    ASSERT_EQ(bandas.size(), 3u);
    EXPECT_TRUE(
        Cerca(bandas[0].Points, {Pixel(0, 0.25, 0), Pixel(4, 0.25, 0), Pixel(4, -0.25, 0), Pixel(0, -0.25, 0)}));
    EXPECT_EQ(bandas[2].Brush.Color, shared::ColorSeccion2);
    EXPECT_TRUE(Cerca(bandas[2].Points[0], Pixel(4, 3 - 0.05, 0)));
}

TEST_F(DibujoGrilla, DiagramOrdinatesHangBelowTheBarInThreeDAndLieAcrossItInThePlan)
{
    gvx::TKantra& m = modelo();
    double maximo = 0;
    for (int s = m.HipEnvolventeMin(); s <= m.HipEnvolventeMax(); ++s)
        for (int b = 1; b <= m.NumBarras; ++b)
            for (int k = 1; k <= 11; ++k)
                maximo = std::max(maximo, std::fabs(m.ResBarra(s, b).at(gvx::GrupoMomento, k)));
    ASSERT_GT(maximo, 0.1);
    const double factor = 0.5 * LargoMedio / maximo;
    // Bar 2 runs from (4, 0) up to (4, 3): its station 4 lies at (4, 0.9).
    const double v = m.ResBarra(1, 2).at(gvx::GrupoMomento, 4) * factor;
    ASSERT_GT(std::fabs(v), 0.01);
    for (bool tresD : {true, false}) {
        Vista(tresD);
        dibujo->Opciones.Momentos = true;
        Pinta();
        EXPECT_DOUBLE_EQ(dibujo->FactorMomento, factor);
        const TPoint punta = tresD ? Pixel(4, 0.9, -v) : Pixel(4 + v, 0.9, 0); // (sin, -cos) of 90 degrees
        EXPECT_TRUE(HayLinea(Pixel(4, 0.9, 0), punta, shared::ColorMomento)) << tresD;
    }
}

TEST_F(DibujoGrilla, TheEnvelopeDrawsTwoTorsionCurvesAndNoDeflection)
{
    Vista(true);
    dibujo->Hipotesis = modelo().NumHipotesis + 1;
    dibujo->Envolvente = true;
    dibujo->Opciones.Normal = true;
    dibujo->Opciones.Deformada = true;
    Pinta();
    int curvas = 0;
    for (const auto& l : Lineas(lienzo))
        curvas += l.pen.Color == shared::ColorNormal;
    EXPECT_EQ(curvas, 2 * 3 * 21); // two curves of 11 ordinates and 10 chords on each of 3 bars
    EXPECT_TRUE(De(lienzo, TCanvasOp::Polyline).size() == Trazos(shared::ColorApoyo).size());
}

TEST_F(DibujoGrilla, TheDeflectedShapeRisesByTheStationDeflectionsTimesTheAmplification)
{
    const gvx::TResBarra& r = modelo().ResBarra(1, 1);
    for (bool tresD : {true, false}) {
        Vista(tresD);
        dibujo->Opciones.Deformada = true;
        Pinta();
        const auto lineas = Trazos(shared::ColorDeformada);
        ASSERT_EQ(lineas.size(), 3u);
        std::vector<TPoint> esperado;
        for (int k = 1; k <= 11; ++k) {
            const double x = 0.4 * (k - 1), g = shared::EscalaE * r.at(gvx::GrupoFlecha, k);
            esperado.push_back(tresD ? Pixel(x, 0, g) : Pixel(x, g, 0));
        }
        EXPECT_TRUE(Cerca(lineas[0], esperado)) << tresD;
    }
}

TEST_F(DibujoGrilla, AGroupWithoutResultsIsScaledByTheMeanBarLengthAlone)
{
    Vista(true);
    modelo().LiberaResultados();
    ASSERT_TRUE(modelo().ReservaResultados());
    dibujo->EscalasDiagramas();
    EXPECT_DOUBLE_EQ(dibujo->FactorMomento, 0.5 * LargoMedio);
    EXPECT_DOUBLE_EQ(dibujo->FactorNormal, 0.5 * LargoMedio);
    EXPECT_DOUBLE_EQ(dibujo->FactorGiro, 0.5 * LargoMedio);
}

// The tables keep the moments, torsions and shears along the bars, not their rotations. Opened
// again, the grid draws each kept diagram and shows its values as the calculation did; the
// rotations, which it did not read back, are neither drawn nor shown as zeros: the legend and the
// value panel say in Spanish that they show once the project is checked and calculated.
TEST_F(DibujoGrilla, AReopenedGridDrawsTheDiagramsItsTablesKeepAndTellsOfTheRotations)
{
    struct Caso {
        const char* que;
        bool shared::OpcionesGrafico::*diagrama;
        std::uint32_t color;
        bool guardado;
    };
    const Caso casos[] = {
        {"moment", &shared::OpcionesGrafico::Momentos, shared::ColorMomento, true},
        {"torsion", &shared::OpcionesGrafico::Normal, shared::ColorNormal, true},
        {"shear", &shared::OpcionesGrafico::Corte, shared::ColorCorte, true},
        {"rotation", &shared::OpcionesGrafico::Giros, shared::ColorGiro, false},
    };
    struct Visto {
        std::size_t lineas = 0;
        std::vector<std::pair<platform::TColor, std::string>> leyenda;
        std::optional<shared::PanelValores> panel;
    };
    // What diagram `c` draws in the 3-D view and what the press on the middle of bar 1 shows.
    const auto mira = [&](const Caso& c) {
        dibujo->Opciones = {};
        dibujo->Opciones.*c.diagrama = true;
        Vista(true);
        Pinta();
        const TPoint medio = Pixel(2, 0, 0);
        return Visto{gratest::LineasDe(lienzo, c.color).size(), dibujo->Leyenda(), dibujo->ValoresEn(medio.X, medio.Y)};
    };
    std::vector<Visto> calculados;
    for (const Caso& c : casos) {
        calculados.push_back(mira(c));
        EXPECT_GT(calculados.back().lineas, 0u) << c.que;
        EXPECT_TRUE(calculados.back().leyenda.empty()) << c.que;
    }
    ASSERT_NO_FATAL_FAILURE(Reabre());
    for (std::size_t k = 0; k < std::size(casos); ++k) {
        const Caso& c = casos[k];
        SCOPED_TRACE(c.que);
        const Visto antes = calculados[k];
        const Visto ahora = mira(c);
        ASSERT_TRUE(ahora.panel);
        EXPECT_EQ(ahora.panel->Lb, "B 1");
        EXPECT_EQ(ahora.panel->Ll, "4.00m");
        if (c.guardado) {
            EXPECT_EQ(ahora.lineas, antes.lineas);
            EXPECT_TRUE(ahora.leyenda.empty());
            EXPECT_EQ(ahora.panel->Aviso, "");
            EXPECT_EQ(ahora.panel->LDi + ahora.panel->LDm + ahora.panel->LDj,
                      antes.panel->LDi + antes.panel->LDm + antes.panel->LDj);
            for (const auto& [valor, calculado] : {std::pair{ahora.panel->Li1, antes.panel->Li1},
                                                  std::pair{ahora.panel->Lm1, antes.panel->Lm1},
                                                  std::pair{ahora.panel->Lj1, antes.panel->Lj1}})
                EXPECT_EQ(valor, calculado);
        } else {
            EXPECT_EQ(ahora.lineas, 0u);
            const std::vector<std::pair<platform::TColor, std::string>> aviso{{c.color, shared::AvisoDiagramaSinValores}};
            EXPECT_EQ(ahora.leyenda, aviso);
            EXPECT_EQ(ahora.panel->Aviso, shared::AvisoDiagramaSinValores);
            for (const std::string& texto : {ahora.panel->LDi, ahora.panel->Li1, ahora.panel->Lm1, ahora.panel->Lj1,
                                             ahora.panel->lu1})
                EXPECT_EQ(texto, "");
            EXPECT_FALSE(ahora.panel->DosFilas);
        }
    }
}

TEST_F(DibujoGrilla, PickingInThreeDGoesThroughThePointOfThePlaneUnderTheCursor)
{
    Vista(true);
    auto pixel = [&](double x, double y, double z) { return Pixel(x, y, z); };
    EXPECT_EQ(dibujo->BarraCercana(pixel(2, 3, 0).X, pixel(2, 3, 0).Y), 3);
    EXPECT_EQ(dibujo->NodoCercano(pixel(4, 3, 0).X, pixel(4, 3, 0).Y), 3);
    // A point 1 m above the middle of bar 1 has the image of the plan point (1/3, 5/3): nearest
    // to bar 15000's middle (2, 3), 2.13 m off, more than a quarter of its length; nearest node
    // 12000 (0, 3).
    const TPoint alto = pixel(2, 0, 1);
    EXPECT_EQ(dibujo->BarraCercana(alto.X, alto.Y), 0);
    EXPECT_EQ(dibujo->NodoCercano(alto.X, alto.Y), 4);
}

TEST_F(DibujoGrilla, PickingInAnElevationGoesByTheImages)
{
    // From (250, 0, 0) the plane z = 0 is seen edge-on: drawing x = y, drawing y = z. Nodes 30
    // (4, 3) and 12000 (0, 3) share the image (3, 0): the first of them is picked, not the node
    // nearest to the origin.
    Vista(true, {250, 0, 0});
    const double xs = dibujo->PixelX(3), ys = dibujo->PixelY(0);
    EXPECT_EQ(dibujo->NodoCercano(xs, ys), 3);
    EXPECT_EQ(dibujo->BarraCercana(dibujo->PixelX(1.5), ys), 2);
}

TEST_F(DibujoGrilla, TheValuePanelShowsTorsionAndTheGridsReactions)
{
    Vista(true);
    dibujo->Opciones.Normal = true;
    const TPoint medio = Pixel(2, 0, 0);
    auto p = dibujo->ValoresEn(medio.X, medio.Y);
    ASSERT_TRUE(p);
    double ti, tm, tj;
    modelo().ValoresNormal(1, 1, ti, tm, tj);
    EXPECT_EQ(p->Lb, "B 1");
    EXPECT_EQ(p->Ll, "4.00m");
    EXPECT_EQ(p->LDi + p->LDm + p->LDj, "TiTmTj");
    EXPECT_EQ(p->lu1, "tm");
    EXPECT_EQ(p->Li1, shared::FormatoDosDecimales(ti));
    EXPECT_EQ(p->Lj1, shared::FormatoDosDecimales(tj));
    EXPECT_TRUE(p->Horizontal);
    // A support without a diagram on: Rz, Myz, Mxz of its restriction (node 30 is the third).
    dibujo->Opciones.Normal = false;
    const TPoint nodo = Pixel(4, 3, 0);
    p = dibujo->ValoresEn(nodo.X, nodo.Y);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Lb, "N 30");
    EXPECT_EQ(p->LDi + "|" + p->LDm + "|" + p->LDj, "Rz[t]|Myz[t]|Mxz[tm]");
    EXPECT_EQ(p->Li1, shared::FormatoDosDecimales(modelo().Reacciones.RZ(1, 3)));
}

TEST_F(DibujoGrilla, TheViewPointDialogGetsTheModelsBox)
{
    const shared::CajaVistaPrevia caja = dibujo->CajaVista3D();
    EXPECT_DOUBLE_EQ(caja.X, 4);
    EXPECT_DOUBLE_EQ(caja.Y, 3);
    EXPECT_DOUBLE_EQ(caja.Z, 3.5 / 4);
    EXPECT_DOUBLE_EQ(caja.AltoTapa, 3.5 / 8);
    EXPECT_DOUBLE_EQ(caja.AireVertical, 1);
}

} // namespace
