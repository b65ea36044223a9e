#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace prueba {

// Every value a run stores, as bits: node, end-force and station blocks and reactions of every
// hypothesis and of the envelope's two slots, in that order.
template <class Modelo>
std::vector<std::uint64_t> BitsDeResultados(const Modelo& m)
{
    std::vector<std::uint64_t> bits;
    auto agrega = [&bits](const auto& bloques) {
        for (const auto& bloque : bloques)
            for (double v : bloque.values)
                bits.push_back(std::bit_cast<std::uint64_t>(v));
    };
    constexpr int componentes = static_cast<int>(decltype(m.Reacciones)::components);
    for (int s = 1; s <= m.NumHipotesis + 2; ++s) {
        agrega(m.ResNodo.slot(s, m.NumNodos));
        agrega(m.ResExtremos.slot(s, m.NumBarras));
        agrega(m.ResBarra.slot(s, m.NumBarras));
        for (int c = 1; c <= componentes; ++c)
            for (int r = 1; r <= m.NumApoyos; ++r)
                bits.push_back(std::bit_cast<std::uint64_t>(m.Reacciones.at(c, s, r)));
    }
    return bits;
}

// Where two runs' bits first differ; empty when they are the same.
inline std::string PrimeraDiferencia(const std::vector<std::uint64_t>& a, const std::vector<std::uint64_t>& b)
{
    if (a.size() != b.size())
        return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
    for (std::size_t k = 0; k < a.size(); ++k)
        if (a[k] != b[k])
            return "value " + std::to_string(k);
    return {};
}

} // namespace prueba
