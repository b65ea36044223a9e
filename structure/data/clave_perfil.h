#pragma once

#include <cstdio>
#include <string>

namespace shared {

// Key of a program's steel profile table: group and code right-aligned in three characters each,
// so that no code the steel table can hold (up to 999) is keyed as asterisks.
inline std::string ClavePerfil(int grupo, int codigo)
{
    char clave[32];
    std::snprintf(clave, sizeof clave, "%3d%3d", grupo, codigo);
    return clave;
}

} // namespace shared
