#pragma once

#include "structure/util/model_queries.h"

#include <cstdint>
#include <type_traits>

namespace shared {

// A plane structure model as the expression evaluator asks it (NNO, CNO, NBA, CBA, COX, COY), for
// any program's model with the node and bar lists under their common names.
template <class Modelo>
class PlaneModelQueries : public ModelQueries {
public:
    explicit PlaneModelQueries(const Modelo& modelo) : modelo_(modelo) {}

    int NodeCount() const override { return modelo_.NumNodos; }
    int BarCount() const override { return modelo_.NumBarras; }
    int NodeNumberAt(int index) const override { return modelo_.NodoNro[index]; }
    int BarNumberAt(int index) const override { return modelo_.BarraNro[index]; }
    int FindNode(int number) const override
    {
        if (number < 0 || number > 65535)
            return 0;
        return modelo_.BuscaNodo(static_cast<std::uint16_t>(number));
    }
    double NodeXAt(int index) const override { return modelo_.NodoX[index]; }
    double NodeYAt(int index) const override { return modelo_.NodoY[index]; }

protected:
    const Modelo& modelo_;
};

// A model in space, so COZ reads Z.
template <class Modelo>
class SpatialModelQueries : public PlaneModelQueries<Modelo> {
public:
    using PlaneModelQueries<Modelo>::PlaneModelQueries;

    bool HasZ() const override { return true; }
    double NodeZAt(int index) const override { return this->modelo_.NodoZ[index]; }
};

// What the expression evaluator may ask of a model: one in space when it keeps Z coordinates.
template <class Modelo>
using ModelQueriesOf = std::conditional_t<requires(const Modelo& modelo) { modelo.NodoZ; },
    SpatialModelQueries<Modelo>, PlaneModelQueries<Modelo>>;

} // namespace shared
