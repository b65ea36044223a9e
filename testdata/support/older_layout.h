#pragma once

// Project archives whose tables have the field layout of the older releases, written by another
// tool: testdata/support/archivo_formato_anterior.py reads the tables of an archive with dbfread
// and writes them again with python's dbf module in the older layout (user numbers of four digits,
// results of twelve characters, without the fields those releases lacked).

#include "testdata/support/files.h"
#include "testdata/support/temp_dir.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

// Whether python3 has the modules the script needs.
inline bool olderLayoutToolsPresent()
{
    return runCommand("/usr/bin/python3 -c 'import dbf, dbfread' 2>&1 && echo ok") == "ok\n";
}

// Rewrites the archive in place with the tables of `program` ("ktx", "gvx" or "zmx") in the older
// layout; what the script wrote, empty when it succeeded.
inline std::string rewriteInOlderLayout(const std::string& program, const std::filesystem::path& archive)
{
    const std::string script = (testdataDir() / "support" / "archivo_formato_anterior.py").string();
    return runCommand("/usr/bin/python3 '" + script + "' " + program + " '" + archive.string() + "' 2>&1");
}

// The bytes of one entry of a zip archive.
inline std::string packedFile(const std::filesystem::path& archive, const std::string& entry)
{
    return runCommand("unzip -p '" + archive.string() + "' '" + entry + "'");
}

// What a table holds, leaving out what two writers of the same table may fill in differently: its
// date of last update and the reserved bytes of its header and of its field descriptors.
inline std::string tableSubstance(const std::string& bytes)
{
    if (bytes.size() < 32)
        return bytes;
    const std::size_t header = static_cast<unsigned char>(bytes[8]) | (static_cast<unsigned char>(bytes[9]) << 8);
    // The version, the record count, the header's and the records' lengths.
    std::string substance = bytes.substr(0, 1) + bytes.substr(4, 8);
    for (std::size_t at = 32; at + 32 <= header && bytes[at] != '\r'; at += 32)
        substance += bytes.substr(at, 12) + bytes.substr(at + 16, 2);
    return substance + bytes.substr(std::min(header, bytes.size()));
}

// The substance of each of the named tables of a folder.
inline std::map<std::string, std::string> tablesIn(const std::filesystem::path& folder,
                                                   const std::vector<std::string>& names)
{
    std::map<std::string, std::string> tables;
    for (const std::string& name : names)
        tables[name] = tableSubstance(readFile(folder / name));
    return tables;
}

} // namespace testsupport
