#include "platform/core/file_paths.h"

#include "platform/core/code_page.h"

#include <algorithm>
#include <dirent.h>
#include <filesystem>
#include <system_error>

namespace platform {

namespace {

namespace fs = std::filesystem;

// A CP1252 character as foldCase folds it.
char foldChar(char c)
{
    return static_cast<char>(ansiUpper(static_cast<uint8_t>(c)));
}

std::string foldCase(std::string_view ansi)
{
    std::string out(ansi);
    for (char& c : out)
        c = foldChar(c);
    return out;
}

bool existsAsGiven(const fs::path& path)
{
    std::error_code ec;
    return fs::exists(path, ec);
}

// Whether a native name is, ignoring case, the one whose CP1252 form folds to `folded`. A name of
// plain ASCII, as nearly every name in a project's folder is, is the same in both encodings and is
// compared where it lies. A name CP1252 cannot hold is no CP1252 name's: its letters would read as
// "?", as those of another such name do.
bool foldsTo(std::string_view native, std::string_view folded)
{
    const bool ascii = std::all_of(native.begin(), native.end(), [](char c) { return static_cast<uint8_t>(c) < 0x80; });
    if (!ascii) {
        const std::string ansi = fromNativePath(native);
        return ansiToUtf8(ansi) == native && foldCase(ansi) == folded;
    }
    return std::equal(native.begin(), native.end(), folded.begin(), folded.end(),
                      [](char n, char f) { return foldChar(n) == f; });
}

// Whether a folder's native entry `name` bears, ignoring case, the name that folds to `folded`, and
// comes before the one found so far (`found`, empty when none): of several, the lowest is taken.
bool takesOver(std::string_view name, std::string_view folded, std::string_view found)
{
    return foldsTo(name, folded) && (found.empty() || name < found);
}

// The entry of a folder whose name equals the given one ignoring case (exactly, unless that is known
// to be missing); empty when none.
std::string findEntry(const fs::path& folder, const std::string& nativeName, bool missingAsGiven)
{
    if (!missingAsGiven && existsAsGiven(folder / nativeName))
        return nativeName;
    const std::string wanted = foldCase(fromNativePath(nativeName));
    DIR* entries = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!entries)
        return {};
    std::string found;
    while (const dirent* entry = ::readdir(entries)) {
        const std::string_view name(entry->d_name);
        if (name != "." && name != ".." && takesOver(name, wanted, found))
            found = name;
    }
    ::closedir(entries);
    return found;
}

// How many leading parts of the path name existing entries as they are given: the system finds
// every folder on the way of an existing path, and the folders of a file still to be created in
// an existing folder, so none of them needs a look of its own; otherwise none is known.
std::size_t partsFoundAsGiven(const fs::path& native, std::size_t parts)
{
    if (existsAsGiven(native))
        return parts;
    if (parts > 1 && existsAsGiven(native.parent_path()))
        return parts - 1;
    return 0;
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
    const fs::path native(toNativePath(path));
    const fs::path relative = native.relative_path();
    const auto parts = static_cast<std::size_t>(std::distance(relative.begin(), relative.end()));
    const std::size_t asGiven = partsFoundAsGiven(native, parts);
    fs::path result = native.root_path();
    bool matching = true;
    std::size_t index = 0;
    for (const fs::path& part : relative) {
        std::string name = part.string();
        if (matching && index++ >= asGiven && name != "." && name != "..") {
            // With every part but the last found as given, the whole path was looked for: the last is missing.
            std::string found = findEntry(result, name, asGiven + 1 == parts);
            if (found.empty())
                matching = false;
            else
                name = found;
        }
        result /= name;
    }
    return result.string();
}

// Read as findEntry reads a folder: the library's directory walk makes a path of every name, which
// takes longer than the system's reading of the folder itself.
FolderListing::FolderListing(const std::filesystem::path& folder) : folder_(folder)
{
    const fs::path readFrom = folder.empty() ? fs::path(".") : folder;
    DIR* entries = ::opendir(readFrom.c_str());
    if (!entries)
        return;
    while (const dirent* entry = ::readdir(entries)) {
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        bool file = entry->d_type == DT_REG;
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            std::error_code ec;
            file = fs::is_regular_file(readFrom / name, ec);
        }
        entries_.push_back({std::string(name), file});
    }
    ::closedir(entries);
}

std::filesystem::path FolderListing::Resolve(std::string_view name) const
{
    const std::string native = toNativePath(name);
    const std::string wanted = foldCase(name);
    std::string_view found;
    for (const Entry& e : entries_) {
        if (e.name == native)
            return folder_ / native;
        if (takesOver(e.name, wanted, found))
            found = e.name;
    }
    return folder_ / (found.empty() ? std::string_view(native) : found);
}

std::filesystem::path FolderListing::FindFile(std::string_view name) const
{
    for (const Entry& e : entries_)
        if (e.file && sameNameIgnoringCase(fromNativePath(e.name), name))
            return folder_ / e.name;
    return {};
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

bool isRepresentable(const std::filesystem::path& nativePath)
{
    const std::string native = nativePath.string();
    return ansiToUtf8(fromNativePath(native)) == native;
}

std::string unrepresentablePathText(const std::filesystem::path& nativePath)
{
    return displayPath(programPath(nativePath))
           + ": su nombre o el de una de sus carpetas tiene letras que el programa no puede usar (se ven como \"?\"). "
             "Cambie esas letras o use otra carpeta.";
}

std::string absolutePath(std::string_view path, const std::filesystem::path& base)
{
    const fs::path given(toNativePath(path));
    if (given.is_absolute())
        return std::string(path);
    const fs::path joined = base / given;
    const bool up = std::any_of(given.begin(), given.end(), [](const fs::path& part) { return part == ".."; });
    // Only a ".." asks the system where it leads; without one the parts name what they say.
    std::error_code ec;
    fs::path full = up ? fs::weakly_canonical(joined, ec) : joined.lexically_normal();
    if (ec)
        full = joined.lexically_normal();
    return programPath(full);
}

std::string absoluteFolder(std::string_view folder, const std::filesystem::path& base)
{
    std::string full = absolutePath(folder, base);
    if (full.empty() || (full.back() != '\\' && full.back() != '/'))
        full += '\\';
    return full;
}

std::string displayPath(std::string_view path)
{
    constexpr auto separator = static_cast<char>(fs::path::preferred_separator);
    std::string shown(path);
    std::replace(shown.begin(), shown.end(), separator == '/' ? '\\' : '/', separator);
    return shown;
}

bool sameNameIgnoringCase(std::string_view a, std::string_view b)
{
    // Compared character by character as foldCase folds them, without making either folded name:
    // the tables' headers are matched field by field against their schemas at every opening.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return foldChar(x) == foldChar(y); });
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
