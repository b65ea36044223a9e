#include "platform/core/file_paths.h"

#include "platform/core/code_page.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace platform {

namespace {

namespace fs = std::filesystem;

std::string foldCase(std::string_view ansi)
{
    std::string out(ansi);
    for (char& c : out)
        c = static_cast<char>(ansiUpper(static_cast<uint8_t>(c)));
    return out;
}

// The entry of a folder whose name equals the given one ignoring case; empty when none.
std::string findEntry(const fs::path& folder, const std::string& nativeName)
{
    std::error_code ec;
    if (fs::exists(folder / nativeName, ec))
        return nativeName;
    std::string wanted = foldCase(fromNativePath(nativeName));
    std::vector<std::string> matches;
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (foldCase(fromNativePath(name)) == wanted)
            matches.push_back(name);
    }
    if (matches.empty())
        return {};
    return *std::min_element(matches.begin(), matches.end());
}

// DOS wildcard match over case-folded names.
bool wildcardMatch(std::string_view pattern, std::string_view name)
{
    size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

} // namespace

std::string toNativePath(std::string_view path)
{
    std::string slashed(path);
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    return ansiToUtf8(slashed);
}

std::string fromNativePath(std::string_view nativePath)
{
    return utf8ToAnsi(nativePath);
}

std::string resolvePath(std::string_view path)
{
    fs::path native(toNativePath(path));
    fs::path result = native.root_path();
    bool matching = true;
    for (const fs::path& part : native.relative_path()) {
        std::string name = part.string();
        if (matching && name != "." && name != "..") {
            std::string found = findEntry(result, name);
            if (found.empty())
                matching = false;
            else
                name = found;
        }
        result /= name;
    }
    return result.string();
}

std::vector<std::string> listMatching(std::string_view pattern)
{
    fs::path native(resolvePath(pattern));
    fs::path folder = native.parent_path();
    std::string mask = foldCase(fromNativePath(native.filename().string()));
    bool everything = mask == "*.*" || mask == "*";
    std::vector<std::string> files;
    std::error_code ec;
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        std::string name = it->path().filename().string();
        std::error_code typeError;
        if (name.empty() || name[0] == '.' || !it->is_regular_file(typeError))
            continue;
        if (everything || wildcardMatch(mask, foldCase(fromNativePath(name))))
            files.push_back(fromNativePath((folder / name).string()));
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::filesystem::path systemPath(std::string_view path)
{
    return fs::path(resolvePath(path));
}

std::string programPath(const std::filesystem::path& path)
{
    std::string name = fromNativePath(path.string());
    std::replace(name.begin(), name.end(), '/', '\\');
    return name;
}

bool sameNameIgnoringCase(std::string_view a, std::string_view b)
{
    return foldCase(a) == foldCase(b);
}

bool hasWildcards(std::string_view path)
{
    return path.find_first_of("*?") != std::string_view::npos;
}

bool matchesWildcard(std::string_view pattern, std::string_view name)
{
    std::string mask = foldCase(pattern);
    return mask == "*.*" || wildcardMatch(mask, foldCase(name));
}

} // namespace platform
