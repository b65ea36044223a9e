/*
 * Checks how TTzMsg sizes its window around a text and what it passes to the installed window
 * service. The fixture installs a recording service and a counting message pump before a window is
 * made; each ShowText then measures, places the window again if needed, sends the text and runs
 * the pump.
 */
#include "engine/dbf/tz_message_window.h"

#include "engine/dbf/tests/recording_message_window.h"

#include <gtest/gtest.h>

namespace {

class MessageWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::setMessageWindowService(&windows);
        platform::setMessagePump([this] { ++pumped; });
    }
    void TearDown() override
    {
        // Both refer to this fixture, so they are removed before it is destroyed; the headless
        // test below also relies on no service being left installed.
        platform::setMessagePump(nullptr);
        platform::setMessageWindowService(nullptr);
    }

    RecordingMessageWindows windows;
    int pumped = 0;
};

TEST_F(MessageWindowTest, TheWindowFitsItsTextNeverShrinksAndMeasuresItselfAnewForABorder)
{
    struct Step {
        const char* caption;
        const char* text;
        bool placed;
        // Expected window, inner panel and shown text (hand-computed from the recording metrics:
        // text 10 x 20 a character plus a margin of 30; no border: frames of 4 inside the bevel;
        // dialog border: caption bar 25, frames 3, caption 7 a character).
        int width, height, panelLeft, panelTop, panelWidth, panelHeight;
        bool outerPanel;
        const char* shown;
    };
    // "abc" needs 3 * 10 + 30 = 60 by 20 + 30 = 50, and its panel loses 4 on each side: 52 by 42.
    // "ab" needs only 50, less than the caption's 8 * 7 = 56, so the width is 56; the height is 50
    // + 25 = 75 and the panel 56 - 6 = 50 by 75 - 25 - 6 = 44. An empty text leaves the previous
    // one showing. Rows that are not placed have zeros for the panel, which are not compared.
    const Step steps[] = {
        {"", "abc", true, 60, 50, 4, 4, 52, 42, true, "abc"},
        {"", "a", false, 60, 50, 0, 0, 0, 0, true, "a"},
        {"", "", false, 60, 50, 0, 0, 0, 0, true, "a"},
        {"", "abcdefgh", true, 110, 50, 4, 4, 102, 42, true, "abcdefgh"},
        // A caption gives the dialog border: measured anew, the caption wider than the text.
        {"Progress", "ab", true, 56, 75, 0, 0, 50, 44, false, "ab"},
        {"Progress", "abcdefghi", true, 120, 75, 0, 0, 114, 44, false, "abcdefghi"},
        {"Progress", "abcd", false, 120, 75, 0, 0, 0, 0, false, "abcd"},
        // Back to no border: measured anew.
        {"", "abcd", true, 70, 50, 4, 4, 62, 42, true, "abcd"},
    };
    tz::TTzMsg window;
    ASSERT_EQ(windows.windows.size(), 1u);
    const auto& record = *windows.windows[0];
    EXPECT_TRUE(record.placed.empty()) << "made hidden";
    size_t placements = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.caption) + "/" + step.text);
        // Set before ShowText, which is where a change of border takes effect.
        window.Caption = step.caption;
        window.ShowText(step.text);
        EXPECT_EQ(window.Width(), step.width);
        EXPECT_EQ(window.Height(), step.height);
        EXPECT_EQ(window.Text(), step.shown);
        EXPECT_EQ(record.texts.back(), step.shown);
        if (step.placed) {
            ++placements;
            ASSERT_EQ(record.placed.size(), placements);
            const platform::MessageWindowLayout& layout = record.placed.back();
            EXPECT_EQ(layout.caption, step.caption);
            EXPECT_EQ(layout.width, step.width);
            EXPECT_EQ(layout.height, step.height);
            EXPECT_EQ(layout.panelLeft, step.panelLeft);
            EXPECT_EQ(layout.panelTop, step.panelTop);
            EXPECT_EQ(layout.panelWidth, step.panelWidth);
            EXPECT_EQ(layout.panelHeight, step.panelHeight);
            EXPECT_EQ(layout.outerPanelVisible, step.outerPanel);
        }
        // Checked for each step, so a placement that was not expected is noticed too.
        EXPECT_EQ(record.placed.size(), placements);
    }
    // The empty text counts as well, although it changes nothing on show.
    EXPECT_EQ(pumped, static_cast<int>(std::size(steps))) << "the message loop runs once a text";
}

TEST_F(MessageWindowTest, EachWindowIsItsOwnAndClosesWithIt)
{
    {
        tz::TTzMsg first;
        tz::TTzMsg second;
        second.ShowText("x");
        ASSERT_EQ(windows.windows.size(), 2u);
        EXPECT_TRUE(windows.windows[0]->placed.empty());
        EXPECT_EQ(windows.windows[1]->texts, std::vector<std::string>{"x"});
    }
    // The service's records outlast the windows, so they can still be read after both destructors
    // have run.
    EXPECT_FALSE(windows.windows[0]->open);
    EXPECT_FALSE(windows.windows[1]->open);
}

TEST(HeadlessMessageWindow, MeasuresAFixedPitchAndShowsNothing)
{
    // With no service installed the built-in metrics apply: 8 by 16 a character plus the margin of
    // 30.
    tz::TTzMsg window;
    window.ShowText("12345");
    EXPECT_EQ(window.Width(), 5 * 8 + 30);
    EXPECT_EQ(window.Height(), 16 + 30);
    // The line break makes two rows, so the height grows from 46 to 62.
    window.ShowText("two\r\nlines");
    EXPECT_EQ(window.Height(), 2 * 16 + 30);
}

} // namespace
