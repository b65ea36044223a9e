#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <new>
#include <span>
#include <stdexcept>
#include <vector>

namespace shared {

// The result blocks of the three programs differ only in how many values they hold; every block
// type exposes its values as `values` so that allocation and envelope are written once. A program's
// block derives from one of these and reads and writes its values by the program's own names
// (a node's DX(), the reactions' RX(s, r)), written out in the program's model header.

// Values of one bar over its stations, in groups (moment, shear, ...), each group station 1..S.
template <std::size_t Groups, std::size_t Stations>
struct StationBlock {
    static constexpr std::size_t groups = Groups;
    static constexpr std::size_t stations = Stations;

    std::array<double, Groups * Stations> values{};

    double& at(int group, int station) { return values[offset(group, station)]; }
    double at(int group, int station) const { return values[offset(group, station)]; }
    std::span<double, Stations> group(int g) { return std::span<double, Stations>(&values[offset(g, 1)], Stations); }
    std::span<const double, Stations> group(int g) const
    {
        return std::span<const double, Stations>(&values[offset(g, 1)], Stations);
    }

private:
    static std::size_t offset(int group, int station)
    {
        if (group < 1 || group > static_cast<int>(Groups) || station < 1 || station > static_cast<int>(Stations))
            throw std::out_of_range("group or station outside a result block");
        return static_cast<std::size_t>(group - 1) * Stations + static_cast<std::size_t>(station - 1);
    }
};

// A plain block of N values (node displacements, bar end forces), value 1..N.
template <std::size_t N>
struct ValueBlock {
    static constexpr std::size_t size = N;

    std::array<double, N> values{};

    double& operator[](int i) { return values[offset(i)]; }
    double operator[](int i) const { return values[offset(i)]; }

private:
    static std::size_t offset(int i)
    {
        if (i < 1 || i > static_cast<int>(N))
            throw std::out_of_range("value outside a result block");
        return static_cast<std::size_t>(i - 1);
    }
};

// For a program whose bars have no end-force blocks.
using NoBlock = ValueBlock<0>;

// The blocks of one kind for every result slot 1..slots and element 1..count. Allocated zeroed, so
// nothing reads what no calculation wrote. A new allocation that fits in the heap of the last one
// takes it again: a run after a run of the same model zeroes its blocks instead of faulting in
// fresh pages.
template <class Block, std::size_t MaxSlots, std::size_t MaxCount>
class BlockTable {
public:
    using value_type = Block;

    Block& operator()(int slot, int index) { return blocks_[offset(slot, index)]; }
    const Block& operator()(int slot, int index) const { return blocks_[offset(slot, index)]; }

    // Blocks 1..count of one slot, side by side.
    std::span<Block> slot(int s, int count)
    {
        return checkedCount(count) == 0 ? std::span<Block>() : std::span<Block>(&(*this)(s, 1), std::size_t(count));
    }
    std::span<const Block> slot(int s, int count) const
    {
        return checkedCount(count) == 0 ? std::span<const Block>()
                                        : std::span<const Block>(&(*this)(s, 1), std::size_t(count));
    }

    int slotCount() const { return slots_; }
    int count() const { return count_; }

    void allocate(int slots, int count)
    {
        if (slots < 0 || count < 0 || slots > static_cast<int>(MaxSlots) || count > static_cast<int>(MaxCount))
            throw std::length_error("result blocks beyond the model's capacity");
        slots_ = 0;
        count_ = 0;
        blocks_.assign(static_cast<std::size_t>(slots) * static_cast<std::size_t>(count), Block{});
        slots_ = slots;
        count_ = count;
    }

    void release()
    {
        std::vector<Block>().swap(blocks_);
        slots_ = 0;
        count_ = 0;
    }

private:
    std::size_t checkedCount(int count) const
    {
        if (count < 0 || count > count_)
            throw std::out_of_range("more blocks of a slot than are allocated");
        return static_cast<std::size_t>(count);
    }

    std::size_t offset(int slot, int index) const
    {
        if (slot < 1 || slot > slots_ || index < 1 || index > count_)
            throw std::out_of_range("result slot or index without an allocated block");
        return static_cast<std::size_t>(slot - 1) * static_cast<std::size_t>(count_)
            + static_cast<std::size_t>(index - 1);
    }

    std::vector<Block> blocks_;
    int slots_ = 0;
    int count_ = 0;
};

// Reactions held inside the model (never allocated): component c of slot s and restriction r.
template <std::size_t Components, std::size_t MaxSlots, std::size_t MaxRestrictions>
class ReactionTable {
public:
    static constexpr std::size_t components = Components;

    double& at(int component, int slot, int restriction) { return values_[offset(component, slot, restriction)]; }
    double at(int component, int slot, int restriction) const
    {
        return values_[offset(component, slot, restriction)];
    }

private:
    static std::size_t offset(int c, int s, int r)
    {
        if (c < 1 || c > static_cast<int>(Components) || s < 1 || s > static_cast<int>(MaxSlots) || r < 1
            || r > static_cast<int>(MaxRestrictions))
            throw std::out_of_range("reaction outside the model's capacity");
        return (static_cast<std::size_t>(c - 1) * MaxSlots + static_cast<std::size_t>(s - 1)) * MaxRestrictions
            + static_cast<std::size_t>(r - 1);
    }

