/*
 * Exercises the result store through one truss-sized layout: reserving blocks, forming the
 * envelope, and refusing counts or indices beyond capacity. Blocks must be reserved before use
 * because an empty table throws, while the reaction table has fixed storage and is passed to the
 * envelope separately.
 */
#include "structure/model/result_store.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The store as a space truss uses it: one axial force per bar, three translations per node, no end
// forces, larger capacities.
using TrussLayout = shared::ResultLayout<shared::ValueBlock<1>, shared::NoBlock, shared::ValueBlock<3>, 3, 12, 4000,
    1500, 400>;
using TrussStore = shared::ResultStore<TrussLayout>;
using TrussReactions = TrussStore::Reactions;

TEST(ResultStore, OtherSizesAllocateAndEnvelope)
{
    auto store = std::make_unique<TrussStore>();
    auto reactions = std::make_unique<TrussReactions>();
    const int n = 10;
    // Ten hypotheses plus minimum and maximum fill the 12 slots exactly; bars and nodes are at
    // their limits too.
    ASSERT_TRUE(store->reserveBlocks(n + 2, 4000, 1500));
    EXPECT_EQ(store->ResReservados.bars, 4000);
    for (int k = 1; k <= n; ++k) {
        store->ResBarra(k, 4000)[1] = k - 4;          // -3 .. 6
        store->ResNodo(k, 1500)[3] = -0.001 * k;      // all negative
        reactions->at(2, k, 400) = 10 - k;            // 9 .. 0
    }
    store->formEnvelope(n, 4000, 1500, 400, *reactions);
    EXPECT_EQ(store->ResBarra(n + 1, 4000)[1], -3);
    EXPECT_EQ(store->ResBarra(n + 2, 4000)[1], 6);
    EXPECT_DOUBLE_EQ(store->ResNodo(n + 1, 1500)[3], -0.01);
    // The envelope starts from 0, so values that are all negative leave the maximum at 0, not at
    // -0.001.
    EXPECT_EQ(store->ResNodo(n + 2, 1500)[3], 0);
    EXPECT_EQ(reactions->at(2, n + 1, 400), 0);
    EXPECT_EQ(reactions->at(2, n + 2, 400), 9);
    EXPECT_EQ(store->ResBarra(n + 2, 1)[1], 0);
}

TEST(ResultStore, RefusesMoreThanItsCapacity)
{
    auto store = std::make_unique<TrussStore>();
    ASSERT_TRUE(store->reserveBlocks(3, 2, 2));
    // 13 slots exceed the 12 allowed, and the refusal also drops the earlier reservation of 3.
    EXPECT_FALSE(store->reserveBlocks(13, 1, 1));
    EXPECT_EQ(store->ResReservados.slots, 0);
    EXPECT_THROW(store->ResBarra(1, 1), std::out_of_range) << "a failed reservation leaves no blocks";
    EXPECT_FALSE(store->reserveBlocks(3, 4001, 1));
    // Both bar tables are already allocated when 1501 nodes are refused, so they have to be
    // released again.
    EXPECT_FALSE(store->reserveBlocks(3, 1, 1501));
    EXPECT_EQ(store->ResReservados.bars, 0);
}

TEST(ResultStore, EnvelopeNeedsItsTwoSlots)
{
    auto store = std::make_unique<TrussStore>();
    TrussReactions reactions;
    ASSERT_TRUE(store->reserveBlocks(3, 2, 2));
    // Two hypotheses need slots 3 and 4 for the envelope, but only 3 slots are reserved.
    EXPECT_THROW(store->formEnvelope(2, 2, 2, 0, reactions), std::logic_error);
    EXPECT_NO_THROW(store->formEnvelope(1, 2, 2, 0, reactions));
    EXPECT_THROW(store->formEnvelope(1, 3, 2, 0, reactions), std::logic_error);
}

TEST(ReactionTable, RefusesIndicesOutsideCapacity)
{
    auto reactions = std::make_unique<TrussReactions>();
    EXPECT_THROW(reactions->at(4, 1, 1), std::out_of_range);
    EXPECT_THROW(reactions->at(1, 13, 1), std::out_of_range);
    EXPECT_THROW(reactions->at(1, 1, 401), std::out_of_range);
    // The last element sits at ((3 - 1) * 12 + 11) * 400 + 399 = 14399, the end of 14400 zeroed
    // values.
    EXPECT_EQ(reactions->at(3, 12, 400), 0.0);
}

} // namespace
