/*
 * Computes the area, centroid and second moments of plane sections made of straight edges and
 * circular arcs. Each figure is a set of integrals about the axes of the drawing, so pieces
 * combine by plain sums and differences; a fillet is a polygon less a sector. The move to the
 * centroid and to the principal axes comes last, from the finished sum.
 */
#include "design/steel/geometria_seccion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace shared {

Momentos& Momentos::operator+=(const Momentos& o)
{
    a += o.a;
    sx += o.sx;
    sy += o.sy;
    ixx += o.ixx;
    iyy += o.iyy;
    ixy += o.ixy;
    return *this;
}

Momentos& Momentos::operator-=(const Momentos& o)
{
    a -= o.a;
    sx -= o.sx;
    sy -= o.sy;
    ixx -= o.ixx;
    iyy -= o.iyy;
    ixy -= o.ixy;
    return *this;
}

namespace {

Momentos Negado(const Momentos& m)
{
    Momentos n;
    n -= m;
    return n;
}

Punto Unitario(double x, double y)
{
    const double l = std::hypot(x, y);
    return {x / l, y / l};
}

} // namespace

// Green's theorem over the edges: exact for straight edges.
Momentos Poligono(const std::vector<Punto>& v)
{
    Momentos m;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const Punto p = v[i];
        const Punto q = v[(i + 1) % v.size()];
        const double c = p.x * q.y - q.x * p.y;
        m.a += c / 2;
        m.sx += (p.x + q.x) * c / 6;
        m.sy += (p.y + q.y) * c / 6;
        m.ixx += (p.x * p.x + p.x * q.x + q.x * q.x) * c / 12;
        m.iyy += (p.y * p.y + p.y * q.y + q.y * q.y) * c / 12;
        m.ixy += (p.x * q.y + 2 * p.x * p.y + 2 * q.x * q.y + q.x * p.y) * c / 24;
    }
    // A clockwise outline turns the sign of all six integrals together, so one negation mends
    // them. Acuerdo relies on this, as its kite may run either way.
    return m.a < 0 ? Negado(m) : m;
}

Momentos Sector(Punto c, double r, double desde, double hasta)
{
    const double d = hasta - desde;
    const double r3 = r * r * r / 3;
    const double r4 = r * r * r * r / 4;
    const double s2 = (std::sin(2 * hasta) - std::sin(2 * desde)) / 4;
    // About the centre first, then moved to the axes of the drawing.
    const double a = r * r * d / 2;
    const double sx = r3 * (std::sin(hasta) - std::sin(desde));
    const double sy = r3 * (std::cos(desde) - std::cos(hasta));
    const double ixx = r4 * (d / 2 + s2);
    const double iyy = r4 * (d / 2 - s2);
    const double ixy = r4 * (std::pow(std::sin(hasta), 2) - std::pow(std::sin(desde), 2)) / 2;
    Momentos m;
    m.a = a;
    m.sx = c.x * a + sx;
    m.sy = c.y * a + sy;
    // The centre of the arc is not the sector's centroid, so sx and sy about it need not vanish
    // and the cross terms must stay.
    m.ixx = ixx + 2 * c.x * sx + c.x * c.x * a;
    m.iyy = iyy + 2 * c.y * sy + c.y * c.y * a;
    m.ixy = ixy + c.x * sy + c.y * sx + c.x * c.y * a;
    return m;
}

// The kite of the corner, the two tangent points and the arc's centre, less the sector the arc
// bounds.
Momentos Acuerdo(Punto esquina, Punto a, Punto b, double r)
{
    const Punto u = Unitario(a.x - esquina.x, a.y - esquina.y);
    const Punto w = Unitario(b.x - esquina.x, b.y - esquina.y);
    // Rounding can carry the product just past 1 or -1, where acos has no value.
    const double mitad = std::acos(std::clamp(u.x * w.x + u.y * w.y, -1.0, 1.0)) / 2;
    // In a right corner mitad is 45 degrees: the tangent points lie r from the corner and the
    // fillet's area is r squared less a quarter circle, about 0.215 r squared.
    const double tangente = r / std::tan(mitad);
    const Punto bisectriz = Unitario(u.x + w.x, u.y + w.y);
    const double alCentro = r / std::sin(mitad);
    const Punto c{esquina.x + bisectriz.x * alCentro, esquina.y + bisectriz.y * alCentro};
    const Punto ta{esquina.x + u.x * tangente, esquina.y + u.y * tangente};
    const Punto tb{esquina.x + w.x * tangente, esquina.y + w.y * tangente};
    double desde = std::atan2(ta.y - c.y, ta.x - c.x);
    // Keeps the sweep within half a turn, so the short arc is taken where atan2 jumps: from 180 to
    // -90 degrees the raw -270 becomes 90.
    double barrido = std::remainder(std::atan2(tb.y - c.y, tb.x - c.x) - desde, 2 * std::numbers::pi);
    if (barrido < 0) {
        desde += barrido;
        barrido = -barrido;
    }
    Momentos m = Poligono({esquina, ta, c, tb});
    m -= Sector(c, r, desde, desde + barrido);
    return m;
}

Propiedades PropiedadesDe(const Momentos& m)
{
    Propiedades p;
    p.area = m.a;
    p.centroide = {m.sx / m.a, m.sy / m.a};
    p.iz = m.ixx - m.a * p.centroide.x * p.centroide.x;
    p.iy = m.iyy - m.a * p.centroide.y * p.centroide.y;
    p.iyz = m.ixy - m.a * p.centroide.x * p.centroide.y;
    const double medio = (p.iy + p.iz) / 2;
    // Radius of Mohr's circle; when iy equals iz it is just the size of iyz.
    const double radio = std::hypot((p.iy - p.iz) / 2, p.iyz);
    p.imax = medio + radio;
    p.imin = medio - radio;
    return p;
}

} // namespace shared
