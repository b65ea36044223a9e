#pragma once

// Fingerprints of the files a project session leaves: every file of the project folder and every
// entry of its archive, the archive read back by the unzip tool. They pin the bytes a program
// writes, so that work on its speed cannot change a file.

#include "testdata/support/files.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>

namespace huellas {

namespace fs = std::filesystem;

// FNV-1a, 64 bits: enough to tell any change of a file's bytes.
inline std::string Huella(std::string_view bytes)
{
    uint64_t h = 14695981039346656037ull;
    for (unsigned char b : bytes) {
        h ^= b;
        h *= 1099511628211ull;
    }
    char texto[20];
    std::snprintf(texto, sizeof texto, "%016llx", static_cast<unsigned long long>(h));
    return texto;
}

// A table's header keeps the date of its last change: today's, which is blanked.
inline std::string SinFecha(std::string bytes)
{
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const bool tabla = bytes.size() >= 32 && (b(0) == 0x03 || b(0) == 0x83) && b(2) >= 1 && b(2) <= 12 && b(3) >= 1
        && b(3) <= 31 && static_cast<std::size_t>(b(8) | (b(9) << 8)) <= bytes.size();
    if (tabla)
        bytes[1] = bytes[2] = bytes[3] = 0;
    return bytes;
}

// "NAME fingerprint" of every file of the folder but `salvo` and the index semaphores (which only
// tell who works on an index), one a line, by name.
inline std::string DeCarpeta(const fs::path& carpeta, const std::string& salvo)
{
    std::map<std::string, std::string> lineas;
    for (const auto& e : fs::directory_iterator(carpeta)) {
        const std::string n = e.path().filename().string();
        const bool semaforo = n.size() > 4 && n.substr(n.size() - 4) == ".@S@";
        if (e.is_regular_file() && n != salvo && !semaforo)
            lineas[n] = Huella(SinFecha(testsupport::readFile(e.path())));
    }
    std::string t;
    for (const auto& [n, h] : lineas)
        t += n + " " + h + "\n";
    return t;
}

inline std::string Salida(const std::string& orden)
{
    std::string texto;
    FILE* p = popen(orden.c_str(), "r");
    if (!p)
        return "fallo:";
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0)
        texto.append(buffer, n);
    return pclose(p) == 0 ? texto : "fallo:" + texto;
}

// "NAME fingerprint" of every entry of a zip archive, as the unzip tool reads them, by name.
inline std::string DeArchivo(const fs::path& zip)
{
    std::istringstream nombres(Salida("unzip -Z1 '" + zip.string() + "'"));
    std::map<std::string, std::string> lineas;
    for (std::string n; std::getline(nombres, n);)
        if (!n.empty())
            lineas[n] = Huella(SinFecha(Salida("unzip -p '" + zip.string() + "' '" + n + "'")));
    std::string t;
    for (const auto& [n, h] : lineas)
        t += n + " " + h + "\n";
    return t;
}

} // namespace huellas
