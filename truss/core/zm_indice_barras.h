#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

namespace zmx {

// The bars between each two nodes, so that a bar repeating an earlier one is found without passing
// over every bar: a text of a few thousand bars would otherwise compare each new bar with all the
// earlier ones. Bars and nodes are kept by their user numbers, which stay with them when others are
// inserted or removed; the bars of a pair by ascending number, which is their order in the model.
class IndiceBarras {
public:
    // While active, the owner reports every change to its bars; inactive, the index keeps nothing.
    // Activation leaves the index to be rebuilt from the bars at its next use.
    void Activa();
    void Desactiva();
    // The owner's bar list was emptied.
    void Vacia();

    // Bar `barra` runs from node number `nodoI` to node number `nodoJ`, or no longer does.
    void Agrega(std::uint16_t nodoI, std::uint16_t nodoJ, std::uint16_t barra);
    void Saca(std::uint16_t nodoI, std::uint16_t nodoJ, std::uint16_t barra);

    // The numbers of the bars from node number `nodoI` to `nodoJ`, ascending. None when the index
    // cannot tell, and the caller must look at every bar: it is inactive, or it holds another count
    // of bars than the owner's `barras`, a change it was not told of. `reconstruye` is called first
    // when the index must be rebuilt: it must Agrega every bar of the owner.
    template <class Reconstruye>
    std::optional<std::span<const std::uint16_t>> Entre(std::uint16_t nodoI, std::uint16_t nodoJ, int barras,
        Reconstruye reconstruye)
    {
        if (!activo_)
            return std::nullopt;
        if (pendiente_) {
            pendiente_ = false;
            reconstruye();
        }
        if (cuenta_ != barras)
            return std::nullopt;
        const auto i = pares_.find(Clave(nodoI, nodoJ));
        if (i == pares_.end())
            return std::span<const std::uint16_t>();
        return std::span<const std::uint16_t>(i->second);
    }

private:
    static std::uint32_t Clave(std::uint16_t nodoI, std::uint16_t nodoJ)
    {
        return static_cast<std::uint32_t>(nodoI) << 16 | nodoJ;
    }

    bool activo_ = false;
    bool pendiente_ = true;
    long cuenta_ = 0; // bars held
    std::unordered_map<std::uint32_t, std::vector<std::uint16_t>> pares_;
};

} // namespace zmx
