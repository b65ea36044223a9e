#pragma once

// The preview of the view-point dialog: the three axes as long as the model's extents and a box
// 1 / 1.2 of them, seen from the chosen view point in the drawing's projection, centred in the
// paint box.

#include "output/gra_dibujo.h"
#include "platform/core/canvas.h"
#include "structure/util/proyeccion3d.h"

#include <optional>

namespace shared {

// The scale and offsets that centre the box's image in a paint box of that size; nothing when the
// model has no extent in the projected directions.
struct EncuadreVistaPrevia {
    double Escala = 0;
    int OffsetX = 0, OffsetY = 0;
    double H0 = 0, V0 = 0; // drawing coordinates of the left and bottom edges
    int Alto = 0;

    int PixelX(double u) const;
    int PixelY(double v) const;
};

std::optional<EncuadreVistaPrevia> EncuadraVistaPrevia(const Proyeccion3D& p, const CajaVistaPrevia& caja, int ancho,
                                                       int alto);

// The whole preview on the canvas: the background always, the axes, box and letters when the box
// can be fitted.
void DibujaVistaPrevia(platform::TCanvas& c, int ancho, int alto, const Punto3D& vista, const CajaVistaPrevia& caja);

} // namespace shared
