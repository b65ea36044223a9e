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

// A span below which no numbering of nodes 1..n joined by `barras` can go: a node with d neighbours
// has d / 2 of them (rounded up) on one side of it; the nodes a walk from a node reaches within r
// steps fit in the 2 r span + 1 positions around it; the nodes of a connected part, all within its
// diameter's steps of one another, fit in diameter x span + 1 positions. Stops at the first bound
// above `objetivo`; at worst it walks the whole graph once from every node.
int SpanMinimo(int n, const std::vector<std::pair<int, int>>& barras, int objetivo);

// Largest difference of the positions of the two ends of a bar (0 without bars).
int SpanDe(const std::vector<std::int32_t>& posicion, const std::vector<std::pair<int, int>>& barras);

} // namespace zmx
