#include "engine/dbf/tz_dbf.h"

#include "engine/dbf/tests/comma_locale.h"
#include "engine/dbf/tests/engine_fixture.h"
#include "engine/dbf/tz_lock.h"
#include "engine/dbf/tz_navigate.h"
#include "engine/dbf/tz_record.h"
#include "engine/dbf/tz_record_layout.h"
#include "platform/core/code_page.h"
#include "platform/core/dos_error.h"
#include "platform/core/file_io.h"
#include "testdata/support/dbf_test_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace tz {
namespace {

using DbfTest = EngineTest;

std::vector<uint8_t> descriptor(const char* name, char type, uint8_t length, uint8_t decimals)
{
    std::vector<uint8_t> d(32, 0);
    std::memcpy(d.data(), name, std::strlen(name));
    d[11] = static_cast<uint8_t>(type);
    d[16] = length;
    d[17] = decimals;
    return d;
}

TEST_F(DbfTest, CreateDbfLaysDownTheHeaderByteForByte)
{
    std::vector<FieldDefinition> fields = {
        {" nodo  ", 'n', 4, 0}, {"corx", 'N', 12, 5}, {"nombre", 'c', 10, 3}, {"fecha", 'D', 3, 2}, {"rele", 'L', 9, 0}};
    DbfTable table;
    CreateDbf(table, dir.file("NODOS"), fields);
    EXPECT_EQ(fields[0].name, "NODO");
    EXPECT_EQ(fields[2].decimals, 0);
    EXPECT_EQ(fields[3].length, 8);
    EXPECT_EQ(fields[4].length, 1);

    LocalDateParts today = LocalDate();
    std::vector<uint8_t> expected = {0x03,
                                     static_cast<uint8_t>(today.year - 1900),
                                     static_cast<uint8_t>(today.month),
                                     static_cast<uint8_t>(today.day),
                                     0, 0, 0, 0,            // no records
                                     193, 0,                // header length 32 * 5 + 33
                                     36, 0};                // record length 1 + 4 + 12 + 10 + 8 + 1
    expected.resize(32, 0);
    for (const auto& d : {descriptor("NODO", 'N', 4, 0), descriptor("CORX", 'N', 12, 5),
                          descriptor("NOMBRE", 'C', 10, 0), descriptor("FECHA", 'D', 8, 0),
                          descriptor("RELE", 'L', 1, 0)})
        expected.insert(expected.end(), d.begin(), d.end());
    expected.push_back(0x0D);
    expected.push_back(0x1A);
    EXPECT_EQ(bytesOf("NODOS.DBF"), expected);
}

void setInteger(uint8_t n, int64_t value)
{
    std::memcpy(FieldAddress(n), &value, sizeof value);
}

void setReal(uint8_t n, double value)
{
    std::memcpy(FieldAddress(n), &value, sizeof value);
}

int64_t integerOf(uint8_t n)
{
    int64_t value = 0;
    std::memcpy(&value, FieldAddress(n), sizeof value);
    return value;
}

double realOf(uint8_t n)
{
    double value = 0;
    std::memcpy(&value, FieldAddress(n), sizeof value);
    return value;
}

void setText(uint8_t n, const std::string& text)
{
    uint8_t* p = FieldAddress(n);
    p[0] = static_cast<uint8_t>(text.size());
    std::memcpy(p + 1, text.data(), text.size());
}

std::string text(const std::vector<uint8_t>& bytes, size_t from, size_t count)
{
    return std::string(bytes.begin() + static_cast<long>(from), bytes.begin() + static_cast<long>(from + count));
}

// A number field's text with its blanks taken out, as the reading of a text of any shape reads it.
std::string withoutBlanks(const std::string& field)
{
    std::string compact;
    for (char c : field)
        if (c != ' ')
            compact += c;
    return compact;
}

// What a number field with decimals holding `field` reads as: its text without blanks as
// std::from_chars reads it, 0 for asterisks, for what is no number and for what is beyond a double.
double realNumberOfText(const std::string& field)
{
    const std::string compact = withoutBlanks(field);
    double value = 0;
    if (compact.empty() || compact[0] == '*'
        || std::from_chars(compact.data(), compact.data() + compact.size(), value).ec != std::errc()
        || !std::isfinite(value))
        return 0;
    return value;
}

// What a whole-number field holding `field` reads as: its text without blanks as std::from_chars
// reads it, the nearest end of the range for a number beyond it, 0 for asterisks and for what is
// no number.
int64_t wholeNumberOfText(const std::string& field)
{
    const std::string compact = withoutBlanks(field);
    if (!compact.empty() && compact[0] == '*')
        return 0;
    int64_t value = 0;
    const auto result = std::from_chars(compact.data(), compact.data() + compact.size(), value);
    if (result.ec == std::errc::result_out_of_range)
        return compact[0] == '-' ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    return result.ec == std::errc() ? value : 0;
}

TEST_F(DbfTest, RecordsAreStoredAsTextAndTheHeaderIsRightAfterClose)
{
    createNodes("nodos.dbf");
    Use(dir.file("NODOS.DBF") + " EXCLUSIVE");
    const int rows[][2] = {{1, 10}, {2, 20}, {3, -300}};
    for (const auto& row : rows) {
        ClearRecord();
        setInteger(1, row[0]);
        setReal(3, row[1] / 4.0);
        *FieldAddress(5) = row[0] == 2;
        Append();
    }
    CloseArea();
    auto bytes = bytesOf("nodos.dbf");
    ASSERT_EQ(bytes.size(), 193u + 3 * 34 + 1);
    EXPECT_EQ(text(bytes, 193, 34), "    1   0     2.50000     0.00000F");
    EXPECT_EQ(text(bytes, 193 + 34, 34), "    2   0     5.00000     0.00000T");
    EXPECT_EQ(text(bytes, 193 + 68, 34), "    3   0   -75.00000     0.00000F");
    EXPECT_EQ(bytes.back(), 0x1A);
    LocalDateParts today = LocalDate();
    EXPECT_EQ(bytes[1], today.year - 1900);
    EXPECT_EQ(bytes[2], today.month);
    EXPECT_EQ(bytes[3], today.day);
    EXPECT_EQ(bytes[4], 3);
    EXPECT_EQ(bytes[5] | bytes[6] | bytes[7], 0);
}

// A full disk is reported whenever it strikes: an exclusive table's appends reach the disk in one
// write at the close, which then reports it; a shared table's append reports it at once. Either
// way the header never counts a record the disk does not hold.
TEST_F(DbfTest, AFullDiskIsReportedWhenAppendedRecordsReachIt)
{
    for (bool exclusive : {true, false}) {
        SCOPED_TRACE(exclusive ? "exclusive" : "shared");
        createNodes("nodos.dbf");
        Use(dir.file("NODOS.DBF") + (exclusive ? " EXCLUSIVE" : ""));
        if (!exclusive)
            ALock();
        platform::FaultPlan plan;
        plan.OnlyFilesContaining("nodos.dbf");
        plan.FailFrom(1, ENOSPC, unsigned(platform::FileStep::Write));
        platform::ScopedFileFaults faults(plan);
        uint16_t appended = 0;
        for (int k = 1; k <= 3; ++k) {
            ClearRecord();
            setInteger(1, k);
            appended = errorOf([] { Append(); });
            if (appended)
                break;
        }
        EXPECT_EQ(appended, exclusive ? 0 : platform::DosDiskFull);
        if (!exclusive) {
            EXPECT_EQ(errorOf([] { Unlock(); }), 0);
        }
        // The disk stays full: the header of the close cannot be written either.
        EXPECT_EQ(errorOf([] { CloseArea(); }), platform::DosDiskFull);
        EXPECT_TRUE(plan.Struck());
        auto bytes = bytesOf("nodos.dbf");
        ASSERT_EQ(bytes.size(), 194u);
        EXPECT_EQ(bytes[4], 0); // no record counted
    }
}

// Appends an exclusive table holds back in memory, which the disk then refuses (full when the
// table is committed), are not counted: the table counts the records its file holds, reads them
// without fault, and the header of the next close, with space again, claims no record the file
// lacks.
TEST_F(DbfTest, HeldAppendsTheDiskRefusesAreNotCounted)
{
    createNodes("nodos.dbf");
    Use(dir.file("nodos.dbf") + " EXCLUSIVE");
    ClearRecord();
    setInteger(1, 1);
    Append();
    ASSERT_EQ(errorOf([] { WriteDbfChanges(CurrentWorkArea()->table); }), 0);
    {
        platform::FaultPlan plan;
        plan.OnlyFilesContaining("nodos.dbf");
        plan.FailFrom(1, ENOSPC, unsigned(platform::FileStep::Write));
        platform::ScopedFileFaults faults(plan);
        ClearRecord();
        setInteger(1, 2);
        EXPECT_EQ(errorOf([] { Append(); }), 0);
        EXPECT_EQ(errorOf([] { WriteDbfChanges(CurrentWorkArea()->table); }), platform::DosDiskFull);
        EXPECT_TRUE(plan.Struck());
    }
    EXPECT_EQ(RecCount(), 1);
    EXPECT_EQ(errorOf([] { Go(1); }), 0);
    EXPECT_EQ(integerOf(1), 1);
    ClearRecord();
    setInteger(1, 3);
    EXPECT_EQ(errorOf([] { Append(); }), 0);
    CloseArea();
    const auto bytes = bytesOf("nodos.dbf");
    ASSERT_EQ(bytes.size(), 193u + 2 * 34 + 1);
    EXPECT_EQ(bytes[4], 2);
    EXPECT_EQ(text(bytes, 193, 5), "    1");
    EXPECT_EQ(text(bytes, 193 + 34, 5), "    3");
}

// Upper-cases the letters a..z: a conversion of the caller's that shows where it was applied.
void upperCaseLetters(uint8_t* bytes, size_t count)
{
    for (size_t k = 0; k < count; ++k)
        if (bytes[k] >= 'a' && bytes[k] <= 'z')
            bytes[k] = static_cast<uint8_t>(bytes[k] - 'a' + 'A');
}

// Records appended in blocks make the very file the same records appended one by one make, with
// the table's code page and a conversion of the caller's applied to each record alike, whether a
// block holds characters the code pages do not share or none (searched for, or told); records that
// do not reach the disk are not counted, and the failure is the engine's error.
TEST_F(DbfTest, RecordsAppendedInBlocksAreTheFileOfRecordsAppendedOneByOne)
{
    const std::vector<std::string> texts = {"plain", "Se\xF1" "al", "caf\xE9", "ABC", "", "x"};
    std::vector<std::string> records;
    for (int n = 0; n < 5000; ++n) {
        const std::string text = texts[static_cast<size_t>(n) % texts.size()] + std::to_string(n);
        records.push_back((n % 9 == 4 ? "*" : " ") + text + std::string(12 - text.size(), ' '));
    }
    std::vector<std::string> sharedRecords = records;
    for (std::string& record : sharedRecords)
        std::replace_if(record.begin(), record.end(), [](char ch) { return static_cast<uint8_t>(ch) >= 0x80; }, 'n');
    struct Case {
        bool oem;
        RecordConversion conversion;
        std::vector<int> blocks; // records per block; what is left goes in one more
        bool sharedOnly = false; // records of characters both code pages share, said to be so
    };
    const Case cases[] = {
        {false, nullptr, {1, 2, 3}},
        {true, nullptr, {1, 6, 60, 4000}},
        {true, upperCaseLetters, {5000}},
        {false, upperCaseLetters, {7, 13}},
        {true, nullptr, {1, 6, 60}, true},
        {true, upperCaseLetters, {7, 13}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.oem ? "oem" : "ansi") + (c.conversion ? " converted" : "") +
                     (c.sharedOnly ? " shared only" : ""));
        const std::vector<std::string>& written = c.sharedOnly ? sharedRecords : records;
        const auto openNew = [&](const std::string& name) {
            create(name, {{"t", 'C', 12, 0}});
            auto table = std::make_unique<DbfTable>();
            table->fileName = dir.file(name);
            TzOpenMode = {platform::FileAccess::ReadWrite, platform::FileShare::Exclusive};
            OpenDbf(*table);
            TzOpenMode = {};
            table->oemText = c.oem;
            table->writeConversion = c.conversion;
            return table;
        };
        auto oneByOne = openNew("one.dbf");
        for (const std::string& record : written) {
            std::memcpy(oneByOne->raw.data(), record.data(), record.size());
            AppendDbfRecord(*oneByOne);
        }
        WriteDbfChanges(*oneByOne);
        CloseDbf(*oneByOne);

        auto inBlocks = openNew("blocks.dbf");
        std::vector<uint8_t> all;
        for (const std::string& record : written)
            all.insert(all.end(), record.begin(), record.end());
        size_t at = 0;
        std::vector<int> blocks = c.blocks;
        blocks.push_back(static_cast<int>(written.size()) - std::accumulate(blocks.begin(), blocks.end(), 0));
        for (int count : blocks) {
            AppendDbfRecords(*inBlocks, all.data() + at * 13, count, c.sharedOnly);
            at += static_cast<size_t>(count);
            EXPECT_EQ(inBlocks->recordCount, static_cast<int32_t>(at));
        }
        WriteDbfChanges(*inBlocks);
        CloseDbf(*inBlocks);
        EXPECT_EQ(bytesOf("blocks.dbf"), bytesOf("one.dbf"));
    }

