#pragma once

// The scaled drawing of a reinforced-concrete cross-section with its bars and stirrup, as the
// concrete design window and the section detail window show it: the section fitted into the paint
// box with a margin of 10 pixels and centred, y upwards from the bottom fibre, x from the left
// face; the bars of each face in one row or two layers, a second bar group between the bars of the
// first; the stirrup around the bars with rounded corners; on request the compression zone with the
// neutral axis and the concrete resultant.

#include "design/concrete/dhor.h"
#include "platform/core/canvas.h"

#include <cstdint>
#include <optional>

namespace shared {

// One face's bars as they are drawn: only a face whose bars were chosen, with at least two bars in
// its first group, is drawn at all.
struct CaraDibujo {
    bool dibuja = false;
    int32_t N1 = 0, D1 = 0, N2 = 0, D2 = 0; // counts, diameters in mm
    bool capas = false;                     // the first group in two layers
};

CaraDibujo CaraSuperior(const TSecH& s);
CaraDibujo CaraInferior(const TSecH& s);

// The compressed part of the section: its depth over the effective depth, the lever arm over it,
// and whether the moment was negative (compression at the bottom).
struct ZonaComprimida {
    double Xi = 0, Zeta = 0;
    bool negativo = false;
};

struct SeccionDibujo {
    bool esT = false;
    // cm: width and depth (of the flange of a T), web width and total depth of a T, effective depth
    // and the depth of the top steel below the top face.
    double b = 0, d = 0, b0 = 0, d0 = 0, h = 0, c = 0;
    CaraDibujo sup, inf;
    int32_t diamEstribo = 0; // mm; 0: no stirrup
    std::optional<ZonaComprimida> zona;
};

// Clears the box white and draws the section; a section without width or depth leaves the box
// cleared.
void DibujaSeccion(platform::TCanvas& canvas, int ancho, int alto, const SeccionDibujo& s);

} // namespace shared
