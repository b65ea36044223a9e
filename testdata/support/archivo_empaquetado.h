#pragma once

// A project archive taken apart and put together again by other tools (unzip, and python's zip
// module, which writes entry names as they stand: in folders, or twice), and one field of a table's
// record changed in place: the ways tests damage an archive.

#include "testdata/support/files.h"
#include "testdata/support/temp_dir.h"

#include <cctype>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

using PackedEntries = std::vector<std::pair<std::string, std::string>>;

// Every entry of the archive, by name, as unzip extracts it.
inline std::map<std::string, std::string> packedEntries(const std::filesystem::path& archive)
{
    TempDir out;
    if (std::system(("unzip -qq '" + archive.string() + "' -d '" + out.str() + "'").c_str()) != 0)
        throw std::runtime_error("unzip could not read " + archive.string());
    std::map<std::string, std::string> entries;
    for (const auto& f : std::filesystem::directory_iterator(out.path()))
        entries[f.path().filename().string()] = readFile(f.path());
    return entries;
}

// Writes the archive anew with these entries, in this order and under these names.
inline void pack(const std::filesystem::path& archive, const PackedEntries& entries)
{
    TempDir source;
    std::string names;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        writeFile(source.path() / std::to_string(i), entries[i].second);
        names += entries[i].first + "\n";
    }
    writeFile(source.path() / "names", names);
    const std::string program = "import zipfile, os, sys, warnings\n"
                                "warnings.simplefilter('ignore')\n"
                                "names = open(os.path.join(sys.argv[2], 'names'), encoding='latin-1').read().split('\\n')[:-1]\n"
                                "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
                                "    for i, n in enumerate(names):\n"
                                "        z.writestr(n, open(os.path.join(sys.argv[2], str(i)), 'rb').read())\n";
    writeFile(source.path() / "pack.py", program);
    std::filesystem::remove(archive);
    if (std::system(("/usr/bin/python3 '" + (source.path() / "pack.py").string() + "' '" + archive.string() + "' '"
                     + source.str() + "'")
                        .c_str())
        != 0)
        throw std::runtime_error("python could not write " + archive.string());
}

inline void pack(const std::filesystem::path& archive, const std::map<std::string, std::string>& entries)
{
    pack(archive, PackedEntries(entries.begin(), entries.end()));
}

// The table's bytes with field `field` (any letter case) of record `record` (from 1) holding `text`:
// right-aligned in a number field, left-aligned in any other. An empty field name stands for the
// record's deletion mark, and with record 0 for the version byte of the table's header.
inline std::string withField(std::string table, int record, const std::string& field, const std::string& text)
{
    const auto byte = [&](std::size_t i) { return static_cast<std::size_t>(static_cast<unsigned char>(table.at(i))); };
    const std::size_t header = byte(8) | byte(9) << 8;
    const std::size_t length = byte(10) | byte(11) << 8;
    const std::size_t start = record == 0 ? 0 : header + static_cast<std::size_t>(record - 1) * length;
    if (field.empty()) {
        table.at(start) = text.at(0);
        return table;
    }
    std::size_t offset = 1;
    for (std::size_t at = 32; at + 32 <= header && table[at] != '\r'; at += 32) {
        std::string name = table.substr(at, 11);
        name.resize(name.find('\0') == std::string::npos ? 11 : name.find('\0'));
        const std::size_t width = byte(at + 16);
        bool same = name.size() == field.size();
        for (std::size_t i = 0; same && i < name.size(); ++i)
            same = std::toupper(static_cast<unsigned char>(name[i])) == std::toupper(static_cast<unsigned char>(field[i]));
        if (same) {
            if (text.size() > width)
                throw std::logic_error("\"" + text + "\" is wider than field " + field);
            const std::string blanks(width - text.size(), ' ');
            const bool number = table[at + 11] == 'N' || table[at + 11] == 'F';
            table.replace(start + offset, width, number ? blanks + text : text + blanks);
            return table;
        }
        offset += width;
    }
    throw std::logic_error("no field " + field);
}

} // namespace testsupport
