/*
 * Checks how errors are worded and how they reach the caller: kept as state, thrown as ETzError,
 * or ending the program. That state is global, so the fixture resets it around each test and
 * installs a halt handler that notes its arguments and throws Halted, which brings a program end
 * back to the test. Most tests choose a mode through SetAutoHandling or SetRaiseMode, report with
 * SetError or SetFileError, then look at the stored code, the exception or the noted halts.
 */
#include "engine/dbf/tz_error.h"

#include "platform/core/message_box.h"

#include <gtest/gtest.h>

#include <iterator>
#include <stdexcept>
#include <vector>

namespace tz {
namespace {

// Unrelated to ETzError, so a catch clause for ETzError lets it through and an unexpected halt
// fails the test instead of passing as an ordinary fault.
struct Halted {
    std::string text;
    std::string caption;
    int exitCode;
};

// Every test starts from a clean error state and ends the program by throwing Halted.
class ErrorStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetErrorState();
        platform::setHaltHandler([this](const std::string& text, const std::string& caption, int code) {
            // Noted before the throw, so the record stays in the fixture after the exception is
            // gone, and an empty list shows that no halt took place.
            halts.push_back({text, caption, code});
            throw halts.back();
        });
    }
    void TearDown() override
    {
        // The handler captures this fixture, so it has to be removed before the fixture is
        // destroyed.
        platform::setHaltHandler(nullptr);
        ResetErrorState();
    }
    std::vector<Halted> halts;
};

