#include "engine/dbf/tz_dbf.h"

#include "engine/dbf/tests/engine_fixture.h"
#include "engine/dbf/tz_record_layout.h"
#include "testdata/support/dbf_test_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace tz {
namespace {

// A number field's text as a second, plain formatter makes it: the fixed text with that many
// decimals, right-aligned, or asterisks when it does not fit or the value has no such text.
std::string plainNumberText(double value, uint8_t length, uint8_t decimals)
{
    char text[400];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    const auto size = static_cast<size_t>(end - text);
    if (ec != std::errc() || !std::isfinite(value) || std::fabs(value) >= 1e300 || size > length)
        return std::string(length, '*');
    return std::string(length - size, ' ') + std::string(text, size);
}

std::string plainWholeText(int64_t value, uint8_t length)
{
    const std::string text = std::to_string(value);
    return text.size() > length ? std::string(length, '*') : std::string(length - text.size(), ' ') + text;
}

using testsupport::FieldShape;
using testsupport::tableOf;

// Values that try the writing of a number: exact and near halves at the last decimal, negative
// zero and values rounding to it, the widest texts that fit and the narrowest that do not, every
// count of digits, values of more digits than a plain text holds, and values with no text.
std::vector<double> tryingReals()
{
    std::vector<double> values = {0.0,         -0.0,         0.125,       -0.125,       2.675,        -2.675,
                                  0.0000005,   -1e-9,        1e-20,       0.5,          9.5,          99999999.5,
                                  12345678.9,  99999999.99,  100000000.0, -123456789.5, 999999999999.9999,
                                  9999999999999.5,           1e15,        9.99999999999999e14,      1e16,
                                  -1e17,       1e300,        -1e300,      std::nextafter(0.0000125, 1.0),
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
    double power = 1;
    for (int digits = 1; digits <= 17; ++digits, power *= 10)
        for (double v : {power, power - 1, 7 * power / 3})
            values.insert(values.end(), {v, -v, v / 1e6, -v / 1e8});
    std::mt19937_64 random(11);
    for (int i = 0; i < 400; ++i) {
        const double scale = std::pow(10.0, static_cast<int>(random() % 16));
        const double v = i % 2 ? (static_cast<double>(static_cast<int64_t>(random() % 2000001) - 1000000) + 0.5) / scale
                               : std::ldexp(static_cast<double>(random() >> 11), -static_cast<int>(random() % 70));
        values.push_back(random() % 2 ? -v : v);
    }
    return values;
}

std::vector<int64_t> tryingWholes()
{
    std::vector<int64_t> values = {0, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()};
    for (int64_t power = 1;; power *= 10) {
        for (int64_t v : {power - 1, power, power + 1})
            values.insert(values.end(), {v, -v});
        if (power > std::numeric_limits<int64_t>::max() / 10)
            return values;
    }
}

// The record buffer of record `n`: each field takes the values of its kind in turn, shifted by the
// field's place so that neighbouring fields hold different ones.
std::vector<uint8_t> bufferOf(const DbfTable& table, size_t n, const std::vector<double>& reals,
                              const std::vector<int64_t>& wholes)
{
    std::vector<uint8_t> buffer(RecordBufferSize(table.fields), 0);
    buffer[0] = n % 5 == 3 ? 1 : 0;
    uint8_t* at = buffer.data() + 1;
    for (size_t k = 0; k < table.fields.size(); ++k) {
        const DbfField& f = table.fields[k];
        const size_t pick = n * 7 + k * 13;
        switch (f.type) {
        case 'N':
        case 'F':
            if (f.decimals > 0)
                std::memcpy(at, &reals[pick % reals.size()], sizeof(double));
            else
                std::memcpy(at, &wholes[pick % wholes.size()], sizeof(int64_t));
            break;
        case 'C': {
            const std::string text = "texto " + std::to_string(pick);
            at[0] = static_cast<uint8_t>(std::min<size_t>(text.size(), f.length));
            std::memcpy(at + 1, text.data(), at[0]);
            break;
        }
        case 'L':
            at[0] = pick % 2;
            break;
        case 'M': {
            const auto block = static_cast<int32_t>(pick % 3 == 0 ? -static_cast<int64_t>(pick) : pick * 1000003);
            std::memcpy(at, &block, sizeof block);
            break;
        }
        default: // a date left empty, which is stored as blanks whatever the date style
            break;
        }
        at += FieldBufferSize(f.type, f.length, f.decimals);
    }
    return buffer;
}

// What a number field of the record holds as the plain formatter writes it; nothing for others.
std::string plainFieldText(const DbfField& f, const uint8_t* value)
{
    if (f.type != 'N' && f.type != 'F')
        return {};
    if (f.decimals > 0) {
        double real = 0;
        std::memcpy(&real, value, sizeof real);
        return plainNumberText(real, f.length, f.decimals);
    }
    int64_t whole = 0;
    std::memcpy(&whole, value, sizeof whole);
    return plainWholeText(whole, f.length);
}

struct Layout {
    const char* name;
    std::vector<FieldShape> shapes;
};

// Layouts whose numbers may be written right where they go (stores reaching into the fields before
// them) or only apart: narrow fields at the start of the record, wide ones, every kind of field,
// and layouts that leave bytes of the record to no field or to a field not written whole.
std::vector<Layout> writerLayouts()
{
    return {
        {"results", {{'N', 2, 0}, {'N', 4, 0}, {'N', 20, 6}, {'N', 20, 6}, {'L', 1, 0}, {'N', 12, 5}, {'N', 3, 1},
                     {'N', 20, 15}, {'C', 10, 0}, {'N', 8, 2}, {'N', 20, 8}, {'N', 20, 9}, {'D', 8, 0}, {'N', 19, 0}}},
        {"narrow only", {{'N', 1, 0}, {'N', 3, 1}, {'N', 5, 2}, {'N', 6, 0}, {'N', 8, 7}}},
        {"wide first", {{'N', 70, 3}, {'N', 30, 12}, {'F', 24, 0}, {'N', 2, 1}, {'N', 1, 0}, {'M', 10, 0}, {'N', 16, 14}}},
        {"every width", {{'N', 9, 8}, {'N', 10, 8}, {'N', 11, 8}, {'N', 17, 15}, {'N', 18, 15}, {'N', 20, 0},
                         {'N', 21, 0}, {'N', 25, 4}, {'N', 33, 2}, {'N', 34, 2}, {'N', 40, 1}}},
        {"a gap", {{'N', 20, 6}, {'N', 20, 6, 5}, {'N', 4, 0}, {'N', 20, 3}}},
        {"a wide logical", {{'N', 20, 6}, {'L', 3, 0}, {'N', 6, 2}, {'N', 20, 6}}},
    };
}

// Records made by a writer lying end to end in a block, between guard bytes, are each what
// RecordBufferToRawAt makes of their buffers, with every number as the plain formatter writes it;
// bytes of the record outside its fields, and the guards, stay as they were.
TEST(RecordBufferWriterTest, RecordsAreTheSingleRecordsBytesAndThePlainFormattersNumbers)
{
    const std::vector<Layout> layouts = writerLayouts();
    const std::vector<double> reals = tryingReals();
    const std::vector<int64_t> wholes = tryingWholes();
    constexpr size_t kGuard = 64;
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        const DbfTable table = tableOf(layout.shapes);
        const size_t length = table.recordLength;
        const size_t records = reals.size() + 3;
        RecordBufferWriter writer(table);
        std::vector<uint8_t> block(kGuard + records * length + kGuard, '#');
        for (size_t n = 0; n < records; ++n)
            writer.ToRaw(bufferOf(table, n, reals, wholes).data(), block.data() + kGuard + n * length);
        ASSERT_EQ(std::string(block.begin(), block.begin() + kGuard), std::string(kGuard, '#'));
        ASSERT_EQ(std::string(block.end() - kGuard, block.end()), std::string(kGuard, '#'));
        for (size_t n = 0; n < records; ++n) {
            SCOPED_TRACE("record " + std::to_string(n));
            const std::vector<uint8_t> buffer = bufferOf(table, n, reals, wholes);
            std::vector<uint8_t> single(length, '#');
            RecordBufferToRawAt(table, buffer.data(), single.data());
            const uint8_t* written = block.data() + kGuard + n * length;
            ASSERT_EQ(std::string(written, written + length), std::string(single.begin(), single.end()));
            const uint8_t* value = buffer.data() + 1;
            for (const DbfField& f : table.fields) {
                const std::string plain = plainFieldText(f, value);
                if (!plain.empty()) {
                    ASSERT_EQ(std::string(written + f.offset, written + f.offset + f.length), plain) << f.name;
                }
                value += FieldBufferSize(f.type, f.length, f.decimals);
            }
        }
    }
}

// Record n with field k holding what it holds in record n >> (k % 4) of bufferOf: each field keeps
// its value for 1, 2, 4 or 8 records, so that records repeat some of the numbers of the record
// before them and not others, in every pattern of neighbours.
std::vector<uint8_t> repeatingBufferOf(const DbfTable& table, size_t n, const std::vector<double>& reals,
                                       const std::vector<int64_t>& wholes)
{
    std::vector<uint8_t> buffer = bufferOf(table, n, reals, wholes);
    size_t at = 1;
    for (size_t k = 0; k < table.fields.size(); ++k) {
        const DbfField& f = table.fields[k];
        const size_t size = FieldBufferSize(f.type, f.length, f.decimals);
        const std::vector<uint8_t> earlier = bufferOf(table, n >> (k % 4), reals, wholes);
        std::memcpy(buffer.data() + at, earlier.data() + at, size);
        at += size;
    }
    return buffer;
}

// Records written one after another by one table are the bytes RecordBufferToRawAt makes of their
// buffers; each read back into its own buffer becomes what a table that did not write it reads from
// those bytes, and the writing table reads the same from its record, also after a record written
// without keeping what its numbers read back as. Bytes of the record outside its fields keep what
// the record held. The records are all different, or repeat some of the numbers of the record
// before them in every pattern (repeatingBufferOf).
TEST(RecordBufferWriterTest, RecordsWrittenAndReadBackAreTheSingleRecordsAndWhatTheirTextsSay)
{
    using Buffers = std::vector<uint8_t> (*)(const DbfTable&, size_t, const std::vector<double>&,
                                             const std::vector<int64_t>&);
    struct Case {
        const char* name;
        Buffers bufferOf;
        // Every so many records one is written without being read back (0: none).
        size_t writtenOnlyEvery;
    };
    const std::vector<double> reals = tryingReals();
    const std::vector<int64_t> wholes = tryingWholes();
    for (const Case& c : {Case{"all different", bufferOf, 0}, Case{"repeating", repeatingBufferOf, 5}}) {
        SCOPED_TRACE(c.name);
        for (const Layout& layout : writerLayouts()) {
            SCOPED_TRACE(layout.name);
            DbfTable table = tableOf(layout.shapes);
            std::fill(table.raw.begin(), table.raw.end(), '#');
            for (size_t n = 0; n < reals.size() + 3; ++n) {
                SCOPED_TRACE("record " + std::to_string(n));
                std::vector<uint8_t> buffer = c.bufferOf(table, n, reals, wholes);
                std::vector<uint8_t> single = table.raw;
                RecordBufferToRawAt(table, buffer.data(), single.data());
                if (c.writtenOnlyEvery != 0 && n % c.writtenOnlyEvery == c.writtenOnlyEvery - 1) {
                    RecordBufferToRaw(table, buffer.data());
                    buffer = testsupport::ReadByAnotherTable(table);
                } else {
                    ASSERT_TRUE(RecordBufferToRawAndBack(table, buffer.data()));
                    ASSERT_EQ(buffer, testsupport::ReadByAnotherTable(table));
                }
                ASSERT_EQ(std::string(table.raw.begin(), table.raw.end()), std::string(single.begin(), single.end()));
                std::vector<uint8_t> read(buffer.size(), 0);
                RawToRecordBuffer(table, read.data());
                ASSERT_EQ(read, buffer);
            }
        }
    }
}

// One writer making records with and without reading them back, whose numbers repeat those of the
// record before in every pattern: each record is the bytes RecordBufferToRawAt makes of its buffer,
// and each read back is what a table that did not write it reads from those bytes.
TEST(RecordBufferWriterTest, RecordsRepeatingNumbersOfTheRecordBeforeAreTheSingleRecords)
{
    const std::vector<double> reals = tryingReals();
    const std::vector<int64_t> wholes = tryingWholes();
    for (const Layout& layout : writerLayouts()) {
        SCOPED_TRACE(layout.name);
        DbfTable table = tableOf(layout.shapes);
        std::fill(table.raw.begin(), table.raw.end(), '#');
        RecordBufferWriter writer(table);
        std::vector<WrittenNumber> written;
        for (size_t n = 0; n < reals.size() + 3; ++n) {
            SCOPED_TRACE("record " + std::to_string(n));
            const std::vector<uint8_t> buffer = repeatingBufferOf(table, n, reals, wholes);
            std::vector<uint8_t> single = table.raw;
            RecordBufferToRawAt(table, buffer.data(), single.data());
            if (n % 3 == 2) {
                writer.ToRaw(buffer.data(), table.raw.data());
            } else {
                std::vector<uint8_t> readBack(buffer.size(), 0);
                writer.ToRawAndBack(buffer.data(), table.raw.data(), readBack.data(), written);
                ASSERT_EQ(readBack, testsupport::ReadByAnotherTable(table));
            }
            ASSERT_EQ(std::string(table.raw.begin(), table.raw.end()), std::string(single.begin(), single.end()));
        }
    }
}

// A copy of a writer that has made records, as each job making records at once takes, goes on as
// the writer itself goes on, and neither is moved by what the other makes.
TEST(RecordBufferWriterTest, ACopyOfAWriterGoesOnAsTheWriterGoesOn)
{
    const std::vector<double> reals = tryingReals();
    const std::vector<int64_t> wholes = tryingWholes();
    for (const Layout& layout : writerLayouts()) {
        SCOPED_TRACE(layout.name);
        DbfTable table = tableOf(layout.shapes);
        std::fill(table.raw.begin(), table.raw.end(), '#');
        RecordBufferWriter writer(table);
        for (size_t copiedAt : {size_t{1}, size_t{2}, size_t{5}}) {
            SCOPED_TRACE("copied after record " + std::to_string(copiedAt));
            for (size_t n = 0; n < copiedAt; ++n)
                writer.ToRaw(repeatingBufferOf(table, n, reals, wholes).data(), table.raw.data());
            RecordBufferWriter copy = writer;
            for (size_t n = copiedAt; n < copiedAt + 9; ++n) {
                SCOPED_TRACE("record " + std::to_string(n));
                const std::vector<uint8_t> buffer = repeatingBufferOf(table, n, reals, wholes);
                std::vector<uint8_t> single = table.raw;
                RecordBufferToRawAt(table, buffer.data(), single.data());
                std::vector<uint8_t> byWriter = table.raw;
                std::vector<uint8_t> byCopy = table.raw;
                writer.ToRaw(buffer.data(), byWriter.data());
                copy.ToRaw(buffer.data(), byCopy.data());
                ASSERT_EQ(byWriter, single);
                ASSERT_EQ(byCopy, single);
            }
        }
    }
}

// A writer that says its records hold only characters both code pages share makes no other byte,
// whatever the record held before, and layouts of numbers alone say so: a text or date field, a
// byte of no field or a field not written whole may hold any.
TEST(RecordBufferWriterTest, AWriterOfSharedCharactersOnlyMakesNoOtherByte)
{
    const std::vector<double> reals = tryingReals();
    const std::vector<int64_t> wholes = tryingWholes();
    const std::vector<Layout> numbersOnly = {
        {"narrow only", {{'N', 1, 0}, {'N', 3, 1}, {'N', 5, 2}, {'N', 6, 0}, {'N', 8, 7}}},
        {"numbers, logicals and memos", {{'N', 20, 6}, {'L', 1, 0}, {'F', 12, 5}, {'M', 10, 0}, {'N', 4, 0}}},
    };
    std::vector<std::pair<Layout, bool>> cases;
    for (const Layout& layout : numbersOnly)
        cases.emplace_back(layout, true);
    for (const Layout& layout : writerLayouts())
        cases.emplace_back(layout, false);
    for (const auto& [layout, expected] : cases) {
        SCOPED_TRACE(layout.name);
        const DbfTable table = tableOf(layout.shapes);
        RecordBufferWriter writer(table);
        if (expected)
            EXPECT_TRUE(writer.WritesSharedCharactersOnly());
        if (!writer.WritesSharedCharactersOnly())
            continue;
        for (size_t n = 0; n < reals.size(); ++n) {
            std::vector<uint8_t> raw(table.recordLength, 0xE9);
            writer.ToRaw(repeatingBufferOf(table, n, reals, wholes).data(), raw.data());
            for (size_t at = 1; at < raw.size(); ++at)
                ASSERT_LT(raw[at], 0x80) << "record " << n << " byte " << at;
        }
    }
    for (const char* name : {"results", "a gap", "a wide logical"}) {
        const auto layout = std::find_if(cases.begin(), cases.end(), [&](const auto& c) { return c.first.name == std::string(name); });
        ASSERT_NE(layout, cases.end());
        EXPECT_FALSE(RecordBufferWriter(tableOf(layout->first.shapes)).WritesSharedCharactersOnly()) << name;
    }
}

// A table opened again on a file of other fields writes records of those fields, not of the ones
// it wrote before.
class RecordBufferWriterFileTest : public EngineTest {};

TEST_F(RecordBufferWriterFileTest, ATableOpenedAgainWritesTheFieldsOfItsNewFile)
{
    create("wide.dbf", {{"A", 'N', 20, 6}, {"B", 'N', 12, 0}});
    create("narrow.dbf", {{"C", 'N', 5, 2}, {"D", 'C', 3, 0}, {"E", 'N', 4, 0}});
    DbfTable table;
    table.fileName = dir.file("wide.dbf");
    OpenDbf(table);
    ASSERT_EQ(table.fields.size(), 2u);
    std::vector<uint8_t> buffer(RecordBufferSize(table.fields), 0);
    const double a = 1.5;
    const int64_t b = 42;
    std::memcpy(buffer.data() + 1, &a, sizeof a);
    std::memcpy(buffer.data() + 9, &b, sizeof b);
    RecordBufferToRawAndBack(table, buffer.data());
    EXPECT_EQ(std::string(table.raw.begin(), table.raw.end()),
              " " + std::string(12, ' ') + "1.500000" + std::string(10, ' ') + "42");
    CloseDbf(table);
    table.fileName = dir.file("narrow.dbf");
    OpenDbf(table);
    ASSERT_EQ(table.fields.size(), 3u);
    buffer.assign(RecordBufferSize(table.fields), 0);
    const double c = -2.25;
    const int64_t e = 7;
    std::memcpy(buffer.data() + 1, &c, sizeof c);
    buffer[9] = 2;
    std::memcpy(buffer.data() + 10, "xy", 2);
    std::memcpy(buffer.data() + 13, &e, sizeof e);
    RecordBufferToRawAndBack(table, buffer.data());
    EXPECT_EQ(std::string(table.raw.begin(), table.raw.end()), " -2.25xy    7");
    CloseDbf(table);
}

} // namespace
} // namespace tz
