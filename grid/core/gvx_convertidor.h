#pragma once

#include "structure/lang/texto_generado.h"

#include <string>
#include <string_view>

namespace gvx {

// The older-release converter of grid projects: variables, nodes, bars, restricted nodes and loops
// of the older text are written anew in the grid language; every other line becomes a comment.

// One line of the older text in the grid language; `estado` is a shared::SeccionAntigua.
std::string ConvertLine(std::string_view line, int& estado);

// Converts DirProyecto + NombreProyecto + ".TXT" into the project text (DirProyecto +
// NombreProyecto + ".GVX") and sets EstadoProyecto to 0. A project text holding more than a new
// project's header lines is replaced only when the user agrees; false when the user refuses.
// Throws std::runtime_error, with the project text untouched, when the older file is missing or
// cannot be read.
bool ConvierteProyecto();

// The converter dialog's texts and conversion.
shared::DatosConvertidor ConvertidorGevra();

} // namespace gvx
