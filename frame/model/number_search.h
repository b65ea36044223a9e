#pragma once

#include "frame/model/indexed_array.h"

#include <cstdint>

namespace frame {

// Binary search of a user number over the ascending numbers 1..count; the index, or 0 when the
// number is not there.
template <std::size_t N>
int BuscaNumero(const Array1<std::uint16_t, N>& numbers, int count, std::uint16_t key)
{
    if (count < 1)
        return 0;
    int low = 1;
    int high = count;
    int middle;
    do {
        middle = (low + high) / 2;
        if (numbers[middle] < key)
            low = middle;
        else
            high = middle;
    } while (numbers[middle] != key && high - low > 1);
    if (numbers[low] == key)
        return low;
    if (numbers[high] == key)
        return high;
    if (numbers[middle] == key)
        return middle;
    return 0;
}

} // namespace frame