TEST_F(ErrorStateTest, ErrorTextFollowsTheTable)
{
    struct Case {
        uint16_t code;
        const char* text;
    };
    // Code 0 gives no text at all. 7 and 1301 have no row and fall back to the undefined text,
    // 1203 and 1299 are the two ends of the range row with 1250 inside it, and 65535 is the
    // largest value the type holds. The space before the closing bracket in 227 and 1103 belongs
    // to the expected text.
    const Case cases[] = {
        {0, ""},
        {7, "Error # 7 (Undefined error)"},
        {4, "Error # 4 (Too many open files)"},
        {18, "Error # 18 (Too many open files)"},
        {14, "Error # 14 (Unknown unit)"},
        {20, "Error # 20 (Unknown unit)"},
        {151, "Error # 151 (Unknown unit)"},
        {227, "Error # 227 (Insufficient disk space )"},
        {1103, "Error # 1103 (Invalid Operation )"},
        {1203, "Error # 1203 (Network Error)"},
        {1250, "Error # 1250 (Network Error)"},
        {1299, "Error # 1299 (Network Error)"},
        {1300, "Error # 1300 (File format not supported)"},
        {1301, "Error # 1301 (Undefined error)"},
        {65535, "Error # 65535 (Undefined error)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorText(c.code), c.text) << c.code;
}

TEST_F(ErrorStateTest, TableHasEveryListedCode)
{
    // 121 numbered rows plus the 1203..1299 range make the table's 122 rows.
    int listed = 0;
    // The range is skipped because its 97 codes share one row and would each be counted.
    for (int code = 1; code <= 1300; ++code)
        if (code < 1203 || code > 1299)
            listed += ErrorText(static_cast<uint16_t>(code)).find("Undefined error") == std::string::npos;
    EXPECT_EQ(listed, 121);
}

TEST_F(ErrorStateTest, QuietErrorIsFetchedOnce)
{
    // Returns the setting it replaces: true here shows that a reset turns automatic handling on,
    // and the false at the end of the test is the value set here.
    EXPECT_TRUE(SetAutoHandling(false));
    SetError(2, "File:  X.DBF [GetDbfRecord]");
    EXPECT_TRUE(halts.empty());
    EXPECT_EQ(TzErrorCode, 2);
    EXPECT_EQ(ErrorMessageText(), "Error # 2 (File not found)\r\nFile:  X.DBF [GetDbfRecord]");
    // Fetching uses up the message but not the code, so code that tests TzErrorCode afterwards
    // still sees the error.
    EXPECT_EQ(ErrorMessageText(), "");
    EXPECT_EQ(TzErrorCode, 2);
    EXPECT_FALSE(SetAutoHandling(true));
}

TEST_F(ErrorStateTest, TakeErrorMsgEmptiesTheMessage)
{
    SetAutoHandling(false);
    SetError(5, "detail [X]");
    // Only the detail comes back, without the "Error # 5" line that ErrorMessageText puts before
    // it.
    EXPECT_EQ(TakeErrorMsg(), "detail [X]");
    EXPECT_EQ(TzReportCode, 0);
    EXPECT_EQ(TakeErrorMsg(), "");
}

TEST_F(ErrorStateTest, HandleErrorWithoutErrorDoesNothing)
{
    HandleError();
    EXPECT_TRUE(halts.empty());
    EXPECT_FALSE(TzHalting);
}

TEST_F(ErrorStateTest, UnhandledErrorHaltsWithItsNumber)
{
    // 215 is not among the ordinary faults, so with automatic handling on it goes to the halt
    // handler, with the error number as the exit code.
    EXPECT_THROW(SetError(215, "No database in use [Skip]  WorkArea = 3"), Halted);
    ASSERT_EQ(halts.size(), 1u);
    EXPECT_EQ(halts[0].caption, "Program halted.");
    EXPECT_EQ(halts[0].text, "Error # 215 (No database in use)\r\nNo database in use [Skip]  WorkArea = 3");
    EXPECT_EQ(halts[0].exitCode, 215);
    EXPECT_TRUE(TzHalting);
}

TEST_F(ErrorStateTest, SecondErrorWhileHaltingShowsNothing)
{
    EXPECT_THROW(SetError(215, "first"), Halted);
    // The first halt left TzHalting set, because the handler threw. Without that flag 220 would
    // halt again and 101 would raise ETzError; either exception would fail this test.
    SetError(220, "second");
    SetFileError(101, "T.DBF", "third");
    EXPECT_EQ(halts.size(), 1u);
    EXPECT_EQ(TzErrorCode, 101); // stored, neither shown nor raised
}

TEST_F(ErrorStateTest, HaltTextIsCutTo255Characters)
{
    // The heading "Error # 215 (No database in use)" and its line break take 34 characters, so the
    // whole would be 434; the cut applies to heading and detail together.
    EXPECT_THROW(SetError(215, std::string(400, 'x')), Halted);
    EXPECT_EQ(halts.at(0).text.size(), 255u);
}

// The errors that ordinary faults of a disk or a file cause raise ETzError with their number and
// file, for the window that started the operation to report; the program goes on. Every other
// error still ends it.
TEST_F(ErrorStateTest, OrdinaryFaultsRaiseAndOnlyTheUnexpectedHalt)
{
    const uint16_t raising[] = {2, 3, 4, 5, 19, 29, 30, 32, 33, 100, 101, 150, 210, 211, 212, 213, 222, 223, 227,
                                266, 1003, 1004, 1005, 1012, 1017, 1202, 1300};
    // No reset is needed between these codes: raising leaves TzHalting false, so each error is
    // delivered like the first.
    for (uint16_t code : raising) {
        SCOPED_TRACE(code);
        EXPECT_TRUE(IsExpectedFault(code));
        try {
            SetFileError(code, "C:\\OBRAS\\PORTICO_NOD.DBF", "File:  PORTICO_NOD.DBF [GetDbfRecord]");
            FAIL() << "no exception";
        } catch (const ETzError& e) {
            EXPECT_EQ(e.code(), code);
            EXPECT_EQ(e.file(), "C:\\OBRAS\\PORTICO_NOD.DBF");
            // The exception carries two texts: what() has the numbered heading and the engine's
            // detail, while UserText() is the wording for the user.
            EXPECT_EQ(std::string(e.what()), ErrorText(code) + "\r\nFile:  PORTICO_NOD.DBF [GetDbfRecord]");
            // Too many open files is about no file in particular.
            if (code != 4) {
                EXPECT_NE(e.UserText().find("PORTICO_NOD.DBF"), std::string::npos) << e.UserText();
            }
            EXPECT_FALSE(e.UserText().empty());
        }
        EXPECT_EQ(TzErrorCode, code);
        EXPECT_FALSE(TzHalting);
    }
    EXPECT_TRUE(halts.empty());
    const uint16_t halting[] = {1, 7, 9, 103, 200, 215, 220, 221, 254, 354, 1100, 1103, 1200};
    for (uint16_t code : halting) {
        SCOPED_TRACE(code);
        // Needed in each round: the halt before it left TzHalting set, and the next error would
        // then be stored silently instead of reaching the handler.
        ResetErrorState();
        EXPECT_FALSE(IsExpectedFault(code));
        EXPECT_THROW(SetFileError(code, "T.DBF", "unexpected"), Halted);
        EXPECT_TRUE(TzHalting);
        // Codes outside the ordinary faults have no user wording, and the empty result says so.
        EXPECT_EQ(FaultText(code, "T.DBF"), "");
    }
    EXPECT_EQ(halts.size(), std::size(halting));
}

// What the user reads of each kind of ordinary fault: what happened, to which file, what to do.
TEST_F(ErrorStateTest, FaultTextsSayWhatHappenedAndWhatToDo)
{
    struct Case {
        uint16_t code;
        const char* file;
        const char* text;
    };
    // An empty file name turns the sentence to "un archivo del proyecto", and code 4 leaves the
    // name out even when one is given. Accented letters are single bytes written as hex escapes;
    // the literal is split after \xF1 because the following "ad" would be read as more hex digits.
    const Case cases[] = {
        {101, "P_NOD.DBF", "No se pudo grabar P_NOD.DBF: el disco est\xE1 lleno. Libere espacio en el disco y vuelva a "
                           "intentarlo. (error 101)"},
        {1004, "", "No se pudo grabar un archivo del proyecto: el disco est\xE1 lleno. Libere espacio en el disco y "
                   "vuelva a intentarlo. (error 1004)"},
        {5, "P_NOD.DBF", "No se pudo abrir o grabar P_NOD.DBF: no hay permiso para escribir en la carpeta. Elija una "
                         "carpeta en la que pueda escribir o cambie los permisos de \xE9sta, y vuelva a intentarlo. (error 5)"},
        {2, "P_NOD.DBF", "No se encuentra P_NOD.DBF, o no se pudo crear en su carpeta. Compruebe que la carpeta del "
                         "proyecto existe y que se puede escribir en ella, y vuelva a intentarlo. (error 2)"},
        {100, "P_NOD.DBF", "No se pudo leer o grabar P_NOD.DBF: error de entrada/salida del disco. Compruebe el disco y "
                           "vuelva a intentarlo. (error 100)"},
        {210, "P_NOD.DBF", "El archivo P_NOD.DBF est\xE1 da\xF1" "ado o no es una tabla v\xE1lida. Cierre el proyecto y "
                           "vuelva a abrirlo; si el error se repite, reemplace ese archivo por una copia en buen "
                           "estado. (error 210)"},
        {212, "", "Un archivo del proyecto est\xE1 da\xF1" "ado o no es una tabla v\xE1lida. Cierre el proyecto y vuelva a "
                  "abrirlo; si el error se repite, reemplace ese archivo por una copia en buen estado. (error 212)"},
        {32, "P_NOD.DBF", "El archivo P_NOD.DBF est\xE1 en uso por otro programa (o por otra copia de \xE9ste). "
                          "Ci\xE9rrelo y vuelva a intentarlo. (error 32)"},
        {4, "P_NOD.DBF", "Hay demasiados archivos abiertos. Cierre otras ventanas o programas y vuelva a intentarlo. "
                         "(error 4)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FaultText(c.code, c.file), c.text) << c.code;
}

// A caller that turned automatic handling off decides for itself, whatever the error.
// A message shows the file it names with the system's separator between folders; the engine
// keeps the name it opened the file by.
TEST_F(ErrorStateTest, TheFileAMessageNamesReadsAsTheSystemNamesIt)
{
    const std::string tabla = "\\home\\ana\\Obras\\P_NOD.DBF";
    const bool antes = SetAutoHandling(false);
    // The detail holds the path twice, so the check below shows that each occurrence is converted
    // and not just the first.
    SetFileError(101, tabla, "File:  " + tabla + " [CloseDbf(" + tabla + ")]");
    // Turning handling back on does not deliver the stored error; the message is still there to be
    // taken.
    SetAutoHandling(antes);
    EXPECT_EQ(TzErrorFile, tabla);
    EXPECT_EQ(TakeErrorMsg(), "File:  /home/ana/Obras/P_NOD.DBF [CloseDbf(/home/ana/Obras/P_NOD.DBF)]");
    for (uint16_t code : {101, 5, 2, 100, 210, 32})
        EXPECT_EQ(FaultText(code, tabla).find('\\'), std::string::npos) << FaultText(code, tabla);
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the text.
    EXPECT_EQ(FaultText(101, tabla).rfind("No se pudo grabar /home/ana/Obras/P_NOD.DBF: ", 0), 0u);
}

TEST_F(ErrorStateTest, WithoutAutomaticHandlingAnOrdinaryFaultIsOnlyStored)
{
    SetAutoHandling(false);
    SetFileError(101, "T.DBF", "File:  T.DBF [Replace/Append/PutDbfRecord]");
    EXPECT_EQ(TzErrorCode, 101);
    EXPECT_EQ(TzErrorFile, "T.DBF");
    // SetError names no file, so it must clear the one left by the error before; otherwise T.DBF
    // would be blamed for error 212.
    SetError(212, "no file");
    EXPECT_EQ(TzErrorFile, "");
    EXPECT_TRUE(halts.empty());
}

TEST_F(ErrorStateTest, RaiseModeThrowsAndKeepsTheCode)
{
    // As with SetAutoHandling, the previous setting is returned, and a reset leaves this mode off.
    EXPECT_FALSE(SetRaiseMode(true));
    try {
        SetError(212, "Invalid record number = 9 (T.DBF)  [GetDbfRecord]");
        FAIL() << "no exception";
    } catch (const ETzError& e) {
        EXPECT_STREQ(e.what(), "Error # 212 (Request beyond range)\r\nInvalid record number = 9 (T.DBF)  [GetDbfRecord]");
        EXPECT_EQ(e.code(), 212);
    }
    // Throwing does not clear the stored code, so it can be read after the catch as well as from
    // the exception.
    EXPECT_EQ(TzErrorCode, 212);
    EXPECT_TRUE(halts.empty());
    EXPECT_TRUE(SetRaiseMode(false));
}

TEST_F(ErrorStateTest, RaiseTzErrorCarriesTheMessage)
{
    try {
        RaiseTzError("message");
        FAIL();
    } catch (const ETzError& e) {
        // The text arrives unchanged, with no numbered heading.
        EXPECT_STREQ(e.what(), "message");
    }
}

TEST_F(ErrorStateTest, EngineMessageBoxGoesToTheInstalledService)
{
    struct Recorder : platform::MessageBoxService {
        std::string text, caption;
        int show(const std::string& t, const std::string& c, uint16_t) override
        {
            text = t;
            caption = c;
            return platform::IdCancel;
        }
    } recorder;
    // The service is installed as a bare pointer to a local, so it is taken out again before the
    // recorder goes out of scope. The check between the two calls is an EXPECT, which does not
    // leave the function when it fails.
    platform::setMessageBoxService(&recorder);
    // The 300 characters are cut to 255, the same limit as for a halt, and the service's answer is
    // passed back to the caller.
    EXPECT_EQ(EngineMessageBox(std::string(300, 'a'), "cap", platform::MbOkCancel), platform::IdCancel);
    platform::setMessageBoxService(nullptr);
    EXPECT_EQ(recorder.text.size(), 255u);
    EXPECT_EQ(recorder.caption, "cap");
}

} // namespace
} // namespace tz
