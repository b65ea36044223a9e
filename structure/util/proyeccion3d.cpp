#include "structure/util/proyeccion3d.h"

#include <cmath>

namespace shared {

void Proyeccion3D::FijaVista3D(const Punto3D& vista, const Punto3D& objetivo)
{
    const double dx = vista.X - objetivo.X;
    double dy = vista.Y - objetivo.Y;
    const double dz = vista.Z - objetivo.Z;
    if (dx == 0 && dy == 0)
        dy = 10;
    const double b = std::sqrt(dx * dx + dy * dy);
    const double a = std::sqrt(dx * dx + dy * dy + dz * dz);
    c1 = dx / b;
    c2 = dy / b;
    c3 = -b / a;
    c4 = -dz / a;
}

std::optional<std::pair<double, double>> Proyeccion3D::PuntoDelPlano(double sx, double sy) const
{
    if (c4 == 0)
        return std::nullopt;
    // On z = 0 the projection is the symmetric rotation [[c2, c1], [c1, -c2]] followed by the
    // factor c4 on sy; the rotation is its own inverse. (The usual form through 1 / c2 needs a
    // view point off the plane XZ as well, which this one does not.)
    const double u = sy / c4;
    return std::make_pair(c2 * sx + c1 * u, c1 * sx - c2 * u);
}

} // namespace shared
