#pragma once

// A dBase table as its bytes on the disk hold it, read without the table engine: the fields of
// its header and the text of every field of every record, as another program would read them.

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

struct TablaEnDisco {
    struct Campo {
        std::string nombre;
        char tipo = 'C';
        int largo = 0;
        int decimales = 0;
    };
    std::vector<Campo> campos;
    // Record n (1-based) is registros[n - 1]: the bytes of each field, as stored.
    std::vector<std::vector<std::string>> registros;

    // The place of a field among the fields (any letter case); none when the table has no such field.
    std::optional<std::size_t> Lugar(const std::string& nombre) const
    {
        for (std::size_t k = 0; k < campos.size(); ++k)
            if (Iguales(campos[k].nombre, nombre))
                return k;
        return std::nullopt;
    }

private:
    static bool Iguales(const std::string& a, const std::string& b)
    {
        if (a.size() != b.size())
            return false;
        for (std::size_t k = 0; k < a.size(); ++k)
            if (std::toupper(static_cast<unsigned char>(a[k])) != std::toupper(static_cast<unsigned char>(b[k])))
                return false;
        return true;
    }
};

// The header says how many records there are, how long the header and each record are; 32-byte
// field descriptors follow it up to the 0x0D that ends them. A file shorter than it says gives
// the records it holds whole.
inline TablaEnDisco LeeTablaEnDisco(const std::filesystem::path& archivo)
{
    std::ifstream in(archivo, std::ios::binary);
    const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    TablaEnDisco t;
    if (b.size() < 32)
        return t;
    const auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(b[i])); };
    const std::uint32_t registros = byte(4) | byte(5) << 8 | byte(6) << 16 | byte(7) << 24;
    const std::size_t cabecera = byte(8) | byte(9) << 8;
    const std::size_t largo = byte(10) | byte(11) << 8;
    for (std::size_t d = 32; d + 32 <= cabecera && b[d] != '\x0D'; d += 32) {
        TablaEnDisco::Campo c;
        c.nombre = std::string(b.data() + d, 11).c_str();
        c.tipo = b[d + 11];
        c.largo = static_cast<int>(byte(d + 16));
        c.decimales = static_cast<int>(byte(d + 17));
        t.campos.push_back(c);
    }
    for (std::uint32_t n = 0; n < registros && cabecera + (n + 1) * largo <= b.size(); ++n) {
        std::size_t lugar = cabecera + n * largo + 1;
        std::vector<std::string> campos;
        for (const TablaEnDisco::Campo& c : t.campos) {
            campos.emplace_back(b.data() + lugar, static_cast<std::size_t>(c.largo));
            lugar += static_cast<std::size_t>(c.largo);
        }
        t.registros.push_back(std::move(campos));
    }
    return t;
}

} // namespace testsupport
