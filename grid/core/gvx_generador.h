#pragma once

#include "structure/lang/texto_generado.h"

#include <string>
#include <vector>

namespace gvx {

// The structure generator's text writers: a new grid project text written from scratch, either
// blank (every section keyword with its column comment) or a rectangular grid ready to be checked.

// First line of a generated text (the generator's own, not the new-project header).
inline constexpr const char* PrimeraLineaGenerada = "* GVX-EMPARRILLADO";

// The lines of the blank project.
std::vector<std::string> EscribeBlanco();

// Empty when a grid of `tramosX` by `tramosY` spans fits the model (nodes, bars, supports and the
// calculation's band); otherwise the Spanish message that refuses it.
std::string CapacidadEmparrillado(int tramosX, int tramosY);

// The lines of a rectangular grid with one span per width along X and along Y (metres): nodes row
// by row, bars along Y then along X, every edge node held in its three directions, one concrete
// material, one 20 x 40 cm section for every bar, one load state and one hypothesis. Throws
// std::length_error with CapacidadEmparrillado's message when the grid does not fit the model.
std::vector<std::string> EscribeEmparrillado(const std::vector<double>& tramosX, const std::vector<double>& tramosY);

// Writes the project text (DirProyecto + NombreProyecto + ".GVX", replaced when it exists) with
// the generator's header and the given lines, and sets EstadoProyecto to 0. Throws
// std::runtime_error when the file cannot be written.
void GeneraProyecto(const std::vector<std::string>& cuerpo);

// The generator dialog's texts and writers for plane grids.
shared::DatosGenerador GeneradorEmparrillado();

} // namespace gvx
