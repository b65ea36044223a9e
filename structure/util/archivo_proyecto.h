#pragma once

#include <string>
#include <string_view>

namespace shared {

// Takes the project from a file chosen in the new, open or save dialog (CP1252 path, "\" or "/"
// between folders): the folder, with its final "\", becomes DirProyecto, and the file name
// becomes NombreProyecto without its extension when that is the program's text extension or
// ".TXT" in any letter case; any other name stays whole, dots and all ("obra.v2.KTX" is the
// project "obra.v2", "obra.v2" too).
void TomaArchivoProyecto(std::string_view path);

// Whether a chosen file is an older release's text (".TXT" in any letter case).
bool EsTextoAnterior(std::string_view path);

// Copies a project text line by line into the file `destino`, lines ended by CR LF. The whole text
// is read before anything is written, so copying a file onto itself leaves it as it was, and the
// target's old content stays whole until the copy is complete. False when the source cannot be
// read or the target cannot be written; `error` then tells why and what to do, in Spanish.
bool CopiaTexto(const std::string& origen, const std::string& destino, std::string* error = nullptr);

} // namespace shared
