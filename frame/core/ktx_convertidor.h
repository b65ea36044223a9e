#pragma once

#include "structure/lang/texto_generado.h"

#include <string>
#include <string_view>

namespace ktx {

// The older-release converter: projects of the program's older release were plain texts with
// counted sections (NUMERO DE NODOS and a count), hinge marks after the bar data and loops
// written DESDE variable from HASTA to. Their variables, nodes, bars, restricted nodes and loops
// are written anew in the project text language; every other line becomes a comment for the
// user to complete.

// Sections of the older text the converter stands in.
using shared::SeccionAntigua;
using enum shared::SeccionAntigua;

// One line of the older text in the current language; `estado` is a SeccionAntigua, read and
// changed by section headers.
std::string ConvertLine(std::string_view line, int& estado);

// Converts DirProyecto + NombreProyecto + ".TXT" into the project text (DirProyecto +
// NombreProyecto + ".KTX") and sets EstadoProyecto to 0. A project text holding more than a new
// project's header lines is replaced only when the user agrees; false when the user refuses.
// Throws std::runtime_error, with the project text untouched, when the older file is missing or
// cannot be read.
bool ConvierteProyecto();

// The converter dialog's texts and conversion.
shared::DatosConvertidor ConvertidorKantra();

} // namespace ktx
