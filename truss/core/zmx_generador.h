#pragma once

#include "structure/lang/texto_generado.h"

#include <string>
#include <string_view>
#include <vector>

namespace zmx {

// The structure generator's text writers: a new project text written from scratch, either blank
// (every section keyword with its column comment) or a double-layer space truss ("Estero"): a
// lower and an upper square mesh offset by half a bay, joined by diagonals, with a parabolic rise
// along X held in the variables F1 (rise) and Z (depth), fixed supports along the border of the
// lower mesh, one steel material and section, self weight in one load state and one hypothesis.

// The lines of the blank project.
std::vector<std::string> EscribeBlanco();

// The lines of the space truss with one X bay per width of `anchosX` and one Y bay per width of
// `anchosY` (metres), depth `altura` and rise `flecha` (metres).
std::vector<std::string> EscribeEstero(
    const std::vector<double>& anchosX, const std::vector<double>& anchosY, double altura, double flecha);

// Writes the project text (DirProyecto + NombreProyecto + ".ZMX", replaced when it exists) with
// the generator's header and the given lines, and sets EstadoProyecto to 0. Throws
// std::runtime_error when the file cannot be written.
void GeneraProyecto(const std::vector<std::string>& cuerpo);

// The generator dialog's texts and writers for double-layer space trusses. Every size is written:
// a truss beyond the model's capacities is reported by the check of the text.
shared::DatosGenerador GeneradorEstero();

// The older-release converter: the variables, nodes, bars and restricted nodes of the older
// input file are written anew in the project text language, old loops become LOOP lines, and
// every other line becomes a comment for the user to redo by hand.

// Blocks of the older text the converter stands in.
enum BloqueAntiguo : int { SinBloque = 0, BloqueVariables = 1, BloqueNodos = 2, BloqueBarras = 3, BloqueRestringidos = 4 };

// One line of the older text in the current language; `bloque` is a BloqueAntiguo, read and
// changed by block headers.
std::string ConvertLine(std::string_view line, int& bloque);

// Converts DirProyecto + NombreProyecto + ".TXT" into the project text and sets EstadoProyecto to
// 0. A project text holding more than a new project's header lines is replaced only when the user
// agrees; false when the user refuses. Throws std::runtime_error, with the project text untouched,
// when the older file is missing or cannot be read.
bool ConvierteProyecto();

// The converter dialog's texts and conversion.
shared::DatosConvertidor ConvertidorZimra();

} // namespace zmx
