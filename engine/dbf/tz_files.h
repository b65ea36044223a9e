#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// File services beside the table files. Names are CP1252 and found whatever their case.
namespace tz {

bool FileExists(std::string_view name);
// Erases one file or every file matching a wildcard pattern; failures go to the error state.
void EraseFiles(std::string_view pattern);
// A new empty file "TZP<n>.TMP" in the temporary folder; empty (and an engine error) on failure.
std::string UniqueFilename();
// Space free to the caller on the file system of the path (current folder when empty), in KB.
int32_t DiskFreeKB(std::string_view path);

} // namespace tz
