#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// File names as the core holds them (CP1252, "\" or "/" between folders, written in any case)
// and as the system takes them (UTF-8, "/"). Projects written on Windows arrive as "CASA.KTX" or
// "casa.ktx": an existing file is found whatever the case of its name, and a new file keeps the
// case it was given.
namespace platform {

// "/" for "\" and UTF-8 for CP1252, nothing else changed.
std::string toNativePath(std::string_view path);
std::string fromNativePath(std::string_view nativePath);

// The system path of the existing file or folder whose name matches the given one when letter
// case is ignored (an exact match first); a part that matches nothing is kept as given, so the
// result also names a file that is still to be created.
std::string resolvePath(std::string_view path);

// The entries of one folder, read once: names in it found whatever their case, as resolvePath finds
// them, for a run of names looked up in a folder that nothing else changes meanwhile (a project's
// folder while the project is held). Each look of resolvePath for a name still to be created reads
// the whole folder, and a folder of many projects holds thousands of names.
class FolderListing {
public:
    explicit FolderListing(const std::filesystem::path& folder);

    // resolvePath of the folder's entry `name` (CP1252, without folders): the entry of that very
    // name, else the lowest that bears it ignoring case, else the name as given.
    std::filesystem::path Resolve(std::string_view name) const;
    // The first file (a regular file, or a link to one) in the folder's own order whose name is
    // `name` ignoring case; empty when none.
    std::filesystem::path FindFile(std::string_view name) const;

    struct Entry {
        std::string name; // the system's (UTF-8)
        bool file = false; // a regular file, or a link to one
    };
    // Every entry but "." and "..", in the folder's own order.
    const std::vector<Entry>& Entries() const { return entries_; }
    const std::filesystem::path& Folder() const { return folder_; }

private:
    std::filesystem::path folder_;
    std::vector<Entry> entries_;
};

// The files (not folders, not hidden) of the pattern's folder whose names match its last part;
// "*" and "?" as wildcards, case ignored, "*.*" matching every name. CP1252 paths, sorted.
std::vector<std::string> listMatching(std::string_view pattern);

// resolvePath as a path object for the standard library's file functions.
std::filesystem::path systemPath(std::string_view path);

// A system path as the programs name it: CP1252, "\" between folders.
std::string programPath(const std::filesystem::path& path);

// Whether the programs' name of a system path (programPath) keeps every letter of it: false for a
// path with letters CP1252 lacks (they become "?", and the name could stand for another) or that is
// no valid UTF-8. A "\" is a folder separator to the programs, as on Windows.
bool isRepresentable(const std::filesystem::path& nativePath);
// What the user is told of such a path, in Spanish, to follow "No se puede abrir el proyecto ":
// the path as the programs read it, and what it lacks.
std::string unrepresentablePathText(const std::filesystem::path& nativePath);

// A path (CP1252, "\" or "/" between folders) in full, as the programs name it, "\" between
// folders: a relative one is taken inside `base` (an absolute system folder) and loses its "." and
// ".." parts the way the system resolves them (a ".." after a symbolic link leads out of the link's
// target); an absolute one stays as it is given. Later changes of the working folder leave its
// meaning alone.
std::string absolutePath(std::string_view path, const std::filesystem::path& base);
// absolutePath of a folder, which ends in "\"; an empty folder is `base` itself.
std::string absoluteFolder(std::string_view folder, const std::filesystem::path& base);

// A path as a message shows it to the user: the core's CP1252 name with the system's own
// separator between folders, so that the user finds the file where the system says it is.
std::string displayPath(std::string_view path);

// Whether two CP1252 names are equal when letter case is ignored (accented letters included).
bool sameNameIgnoringCase(std::string_view a, std::string_view b);

bool hasWildcards(std::string_view path);

// Whether a CP1252 name matches a pattern with "*" and "?", case ignored; "*.*" matches every name.
bool matchesWildcard(std::string_view pattern, std::string_view name);

} // namespace platform
