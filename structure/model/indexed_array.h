#pragma once

#include <array>
#include <cstddef>
#include <stdexcept>

namespace shared {

// A fixed-capacity array addressed 1..N, as every list of the structure models is. An index outside
// 1..N throws instead of reaching a neighbouring field: a stale node or bar index must never write
// into memory it does not own.
template <class T, std::size_t N>
class Array1 {
public:
    static constexpr std::size_t capacity = N;

    T& operator[](std::ptrdiff_t i)
    {
        check(i);
        return items_[static_cast<std::size_t>(i - 1)];
    }
    const T& operator[](std::ptrdiff_t i) const
    {
        check(i);
        return items_[static_cast<std::size_t>(i - 1)];
    }

    void fill(const T& value) { items_.fill(value); }

private:
    static void check(std::ptrdiff_t i)
    {
        if (i < 1 || i > static_cast<std::ptrdiff_t>(N))
            throw std::out_of_range("index outside the capacity of a model list");
    }

    std::array<T, N> items_{};
};

} // namespace shared
