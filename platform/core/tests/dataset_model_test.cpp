// Random sequences of navigation and edits, checked after every step against a plain list
// with an index: the current row, Bof, Eof and the buffered window must agree with it.

#include "platform/core/dataset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "platform/core/tests/mem_dataset.h"

namespace platform {
namespace {

using testing::TMemDataSet;

// Overrides no notification; it is attached only so that its buffer count sets how many rows the
// dataset keeps in its window.
class WindowWish : public TDataSetObserver {};

// The reference: rows in order, the index of the current one and the two flags.
struct Reference {
    std::vector<std::int64_t> rows;
    int pos = 0;
    bool bof = true;
    bool eof = true;

    int Count() const { return static_cast<int>(rows.size()); }
    // Clamps the index and clears both flags unless the list is empty. Deleting the last of five
    // rows leaves pos 4 with Count() 4, so pos becomes 3.
    void Settle() // after a post, delete, refresh or bookmark jump
    {
        if (rows.empty()) {
            pos = 0;
            bof = eof = true;
        } else {
            pos = std::min(pos, Count() - 1);
            bof = eof = false;
        }
    }
};

class RandomWalk : public ::testing::TestWithParam<unsigned> {};

TEST_P(RandomWalk, AgreesWithAPlainList)
{
    std::mt19937 random(GetParam());
    // Gives 0 to n - 1, so n must be positive: zero would divide by zero.
    auto below = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };

    TMemDataSet ds({{"NODO", TFieldType::ftInteger, 0}});
    Reference ref;
    // Grows with each stored value, so values stay unique and a row can be found again by its
    // value. None is 0, which leaves 0 free to mean that no row is bookmarked.
    std::int64_t nextValue = 1;
    // below(8) runs once, in the initializer, and gives 0 to 7 rows, so some walks start on an
    // empty dataset.
    for (int i = below(8); i > 0; --i) {
        ds.AddRow({nextValue});
        ref.rows.push_back(nextValue++);
    }
    WindowWish grid;
    grid.SetBufferCount(1 + below(5));
    grid.SetDataSet(&ds);
    ds.Open();
    ref.bof = true;
    ref.eof = ref.rows.empty();
    TBookmark saved;
    std::int64_t savedValue = 0;

