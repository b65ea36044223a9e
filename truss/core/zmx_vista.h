#pragma once

// What every drawing of the space truss shares about its view (the window, the animation frames
// and the printed drawings): the extents of the projected model, the painter's order of the bars,
// the bar and the node under a point of the drawing, and the colour classes of the axial force.
// The projection itself is the shared one of the 3-D views (shared::Proyeccion3D).

#include "platform/core/graphic.h"
#include "structure/util/proyeccion3d.h"
#include "truss/core/zmx_base.h"

#include <functional>
#include <string>
#include <vector>

namespace zmx {

struct ExtremosDibujo {
    double XMin = 0, XMax = 0, YMin = 0, YMax = 0;
};

// The bounds of the model's box in the drawing: the plan extents without the projection; with it
// the images of the two extreme corners widened by six corners, which for a view point without a
// negative coordinate hold the extreme images of the whole box.
ExtremosDibujo ExtremosProyectados(const TKantra& m, const shared::Proyeccion3D* proyeccion);

// The painter's order of bars 1..n, farthest from the eye first: the eye stands at (X, -Y, Z) of
// the view point, distances run to the undeformed midpoints, and an exchange sort swaps only a
// strictly farther bar forward. Element 0 holds the bar painted first.
std::vector<int> OrdenaBarras(const TKantra& m, int n, const shared::Punto3D& vista);

// Where a point is taken from: the model point of a node index.
using PosicionNodo = std::function<shared::Punto3D(int nodo)>;

// The bar among 1..n whose midpoint (between the positions of its ends) lies nearest to the line
// of sight through the drawing point (mx, my) - sampled at 51 points whose X run evenly over the
// model's X range - or, without a projection, nearest in the plan; accepted when a third of its
// length reaches that far, else 0. 0 also when the view's cosines give the line no form in X
// (c1 = 0 or c3 = 0).
int BarraCercana(const TKantra& m, const shared::Proyeccion3D* proyeccion, double mx, double my, int n,
                 const PosicionNodo& posicion);
// The node among 1..n nearest to the same line, sampled at 11 points, or in the plan; no limit.
int NodoCercano(const TKantra& m, const shared::Proyeccion3D* proyeccion, double mx, double my, int n);

// The colour classes of the axial force, from the envelope of bars 1..n: the window's (and the
// print's) leave in black what lies below a twentieth of the range; the animation's only zero,
// and they give strong tension the dark blue.
class ClasesAxil {
public:
    static ClasesAxil DeVentana(const TKantra& m, int n);
    static ClasesAxil DeAnimacion(const TKantra& m, int n);

    platform::TColor Color(double N) const;

    // One line of the legend: a class's colour and its range of the axial force.
    struct ClaseLeyenda {
        platform::TColor color;
        std::string texto;
    };
    // The legend of the window's classes, strong compression first, each range "a...b [t]"; the
    // black class in RGB(1, 0, 0), which prints as black on every device.
    std::vector<ClaseLeyenda> Leyenda() const;

    // Held in single precision, as the drawings have always compared them.
    float Umbral = 0, LimiteCompresion = 0, LimiteTraccion = 0;

private:
    static ClasesAxil DeEnvolvente(const TKantra& m, int n);

    platform::TColor traccionFuerte_ = 0, traccionDebil_ = 0;
};

} // namespace zmx
