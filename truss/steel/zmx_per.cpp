/*
 * Gives the shared profile editor the truss program's copied fields, headings, section line and
 * validation message.
 */
#include "truss/steel/zmx_per.h"

namespace zmx {

std::string LineaSeccion(int nro, int grupo, int codigo, const std::string& descripcion)
{
    // Gaps are fixed, not padded, so longer numbers shift the columns.
    return "    " + std::to_string(nro) + "      " + std::to_string(grupo) + "      " + std::to_string(codigo) + "    //" +
           descripcion;
}

const shared::FormatoPerfiles& FormatoPerfilesZmx()
{
    // Built once; callers may keep the reference.
    static const shared::FormatoPerfiles formato{
        {"f", "jmax", "jmin", "jmed", "wmax", "wmin", "wmed", "t", "stip", "b", "gr", "sdmi", "sdma"},
        "*  Nro   Tipo  C\xF3" "digo", LineaSeccion, {"f", "jmax", "jmin", "jmed", "t"},
        "El \xE1rea, los momentos de inercia y el espesor del perfil deben ser mayores a cero"};
    return formato;
}

} // namespace zmx
