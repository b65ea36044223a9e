#pragma once

#include "design/steel/perfiles.h"

#include <string>

namespace zmx {

// The truss program's profile table as the profile editor meets it: every field of a profile but
// its type and code goes along when it is copied into another type, and a section line of the
// project text names the section, the profile's type and code, and its description.
const shared::FormatoPerfiles& FormatoPerfilesZmx();
std::string LineaSeccion(int nro, int grupo, int codigo, const std::string& descripcion);

} // namespace zmx
