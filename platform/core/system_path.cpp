#include "platform/core/system_path.h"

#include "platform/core/code_page.h"

#include <algorithm>

namespace platform {

std::filesystem::path SystemPath(std::string_view ansiPath)
{
    std::string path = ansiToUtf8(ansiPath);
    std::replace(path.begin(), path.end(), '\\', '/');
    return std::filesystem::path(path);
}

std::string AnsiPath(const std::filesystem::path& path)
{
    return utf8ToAnsi(path.string());
}

} // namespace platform
