#include "design/steel/catalogo_perfiles.h"
#include "design/steel/geometria_seccion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <vector>

namespace {

using shared::Momentos;
using shared::Punto;

constexpr double pi = std::numbers::pi;

// A second way to integrate: the centres of a fine grid of cells that fall inside the figure.
template <class Dentro> Momentos PorCeldas(double x0, double x1, double y0, double y1, int n, Dentro dentro)
{
    Momentos m;
    const double dx = (x1 - x0) / n;
    const double dy = (y1 - y0) / n;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const double x = x0 + (i + 0.5) * dx;
            const double y = y0 + (j + 0.5) * dy;
            if (!dentro(x, y))
                continue;
            const double a = dx * dy;
            m.a += a;
            m.sx += x * a;
            m.sy += y * a;
            m.ixx += x * x * a;
            m.iyy += y * y * a;
            m.ixy += x * y * a;
        }
    return m;
}

TEST(GeometriaSeccion, ARectangleHasTheMomentsOfTheTextbook)
{
    // 2 x 3 with its lower left corner at (1, 1), vertices given clockwise.
    const Momentos m = shared::Poligono({{1, 1}, {1, 4}, {3, 4}, {3, 1}});
    EXPECT_DOUBLE_EQ(m.a, 6);
    EXPECT_DOUBLE_EQ(m.sx, 6 * 2);
    EXPECT_DOUBLE_EQ(m.sy, 6 * 2.5);
    EXPECT_DOUBLE_EQ(m.ixx, 3 * 8 / 12.0 + 6 * 4);
    EXPECT_DOUBLE_EQ(m.iyy, 2 * 27 / 12.0 + 6 * 6.25);
    EXPECT_DOUBLE_EQ(m.ixy, 6 * 2 * 2.5);
    const shared::Propiedades p = shared::PropiedadesDe(m);
    EXPECT_NEAR(p.iy, 2 * 27 / 12.0, 1e-12);
    EXPECT_NEAR(p.iz, 3 * 8 / 12.0, 1e-12);
    EXPECT_NEAR(p.iyz, 0, 1e-12);
}

TEST(GeometriaSeccion, AWholeCircleAndAQuarterHaveTheirClosedForms)
{
    const Momentos c = shared::Sector({2, -1}, 3, 0, 2 * pi);
    const shared::Propiedades p = shared::PropiedadesDe(c);
    EXPECT_NEAR(p.area, pi * 9, 1e-12);
    EXPECT_NEAR(p.centroide.x, 2, 1e-12);
    EXPECT_NEAR(p.centroide.y, -1, 1e-12);
    EXPECT_NEAR(p.iy, pi * 81 / 4, 1e-9);
    EXPECT_NEAR(p.iz, pi * 81 / 4, 1e-9);
    // The quarter in the first quadrant: centroid 4r/(3 pi) from both edges, product r^4/8.
    const Momentos q = shared::Sector({0, 0}, 3, 0, pi / 2);
    EXPECT_NEAR(q.sx / q.a, 4 * 3 / (3 * pi), 1e-12);
    EXPECT_NEAR(q.sy / q.a, 4 * 3 / (3 * pi), 1e-12);
    EXPECT_NEAR(q.ixy, 81 / 8.0, 1e-9);
}

// The fillet of a right-angled corner: (1 - pi/4) r^2, its centroid (10 - 3 pi) / (12 - 3 pi) r
// from both edges, its second moment about an edge (1 - 5 pi / 16) r^4 and its product
// (19/24 - pi/4) r^4, by hand.
TEST(GeometriaSeccion, TheFilletOfARightCornerHasItsHandCalculatedMoments)
{
    const double r = 12;
    const Momentos m = shared::Acuerdo({0, 0}, {50, 0}, {0, 50}, r);
    EXPECT_NEAR(m.a, (1 - pi / 4) * r * r, 1e-9);
    EXPECT_NEAR(m.sx / m.a, (10 - 3 * pi) / (12 - 3 * pi) * r, 1e-9);
    EXPECT_NEAR(m.sy / m.a, (10 - 3 * pi) / (12 - 3 * pi) * r, 1e-9);
    EXPECT_NEAR(m.ixx, (1 - 5 * pi / 16) * std::pow(r, 4), 1e-6);
    EXPECT_NEAR(m.ixy, (19.0 / 24 - pi / 4) * std::pow(r, 4), 1e-6);
}

