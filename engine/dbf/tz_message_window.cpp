#include "engine/dbf/tz_message_window.h"

#include "engine/dbf/tz_common.h"
#include "engine/dbf/tz_error.h"
#include "engine/dbf/tz_workarea.h"

#include <algorithm>

namespace tz {

namespace {

// Room around the text inside the window, in pixels, across and down.
constexpr int kTextMargin = 30;
// A window without border keeps its text inside the outer panel's bevel.
constexpr int kBevelFrame = 4;

// The engine state a message handler may change behind the back of the operation it interrupts.
class EngineStateKept {
public:
    EngineStateKept()
        : area_(CurrentArea()), hideDeleted_(TzHideDeleted), ansiTables_(TzAnsiTables), errorCode_(TzErrorCode),
          errorMsg_(TzErrorMsg), errorFile_(TzErrorFile)
    {
    }
    ~EngineStateKept()
    {
        Select(area_);
        TzHideDeleted = hideDeleted_;
        TzAnsiTables = ansiTables_;
        TzErrorCode = errorCode_;
        TzErrorMsg = std::move(errorMsg_);
        TzErrorFile = std::move(errorFile_);
    }
    EngineStateKept(const EngineStateKept&) = delete;
    EngineStateKept& operator=(const EngineStateKept&) = delete;

private:
    uint8_t area_;
    bool hideDeleted_;
    bool ansiTables_;
    uint16_t errorCode_;
    std::string errorMsg_;
    std::string errorFile_;
};

} // namespace

void HandleMessages()
{
    const EngineStateKept kept;
    platform::processMessages();
}

TTzMsg::TTzMsg() : window_(platform::messageWindowService().Create()) {}

TTzMsg::~TTzMsg() = default;

void TTzMsg::ShowText(const std::string& text)
{
    if (!text.empty())
        text_ = text;
    const platform::MessageWindowExtent extent = window_->MeasureText(text_);

    const bool dialogBorder = !Caption.empty();
    const bool borderChanged = dialogBorder != dialogBorder_;
    dialogBorder_ = dialogBorder;
    platform::MessageWindowFrame frame{0, kBevelFrame, kBevelFrame, 0};
    if (dialogBorder)
        frame = window_->DialogFrame(Caption);

    const int neededWidth = std::max(extent.width + kTextMargin, frame.captionWidth);
    const int neededHeight = extent.height + kTextMargin + frame.captionHeight;
    if (width_ < neededWidth || height_ < neededHeight || borderChanged) {
        // A new border measures the window anew; otherwise it only grows, so that a progress
        // bar that gets shorter does not make the window jump.
        width_ = borderChanged ? neededWidth : std::max(width_, neededWidth);
        height_ = borderChanged ? neededHeight : std::max(height_, neededHeight);
        platform::MessageWindowLayout layout;
        layout.caption = Caption;
        layout.width = width_;
        layout.height = height_;
        layout.panelLeft = dialogBorder ? 0 : frame.frameWidth;
        layout.panelTop = dialogBorder ? 0 : frame.frameHeight;
        layout.panelWidth = std::max(width_ - 2 * frame.frameWidth, 0);
        layout.panelHeight = std::max(height_ - 2 * frame.frameHeight - frame.captionHeight, 0);
        layout.outerPanelVisible = !dialogBorder;
        window_->Place(layout);
    }
    window_->ShowText(text_);
    HandleMessages();
}

} // namespace tz
