/*
 * Reduces the 11 station values of one bar result to two end values and one in between, searching
 * envelope slots differently from hypotheses.
 */
#include "structure/model/result_store.h"

#include <cmath>

namespace shared {

MiddleValues ValoresIntermedios(std::span<const double, 11> v, bool envelopeSlot)
{
    // Stations are 1..11; v[s - 1] is station s.
    auto at = [&](int s) { return v[static_cast<std::size_t>(s - 1)]; };
    MiddleValues r;
    r.Vi = at(1);
    r.Vj = at(11);
    double largest = 0.0;
    int station = 6;
    if (envelopeSlot) {
        for (int s = 4; s <= 8; ++s)
            if (std::fabs(at(s)) > std::fabs(largest)) {
                largest = at(s);
                station = s;
            }
    } else {
        for (int s = 1; s <= 11; ++s) {
            double d = at(s) - r.Vi;
            if (std::fabs(d) > std::fabs(largest)) {
                largest = d;
                station = s;
            }
            d = at(s) - r.Vj;
            if (std::fabs(d) > std::fabs(largest)) {
                largest = d;
                station = s;
            }
        }
    }
    // A straight line from 0 to 10 first departs by 10 at station 1, which is an end, so station 6
    // supplies the 5.
    r.Vmax = (station == 1 || station == 11) ? at(6) : at(station);
    return r;
}

} // namespace shared