// Corners of other angles, as the sloped flanges make them, against a grid integration of the
// region between the two edges and the arc.
TEST(GeometriaSeccion, TheFilletOfAnyCornerAgreesWithAGridIntegration)
{
    for (double grados : {60.0, 82.0, 98.0, 135.0}) {
        const double ang = grados * pi / 180;
        const double r = 10;
        const Punto esquina{1, 2};
        const Punto a{esquina.x + 40, esquina.y};
        const Punto b{esquina.x + 40 * std::cos(ang), esquina.y + 40 * std::sin(ang)};
        const Momentos m = shared::Acuerdo(esquina, a, b, r);
        // The arc's centre lies on the bisector, r from both edges.
        const double d = r / std::sin(ang / 2);
        const Punto c{esquina.x + d * std::cos(ang / 2), esquina.y + d * std::sin(ang / 2)};
        const double tangente = r / std::tan(ang / 2);
        const auto dentro = [&](double x, double y) {
            const double u = x - esquina.x;
            const double v = y - esquina.y;
            const bool entreBordes = v >= 0 && (u * std::sin(ang) - v * std::cos(ang)) >= 0;
            // Within the kite of the corner, the tangent points and the centre.
            const bool enCometa = u <= tangente && u * std::cos(ang) + v * std::sin(ang) <= tangente;
            return entreBordes && enCometa && std::hypot(x - c.x, y - c.y) >= r;
        };
        const double lado = tangente * 2 + 1;
        const Momentos g = PorCeldas(esquina.x - lado, esquina.x + lado, esquina.y - lado, esquina.y + lado, 1500, dentro);
        SCOPED_TRACE(grados);
        EXPECT_NEAR(m.a, g.a, 2e-3 * g.a + 0.02);
        EXPECT_NEAR(m.sx, g.sx, 2e-3 * std::abs(g.sx) + 0.05);
        EXPECT_NEAR(m.sy, g.sy, 2e-3 * std::abs(g.sy) + 0.05);
        EXPECT_NEAR(m.ixx, g.ixx, 3e-3 * std::abs(g.ixx) + 0.2);
        EXPECT_NEAR(m.iyy, g.iyy, 3e-3 * std::abs(g.iyy) + 0.2);
    }
}

const shared::PerfilCatalogo& Perfil(const std::string& desc)
{
    for (const shared::PerfilCatalogo& p : shared::CatalogoPerfiles())
        if (p.desc == desc)
            return p;
    throw std::logic_error("no profile " + desc);
}

// Published properties (cm2, cm4, cm3, cm) of the series' tables; 0 where a table gives none that
// is read here.
struct Publicado {
    const char* desc;
    double a, imax, imin, imax_r, imin_r, wmax, wmin;
};

void ComparaDentroDe1PorCiento(double calculado, double publicado, const char* que)
{
    if (publicado == 0)
        return;
    EXPECT_NEAR(calculado, publicado, 0.01 * publicado) << que;
}