    auto table = std::make_unique<DbfTable>();
    create("full.dbf", {{"t", 'C', 12, 0}});
    table->fileName = dir.file("full.dbf");
    OpenDbf(*table);
    std::vector<uint8_t> block(13 * 3, ' ');
    AppendDbfRecords(*table, block.data(), 3);
    platform::FaultPlan plan;
    plan.OnlyFilesContaining("full.dbf");
    plan.FailFrom(1, ENOSPC, unsigned(platform::FileStep::Write));
    {
        platform::ScopedFileFaults faults(plan);
        EXPECT_EQ(errorOf([&] { AppendDbfRecords(*table, block.data(), 3); }), platform::DosDiskFull);
    }
    EXPECT_EQ(table->recordCount, 3);
    EXPECT_EQ(table->state, DbfAppended);
    CloseDbf(*table);
    EXPECT_EQ(bytesOf("full.dbf").size(), 2u * 32 + 1 + 3 * 13 + 1);
}


// Shared appends under the append lock: the record count read at the first append of a lock is
// kept while the lock is held, a lock taken again reads it anew (so that the records another work
// area appended in between are kept), and a failed append leaves the count to be read again (so
// that the next record follows the last one the file holds, without a gap).
TEST_F(DbfTest, AppendsUnderTheAppendLockFollowTheRecordsTheFileHolds)
{
    create("t.dbf", {{"k", 'N', 3, 0}});
    const std::string name = dir.file("t.dbf");
    auto appendValue = [](int64_t v) {
        ClearRecord();
        std::memcpy(FieldAddress(1), &v, sizeof v);
        return errorOf([] { Append(); });
    };
    Select(1);
    Use(name);
    Select(2);
    Use(name + " ALIAS OTRA");
    struct Session {
        uint8_t area;
        std::vector<int64_t> values;
    };
    for (const Session& s : {Session{1, {1, 2}}, Session{2, {3}}, Session{1, {4, 5}}}) {
        Select(s.area);
        ASSERT_TRUE(ALock());
        for (int64_t v : s.values)
            EXPECT_EQ(appendValue(v), 0) << v;
        EXPECT_EQ(errorOf([] { Unlock(); }), 0);
    }
    Select(2);
    ASSERT_TRUE(ALock());
    EXPECT_EQ(appendValue(6), 0);
    {
        platform::FaultPlan plan;
        plan.OnlyFilesContaining("t.dbf");
        plan.FailAt(1, ENOSPC, unsigned(platform::FileStep::Write));
        platform::ScopedFileFaults faults(plan);
        EXPECT_EQ(appendValue(99), platform::DosDiskFull);
        EXPECT_EQ(appendValue(7), 0);
        EXPECT_TRUE(plan.Struck());
    }
    Unlock();
    CloseAll();
    const auto bytes = bytesOf("t.dbf");
    ASSERT_EQ(bytes.size(), 65u + 7 * 4 + 1);
    EXPECT_EQ(bytes[4], 7);
    for (int k = 1; k <= 7; ++k)
        EXPECT_EQ(std::string(bytes.begin() + 65 + (k - 1) * 4, bytes.begin() + 65 + k * 4), "   " + std::to_string(k));
}

