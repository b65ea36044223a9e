#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace shared {

// Items grouped by an index 1..n in one list, each index's in the order they were placed: every
// item is counted first, then placed. Asking for the items of an index is a slice of the list.
template <class T>
class Agrupados {
public:
    // Sizes the groups for indexes 1..n, with no items.
    void Vacia(int n)
    {
        desde_.assign(static_cast<std::size_t>(n) + 2, 0);
        items_.clear();
    }
    // Counts one item of index k, before any is placed.
    void Cuenta(int k) { ++desde_[static_cast<std::size_t>(k) + 1]; }
    // Once every item is counted: room for them all, each index's items starting where the index
    // before it ends.
    void Reparte()
    {
        for (std::size_t k = 1; k < desde_.size(); ++k)
            desde_[k] += desde_[k - 1];
        items_.resize(desde_.back());
        siguiente_.assign(desde_.begin(), desde_.end() - 1);
    }
    // Places the next item of index k, in the order the items were counted.
    void Coloca(int k, T item) { items_[siguiente_[static_cast<std::size_t>(k)]++] = item; }

    std::span<const T> De(int k) const
    {
        const auto i = static_cast<std::size_t>(k);
        return std::span<const T>(items_).subspan(desde_[i], desde_[i + 1] - desde_[i]);
    }

private:
    std::vector<std::size_t> desde_;
    std::vector<std::size_t> siguiente_;
    std::vector<T> items_;
};

} // namespace shared