TEST(CatalogoPerfiles, ISectionsAndChannelsMatchThePublishedProperties)
{
    const std::vector<Publicado> tabla = {
        {"IPE 80", 7.64, 80.1, 8.49, 3.24, 1.05, 20.0, 3.69},
        {"IPE 200", 28.5, 1943, 142, 8.26, 2.24, 194, 28.5},
        {"IPE 300", 53.8, 8356, 604, 12.5, 3.35, 557, 80.5},
        {"IPE 400", 84.5, 23130, 1318, 16.5, 3.95, 1160, 146},
        {"IPE 600", 156, 92080, 3387, 24.3, 4.66, 3070, 308},
        {"IPN 80", 7.57, 77.8, 6.29, 3.20, 0.91, 19.5, 3.00},
        {"IPN 200", 33.4, 2140, 117, 8.00, 1.87, 214, 26.0},
        {"IPN 300", 69.0, 9800, 451, 11.9, 2.56, 653, 72.2},
        {"IPN 400", 118, 29210, 1160, 15.7, 3.13, 1460, 149},
        {"IPN 600", 254, 139000, 4670, 23.4, 4.30, 4630, 434},
        {"UPN 80", 11.0, 106, 19.4, 3.10, 1.33, 26.5, 6.36},
        {"UPN 200", 32.2, 1910, 148, 7.70, 2.14, 191, 27.0},
        {"UPN 300", 58.8, 8030, 495, 11.7, 2.90, 535, 67.8},
        {"UPN 320", 75.8, 10870, 597, 0, 2.81, 679, 80.6},
        {"UPN 400", 91.5, 20350, 846, 14.9, 3.04, 1020, 102},
    };
    for (const Publicado& t : tabla) {
        SCOPED_TRACE(t.desc);
        const shared::PerfilCatalogo& p = Perfil(t.desc);
        ComparaDentroDe1PorCiento(p.f, t.a, "A");
        ComparaDentroDe1PorCiento(p.jmax, t.imax, "Iy");
        ComparaDentroDe1PorCiento(p.jmin, t.imin, "Iz");
        ComparaDentroDe1PorCiento(std::sqrt(p.jmax / p.f), t.imax_r, "iy");
        ComparaDentroDe1PorCiento(std::sqrt(p.jmin / p.f), t.imin_r, "iz");
        ComparaDentroDe1PorCiento(p.wmax, t.wmax, "Wy");
        ComparaDentroDe1PorCiento(p.wmin, t.wmin, "Wz");
        // Bending about the major axis reaches the flanges' outer faces.
        EXPECT_DOUBLE_EQ(p.ys, p.wmax > 0 ? p.jmax / p.wmax : 0);
        EXPECT_DOUBLE_EQ(p.yi, p.ys);
    }
}

// Angles: area, second moment and radius about a leg, principal moments and the smaller radius,
// section modulus about a leg.
TEST(CatalogoPerfiles, AnglesMatchThePublishedProperties)
{
    struct Angulo {
        const char* desc;
        double a, i, ir, iu, iv, ivr, w;
    };
    const std::vector<Angulo> tabla = {
        {"L 40x40x4", 3.08, 4.47, 1.21, 7.09, 1.86, 0.78, 1.55},
        {"L 50x50x5", 4.80, 11.0, 1.51, 17.4, 4.59, 0.98, 3.05},
        {"L 60x60x6", 6.91, 22.8, 1.82, 36.1, 9.44, 1.17, 5.29},
        {"L 80x80x8", 12.3, 72.2, 2.43, 115, 29.9, 1.56, 12.6},
        {"L 100x100x8", 15.5, 145, 3.06, 230, 59.9, 1.97, 19.9},
        {"L 100x100x10", 19.2, 177, 3.04, 280, 73.0, 1.95, 24.6},
        {"L 120x120x12", 27.5, 368, 3.65, 584, 152, 2.35, 42.7},
        {"L 150x150x12", 34.8, 737, 4.60, 1170, 303, 2.95, 67.7},
        {"L 200x200x20", 76.3, 2850, 6.11, 4530, 1170, 3.92, 199},
    };
    for (const Angulo& t : tabla) {
        SCOPED_TRACE(t.desc);
        const shared::PerfilCatalogo& p = Perfil(t.desc);
        ComparaDentroDe1PorCiento(p.f, t.a, "A");
        ComparaDentroDe1PorCiento(p.jmed, t.i, "I");
        ComparaDentroDe1PorCiento(std::sqrt(p.jmed / p.f), t.ir, "i");
        ComparaDentroDe1PorCiento(p.jmax, t.iu, "Iu");
        ComparaDentroDe1PorCiento(p.jmin, t.iv, "Iv");
        ComparaDentroDe1PorCiento(std::sqrt(p.jmin / p.f), t.ivr, "iv");
        ComparaDentroDe1PorCiento(p.wmed, t.w, "W");
        // An equal angle: the two principal moments add up to those about the legs.
        EXPECT_NEAR(p.jmax + p.jmin, 2 * p.jmed, 1e-9 * p.jmed);
    }
}