TEST_F(DbfTest, ATableOnlyReadKeepsItsHeader)
{
    createNodes("nodos.dbf");
    auto bytes = bytesOf("nodos.dbf");
    bytes[1] = 99; // 1999-12-31
    bytes[2] = 12;
    bytes[3] = 31;
    writeBytes("nodos.dbf", bytes);
    Use(dir.file("nodos.dbf"));
    EXPECT_EQ(CurrentWorkArea()->table.updateDate, "19991231");
    CloseArea();
    EXPECT_EQ(bytesOf("nodos.dbf"), bytes);
}

TEST_F(DbfTest, ReplaceDeleteRecallPeekAndPoke)
{
    create("t.dbf", {{"name", 'C', 5, 0}, {"n", 'N', 6, 2}});
    Use(dir.file("t.dbf") + " EXCLUSIVE");
    for (const char* name : {"ana", "luis", "eva"}) {
        ClearRecord();
        setText(1, std::string(name) + std::string(5 - std::strlen(name), ' '));
        setReal(2, 1.5);
        Append();
    }
    EXPECT_EQ(RecNo(), 3);
    ReadRecord(*CurrentWorkArea(), 2);
    setReal(2, -12.25);
    Replace();
    DeleteRec();
    EXPECT_TRUE(Deleted());
    EXPECT_EQ(Peek(0, 2), "*");
    EXPECT_EQ(Peek(2, 2), "-12.25");
    EXPECT_EQ(Peek(1, 4), "");
    RecallRec();
    EXPECT_EQ(Peek(0, 2), " ");
    Poke("LU", 1, 2);
    EXPECT_EQ(Peek(1, 2), "LUis ");
    Poke("*", 0, 3);
    EXPECT_EQ(Peek(0, 3), "*");
    ReadRecord(*CurrentWorkArea(), 2);
    EXPECT_EQ(FieldAsText(1), "LUis ");
    EXPECT_EQ(FieldAsText(2), "-12.25");
    EXPECT_EQ(RecCount(), 3);
    const auto before = bytesOf("t.dbf");
    for (const std::pair<uint8_t, int32_t>& poke : {std::pair<uint8_t, int32_t>{1, 4}, {1, 0}, {3, 1}}) {
        const uint8_t n = poke.first;
        const int32_t r = poke.second;
        EXPECT_EQ(errorOf([&] { Poke("x", n, r); }), 212) << int(n) << " " << r;
        EXPECT_EQ(TzErrorMsg, "Invalid record or field number [Poke(x," + std::to_string(n) + "," +
                                  std::to_string(r) + ")]");
    }
    EXPECT_EQ(bytesOf("t.dbf"), before);
}

// The numbers left empty go blank with the record: the file holds what appending the 0 and then
// writing blanks over the fields holds, and the record reads 0 in them.
TEST_F(DbfTest, AppendBlankingStoresTheEmptiedNumbersAsBlanks)
{
    struct Row {
        const char* name;
        double real;
        int64_t whole;
        std::vector<uint8_t> blank;
    };
    const std::vector<Row> rows = {{"ana", 1.5, 12, {}}, {"luis", 0, 0, {2}}, {"eva", 0, 0, {2, 3}}, {"x", -2.25, 0, {3}}};
    for (const char* file : {"poke.dbf", "blank.dbf"}) {
        create(file, {{"name", 'C', 5, 0}, {"n", 'N', 6, 2}, {"k", 'N', 4, 0}});
        Use(dir.file(file) + " EXCLUSIVE");
        for (const Row& row : rows) {
            ClearRecord();
            setText(1, std::string(row.name) + std::string(5 - std::strlen(row.name), ' '));
            setReal(2, row.real);
            setInteger(3, row.whole);
            if (std::string(file) == "poke.dbf") {
                Append();
                for (uint8_t n : row.blank)
                    Poke(std::string(FieldLen(n), ' '), n, RecNo());
            } else {
                AppendBlanking(row.blank);
                EXPECT_EQ(TzErrorCode, 0);
                EXPECT_EQ(realOf(2), row.real);
                EXPECT_EQ(integerOf(3), row.whole);
            }
        }
        CloseArea();
    }
    auto withoutDate = [&](const char* file) {
        std::vector<uint8_t> bytes = bytesOf(file);
        std::fill(bytes.begin() + 1, bytes.begin() + 4, 0);
        return bytes;
    };
    EXPECT_EQ(withoutDate("blank.dbf"), withoutDate("poke.dbf"));
    Use(dir.file("blank.dbf"));
    EXPECT_EQ(Peek(2, 2), "      ");
    EXPECT_EQ(Peek(3, 3), "    ");
    EXPECT_EQ(Peek(2, 4), " -2.25");
    ReadRecord(*CurrentWorkArea(), 3);
    EXPECT_EQ(realOf(2), 0.0);
    EXPECT_EQ(integerOf(3), 0);
    CloseArea();
}

TEST_F(DbfTest, PackRemovesDeletedRecordsAndCutsTheFile)
{
    create("t.dbf", {{"k", 'N', 3, 0}});
    Use(dir.file("t.dbf"));
    ASSERT_TRUE(ALock());
    for (int k = 1; k <= 5; ++k) {
        setInteger(1, k);
        Append();
    }
    Unlock();
    for (int32_t r : {2, 4}) {
        ReadRecord(*CurrentWorkArea(), r);
        ASSERT_TRUE(RLock());
        DeleteRec();
        Unlock();
    }
    EXPECT_TRUE(Pack());
    EXPECT_EQ(RecCount(), 3);
    EXPECT_EQ(RecNo(), 1);
    EXPECT_EQ(integerOf(1), 1);
    EXPECT_FALSE(CurrentWorkArea()->exclusive); // back to shared use
    auto bytes = bytesOf("t.dbf");
    ASSERT_EQ(bytes.size(), 65u + 3 * 4 + 1);
    EXPECT_EQ(text(bytes, 65, 12), "   1   3   5");
    EXPECT_EQ(bytes.back(), 0x1A);
    EXPECT_EQ(bytes[4], 3);
    EXPECT_TRUE(Pack()); // nothing deleted: same length
    EXPECT_EQ(bytesOf("t.dbf").size(), 65u + 3 * 4 + 1);
}

TEST_F(DbfTest, PackOfOnlyDeletedRecordsLeavesAnEmptyTable)
{
    create("t.dbf", {{"k", 'N', 3, 0}});
    Use(dir.file("t.dbf") + " EXCLUSIVE");
    Append();
    DeleteRec();
    EXPECT_TRUE(Pack());
    EXPECT_EQ(RecCount(), 0);
    EXPECT_EQ(RecNo(), 0);
    EXPECT_TRUE(CurrentWorkArea()->table.eof);
    EXPECT_FALSE(Pack());
}

TEST_F(DbfTest, WritingBeyondTheCountAppendsOneRecord)
{
    create("t.dbf", {{"k", 'N', 3, 0}});
    Use(dir.file("t.dbf") + " EXCLUSIVE");
    Append();
    DbfTable& table = CurrentWorkArea()->table;
    std::memcpy(table.raw.data(), "  42", 4);
    PutDbfRecord(table, table.recordCount + 5);
    EXPECT_EQ(table.recordCount, 2);
    EXPECT_EQ(table.currentRecord, 2);
    EXPECT_EQ(errorOf([&] { GetDbfRecord(table, 0); }), 212);
    EXPECT_EQ(errorOf([&] { GetDbfRecord(table, 3); }), 212);
    EXPECT_EQ(TzErrorMsg, "Invalid record number = 3 (" + table.fileName + ")  [GetDbfRecord]");
    GetDbfRecord(table, 2);
    EXPECT_EQ(std::string(table.raw.begin(), table.raw.end()), "  42");
}

