/*
 * Checks that the query adapter tells node numbers from positions and reads the model live,
 * keeping no copy of its own.
 */
#include "structure/model/model_queries_of.h"
#include "frame/core/tests/ktx_model_fixture.h"

#include <gtest/gtest.h>

namespace {

TEST(ModelQueriesOf, AnswersFromTheModel)
{
    ktxtest::ModelFixture f;
    shared::ModelQueriesOf<ktx::TKantra> q(*f.m);
    const shared::ModelQueries& queries = q;
    EXPECT_EQ(queries.NodeCount(), 4);
    EXPECT_EQ(queries.BarCount(), 3);
    EXPECT_EQ(queries.NodeNumberAt(queries.NodeCount()), 5);
    EXPECT_EQ(queries.BarNumberAt(queries.BarCount()), 4);
    // Node 5 is the fourth node added, so its position is 4; number 4 is unused and gives 0, which
    // means not found.
    EXPECT_EQ(queries.FindNode(5), 4);
    EXPECT_EQ(queries.FindNode(4), 0);
    EXPECT_EQ(queries.FindNode(-1), 0);
    // 65541 cut to 16 bits would be 5, so the lookup has to compare the whole number.
    EXPECT_EQ(queries.FindNode(65536 + 5), 0);
    EXPECT_DOUBLE_EQ(queries.NodeXAt(4), 8);
    EXPECT_DOUBLE_EQ(queries.NodeYAt(3), 3);
}

TEST(ModelQueriesOf, FollowTheModelAsItChanges)
{
    ktxtest::ModelFixture f;
    shared::ModelQueriesOf<ktx::TKantra> q(*f.m);
    f.m->AgregaNodo(9, 1.5, -2.25, 0);
    EXPECT_EQ(q.NodeCount(), 5);
    EXPECT_EQ(q.NodeNumberAt(5), 9);
    EXPECT_DOUBLE_EQ(q.NodeYAt(q.FindNode(9)), -2.25);
    f.m->Limpia();
    EXPECT_EQ(q.NodeCount(), 0);
    EXPECT_EQ(q.FindNode(9), 0);
}

} // namespace
