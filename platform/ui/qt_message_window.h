#pragma once

// The table engine's message window as a Qt widget: a yellow top-level window that stays on top
// of the others, frameless with a raised bevel or, with a caption, with a title bar and no
// buttons, showing its text centred in an inner panel with a single line border.

#include "platform/core/ui_services.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QFrame;
class QLabel;

namespace platform {

class TQtMessageWindow : public MessageWindow {
public:
    // Remembers the active window to centre over; the window stays hidden until placed.
    TQtMessageWindow();
    ~TQtMessageWindow() override;

    MessageWindowExtent MeasureText(const std::string& text) override;
    MessageWindowFrame DialogFrame(const std::string& caption) override;
    void Place(const MessageWindowLayout& layout) override;
    void ShowText(const std::string& text) override;

    QWidget* Widget() const { return window_.get(); }
    QFrame* OuterPanel() const { return outer_; }
    QLabel* InnerPanel() const { return inner_; }

private:
    QPointer<QWidget> form_;
    std::unique_ptr<QWidget> window_;
    QFrame* outer_ = nullptr;
    QLabel* inner_ = nullptr;
};

// The service that makes TQtMessageWindow windows (installed by InstallQtServices).
MessageWindowService& qtMessageWindows();

} // namespace platform