TEST_F(DbfTest, CreateDbfRefusesBadDefinitions)
{
    struct Case {
        std::vector<FieldDefinition> fields;
        uint16_t code;
        const char* message;
    };
    const Case cases[] = {
        {{{"n", 'N', 0, 0}}, 211, "Invalid dBASE field definition [CreateDBF]"},
        {{{"x", 'X', 4, 0}}, 211, "Invalid dBASE field definition [CreateDBF]"},
        {{{"   ", 'C', 4, 0}}, 220, ""},
        {{}, 211, "Invalid dBASE field definition [CreateDBF]"},
    };
    for (auto c : cases) {
        DbfTable table;
        EXPECT_EQ(errorOf([&] { CreateDbf(table, dir.file("bad.dbf"), c.fields); }), c.code);
        if (*c.message) {
            EXPECT_EQ(TzErrorMsg, c.message);
        }
        EXPECT_FALSE(std::filesystem::exists(dir.file("bad.dbf")));
    }
    DbfTable table;
    std::vector<FieldDefinition> empty = {{"", 'C', 4, 0}};
    errorOf([&] { CreateDbf(table, dir.file("bad.dbf"), empty); });
    EXPECT_EQ(TzErrorMsg, "Empty field name [CreateDbf(" + dir.file("bad.dbf") + ")]");
}

TEST_F(DbfTest, MemoTablesGetTheirEmptyMemoFile)
{
    create("m.dbf", {{"texto", 'M', 0, 0}});
    auto dbf = bytesOf("m.dbf");
    EXPECT_EQ(dbf[0], 0x8B);
    auto dbt = bytesOf("m.DBT");
    ASSERT_EQ(dbt.size(), 24u);
    EXPECT_EQ(dbt[0], 1);
    EXPECT_EQ(text(dbt, 8, 8), std::string("m\0\0\0\0\0\0\0", 8));
    EXPECT_EQ(dbt[18], 2);
    EXPECT_EQ(dbt[19], 1);
    EXPECT_EQ(dbt[20] | (dbt[21] << 8), 512);
    EXPECT_EQ(MemoExtension(0xF5), "FPT");
    EXPECT_EQ(MemoExtension(0x83), "DBT");
    EXPECT_EQ(MemoExtension(0x42), "DBT");
}

TEST_F(DbfTest, RecordBufferSizesAndAddresses)
{
    create("t.dbf", {{"c", 'C', 10, 0}, {"r", 'N', 8, 2}, {"i", 'N', 4, 0}, {"d", 'D', 8, 0}, {"l", 'L', 1, 0},
                     {"m", 'M', 10, 0}});
    Use(dir.file("t.dbf"));
    // Integers take 8 bytes so that wide N fields do not wrap.
    EXPECT_EQ(RecordBufferSize(), 1u + 11 + 8 + kIntegerFieldSize + 11 + 1 + 4);
    EXPECT_EQ(FieldAddress(3), FieldAddress(0) + 20);
    EXPECT_EQ(FieldLen(4), 10);
    TzCentury = false;
    EXPECT_EQ(FieldLen(4), 8);
    EXPECT_EQ(FieldNo("r"), 2);
    EXPECT_EQ(FieldNo("m          extra"), 6);
    EXPECT_EQ(FieldNo("zz"), 0);
    EXPECT_EQ(errorOf([] { Field(7); }), 220);
    EXPECT_EQ(TzErrorMsg, "Invalid field number. [Field(7)]");
    EXPECT_EQ(errorOf([] { FieldAddress(7); }), 220);
    EXPECT_EQ(errorOf([] { FieldType(0); }), 220);
    EXPECT_EQ(FieldAsText(6), "none");
    EXPECT_EQ(FieldAsText(5), "N");
}

TEST_F(DbfTest, WideNumericFieldsAreReadAndWrittenSafely)
{
    create("w.dbf", {{"big", 'N', 255, 0}, {"wide", 'N', 255, 30}, {"i20", 'N', 20, 0}, {"tiny", 'N', 3, 1}});
    Use(dir.file("w.dbf") + " EXCLUSIVE");
    setInteger(1, 9000000000123456789LL);
    setReal(2, -1.0e200);
    setInteger(3, -9000000000LL);
    setReal(4, 12.5); // "12.5" does not fit 3 characters
    Append();
    EXPECT_EQ(integerOf(1), 9000000000123456789LL);
    EXPECT_EQ(integerOf(3), -9000000000LL);
    EXPECT_DOUBLE_EQ(realOf(2), -1.0e200);
    EXPECT_EQ(Peek(4, 1), "***");
    EXPECT_EQ(realOf(4), 0);
    EXPECT_EQ(FieldAsText(3), "         -9000000000");
    EXPECT_EQ(FieldAsText(1).size(), 255u);
    EXPECT_LE(FieldAsText(2).size(), 24u);
    // Twenty nines do not fit 64 bits: the value saturates instead of wrapping.
    Poke(std::string(235, ' ') + std::string(20, '9'), 1, 1);
    ReadRecord(*CurrentWorkArea(), 1);
    EXPECT_EQ(integerOf(1), INT64_MAX);
}

// The text a number field stores is std::to_chars' fixed text of the value (asterisks when it
// does not fit), and the value read back is std::from_chars' value of that text: checked over
// values of every kind, with exact halves at the last decimal, negative zero and rounding to zero.
TEST(DbfNumberTextTest, StoredTextsAndValuesAreTheStandardConversions)
{
    DbfTable table;
    uint32_t offset = 1;
    for (uint8_t decimals : {1, 2, 3, 5, 9, 15}) {
        table.fields.push_back({"F" + std::to_string(decimals), 'N', 20, decimals, static_cast<uint16_t>(offset)});
        offset += 20;
    }
    table.fields.push_back({"NARROW", 'N', 6, 3, static_cast<uint16_t>(offset)});
    offset += 6;
    table.raw.assign(offset, ' ');
    std::vector<uint8_t> buffer(RecordBufferSize(table.fields), 0);
    std::mt19937_64 random(42);
    std::vector<double> values = {0.0, -0.0, 0.5, 1.5, 2.5, -2.5, 0.125, -0.0005, 1e-20, -1e-20, 0.045, 1e15, 9.5e14,
                                  123456789.125, 1e300, -1e300, std::numeric_limits<double>::infinity()};
    for (int i = 0; i < 20000; ++i) {
        const int kind = i % 4;
        const double scale = std::pow(10.0, static_cast<int>(random() % 9));
        double v = kind == 0   ? static_cast<double>(static_cast<int64_t>(random() % 2000001) - 1000000) / scale
                   : kind == 1 ? (static_cast<double>(static_cast<int64_t>(random() % 200001) - 100000) + 0.5) / scale
                   : kind == 2 ? std::ldexp(static_cast<double>(random() >> 11), -static_cast<int>(random() % 80))
                               : static_cast<double>(static_cast<int64_t>(random() % 4001) - 2000) * 0.125;
        values.push_back(random() % 2 ? -v : v);
    }
    for (double value : values) {
        uint8_t* field = buffer.data() + 1;
        for (const DbfField& f : table.fields) {
            std::memcpy(field, &value, sizeof value);
            field += FieldBufferSize(f.type, f.length, f.decimals);
        }
        // Written alone or with its values read back the record is the same; both readings of it
        // give what its texts say.
        RecordBufferToRaw(table, buffer.data());
        const std::vector<uint8_t> written(table.raw);
        RecordBufferToRawAndBack(table, buffer.data());
        ASSERT_EQ(table.raw, written) << value;
        ASSERT_EQ(testsupport::ReadByAnotherTable(table), buffer) << value;
        RawToRecordBuffer(table, buffer.data());
        ASSERT_EQ(testsupport::ReadByAnotherTable(table), buffer) << value;
        field = buffer.data() + 1;
        for (const DbfField& f : table.fields) {
            SCOPED_TRACE(std::to_string(value) + " in " + f.name);
            char text[400];
            auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, f.decimals);
            std::string expected(text, end);
            if (ec != std::errc() || expected.size() > f.length || !std::isfinite(value) || std::fabs(value) >= 1e300)
                expected = std::string(f.length, '*');
            const std::string stored(reinterpret_cast<const char*>(table.raw.data()) + f.offset, f.length);
            ASSERT_EQ(stored, std::string(f.length - expected.size(), ' ') + expected);
            double back = 0;
            if (expected[0] != '*')
                std::from_chars(expected.data(), expected.data() + expected.size(), back);
            double read = 0;
            std::memcpy(&read, field, sizeof read);
            ASSERT_EQ(std::memcmp(&read, &back, sizeof read), 0) << read << " " << back;
            field += FieldBufferSize(f.type, f.length, f.decimals);
        }
    }
}

