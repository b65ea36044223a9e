/*
 * Tests the engine's table definitions and the settings around them: parsing a field line,
 * creating a .dbf from a list of such lines, turning dates to text and back, showing progress and
 * taking the user's formats. The checks read what the fixture's recorders gather (messages,
 * progress boxes, windows) and the engine's global settings, so each test first sets or clears the
 * state it depends on. Created tables are read back through a separate reader, which keeps a
 * writing error from being hidden by the engine's own reading.
 */
#include "engine/dataset/tests/dataset_fixture.h"

#include "engine/dataset/tz_dataset_messages.h"
#include "engine/dataset/tz_field_defs.h"
#include "engine/dbf/tz_date.h"
#include "engine/dbf/tz_files.h"

#include <filesystem>

using namespace tz;

namespace {

using FieldDefsTest = DataSetTest;

TEST_F(FieldDefsTest, ParseFieldLineCorrectsWhatTheFileCannotHold)
{
    // The last value in each expected field is not compared; the loop checks name, type, length
    // and decimals only.
    struct Case {
        const char* line;
        bool isVirtual;
        DbfField expected;
        const char* message; // nullptr: none shown
    };
    // Lengths stop at 20 for N and 254 for C, and decimals at two less than the length, so N,3,2
    // becomes 3,1. These corrections, and an unknown type turned into C, are announced with the
    // line quoted without its spaces. Trimming, upper-casing the type, cutting the name to ten
    // characters and turning M into N for a virtual table happen silently.
    const Case cases[] = {
        {"nodo, N, 4, 0", false, {"nodo", 'N', 4, 0, 0}, nullptr},
        {" fact ,n,12 , 6 ", false, {"fact", 'N', 12, 6, 0}, nullptr},
        {"valor, N, 25, 3", false, {"valor", 'N', 20, 3, 0},
         "Invalid field definition for NODOS: valor,N,25,3. Will use corrected definition: valor,N,20,3"},
        {"nombre, Q, 10, 0", false, {"nombre", 'C', 10, 0, 0},
         "Invalid field definition for NODOS: nombre,Q,10,0. Will use corrected definition: nombre,C,10,0"},
        {"texto, C, 255, 0", false, {"texto", 'C', 254, 0, 0},
         "Invalid field definition for NODOS: texto,C,255,0. Will use corrected definition: texto,C,254,0"},
        {"x, N, 3, 2", false, {"x", 'N', 3, 1, 0},
         "Invalid field definition for NODOS: x,N,3,2. Will use corrected definition: x,N,3,1"},
        // The decimals never outgrow the corrected length.
        {"y, N, 25, 24", false, {"y", 'N', 20, 18, 0},
         "Invalid field definition for NODOS: y,N,25,24. Will use corrected definition: y,N,20,18"},
        {"nombremuylargo, C, 5, 0", false, {"nombremuyl", 'C', 5, 0, 0}, nullptr},
        {"notas, M, 10, 0", false, {"notas", 'M', 10, 0, 0}, nullptr},
        {"notas, M, 10, 0", true, {"notas", 'N', 10, 0, 0}, nullptr},
    };
    for (const Case& c : cases) {
        // The recorder accumulates across cases, while the check below compares the whole list.
        messages.shown.clear();
        DbfField field;
        ASSERT_TRUE(ParseFieldLine(c.line, field, c.isVirtual, "NODOS")) << c.line;
        EXPECT_EQ(field.name, c.expected.name) << c.line;
        EXPECT_EQ(field.type, c.expected.type) << c.line;
        EXPECT_EQ(field.length, c.expected.length) << c.line;
        EXPECT_EQ(field.decimals, c.expected.decimals) << c.line;
        if (c.message)
            EXPECT_EQ(messages.shown, std::vector<std::string>{c.message}) << c.line;
        else
            EXPECT_TRUE(messages.shown.empty()) << c.line;
    }
    DbfField field;
    EXPECT_FALSE(ParseFieldLine("dummy, X, 0, 0", field, false, "NODOS"));
    // Holds without clearing the list because the last case of the loop shows no message; a case
    // that shows one must not be put last.
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(FieldDefsTest, CreateTableWritesWhatAnIndependentReaderSees)
{
    // The dummy line is one ParseFieldLine rejects. Here it is skipped instead of failing the
    // creation, so six lines give five fields.
    ASSERT_TRUE(CreateTable({"nodo, N, 4, 0", "dummy, X, 0, 0", "corx, N, 12, 5", "nombre, C, 10, 0",
                             "fecha, D, 8, 0", "rele, L, 1, 0"},
                            dir.file("nodos.dbf"), false, "NODOS"));
    EXPECT_EQ(readWithPython("nodos.dbf"), "F NODO N 4 0\n"
                                           "F CORX N 12 5\n"
                                           "F NOMBRE C 10 0\n"
                                           "F FECHA D 8 0\n"
                                           "F RELE L 1 0\n");
}

TEST_F(FieldDefsTest, CreateTableRefusesLinesWithoutTheirCommas)
{
    // The first line is valid, yet one line without commas refuses the whole table before any file
    // appears.
    EXPECT_FALSE(CreateTable({"nodo, N, 4, 0", "corx N 12 5"}, dir.file("a.dbf"), false, "A"));
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_FALSE(std::filesystem::exists(dir.file("a.dbf")));

    // Unlike a malformed line, an empty list is reported to the user.
    EXPECT_FALSE(CreateTable({}, dir.file("b.dbf"), false, "B"));
    EXPECT_EQ(messages.shown, std::vector<std::string>{"FieldList.Count is <= 0 trying to create a database"});
    EXPECT_FALSE(std::filesystem::exists(dir.file("b.dbf")));
}

TEST_F(FieldDefsTest, CreateTableLeavesTheEngineErrorForTheCaller)
{
    // SetRaiseMode returns the previous mode, which is put back at the end because the setting
    // outlives the test. Even with raising on, CreateTable returns false and leaves the code in
    // TzErrorCode.
    const bool raising = SetRaiseMode(true);
    EXPECT_FALSE(CreateTable({"valor, N, 0, 0"}, dir.file("c.dbf"), false, "C"));
    EXPECT_EQ(TzErrorCode, 211);
    SetRaiseMode(raising);
}

TEST_F(FieldDefsTest, DateTextsBecomeDateTimes)
{
    use(British, true, 1956);
    EXPECT_EQ(DateTextToDateTime("25/12/2020", false), platform::EncodeDate(2020, 12, 25));
    EXPECT_EQ(DateTextToDateTime("  29/02/2000", false), platform::EncodeDate(2000, 2, 29));
    EXPECT_EQ(DateTextToDateTime("  /  /    ", false), 0);
    // The second argument decides what an impossible date does: false gives 0, true throws. Empty
    // text is no error and gives 0 even with true.
    EXPECT_EQ(DateTextToDateTime("31/02/2020", false), 0);
    EXPECT_THROW(DateTextToDateTime("31/02/2020", true), platform::EConvertError);
    EXPECT_EQ(DateTextToDateTime("", true), 0);

    // With two-digit years, 1956 is the pivot: 50 is below 56 and becomes 2050, while 60 becomes
    // 1960.
    use(British, false, 1956);
    EXPECT_EQ(DateTextToDateTime("25/12/50", false), platform::EncodeDate(2050, 12, 25));
    EXPECT_EQ(DateTextToDateTime("25/12/60", false), platform::EncodeDate(1960, 12, 25));
    use(Ansi, false, 1956);
    EXPECT_EQ(DateTextToDateTime("99.01.31", false), platform::EncodeDate(1999, 1, 31));
    use(American, true, 1956);
    EXPECT_EQ(DateTextToDateTime("12/25/2020", false), platform::EncodeDate(2020, 12, 25));
    EXPECT_EQ(DateTimeToDateText(platform::EncodeDate(2020, 12, 25)), "12/25/2020");
    // Zero stands for no date and is written as the blank mask, the same text that reads back as 0
    // above.
    EXPECT_EQ(DateTimeToDateText(0), "  /  /    ");
}

TEST_F(FieldDefsTest, TheProgressBarEmptiesInAHundredStepsAndFillsAgainInItsOwnWindow)
{
    {
        // The program's progress box is open around the engine's work and stays open.
        platform::ProgressScope programBox("Calculando ..");
        {
            TTzProgress100 window("Indexing nodos.ndx...");
            EXPECT_EQ(window.Bar(), std::string(100, '|'));
            for (int i = 1; i <= 100; ++i)
                window.Step();
            EXPECT_EQ(window.Bar(), "");
            // A step on an empty bar refills it instead of going below zero strokes.
            window.Step();
            EXPECT_EQ(window.Bar(), std::string(100, '|'));
        }
        // The engine's window has been destroyed by now, and the program's box must have received
        // no close, caption or step from it.
        EXPECT_EQ(progress.closed, 0);
        EXPECT_EQ(progress.captions, std::vector<std::string>{"Calculando .."});
        EXPECT_TRUE(progress.steps.empty());
    }
    EXPECT_EQ(progress.closed, 1);

    ASSERT_EQ(windows.windows.size(), 1u);
    const RecordingMessageWindows::Record& window = *windows.windows[0];
    EXPECT_FALSE(window.open);
    EXPECT_EQ(windows.captions(), std::vector<std::string>{"Indexing nodos.ndx..."});
    // One text on opening, one for each of the hundred steps down, and one for the step that
    // refills the bar: 1 + 100 + 1.
    ASSERT_EQ(window.texts.size(), 102u);
    EXPECT_EQ(window.texts[0], std::string(100, '|'));
    EXPECT_EQ(window.texts[1], std::string(99, '|'));
    // An empty bar leaves the window with the last stroke; it fills again at the next step.
    EXPECT_EQ(window.texts[100], "|");
    EXPECT_EQ(window.texts[101], std::string(100, '|'));
    // Sized once for the full bar (100 strokes of 10 pixels, the margin), never again.
    ASSERT_EQ(window.placed.size(), 1u);
    EXPECT_EQ(window.placed[0].width, 1030);

    TTzProgress100 plain;
    EXPECT_EQ(windows.captions().back(), "Progress");
}

TEST_F(FieldDefsTest, TheDataSetLayerTakesTheUsersDateAndNumberSettings)
{
    struct Case {
        const char* format;
        char separator;
        uint8_t style;
        bool century;
        const char* engineFormat;
    };
    // Field order and separator together choose the style: day first is British with a slash,
    // German with a dot, Italian with a dash. Year first gives Ansi, whose dots replace the user's
    // dashes. Four year digits turn the century on, and single d or M is widened to two digits.
    const Case cases[] = {
        {"d/M/yyyy", '/', British, true, "dd/MM/yyyy"}, {"dd.MM.yyyy", '.', German, true, "dd.MM.yyyy"},
        {"dd-MM-yy", '-', Italian, false, "dd-MM-yy"},  {"yyyy-MM-dd", '-', Ansi, true, "yyyy.MM.dd"},
        {"M/d/yy", '/', American, false, "MM/dd/yy"},
    };
    // StartDataSetUnit replaces the shared display settings on each pass, so they are kept here
    // and restored after the loop.
    const platform::TFormatSettings saved = platform::DisplayFormatSettings();
    for (const Case& c : cases) {
        platform::TFormatSettings user;
        user.ShortDateFormat = c.format;
        user.DateSeparator = c.separator;
        user.DecimalSeparator = ',';
        user.ThousandSeparator = '.';
        StartDataSetUnit(user);
        EXPECT_EQ(TzDateStyle, c.style) << c.format;
        EXPECT_EQ(TzCentury, c.century) << c.format;
        EXPECT_EQ(TzDecimalChar, ',');
        EXPECT_EQ(TzThousandsChar, '.');
        EXPECT_EQ(platform::DisplayFormatSettings().ShortDateFormat, c.engineFormat);
        // The class library and the engine now write a date alike.
        const double christmas = platform::EncodeDate(2021, 12, 25);
        EXPECT_EQ(platform::DateToStr(christmas, platform::DisplayFormatSettings()), DateTimeToDateText(christmas));
    }
    platform::SetDisplayFormatSettings(saved);
}

TEST_F(FieldDefsTest, MessagesTakeTheirArguments)
{
    EXPECT_EQ(DataSetText(kMsgFieldNotInTable, "BARR", "cargas.dbf"), "Field 'BARR' not in 'cargas.dbf'");
    EXPECT_EQ(DataSetText(kMsgLockFailed, "Post"), "Lock failed [Post]");
    EXPECT_EQ(DataSetText(kMsgCouldNotCreate, "x.dbf"), "Could not create 'x.dbf'");
}

} // namespace
