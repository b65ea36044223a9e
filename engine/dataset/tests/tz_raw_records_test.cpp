#include "engine/dataset/tz_vfile_dataset.h"

#include "engine/dbf/tz_dbf.h"
#include "engine/dbf/tz_record_layout.h"
#include "testdata/support/dbf_test_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace tz {
namespace {

using testsupport::FieldShape;
using testsupport::tableOf;

// The record buffers of `count` records of the table, every field's value drawn at random (the
// same draw for the same seed), a few of them deleted.
std::vector<std::vector<uint8_t>> buffersOf(const DbfTable& table, size_t count, unsigned seed)
{
    std::mt19937_64 random(seed);
    const double special[] = {0.0, -0.0, 2.675, 1e300, std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN()};
    std::vector<std::vector<uint8_t>> buffers;
    for (size_t n = 0; n < count; ++n) {
        std::vector<uint8_t> buffer(RecordBufferSize(table.fields), 0);
        buffer[0] = random() % 6 == 0 ? 1 : 0;
        uint8_t* at = buffer.data() + 1;
        for (const DbfField& f : table.fields) {
            switch (f.type) {
            case 'N':
            case 'F':
                if (f.decimals > 0) {
                    const double value = random() % 8 == 0
                                             ? special[random() % std::size(special)]
                                             : std::ldexp(static_cast<double>(static_cast<int64_t>(random() >> 1)),
                                                          -static_cast<int>(random() % 90));
                    std::memcpy(at, &value, sizeof value);
                } else {
                    const auto value = static_cast<int64_t>(random()) >> (random() % 64);
                    std::memcpy(at, &value, sizeof value);
                }
                break;
            case 'C': {
                const std::string text = "fila " + std::to_string(n) + std::string(random() % 40, 'x');
                at[0] = static_cast<uint8_t>(std::min<size_t>(text.size(), f.length));
                std::memcpy(at + 1, text.data(), at[0]);
                break;
            }
            case 'L':
                at[0] = random() % 2;
                break;
            case 'M': {
                const auto block = static_cast<int32_t>(random());
                std::memcpy(at, &block, sizeof block);
                break;
            }
            default: // a date left empty, which is stored as blanks whatever the date style
                break;
            }
            at += FieldBufferSize(f.type, f.length, f.decimals);
        }
        buffers.push_back(std::move(buffer));
    }
    return buffers;
}

struct Layout {
    const char* name;
    std::vector<FieldShape> shapes;
};

// Layouts whose records the writer makes in room of its own (fields covering the record, each
// written whole) and layouts it makes where they go (bytes of no field, a field not written whole).
const Layout kLayouts[] = {
    {"results", {{'N', 4, 0}, {'N', 20, 6}, {'N', 20, 6}, {'L', 1, 0}, {'N', 12, 5}, {'C', 10, 0}, {'D', 8, 0},
                 {'N', 19, 0}}},
    {"narrow", {{'N', 1, 0}, {'N', 3, 1}, {'N', 8, 7}}},
    {"wide", {{'N', 70, 3}, {'F', 24, 0}, {'M', 10, 0}, {'C', 200, 0}}},
    {"a gap", {{'N', 20, 6}, {'N', 20, 6, 5}, {'N', 4, 0}}},
    {"a wide logical", {{'N', 20, 6}, {'L', 3, 0}, {'N', 6, 2}}},
};

// Bytes no record is to touch, in front of the records, behind them and in every byte a record
// leaves to no field.
constexpr uint8_t kUntouched = '#';
constexpr size_t kGuard = 64;

// The records made by MakeRawRecords with that many jobs, between guards.
std::string madeByJobs(const DbfTable& table, const std::vector<std::vector<uint8_t>>& buffers, size_t jobs)
{
    const size_t length = table.recordLength;
    std::vector<const uint8_t*> pointers;
    for (const auto& buffer : buffers)
        pointers.push_back(buffer.data());
    std::string block(kGuard + buffers.size() * length + kGuard, static_cast<char>(kUntouched));
    const RecordBufferWriter writer(table);
    MakeRawRecords(writer, pointers, reinterpret_cast<uint8_t*>(block.data()) + kGuard, length, jobs);
    return block;
}

// The same records made one at a time by the single-record path, between the same guards.
std::string madeOneByOne(const DbfTable& table, const std::vector<std::vector<uint8_t>>& buffers)
{
    const size_t length = table.recordLength;
    std::string block(kGuard + buffers.size() * length + kGuard, static_cast<char>(kUntouched));
    for (size_t k = 0; k < buffers.size(); ++k)
        RecordBufferToRawAt(table, buffers[k].data(), reinterpret_cast<uint8_t*>(block.data()) + kGuard + k * length);
    return block;
}

// The first record where two blocks of records differ, for the failure message.
std::string firstDifference(const std::string& made, const std::string& expected, size_t length)
{
    for (size_t at = 0; at < std::min(made.size(), expected.size()); ++at)
        if (made[at] != expected[at])
            return at < kGuard ? "before the records" : "record " + std::to_string((at - kGuard) / length + 1);
    return made.size() == expected.size() ? "none" : "the size";
}

// Records made by any number of jobs at once are, byte for byte, those the single-record path
// makes one at a time, and those one job makes, in the same order, with nothing written outside
// them or into bytes of no field: over counts about the runs of records the jobs take (64) and
// the fewest records the saving hands each job (256), counts that divide into neither, and more
// jobs than runs.
TEST(RawRecordsTest, RecordsMadeByJobsAtOnceAreThoseMadeOneByOne)
{
    for (const Layout& layout : kLayouts) {
        const DbfTable table = tableOf(layout.shapes);
        for (const size_t records : {1u, 2u, 7u, 63u, 64u, 65u, 129u, 255u, 256u, 257u, 513u, 2049u}) {
            const auto buffers = buffersOf(table, records, static_cast<unsigned>(records));
            const std::string expected = madeOneByOne(table, buffers);
            ASSERT_EQ(madeByJobs(table, buffers, 1), expected) << layout.name << ", " << records << " records";
            for (const size_t jobs : {2u, 3u, 7u, 8u, 13u, 64u}) {
                const std::string made = madeByJobs(table, buffers, jobs);
                ASSERT_EQ(made, expected) << layout.name << ", " << records << " records by " << jobs
                                          << " jobs: " << firstDifference(made, expected, table.recordLength);
            }
        }
    }
}

// Jobs at once each make many records at the same time: none takes another's half-made record.
TEST(RawRecordsTest, ManyJobsAtOnceOverALargeBlockEachMakeTheirOwnRecords)
{
    for (const Layout& layout : kLayouts) {
        const DbfTable table = tableOf(layout.shapes);
        const auto buffers = buffersOf(table, 40001, 7);
        const std::string expected = madeOneByOne(table, buffers);
        for (int round = 0; round < 3; ++round) {
            const std::string made = madeByJobs(table, buffers, 8);
            ASSERT_EQ(made, expected) << layout.name << ": " << firstDifference(made, expected, table.recordLength);
        }
    }
}

// An empty block is left as it was, whatever the jobs; records asked of no job are made by one.
TEST(RawRecordsTest, NoRecordsOrNoJobsAreMadeAsByOneJob)
{
    const DbfTable table = tableOf(kLayouts[0].shapes);
    EXPECT_EQ(madeByJobs(table, {}, 8), std::string(2 * kGuard, static_cast<char>(kUntouched)));
    const auto buffers = buffersOf(table, 5, 3);
    EXPECT_EQ(madeByJobs(table, buffers, 0), madeOneByOne(table, buffers));
}

} // namespace
} // namespace tz