// A table of one number field whose record holds `value` (a double, or a whole number for a field
// without decimals), stored as its text.
template <class T> DbfTable OneNumberStored(uint8_t length, uint8_t decimals, T value)
{
    DbfTable table;
    table.fields.push_back({"X", 'N', length, decimals, 1});
    table.raw.assign(1 + length, '#');
    std::vector<uint8_t> buffer(RecordBufferSize(table.fields), 0);
    std::memcpy(buffer.data() + 1, &value, sizeof value);
    RecordBufferToRawAndBack(table, buffer.data());
    return table;
}

// The value the stored text gives back: as the table knows it, or parsed by another table.
template <class T> T NumberReadBack(DbfTable& table, bool fromText)
{
    std::vector<uint8_t> read(RecordBufferSize(table.fields), 0);
    if (fromText)
        read = testsupport::ReadByAnotherTable(table);
    else
        RawToRecordBuffer(table, read.data());
    T back{1};
    std::memcpy(&back, read.data() + 1, sizeof back);
    return back;
}

// Number fields store these texts, worked out by hand from each value's exact binary expansion
// (rounded to the nearest, an exact half to the even digit) and read back as these values: exact
// and inexact halves at the last decimal, negative zero and values rounding to zero, texts that
// just fit the field and just overflow it, and very large and very small values.
TEST(DbfNumberTextTest, NumberFieldsStoreTheseTexts)
{
    struct Case {
        uint8_t length;
        uint8_t decimals;
        double value;
        std::string stored;
        double readBack;
    };
    const Case cases[] = {
        {8, 2, 0.125, "    0.12", 0.12},   // an exact half: to the even digit
        {8, 2, 0.375, "    0.38", 0.38},
        {8, 2, 2.675, "    2.67", 2.67},   // 2.67499999...
        {8, 2, -2.675, "   -2.67", -2.67},
        {6, 2, -0.0, " -0.00", -0.0},
        {6, 2, -0.004, " -0.00", -0.0},
        {6, 2, 999.994, "999.99", 999.99},  // just fits
        {6, 2, 999.995, "******", 0.0},     // 999.99500000000000454...: rounds up to seven characters
        {6, 2, -99.99, "-99.99", -99.99},
        {6, 2, -999.99, "******", 0.0},
        {3, 1, 0.05, "0.1", 0.1},           // 0.0500000000000000027...
        {10, 4, 5e-5, "    0.0001", 0.0001},
        {10, 4, 1.5e-4, "    0.0001", 0.0001}, // 0.000149999999999999986...
        {8, 3, 1.0005, "   1.000", 1.0},
        {8, 3, -1.0015, "  -1.002", -1.002},
        {12, 3, 123456.7895, "  123456.789", 123456.789},
        {12, 5, 25000.0, " 25000.00000", 25000.0},
        {12, 5, -12345.678905, "-12345.67891", -12345.67891},
        {12, 5, 1e-20, "     0.00000", 0.0},
        {12, 5, -1e-20, "    -0.00000", -0.0},
        {20, 15, 0.1, "   0.100000000000000", 0.1},
        {19, 2, 9999999999999.994, "   9999999999999.99", 9999999999999.99},
        {18, 2, -999999999999.995, "  -999999999999.99", -999999999999.99},
        {22, 5, 1e15, "1000000000000000.00000", 1e15},
        {20, 5, 1e15, "********************", 0.0},
        {20, 2, 1e300, "********************", 0.0},
        {20, 2, -std::numeric_limits<double>::infinity(), "********************", 0.0},
        {70, 3, -1.0015, std::string(64, ' ') + "-1.002", -1.002}, // wider than most fields
        {70, 15, 0.1, std::string(53, ' ') + "0.100000000000000", 0.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored + " at " + std::to_string(c.length) + "," + std::to_string(c.decimals));
        DbfTable table = OneNumberStored(c.length, c.decimals, c.value);
        EXPECT_EQ(std::string(table.raw.begin() + 1, table.raw.end()), c.stored);
        EXPECT_EQ(NumberFieldText(c.value, c.length, c.decimals), c.stored.substr(c.stored.find_first_not_of(' ')));
        for (const bool fromText : {false, true}) {
            const double back = NumberReadBack<double>(table, fromText);
            EXPECT_EQ(std::memcmp(&back, &c.readBack, sizeof back), 0) << back << (fromText ? " parsed" : " known");
        }
    }
}