    std::array<double, Components * MaxSlots * MaxRestrictions> values_{};
};

// Slots, bars and nodes of the blocks currently allocated.
struct ReservedCounts {
    std::int32_t slots = 0;
    std::int32_t bars = 0;
    std::int32_t nodes = 0;
};

// Sizes of one program's result store.
template <class BarBlockT, class EndBlockT, class NodeBlockT, std::size_t ReactionComponents, std::size_t MaxSlotsV,
    std::size_t MaxBarsV, std::size_t MaxNodesV, std::size_t MaxRestrictionsV>
struct ResultLayout {
    using BarBlock = BarBlockT;
    using EndBlock = EndBlockT;
    using NodeBlock = NodeBlockT;
    static constexpr std::size_t reactionComponents = ReactionComponents;
    static constexpr std::size_t maxSlots = MaxSlotsV;
    static constexpr std::size_t maxBars = MaxBarsV;
    static constexpr std::size_t maxNodes = MaxNodesV;
    static constexpr std::size_t maxRestrictions = MaxRestrictionsV;
};

// The result store of a structure model: blocks per slot (hypotheses 1..n, envelope minimum n+1 and
// maximum n+2), reactions per slot and restriction, allocation, release and envelope.
template <class Layout>
class ResultStore {
public:
    using BarBlock = typename Layout::BarBlock;
    using EndBlock = typename Layout::EndBlock;
    using NodeBlock = typename Layout::NodeBlock;
    using Reactions = ReactionTable<Layout::reactionComponents, Layout::maxSlots, Layout::maxRestrictions>;

    BlockTable<BarBlock, Layout::maxSlots, Layout::maxBars> ResBarra;
    BlockTable<EndBlock, Layout::maxSlots, Layout::maxBars> ResExtremos;
    BlockTable<NodeBlock, Layout::maxSlots, Layout::maxNodes> ResNodo;
    ReservedCounts ResReservados;
    // The groups of the bar blocks that hold no results, bit g for group g: read back from tables
    // that do not keep them, they hold zeros that no calculation gave. A reservation, which a
    // calculation fills whole, has them all.
    std::uint32_t GruposSinResultados = 0;

    bool GrupoConResultados(int grupo) const { return (GruposSinResultados >> grupo & 1u) == 0; }

    // Allocates zeroed blocks for slots 1..slots. When memory runs out or the counts exceed the
    // capacities, nothing stays allocated, the recorded counts are 0 and the result is false: the
    // caller must not calculate.
    bool reserveBlocks(int slots, int bars, int nodes)
    {
        ResReservados = {};
        GruposSinResultados = 0;
        try {
            ResBarra.allocate(slots, bars);
            ResExtremos.allocate(slots, bars);
            ResNodo.allocate(slots, nodes);
        } catch (const std::bad_alloc&) {
            releaseBlocks();
            return false;
        } catch (const std::length_error&) {
            releaseBlocks();
            return false;
        }
        ResReservados = {slots, bars, nodes};
        return true;
    }

    void releaseBlocks()
    {
        ResBarra.release();
        ResExtremos.release();
        ResNodo.release();
        ResReservados = {};
    }

    // Minimum into slot n+1 and maximum into slot n+2 over hypotheses 1..n, starting from 0.
    // End-force blocks have no envelope.
    template <class ReactionsT>
    void formEnvelope(int n, int bars, int nodes, int restrictions, ReactionsT& reactions)
    {
        if (n < 1 || n + 2 > ResBarra.slotCount() || bars > ResBarra.count() || nodes > ResNodo.count())
            throw std::logic_error("envelope over result blocks that are not allocated");
        envelopeOfBlocks(ResBarra, n, bars);
        envelopeOfBlocks(ResNodo, n, nodes);
        for (int r = 1; r <= restrictions; ++r)
            for (int c = 1; c <= static_cast<int>(Layout::reactionComponents); ++c) {
                double& low = reactions.at(c, n + 1, r);
                double& high = reactions.at(c, n + 2, r);
                low = high = 0.0;
                for (int k = 1; k <= n; ++k) {
                    double v = reactions.at(c, k, r);
                    if (v < low)
                        low = v;
                    if (v > high)
                        high = v;
                }
            }
    }

private:
    // Slot by slot, so that every slot is read once straight through; each value still meets
    // hypotheses 1..n in order.
    template <class Table>
    static void envelopeOfBlocks(Table& table, int n, int count)
    {
        const auto low = table.slot(n + 1, count);
        const auto high = table.slot(n + 2, count);
        std::ranges::fill(low, typename Table::value_type{});
        std::ranges::fill(high, typename Table::value_type{});
        for (int k = 1; k <= n; ++k) {
            const auto blocks = table.slot(k, count);
            for (std::size_t j = 0; j < blocks.size(); ++j) {
                const auto& v = blocks[j].values;
                auto& lo = low[j].values;
                auto& hi = high[j].values;
                for (std::size_t i = 0; i < v.size(); ++i) {
                    lo[i] = v[i] < lo[i] ? v[i] : lo[i];
                    hi[i] = v[i] > hi[i] ? v[i] : hi[i];
                }
            }
        }
    }
};

// End values and the characteristic middle value of one group of 11 stations. An envelope slot
// reports the value of largest magnitude among stations 4..8; a hypothesis the value at the station
// that departs most from either end value (the middle station when that is an end).
struct MiddleValues {
    double Vi = 0.0;
    double Vmax = 0.0;
    double Vj = 0.0;
};
MiddleValues ValoresIntermedios(std::span<const double, 11> v, bool envelopeSlot);

} // namespace shared
