#pragma once

// The truss as DXF drawings for other drawing programs: an ENTITIES section of one three-
// dimensional LINE per bar of the project text, each on a layer of its own ("Barra" and the bar's
// index in the model), in the model's metres.

#include "truss/core/zmx_base.h"

#include <cstdint>
#include <string>

namespace zmx {

// Writes the bars 1..NumBarrasOriginal (the bars added for planar nodes stay out) between their
// ends moved by `factor` times the displacements of result slot `slot`; with factor 0 the
// displacements are not read. The drawing replaces a file of that name only when complete; one
// that cannot be written raises EWriteError and leaves that file as it was.
void EscribeDxf(const TKantra& m, const std::string& archivo, int32_t factor, int slot);

} // namespace zmx