// Whole-number fields store these texts, written out by hand: the widest values, texts that just
// fit and just overflow, and negatives.
TEST(DbfNumberTextTest, WholeNumberFieldsStoreTheseTexts)
{
    struct Case {
        uint8_t length;
        int64_t value;
        std::string stored;
    };
    const Case cases[] = {
        {1, 0, "0"},
        {1, -1, "*"},
        {4, 9999, "9999"},
        {4, 10000, "****"},
        {4, -999, "-999"},
        {4, -1000, "****"},
        {6, 42, "    42"},
        {10, -1234567, "  -1234567"},
        {20, std::numeric_limits<int64_t>::min(), "-9223372036854775808"},
        {19, std::numeric_limits<int64_t>::min(), "*******************"},
        {19, std::numeric_limits<int64_t>::max(), "9223372036854775807"},
        {18, 100000000000000000, "100000000000000000"},
        {17, 100000000000000000, "*****************"},
        {16, 9999999999999999, "9999999999999999"},
        {16, -999999999999999, "-999999999999999"},
        {70, -1234567, std::string(62, ' ') + "-1234567"}, // wider than most fields
        {70, std::numeric_limits<int64_t>::min(), std::string(50, ' ') + "-9223372036854775808"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        DbfTable table = OneNumberStored(c.length, 0, c.value);
        EXPECT_EQ(std::string(table.raw.begin() + 1, table.raw.end()), c.stored);
        const int64_t expected = c.stored[0] == '*' ? 0 : c.value;
        for (const bool fromText : {false, true})
            EXPECT_EQ(NumberReadBack<int64_t>(table, fromText), expected) << (fromText ? "parsed" : "known");
    }
}

// A value rounded to a field's decimals is what std::from_chars reads from std::to_chars' fixed
// text of it: over values of every kind, exact and near halves at the last decimal, negative zero,
// numbers too long for a plain text and values that are not finite.
TEST(DbfNumberTextTest, RoundingToDecimalsIsTheFixedTextReadBack)
{
    std::mt19937_64 random(7);
    std::vector<double> values = {0.0, -0.0, 0.5, 1.5, 2.5, -2.5, 0.125, -0.0005, 0.045, 1.005, 2.675, 1e-20, 1e15,
                                  9.5e14, 999999999999999.5, 123456789.125, 1e300, -1e300,
                                  std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
    for (int i = 0; i < 20000; ++i) {
        const double scale = std::pow(10.0, static_cast<int>(random() % 12));
        const double v = i % 3 == 0   ? (static_cast<double>(static_cast<int64_t>(random() % 200001) - 100000) + 0.5) / scale
                         : i % 3 == 1 ? std::ldexp(static_cast<double>(random() >> 11), -static_cast<int>(random() % 90))
                                      : std::nextafter(static_cast<double>(random() % 100000) / 1000 + 0.0005, 0.0);
        values.push_back(random() % 2 ? -v : v);
    }
    for (double value : values)
        for (uint8_t decimals : {0, 1, 2, 3, 4, 6, 9, 15, 18}) {
            double expected = value;
            if (std::isfinite(value)) {
                char text[400];
                auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
                ASSERT_EQ(ec, std::errc());
                std::from_chars(text, end, expected);
            }
            const double rounded = RoundedToDecimals(value, decimals);
            ASSERT_EQ(std::memcmp(&rounded, &expected, sizeof rounded), 0)
                << value << " to " << int{decimals} << ": " << rounded << " instead of " << expected;
        }
}

// A text of at most 15 digits with exactly d of them after its point reads as a value that
// rounding to d decimals gives back to the bit: a walk that knows its numbers were stored so takes
// them without rounding them. Over every count of digits and decimals, both signs, and the values
// nearest a half and a whole at the scaled last digit.
TEST(DbfNumberTextTest, APlainTextAtItsDecimalsIsAlreadyRoundedToThem)
{
    std::mt19937_64 random(11);
    for (int i = 0; i < 200000; ++i) {
        const int decimals = 1 + static_cast<int>(random() % 15);
        const int digits = decimals + static_cast<int>(random() % (16 - decimals));
        uint64_t units = 0;
        for (int d = 0; d < digits; ++d)
            units = units * 10 + random() % 10;
        std::string text = std::to_string(units);
        text.insert(0, static_cast<size_t>(std::max(0, decimals + 1 - static_cast<int>(text.size()))), '0');
        text.insert(text.size() - static_cast<size_t>(decimals), ".");
        if (random() % 2)
            text.insert(0, "-");
        double value = 0;
        ASSERT_EQ(std::from_chars(text.data(), text.data() + text.size(), value).ec, std::errc());
        const double rounded = RoundedToDecimals(value, static_cast<uint8_t>(decimals));
        ASSERT_EQ(std::memcmp(&rounded, &value, sizeof rounded), 0) << text << " reads " << rounded;
    }
}

// The stored text of a number is the same at every width a field may have, narrow or wide, and
// at any count of decimals: std::to_chars' text right-aligned, or asterisks when it does not fit.
// The values have every count of digits and are exact at their decimals, so that no rounding is
// in question.
TEST(DbfNumberTextTest, EveryWidthStoresTheStandardText)
{
    std::vector<int64_t> wholes = {0};
    for (int64_t power = 1;; power *= 10) {
        for (int64_t w : {power - 1, power, power + 1, 7 * power + 3})
            wholes.push_back(w);
        if (power > std::numeric_limits<int64_t>::max() / 10)
            break;
    }
    const auto rightAligned = [](std::string text, uint8_t length) {
        return text.size() > length ? std::string(length, '*') : std::string(length - text.size(), ' ') + text;
    };
    for (int length = 1; length <= 70; ++length) {
        SCOPED_TRACE("width " + std::to_string(length));
        for (int64_t whole : wholes)
            for (int64_t sign : {1, -1}) {
                const int64_t value = sign * whole;
                DbfTable table = OneNumberStored(static_cast<uint8_t>(length), 0, value);
                char text[24];
                const std::string expected(text, std::to_chars(text, text + sizeof text, value).ptr);
                ASSERT_EQ(std::string(table.raw.begin() + 1, table.raw.end()), rightAligned(expected, length)) << value;
            }
        for (uint8_t decimals : {1, 2, 3, 4, 6, 8, 12, 15}) {
            if (decimals >= length)
                continue;
            for (int64_t whole : wholes) {
                // A quarter is exact in binary and, from two decimals on, in decimal too.
                const double part = decimals >= 2 ? 0.25 : 0.0;
                const double magnitude = static_cast<double>(whole % 1000000000000000LL) + part;
                for (double value : {magnitude, -magnitude}) {
                    DbfTable table = OneNumberStored(static_cast<uint8_t>(length), decimals, value);
                    char text[400];
                    auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
                    ASSERT_EQ(ec, std::errc());
                    ASSERT_EQ(std::string(table.raw.begin() + 1, table.raw.end()),
                              rightAligned(std::string(text, end), static_cast<uint8_t>(length)))
                        << value << " at " << int{decimals} << " decimals";
                }
            }
        }
    }
}

// The text a whole-number field stores is std::to_chars' text of the value, right-aligned, or
// asterisks when it does not fit, and it reads back as std::from_chars' value of that text (0 for
// asterisks): checked at every length that matters, around each power of ten and at both ends of
// the range.
TEST(DbfNumberTextTest, WholeNumbersAreTheirStandardText)
{
    DbfTable table;
    uint32_t offset = 1;
    for (uint8_t length : {1, 2, 4, 7, 10, 16, 17, 19, 20}) {
        table.fields.push_back({"I" + std::to_string(length), 'N', length, 0, static_cast<uint16_t>(offset)});
        offset += length;
    }
    table.raw.assign(offset, ' ');
    std::vector<uint8_t> buffer(RecordBufferSize(table.fields), 0);
    std::vector<int64_t> values = {0, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()};
    for (int exponent = 0; exponent <= 18; ++exponent) {
        int64_t power = 1;
        for (int k = 0; k < exponent; ++k)
            power *= 10;
        for (int64_t v : {power - 1, power, power + 1})
            for (int64_t sign : {1, -1})
                values.push_back(sign * v);
    }
    std::mt19937_64 random(7);
    for (int i = 0; i < 5000; ++i)
        values.push_back(static_cast<int64_t>(random()) >> (random() % 64));
    for (int64_t value : values) {
        uint8_t* field = buffer.data() + 1;
        for (const DbfField& f : table.fields) {
            std::memcpy(field, &value, sizeof value);
            field += FieldBufferSize(f.type, f.length, f.decimals);
        }
        // Written alone or with its values read back the record is the same; both readings of it
        // give what its texts say.
        RecordBufferToRaw(table, buffer.data());
        const std::vector<uint8_t> written(table.raw);
        RecordBufferToRawAndBack(table, buffer.data());
        ASSERT_EQ(table.raw, written) << value;
        ASSERT_EQ(testsupport::ReadByAnotherTable(table), buffer) << value;
        RawToRecordBuffer(table, buffer.data());
        ASSERT_EQ(testsupport::ReadByAnotherTable(table), buffer) << value;
        field = buffer.data() + 1;
        for (const DbfField& f : table.fields) {
            SCOPED_TRACE(std::to_string(value) + " in " + f.name);
            char text[24];
            std::string expected(text, std::to_chars(text, text + sizeof text, value).ptr);
            if (expected.size() > f.length)
                expected = std::string(f.length, '*');
            const std::string stored(reinterpret_cast<const char*>(table.raw.data()) + f.offset, f.length);
            ASSERT_EQ(stored, std::string(f.length - expected.size(), ' ') + expected);
            int64_t back = 0;
            if (expected[0] != '*')
                std::from_chars(expected.data(), expected.data() + expected.size(), back);
            int64_t read = 0;
            std::memcpy(&read, field, sizeof read);
            ASSERT_EQ(read, back);
            field += FieldBufferSize(f.type, f.length, f.decimals);
        }
    }
}

// Texts of number fields not as the engine writes them read as std::from_chars reads them once
// the blanks are taken out (0 for asterisks and for what is no number), whole-number fields
// stopping at a point; the plain ones among them are read without that detour, which must agree.
TEST(DbfNumberTextTest, NumberTextsOfAnyShapeReadAsTheirTextWithoutBlanks)
{
    const std::vector<std::string> texts = {
        "          42", "42          ", "   -17.250  ", "-17.25", "-", ".", "5.", ".5", "-.5", "-5.", "  -  5 ",
        "1.2.3", "12 34", "1 2.5 ", "+5", "****", " ***.**", "  1e3", "0x10", "-0", "-0.000", "000123.4500",
        "123456789012345", "1234567890123456", "12345678.1234567", "12345678.12345678", "-99999999999999.9",
        "9223372036854775807", "99999999999999999999", "-99999999999999999999", "            ", "",
        "12a", "1,5", "--5", "5-"};
    for (const std::string& text : texts)
        for (uint8_t decimals : {0, 3}) {
            SCOPED_TRACE("'" + text + "' with " + std::to_string(decimals) + " decimals");
            DbfTable table;
            const auto length = static_cast<uint8_t>(std::max<size_t>(text.size(), 1));
            table.fields.push_back({"X", 'N', length, decimals, 1});
            table.raw.assign(1 + length, ' ');
            std::copy(text.begin(), text.end(), table.raw.begin() + 1);
            std::vector<uint8_t> buffer(RecordBufferSize(table.fields), 0xFF);
            RawToRecordBuffer(table, buffer.data());
            if (decimals > 0) {
                const double expected = realNumberOfText(text);
                double read = 0;
                std::memcpy(&read, buffer.data() + 1, sizeof read);
                EXPECT_EQ(std::memcmp(&read, &expected, sizeof read), 0) << read << " instead of " << expected;
            } else {
                int64_t read = 0;
                std::memcpy(&read, buffer.data() + 1, sizeof read);
                EXPECT_EQ(read, wholeNumberOfText(text));
            }
        }
}

// Whole-number fields of one to eight bytes, first in their record (ending before its eighth byte)
// and last in it, read every text as std::from_chars reads it once the blanks are taken out, those
// read a word at a time among them: as the engine writes them, and with a character out of place.
TEST(DbfNumberTextTest, ShortWholeNumberFieldsReadAsTheirTextWithoutBlanks)
{
    std::vector<std::string> shapes = {"0", "7", "-7", "42", "-42", "00012", "-0", "1500", "12345678", "-1234567",
        "99999999", "-", "--5", "5-", "- 5", "1 5", "+5", "1.", ".5", "1.5", "12a", "a12", "1,5", "*", "****", "\xD1",
        "1\xD1", "\xD1" "1", "1e3", ""};
    int asTheEngineWrites = 0;
    for (uint8_t width = 1; width <= 8; ++width) {
        std::vector<std::string> texts;
        for (const std::string& shape : shapes) {
            if (shape.size() > width)
                continue;
            const std::string blanks(width - shape.size(), ' ');
            texts.push_back(blanks + shape);
            texts.push_back(shape + blanks);
            if (!blanks.empty())
                texts.push_back(blanks.substr(1) + shape + " ");
        }
        for (const std::string& text : texts) {
            SCOPED_TRACE("'" + text + "' in a field of " + std::to_string(width));
            DbfTable table;
            table.fields.push_back({"FIRST", 'N', width, 0, 1});
            table.fields.push_back({"GAP", 'C', 6, 0, static_cast<uint16_t>(1 + width)});
            table.fields.push_back({"LAST", 'N', width, 0, static_cast<uint16_t>(7 + width)});
            table.recordLength = static_cast<uint16_t>(7 + 2 * width);
            table.raw.assign(table.recordLength, 'x');
            table.raw[0] = ' ';
            std::copy(text.begin(), text.end(), table.raw.begin() + 1);
            std::copy(text.begin(), text.end(), table.raw.begin() + 7 + width);
            std::vector<uint8_t> buffer(RecordBufferSize(table.fields), 0xFF);
            RawToRecordBuffer(table, buffer.data());
            const int64_t expected = wholeNumberOfText(text);
            int64_t first = 0;
            int64_t last = 0;
            std::memcpy(&first, buffer.data() + 1, sizeof first);
            std::memcpy(&last, buffer.data() + buffer.size() - sizeof last, sizeof last);
            EXPECT_EQ(first, expected);
            EXPECT_EQ(last, expected);
            // As the engine writes a whole number: blanks, a minus maybe, digits to the end.
            const std::string number = text.substr(std::min(text.find_first_not_of(' '), text.size()));
            const std::string digits = number.substr(number.starts_with('-') ? 1 : 0);
            asTheEngineWrites += !digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos;
        }
    }
    EXPECT_GT(asTheEngineWrites, 60);
}

// Texts at the end of fields wide enough to be read a word at a time, shaped as the engine writes
// numbers or nearly so (a character out of place, too many digits, blanks inside or after, the
// point elsewhere than its field's decimals say), read as their text without blanks reads.
TEST(DbfNumberTextTest, NumbersAtTheEndOfWideFieldsReadAsTheirTextWithoutBlanks)
{
    std::vector<std::string> texts = {
        "0.5", "-0.5", "12345678.1234567", "-12345678.1234567", "123456789.123456", "12345678.12345678",
        "1234567.1234567", "-1234567.1234567", "00000000.0000000", "-0.0000000", "1.25", "-1.25", "7", "-7",
        ".1234567", "-.1234567", "1.", "-1.", "--1.2500", "1-.2500", "1.2-00", "1.2 500", "1 .2500", "1.2500 ",
        "+1.2500", "1,2500", "1.25.0", "1..250", "a1.2500", "1.250a", "1.2/00", "1.2:00", "1.2\xA5" "00",
        "9999999999.9999", "-99999999.9999999", "-", ".", "-.", " ", "****.**", "1e10.000"};
    std::mt19937_64 random(11);
    for (int i = 0; i < 2000; ++i) {
        const unsigned decimals = 1 + random() % 7;
        const unsigned whole = 1 + random() % 9;
        std::string text = random() % 2 ? "-" : "";
        for (unsigned k = 0; k < whole; ++k)
            text += static_cast<char>('0' + random() % 10);
        text += '.';
        for (unsigned k = 0; k < decimals; ++k)
            text += static_cast<char>('0' + random() % 10);
        if (random() % 4 == 0)
            text[random() % text.size()] = "-. x/:"[random() % 6];
        texts.push_back(text);
    }
    for (const std::string& text : texts)
        for (uint8_t decimals = 1; decimals <= 8; ++decimals)
            for (size_t blanks : {size_t{0}, size_t{3}, size_t{12}}) {
                const std::string field = std::string(std::max<size_t>(decimals + 9, text.size()) - text.size() + blanks, ' ') + text;
                SCOPED_TRACE("'" + field + "' with " + std::to_string(decimals) + " decimals");
                DbfTable table;
                const auto length = static_cast<uint8_t>(field.size());
                table.fields.push_back({"X", 'N', length, decimals, 1});
                table.raw.assign(1 + length, ' ');
                std::copy(field.begin(), field.end(), table.raw.begin() + 1);
                std::vector<uint8_t> buffer(RecordBufferSize(table.fields), 0xFF);
                RawToRecordBuffer(table, buffer.data());
                const double expected = realNumberOfText(field);
                double read = 0;
                std::memcpy(&read, buffer.data() + 1, sizeof read);
                ASSERT_EQ(std::memcmp(&read, &expected, sizeof read), 0) << read << " instead of " << expected;
            }
}

// A number field is read back without parsing only while it holds the bytes last written to it:
// once other bytes are there (another record read, a conversion), its text decides.
TEST(DbfNumberTextTest, AFieldChangedSinceItWasWrittenIsReadFromItsText)
{
    DbfTable table;
    table.fields.push_back({"X", 'N', 8, 2, 1});
    table.fields.push_back({"K", 'N', 5, 0, 9});
    table.raw.assign(14, ' ');
    std::vector<uint8_t> buffer(RecordBufferSize(table.fields), 0);
    const double x = 2.5;
    const int64_t k = 42;
    std::memcpy(buffer.data() + 1, &x, sizeof x);
    std::memcpy(buffer.data() + 9, &k, sizeof k);
    RecordBufferToRawAndBack(table, buffer.data());
    ASSERT_EQ(std::string(table.raw.begin(), table.raw.end()), "     2.50   42");
    const std::string other = "    -7.25  -13";
    std::copy(other.begin(), other.end(), table.raw.begin());
    RawToRecordBuffer(table, buffer.data());
    double readX = 0;
    int64_t readK = 0;
    std::memcpy(&readX, buffer.data() + 1, sizeof readX);
    std::memcpy(&readK, buffer.data() + 9, sizeof readK);
    EXPECT_EQ(readX, -7.25);
    EXPECT_EQ(readK, -13);
}

TEST_F(DbfTest, NumbersInTheFileUseAPointWhateverTheLocale)
{
    CommaLocale comma;
    KTX_REQUIRE_COMMA_LOCALE(comma);
    create("t.dbf", {{"x", 'N', 10, 3}});
    Use(dir.file("t.dbf") + " EXCLUSIVE");
    setReal(1, 2.5);
    Append();
    EXPECT_EQ(Peek(1, 1), "     2.500");
    Poke("   -0.125", 1, 1);
    ReadRecord(*CurrentWorkArea(), 1);
    EXPECT_DOUBLE_EQ(realOf(1), -0.125);
}

TEST_F(DbfTest, DatesMoveBetweenTheStoredAndTheStyledForm)
{
    create("d.dbf", {{"f", 'D', 8, 0}});
    Use(dir.file("d.dbf") + " EXCLUSIVE");
    struct Case {
        uint8_t style;
        bool century;
        const char* typed;
        const char* stored;
        const char* shown;
    };
    const Case cases[] = {
        {British, true, "31/12/2024", "20241231", "31/12/2024"},
        {British, false, "31/12/24", "20241231", "31/12/24"},
        {British, false, "1/2/99", "19990201", "01/02/99"},  // another length: checked first
        {American, true, "12/31/1999", "19991231", "12/31/1999"},
        {Ansi, true, "2000.02.29", "20000229", "2000.02.29"},
        {Italian, false, "05-06-07", "20070605", "05-06-07"},
        {German, true, "03.10.1990", "19901003", "03.10.1990"},
        {British, true, "  /  /    ", "        ", "  /  /    "},
        {British, true, "", "        ", "  /  /    "},
        {British, true, "31/04/01", "        ", "  /  /    "},  // invalid: no date
    };
    for (const auto& c : cases) {
        use(c.style, c.century, 1956);
        setText(1, c.typed);
        Append();
        EXPECT_EQ(Peek(1, RecCount()), c.stored) << c.typed;
        EXPECT_EQ(FieldAsText(1), c.shown) << c.typed;
    }
}

TEST_F(DbfTest, OemTablesStoreCp850AndReadBackAnsi)
{
    TzAnsiTables = false;
    create("o.dbf", {{"nombre", 'C', 8, 0}});
    Use(dir.file("o.dbf") + " EXCLUSIVE");
    setText(1, "Espa\xF1" "a  ");
    Append();
    EXPECT_EQ(FieldAsText(1), "Espa\xF1" "a  ");
    EXPECT_EQ(Peek(1, 1), "Espa\xA4" "a  ");
    ReadRecord(*CurrentWorkArea(), 1);
    EXPECT_EQ(FieldAsText(1), "Espa\xF1" "a  ");
}

// Every character, alone among plain ones or not, is stored in the table's code page, and the
// record buffer after the append, and after a later read, holds what reading that back gives, in
// either kind of table.
TEST_F(DbfTest, AppendedTextIsStoredInTheTableCodePageAndReadBackFromIt)
{
    for (bool ansi : {false, true}) {
        SCOPED_TRACE(ansi ? "ANSI table" : "OEM table");
        TzAnsiTables = ansi;
        create("cp.dbf", {{"texto", 'C', 4, 0}, {"x", 'N', 6, 2}});
        Use(dir.file("cp.dbf") + " EXCLUSIVE");
        std::vector<std::string> written;
        for (int c = 0; c < 256; ++c)
            written.push_back(std::string("ab") + static_cast<char>(c) + "d");
        written.push_back("abcd");
        for (const std::string& t : written) {
            setText(1, t);
            setReal(2, 1.5);
            Append();
            ASSERT_EQ(TzErrorCode, 0);
            const std::string stored = ansi ? t : platform::ansiToOem(t);
            const std::string readBack = ansi ? t : platform::oemToAnsi(stored);
            const uint8_t* field = FieldAddress(1);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(field + 1), field[0]), readBack)
                << int(static_cast<uint8_t>(t[2]));
            EXPECT_EQ(realOf(2), 1.5);
        }
        CloseArea();
        const auto bytes = bytesOf("cp.dbf");
        const size_t header = 32 + 2 * 32 + 1;
        ASSERT_EQ(bytes.size(), header + written.size() * 11 + 1);
        for (size_t r = 0; r < written.size(); ++r) {
            const std::string stored = ansi ? written[r] : platform::ansiToOem(written[r]);
            EXPECT_EQ(text(bytes, header + r * 11, 11), " " + stored + "  1.50") << r;
        }
        Use(dir.file("cp.dbf") + " EXCLUSIVE");
        for (size_t r = 0; r < written.size(); ++r) {
            ReadRecord(*CurrentWorkArea(), static_cast<int32_t>(r + 1));
            const std::string readBack = ansi ? written[r] : platform::oemToAnsi(platform::ansiToOem(written[r]));
            const uint8_t* field = FieldAddress(1);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(field + 1), field[0]), readBack) << r;
        }
        CloseArea();
    }
}

