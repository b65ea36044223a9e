#include "structure/util/actualiza_version.h"

#include "platform/core/file_io.h"
#include "platform/core/file_paths.h"
#include "structure/util/project_context.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <vector>

namespace shared {

namespace {

std::string ArchivoVersion()
{
    return DirPrograma + "VERSION.TXT";
}

// Whether a program-folder table is one the program keeps (its steel profiles, its bolts).
bool Conservada(const std::string& ruta)
{
    std::string nombre = ruta.substr(ruta.find_last_of("\\/") + 1);
    for (char& c : nombre)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    for (const std::string& palabra : ThisProgram.keptTables)
        if (nombre.find(palabra) != std::string::npos)
            return true;
    return false;
}

// The program-folder files an older release leaves: grid layouts, tables but those the program
// keeps, indexes.
std::vector<std::string> ArchivosAnteriores()
{
    std::vector<std::string> archivos = platform::listMatching(DirPrograma + "*.PAR");
    for (const std::string& dbf : platform::listMatching(DirPrograma + "*.DBF"))
        if (!Conservada(dbf))
            archivos.push_back(dbf);
    for (const std::string& ndx : platform::listMatching(DirPrograma + "*.NDX"))
        archivos.push_back(ndx);
    return archivos;
}

void Borra(const std::vector<std::string>& archivos)
{
    std::error_code ec;
    for (const std::string& a : archivos)
        std::filesystem::remove(platform::systemPath(a), ec);
}

// A marker that cannot be written is not reported: the next start finds the older one, and
// deletes nothing of the user's for it.
void EscribeVersion()
{
    platform::ReplaceFile(platform::resolvePath(ArchivoVersion()), std::to_string(VersionDatos) + "\r\n");
}

} // namespace

std::optional<int> LeeVersion(const std::string& archivo)
{
    std::ifstream in(platform::systemPath(archivo), std::ios::binary);
    std::string linea;
    if (!in || !std::getline(in, linea))
        return std::nullopt;
    std::size_t inicio = linea.find_first_not_of(" \t");
    if (inicio == std::string::npos)
        return std::nullopt;
    int numero = 0;
    const char* fin = linea.data() + linea.size();
    auto [p, ec] = std::from_chars(linea.data() + inicio, fin, numero);
    if (ec != std::errc())
        return std::nullopt;
    for (; p != fin; ++p)
        if (*p != ' ' && *p != '\t' && *p != '\r')
            return std::nullopt;
    return numero;
}

void ActualizaVersion()
{
    const std::optional<int> version = LeeVersion(ArchivoVersion());
    if (!version || *version <= 2000) {
        const std::vector<std::string> anteriores = ArchivosAnteriores();
        if (version || !anteriores.empty())
            Borra(anteriores);
    }
    if (version != VersionDatos)
        EscribeVersion();
}

} // namespace shared
