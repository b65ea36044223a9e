#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// Names inside the programs are CP1252 texts that use "\" (or "/") between folders, as written on
// Windows. At a system call they become UTF-8 paths. A component that is missing in the exact case
// is looked up ignoring case in its folder, so that a project written as "CASA.KTX" is found when
// the disk holds "casa.ktx".
std::filesystem::path SystemPath(std::string_view name);

// A system path as the programs name it: CP1252, folders separated by "\".
std::string NameFromSystemPath(const std::filesystem::path& path);

// True when both names are equal ignoring case (ASCII and the accented letters of CP1252).
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

} // namespace platform
