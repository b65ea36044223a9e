#include "structure/util/proyeccion3d.h"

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

TEST(Proyeccion3D, TheStartingViewPointGivesTheCosinesWorkedByHand)
{
    // b = 250 sqrt 2 = 353.553, a = sqrt(147500) = 384.057; sy of (10, 0, 0) = -7.071068 x 0.390567.
    const Proyeccion3D v = Desde(shared::PuntoVistaInicial);
    EXPECT_NEAR(v.c1, 0.707107, 1e-6);
    EXPECT_NEAR(v.c2, 0.707107, 1e-6);
    EXPECT_NEAR(v.c3, -0.920575, 1e-6);
    EXPECT_NEAR(v.c4, -0.390567, 1e-6);
    struct Caso {
        Punto3D p;
        double sx, sy;
    };
    const Caso casos[] = {
        {{10, 0, 0}, 7.071068, -2.761724},
        {{0, 10, 0}, 7.071068, 2.761724},
        {{0, 0, 1}, 0, 0.920575},
        {{1, 0, 0}, 0.707107, -0.276172},
        {{10, 10, 0}, 14.142136, 0},
    };
    for (const Caso& c : casos) {
        EXPECT_NEAR(v.X(c.p.X, c.p.Y, c.p.Z), c.sx, 1e-6) << c.p.X << " " << c.p.Y << " " << c.p.Z;
        EXPECT_NEAR(v.Y(c.p.X, c.p.Y, c.p.Z), c.sy, 1e-6) << c.p.X << " " << c.p.Y << " " << c.p.Z;
    }
}

TEST(Proyeccion3D, TheTwoPlanePresetsAreElevations)
{
    const Proyeccion3D xz = Desde({0, 250, 0});
    const Proyeccion3D yz = Desde({250, 0, 0});
    for (Punto3D p : {Punto3D{3, 4, 5}, Punto3D{-2, 7, 1.5}}) {
        EXPECT_NEAR(xz.X(p.X, p.Y, p.Z), p.X, 1e-12);
        EXPECT_NEAR(xz.Y(p.X, p.Y, p.Z), p.Z, 1e-12);
        EXPECT_NEAR(yz.X(p.X, p.Y, p.Z), p.Y, 1e-12);
        EXPECT_NEAR(yz.Y(p.X, p.Y, p.Z), p.Z, 1e-12);
    }
}

TEST(Proyeccion3D, LengthsAcrossTheLineOfSightAreKept)
{
    // The eye looks along (dx, -dy, dz); vectors at right angles to it keep their length.
    for (Punto3D vp : {Punto3D{250, 250, 150}, Punto3D{50, 400, 300}, Punto3D{500, 25, 0}}) {
        const Proyeccion3D v = Desde(vp);
        const double e[] = {vp.X, -vp.Y, vp.Z};
        const double u[] = {e[1], -e[0], 0};                                               // horizontal
        const double w[] = {e[1] * u[2] - e[2] * u[1], e[2] * u[0] - e[0] * u[2], e[0] * u[1] - e[1] * u[0]}; // e x u
        for (const double* d : {u, w}) {
            const double largo = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            const double imagen = std::hypot(v.X(d[0], d[1], d[2]), v.Y(d[0], d[1], d[2]));
            EXPECT_NEAR(imagen, largo, 1e-9 * largo);
        }
        // Along the line of sight everything falls on one point.
        EXPECT_NEAR(v.X(e[0], e[1], e[2]), 0, 1e-9);
        EXPECT_NEAR(v.Y(e[0], e[1], e[2]), 0, 1e-9);
    }
}

TEST(Proyeccion3D, ThePointOfTheGroundPlaneUnderAnImage)
{
    const Proyeccion3D v = Desde(shared::PuntoVistaInicial);
    auto p = v.PuntoDelPlano(v.X(3, 4, 0), v.Y(3, 4, 0));
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->first, 3, 1e-9);
    EXPECT_NEAR(p->second, 4, 1e-9);
    // A view point in the plane XZ raised above it (c2 = 0) still sees the ground plane.
    const Proyeccion3D lado = Desde({250, 0, 150});
    EXPECT_EQ(lado.c2, 0);
    p = lado.PuntoDelPlano(lado.X(-6, 2.5, 0), lado.Y(-6, 2.5, 0));
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->first, -6, 1e-9);
    EXPECT_NEAR(p->second, 2.5, 1e-9);
    // Seen edge-on, a whole line of the plane has one image: there is no single point.
    EXPECT_FALSE(Desde({250, 0, 0}).PuntoDelPlano(1, 1));
    EXPECT_FALSE(Desde({0, 250, 0}).PuntoDelPlano(1, 1));
}

TEST(Proyeccion3D, AViewPointStraightAboveLooksFromTenMetresAlongY)
{
    const Proyeccion3D v = Desde({0, 0, 100});
    const Proyeccion3D esperada = Desde({0, 10, 100});
    EXPECT_DOUBLE_EQ(v.c1, esperada.c1);
    EXPECT_DOUBLE_EQ(v.c2, esperada.c2);
    EXPECT_DOUBLE_EQ(v.c3, esperada.c3);
    EXPECT_DOUBLE_EQ(v.c4, esperada.c4);
}

} // namespace
