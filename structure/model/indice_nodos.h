#pragma once

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace shared {

// Where the nodes of a model lie, so that the nodes near a point are found without passing over
// every node: a text of a few thousand nodes would otherwise compare each new node with all the
// earlier ones. Nodes are kept by their user numbers, which stay with them when others are inserted
// or removed, on a grid of cells twice the tolerance wide: two coordinates closer than the tolerance
// are at most one cell apart, even after the rounding of the division. A node whose coordinate is
// not finite is never near any point and is not kept; one too far out for the grid is kept apart
// and always offered.
class IndiceNodos {
public:
    // `espacial`: the nodes have a Z coordinate; else every Z is 0 and only X and Y are looked at.
    explicit IndiceNodos(bool espacial) : espacial_(espacial) {}

    struct Punto {
        double x = 0, y = 0, z = 0;
    };

    // While active, the owner reports every change to its nodes; inactive, the index keeps nothing.
    // Activation leaves the index to be rebuilt from the nodes at its next use.
    void Activa();
    void Desactiva();
    bool Activo() const { return activo_; }
    // The owner's node list was emptied.
    void Vacia();

    void Agrega(std::uint16_t nro, const Punto& p);
    void Saca(std::uint16_t nro, const Punto& p);
    void Mueve(std::uint16_t nro, const Punto& antes, const Punto& despues);

    // Offers `visita` the number of every kept node that may lie within `tolerancia` of `p` on each
    // axis (and some that do not: the caller compares). False when the index cannot tell, and the
    // caller must look at every node: it is inactive, or the point is too far out for the grid.
    // `reconstruye` is called first when the index must be rebuilt (after its activation or a change
    // of tolerance): it must Agrega every node of the owner.
    template <class Reconstruye, class Visita>
    bool Cercanos(const Punto& p, double tolerancia, Reconstruye reconstruye, Visita visita)
    {
        if (!activo_)
            return false;
        // No distance is below a tolerance that is not positive, nor below any from a point that
        // is not finite.
        if (!(tolerancia > 0) || !Finito(p))
            return true;
        if (pendiente_ || tolerancia != tolerancia_) {
            Reinicia(tolerancia);
            reconstruye();
        }
        Celda c;
        if (LugarDe(p, c) != Lugar::Celda)
            return false;
        const Tramo x = TramoDe(p.x, c.x), y = TramoDe(p.y, c.y);
        const Tramo z = espacial_ ? TramoDe(p.z, c.z) : Tramo { c.z, c.z };
        for (long long cx = x.desde; cx <= x.hasta; ++cx)
            for (long long cy = y.desde; cy <= y.hasta; ++cy)
                for (long long cz = z.desde; cz <= z.hasta; ++cz) {
                    const auto i = celdas_.find(Celda { cx, cy, cz });
                    if (i != celdas_.end())
                        for (const std::uint16_t nro : i->second)
                            visita(nro);
                }
        for (const std::uint16_t nro : fuera_)
            visita(nro);
        return true;
    }

private:
    struct Celda {
        long long x = 0, y = 0, z = 0;
        friend bool operator==(const Celda&, const Celda&) = default;
    };
    struct HashCelda {
        std::size_t operator()(const Celda& c) const
        {
            std::uint64_t h = static_cast<std::uint64_t>(c.x) * 0x9E3779B97F4A7C15ull;
            h ^= static_cast<std::uint64_t>(c.y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
            h ^= static_cast<std::uint64_t>(c.z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
            return static_cast<std::size_t>(h);
        }
    };
    enum class Lugar { Ninguno, Celda, Fuera };
    // The cells along one axis where a coordinate within the tolerance of a point may lie.
    struct Tramo {
        long long desde = 0, hasta = 0;
    };

    bool Finito(const Punto& p) const
    {
        return std::isfinite(p.x) && std::isfinite(p.y) && (!espacial_ || std::isfinite(p.z));
    }
    void Reinicia(double tolerancia);
    Lugar LugarDe(const Punto& p, Celda& celda) const;
    Tramo TramoDe(double coordenada, long long celda) const;
    void Quita(std::vector<std::uint16_t>& lista, std::uint16_t nro);

    bool espacial_;
    bool activo_ = false;
    bool pendiente_ = true;
    double tolerancia_ = 0; // the tolerance the grid was built for
    double ancho_ = 0;      // of a cell
    std::unordered_map<Celda, std::vector<std::uint16_t>, HashCelda> celdas_;
    std::vector<std::uint16_t> fuera_;
};

} // namespace shared
