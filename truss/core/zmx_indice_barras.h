#pragma once

#include <cstdint>
#include <optional>
#include <span>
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

    // The numbers of the bars from node number `nodoI` to `nodoJ`, ascending, valid until the next
    // call. None when the index cannot tell, and the caller must look at every bar: it is inactive,
    // or it holds another count of bars than the owner's `barras`, a change it was not told of.
    // `reconstruye` is called first when the index must be rebuilt: it must Agrega every bar of the
    // owner.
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
        return barrasDelPar(Clave(nodoI, nodoJ));
    }

private:
    // One bar of a pair in the table; a bar taken out leaves its place marked, so that the bars
    // placed after it along the same probe are still found.
    enum class Estado : std::uint8_t { Libre, Ocupada, Sacada };
    struct Casilla {
        std::uint32_t clave = 0;
        std::uint16_t barra = 0;
        Estado estado = Estado::Libre;
    };

    static std::uint32_t Clave(std::uint16_t nodoI, std::uint16_t nodoJ)
    {
        return static_cast<std::uint32_t>(nodoI) << 16 | nodoJ;
    }
    // The place a key's probe starts at.
    std::size_t inicio(std::uint32_t clave) const;
    std::span<const std::uint16_t> barrasDelPar(std::uint32_t clave);
    // Stores a bar without growing the table.
    void coloca(std::uint32_t clave, std::uint16_t barra);
    // Makes the table again, doubled unless the bars held fill little of it, leaving out the places
    // of the bars taken out.
    void crece();

    bool activo_ = false;
    bool pendiente_ = true;
    long cuenta_ = 0; // bars held
    // Every bar held, by its pair's key, in one table probed place after place: a text's bars cost
    // no allocation each. Its size is a power of two, or 0 before the first bar.
    std::vector<Casilla> casillas_;
    std::size_t usadas_ = 0; // places not free, those of bars taken out among them
    int bitsCasilla_ = 0;
    // The bars of the pair asked for last.
    std::vector<std::uint16_t> delPar_;
};

} // namespace zmx
