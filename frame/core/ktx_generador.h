#pragma once

#include "structure/lang/texto_generado.h"

#include <string>
#include <vector>

namespace ktx {

// The structure generator's text writers: a new project text written from scratch, either blank
// (every section keyword with its column comment) or a regular portal frame ready to be checked
// and calculated.

// The lines of the blank project.
std::vector<std::string> EscribeBlanco();

// Empty when a portal frame of `vanos` spans and `pisos` storeys fits the model (nodes, bars,
// supports and the calculation's band); otherwise the Spanish message that refuses it.
std::string CapacidadPortico(int vanos, int pisos);

// The lines of a portal frame with one span per width and one storey per height (metres): nodes
// level by level from the ground, columns, beams, fixed supports at the ground, one concrete
// material, one 20 x 40 cm section for every bar, one load state, one hypothesis and a
// first-order calculation. Throws std::length_error with CapacidadPortico's message when the
// frame does not fit the model.
std::vector<std::string> EscribePortico(const std::vector<double>& anchos, const std::vector<double>& alturas);

// Writes the project text (DirProyecto + NombreProyecto + ".KTX", replaced when it exists) with
// the generator's header and the given lines, and sets EstadoProyecto to 0. Throws
// std::runtime_error when the file cannot be written.
void GeneraProyecto(const std::vector<std::string>& cuerpo);

// The generator dialog's texts and writers for plane portal frames.
shared::DatosGenerador GeneradorPortico();

} // namespace ktx
