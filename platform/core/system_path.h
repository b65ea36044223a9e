#pragma once

// Paths are CP1252 text inside the programs, with "\" or "/" between folders; at the system calls
// they are UTF-8 with "/".

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

std::filesystem::path SystemPath(std::string_view ansiPath);
std::string AnsiPath(const std::filesystem::path& path);

} // namespace platform
