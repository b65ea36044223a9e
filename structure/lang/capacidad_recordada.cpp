#include "structure/lang/capacidad_recordada.h"

#include <bit>

namespace shared {

namespace {

std::uint64_t Byte(char c) { return static_cast<unsigned char>(c); }

// Four bytes as a little-endian number, which the compiler reads as one word.
std::uint64_t Cuatro(const char* p) { return Byte(p[0]) | Byte(p[1]) << 8 | Byte(p[2]) << 16 | Byte(p[3]) << 24; }

// A name of 1 to 7 characters packed with its length into a whole number no other name packs to:
// its bytes as a little-endian number under its length; 0 for any other name. Every question
// packs two names: they are read as two words of four bytes that overlap, or as their first,
// middle and last bytes, not a byte at a time.
std::uint64_t Empaqueta(std::string_view nombre)
{
    const std::size_t n = nombre.size();
    if (n == 0 || n > 7)
        return 0;
    const char* p = nombre.data();
    const std::uint64_t bytes = n >= 4
        ? Cuatro(p) | Cuatro(p + n - 4) << (8 * (n - 4))
        : Byte(p[0]) | Byte(p[n / 2]) << (8 * (n / 2)) | Byte(p[n - 1]) << (8 * (n - 1));
    return bytes | std::uint64_t { n } << 56;
}

} // namespace

bool CapacidadRecordada::Cabe(std::string_view tabla, std::string_view campo, double valor) const
{
    const std::uint64_t t = Empaqueta(tabla);
    const std::uint64_t c = Empaqueta(campo);
    if (t == 0 || c == 0)
        return capacidad_.Cabe(tabla, campo, valor);
    const auto bits = std::bit_cast<std::uint64_t>(valor);
    const std::uint64_t mezcla = (t * 31 + c) ^ bits;
    Respuesta& r = respuestas_[(mezcla * 0x9E3779B97F4A7C15ull) >> (64 - BitsCasilla)];
    if (r.tabla != t || r.campo != c || r.valor != bits)
        r = { t, c, bits, capacidad_.Cabe(tabla, campo, valor) };
    return r.cabe;
}

} // namespace shared
