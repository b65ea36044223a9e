#pragma once

#include "structure/data/esquema.h"
#include "structure/data/tabla.h"

#include <string>
#include <vector>

// The shared tables a program ships in its folder: the profile table (and, for the truss program,
// the bolts table) filled at the start when the file is missing or holds no record, so that the
// steel design works as installed. A table that holds records is the user's and is never touched.
namespace shared {

// Writes `filas` as the table of `esquema` in the program folder when that table is missing or
// has no record; a file that holds records, or that is not a table of that schema, is left as it
// is. The table and its index are written through the engine in a folder of their own beside it
// and moved into place only when complete. "" when done or nothing was needed, else what went
// wrong, in Spanish. The table engine must be started.
std::string InstalaTablaComun(const EsquemaTabla& esquema, const std::string& carpetaPrograma,
    const std::vector<Fila>& filas);

// The profiles of the built-in catalogue as records of a profile table (a table that lacks the
// fibre distances ys and yi gets the rest).
std::vector<Fila> FilasCatalogoPerfiles(const EsquemaTabla& esquema);

// Joins the warnings of a start, one per line.
std::string UneAvisos(const std::string& a, const std::string& b);

} // namespace shared

namespace ktx {

// The plane-frame program's profile table ACEROKTX.DBF in `dirPrograma`, as InstalaTablaComun.
std::string InstalaTablasPrograma(const std::string& dirPrograma);

} // namespace ktx