    for (int step = 0; step < 400; ++step) {
        const int op = below(12);
        std::string what;
        switch (op) {
        case 0:
            what = "First";
            ds.First();
            ref.pos = 0;
            ref.bof = true;
            ref.eof = ref.rows.empty();
            break;
        case 1:
            what = "Last";
            ds.Last();
            ref.pos = std::max(0, ref.Count() - 1);
            ref.eof = true;
            ref.bof = ref.rows.empty();
            break;
        case 2:
        case 3: {
            const int distance = below(9) - 4;
            what = "MoveBy " + std::to_string(distance);
            int expected = 0;
            // A zero distance, or a move towards an end whose flag is already set, returns 0 and
            // leaves both flags alone. An empty list has both flags set, so the arithmetic below
            // never sees it.
            if ((distance > 0 && !ref.eof) || (distance < 0 && !ref.bof)) {
                ref.bof = ref.eof = false;
                // With five rows, pos 3 and distance 4, one step is possible: expected is 1, pos
                // becomes 4 and Eof is set because 4 > 1. Landing exactly on the last row leaves
                // Eof clear.
                if (distance > 0) {
                    expected = std::min(distance, ref.Count() - 1 - ref.pos);
                    ref.eof = distance > expected;
                } else {
                    // Backwards the signs flip: from pos 1 a distance of -3 gives -1, and Bof is
                    // set because -3 < -1.
                    expected = -std::min(-distance, ref.pos);
                    ref.bof = distance < expected;
                }
                ref.pos += expected;
            }
            ASSERT_EQ(ds.MoveBy(distance), expected) << "step " << step;
            break;
        }
        case 4: {
            what = "Insert";
            ds.Insert();
            ds.FieldByName("NODO").SetAsInteger(nextValue);
            ds.Post();
            const int at = ref.rows.empty() ? 0 : ref.pos;
            ref.rows.insert(ref.rows.begin() + at, nextValue++);
            ref.pos = at;
            ref.Settle();
            break;
        }
        case 5:
            what = "Append";
            ds.Append();
            ds.FieldByName("NODO").SetAsInteger(nextValue);
            ds.Post();
            ref.rows.push_back(nextValue++);
            ref.pos = ref.Count() - 1;
            ref.Settle();
            break;
        case 6:
            what = "Delete";
            // The refused delete must change nothing, so the reference stays as it is and the
            // checks after the switch still run.
            if (ref.rows.empty()) {
                EXPECT_THROW(ds.Delete(), EDatabaseError);
                break;
            }
            ds.Delete();
            ref.rows.erase(ref.rows.begin() + ref.pos);
            ref.Settle();
            break;
        case 7:
            what = "Edit";
            ds.Edit();
            ds.FieldByName("NODO").SetAsInteger(nextValue);
            ds.Post();
            // Editing an empty dataset inserts a row, so the list grows here instead of having an
            // element replaced.
            if (ref.rows.empty())
                ref.rows.push_back(nextValue);
            else
                ref.rows[static_cast<std::size_t>(ref.pos)] = nextValue;
            ++nextValue;
            ref.Settle();
            break;
        case 8:
            what = "Insert and cancel";
            ds.Insert();
            ds.FieldByName("NODO").SetAsInteger(-1);
            ds.Cancel();
            // Cancelling clears both flags even if the current row is the first or the last. An
            // empty list already has both set.
            if (!ref.rows.empty())
                ref.Settle();
            break;
        case 9:
            what = "Bookmark";
            // The jump is made only while the saved value is still in the list. Once its row was
            // deleted or edited to another value, a new bookmark is taken instead.
            if (savedValue != 0
                && std::find(ref.rows.begin(), ref.rows.end(), savedValue) != ref.rows.end()) {
                ds.GotoBookmark(saved);
                ref.pos = static_cast<int>(std::find(ref.rows.begin(), ref.rows.end(), savedValue)
                                           - ref.rows.begin());
                ref.Settle();
            } else {
                saved = ds.GetBookmark();
                savedValue = ref.rows.empty() ? 0 : ref.rows[static_cast<std::size_t>(ref.pos)];
            }
            break;
        case 10:
            what = "Refresh";
            ds.Refresh();
            ref.Settle();
            break;
        case 11:
            what = "Window";
            // The reference is left untouched: resizing the window must move neither the current
            // row nor the flags.
            grid.SetBufferCount(1 + below(6));
            break;
        }
        // Covers the checks from here on; the MoveBy assertion inside the switch runs earlier and
        // so prints its own step.
        SCOPED_TRACE("step " + std::to_string(step) + " " + what);
        ASSERT_EQ(ds.IsEmpty(), ref.rows.empty());
        ASSERT_EQ(ds.Bof(), ref.bof);
        ASSERT_EQ(ds.Eof(), ref.eof);
        if (ref.rows.empty())
            continue;
        ASSERT_EQ(ds.FieldByName("NODO").AsInteger(), ref.rows[static_cast<std::size_t>(ref.pos)]);
        ASSERT_EQ(ds.BufferedRowCount(), std::min(grid.BufferCount(), ref.Count()));
        // List index of the window's top row: pos 4 with ActiveRecord 2 gives 2, and a window of
        // three then covers rows 2 to 4.
        const int first = ref.pos - ds.ActiveRecord();
        ASSERT_GE(first, 0);
        ASSERT_LE(first + ds.BufferedRowCount(), ref.Count());
        for (int i = 0; i < ds.BufferedRowCount(); ++i) {
            TBufferedRowScope row(ds, i);
            ASSERT_EQ(ds.FieldByName("NODO").AsInteger(), ref.rows[static_cast<std::size_t>(first + i)]);
        }
    }
}

// The range excludes its end, so seeds 1 to 40 run. A seed always yields the same mt19937
// sequence, so a failing walk can be repeated.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomWalk, ::testing::Range(1u, 41u));

} // namespace
} // namespace platform
