#pragma once

#include "platform/core/ui_services.h"

#include <memory>
#include <string>

// The engine's message window: a yellow window of its own, on top of the others, that shows one
// short text while an engine operation runs. It has no border while its caption is empty and a
// dialog's caption bar otherwise; it is sized to its text, never shrinks between texts, and
// stands centred over the form that was active when it was made.
namespace tz {

// Lets the message loop run once and leaves the engine as the caller had it: a handler that reads
// another table selects that table's work area and settings, and an operation that lets the loop
// run in its midst (a wait, a progress bar) goes on in its own area, with its own settings and
// error state.
void HandleMessages();

class TTzMsg {
public:
    // The window exists hidden until the first text.
    TTzMsg();
    virtual ~TTzMsg();
    TTzMsg(const TTzMsg&) = delete;
    TTzMsg& operator=(const TTzMsg&) = delete;

    // Taken by the next ShowText.
    std::string Caption;

    // Sizes, places and shows the window with the text (an empty text keeps the previous one),
    // then lets the message loop run once.
    void ShowText(const std::string& text);

    const std::string& Text() const { return text_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    std::unique_ptr<platform::MessageWindow> window_;
    std::string text_;
    bool dialogBorder_ = false;
    int width_ = 0;
    int height_ = 0;
};

} // namespace tz
