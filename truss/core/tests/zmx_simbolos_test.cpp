/*
 * Checks the line geometry drawn for supports, springs and load arrows on a truss node. Each test
 * calls one generator with a simple node and compares the returned points with coordinates worked
 * out by hand, including directions that must produce nothing.
 */
#include "truss/core/zmx_simbolos.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using shared::Punto3D;

// Compares with a tolerance because results such as 1 - 0.2 are rounded.
bool Igual(const Punto3D& a, const Punto3D& b)
{
    return std::fabs(a.X - b.X) < 1e-12 && std::fabs(a.Y - b.Y) < 1e-12 && std::fabs(a.Z - b.Z) < 1e-12;
}

TEST(SimbolosReticulado, ASupportHasATriangleForEachRestrainedDirectionWithItsApexAtTheNode)
{
    const Punto3D p{1, 2, 3};
    struct Caso {
        int codigo;
        std::size_t lineas;
    };
    // Bits 4, 2 and 1 stand for X, Y and Z, three lines each: 6 = 4 + 2 gives 6 lines, 0 gives
    // none.
    for (const Caso& c : {Caso{7, 9}, Caso{4, 3}, Caso{2, 3}, Caso{1, 3}, Caso{6, 6}, Caso{0, 0}}) {
        const auto l = zmx::LineasApoyo(c.codigo, p, 0.4);
        ASSERT_EQ(l.size(), c.lineas) << c.codigo;
        for (std::size_t k = 0; k < l.size(); k += 3) {
            EXPECT_TRUE(Igual(l[k].a, p));
            EXPECT_TRUE(Igual(l[k].b, l[k + 1].a));
            EXPECT_TRUE(Igual(l[k + 1].b, l[k + 2].a));
            EXPECT_TRUE(Igual(l[k + 2].b, p));
        }
    }
    // Along Z the triangle stands below the node, across X.
    const auto z = zmx::LineasApoyo(1, p, 0.4);
    // Size 0.4 puts the base 0.2 below the node, at 3 - 0.2 = 2.8, and 0.2 to either side of X =
    // 1.
    EXPECT_TRUE(Igual(z[0].b, {0.8, 2, 2.8}));
    EXPECT_TRUE(Igual(z[1].b, {1.2, 2, 2.8}));
}

TEST(SimbolosReticulado, SpringsZigzagAwayFromTheNodeAlongTheirAxis)
{
    const Punto3D p{0, 0, 0};
    const auto l = zmx::LineasResortes(p, {0, 1e-9, 500}, 0.3);
    ASSERT_EQ(l.size(), 4u) << "only the spring above 1e-8";
    EXPECT_TRUE(Igual(l[0].a, p));
    for (std::size_t k = 1; k < 4; ++k)
        EXPECT_TRUE(Igual(l[k - 1].b, l[k].a));
    EXPECT_TRUE(Igual(l[3].b, {-0.1, 0, -0.24}));
}

TEST(SimbolosReticulado, ALoadArrowEndsAtItsNodeAndPointsTheComponentsWay)
{
    const Punto3D p{1, 1, 1};
    // 2 m of arrow upwards and 1 m along -X; heads 25 % long and 8 % wide.
    const auto f = zmx::FlechasCarga(p, {-1, 0, 2}, 25, 8);
    // The zero Y component yields no arrow, so index 1 is Z.
    ASSERT_EQ(f.size(), 2u);
    EXPECT_TRUE(Igual(f[0].linea.a, p));
    EXPECT_TRUE(Igual(f[0].linea.b, {2, 1, 1}));
    EXPECT_TRUE(Igual(f[0].punta[0], p));
    EXPECT_NEAR(f[0].punta[1].X, 1.25, 1e-12);
    EXPECT_NEAR(f[0].punta[2].X, 1.25, 1e-12);
    EXPECT_NEAR(std::fabs(f[0].punta[1].Y - f[0].punta[2].Y), 2 * 0.08, 1e-12);
    // The tail is the node minus the component, 1 - 2 = -1; the head reaches back 25 % of 2, to
    // 0.5, and spreads 8 % of 2 = 0.16 to each side.
    EXPECT_TRUE(Igual(f[1].linea.b, {1, 1, -1}));
    EXPECT_NEAR(f[1].punta[1].Z, 0.5, 1e-12);
    EXPECT_NEAR(f[1].punta[2].Z, 0.5, 1e-12);
    EXPECT_NEAR(std::fabs(f[1].punta[1].X - f[1].punta[2].X), 2 * 0.16, 1e-12);
    EXPECT_NEAR(f[1].punta[1].Y, 1, 1e-12);
}

} // namespace
