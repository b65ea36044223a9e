#pragma once

#include "structure/model/indexed_array.h"

#include <algorithm>
#include <cstdint>

namespace shared {

// Binary search of a user number over the ascending numbers 1..count; the index, or 0 when the
// number is not there. Most models number their nodes and bars 1, 2, 3... and a text adds them in
// that order: a number is first looked for at its own index, and one beyond the last is absent
// without a search.
template <std::size_t N>
int BuscaNumero(const Array1<std::uint16_t, N>& numbers, int count, std::uint16_t key)
{
    if (count < 1)
        return 0;
    if (key >= 1 && key <= count && numbers[key] == key)
        return key;
    if (numbers[count] < key)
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

// The bar among 1..count, other than `salvo`, whose ends are the node indices ni and nj as stored
// (end i at ni, end j at nj): the first such index, or the last with `ultima`; 0 when there is
// none. Blocks without one are passed over by a scan without branches, which the compiler
// vectorises: a large model is checked against every bar it already has.
template <std::size_t N>
int BarraEntre(const Array1<std::uint16_t, N>& I, const Array1<std::uint16_t, N>& J, int count, int ni, int nj,
    int salvo, bool ultima)
{
    count = std::min(count, static_cast<int>(N));
    if (count < 1 || ni < 0 || nj < 0 || ni > 0xFFFF || nj > 0xFFFF)
        return 0;
    const std::uint16_t* extremosI = &I[1];
    const std::uint16_t* extremosJ = &J[1];
    const auto i = static_cast<std::uint16_t>(ni);
    const auto j = static_cast<std::uint16_t>(nj);
    constexpr int bloque = 256;
    int hallada = 0;
    for (int desde = 0; desde < count; desde += bloque) {
        const int hasta = std::min(count, desde + bloque);
        // Zero exactly where both ends match.
        std::uint16_t menor = 0xFFFF;
        for (int x = desde; x < hasta; ++x)
            menor = std::min(menor, static_cast<std::uint16_t>((extremosI[x] ^ i) | (extremosJ[x] ^ j)));
        if (menor != 0)
            continue;
        for (int x = desde; x < hasta; ++x)
            if (extremosI[x] == i && extremosJ[x] == j && x + 1 != salvo) {
                if (!ultima)
                    return x + 1;
                hallada = x + 1;
            }
    }
    return hallada;
}

} // namespace shared
