#pragma once

#include <optional>
#include <string>

namespace shared {

// The version the data files of this release carry in DirPrograma + "VERSION.TXT".
inline constexpr int VersionDatos = 2001;

// The number on the first line of VERSION.TXT; nothing when the file is missing, cannot be read
// or does not start with a whole number.
std::optional<int> LeeVersion(const std::string& archivo);

// The data-folder upgrade at the main window's first showing. The files of an older release (grid
// layouts *.PAR, program-folder tables but those the program keeps, program-folder indexes) are
// deleted only when the folder really holds such a release: VERSION.TXT names a version of 2000 or
// less, or it is missing or unreadable and older files are there. The calculation archives of
// the project folder (*.KRW, *.GRW, *.ZRW by the program) are the user's and are never touched
// here: the program reads those of every release, and opening a project keeps aside, and tells
// the user of, an archive it cannot read. VERSION.TXT then holds VersionDatos, written whole or
// not at all.
void ActualizaVersion();

} // namespace shared
