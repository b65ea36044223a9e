// Building indexes over tables, the search and the walks of the controlling index, checked
// against the index checker and against keys the test computes itself.
#include "engine/index/tests/index_fixture.h"

#include "engine/index/tz_index_build.h"
#include "engine/index/tz_index_make.h"
#include "engine/index/tz_index_search.h"
#include "engine/dbf/tz_text.h"
#include "platform/core/file_io.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>

namespace {

using ndxcheck::LeafEntry;

// Turns a number into a dd/mm/yyyy text that is a real date whatever n is, since the day stops at
// 28 and so fits February. n must not be negative. For n = 59: day 1 + 3, month 1 + 11, year 1990
// + 29, giving 04/12/2019.
std::string dateOf(int n)
{
    char text[40];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", 1 + n % 28, 1 + n % 12, 1990 + n % 30);
    return text;
}

// The same count and seed give the same rows again, so a test may call this a second time for its
// expected entries instead of keeping the table.
std::vector<Row> rows(int count, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<Row> all;
    for (int i = 0; i < count; ++i) {
        // Draws from about half as many values as there are rows, so that keys repeat: 20000 rows
        // share at most 10003 values. The + 3 keeps the divisor above zero for small counts.
        const int v = static_cast<int>(random() % (count / 2 + 3));
        // Names run from N0 to N96 and sort as text, N10 before N2. Numbers go up in quarters from
        // -30, negative while v is below 120; quarters are exact in binary and in the two decimals
        // of VALOR, so a key computed here can equal the stored one bit for bit.
        all.push_back({"N" + std::to_string(v % 97), v * 0.25 - 30, dateOf(static_cast<int>(random() % 5000)),
                       v % 7});
    }
    return all;
}

// The entries an index of that kind must hold: keys computed here, stable order by key.
std::vector<LeafEntry> expectedEntries(const std::vector<Row>& table, char kind, bool unique)
{
    std::vector<LeafEntry> all;
    for (size_t i = 0; i < table.size(); ++i) {
        const Row& r = table[i];
        // A date is keyed by its Julian day as a double, so it sorts by time and not by its
        // day-first text.
        std::string key = kind == 'C' ? textKey(r.nombre, 10) : kind == 'N' ? doubleKey(r.valor) : doubleKey(julianDay(r.fecha));
        // Record numbers start at 1, so row 0 is record 1.
        all.push_back({key, static_cast<uint32_t>(i + 1)});
    }
    // Dates are compared as numbers because their key is a double too.
    const char type = kind == 'C' ? 'C' : 'N';
    // Entries were added in record order and the sort is stable, so equal keys stay in ascending
    // record order. A plain sort could swap them and fail the comparison with the index.
    std::stable_sort(all.begin(), all.end(),
                     [type](const LeafEntry& a, const LeafEntry& b) { return ndxcheck::compareKeys(type, a.key, b.key) < 0; });
    // std::unique keeps the first of a run of equal neighbours, which after the stable sort is the
    // lowest record with that key. It must therefore come after the sort.
    if (unique)
        all.erase(std::unique(all.begin(), all.end(),
                              [type](const LeafEntry& a, const LeafEntry& b) {
                                  return ndxcheck::compareKeys(type, a.key, b.key) == 0;
                              }),
                  all.end());
    return all;
}

class IndexMakeTest : public IndexTest {
protected:
    // Appends in vector order, so row i becomes record i + 1, the numbering expectedEntries counts
    // on.
    void fillTable(const std::vector<Row>& table)
    {
        open();
        for (const Row& r : table)
            append(r);
    }
};

TEST_F(IndexMakeTest, BuildsOverEmptySmallAndLargeTablesForEveryKeyKind)
{
    testsupport::TempDir temp;
    // Copied into a string because setenv may invalidate the pointer getenv returns. An unset
    // variable and an empty one both end up as an empty string, and both are unset again at the
    // end.
    const std::string savedTmp = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
    // Sends temporary files to a directory of this test alone, so that the check at the end can
    // tell leftovers from the files of other programs.
    setenv("TMPDIR", temp.str().c_str(), 1);
    struct Kind {
        const char* expression;
        char kind;
        char type;
    };
    // No rows, a handful, and enough to need many pages. The count also serves as the seed.
    for (int count : {0, 26, 20000}) {
        auto table = rows(count, static_cast<unsigned>(count));
        std::filesystem::remove(dir.file("TABLA.DBF"));
        create("TABLA.DBF", {{"NOMBRE", 'C', 10, 0}, {"VALOR", 'N', 10, 2}, {"FECHA", 'D', 8, 0}, {"GRUPO", 'N', 2, 0}});
        fillTable(table);
        for (Kind k : {Kind{"nombre", 'C', 'C'}, Kind{"VALOR", 'N', 'N'}, Kind{"fecha", 'D', 'D'}}) {
            // Both rounds write prueba.NDX, so the unique index is built over the plain one just
            // made.
            for (bool unique : {false, true}) {
                SCOPED_TRACE(std::to_string(count) + " " + k.expression + (unique ? " unique" : ""));
                tz::MakeIndexFromExpression(k.expression, unique ? "prueba unique" : "prueba");
                ASSERT_EQ(tz::TzErrorCode, 0) << tz::TzErrorMsg;
                auto report = check("prueba.NDX");
                ASSERT_TRUE(report.ok()) << report.text();
                EXPECT_EQ(report.keyType, k.type);
                EXPECT_EQ(report.keyLength, k.kind == 'C' ? 10u : 8u);
                EXPECT_EQ(report.unique, unique);
                // The expression is stored in upper case although two of the three are given in
                // lower case.
                EXPECT_EQ(report.expression, tz::UpperText(k.expression));
                EXPECT_TRUE(report.tailValid);
                // The tail counts the records of the table, not the entries, so it stays at count
                // for a unique index that dropped repeated keys.
                EXPECT_EQ(report.tailCount, count);
                EXPECT_EQ(report.tailTable, "TABLA.DBF");
                EXPECT_EQ(report.entries, expectedEntries(table, k.kind, unique));
            }
        }
        // The area is closed before the next round removes and creates the table file again.
        tz::CloseArea();
    }
    if (savedTmp.empty())
        unsetenv("TMPDIR");
    else
        setenv("TMPDIR", savedTmp.c_str(), 1);
    EXPECT_TRUE(std::filesystem::is_empty(temp.path())); // no run file left behind
}

TEST_F(IndexMakeTest, TrimmedKeysArePaddedToTheKeyLength)
{
    // LARGONOMBR fills the ten characters of the field, so with the x its key is eleven long while
    // the other two are two long.
    fillTable({{"B", 1, "01/01/2000", 1}, {"LARGONOMBR", 2, "01/01/2000", 1}, {"A", 3, "01/01/2000", 1}});
    tz::MakeIndexFromExpression("TRIM(nombre)+'x'", "corto");
    ASSERT_EQ(tz::TzErrorCode, 0) << tz::TzErrorMsg;
    auto report = check("corto.NDX");
    ASSERT_TRUE(report.ok()) << report.text();
    ASSERT_EQ(report.entries.size(), 3u);
    for (const auto& e : report.entries)
        EXPECT_EQ(e.key.size(), report.keyLength);
    // Record 3 comes first because Ax sorts before Bx and LARGONOMBRx, although it was appended
    // last.
    EXPECT_EQ(report.entries[0].record, 3u);
    EXPECT_EQ(report.entries[0].key, textKey("Ax", report.keyLength));
}

TEST_F(IndexMakeTest, RefusesBadRequests)
{
    fillTable(rows(3, 1));
    struct Case {
        std::string name;
        std::string expression;
        // Zero stands for any error: the case must fail, but its code is left open.
        uint16_t code;
    };
    // In order: a blank name, an empty expression, one character more than the limit, an
    // expression that breaks off after its operator, and one whose result is logical and so cannot
    // be a key.
    for (const Case& c : {Case{"  ", "nombre", 220}, Case{"x", "", 254}, Case{"x", std::string(101, 'A'), 300},
                          Case{"x", "nombre .and.", 0}, Case{"x", "grupo > 1", 254}}) {
        SCOPED_TRACE(c.expression);
        const uint16_t code = errorOf([&] { tz::MakeIndexFromExpression(c.expression, c.name); });
        if (c.code != 0)
            EXPECT_EQ(code, c.code) << tz::TzErrorMsg;
        else
            EXPECT_NE(code, 0);
    }
    // An expression of exactly 100 characters is accepted.
    std::string hundred = "nombre";
    // Trailing spaces bring the six letters to 100 without changing the meaning. With the 101
    // characters refused above, this pins the limit from both sides.
    while (hundred.size() < 100)
        hundred += " ";
    EXPECT_EQ(errorOf([&] { tz::MakeIndexFromExpression(hundred, "x"); }), 0) << tz::TzErrorMsg;
    // An index that is open in a work area is not built again.
    tz::Index_On("nombre", "abierto");
    EXPECT_EQ(errorOf([&] { tz::MakeIndexFromExpression("valor", "abierto"); }), 214);
}

class IndexSearchTest : public IndexMakeTest {
protected:
    void SetUp() override
    {
        IndexMakeTest::SetUp();
        // Has repeats on purpose: ABC and 15/03/2001 are in records 1 and 3, 12.5 in records 1 and
        // 5. By name the order is 1, 3, 2, 5, 4; by number it is 4, 2, 3, 1, 5.
        fillTable({{"ABC", 12.5, "15/03/2001", 1},
                   {"ABD", 3, "01/01/1999", 2},
                   {"ABC", 7, "15/03/2001", 3},
                   {"XYZ", -1, "31/12/2010", 4},
                   {"B", 12.5, "02/02/2002", 5}});
    }
    // Collects record numbers from the first key of the controlling index to its last. A first
    // record beyond RecCount gives an empty list.
    std::vector<int32_t> walkForward()
    {
        std::vector<int32_t> seen;
        int32_t r = tz::_FindFirstRec();
        while (r <= tz::RecCount()) {
            seen.push_back(r);
            goTo(r);
            const int32_t next = tz::_FindNextRec();
            // At the last key the step returns the record it already stands on instead of an end
            // value. Without this test the loop would not end.
            if (next == r)
                break;
            r = next;
        }
        return seen;
    }
};

TEST_F(IndexSearchTest, FindsPrefixesAndExactKeys)
{
    tz::Index_On("nombre", "nombre");
    ASSERT_EQ(tz::TzErrorCode, 0) << tz::TzErrorMsg;
    // With exact matching off, a text that begins the key is enough: AB finds ABC.
    EXPECT_TRUE(tz::Find("AB"));
    EXPECT_EQ(tz::RecNo(), 1); // the first of the equal keys ABC: records 1 and 3
    EXPECT_TRUE(tz::Find("ABD"));
    EXPECT_EQ(tz::RecNo(), 2);
    tz::ExactOn();
    EXPECT_FALSE(tz::Find("AB"));
    // A failed search leaves the table one past its last record, here 6.
    EXPECT_EQ(tz::RecNo(), tz::RecCount() + 1);
    // B matches as a whole key even in exact mode, although the key holds it padded to the field's
    // ten characters.
    EXPECT_TRUE(tz::Find("B"));
    EXPECT_EQ(tz::RecNo(), 5);
    tz::ExactOff();
    EXPECT_FALSE(tz::Find("ZZ"));
    EXPECT_EQ(tz::RecNo(), 6);
    EXPECT_FALSE(tz::Find(""));
    EXPECT_EQ(tz::RecNo(), 6); // an empty text leaves the position
}

TEST_F(IndexSearchTest, FindsNumbersAndDates)
{
    tz::Index_On("valor", "valor");
    // Numbers are matched by value, so 12.50 finds 12.5. Records 1 and 5 both hold it and the
    // lower one is returned.
    EXPECT_TRUE(tz::Find("12.50"));
    EXPECT_EQ(tz::RecNo(), 1);
    EXPECT_TRUE(tz::Find("-1"));
    EXPECT_EQ(tz::RecNo(), 4);
    EXPECT_TRUE(tz::Find(" +3.0 "));
    EXPECT_EQ(tz::RecNo(), 2);
    tz::TzDecimalChar = ','; // a key text is read with "." whatever the user's language
    EXPECT_TRUE(tz::Find("12.50"));
    EXPECT_EQ(tz::RecNo(), 1);
    tz::TzDecimalChar = '.';
    // 4 lies between the keys 3 and 7. The search does not settle for the next key but fails and
    // moves past the end.
    EXPECT_FALSE(tz::Find("4"));
    EXPECT_EQ(tz::RecNo(), 6);
    // The new index takes control from the one on valor, so the same Find now reads its text as a
    // date.
    tz::Index_On("fecha", "fecha");
    EXPECT_TRUE(tz::Find(" 15/03/2001 "));
    EXPECT_EQ(tz::RecNo(), 1);
    EXPECT_FALSE(tz::Find("16/03/2001"));
}

TEST_F(IndexSearchTest, FindPassesOverRecordsTheFilterHides)
{
    tz::Index_On("nombre", "nombre");
    tz::TzHideDeleted = true;
    goTo(1);
    tz::DeleteRec();
    // Record 1 is the first ABC but is hidden, so the search goes on to the equal key of record 3.
    EXPECT_TRUE(tz::Find("ABC"));
    EXPECT_EQ(tz::RecNo(), 3);
    goTo(3);
    tz::DeleteRec();
    EXPECT_FALSE(tz::Find("ABC")); // lands on ABD, which does not match
    tz::TzHideDeleted = false;
}

TEST_F(IndexSearchTest, WalksGiveKeyOrderBothWaysWithEqualKeysByRecord)
{
    tz::Index_On("nombre", "nombre");
    EXPECT_EQ(walkForward(), (std::vector<int32_t>{1, 3, 2, 5, 4}));
    // The step that found no further key set this flag, although the record number did not change.
    EXPECT_TRUE(tz::SlotIndex(1)->AtEof);
    std::vector<int32_t> back;
    int32_t r = tz::_FindLastRec();
    for (;;) {
        back.push_back(r);
        goTo(r);
        const int32_t prior = tz::_FindPriorRec();
        if (prior == r)
            break;
        r = prior;
    }
    // The exact reverse of the forward walk, equal keys included: 3 comes before 1.
    EXPECT_EQ(back, (std::vector<int32_t>{4, 5, 2, 3, 1}));
    EXPECT_TRUE(tz::SlotIndex(1)->AtBof);
}

TEST_F(IndexSearchTest, UniqueIndexKeepsTheLowestRecord)
{
    tz::Index_On("valor", "valor unique");
    // 12.5 is in records 1 and 5 and keeps just record 1, so the keys -1, 3, 7 and 12.5 give 4, 2,
    // 3, 1.
    EXPECT_EQ(walkForward(), (std::vector<int32_t>{4, 2, 3, 1}));
}

TEST_F(IndexSearchTest, FindInNaturalOrderOrWithoutIndexIsAnError)
{
    bool raised = false;
    EXPECT_EQ(errorOf([&] {
                  // The exception is caught inside the call, so errorOf still gets to return the
                  // code and both ways of reporting are checked at once.
                  try {
                      tz::Find("A");
                  } catch (const tz::ETzError&) {
                      raised = true;
                  }
              }),
              221);
    EXPECT_TRUE(raised); // raised as well when automatic handling is off
    EXPECT_EQ(tz::TzErrorMsg, "Index not open. (DBF=" + tz::AreaFileName() + ") [Find]");
    tz::Index_On("nombre", "nombre");
    // The index stays open but no longer controls the order, which is a different error from
    // having no index.
    tz::Set_Order_To(0);
    EXPECT_EQ(errorOf([] { tz::Find("A"); }), 254);
    EXPECT_EQ(tz::TzErrorMsg, "Cannot use Find() with index order 0 (natural order) [Find]");
}

TEST_F(IndexSearchTest, IndexOfAnotherTableOrWithABadTailIsRefused)
{
    tz::Index_On("nombre", "nombre");
    tz::CloseIndexes();
    auto bytes = bytesOf("nombre.NDX");
    auto other = bytes;
    // Nine bytes, eight letters and a zero, as many as TABLA.DBF has letters, so nothing of the
    // longer name is left behind.
    std::memcpy(&other[496], "OTRA.DBF\0", 9);
    writeBytes("otra.ndx", other);
    EXPECT_EQ(errorOf([] { tz::Set_Index_ToLFN("otra", 1); }), 222);
    auto badTail = bytes;
    // One changed bit in the tail is enough to have the index refused.
    badTail[488] ^= 1;
    writeBytes("cola.ndx", badTail);
    EXPECT_EQ(errorOf([] { tz::Set_Index_ToLFN("cola", 1); }), 222);
    EXPECT_EQ(errorOf([] { tz::Set_Index_ToLFN("NOMBRE", 1); }), 0); // found whatever the case
    // The name is reported as it was asked for, while the file on disk keeps its lower-case name.
    EXPECT_EQ(tz::IndexFileName(1), dir.file("NOMBRE.NDX"));
    EXPECT_TRUE(std::filesystem::exists(dir.file("nombre.NDX")));
}

TEST_F(IndexSearchTest, IndexFileNamesKeepTheirCase)
{
    tz::Index_On("nombre", "CarCarg");
    EXPECT_TRUE(std::filesystem::exists(dir.file("CarCarg.NDX")));
    // Holds on a file system that tells upper from lower case; elsewhere both names would reach
    // the same file.
    EXPECT_FALSE(std::filesystem::exists(dir.file("CARCARG.NDX")));
    tz::IndexInformation info;
    tz::IndexInfo("carcarg.ndx", info);
    EXPECT_EQ(info.RecordCount, 5);
    EXPECT_EQ(info.TableName, "TABLA.DBF");
    EXPECT_EQ(info.Expression, "NOMBRE");
    EXPECT_EQ(info.KeyType, 'C');
    EXPECT_EQ(info.KeyLength, 10);
}

} // namespace

