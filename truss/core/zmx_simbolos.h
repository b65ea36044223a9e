#pragma once

// The symbols of the truss's 3-D drawings in model coordinates, for a drawing to project: the
// triangles of a support, the zigzags of its springs and the arrows of a node load.

#include "structure/util/proyeccion3d.h"

#include <array>
#include <cstdint>
#include <vector>

namespace zmx {

struct Segmento3D {
    shared::Punto3D a, b;
};

// One triangle of three lines with its apex at the node for each restrained direction (code bits
// 4 X, 2 Y, 1 Z), of side `s`: across Y for X, across X for Y, across X below the node for Z.
std::vector<Segmento3D> LineasApoyo(int32_t codigo, const shared::Punto3D& p, double s);

// A zigzag of four segments from the node for each stiffness above 1e-8, along -X, -Y and -Z.
std::vector<Segmento3D> LineasResortes(const shared::Punto3D& p, const std::array<double, 3>& k, double s);

// An arrow of a node load's component: the line from the node back along the component, and the
// filled head at the node pointing the component's way.
struct Flecha3D {
    Segmento3D linea;
    std::array<shared::Punto3D, 3> punta;
};

// The arrows of the components l (metres of arrow each, 0 none), their heads `largo` and `ancho`
// percent of the arrow's length long and wide: X and Y heads in the plane XY, the Z head in XZ.
std::vector<Flecha3D> FlechasCarga(const shared::Punto3D& p, const std::array<double, 3>& l, double largo,
                                   double ancho);

} // namespace zmx
