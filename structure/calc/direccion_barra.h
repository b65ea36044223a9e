#pragma once

// The geometry of a plane bar in the XY plane of its model, alike for every plane element.
namespace shared {

// Length and direction cosines from end i to end j.
struct Direccion {
    double L = 0, c = 0, s = 0;
};

// A bar of no length keeps the cosines at zero.
Direccion DireccionBarra(double xi, double yi, double xj, double yj);

} // namespace shared
