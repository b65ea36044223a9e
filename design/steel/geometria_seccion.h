#pragma once

#include <vector>

// Exact section properties of plane figures built from straight edges and circular arcs: polygons
// (flanges, webs, legs, tapered flanges as trapezoids) and the fillets that round a corner, added
// where a root radius fills a re-entrant corner and taken away where a toe radius cuts a corner.
namespace shared {

struct Punto {
    double x = 0;
    double y = 0;
};

// The integrals of a figure about the axes of its drawing: area, first moments and second moments
// (ixx = integral of x squared, iyy of y squared, ixy of x times y). They add and subtract as the
// figures do.
struct Momentos {
    double a = 0, sx = 0, sy = 0, ixx = 0, iyy = 0, ixy = 0;

    Momentos& operator+=(const Momentos& o);
    Momentos& operator-=(const Momentos& o);
};

// A simple polygon; its moments are those of its area whichever way its vertices run.
Momentos Poligono(const std::vector<Punto>& vertices);

// The circular sector of centre c and radius r between the directions `desde` and `hasta`
// (radians, counter-clockwise from desde, at most one turn).
Momentos Sector(Punto c, double r, double desde, double hasta);

// The fillet of radius r in the corner `esquina` whose edges run towards a and b: the region
// between the two edges and the arc tangent to both.
Momentos Acuerdo(Punto esquina, Punto a, Punto b, double r);

// The properties about the axes through the centroid parallel to those of the drawing: iy about
// the horizontal axis (integral of the squared height), iz about the vertical one, iyz the product;
// and the principal second moments, imax and imin.
struct Propiedades {
    double area = 0;
    Punto centroide;
    double iy = 0, iz = 0, iyz = 0;
    double imax = 0, imin = 0;
};

Propiedades PropiedadesDe(const Momentos& m);

} // namespace shared
