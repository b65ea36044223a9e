/*
 * Writes a table through the engine and has a Python script using dbfread read it back, so that a
 * mistake shared by the engine's own reader and writer cannot hide. Rows go through the record
 * buffer into a shared table under the append lock, one is marked deleted, and the area is closed
 * before the script runs. The test is skipped where the Python module is missing.
 */
#include "engine/dbf/tests/engine_fixture.h"
#include "engine/dbf/tz_lock.h"
#include "engine/dbf/tz_record.h"
#include "platform/core/code_page.h"
#include "platform/core/file_paths.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>

namespace tz {
namespace {

using OracleTest = EngineTest;

// Returns what the command prints on its standard output, or an empty string if it cannot be
// started. The exit status is dropped, so callers judge by the text alone.
std::string run(const std::string& command)
{
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        return out;
    std::array<char, 512> buffer{};
    // A line longer than the buffer arrives in pieces, which are simply joined.
    while (fgets(buffer.data(), buffer.size(), pipe.get()))
        out += buffer.data();
    return out;
}

// The byte before the text must already hold the field's length, as it does after ClearRecord: it
// bounds both the blank padding and the copy, so a longer text is cut.
void setText(uint8_t n, const std::string& text)
{
    uint8_t* p = FieldAddress(n);
    std::memset(p + 1, ' ', p[0]);
    std::memcpy(p + 1, text.data(), std::min<size_t>(text.size(), p[0]));
}

void setReal(uint8_t n, double value)
{
    // Copied bytewise because a field's place in the record buffer need not be aligned for a
    // double.
    std::memcpy(FieldAddress(n), &value, sizeof value);
}

void setInteger(uint8_t n, int64_t value)
{
    std::memcpy(FieldAddress(n), &value, sizeof value);
}

TEST_F(OracleTest, AnIndependentReaderReadsAnOemTableBack)
{
    // The shell echoes ok only if the import succeeds.
    if (run("/usr/bin/python3 -c 'import dbfread' 2>&1 && echo ok").find("ok") == std::string::npos)
        GTEST_SKIP() << "python3 module dbfread is missing";
    TzAnsiTables = false; // CP850 in the file
    // The literal is split after the escape because the following a is a hexadecimal digit and
    // would be taken into it.
    create("se\xF1" "al.dbf", {{"nombre", 'C', 12, 0}, {"valor", 'N', 10, 3}, {"nodo", 'N', 4, 0},
                               {"fecha", 'D', 8, 0}, {"activo", 'L', 1, 0}});
    Use(dir.file("se\xF1" "al.dbf"));
    ASSERT_TRUE(ALock());
    struct Row {
        const char* name;
        double value;
        int node;
        const char* date;
        bool active;
    };
    // Between them the rows cover accented letters, both signs, a number filling its 4 characters
    // (9999) and an empty date.
    const Row rows[] = {{"Espa\xF1" "a", 1.5, 1, "29/02/2000", true},
                        {"\xC1ngulo \xE9\xED\xF3\xFA", -1234.125, -12, "31/12/1999", false},
                        {"Pe\xF1" "a \xBA\xAA\xFC", 0, 9999, "  /  /    ", true}};
    for (const auto& r : rows) {
        ClearRecord();
        setText(1, r.name);
        setReal(2, r.value);
        setInteger(3, r.node);
        uint8_t* date = FieldAddress(4);
        // A date is held as a length byte followed by its styled text.
        date[0] = static_cast<uint8_t>(std::strlen(r.date));
        std::memcpy(date + 1, r.date, date[0]);
        *FieldAddress(5) = r.active;
        Append();
    }
    Unlock();
    ReadRecord(*CurrentWorkArea(), 2);
    ASSERT_TRUE(RLock());
    DeleteRec();
    Unlock();
    CloseArea();

    std::string script = std::string(KTX_SOURCE_DIR) + "/engine/dbf/tests/read_dbf.py";
    std::string file = platform::toNativePath(dir.file("se\xF1" "al.dbf"));
    // The quotes keep a path with blanks in one piece.
    std::string out = run("/usr/bin/python3 '" + script + "' '" + file + "' cp850");
    // The reader drops the blanks that pad a character field.
    std::string expected = "F NOMBRE C 12 0\n"
                           "F VALOR N 10 3\n"
                           "F NODO N 4 0\n"
                           "F FECHA D 8 0\n"
                           "F ACTIVO L 1 0\n"
                           "R live 'Espa\xF1" "a'|1.5|1|2000-02-29|True\n"
                           "R live 'Pe\xF1" "a \xBA\xAA\xFC'|0.0|9999|None|True\n"
                           "R deleted '\xC1ngulo \xE9\xED\xF3\xFA'|-1234.125|-12|1999-12-31|False\n";
    // The literals are in the ANSI code page and the script prints UTF-8. The deleted row comes
    // last although it is record 2, because the live records are listed first.
    EXPECT_EQ(out, platform::ansiToUtf8(expected));
}

} // namespace
} // namespace tz
