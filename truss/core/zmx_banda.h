#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace zmx {

// Equation positions that keep the two ends of every bar close, for nodes 1..n joined by `barras`
// (pairs of node indices): reverse Cuthill-McKee, each connected part numbered in one block from a
// pseudo-peripheral node, the parts in the order of their lowest node index. Deterministic, and
// near-linear in nodes plus bars. Element k is the position of node k (element 0 is unused).
std::vector<std::int32_t> NumeracionPorNiveles(int n, const std::vector<std::pair<int, int>>& barras);

// Largest difference of the positions of the two ends of a bar (0 without bars).
int SpanDe(const std::vector<std::int32_t>& posicion, const std::vector<std::pair<int, int>>& barras);

} // namespace zmx
