#include "frame/lang/capacidad_recordada.h"

#include <bit>

namespace frame {

namespace {

// A name of 1 to 7 characters packed with its length into a whole number no other name packs to;
// 0 for any other name.
std::uint64_t Empaqueta(std::string_view nombre)
{
    if (nombre.empty() || nombre.size() > 7)
        return 0;
    std::uint64_t empaquetado = nombre.size();
    for (const char c : nombre)
        empaquetado = empaquetado << 8 | static_cast<unsigned char>(c);
    return empaquetado;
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

} // namespace frame
