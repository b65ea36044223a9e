/*
 * Forwards read-only questions to the plane-frame model. FindNode turns a user number into the
 * 1-based index that the node getters take, or 0 when nothing matches.
 */
#include "frame/model/kantra_queries.h"

#include <cstdint>

namespace ktx {

int KantraQueries::NodeCount() const
{
    return modelo_.NumNodos;
}

int KantraQueries::BarCount() const
{
    return modelo_.NumBarras;
}

int KantraQueries::NodeNumberAt(int index) const
{
    return modelo_.NodoNro[index];
}

int KantraQueries::BarNumberAt(int index) const
{
    return modelo_.BarraNro[index];
}

int KantraQueries::FindNode(int number) const
{
    // Without this test the cast would wrap, and 65537 would find node 1.
    if (number < 0 || number > 65535)
        return 0;
    return modelo_.BuscaNodo(static_cast<std::uint16_t>(number));
}

double KantraQueries::NodeXAt(int index) const
{
    return modelo_.NodoX[index];
}

double KantraQueries::NodeYAt(int index) const
{
    return modelo_.NodoY[index];
}

} // namespace ktx
