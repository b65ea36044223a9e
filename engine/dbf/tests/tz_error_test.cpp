#include "engine/dbf/tz_error.h"

#include "platform/core/message_box.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace tz {
namespace {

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
            halts.push_back({text, caption, code});
            throw halts.back();
        });
    }
    void TearDown() override
    {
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
    for (int code = 1; code <= 1300; ++code)
        if (code < 1203 || code > 1299)
            listed += ErrorText(static_cast<uint16_t>(code)).find("Undefined error") == std::string::npos;
    EXPECT_EQ(listed, 121);
}

TEST_F(ErrorStateTest, QuietErrorIsFetchedOnce)
{
    EXPECT_TRUE(SetAutoHandling(false));
    SetError(2, "File:  X.DBF [GetDbfRecord]");
    EXPECT_TRUE(halts.empty());
    EXPECT_EQ(TzErrorCode, 2);
    EXPECT_EQ(ErrorMessageText(), "Error # 2 (File not found)\r\nFile:  X.DBF [GetDbfRecord]");
    EXPECT_EQ(ErrorMessageText(), "");
    EXPECT_EQ(TzErrorCode, 2);
    EXPECT_FALSE(SetAutoHandling(true));
}

TEST_F(ErrorStateTest, TakeErrorMsgEmptiesTheMessage)
{
    SetAutoHandling(false);
    SetError(5, "detail [X]");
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
    EXPECT_THROW(SetError(215, "No database in use [Skip]  WorkArea = 3"), Halted);
    ASSERT_EQ(halts.size(), 1u);
    EXPECT_EQ(halts[0].caption, "Program halted.");
    EXPECT_EQ(halts[0].text, "Error # 215 (No database in use)\r\nNo database in use [Skip]  WorkArea = 3");
    EXPECT_EQ(halts[0].exitCode, 215);
    EXPECT_TRUE(TzHalting);
}

TEST_F(ErrorStateTest, SecondErrorWhileHaltingShowsNothing)
{
    EXPECT_THROW(SetError(2, "first"), Halted);
    SetError(3, "second");
    EXPECT_EQ(halts.size(), 1u);
    EXPECT_EQ(TzErrorCode, 3); // stored, neither shown nor raised
}

TEST_F(ErrorStateTest, HaltTextIsCutTo255Characters)
{
    EXPECT_THROW(SetError(2, std::string(400, 'x')), Halted);
    EXPECT_EQ(halts.at(0).text.size(), 255u);
}

TEST_F(ErrorStateTest, RaiseModeThrowsAndKeepsTheCode)
{
    EXPECT_FALSE(SetRaiseMode(true));
    try {
        SetError(212, "Invalid record number = 9 (T.DBF)  [GetDbfRecord]");
        FAIL() << "no exception";
    } catch (const ETzError& e) {
        EXPECT_STREQ(e.what(), "Error # 212 (Request beyond range)\r\nInvalid record number = 9 (T.DBF)  [GetDbfRecord]");
        EXPECT_EQ(e.code(), 212);
    }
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
    platform::setMessageBoxService(&recorder);
    EXPECT_EQ(EngineMessageBox(std::string(300, 'a'), "cap", platform::MbOkCancel), platform::IdCancel);
    platform::setMessageBoxService(nullptr);
    EXPECT_EQ(recorder.text.size(), 255u);
    EXPECT_EQ(recorder.caption, "cap");
}

} // namespace
} // namespace tz
