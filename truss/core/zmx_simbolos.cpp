/*
 * Turns a node's support code, spring stiffnesses and load components into line segments and arrow
 * heads around the node's point. Each function works from its arguments alone and returns a new
 * list, empty when there is nothing to draw. Directions are taken in the order X, Y, Z, so the
 * output order is fixed.
 */
#include "truss/core/zmx_simbolos.h"

#include <cmath>
#include <numbers>

namespace zmx {

using shared::Punto3D;

std::vector<Segmento3D> LineasApoyo(int32_t codigo, const Punto3D& p, double s)
{
    // The base of each triangle is s long and lies s / 2 from the node. Code 6 has bits 4 and 2,
    // so it gives six lines, those for X before those for Y.
    const double h = s / 2;
    const double X = p.X, Y = p.Y, Z = p.Z;
    std::vector<Segmento3D> lineas;
    auto triangulo = [&](const Punto3D& a, const Punto3D& b) {
        lineas.push_back({p, a});
        lineas.push_back({a, b});
        lineas.push_back({b, p});
    };
    if (codigo & 4)
        triangulo({X - h, Y - h, Z}, {X - h, Y + h, Z});
    if (codigo & 2)
        triangulo({X - h, Y - h, Z}, {X + h, Y - h, Z});
    if (codigo & 1)
        triangulo({X - h, Y, Z - h}, {X + h, Y, Z - h});
    return lineas;
}

std::vector<Segmento3D> LineasResortes(const Punto3D& p, const std::array<double, 3>& k, double s)
{
    // With s = 15 the X zigzag passes through X - 3, -6, -9 and -12, swinging 5 to either side in
    // Y; it ends at four fifths of s.
    const double a = s / 3, c = s / 5;
    const double X = p.X, Y = p.Y, Z = p.Z;
    const std::array<std::array<Punto3D, 4>, 3> zigzags{{
        {{{X - c, Y - a, Z}, {X - 2 * c, Y + a, Z}, {X - 3 * c, Y - a, Z}, {X - 4 * c, Y + a, Z}}},
        {{{X - a, Y - c, Z}, {X + a, Y - 2 * c, Z}, {X - a, Y - 3 * c, Z}, {X + a, Y - 4 * c, Z}}},
        {{{X + a, Y, Z - c}, {X - a, Y, Z - 2 * c}, {X + a, Y, Z - 3 * c}, {X - a, Y, Z - 4 * c}}},
    }};
    std::vector<Segmento3D> lineas;
    for (std::size_t d = 0; d < 3; ++d) {
        // Written as a negated comparison so that a NaN stiffness is skipped too.
        if (!(k[d] > 1e-8))
            continue;
        Punto3D anterior = p;
        for (const Punto3D& q : zigzags[d]) {
            lineas.push_back({anterior, q});
            anterior = q;
        }
    }
    return lineas;
}

std::vector<Flecha3D> FlechasCarga(const Punto3D& p, const std::array<double, 3>& l, double largo, double ancho)
{
    constexpr double pi = std::numbers::pi;
    std::vector<Flecha3D> flechas;
    for (std::size_t d = 0; d < 3; ++d) {
        const double v = l[d];
        if (!(std::fabs(v) > 1e-8))
            continue;
        const double L = largo * std::fabs(v) / 100;
        const double W = ancho * std::fabs(v) / 100;
        // The head's base stands back from the node by L against the angle alfa, in the plane of
        // the component: XY for X and Y, XZ for Z (its second coordinate then along Z).
        const double alfa = d == 0 ? (v > 0 ? pi / 2 : -pi / 2) : (v > 0 ? pi : 0);
        // For 2 along X with largo 20 and ancho 5, L is 0.4 and W 0.1: alfa is pi / 2, so the
        // head's base corners fall at X - 0.4, Y + 0.1 and Y - 0.1. W is measured to each side of
        // the shaft.
        const double u = -std::sin(alfa) * L, w = std::cos(alfa) * L;
        const double cu = std::cos(alfa) * W, cw = std::sin(alfa) * W;
        Flecha3D f;
        // Subtracting the signed component puts the tail behind the node for either sign: -2 along
        // X starts at X + 2.
        Punto3D cola = p;
        if (d == 2) {
            cola.Z -= v;
            f.punta = {p, Punto3D{p.X + u + cu, p.Y, p.Z + w + cw}, Punto3D{p.X + u - cu, p.Y, p.Z + w - cw}};
        } else {
            (d == 0 ? cola.X : cola.Y) -= v;
            f.punta = {p, Punto3D{p.X + u + cu, p.Y + w + cw, p.Z}, Punto3D{p.X + u - cu, p.Y + w - cw, p.Z}};
        }
        f.linea = {p, cola};
        flechas.push_back(f);
    }
    return flechas;
}

} // namespace zmx