// A conversion routine of the caller's that moves text in and out of the upper half: whether a
// record needs the code-page conversion is known only after the routine has run.
void flipHighBit(uint8_t* bytes, size_t count)
{
    for (size_t k = 0; k < count; ++k)
        bytes[k] ^= 0x80;
}

// A walk through an OEM table, shared (each record read from the file) and exclusive (records read
// ahead in blocks), reads back every record as it was stored, whichever byte of the record holds
// the one character outside the shared half, with the caller's conversion routines and without.
TEST_F(DbfTest, AWalkReadsBackEveryRecordWhereverItsOemCharacterLies)
{
    constexpr size_t kLength = 19; // a record of 20 bytes: whole words and a tail
    std::vector<std::string> written(1, std::string(kLength, 'a'));
    for (size_t at = 0; at < kLength; ++at) {
        std::string t(kLength, 'a' + char(at));
        t[at] = '\xF1'; // stored as 0xA4 in the OEM code page
        written.push_back(t);
    }
    for (bool converting : {false, true}) {
        for (bool exclusive : {false, true}) {
            SCOPED_TRACE(std::string(converting ? "converting" : "plain") + (exclusive ? ", exclusive" : ", shared"));
            TzAnsiTables = false;
            create("walk.dbf", {{"texto", 'C', kLength, 0}});
            const RecordConversion conversion = converting ? flipHighBit : nullptr;
            UseWithConverters(dir.file("walk.dbf") + " EXCLUSIVE", nullptr, 0, conversion, conversion);
            for (const std::string& t : written) {
                setText(1, t);
                Append();
            }
            CloseArea();
            const auto bytes = bytesOf("walk.dbf");
            const size_t header = 32 + 32 + 1;
            for (size_t r = 0; r < written.size(); ++r) {
                std::string stored = platform::ansiToOem(written[r]);
                if (converting)
                    flipHighBit(reinterpret_cast<uint8_t*>(stored.data()), stored.size());
                ASSERT_EQ(text(bytes, header + r * (kLength + 1) + 1, kLength), stored) << r;
            }
            UseWithConverters(dir.file("walk.dbf") + (exclusive ? " EXCLUSIVE" : ""), nullptr, 0, conversion,
                              conversion);
            size_t r = 0;
            for (GoTop(); !dEOF(); Skip(1), ++r) {
                ASSERT_LT(r, written.size());
                const uint8_t* field = FieldAddress(1);
                EXPECT_EQ(std::string(reinterpret_cast<const char*>(field + 1), field[0]),
                          platform::oemToAnsi(platform::ansiToOem(written[r])))
                    << r;
            }
            EXPECT_EQ(r, written.size());
            CloseArea();
        }
    }
}

TEST_F(DbfTest, FieldNamesAreUpperCasedAndTypesFromTheFile)
{
    std::vector<uint8_t> bytes(32, 0);
    bytes[0] = 0x03;
    bytes[8] = 32 * 2 + 33;
    bytes[10] = 1 + 4 + 10;
    auto a = descriptor("abc", 'C', 4, 0);
    auto g = descriptor("pic", 'G', 10, 0);
    bytes.insert(bytes.end(), a.begin(), a.end());
    bytes.insert(bytes.end(), g.begin(), g.end());
    bytes.push_back(0x0D);
    writeBytes("g.dbf", bytes);
    Use(dir.file("g.dbf"));
    EXPECT_EQ(Field(1), "ABC");
    EXPECT_EQ(FieldType(2), 'M');
    EXPECT_EQ(RecCount(), 0);
    EXPECT_EQ(RecNo(), 0);
    EXPECT_TRUE(CurrentWorkArea()->table.eof);
    EXPECT_TRUE(CurrentWorkArea()->table.bof);
}

} // namespace
} // namespace tz