namespace {

// Keys of a table that holds OEM text are OEM bytes; the search text is converted the same way.
TEST_F(IndexMakeTest, KeysOfAnOemTableAreOemBytes)
{
    // Set before the table is opened and filled, so that both happen in OEM mode. It is a global
    // and is set back at the end.
    tz::TzAnsiTables = false;
    open();
    append({"\xD1UBE", 1, "01/01/2000", 1}); // the record buffer holds ANSI text
    append({"NUBE", 2, "01/01/2000", 1});
    tz::Index_On("nombre", "oem");
    ASSERT_EQ(tz::TzErrorCode, 0) << tz::TzErrorMsg;
    auto report = check("oem.NDX");
    ASSERT_TRUE(report.ok()) << report.text();
    ASSERT_EQ(report.entries.size(), 2u);
    // The second entry, because the byte A5 sorts after the plain N (4E) of NUBE.
    EXPECT_EQ(report.entries[1].key, textKey("\xA5UBE", 10)); // CP850 capital N with tilde
    // The search text is ANSI. Unconverted, its D1 would not match the A5 in the key.
    EXPECT_TRUE(tz::Find("\xD1U"));
    EXPECT_EQ(tz::RecNo(), 1);
    tz::TzAnsiTables = true;
}

TEST_F(IndexMakeTest, SoundexKeyMakerIndexesMatchBySound)
{
    open();
    append({"ROBERT", 1, "01/01/2000", 1});
    append({"SMITH", 2, "01/01/2000", 1});
    append({"RUPERT", 3, "01/01/2000", 1});
    // Reads field 1 of the current record: the first byte of the field's buffer is skipped and the
    // ten characters after it are taken without trailing spaces.
    const tz::KeyMaker name = [] { return tz::TrimRight(std::string(reinterpret_cast<const char*>(tz::FieldAddress(1)) + 1, 10)); };
    tz::Index_OnCB(name, "sonido soundex");
    ASSERT_EQ(tz::TzErrorCode, 0) << tz::TzErrorMsg;
    auto report = check("sonido.NDX");
    EXPECT_EQ(report.keyLength, 4u);
    ASSERT_EQ(report.entries.size(), 3u);
    // R is kept, B gives 1, R gives 6, T gives 3 and vowels are dropped. RUPERT has P in place of
    // B, also 1, so it gets the same key.
    EXPECT_EQ(report.entries[0].key, "R163");
    EXPECT_TRUE(tz::Find("RUPERT"));
    EXPECT_EQ(tz::RecNo(), 1); // ROBERT sounds the same and comes first
}

TEST_F(IndexMakeTest, StepsBeyondTheEndStayOnTheLastKey)
{
    open();
    for (int i = 0; i < 3; ++i)
        append({"K" + std::to_string(i), 1, "01/01/2000", 1});
    tz::Index_On("nombre", "fin");
    goTo(3);
    EXPECT_EQ(tz::_FindNextRec(), 3);
    EXPECT_TRUE(tz::SlotIndex(1)->AtEof);
    EXPECT_EQ(tz::_FindNextRec(), 3); // a further step returns the last record again
    EXPECT_TRUE(tz::SlotIndex(1)->AtEof);
    // The end counts as a place of its own after the last key, so one step back gives record 3 and
    // not 2.
    EXPECT_EQ(tz::_FindPriorRec(), 3); // from the end-of-file entry: the last key
}

TEST_F(IndexMakeTest, AnIndexMadeAgainOverALargerOneIsTheIndexMadeAfresh)
{
    fillTable(rows(3000, 7));
    tz::MakeIndexFromExpression("nombre", "viejo");
    ASSERT_EQ(tz::TzErrorCode, 0) << tz::TzErrorMsg;
    const std::size_t before = bytesOf("viejo.NDX").size();
    tz::MakeIndexFromExpression("valor", "viejo");
    ASSERT_EQ(tz::TzErrorCode, 0) << tz::TzErrorMsg;
    tz::MakeIndexFromExpression("valor", "nuevo");
    ASSERT_EQ(tz::TzErrorCode, 0) << tz::TzErrorMsg;
    const auto remade = bytesOf("viejo.NDX");
    // Numeric keys take 8 bytes against 10 for the names, so the second index needs less room. The
    // file must have been cut, not just written over.
    EXPECT_LT(remade.size(), before);
    // Equal byte for byte, so nothing of the earlier index survives inside the pages either.
    EXPECT_EQ(remade, bytesOf("nuevo.NDX"));
    auto report = check("viejo.NDX");
    ASSERT_TRUE(report.ok()) << report.text();
    EXPECT_EQ(report.entries, expectedEntries(rows(3000, 7), 'N', false));
}

// A make stopped at any of its writes leaves either the old index, untouched, or a file whose
// opening is refused: never old pages under an anchor that reads as whole.
TEST_F(IndexMakeTest, AMakeStoppedAtAnyWriteLeavesNoIndexTakenForWhole)
{
    fillTable(rows(3000, 9));
    tz::MakeIndexFromExpression("nombre", "indice");
    ASSERT_EQ(tz::TzErrorCode, 0) << tz::TzErrorMsg;
    const auto original = bytesOf("indice.NDX");
    const unsigned kinds = unsigned(platform::FileStep::Write) | unsigned(platform::FileStep::Truncate);
    platform::FaultPlan counting;
    counting.OnlyFilesContaining("indice.NDX");
    // A step number that is not reached: this plan fails nothing and just counts the writes and
    // truncations of a complete make.
    counting.FailAt(1 << 30, ENOSPC, kinds);
    {
        // Faults apply within this block alone, so reading the file back and checking it later are
        // not disturbed.
        platform::ScopedFileFaults faults(counting);
        tz::MakeIndexFromExpression("valor", "indice");
        ASSERT_EQ(tz::TzErrorCode, 0) << tz::TzErrorMsg;
    }
    ASSERT_GT(counting.Steps(), 3);
    // Fails the first step, then the second and so on, one per round, to cover each point where
    // the make can stop.
    for (int n = 1; n <= counting.Steps(); ++n) {
        SCOPED_TRACE(n);
        // The counting run and earlier rounds have changed the file, so each round starts from the
        // old index again.
        writeBytes("indice.NDX", original);
        platform::FaultPlan plan;
        plan.OnlyFilesContaining("indice.NDX");
        plan.FailAt(n, ENOSPC, kinds);
        {
            platform::ScopedFileFaults faults(plan);
            EXPECT_NE(errorOf([] { tz::MakeIndexFromExpression("valor", "indice"); }), 0);
        }
        // Makes sure the error came from the planned fault and that the round really tested step
        // n.
        ASSERT_TRUE(plan.Struck());
        const auto left = bytesOf("indice.NDX");
        // The first permitted outcome: the make stopped before it touched the old index.
        if (left == original)
            continue;
        const uint16_t opened = errorOf([] { tz::Set_Index_ToLFN("indice", 1); });
        if (opened == 0) {
            // Only the last step, cutting the file to its end, failed: the new index is whole.
            EXPECT_EQ(n, counting.Steps());
            auto report = check("indice.NDX");
            EXPECT_TRUE(report.ok()) << report.text();
            EXPECT_EQ(report.entries, expectedEntries(rows(3000, 9), 'N', false));
        }
        // An index left open would have the next make refused with 214 before it wrote anything,
        // and the planned fault would not strike.
        tz::CloseIndexes();
    }
}

} // namespace
