/*
 * Checks how opening a table judges its header. Tables built byte by byte are written to files and
 * opened with Use, then either read field by field or expected to fail with a given code and
 * message. One small schema with two records serves most tests, so a damaged table differs from a
 * good one only in the bytes the case changes. Failures are reported through the globals
 * TzErrorCode and TzErrorMsg, so a message has to be compared before the next failing call
 * replaces it.
 */
#include "engine/dbf/tests/dbf_bytes.h"
#include "engine/dbf/tests/engine_fixture.h"
#include "engine/dbf/tz_record.h"

#include <gtest/gtest.h>

namespace tz {
namespace {

using HeaderTest = EngineTest;

// A record takes 15 bytes: the deletion mark, then 6 + 7 + 1 for the fields. The lower-case name
// valor lets a test see that opening upper-cases names.
const std::vector<dbfbytes::Field> kFields = {{"NOMBRE", 'C', 6, 0}, {"valor", 'N', 7, 2}, {"ok", 'L', 1, 0}};
// The first byte is the deletion mark, a blank for a live record and an asterisk for a deleted
// one. Nothing separates the fields, so the blanks count: in the first record the name takes 6
// bytes, the number 7 and the logical 1.
const std::vector<std::string> kRecords = {" Ana     12.50T", "*Luis    -3.25F"};

TEST_F(HeaderTest, EveryAcceptedVersionOpensAndReads)
{
    struct Case {
        uint8_t version;
        bool memo;
        const char* date;
    };
    const Case cases[] = {{0x03, false, "20240615"}, {0x83, true, "20240615"}, {0x8B, true, "20240615"},
                          {0xF5, true, "20240615"},  {0x04, false, "20240615"}, {0x8C, true, "20240615"},
                          {0x02, false, "19840615"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        // Version 0x02 lays out its header differently, so it has a builder of its own.
        auto bytes = c.version == 0x02 ? dbfbytes::dbase2(kFields, kRecords)
                                       : dbfbytes::table(c.version, kFields, kRecords);
        writeBytes("v.dbf", bytes);
        Use(dir.file("v.dbf"));
        ASSERT_NE(CurrentWorkArea(), nullptr);
        EXPECT_EQ(CurrentWorkArea()->table.memo, c.memo);
        EXPECT_EQ(CurrentWorkArea()->table.updateDate, c.date);
        ASSERT_EQ(FieldCount(), 3);
        EXPECT_EQ(Field(2), "VALOR");
        EXPECT_EQ(RecCount(), 2);
        EXPECT_EQ(FieldAsText(1), "Ana   ");
        EXPECT_EQ(FieldAsText(2), "  12.50");
        EXPECT_EQ(FieldAsText(3), "Y");
        EXPECT_FALSE(Deleted());
        ReadRecord(*CurrentWorkArea(), 2);
        EXPECT_TRUE(Deleted());
        EXPECT_EQ(FieldAsText(2), "  -3.25");
        CloseArea();
        EXPECT_EQ(bytesOf("v.dbf"), bytes); // read only: not a byte changed
    }
}

TEST_F(HeaderTest, Dbase2HeaderIsRewrittenInItsOwnForm)
{
    writeBytes("v.dbf", dbfbytes::dbase2(kFields, kRecords));
    Use(dir.file("v.dbf") + " EXCLUSIVE");
    Append();
    CloseArea();
    auto bytes = bytesOf("v.dbf");
    LocalDateParts today = LocalDate();
    // In this form the record count starts at byte 1 and the date follows as month, day, year,
    // where a 0x03 header has year, month, day from byte 1 and the count from byte 4. Two stored
    // records and the appended one make 3.
    EXPECT_EQ(bytes[1], 3);
    EXPECT_EQ(bytes[3], today.month);
    EXPECT_EQ(bytes[4], today.day);
    EXPECT_EQ(bytes[5], today.year - 1900);
    // The header takes 521 bytes however few fields it describes, so the file is 521 + 45 + 1 =
    // 567 bytes long, the last one being the end mark.
    EXPECT_EQ(bytes.size(), 521u + 3 * 15 + 1);
    EXPECT_EQ(bytes.back(), 0x1A);
}

TEST_F(HeaderTest, EmptyLevel7TableOpens)
{
    writeBytes("e.dbf", dbfbytes::table(0x04, kFields, {}));
    Use(dir.file("e.dbf"));
    // With no record to stand on, the record number is 0 rather than 1.
    EXPECT_EQ(RecCount(), 0);
    EXPECT_EQ(RecNo(), 0);
}

struct Damage {
    const char* what;
    // Builds the file anew for its case, so that no damage carries over into the next one.
    std::function<std::vector<uint8_t>()> bytes;
    uint16_t code;
    const char* message; // after the file name
};

TEST_F(HeaderTest, DamagedHeadersAreRefusedWithAnEngineError)
{
    auto good = [] { return dbfbytes::table(0x03, kFields, kRecords); };
    // The header length at byte 8 implies the field count, at 32 bytes a field: 32 leaves room for
    // none, and 32 + 32 * 256 = 8224 gives 256. That file is stretched to 9000 bytes so that the
    // count is refused and not a short read, which is what a length of 4000 meets. In the dBase II
    // case 32 descriptors fill the header up to its last byte, 520, where the terminator belongs.
    // A count of 0xFFFFFFFF is -1 as a signed number.
    const Damage cases[] = {
        {"short prolog", [] { return std::vector<uint8_t>(10, 3); }, 210,
         " is not a dBASE database. (Prolog is less than 32 bytes) [USE/OpenDBF]"},
        {"version 0x30", [&] { auto b = good(); b[0] = 0x30; return b; }, 210,
         " is not a dBASE database.(Invalid version byte)+ [USE/OpenDBF]"},
        {"short dBase II", [] { auto b = dbfbytes::dbase2(kFields, {}); b.resize(100); return b; }, 210,
         " is not a dBASE database.(Header is less than 521 bytes) [Use/OpenDBF]"},
        {"dBase II without terminator",
         [] {
             std::vector<dbfbytes::Field> many(32, dbfbytes::Field{"F", 'C', 1, 0});
             auto b = dbfbytes::dbase2(many, {});
             b[520] = 0;
             return b;
         },
         210, " is not a dBASE database.(Number of fields is out of range) [Use/OpenDbf]"},
        {"header length 32", [&] { auto b = good(); dbfbytes::put16(b, 8, 32); return b; }, 210,
         " is not a dBASE database. (Number of fields is out of range) [Use/OpenDbf]"},
        {"header length for 256 fields",
         [&] { auto b = good(); dbfbytes::put16(b, 8, 32 + 32 * 256); b.resize(9000, ' '); return b; }, 210,
         " is not a dBASE database. (Number of fields is out of range) [Use/OpenDbf]"},
        {"header beyond the file", [&] { auto b = good(); dbfbytes::put16(b, 8, 4000); return b; }, 100, ""},
        {"no field", [&] { auto b = good(); b[32] = 0x0D; return b; }, 222, ""},
        {"type X", [&] { auto b = good(); b[32 + 11] = 'X'; return b; }, 211, ""},
        {"record length too short", [&] { auto b = good(); dbfbytes::put16(b, 10, 5); return b; }, 210,
         " is not a dBASE database. (Record length does not match the fields) [Use/OpenDbf]"},
        {"record length zero", [&] { auto b = good(); dbfbytes::put16(b, 10, 0); return b; }, 210,
         " is not a dBASE database. (Record length does not match the fields) [Use/OpenDbf]"},
        {"count beyond the file", [&] { auto b = good(); dbfbytes::put32(b, 4, 1000000); return b; }, 210,
         " is not a dBASE database. (Record count exceeds the file size) [Use/OpenDbf]"},
        {"negative count", [&] { auto b = good(); dbfbytes::put32(b, 4, 0xFFFFFFFF); return b; }, 210,
         " is not a dBASE database. (Record count exceeds the file size) [Use/OpenDbf]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes("bad.dbf", c.bytes());
        EXPECT_EQ(errorOf([&] { Use(dir.file("bad.dbf")); }), c.code);
        // A refused open must not leave a half-opened table in the work area.
        EXPECT_EQ(CurrentWorkArea(), nullptr);
        // An empty message means that only the code is compared.
        if (*c.message) {
            // Some messages name the file without its folder.
            const std::string message = c.message;
            const bool bare = message.find("Number") != std::string::npos || message.find("(Record") != std::string::npos;
            std::string name = bare ? "bad.dbf" : dir.file("bad.dbf");
            EXPECT_EQ(TzErrorMsg, name + c.message);
        }
    }
}

TEST_F(HeaderTest, MessagesOfFailedReads)
{
    auto bytes = dbfbytes::table(0x03, kFields, kRecords);
    // A terminator where the first descriptor should start leaves the table without fields.
    bytes[32] = 0x0D;
    writeBytes("bad.dbf", bytes);
    errorOf([&] { Use(dir.file("bad.dbf")); });
    EXPECT_EQ(TzErrorMsg, "Error reading " + dir.file("bad.dbf") + " [Use/OpenDbf]");
    // Starts again from good bytes; otherwise the terminator set above would still be there and
    // the field type would not be reached.
    bytes = dbfbytes::table(0x03, kFields, kRecords);
    bytes[32 + 11] = 'X';
    writeBytes("bad.dbf", bytes);
    errorOf([&] { Use(dir.file("bad.dbf")); });
    EXPECT_EQ(TzErrorMsg, "Field: NOMBRE [X] in " + dir.file("bad.dbf") + " is not a valid field type");
    errorOf([&] { Use(dir.file("none.dbf")); });
    EXPECT_EQ(TzErrorCode, 2);
    EXPECT_EQ(TzErrorMsg, "Failure to open " + dir.file("none.dbf") + " [USE/OpenDbf]");
}

TEST_F(HeaderTest, AutoFixCountTakesTheCountFromTheFileSize)
{
    auto bytes = dbfbytes::table(0x03, kFields, kRecords);
    dbfbytes::put32(bytes, 4, 900); // a stale count that the file cannot hold
    writeBytes("fix.dbf", bytes);
    // The setting is global, so it is switched on for this one open and put back before anything
    // else runs.
    TzAutoFixCount = true;
    Use(dir.file("fix.dbf"));
    TzAutoFixCount = false;
    EXPECT_EQ(CurrentWorkArea()->table.recordCount, 2);
}

TEST_F(HeaderTest, ShortDateFieldsDoNotOverrunTheBuffer)
{
    // The record is the mark, 3 bytes for D and 12 for E. A date needs 8 digits, so D is too
    // narrow for one and reads as blank, while E holds 20200229 and four blanks of padding.
    writeBytes("d.dbf", dbfbytes::table(0x03, {{"D", 'D', 3, 0}, {"E", 'D', 12, 0}},
                                        {" 12320200229    "}));
    Use(dir.file("d.dbf") + " EXCLUSIVE");
    EXPECT_EQ(FieldAsText(1), "  /  /    ");
    EXPECT_EQ(FieldAsText(2), "29/02/2020");
    ReadRecord(*CurrentWorkArea(), 1);
    // Writing the record back must fill each field to its own width: three blanks in D, which
    // loses its 123, and the 8 digits with their padding in E.
    Replace();
    EXPECT_EQ(Peek(1, 1), "   ");
    EXPECT_EQ(Peek(2, 1), "20200229    ");
}

} // namespace
} // namespace tz