TEST(CatalogoPerfiles, EveryGroupRunsItsCodesFromOneInTheOrderOfItsRows)
{
    std::map<int, std::vector<shared::PerfilCatalogo>> grupos;
    for (const shared::PerfilCatalogo& p : shared::CatalogoPerfiles())
        grupos[p.grupo].push_back(p);
    ASSERT_EQ(grupos.size(), 4u);
    EXPECT_EQ(grupos[shared::GrupoIPN].size(), 23u);
    EXPECT_EQ(grupos[shared::GrupoIPE].size(), 18u);
    EXPECT_EQ(grupos[shared::GrupoUPN].size(), 16u);
    EXPECT_EQ(grupos[shared::GrupoL].size(), 42u);
    EXPECT_EQ(grupos[shared::GrupoIPN].front().desc, "IPN 80");
    EXPECT_EQ(grupos[shared::GrupoIPE].back().desc, "IPE 600");
    EXPECT_EQ(grupos[shared::GrupoL].front().desc, "L 20x20x3");
    EXPECT_EQ(grupos[shared::GrupoL].back().desc, "L 200x200x24");
    int anterior = 0;
    for (const shared::PerfilCatalogo& p : shared::CatalogoPerfiles()) {
        EXPECT_GE(p.grupo, anterior);
        anterior = p.grupo;
    }
    for (const auto& [grupo, perfiles] : grupos)
        for (std::size_t i = 0; i < perfiles.size(); ++i)
            EXPECT_EQ(perfiles[i].nomb, static_cast<int>(i) + 1) << perfiles[i].desc;
}

// What the bolt choice of the truss program reads: a bolt line on the face, a hole that fits
// between the line and the edge, a range of diameters that admits some bolt.
TEST(CatalogoPerfiles, EveryProfileCarriesUsableBoltingData)
{
    for (const shared::PerfilCatalogo& p : shared::CatalogoPerfiles()) {
        SCOPED_TRACE(p.desc);
        EXPECT_EQ(p.stip, 1);
        EXPECT_GT(p.t, 0);
        EXPECT_GT(p.gr, p.t);
        EXPECT_GT(p.b - p.gr, 0.7 * p.sdma);
        EXPECT_DOUBLE_EQ(p.sdmi, shared::kDiametroMinimoBulon);
        EXPECT_GT(p.sdma, 0.4);
        EXPECT_GE(p.jmax, p.jmed);
        EXPECT_GE(p.jmed, p.jmin);
    }
}

TEST(CatalogoPerfiles, ALineThatDoesNotFitItsSeriesIsRefused)
{
    for (const char* texto : {"IPE 200 100 5.6 8.5 12 56\n", "IPE 200 100 5.6 8.5 12 56 13 1\n",
             "IPE 200 100 5.6 -8.5 12 56 13\n", "IPE 200 100 5.6 8,5 12 56 13\n", "HEB 200 200 9 15 18 120 25\n",
             "UPN 200 75 8.5 11.5 11.5 6 7 40 23\n"})
        EXPECT_THROW(shared::LeeCatalogo(texto), shared::ECatalogoPerfiles) << texto;
}

TEST(CatalogoPerfiles, CommentsBlankLinesAndLineEndsOfEitherSystemAreRead)
{
    const auto perfiles = shared::LeeCatalogo("# two angles\r\n\r\nL 100 10 12 6 55 25\r\n  \nL 50 5 7 3.5 30 13\n");
    ASSERT_EQ(perfiles.size(), 2u);
    EXPECT_EQ(perfiles[0].desc, "L 100x100x10");
    EXPECT_EQ(perfiles[1].nomb, 2);
    EXPECT_EQ(perfiles[1].grupo, shared::GrupoL);
}

} // namespace
