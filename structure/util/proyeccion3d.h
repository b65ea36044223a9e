#pragma once

// The parallel projection of the 3-D views of the grid and truss drawings. A view point looking at
// a target gives four direction cosines; a model point (x, y, z) then goes to drawing coordinates
// (sx, sy) in metres, sx to the right and sy upwards:
//   sx = x c2 + y c1,   sy = (x c1 - y c2) c4 - z c3.
// The two drawing axes are orthonormal, so the projection keeps lengths across the line of sight;
// only the direction of the view point matters, not its distance.

#include <optional>
#include <utility>

namespace shared {

struct Punto3D {
    double X = 0, Y = 0, Z = 0;
};

// Where every 3-D view starts, and where the print looks from.
inline constexpr Punto3D PuntoVistaInicial{250, 250, 150};

class Proyeccion3D {
public:
    double c1 = 0, c2 = 0, c3 = 0, c4 = 0;

    // The cosines for a view point looking at the target. A view point straight above the target
    // has no horizontal direction; it is taken 10 m off along Y, as the view-point dialog moves it.
    void FijaVista3D(const Punto3D& vista, const Punto3D& objetivo = {});

    // The image of (x, y, z); its sx does not depend on z.
    double X(double x, double y, double) const { return x * c2 + y * c1; }
    double Y(double x, double y, double z) const { return (x * c1 - y * c2) * c4 - z * c3; }

    // The point of the plane z = 0 whose image is (sx, sy); none when the view looks along that
    // plane (c4 = 0) and a whole line of it has that image.
    std::optional<std::pair<double, double>> PuntoDelPlano(double sx, double sy) const;
};

} // namespace shared
